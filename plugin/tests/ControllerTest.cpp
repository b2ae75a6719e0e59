// The controller with the real editor bridge beside it: connection
// messages, edit delivery and the hand-over to the processor.

#include "plugin/ConnectionRegistry.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace tirnplugin;
using namespace plugintest;

namespace {

// Each test passes start() a fresh context, and TearDown() gives back whatever the three pointers
// still hold. A test that releases one of them itself must null it or call start() again, or
// TearDown() releases it a second time.
class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // Takes over the caller's reference to ctx. A failed ASSERT here returns from start() only,
    // not from the test that called it; the handler then stays unset, which TearDown() allows for.
    void start(TestContext* ctx)
    {
        context = ctx;
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        ASSERT_NE(controller->connection(), nullptr);
        handler = new RecordingHandler();
        controller->setComponentHandler(handler);
    }
    void TearDown() override
    {
        // The controller is terminated and released first, so the handler and context it was given
        // outlive its last use of them.
        if (controller != nullptr) {
            controller->terminate();
            controller->release();
        }
        if (handler != nullptr)
            handler->release();
        if (context != nullptr)
            context->release();
    }

    // As a fixture member it is built before the test body calls start() and destroyed after
    // TearDown(), so it spans the controller's whole life.
    SettingsSandbox sandbox;
    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    RecordingHandler* handler = nullptr;
};

TEST_F(ControllerTest, InitializeHoldsARegisteredConnectionAndRunsTheIdleTimer)
{
    // The registry is one instance for the process, so the test compares with the size found here
    // rather than with a fixed count.
    const std::size_t before = ConnectionRegistry::instance().size();
    start(new TestContext());
    EXPECT_FALSE(controller->isShared());
    EXPECT_TRUE(ConnectionRegistry::instance().contains(controller->connection()));
    EXPECT_EQ(ConnectionRegistry::instance().size(), before + 1);
    EXPECT_TRUE(controller->idleTimerRunning());
    EXPECT_EQ(controller->connection()->getHostMode(), 2) << "a host without identification";
    // Kept because the controller is terminated next; afterwards the pointer is only looked up in
    // the registry, never dereferenced here.
    VstIEditorConnect* held = controller->connection();
    controller->terminate();
    EXPECT_FALSE(ConnectionRegistry::instance().contains(held));
    EXPECT_FALSE(controller->idleTimerRunning());
    controller->release();
    controller = nullptr;
}

TEST_F(ControllerTest, ConnectSendsTheAddressThenTheUnicodeFlagAsSeparateMessages)
{
    // Each round builds and releases a full set of objects. The pointers are nulled at the end
    // because TearDown() also runs after the last round.
    for (bool unicode : {true, false}) {
        start(new TestContext({u"Some Host", u"1.0.0", unicode}));
        auto* peer = new RecordingPeer();
        EXPECT_EQ(controller->connect(peer), vst3::kResultOk);
        ASSERT_EQ(peer->seen().size(), 2u);
        // Copies, so the first message can still be compared after disconnect adds a third to the
        // peer's list.
        const SeenMessage first = peer->seen()[0];
        const SeenMessage second = peer->seen()[1];
        EXPECT_EQ(first.id, "VST_CONNECT_MESSAGE_ID");
        ASSERT_EQ(first.binary.size(), 8u);
        VstIEditorConnect* address = nullptr;
        // The payload is the pointer's own eight bytes, not text or an id, so it has meaning only
        // inside this process. It is copied out because a char buffer promises no alignment for a
        // pointer.
        std::memcpy(&address, first.binary.data(), 8);
        EXPECT_EQ(address, controller->connection());
        EXPECT_EQ(second.id, "VST_ISUNICODE_HOST_MESSAGE_ID");
        EXPECT_EQ(second.integer, unicode ? 1 : 0);
        EXPECT_NE(first.object, second.object) << "one message object per send";

        EXPECT_EQ(controller->disconnect(peer), vst3::kResultOk);
        ASSERT_EQ(peer->seen().size(), 3u);
        EXPECT_EQ(peer->seen()[2].id, "VST_DISCONNECT_MESSAGE_ID");
        EXPECT_EQ(peer->seen()[2].binary, first.binary);
        peer->release();
        controller->terminate();
        controller->release();
        controller = nullptr;
        handler->release();
        handler = nullptr;
        context->release();
        context = nullptr;
    }
}

