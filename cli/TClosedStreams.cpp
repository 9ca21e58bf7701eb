/*
 * Checks each standard descriptor with fcntl, which returns -1 when it is not open, and fills each
 * one found closed with the null device; on Windows it does nothing.
 */
#include "cli/TClosedStreams.h"

#include <initializer_list>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

void TClosedStreams::Reserve() {
#if !defined(_WIN32)
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1) continue;
        // The lowest free number is the closed stream's own.
        const int reserved = open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (reserved != -1 && reserved != stream) close(reserved);
    }
#endif
}
