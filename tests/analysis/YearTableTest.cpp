// The table's columns in-process: names and order for every option, and
// what the options refuse. Its values are checked end to end against hand
// computations (tests/cli/AnalyzeTest.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TPatchHistory.h"
#include "analysis/TYearTable.h"
#include "tests/analysis/TestTracks.h"

// Two patches over years 5 to 7 with every optional column turned on; the expected names are built
// in the order the table must give them: the defaults, the edge's own track, each smoothing over
// all four tracks, the shifts of each track, then the percent home range.
TEST(YearTable, ColumnNamesFollowTheOptions) {
    const std::unique_ptr<TPatches> patches =
        MakePatches({{"A", 0, 0, {{5, 1}, {6, 2}, {7, 3}}}, {"B", 2, 0, {{5, 1}, {6, 0}, {7, 1}}}});
    TYearTable::Options options;
    // With km set, each coordinate column ends in _km and each area in _km2.
    options.km = true;
    // The false third field names the edge "low", so this one becomes the track edge_x_low_0.25,
    // with a centre and a weighted centre.
    options.edges.push_back({0.25, 'x', false});
    // A mean is named by its window alone, so this one is mean_2 and its 0.5 does not show.
    options.smoothings.push_back({TYearTable::Smoothing::Kind::Mean, 2, 0.5});
    // An exponential smoothing is named by its last field, so this one is exp_0.125 and its 3 does
    // not show.
    options.smoothings.push_back({TYearTable::Smoothing::Kind::Exponential, 3, 0.125});
    // Year 6 is one of the collection's years, so the four shift columns of each track are added.
    options.shiftFrom = 6;
    // The percent home range comes last as mcp_97.5_area_km2, after the default mcp_area_km2.
    options.mcpPercent = 97.5;
    const TYearTable::Table table = TYearTable::Make(patches.get(), options);
    EXPECT_EQ(table.years, (std::vector<std::int32_t>{5, 6, 7}));
    std::vector<std::string> expected = {"patches", "occupied", "occupied_share", "total_population",
                                         "centre_x_km", "centre_y_km", "weighted_centre_x_km",
                                         "weighted_centre_y_km", "mcp_area_km2", "min_x_km", "max_x_km",
                                         "min_y_km", "max_y_km"};
    const std::vector<std::string> tracks = {"centre", "weighted_centre", "edge_x_low_0.25_centre",
                                             "edge_x_low_0.25_weighted_centre"};
    // Only the edge tracks get their plain coordinates here, because the centre and weighted
    // centre are already among the defaults.
    for (const std::string& track : {tracks[2], tracks[3]}) {
        expected.push_back(track + "_x_km");
        expected.push_back(track + "_y_km");
    }
    // The smoothing is the outer loop: every track under mean_2 comes before any under exp_0.125,
    // with x before y for each track.
    for (const std::string smoothing : {"mean_2", "exp_0.125"})
        for (const std::string& track : tracks) {
            expected.push_back(track + "_x_" + smoothing + "_km");
            expected.push_back(track + "_y_" + smoothing + "_km");
        }
    for (const std::string& track : tracks)
        for (const std::string part : {"_shift_x_km", "_shift_y_km", "_shift_distance_km", "_shift_bearing"})
            expected.push_back(track + part);
    expected.push_back("mcp_97.5_area_km2");
    EXPECT_EQ(table.names, expected);
    ASSERT_EQ(table.columns.size(), expected.size());
    for (const std::vector<double>& column : table.columns) EXPECT_EQ(column.size(), 3u);
    // Only patches and occupied hold counts.
    ASSERT_EQ(table.counts.size(), expected.size());
    // counts runs parallel to names, so index i flags the column names[i]; indices 0 and 1 are
    // patches and occupied.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table.counts[i], i == 0 || i == 1) << expected[i];
}

