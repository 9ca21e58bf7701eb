// The scanner of year lines against atof, line by line: on generated texts
// of plain, awkward and damaged lines, cut anywhere, with both ways of
// classifying bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "mpfile/detail/TYearLineScanner.h"

namespace {

using Classes = TYearLineScanner::Classes;
using Classify = Classes (*)(const char*);

// What the scanner made of one line: the word it took, or the text of a
// line it handed back.
struct Line {
    // True when the scanner took the line as a number; false when it handed the line back or Walk
    // copied it after the scanner stopped.
    bool taken;
    std::string word;
    // The scanner's flag for the taken word. It is always false for lines not taken, so equality
    // on those compares only their text.
    bool nonzero;
    bool operator==(const Line& other) const {
        return taken == other.taken && word == other.word && nonzero == other.nonzero;
    }
};

// A line's text without a carriage return at its end.
std::string WithoutReturn(std::string line) {
    // Only one trailing '\r' is dropped, matching the "\r\n" endings RandomText writes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Scans text[0, cut) as the reader does, taking over each line that the
// scanner stops at (up to its line feed) and scanning on after it; the
// lines that end before cut, in order.
std::vector<Line> Walk(const std::string& text, std::size_t cut, Classify classify) {
    // The copy is padded past the cut with kReadAhead digits '7'. The scanner may read ahead
    // without leaving the string, and any read-ahead byte that slipped into a word would make that
    // word differ from the text.
    std::string padded = text.substr(0, cut) + std::string(TYearLineScanner::kReadAhead, '7');
    const char* first = padded.data();
    // last is the cut, not the end of the padded copy, so Scan must stop there.
    const char* const last = first + cut;
    std::vector<Line> lines;
    for (;;) {
        // Checks that point is the offset of the word's first '.', or its length when there is
        // none: "3.5" gives 1, "12" gives 2.
        const auto take = [&lines](const char* word, std::size_t length, std::size_t point, bool nonzero) {
            const std::string taken(word, length);
            EXPECT_EQ(point, taken.find('.') == std::string::npos ? length : taken.find('.')) << taken;
            lines.push_back({true, taken, nonzero});
        };
        const std::size_t before = lines.size();
        // index counts the lines of this Scan call, taken or left, so it must equal the number
        // already recorded since the call began.
        const auto leave = [&lines, before](std::string_view line, std::size_t index) {
            EXPECT_EQ(index, lines.size() - before);
            lines.push_back({false, std::string(line), false});
        };
        const char* const start = first;
        // A count of std::size_t(-1) sets no limit on lines; Scan returns how many lines it took
        // or left.
        const std::size_t taken = TYearLineScanner::Scan(first, last, std::size_t(-1), take, leave, classify);
        EXPECT_EQ(taken, lines.size() - before);
        // Scan moves first forward exactly when it dealt with at least one line.
        EXPECT_EQ(taken == 0, first == start);
        const std::string rest(first, static_cast<std::size_t>(last - first));
        // Where the scanner stopped, the walk takes over that line up to its feed, as the reader
        // does. With no feed before the cut the line is unfinished and the walk ends, so partial
        // lines are never recorded.
        const std::size_t feed = rest.find('\n');
        if (feed == std::string::npos) break;
        lines.push_back({false, WithoutReturn(rest.substr(0, feed)), false});
        first += feed + 1;
    }
    return lines;
}

// Lines the scanner is expected to take: digits with at most one point after leading spaces,
// whatever follows that atof ignores.
const std::vector<std::string> kPlain = {"0", "0.0", "00.000", "0.", ".0", "12", "3.5", "0.001", ".5", "007.70",
                                         "12abc", "5 6 7", "7\t8", "0,5", "1.", "9\r", "0\r", "12.5 ind.",
                                         "0.0000000000000000000000000000000000000001", "4\x80", std::string("3\0 1", 4),
                                         " 7", "  0.5 1", "   .5"};
// Lines the scanner must hand back: signs, exponents, hex, nan and inf, leading tabs, empty or
// non-numeric text.
const std::vector<std::string> kLeft = {"", "   ", " -1", "-0", "+1", "1e3", "0e5", "0x0", "0X1p3", "1E", "nan",
                                        "-inf", "Pop. 3", ".", "..5", "1.2.3", "\t0", "\r", "x", "\x80"};

std::string RandomText(std::mt19937& random, std::size_t numLines) {
    std::string text;
    for (std::size_t i = 0; i < numLines; ++i) {
        const unsigned pick = random() % 10;
        if (pick < 6) {
            text += kPlain[random() % kPlain.size()];
        } else if (pick < 9) {
            text += kLeft[random() % kLeft.size()];
        } else {
            text += std::string(40 + random() % 60, '1');  // near and past a window
        }
        // One line in four ends with "\r\n".
        text += (random() % 4 == 0 ? "\r\n" : "\n");
    }
    return text;
}

// The value atof gives the line (without its line feed).
double Atof(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

TEST(YearLineScanner, TakesWhatAtofReadsAndLeavesTheRest) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const std::string text = RandomText(random, 1 + random() % 40);
        const std::vector<Line> lines = Walk(text, text.size(), TYearLineScanner::Classify);
        // at steps through the text by line feeds, pairing each recorded line with the source line
        // in order.
        std::size_t at = 0;
        for (const Line& line : lines) {
            const std::size_t feed = text.find('\n', at);
            ASSERT_NE(feed, std::string::npos);
            const std::string whole = text.substr(at, feed - at);
            if (line.taken) {
                // The taken word must start right after the line's leading spaces.
                EXPECT_EQ(whole.compare(whole.find_first_not_of(' '), line.word.size(), line.word), 0) << whole;
                // The word alone must give atof's value for the whole line, e.g. "12.5" for "12.5
                // ind.".
                EXPECT_EQ(Atof(line.word), Atof(whole)) << whole;
                EXPECT_EQ(line.nonzero, Atof(whole) != 0.0) << whole;
            } else {
                EXPECT_EQ(line.word, WithoutReturn(whole));
            }
            at = feed + 1;
        }
        EXPECT_EQ(at, text.size());  // every line, in order
    }
}

TEST(YearLineScanner, TakesEveryPlainLineShorterThanAWindowAndHandsBackTheRest) {
    for (const std::string& word : kPlain) {
        const std::vector<Line> lines = Walk(word + "\n", word.size() + 1, TYearLineScanner::Classify);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].taken) << word;
    }
    const std::string longest = std::string(62, '0') + "1\n";  // 63 bytes and its line feed
    EXPECT_TRUE(Walk(longest, longest.size(), TYearLineScanner::Classify).at(0).taken);
    for (const std::string& word : kLeft) {
        const std::vector<Line> lines = Walk(word + "\n", word.size() + 1, TYearLineScanner::Classify);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FALSE(lines[0].taken) << word;
    }
}

