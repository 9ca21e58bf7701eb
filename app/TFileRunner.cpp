/*
 * Checks the inputs and the output of a batch of file analyses, shares a thread budget among the
 * files and drives TOrderedJobs so that each file is analysed on its share of threads. YearTables
 * and Tables check their paths and options before any work starts, then hand a per-file analysis
 * to AnalyseFiles. AnalyseFiles catches each file's exception into that file's outcome, so the
 * work passed to Run never throws, as Run requires. YearTableOf gives the same outcome for a
 * single file.
 */
#include "app/TFileRunner.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/TAnalyses.h"
#include "app/TOptionValue.h"
#include "app/detail/TOrderedJobs.h"
#include "model/detail/TMessageText.h"

void TFileRunner::CheckPaths(const std::vector<std::string>& paths) {
    // Each path goes through TOptionValue::Path, which throws for a path it refuses, before the
    // number of "-" entries is counted.
    for (const std::string& path : paths) TOptionValue::Path(path);
    if (std::count(paths.begin(), paths.end(), "-") > 1)
        throw std::invalid_argument("standard input (-) can be read once only");
}

void TFileRunner::CheckOutput(const std::string& output, const std::string& what,
                              const std::vector<std::string>& inputs) {
    const std::filesystem::path written = std::filesystem::u8path(output);
    for (const std::string& input : inputs) {
#if defined(_WIN32)
        // Standard input has no path here to compare with the output, so it is never compared.
        if (input == "-") continue;
        const std::filesystem::path read = std::filesystem::u8path(input);
#else
        // /dev/stdin lets equivalent tell whether standard input is redirected from the output
        // file.
        const std::filesystem::path read = input == "-" ? "/dev/stdin" : std::filesystem::u8path(input);
#endif
        std::error_code error;  // set when either file does not exist, and so cannot be the other
        // The string test catches the same path even when the file does not exist yet, where
        // equivalent sets error and returns false; equivalent catches other paths and links to one
        // existing file.
        if ((input != "-" && input == output) || std::filesystem::equivalent(written, read, error))
            throw std::invalid_argument(what + " " + TMessageText::Quoted(output) + " would overwrite the input " +
                                        (input == "-" ? std::string("standard input") : TMessageText::Quoted(input)) +
                                        "; give it another path");
    }
}

const std::string& TFileRunner::NameOf(const std::string& path) noexcept {
    // Fits a string's own buffer: made without allocating.
    static const std::string standardInput = "standard input";
    // A reference is returned, so the static string lives as long as every caller; nothing is
    // built here, which keeps this noexcept.
    return path == "-" ? standardInput : path;
}

unsigned TFileRunner::ThreadsOfFile(std::size_t i, std::size_t count, unsigned jobs) {
    // With at least one file per thread, each file gets one thread. Otherwise the budget is split:
    // 8 jobs over 3 files gives 8 / 3 = 2 each and 8 % 3 = 2 left over, so files 0 and 1 get 3
    // threads and file 2 gets 2.
    if (count >= jobs) return 1;
    // count is below jobs here, so it fits in unsigned.
    const auto files = static_cast<unsigned>(count);
    return jobs / files + (i < jobs % files ? 1 : 0);
}

void TFileRunner::Run(std::size_t count, unsigned jobs, const std::function<void(std::size_t, unsigned)>& work,
                      const std::function<void(std::size_t)>& deliver, const std::function<void()>& tick,
                      std::chrono::milliseconds tickEvery) {
    // A budget of 0 is raised to 1, and the same value then sizes both the pool and each file's
    // share.
    jobs = std::max(1u, jobs);
    TOrderedJobs::Run(
        count, jobs, [&](std::size_t i) { work(i, ThreadsOfFile(i, count, jobs)); }, deliver, tick, tickEvery);
}

namespace {

// The outcome of analyse(path, threads) for every path, on jobs threads.
template <class Outcome, class Analyse>
std::vector<Outcome> AnalyseFiles(const std::vector<std::string>& paths, unsigned jobs,
                                  const std::function<void()>& tick, std::chrono::milliseconds tickEvery,
                                  Analyse analyse) {
    // One slot per path, made before any thread starts, so each worker writes only its own index
    // and no slot ever moves.
    std::vector<Outcome> outcomes(paths.size());
    TFileRunner::Run(
        paths.size(), jobs,
        [&](std::size_t i, unsigned threads) {
            try {
                // One file's exception is kept in its outcome while the other files go on; nothing
                // escapes to Run.
                outcomes[i].table = analyse(paths[i], threads);
            } catch (...) {
                outcomes[i].failed = true;
                // NameOf turns "-" into "standard input" in the failure's message.
                outcomes[i].failure = TFailure::OfCurrent(TFileRunner::NameOf(paths[i]));
            }
        },
        [](std::size_t) {}, tick, tickEvery);
    return outcomes;
}

}  // namespace

TFileRunner::Outcome TFileRunner::YearTableOf(const std::string& path, std::int32_t startYear,
                                              const TYearTable::Options& options, unsigned threads) {
    Outcome outcome;
    try {
        outcome.table = TAnalyses::FileTable(path, startYear, options, threads);
    } catch (...) {
        outcome.failed = true;
        outcome.failure = TFailure::OfCurrent(NameOf(path));
    }
    return outcome;
}

std::vector<TFileRunner::Outcome> TFileRunner::YearTables(const std::vector<std::string>& paths,
                                                          std::int32_t startYear, const TYearTable::Options& options,
                                                          unsigned jobs, const std::function<void()>& tick,
                                                          std::chrono::milliseconds tickEvery) {
    // Both checks throw before any thread starts, so a bad path or option fails the whole call
    // instead of every file.
    CheckPaths(paths);
    TYearTable::CheckOptions(options);
    // startYear and options are captured by reference; they outlive every use because Run has
    // ended all its threads by the time it returns.
    return AnalyseFiles<Outcome>(paths, jobs, tick, tickEvery, [&](const std::string& path, unsigned threads) {
        return TAnalyses::FileTable(path, startYear, options, threads);
    });
}

std::vector<TFileRunner::TableOutcome> TFileRunner::Tables(const std::vector<std::string>& paths,
                                                           std::int32_t startYear, const TTables::Request& request,
                                                           unsigned jobs, const std::function<void()>& tick,
                                                           std::chrono::milliseconds tickEvery) {
    CheckPaths(paths);
    // Same order as YearTables: the paths and the request are checked before any file is read.
    TTables::Check(request);
    return AnalyseFiles<TableOutcome>(paths, jobs, tick, tickEvery, [&](const std::string& path, unsigned threads) {
        return TTables::FileTable(path, startYear, request, threads);
    });
}
