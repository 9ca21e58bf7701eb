/*
 * Reads raw bytes from an istream and, when the first read begins with the gzip signature,
 * switches for good to an Inflater that decompresses the rest. ReadStream is the only place the
 * istream is read: it adds each chunk to the optional progress counter and turns stream failures
 * into TMPFileError. The Inflater draws its compressed input through ReadStream, so progress
 * counts compressed bytes. Without zlib, the Inflater constructor throws as soon as the signature
 * is seen.
 */
#include "mpfile/detail/TByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "mpfile/TMPFileError.h"

#ifdef QUORVANE_ZLIB
#include <zlib.h>
#endif

namespace {

// The bytes 0x1f 0x8b start every gzip member; a first read shorter than two bytes is taken as
// plain text.
bool HasGzipSignature(const char* bytes, std::size_t count) {
    return count >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

}  // namespace

#ifdef QUORVANE_ZLIB

// Decompresses gzip members read from the stream, one after the other.
class TByteSource::Inflater {
public:
    // first holds the count bytes that the stream began with.
    Inflater(TByteSource& source, const char* first, std::size_t count)
        : source(source), input(std::max(kInputSize, count)) {
        // The bytes already read become the first input, because the caller's buffer is then
        // overwritten with decompressed output.
        std::memcpy(input.data(), first, count);
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(count);
        // 16 + MAX_WBITS makes zlib expect a gzip header and trailer instead of a raw zlib stream.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("cannot start decompressing the gzip data");
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&stream); }

    std::size_t Read(char* into, std::size_t capacity) {
        stream.next_out = reinterpret_cast<Bytef*>(into);
        // avail_out is a uInt, so one call writes at most 1 GiB; the caller gets the count
        // actually written and calls again for more.
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, kMaxOutput));
        while (stream.avail_out > 0) {
            if (stream.avail_in == 0 && !streamEnded) Refill();
            if (stream.avail_in == 0 && streamEnded) {
                // If the stream ends outside a member, the data ended cleanly, and the loop stops
                // with what was written; a count of 0 then means the end.
                if (!inMember) break;
                throw std::runtime_error("gzip data cut short: the file ends inside its compressed data");
            }
            // This is set before inflate, so running out of input in the middle of a member is
            // reported as cut data.
            inMember = true;
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                // Another member may follow, as in files joined with cat.
                inMember = false;
                inflateReset(&stream);
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                throw std::runtime_error(std::string("damaged gzip data: ") +
                                         (stream.msg != nullptr ? stream.msg : "cannot decompress"));
            }
        }
        return static_cast<std::size_t>(reinterpret_cast<char*>(stream.next_out) - into);
    }

private:
    static constexpr std::size_t kInputSize = std::size_t{1} << 18;
    static constexpr std::size_t kMaxOutput = std::size_t{1} << 30;

    void Refill() {
        // A return of 0 from ReadStream is the only sign of the stream's end.
        const std::size_t count = source.ReadStream(input.data(), input.size());
        streamEnded = count == 0;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(count);
    }

    TByteSource& source;
    std::vector<char> input;
    z_stream stream{};
    bool streamEnded = false;
    bool inMember = false;
};

#else

class TByteSource::Inflater {
public:
    // Thrown from TByteSource::Read on the first chunk, before any bytes reach the caller.
    Inflater(TByteSource&, const char*, std::size_t) {
        throw std::runtime_error("gzip-compressed input: this build of quorvane has no zlib; decompress the file first");
    }
    std::size_t Read(char*, std::size_t) { return 0; }
};

#endif

TByteSource::TByteSource(std::istream& in, std::atomic<std::uint64_t>* bytesRead) : in(in), bytesRead(bytesRead) {}

TByteSource::~TByteSource() = default;

bool TByteSource::Compressed() const { return inflater != nullptr; }

// Only the first call checks for the signature; from then on either every call inflates or every
// call passes the bytes through.
std::size_t TByteSource::Read(char* into, std::size_t capacity) {
    if (inflater) return inflater->Read(into, capacity);
    const std::size_t count = ReadStream(into, capacity);
    if (started) return count;
    started = true;
    if (!HasGzipSignature(into, count)) return count;
    inflater = std::make_unique<Inflater>(*this, into, count);
    return inflater->Read(into, capacity);
}

std::size_t TByteSource::ReadStream(char* into, std::size_t capacity) {
    // errno is cleared so that a value left by an earlier call is not reported as the cause of
    // this read's failure.
    errno = 0;
    in.read(into, static_cast<std::streamsize>(capacity));
    // Reaching the end sets both eof and fail, which is only a short read; only bad, or fail
    // without eof, is an error.
    if (in.bad() || (in.fail() && !in.eof())) {
        const int error = errno;
        throw TMPFileError(std::string("cannot read") + (error != 0 ? std::string(": ") + std::strerror(error) : ""), "", 0,
                           error);
    }
    const auto count = static_cast<std::size_t>(in.gcount());
    // Relaxed order is enough, since the counter is only a progress figure and orders no other
    // memory.
    if (bytesRead != nullptr) bytesRead->fetch_add(count, std::memory_order_relaxed);
    return count;
}
