// The service module's entry points and its factory, which lists its two
// classes only to hosts that identify themselves with UTF-16 texts.

#include "platform/vst3/HostIdentification.h"
#include "platform/vst3/PluginFactory.h"
#include "plugin/PluginIds.h"
#include "plugin/service/ServiceIds.h"
#include "plugin/service/VSTEditorHelper_HXA.h"

#include <atomic>
#include <mutex>

using namespace vst3;
using namespace tirnplugin;

namespace {

// The class count follows what setHostContext learned, so it is 0 until a suitable host has
// introduced itself.
class ServiceFactory : public PluginFactory {
public:
    using PluginFactory::PluginFactory;

    // 1 a host with UTF-16 texts, 2 one without; 0 not told yet.
    tresult setHostContext(FUnknown* context) override
    {
        Ref<IHostApplicationW> host = Ref<IHostApplicationW>::query(context);
        // A context without this interface leaves the earlier answer in place, and the call still
        // succeeds.
        if (host)
            accepted_ = host->isNonUnicodeHost() == 0 ? 1 : 2;
        return kResultOk;
    }
    int32 countClasses() override { return accepted_ == 1 ? PluginFactory::countClasses() : 0; }

private:
    // Atomic, so that setting the context and counting classes on different threads is no data
    // race.
    std::atomic<int> accepted_{0};
};

std::mutex factoryLock;
ServiceFactory* factory = nullptr; // the module's own reference, under factoryLock

// Called with factoryLock held. The new object's first reference becomes the module's own, kept in
// factory.
ServiceFactory* makeFactory()
{
    auto* f = new ServiceFactory({kVendor, "", "", PFactoryInfo::kUnicode});
    ClassDescription service;
    service.cid = kServiceUid;
    service.cardinality = 1;
    service.category = kServiceCategory;
    service.name = kServiceName;
    service.version = kVersion;
    service.create = &VSTEditorHelper_HXA::create;
    f->addClass(service);

    ClassDescription getter;
    getter.cid = kServiceGetterUid;
    getter.cardinality = 1;
    getter.category = kServiceGetterCategory;
    getter.name = kServiceGetterName;
    getter.create = &CServiceGetter::create;
    f->addClass(getter);
    return f;
}

} // namespace

#define TIRN_SERVICE_EXPORT extern "C" __attribute__((visibility("default")))

TIRN_SERVICE_EXPORT IPluginFactory* GetPluginFactory()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory == nullptr)
        factory = makeFactory();
    // The caller gets a reference besides the module's, and must release it.
    factory->addRef();
    return factory;
}

// Nothing to prepare: the factory is made on the first GetPluginFactory call.
TIRN_SERVICE_EXPORT bool ModuleEntry(void*)
{
    return true;
}

TIRN_SERVICE_EXPORT bool ModuleExit()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    // Gives up the module's reference only; a host still holding one keeps the object alive.
    // Clearing the pointer lets a later GetPluginFactory make a new factory.
    if (factory != nullptr)
        factory->release();
    factory = nullptr;
    return true;
}

TIRN_SERVICE_EXPORT bool InitDll()
{
    return true;
}

TIRN_SERVICE_EXPORT bool ExitDll()
{
    return true;
}
