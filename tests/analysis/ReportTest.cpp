// Runs the built quorvane command on fixture files and checks standard
// output byte for byte, standard error and the exit status; the report's
// formatting itself is tested in-process (OccupancyReportTest.cpp). When the
// environment variable QUORVANE_TEST_WRAPPER holds a command (such as
// "valgrind --error-exitcode=99 --leak-check=full"), quorvane runs under it.

#include <gtest/gtest.h>

#include "CommandRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Standard output goes to outPath, a fresh temporary path unless one is given, and standard input
// comes from inPath; outputReadOnly opens that output for reading only, which the write-failure
// test relies on.
Outcome RunQuorvane(const std::vector<std::string>& args, const std::string& outPath = TempPath(".out"),
                    const std::string& inPath = kNoInput, bool outputReadOnly = false) {
    return RunCommand(QUORVANE_BINARY, args, outPath, inPath, outputReadOnly);
}

TEST(Report, WritesTheCountsAndSharesOfEveryYear) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string two = Fixture("two_patches.mp");
    // The delimiter goes between every field, the start year may carry spaces and a plus sign, and
    // the share is count over patches in percent with six significant digits, so 2 of 3 gives
    // 66.6667. Years count up from the start year, so -3 is followed by -2.
    const std::vector<Case> cases = {
        {{two, "2000", ","}, "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n"},
        {{two, "2000", " | "}, "Patches | 2\nYear | Count | %\n2000 | 2 | 100\n2001 | 1 | 50\n"},
        {{two, " +2000 ", ","}, "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n"},
        {{Fixture("three_patches.mp"), "-3", ","}, "Patches,3\nYear,Count,%\n-3,2,66.6667\n-2,1,33.3333\n"},
        // Negative and NaN populations count, 0 and -0 do not.
        {{Fixture("signs.mp"), "2000", ","}, "Patches,8\nYear,Count,%\n2000,2,25\n2001,0,0\n2002,8,100\n"},
        {{Fixture("no_years.mp"), "2000", ","}, "Patches,2\nYear,Count,%\n"},
        // A population section without patches.
        {{WriteTemp(".mp", "No patches.KCH Migration\nPop. ALL\n1\n2\n"), "2000", ","}, "Patches,0\nYear,Count,%\n"},
    };
    // Each success must match the expected bytes exactly, with nothing on standard error and
    // status 0.
    for (const Case& c : cases) {
        const Outcome outcome = RunQuorvane(c.args);
        EXPECT_EQ(outcome.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST(Report, BundledExample) {
    const Outcome outcome = RunQuorvane({std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp", "2001", ","});
    EXPECT_EQ(outcome.status, 0);
    // Seven patches with five occupied give 5/7 = 71.4286 %; the first 50 bytes hold both header
    // lines, the first year and the start of the second.
    EXPECT_EQ(outcome.out.substr(0, 50), "Patches,7\nYear,Count,%\n2001,5,71.4286\n2002,5,71.42");
    EXPECT_NE(outcome.out.find("\n2014,6,85.7143\n"), std::string::npos);
    // The distance from the last 2020 line to the end equals that line's own 15 bytes, so the
    // report ends with it.
    EXPECT_EQ(outcome.out.size() - outcome.out.rfind("2020,4,57.1429\n"), 15u);
}

TEST(Report, FailuresWriteOneLineAndNoReport) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const std::string two = Fixture("two_patches.mp");
    const std::string truncated = Fixture("truncated.mp");
    const std::string notNumber = " is not a whole number such as 2001";
    const std::string swapped = "; the arguments are FILE START_YEAR DELIMITER: are the last two swapped?";
    // Wrong argument counts, --help followed by a year among them, give the usage line and status
    // 1; every other failure gives one line starting "quorvane: " and status 2. Line feeds, tabs
    // and bytes that are not UTF-8 in a quoted argument or a path are written as backslash
    // escapes, so the message stays on one line. The start year 2147483647 parses, but the file's
    // second year would be past the int32 range.
    const std::vector<Case> cases = {
        {{}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{two, "2000"}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{two, "2000", ",", "x"}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{"--help", "2000"}, "Usage: Quorvane file start_year delimiter\n", 1},
        {{Fixture("unknown_patch.mp"), "2000", ","},
         "quorvane: " + Fixture("unknown_patch.mp") +
             ": line 6: block header \"Pop. 9\" names no patch: the file has 2 patch lines, numbered from 1\n",
         2},
        {{truncated, "2000", ","},
         "quorvane: " + truncated + ": line 12: end of file in the population block of patch \"B\" after 1 of 2 year lines\n",
         2},
        {{Fixture("missing.mp"), "2000", ","},
         "quorvane: " + Fixture("missing.mp") + ": cannot open: No such file or directory\n", 2},
        {{Fixture(""), "2000", ","}, "quorvane: " + Fixture("") + ": cannot read: Is a directory\n", 2},
        {{two, "2147483648", ","},
         "quorvane: start year 2147483648 is outside the range of years (-2147483648 to 2147483647)\n", 2},
        {{two, "-99999999999999999999", ","},
         "quorvane: start year -99999999999999999999 is outside the range of years (-2147483648 to 2147483647)\n", 2},
        {{two, "2147483647", ","},
         "quorvane: " + two + ": line 11: 2 years from start year 2147483647 go past the last year 2147483647\n", 2},
        {{two, "abc", ","}, "quorvane: start year \"abc\"" + notNumber + "\n", 2},
        {{two, "20O1", ","}, "quorvane: start year \"20O1\"" + notNumber + "\n", 2},
        {{two, "1e3", ","}, "quorvane: start year \"1e3\"" + notNumber + "\n", 2},
        {{two, "2001a", ","}, "quorvane: start year \"2001a\"" + notNumber + "\n", 2},
        {{two, "", ","}, "quorvane: start year \"\"" + notNumber + swapped + "\n", 2},
        {{two, ",", "2001"}, "quorvane: start year \",\"" + notNumber + swapped + "\n", 2},
        {{two, " | ", "2001"}, "quorvane: start year \" | \"" + notNumber + swapped + "\n", 2},
        // The start year before the file, and text that would break the line.
        {{"2001", two, ","},
         "quorvane: start year \"" + two + "\"" + notNumber +
             "; the file comes before the start year: usage: quorvane FILE START_YEAR DELIMITER\n",
         2},
        {{two, "\n7", ","}, "quorvane: start year \"\\n7\"" + notNumber + "\n", 2},
#if !defined(_WIN32)  // there the arguments arrive in UTF-16, which holds no such byte
        {{two, "20\t01\xff", ","}, "quorvane: start year \"20\\t01\\xff\"" + notNumber + "\n", 2},
#endif
        {{Fixture("line\nfeed.mp"), "2000", ","},
         "quorvane: " + Fixture("line\\nfeed.mp") + ": cannot open: " + kNoLineFeedFile + "\n", 2},
    };
    // A failure must leave standard output empty, so no part of a report is written.
    for (const Case& c : cases) {
        const Outcome outcome = RunQuorvane(c.args);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

// Files that hold no model results end in an error, never in an empty report.
TEST(Report, FilesWithoutResultsAreErrors) {
    // Each case below but the empty file lacks a readable "Pop. ALL" line; the empty file has its
    // own message.
    const std::string noResults =
        ": no population results found: no line contains \"Pop. ALL\"; give the MP file of a model that has been "
        "run, complete with its results\n";
    const std::string example = ReadFile(std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp");
    // A byte-order mark, then each byte of a valid file followed by a zero byte: the same text in
    // UTF-16 little-endian, where "Pop. ALL" never appears as single-byte text.
    std::string utf16 = "\xff\xfe";
    for (const char c : ReadFile(Fixture("two_patches.mp"))) utf16 += {c, '\0'};
    std::string binary;
    // Since 7 is odd, i * 7 % 256 runs through all 256 byte values, each 16 times over the 4096
    // bytes.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7 % 256);
    struct Case {
        std::string name;
        std::string bytes;
        std::string err;
    };
    // The cut cases added below start at byte 1 and step by 97, and each cut stays below
    // find("Pop. ALL") + 8, so the eight-character marker is never complete.
    std::vector<Case> cases = {
        {"empty", "", ": the file is empty\n"},
        {"csv", "year,patch,population\n2001,A,12\n2002,A,0\n", noResults},
        {"binary", binary, noResults},
        {"utf16", utf16, noResults},
        {"not run", example.substr(0, example.find("Simulation results")), noResults},
    };
    // Cut anywhere before the "Pop. ALL" line.
    for (std::size_t cut = 1; cut < example.find("Pop. ALL") + 8; cut += 97)
        cases.push_back({"cut at " + std::to_string(cut), example.substr(0, cut), noResults});
    // Each case goes to its own temporary file, removed after the run.
    for (const Case& c : cases) {
        const std::string path = WriteTemp(".mp", c.bytes);
        const Outcome outcome = RunQuorvane({path, "2001", ","});
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_EQ(outcome.err, "quorvane: " + path + c.err) << c.name;
        EXPECT_EQ(outcome.status, 2) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Report, HelpAndVersion) {
    // Alone, --help and -h print help on standard output with status 0; rfind with position 0 only
    // checks that the output starts with the usage line.
    for (const std::string option : {"--help", "-h"}) {
        const Outcome help = RunQuorvane({option});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("Usage: quorvane FILE START_YEAR DELIMITER\n", 0), 0u);
        for (const char* word : {"START_YEAR  the calendar year", "Exit status:", "Example:"})
            EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const Outcome version = RunQuorvane({"--version"});
    EXPECT_EQ(version.status, 0);
    // The expected text is joined at compile time from the literals and the version macro.
    EXPECT_EQ(version.out, "quorvane " QUORVANE_VERSION "\n");
}

TEST(Report, ReadsStandardInputAndCompressedFiles) {
    const std::string two = Fixture("two_patches.mp");
    const std::string report = "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n";
    // "-" reads standard input, here the fixture; messages then name it "standard input", and with
    // no input at all the empty-file message appears.
    const Outcome piped = RunQuorvane({"-", "2000", ","}, TempPath(".out"), two);
    EXPECT_EQ(piped.out, report);
    EXPECT_EQ(piped.status, 0);
    const Outcome pipedDamaged = RunQuorvane({"-", "2000", ","}, TempPath(".out"), Fixture("truncated.mp"));
    EXPECT_EQ(pipedDamaged.err,
              "quorvane: standard input: line 12: end of file in the population block of patch \"B\" after 1 of 2 year lines\n");
    EXPECT_EQ(RunQuorvane({"-", "2000", ","}).err, "quorvane: standard input: the file is empty\n");

    const std::string gz = Fixture("two_patches.mp.gz");
    const std::string compressed = ReadFile(gz);
#ifdef QUORVANE_TESTS_ZLIB
    // A compressed path, compressed standard input and a file of two concatenated gzip members
    // must each give the plain file's report.
    for (const Outcome& outcome : {RunQuorvane({gz, "2000", ","}), RunQuorvane({"-", "2000", ","}, TempPath(".out"), gz),
                                   RunQuorvane({Fixture("two_members.mp.gz"), "2000", ","})}) {
        EXPECT_EQ(outcome.out, report);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
    std::string damaged = compressed;
    // XOR with 0x55 flips four bits of the middle byte. Of the cut cases, dropping the last 9
    // bytes removes the 8-byte gzip trailer and one byte of compressed data, and keeping 2 bytes
    // leaves only the magic number.
    damaged[damaged.size() / 2] ^= 0x55;
    struct Case {
        std::string bytes;
        std::string err;
    };
    for (const Case& c : {Case{compressed.substr(0, compressed.size() - 9), "gzip data cut short: the file ends inside its compressed data"},
                          Case{compressed.substr(0, 2), "gzip data cut short: the file ends inside its compressed data"},
                          Case{damaged, "damaged gzip data: "}}) {
        const std::string path = WriteTemp(".mp.gz", c.bytes);
        const Outcome outcome = RunQuorvane({path, "2000", ","});
        EXPECT_EQ(outcome.out, "");
        // Only the start of the message is compared, since the text after "damaged gzip data: " is
        // not fixed here.
        EXPECT_EQ(outcome.err.rfind("quorvane: " + path + ": " + c.err, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.status, 2);
        std::remove(path.c_str());
    }
#else
    const Outcome outcome = RunQuorvane({gz, "2000", ","});
    // Without zlib in the build, gzip input is refused with status 2.
    EXPECT_EQ(outcome.err, "quorvane: " + gz + ": gzip-compressed input: this build of quorvane has no zlib; decompress the file first\n");
    EXPECT_EQ(outcome.status, 2);
#endif
}

// Standard input that cannot be read is not taken for an empty file, in
// both commands.
TEST(Report, StandardInputThatIsAFolderOrClosed) {
#if defined(_WIN32)
    GTEST_SKIP() << "a folder or a closed stream as standard input is a POSIX matter";
#else
    struct Command {
        const char* binary;
        std::vector<std::string> args;
        std::string name;
    };
    // quorvane-analyze takes the start year before "-" and is checked only when its binary is
    // built.
    std::vector<Command> commands = {{QUORVANE_BINARY, {"-", "2000", ","}, "quorvane"}};
#ifdef QUORVANE_ANALYZE_BINARY
    commands.push_back({QUORVANE_ANALYZE_BINARY, {"2000", "-"}, "quorvane-analyze"});
#endif
    for (const Command& command : commands) {
        // Fixture("") is the fixture folder itself, given as standard input; kClosedInput runs the
        // command with standard input closed. Both must fail with status 2 and no output rather
        // than pass as an empty file.
        const Outcome folder = RunCommand(command.binary, command.args, TempPath(".out"), Fixture(""));
        EXPECT_EQ(folder.err, command.name + ": standard input: cannot read: Is a directory\n");
        const Outcome closed = RunCommand(command.binary, command.args, TempPath(".out"), kClosedInput);
        EXPECT_EQ(closed.err, command.name + ": standard input is closed\n");
        for (const Outcome& outcome : {folder, closed}) {
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.status, 2);
        }
    }
#endif
}

// Input is read byte for byte from a path and from standard input alike:
// carriage returns before line feeds, and a Ctrl-Z byte (which would end
// standard input in Windows's text mode), change nothing. The report's
// lines end in a line feed alone on every system.
TEST(Report, CrlfAndControlBytesFromAPathAndFromStandardInput) {
    std::string bytes;
    // Each line feed becomes a carriage return and line feed.
    for (const char c : ReadFile(Fixture("two_patches.mp"))) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // "Stages 1" is eight bytes long, so a space and the Ctrl-Z byte go right after it.
    bytes.insert(bytes.find("Stages 1") + 8, " \x1a");
    const std::string path = WriteTemp(".mp", bytes);
    // The same bytes are given once as a path and once as standard input.
    for (const Outcome& outcome : {RunQuorvane({path, "2000", ","}), RunQuorvane({"-", "2000", ","}, TempPath(".out"), path)}) {
        EXPECT_EQ(outcome.out, "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n");
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
    std::remove(path.c_str());
}

// Paths beyond ASCII are given in UTF-8 here; Windows hands them to the
// command in UTF-16. Messages write them in UTF-8.
TEST(Report, PathsWithAccentsAndGreekLetters) {
    const std::string folder = TempPath("_Donn\xc3\xa9" "es");                                     // _Données
    const std::string greek = "/\xcf\x80\xce\xbb\xce\xb7\xce\xb8\xcf\x85\xcf\x83\xce\xbc\xcf\x8c\xcf\x82.mp";  // /πληθυσμός.mp
    // u8path makes std::filesystem take the bytes as UTF-8 on every system, Windows included.
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    std::ofstream(std::filesystem::u8path(folder + greek), std::ios::binary) << ReadFile(Fixture("two_patches.mp"));
    const Outcome found = RunQuorvane({folder + greek, "2000", ","});
    EXPECT_EQ(found.out, "Patches,2\nYear,Count,%\n2000,2,100\n2001,1,50\n");
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.status, 0);
    const Outcome missing = RunQuorvane({folder + greek + "x", "2000", ","});
    // The message writes the path back unchanged, in UTF-8.
    EXPECT_EQ(missing.err, "quorvane: " + folder + greek + "x: cannot open: No such file or directory\n");
    EXPECT_EQ(missing.status, 2);
    std::filesystem::remove_all(std::filesystem::u8path(folder));
}

// Writes that fail end in one line and status 2: to an output opened for
// reading only, and (where the system has a device for it) to a full disk.
TEST(Report, WriteFailureIsAnError) {
    const std::vector<std::string> args = {Fixture("two_patches.mp"), "2000", ","};
    // Writing to an output opened for reading only fails with EBADF, reported as "Bad file
    // descriptor".
    const Outcome readOnly = RunQuorvane(args, TempPath(".out"), kNoInput, true);
    EXPECT_EQ(readOnly.out, "");
    EXPECT_EQ(readOnly.err, "quorvane: cannot write the report: Bad file descriptor\n");
    EXPECT_EQ(readOnly.status, 2);
#if !defined(_WIN32)
    // /dev/full takes no data: each write to it fails with ENOSPC.
    const Outcome full = RunQuorvane(args, "/dev/full");
    EXPECT_EQ(full.err, "quorvane: cannot write the report: No space left on device\n");
    EXPECT_EQ(full.status, 2);
#endif
}

}  // namespace
