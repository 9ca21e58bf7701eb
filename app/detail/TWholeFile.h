#pragma once

#include <string>

// Internal to the library: not installed.
// A file that the front ends write (the map, the report) in one piece.
// Static members only; safe from several threads on different paths.
class TWholeFile {
public:
    TWholeFile() = delete;

    // Writes the text to the file at the path (UTF-8), replacing what it
    // held only once the whole text is written: through a new file beside
    // it, renamed over it. Throws std::runtime_error "cannot write WHAT
    // PATH: CAUSE" when it cannot, leaving the file as it was; the cause
    // is the system's, taken from the call that failed.
    static void Write(const std::string& path, const std::string& text, const std::string& what);
};
