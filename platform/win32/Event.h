#pragma once

// Win32::Event: a kernel event on an eventfd, so it can be waited on in one
// wait set with sockets (see Waitable.h).
//
// A manual-reset event stays signalled from set() until reset(). An
// auto-reset event is taken by the first wait that sees it: set() wakes one
// waiter, or stays pending until the next wait; several sets before a wait
// count once. Any thread may set, reset and wait.

#include "platform/win32/Waitable.h"
#include "platform/win32/win32_export.h"

#include <cstdint>

namespace Win32 {

class TIRN_WIN32_API Event final : public Waitable {
public:
    enum class ResetMode { Auto, Manual };

    explicit Event(ResetMode mode = ResetMode::Auto, bool signalled = false);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // False when the system gave no descriptor (every call then fails).
    bool isValid() const { return m_descriptor >= 0; }
    ResetMode resetMode() const { return m_mode; }

    // False with getLastError() set when the event is not valid.
    bool set();
    bool reset();
    // WaitObject0, WaitTimeout or WaitFailed (see waitForMultipleObjects).
    std::uint32_t wait(std::uint32_t milliseconds);
    // The state without taking the signal of an auto-reset event.
    bool isSignalled() const;

    int waitDescriptor() const override { return m_descriptor; }
    bool acquireSignal() override;

private:
    int m_descriptor = -1;
    ResetMode m_mode;
};

} // namespace Win32
