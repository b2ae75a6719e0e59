#pragma once

// A host of our own that offers what no Linux DAW offers: identification
// (set per test) and the integration kit's root with its object factory,
// which hands out the service module's getter by its "UID" attribute, and
// the host application face that allows or refuses unloading the bridge.
// Counters say what the plug-in asked for.

#include "platform/vst3/Vst3Text.h"
#include "plugin/kit/HostKit.h"
#include "plugin/tests/PluginTestSupport.h"

#include <cstring>
#include <string>

namespace plugintest {

class MockKitApplication : public ComObject<tirnplugin::IHostKitApplication> {
public:
    bool mayUnload = true;
    bool mayUnloadBridge() override { return mayUnload; }
};

class MockObjectFactory : public ComObject<tirnplugin::IHostKitObjectFactory> {
public:
    // The factory whose classes the host makes objects of (not owned).
    IPluginFactory* services = nullptr;
    int created = 0;
    int released = 0;
    std::string lastValue;

    FUnknown* createObject(const char* attribute, const char* value) override
    {
        lastValue = value != nullptr ? value : "";
        if (services == nullptr || attribute == nullptr || std::strcmp(attribute, "UID") != 0 || value == nullptr)
            return nullptr;
        const std::optional<Uid> cid = uidFromString(value);
        if (!cid)
            return nullptr;
        void* obj = nullptr;
        if (services->createInstance(cid->data(), FUnknown::iid.data(), &obj) != kResultOk)
            return nullptr;
        ++created;
        return static_cast<FUnknown*>(obj);
    }
    void releaseObject(FUnknown* object) override
    {
        if (object != nullptr) {
            ++released;
            object->release();
        }
    }
};

class MockKitRoot : public ComObject<tirnplugin::IHostKitRoot> {
public:
    MockKitRoot()
        : factory(new MockObjectFactory())
        , application(new MockKitApplication())
    {
    }
    ~MockKitRoot() override
    {
        factory->release();
        application->release();
    }
    FUnknown* getKitInterface(const TUID iid) override
    {
        if (uidEqual(iid, tirnplugin::IHostKitObjectFactory::iid)) {
            factory->addRef();
            return static_cast<tirnplugin::IHostKitObjectFactory*>(factory);
        }
        if (uidEqual(iid, tirnplugin::IHostKitApplication::iid)) {
            application->addRef();
            return static_cast<tirnplugin::IHostKitApplication*>(application);
        }
        return nullptr;
    }
    MockObjectFactory* factory;
    MockKitApplication* application;
};

// A host context with identification and the kit.
class MockHostContext : public TestContext {
public:
    explicit MockHostContext(Identity identity)
        : TestContext(std::move(identity))
        , root(new MockKitRoot())
    {
    }
    MockKitRoot* root;

protected:
    ~MockHostContext() override { root->release(); }
    tresult queryExtra(const TUID id, void** obj) override
    {
        if (uidEqual(id, tirnplugin::IHostKitRoot::iid)) {
            root->addRef();
            *obj = static_cast<tirnplugin::IHostKitRoot*>(root);
            return kResultOk;
        }
        return TestContext::queryExtra(id, obj);
    }
};

// A plug-in as the service sees it: what it was handed.
class RecordingClient : public ComObject<FUnknown>, public tirnplugin::IExternalPlugin {
public:
    tresult queryInterface(const TUID id, void** obj) override { return ComObject<FUnknown>::queryInterface(id, obj); }
    uint32 addRef() override { return ComObject<FUnknown>::addRef(); }
    uint32 release() override { return ComObject<FUnknown>::release(); }
    tresult setEditorConnection(VstIEditorConnect* c, void* m) override
    {
        connection = c;
        module = m;
        ++handed;
        return 0;
    }
    VstIEditorConnect* connection = nullptr;
    void* module = nullptr;
    int handed = 0;
};

} // namespace plugintest
