#pragma once

// The service module's shared editor connection. A host that integrates
// with the instrument makes one service per process; controllers of the
// plug-in attach to it one at a time and receive its connection, which it
// makes on the first attach by loading the plug-in's own editor bridge, so
// one copy of the bridge and the core lives in the process.
//
// Threads: initialize, attach, detach and terminate on the host's UI
// thread; attach from any other thread is refused.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/Vst3Object.h"
#include "plugin/kit/HostKit.h"

#include <atomic>
#include <string>
#include <thread>

namespace tirnplugin {

class VSTEditorHelper_HXA : public vst3::ComObject<vst3::IPluginBase>, public IExtensionVSTService {
public:
    static vst3::FUnknown* create();
    // The most recently made service, or null once it is gone.
    static VSTEditorHelper_HXA* current();

    // FUnknown: only FUnknown and IPluginBase are answered; the service face
    // is reached through the getter.
    vst3::tresult queryInterface(const vst3::TUID id, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    vst3::tresult initialize(vst3::FUnknown* context) override;
    // kResultFalse, keeping everything, when the host's kit says the bridge
    // may not go.
    vst3::tresult terminate() override;

    vst3::tresult attach(IExternalPlugin* client) override;
    vst3::tresult detach(IExternalPlugin* client) override;
    bool isFree() override;

    // Where the bridge is loaded from; tests point it elsewhere.
    void setBridgePath(std::string path) { bridgePath_ = std::move(path); }
    VstIEditorConnect* connection() const { return connection_; }

protected:
    ~VSTEditorHelper_HXA() override;

private:
    VSTEditorHelper_HXA();

    IHostKitRoot* root_ = nullptr; // one reference while held
    VstIEditorConnect* connection_ = nullptr;
    void* module_ = nullptr;
    IExternalPlugin* client_ = nullptr;
    std::thread::id owner_;
    std::string bridgePath_;
};

class CServiceGetter : public vst3::ComObject<vst3::IPluginBase, IExtensionVSTServiceGetter> {
public:
    static vst3::FUnknown* create();
    vst3::tresult initialize(vst3::FUnknown*) override { return vst3::kResultOk; }
    vst3::tresult terminate() override { return vst3::kResultOk; }
    IExtensionVSTService* getService() override;
};

// <folder of the module holding address>/../../../TIRN6_TIRN8.vst3/Contents/
// x86_64-linux/vst_tirn6_tirn8_vstserver.so: the plug-in's own bridge.
std::string pluginBridgePathFromService(const void* address);

} // namespace tirnplugin
