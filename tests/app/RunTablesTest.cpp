// The summary and the risk of many files in the shared layer: from the
// files, with failures in the order of the files and the same bits on any
// number of threads, and from a long table as the front ends hold one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/TAnalyses.h"
#include "app/TRunTables.h"

namespace {

// Fixture paths under the source tree. kMissing names a file that is not there, so reading it
// fails with the system's error.
const std::string kGrid = std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/grid.mp";
const std::string kThree = std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/three_patches.mp";
const std::string kMissing = std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/no_such_file.mp";

// Whether the two results hold the same groups, names and bits.
bool SameBits(const std::vector<TGroupTable>& a, const std::vector<TGroupTable>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t g = 0; g < a.size(); ++g) {
        const TYearTable::Table& x = a[g].table;
        const TYearTable::Table& y = b[g].table;
        // Groups, years, names and counts are compared with ==. The columns are compared with
        // memcmp, so a NaN cell equals the same NaN and -0.0 differs from 0.0, unlike a comparison
        // with ==.
        if (a[g].group != b[g].group || x.years != y.years || x.names != y.names || x.counts != y.counts) return false;
        for (std::size_t c = 0; c < x.columns.size(); ++c)
            if (x.columns[c].size() != y.columns[c].size() ||
                std::memcmp(x.columns[c].data(), y.columns[c].data(), x.columns[c].size() * sizeof(double)) != 0)
                return false;
    }
    return true;
}

