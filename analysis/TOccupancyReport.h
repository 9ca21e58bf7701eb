#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "model/TPatches.h"
#include "mpfile/TLoadSummary.h"

// The occupancy report: how many patches hold a non-zero population in
// each year, and what share of all patches that is. Static members only.
// The form over a collection only reads it, so it may run at once from
// several threads, on one collection too, while no thread changes it; the
// forms over a file may run at once from several threads on distinct
// streams.
class TOccupancyReport {
public:
    TOccupancyReport() = delete;

    // The report of the collection (not null), lines ending in '\n', the
    // fields of a line joined by the delimiter:
    //   Patches, the number of patches
    //   Year, Count, %
    // then for every year of TCentroidTools::MakeYearList the year, its
    // count as TCentroidTools::CountNonzeroPatches gives it and the count as
    // a percentage of all patches, numbers as an output stream writes them
    // by default in the "C" locale (six significant digits: 66.6667).
    static std::string Make(TPatches* patches, const std::string& delimiter);

    // The report of the MP file read from the stream, byte for byte the
    // report of the collection that TMPParser::LoadMP(in, startYear,
    // summary) gives, with the same summary and the same exceptions; it
    // counts while reading and keeps no population value, so that its
    // memory does not grow with the file. It starts a helper thread that
    // has ended when it returns or throws.
    static std::string Make(std::istream& in, std::int32_t startYear, const std::string& delimiter,
                            TLoadSummary& summary);
    // As above, for the file at the path, as TMPParser::LoadMP(path,
    // startYear, summary) reads it.
    static std::string Make(const std::string& path, std::int32_t startYear, const std::string& delimiter,
                            TLoadSummary& summary);

    // The report of the results of a model run as the report command reads
    // them: the MP file at the path, or standard input for "-", counted
    // while it is read; throws as TResultsLoader::Load does, also for a
    // file that is empty or holds no population section.
    static std::string MakeFromResults(const std::string& path, std::int32_t startYear, const std::string& delimiter);

private:
    // The report of numPatches patches with counts[k] in year firstYear + k.
    static std::string Write(std::int32_t numPatches, std::int32_t firstYear, const std::vector<std::int32_t>& counts,
                             const std::string& delimiter);
};
