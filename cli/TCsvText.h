#pragma once

#include <string>
#include <string_view>

#include "app/TTable.h"

// The table of quorvane-analyze as delimited text: every field (names,
// paths, years and numbers alike) that holds the delimiter, a quote or a
// line break is quoted as CSV quotes it, numbers as TNumberText writes
// them. Static members only; safe from several
// threads.
class TCsvText {
public:
    TCsvText() = delete;

    // Appends the field to the line, quoted when it needs to be.
    static void AppendField(std::string& line, std::string_view field, char delimiter);
    // The header line "file<d>..." with the table's column names, ending
    // in '\n'.
    static std::string Header(const TTable& table, char delimiter);
    // One line per row of the table, each ending in '\n': the file, then
    // the row's field of every column.
    static std::string Rows(std::string_view file, const TTable& table, char delimiter);
};
