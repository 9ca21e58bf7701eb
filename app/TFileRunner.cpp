#include "app/TFileRunner.h"

#include <algorithm>
#include <stdexcept>

#include "app/TAnalyses.h"
#include "app/TOptionValue.h"
#include "app/detail/TOrderedJobs.h"

void TFileRunner::CheckPaths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) TOptionValue::Path(path);
    if (std::count(paths.begin(), paths.end(), "-") > 1)
        throw std::invalid_argument("standard input (-) can be read once only");
}

unsigned TFileRunner::ThreadsOfFile(std::size_t i, std::size_t count, unsigned jobs) {
    if (count >= jobs) return 1;
    const auto files = static_cast<unsigned>(count);
    return jobs / files + (i < jobs % files ? 1 : 0);
}

void TFileRunner::Run(std::size_t count, unsigned jobs, const std::function<void(std::size_t, unsigned)>& work,
                      const std::function<void(std::size_t)>& deliver, const std::function<void()>& tick,
                      std::chrono::milliseconds tickEvery) {
    jobs = std::max(1u, jobs);
    TOrderedJobs::Run(
        count, jobs, [&](std::size_t i) { work(i, ThreadsOfFile(i, count, jobs)); }, deliver, tick, tickEvery);
}

TFileRunner::Outcome TFileRunner::YearTableOf(const std::string& path, std::int32_t startYear,
                                              const TYearTable::Options& options, unsigned threads) {
    Outcome outcome;
    try {
        outcome.table = TAnalyses::FileTable(path, startYear, options, threads);
    } catch (...) {
        outcome.failed = true;
        outcome.failure = TFailure::OfCurrent(path == "-" ? "standard input" : path);
    }
    return outcome;
}

std::vector<TFileRunner::Outcome> TFileRunner::YearTables(const std::vector<std::string>& paths,
                                                          std::int32_t startYear, const TYearTable::Options& options,
                                                          unsigned jobs, const std::function<void()>& tick,
                                                          std::chrono::milliseconds tickEvery) {
    CheckPaths(paths);
    TYearTable::CheckOptions(options);
    std::vector<Outcome> outcomes(paths.size());
    Run(
        paths.size(), jobs,
        [&](std::size_t i, unsigned threads) { outcomes[i] = YearTableOf(paths[i], startYear, options, threads); },
        [](std::size_t) {}, tick, tickEvery);
    return outcomes;
}
