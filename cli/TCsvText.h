#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/TYearTable.h"

// The table of quorvane-analyze as delimited text: fields that hold the
// delimiter, a quote or a line break are quoted as CSV quotes them, numbers
// as TNumberText writes them. Static members only; safe from several
// threads.
class TCsvText {
public:
    TCsvText() = delete;

    // Appends the field to the line, quoted when it needs to be.
    static void AppendField(std::string& line, std::string_view field, char delimiter);
    // The header line: the leading columns' names (such as "file" and
    // "group"), "year" and the table's column names, ending in '\n'.
    static std::string Header(const std::vector<std::string_view>& leading, const TYearTable::Table& table,
                              char delimiter);
    // One line per year of the table, each ending in '\n': the leading
    // fields (such as the file and its group), the year and the year's value
    // of every column.
    static std::string Rows(const std::vector<std::string_view>& leading, const TYearTable::Table& table,
                            char delimiter);
};
