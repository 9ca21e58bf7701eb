#pragma once

// A reader of delimited tables with the rules that R's read.csv and pandas'
// read_csv apply by default: the first line names the columns; fields are
// split at the delimiter outside double quotes, and a doubled quote inside
// quotes is one quote; NA is a missing value, Inf and -Inf are infinities,
// and other numbers are read as strtod reads them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class CsvReader {
public:
    CsvReader(const std::string& text, char delimiter) {
        std::istringstream lines(text);
        std::string line;
        if (std::getline(lines, line)) names = Split(line, delimiter);
        while (std::getline(lines, line)) rows.push_back(Split(line, delimiter));
    }

    static std::vector<std::string> Split(const std::string& line, char delimiter) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == delimiter && !quoted) {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        return fields;
    }

    // The number in the column's field of the row (0 = first data line).
    double Number(const std::string& column, std::size_t row) const {
        const std::string& text = Text(column, row);
        if (text == "NA") return std::numeric_limits<double>::quiet_NaN();
        if (text == "Inf") return std::numeric_limits<double>::infinity();
        if (text == "-Inf") return -std::numeric_limits<double>::infinity();
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        EXPECT_TRUE(!text.empty() && *end == '\0') << column << " row " << row << ": \"" << text << "\"";
        return value;
    }

    const std::string& Text(const std::string& column, std::size_t row) const {
        static const std::string missing = "<no such field>";
        std::size_t at = 0;
        while (at < names.size() && names[at] != column) ++at;
        if (at == names.size() || row >= rows.size() || at >= rows[row].size()) {
            ADD_FAILURE() << "no field " << column << " in row " << row;
            return missing;
        }
        return rows[row][at];
    }

    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};
