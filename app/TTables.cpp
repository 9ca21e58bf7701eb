/*
 * Turns a request into one of three tables (years, patches or rates) through a static registry
 * whose entries give each table's name, a description of its rows, the options it takes as a bit
 * set, and the function that builds it. Check validates the year-table options and the rate years,
 * then refuses any given option outside the chosen table's bits. Make and FileTable both check
 * before building. FileTable also loads a results file, builds the table, and hands the loaded
 * collection to an optional callback before it is freed.
 */
#include "app/TTables.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

#include "analysis/TCentroidTools.h"
#include "analysis/TPatchHistory.h"
#include "app/TOptionValue.h"
#include "mpfile/TResultsLoader.h"

namespace {

TTable YearsTable(TPatches* patches, const TTables::Request& request) {
    return TTable::OfYears(TYearTable::Make(patches, request.options));
}

TTable PatchesTable(TPatches* source, const TTables::Request& request) {
    const TYearTable::Options& options = request.options;
    std::unique_ptr<TPatches> cleaned;
    // The cleaned collection is owned by the unique_ptr and freed at return; without a run length
    // the source is read as it is.
    if (options.cleanRunLength) cleaned.reset(TCentroidTools::CleanPatches(source, *options.cleanRunLength));
    TPatches* patches = cleaned ? cleaned.get() : source;
    const std::vector<TPatchHistory::History> histories = TPatchHistory::Make(patches, options.occupiedAbove);
    // Resolution is km per map unit; without km the coordinates stay in map units, and the column
    // names below follow the same choice.
    const double scale = options.km ? patches->GetResolution() : 1.0;
    // Gives one value per history in the histories' order, so every column lines up row by row
    // with the patch names.
    const auto column = [&histories](auto field) {
        std::vector<double> values;
        values.reserve(histories.size());
        for (const TPatchHistory::History& history : histories) values.push_back(field(history));
        return values;
    };
    std::vector<std::string> names;
    names.reserve(histories.size());
    for (const TPatchHistory::History& history : histories) names.push_back(history.name);
    TTable table;
    table.AddTexts("patch", std::move(names));
    table.AddNumbers(options.km ? "x_km" : "x", column([scale](const auto& h) { return h.x * scale; }));
    table.AddNumbers(options.km ? "y_km" : "y", column([scale](const auto& h) { return h.y * scale; }));
    table.AddWholes("years", column([](const auto& h) { return h.years; }));
    table.AddWholes("occupied_years", column([](const auto& h) { return h.occupiedYears; }));
    table.AddNumbers("occupied_share", column([](const auto& h) { return h.occupiedShare; }));
    table.AddNumbers("first_occupied", column([](const auto& h) { return h.firstOccupied; }));
    table.AddNumbers("last_occupied", column([](const auto& h) { return h.lastOccupied; }));
    table.AddWholes("longest_run", column([](const auto& h) { return h.longestRun; }));
    table.AddWholes("colonisations", column([](const auto& h) { return h.colonisations; }));
    table.AddWholes("vacancies", column([](const auto& h) { return h.vacancies; }));
    table.AddNumbers("mean_population", column([](const auto& h) { return h.meanPopulation; }));
    table.AddNumbers("max_population", column([](const auto& h) { return h.maxPopulation; }));
    table.AddNumbers("max_year", column([](const auto& h) { return h.maxYear; }));
    return table;
}

// Fits a line per measure of the same year table that the years table would give, over the rate
// years of the request.
TTable RatesTable(TPatches* patches, const TTables::Request& request) {
    const std::vector<TRates::Rate> rates =
        TRates::OfTable(TYearTable::Make(patches, request.options), request.rateYears);
    const auto column = [&rates](auto field) {
        std::vector<double> values;
        values.reserve(rates.size());
        // Each field reads the fitted line of a rate, which is also the order of the measure
        // column.
        for (const TRates::Rate& rate : rates) values.push_back(field(rate.line));
        return values;
    };
    std::vector<std::string> measures;
    for (const TRates::Rate& rate : rates) measures.push_back(rate.measure);
    TTable table;
    table.AddTexts("measure", std::move(measures));
    table.AddNumbers("slope", column([](const auto& line) { return line.slope; }));
    table.AddNumbers("slope_se", column([](const auto& line) { return line.slopeSe; }));
    table.AddNumbers("intercept", column([](const auto& line) { return line.intercept; }));
    table.AddNumbers("r_squared", column([](const auto& line) { return line.rSquared; }));
    table.AddWholes("n", column([](const auto& line) { return line.n; }));
    table.AddNumbers("first_year", column([](const auto& line) { return line.firstYear; }));
    table.AddNumbers("last_year", column([](const auto& line) { return line.lastYear; }));
    return table;
}

// Every option that not every table takes, and what messages call it.
struct OptionWord {
    // A single bit of the options bit set.
    TTables::Option option;
    const char* word;
};
// The order here decides which refused option a message names when several are given, since Check
// throws at the first.
constexpr OptionWord kOptionWords[] = {
    {TTables::kEdge, "edges"},     {TTables::kSmoothing, "smoothings"}, {TTables::kShiftYear, "shift year"},
    {TTables::kPercent, "percent"}, {TTables::kTurnover, "turnover"},    {TTables::kRateYears, "rate years"},
};

// The options that the request gives.
unsigned OptionsGiven(const TTables::Request& request) {
    const TYearTable::Options& options = request.options;
    // Each option that is given sets its bit, and empty vectors, unset values and false give 0;
    // for example, edges with rate years give kEdge | kRateYears.
    return (options.edges.empty() ? 0u : TTables::kEdge) | (options.smoothings.empty() ? 0u : TTables::kSmoothing) |
           (options.shiftFrom ? TTables::kShiftYear : 0u) | (options.mcpPercent ? TTables::kPercent : 0u) |
           (options.turnover ? TTables::kTurnover : 0u) | (request.rateYears ? TTables::kRateYears : 0u);
}

}  // namespace

