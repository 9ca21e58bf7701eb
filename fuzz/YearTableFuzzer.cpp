// Feeds arbitrary bytes to the year table of quorvane-analyze and to the
// percentage home range: the first six bytes decode the options (which
// may be refused) and the start year, the rest is the MP file. Aborts
// when the table's shape is not its contract, when measuring the home
// ranges on a second thread gives other values than on one, or when the
// table's percentage home range is not GetMCPPercentAreas's.
//
// Input bytes: 0 flags (km, clean, shift, percent, number of edges and of
// smoothings), 1 run length and shift year, 2 percent, 3 edge, 4
// smoothing, 5 start year; then the file.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"
#include "analysis/TYearTable.h"
#include "mpfile/TMPParser.h"

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::int32_t kStartYears[] = {2000, 0, -5, kHighest - 3, kLowest};
const std::int32_t kRunLengths[] = {0, 1, 2, 3, -1, kHighest};
const std::int32_t kShiftOffsets[] = {0, 1, 3, -1, 100};
const double kPercents[] = {100.0, 95.0, 50.0, 33.3, 0.5, 1e-9, 0.0, -1.0, 150.0, kNaN, kInf};
const double kShares[] = {0.1, 0.5, 1.0, 1e-300, 0.0, 1.5, kNaN};
const std::int32_t kWindows[] = {1, 2, 3, 5, 0, -1, kHighest};
const double kWeights[] = {0.3, 1.0, 1e-300, 0.0, 2.0, kNaN};

template <class T, std::size_t N>
T Pick(const T (&table)[N], unsigned choice) {
    return table[choice % N];
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "year table: %s\n", what);
    std::abort();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

bool SameTables(const TYearTable::Table& a, const TYearTable::Table& b) {
    if (a.years != b.years || a.names != b.names || a.counts != b.counts || a.columns.size() != b.columns.size())
        return false;
    for (std::size_t c = 0; c < a.columns.size(); ++c) {
        if (a.columns[c].size() != b.columns[c].size()) return false;
        for (std::size_t row = 0; row < a.columns[c].size(); ++row)
            if (!SameBits(a.columns[c][row], b.columns[c][row])) return false;
    }
    return true;
}

TYearTable::Options Decode(const std::uint8_t* bytes, std::int32_t startYear) {
    TYearTable::Options options;
    const std::uint8_t flags = bytes[0];
    options.km = (flags & 0x01) != 0;
    if ((flags & 0x02) != 0) options.cleanRunLength = Pick(kRunLengths, bytes[1] & 0x0f);
    if ((flags & 0x04) != 0) {
        const std::int64_t year = std::int64_t{startYear} + Pick(kShiftOffsets, bytes[1] >> 4);
        options.shiftFrom = static_cast<std::int32_t>(year > kHighest ? kHighest : year);
    }
    if ((flags & 0x08) != 0) options.mcpPercent = Pick(kPercents, bytes[2]);
    for (int i = 0; i < ((flags >> 4) & 0x03); ++i) {
        TYearTable::Edge edge;
        edge.share = Pick(kShares, bytes[3] + i);
        edge.axis = (bytes[3] & 0x80) != 0 ? 'x' : (bytes[3] & 0x40) != 0 ? 'y' : 'z';
        edge.fromHigh = ((bytes[3] >> i) & 0x01) != 0;
        options.edges.push_back(edge);
    }
    for (int i = 0; i < ((flags >> 6) & 0x03); ++i) {
        TYearTable::Smoothing smoothing;
        smoothing.kind = static_cast<TYearTable::Smoothing::Kind>((bytes[4] + i) % 3);
        smoothing.window = Pick(kWindows, bytes[4] >> 2);
        smoothing.weight = Pick(kWeights, (bytes[4] >> 2) + i);
        options.smoothings.push_back(smoothing);
    }
    return options;
}

std::unique_ptr<TPatches> Load(const std::string& text, std::int32_t startYear) {
    std::istringstream in(text);
    try {
        return std::unique_ptr<TPatches>(TMPParser::LoadMP(in, startYear));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kOptionBytes = 6;
    if (size < kOptionBytes) return 0;
    const std::int32_t startYear = Pick(kStartYears, data[5]);
    const std::unique_ptr<TPatches> patches =
        Load(std::string(reinterpret_cast<const char*>(data) + kOptionBytes, size - kOptionBytes), startYear);
    if (!patches) return 0;
    TYearTable::Options options = Decode(data, startYear);

    // The percentage home range at any percent, refused by the table or not.
    const double percent = options.mcpPercent.value_or(Pick(kPercents, data[2]));
    const std::vector<double> percentAreas = TCentroidTools::GetMCPPercentAreas(patches.get(), percent);
    if (percentAreas.size() != TCentroidTools::MakeYearList(patches.get()).size()) Fail("percent areas per year");
    for (const double area : percentAreas)
        if (area < 0.0) Fail("a negative percent area");

    TYearTable::Table table;
    try {
        table = TYearTable::Make(patches.get(), options);
    } catch (const std::invalid_argument&) {
        return 0;  // a refused option, or a shift year outside the years
    }
    if (table.names.size() != table.columns.size() || table.counts.size() != table.columns.size())
        Fail("names, columns and count marks differ in number");
    for (const std::vector<double>& column : table.columns)
        if (column.size() != table.years.size()) Fail("a column without one value per year");
    options.homeRangeThread = true;
    if (!SameTables(TYearTable::Make(patches.get(), options), table)) Fail("a second thread changes the table");

    // Without km and cleaning, the table's percentage home range is
    // GetMCPPercentAreas's, bit for bit.
    if (options.mcpPercent && !options.km && !options.cleanRunLength) {
        const std::string name = "mcp_" + TNumberText::Shortest(percent) + "_area";
        const auto column = std::find(table.names.begin(), table.names.end(), name);
        if (column == table.names.end()) Fail("no column of the percentage home range");
        const std::vector<double>& areas = table.columns[static_cast<std::size_t>(column - table.names.begin())];
        for (std::size_t row = 0; row < percentAreas.size(); ++row)
            if (!SameBits(areas[row], percentAreas[row])) Fail("the table's percent areas differ");
    }
    return 0;
}
