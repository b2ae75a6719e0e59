/*
 * Resolves the folder of the module that holds a given address, appends the bridge's file name,
 * opens that file with dlopen and calls its exported factory for one connection. A failure while
 * loading is printed to standard error and yields an empty LoadedBridge. On success the caller
 * holds one dlopen reference, which unloadBridge gives back.
 */
#include "plugin/common/BridgeLoader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace tirnplugin {

namespace {

void report(const std::string& path, const char* reason)
{
    std::fprintf(stderr, "TIRN6/TIRN8 VST: cannot load the editor bridge %s: %s\n", path.c_str(),
                 reason != nullptr ? reason : "unknown error");
    std::fflush(stderr);
}

} // namespace

std::string moduleFolder(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    char real[PATH_MAX];
    if (realpath(info.dli_fname, real) == nullptr)
        return {};
    std::string file(real);
    const std::size_t slash = file.rfind('/');
    // "/opt/x/a.so" gives "/opt/x"; a file directly under the root gives an empty string, the same
    // as an unknown folder.
    return slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
}

std::string bridgePathBeside(const void* address)
{
    const std::string folder = moduleFolder(address);
    return folder.empty() ? std::string() : folder + "/" + kVstServerModule;
}

LoadedBridge loadBridge(const std::string& path)
{
    if (path.empty() || path.front() != '/') {
        report(path, "the plug-in's own folder is unknown");
        return {};
    }
    // Kept mapped after the last dlclose: Qt keeps meta-objects, timers and
    // thread-local data of the bridge and its add-ons for the process.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        report(path, dlerror());
        return {};
    }
    // Clears any older error, so that the message read after dlsym belongs to that lookup.
    dlerror();
    auto make = reinterpret_cast<GetVSTEditorConnectObjectFunction>(dlsym(module, kGetVSTEditorConnectObject));
    if (make == nullptr) {
        const char* error = dlerror();
        report(path, error != nullptr ? error : "getVSTEditorConnectObject is missing");
        // Closed only after the report, since dlclose may overwrite the text dlerror returned.
        dlclose(module);
        return {};
    }
    // Starts null so that a factory which leaves it untouched counts as a failure.
    VstIEditorConnect* connection = nullptr;
    make(&connection);
    if (connection == nullptr) {
        report(path, "the bridge made no editor connection");
        dlclose(module);
        return {};
    }
    return {module, connection};
}

GetVSTObserverObjectFunction observerFactoryOf(void* module)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<GetVSTObserverObjectFunction>(dlsym(module, kGetVSTObserverObject));
}

void unloadBridge(void* module)
{
    if (module != nullptr)
        dlclose(module);
}

} // namespace tirnplugin