// Each case changes one option from the defaults, on a collection of a single patch and year; the
// expected message is only the start of the refusal's text.
TEST(YearTable, MakeRefusesOptionsBeforeAnyWork) {
    // A collection that would throw its own text once it is analysed: the
    // refusal comes first.
    const std::unique_ptr<TPatches> patches = MakePatches({{"A", 0, 0, {{5, 1}}}});
    const double nan = std::nan("");
    // Returns a fresh default Options with one change, so no case carries another case's bad
    // value.
    const auto with = [](auto change) {
        TYearTable::Options options;
        change(options);
        return options;
    };
    // The refusals: a negative run length, an edge share of 2, an axis z, a mean of window 0, an
    // exponential factor of NaN, a percent of NaN or 0, and an occupied threshold that is
    // negative, NaN or infinite.
    const std::vector<std::pair<TYearTable::Options, std::string>> cases = {
        {with([](TYearTable::Options& o) { o.cleanRunLength = -1; }),
         "run length -1 is outside the range of run lengths (0 to 2147483647)"},
        {with([](TYearTable::Options& o) { o.edges.push_back({2, 'y', true}); }), "edge \"2:y:high\" is not"},
        {with([](TYearTable::Options& o) { o.edges.push_back({0.5, 'z', false}); }), "edge \"0.5:z:low\" is not"},
        {with([](TYearTable::Options& o) { o.smoothings.push_back({TYearTable::Smoothing::Kind::Mean, 0, 0.5}); }),
         "smoothing \"mean:0\" is not"},
        {with([&](TYearTable::Options& o) {
             // Captures nan by reference, so these lambdas take [&] where the others take [].
             o.smoothings.push_back({TYearTable::Smoothing::Kind::Exponential, 3, nan});
         }),
         "smoothing \"exp:nan\" is not"},
        {with([&](TYearTable::Options& o) { o.mcpPercent = nan; }), "percent \"nan\" is not a number such as 95"},
        {with([](TYearTable::Options& o) { o.mcpPercent = 0; }), "percent 0 is not above 0 and at most 100"},
        {with([](TYearTable::Options& o) { o.occupiedAbove = -0.5; }), "threshold for occupied \"-0.5\" is not"},
        {with([&](TYearTable::Options& o) { o.occupiedAbove = nan; }), "threshold for occupied \"nan\" is not"},
        {with([](TYearTable::Options& o) { o.occupiedAbove = HUGE_VAL; }), "threshold for occupied \"inf\" is not"},
    };
    // A call that returns adds a failure; an exception of any type other than invalid_argument
    // leaves the test through gtest and fails it.
    for (const auto& [options, message] : cases) {
        try {
            TYearTable::Make(patches.get(), options);
            ADD_FAILURE() << "no refusal: " << message;
        } catch (const std::invalid_argument& e) {
            // rfind from position 0 can only match at the start, so a result of 0 means the
            // refusal's text begins with the message.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

// One patch with years 5 and 6: 4 lies before them and 7 after, and each is refused as a shift
// year.
TEST(YearTable, ShiftYearMustBeAYearOfTheCollection) {
    const std::unique_ptr<TPatches> patches = MakePatches({{"A", 0, 0, {{5, 1}, {6, 2}}}});
    TYearTable::Options options;
    for (const std::int32_t year : {4, 7}) {
        options.shiftFrom = year;
        EXPECT_THROW(TYearTable::Make(patches.get(), options), std::invalid_argument) << year;
    }
    options.shiftFrom = 6;
    EXPECT_EQ(TYearTable::Make(patches.get(), options).years.size(), 2u);
    // Cleaning can leave no years at all.
    options.cleanRunLength = 3;
    // With run length 3, cleaning removes both years, so year 6 is no longer a year and is
    // refused.
    EXPECT_THROW(TYearTable::Make(patches.get(), options), std::invalid_argument);
    // Without a shift year, the same cleaning gives a table with no rows.
    options.shiftFrom.reset();
    const TYearTable::Table empty = TYearTable::Make(patches.get(), options);
    EXPECT_TRUE(empty.years.empty());
    // front requires at least one column, and the table still has one even with no years.
    EXPECT_EQ(empty.columns.front(), std::vector<double>{});
}

// A track with a gap: positions, not calendar years, count; the shift is the
// movement from the reference point.
TEST(YearTable, ShiftsFromGivesTheMovementFromTheYear) {
    // Track points as year, x and y; 2002 is missing.
    const std::unique_ptr<TCentroids> track = MakeTrack({{2000, 9, 9}, {2001, 3, 4}, {2003, 0, -1}, {2004, 4, 4}});
    // From 2001 at (3, 4): 2003 at (0, -1) lies 3 west and 5 south, sqrt(9 + 25) = sqrt(34) away;
    // 2004 at (4, 4) lies 1 east, 1 away.
    const TYearTable::Shifts shifts = TYearTable::ShiftsFrom(track.get(), 2001);
    // Rows start at the shift year and follow the track's own years, so 2000 is dropped and no row
    // stands for 2002.
    EXPECT_EQ(shifts.years, (std::vector<std::int32_t>{2001, 2003, 2004}));
    const double pi = std::acos(-1.0);
    const std::vector<std::vector<double>> expected = {
        {0, -3, 1}, {0, -5, 0}, {0, std::sqrt(34.0), 1}, {std::nan(""), 180 + std::atan(0.6) * 180 / pi, 90}};
    const std::vector<std::vector<double>> actual = {shifts.x, shifts.y, shifts.distance, shifts.bearing};
    for (std::size_t column = 0; column < expected.size(); ++column) {
        ASSERT_EQ(actual[column].size(), 3u) << column;
        for (std::size_t i = 0; i < 3; ++i) {
            if (std::isnan(expected[column][i]))
                EXPECT_TRUE(std::isnan(actual[column][i])) << column;
            else
                EXPECT_NEAR(actual[column][i], expected[column][i], 1e-12) << column;
        }
    }
    // 2002 falls inside the track's span but is not one of its years, so it is refused like 1999
    // and 2005, which lie outside it.
    for (const std::int32_t year : {1999, 2002, 2005})
        EXPECT_THROW(TYearTable::ShiftsFrom(track.get(), year), std::invalid_argument) << year;
}

// Named ConcurrentUse so that the tsan preset runs it.
TEST(ConcurrentUse, YearTableWithAHomeRangeThreadIsTheSame) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(9));
    TYearTable::Options options;
    // A 50 percent home range adds a column that the two runs must also agree on.
    options.mcpPercent = 50;
    const TYearTable::Table alone = TYearTable::Make(patches.get(), options);
    options.homeRangeThread = true;
    const TYearTable::Table threaded = TYearTable::Make(patches.get(), options);
    EXPECT_EQ(threaded.names, alone.names);
    ASSERT_EQ(threaded.columns.size(), alone.columns.size());
    for (std::size_t i = 0; i < alone.columns.size(); ++i)
        for (std::size_t row = 0; row < alone.years.size(); ++row) {
            const double a = alone.columns[i][row];
            const double b = threaded.columns[i][row];
            // Values must be exactly equal, or both NaN, since only NaN differs from itself;
            // nearness is not enough.
            EXPECT_TRUE(a == b || (a != a && b != b)) << alone.names[i] << " row " << row;
        }
}

// Over more years than the table's walk over the values takes at a time, on
// one thread and on two: the default columns are those of the library's
// operations for each year. Named ConcurrentUse so that the tsan preset runs
// it.
TEST(ConcurrentUse, DefaultColumnsAreThoseOfEachYearOverManyBlocksOfYears) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(4, 1300));
    // The expected years come from the library's year list, and the table must hold exactly these.
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches.get());
    // Occupied is counted apart from the table: a patch counts for a year only when it holds that
    // year and its value there is above 0; the bool adds as 0 or 1.
    std::vector<double> occupied(years.size(), 0.0);
    patches->ForEachPatch([&](const TPatch* patch) {
        for (std::size_t row = 0; row < years.size(); ++row)
            occupied[row] += patch->HasYear(years[row]) && patch->GetYear(years[row]) > 0.0;
    });
    // The lower and upper margin tracks, laid onto the table's years, give the expected min and
    // max columns.
    const std::unique_ptr<TCentroids> lower(TCentroidTools::GetLowerMargins(patches.get()));
    const std::unique_ptr<TCentroids> upper(TCentroidTools::GetUpperMargins(patches.get()));
    const TYearTable::Coordinates lowest = TYearTable::TrackCoordinates(*lower, years);
    const TYearTable::Coordinates highest = TYearTable::TrackCoordinates(*upper, years);
    for (const bool homeRangeThread : {false, true}) {
        TYearTable::Options options;
        options.homeRangeThread = homeRangeThread;
        const TYearTable::Table table = TYearTable::Make(patches.get(), options);
        ASSERT_EQ(table.years, years);
        // A missing name gives an index equal to the number of columns, so at throws rather than
        // reading past the end; the lambda returns a copy of the column.
        const auto column = [&table](const std::string& name) {
            const auto at = std::find(table.names.begin(), table.names.end(), name);
            return table.columns.at(static_cast<std::size_t>(at - table.names.begin()));
        };
        const std::vector<double> count = column("occupied");
        const std::vector<double> total = column("total_population");
        const std::vector<double> centreX = column("centre_x");
        const std::vector<double> centreY = column("centre_y");
        const std::vector<double> weightedX = column("weighted_centre_x");
        const std::vector<double> weightedY = column("weighted_centre_y");
        const std::vector<double> area = column("mcp_area");
        const std::vector<double> minX = column("min_x");
        const std::vector<double> maxX = column("max_x");
        const std::vector<double> minY = column("min_y");
        const std::vector<double> maxY = column("max_y");
        for (std::size_t row = 0; row < years.size(); ++row) {
            SCOPED_TRACE("year " + std::to_string(years[row]) + (homeRangeThread ? ", two threads" : ", one thread"));
            // Counts compare exactly, since each is a whole number held as a double.
            EXPECT_EQ(count[row], occupied[row]);
            ExpectSame(TCentroidTools::SumPopulations(patches.get(), years[row]), total[row]);
            ExpectPoint(TCentroidTools::Means(patches.get(), years[row]), centreX[row], centreY[row]);
            ExpectPoint(TCentroidTools::WeightedMeans(patches.get(), years[row]), weightedX[row], weightedY[row]);
            ExpectSame(TCentroidTools::GetMCPArea(patches.get(), years[row]), area[row]);
            ExpectSame(lowest.x[row], minX[row]);
            ExpectSame(highest.x[row], maxX[row]);
            ExpectSame(lowest.y[row], minY[row]);
            ExpectSame(highest.y[row], maxY[row]);
        }
    }
}

