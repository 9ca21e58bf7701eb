// quorvane_load [--threads N] FILE: loads the MP file into a collection
// with TMPParser::LoadMP (start year 1; with --threads, the load options'
// threads) and writes the number of patches and of population values; for
// timing the load on its own (compare.py --load).

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "model/TPatches.h"
#include "mpfile/TMPParser.h"

int main(int argc, char* argv[]) {
    TMPParser::LoadOptions options;
    if (argc == 4 && std::string(argv[1]) == "--threads") options.threads = static_cast<unsigned>(std::stoul(argv[2]));
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: quorvane_load [--threads N] FILE\n";
        return 1;
    }
    try {
        TMPParser::LoadSummary summary;
        const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(argv[argc - 1], 1, summary, options));
        std::size_t values = 0;
        patches->ForEachPatch([&values](const TPatch* patch) { values += patch->GetNumYears(); });
        std::cout << patches->GetNumPatches() << " patches, " << values << " values\n";
    } catch (const std::exception& e) {
        std::cerr << "quorvane_load: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
