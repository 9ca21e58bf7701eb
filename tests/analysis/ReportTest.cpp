// Runs the built quorvane command on fixture files and checks standard
// output byte for byte, standard error and the exit status; the report's
// formatting itself is tested in-process (OccupancyReportTest.cpp). When the
// environment variable QUORVANE_TEST_WRAPPER holds a command (such as
// "valgrind --error-exitcode=99 --leak-check=full"), quorvane runs under it.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Fixture(const std::string& name) { return std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/" + name; }

// A file name of this test process's own in the temporary folder.
std::string TempPath(const std::string& suffix) {
    return ::testing::TempDir() + "quorvane_test_" + std::to_string(getpid()) + suffix;
}

// Runs quorvane with the arguments, standard output going to outPath.
Outcome RunQuorvane(const std::vector<std::string>& args, const std::string& outPath = TempPath(".out")) {
    const std::string errPath = TempPath(".err");
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("QUORVANE_TEST_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string word; split >> word;) words.push_back(word);
    }
    words.push_back(QUORVANE_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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

TEST(Report, WritesTheCountsAndSharesOfEveryYear) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string two = Fixture("two_patches.mp");
    const std::vector<Case> cases = {
        {{two, "2000", ","}, "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n"},
        {{two, "2000", " | "}, "Patches | 2\nYear | Count | %\n2000 | 2 | 100\n2001 | 1 | 50\n"},
        {{two, "abc", ","}, "Patches,2\nYear,Count,%\n0,2,100\n1,1,50\n"},
        {{Fixture("three_patches.mp"), "-3", ","}, "Patches,3\nYear,Count,%\n-3,2,66.6667\n-2,1,33.3333\n"},
        // Negative and NaN populations count, 0 and -0 do not.
        {{Fixture("signs.mp"), "2000", ","}, "Patches,8\nYear,Count,%\n2000,2,25\n2001,0,0\n2002,8,100\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunQuorvane(c.args);
        EXPECT_EQ(outcome.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST(Report, BundledExample) {
    const Outcome outcome = RunQuorvane({std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp", "2001", ","});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.substr(0, 50), "Patches,7\nYear,Count,%\n2001,5,71.4286\n2002,5,71.42");
    EXPECT_NE(outcome.out.find("\n2014,6,85.7143\n"), std::string::npos);
    EXPECT_EQ(outcome.out.size() - outcome.out.rfind("2020,4,57.1429\n"), 15u);
}

TEST(Report, FailuresWriteOneLineAndNoReport) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const std::string two = Fixture("two_patches.mp");
    const std::string truncated = Fixture("truncated.mp");
    const std::vector<Case> cases = {
        {{two, "2000"}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{two, "2000", ",", "x"}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{Fixture("unknown_patch.mp"), "2000", ","}, "Patch does not exist\n", 2},
        {{truncated, "2000", ","},
         "quorvane: " + truncated + ": line 12: end of file in the population block of patch \"B\" after 1 of 2 year lines\n",
         2},
        {{Fixture("missing.mp"), "2000", ","},
         "quorvane: " + Fixture("missing.mp") + ": cannot open: No such file or directory\n", 2},
        {{Fixture(""), "2000", ","}, "quorvane: " + Fixture("") + ": cannot read: Is a directory\n", 2},
        {{two, "2147483648", ","},
         "quorvane: start year 2147483648 is outside the range of years (-2147483648 to 2147483647)\n", 2},
        {{two, "2147483647", ","},
         "quorvane: " + two + ": line 11: 2 years from start year 2147483647 go past the last year 2147483647\n", 2},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunQuorvane(c.args);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(Report, WriteFailureIsAnError) {
    const Outcome outcome = RunQuorvane({Fixture("two_patches.mp"), "2000", ","}, "/dev/full");
    EXPECT_EQ(outcome.err, "quorvane: cannot write the report: No space left on device\n");
    EXPECT_EQ(outcome.status, 2);
}

}  // namespace
