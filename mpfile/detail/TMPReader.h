#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mpfile/TLoadOptions.h"
#include "mpfile/TLoadSummary.h"
#include "mpfile/detail/TLineReader.h"
#include "mpfile/detail/TMPConsumer.h"
#include "mpfile/detail/TSharedTasks.h"

// One reading of an MP file, handing what it finds to a consumer: the one
// place where the file format is parsed. It throws TMPFileError for a
// damaged file as TMPParser::LoadMP describes, with the same messages.
// Neither the stream nor the consumer is owned; both must outlive the
// reader. A reader is used by one thread. With helpers, its line reader
// reads ahead on a helper thread, and the year lines are converted (or
// judged zero or not) by the caller and a second helper together;
// every helper has ended when Read returns or throws, or the reader is
// destroyed.
class TMPReader {
public:
    // What a patch line gives.
    struct PatchFields {
        std::string name;
        double x;
        double y;
    };

    // Helper threads as the options say (TLoadOptions::threads).
    TMPReader(std::istream& in, std::int32_t startYear, TLoadSummary& summary, TMPConsumer& consumer,
              const TLoadOptions& options = TLoadOptions());
    TMPReader(const TMPReader&) = delete;
    TMPReader& operator=(const TMPReader&) = delete;

    // Reads the file up to the end of its population section (or to its
    // end without one) and fills the summary; call once.
    void Read();

    // Appends to tokens the maximal runs of text that hold none of the
    // characters of delimiters: a run of delimiters separates, and no piece
    // is empty. Every split of the file's lines is made this way.
    static void Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters);

    // The fields of a patch line "name,X,Y[,...]"; throws
    // std::invalid_argument for fewer than three fields.
    static PatchFields ParsePatchLine(const std::string& line);

    // Opens the file at the path and calls read with it; throws
    // TMPFileError when it cannot be opened, and for a std::runtime_error
    // that read throws (TMPFileError::AtPath), but a std::system_error (a
    // thread that could not start) passes as it is.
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
    // The blocks after the aggregate block, whose header is line; values are
    // converted with the tasks when there are any. batchNonzero: room for
    // the nonzero flags of a batch of blocks, which must outlive the tasks.
    void ReadBlocks(std::string_view line, TSharedTasks* tasks, std::vector<std::uint8_t>& batchNonzero);
    // Reads up to count year lines of the block of the patch whose header is
    // on line headerLine into values, and returns how many there were.
    template <class Value, class Convert>
    std::size_t ReadBlock(Value* values, std::size_t count, std::size_t patch, std::int64_t headerLine,
                          Convert convert);
    // As ReadBlock, handing the conversion of the lines to the tasks, in
    // runs of the text in the line reader's buffer; before the buffer is
    // refilled, the tasks finish.
    template <class Value, class Convert>
    std::size_t QueueBlock(Value* values, std::size_t count, std::size_t patch, std::int64_t headerLine,
                           TSharedTasks& tasks, Convert convert);
    // Converts year lines into values, in the order of the lines that
    // forLines(take, each) hands on: a plain word that the scanner found to
    // take(word, length, point, nonzero), any other line to each(line, lineNumber);
    // returns what forLines returns, and fails on a damaged value as for its
    // position in the block of the patch whose header is on line headerLine.
    template <class Value, class Convert, class ForLines>
    std::size_t ConvertLines(Value* values, std::size_t patch, std::int64_t headerLine, Convert convert,
                             ForLines forLines) const;
    std::size_t FindBlockPatch(std::string_view header, std::int64_t headerLine, std::vector<std::int64_t>& blockLines,
                               const std::string* previous);
    template <class Convert>
    static auto ReadYearValue(std::string_view line, std::int64_t lineNumber, Convert convert);
    [[noreturn]] void FailOnYearValue(const NotANumber& value, const std::string& patch, std::size_t position,
                                      std::int64_t headerLine) const;

    // Whether helper threads share the work (before lines, which reads
    // ahead with one when it is true).
    const bool helpers;
    TLineReader lines;
    const std::int32_t startYear;
    TLoadSummary& summary;
    TMPConsumer& consumer;
    // patchNames[i] and patchLineNumbers[i]: the name on patch line i + 1
    // and the line of the file it stands on; patchIndex finds i by name.
    std::vector<std::string> patchNames;
    std::vector<std::int64_t> patchLineNumbers;
    std::unordered_map<std::string, std::size_t> patchIndex;
    SectionStart sectionStart{0, "", ""};
    std::int64_t aggregateLine = 0;
};
