// Micro-benchmarks of loading and of the analysis operations over one
// synthetic landscape of 300 patches x 2000 years. Items are population
// values, so the rates compare directly with the report's counting. The
// convex hull is measured on its own, with points as items.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TOccupancyReport.h"
#include "geometry/TPointTools.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "mpfile/TMPParser.h"
#include "mpfile/detail/TYearLineScanner.h"

namespace {

// The sizes are fixed, so every benchmark that calls Done counts 300 × 2000 = 600000 population
// values per iteration.
constexpr int kPatches = 300;
constexpr int kYears = 2000;
constexpr std::int64_t kValues = std::int64_t{kPatches} * kYears;

// An MP file in the layout of model results: blocks in reverse order, about
// one value in five zero, decimals among the whole numbers.
const std::string& MPText() {
    // Built once, on the first call, in a function-local static that every benchmark shares, so
    // making the text never falls inside a timed loop; the fixed seed gives the same text on every
    // run.
    static const std::string text = [] {
        std::ostringstream out;
        std::uint64_t state = 12345;
        // Each call advances the 64-bit state by a multiply and an add that wrap modulo 2^64, and
        // returns the state's top 31 bits.
        auto next = [&state] { return (state = state * 6364136223846793005u + 1442695040888963407u) >> 33; };
        out << "Benchmark landscape\nMap resolution 0.5 km\n";
        // Coordinates are n/10 for n below 5000, so they run from 0.0 to 499.9 in steps of 0.1.
        for (int i = 1; i <= kPatches; ++i)
            out << "Patch " << i << ',' << next() % 5000 / 10.0 << ',' << next() % 5000 / 10.0 << ",h.KCH,100\n";
        out << "Migration\nPop. ALL\n";
        // The Pop. ALL block has one line per year, the same count as each patch's block.
        for (int k = 0; k < kYears; ++k) out << "1 0 0 0\n";
        for (int i = kPatches; i >= 1; --i) {
            out << "Pop. " << i << '\n';
            for (int k = 0; k < kYears; ++k) {
                // One draw decides the line. If r % 5 == 0 the line is zero, one time in five.
                // Otherwise, if r % 3 == 0 the value is a decimal: r = 123456 gives 33456 / 100 =
                // 334.56. Any other r gives a whole number below 5000.
                const std::uint64_t r = next();
                if (r % 5 == 0) out << "0 0 0 0.0\n";
                else if (r % 3 == 0) out << (r % 90000) / 100.0 << " 1 2 3.5\n";
                else out << r % 5000 << " 1 2 3.5\n";
            }
        }
        out << "end\n";
        return out.str();
    }();
    return text;
}

// Each call parses a fresh copy of the shared text; the caller owns the collection it returns.
TPatches* Load() {
    std::istringstream in(MPText());
    return TMPParser::LoadMP(in, 1);
}

// Loaded once and kept for the life of the program, so the analysis benchmarks time only their own
// work and not the parse.
TPatches* Landscape() {
    static const std::unique_ptr<TPatches> patches(Load());
    return patches.get();
}

// Reports population values per iteration, so the rates of the landscape benchmarks compare item
// for item.
void Done(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kValues); }

// The unique_ptr goes out of scope inside the loop, so freeing the collection is timed along with
// the parse.
void BM_LoadMP(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<TPatches> patches(Load());
        benchmark::DoNotOptimize(patches.get());
    }
    Done(state);
}

void BM_ReportCounting(benchmark::State& state) {
    for (auto _ : state) {
        // The year list is rebuilt in every iteration, so its cost counts as part of the counting.
        const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(Landscape());
        benchmark::DoNotOptimize(TCentroidTools::CountNonzeroPatches(Landscape(), years));
    }
    Done(state);
}

// The report straight from the text, without reading a file: the parse
// alone.
void BM_StreamingReport(benchmark::State& state) {
    for (auto _ : state) {
        // The stream is built inside the loop, so copying the text into it is timed as well.
        std::istringstream in(MPText());
        TMPParser::LoadSummary summary;
        benchmark::DoNotOptimize(TOccupancyReport::Make(in, 1, ",", summary));
    }
    // Rated in bytes of text rather than population values, unlike the benchmarks that call Done.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MPText().size()));
}

