#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/TPatches.h"
#include "mpfile/TLoadOptions.h"

// Loads the results of a model run as the commands do: as TMPParser::LoadMP,
// and also refusing a file that is empty or holds no population section.
// Static members only; every member may run at once from several threads
// (only one of them on "-").
class TResultsLoader {
public:
    TResultsLoader() = delete;

    // The collection read from the MP file at the path, or from standard
    // input for "-"; the caller owns it. Throws TMPFileError whose text
    // starts with the path ("standard input" for "-") when the file cannot
    // be read, is damaged, is empty or holds no population section.
    static std::unique_ptr<TPatches> Load(const std::string& path, std::int32_t startYear);

    // As above, keeping at most about threads threads busy (see
    // TLoadOptions).
    static std::unique_ptr<TPatches> Load(const std::string& path, std::int32_t startYear, unsigned threads);

    // As above, with the options (threads, bytes read).
    static std::unique_ptr<TPatches> Load(const std::string& path, std::int32_t startYear,
                                          const TLoadOptions& options);

    // The occupancy report of the same file; kept for callers of earlier
    // versions, and defined with the report (analysis/TOccupancyReport.cpp),
    // as the reading of files does not depend on the analyses.
    [[deprecated("use TOccupancyReport::MakeFromResults")]] static std::string Report(const std::string& path,
                                                                                     std::int32_t startYear,
                                                                                     const std::string& delimiter);
};
