#include "mpfile/TMPParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "model/TValueArena.h"
#include "mpfile/TByteSource.h"
#include "mpfile/TextToDouble.h"

namespace {

// Reads a stream line by line in large blocks. A line ends at a line feed or
// at the end of the stream, and a carriage return at its end is dropped.
// kTextToDoubleReadAhead bytes can be read from the start of every line.
class LineReader {
public:
    explicit LineReader(std::istream& in) : source(in), buffer(kBlockSize + kTextToDoubleReadAhead) {}

    // The next line, valid until the next call; false at the end of the
    // stream. Throws std::runtime_error when the stream fails.
    bool Next(std::string_view& line) {
        return ForNextLines(1, [&line](std::string_view next, std::int64_t) { line = next; }) == 1;
    }

    // Calls each(line, lineNumber) for each of the next count lines, each
    // line valid during its call, and returns how many there were (fewer
    // than count only at the end of the stream). Throws std::runtime_error
    // when the stream fails.
    template <class Each>
    std::size_t ForNextLines(std::size_t count, Each each) {
        std::size_t given = 0;
        std::string_view line;
        while (given < count) {
            const char* first = buffer.data() + begin;
            const char* const last = buffer.data() + end;
            std::int64_t lineNumber = number;
            for (; given < count; ++given) {
                const void* feed = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
                if (feed == nullptr) break;
                each(LineBetween(first, static_cast<const char*>(feed)), ++lineNumber);
                first = static_cast<const char*>(feed) + 1;
            }
            begin = static_cast<std::size_t>(first - buffer.data());
            number = lineNumber;
            if (given == count || !NextAfterFill(line)) break;
            each(line, number);
            ++given;
        }
        return given;
    }

    // The number of the line returned last, counted from 1.
    std::int64_t Number() const { return number; }

    // Whether the stream is gzip-compressed; known after the first line.
    bool Compressed() const { return source.Compressed(); }

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

    // The text from first up to stop, without a carriage return at its end.
    static std::string_view LineBetween(const char* first, const char* stop) {
        std::string_view line(first, static_cast<std::size_t>(stop - first));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    // Returns the text from begin up to stop as the next line and moves past
    // the line feed at stop, if there is one.
    void TakeLine(std::size_t stop, std::string_view& line) {
        line = LineBetween(buffer.data() + begin, buffer.data() + stop);
        begin = stop < end ? stop + 1 : end;
        ++number;
    }

    // The next line when it does not end in the buffer: reads on until it
    // does or the stream ends. Kept apart so that the common case stays small.
    [[gnu::noinline]] bool NextAfterFill(std::string_view& line) {
        for (;;) {
            if (atEnd) {
                if (begin == end) return false;
                TakeLine(end, line);
                return true;
            }
            const std::size_t searched = end - begin;  // holds no line feed
            Fill();
            const void* feed = std::memchr(buffer.data() + begin + searched, '\n', end - begin - searched);
            if (feed != nullptr) {
                TakeLine(static_cast<const char*>(feed) - buffer.data(), line);
                return true;
            }
        }
    }

    void Fill() {
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (buffer.size() - kTextToDoubleReadAhead - end < kBlockSize) buffer.resize(buffer.size() * 2);
        const std::size_t count = source.Read(buffer.data() + end, buffer.size() - kTextToDoubleReadAhead - end);
        end += count;
        atEnd = count == 0;
    }

    TByteSource source;
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
    std::int64_t number = 0;
};

[[noreturn]] void Fail(std::int64_t lineNumber, const std::string& message) {
    throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + message);
}

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Text of the file in double quotes for a message, cut after 60 bytes, with
// bytes other than printable ASCII written as \xHH.
std::string Quote(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    std::string quoted = "\"";
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            quoted += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
        }
    }
    return quoted + (text.size() > kLongest ? "...\"" : "\"");
}

