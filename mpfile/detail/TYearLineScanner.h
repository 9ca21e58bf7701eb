#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Finds the first word of many year lines at once. A window of 64 bytes
// that starts at a line is classified in one go (line feeds, digits,
// points), sixteen bytes per instruction where SSE2 is there, and every
// line that ends in the window is then judged from the bit masks without
// looking at its bytes one by one: year lines are short, so this costs a
// few instructions a line where reading bytes costs a few a byte.
//
// A line is taken when its first word, after leading blanks, is a plain
// decimal: digits with at most one point and at least one digit, ended by
// anything but a letter e or x (which may continue it as an exponent or a
// hexadecimal number). Such a
// word is what atof converts of the line, and its value is 0.0 exactly
// when it has no digit other than '0' (a word of less than 64 bytes can
// neither overflow nor round to zero). Other lines are handed back to the
// caller as text.
//
// Static members only, without state; safe to call from any thread.
class TYearLineScanner {
public:
    // The bytes that Scan reads from any position before the end of its text.
    static constexpr std::size_t kReadAhead = 64;

    // What 64 bytes of text hold, one bit per byte, the first byte lowest.
    struct Classes {
        std::uint64_t feeds = 0;     // '\n'
        std::uint64_t numeric = 0;   // '0' to '9' and '.'
        std::uint64_t points = 0;    // '.'
        std::uint64_t nonzeros = 0;  // '1' to '9'
    };

    // The classes of the 64 bytes at bytes, byte by byte: the portable path.
    static Classes ClassifyBytes(const char* bytes) {
        Classes classes;
        for (unsigned i = 0; i < 64; ++i) {
            const char c = bytes[i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (c == '\n') classes.feeds |= bit;
            if (c == '.') classes.points |= bit;
            if ((c >= '0' && c <= '9') || c == '.') classes.numeric |= bit;
            if (c >= '1' && c <= '9') classes.nonzeros |= bit;
        }
        return classes;
    }

#ifdef __SSE2__
    // As ClassifyBytes, sixteen bytes at a time.
    static Classes ClassifyVectors(const char* bytes) {
        Classes classes;
        for (unsigned part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            // Signed compares: bytes above 0x7f are negative, below '0'.
            const __m128i belowColon = _mm_cmplt_epi8(v, _mm_set1_epi8(':'));
            const __m128i points = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
            const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), belowColon);
            const __m128i nonzeros = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0')), belowColon);
            const unsigned shift = 16 * part;
            classes.feeds |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))) << shift;
            classes.numeric |= Bits(_mm_or_si128(digits, points)) << shift;
            classes.points |= Bits(points) << shift;
            classes.nonzeros |= Bits(nonzeros) << shift;
        }
        return classes;
    }
#endif

    // The classes of the 64 bytes at bytes, by the fastest path the
    // compiler targets; both paths give the same.
    static Classes Classify(const char* bytes) {
#ifdef __SSE2__
        return ClassifyVectors(bytes);
#else
        return ClassifyBytes(bytes);
#endif
    }

    // Takes year lines from first, at most count of them, each ended by a
    // line feed before last and shorter than 64 bytes, and hands each on in
    // turn: to take(word, length, point, nonzero) when its first word, after
    // leading blanks, is a plain decimal (where the word starts, its length,
    // the position of its point or length without one, and whether its
    // value is unequal to 0.0), else to leave(line, index) (its text without the line feed and
    // a carriage return before it, and how many lines this call took before
    // it). Stops before the first line that does not end before last or is
    // longer; moves first past the lines taken and returns how many there
    // were. kReadAhead bytes are read from any position before last.
    // classify: Classify, or one of the paths it chooses from.
    template <class Take, class Leave, class ClassifyWindow = Classes (*)(const char*)>
    static std::size_t Scan(const char*& first, const char* last, std::size_t count, Take take, Leave leave,
                            ClassifyWindow classify = Classify) {
        std::size_t taken = 0;
        while (taken < count && first < last) {
            const Classes classes = classify(first);
            std::uint64_t feeds = classes.feeds;
            const auto left = static_cast<std::size_t>(last - first);
            if (left < 64) feeds &= (std::uint64_t{1} << left) - 1;
            if (feeds == 0) break;
            unsigned start = 0;  // of the line in the window
            do {
                // The line ends at its feed, which is neither blank nor
                // numeric, so its first word ends at or before the feed.
                unsigned word = start;
                while (first[word] == ' ') ++word;
                const unsigned length = CountTrailingZeros(~classes.numeric >> word);
                const std::uint64_t wordBits = ((std::uint64_t{1} << length) - 1) << word;
                const std::uint64_t points = classes.points & wordBits;
                const char after = static_cast<char>(first[word + length] | 0x20);
                const unsigned feed = CountTrailingZeros(feeds);
                if (points == wordBits || (points & (points - 1)) != 0 || after == 'e' || after == 'x') {
                    std::size_t end = feed;
                    if (end > start && first[end - 1] == '\r') --end;
                    leave(std::string_view(first + start, end - start), taken);
                } else {
                    const unsigned point = points != 0 ? CountTrailingZeros(points) - word : length;
                    take(first + word, std::size_t{length}, std::size_t{point}, (classes.nonzeros & wordBits) != 0);
                }
                ++taken;
                start = feed + 1;
                feeds &= feeds - 1;
            } while (feeds != 0 && taken < count);
            first += start;
        }
        return taken;
    }

private:
#ifdef __SSE2__
    static std::uint64_t Bits(__m128i mask) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(mask)));
    }
#endif

    // The number of zero bits below the lowest bit set; bits must not be 0.
    static unsigned CountTrailingZeros(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }
};
