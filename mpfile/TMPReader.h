#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mpfile/TLineReader.h"
#include "mpfile/TMPConsumer.h"
#include "mpfile/TMPParser.h"

// One reading of an MP file, handing what it finds to a consumer: the one
// place where the file format is parsed. It throws TMPFileError for a
// damaged file as TMPParser::LoadMP describes, with the same messages.
// Neither the stream nor the consumer is owned; both must outlive the
// reader. A reader is used by one thread; it ends the helper thread of its
// line reader before it is destroyed.
class TMPReader {
public:
    // What a patch line gives.
    struct PatchFields {
        std::string name;
        double x;
        double y;
    };

    TMPReader(std::istream& in, std::int32_t startYear, TMPParser::LoadSummary& summary, TMPConsumer& consumer);
    TMPReader(const TMPReader&) = delete;
    TMPReader& operator=(const TMPReader&) = delete;

    // Reads the file up to the end of its population section (or to its
    // end without one) and fills the summary; call once.
    void Read();

    // The fields of a patch line "name,X,Y[,...]"; throws
    // std::invalid_argument for fewer than three fields.
    static PatchFields ParsePatchLine(const std::string& line);

    // Opens the file at the path and calls read with it; throws
    // TMPFileError when it cannot be opened, and for a std::runtime_error
    // that read throws (TMPFileError::AtPath).
    static void ReadFile(const std::string& path, const std::function<void(std::istream&)>& read);

private:
    // Where the patch section began and the marker that began it.
    struct SectionStart {
        std::int64_t line;
        const char* marker;
        std::string text;
    };

    // A year value that does not start with a number, and its line.
    struct NotANumber {
        std::string word;
        std::int64_t lineNumber;
    };

    void AddPatchLine(std::string_view line);
    void ReadPopulationSection();
    // Reads the year lines of a block into values, as many as it holds, and
    // returns how many there were.
    template <class Value, class Convert>
    std::size_t ReadBlock(std::vector<Value>& values, Convert convert);
    std::size_t FindBlockPatch(std::string_view header, std::int64_t headerLine, std::vector<std::int64_t>& blockLines,
                               const std::string* previous);
    template <class Convert>
    static auto ReadYearValue(std::string_view line, std::int64_t lineNumber, Convert convert);
    [[noreturn]] void FailOnYearValue(const NotANumber& value, const std::string& patch, std::size_t position,
                                      std::int64_t headerLine) const;

    TLineReader lines;
    const std::int32_t startYear;
    TMPParser::LoadSummary& summary;
    TMPConsumer& consumer;
    // patchNames[i] and patchLineNumbers[i]: the name on patch line i + 1
    // and the line of the file it stands on; patchIndex finds i by name.
    std::vector<std::string> patchNames;
    std::vector<std::int64_t> patchLineNumbers;
    std::unordered_map<std::string, std::size_t> patchIndex;
    SectionStart sectionStart{0, "", ""};
    std::int64_t aggregateLine = 0;
};
