#include "mpfile/detail/TLineReader.h"

#include <system_error>
#include <utility>

namespace {

// The size of the first chunk and of those after it, and the room in front
// of a chunk for the unfinished line of the chunk before; a longer line is
// joined by copying. The first chunk is small, so that a short file is read
// at once and a damaged one fails at the same point as with small reads.
constexpr std::size_t kFirstChunkSize = std::size_t{1} << 16;
constexpr std::size_t kChunkSize = std::size_t{1} << 21;
constexpr std::size_t kCarry = std::size_t{1} << 16;

}  // namespace

// The chunk buffers are made full size only when a file needs more than the
// first chunk, so that reading a small file stays cheap.
TLineReader::TLineReader(std::istream& in, bool readAhead, std::atomic<std::uint64_t>* bytesRead)
    : source(in, bytesRead), readAhead(readAhead), buffer(kCarry + kFirstChunkSize + kPadding) {}

TLineReader::~TLineReader() {
    // Waits for the helper; an exception it left is of no interest now.
    if (reading.valid()) reading.wait();
}

void TLineReader::TakeLine(std::size_t stop, std::string_view& line) {
    line = LineBetween(buffer.data() + begin, buffer.data() + stop);
    begin = stop < end ? stop + 1 : end;
    ++number;
}

bool TLineReader::NextAfterFill(std::string_view& line) {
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
            TakeLine(static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data()), line);
            return true;
        }
    }
}

void TLineReader::Fill() {
    const std::size_t unread = end - begin;
    std::size_t count = 0;
    bool more = false;
    if (!reading.valid()) {
        // Read here: the first chunk, so that the helper never starts on a
        // stream whose kind is not yet known, after a short chunk, and every
        // chunk without reading ahead (small while no line has been taken).
        const std::size_t chunkSize = readAhead || number == 0 ? kFirstChunkSize : kChunkSize;
        const std::size_t size = kCarry + unread + chunkSize + kPadding;
        if (buffer.size() < size) buffer.resize(size);
        std::memmove(buffer.data() + kCarry, buffer.data() + begin, unread);
        count = source.Read(buffer.data() + kCarry + unread, chunkSize);
        begin = kCarry;
        more = readAhead && count == chunkSize;
    } else {
        reading.get();
        count = spare.count;
        if (unread <= kCarry) {
            std::memcpy(spare.bytes.data() + kCarry - unread, buffer.data() + begin, unread);
            std::swap(buffer, spare.bytes);
            begin = kCarry - unread;
        } else {
            // A line longer than the room in front of a chunk: joined here.
            std::memmove(buffer.data(), buffer.data() + begin, unread);
            if (buffer.size() < unread + count + kPadding)
                buffer.resize(unread + count + kPadding);
            std::memcpy(buffer.data() + unread, spare.bytes.data() + kCarry, count);
            begin = 0;
        }
        more = count == kChunkSize;
    }
    end = begin + unread + count;
    atEnd = count == 0;
    // A chunk shorter than asked for ends the text.
    if (more) ReadAhead();
}

void TLineReader::ReadAhead() {
    if (spare.bytes.size() < kCarry + kChunkSize + kPadding)
        spare.bytes.resize(kCarry + kChunkSize + kPadding);
    try {
        reading = std::async(std::launch::async,
                             [this] { spare.count = source.Read(spare.bytes.data() + kCarry, kChunkSize); });
    } catch (const std::system_error&) {
        readAhead = false;  // no thread to spare: every chunk is read when needed
    }
}
