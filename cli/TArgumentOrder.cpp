/*
 * Judges whether a command's arguments were swapped. A start year that parses as a whole number
 * settles it as not swapped; otherwise an existing path, or any whole number among the other
 * arguments, means swapped.
 */
#include "cli/TArgumentOrder.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/TOptionValue.h"

namespace {

bool IsWholeNumber(const std::string& text) {
    try {
        TOptionValue::WholeNumber(TOptionValue::Whole::StartYear, text);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

}  // namespace

bool TArgumentOrder::LooksSwapped(const std::string& startYear, const std::vector<std::string>& others) {
    if (IsWholeNumber(startYear)) return false;
    std::error_code error;
    // "-" means standard input and is never looked up. The error_code overload returns false
    // instead of throwing when the check fails.
    if (startYear != "-" && std::filesystem::exists(std::filesystem::u8path(startYear), error)) return true;
    for (const std::string& other : others)
        if (IsWholeNumber(other)) return true;
    return false;
}