// The bounds of a pass over the text on one thread: the year line scanner
// judging every line zero or not, and memchr counting line feeds (the inner
// loop of wc -l).
void BM_ScanYearLines(benchmark::State& state) {
    // Built once. It adds kReadAhead line feeds past the end so the scanner may read beyond the
    // last line, while last below still marks the true end of the text.
    static const std::string padded = MPText() + std::string(TYearLineScanner::kReadAhead, '\n');
    // One flag byte for each byte of text. Each callback writes a single flag: 0 or 1 from a year
    // line's zero test, 2 from the second callback.
    std::vector<std::uint8_t> nonzero(padded.size());
    for (auto _ : state) {
        const char* first = padded.data();
        const char* const last = first + MPText().size();
        std::uint8_t* flag = nonzero.data();
        while (first < last) {
            flag += TYearLineScanner::Scan(
                first, last, static_cast<std::size_t>(last - first),
                [&flag](const char*, std::size_t, std::size_t, bool value) { *flag++ = value; },
                [&flag](std::string_view, std::size_t) { *flag++ = 2; });
            // When Scan returns, the rest of its current line is skipped up to the next line feed;
            // if there is none, the text is used up.
            const void* feed = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
            if (feed == nullptr) break;
            first = static_cast<const char*>(feed) + 1;  // a line too long for the scanner
        }
        benchmark::DoNotOptimize(nonzero.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MPText().size()));
}

// The loop runs once per line, with memchr jumping to each line feed. A last line with no final
// line feed is not counted.
void BM_CountLineFeeds(benchmark::State& state) {
    for (auto _ : state) {
        const char* first = MPText().data();
        const char* const last = first + MPText().size();
        std::size_t feeds = 0;
        while (const void* feed = std::memchr(first, '\n', static_cast<std::size_t>(last - first))) {
            ++feeds;
            first = static_cast<const char*>(feed) + 1;
        }
        benchmark::DoNotOptimize(feeds);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MPText().size()));
}

// The function is a template argument, so each instantiation calls it directly. The result is
// freed at once, so both its allocation and its release are timed.
template <TCentroids* (*Track)(TPatches*)>
void BM_Track(benchmark::State& state) {
    for (auto _ : state) std::unique_ptr<TCentroids>(Track(Landscape()));
    Done(state);
}

template <TCentroids* (*Track)(TPatches*, double, char, bool)>
void BM_SubpopulationTrack(benchmark::State& state) {
    for (auto _ : state) std::unique_ptr<TCentroids>(Track(Landscape(), 0.2, 'X', true));
    Done(state);
}

template <TCentroids* (*Smooth)(TCentroids*, std::int32_t)>
void BM_Smoothing(benchmark::State& state) {
    // The track is made once, before the loop, so only the smoothing with a window of 11 is timed;
    // items are counted as years, not values.
    const std::unique_ptr<TCentroids> track(TCentroidTools::WeightedMeans(Landscape()));
    for (auto _ : state) std::unique_ptr<TCentroids>(Smooth(track.get(), 11));
    state.SetItemsProcessed(state.iterations() * kYears);
}

void BM_ExponentialSmoothing(benchmark::State& state) {
    const std::unique_ptr<TCentroids> track(TCentroidTools::WeightedMeans(Landscape()));
    // The same setup as BM_Smoothing, with a weight of 0.3 in place of a window.
    for (auto _ : state) std::unique_ptr<TCentroids>(TCentroidTools::ExponentialSmoothing(track.get(), 0.3));
    state.SetItemsProcessed(state.iterations() * kYears);
}

void BM_GetMCPAreas(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TCentroidTools::GetMCPAreas(Landscape()));
    Done(state);
}

