/*
 * Redraws one terminal line in place. Each update starts with a carriage return and ends with an
 * erase-to-end-of-line escape, so a shorter line leaves nothing of a longer one behind. The
 * overload that takes a duration does all the work; the other measures the time since
 * construction. Clear and the destructor erase only a line that was actually drawn.
 */
#include "cli/TProgressLine.h"

#include <cstdio>
#include <string>

namespace {

// The work must run this long before a line appears.
constexpr std::chrono::milliseconds kQuietFor{700};
// A rate and a time left are shown after this long, once this share of the
// bytes (when their total is known) has been read.
constexpr std::chrono::seconds kEstimateAfter{3};
constexpr double kEstimateFrom = 0.02;

std::string Megabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    return text;
}

}  // namespace

TProgressLine::TProgressLine(std::ostream& out, bool enabled, std::size_t totalFiles, std::uint64_t totalBytes)
    : out(out), enabled(enabled), totalFiles(totalFiles), totalBytes(totalBytes) {}

TProgressLine::~TProgressLine() { Clear(); }

void TProgressLine::Update(std::size_t filesDone, std::uint64_t bytesDone) {
    Update(filesDone, bytesDone, std::chrono::steady_clock::now() - start);
}

void TProgressLine::Update(std::size_t filesDone, std::uint64_t bytesDone, std::chrono::duration<double> elapsed) {
    if (!enabled || elapsed < kQuietFor) return;
    std::string line = "\r" + std::to_string(filesDone) + "/" + std::to_string(totalFiles) + " files, " +
                       Megabytes(static_cast<double>(bytesDone)) + " read";
    // The rate waits for three seconds and 2% of the bytes. With a total of 0, the share test
    // passes as soon as one byte has been read.
    const bool estimate = elapsed >= kEstimateAfter && bytesDone > 0 &&
                          static_cast<double>(bytesDone) >= kEstimateFrom * static_cast<double>(totalBytes);
    const double rate = static_cast<double>(bytesDone) / elapsed.count();
    if (estimate) line += ", " + Megabytes(rate) + "/s";
    if (estimate && totalBytes >= bytesDone) {
        // Rounded to whole seconds: 30 MB left at 10 MB/s gives 3, shown as 0:03. The time left is
        // skipped once more bytes have been read than the total.
        const auto left = static_cast<long long>(static_cast<double>(totalBytes - bytesDone) / rate + 0.5);
        char text[48];
        std::snprintf(text, sizeof text, ", %lld:%02lld left", left / 60, left % 60);
        line += text;
    }
    out << line << "\x1b[K" << std::flush;
    shown = true;
}

void TProgressLine::Clear() {
    if (!shown) return;
    out << "\r\x1b[K" << std::flush;
    shown = false;
}
