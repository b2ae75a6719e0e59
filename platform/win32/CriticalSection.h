#pragma once

// Win32::CriticalSection: the recursive lock of the services.
//
// The owning thread may enter again and must leave as often as it entered.
// tryEnter never waits. Leaving a section that the calling thread does not
// own is a programming error (undefined, as with any mutex).

#include "platform/win32/win32_export.h"

#include <mutex>

namespace Win32 {

class TIRN_WIN32_API CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    // True when the calling thread now owns the section (also when it owned
    // it already); false at once when another thread owns it.
    bool tryEnter();
    void leave();

    // Lockable names, so std::lock_guard and std::unique_lock work.
    void lock() { enter(); }
    bool try_lock() { return tryEnter(); }
    void unlock() { leave(); }

private:
    std::recursive_mutex m_mutex;
};

} // namespace Win32
