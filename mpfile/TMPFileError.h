#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The failure of reading an MP file: it cannot be opened or read, or it is
// damaged. what() is the whole message, as the commands print it: it starts
// with "PATH: " when the file was read from a path and with "line N: " (after
// the path) when the fault lies on a line of the file. Copies never throw.
class TMPFileError : public std::runtime_error {
public:
    // path: empty when read from a stream; line: 0 when the fault lies on no
    // line; systemError: the errno value when the file could not be opened
    // or read, else 0.
    TMPFileError(const std::string& message, std::string path, std::int64_t line, int systemError = 0);

    // The failure e of reading the file at the path: its message with the
    // path in front, and its line and system error when e is a TMPFileError.
    static TMPFileError AtPath(const std::string& path, const std::runtime_error& e);

    // The path given to the loader ("standard input" for "-"), or empty.
    const std::string& Path() const noexcept;
    // The line of the file (from 1) where the fault lies, or 0.
    std::int64_t Line() const noexcept;
    // The errno value of a failed open or read, or 0.
    int SystemError() const noexcept;

private:
    std::shared_ptr<const std::string> path;
    std::int64_t line;
    int systemError;
};
