#pragma once

#include <cstdint>

// What a load of an MP file found, for callers that check that a file holds
// results (TMPParser::LoadMP fills it).
struct TLoadSummary {
    std::int64_t lines = 0;           // lines read
    std::int32_t patchLines = 0;      // lines read as patch lines
    std::int64_t yearsPerBlock = 0;   // year lines per population block
    bool populationSection = false;   // a line contains "Pop. ALL"
    bool compressed = false;          // the input was gzip-compressed
};