// Built once, on the first call. The patches table takes no options, so every option given with it
// is refused.
const std::vector<TTables::Entry>& TTables::Entries() {
    static const std::vector<Entry> entries = {
        {Kind::Years, "years", "one row per file and year", kEdge | kSmoothing | kShiftYear | kPercent | kTurnover,
         &YearsTable},
        {Kind::Patches, "patches", "one row per file and patch, in name order", 0, &PatchesTable},
        {Kind::Rates, "rates", "one row per file and measure of the year table",
         kEdge | kPercent | kTurnover | kRateYears, &RatesTable},
    };
    return entries;
}

const TTables::Entry& TTables::Of(Kind kind) {
    for (const Entry& entry : Entries())
        if (entry.kind == kind) return entry;
    // Only a kind missing from the registry gets here.
    throw std::invalid_argument("no such table");
}

// The match is exact. An unknown name throws, and the message lists every name, as in: table "x"
// is not one of years, patches, rates.
TTables::Kind TTables::Named(const std::string& name) {
    std::string names;
    for (const Entry& entry : Entries()) {
        if (name == entry.name) return entry.kind;
        names += names.empty() ? "" : ", ";
        names += entry.name;
    }
    throw std::invalid_argument("table \"" + name + "\" is not one of " + names);
}

void TTables::Check(const Request& request) {
    TYearTable::CheckOptions(request.options);
    if (request.rateYears) TRates::CheckYears(*request.rateYears);
    const Entry& table = Of(request.kind);
    // Given bits that the table does not take; a patches request with smoothings gives kSmoothing
    // here.
    const unsigned refused = OptionsGiven(request) & ~table.takes;
    for (const OptionWord& option : kOptionWords) {
        if (!(refused & option.option)) continue;
        std::string takers;
        for (const Entry& entry : Entries()) {
            if (!(entry.takes & option.option)) continue;
            takers += takers.empty() ? "the " : " and the ";
            takers += entry.name;
        }
        // With edges asked of the patches table, the takers are "the years and the rates", giving
        // "the patches table takes no edges (the years and the rates tables do)"; with rate years
        // the message ends "(the rates table does)".
        throw std::invalid_argument(std::string("the ") + table.name + " table takes no " + option.word + " (" +
                                    takers + " table" +
                                    (takers.find(" and ") == std::string::npos ? " does)" : "s do)"));
    }
}

TTable TTables::Make(TPatches* patches, const Request& request) {
    Check(request);
    return Of(request.kind).make(patches, request);
}

TTable TTables::FileTable(const std::string& path, std::int32_t startYear, const Request& request, unsigned threads,
                          const std::function<void(TPatches*)>& withPatches,
                          std::atomic<std::uint64_t>* bytesRead) {
    // Checking before the load means a refused option fails without reading the file.
    Check(request);
    TLoadOptions load;
    load.threads = threads;
    load.bytesRead = bytesRead;
    // The collection is freed when this returns, so withPatches must not keep the pointer.
    const std::unique_ptr<TPatches> patches = TResultsLoader::Load(TOptionValue::Path(path), startYear, load);
    // A copy, so the caller's request stays unchanged.
    Request shared = request;
    // A thread to spare measures the home ranges meanwhile.
    shared.options.homeRangeThread = threads > 1;
    TTable table = Of(request.kind).make(patches.get(), shared);
    // The callback runs after the table is built, on the same collection.
    if (withPatches) withPatches(patches.get());
    return table;
}
