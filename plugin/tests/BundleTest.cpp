// The plug-in as a host sees it: the bundle's .so loaded through its
// exports, the editor bridge beside it.

#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/PluginIds.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>

using namespace plugintest;

namespace {

using GetFactory = vst3::IPluginFactory* (*)();

// Ends the application when the suite ends rather than among the static
// objects at exit, where Qt's font and input back-ends may be gone.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

const ::testing::Environment* const applicationEnd = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

struct Module {
    explicit Module(const std::string& path)
    {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            getFactory = reinterpret_cast<GetFactory>(dlsym(handle, "GetPluginFactory"));
    }
    ~Module()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    void* handle = nullptr;
    GetFactory getFactory = nullptr;
};

template <class I> I* make(vst3::IPluginFactory* factory, const vst3::Uid& cid)
{
    void* obj = nullptr;
    if (factory->createInstance(cid.data(), I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

template <class I, class From> I* face(From* from)
{
    void* obj = nullptr;
    if (from->queryInterface(I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

class BundleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    SettingsSandbox sandbox;
};

TEST_F(BundleTest, ExportsAndFactory)
{
    Module module(PLUGIN_SO);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll"})
        EXPECT_NE(dlsym(module.handle, name), nullptr) << name;

    vst3::IPluginFactory* a = module.getFactory();
    vst3::IPluginFactory* b = module.getFactory();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);

    vst3::PFactoryInfo info{};
    ASSERT_EQ(a->getFactoryInfo(&info), vst3::kResultOk);
    EXPECT_STREQ(info.vendor, "Corvel Corporation");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);

    auto* factory2 = face<vst3::IPluginFactory2>(a);
    ASSERT_NE(factory2, nullptr);
    ASSERT_EQ(a->countClasses(), 2);
    const unsigned char processorBytes[16] = {0xA1, 0xE4, 0x3F, 0xCB, 0xF5, 0x0A, 0x49, 0x06,
                                              0xBC, 0xBD, 0xFE, 0xD1, 0x26, 0x47, 0xF2, 0x3B};
    const unsigned char controllerBytes[16] = {0xDC, 0x43, 0x1D, 0xBC, 0x25, 0xCC, 0x49, 0xB5,
                                               0x8A, 0x87, 0x39, 0xD5, 0x71, 0x85, 0x16, 0x8D};
    const struct {
        const unsigned char* cid;
        const char* category;
        const char* name;
        vst3::uint32 flags;
        const char* sub;
    } rows[] = {
        {processorBytes, "Audio Module Class", "TIRN6/TIRN8 VST", 2, "Instrument|External|OnlyRT|DSPBased"},
        {controllerBytes, "Component Controller Class", "TIRN6/TIRN8 VST Controller", 0, ""},
    };
    for (int i = 0; i < 2; ++i) {
        vst3::PClassInfo2 c{};
        ASSERT_EQ(factory2->getClassInfo2(i, &c), vst3::kResultOk);
        EXPECT_EQ(std::memcmp(c.cid, rows[i].cid, 16), 0) << i;
        EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ(c.category, rows[i].category);
        EXPECT_STREQ(c.name, rows[i].name);
        EXPECT_EQ(c.classFlags, rows[i].flags);
        EXPECT_STREQ(c.subCategories, rows[i].sub);
        EXPECT_STREQ(c.vendor, "");
        EXPECT_STREQ(c.version, "1.6.8");
        EXPECT_STREQ(c.sdkVersion, "VST 3.6.5");
    }
    factory2->release();

    auto* processor = make<vst3::IComponent>(a, tirnplugin::kProcessorUid);
    ASSERT_NE(processor, nullptr);
    vst3::TUID controllerId;
    processor->getControllerClassId(controllerId);
    EXPECT_EQ(std::memcmp(controllerId, controllerBytes, 16), 0);
    EXPECT_EQ(processor->release(), 0u);
    a->release();
    b->release();
}

// One instance as a host runs it: processor and controller initialised and
// connected both ways, processing on an audio thread of its own while the UI
// thread saves and restores, then torn down without a disconnect while the
// audio thread is still inside process().
void runInstance(vst3::IPluginFactory* factory)
{
    auto* context = new TestContext();
    auto* host = static_cast<vst3::IHostApplication*>(context);
    auto* component = make<vst3::IComponent>(factory, tirnplugin::kProcessorUid);
    auto* controller = make<vst3::IEditController>(factory, tirnplugin::kControllerUid);
    ASSERT_NE(component, nullptr);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(component->initialize(host), vst3::kResultOk);
    ASSERT_EQ(controller->initialize(host), vst3::kResultOk);
    auto* processor = face<vst3::IAudioProcessor>(component);
    auto* componentPoint = face<vst3::IConnectionPoint>(component);
    auto* controllerPoint = face<vst3::IConnectionPoint>(controller);
    auto* toProcessor = new RecordingPeer(componentPoint);
    ASSERT_EQ(controllerPoint->connect(toProcessor), vst3::kResultOk);
    componentPoint->connect(controllerPoint);
    ASSERT_EQ(toProcessor->seen().size(), 2u);
    std::vector<char> zero(8, 0);
    EXPECT_NE(toProcessor->seen()[0].binary, zero) << "the connection's address";
    EXPECT_EQ(toProcessor->seen()[1].integer, 0);

    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000};
    processor->setupProcessing(setup);
    component->setActive(true);
    processor->setProcessing(true);
    EXPECT_EQ(processor->getLatencySamples(), 0u) << "host mode 2 reports no latency";

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        // Empty lists: notes from the host are proven in the processor's
        // own suite; here the editor's teardown meets a running process().
        auto* events = new EventList();
        auto* out = new EventList();
        while (!stop) {
            vst3::ProcessData d{};
            // Null buffers, no samples, no lists and no outputs, in turns.
            if (blocks % 2 == 0) {
                d.numSamples = 64;
                d.inputEvents = events;
                d.outputEvents = out;
            }
            processor->process(d);
            ++blocks;
            // The next block after a wait, as a host's audio thread runs
            // (blocks twenty times shorter than the setup's): spinning
            // would take a core from the save and teardown it meets.
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        events->release();
        out->release();
    });
    for (int i = 0; i < 3; ++i) {
        auto* saved = new vst3::MemoryStream();
        const vst3::tresult got = component->getState(saved);
        if (got == vst3::kResultOk) {
            saved->seek(0, vst3::IBStream::kIBSeekSet, nullptr);
            EXPECT_EQ(component->setState(saved), vst3::kResultOk);
        } else {
            EXPECT_TRUE(saved->bytes().empty()) << "a refused save writes nothing";
        }
        saved->release();
    }
    while (blocks < 10)
        std::this_thread::yield();
    // Without disconnect, while process() runs.
    EXPECT_EQ(controller->terminate(), vst3::kResultOk);
    stop = true;
    audio.join();
    component->setActive(false);
    EXPECT_EQ(component->terminate(), vst3::kResultOk);

    toProcessor->release();
    controllerPoint->release();
    componentPoint->release();
    processor->release();
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(context->release(), 0u);
}

TEST_F(BundleTest, InstancesSurviveProcessingDuringSaveAndTeardown)
{
    Module module(PLUGIN_SO);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    vst3::IPluginFactory* factory = module.getFactory();
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        runInstance(factory);
        if (HasFatalFailure())
            break;
    }
    factory->release();
}

TEST_F(BundleTest, WithoutTheBridgeInitializeFailsWithOneLineAndTheHostCarriesOn)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("TIRN6_TIRN8.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_SO), copy));
    Module module(copy.toStdString());
    ASSERT_NE(module.handle, nullptr) << dlerror();
    vst3::IPluginFactory* factory = module.getFactory();
    auto* context = new TestContext();
    auto* controller = make<vst3::IEditController>(factory, tirnplugin::kControllerUid);
    testing::internal::CaptureStderr();
    EXPECT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultFalse);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string expectedPath = QDir(dir.path()).canonicalPath().toStdString() + "/vst_tirn6_tirn8_vstserver.so";
    EXPECT_NE(said.find(expectedPath), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // The connect message still goes, with eight zero bytes.
    auto* point = face<vst3::IConnectionPoint>(controller);
    auto* peer = new RecordingPeer();
    point->connect(peer);
    ASSERT_FALSE(peer->seen().empty());
    EXPECT_EQ(peer->seen()[0].binary, std::vector<char>(8, 0));
    point->disconnect(peer);
    peer->release();
    point->release();
    EXPECT_EQ(controller->terminate(), vst3::kResultOk);
    controller->release();
    context->release();
    factory->release();
}

// The plug-in in a process of its own where no Qt runs yet: the editor
// makes the application (offscreen without a display), a view is offered
// and refused, a preset selects a voice. Nothing of Qt's reaches the host's
// terminal.
void offscreenEditorAndPresetLoad()
{
    ::unsetenv("DISPLAY");
    SettingsSandbox sandbox;
    Module module(PLUGIN_SO);
    if (module.handle == nullptr)
        std::_Exit(2);
    vst3::IPluginFactory* factory = module.getFactory();
    auto* context = new TestContext();
    auto* host = static_cast<vst3::IHostApplication*>(context);
    auto* component = make<vst3::IComponent>(factory, tirnplugin::kProcessorUid);
    auto* controller = make<vst3::IEditController>(factory, tirnplugin::kControllerUid);
    if (component == nullptr || controller == nullptr || component->initialize(host) != vst3::kResultOk ||
        controller->initialize(host) != vst3::kResultOk)
        std::_Exit(3);
    auto* componentPoint = face<vst3::IConnectionPoint>(component);
    auto* controllerPoint = face<vst3::IConnectionPoint>(controller);
    controllerPoint->connect(componentPoint);
    componentPoint->connect(controllerPoint);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (vst3::IPlugView* view = controller->createView("editor")) {
        view->attached(reinterpret_cast<void*>(0x1234), "X11EmbedWindowID");
        view->removed();
        view->release();
    }
    // A voice preset's controller chunk: kind 1, bank 0, voice 0.
    const std::int32_t chunk[3] = {1, 0, 0};
    auto* preset = new vst3::MemoryStream(chunk, sizeof chunk);
    controller->setState(preset);
    preset->release();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(BundleAlone, AnOffscreenEditorAndAPresetLoadPrintNoQtWarning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // What Qt says starts with the warning itself or a class name; the
    // editor's own diagnostics may stand.
    EXPECT_EXIT(
        offscreenEditorAndPresetLoad(), ::testing::ExitedWithCode(0),
        ::testing::Not(::testing::ContainsRegex("does not support|QStandardPaths|QWidget|QWindow|QObject|qt\\.")));
}

} // namespace