namespace {

// The column of the table with the name.
const std::vector<double>& Column(const TYearTable::Table& table, const std::string& name) {
    // A missing name throws out_of_range naming it; the returned reference lives only as long as
    // the table.
    const auto at = std::find(table.names.begin(), table.names.end(), name);
    if (at == table.names.end()) throw std::out_of_range("no column " + name);
    return table.columns[static_cast<std::size_t>(at - table.names.begin())];
}

// Fails with the column's name when the lengths differ; the ASSERT returns from this function
// before the loop could read past the shorter column.
void ExpectSameColumn(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(name + " row " + std::to_string(row));
        ExpectSame(expected[row], actual[row]);
    }
}

}  // namespace

// Patch A holds 2000 to 2004 but not 2002; B is occupied from 2001; C never.
// Turnover counts a year that a patch does not hold as not occupied, and
// has no value in the first year or when nobody is occupied in either year.
TEST(YearTable, TurnoverCountsColonisedAndVacatedPatches) {
    // Occupied sets by year: 2000 {A}, 2001 {A, B}, 2002 {B}, 2003 {A}, 2004 and 2005 none; C's -1
    // in 2005 is not occupied.
    const std::unique_ptr<TPatches> patches = MakePatches({
        {"A", 0, 0, {{2000, 5}, {2001, 3}, {2003, 4}, {2004, 0}}},
        {"B", 1, 0, {{2000, 0}, {2001, 2}, {2002, 2}, {2003, 0}, {2004, 0}, {2005, 0}}},
        {"C", 2, 0, {{2000, 0}, {2005, -1}}},
    });
    TYearTable::Options options;
    // Turnover adds colonised, vacated and turnover as the last three columns.
    options.turnover = true;
    const TYearTable::Table table = TYearTable::Make(patches.get(), options);
    const double nan = std::nan("");
    ExpectSameColumn({nan, 1, 0, 1, 0, 0}, Column(table, "colonised"), "colonised");
    ExpectSameColumn({nan, 0, 1, 1, 1, 0}, Column(table, "vacated"), "vacated");
    // Turnover is changes over the patches occupied in either year: 2001 has 1 change over {A, B},
    // giving 0.5; 2003 has 2 over {A, B}, giving 1; 2004 has A's vacancy over {A}, giving 1; 2005
    // has no patch occupied in either year.
    ExpectSameColumn({nan, 0.5, 0.5, 1, 1, nan}, Column(table, "turnover"), "turnover");
    EXPECT_EQ(std::vector<std::string>(table.names.end() - 3, table.names.end()),
              (std::vector<std::string>{"colonised", "vacated", "turnover"}));
    // The same columns alone.
    const TYearTable::Table alone = TYearTable::Turnover(patches.get());
    // Turnover alone holds only these three columns, with the same values as in the full table.
    ASSERT_EQ(alone.names, (std::vector<std::string>{"colonised", "vacated", "turnover"}));
    for (const std::string& name : alone.names) ExpectSameColumn(Column(table, name), Column(alone, name), name);
}

