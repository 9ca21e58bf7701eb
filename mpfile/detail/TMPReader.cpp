#include "mpfile/detail/TMPReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

#include "model/detail/TMessageText.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/detail/TYearLineScanner.h"
#include "mpfile/detail/TextToDouble.h"

namespace {

[[noreturn]] void Fail(std::int64_t lineNumber, const std::string& message) {
    throw TMPFileError("line " + std::to_string(lineNumber) + ": " + message, "", lineNumber);
}

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Text of the file in double quotes for a message, cut after 60 bytes.
std::string Quote(std::string_view text) { return TMessageText::Quoted(text, 60); }

// The resolution: the last blank-separated word of the text before the first
// 'k' or 'm' of the line, or 0.0 when there is no such word.
double ReadResolution(std::string_view line) {
    std::vector<std::string> pieces;
    TMPReader::Tokenize(std::string(line), pieces, "km");
    if (pieces.empty()) return 0.0;
    std::vector<std::string> words;
    TMPReader::Tokenize(pieces.front(), words, " ");
    return words.empty() ? 0.0 : TextToDouble(words.back());
}

// The patch number of a block header: the second piece split at '.' and
// ' ', converted like atol; 0 (never a patch number) without one.
long ReadPatchNumber(std::string_view header) {
    std::vector<std::string> pieces;
    TMPReader::Tokenize(std::string(header), pieces, ". ");
    return pieces.size() < 2 ? 0 : std::strtol(pieces[1].c_str(), nullptr, 10);
}

// The marker that starts the patch section, or nullptr when the line holds
// none.
const char* FindPatchSectionMarker(std::string_view line) {
    for (const char* marker : {".KCH", "Pop", ".DCH"})
        if (Contains(line, marker)) return marker;
    return nullptr;
}

static_assert(TLineReader::kPadding >= TYearLineScanner::kReadAhead, "the scanner reads ahead of the text");
static_assert(TLineReader::kPadding >= kTextToDoubleReadAhead, "a plain word is converted reading ahead");

// Converts the word of a year value for TMPConsumer::Values::Numbers;
// readingAhead: whether kTextToDoubleReadAhead bytes can be read from its
// start. Plain: a word that the scanner found to be a plain decimal.
struct ConvertNumber {
    double operator()(std::string_view word, bool readingAhead) const {
        return readingAhead ? TextToDoubleReadingAhead(word) : TextToDouble(word);
    }
    double Plain(const char* word, std::size_t length, std::size_t point, bool nonzero) const {
        return nonzero ? PlainDecimalToDouble(std::string_view(word, length), point) : 0.0;
    }
};

// As ConvertNumber, for TMPConsumer::Values::Nonzero: 1 when the value is
// unequal to 0.0.
struct ConvertNonzero {
    std::uint8_t operator()(std::string_view word, bool readingAhead) const {
        return readingAhead ? IsNonzeroReadingAhead(word) : TextToDouble(word) != 0.0;
    }
    std::uint8_t Plain(const char*, std::size_t, std::size_t, bool nonzero) const { return nonzero; }
};

// Whether helper threads may share the work: not when the options say so,
// nor when the process may run on one processor only (taskset, a container
// of one core), where they would only take turns with the caller.
bool UseHelpers(const TLoadOptions& options) {
    if (options.threads == 1) return false;
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed) > 1;
#endif
    return std::thread::hardware_concurrency() != 1;
}

}  // namespace

TMPReader::TMPReader(std::istream& in, std::int32_t startYear, TLoadSummary& summary, TMPConsumer& consumer,
                     const TLoadOptions& options)
    : helpers(UseHelpers(options)),
      lines(in, helpers, options.bytesRead),
      startYear(startYear),
      summary(summary),
      consumer(consumer) {}

void TMPReader::Read() {
    summary = TLoadSummary();
    bool resolutionFound = false;
    bool inPatchSection = false;
    bool patchSectionEnded = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (!resolutionFound && Contains(line, "km")) {
            consumer.OnResolution(ReadResolution(line));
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
}

void TMPReader::Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters) {
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::size_t stop = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiters, stop);
    }
}

TMPReader::PatchFields TMPReader::ParsePatchLine(const std::string& line) {
    std::vector<std::string> fields;
    Tokenize(line, fields, ",");
    if (fields.size() < 3) throw std::invalid_argument("patch line needs a name, X and Y");
    return {std::move(fields[0]), TextToDouble(fields[1]), TextToDouble(fields[2])};
}

