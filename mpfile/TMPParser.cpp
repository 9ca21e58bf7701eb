/*
 * Every public TMPParser member forwards to TMPReader, which parses the format, and to
 * TCollectionBuilder, which assembles the collection. The shorter LoadMP overloads supply a
 * throwaway summary and default options, so every load ends in the stream overload that takes
 * options. The path overload reaches that same overload through TMPReader::ReadFile.
 */
#include "mpfile/TMPParser.h"

#include <memory>
#include <utility>

#include "mpfile/detail/TCollectionBuilder.h"
#include "mpfile/detail/TMPReader.h"

void TMPParser::Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters) {
    TMPReader::Tokenize(text, tokens, delimiters);
}

// The parsed fields are moved into a heap patch with an empty label, and the caller must delete
// it.
TPatch* TMPParser::ParsePatchLine(std::string line) {
    TMPReader::PatchFields fields = TMPReader::ParsePatchLine(line);
    return new TPatch(std::move(fields.name), "", fields.x, fields.y);
}

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear) {
    // This summary is filled and then discarded; callers that need it use the summary overloads.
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
    // The reader hands what it parses to the builder. Release is reached only when Read returns
    // without throwing, so no collection is handed out on a failure.
    TMPReader(in, startYear, summary, builder, options).Read();
    return builder.Release();
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary,
                            const LoadOptions& options) {
    TPatches* patches = nullptr;
    // ReadFile opens the path and calls this lambda with the stream. A runtime_error from the load
    // comes back as a TMPFileError with the path in front, and patches stays null unless the load
    // returned.
    TMPReader::ReadFile(path, [&](std::istream& in) { patches = LoadMP(in, startYear, summary, options); });
    return patches;
}
