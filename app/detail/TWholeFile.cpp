/*
 * Writes to a file beside the target, named path plus ".quorvane-partial", through the C library
 * so that errno gives the cause of a failure, then renames it over the target. Each failure goes
 * through fail, which removes the partial file and throws, so no call after a failure runs.
 */
#include "app/detail/TWholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "model/detail/TMessageText.h"

void TWholeFile::Write(const std::string& path, const std::string& text, const std::string& what) {
    const std::filesystem::path target = std::filesystem::u8path(path);
    const std::filesystem::path partial = std::filesystem::u8path(path + ".quorvane-partial");
    const auto fail = [&](const std::string& cause) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write " + what + " " + TMessageText::Escaped(path) +
                                 (cause.empty() ? std::string() : ": " + cause));
    };
    // The C calls set errno when they fail, where a stream's do not say.
    const auto cause = [](int error) { return error != 0 ? std::string(std::strerror(error)) : std::string(); };
    // errno is cleared before each call so that a stale value is not reported. When a call leaves
    // errno at 0, the cause is empty and the message ends without ": cause".
    errno = 0;
#if defined(_WIN32)
    // A wide path on Windows, so that UTF-8 names reach the system intact.
    std::FILE* file = _wfopen(partial.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(partial.c_str(), "wb");
#endif
    if (file == nullptr) fail(cause(errno));
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The write's error is kept ahead of the close's, and the file is closed even after a failed
    // write.
    int error = written ? 0 : errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (!closed && error == 0) error = errno;
    if (!written || !closed) fail(cause(error));
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    // If the rename failed while the target exists, the target is removed and the rename is tried
    // again. A failure at either step leaves renamed set and reaches fail.
    if (renamed && std::filesystem::exists(target)) {
        // Where renaming does not replace a file (some Windows runtimes).
        std::filesystem::remove(target, renamed);
        if (!renamed) std::filesystem::rename(partial, target, renamed);
    }
    if (renamed) fail(renamed.message());
}
