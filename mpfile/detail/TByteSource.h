#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>

// The bytes of a text read from a stream in large pieces. A stream that
// begins with the gzip signature (the bytes 1f 8b) is decompressed as it is
// read, member after member; any other stream is passed on as it stands.
// The stream is read forward only and must outlive the source.
class TByteSource {
public:
    // With bytesRead, every byte read from the stream is added to it.
    explicit TByteSource(std::istream& in, std::atomic<std::uint64_t>* bytesRead = nullptr);
    TByteSource(const TByteSource&) = delete;
    TByteSource& operator=(const TByteSource&) = delete;
    ~TByteSource();

    // Reads up to capacity (at least 2) bytes of the text into the buffer
    // and returns how many; fewer than capacity only at the end of the
    // text, and 0 only there. Throws
    // std::runtime_error when the stream fails, or when compressed data are
    // damaged, cut short, or cannot be read in a build without zlib.
    std::size_t Read(char* into, std::size_t capacity);

    // Whether the stream is gzip-compressed; known after the first Read.
    bool Compressed() const;

private:
    class Inflater;

    // Bytes of the stream itself; 0 only at its end.
    std::size_t ReadStream(char* into, std::size_t capacity);

    std::istream& in;
    std::atomic<std::uint64_t>* bytesRead;
    bool started = false;
    std::unique_ptr<Inflater> inflater;
};
