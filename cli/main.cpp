// quorvane FILE START_YEAR DELIMITER
//
// Reads an MP file and writes, for every year, how many patches hold a
// non-zero population and what share of all patches that is.
// Exit status: 0 on success, 1 for a wrong number of arguments, 2 when the
// file cannot be read or the report cannot be written.

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "analysis/TOccupancyReport.h"
#include "model/TPatches.h"
#include "mpfile/TMPParser.h"

namespace {

// The start year as atol converts it ("abc" is 0); throws when it lies
// outside the range of years.
std::int32_t ParseStartYear(const char* text) {
    errno = 0;
    const long year = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || year < INT32_MIN || year > INT32_MAX)
        throw std::runtime_error(std::string("start year ") + text + " is outside the range of years (" +
                                 std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
    return static_cast<std::int32_t>(year);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "Usage: Quorvane file start_year delimiter\n";
        return 1;
    }
    try {
        const std::int32_t startYear = ParseStartYear(argv[2]);
        std::unique_ptr<TPatches> patches(TMPParser::LoadMP(std::string(argv[1]), startYear));
        const std::string report = TOccupancyReport::Make(patches.get(), argv[3]);
        patches.reset();
        errno = 0;
        std::cout << report << std::flush;
        if (!std::cout)
            throw std::runtime_error(std::string("cannot write the report") +
                                     (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    } catch (const char* text) {
        std::cerr << text << '\n';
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
