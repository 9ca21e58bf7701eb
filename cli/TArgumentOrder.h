#pragma once

#include <string>
#include <vector>

// The order of a command's arguments, which users swap: quorvane takes FILE
// START_YEAR DELIMITER, quorvane-analyze START_YEAR FILE.... Static members
// only; safe from several threads.
class TArgumentOrder {
public:
    TArgumentOrder() = delete;

    // Whether a start year that is not a whole number stands where a file
    // belongs: it names a file that exists, or one of the other arguments
    // is a whole number (the start year in a file's place).
    static bool LooksSwapped(const std::string& startYear, const std::vector<std::string>& others);
};