// With a threshold, every column that counts occupied patches is that of a
// collection in which the populations at or below it are 0; the total and
// the weighted centres stay those of the populations themselves. Over
// more years than the walk takes at a time, on one thread and on two.
TEST(ConcurrentUse, OccupiedAboveCountsOnlyPopulationsAboveIt) {
    // Populations at or below 30 do not count as occupied under the threshold.
    const double above = 30.0;
    std::vector<PatchData> data = RandomPatchData(7, 1100);
    const std::unique_ptr<TPatches> patches = MakePatches(data);
    // The masked copy sets every value at or below the threshold to 0, so its plain table is the
    // reference for the occupancy columns.
    for (PatchData& patch : data)
        for (auto& year : patch.years)
            if (year.second <= above) year.second = 0.0;
    const std::unique_ptr<TPatches> masked = MakePatches(data);

    TYearTable::Options options;
    options.turnover = true;
    options.mcpPercent = 60;
    options.edges.push_back({0.3, 'x', true});
    // Both reference tables are made without a threshold, before it is set below.
    const TYearTable::Table plain = TYearTable::Make(patches.get(), options);
    const TYearTable::Table cut = TYearTable::Make(masked.get(), options);
    options.occupiedAbove = above;
    for (const bool homeRangeThread : {false, true}) {
        options.homeRangeThread = homeRangeThread;
        const TYearTable::Table table = TYearTable::Make(patches.get(), options);
        ASSERT_EQ(table.names, plain.names);
        // The occupancy columns, turnover and both home ranges among them, must match those of the
        // masked collection.
        for (const std::string name : {"occupied", "occupied_share", "centre_x", "centre_y", "mcp_area", "min_x",
                                       "max_x", "min_y", "max_y", "mcp_60_area", "colonised", "vacated", "turnover"})
            ExpectSameColumn(Column(cut, name), Column(table, name), name);
        // The population-weighted columns, the edge's weighted centre among them, must match the
        // unmasked table.
        for (const std::string name : {"total_population", "weighted_centre_x", "weighted_centre_y",
                                       "edge_x_high_0.3_weighted_centre_x"})
            ExpectSameColumn(Column(plain, name), Column(table, name), name);
    }

    // The edge's plain centre: its subpopulation, cut as without a threshold,
    // and of it the patches whose population is above the threshold.
    const TYearTable::Table table = TYearTable::Make(patches.get(), options);
    // The table above uses the threshold, with homeRangeThread left true from the loop; the patch
    // names sorted on X pick the edge's subpopulation for each sampled year.
    const std::vector<std::string> byX = TCentroidTools::SortOnOrdinate(patches.get(), 'X');
    const std::vector<double>& edgeX = Column(table, "edge_x_high_0.3_centre_x");
    // Every 97th year is checked, a sample across the whole record.
    for (std::size_t row = 0; row < table.years.size(); row += 97) {
        const std::int32_t year = table.years[row];
        const std::unique_ptr<TPatches> sub(TCentroidTools::GetSubpopulation(patches.get(), byX, 0.3, year, false));
        double sum = 0.0;
        int count = 0;
        sub->ForEachPatch([&](const TPatch* patch) {
            // The threshold is applied to the population in the full collection, looked up by the
            // patch's name.
            if (patches->GetPatch(patch->GetName())->GetYear(year) > above) {
                sum += patch->GetX();
                ++count;
            }
        });
        SCOPED_TRACE("year " + std::to_string(year));
        // The expected centre is the mean x of the subpopulation's patches that lie above the
        // threshold.
        ExpectSame(sum / count, edgeX[row]);
    }
}

// Summed over the patches, the patch table's colonisations and vacancies are
// the year table's colonised and vacated summed over the years.
TEST(YearTable, TurnoverAndPatchHistoriesCountTheSameChanges) {
    // For thresholds 0 and 40, the year table's turnover and the patch histories must count the
    // same colonisations and vacancies.
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(3, 200));
    for (const double above : {0.0, 40.0}) {
        const TYearTable::Table turnover = TYearTable::Turnover(patches.get(), above);
        double colonised = 0.0;
        double vacated = 0.0;
        // Row 0 is skipped because the first year has no turnover values.
        for (std::size_t row = 1; row < turnover.years.size(); ++row) {
            colonised += Column(turnover, "colonised")[row];
            vacated += Column(turnover, "vacated")[row];
        }
        double colonisations = 0.0;
        double vacancies = 0.0;
        for (const TPatchHistory::History& history : TPatchHistory::Make(patches.get(), above)) {
            colonisations += history.colonisations;
            vacancies += history.vacancies;
        }
        EXPECT_EQ(colonisations, colonised) << above;
        EXPECT_EQ(vacancies, vacated) << above;
        // More than 100 colonisations keep the equality from passing on data with few changes.
        EXPECT_GT(colonised, 100.0) << above;
    }
}
