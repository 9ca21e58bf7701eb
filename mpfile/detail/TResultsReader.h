#pragma once

#include <cstdint>
#include <string>

#include "mpfile/TLoadOptions.h"
#include "mpfile/detail/TMPConsumer.h"

// Reads the results of a model run as the commands do: the MP file at a
// path, or standard input for "-", handed to a consumer as TMPReader reads
// it, refusing a file that is empty or holds no population section. Static
// members only; every member may run at once from several threads (only
// one of them on "-").
class TResultsReader {
public:
    TResultsReader() = delete;

    // Reads the file into the consumer, which is not owned, with the helper
    // threads that the options allow. Throws TMPFileError
    // whose text starts with the path ("standard input" for "-") when the
    // file cannot be read, is damaged, is empty or holds no population
    // section ("standard input is closed" when it is), and passes on what
    // the consumer throws and a std::system_error.
    static void Read(const std::string& path, std::int32_t startYear, TMPConsumer& consumer,
                     const TLoadOptions& options = TLoadOptions());
};
