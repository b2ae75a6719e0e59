/*
 * Registers three types with Qt by name, exactly once even when several threads call together; a
 * queued string connection looks its argument types up by such names.
 */
#include "platform/memapi/MemApiMetaTypes.h"

#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/TMemProxy.h"

#include <QList>
#include <QMetaType>

#include <mutex>

namespace MemApiInternal {

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<IMemAPI::TSingleBaseAddress>("IMemAPI::TSingleBaseAddress");
        qRegisterMetaType<QList<IMemAPI::TSingleBaseAddress>>("QList<IMemAPI::TSingleBaseAddress>");
        qRegisterMetaType<TMemProxy*>("TMemProxy*");
    });
}

} // namespace MemApiInternal
