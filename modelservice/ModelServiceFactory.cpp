/*
 * Implements the identity and lifetime half of the factory: interface lookup, an atomic reference
 * count and deletion at zero.
 */
#include "modelservice/ModelServiceFactory.h"

ModelServiceFactory::ModelServiceFactory() = default;

ModelServiceFactory::ModelServiceFactory(const ModelServiceFactory&)
    : IUnknown()
{
}

ModelServiceFactory& ModelServiceFactory::operator=(const ModelServiceFactory&)
{
    return *this;
}

ModelServiceFactory::~ModelServiceFactory() = default;

HRESULT ModelServiceFactory::QueryInterface(const GUID& iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ModelServiceFactory) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ModelServiceFactory::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t ModelServiceFactory::Release()
{
    // The remaining count comes from the subtraction itself. Reading m_refCount again afterwards
    // could touch an object that another thread's Release has already deleted.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}
