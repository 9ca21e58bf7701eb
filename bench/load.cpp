// quorvane_load FILE: loads the MP file into a collection with
// TMPParser::LoadMP (start year 1) and writes the number of patches and of
// population values; for timing the load on its own (compare.py --load).

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>

#include "model/TPatches.h"
#include "mpfile/TMPParser.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: quorvane_load FILE\n";
        return 1;
    }
    try {
        const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(argv[1], 1));
        std::size_t values = 0;
        patches->ForEachPatch([&values](const TPatch* patch) { values += patch->GetNumYears(); });
        std::cout << patches->GetNumPatches() << " patches, " << values << " values\n";
    } catch (const std::exception& e) {
        std::cerr << "quorvane_load: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
