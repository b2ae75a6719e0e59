// The service module through its bundle's exports, and a controller on the
// shared path through a mock host's kit.

#include "plugin/PluginIds.h"
#include "plugin/service/ServiceIds.h"
#include "plugin/tests/PluginTestSupport.h"
#include "plugin/tests/support/MockHost.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <thread>

#include <dlfcn.h>

using namespace plugintest;
using namespace tirnplugin;

namespace {

using GetFactory = vst3::IPluginFactory* (*)();

// Each call opens the module by path and looks the export up in that one handle, so the service
// and the plug-in can both export GetPluginFactory without being confused. Null means that the
// module did not load, or that it has no such export.
vst3::IPluginFactory* factoryOf(const char* path)
{
    // RTLD_NOW makes an unresolved symbol fail here, where the caller can report it, not at some
    // later call. The handle is not closed, so opening the same path again in the next test
    // reaches the same module with the state it already has.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return nullptr;
    auto get = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    return get != nullptr ? get() : nullptr;
}

// Returns void because a fatal assertion needs that; a failed query ends this helper, not the test
// that called it.
void setHost(vst3::IPluginFactory* factory, vst3::FUnknown* context)
{
    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(vst3::IPluginFactory3::iid.data(), &obj), vst3::kResultOk);
    static_cast<vst3::IPluginFactory3*>(obj)->setHostContext(context);
    // Gives back the reference the query added; the factory pointer passed in stays the caller's.
    static_cast<vst3::IPluginFactory3*>(obj)->release();
}

