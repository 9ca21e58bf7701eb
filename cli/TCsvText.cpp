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

std::string TCsvText::Header(const TYearTable::Table& table, char delimiter) {
    std::string line;
    AppendField(line, "file", delimiter);
    line += delimiter;
    AppendField(line, "year", delimiter);
    for (const std::string& name : table.names) {
        line += delimiter;
        AppendField(line, name, delimiter);
    }
    line += '\n';
    return line;
}

std::string TCsvText::Rows(std::string_view file, const TYearTable::Table& table, char delimiter) {
    std::string quotedFile;
    AppendField(quotedFile, file, delimiter);
    std::string text;
    std::string number;
    for (std::size_t row = 0; row < table.years.size(); ++row) {
        text += quotedFile;
        text += delimiter;
        AppendField(text, std::to_string(table.years[row]), delimiter);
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
