#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mpfile/TMPFileError.h"
#include "mpfile/TResultsLoader.h"

namespace {

// Every failure of a load carries the path, the line and the system error
// besides its message, for callers that report them apart.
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
        try {
            TResultsLoader::Load(path, 2000);
            ADD_FAILURE() << "nothing thrown for " << c.message;
        } catch (const TMPFileError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_EQ(e.SystemError(), c.systemError) << e.what();
            const std::string what = e.what();
            EXPECT_EQ(what.substr(0, path.size() + 2), path + ": ");
            if (!c.message.empty()) {
                EXPECT_EQ(what.substr(path.size() + 2), c.message);
            }
        }
    }
    std::remove(path.c_str());
}

}  // namespace
