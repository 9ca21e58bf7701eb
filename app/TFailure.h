#pragma once

#include <cstdint>
#include <exception>
#include <string>

// What went wrong in a call of the library, told apart by kind so that
// every front end maps the kind (to a status, an exception class or a
// condition class) and shows the message, never telling failures apart by
// their text. Plain data: a worker thread may keep it for the caller.
struct TFailure {
    enum class Kind {
        DamagedFile,   // an MP file that is damaged, empty or holds no results
        CannotRead,    // a file that cannot be opened or read (systemError)
        RefusedValue,  // a value that an operation or option refuses
        MissingPatch,  // a patch that the collection does not hold
        MissingYear,   // a year that a patch or a track does not hold
        OutOfMemory,
        Other,
    };

    Kind kind = Kind::Other;
    // As the commands show it after their program's name: a file's failure
    // starts with its path.
    std::string message;
    std::string path;          // the file concerned, or empty
    std::int64_t line = 0;     // the line of the file (from 1), or 0
    int systemError = 0;       // the errno value of a failed open or read, or 0

    // The failure that the exception describes (TMPFileError, std::bad_alloc,
    // std::invalid_argument, std::system_error, the model's constant texts,
    // other exceptions); a std::system_error (a thread that could not
    // start) says that the program ran out of resources. With file, the
    // name of the file that the work was on: a message that does not name
    // the file yet gets "FILE: " in front ("FILE: not analysed: " for a
    // failure that is no fault of the file, such as a std::system_error),
    // FILE with its control characters escaped, and path is file.
    // Never throws: when memory runs out on the way, the failure is
    // OutOfMemory.
    static TFailure Of(std::exception_ptr thrown, const std::string& file = "") noexcept;
    // The failure of the exception being handled (inside a catch block).
    static TFailure OfCurrent(const std::string& file = "") noexcept;
};
