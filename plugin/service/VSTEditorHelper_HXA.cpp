/*
 * Lends one editor connection to one client at a time. The getter finds the newest service through
 * a process-wide pointer; attach loads the bridge when none is held and hands its connection to
 * the client, and detach frees the place but keeps the bridge loaded for the next one. Only
 * terminate destroys the connection and unloads the bridge, and the host's kit can hold that back.
 */
#include "plugin/service/VSTEditorHelper_HXA.h"

#include "plugin/common/BridgeLoader.h"

#include <cstring>

using namespace vst3;

namespace tirnplugin {

namespace {

// A plain pointer that holds no reference; the destructor clears it.
std::atomic<VSTEditorHelper_HXA*> latest{nullptr};

} // namespace

std::string pluginBridgePathFromService(const void* address)
{
    const std::string folder = moduleFolder(address); // …/<bundle>.vst3/Contents/x86_64-linux
    if (folder.empty())
        return {};
    std::string vst3Folder = folder;
    // Drops three path levels: "/a/S.vst3/Contents/x86_64-linux" becomes "/a". A path too short
    // for that gives an empty result.
    for (int up = 0; up < 3; ++up) {
        const std::size_t slash = vst3Folder.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return {};
        vst3Folder.resize(slash);
    }
    return vst3Folder + "/TIRN6_TIRN8.vst3/Contents/x86_64-linux/" + kVstServerModule;
}

FUnknown* VSTEditorHelper_HXA::create()
{
    return static_cast<IPluginBase*>(new VSTEditorHelper_HXA());
}

VSTEditorHelper_HXA* VSTEditorHelper_HXA::current()
{
    return latest.load();
}

VSTEditorHelper_HXA::VSTEditorHelper_HXA()
    : bridgePath_(pluginBridgePathFromService(reinterpret_cast<const void*>(&VSTEditorHelper_HXA::create)))
{
    latest.store(this);
}

VSTEditorHelper_HXA::~VSTEditorHelper_HXA()
{
    VSTEditorHelper_HXA* self = this;
    // Clears the pointer only if it still names this object, so destroying an older service leaves
    // a newer one reachable.
    latest.compare_exchange_strong(self, nullptr);
    if (root_ != nullptr)
        root_->release();
}

tresult VSTEditorHelper_HXA::queryInterface(const TUID id, void** obj)
{
    return ComObject<IPluginBase>::queryInterface(id, obj);
}

uint32 VSTEditorHelper_HXA::addRef()
{
    return ComObject<IPluginBase>::addRef();
}

uint32 VSTEditorHelper_HXA::release()
{
    return ComObject<IPluginBase>::release();
}

tresult VSTEditorHelper_HXA::initialize(FUnknown* context)
{
    // The thread that initializes becomes the only one attach accepts.
    owner_ = std::this_thread::get_id();
    if (root_ == nullptr) {
        void* obj = nullptr;
        if (context != nullptr && context->queryInterface(IHostKitRoot::iid.data(), &obj) == kResultOk)
            root_ = static_cast<IHostKitRoot*>(obj);
    }
    return kResultOk;
}

tresult VSTEditorHelper_HXA::terminate()
{
    if (root_ != nullptr) {
        TUID iid;
        std::memcpy(iid, IHostKitApplication::iid.data(), 16);
        FUnknown* face = root_->getKitInterface(iid);
        if (face != nullptr) {
            void* obj = nullptr;
            // Unloading is the default: only an application face that answers no to
            // mayUnloadBridge prevents it.
            const bool mayUnload = face->queryInterface(IHostKitApplication::iid.data(), &obj) != kResultOk ||
                                   obj == nullptr || static_cast<IHostKitApplication*>(obj)->mayUnloadBridge();
            if (obj != nullptr)
                static_cast<IHostKitApplication*>(obj)->release();
            face->release();
            // Returns before anything is torn down, with root_ still held, so a later terminate
            // can ask again.
            if (!mayUnload)
                return kResultFalse;
        }
    }
    // The connection must go before the module is unloaded, since its code lives there.
    if (connection_ != nullptr)
        connection_->destroy();
    unloadBridge(module_);
    connection_ = nullptr;
    module_ = nullptr;
    client_ = nullptr;
    if (root_ != nullptr)
        root_->release();
    root_ = nullptr;
    return kResultOk;
}

tresult VSTEditorHelper_HXA::attach(IExternalPlugin* client)
{
    if (client == nullptr || !isFree())
        return 1;
    if (std::this_thread::get_id() != owner_)
        return 1;
    if (connection_ == nullptr || module_ == nullptr) {
        // A failed load stores nothing, so the service stays free and the next attach tries again.
        const LoadedBridge bridge = loadBridge(bridgePath_);
        if (!bridge)
            return 1;
        connection_ = bridge.connection;
        module_ = bridge.module;
    }
    client->setEditorConnection(connection_, module_);
    client_ = client;
    return 0;
}

tresult VSTEditorHelper_HXA::detach(IExternalPlugin* client)
{
    // A client that is not the attached one changes nothing, yet still gets 0.
    if (client == client_)
        client_ = nullptr;
    return 0;
}

bool VSTEditorHelper_HXA::isFree()
{
    return client_ == nullptr;
}

FUnknown* CServiceGetter::create()
{
    return static_cast<IPluginBase*>(new CServiceGetter());
}

IExtensionVSTService* CServiceGetter::getService()
{
    VSTEditorHelper_HXA* service = VSTEditorHelper_HXA::current();
    return service != nullptr ? static_cast<IExtensionVSTService*>(service) : nullptr;
}

} // namespace tirnplugin
