#include "mpfile/TMPParser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "model/TValueArena.h"
#include "mpfile/TextToDouble.h"

namespace {

// Reads a stream line by line in large blocks. A line ends at a line feed or
// at the end of the stream, and a carriage return at its end is dropped.
// kTextToDoubleReadAhead bytes can be read from the start of every line.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in(in), buffer(kBlockSize + kTextToDoubleReadAhead) {}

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
        errno = 0;
        in.read(buffer.data() + end, static_cast<std::streamsize>(buffer.size() - kTextToDoubleReadAhead - end));
        end += static_cast<std::size_t>(in.gcount());
        if (in.bad() || (in.fail() && !in.eof())) {
            throw std::runtime_error(std::string("cannot read") + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
        }
        atEnd = in.eof();
    }

    std::istream& in;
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

// The value of a year line from a LineReader: its first blank-separated word,
// converted like atof. Throws when the line holds no word.
double ReadYearValue(std::string_view line, std::int64_t lineNumber) {
    std::size_t begin = 0;
    while (begin < line.size() && line[begin] == ' ') ++begin;
    if (begin == line.size()) Fail(lineNumber, "year line without a value");
    const std::string_view rest = line.substr(begin);
    // No number holds a blank, so a word that starts with a digit converts
    // as the rest of the line does, and the end of the word need not be
    // sought. Other words may start with white space that atof would skip
    // together with the blank after it: they are cut at their end.
    if (rest.front() >= '0' && rest.front() <= '9') return TextToDoubleReadingAhead(rest);
    return TextToDouble(rest.substr(0, rest.find(' ')));
}

// A new patch from a patch line, its values kept in the arena (null for
// operator new); throws std::invalid_argument for fewer than three fields.
TPatch* NewPatch(const std::string& line, std::shared_ptr<TValueArena> arena) {
    std::vector<std::string> fields;
    TMPParser::Tokenize(line, fields, ",");
    if (fields.size() < 3) throw std::invalid_argument("patch line needs a name, X and Y");
    return new TPatch(fields[0], "", TextToDouble(fields[1]), TextToDouble(fields[2]), std::move(arena));
}

// Reads the aggregate block and one block per patch. patchNames[i] is the
// name on patch line i + 1.
void ReadPopulationSection(LineReader& lines, TPatches& patches, const std::vector<std::string>& patchNames,
                           std::int32_t startYear) {
    std::string_view line;
    std::int64_t yearsPerBlock = 0;
    for (;;) {
        if (!lines.Next(line)) {
            if (patches.GetNumPatches() > 0)
                Fail(lines.Number() + 1, "end of file before the first population block (no line with \"Pop.\" after \"Pop. ALL\")");
            return;
        }
        if (Contains(line, "Pop.")) break;
        ++yearsPerBlock;
    }
    const std::int32_t numPatches = patches.GetNumPatches();
    if (numPatches < 1) return;
    if (startYear + yearsPerBlock - 1 > std::numeric_limits<std::int32_t>::max())
        Fail(lines.Number(), std::to_string(yearsPerBlock) + " years from start year " + std::to_string(startYear) +
                                 " go past the last year " + std::to_string(std::numeric_limits<std::int32_t>::max()));

    std::vector<double> blockValues(static_cast<std::size_t>(yearsPerBlock));
    for (std::int32_t block = 0; block < numPatches; ++block) {
        const long number = ReadPatchNumber(line);
        const bool known = number >= 1 && static_cast<unsigned long>(number) <= patchNames.size();
        TPatch* patch = patches.GetPatch(known ? patchNames[static_cast<std::size_t>(number) - 1] : std::string());
        double* value = blockValues.data();
        const std::size_t given = lines.ForNextLines(blockValues.size(), [&value](std::string_view yearLine, std::int64_t lineNumber) {
            *value++ = ReadYearValue(yearLine, lineNumber);
        });
        if (given < blockValues.size())
            Fail(lines.Number() + 1, "end of file in the population block of patch \"" + patch->GetName() + "\" after " +
                                         std::to_string(given) + " of " + std::to_string(yearsPerBlock) + " year lines");
        patch->SetYears(startYear, blockValues.data(), blockValues.size());
        if (!lines.Next(line) && block + 1 < numPatches)
            Fail(lines.Number() + 1, "end of file after " + std::to_string(block + 1) + " of " + std::to_string(numPatches) +
                                         " population blocks");
    }
}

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
    auto patches = std::make_unique<TPatches>();
    // The values of this load share one arena; the memory ahead of them is
    // mapped only until this call returns or throws.
    const auto arena = std::make_shared<TValueArena>();
    const TValueArena::MappingAhead mappingAhead(*arena);
    LineReader lines(in);
    std::vector<std::string> patchNames;
    bool resolutionFound = false;
    bool inPatchSection = false;
    bool patchSectionEnded = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (!resolutionFound && Contains(line, "km")) {
            patches->SetResolution(ReadResolution(line));
            resolutionFound = true;
        }
        if (inPatchSection ||
            (!patchSectionEnded && (Contains(line, ".KCH") || Contains(line, "Pop") || Contains(line, ".DCH")))) {
            if (Contains(line, "Migration")) {
                inPatchSection = false;
                patchSectionEnded = true;
            } else {
                std::unique_ptr<TPatch> patch;
                try {
                    patch.reset(NewPatch(std::string(line), arena));
                } catch (const std::invalid_argument& e) {
                    Fail(lines.Number(), e.what());
                }
                patchNames.push_back(patch->GetName());
                patches->AddPatch(patch.release());
                inPatchSection = true;
            }
        }
        if (Contains(line, "Pop. ALL")) {
            ReadPopulationSection(lines, *patches, patchNames, startYear);
            break;
        }
    }
    return patches.release();
}

TPatches* TMPParser::LoadMP(std::string path, std::int32_t startYear) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
    try {
        return LoadMP(in, startYear);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}
