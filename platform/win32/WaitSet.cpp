/*
 * Turns a list of waitables into a poll(2) set, polls until one of them yields its signal or the
 * time is up, and answers with its index. The bounded entry point only checks the count and hands
 * over to the unbounded one. Every WaitFailed is preceded by setLastError.
 */
#include "platform/win32/Waitable.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <vector>

namespace Win32 {

Waitable::~Waitable() = default;

std::uint32_t waitForMultipleObjects(std::uint32_t count, Waitable* const* objects, std::uint32_t milliseconds)
{
    if (count > MaximumWaitObjects) {
        setLastError(EINVAL);
        return WaitFailed;
    }
    return waitForObjects(count, objects, milliseconds);
}

std::uint32_t waitForObjects(std::uint32_t count, Waitable* const* objects, std::uint32_t milliseconds)
{
    if (count == 0 || objects == nullptr) {
        setLastError(EINVAL);
        return WaitFailed;
    }
    std::vector<pollfd> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const int descriptor = objects[i] != nullptr ? objects[i]->waitDescriptor() : -1;
        // poll skips negative descriptors without a word, so an unlimited wait on one would never
        // end; it is refused here instead.
        if (descriptor < 0) {
            setLastError(EBADF);
            return WaitFailed;
        }
        entries[i].fd = descriptor;
        entries[i].events = objects[i]->waitDirection() == Waitable::Direction::Writable ? POLLOUT : POLLIN;
    }

    const bool limited = milliseconds != Infinite;
    // Fixed once, so that rounds repeated after EINTR or a lost signal do not lengthen the wait.
    const std::uint64_t deadline = limited ? getTickCount() + milliseconds : 0;
    for (;;) {
        int timeout = -1;
        if (limited) {
            const std::uint64_t now = getTickCount();
            const std::uint64_t left = deadline > now ? deadline - now : 0;
            // poll takes an int. A wait of 3000000000 ms polls for 2147483647 first; the deadline
            // check below then starts another round for the remaining 852516353.
            timeout = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i].revents = 0;
        const int ready = ::poll(entries.data(), static_cast<nfds_t>(count), timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            setLastError(errno);
            return WaitFailed;
        }
        if (ready == 0) {
            if (!limited || getTickCount() < deadline)
                continue;
            return WaitTimeout;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (entries[i].revents & POLLNVAL) {
                setLastError(EBADF);
                return WaitFailed;
            }
            // The signal is taken only from a ready object, and the return leaves later ones
            // untouched.
            if (entries[i].revents != 0 && objects[i]->acquireSignal())
                return WaitObject0 + i;
        }
        // Every ready object was taken by another waiter: wait on.
    }
}

} // namespace Win32
