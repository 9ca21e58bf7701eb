#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>

// A progress line kept up to date on a terminal: files done, bytes read,
// rate and time left. Shows nothing before the work has taken a moment, no
// rate or time left until they mean something (a few seconds of reading,
// and a part of the bytes read), and nothing at all when disabled. Use from
// one thread.
class TProgressLine {
public:
    // Writes to out, which stays the caller's; totalBytes is the size of
    // all files (0 when unknown).
    TProgressLine(std::ostream& out, bool enabled, std::size_t totalFiles, std::uint64_t totalBytes);
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;
    // Clears the line if one is shown.
    ~TProgressLine();

    // Redraws the line with the files and bytes done so far.
    void Update(std::size_t filesDone, std::uint64_t bytesDone);
    // As above, elapsed after the line was made.
    void Update(std::size_t filesDone, std::uint64_t bytesDone, std::chrono::duration<double> elapsed);
    // Clears the line if one is shown, so that a message can follow.
    void Clear();

private:
    std::ostream& out;
    bool enabled;
    bool shown = false;
    std::size_t totalFiles;
    std::uint64_t totalBytes;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