// The resolution: the last blank-separated word of the text before the first
// 'k' or 'm' of the line, or 0.0 when there is no such word.
double ReadResolution(std::string_view line) {
    std::vector<std::string> pieces;
    TMPParser::Tokenize(std::string(line), pieces, "km");
    if (pieces.empty()) return 0.0;
    std::vector<std::string> words;
    TMPParser::Tokenize(pieces.front(), words, " ");
    return words.empty() ? 0.0 : TextToDouble(words.back());
}

// The patch number of a block header: the second piece split at '.' and
// ' ', converted like atol; 0 (never a patch number) without one.
long ReadPatchNumber(std::string_view header) {
    std::vector<std::string> pieces;
    TMPParser::Tokenize(std::string(header), pieces, ". ");
    return pieces.size() < 2 ? 0 : std::strtol(pieces[1].c_str(), nullptr, 10);
}

// The marker that starts the patch section, or nullptr when the line holds
// none.
const char* FindPatchSectionMarker(std::string_view line) {
    for (const char* marker : {".KCH", "Pop", ".DCH"})
        if (Contains(line, marker)) return marker;
    return nullptr;
}

// A new patch from a patch line, its values kept in the arena (null for
// operator new); throws std::invalid_argument for fewer than three fields.
TPatch* NewPatch(const std::string& line, std::shared_ptr<TValueArena> arena) {
    std::vector<std::string> fields;
    TMPParser::Tokenize(line, fields, ",");
    if (fields.size() < 3) throw std::invalid_argument("patch line needs a name, X and Y");
    return new TPatch(fields[0], "", TextToDouble(fields[1]), TextToDouble(fields[2]), std::move(arena));
}

// One load of an MP file into a new collection.
class Loader {
public:
    Loader(std::istream& in, std::int32_t startYear, TMPParser::LoadSummary& summary)
        : lines(in), startYear(startYear), summary(summary) {}

    TPatches* Load() {
        summary = TMPParser::LoadSummary();
        bool resolutionFound = false;
        bool inPatchSection = false;
        bool patchSectionEnded = false;
        std::string_view line;
        while (lines.Next(line)) {
            if (!resolutionFound && Contains(line, "km")) {
                patches->SetResolution(ReadResolution(line));
                resolutionFound = true;
            }
            const char* marker = inPatchSection || patchSectionEnded ? nullptr : FindPatchSectionMarker(line);
            if (inPatchSection || marker != nullptr) {
                if (Contains(line, "Migration")) {
                    inPatchSection = false;
                    patchSectionEnded = true;
                } else {
                    if (marker != nullptr) sectionStart = {lines.Number(), marker, std::string(line)};
                    AddPatchLine(line);
                    inPatchSection = true;
                }
            }
            if (Contains(line, "Pop. ALL")) {
                summary.populationSection = true;
                ReadPopulationSection();
                break;
            }
        }
        summary.lines = lines.Number();
        summary.compressed = lines.Compressed();
        return patches.release();
    }

private:
    // Where the patch section began and the marker that began it.
    struct SectionStart {
        std::int64_t line;
        const char* marker;
        std::string text;
    };

    void AddPatchLine(std::string_view line) {
        std::unique_ptr<TPatch> patch;
        try {
            patch.reset(NewPatch(std::string(line), arena));
        } catch (const std::invalid_argument& e) {
            Fail(lines.Number(), std::string(e.what()) + "; the patch section began on line " +
                                     std::to_string(sectionStart.line) + ", the first line that contains \"" +
                                     sectionStart.marker + "\" (" + Quote(sectionStart.text) +
                                     "), and every line up to one that contains \"Migration\" is read as a patch");
        }
        if (patches->PatchExists(patch->GetName())) {
            const auto first = std::find(patchNames.begin(), patchNames.end(), patch->GetName()) - patchNames.begin();
            Fail(lines.Number(), "patch " + Quote(patch->GetName()) + " appears again (first on line " +
                                     std::to_string(patchLineNumbers[static_cast<std::size_t>(first)]) +
                                     "); patch names must be unique");
        }
        patchNames.push_back(patch->GetName());
        patchLineNumbers.push_back(lines.Number());
        patches->AddPatch(patch.release());
        ++summary.patchLines;
    }