// Returns CheckOptions' message, or "" when the options pass.
std::string Refusal(const TRunTables::Options& options) {
    try {
        TRunTables::CheckOptions(options);
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

}  // namespace

TEST(RunTables, FromFilesInTheirOrderOnAnyNumberOfThreads) {
    // The missing file sits in the middle of the list. The one capture group
    // "(grid|three|no_such)" takes each file's group from its path.
    const std::vector<std::string> paths = {kGrid, kThree, kMissing, kGrid, kThree, kGrid};
    TRunTables::Options options;
    options.quantiles = std::vector<double>{0.1, 0.5};
    std::vector<std::vector<TGroupTable>> results;
    // Each run's result is kept, so that the runs on 1, 2 and 5 jobs can be compared bit for bit
    // afterwards.
    for (const unsigned jobs : {1u, 2u, 5u}) {
        std::vector<std::size_t> delivered;
        std::vector<std::string> failures;
        results.push_back(TRunTables::FromFiles(
            paths, 2000, {}, std::string("(grid|three|no_such)"), options, jobs,
            [&](std::size_t i, const TFailure* failure) {
                delivered.push_back(i);
                if (failure != nullptr) failures.push_back(failure->message);
            }));
        EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
        ASSERT_EQ(failures.size(), 1u);
        // The message is the path, then what failed, then the system's error text.
        EXPECT_EQ(failures[0], kMissing + ": cannot open: No such file or directory");
    }
    // Two and five jobs give the same bits as one job, so the order in which files are summed does
    // not depend on which thread ends first.
    EXPECT_TRUE(SameBits(results[0], results[1]));
    EXPECT_TRUE(SameBits(results[0], results[2]));

    // The same as the files' year tables added by hand; the failed file
    // gives no group.
    TRunTables byHand(options);
    // The same five readable files are added one by one in path order, with the group named by
    // hand. The missing file is skipped, as it gives no group.
    for (const std::string& path : {kGrid, kThree, kGrid, kThree, kGrid})
        byHand.Add(path == kGrid ? "grid" : "three", TAnalyses::FileTable(path, 2000, {}, 1));
    EXPECT_TRUE(SameBits(results[0], byHand.Make()));
    // Two groups remain, grid and three. The first column counts files: grid was read three times,
    // so each of its five rows holds 3.
    ASSERT_EQ(results[0].size(), 2u);
    EXPECT_EQ(results[0][0].table.columns[0], (std::vector<double>{3, 3, 3, 3, 3}));  // files
}

TEST(RunTables, RefusedBeforeAnyFileIsRead) {
    using Kind = TRunTables::Kind;
    // Builds Options of one kind and applies a change to them. change is generic, so each case can
    // pass its own lambda.
    const auto options = [](Kind kind, auto change) {
        TRunTables::Options given;
        given.kind = kind;
        change(given);
        return given;
    };
    const auto nothing = [](TRunTables::Options&) {};
    const auto threshold = [](TRunTables::Options& o) { o.threshold = 5; };
    // Each kind takes only its own options. Risk needs a threshold and Summary refuses one. Years
    // refuses quantiles, and only Risk takes a measure. A NaN threshold gets Threshold's own
    // message. An empty message means accepted.
    const std::vector<std::pair<TRunTables::Options, std::string>> cases = {
        {options(Kind::Summary, nothing), ""},
        {options(Kind::Risk, threshold), ""},
        {options(Kind::Years, nothing), ""},
        {options(Kind::Risk, nothing), "the risk table needs a threshold, such as 100"},
        {options(Kind::Summary, threshold), "the summary table takes no threshold (the risk table does)"},
        {options(Kind::Years, [](TRunTables::Options& o) { o.quantiles = std::vector<double>{0.5}; }),
         "the years table takes no quantiles (the summary and the risk tables do)"},
        {options(Kind::Summary, [](TRunTables::Options& o) { o.measure = TRunRisk::Measure::Occupied; }),
         "the summary table takes no threshold on (the risk table does)"},
        {options(Kind::Risk, [](TRunTables::Options& o) { o.threshold = std::nan(""); }),
         "threshold \"nan\" is not a number such as 100"},
    };
    for (const auto& [given, message] : cases) EXPECT_EQ(Refusal(given), message);
    EXPECT_EQ(TRunTables::Named("risk"), Kind::Risk);
    EXPECT_THROW(TRunTables::Named("Summary"), std::invalid_argument);

    const TRunTables::Options summary;
    const TRunTables::Options risk = options(Kind::Risk, nothing);
    bool delivered = false;
    const auto deliver = [&](std::size_t, const TFailure*) { delivered = true; };
    // Both calls throw before the callback has run once, so options and pattern are refused before
    // any file is read. The risk options lack a threshold, as refused above.
    EXPECT_THROW(TRunTables::FromFiles({kGrid, kMissing}, 2000, {}, std::string("(grid)"), summary, 1, deliver),
                 std::invalid_argument);
    EXPECT_THROW(TRunTables::FromFiles({kGrid}, 2000, {}, std::nullopt, risk, 1, deliver), std::invalid_argument);
    EXPECT_FALSE(delivered);
}

TEST(RunTables, FromALongTable) {
    // Two files whose rows interleave, one with a group column.
    const std::vector<std::string> files = {"a.mp", "b.mp", "a.mp", "b.mp"};
    const std::vector<double> years = {2001, 2001, 2002, 2002};
    const std::vector<std::vector<double>> columns = {{1, 10, 2, 20}};
    TRunTables::Options options;
    options.quantiles = std::vector<double>{0.5};
    // Without a group column or a pattern, all rows form one group named "all".
    const std::vector<TGroupTable> one = TRunTables::FromRows(files, {}, years, {"v"}, columns, std::nullopt, options);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].group, "all");
    // v_mean for 2001 is the mean of a's 1 and b's 10, that is 5.5. For 2002 it is the mean of 2
    // and 20, that is 11. Column 0 counts the files.
    EXPECT_EQ(one[0].table.columns[1], (std::vector<double>{5.5, 11}));  // v_mean

    const std::vector<TGroupTable> byColumn =
        TRunTables::FromRows(files, {"S2", "S1", "S2", "S1"}, years, {"v"}, columns, std::nullopt, options);
    ASSERT_EQ(byColumn.size(), 2u);
    // Groups keep the order in which they first appear in the rows, so S2 comes before S1 rather
    // than being sorted. S1 holds only b, so its means are b's 10 and 20.
    EXPECT_EQ(byColumn[0].group, "S2");
    EXPECT_EQ(byColumn[1].table.columns[1], (std::vector<double>{10, 20}));
    // A pattern takes the groups from the names, over a group column.
    EXPECT_EQ(TRunTables::FromRows(files, {"S", "S", "S", "S"}, years, {"v"}, columns, std::string("(a|b)"),
                                   options)
                  .size(),
              2u);

    const auto refusal = [&](const std::vector<std::string>& groups, const std::vector<double>& someYears) {
        try {
            TRunTables::FromRows(files, groups, someYears, {"v"}, columns, std::nullopt, options);
            return std::string();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
    };
    // All rows of one file must share a group. Here a.mp's rows, the first and the third, say S
    // and T.
    EXPECT_EQ(refusal({"S", "S", "T", "S"}, years), "the rows of the file \"a.mp\" are in two groups, \"S\" and \"T\"");
    // The fractional year is on the third row, which belongs to a.mp, so the message names that
    // file.
    EXPECT_EQ(refusal({}, {2001, 2001, 2002.5, 2002}), "a.mp: year \"2002.5\" is not a whole number such as 2001");
    TRunTables::Options risk = options;
    risk.kind = TRunTables::Kind::Risk;
    risk.threshold = 1;
    try {
        // The risk table reads total_population, and this table has only v.
        TRunTables::FromRows(files, {}, years, {"v"}, columns, std::nullopt, risk);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "a.mp: a table without the column total_population");
    }
    // A file given twice, as analyze_many gives it.
    const std::vector<TGroupTable> twice = TRunTables::FromRows({"a.mp", "a.mp", "b.mp", "a.mp", "a.mp"}, {},
                                                                {1, 2, 1, 1, 2}, {"v"}, {{1, 2, 5, 3, 4}},
                                                                std::nullopt, options);
    EXPECT_EQ(twice.at(0).table.columns[0], (std::vector<double>{3, 2}));  // files
    EXPECT_EQ(twice.at(0).table.columns[1], (std::vector<double>{3, 3}));  // v_mean
    // Two years against four files and four values: the columns differ in length and are refused.
    EXPECT_EQ(refusal({}, {2001, 2002}), "the columns of a table must be of one length");
}
