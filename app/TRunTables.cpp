/*
 * Builds summary or risk tables across many runs' year tables, taken either from MP files or from
 * a long table of rows. The constructor checks the options and then creates exactly one of
 * TRunSummary or TRunRisk. Add forwards each file's table to that object in file order, and Make
 * returns the group tables. FromFiles and FromRows both check their input, construct the object,
 * feed it every file's table together with its group, and finish with Make.
 */
#include "app/TRunTables.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "app/TFileGroups.h"
#include "app/TFileRunner.h"
#include "app/TOptionValue.h"

namespace {

// The array is indexed by the underlying value of Kind, so its order must stay Years, Summary,
// Risk.
constexpr const char* kNames[] = {"years", "summary", "risk"};

const char* NameOf(TRunTables::Kind kind) { return kNames[static_cast<int>(kind)]; }

std::vector<double> Quantiles(const TRunTables::Options& options) {
    return options.quantiles.value_or(TRunSummary::DefaultProbabilities());
}

TRunRisk::Options RiskOptions(const TRunTables::Options& options) {
    TRunRisk::Options risk;
    // For a risk table this 0.0 fallback is never used, because CheckOptions throws before
    // RiskOptions is called when no threshold is given.
    risk.threshold = options.threshold.value_or(0.0);
    risk.belowYears = options.belowYears.value_or(1);
    risk.measure = options.measure.value_or(TRunRisk::Measure::TotalPopulation);
    risk.probabilities = Quantiles(options);
    return risk;
}

// Throws when the option is given to a table that does not take it.
void RefuseGiven(bool given, TRunTables::Kind kind, const char* option, const char* takers) {
    // For example, the Years kind with quantiles gives: the years table takes no quantiles (the
    // summary and the risk tables do).
    if (given)
        throw std::invalid_argument(std::string("the ") + NameOf(kind) + " table takes no " + option + " (" + takers +
                                    ")");
}

}  // namespace

TRunTables::Kind TRunTables::Named(const std::string& name) {
    for (const Kind kind : {Kind::Years, Kind::Summary, Kind::Risk})
        if (name == NameOf(kind)) return kind;
    throw std::invalid_argument("table \"" + name + "\" is not one of years, summary, risk");
}

void TRunTables::CheckOptions(const Options& options) {
    const Kind kind = options.kind;
    RefuseGiven(kind == Kind::Years && options.quantiles.has_value(), kind, "quantiles",
                "the summary and the risk tables do");
    const char* riskOnly = "the risk table does";
    RefuseGiven(kind != Kind::Risk && options.threshold.has_value(), kind, "threshold", riskOnly);
    RefuseGiven(kind != Kind::Risk && options.belowYears.has_value(), kind, "years below", riskOnly);
    RefuseGiven(kind != Kind::Risk && options.measure.has_value(), kind, "threshold on", riskOnly);
    // Only the summary checks its probabilities here. For the risk, they are checked inside
    // TRunRisk::CheckOptions as part of RiskOptions.
    if (kind == Kind::Summary) TRunSummary::CheckProbabilities(Quantiles(options));
    if (kind != Kind::Risk) return;
    if (!options.threshold) throw std::invalid_argument("the risk table needs a threshold, such as 100");
    TRunRisk::CheckOptions(RiskOptions(options));
}

TRunTables::TRunTables(const Options& options) {
    CheckOptions(options);
    // Years passes CheckOptions, since it takes the group pattern, but it has no object here and
    // must be refused.
    if (options.kind == Kind::Years) throw std::invalid_argument("the years table is made of each file apart");
    if (options.kind == Kind::Summary)
        summary = std::make_unique<TRunSummary>(Quantiles(options));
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
            // The outcome is moved out of its slot, so each file's table is freed once it has been
            // added instead of all tables being held until the end.
            const TFileRunner::Outcome outcome = std::move(outcomes[i]);  // released once added
            if (!outcome.failed) tables.Add(groups[i], outcome.table);
            // The failure pointer refers to the local outcome and is valid only during this call.
            delivered(i, outcome.failed ? &outcome.failure : nullptr);
        },
        tick, tickEvery);
    return tables.Make();
}

std::vector<TGroupTable> TRunTables::FromRows(const std::vector<std::string>& files,
                                              const std::vector<std::string>& groups,
                                              const std::vector<double>& years, const std::vector<std::string>& names,
                                              const std::vector<std::vector<double>>& columns,
                                              const std::optional<std::string>& groupPattern, const Options& options) {
    TRunTables tables(options);
    // groups may be empty. Otherwise it, years and every column need one entry per row.
    bool sameLengths = years.size() == files.size() && (groups.empty() || groups.size() == files.size()) &&
                       columns.size() == names.size();
    for (const std::vector<double>& column : columns) sameLengths = sameLengths && column.size() == files.size();
    if (!sameLengths) throw std::invalid_argument("the columns of a table must be of one length");

    // The rows of each file in the order in which it first appears; a row
    // whose year does not follow the one before in its file starts the file
    // again (a file given twice).
    std::vector<std::string> order;
    std::vector<std::vector<std::size_t>> rowsOf;
    std::map<std::string, std::size_t> current;
    for (std::size_t row = 0; row < files.size(); ++row) {
        const auto found = current.find(files[row]);
        // A row extends its file's latest entry only when its year is above that entry's last
        // year. Otherwise it opens a new entry, and current is pointed at that entry. For example,
        // rows of file A with years 1, 2, 1 give two entries of A, rows {0,1} and {2}.
        if (found != current.end() && years[row] > years[rowsOf[found->second].back()]) {
            rowsOf[found->second].push_back(row);
            continue;
        }
        current[files[row]] = order.size();
        order.push_back(files[row]);
        rowsOf.push_back({row});
    }
    // Groups are first found by the pattern over the entries, one per entry, including repeated
    // file names. When no pattern is given and groups is not empty, the loop below takes each
    // entry's group from its first row and replaces the pattern's result.
    std::vector<std::string> fileGroups = TFileGroups::Of(groupPattern, order);
    for (std::size_t i = 0; i < order.size() && !groupPattern && !groups.empty(); ++i) {
        fileGroups[i] = groups[rowsOf[i].front()];
        for (const std::size_t row : rowsOf[i])
            if (groups[row] != fileGroups[i])
                throw std::invalid_argument("the rows of the file \"" + order[i] + "\" are in two groups, \"" +
                                            fileGroups[i] + "\" and \"" + groups[row] + "\"");
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        TYearTable::Table table;
        table.names = names;
        table.counts.assign(names.size(), false);
        table.columns.resize(names.size());
        try {
            for (const std::size_t row : rowsOf[i]) {
                // The year is converted inside the try, so a year that is not whole is reported
                // with the file's name in front.
                table.years.push_back(TOptionValue::WholeNumber(TOptionValue::Whole::Year, years[row]));
                for (std::size_t c = 0; c < names.size(); ++c) table.columns[c].push_back(columns[c][row]);
            }
            tables.Add(fileGroups[i], table);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(order[i] + ": " + e.what());
        }
    }
    return tables.Make();
}
