/*
 * Builds the plain-data table that front ends print: each Add call appends one column and moves
 * its name and values in, and OfYears turns a year table into such columns.
 */
#include "app/TTable.h"

#include <utility>

std::size_t TTable::Rows() const {
    if (columns.empty()) return 0;
    const Column& first = columns.front();
    // A Text column counts its texts and the others count their numbers, since only one of the two
    // vectors is filled.
    return first.kind == Column::Kind::Text ? first.texts.size() : first.numbers.size();
}

void TTable::AddTexts(std::string name, std::vector<std::string> texts) {
    columns.push_back({std::move(name), Column::Kind::Text, std::move(texts), {}});
}

void TTable::AddWholes(std::string name, std::vector<double> numbers) {
    columns.push_back({std::move(name), Column::Kind::Whole, {}, std::move(numbers)});
}

void TTable::AddNumbers(std::string name, std::vector<double> numbers) {
    columns.push_back({std::move(name), Column::Kind::Number, {}, std::move(numbers)});
}

TTable TTable::OfYears(TYearTable::Table table) {
    TTable result;
    result.AddWholes("year", std::vector<double>(table.years.begin(), table.years.end()));
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        // A set count flag makes the column whole; its values are moved out of the table taken by
        // value.
        if (table.counts[i])
            result.AddWholes(std::move(table.names[i]), std::move(table.columns[i]));
        else
            result.AddNumbers(std::move(table.names[i]), std::move(table.columns[i]));
    }
    return result;
}
