#pragma once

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

#include "mpfile/TByteSource.h"
#include "mpfile/TextToDouble.h"

// Reads a stream line by line in large chunks. A line ends at a line feed or
// at the end of the stream, and a carriage return at its end is dropped.
// kTextToDoubleReadAhead bytes can be read from the start of every line.
//
// After the first chunk, the next chunk is read (and decompressed) by a
// helper thread while the caller works through the current one; the helper
// has ended when the reader is destroyed, also after an exception. The
// stream must outlive the reader. Not for use from several threads at once.
class TLineReader {
public:
    explicit TLineReader(std::istream& in);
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

    // The number of the line returned last, counted from 1.
    std::int64_t Number() const { return number; }

    // Whether the stream is gzip-compressed; known after the first line.
    bool Compressed() const { return source.Compressed(); }

private:
    // The bytes after the text in the buffer, which can be read but play no
    // part.
    static constexpr std::size_t kPadding = 32;
    static_assert(kPadding >= kTextToDoubleReadAhead, "a number is read ahead from the start of a line");

    // A chunk read ahead: its bytes start at offset kCarry of its buffer,
    // so that the unfinished line of the chunk before can go in front.
    struct Chunk {
        std::vector<char> bytes;
        std::size_t count = 0;
    };

    // The first line feed from first up to last, or nullptr. Lines of model
    // results are short: the kPadding bytes at first, which can be read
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
        if (left < kPadding) feeds &= (std::uint32_t{1} << left) - 1;
        if (feeds != 0) return first + __builtin_ctz(feeds);
        if (left <= kPadding) return nullptr;
        return static_cast<const char*>(std::memchr(first + kPadding, '\n', left - kPadding));
#else
        return static_cast<const char*>(std::memchr(first, '\n', left));
#endif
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
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
    std::int64_t number = 0;
    Chunk spare;
    std::future<void> reading;
};
