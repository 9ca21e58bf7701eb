#include "mpfile/TResultsLoader.h"

#include <iostream>
#include <stdexcept>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/TMPParser.h"

namespace {

// What read(stream) or read(path) gives for the path, or read(std::cin) for
// "-", the errors of standard input named as such; throws when the file was
// empty or held no population section.
template <class Read>
auto ReadResults(const std::string& path, Read read) {
    TMPParser::LoadSummary summary;
    const std::string name = path == "-" ? "standard input" : path;
    auto result = [&] {
        if (path != "-") return read(path, summary);
        try {
            return read(std::cin, summary);
        } catch (const std::runtime_error& e) {
            throw TMPFileError::AtPath(name, e);
        }
    }();
    if (summary.lines == 0) throw TMPFileError(name + ": the file is empty", name, 0);
    if (!summary.populationSection)
        throw TMPFileError(name + ": no population results found: no line contains \"Pop. ALL\"; give the MP file "
                                  "of a model that has been run, complete with its results",
                           name, 0);
    return result;
}

}  // namespace

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear) {
    return Load(path, startYear, TMPParser::LoadOptions().threads);
}

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear, unsigned threads) {
    TMPParser::LoadOptions options;
    options.threads = threads;
    return ReadResults(path, [startYear, &options](auto&& source, TMPParser::LoadSummary& summary) {
        return std::unique_ptr<TPatches>(TMPParser::LoadMP(source, startYear, summary, options));
    });
}

std::string TResultsLoader::Report(const std::string& path, std::int32_t startYear, const std::string& delimiter) {
    return ReadResults(path, [startYear, &delimiter](auto&& source, TMPParser::LoadSummary& summary) {
        return TOccupancyReport::Make(source, startYear, delimiter, summary);
    });
}
