// The progress line of quorvane-analyze: a rate and a time left only once
// they mean something.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/TProgressLine.h"

TEST(ProgressLine, EstimatesOnlyOnceTheyMeanSomething) {
    struct Case {
        std::uint64_t totalBytes;
        std::uint64_t bytesDone;
        double seconds;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {100'000'000, 50'000'000, 0.5, ""},  // too soon for a line
        {100'000'000, 0, 1.0, "\r1/4 files, 0.0 MB read\x1b[K"},
        {100'000'000, 10'000'000, 2.0, "\r1/4 files, 10.0 MB read\x1b[K"},    // too soon for a rate
        {100'000'000, 1'000'000, 10.0, "\r1/4 files, 1.0 MB read\x1b[K"},     // too little read
        {100'000'000, 0, 10.0, "\r1/4 files, 0.0 MB read\x1b[K"},
        {100'000'000, 40'000'000, 4.0, "\r1/4 files, 40.0 MB read, 10.0 MB/s, 0:06 left\x1b[K"},
        {0, 40'000'000, 4.0, "\r1/4 files, 40.0 MB read, 10.0 MB/s\x1b[K"},  // standard input: no total
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        TProgressLine progress(out, true, 4, c.totalBytes);
        progress.Update(1, c.bytesDone, std::chrono::duration<double>(c.seconds));
        EXPECT_EQ(out.str(), c.shown) << c.bytesDone << " bytes after " << c.seconds << " s";
    }
}
