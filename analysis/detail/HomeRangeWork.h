#pragma once

// The home-range areas of every year (TCentroidTools::GetMCPAreas), shared
// out in blocks of years among the threads that measure them. Internal to
// the library: not installed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/detail/HullChain.h"
#include "model/TPatch.h"
#include "model/TPatches.h"

namespace analysis_detail {

// Thread-safety: Measure may run on several threads at once, while no
// thread changes the collection; the rest is for one thread, before and
// after them.
class HomeRangeWork {
public:
    // The work for the collection, which must outlive it; a patch is
    // occupied when its population is above occupiedAbove.
    explicit HomeRangeWork(TPatches* patches, double occupiedAbove = 0.0);

    // A visit of the years first to last of a patch: (patch, first, last).
    using BlockVisit = std::function<void(const TPatch*, std::int32_t, std::int32_t)>;

    // Measures blocks of years that no call has taken yet, until none is
    // left. A visit, when given, is called for every patch in name order
    // and every block that this call measures, right after the block's
    // values of the patch have been read, so that it finds them in the
    // cache. Calls of Measure on several threads visit disjoint blocks of
    // years: a visit that touches only its years' data needs no lock.
    void Measure(const BlockVisit& visit = nullptr);

    // The area of each year of MakeYearList, once the calls of Measure
    // have measured them all and returned.
    std::vector<double> Release();

private:
    std::vector<const TPatch*> byName;
    double above;
    std::vector<std::int32_t> years;
    hull::SubsetHulls hulls;
    std::atomic<std::size_t> nextBlock{0};
    std::vector<double> areas;
};

}  // namespace analysis_detail
