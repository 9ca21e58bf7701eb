// Feeds arbitrary bytes to both routes of the occupancy report, the one
// that counts while reading and the one over a loaded collection, and
// aborts when their reports, summaries or messages differ. Input: one byte
// choosing the start year and the delimiter, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz/ReportRoutes.h"

namespace {

constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
const std::int32_t kStartYears[] = {2000, 0, 1, -5, kHighest - 2, std::numeric_limits<std::int32_t>::min(), kHighest};
const char* const kDelimiters[] = {",", "", "; "};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::int32_t startYear = kStartYears[(data[0] & 0x3F) % (sizeof kStartYears / sizeof kStartYears[0])];
    const std::string delimiter = kDelimiters[(data[0] >> 6) % (sizeof kDelimiters / sizeof kDelimiters[0])];
    const std::string expected = ReportRoutes::ByCollection(bytes, startYear, delimiter);
    const std::string counted = ReportRoutes::ByCounting(bytes, startYear, delimiter);
    if (counted != expected) {
        std::fprintf(stderr, "the routes differ:\ncollection: %s\ncounting:   %s\n", expected.c_str(), counted.c_str());
        std::abort();
    }
    return 0;
}
