/*
 * Builds per-patch occupancy histories over a collection's year list. Make computes the year list
 * once and passes it, with the threshold, to Of for each patch in ForEachPatch order. Of walks the
 * years the patch holds within that list in one pass. During the walk it keeps the last year
 * visited and whether that year was occupied, so a gap between held years closes an occupied
 * stretch just as an unoccupied year does.
 */
#include "analysis/TPatchHistory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "analysis/TCentroidTools.h"
#include "analysis/TYearTable.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TPatchHistory::History TPatchHistory::Of(const TPatch* patch, const std::vector<std::int32_t>& years,
                                         double occupiedAbove) {
    History history;
    history.name = patch->GetName();
    history.x = patch->GetX();
    history.y = patch->GetY();
    history.firstOccupied = kNaN;
    history.lastOccupied = kNaN;
    history.maxPopulation = kNaN;
    history.maxYear = kNaN;
    // With no years there is nothing to average, so the counts stay 0 and the values stay NaN.
    if (years.empty()) {
        history.occupiedShare = kNaN;
        history.meanPopulation = kNaN;
        return history;
    }
    // Widened to 64 bits so that start - 1 cannot overflow for the smallest int32 year.
    const std::int64_t start = years.front();
    double sum = 0.0;
    std::int64_t before = start - 1;  // the year before the one visited next
    bool wasOccupied = false;
    std::int32_t run = 0;
    patch->ForEachYearIn(years.front(), years.back(), [&](std::int32_t year, double population) {
        ++history.years;
        sum += population;
        // A NaN population never wins this test, but a NaN maximum gives way to the first
        // population that is a number. The strict > keeps the earliest year of a tie.
        if (population > history.maxPopulation || (std::isnan(history.maxPopulation) && !std::isnan(population))) {
            history.maxPopulation = population;
            history.maxYear = year;
        }
        // A year that the patch does not hold ends an occupied stretch.
        if (year != before + 1 && wasOccupied) {
            // For example, if 2001 is held and occupied and the next held year is 2003, then 2002
            // counts as a vacancy and the run restarts.
            ++history.vacancies;
            wasOccupied = false;
            run = 0;
        }
        const bool occupied = population > occupiedAbove;
        if (occupied) {
            ++history.occupiedYears;
            if (std::isnan(history.firstOccupied)) history.firstOccupied = year;
            history.lastOccupied = year;
            history.longestRun = std::max(history.longestRun, ++run);
            // Being occupied after an unoccupied or unheld year counts as a colonisation, except
            // in the list's first year, which has no year before it.
            if (!wasOccupied && year > start) ++history.colonisations;
        } else {
            run = 0;
            if (wasOccupied) ++history.vacancies;
        }
        wasOccupied = occupied;
        before = year;
    });
    // Occupied in its last year held, which is not the list's last.
    if (wasOccupied && before < years.back()) ++history.vacancies;
    // The share and the mean are taken over the held years only, not over the whole list.
    history.occupiedShare = history.years == 0 ? kNaN : static_cast<double>(history.occupiedYears) / history.years;
    history.meanPopulation = history.years == 0 ? kNaN : sum / history.years;
    return history;
}

std::vector<TPatchHistory::History> TPatchHistory::Make(TPatches* patches, double occupiedAbove) {
    // The threshold is checked before any work, so a refused threshold throws without building any
    // histories.
    TYearTable::CheckOccupiedAbove(occupiedAbove);
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    std::vector<History> histories;
    histories.reserve(static_cast<std::size_t>(patches->GetNumPatches()));
    patches->ForEachPatch([&](const TPatch* patch) { histories.push_back(Of(patch, years, occupiedAbove)); });
    return histories;
}
