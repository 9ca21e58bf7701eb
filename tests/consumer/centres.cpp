// Prints, for every year of an MP file, the population-weighted centre of
// the patches and the home-range area of the occupied ones.
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "mpfile/TMPParser.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: centres FILE START_YEAR\n";
        return 1;
    }
    try {
        // Every new object belongs to the caller: hold each in a unique_ptr.
        std::unique_ptr<TPatches> patches(TMPParser::LoadMP(std::string(argv[1]), std::stoi(argv[2])));
        std::unique_ptr<TCentroids> centres(TCentroidTools::WeightedMeans(patches.get()));
        const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches.get());
        const std::vector<double> areas = TCentroidTools::GetMCPAreas(patches.get());
        std::cout << "year centre_x centre_y mcp_area\n";
        for (std::size_t i = 0; i < years.size(); ++i) {
            std::unique_ptr<TPoint> centre(centres->GetCoords(years[i]));
            std::cout << years[i] << ' ' << centre->X() << ' ' << centre->Y() << ' ' << areas[i] << '\n';
        }
    } catch (const char* text) {
        // The model's lookups throw constant texts ("Year does not exist.").
        std::cerr << "centres: " << text << '\n';
        return 2;
    } catch (const std::exception& e) {
        // A file that cannot be read or is damaged, with its path and line.
        std::cerr << "centres: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
