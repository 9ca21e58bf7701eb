/*
 * Loads an MP file, or standard input for "-", into a patch collection, and rejects results that
 * hold nothing to analyse. Errors from standard input get their name added here. After the load,
 * the summary's line count and population flag decide the "empty" and "no results" errors.
 */
#include "cli/TResultsLoader.h"

#include <iostream>
#include <stdexcept>

#include "mpfile/TMPParser.h"

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear) {
    TMPParser::LoadSummary summary;
    std::unique_ptr<TPatches> patches;
    const std::string name = path == "-" ? "standard input" : path;
    if (path == "-") {
        try {
            patches.reset(TMPParser::LoadMP(std::cin, startYear, summary));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(name + ": " + e.what());
        }
    } else {
        patches.reset(TMPParser::LoadMP(path, startYear, summary));
    }
    if (summary.lines == 0) throw std::runtime_error(name + ": the file is empty");
    if (!summary.populationSection)
        throw std::runtime_error(name + ": no population results found: no line contains \"Pop. ALL\"; give the MP file "
                                        "of a model that has been run, complete with its results");
    return patches;
}
