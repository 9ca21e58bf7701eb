#include "mpfile/TMPParser.h"

#include <memory>
#include <utility>

#include "mpfile/TCollectionBuilder.h"
#include "mpfile/TMPReader.h"

void TMPParser::Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters) {
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::size_t stop = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiters, stop);
    }
}

TPatch* TMPParser::ParsePatchLine(std::string line) {
    TMPReader::PatchFields fields = TMPReader::ParsePatchLine(line);
    return new TPatch(std::move(fields.name), "", fields.x, fields.y);
}

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear) {
    LoadSummary summary;
    return LoadMP(in, startYear, summary);
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear) {
    LoadSummary summary;
    return LoadMP(std::move(path), startYear, summary);
}

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear, LoadSummary& summary) {
    return LoadMP(in, startYear, summary, LoadOptions());
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary) {
    return LoadMP(std::move(path), startYear, summary, LoadOptions());
}

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear, LoadSummary& summary,
                            const LoadOptions& options) {
    TCollectionBuilder builder(startYear);
    TMPReader(in, startYear, summary, builder, options.threads != 1).Read();
    return builder.Release();
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary,
                            const LoadOptions& options) {
    TPatches* patches = nullptr;
    TMPReader::ReadFile(path, [&](std::istream& in) { patches = LoadMP(in, startYear, summary, options); });
    return patches;
}
