#pragma once

#include <string>

#include "model/TPatches.h"

// A map of one collection as an SVG document: the patches (filled when
// occupied in the last year of the year list), the track of the weighted
// centre with its first and last year labelled, the minimum convex
// polygons of the first and the last year, axes with their unit and a
// legend. Static members only; Make only reads the collection.
class TSvgMap {
public:
    TSvgMap() = delete;

    // The document for the collection (not null); coordinates in km (times
    // the map resolution) when km is set, else in map units.
    static std::string Make(TPatches* patches, bool km);
};
