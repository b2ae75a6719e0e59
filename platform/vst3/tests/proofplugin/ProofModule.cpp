// The proof plug-in's module entry points. Hosts on Linux call ModuleEntry
// after loading and ModuleExit before unloading; InitDll and ExitDll are
// their Windows names, kept for hosts that look for them. The module is
// linked with -z nodelete, so its code stays mapped for Qt after unloading.

#include "ProofController.h"
#include "ProofIds.h"
#include "ProofProcessor.h"
#include "platform/vst3/PluginFactory.h"

#include <mutex>

using namespace vst3;

namespace {

std::mutex factoryLock;
PluginFactory* factory = nullptr; // the module's own reference, under factoryLock

PluginFactory* makeFactory()
{
    auto* f = new PluginFactory({proof::kVendor, "", "", PFactoryInfo::kUnicode});
    ClassDescription processor;
    processor.cid = proof::kProcessorUid;
    processor.category = kVstAudioEffectClass;
    processor.name = proof::kProcessorName;
    processor.classFlags = kDistributable;
    processor.subCategories = proof::kSubCategories;
    processor.version = proof::kVersion;
    processor.sdkVersion = proof::kSdkVersion;
    processor.create = &proof::ProofProcessor::create;
    f->addClass(processor);

    ClassDescription controller;
    controller.cid = proof::kControllerUid;
    controller.category = kVstComponentControllerClass;
    controller.name = proof::kControllerName;
    controller.version = proof::kVersion;
    controller.sdkVersion = proof::kSdkVersion;
    controller.create = &proof::ProofController::create;
    f->addClass(controller);
    return f;
}

} // namespace

#define PROOF_EXPORT extern "C" __attribute__((visibility("default")))

// Any thread. The factory is made on the first call; every call adds a
// reference that the host releases.
PROOF_EXPORT IPluginFactory* GetPluginFactory()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory == nullptr)
        factory = makeFactory();
    factory->addRef();
    return factory;
}

PROOF_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/)
{
    return true;
}

// Drops the module's own reference; references hosts still hold stay valid.
PROOF_EXPORT bool ModuleExit()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory != nullptr)
        factory->release();
    factory = nullptr;
    return true;
}

PROOF_EXPORT bool InitDll()
{
    return true;
}

PROOF_EXPORT bool ExitDll()
{
    return true;
}
