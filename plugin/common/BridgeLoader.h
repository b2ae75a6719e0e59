#pragma once

// Loads the editor bridge by its full path and makes an editor connection
// from it. The path is always absolute: the folder of the module that asks
// (resolved through symbolic links) and the bridge's file name, so nothing
// on the library search path can stand in for it. Shared by the plug-in and
// the service module. UI thread.

#include "bridge/VstBridgeApi.h"

#include <string>

namespace tirnplugin {

struct LoadedBridge {
    void* module = nullptr;
    VstIEditorConnect* connection = nullptr;
    explicit operator bool() const { return module != nullptr && connection != nullptr; }
};

// The resolved folder of the loaded file that holds address; empty when
// unknown.
std::string moduleFolder(const void* address);

// <folder of the module holding address>/vst_tirn6_tirn8_vstserver.so.
std::string bridgePathBeside(const void* address);

// Loads the module at path and makes a connection through its export. On
// any failure prints one line naming the path and the reason to standard
// error and returns an empty result (nothing stays loaded).
LoadedBridge loadBridge(const std::string& path);

// The bridge's observer export, or null.
GetVSTObserverObjectFunction observerFactoryOf(void* module);

// Gives back the module reference loadBridge took (the connection must be
// ended before).
void unloadBridge(void* module);

} // namespace tirnplugin
