#pragma once

#include "modelservice/modelservice_export.h"
#include "platform/com/IUnknown.h"

#include <atomic>
#include <cstdint>

class ModelServiceIMemAPI;

// {5B0E7C41-9D2A-4F63-8B17-3C6A2E90D4F5}: the face through which a host
// reaches createModelServiceIMemAPI.
inline constexpr GUID IID_ModelServiceFactory = {
    0x5B0E7C41, 0x9D2A, 0x4F63, {0x8B, 0x17, 0x3C, 0x6A, 0x2E, 0x90, 0xD4, 0xF5}};

// Makes the parameter memories of a component. Reference counted: the
// creator holds the first reference, the last Release deletes it.
class MODELSERVICE_API ModelServiceFactory : public IUnknown {
public:
    ModelServiceFactory();
    // Copies share nothing: a copy starts with its own first reference.
    ModelServiceFactory(const ModelServiceFactory& other);
    ModelServiceFactory& operator=(const ModelServiceFactory& other);

    // Answers IID_IUnknown and IID_ModelServiceFactory.
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    virtual ~ModelServiceFactory();
    virtual ModelServiceIMemAPI* createModelServiceIMemAPI() = 0;

private:
    std::atomic<std::uint32_t> m_refCount{1};
};