void TMPReader::ReadFile(const std::string& path, const std::function<void(std::istream&)>& read) {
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
            throw TMPFileError(TMessageText::Escaped(path) + ": cannot read: " + std::strerror(EISDIR), path, 0,
                               EISDIR);
#endif
        throw TMPFileError(TMessageText::Escaped(path) + ": cannot open: " + std::strerror(error), path, 0, error);
    }
    try {
        read(in);
    } catch (const std::system_error&) {
        throw;  // a thread that could not start: no fault of the file
    } catch (const std::runtime_error& e) {
        throw TMPFileError::AtPath(path, e);
    }
}

void TMPReader::AddPatchLine(std::string_view line) {
    PatchFields patch;
    try {
        patch = ParsePatchLine(std::string(line));
    } catch (const std::invalid_argument& e) {
        Fail(lines.Number(), std::string(e.what()) + "; the patch section began on line " +
                                 std::to_string(sectionStart.line) + ", the first line that contains \"" +
                                 sectionStart.marker + "\" (" + Quote(sectionStart.text) +
                                 "), and every line up to one that contains \"Migration\" is read as a patch");
    }
    const auto [first, added] = patchIndex.emplace(patch.name, patchNames.size());
    if (!added)
        Fail(lines.Number(), "patch " + Quote(patch.name) + " appears again (first on line " +
                                 std::to_string(patchLineNumbers[first->second]) + "); patch names must be unique");
    patchNames.push_back(patch.name);
    patchLineNumbers.push_back(lines.Number());
    consumer.OnPatch(std::move(patch.name), patch.x, patch.y);
    ++summary.patchLines;
}

// The value of a year line: its first blank-separated word, given to
// convert(word, readingAhead). Throws NotANumber when the word starts with
// nothing that atof would convert, and fails when the line holds no word.
template <class Convert>
auto TMPReader::ReadYearValue(std::string_view line, std::int64_t lineNumber, Convert convert) {
    std::size_t begin = 0;
    while (begin < line.size() && line[begin] == ' ') ++begin;
    if (begin == line.size()) Fail(lineNumber, "year line without a value");
    const std::string_view rest = line.substr(begin);
    // No number holds a blank, so a word that starts with a digit converts
    // as the rest of the line does, and the end of the word need not be
    // sought. Other words may start with white space that atof would skip
    // together with the blank after it: they are cut at their end.
    if (rest.front() >= '0' && rest.front() <= '9') return convert(rest, true);
    const std::string_view word = rest.substr(0, rest.find(' '));
    if (!StartsWithNumber(word)) throw NotANumber{std::string(word), lineNumber};
    return convert(word, false);
}

template <class Value, class Convert, class ForLines>
std::size_t TMPReader::ConvertLines(Value* values, std::size_t patch, std::int64_t headerLine, Convert convert,
                                    ForLines forLines) const {
    try {
        return forLines(
            [&values, convert](const char* word, std::size_t length, std::size_t point, bool nonzero) {
                *values++ = convert.Plain(word, length, point, nonzero);
            },
            [&values, convert](std::string_view yearLine, std::int64_t lineNumber) {
                *values++ = ReadYearValue(yearLine, lineNumber, convert);
            });
    } catch (const NotANumber& e) {
        FailOnYearValue(e, patchNames[patch], static_cast<std::size_t>(e.lineNumber - headerLine), headerLine);
    }
}

template <class Value, class Convert>
std::size_t TMPReader::ReadBlock(Value* values, std::size_t count, std::size_t patch, std::int64_t headerLine,
                                 Convert convert) {
    return ConvertLines(values, patch, headerLine, convert, [this, count](auto take, auto each) {
        std::size_t given = 0;
        while (given < count) {
            given += lines.ScanLines([&](const char*& first, const char* last) {
                const std::int64_t firstNumber = lines.Number() + 1;
                const auto leave = [&each, firstNumber](std::string_view line, std::size_t index) {
                    each(line, firstNumber + static_cast<std::int64_t>(index));
                };
                return TYearLineScanner::Scan(first, last, count - given, take, leave);
            });
            if (given == count || lines.ForNextLines(1, each) == 0) break;
            ++given;
        }
        return given;
    });
}

