/*
 * Builds the error for a failed MP file read and reads back its parts. AtPath turns any
 * std::runtime_error thrown while a file was read into one that carries the path.
 */
#include "mpfile/TMPFileError.h"

#include <utility>

#include "model/detail/TMessageText.h"

// The path is held in a shared, immutable string, so copying the error copies only a pointer and
// needs no allocation.
TMPFileError::TMPFileError(const std::string& message, std::string path, std::int64_t line, int systemError)
    : std::runtime_error(message),
      path(std::make_shared<const std::string>(std::move(path))),
      line(line),
      systemError(systemError) {}

const std::string& TMPFileError::Path() const noexcept { return *path; }

std::int64_t TMPFileError::Line() const noexcept { return line; }

int TMPFileError::SystemError() const noexcept { return systemError; }

TMPFileError TMPFileError::AtPath(const std::string& path, const std::runtime_error& e) {
    // A plain runtime_error, such as one from the gzip inflater, carries no line or errno, so both
    // become 0. The message gains the escaped path in front either way.
    const auto* fileError = dynamic_cast<const TMPFileError*>(&e);
    return TMPFileError(TMessageText::Escaped(path) + ": " + e.what(), path, fileError ? fileError->Line() : 0,
                        fileError ? fileError->SystemError() : 0);
}