// Patches around a lake shore (on a circle of 1 km at map coordinates, every
// point a corner) or spread uniformly over a square of 10 km, in random
// order.
std::vector<std::unique_ptr<TPoint>> HullPoints(bool ring, std::int64_t count) {
    // The fixed seed 7 makes the point sets repeat from run to run. The same generator shuffles
    // the points, so no hull gets its input already in order around the ring.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::unique_ptr<TPoint>> points;
    for (std::int64_t i = 0; i < count; ++i) {
        // Point i lies at a fraction i/count of a full turn, so 1000 points lie 0.36 degrees apart
        // on the circle.
        const double angle = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(count);
        points.push_back(ring ? std::make_unique<TPoint>(512345.67 + 1000.0 * std::cos(angle),
                                                         5123456.78 + 1000.0 * std::sin(angle))
                              : std::make_unique<TPoint>(500000.0 + 10000.0 * unit(random),
                                                         5000000.0 + 10000.0 * unit(random)));
    }
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

// The monotone chain in plain floating point, with no care for rounding:
// the yardstick for the cost of the exact hull.
std::vector<TPoint*> PlainMonotoneChain(std::vector<TPoint*> points) {
    struct XY {
        double x, y;
    };
    std::vector<XY> sorted;
    sorted.reserve(points.size());
    for (TPoint* p : points) sorted.push_back({p->X(), p->Y()});
    // Sorted by x, then by y, which the monotone chain requires.
    std::sort(sorted.begin(), sorted.end(), [](XY a, XY b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left, zero when they are collinear.
    auto cross = [](XY o, XY a, XY b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Room for 2n points, enough for both chains together with their shared end points.
    std::vector<XY> chain(2 * sorted.size());
    std::size_t k = 0;
    // The lower chain. A point is popped while it fails to make a strict left turn, so collinear
    // points are dropped.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], sorted[i]) <= 0) --k;
        chain[k++] = sorted[i];
    }
    // The upper chain walks back from the second-last point. Because i-- > 0 tests before it
    // decrements, i runs from n − 2 down to 0. Setting lower = k + 1 keeps the pops out of the
    // finished lower chain.
    for (std::size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], sorted[i]) <= 0) --k;
        chain[k++] = sorted[i];
    }
    std::vector<TPoint*> corners;
    // The last chain point repeats the first and is left out. The corners are new points, which
    // the caller deletes.
    for (std::size_t i = 0; i + 1 < k; ++i) corners.push_back(new TPoint(chain[i].x, chain[i].y));
    return corners;
}

template <std::vector<TPoint*> (*Hull)(std::vector<TPoint*>), bool Ring>
void BM_Hull(benchmark::State& state) {
    // The points are made and owned outside the timed loop. The loop passes raw pointers and
    // deletes every corner it gets back, so making the result is timed.
    const std::vector<std::unique_ptr<TPoint>> owned = HullPoints(Ring, state.range(0));
    std::vector<TPoint*> points;
    for (const auto& point : owned) points.push_back(point.get());
    for (auto _ : state)
        for (TPoint* corner : Hull(points)) delete corner;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamingReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanYearLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLineFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Track<TCentroidTools::Means>)->Name("BM_Means")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Track<TCentroidTools::WeightedMeans>)->Name("BM_WeightedMeans")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubpopulationTrack<TCentroidTools::GetSubpopulationMeans>)
    ->Name("BM_SubpopulationMeans")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubpopulationTrack<TCentroidTools::GetSubpopulationWeightedMeans>)
    ->Name("BM_SubpopulationWeightedMeans")
    ->Unit(benchmark::kMillisecond);
// The smoothings work on a single 2000-point track, so they report in microseconds.
BENCHMARK(BM_Smoothing<TCentroidTools::MedianSmoothing>)->Name("BM_MedianSmoothing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Smoothing<TCentroidTools::MovingAverage>)->Name("BM_MovingAverage")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExponentialSmoothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetMCPAreas)->Unit(benchmark::kMillisecond);
// Runs at 1000, 10000, 100000 and 1000000 points (a multiplier of 10), plus 30000 for the ring.
BENCHMARK_TEMPLATE2(BM_Hull, TPointTools::FindConvexHull, true)
    ->Name("BM_ConvexHull/ring")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE2(BM_Hull, PlainMonotoneChain, true)
    ->Name("BM_PlainMonotoneChain/ring")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE2(BM_Hull, TPointTools::FindConvexHull, false)
    ->Name("BM_ConvexHull/uniform")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
