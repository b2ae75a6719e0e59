/*
 * Forwards unregistering and posted events to the one shared ObserverRegistry; the destructor
 * unregisters too, and a null proxy is refused before the registry is asked.
 */
#include "platform/memapi/TMemProxyBasic.h"

#include "platform/memapi/ObserverRegistry.h"

TMemProxyBasic::TMemProxyBasic() = default;

TMemProxyBasic::~TMemProxyBasic()
{
    unregisterEverywhere();
}

void TMemProxyBasic::unregisterEverywhere()
{
    MemApiInternal::ObserverRegistry::instance().removeProxy(this);
}

std::int32_t MAPI_postObserverEvent(IMemAPI* /*mem*/, TMemProxyBasic* proxy)
{
    if (proxy == nullptr)
        return E_FAIL;
    return MemApiInternal::ObserverRegistry::instance().post(proxy);
}
