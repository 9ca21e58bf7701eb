// Feeds arbitrary bytes to the MP reader, with its helper threads and on
// the caller's thread alone, and checks that both loads fail with the same
// message or give the same collection; when they give one, runs the
// report's counting and the analysis operations over it, then releases
// everything. Input: one byte choosing the start year and the
// direction and axis of the subpopulations, one byte choosing the other
// parameters, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "model/TCentroids.h"
#include "mpfile/TMPParser.h"

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
const std::int32_t kStartYears[] = {2000, 0, 1, -5, 99999999, kHighest - 2, kLowest};
const double kProportions[] = {0.5, 0.0, 1.0, 1.5, -0.25, std::numeric_limits<double>::quiet_NaN()};
const std::int32_t kLengths[] = {1, 3, 0, -1, 2, kHighest, kLowest};
const double kWeights[] = {0.5, 0.0, 1.0, -2.0, std::numeric_limits<double>::infinity()};

template <class T, std::size_t N>
T Pick(const T (&table)[N], unsigned choice) {
    return table[choice % N];
}

void Analyse(TPatches* patches, std::uint8_t shape, std::uint8_t parameters) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    TCentroidTools::CountNonzeroPatches(patches, years);
    TCentroidTools::GetMCPAreas(patches);

    const double proportion = Pick(kProportions, parameters);
    const char axis = (shape & 0x40) != 0 ? 'X' : 'Y';
    const bool forward = (shape & 0x80) != 0;
    const std::int32_t length = Pick(kLengths, parameters / 8u);
    std::unique_ptr<TCentroids> tracks[] = {
        std::unique_ptr<TCentroids>(TCentroidTools::Means(patches)),
        std::unique_ptr<TCentroids>(TCentroidTools::WeightedMeans(patches)),
        std::unique_ptr<TCentroids>(TCentroidTools::GetSubpopulationMeans(patches, proportion, axis, forward)),
        std::unique_ptr<TCentroids>(TCentroidTools::GetSubpopulationWeightedMeans(patches, proportion, axis, forward)),
    };
    for (const auto& track : tracks) {
        std::unique_ptr<TCentroids>(TCentroidTools::MedianSmoothing(track.get(), length));
        std::unique_ptr<TCentroids>(TCentroidTools::MovingAverage(track.get(), length));
        std::unique_ptr<TCentroids>(TCentroidTools::ExponentialSmoothing(track.get(), Pick(kWeights, parameters)));
        std::unique_ptr<TCentroids>(TCentroidTools::GetRangeCoordShifts(track.get(), length));
    }
    std::vector<double> totals;
    for (std::int32_t year : years) totals.push_back(TCentroidTools::SumPopulations(patches, year));
    TCentroidTools::MovingAverageSmoothing(totals, length);
    TCentroidTools::ExponentialSmoothing(totals, Pick(kWeights, parameters));
    std::unique_ptr<TPatches>(TCentroidTools::CleanPatches(patches, length));
}

// What a load gives: the collection, or the message of its failure.
struct Loaded {
    std::unique_ptr<TPatches> patches;
    std::string error;
};

Loaded Load(const std::string& text, std::int32_t startYear, unsigned threads) {
    std::istringstream in(text);
    TMPParser::LoadSummary summary;
    TMPParser::LoadOptions options;
    options.threads = threads;
    Loaded loaded;
    try {
        loaded.patches.reset(TMPParser::LoadMP(in, startYear, summary, options));
    } catch (const char* thrown) {
        loaded.error = thrown;
    } catch (const std::runtime_error& e) {
        loaded.error = e.what();
    }
    return loaded;
}

// The patches' names, locations, years and values, bit for bit.
std::string Contents(TPatches* patches) {
    std::string contents = std::to_string(patches->GetResolution());
    patches->ForEachPatch([&contents](const TPatch* patch) {
        const double location[] = {patch->GetX(), patch->GetY()};
        contents += patch->GetName() + '\0' + std::string(reinterpret_cast<const char*>(location), sizeof location);
        patch->ForEachYear([&contents](std::int32_t year, double value) {
            contents += std::string(reinterpret_cast<const char*>(&year), sizeof year) +
                        std::string(reinterpret_cast<const char*>(&value), sizeof value);
        });
    });
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::int32_t startYear = Pick(kStartYears, data[0] & 0x3F);
    const Loaded helped = Load(text, startYear, 0);
    const Loaded alone = Load(text, startYear, 1);
    if (helped.error != alone.error) __builtin_trap();
    if (!helped.patches) return 0;
    if (Contents(helped.patches.get()) != Contents(alone.patches.get())) __builtin_trap();
    Analyse(helped.patches.get(), data[0], data[1]);
    return 0;
}
