/*
 * Keeps the signalled state in an eventfd counter: zero means not signalled, anything else
 * signalled. set() adds one and reset() reads the counter back to zero. wait() hands the event to
 * waitForMultipleObjects() as a set of one, and acquireSignal() is where the reset mode makes a
 * difference.
 */
#include "platform/win32/Event.h"

#include "platform/win32/Process.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Win32 {

Event::Event(ResetMode mode, bool signalled)
    : m_mode(mode)
{
    // Non-blocking mode matters: reset() and acquireSignal() read the counter even when it may be
    // zero and would otherwise hang.
    m_descriptor = ::eventfd(signalled ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_descriptor < 0)
        setLastError(errno);
}

Event::~Event()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool Event::set()
{
    if (m_descriptor < 0) {
        setLastError(EBADF);
        return false;
    }
    const std::uint64_t one = 1;
    if (::write(m_descriptor, &one, sizeof one) == sizeof one)
        return true;
    // EAGAIN: the counter is full, so the event is signalled anyway.
    if (errno == EAGAIN)
        return true;
    setLastError(errno);
    return false;
}

bool Event::reset()
{
    if (m_descriptor < 0) {
        setLastError(EBADF);
        return false;
    }
    std::uint64_t count = 0;
    // One read takes the whole counter; EAGAIN means it was not signalled.
    if (::read(m_descriptor, &count, sizeof count) == sizeof count || errno == EAGAIN)
        return true;
    setLastError(errno);
    return false;
}

bool Event::acquireSignal()
{
    if (m_mode == ResetMode::Manual)
        return isSignalled();
    std::uint64_t count = 0;
    // After three sets the read returns 3 and leaves 0, so they count as one signal. If several
    // threads race, one read succeeds and the others fail with EAGAIN and return false.
    return ::read(m_descriptor, &count, sizeof count) == sizeof count;
}

bool Event::isSignalled() const
{
    if (m_descriptor < 0)
        return false;
    pollfd entry{m_descriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

std::uint32_t Event::wait(std::uint32_t milliseconds)
{
    Waitable* self = this;
    return waitForMultipleObjects(1, &self, milliseconds);
}

} // namespace Win32
