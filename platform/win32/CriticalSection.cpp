/*
 * Forwards each call to a recursive mutex, whose ownership count allows nested entry.
 */
#include "platform/win32/CriticalSection.h"

namespace Win32 {

void CriticalSection::enter()
{
    m_mutex.lock();
}

bool CriticalSection::tryEnter()
{
    return m_mutex.try_lock();
}

void CriticalSection::leave()
{
    m_mutex.unlock();
}

} // namespace Win32
