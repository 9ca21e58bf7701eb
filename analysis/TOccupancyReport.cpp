#include "analysis/TOccupancyReport.h"

#include <cstddef>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

#include "analysis/TCentroidTools.h"

std::string TOccupancyReport::Make(TPatches* patches, const std::string& delimiter) {
    const std::int32_t numPatches = patches->GetNumPatches();
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    const std::vector<std::int32_t> counts = TCentroidTools::CountNonzeroPatches(patches, years);
    std::ostringstream report;
    report.imbue(std::locale::classic());
    report << "Patches" << delimiter << numPatches << '\n';
    report << "Year" << delimiter << "Count" << delimiter << "%" << '\n';
    for (std::size_t i = 0; i < years.size(); ++i) {
        const double share = static_cast<double>(counts[i]) / numPatches * 100.0;
        report << years[i] << delimiter << counts[i] << delimiter << share << '\n';
    }
    return report.str();
}
