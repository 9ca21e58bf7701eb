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

#include "analysis/TOccupancyReport.h"
#include "app/TFailure.h"
#include "app/TOptionValue.h"
#include "cli/TArgumentOrder.h"
#include "cli/TClosedStreams.h"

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
