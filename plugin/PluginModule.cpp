// The plug-in module's entry points. Linux hosts call ModuleEntry after
// loading and ModuleExit before unloading; InitDll and ExitDll are the
// names other platforms' hosts look for. The module is linked with
// -z nodelete, so its code stays mapped for Qt after an unload.

#include "platform/vst3/PluginFactory.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"

#include <mutex>

using namespace vst3;
using namespace tirnplugin;

namespace {

std::mutex factoryLock;
PluginFactory* factory = nullptr; // the module's own reference, under factoryLock

PluginFactory* makeFactory()
{
    auto* f = new PluginFactory({kVendor, "", "", PFactoryInfo::kUnicode});
    ClassDescription processor;
    processor.cid = kProcessorUid;
    processor.cardinality = PClassInfo::kManyInstances;
    processor.category = kVstAudioEffectClass;
    processor.name = kProcessorName;
    processor.classFlags = kProcessorClassFlags;
    processor.subCategories = kSubCategories;
    processor.version = kVersion;
    processor.sdkVersion = kSdkVersion;
    processor.create = &VstN4v::create;
    f->addClass(processor);

    ClassDescription controller;
    controller.cid = kControllerUid;
    controller.cardinality = PClassInfo::kManyInstances;
    controller.category = kVstComponentControllerClass;
    controller.name = kControllerName;
    controller.classFlags = 0;
    controller.version = kVersion;
    controller.sdkVersion = kSdkVersion;
    controller.create = &VstN4vController::create;
    f->addClass(controller);
    return f;
}

} // namespace

#define TIRN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Any thread. The factory is made on the first call; every call adds a
// reference that the host releases.
TIRN_PLUGIN_EXPORT IPluginFactory* GetPluginFactory()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory == nullptr)
        factory = makeFactory();
    factory->addRef();
    return factory;
}

TIRN_PLUGIN_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/)
{
    return true;
}

// Drops the module's own reference; references hosts still hold stay valid.
TIRN_PLUGIN_EXPORT bool ModuleExit()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory != nullptr)
        factory->release();
    factory = nullptr;
    return true;
}

TIRN_PLUGIN_EXPORT bool InitDll()
{
    return true;
}

TIRN_PLUGIN_EXPORT bool ExitDll()
{
    return true;
}
