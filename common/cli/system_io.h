#pragma once
// The standard streams and files as a script meets them: every write is checked, and what failed is
// said in Catalan from the system's own cause (errno, worded in file_ops.h), never in Qt's or the C
// library's English.
#include "file_ops.h"

#include <QString>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace torn::cli {

using files::systemReason;

// Waits while a stream set to non-blocking by whoever started us has no room or no data yet.
inline bool waitFor(int fd, short events)
{
    pollfd p{fd, events, 0};
    int ready;
    do
        ready = ::poll(&p, 1, -1);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Writes all of it; 0, or the errno of the write that failed.
inline int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT)))
                continue;
            return errno;
        }
        data += done;
        size -= std::size_t(done);
    }
    return 0;
}

// A closed standard stream (`>&-`) leaves its number free, and the next file opened would take it:
// the PDF would receive the plan text. Each closed one gets /dev/null opened the wrong way round, so
// that using it fails with EBADF, as on a closed stream, and no file can take its place.
inline void holdClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY));
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

} // namespace torn::cli