TEST(YearLineScanner, TakesOnlyLinesThatEndBeforeTheCut) {
    std::mt19937 random(11);
    const std::string text = RandomText(random, 300);
    const std::vector<Line> whole = Walk(text, text.size(), TYearLineScanner::Classify);
    // Cuts step by 1 to 7 bytes. At each cut the lines must match the feeds before it in number
    // and be a prefix of the full walk.
    for (std::size_t cut = 0; cut <= text.size(); cut += 1 + random() % 7) {
        const std::vector<Line> lines = Walk(text, cut, TYearLineScanner::Classify);
        std::size_t ended = 0;
        for (std::size_t i = 0; i < cut; ++i) ended += text[i] == '\n';
        ASSERT_EQ(lines.size(), ended) << cut;
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), whole.begin())) << cut;
    }
}

TEST(YearLineScanner, StopsAfterCountLines) {
    // Feeds pad the read-ahead; last is put at byte 8, just after "3\n".
    const std::string text = "1\n0\n2\n3\n" + std::string(TYearLineScanner::kReadAhead, '\n');
    const char* first = text.data();
    std::string taken;
    const auto take = [&taken](const char* word, std::size_t length, std::size_t, bool) { taken.append(word, length); };
    const auto leave = [](std::string_view, std::size_t) { ADD_FAILURE(); };
    // A count of 3 stops after "1", "0" and "2", leaving first at "3" (byte 6) though a fourth
    // line ends before last.
    EXPECT_EQ(TYearLineScanner::Scan(first, text.data() + 8, 3, take, leave), 3u);
    EXPECT_EQ(taken, "102");
    EXPECT_EQ(first, text.data() + 6);
}

#ifdef __SSE2__
TEST(YearLineScanner, BothWaysOfClassifyingAgree) {
    std::mt19937 random(3);
    // Bytes next to each class boundary: '/' and ':' flank the digits, 0x7f and 0x80 flank the
    // high bit.
    const std::string awkward = "\n\r .0123456789eExX+-\t\x7f\x80\xff/:";
    for (int round = 0; round < 2000; ++round) {
        std::string window(64, '\0');
        for (char& c : window)
            c = round % 2 == 0 ? awkward[random() % awkward.size()] : static_cast<char>(random() & 0xff);
        const Classes bytes = TYearLineScanner::ClassifyBytes(window.data());
        const Classes vectors = TYearLineScanner::ClassifyVectors(window.data());
        EXPECT_EQ(bytes.feeds, vectors.feeds);
        EXPECT_EQ(bytes.numeric, vectors.numeric);
        EXPECT_EQ(bytes.points, vectors.points);
        EXPECT_EQ(bytes.nonzeros, vectors.nonzeros);
    }
    std::mt19937 texts(5);
    // Beyond single windows, the two classifiers must also lead to the same lines over whole
    // texts.
    for (int round = 0; round < 50; ++round) {
        const std::string text = RandomText(texts, 60);
        EXPECT_EQ(Walk(text, text.size(), TYearLineScanner::ClassifyBytes),
                  Walk(text, text.size(), TYearLineScanner::ClassifyVectors));
    }
}
#endif

}  // namespace
