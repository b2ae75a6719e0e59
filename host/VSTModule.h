#pragma once

// A plug-in module loaded by path: its entry called, its factory taken,
// and both undone in reverse when it goes.

#include "platform/vst3/Vst3Base.h"

#include <QString>

namespace standalone {

class VSTModule {
public:
    static constexpr char kClassName[] = "VSTModule";

    // Loads path; a module whose ModuleEntry or InitDll refuses is unloaded
    // at once. Entries that are not exported are not needed.
    explicit VSTModule(const QString& path);
    ~VSTModule();
    VSTModule(const VSTModule&) = delete;
    VSTModule& operator=(const VSTModule&) = delete;

    // Both a handle and a factory.
    bool usable() const { return handle_ != nullptr && factory_ != nullptr; }
    // Borrowed; valid while the module lives.
    vst3::IPluginFactory* factory() const { return factory_; }

private:
    void unload();

    void* handle_ = nullptr;
    vst3::IPluginFactory* factory_ = nullptr; // one reference
};

// Where the plug-in bundle's module is, searched in order: $TIRN6_TIRN8_VST3
// (a bundle folder or the module itself), the program's own folder (the
// build tree), <program folder>/../lib/vst3, ~/.vst3, /usr/local/lib/vst3,
// /usr/lib/vst3. A $TIRN6_TIRN8_VST3 that names nothing there ends the search.
// Empty when none holds it.
QString findPluginModule(const QString& programFolder);

} // namespace standalone
