#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/TPoint.h"

// A named track of one point per year, kept in ascending year order. The
// track owns the points handed to it.
//
// Thread-safety: distinct tracks may be created, filled, read and destroyed
// in different threads at once, and const members of one track may run at
// once from several threads; anything else needs the caller's lock.
class TCentroids {
public:
    // Empty, with the given name.
    explicit TCentroids(std::string name);
    TCentroids(const TCentroids&) = delete;
    TCentroids& operator=(const TCentroids&) = delete;

    const std::string& GetName() const;

    bool YearExists(std::int32_t year) const;
    // Every year that holds a point, ascending.
    std::vector<std::int32_t> GetYearList() const;
    // A new copy of the year's point; the caller owns it. Throws
    // "Year does not exist." (const char*) when the track holds no point for
    // the year, and then changes nothing.
    TPoint* GetCoords(std::int32_t year) const;
    // Stores the point (not null) for the year and takes ownership of it,
    // also when the call fails. A different point stored for the year before
    // is released.
    void SetCoords(std::int32_t year, TPoint* point);

    // Calls visit(year, x, y) for every point, in ascending year order.
    template <class Visit>
    void ForEachPoint(Visit visit) const {
        for (const auto& entry : points) visit(entry.first, entry.second->X(), entry.second->Y());
    }

private:
    std::map<std::int32_t, std::unique_ptr<TPoint>> points;
    std::string name;
};
