#pragma once

// vst3::ModuleLoader: a VST 3 module opened by path the way a Linux host
// opens one, for the probes that play a host: dlopen, the three entry
// points looked up (GetPluginFactory, ModuleEntry, ModuleExit), ModuleEntry
// called with the handle; and the factory's class of a category found by
// its name, and made. Leaving (ModuleExit) and closing are the caller's, in the order
// its host plays. One thread.

#include "platform/vst3/Vst3Base.h"

#include <dlfcn.h>

#include <cstring>

namespace vst3 {

class ModuleLoader {
public:
    // flags: dlopen's (RTLD_LAZY | RTLD_LOCAL, with RTLD_DEEPBIND as Ardour).
    ModuleLoader(const char* path, int flags)
        : handle_(dlopen(path, flags))
    {
        if (handle_ == nullptr)
            return;
        entry_ = reinterpret_cast<bool (*)(void*)>(dlsym(handle_, "ModuleEntry"));
        exit_ = reinterpret_cast<bool (*)()>(dlsym(handle_, "ModuleExit"));
        factory_ = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle_, "GetPluginFactory"));
        entered_ = entry_ != nullptr && exit_ != nullptr && factory_ != nullptr && entry_(handle_);
    }
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Null when dlopen failed (dlerror() says why).
    void* handle() const { return handle_; }
    // Opened, every entry point there, and ModuleEntry said yes.
    bool entered() const { return entered_; }
    IPluginFactory* factory() const { return entered_ ? factory_() : nullptr; }
    // ModuleExit's answer; false when the module was never entered.
    bool leave() const { return entered_ && exit_(); }
    void close()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
        entered_ = false;
    }

    // The factory's first class of category (kVstAudioEffectClass,
    // kVstComponentControllerClass) into info; false when it lists none.
    static bool findClass(IPluginFactory* factory, const char* category, PClassInfo& info)
    {
        if (factory == nullptr)
            return false;
        for (int32 i = 0; i < factory->countClasses(); ++i)
            if (factory->getClassInfo(i, &info) == kResultOk &&
                std::strncmp(info.category, category, sizeof info.category) == 0)
                return true;
        return false;
    }

    // A new object of the factory's first class of category, asked for its
    // face I (IComponent, IEditController); null when the factory lists no
    // such class or does not make it.
    template <class I> static I* create(IPluginFactory* factory, const char* category)
    {
        PClassInfo info{};
        void* obj = nullptr;
        if (!findClass(factory, category, info) || factory->createInstance(info.cid, I::iid.data(), &obj) != kResultOk)
            return nullptr;
        return static_cast<I*>(obj);
    }

private:
    void* handle_ = nullptr;
    bool (*entry_)(void*) = nullptr;
    bool (*exit_)() = nullptr;
    IPluginFactory* (*factory_)() = nullptr;
    bool entered_ = false;
};

} // namespace vst3
