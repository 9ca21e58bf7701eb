// Feeds arbitrary bytes to the MP reader and, when it returns a collection,
// runs the report's counting and the analysis operations over it.
// Input: one byte choosing the start year, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "mpfile/TMPParser.h"

namespace {

const std::int32_t kStartYears[] = {2000, 0, 1, -5, 99999999, std::numeric_limits<std::int32_t>::max() - 2,
                                    std::numeric_limits<std::int32_t>::min()};

void Analyse(TPatches* patches) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    TCentroidTools::CountNonzeroPatches(patches, years);
    for (std::int32_t year : years) {
        for (TPoint* point : TCentroidTools::GetNonzeroPoints(patches, year)) delete point;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int32_t startYear = kStartYears[data[0] % (sizeof kStartYears / sizeof kStartYears[0])];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::unique_ptr<TPatches> patches;
    try {
        patches.reset(TMPParser::LoadMP(in, startYear));
    } catch (const char*) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    Analyse(patches.get());
    return 0;
}
