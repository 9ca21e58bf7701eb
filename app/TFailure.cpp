#include "app/TFailure.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

#include "model/detail/TMessageText.h"
#include "mpfile/TMPFileError.h"

namespace {

// The failure described by the exception, before the file is named;
// namesFile: whether the message names the file already; notTheFiles:
// whether the failure is no fault of the file that the work was on.
TFailure Describe(std::exception_ptr thrown, bool& namesFile, bool& notTheFiles) {
    TFailure failure;
    namesFile = false;
    notTheFiles = false;
    try {
        std::rethrow_exception(thrown);
    } catch (const TMPFileError& e) {
        failure.kind = e.SystemError() != 0 ? TFailure::Kind::CannotRead : TFailure::Kind::DamagedFile;
        failure.message = e.what();
        failure.path = e.Path();
        failure.line = e.Line();
        failure.systemError = e.SystemError();
        namesFile = !e.Path().empty();
    } catch (const std::bad_alloc&) {
        failure.kind = TFailure::Kind::OutOfMemory;
        failure.message = "out of memory";
    } catch (const std::invalid_argument& e) {
        failure.kind = TFailure::Kind::RefusedValue;
        failure.message = e.what();
    } catch (const std::system_error& e) {
        // No fault of a file: a thread that could not start, mostly.
        failure.message = e.code() == std::errc::resource_unavailable_try_again
                              ? std::string("the program ran out of resources: cannot start a thread (") + e.what() + ")"
                              : std::string("system error: ") + e.what();
        notTheFiles = true;
    } catch (const std::exception& e) {
        failure.message = e.what();
    } catch (const char* text) {
        // The model's lookups throw these constant texts.
        if (std::strcmp(text, "Patch does not exist") == 0)
            failure.kind = TFailure::Kind::MissingPatch;
        else if (std::strcmp(text, "Year does not exist") == 0 || std::strcmp(text, "Year does not exist.") == 0)
            failure.kind = TFailure::Kind::MissingYear;
        failure.message = text;
    } catch (...) {
        failure.message = "an exception of an unknown type";
    }
    return failure;
}

}  // namespace

TFailure TFailure::Of(std::exception_ptr thrown, const std::string& file) noexcept {
    try {
        bool namesFile = false;
        bool notTheFiles = false;
        TFailure failure = Describe(thrown, namesFile, notTheFiles);
        if (!file.empty() && !namesFile) {
            failure.message = TMessageText::Escaped(file) + (notTheFiles ? ": not analysed: " : ": ") + failure.message;
            failure.path = file;
        }
        return failure;
    } catch (...) {
        // Memory ran out while the failure was described; the message fits
        // a string's own buffer.
        TFailure failure;
        failure.kind = Kind::OutOfMemory;
        failure.message = "out of memory";
        return failure;
    }
}

TFailure TFailure::OfCurrent(const std::string& file) noexcept { return Of(std::current_exception(), file); }
