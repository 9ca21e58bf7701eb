#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/TPatches.h"

// A map of a landscape as an SVG document, a figure for a report or a
// paper: the patches (filled when occupied in the last year), the minimum
// convex polygons (home ranges) of the first and the last year, the track of
// the weighted centre of one or of several files (one colour each, named in
// the legend), a title, axes in map units or km, a scale bar and a north
// arrow (y grows to the north).
//
// Markers are sized by the spacing of the patches, so that neighbours do not
// cover each other. A track of more than 200 years is drawn through the mean
// point of each block of years (2, 5, 10, 20, 50, ... years, the fewest that
// give at most about 200 blocks, aligned to multiples of the block length),
// and years are marked at round intervals. No two labels overlap: a year label that finds no free place is
// left out. Patches and track points with a coordinate that is not finite
// (also after the scaling to km) are left out of the map; a track is broken
// where a point is left out.
//
// Static members only; they read their arguments and change nothing, so they
// may run at once from several threads.
class TSvgMap {
public:
    TSvgMap() = delete;

    struct Options {
        // Coordinates times the map resolution, in km; else in map units.
        bool km = false;
        // The text above the map, such as the file name; none when empty.
        std::string title;
    };

    // What the map draws of a collection, without its populations.
    struct Landscape {
        struct Patch {
            std::string name;
            double x, y;                       // map units
            bool occupiedFirst, occupiedLast;  // population > 0.0 in the first and the last year
        };
        std::vector<Patch> patches;                // in name order
        bool hasYears = false;                     // whether any patch holds a year; else the years below are 0
        std::int32_t firstYear = 0, lastYear = 0;  // of the year list
        double resolution = 1.0;                   // km per map unit
    };

    // One file's track: a point per year, in map units, the years ascending
    // without duplicates (gaps are allowed).
    struct Track {
        std::string label;  // its name in the legend, such as the file name
        std::vector<std::int32_t> years;
        std::vector<double> x, y;  // as many as years
        double resolution = 1.0;   // km per map unit
    };

    struct Result {
        std::string svg;                 // the whole document, UTF-8
        std::size_t patchesLeftOut = 0;  // patches not drawn as a coordinate is not finite
    };

    // The landscape of the collection (not null), which stays the caller's;
    // memory in proportion to the number of patches, not of years.
    static Landscape LandscapeOf(TPatches* patches);

    // The track of the population-weighted centre of the collection (not
    // null) in every year of its year list, with the label.
    static Track WeightedCentreTrack(TPatches* patches, std::string label);

    // The map of the landscape with the tracks (any number: one is drawn in
    // black, several in distinct colours). Throws std::invalid_argument with
    // a one-line message when options.km is set and the resolution of the
    // landscape or of a track is not a finite number above 0, or when a
    // track's years and coordinates differ in number or its years do not
    // ascend.
    static Result Draw(const Landscape& landscape, const std::vector<Track>& tracks, const Options& options);

    // Throws as Draw does for a landscape or track of the resolution (km
    // per map unit) when options.km is set: for a caller that checks a
    // collection before it draws what it gathers from it later.
    static void CheckResolution(double resolution, const Options& options);

    // The map of one collection (not null): its landscape and its weighted
    // centre's track. Throws as above.
    static Result Draw(TPatches* patches, const Options& options);

    // The document of Draw(patches, {km, ""}), without a title. Throws as
    // above.
    static std::string Make(TPatches* patches, bool km);
};