TEST_F(ControllerTest, DisconnectUnlinksTheProcessor)
{
    start(new TestContext());
    auto* processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
    processor->initialize(static_cast<vst3::IHostApplication*>(context));
    // The peer passes the controller's messages on to the processor. Nothing here calls connect on
    // the processor, so the link checked below comes from those messages alone.
    auto* peer = new RecordingPeer(processor);
    ASSERT_EQ(controller->connect(peer), vst3::kResultOk);
    EXPECT_EQ(processor->connection(), controller->connection());
    controller->disconnect(peer);
    EXPECT_EQ(processor->connection(), nullptr);

    // Links the pair again, so that terminate() has a live connection to undo and the null checked
    // afterwards is not left over from the disconnect above.
    controller->connect(peer);
    ASSERT_EQ(processor->connection(), controller->connection());
    controller->terminate(); // without disconnect
    EXPECT_EQ(processor->connection(), nullptr);
    controller->release();
    controller = nullptr;
    peer->release();
    processor->terminate();
    processor->release();
}

TEST_F(ControllerTest, AnEditFromAWorkerReachesTheHostOnTheGuiThreadAtTheNextIdleStep)
{
    start(new TestContext({u"Some Host", u"1.0.0", true}));
    std::thread worker([this] {
        controller->deliverEdit(VstN4vController::kBeginEdit, 7, 0);
        controller->deliverEdit(VstN4vController::kPerformEdit, 7, 0.25);
        controller->deliverEdit(VstN4vController::kEndEdit, 7, 0);
    });
    // After the join all three edits are made, and no event loop has run on this thread since, so
    // the idle timer cannot have fired: the handler has seen nothing and the queue holds exactly
    // 3.
    worker.join();
    EXPECT_TRUE(handler->calls().empty()) << "not on the worker";
    EXPECT_EQ(controller->queuedEdits(), 3u);
    // Waiting here runs the event loop, which lets the idle timer empty the queue. The 5000 ms is
    // only an upper limit; the wait ends once the third call arrives.
    ASSERT_TRUE(QTest::qWaitFor([this] { return handler->calls().size() == 3; }, 5000));
    const auto calls = handler->calls();
    EXPECT_EQ(calls[0].what, "begin");
    EXPECT_EQ(calls[1].what, "perform");
    EXPECT_EQ(calls[1].value, 0.25);
    EXPECT_EQ(calls[2].what, "end");
    for (const auto& c : calls)
        EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST_F(ControllerTest, EditsGoStraightToAUnicodeHostOnTheGuiThreadAndQueueOtherwise)
{
    start(new TestContext({u"Some Host", u"1.0.0", true}));
    // No event loop runs between this call and the checks, so the one recorded call was made
    // inside deliverEdit() itself.
    controller->deliverEdit(VstN4vController::kPerformEdit, 9, 0.5);
    EXPECT_EQ(handler->calls().size(), 1u);
    EXPECT_EQ(controller->queuedEdits(), 0u);
    // The first set is released by hand because start() overwrites the pointers without releasing
    // what they held.
    controller->terminate();
    controller->release();
    handler->release();
    context->release();

    start(new TestContext({u"Some Host", u"1.0.0", false}));
    controller->deliverEdit(VstN4vController::kPerformEdit, 9, 0.5);
    EXPECT_TRUE(handler->calls().empty());
    // Called directly in place of a timer tick, so the queued edit is delivered without an event
    // loop or a wait.
    controller->idleStep();
    ASSERT_EQ(handler->calls().size(), 1u);
    EXPECT_EQ(handler->calls()[0].what, "perform");
}

TEST_F(ControllerTest, TheFirstConnectInAnUnidentifiedHostStartsTheIntegrationOnce)
{
    start(new TestContext());
    EXPECT_FALSE(controller->isHostIntegrationStarted());
    auto* peer = new RecordingPeer();
    ASSERT_EQ(controller->connect(peer), vst3::kResultOk);
    EXPECT_TRUE(controller->isHostIntegrationStarted());
    // Counts the restart calls whose value is exactly the latency flag; one that combined it with
    // other flags would not count.
    auto restarts = [this] {
        int n = 0;
        for (const auto& c : handler->calls())
            n += c.what == "restart" && c.value == static_cast<double>(vst3::kLatencyChanged);
        return n;
    };
    EXPECT_EQ(restarts(), 1) << "the host re-reads the latency";
    controller->disconnect(peer);
    controller->connect(peer);
    // Covers the third way in: with the integration already started by the first connect, a direct
    // call must leave the count at 1.
    controller->startHostIntegration();
    EXPECT_EQ(restarts(), 1) << "a second connect or a host's call starts nothing again";
    controller->disconnect(peer);
    peer->release();
}

TEST_F(ControllerTest, AnIdentifiedHostStartsTheIntegrationItself)
{
    start(new TestContext({u"Marlow Studio", u"9.0.0", true}));
    auto* peer = new RecordingPeer();
    ASSERT_EQ(controller->connect(peer), vst3::kResultOk);
    // Unlike the context built without arguments above, this one names its host, and connect
    // leaves the integration alone until startHostIntegration() is called.
    EXPECT_FALSE(controller->isHostIntegrationStarted());
    controller->startHostIntegration();
    EXPECT_TRUE(controller->isHostIntegrationStarted());
    controller->disconnect(peer);
    peer->release();
}

TEST_F(ControllerTest, FacesAndEmptyControllerState)
{
    start(new TestContext());
    void* obj = nullptr;
    // Each successful query hands out a reference, so each is released. The void pointer must be
    // cast to the very interface asked for, as a cast from void cannot adjust the address.
    ASSERT_EQ(controller->queryInterface(vst3::IUnitInfo::iid.data(), &obj), vst3::kResultOk);
    static_cast<vst3::IUnitInfo*>(obj)->release();
    ASSERT_EQ(controller->queryInterface(IExternalEffectUsingHXA::iid.data(), &obj), vst3::kResultOk);
    float value = 0;
    static_cast<IExternalEffectUsingHXA*>(obj)->getValue(&value);
    EXPECT_FLOAT_EQ(value, 1.4142135f);
    static_cast<IExternalEffectUsingHXA*>(obj)->release();
    ASSERT_EQ(controller->queryInterface(vst3::IDependent::iid.data(), &obj), vst3::kResultOk);
    static_cast<vst3::IDependent*>(obj)->release();

    auto* stream = new vst3::MemoryStream();
    EXPECT_EQ(controller->getState(stream), vst3::kResultOk);
    // An empty state still counts as success: the call returns kResultOk and writes no bytes.
    EXPECT_TRUE(stream->bytes().empty());
    stream->release();
    vst3::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->release();

    // Without the host's kit: empty listings, routing does nothing.
    EXPECT_TRUE(controller->getAudioInputPorts()->isEmpty());
    EXPECT_TRUE(controller->getMidiOutputPorts()->isEmpty());
    const char* ids[4] = {"a", "b", nullptr, nullptr};
    controller->setAudioInputPorts(ids);
    controller->setMidiOutputPort("a");
    controller->selectHostChannel(3);
    // Still false although setAudioInputPorts() was just given two names.
    EXPECT_FALSE(controller->hasAudioInputsInUse());
}

} // namespace