    // Reads the aggregate block and one block per patch.
    void ReadPopulationSection() {
        aggregateLine = lines.Number();
        std::string_view line;
        std::int64_t yearsPerBlock = 0;
        for (;;) {
            if (!lines.Next(line)) {
                if (patches->GetNumPatches() > 0)
                    Fail(lines.Number() + 1,
                         "end of file before the first population block (no line with \"Pop.\" after \"Pop. ALL\")");
                return;
            }
            if (Contains(line, "Pop.")) break;
            ++yearsPerBlock;
        }
        summary.yearsPerBlock = yearsPerBlock;
        const std::int32_t numPatches = patches->GetNumPatches();
        if (numPatches < 1) return;
        if (startYear + yearsPerBlock - 1 > std::numeric_limits<std::int32_t>::max())
            Fail(lines.Number(), std::to_string(yearsPerBlock) + " years from start year " + std::to_string(startYear) +
                                     " go past the last year " + std::to_string(std::numeric_limits<std::int32_t>::max()));

        std::vector<std::int64_t> blockLines(patchNames.size(), 0);
        std::vector<double> blockValues(static_cast<std::size_t>(yearsPerBlock));
        const TPatch* previous = nullptr;
        for (std::int32_t block = 0; block < numPatches; ++block) {
            const std::int64_t headerLine = lines.Number();
            TPatch* patch = FindBlockPatch(line, headerLine, blockLines, previous);
            double* value = blockValues.data();
            std::size_t given = 0;
            try {
                given = lines.ForNextLines(blockValues.size(), [&value](std::string_view yearLine, std::int64_t lineNumber) {
                    *value++ = ReadYearValue(yearLine, lineNumber);
                });
            } catch (const NotANumber& e) {
                FailOnYearValue(e, *patch, static_cast<std::size_t>(e.lineNumber - headerLine), headerLine);
            }
            if (given < blockValues.size())
                Fail(lines.Number() + 1, "end of file in the population block of patch \"" + patch->GetName() + "\" after " +
                                             std::to_string(given) + " of " + std::to_string(yearsPerBlock) + " year lines");
            patch->SetYears(startYear, blockValues.data(), blockValues.size());
            previous = patch;
            if (!lines.Next(line) && block + 1 < numPatches)
                Fail(lines.Number() + 1, "end of file after " + std::to_string(block + 1) + " of " + std::to_string(numPatches) +
                                             " population blocks");
        }
    }

    // The patch that the block header on line headerLine names, after the
    // block of previous (nullptr for the first block). blockLines[i] is the
    // header line of the block read for patch line i + 1, 0 while none was.
    TPatch* FindBlockPatch(std::string_view header, std::int64_t headerLine, std::vector<std::int64_t>& blockLines,
                           const TPatch* previous) {
        const long number = ReadPatchNumber(header);
        if (number < 1 || static_cast<unsigned long>(number) > patchNames.size()) {
            std::string message = "block header " + Quote(header) + " names no patch: the file has " +
                                  std::to_string(patchNames.size()) + " patch lines, numbered from 1";
            if (previous != nullptr && !Contains(header, "Pop."))
                message += "; a header such as \"Pop. 1\" was expected here, after the " +
                           std::to_string(summary.yearsPerBlock) + " year lines of the block of patch " +
                           Quote(previous->GetName()) + ", which may have more year lines than the aggregate block";
            Fail(headerLine, message);
        }
        const std::size_t index = static_cast<std::size_t>(number) - 1;
        if (blockLines[index] != 0)
            Fail(headerLine, "second population block for patch " + Quote(patchNames[index]) + " (number " +
                                 std::to_string(number) + "; its first block began on line " +
                                 std::to_string(blockLines[index]) + ")");
        blockLines[index] = headerLine;
        return patches->GetPatch(patchNames[index]);
    }

    // A year value that does not start with a number, and its line.
    struct NotANumber {
        std::string word;
        std::int64_t lineNumber;
    };

