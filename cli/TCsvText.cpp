#include "cli/TCsvText.h"

#include <cstddef>

#include "analysis/TNumberText.h"

void TCsvText::AppendField(std::string& line, std::string_view field, char delimiter) {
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

std::string TCsvText::Header(const std::vector<std::string_view>& leading, const TYearTable::Table& table,
                             char delimiter) {
    std::string line;
    for (const std::string_view name : leading) {
        AppendField(line, name, delimiter);
        line += delimiter;
    }
    line += "year";
    for (const std::string& name : table.names) {
        line += delimiter;
        AppendField(line, name, delimiter);
    }
    line += '\n';
    return line;
}

std::string TCsvText::Rows(const std::vector<std::string_view>& leading, const TYearTable::Table& table,
                           char delimiter) {
    std::string quotedLeading;
    for (const std::string_view field : leading) {
        AppendField(quotedLeading, field, delimiter);
        quotedLeading += delimiter;
    }
    std::string text;
    std::string number;
    for (std::size_t row = 0; row < table.years.size(); ++row) {
        text += quotedLeading;
        text += std::to_string(table.years[row]);
        for (const std::vector<double>& column : table.columns) {
            text += delimiter;
            number.clear();
            TNumberText::Append(number, column[row]);
            AppendField(text, number, delimiter);
        }
        text += '\n';
    }
    return text;
}