template <class Value, class Convert>
std::size_t TMPReader::QueueBlock(Value* values, std::size_t count, std::size_t patch, std::int64_t headerLine,
                                  TSharedTasks& tasks, Convert convert) {
    // Runs of this many lines keep both threads busy to the end of a chunk.
    constexpr std::size_t kRunLines = 1024;
    std::size_t given = 0;
    while (given < count) {
        TLineReader::Run run;
        if (lines.TakeLines(std::min(count - given, kRunLines), run) == 0) {
            tasks.Finish();
            if (!lines.ReadMore()) break;
            continue;
        }
        tasks.Add(run.firstNumber, [this, run, into = values + given, patch, headerLine, convert] {
            ConvertLines(into, patch, headerLine, convert, [&run](auto take, auto each) {
                const auto scan = [&take, &each](const char*& first, const char* last, std::size_t lineCount,
                                                 std::int64_t firstNumber) {
                    const auto leave = [&each, firstNumber](std::string_view line, std::size_t index) {
                        each(line, firstNumber + static_cast<std::int64_t>(index));
                    };
                    return TYearLineScanner::Scan(first, last, lineCount, take, leave);
                };
                return TLineReader::ScanRun(run, scan, each);
            });
        });
        given += run.count;
    }
    return given;
}

void TMPReader::ReadPopulationSection() {
    aggregateLine = lines.Number();
    std::string_view line;
    std::int64_t yearsPerBlock = 0;
    for (;;) {
        if (!lines.Next(line)) {
            if (!patchNames.empty())
                Fail(lines.Number() + 1,
                     "end of file before the first population block (no line with \"Pop.\" after \"Pop. ALL\")");
            return;
        }
        if (Contains(line, "Pop.")) break;
        ++yearsPerBlock;
    }
    summary.yearsPerBlock = yearsPerBlock;
    if (patchNames.empty()) return;
    if (startYear + yearsPerBlock - 1 > std::numeric_limits<std::int32_t>::max())
        Fail(lines.Number(), std::to_string(yearsPerBlock) + " years from start year " + std::to_string(startYear) +
                                 " go past the last year " + std::to_string(std::numeric_limits<std::int32_t>::max()));
    consumer.OnYearsPerBlock(yearsPerBlock);
    // Flags that the tasks may write: made before them, so that it outlives
    // them also when an exception passes.
    std::vector<std::uint8_t> batchNonzero;
    std::optional<TSharedTasks> tasks;
    if (helpers) {
        try {
            tasks.emplace();
        } catch (const std::system_error&) {
            // no thread to spare: the values are converted here
        }
    }
    if (!tasks) {
        ReadBlocks(line, nullptr, batchNonzero);
        return;
    }
    try {
        ReadBlocks(line, &*tasks, batchNonzero);
        tasks->Finish();
    } catch (...) {
        // A failure of a task comes before any found here in the order of
        // the file: the tasks hold only lines before the current one.
        tasks->Finish();
        throw;
    }
}

