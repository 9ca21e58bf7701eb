// Groups of files from their paths by a regular expression.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TFileGroups.h"

TEST(FileGroups, TheFirstCaptureGroupNamesTheGroup) {
    struct Case {
        std::string pattern;
        std::string path;
        std::string group;  // or the message of the refusal
    };
    const std::vector<Case> cases = {
        {"(scen[A-Z])_rep", "runs/scenB_rep07.mp", "scenB"},
        {"(scen[A-Z])_rep", "scenA_rep01.mp", "scenA"},
        {"^([^/]+)/", "high/rep3.mp", "high"},  // a folder per scenario
        {"(?:x)(\\d+)_(\\d+)", "x12_34.mp", "12"},  // the first capture group, not the first parentheses
        {"scen[A-Z]", "runs/scenC_rep1.mp", "scenC"},  // no capture group: all that matches
        {"(é)", "runs/é.mp", "é"},  // bytes as they are
        {"(scen[A-Z])_rep", "runs/other.mp",
         "group pattern \"(scen[A-Z])_rep\" is not found in the path \"runs/other.mp\""},
        {"(a?)b", "b.mp", "group pattern \"(a?)b\" gives an empty group for the path \"b.mp\""},
        {"(scen", "x", "group pattern \"(scen\" is not a regular expression of ECMAScript syntax, such as "
                       "(scen[A-Z])_rep"},
        {"*x", "x", "group pattern \"*x\" is not a regular expression of ECMAScript syntax, such as (scen[A-Z])_rep"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(TFileGroups(c.pattern).Of(c.path), c.group) << c.pattern;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.group) << c.pattern;
        }
    }
}

TEST(FileGroups, EveryPathOrOneGroup) {
    const std::vector<std::string> paths = {"a/s1_r1.mp", "a/s2_r1.mp", "a/s1_r2.mp"};
    EXPECT_EQ(TFileGroups::Of(std::string("(s\\d)_"), paths), (std::vector<std::string>{"s1", "s2", "s1"}));
    EXPECT_EQ(TFileGroups::Of(std::nullopt, paths), (std::vector<std::string>{"all", "all", "all"}));
    EXPECT_THROW(TFileGroups::Of(std::string("(s\\d)_"), {"a/s1_r1.mp", "-"}), std::invalid_argument);
}
