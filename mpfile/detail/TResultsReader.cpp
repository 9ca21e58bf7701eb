#include "mpfile/detail/TResultsReader.h"

#include <iostream>
#include <stdexcept>

#include "mpfile/TLoadSummary.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/detail/TMPReader.h"

void TResultsReader::Read(const std::string& path, std::int32_t startYear, TMPConsumer& consumer,
                          const TLoadOptions& options) {
    TLoadSummary summary;
    const auto read = [&](std::istream& in) { TMPReader(in, startYear, summary, consumer, options).Read(); };
    const std::string name = path == "-" ? "standard input" : path;
    if (path != "-") {
        TMPReader::ReadFile(path, read);
    } else {
        try {
            read(std::cin);
        } catch (const std::runtime_error& e) {
            throw TMPFileError::AtPath(name, e);
        }
    }
    if (summary.lines == 0) throw TMPFileError(name + ": the file is empty", name, 0);
    if (!summary.populationSection)
        throw TMPFileError(name + ": no population results found: no line contains \"Pop. ALL\"; give the MP file "
                                  "of a model that has been run, complete with its results",
                           name, 0);
}
