// Runs the built quorvane-analyze on small fixtures and checks its table,
// messages and exit status. The expected values are worked out by hand from
// the fixture's populations (see the table below), not by the library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "CommandRunner.h"
#include "XmlDocument.h"
#include "cli/CsvReader.h"

namespace {

// tests/fixtures/grid.mp, start year 2000, resolution 2 km per map unit:
//
//   patch  x  y    2000 2001 2002 2003 2004
//   A      0  0      10   10    0    5    0
//   B      4  0      10   10   10   -5    0
//   C      4  4      10   10   10    0    0
//   D      0  4      10    0   10    0    0
//   E      2 10       0   20   10    0    0
//
// Occupied (> 0): 2000 ABCD, 2001 ABCE, 2002 BCDE, 2003 A, 2004 none.
const double NA = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::string Grid() { return Fixture("grid.mp"); }

Outcome Analyze(const std::vector<std::string>& args, const std::string& outPath = TempPath(".csv")) {
    return RunCommand(QUORVANE_ANALYZE_BINARY, args, outPath);
}

// Expects the column to hold the values, one per row; NaN expects NA.
// Areas come out of a floating-point hull, so a tolerance is given.
void ExpectColumn(const CsvReader& table, const std::string& column, const std::vector<double>& expected,
                  double tolerance = 0.0) {
    ASSERT_EQ(table.rows.size(), expected.size()) << column;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const double value = table.Number(column, row);
        if (std::isnan(expected[row]))
            EXPECT_EQ(table.Text(column, row), "NA") << column << " row " << row;
        else if (tolerance > 0.0 && std::isfinite(expected[row]))
            EXPECT_NEAR(value, expected[row], tolerance) << column << " row " << row;
        else
            EXPECT_EQ(value, expected[row]) << column << " row " << row;
    }
}

CsvReader AnalyzeGrid(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.push_back("2000");
    args.push_back(Grid());
    const Outcome outcome = Analyze(args);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    return CsvReader(outcome.out, ',');
}

}  // namespace

