#pragma once

// Runs a built command on files and collects what it wrote: standard output,
// standard error and the exit status. When the environment variable
// QUORVANE_TEST_WRAPPER holds a command (such as "valgrind
// --error-exitcode=99 --leak-check=full"), the command runs under it.

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Fixture(const std::string& name) {
    return std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// A file name of this test process's own in the temporary folder.
inline std::string TempPath(const std::string& suffix) {
    return ::testing::TempDir() + "quorvane_test_" + std::to_string(getpid()) + suffix;
}

// Writes the bytes to a file of this test process's own and returns its path.
inline std::string WriteTemp(const std::string& suffix, const std::string& bytes) {
    const std::string path = TempPath(suffix);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Runs the binary with the arguments, standard output going to outPath and
// standard input coming from inPath.
inline Outcome RunCommand(const std::string& binary, const std::vector<std::string>& args,
                          const std::string& outPath = TempPath(".out"), const std::string& inPath = "/dev/null") {
    const std::string errPath = TempPath(".err");
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("QUORVANE_TEST_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string word; split >> word;) words.push_back(word);
    }
    words.push_back(binary);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {"", "spawn failed", -1};
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome outcome{outPath == "/dev/full" ? "" : ReadFile(outPath), ReadFile(errPath),
                    WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    if (outPath != "/dev/full") std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return outcome;
}
