#pragma once

// The start of a command on Windows, which hands over the arguments in
// UTF-16 (wmain, linked with -municode), so that every path arrives whatever
// the code page. While the object lives:
// - Arguments() holds them in UTF-8, the form in which the library takes
//   paths (an unpaired surrogate becomes U+FFFD), the program's name first;
// - the standard streams carry bytes unchanged (binary mode): input as it
//   is, output with the same line feeds as on every other system, and a
//   Ctrl-Z byte ends nothing;
// - a console that standard output or standard error writes to shows the
//   command's UTF-8 text as UTF-8; the console's own code page is given back
//   at the end.
// One object per process, made first in wmain.

#include <string>
#include <vector>

class TWindowsCommand {
public:
    TWindowsCommand(int argc, wchar_t* argv[]);
    ~TWindowsCommand();
    TWindowsCommand(const TWindowsCommand&) = delete;
    TWindowsCommand& operator=(const TWindowsCommand&) = delete;

    const std::vector<std::string>& Arguments() const { return arguments; }

private:
    std::vector<std::string> arguments;
    unsigned previousCodePage;
    bool codePageChanged = false;
};
