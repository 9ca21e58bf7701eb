/*
 * Compiles a group pattern once and maps each file path to the text that its first capture group,
 * or else its whole match, finds at the first place the expression occurs. Every problem becomes a
 * std::invalid_argument that quotes the pattern, and the path too once matching has started. The
 * static Of builds one TFileGroups for a whole list of paths, or gives every path kOneGroup when
 * no pattern is given.
 */
#include "app/TFileGroups.h"

#include <stdexcept>

TFileGroups::TFileGroups(const std::string& pattern) : pattern(pattern) {
    try {
        expression = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        // The standard library's codes and texts of the problem differ between
        // its builds, and some are wide of the mark: none is shown.
        throw std::invalid_argument("group pattern \"" + pattern +
                                    "\" is not a regular expression of ECMAScript syntax, such as (scen[A-Z])_rep");
    }
}

std::string TFileGroups::Of(const std::string& path) const {
    std::smatch match;
    bool found = false;
    try {
        found = std::regex_search(path, match, expression);
    } catch (const std::regex_error&) {  // the matcher's limits
        throw std::invalid_argument("group pattern \"" + pattern + "\" is too complex to match the path \"" + path +
                                    "\"");
    }
    if (!found)
        throw std::invalid_argument("group pattern \"" + pattern + "\" is not found in the path \"" + path + "\"");
    // match.size() is one more than the number of capture groups, so any pattern with a group
    // reads match[1]; e.g. "(scen[A-Z])_rep" on runs/scenB_rep07.mp gives "scenB".
    const std::ssub_match& group = match.size() > 1 ? match[1] : match[0];
    // A group that took no part in the match, or matched nothing, has length 0 and is refused
    // rather than naming an empty group.
    if (group.length() == 0)
        throw std::invalid_argument("group pattern \"" + pattern + "\" gives an empty group for the path \"" + path +
                                    "\"");
    return group.str();
}

std::vector<std::string> TFileGroups::Of(const std::optional<std::string>& pattern,
                                         const std::vector<std::string>& paths) {
    // Without a pattern nothing is compiled or matched, so no path can fail here.
    if (!pattern) return std::vector<std::string>(paths.size(), kOneGroup);
    const TFileGroups groups(*pattern);
    std::vector<std::string> result;
    result.reserve(paths.size());
    // The first path that fails throws out of the loop, so no partial list is ever returned.
    for (const std::string& path : paths) result.push_back(groups.Of(path));
    return result;
}
