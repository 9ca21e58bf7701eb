#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <istream>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "mpfile/detail/TByteSource.h"
#include "mpfile/detail/TextToDouble.h"

// Reads a stream line by line in large chunks. A line ends at a line feed or
// at the end of the stream, and a carriage return at its end is dropped.
// kTextToDoubleReadAhead bytes can be read from the start of every line.
//
// With readAhead, after the first chunk the next chunk is read (and
// decompressed) by a helper thread while the caller works through the
// current one; the helper has ended when the reader is destroyed, also after
// an exception. When the helper cannot start, the reader goes on without. Without it, every chunk is read by the caller when needed,
// into one buffer. The stream must outlive the reader. Not for use from
// several threads at once; ForEachLine may run on any thread.
class TLineReader {
public:
    // Whole lines that lie in the reader's buffer: count lines from line
    // firstNumber on, in the text [first, last), every line but the last of
    // the stream ended by a line feed. kPadding bytes after last can be read.
    struct Run {
        const char* first = nullptr;
        const char* last = nullptr;
        std::size_t count = 0;
        std::int64_t firstNumber = 0;
    };

    // With bytesRead, the bytes read from the stream are added to it
    // (TLoadOptions::bytesRead).
    explicit TLineReader(std::istream& in, bool readAhead = true, std::atomic<std::uint64_t>* bytesRead = nullptr);
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;
    ~TLineReader();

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
                const char* const feed = FindLineFeed(first, last);
                if (feed == nullptr) break;
                each(LineBetween(first, feed), ++lineNumber);
                first = feed + 1;
            }
            begin = static_cast<std::size_t>(first - buffer.data());
            number = lineNumber;
            if (given == count || !NextAfterFill(line)) break;
            each(line, number);
            ++given;
        }
        return given;
    }

    // Takes up to count next lines that lie wholly in the buffer, without
    // reading from the stream, as one run, and returns how many (0 when the
    // next line does not lie wholly there, or at the end of the stream).
    // The run's text stays valid until the reader next reads: ReadMore, or
    // Next or ForNextLines for a line that does not lie wholly in the buffer.
    std::size_t TakeLines(std::size_t count, Run& run) {
        const char* const first = buffer.data() + begin;
        const char* const last = buffer.data() + end;
        std::size_t found = 0;
        run = Run{first, SkipLines(first, last, count, found), found, number + 1};
        if (run.count < count && atEnd && run.last < last) {  // the last line, without a line feed
            run.last = last;
            ++run.count;
        }
        begin = static_cast<std::size_t>(run.last - buffer.data());
        number += static_cast<std::int64_t>(run.count);
        return run.count;
    }

    // As TakeLines for one line: the next line when it lies wholly in the
    // buffer, valid as a run's text is; false when it does not.
    bool TakeLine(std::string_view& line) {
        Run run;
        if (TakeLines(1, run) == 0) return false;
        ForEachLine(run, [&line](std::string_view taken, std::int64_t) { line = taken; });
        return true;
    }

    // Hands the unread text in the buffer to scan(first, last), which takes
    // whole lines from first, moves first past them and returns how many it
    // took; kPadding bytes after last can be read. Returns what scan
    // returns. Reads nothing from the stream.
    template <class Scan>
    std::size_t ScanLines(Scan scan) {
        const char* first = buffer.data() + begin;
        const std::size_t taken = scan(first, static_cast<const char*>(buffer.data() + end));
        begin = static_cast<std::size_t>(first - buffer.data());
        number += static_cast<std::int64_t>(taken);
        return taken;
    }

    // Reads the next chunk of the stream behind the unread text; false, and
    // nothing read, once the stream has ended. Ends the validity of runs.
    bool ReadMore() {
        if (atEnd) return false;
        Fill();
        return true;
    }

    // Calls scan(first, last, count, firstNumber) on the run as ScanLines
    // does, with the number of lines still to take and the number of the
    // first of them, and each(line, lineNumber) for each line that scan
    // stops at, as ForNextLines does, until every line of the run is taken;
    // returns how many there were.
    template <class Scan, class Each>
    static std::size_t ScanRun(const Run& run, Scan scan, Each each) {
        const char* first = run.first;
        std::size_t taken = 0;
        while (taken < run.count) {
            taken += scan(first, run.last, run.count - taken, run.firstNumber + static_cast<std::int64_t>(taken));
            if (taken == run.count) break;
            const char* feed = FindLineFeed(first, run.last);
            if (feed == nullptr) feed = run.last;
            each(LineBetween(first, feed), run.firstNumber + static_cast<std::int64_t>(taken));
            first = feed + 1;
            ++taken;
        }
        return run.count;
    }

    // Calls each(line, lineNumber) for each line of the run, as
    // ForNextLines does, and returns how many there were.
    template <class Each>
    static std::size_t ForEachLine(const Run& run, Each each) {
        const char* first = run.first;
        std::int64_t lineNumber = run.firstNumber;
        for (std::size_t given = 0; given < run.count; ++given) {
            const char* feed = FindLineFeed(first, run.last);
            if (feed == nullptr) feed = run.last;
            each(LineBetween(first, feed), lineNumber++);
            first = feed + 1;
        }
        return run.count;
    }

    // The number of the line returned last, counted from 1.
    std::int64_t Number() const { return number; }

    // Whether the stream is gzip-compressed; known after the first line.
    bool Compressed() const { return source.Compressed(); }

    // The bytes after the text in the buffer, which can be read but play no
    // part.
    static constexpr std::size_t kPadding = 64;

