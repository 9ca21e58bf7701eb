// TFailure: every kind of exception that the library throws, as the front
// ends map it.

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/TFailure.h"
#include "mpfile/TMPFileError.h"

namespace {

template <class Exception>
std::exception_ptr Thrown(Exception exception) {
    return std::make_exception_ptr(exception);
}

}  // namespace

TEST(Failure, KindMessageAndFileOfEveryException) {
    struct Case {
        std::exception_ptr thrown;
        TFailure::Kind kind;
        std::string message;     // with the file "run.mp" given
        std::string path;
        std::int64_t line;
        int systemError;
    };
    const std::vector<Case> cases = {
        {Thrown(TMPFileError("a.mp: line 3: bad", "a.mp", 3)), TFailure::Kind::DamagedFile, "a.mp: line 3: bad", "a.mp",
         3, 0},
        {Thrown(TMPFileError("a.mp: cannot open: gone", "a.mp", 0, 2)), TFailure::Kind::CannotRead,
         "a.mp: cannot open: gone", "a.mp", 0, 2},
        // A stream's failure names no file: the file is put in front.
        {Thrown(TMPFileError("line 2: bad", "", 2)), TFailure::Kind::DamagedFile, "run.mp: line 2: bad", "run.mp", 2, 0},
        {Thrown(std::invalid_argument("shift year 1 is not a year")), TFailure::Kind::RefusedValue,
         "run.mp: shift year 1 is not a year", "run.mp", 0, 0},
        {Thrown("Patch does not exist"), TFailure::Kind::MissingPatch, "run.mp: Patch does not exist", "run.mp", 0, 0},
        {Thrown("Year does not exist"), TFailure::Kind::MissingYear, "run.mp: Year does not exist", "run.mp", 0, 0},
        {Thrown("Year does not exist."), TFailure::Kind::MissingYear, "run.mp: Year does not exist.", "run.mp", 0, 0},
        {Thrown(std::bad_alloc()), TFailure::Kind::OutOfMemory, "run.mp: out of memory", "run.mp", 0, 0},
        {Thrown(std::runtime_error("disk full")), TFailure::Kind::Other, "run.mp: disk full", "run.mp", 0, 0},
        {Thrown(42), TFailure::Kind::Other, "run.mp: an exception of an unknown type", "run.mp", 0, 0},
        // No fault of the file: a thread that could not start, a lock.
        {Thrown(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
         TFailure::Kind::Other,
         "run.mp: not analysed: the program ran out of resources: cannot start a thread (Resource temporarily "
         "unavailable)",
         "run.mp", 0, 0},
        {Thrown(std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur))),
         TFailure::Kind::Other, "run.mp: not analysed: system error: Resource deadlock avoided", "run.mp", 0, 0},
    };
    for (const Case& c : cases) {
        const TFailure failure = TFailure::Of(c.thrown, "run.mp");
        EXPECT_EQ(failure.kind, c.kind) << c.message;
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(failure.path, c.path) << c.message;
        EXPECT_EQ(failure.line, c.line) << c.message;
        EXPECT_EQ(failure.systemError, c.systemError) << c.message;
    }
    // The file's name in front is escaped as every user text is.
    EXPECT_EQ(TFailure::Of(Thrown(std::bad_alloc()), "a\nb.mp").message, "a\\nb.mp: out of memory");
    EXPECT_EQ(TFailure::Of(Thrown(std::bad_alloc()), "a\nb.mp").path, "a\nb.mp");
    // Without a file, the message stays as it is.
    EXPECT_EQ(TFailure::Of(Thrown(std::bad_alloc())).message, "out of memory");
    EXPECT_EQ(TFailure::Of(Thrown(std::bad_alloc())).path, "");
}
