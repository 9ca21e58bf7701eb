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

namespace {

// The outcome of analyse(path, threads) for every path, on jobs threads.
template <class Outcome, class Analyse>
std::vector<Outcome> AnalyseFiles(const std::vector<std::string>& paths, unsigned jobs,
                                  const std::function<void()>& tick, std::chrono::milliseconds tickEvery,
                                  Analyse analyse) {
    std::vector<Outcome> outcomes(paths.size());
    TFileRunner::Run(
        paths.size(), jobs,
        [&](std::size_t i, unsigned threads) {
            try {
                outcomes[i].table = analyse(paths[i], threads);
            } catch (...) {
                outcomes[i].failed = true;
                outcomes[i].failure = TFailure::OfCurrent(paths[i] == "-" ? "standard input" : paths[i]);
            }
        },
        [](std::size_t) {}, tick, tickEvery);
    return outcomes;
}

}  // namespace

std::vector<TFileRunner::Outcome> TFileRunner::YearTables(const std::vector<std::string>& paths,
                                                          std::int32_t startYear, const TYearTable::Options& options,
                                                          unsigned jobs, const std::function<void()>& tick,
                                                          std::chrono::milliseconds tickEvery) {
    CheckPaths(paths);
    TYearTable::CheckOptions(options);
    return AnalyseFiles<Outcome>(paths, jobs, tick, tickEvery, [&](const std::string& path, unsigned threads) {
        return TAnalyses::FileTable(path, startYear, options, threads);
    });
}

std::vector<TFileRunner::TableOutcome> TFileRunner::Tables(const std::vector<std::string>& paths,
                                                           std::int32_t startYear, const TTables::Request& request,
                                                           unsigned jobs, const std::function<void()>& tick,
                                                           std::chrono::milliseconds tickEvery) {
    CheckPaths(paths);
    TTables::Check(request);
    return AnalyseFiles<TableOutcome>(paths, jobs, tick, tickEvery, [&](const std::string& path, unsigned threads) {
        return TTables::FileTable(path, startYear, request, threads);
    });
}
