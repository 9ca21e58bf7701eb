#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

// The groups of files (scenarios, parameter sets) named by a part of their
// paths: the text that the first capture group of a regular expression
// matches where the expression is first found in the path, such as
// "(scen[A-Z])_rep" for runs/scenB_rep07.mp; an expression without a
// capture group names the group by all that it matches. The expression has
// the ECMAScript syntax (std::regex's default, that of JavaScript's
// regular expressions) and matches the path's bytes as they are. An object
// may be used from several threads at once.
class TFileGroups {
public:
    // The group of every file when no expression is given.
    static constexpr const char* kOneGroup = "all";

    // Throws std::invalid_argument when the pattern is not a regular
    // expression.
    explicit TFileGroups(const std::string& pattern);

    // The group of the path; throws std::invalid_argument, naming the path,
    // when the expression is not found in it or its capture group matches
    // nothing there, or when matching it goes beyond the matcher's limits.
    std::string Of(const std::string& path) const;

    // The group of each path, in the order of the paths: by the pattern,
    // or kOneGroup for every one without a pattern. Throws as above.
    static std::vector<std::string> Of(const std::optional<std::string>& pattern,
                                       const std::vector<std::string>& paths);

private:
    std::string pattern;
    std::regex expression;
};
