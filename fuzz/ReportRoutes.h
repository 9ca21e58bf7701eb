#pragma once

// The two routes of the occupancy report over the bytes of an MP file: over
// the collection that TMPParser::LoadMP loads, and counting while reading.
// Each gives the report and the load summary as one text, or "error: "
// and the message; the two must always agree.

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TMPParser.h"

namespace ReportRoutes {

inline std::string Describe(const std::string& report, const TMPParser::LoadSummary& summary) {
    return report + "|lines " + std::to_string(summary.lines) + ", patch lines " + std::to_string(summary.patchLines) +
           ", years per block " + std::to_string(summary.yearsPerBlock) + ", population section " +
           std::to_string(summary.populationSection) + ", compressed " + std::to_string(summary.compressed);
}

inline std::string ByCollection(const std::string& bytes, std::int32_t startYear, const std::string& delimiter) {
    std::istringstream in(bytes);
    TMPParser::LoadSummary summary;
    try {
        const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(in, startYear, summary));
        return Describe(TOccupancyReport::Make(patches.get(), delimiter), summary);
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

inline std::string ByCounting(const std::string& bytes, std::int32_t startYear, const std::string& delimiter) {
    std::istringstream in(bytes);
    TMPParser::LoadSummary summary;
    try {
        return Describe(TOccupancyReport::Make(in, startYear, delimiter, summary), summary);
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace ReportRoutes
