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
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TResultsLoader.h"

#if defined(_WIN32)
#include "cli/TWindowsCommand.h"
#endif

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

// The start year: optional blanks, an optional sign, decimal digits and
// optional blanks, within the signed 32-bit range. Throws otherwise.
std::int32_t ParseStartYear(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = at;
    std::int64_t magnitude = 0;
    bool outside = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > std::int64_t{1} << 32) {
            outside = true;
            magnitude = std::int64_t{1} << 32;
        }
    }
    const bool hasDigits = at > digits;
    while (at < text.size() && isBlank(text[at])) ++at;
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (!hasDigits || at < text.size()) {
        std::string message = "start year " + quoted + " is not a whole number such as 2001";
        if (LooksLikeDelimiter(text)) message += "; the arguments are FILE START_YEAR DELIMITER: are the last two swapped?";
        throw std::runtime_error(message);
    }
    const std::int64_t year = negative ? -magnitude : magnitude;
    if (outside || year < std::numeric_limits<std::int32_t>::min() || year > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("start year " + std::string(text) + " is outside the range of years (" +
                                 std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
                                 std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");
    return static_cast<std::int32_t>(year);
}

// Runs the command on its arguments (without the program's name), given
// in UTF-8 on Windows and as they come elsewhere.
int Run(const std::vector<std::string>& args) {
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
        const std::int32_t startYear = ParseStartYear(args[1]);
        const std::string report = TResultsLoader::Report(args[0], startYear, args[2]);
        errno = 0;
        std::cout << report << std::flush;
        if (!std::cout)
            throw std::runtime_error(std::string("cannot write the report") +
                                     (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    } catch (const char* text) {
        std::cerr << "quorvane: " << text << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "quorvane: out of memory\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quorvane: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

#if defined(_WIN32)

int wmain(int argc, wchar_t* argv[]) {
    const TWindowsCommand command(argc, argv);
    const std::vector<std::string>& args = command.Arguments();
    return Run(std::vector<std::string>(args.begin() + 1, args.end()));
}

#else

int main(int argc, char* argv[]) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }

#endif