void TMPReader::ReadBlocks(std::string_view line, TSharedTasks* tasks, std::vector<std::uint8_t>& batchNonzero) {
    const std::size_t numPatches = patchNames.size();
    const bool numbers = consumer.Wanted() == TMPConsumer::Values::Numbers;
    const auto blockSize = static_cast<std::size_t>(summary.yearsPerBlock);
    // The nonzero flags of a batch of blocks are handed on once the tasks
    // that write them have finished; with tasks, a batch holds about this
    // many flags, so that the threads seldom wait for each other.
    constexpr std::size_t kBatchFlags = std::size_t{1} << 18;
    const std::size_t batchBlocks =
        tasks != nullptr ? std::max<std::size_t>(1, kBatchFlags / std::max<std::size_t>(blockSize, 1)) : 1;
    batchNonzero.assign(numbers ? 0 : std::min(batchBlocks, numPatches) * blockSize, 0);
    std::vector<std::size_t> batchPatches;
    std::vector<std::int64_t> blockLines(numPatches, 0);
    const std::string* previous = nullptr;
    for (std::size_t block = 0; block < numPatches; ++block) {
        const std::int64_t headerLine = lines.Number();
        const std::size_t patch = FindBlockPatch(line, headerLine, blockLines, previous);
        std::size_t given = 0;
        if (!numbers) {
            std::uint8_t* const flags = batchNonzero.data() + batchPatches.size() * blockSize;
            given = tasks != nullptr ? QueueBlock(flags, blockSize, patch, headerLine, *tasks, ConvertNonzero())
                                     : ReadBlock(flags, blockSize, patch, headerLine, ConvertNonzero());
        } else {
            double* const values = consumer.OnNumbersBlock(patch, blockSize);
            given = tasks != nullptr ? QueueBlock(values, blockSize, patch, headerLine, *tasks, ConvertNumber())
                                     : ReadBlock(values, blockSize, patch, headerLine, ConvertNumber());
        }
        if (given < blockSize)
            Fail(lines.Number() + 1, "end of file in the population block of patch " + Quote(patchNames[patch]) + " after " +
                                         std::to_string(given) + " of " + std::to_string(blockSize) + " year lines");
        if (!numbers) {
            batchPatches.push_back(patch);
            if (batchPatches.size() * blockSize == batchNonzero.size() || block + 1 == numPatches) {
                if (tasks != nullptr) tasks->Finish();
                for (std::size_t i = 0; i < batchPatches.size(); ++i)
                    consumer.OnNonzeroBlock(batchPatches[i], batchNonzero.data() + i * blockSize, blockSize);
                batchPatches.clear();
            }
        }
        previous = &patchNames[patch];
        bool more = false;
        if (tasks == nullptr) {
            more = lines.Next(line);
        } else {
            // A damaged value ends the reading early; a header line that
            // is not wholly in the buffer is read once the tasks finish.
            if (tasks->Failed()) tasks->Finish();
            more = lines.TakeLine(line);
            if (!more) {
                tasks->Finish();
                more = lines.Next(line);
            }
        }
        if (!more && block + 1 < numPatches)
            Fail(lines.Number() + 1, "end of file after " + std::to_string(block + 1) + " of " +
                                         std::to_string(numPatches) + " population blocks");
    }
}

// The patch that the block header on line headerLine names, after the block
// of the patch named previous (nullptr for the first block). blockLines[i] is
// the header line of the block read for patch line i + 1, 0 while none was.
std::size_t TMPReader::FindBlockPatch(std::string_view header, std::int64_t headerLine,
                                      std::vector<std::int64_t>& blockLines, const std::string* previous) {
    const long number = ReadPatchNumber(header);
    if (number < 1 || static_cast<unsigned long>(number) > patchNames.size()) {
        std::string message = "block header " + Quote(header) + " names no patch: the file has " +
                              std::to_string(patchNames.size()) + " patch lines, numbered from 1";
        if (previous != nullptr && !Contains(header, "Pop."))
            message += "; a header such as \"Pop. 1\" was expected here, after the " +
                       std::to_string(summary.yearsPerBlock) + " year lines of the block of patch " + Quote(*previous) +
                       ", which may have more year lines than the aggregate block";
        Fail(headerLine, message);
    }
    const std::size_t index = static_cast<std::size_t>(number) - 1;
    if (blockLines[index] != 0)
        Fail(headerLine, "second population block for patch " + Quote(patchNames[index]) + " (number " +
                             std::to_string(number) + "; its first block began on line " +
                             std::to_string(blockLines[index]) + ")");
    blockLines[index] = headerLine;
    return index;
}

// Fails for the value of year line `position` (from 1) of the block of the
// patch whose header is on line headerLine.
void TMPReader::FailOnYearValue(const NotANumber& value, const std::string& patch, std::size_t position,
                                std::int64_t headerLine) const {
    const std::size_t yearsPerBlock = static_cast<std::size_t>(summary.yearsPerBlock);
    if (value.word.compare(0, 4, "Pop.") == 0)
        Fail(value.lineNumber, "the population block of patch " + Quote(patch) + " (line " +
                                   std::to_string(headerLine) + ") ends after " + std::to_string(position - 1) +
                                   " year lines, fewer than the " + std::to_string(yearsPerBlock) +
                                   " lines of the aggregate block after \"Pop. ALL\" (line " +
                                   std::to_string(aggregateLine) + ")");
    Fail(value.lineNumber, "population " + Quote(value.word) + " is not a number (year line " +
                               std::to_string(position) + " of " + std::to_string(yearsPerBlock) +
                               " in the block of patch " + Quote(patch) + ")");
}
