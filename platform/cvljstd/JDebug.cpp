/*
 * Formats a log line and sends it either to the active capture or to a file descriptor chosen once
 * per process. dumpError formats first, then tests an atomic flag, so the capture lock is not
 * touched while no capture is active. The capture's text and write count are shared by all threads
 * and are accessed under that lock.
 */
#include "platform/cvljstd/JDebug.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace JSTD {
namespace {

int openTarget()
{
    const char* path = std::getenv("JSTD_DEBUG_FILE");
    if (path == nullptr || *path == '\0')
        return STDERR_FILENO;
    // O_APPEND puts each write at the current end of the file, so several writers do not overwrite
    // one another. If the open fails, output falls back to standard error.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 ? fd : STDERR_FILENO;
}

int target()
{
    // The static is initialised once even when threads race here, and the descriptor stays open
    // for the life of the process. Captured lines return before reaching this point, so they do
    // not trigger the open.
    static const int fd = openTarget();
    return fd;
}

void writeAll(int fd, const char* data, size_t length)
{
    // A write may be partial or interrupted by a signal; the loop resumes at the first unwritten
    // byte and gives up on other errors.
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// The capture is test support only; its lock is never held by a writer
// while that writer waits for anything else.
std::mutex captureLock;
std::string* captureText = nullptr;
std::size_t captureWrites = 0;
std::atomic<bool> capturing{false};

} // namespace

void JDebug::dumpError(const char* format, ...)
{
    if (format == nullptr)
        return;

    char local[1024];
    std::unique_ptr<char[]> large;
    char* line = local;

    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    // vsnprintf returns the full length without the terminator: 1023 characters still fit in
    // local, while 1024 need a heap block of 1025 bytes.
    if (static_cast<size_t>(length) >= sizeof local) {
        large.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        if (large) {
            std::vsnprintf(large.get(), static_cast<size_t>(length) + 1, format, again);
            line = large.get();
        } else {
            // Without memory for the full line, the first 1023 characters already in local are
            // written.
            length = sizeof local - 1;
        }
    }
    va_end(again);

    if (capturing.load(std::memory_order_acquire)) {
        std::lock_guard guard(captureLock);
        // The capture may have ended between the flag test and taking the lock, so the pointer is
        // checked again. If it is null, the line goes to the normal output after the lock is
        // released.
        if (captureText != nullptr) {
            captureText->append(line, static_cast<size_t>(length));
            ++captureWrites;
            return;
        }
    }
    writeAll(target(), line, static_cast<size_t>(length));
}

JDebug::Capture::Capture()
{
    std::lock_guard guard(captureLock);
    delete captureText;
    captureText = new std::string;
    captureWrites = 0;
    capturing.store(true, std::memory_order_release);
}

JDebug::Capture::~Capture()
{
    std::lock_guard guard(captureLock);
    capturing.store(false, std::memory_order_release);
    delete captureText;
    captureText = nullptr;
}

std::string JDebug::Capture::text() const
{
    std::lock_guard guard(captureLock);
    return captureText != nullptr ? *captureText : std::string();
}

std::size_t JDebug::Capture::writes() const
{
    std::lock_guard guard(captureLock);
    return captureWrites;
}

// Swapping empties the collected text under the lock, so no line is lost or returned twice; the
// write count keeps running.
std::string JDebug::Capture::take()
{
    std::lock_guard guard(captureLock);
    std::string result;
    if (captureText != nullptr)
        result.swap(*captureText);
    return result;
}

} // namespace JSTD
