#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    // The header line: the leading columns' names (such as "file" and
    // "group") and the table's column names, ending in '\n'.
    static std::string Header(const std::vector<std::string_view>& leading, const TTable& table, char delimiter);
    // One line per row of the table, each ending in '\n': the leading
    // fields (such as the file and its group), then the row's field of
    // every column.
    static std::string Rows(const std::vector<std::string_view>& leading, const TTable& table, char delimiter);
};
