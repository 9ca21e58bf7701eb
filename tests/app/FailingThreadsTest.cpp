// Threads that cannot start (a tight limit of processes or memory): the
// loader and the file runner go on with the threads that did start, or on
// the calling thread alone, and give what they give with every thread.
// pthread_create is replaced here for the whole program, so that a test
// decides how many more threads may start: a program of its own.

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/TFileRunner.h"
#include "model/TPatch.h"
#include "model/TPatches.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/TResultsLoader.h"
#include "mpfile/detail/TMPReader.h"

namespace {

// The threads that may still start; below 0, any number.
std::atomic<int> threadsLeft{-1};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    for (int left = threadsLeft.load(); left >= 0;) {
        if (left == 0) return EAGAIN;
        if (threadsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    return create(thread, attributes, start, argument);
}

namespace {

// While it lives, only that many more threads start.
class ThreadLimit {
public:
    explicit ThreadLimit(int threads) { threadsLeft = threads; }
    ~ThreadLimit() { threadsLeft = -1; }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
};

// An MP file of 300 KB, more than the reader's first chunk, so that it reads
// ahead and converts on helpers: 12 patches of 6000 years each.
const std::string& LargeFile() {
    struct TempFile {
        std::string path;
        ~TempFile() { std::remove(path.c_str()); }
    };
    static const TempFile file{[] {
        std::string text = "Large run\nCell size 0.5 km\n";
        for (int patch = 0; patch < 12; ++patch)
            text += "P" + std::to_string(patch) + "," + std::to_string(patch % 4) + "," + std::to_string(patch / 4) +
                    (patch == 0 ? ".KCH\n" : "\n");
        text += "Migration\nPop. ALL\n";
        constexpr int kYears = 6000;
        for (int year = 0; year < kYears; ++year) text += "1\n";
        for (int patch = 0; patch < 12; ++patch) {
            text += "Pop. " + std::to_string(patch + 1) + "\n";
            for (int year = 0; year < kYears; ++year) text += std::to_string((year * 7 + patch * 13) % 23) + ".5\n";
        }
        text += "end\n";
        const std::string file = ::testing::TempDir() + "quorvane_threads_" + std::to_string(getpid()) + ".mp";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }()};
    return file.path;
}

// The patches' names, locations and values, bit for bit.
std::string Contents(TPatches* patches) {
    std::string contents;
    patches->ForEachPatch([&contents](const TPatch* patch) {
        contents += patch->GetName() + ' ' + std::to_string(patch->GetX()) + ' ' + std::to_string(patch->GetY());
        patch->ForEachYear([&contents](std::int32_t year, double value) {
            contents += ' ' + std::to_string(year) + ':' + std::to_string(value);
        });
    });
    return contents;
}

// The tables, bit for bit (NaN as NaN), or the failures' messages.
std::string Contents(const std::vector<TFileRunner::Outcome>& outcomes) {
    std::string contents;
    for (const TFileRunner::Outcome& outcome : outcomes) {
        if (outcome.failed) {
            contents += "failed: " + outcome.failure.message + "\n";
            continue;
        }
        for (std::size_t c = 0; c < outcome.table.names.size(); ++c) {
            contents += outcome.table.names[c];
            for (const double value : outcome.table.columns[c])
                contents += ' ' + (std::isnan(value) ? std::string("nan") : std::to_string(value));
            contents += '\n';
        }
    }
    return contents;
}

}  // namespace

TEST(FailingThreads, LoadWithTheHelpersThatStart) {
    const std::string expected = Contents(TResultsLoader::Load(LargeFile(), 2000, 1).get());
    for (const int threads : {0, 1}) {
        const ThreadLimit limit(threads);
        EXPECT_EQ(Contents(TResultsLoader::Load(LargeFile(), 2000).get()), expected) << threads << " threads";
    }
}

TEST(FailingThreads, FilesAnalysedWithTheThreadsThatStart) {
    TYearTable::Options options;
    options.mcpPercent = 75.0;
    options.edges.push_back({0.5, 'y', true});
    const std::string grid = std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/grid.mp";
    // One file on four threads (helpers and the home-range thread), and
    // more files than threads.
    const std::vector<std::vector<std::string>> runs = {{LargeFile()}, {grid, LargeFile(), grid, grid + ".missing", grid}};
    for (const std::vector<std::string>& paths : runs) {
        const std::string expected = Contents(TFileRunner::YearTables(paths, 2000, options, 4));
        EXPECT_NE(expected.find("mcp_75_area"), std::string::npos);
        for (const int threads : {0, 1, 2, 3}) {
            const ThreadLimit limit(threads);
            EXPECT_EQ(Contents(TFileRunner::YearTables(paths, 2000, options, 4)), expected)
                << paths.size() << " files, " << threads << " threads";
        }
    }
}

// Starting a thread fails for the program, never for the file being read.
TEST(FailingThreads, ReadingPassesASystemErrorAsItIs) {
    const auto read = [](std::istream&) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    EXPECT_THROW(TMPReader::ReadFile(LargeFile(), read), std::system_error);
    try {
        TMPReader::ReadFile(LargeFile(), read);
    } catch (const TMPFileError&) {
        ADD_FAILURE() << "taken for a damaged file";
    } catch (const std::system_error&) {
    }
}
