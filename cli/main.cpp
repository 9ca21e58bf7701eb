// quorvane FILE START_YEAR DELIMITER
//
// Reads an MP file and writes, for every year, how many patches hold a
// non-zero population and what share of all patches that is.
// Exit status: 0 on success (and for --help and --version), 1 for a wrong
// number of arguments, 2 when the start year is not a whole number, the file
// cannot be read or holds no sound results, or the report cannot be written.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX  // std::numeric_limits<...>::min and max stay callable
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "analysis/TOccupancyReport.h"
#include "app/TFailure.h"
#include "app/TOptionValue.h"
#include "cli/TArgumentOrder.h"
#include "cli/TClosedStreams.h"

namespace {

constexpr const char* kUsage = "Usage: Quorvane file start_year delimiter\n";

constexpr const char* kHelp = R"(Usage: quorvane FILE START_YEAR DELIMITER

Reads the results of a metapopulation model run from an MP file and writes,
for every simulated year, how many habitat patches hold a population and what
share of all patches that is.

Arguments:
  FILE        the MP file of a model that has been run; "-" reads standard
              input. Files compressed with gzip are read as they are.
  START_YEAR  the calendar year of the first simulated year: a whole number,
              such as 2001 or -50.
  DELIMITER   the text written between output fields, such as , or ";" or a
              tab; it may be longer than one character, or empty.

Output, on standard output:
  Patches,N       N: the number of patches in the file
  Year,Count,%
  2001,5,71.4286  one row per year: the year, the number of patches whose
                  population is not zero, and their share of all patches in
                  percent (at most six significant digits)

Exit status:
  0  the report was written (or this help, or the version)
  1  not exactly three arguments
  2  a start year that is not a whole number, a file that cannot be read, is
     not the results of a model run or is damaged, or a report that cannot
     be written; one line on standard error says what and where, and
     nothing is written to standard output

Example:
  quorvane results.mp 2001 , > occupancy.csv
)";

// Whether an argument given as the start year looks like a delimiter: short,
// and without letters or digits.
bool LooksLikeDelimiter(std::string_view text) {
    if (text.size() > 3) return false;
    for (const char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    return true;
}

// The start year, as the analyses check it; a text that looks like a
// delimiter, or stands where the file belongs, adds the order of the
// arguments to the message.
std::int32_t ParseStartYear(const std::vector<std::string>& args) {
    const std::string& text = args[1];
    try {
        return TOptionValue::WholeNumber(TOptionValue::Whole::StartYear, text);
    } catch (const std::invalid_argument& e) {
        if (LooksLikeDelimiter(text))
            throw std::invalid_argument(std::string(e.what()) +
                                        "; the arguments are FILE START_YEAR DELIMITER: are the last two swapped?");
        if (TArgumentOrder::LooksSwapped(text, {args[0]}))
            throw std::invalid_argument(std::string(e.what()) +
                                        "; the file comes before the start year: usage: quorvane FILE START_YEAR "
                                        "DELIMITER");
        throw;
    }
}

// Runs the command on its arguments (without the program's name), given
// in UTF-8 on Windows and as they come elsewhere.
int Run(const std::vector<std::string>& args) {
    TClosedStreams::Reserve();
    if (args.size() == 1) {
        const std::string_view option = args[0];
        if (option == "--help" || option == "-h") {
            std::cout << kHelp;
            return std::cout.flush() ? 0 : 2;
        }
        if (option == "--version") {
            std::cout << "quorvane " << QUORVANE_VERSION << '\n';
            return std::cout.flush() ? 0 : 2;
        }
    }
    if (args.size() != 3) {
        std::cerr << kUsage;
        return 1;
    }
    try {
        const std::int32_t startYear = ParseStartYear(args);
        const std::string report = TOccupancyReport::MakeFromResults(args[0], startYear, args[2]);
        errno = 0;
        std::cout << report << std::flush;
        if (!std::cout)
            throw std::runtime_error(std::string("cannot write the report") +
                                     (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    } catch (...) {
        std::cerr << "quorvane: " << TFailure::OfCurrent().message << '\n';
        return 2;
    }
    return 0;
}

#if defined(_WIN32)

// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// While it lives, a console that standard output or standard error writes
// to shows the command's UTF-8 text (paths in messages) as UTF-8; the
// console's own code page is given back at the end.
class ConsoleInUtf8 {
public:
    ConsoleInUtf8() : previous(GetConsoleOutputCP()) {
        DWORD mode = 0;
        if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
            changed = SetConsoleOutputCP(CP_UTF8) != 0;
    }
    ~ConsoleInUtf8() {
        if (changed) SetConsoleOutputCP(previous);
    }
    ConsoleInUtf8(const ConsoleInUtf8&) = delete;
    ConsoleInUtf8& operator=(const ConsoleInUtf8&) = delete;

private:
    UINT previous;
    bool changed = false;
};

#endif

}  // namespace

#if defined(_WIN32)

// Windows hands over the arguments in UTF-16, so that every path arrives
// whatever the code page; the library takes paths in UTF-8. The standard
// streams carry bytes unchanged: the MP file as it is, and the report and
// messages with the same line feeds as on every other system.
int wmain(int argc, wchar_t* argv[]) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const ConsoleInUtf8 console;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
    return Run(args);
}

#else

int main(int argc, char* argv[]) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }

#endif
