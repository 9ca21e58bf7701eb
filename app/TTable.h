#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/TYearTable.h"

// A table as every front end gives it: named columns of one length, each of
// texts, of whole numbers (counts and years that are never missing, which
// front ends give as integers) or of numbers (NaN where a row has no
// value). Plain data.
struct TTable {
    struct Column {
        enum class Kind { Text, Whole, Number };
        std::string name;
        Kind kind = Kind::Number;
        std::vector<std::string> texts;  // for Text
        std::vector<double> numbers;     // for Whole and Number
    };

    std::vector<Column> columns;

    // The number of rows: the length of the first column, 0 for none.
    std::size_t Rows() const;
    // Appends a column.
    void AddTexts(std::string name, std::vector<std::string> texts);
    void AddWholes(std::string name, std::vector<double> numbers);
    void AddNumbers(std::string name, std::vector<double> numbers);

    // The year table with a first column "year" (whole), its count columns
    // as whole numbers and the others as numbers.
    static TTable OfYears(TYearTable::Table table);
};
