#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/TResultsLoader.h"

namespace {

// The report through the loader's earlier, deprecated name for it.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
void ReportAsBefore(const std::string& path) { TResultsLoader::Report(path, 2000, ","); }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The ways to read the results of a model run: loading the collection, and
// the report's counting (also under its earlier name).
const std::vector<std::pair<const char*, std::function<void(const std::string&)>>>& Routes() {
    static const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> routes = {
        {"Load", [](const std::string& path) { TResultsLoader::Load(path, 2000); }},
        {"MakeFromResults", [](const std::string& path) { TOccupancyReport::MakeFromResults(path, 2000, ","); }},
        {"Report", ReportAsBefore},
    };
    return routes;
}

// Every failure of reading results carries the path, the line and the
// system error besides its message, for callers that report them apart,
// and every route refuses the same files with the same failure.
TEST(TResultsLoader, FailuresCarryThePathAndTheLine) {
    struct Case {
        std::optional<std::string> text;  // no file at all when empty
        std::int64_t line;
        int systemError;
        std::string message;  // after "PATH: "
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, ENOENT, "cannot open: No such file or directory"},
        {"", 0, 0, "the file is empty"},
        {"A,0,0.KCH\nMigration\n", 0, 0, "no population results found: no line contains \"Pop. ALL\"; give the MP file "
                                         "of a model that has been run, complete with its results"},
        {"A,0,0.KCH\nMigration\nPop. ALL\n1\nPop. 1\nNA\n", 6, 0,
         "line 6: population \"NA\" is not a number (year line 1 of 1 in the block of patch \"A\")"},
        {std::string("\x1f\x8b\x08\x00", 4), 0, 0, ""},  // message depends on the build's zlib
    };
    const std::string path = ::testing::TempDir() + "quorvane_loader_" + std::to_string(getpid()) + ".mp";
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.text) std::ofstream(path, std::ios::binary) << *c.text;
        for (const auto& [route, read] : Routes()) {
            try {
                read(path);
                ADD_FAILURE() << route << ": nothing thrown for " << c.message;
            } catch (const TMPFileError& e) {
                EXPECT_EQ(e.Path(), path) << route;
                EXPECT_EQ(e.Line(), c.line) << route << ": " << e.what();
                EXPECT_EQ(e.SystemError(), c.systemError) << route << ": " << e.what();
                const std::string what = e.what();
                EXPECT_EQ(what.substr(0, path.size() + 2), path + ": ") << route;
                if (!c.message.empty()) {
                    EXPECT_EQ(what.substr(path.size() + 2), c.message) << route;
                }
            }
        }
    }
    std::remove(path.c_str());
}

}  // namespace

// The bytes of the file are counted as they are read: the whole file once
// the load ends (its compressed bytes for gzip), with helpers or without.
TEST(TResultsLoader, CountsTheBytesItReads) {
    std::vector<std::string> paths = {std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/grid.mp"};
#ifdef QUORVANE_TESTS_ZLIB
    paths.push_back(std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/two_patches.mp.gz");
#endif
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const auto size = static_cast<std::uint64_t>(in.tellg());
        for (const unsigned threads : {0u, 1u}) {
            std::atomic<std::uint64_t> bytesRead{0};
            TLoadOptions options;
            options.threads = threads;
            options.bytesRead = &bytesRead;
            TResultsLoader::Load(path, 2000, options);
            EXPECT_EQ(bytesRead.load(), size) << path << ", threads " << threads;
        }
    }
}
