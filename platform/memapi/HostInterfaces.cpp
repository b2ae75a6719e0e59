/*
 * Holds the default behaviour of the host interfaces: a derived host that leaves the reserved
 * operations alone answers them with E_NOTIMPL, a failure code.
 */
#include "platform/com/Com.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/ITotalRecallCallback.h"

IEditorHost::~IEditorHost() = default;
// The first virtual member of this class that is neither pure nor inline, so under the Itanium C++
// ABI its vtable is emitted here.
IClientServices::~IClientServices() = default;
ITotalRecallCallback::~ITotalRecallCallback() = default;

bool IClientServices::hasManual(const QString&)
{
    return true;
}

std::int32_t IEditorHost::reserved2()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved3()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved4()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved5()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved6()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved8()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved10()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved11()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved12()
{
    return E_NOTIMPL;
}
std::int32_t IEditorHost::reserved13()
{
    return E_NOTIMPL;
}
