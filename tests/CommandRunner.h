#pragma once

// Runs a built command on files and collects what it wrote: standard output,
// standard error and the exit status. When the environment variable
// QUORVANE_TEST_WRAPPER holds a command (such as "valgrind
// --error-exitcode=99 --leak-check=full"), the command runs under it. On
// Windows the command is started with CreateProcessW, elsewhere with
// posix_spawn.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;
#endif

// Why a file whose name holds a line feed cannot be opened: Windows takes
// no such name at all.
#if defined(_WIN32)
constexpr const char* kNoLineFeedFile = "Invalid argument";
#else
constexpr const char* kNoLineFeedFile = "No such file or directory";
#endif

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

inline std::string Fixture(const std::string& name) { return std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/" + name; }

// The input path that starts the command with standard input closed (not
// on Windows).
inline constexpr const char* kClosedInput = "";

#if defined(_WIN32)
inline constexpr const char* kNoInput = "NUL";
inline int ProcessId() { return _getpid(); }
#else
inline constexpr const char* kNoInput = "/dev/null";
inline int ProcessId() { return getpid(); }
#endif

// A file name of this test process's own in the temporary folder.
inline std::string TempPath(const std::string& suffix) {
    return ::testing::TempDir() + "quorvane_test_" + std::to_string(ProcessId()) + suffix;
}

// Writes the bytes to a file of this test process's own and returns its path.
inline std::string WriteTemp(const std::string& suffix, const std::string& bytes) {
    const std::string path = TempPath(suffix);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

#if defined(_WIN32)

inline std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// One argument of a command line, quoted so that the C runtime's splitting
// gives it back unchanged: backslashes count only before a quote.
inline std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A handle on the file that a child process inherits; null on failure.
inline Handle Inheritable(const std::string& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE handle = CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Runs the command line with the standard streams on the files; its exit
// status, or -1 when it could not be started.
inline int Spawn(const std::vector<std::string>& words, const std::string& inPath, const std::string& outPath,
          const std::string& errPath, bool outputReadOnly) {
    const Handle in = Inheritable(inPath, GENERIC_READ, OPEN_EXISTING);
    const Handle out = outputReadOnly ? Inheritable(outPath, GENERIC_READ, OPEN_ALWAYS)
                                      : Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const Handle err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    if (!in || !out || !err) return -1;
    std::wstring commandLine;
    for (const std::string& word : words) commandLine += (commandLine.empty() ? L"" : L" ") + QuotedArgument(Wide(word));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    const Handle child(process.hProcess);
    CloseHandle(process.hThread);
    DWORD status = 0;
    WaitForSingleObject(child.get(), INFINITE);
    return GetExitCodeProcess(child.get(), &status) ? static_cast<int>(status) : -1;
}

#else

inline int Spawn(const std::vector<std::string>& words, const std::string& inPath, const std::string& outPath,
          const std::string& errPath, bool outputReadOnly) {
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inPath.empty())
        posix_spawn_file_actions_addclose(&actions, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), outputReadOnly ? O_RDONLY | O_CREAT : O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// Runs the binary with the arguments, standard output going to outPath (or
// opened there for reading only, which makes every write fail) and standard
// input coming from inPath (closed for kClosedInput).
inline Outcome RunCommand(const std::string& binary, const std::vector<std::string>& args,
                          const std::string& outPath = TempPath(".out"), const std::string& inPath = kNoInput,
                          bool outputReadOnly = false) {
    const std::string errPath = TempPath(".err");
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("QUORVANE_TEST_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string word; split >> word;) words.push_back(word);
    }
    words.push_back(binary);
    words.insert(words.end(), args.begin(), args.end());
    const int status = Spawn(words, inPath, outPath, errPath, outputReadOnly);
    const bool device = outPath == "/dev/full";
    Outcome outcome{device ? "" : ReadFile(outPath), ReadFile(errPath), status};
    if (!device) std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return outcome;
}
