#pragma once

// Win32::Waitable and waitForMultipleObjects: the wait set of the services.
//
// A waitable object stands for one descriptor that poll(2) can watch, so
// events, sockets and pipes can be waited on together. The wait answers the
// lowest index among the objects that are signalled, like the kernel call it
// replaces; an auto-reset event counts as signalled only for the waiter that
// takes its signal (see acquireSignal).

#include "platform/win32/win32_export.h"

#include <cstdint>

namespace Win32 {

inline constexpr std::uint32_t Infinite = 0xFFFFFFFF;
inline constexpr std::uint32_t WaitObject0 = 0;
inline constexpr std::uint32_t WaitTimeout = 0x102;
inline constexpr std::uint32_t WaitFailed = 0xFFFFFFFF;
// Most objects one wait takes.
inline constexpr std::uint32_t MaximumWaitObjects = 64;

class TIRN_WIN32_API Waitable {
public:
    enum class Direction { Readable, Writable };

    virtual ~Waitable();

    // The descriptor to watch, or -1 when the object has none (the wait then
    // fails).
    virtual int waitDescriptor() const = 0;
    // Which readiness of the descriptor means "signalled".
    virtual Direction waitDirection() const { return Direction::Readable; }
    // Called by a wait that saw the descriptor ready. Answers whether the
    // object is signalled for this waiter; an auto-reset event takes its
    // signal here and answers false when another waiter was quicker.
    virtual bool acquireSignal() { return true; }
};

// A descriptor owned by someone else (a socket, a pipe end), signalled while
// it is readable or writable. It never takes anything from the descriptor.
class TIRN_WIN32_API DescriptorWaitable : public Waitable {
public:
    explicit DescriptorWaitable(int descriptor, Direction direction = Direction::Readable)
        : m_descriptor(descriptor)
        , m_direction(direction)
    {
    }

    int waitDescriptor() const override { return m_descriptor; }
    Direction waitDirection() const override { return m_direction; }
    void setDescriptor(int descriptor) { m_descriptor = descriptor; }

private:
    int m_descriptor;
    Direction m_direction;
};

// Waits until one of the count objects is signalled or milliseconds have
// passed (Infinite: no limit). Answers WaitObject0 + the lowest signalled
// index, WaitTimeout, or WaitFailed with getLastError() set: more than
// MaximumWaitObjects objects or none (EINVAL), a null object or one without
// descriptor (EBADF), or a failing poll. An error or hang-up on a descriptor
// counts as signalled, so its owner gets to see the failure.
TIRN_WIN32_API std::uint32_t waitForMultipleObjects(std::uint32_t count, Waitable* const* objects,
                                                    std::uint32_t milliseconds);
// The same without the kernel call's limit of MaximumWaitObjects: a wait
// set over any number of objects (the receive loop of a port manager waits
// on every connection of its carriers at once).
TIRN_WIN32_API std::uint32_t waitForObjects(std::uint32_t count, Waitable* const* objects, std::uint32_t milliseconds);

} // namespace Win32
