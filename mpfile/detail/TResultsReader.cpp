#include "mpfile/detail/TResultsReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "model/detail/TMessageText.h"
#include "mpfile/TLoadSummary.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/detail/TMPReader.h"

namespace {

constexpr const char* kStandardInput = "standard input";

[[noreturn]] void FailToReadStandardInput(int error) {
    if (error == EBADF) throw TMPFileError(std::string(kStandardInput) + " is closed", kStandardInput, 0, EBADF);
    throw TMPFileError(std::string(kStandardInput) + ": cannot read" +
                           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()),
                       kStandardInput, 0, error);
}

// Fails when standard input cannot be read at all: closed (or open for
// writing only, as a command leaves a closed one), or a folder. A stream
// would take each of these for an empty file.
void CheckStandardInput() {
#if !defined(_WIN32)
    struct stat status {};
    if (fstat(STDIN_FILENO, &status) != 0) FailToReadStandardInput(errno);
    if (S_ISDIR(status.st_mode)) FailToReadStandardInput(EISDIR);
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) FailToReadStandardInput(EBADF);
#endif
}

}  // namespace

void TResultsReader::Read(const std::string& path, std::int32_t startYear, TMPConsumer& consumer,
                          const TLoadOptions& options) {
    TLoadSummary summary;
    const auto read = [&](std::istream& in) { TMPReader(in, startYear, summary, consumer, options).Read(); };
    const std::string name = path == "-" ? kStandardInput : path;
    if (path != "-") {
        TMPReader::ReadFile(path, read);
    } else {
        CheckStandardInput();
        std::clearerr(stdin);
        try {
            read(std::cin);
        } catch (const std::system_error&) {
            throw;  // a thread that could not start: no fault of the input
        } catch (const std::runtime_error& e) {
            throw TMPFileError::AtPath(name, e);
        }
        // std::cin takes a failed read for the end of its text.
        if (std::ferror(stdin) != 0) FailToReadStandardInput(errno);
    }
    const std::string shown = TMessageText::Escaped(name);
    if (summary.lines == 0) throw TMPFileError(shown + ": the file is empty", name, 0);
    if (!summary.populationSection)
        throw TMPFileError(shown + ": no population results found: no line contains \"Pop. ALL\"; give the MP file "
                                   "of a model that has been run, complete with its results",
                           name, 0);
}
