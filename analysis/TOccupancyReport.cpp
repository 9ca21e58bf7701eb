#include "analysis/TOccupancyReport.h"

#include <cstddef>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/detail/TOccupancyCounter.h"
#include "mpfile/TResultsLoader.h"
#include "mpfile/detail/TMPReader.h"
#include "mpfile/detail/TResultsReader.h"

std::string TOccupancyReport::Make(TPatches* patches, const std::string& delimiter) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    const std::vector<std::int32_t> counts = TCentroidTools::CountNonzeroPatches(patches, years);
    return Write(patches->GetNumPatches(), years.empty() ? 0 : years.front(), counts, delimiter);
}

std::string TOccupancyReport::Make(std::istream& in, std::int32_t startYear, const std::string& delimiter,
                                   TLoadSummary& summary) {
    TOccupancyCounter counter;
    TMPReader(in, startYear, summary, counter).Read();
    // Every patch has one block of the same years (the reader makes sure),
    // so the year list of the collection is startYear onwards, one year per
    // year line.
    return Write(counter.GetNumPatches(), startYear, counter.GetCounts(), delimiter);
}

std::string TOccupancyReport::Make(const std::string& path, std::int32_t startYear, const std::string& delimiter,
                                   TLoadSummary& summary) {
    std::string report;
    TMPReader::ReadFile(path, [&](std::istream& in) { report = Make(in, startYear, delimiter, summary); });
    return report;
}

std::string TOccupancyReport::MakeFromResults(const std::string& path, std::int32_t startYear,
                                              const std::string& delimiter) {
    TOccupancyCounter counter;
    TResultsReader::Read(path, startYear, counter);
    return Write(counter.GetNumPatches(), startYear, counter.GetCounts(), delimiter);
}

// Declared by the loader for callers of earlier versions; defined here, with
// the report, so that the reading of files does not depend on the analyses.
std::string TResultsLoader::Report(const std::string& path, std::int32_t startYear, const std::string& delimiter) {
    return TOccupancyReport::MakeFromResults(path, startYear, delimiter);
}

std::string TOccupancyReport::Write(std::int32_t numPatches, std::int32_t firstYear,
                                    const std::vector<std::int32_t>& counts, const std::string& delimiter) {
    std::ostringstream report;
    report.imbue(std::locale::classic());
    report << "Patches" << delimiter << numPatches << '\n';
    report << "Year" << delimiter << "Count" << delimiter << "%" << '\n';
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double share = static_cast<double>(counts[i]) / numPatches * 100.0;
        report << static_cast<std::int32_t>(firstYear + static_cast<std::int64_t>(i)) << delimiter << counts[i]
               << delimiter << share << '\n';
    }
    return report.str();
}
