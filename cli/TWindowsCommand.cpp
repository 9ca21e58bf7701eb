/*
 * Converts the UTF-16 arguments to UTF-8 once, at construction, and switches the three standard
 * streams to binary mode. It sets the console output code page to UTF-8 only when standard output
 * or standard error is a console. The destructor restores the earlier page only if that switch
 * succeeded.
 */
#include "cli/TWindowsCommand.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string_view>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace

TWindowsCommand::TWindowsCommand(int argc, wchar_t* argv[]) : previousCodePage(GetConsoleOutputCP()) {
    for (int i = 0; i < argc; ++i) arguments.push_back(ToUtf8(argv[i]));
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, so output that is redirected on both streams
    // leaves the code page untouched.
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        codePageChanged = SetConsoleOutputCP(CP_UTF8) != 0;
}

TWindowsCommand::~TWindowsCommand() {
    if (codePageChanged) SetConsoleOutputCP(previousCodePage);
}
