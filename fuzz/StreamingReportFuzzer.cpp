// Feeds arbitrary bytes to both routes of the occupancy report, the one
// that counts while reading and the one over a loaded collection, and
// aborts when their reports, summaries or messages differ. Input: one byte
// choosing the start year and the delimiter, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TMPParser.h"

namespace {

constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
const std::int32_t kStartYears[] = {2000, 0, 1, -5, kHighest - 2, std::numeric_limits<std::int32_t>::min(), kHighest};
const char* const kDelimiters[] = {",", "", "; "};

// The report or the message of a route, with the summary it filled.
std::string Outcome(const std::string& report, const TMPParser::LoadSummary& summary) {
    return report + "|" + std::to_string(summary.lines) + "," + std::to_string(summary.patchLines) + "," +
           std::to_string(summary.yearsPerBlock) + "," + std::to_string(summary.populationSection) + "," +
           std::to_string(summary.compressed);
}

std::string ByCollection(const std::string& bytes, std::int32_t startYear, const std::string& delimiter) {
    std::istringstream in(bytes);
    TMPParser::LoadSummary summary;
    try {
        const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(in, startYear, summary));
        return Outcome(TOccupancyReport::Make(patches.get(), delimiter), summary);
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

std::string ByCounting(const std::string& bytes, std::int32_t startYear, const std::string& delimiter) {
    std::istringstream in(bytes);
    TMPParser::LoadSummary summary;
    try {
        return Outcome(TOccupancyReport::Make(in, startYear, delimiter, summary), summary);
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::int32_t startYear = kStartYears[(data[0] & 0x3F) % (sizeof kStartYears / sizeof kStartYears[0])];
    const std::string delimiter = kDelimiters[(data[0] >> 6) % (sizeof kDelimiters / sizeof kDelimiters[0])];
    const std::string expected = ByCollection(bytes, startYear, delimiter);
    const std::string counted = ByCounting(bytes, startYear, delimiter);
    if (counted != expected) {
        std::fprintf(stderr, "the routes differ:\ncollection: %s\ncounting:   %s\n", expected.c_str(), counted.c_str());
        std::abort();
    }
    return 0;
}
