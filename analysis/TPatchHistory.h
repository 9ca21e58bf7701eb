#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPatches.h"

// The history of every patch of a collection over its year list: how long
// and when it was occupied, how often it was colonised and vacated, and
// its population. A patch counts as occupied in a year when it holds the
// year with a population above a threshold (0 unless given); a year that it
// does not hold counts as not occupied. Static members only; Make only
// reads the collection, so it may run at once from several threads, on one
// collection too, while no thread changes it.
class TPatchHistory {
public:
    TPatchHistory() = delete;

    // One patch's history. Years are calendar years; NaN marks no value.
    struct History {
        std::string name;
        double x = 0.0;
        double y = 0.0;
        std::int32_t years = 0;          // the years of the year list that the patch holds
        std::int32_t occupiedYears = 0;  // of them, the occupied ones
        double occupiedShare = 0.0;      // occupiedYears / years; NaN for no years
        double firstOccupied = 0.0;      // the first occupied year; NaN for none
        double lastOccupied = 0.0;       // the last occupied year; NaN for none
        std::int32_t longestRun = 0;     // the most consecutive occupied years
        // The years of the year list after its first in which the patch
        // was occupied and not in the year before (colonisations), or the
        // other way round (vacancies), as the year table's turnover counts
        // them.
        std::int32_t colonisations = 0;
        std::int32_t vacancies = 0;
        double meanPopulation = 0.0;  // over the years held, summed in year order; NaN for none
        double maxPopulation = 0.0;   // the largest population that is a number; NaN for none
        double maxYear = 0.0;         // the first year of maxPopulation; NaN for none
    };

    // The history of the patch over the year list (ascending without gaps,
    // as MakeYearList gives it; its years hold the patch's years).
    static History Of(const TPatch* patch, const std::vector<std::int32_t>& years, double occupiedAbove);

    // The histories of every patch of the collection (not null), in name
    // order, over its year list. Throws std::invalid_argument for a
    // threshold that TYearTable::CheckOccupiedAbove refuses.
    static std::vector<History> Make(TPatches* patches, double occupiedAbove = 0.0);
};
