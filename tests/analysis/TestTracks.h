#pragma once

// Builders and checks shared by the analysis tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "model/TPoint.h"

struct PatchData {
    std::string name;
    double x;
    double y;
    std::vector<std::pair<std::int32_t, double>> years;
};

// The patches, added in the order given.
inline std::unique_ptr<TPatches> MakePatches(const std::vector<PatchData>& data) {
    auto patches = std::make_unique<TPatches>();
    for (const PatchData& item : data) {
        auto patch = std::make_unique<TPatch>(item.name, "", item.x, item.y);
        for (const auto& year : item.years) patch->SetYear(year.first, year.second);
        patches->AddPatch(patch.release());
    }
    return patches;
}

// Forty patches in years 10 to 9 + years with fractional coordinates and
// populations, some years missing, some populations zero or negative.
inline std::vector<PatchData> RandomPatchData(unsigned seed, std::int32_t years = 30) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PatchData> data;
    for (int i = 0; i < 40; ++i) {
        PatchData patch{"P" + std::to_string(engine() % 1000) + "_" + std::to_string(i),
                        static_cast<double>(engine() % 8) + unit(engine), static_cast<double>(engine() % 5), {}};
        for (std::int32_t year = 10; year < 10 + years; ++year) {
            const double draw = unit(engine);
            if (draw < 0.1) continue;  // no value for the year
            patch.years.emplace_back(year, draw < 0.3 ? 0.0 : draw < 0.35 ? -unit(engine) : unit(engine) * 100.0);
        }
        data.push_back(patch);
    }
    return data;
}

struct TrackPoint {
    std::int32_t year;
    double x;
    double y;
};

inline std::unique_ptr<TCentroids> MakeTrack(const std::vector<TrackPoint>& points) {
    auto track = std::make_unique<TCentroids>("");
    for (const TrackPoint& point : points) track->SetCoords(point.year, new TPoint(point.x, point.y));
    return track;
}

// Exact equality, except that NaN equals NaN.
inline void ExpectSame(double expected, double actual) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << "expected NaN, got " << actual;
    else
        EXPECT_EQ(expected, actual);
}

// Deletes the point after comparing it.
inline void ExpectPoint(TPoint* point, double x, double y) {
    std::unique_ptr<TPoint> owned(point);
    ExpectSame(x, owned->X());
    ExpectSame(y, owned->Y());
}

// An unnamed track holding exactly the expected points.
inline void ExpectTrack(const TCentroids& track, const std::vector<TrackPoint>& expected) {
    EXPECT_EQ(track.GetName(), "");
    std::vector<TrackPoint> actual;
    track.ForEachPoint([&](std::int32_t year, double x, double y) { actual.push_back({year, x, y}); });
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("year " + std::to_string(expected[i].year));
        EXPECT_EQ(actual[i].year, expected[i].year);
        ExpectSame(expected[i].x, actual[i].x);
        ExpectSame(expected[i].y, actual[i].y);
    }
}