TEST(Analyze, DefaultColumnsOfEveryYear) {
    const Outcome outcome = Analyze({"2000", Grid()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const CsvReader table(outcome.out, ',');
    EXPECT_EQ(table.names,
              (std::vector<std::string>{"file", "year", "patches", "occupied", "occupied_share", "total_population",
                                        "centre_x", "centre_y", "weighted_centre_x", "weighted_centre_y",
                                        "mcp_area", "min_x", "max_x", "min_y", "max_y"}));
    for (std::size_t row = 0; row < 5; ++row) EXPECT_EQ(table.Text("file", row), Grid());
    ExpectColumn(table, "year", {2000, 2001, 2002, 2003, 2004});
    ExpectColumn(table, "patches", {5, 5, 5, 5, 5});
    // 2003 counts A (5) but not B (-5), as the centres do.
    ExpectColumn(table, "occupied", {4, 4, 4, 1, 0});
    ExpectColumn(table, "occupied_share", {0.8, 0.8, 0.8, 0.2, 0});
    ExpectColumn(table, "total_population", {40, 50, 40, 0, 0});
    ExpectColumn(table, "centre_x", {2, 10.0 / 4, 10.0 / 4, 0, NA});
    ExpectColumn(table, "centre_y", {2, 14.0 / 4, 18.0 / 4, 0, NA});
    // 2003: weights 5 and -5 cancel: x = (0 * 5 + 4 * -5) / 0, y = 0 / 0.
    ExpectColumn(table, "weighted_centre_x", {2, 120.0 / 50, 100.0 / 40, -kInf, NA});
    ExpectColumn(table, "weighted_centre_y", {2, 240.0 / 50, 180.0 / 40, NA, NA});
    ExpectColumn(table, "mcp_area", {16, 24, 20, 0, 0}, 1e-9);
    ExpectColumn(table, "min_x", {0, 0, 0, 0, NA});
    ExpectColumn(table, "max_x", {4, 4, 4, 0, NA});
    ExpectColumn(table, "min_y", {0, 0, 0, 0, NA});
    ExpectColumn(table, "max_y", {4, 10, 10, 0, NA});
    EXPECT_NE(outcome.out.find(",2003,5,1,0.2,0,0,0,-Inf,NA,0,0,0,0,0\n"), std::string::npos) << outcome.out;
}

TEST(Analyze, NumbersReadBackAsTheSameDoubles) {
    // Shortest round-trip text: reading a field and writing the double with
    // 17 significant digits gives what writing the field's own digits does.
    const Outcome outcome = Analyze({"2001", std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp"});
    ASSERT_EQ(outcome.status, 0);
    const CsvReader table(outcome.out, ',');
    ASSERT_EQ(table.rows.size(), 20u);
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        for (std::size_t column = 1; column < table.names.size(); ++column) {
            const std::string& text = table.rows[row][column];
            const double value = table.Number(table.names[column], row);
            char again[400];
            std::snprintf(again, sizeof again, "%.17g", value);
            EXPECT_EQ(std::strtod(again, nullptr), value) << text;
            // No form longer than needed: one digit fewer no longer reads back.
            const std::string digits = text.substr(0, text.find('e'));
            if (digits.size() > 2 && digits.find('.') != std::string::npos) {
                std::snprintf(again, sizeof again, "%.*g", static_cast<int>(digits.size()) - 3, value);
                EXPECT_NE(std::strtod(again, nullptr), value) << text;
            }
        }
    // The centre of 2001: Oak Ridge, Birch Hollow, Fen Edge, Heath South and
    // Pine Bank are occupied.
    EXPECT_EQ(table.Number("centre_x", 0), (12.40 + 15.10 + 9.85 + 21.05 + 17.30) / 5);
}

TEST(Analyze, PandasReadsTheTable) {
    // When pandas is installed: read_csv with its defaults gives NA as NaN,
    // Inf and -Inf as infinities, and every number as the same double.
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import pandas' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    if (python.empty()) GTEST_SKIP() << "pandas is not installed";
    const std::string text = Analyze({"2000", Grid()}).out;
    const CsvReader ours(text, ',');
    const std::string table = WriteTemp(".pandas.csv", text);
    const std::string script = WriteTemp(".py",
                                         "import sys, pandas\n"
                                         "t = pandas.read_csv(sys.argv[1])\n"
                                         "print(' '.join(str(t[c].dtype) for c in t.columns))\n"
                                         "for c in t.columns[1:]:\n"
                                         "    print(c, ' '.join(repr(float(v)) for v in t[c]))\n");
    // Not through RunCommand: the test wrapper is for quorvane-analyze only.
    const std::string readPath = TempPath(".pandas.out");
    ASSERT_EQ(std::system((python + " " + script + " " + table + " > " + readPath).c_str()), 0);
    std::istringstream lines(ReadFile(readPath));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "object int64 int64 int64 float64 int64 float64 float64 float64 float64 float64 float64 float64 "
                    "float64 float64");
    // Every value as pandas read it (Python's repr: nan, inf, -inf, or the
    // shortest round-trip digits) is the double that the reader here reads.
    std::size_t columns = 0;
    for (std::string name; lines >> name; ++columns) {
        for (std::size_t row = 0; row < ours.rows.size(); ++row) {
            std::string value;
            lines >> value;
            const double theirs = std::strtod(value.c_str(), nullptr);
            const double mine = ours.Number(name, row);
            EXPECT_TRUE(theirs == mine || (std::isnan(theirs) && std::isnan(mine))) << name << " row " << row;
        }
    }
    EXPECT_EQ(columns, ours.names.size() - 1);
    std::remove(table.c_str());
    std::remove(script.c_str());
    std::remove(readPath.c_str());
}

TEST(Analyze, KmScalesCoordinatesAndAreas) {
    const CsvReader table = AnalyzeGrid({"--km"});
    EXPECT_EQ(table.names,
              (std::vector<std::string>{"file", "year", "patches", "occupied", "occupied_share", "total_population",
                                        "centre_x_km", "centre_y_km", "weighted_centre_x_km",
                                        "weighted_centre_y_km", "mcp_area_km2", "min_x_km", "max_x_km", "min_y_km",
                                        "max_y_km"}));
    ExpectColumn(table, "total_population", {40, 50, 40, 0, 0});
    ExpectColumn(table, "centre_x_km", {4, 5, 5, 0, NA});
    ExpectColumn(table, "weighted_centre_y_km", {4, 9.6, 9, NA, NA});
    ExpectColumn(table, "mcp_area_km2", {64, 96, 80, 0, 0}, 1e-8);
    ExpectColumn(table, "max_y_km", {8, 20, 20, 0, NA});
}

TEST(Analyze, CleanKeepsPatchesWithARunOfNonzeroYears) {
    // Runs of non-zero years: A 2, B 4, C 3, D 1, E 2; run length 3 keeps B
    // and C.
    const CsvReader table = AnalyzeGrid({"--clean", "3"});
    ExpectColumn(table, "patches", {2, 2, 2, 2, 2});
    ExpectColumn(table, "occupied", {2, 2, 2, 0, 0});
    ExpectColumn(table, "total_population", {20, 20, 20, -5, 0});
    ExpectColumn(table, "centre_y", {2, 2, 2, NA, NA});
    ExpectColumn(table, "mcp_area", {0, 0, 0, 0, 0});
    // Run length 0 keeps every patch.
    ExpectColumn(AnalyzeGrid({"--clean", "0"}), "total_population", {40, 50, 40, 0, 0});
}

TEST(Analyze, EdgeCentresOfTheSubpopulationAtOneEnd) {
    const CsvReader table = AnalyzeGrid({"--edge", "0.25:y:high", "--edge", "0.5:x:low"});
    // From the north, a quarter of 40 (2000) is E's 0 and D's 10 (y 4); of
    // 50 (2001), 12.5 of E's 20; of 40 (2002), E's 10.
    ExpectColumn(table, "edge_y_high_0.25_centre_x", {0, 2, 2, NA, NA});
    ExpectColumn(table, "edge_y_high_0.25_centre_y", {4, 10, 10, NA, NA});
    ExpectColumn(table, "edge_y_high_0.25_weighted_centre_y", {4, 10, 10, NA, NA});
    // From the west (x ascending: A, D, E, B, C), half of 40 (2000) is A 10
    // and D 10; half of 50 (2001) is A 10, D 0 and 15 of E's 20; half of 40
    // (2002) is A 0, D 10 and E 10. A total of 0 (2003, 2004) takes none.
    ExpectColumn(table, "edge_x_low_0.5_centre_x", {0, 1, 1, NA, NA});
    ExpectColumn(table, "edge_x_low_0.5_centre_y", {2, 5, 7, NA, NA});
    ExpectColumn(table, "edge_x_low_0.5_weighted_centre_x", {0, 30.0 / 25, 20.0 / 20, NA, NA});
    ExpectColumn(table, "edge_x_low_0.5_weighted_centre_y", {2, 150.0 / 25, 140.0 / 20, NA, NA});
}

TEST(Analyze, SmoothedCentreTracks) {
    // centre_x: 2, 2.5, 2.5, 0, NaN; centre_y: 2, 3.5, 4.5, 0, NaN.
    const CsvReader table = AnalyzeGrid({"--smooth", "mean:3", "--smooth", "median:3", "--smooth", "exp:0.5"});
    ExpectColumn(table, "centre_x_mean_3", {NA, 7.0 / 3, 5.0 / 3, NA, NA});
    ExpectColumn(table, "centre_y_mean_3", {NA, 10.0 / 3, 8.0 / 3, NA, NA});
    ExpectColumn(table, "centre_x_median_3", {NA, 2.5, 2.5, NA, NA});
    ExpectColumn(table, "centre_y_median_3", {NA, 3.5, 3.5, NA, NA});
    ExpectColumn(table, "centre_x_exp_0.5", {2, 2.25, 2.375, 1.1875, NA});
    ExpectColumn(table, "centre_y_exp_0.5", {2, 2.75, 3.625, 1.8125, NA});
    // The weighted centre is smoothed too: x 2, 2.4, 2.5, -Inf.
    ExpectColumn(table, "weighted_centre_x_mean_3", {NA, 6.9 / 3, -kInf, NA, NA}, 1e-12);
}

TEST(Analyze, ShiftsFromAReferenceYear) {
    const CsvReader table = AnalyzeGrid({"--shift-from", "2001"});
    // The centre moves from (2.5, 3.5) to (2.5, 4.5), then to (0, 0).
    ExpectColumn(table, "centre_shift_x", {NA, 0, 0, -2.5, NA});
    ExpectColumn(table, "centre_shift_y", {NA, 0, 1, -3.5, NA});
    ExpectColumn(table, "centre_shift_distance", {NA, 0, 1, std::sqrt(2.5 * 2.5 + 3.5 * 3.5), NA}, 1e-12);
    const double degrees = 180.0 / std::acos(-1.0);
    ExpectColumn(table, "centre_shift_bearing", {NA, NA, 0, 180 + std::atan(2.5 / 3.5) * degrees, NA}, 1e-9);
    // The weighted centre from (2.4, 4.8) to (2.5, 4.5): east of south; then
    // to (-Inf, NaN), infinitely far in no direction.
    ExpectColumn(table, "weighted_centre_shift_distance", {NA, 0, std::sqrt(0.1 * 0.1 + 0.3 * 0.3), kInf, NA},
                 1e-12);
    ExpectColumn(table, "weighted_centre_shift_bearing", {NA, NA, 180 - std::atan(0.1 / 0.3) * degrees, NA, NA},
                 1e-9);
    // In km, shifts and distances double; bearings do not change.
    const CsvReader km = AnalyzeGrid({"--km", "--shift-from", "2001"});
    ExpectColumn(km, "centre_shift_y_km", {NA, 0, 2, -7, NA});
    ExpectColumn(km, "centre_shift_distance_km", {NA, 0, 2, std::sqrt(5.0 * 5.0 + 7.0 * 7.0), NA}, 1e-12);
    ExpectColumn(km, "centre_shift_bearing", {NA, NA, 0, 180 + std::atan(2.5 / 3.5) * degrees, NA}, 1e-9);
}

TEST(Analyze, ShiftYearOutsideTheFileIsAnError) {
    const Outcome outcome = Analyze({"--shift-from", "1999", "2000", Grid()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "quorvane-analyze: " + Grid() + ": shift year 1999 is not a year of the results (2000 to 2004)\n");
}

TEST(Analyze, PercentageHomeRange) {
    // 75 % of four occupied patches is three. 2000: all four lie 8^0.5 from
    // the centre (2, 2), so name order takes A, B and C. 2001: E lies
    // farthest from (2.5, 3.5); 2002: E farthest from (2.5, 4.5). 2003: one
    // patch.
    const CsvReader table = AnalyzeGrid({"--mcp-percent", "75"});
    ExpectColumn(table, "mcp_75_area", {8, 8, 8, 0, 0}, 1e-9);
    ExpectColumn(table, "mcp_area", {16, 24, 20, 0, 0}, 1e-9);
    ExpectColumn(AnalyzeGrid({"--mcp-percent", "100"}), "mcp_100_area", {16, 24, 20, 0, 0}, 1e-9);
    ExpectColumn(AnalyzeGrid({"--mcp-percent", "12.5", "--km"}), "mcp_12.5_area_km2", {0, 0, 0, 0, 0});
}

TEST(Analyze, DelimiterAndQuotedFields) {
#if defined(_WIN32)
    // Windows's file names hold no quotes: the name is quoted where it holds
    // the delimiter.
    const std::string odd = WriteTemp("odd,name;.mp", ReadFile(Grid()));
    const std::string field = "\"" + odd + "\"", tabField = odd;
#else
    const std::string odd = WriteTemp("odd,name \"q\";.mp", ReadFile(Grid()));
    const std::string field = "\"" + TempPath("odd,name \"\"q\"\";.mp") + "\"", tabField = field;
#endif
    struct Case {
        std::string delimiter;
        char character;
        std::string fileField;
    };
    const std::vector<Case> cases = {
        {",", ',', field},
        {";", ';', field},
        {"tab", '\t', tabField},
        // A delimiter that numbers hold quotes those numbers.
        {".", '.', field},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Analyze({"--delimiter", c.delimiter, "2000", odd});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out.substr(outcome.out.find('\n') + 1, c.fileField.size()), c.fileField);
        const CsvReader table(outcome.out, c.character);
        EXPECT_EQ(table.Text("file", 0), odd);
        ExpectColumn(table, "occupied_share", {0.8, 0.8, 0.8, 0.2, 0});
    }
    std::remove(odd.c_str());
}

// Every field is quoted where it holds the delimiter: the header's names
// and the years too, with delimiters that they hold.
TEST(Analyze, DelimitersThatYearsAndNamesHold) {
    for (const char* delimiter : {"0", "-", "f", "2"}) {
        // "--" ends the options, so that the negative start year is one.
        const Outcome outcome = Analyze({"--delimiter", delimiter, "--", "-2", Grid()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const CsvReader table(outcome.out, delimiter[0]);
        EXPECT_EQ(table.names.size(), 15u) << delimiter;
        EXPECT_EQ(table.names[0], "file") << delimiter;
        EXPECT_EQ(table.Text("file", 0), Grid()) << delimiter;
        ExpectColumn(table, "year", {-2, -1, 0, 1, 2});
        ExpectColumn(table, "occupied_share", {0.8, 0.8, 0.8, 0.2, 0});
    }
}

// An option that may be repeated takes one value each time, so that the
// files after the start year stay files.
TEST(Analyze, RepeatedOptionsTakeOneValueEach) {
    const std::vector<std::vector<std::string>> cases = {
        {"--edge", "0.1:y:high"},
        {"--edge=0.1:y:high"},
        {"--smooth", "median:3", "--edge", "0.1:y:high"},
        {"--smooth=mean:3"},
    };
    for (const std::vector<std::string>& options : cases) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"2000", Grid(), Grid()});
        const Outcome outcome = Analyze(args);
        ASSERT_EQ(outcome.status, 0) << options[0] << ": " << outcome.err;
        const CsvReader table(outcome.out, ',');
        EXPECT_EQ(table.rows.size(), 10u) << options[0];
        EXPECT_EQ(table.Text("file", 9), Grid()) << options[0];
    }
}

// The messages for arguments the command cannot take are its own, one line
// each, with user text quoted and escaped.
TEST(Analyze, MessagesOfArgumentsItCannotTake) {
    const std::string grid = Grid();
    const std::string usage = "usage: quorvane-analyze [OPTIONS] START_YEAR FILE...";
    const std::string help = " (see quorvane-analyze --help)";
    const std::string notWhole = "\" is not a whole number such as 2001; the start year comes before the files: " + usage;
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const std::vector<Case> cases = {
        {{}, "no start year and no file given: " + usage + help, 1},
        {{"--km"}, "no start year and no file given: " + usage + help, 1},
        {{"2000"}, "no file given: " + usage + help, 1},
        {{"--bogus", "2000", grid}, "unknown option \"--bogus\"" + help, 1},
        {{"--bo\tgus=1", "2000", grid}, "unknown option \"--bo\\tgus=1\"" + help, 1},
        {{"2000", grid, "--jobs"}, "--jobs needs a value" + help, 1},
        {{"--jobs", "2", "--jobs", "3", "2000", grid}, "--jobs is given more than once" + help, 1},
        {{"--delimiter", "ab", "2000", grid},
         "delimiter \"ab\" is not one character other than a quote or a line break, nor the word tab" + help, 1},
        // The start year after the files: it names a file, or a file is a number.
        {{grid, "2000"}, "start year \"" + grid + notWhole, 1},
        {{"missing.mp", "2000"}, "start year \"missing.mp" + notWhole, 1},
        {{"next", grid}, "start year \"next\" is not a whole number such as 2001", 1},
        {{"--edge", "0.1\n:y:high", "2000", grid},
         "edge \"0.1\\n:y:high\" is not SHARE:AXIS:FROM, such as 0.1:y:high (SHARE above 0 and at most 1, AXIS x "
         "or y, FROM low or high)",
         1},
        {{"2000", "line\nfeed.mp"}, "line\\nfeed.mp: cannot open: " + std::string(kNoLineFeedFile), 2},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Analyze(c.args);
        EXPECT_EQ(outcome.err, "quorvane-analyze: " + c.err + "\n");
        EXPECT_EQ(outcome.status, c.status) << c.err;
        EXPECT_EQ(outcome.out, "") << c.err;
    }
}

TEST(ConcurrentUse, AnalyzeJobsKeepTheOrderOfTheFiles) {
    // Nine files, one of them missing: the others are analysed, the missing
    // one is named, and the rows follow the order given for any number of
    // threads; with 16, the files share the threads, some with two.
    std::vector<std::string> args = {"2000"};
    const std::string woodland = std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp";
    const std::string missing = TempPath(".missing.mp");
    for (int i = 0; i < 9; ++i) args.push_back(i == 4 ? missing : i % 2 ? Grid() : woodland);
    std::string first;
    for (const char* jobs : {"1", "3", "8", "16"}) {
        std::vector<std::string> withJobs = {"--jobs", jobs};
        withJobs.insert(withJobs.end(), args.begin(), args.end());
        const Outcome outcome = Analyze(withJobs);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "quorvane-analyze: " + missing + ": cannot open: No such file or directory\n");
        const CsvReader table(outcome.out, ',');
        ASSERT_EQ(table.rows.size(), 4 * 20 + 4 * 5u);
        std::size_t row = 0;
        for (int i = 0; i < 9; ++i) {
            if (i == 4) continue;
            const std::size_t years = i % 2 ? 5 : 20;
            for (std::size_t k = 0; k < years; ++k, ++row) {
                EXPECT_EQ(table.Text("file", row), i % 2 ? Grid() : woodland);
                EXPECT_EQ(table.Number("year", row), 2000.0 + k);
            }
        }
        if (first.empty()) first = outcome.out;
        EXPECT_EQ(outcome.out, first) << "--jobs " << jobs;
    }
}

TEST(Analyze, FilesThatHoldNoResults) {
    const std::string empty = WriteTemp(".empty.mp", "");
    const std::string model = WriteTemp(".model.mp", "A,1,2.KCH\nMigration\n");
    const Outcome outcome = Analyze({"2000", empty, model, Fixture("truncated.mp")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "quorvane-analyze: " + empty + ": the file is empty\nquorvane-analyze: " + model +
                               ": no population results found: no line contains \"Pop. ALL\"; give the MP file of "
                               "a model that has been run, complete with its results\nquorvane-analyze: " +
                               Fixture("truncated.mp") +
                               ": line 12: end of file in the population block of patch \"B\" after 1 of 2 year "
                               "lines\n");
    // Standard input, named "-" in the table.
    const Outcome piped = RunCommand(QUORVANE_ANALYZE_BINARY, {"2000", "-"}, TempPath(".csv"), Grid());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(CsvReader(piped.out, ',').Text("file", 0), "-");
}

namespace {

// The table without its first column, the file's name.
std::string WithoutFileColumn(const std::string& table) {
    std::istringstream lines(table);
    std::string rest;
    for (std::string line; std::getline(lines, line);) rest += line.substr(line.find(',')) + '\n';
    return rest;
}

}  // namespace

// Input is read as the report command reads it: gzip-compressed from a path
// and from standard input, and from paths beyond ASCII (given in UTF-8 here;
// Windows hands them to the command in UTF-16), which the table, the map
// and the messages take as they are.
TEST(Analyze, CompressedInputAndPathsBeyondAscii) {
    const Outcome plain = Analyze({"2000", Fixture("two_patches.mp")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string gz = Fixture("two_patches.mp.gz");
#ifdef QUORVANE_TESTS_ZLIB
    for (const Outcome& outcome :
         {Analyze({"2000", gz}), RunCommand(QUORVANE_ANALYZE_BINARY, {"2000", "-"}, TempPath(".csv"), gz)}) {
        EXPECT_EQ(WithoutFileColumn(outcome.out), WithoutFileColumn(plain.out));
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
#else
    const Outcome outcome = Analyze({"2000", gz});
    EXPECT_EQ(outcome.err, "quorvane-analyze: " + gz +
                               ": gzip-compressed input: this build of quorvane has no zlib; decompress the file "
                               "first\n");
    EXPECT_EQ(outcome.status, 2);
#endif

    const std::string folder = TempPath("_Donn\xc3\xa9" "es");  // _Données
    // πληθυσμός.mp and χάρτης.svg
    const std::string file = folder + "/\xcf\x80\xce\xbb\xce\xb7\xce\xb8\xcf\x85\xcf\x83\xce\xbc\xcf\x8c\xcf\x82.mp";
    const std::string map = folder + "/\xcf\x87\xce\xac\xcf\x81\xcf\x84\xce\xb7\xcf\x82.svg";
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    std::ofstream(std::filesystem::u8path(file), std::ios::binary) << ReadFile(Fixture("two_patches.mp"));
    const Outcome found = Analyze({"--svg", map, "2000", file});
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(CsvReader(found.out, ',').Text("file", 0), file);
    EXPECT_EQ(WithoutFileColumn(found.out), WithoutFileColumn(plain.out));
    EXPECT_TRUE(std::filesystem::file_size(std::filesystem::u8path(map)) > 0);
    const Outcome missing = Analyze({"2000", file + "x"});
    EXPECT_EQ(missing.err, "quorvane-analyze: " + file + "x: cannot open: No such file or directory\n");
    EXPECT_EQ(missing.status, 2);
    std::filesystem::remove_all(std::filesystem::u8path(folder));
}

TEST(Analyze, BadOptionsGiveOneLineAndStatus1) {
    const std::string grid = Grid();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"2000"},
        {"--bogus", "2000", grid},
        {"next", grid},
        {"2000x", grid},
        {"99999999999", grid},
        {"--delimiter", "ab", "2000", grid},
        {"--delimiter", "\"", "2000", grid},
        {"--clean", "-1", "2000", grid},
        {"--clean", "x", "2000", grid},
        {"--edge", "0:y:high", "2000", grid},
        {"--edge", "1.5:y:high", "2000", grid},
        {"--edge", "0.1:z:high", "2000", grid},
        {"--edge", "0.1:y:north", "2000", grid},
        {"--edge", "0.1:y", "2000", grid},
        {"--smooth", "median:0", "2000", grid},
        {"--smooth", "mean:2.5", "2000", grid},
        {"--smooth", "exp:0", "2000", grid},
        {"--smooth", "exp:1.5", "2000", grid},
        {"--smooth", "loess:3", "2000", grid},
        {"--shift-from", "soon", "2000", grid},
        {"--mcp-percent", "0", "2000", grid},
        {"--mcp-percent", "101", "2000", grid},
        {"--mcp-percent", "nan", "2000", grid},
        {"--jobs", "0", "2000", grid},
        {"--svg", TempPath(".svg"), "2000", grid, grid},
        {"2000", "-", "-"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Outcome outcome = Analyze(args);
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        EXPECT_EQ(outcome.status, 1) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
        EXPECT_EQ(outcome.err.rfind("quorvane-analyze: ", 0), 0u) << shown << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << shown << outcome.err;
    }
}

TEST(Analyze, HelpAndVersion) {
    const Outcome help = Analyze({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option : {"START_YEAR", "FILE", "--delimiter", "--km", "--clean", "--edge", "--smooth",
                               "--shift-from", "--mcp-percent", "--jobs", "--svg", "--html", "--version"}) {
        const std::size_t at = help.out.find("\n  " + std::string(option));
        ASSERT_NE(at, std::string::npos) << option;
        if (std::string(option).rfind("--", 0) == 0 && std::string(option) != "--version") {
            const std::size_t lineEnd = help.out.find("\n  -", at + 1);
            EXPECT_NE(help.out.substr(at, lineEnd - at).find("Example: " + std::string(option)), std::string::npos)
                << option;
        }
    }
    const Outcome version = Analyze({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quorvane-analyze ") + QUORVANE_VERSION + "\n");
}

TEST(Analyze, SvgMapOfTheFileLeavesOutPatchesItCannotPlace) {
    // A patch name with XML specials and a byte of broken UTF-8, and a patch
    // whose x is not a number.
    std::string grid = ReadFile(Grid());
    grid.replace(grid.find("E,2,10"), 6, "E<&\"\xff\",2,10");
    grid.replace(grid.find("A,0,0"), 5, "A,nan,0");
    const std::string input = WriteTemp(".svgin.mp", grid);
    const std::string svgPath = TempPath(".svg");
    for (const bool km : {false, true}) {
        std::vector<std::string> args = {"--svg", svgPath, "2000", input};
        if (km) args.insert(args.begin(), "--km");
        const Outcome outcome = Analyze(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "quorvane-analyze: " + input + ": the map leaves out 1 patch with a coordinate that is not finite\n");
        EXPECT_EQ(CsvReader(outcome.out, ',').rows.size(), 5u);
        const std::vector<XmlElement> svg = ParseXml(ReadFile(svgPath));
        ASSERT_FALSE(svg.empty());
        EXPECT_EQ(svg[0].name, "svg");
        std::vector<std::string> titles, texts;
        for (const XmlElement& element : svg) {
            if (element.name == "title") titles.push_back(element.text);
            if (element.name == "text") texts.push_back(element.text);
        }
        // The document's title, then the four patches drawn.
        EXPECT_EQ(titles, (std::vector<std::string>{input, "B", "C", "D", "E<&\"?\""}));
        EXPECT_NE(std::find(texts.begin(), texts.end(), km ? "x (km)" : "x (map units)"), texts.end());
    }
    std::remove(svgPath.c_str());
    std::remove(input.c_str());
}

// The map is never written over an input, by whatever path it is named.
TEST(Analyze, SvgMapRefusesToOverwriteAnInput) {
    const std::string input = WriteTemp(".input.mp", ReadFile(Grid()));
    const std::filesystem::path inputPath(input);
    std::vector<std::string> others = {(inputPath.parent_path() / "." / inputPath.filename()).string()};
    for (const bool hard : {false, true}) {
        const std::string link = TempPath(hard ? ".hard.mp" : ".soft.mp");
        std::error_code error;
        if (hard)
            std::filesystem::create_hard_link(input, link, error);
        else
            std::filesystem::create_symlink(input, link, error);
        if (!error) others.push_back(link);
    }
    struct Case {
        std::string map;
        std::string file;
        std::string inPath;
    };
    std::vector<Case> cases = {{input, input, kNoInput}};
    for (const std::string& other : others) cases.push_back({other, input, kNoInput});
#if !defined(_WIN32)
    cases.push_back({input, "-", input});
#endif
    for (const Case& c : cases) {
        const Outcome outcome = RunCommand(QUORVANE_ANALYZE_BINARY, {"--svg", c.map, "2000", c.file}, TempPath(".csv"),
                                           c.inPath);
        EXPECT_EQ(outcome.status, 1) << c.map;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "quorvane-analyze: the map \"" + c.map + "\" would overwrite the input " +
                                   (c.file == "-" ? std::string("standard input") : "\"" + c.file + "\"") +
                                   "; give it another path\n");
        EXPECT_EQ(ReadFile(input), ReadFile(Grid())) << c.map;
    }
    for (std::size_t i = 1; i < others.size(); ++i) std::remove(others[i].c_str());
    std::remove(input.c_str());
}

TEST(Analyze, SvgMapInKmRefusesAResolutionNotAboveZero) {
    for (const std::string resolution : {"0", "-2"}) {
        const std::string svgPath = WriteTemp(".svg", "kept");
        std::string grid = ReadFile(Grid());
        grid.replace(grid.find("Cell size 2 km"), 14, "Cell size " + resolution + " km");
        const std::string input = WriteTemp(".svgin.mp", grid);
        const Outcome refused = Analyze({"--km", "--svg", svgPath, "2000", input});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "quorvane-analyze: " + input + ": cannot draw the map in km: the map resolution is " +
                                   resolution + ", not a finite number above 0\n");
        EXPECT_EQ(ReadFile(svgPath), "kept");
        EXPECT_EQ(Analyze({"--svg", svgPath, "2000", input}).status, 0) << "without --km";
        std::remove(input.c_str());
        std::remove(svgPath.c_str());
    }
}

TEST(Analyze, HtmlReportBesideTheTable) {
    // The second file names a patch that has no line: it fails, and the page
    // shows the first file alone.
    const std::string grid = Grid();
    const std::string damaged = Fixture("unknown_patch.mp");
    const std::string pagePath = TempPath(".html");
    const Outcome plain = Analyze({"2000", grid});
    const Outcome outcome = Analyze({"--html", pagePath, "2000", grid, damaged});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, plain.out);
    EXPECT_NE(outcome.err.find("unknown_patch.mp"), std::string::npos) << outcome.err;
    const std::string page = ReadFile(pagePath);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("\"files\":[{\"path\":\"" + grid + "\",\"first\":2000,\"last\":2004,\"patches\":5}]"),
              std::string::npos);
    EXPECT_EQ(page.find("unknown_patch.mp"), std::string::npos);
    EXPECT_NE(page.find("\"map\":{\"path\":\"" + grid + "\",\"names\":[\"A\",\"B\",\"C\",\"D\",\"E\"]"),
              std::string::npos);
    EXPECT_NE(page.find("\"settings\":[\"start year 2000\"]"), std::string::npos);
    std::remove(pagePath.c_str());
}

TEST(Analyze, HtmlReportThatWouldReplaceAnInputOrCannotBeWritten) {
    const std::string input = WriteTemp(".html-input.mp", ReadFile(Grid()));
    const std::string svgPath = TempPath(".html-svg");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"--html", input, "2000", input},
              "the report \"" + input + "\" would overwrite the input \"" + input + "\"; give it another path"},
             {{"--html", "-", "2000", input},
              "--html needs a file: the table goes to standard output (see quorvane-analyze --help)"},
             {{"--html", svgPath, "--svg", svgPath, "2000", input},
              "--html and --svg name the same file \"" + svgPath + "\" (see quorvane-analyze --help)"}}) {
        const Outcome outcome = Analyze(c.args);
        EXPECT_EQ(outcome.status, 1) << c.args[1];
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "quorvane-analyze: " + c.err + "\n");
        EXPECT_EQ(ReadFile(input), ReadFile(Grid()));
    }
    // The table is written; the page is not, and that is an error.
    const std::string unwritable = TempPath(".missing/report.html");
    const Outcome outcome = Analyze({"--html", unwritable, "2000", input});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(CsvReader(outcome.out, ',').rows.size(), 5u);
    EXPECT_EQ(outcome.err.rfind("quorvane-analyze: cannot write the report " + unwritable + ": ", 0), 0u) << outcome.err;
    std::remove(input.c_str());
}