    // The value of a year line: its first blank-separated word, converted
    // like atof. Throws NotANumber when the word starts with nothing that
    // atof would convert, and fails when the line holds no word.
    static double ReadYearValue(std::string_view line, std::int64_t lineNumber) {
        std::size_t begin = 0;
        while (begin < line.size() && line[begin] == ' ') ++begin;
        if (begin == line.size()) Fail(lineNumber, "year line without a value");
        const std::string_view rest = line.substr(begin);
        // No number holds a blank, so a word that starts with a digit converts
        // as the rest of the line does, and the end of the word need not be
        // sought. Other words may start with white space that atof would skip
        // together with the blank after it: they are cut at their end.
        if (rest.front() >= '0' && rest.front() <= '9') return TextToDoubleReadingAhead(rest);
        const std::string_view word = rest.substr(0, rest.find(' '));
        if (!StartsWithNumber(word)) throw NotANumber{std::string(word), lineNumber};
        return TextToDouble(word);
    }

    // Fails for the value of year line `position` (from 1) of the block of
    // the patch whose header is on line headerLine.
    [[noreturn]] void FailOnYearValue(const NotANumber& value, const TPatch& patch, std::size_t position,
                                      std::int64_t headerLine) const {
        const std::size_t yearsPerBlock = static_cast<std::size_t>(summary.yearsPerBlock);
        if (value.word.compare(0, 4, "Pop.") == 0)
            Fail(value.lineNumber, "the population block of patch " + Quote(patch.GetName()) + " (line " +
                                       std::to_string(headerLine) + ") ends after " + std::to_string(position - 1) +
                                       " year lines, fewer than the " + std::to_string(yearsPerBlock) +
                                       " lines of the aggregate block after \"Pop. ALL\" (line " +
                                       std::to_string(aggregateLine) + ")");
        Fail(value.lineNumber, "population " + Quote(value.word) + " is not a number (year line " +
                                   std::to_string(position) + " of " + std::to_string(yearsPerBlock) +
                                   " in the block of patch " + Quote(patch.GetName()) + ")");
    }

    LineReader lines;
    const std::int32_t startYear;
    TMPParser::LoadSummary& summary;
    std::unique_ptr<TPatches> patches = std::make_unique<TPatches>();
    // The values of this load share one arena; the memory ahead of them is
    // mapped only while the load lasts.
    const std::shared_ptr<TValueArena> arena = std::make_shared<TValueArena>();
    const TValueArena::MappingAhead mappingAhead{*arena};
    // patchNames[i] and patchLineNumbers[i]: the name on patch line i + 1
    // and the line of the file it stands on.
    std::vector<std::string> patchNames;
    std::vector<std::int64_t> patchLineNumbers;
    SectionStart sectionStart{0, "", ""};
    std::int64_t aggregateLine = 0;
};

}  // namespace

void TMPParser::Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters) {
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::size_t stop = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiters, stop);
    }
}

TPatch* TMPParser::ParsePatchLine(std::string line) { return NewPatch(line, nullptr); }

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear) {
    LoadSummary summary;
    return LoadMP(in, startYear, summary);
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear) {
    LoadSummary summary;
    return LoadMP(std::move(path), startYear, summary);
}

TPatches* TMPParser::LoadMP(std::istream& in, std::int32_t startYear, LoadSummary& summary) {
    return Loader(in, startYear, summary).Load();
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary) {
    // The path is UTF-8: Windows opens it in UTF-16, other systems take its
    // bytes as they are.
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        const int error = errno;
#if defined(_WIN32)
        // Windows refuses to open a folder, where other systems fail at its
        // first read: the message is the same on both.
        std::error_code ignored;
        if (std::filesystem::is_directory(file, ignored))
            throw std::runtime_error(path + ": cannot read: " + std::strerror(EISDIR));
#endif
        throw std::runtime_error(path + ": cannot open: " + std::strerror(error));
    }
    try {
        return LoadMP(in, startYear, summary);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}
