#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/TPatches.h"

// Loads the results of a model run for the commands. Static members only;
// Load may run at once from several threads (only one of them on "-").
class TResultsLoader {
public:
    TResultsLoader() = delete;

    // The collection read from the MP file at the path, or from standard
    // input for "-", keeping at most about threads threads busy (see
    // TMPParser::LoadOptions); the caller owns it. Throws std::runtime_error
    // whose text starts with the path ("standard input" for "-") when the
    // file cannot be read, is damaged, is empty or holds no population
    // section.
    static std::unique_ptr<TPatches> Load(const std::string& path, std::int32_t startYear, unsigned threads);

    // The occupancy report of the same file, counted while it is read,
    // without keeping its values; throws as Load does.
    static std::string Report(const std::string& path, std::int32_t startYear, const std::string& delimiter);
};