// The class id picks what is created and I's own iid picks the interface returned, which is what
// makes the cast from void* valid. The caller owns the reference and gets null on failure.
template <class I> I* make(vst3::IPluginFactory* factory, const vst3::Uid& cid)
{
    void* obj = nullptr;
    if (factory->createInstance(cid.data(), I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The service factory has to be loaded before the context is filled, because the mock host's
    // kit is handed that factory.
    void SetUp() override
    {
        services = factoryOf(SERVICE_SO);
        ASSERT_NE(services, nullptr) << dlerror();
        plugin = factoryOf(PLUGIN_SO);
        ASSERT_NE(plugin, nullptr) << dlerror();
        context = new MockHostContext({u"Standalone", u"Version 1.6.8", true});
        context->root->factory->services = services;
    }
    void TearDown() override
    {
        context->release();
        services->release();
        plugin->release();
    }
    // The host's service, made and initialised as a host does.
    vst3::IPluginBase* startService()
    {
        // The caller owns the result and ends it with terminate, then release. A service left
        // alive would still be there for the next test, since the module keeps its state.
        auto* service = make<vst3::IPluginBase>(services, kServiceUid);
        if (service != nullptr)
            service->initialize(static_cast<vst3::IHostApplication*>(context));
        return service;
    }
    // Reaches the running service through a separate getter object, and gives null if that object
    // cannot be made or has no service to hand out. The getter is released before the face is
    // used, and the tests do not release the face, so it is usable only while the service lives.
    IExtensionVSTService* serviceFace()
    {
        auto* getter = make<IExtensionVSTServiceGetter>(services, kServiceGetterUid);
        if (getter == nullptr)
            return nullptr;
        IExtensionVSTService* face = getter->getService();
        getter->release();
        return face;
    }

    SettingsSandbox sandbox;
    vst3::IPluginFactory* services = nullptr;
    vst3::IPluginFactory* plugin = nullptr;
    MockHostContext* context = nullptr;
};

TEST_F(ServiceTest, ClassesAreListedOnlyToHostsWithUtf16Texts)
{
    // The module stays loaded for the process, so it may have been told a
    // host by an earlier test: an eight-bit host's texts list nothing
    // whatever came before, and a host without identification leaves the
    // listing as it was, both ways.
    auto* eightBit = new TestContext({u"Some Host", u"1.0", false});
    // Starting with the eight-bit host brings the listing to a known 0, so the next check can show
    // that a host without identification keeps it there.
    setHost(services, static_cast<vst3::IHostApplication*>(eightBit));
    EXPECT_EQ(services->countClasses(), 0);
    auto* plain = new TestContext();
    setHost(services, static_cast<vst3::IHostApplication*>(plain));
    EXPECT_EQ(services->countClasses(), 0) << "no identification leaves the state";
    setHost(services, static_cast<vst3::IHostApplication*>(context));
    EXPECT_EQ(services->countClasses(), 2);
    setHost(services, static_cast<vst3::IHostApplication*>(plain));
    EXPECT_EQ(services->countClasses(), 2) << "no identification leaves the state";
    setHost(services, static_cast<vst3::IHostApplication*>(context));
    vst3::PClassInfo info{};
    ASSERT_EQ(services->getClassInfo(0, &info), vst3::kResultOk);
    EXPECT_STREQ(info.category, "Service");
    EXPECT_STREQ(info.name, "Corvel TIRN6/TIRN8 Fennick Assistant");
    EXPECT_EQ(info.cardinality, 1);
    ASSERT_EQ(services->getClassInfo(1, &info), vst3::kResultOk);
    EXPECT_STREQ(info.category, "--------");
    EXPECT_STREQ(info.name, "Corvel Linkroom");
    eightBit->release();
    plain->release();
}

TEST_F(ServiceTest, OneClientAtATimeSharesTheConnectionTheFirstAttachLoaded)
{
    EXPECT_EQ(serviceFace(), nullptr) << "no service yet";
    vst3::IPluginBase* service = startService();
    ASSERT_NE(service, nullptr);
    void* obj = nullptr;
    // The service object does not offer the getter interface itself; that belongs to the class
    // made under kServiceGetterUid.
    EXPECT_NE(service->queryInterface(IExtensionVSTServiceGetter::iid.data(), &obj), vst3::kResultOk);
    IExtensionVSTService* face = serviceFace();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isFree());

    auto* first = new RecordingClient();
    auto* second = new RecordingClient();
    EXPECT_EQ(face->attach(nullptr), 1);
    ASSERT_EQ(face->attach(first), 0);
    ASSERT_NE(first->connection, nullptr) << "the first attach loads the bridge";
    EXPECT_FALSE(face->isFree());
    EXPECT_EQ(face->attach(second), 1) << "a second client while the first is attached";
    EXPECT_EQ(second->handed, 0);
    EXPECT_EQ(face->detach(second), 0);
    EXPECT_FALSE(face->isFree()) << "detaching another client changes nothing";
    face->detach(first);
    EXPECT_TRUE(face->isFree());

    // The result starts at 0, the value of a successful attach, so the check passes only if the
    // call really returned 1. The join comes before the read, so the two threads never touch the
    // variable together.
    vst3::tresult fromWorker = 0;
    std::thread worker([&] { fromWorker = face->attach(second); });
    worker.join();
    EXPECT_EQ(fromWorker, 1) << "attach from another thread";

    ASSERT_EQ(face->attach(second), 0);
    // The first client has detached by now, but its recorded pointer still serves for the
    // comparison.
    EXPECT_EQ(second->connection, first->connection) << "the same connection";
    face->detach(second);

    // With unloading denied, terminate returns kResultFalse and the service stays usable: the next
    // attach gets the same connection as before. Once it is allowed, terminate succeeds.
    context->root->application->mayUnload = false;
    EXPECT_EQ(service->terminate(), vst3::kResultFalse);
    ASSERT_EQ(face->attach(first), 0) << "the refused terminate kept the connection";
    EXPECT_EQ(first->connection, second->connection);
    face->detach(first);
    context->root->application->mayUnload = true;
    EXPECT_EQ(service->terminate(), vst3::kResultOk);
    // A count of 0 shows that the test held the last reference; only after this does the getter
    // come back empty.
    EXPECT_EQ(service->release(), 0u);
    EXPECT_EQ(serviceFace(), nullptr) << "the service is gone";
    first->release();
    second->release();
}

TEST_F(ServiceTest, AControllerOnTheSharedPathDetachesInsteadOfDestroying)
{
    setHost(services, static_cast<vst3::IHostApplication*>(context));
    vst3::IPluginBase* service = startService();
    ASSERT_NE(service, nullptr);
    IExtensionVSTService* face = serviceFace();
    ASSERT_NE(face, nullptr);

    auto* host = static_cast<vst3::IHostApplication*>(context);
    auto* controller = make<vst3::IEditController>(plugin, kControllerUid);
    ASSERT_EQ(controller->initialize(host), vst3::kResultOk);
    EXPECT_EQ(context->root->factory->lastValue, "40EC5B275A344EE89CF6DA97232D3A8C");
    EXPECT_FALSE(face->isFree()) << "the controller is attached";

    // A second instance while the first holds the service loads its own.
    auto* other = make<vst3::IEditController>(plugin, kControllerUid);
    ASSERT_EQ(other->initialize(host), vst3::kResultOk);
    EXPECT_EQ(other->terminate(), vst3::kResultOk);
    other->release();
    // The second instance came and went while the first was attached, and ending it must not free
    // the first one's hold.
    EXPECT_FALSE(face->isFree());

    EXPECT_EQ(controller->terminate(), vst3::kResultOk);
    controller->release();
    EXPECT_TRUE(face->isFree()) << "detached";
    // A new client attaches after the controller is gone, to show that terminating the controller
    // gave up its place but left the service able to hand out a connection.
    auto* client = new RecordingClient();
    ASSERT_EQ(face->attach(client), 0);
    EXPECT_NE(client->connection, nullptr) << "the connection outlived the controller";
    face->detach(client);
    client->release();
    EXPECT_EQ(service->terminate(), vst3::kResultOk);
    service->release();
}

} // namespace
