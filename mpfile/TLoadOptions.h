#pragma once

#include <atomic>
#include <cstdint>

// How TMPParser::LoadMP goes about its work.
struct TLoadOptions {
    // The threads that the load may keep busy, the caller's included: 1
    // reads, converts and stores on the caller's thread alone (for a caller
    // that keeps the other cores busy itself); 0 and any other number use
    // two helper threads, one reading the file ahead and one converting the
    // values with the caller, which with the caller keep about two cores
    // busy, unless the process may run on one processor only (then as 1).
    unsigned threads = 0;
    // When not null, the bytes of the file are added to it as they are
    // read, a chunk at a time (a gzip file's compressed bytes), from
    // whichever thread reads them: for a display of progress while the
    // load runs. Not owned; it must outlive the load.
    std::atomic<std::uint64_t>* bytesRead = nullptr;
};
