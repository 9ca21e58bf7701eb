#pragma once

// The standard streams that a command was started without (as with
// `<&-`). Static members only; call from main before any file is opened.
class TClosedStreams {
public:
    TClosedStreams() = delete;

    // Opens the null device in the place of each closed standard stream,
    // for the direction that every use of that stream fails in (writing
    // for standard input, reading for standard output and error), so that
    // a file opened later cannot take its number and be read or written as
    // that stream: standard input is still found closed, and writes to a
    // closed output still fail.
    static void Reserve();
};
