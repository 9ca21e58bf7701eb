#include "app/TRunTables.h"

#include <stdexcept>
#include <utility>

#include "app/TFileGroups.h"
#include "app/TFileRunner.h"

namespace {

TRunRisk::Options RiskOptions(const TRunTables::Options& options) {
    TRunRisk::Options risk;
    risk.threshold = options.threshold.value_or(0.0);
    risk.belowYears = options.belowYears;
    risk.measure = options.measure;
    risk.probabilities = options.quantiles;
    return risk;
}

}  // namespace

void TRunTables::CheckOptions(const Options& options) {
    if (options.kind == Kind::Summary) {
        TRunSummary::CheckProbabilities(options.quantiles);
        if (options.threshold || options.belowYears != 1 || options.measure != TRunRisk::Measure::TotalPopulation)
            throw std::invalid_argument("a threshold, its years below and what it applies to are options of the "
                                        "risk table, not of the summary");
        return;
    }
    if (!options.threshold) throw std::invalid_argument("the risk table needs a threshold, such as 100");
    TRunRisk::CheckOptions(RiskOptions(options));
}

TRunTables::TRunTables(const Options& options) {
    CheckOptions(options);
    if (options.kind == Kind::Summary)
        summary = std::make_unique<TRunSummary>(options.quantiles);
    else
        risk = std::make_unique<TRunRisk>(RiskOptions(options));
}

TRunTables::~TRunTables() = default;

void TRunTables::Add(const std::string& group, const TYearTable::Table& table) {
    if (summary)
        summary->Add(group, table);
    else
        risk->Add(group, table);
}

std::vector<TGroupTable> TRunTables::Make() const { return summary ? summary->Make() : risk->Make(); }

std::vector<TGroupTable> TRunTables::FromFiles(const std::vector<std::string>& paths, std::int32_t startYear,
                                               const TYearTable::Options& tableOptions,
                                               const std::optional<std::string>& groupPattern,
                                               const Options& options, unsigned jobs,
                                               const std::function<void(std::size_t, const TFailure*)>& delivered,
                                               const std::function<void()>& tick,
                                               std::chrono::milliseconds tickEvery) {
    TFileRunner::CheckPaths(paths);
    TYearTable::CheckOptions(tableOptions);
    TRunTables tables(options);
    const std::vector<std::string> groups = TFileGroups::Of(groupPattern, paths);
    std::vector<TFileRunner::Outcome> outcomes(paths.size());
    TFileRunner::Run(
        paths.size(), jobs,
        [&](std::size_t i, unsigned threads) {
            outcomes[i] = TFileRunner::YearTableOf(paths[i], startYear, tableOptions, threads);
        },
        [&](std::size_t i) {
            const TFileRunner::Outcome outcome = std::move(outcomes[i]);  // released once added
            if (!outcome.failed) tables.Add(groups[i], outcome.table);
            delivered(i, outcome.failed ? &outcome.failure : nullptr);
        },
        tick, tickEvery);
    return tables.Make();
}
