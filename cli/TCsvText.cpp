/*
 * Builds the delimited text of a table. AppendField quotes a field only when it holds the
 * delimiter, a quote, CR or LF, and doubles each quote inside it. Header and Rows pass every name
 * and cell through it, so no field can shift the columns.
 */
#include "cli/TCsvText.h"

#include <cstddef>

#include "analysis/TNumberText.h"

void TCsvText::AppendField(std::string& line, std::string_view field, char delimiter) {
    // With ',' as the delimiter, the field say "hi", x becomes "say ""hi"", x"; a field with none
    // of these characters is copied unchanged.
    if (field.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

std::string TCsvText::Header(const std::vector<std::string_view>& leading, const TTable& table, char delimiter) {
    std::string line;
    for (const std::string_view name : leading) {
        AppendField(line, name, delimiter);
        line += delimiter;
    }
    for (const TTable::Column& column : table.columns) {
        if (&column != &table.columns.front()) line += delimiter;
        AppendField(line, column.name, delimiter);
    }
    line += '\n';
    return line;
}

std::string TCsvText::Rows(const std::vector<std::string_view>& leading, const TTable& table, char delimiter) {
    // The leading fields are the same on every row, so they are quoted once and copied onto each
    // line.
    std::string quotedLeading;
    for (const std::string_view field : leading) {
        AppendField(quotedLeading, field, delimiter);
        quotedLeading += delimiter;
    }
    std::string text;
    std::string number;
    for (std::size_t row = 0; row < table.Rows(); ++row) {
        text += quotedLeading;
        for (const TTable::Column& column : table.columns) {
            if (&column != &table.columns.front()) text += delimiter;
            if (column.kind == TTable::Column::Kind::Text) {
                AppendField(text, column.texts[row], delimiter);
                continue;
            }
            number.clear();
            TNumberText::Append(number, column.numbers[row]);
            // Number text passes through the same quoting rule as the text cells.
            AppendField(text, number, delimiter);
        }
        text += '\n';
    }
    return text;
}
