#pragma once

#include <string>

#include "analysis/TYearTable.h"

// The table of one group of files (a scenario, a set of replicate runs) over
// the years, as the summaries across files give it: the group's name and a
// table whose years are those that the group's files hold. Plain data.
struct TGroupTable {
    std::string group;
    TYearTable::Table table;
};
