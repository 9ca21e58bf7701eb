// Subpopulations cut from one end of the range along X or Y, and the tracks
// of their centres.

#include "analysis/TCentroidTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "analysis/detail/OccupiedAbove.h"
#include "analysis/detail/PlainCentre.h"
#include "analysis/detail/WeightedCentre.h"

using analysis_detail::ListPatches;
using analysis_detail::MakeCentreTrack;
using analysis_detail::PlainCentre;
using analysis_detail::WeightedCentre;

namespace {

// The positions in byName ordered by X when the selector is 'X', else by Y:
// a selection sort from name order that exchanges the first smallest key
// forward.
std::vector<std::size_t> OrderOnOrdinate(const std::vector<const TPatch*>& byName, char selector) {
    std::vector<std::size_t> order;
    std::vector<double> keys;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        order.push_back(i);
        keys.push_back(selector == 'X' ? byName[i]->GetX() : byName[i]->GetY());
    }
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        std::size_t smallest = i;
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (keys[smallest] > keys[j]) smallest = j;
        std::swap(keys[i], keys[smallest]);
        std::swap(order[i], order[smallest]);
    }
    return order;
}

// The subpopulation walk over count patches, patchAt(i) giving the i-th:
// calls take(i, patch, value) for every patch taken, value being its
// population or, for the patch that crosses the target, the part that
// reaches it.
template <class PatchAt, class Take>
void WalkSubpopulation(TPatches* patches, std::size_t count, PatchAt patchAt, double proportion,
                       std::int32_t year, bool forward, Take take) {
    const double target = TCentroidTools::SumPopulations(patches, year) * proportion;
    double running = 0.0;
    for (std::size_t step = 0; step < count && target > running; ++step) {
        const std::size_t i = forward ? step : count - 1 - step;
        const TPatch* patch = patchAt(i);
        if (!patch->HasYear(year)) continue;
        const double previous = running;
        double value = patch->GetYear(year);
        running += value;
        if (running > target) value = target - previous;
        take(i, patch, value);
    }
}

// A new track of the centre of each year's subpopulation, cut along the
// selector's ordinate, for every year of the year list. The centre sums
// run over the subpopulation in name order, as over a collection of it,
// without building one. The plain centre is given each patch's whole
// population, which tells whether it is occupied: above the threshold;
// at 0.0 the same patches as by the part taken, which is above 0.0 exactly
// when the whole population is.
template <class Centre>
TCentroids* MakeSubpopulationTrack(TPatches* patches, double proportion, char selector, bool forward,
                                   double occupiedAbove = 0.0) {
    constexpr bool plain = std::is_same_v<Centre, PlainCentre>;
    const std::vector<const TPatch*> byName = ListPatches(patches);
    const std::vector<std::size_t> order = OrderOnOrdinate(byName, selector);
    const auto patchAt = [&](std::size_t i) { return byName[order[i]]; };
    // The values taken in the year, by name position.
    std::vector<double> values(byName.size());
    std::vector<char> taken(byName.size(), 0);
    return MakeCentreTrack(TCentroidTools::MakeYearList(patches), [&](std::int32_t year) {
        WalkSubpopulation(patches, order.size(), patchAt, proportion, year, forward,
                          [&](std::size_t i, const TPatch* patch, double value) {
                              values[order[i]] = plain ? patch->GetYear(year) : value;
                              taken[order[i]] = 1;
                          });
        Centre centre;
        for (std::size_t rank = 0; rank < byName.size(); ++rank) {
            if (!taken[rank]) continue;
            centre.Add(byName[rank]->GetX(), byName[rank]->GetY(), values[rank], values[rank] > occupiedAbove);
            taken[rank] = 0;
        }
        return centre.Result();
    });
}

}  // namespace

std::vector<std::string> TCentroidTools::SortOnOrdinate(TPatches* patches, char selector) {
    const std::vector<const TPatch*> byName = ListPatches(patches);
    std::vector<std::string> names;
    for (const std::size_t i : OrderOnOrdinate(byName, selector)) names.push_back(byName[i]->GetName());
    return names;
}

TPatches* TCentroidTools::GetSubpopulation(TPatches* patches, std::vector<std::string> names, double proportion,
                                           std::int32_t year, bool forward) {
    std::unique_ptr<TPatches> result(new TPatches());
    const auto patchAt = [&](std::size_t i) { return patches->GetPatch(names[i]); };
    WalkSubpopulation(patches, names.size(), patchAt, proportion, year, forward,
                      [&](std::size_t, const TPatch* patch, double value) {
                          std::unique_ptr<TPatch> clone(patch->ShallowClone());
                          clone->SetYear(year, value);
                          result->AddPatch(clone.release());
                      });
    return result.release();
}

TCentroids* TCentroidTools::GetSubpopulationMeans(TPatches* patches, double proportion, char selector,
                                                  bool forward) {
    return MakeSubpopulationTrack<PlainCentre>(patches, proportion, selector, forward);
}

TCentroids* TCentroidTools::GetSubpopulationWeightedMeans(TPatches* patches, double proportion, char selector,
                                                          bool forward) {
    return MakeSubpopulationTrack<WeightedCentre>(patches, proportion, selector, forward);
}

TCentroids* analysis_detail::SubpopulationTrack(TPatches* patches, double proportion, char selector, bool forward,
                                                bool weighted, double occupiedAbove) {
    return weighted ? MakeSubpopulationTrack<WeightedCentre>(patches, proportion, selector, forward)
                    : MakeSubpopulationTrack<PlainCentre>(patches, proportion, selector, forward, occupiedAbove);
}
