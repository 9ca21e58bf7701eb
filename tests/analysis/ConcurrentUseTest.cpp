// Several threads load, analyse and destroy collections at once, as a
// program that reads many result files on all cores does. Meant to run
// under ThreadSanitizer (the tsan preset) as well as on its own.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TOccupancyReport.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "mpfile/TMPParser.h"

namespace {

// Enough values for an arena's blocks and for the memory ahead of them to
// be mapped in the helper thread: 3000 years (24 KB of values a patch)
// for 200 patches, 4.8 MB a load.
constexpr int kPatches = 200;
constexpr int kYears = 3000;

// An MP text whose populations depend on the seed; about a fifth of them
// are zero, and the first patch is occupied in every year so that no
// centre is NaN.
std::string MakeMPText(unsigned seed) {
    std::mt19937 random(seed);
    std::ostringstream text;
    text << "Generated results\n" << 0.5 + seed << " km\n";
    for (int p = 0; p < kPatches; ++p) text << "P" << p << ',' << random() % 1000 << '.' << p % 10 << ',' << random() % 700 << ",P.KCH\n";
    text << "Migration\nPop. ALL\n";
    for (int y = 0; y < kYears; ++y) text << "0\n";
    for (int p = 0; p < kPatches; ++p) {
        text << "Pop. " << p + 1 << '\n';
        for (int y = 0; y < kYears; ++y) {
            const unsigned value = random() % 5000;
            if (p > 0 && value < 1000)
                text << "0 0 0 0.0\n";
            else
                text << value << '.' << value % 100 << " 0 0 1.5\n";
        }
    }
    return text.str();
}

void AppendTrack(TCentroids* track, std::vector<double>& out) {
    const std::unique_ptr<TCentroids> owned(track);
    owned->ForEachPoint([&out](std::int32_t year, double x, double y) {
        out.push_back(year);
        out.push_back(x);
        out.push_back(y);
    });
}

// What the analyses give for a collection, for comparison.
struct Results {
    std::vector<std::int32_t> years;
    std::vector<std::int32_t> counts;
    std::vector<double> tracks;
    std::vector<double> areas;
    std::int32_t cleaned = 0;
    std::string report;

    bool operator==(const Results& other) const {
        return years == other.years && counts == other.counts && tracks == other.tracks && areas == other.areas &&
               cleaned == other.cleaned && report == other.report;
    }
};

Results Analyse(TPatches* patches) {
    Results results;
    results.years = TCentroidTools::MakeYearList(patches);
    results.counts = TCentroidTools::CountNonzeroPatches(patches, results.years);
    AppendTrack(TCentroidTools::Means(patches), results.tracks);
    AppendTrack(TCentroidTools::WeightedMeans(patches), results.tracks);
    AppendTrack(TCentroidTools::GetSubpopulationWeightedMeans(patches, 0.5, 'X', true), results.tracks);
    results.areas = TCentroidTools::GetMCPAreas(patches);
    const std::unique_ptr<TPatches> cleaned(TCentroidTools::CleanPatches(patches, 3));
    results.cleaned = cleaned->GetNumPatches();
    results.report = TOccupancyReport::Make(patches, ",");
    return results;
}

TPatches* Load(const std::string& text) {
    std::istringstream in(text);
    return TMPParser::LoadMP(in, 1900);
}

// Collections handed over by the loading threads, destroyed in a thread of
// its own while the loads go on.
class Disposer {
public:
    Disposer() : thread([this] { Run(); }) {}
    ~Disposer() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ready.notify_one();
        thread.join();
    }
    void Take(std::unique_ptr<TPatches> patches) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(patches));
        }
        ready.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ready.wait(lock, [this] { return done || !queue.empty(); });
            if (queue.empty()) return;
            std::unique_ptr<TPatches> patches = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            patches.reset();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::unique_ptr<TPatches>> queue;
    bool done = false;
    std::thread thread;
};

TEST(ConcurrentUse, ThreadsLoadAnalyseAndHandOverCollectionsAsOneThreadDoes) {
    constexpr unsigned kFiles = 2;
    constexpr int kThreads = 3;
    std::vector<std::string> texts;
    std::vector<Results> expected;
    for (unsigned seed = 0; seed < kFiles; ++seed) {
        texts.push_back(MakeMPText(seed));
        const std::unique_ptr<TPatches> patches(Load(texts.back()));
        ASSERT_EQ(patches->GetNumPatches(), kPatches);
        expected.push_back(Analyse(patches.get()));
        ASSERT_EQ(expected.back().years.size(), std::size_t{kYears});
    }

    std::vector<std::vector<bool>> same(kThreads);
    {
        Disposer disposer;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (unsigned file = 0; file < kFiles; ++file) {
                    const unsigned seed = (file + static_cast<unsigned>(t)) % kFiles;
                    std::unique_ptr<TPatches> patches(Load(texts[seed]));
                    same[t].push_back(Analyse(patches.get()) == expected[seed]);
                    disposer.Take(std::move(patches));
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(same[t], std::vector<bool>(kFiles, true)) << "thread " << t;
}

TEST(ConcurrentUse, ThreadsAnalyseOneCollectionAtOnce) {
    const std::unique_ptr<TPatches> patches(Load(MakeMPText(7)));
    const Results expected = Analyse(patches.get());
    std::vector<char> same(3, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < same.size(); ++t)
        threads.emplace_back([&, t] { same[t] = Analyse(patches.get()) == expected; });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(same, std::vector<char>(same.size(), 1));
}

}  // namespace