private:
    static_assert(kPadding >= kTextToDoubleReadAhead, "a number is read ahead from the start of a line");
    // The bytes at the start of a line that FindLineFeed searches at once.
    static constexpr std::size_t kFirstBytes = 32;

    // A chunk read ahead: its bytes start at offset kCarry of its buffer,
    // so that the unfinished line of the chunk before can go in front.
    struct Chunk {
        std::vector<char> bytes;
        std::size_t count = 0;
    };

    // The first line feed from first up to last, or nullptr. Lines of model
    // results are short: the kFirstBytes bytes at first, which can be read
    // whatever is left of the buffer, are searched at once, and memchr goes
    // on from there.
    static const char* FindLineFeed(const char* first, const char* last) {
        const auto left = static_cast<std::size_t>(last - first);
#ifdef __SSE2__
        const __m128i feed = _mm_set1_epi8('\n');
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16));
        auto feeds = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, feed))) |
                     static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, feed))) << 16;
        if (left < kFirstBytes) feeds &= (std::uint32_t{1} << left) - 1;
        if (feeds != 0) return first + __builtin_ctz(feeds);
        if (left <= kFirstBytes) return nullptr;
        return static_cast<const char*>(std::memchr(first + kFirstBytes, '\n', left - kFirstBytes));
#else
        return static_cast<const char*>(std::memchr(first, '\n', left));
#endif
    }

    // The number of bits set in the word.
    static std::size_t CountBits(std::uint64_t word) {
        word -= (word >> 1) & 0x5555555555555555;
        word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
        word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0F;
        return static_cast<std::size_t>((word * 0x0101010101010101) >> 56);
    }

    // The position after the count-th line feed from first, or after the
    // last one before last when there are fewer (first when there is none);
    // found tells how many were passed.
    static const char* SkipLines(const char* first, const char* last, std::size_t count, std::size_t& found) {
        found = 0;
        const char* after = first;
        if (count == 0) return after;
#ifdef __SSE2__
        // Sixty-four bytes at a time, counting their line feeds without a
        // branch on how many there are; the bytes past last are in the
        // padding and masked out.
        const __m128i feed = _mm_set1_epi8('\n');
        for (const char* at = first; at < last; at += 64) {
            std::uint64_t feeds = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
                feeds |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                             _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed))))
                         << (16 * part);
            }
            const auto left = static_cast<std::size_t>(last - at);
            if (left < 64) feeds &= (std::uint64_t{1} << left) - 1;
            const std::size_t inWord = CountBits(feeds);
            if (found + inWord >= count) {
                for (std::size_t skip = count - found; skip > 1; --skip) feeds &= feeds - 1;
                found = count;
                return at + __builtin_ctzll(feeds) + 1;
            }
            found += inWord;
            if (feeds != 0) after = at + (63 - __builtin_clzll(feeds)) + 1;
        }
#else
        for (; found < count; ++found) {
            const void* feed = std::memchr(after, '\n', static_cast<std::size_t>(last - after));
            if (feed == nullptr) break;
            after = static_cast<const char*>(feed) + 1;
        }
#endif
        return after;
    }

    // The text from first up to stop, without a carriage return at its end.
    static std::string_view LineBetween(const char* first, const char* stop) {
        std::string_view line(first, static_cast<std::size_t>(stop - first));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    // Returns the text from begin up to stop as the next line and moves past
    // the line feed at stop, if there is one.
    void TakeLine(std::size_t stop, std::string_view& line);
    // The next line when it does not end in the buffer: reads on until it
    // does or the stream ends. Kept apart so that the common case stays small.
    [[gnu::noinline]] bool NextAfterFill(std::string_view& line);
    // Appends the next chunk to the unread text, and starts reading the one
    // after it.
    void Fill();
    // Starts the helper that reads the next chunk into spare.
    void ReadAhead();

    TByteSource source;
    bool readAhead;
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
    std::int64_t number = 0;
    Chunk spare;
    std::future<void> reading;
};
