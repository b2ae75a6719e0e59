// A project saved and opened again, as a DAW does it: a new processor and
// controller, the processor given the saved state and the controller its
// component state, and the host reading its parameters at once. The
// controller loads the real editor bridge.

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/vst3/MemoryStream.h"
#include "plugin/EditorParameter.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <thread>
#include <vector>

using namespace tirnplugin;
using namespace plugintest;

namespace {

constexpr int kPartParameters = 224;

// One instance of the plug-in as a host holds it: processor and controller
// linked, the host's handler recording what reaches it.
struct Instance {
    Instance()
    {
        // A host that names itself in 8-bit text: edits wait for the
        // controller's idle step.
        context = new TestContext({u"Some Host", u"1.0.0", false});
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        initialized = controller->initialize(static_cast<vst3::IHostApplication*>(context)) == vst3::kResultOk;
        handler = new RecordingHandler();
        controller->setComponentHandler(handler);
        processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        processor->initialize(static_cast<vst3::IHostApplication*>(context));
        peer = new RecordingPeer(processor);
        connected = initialized && controller->connect(peer) == vst3::kResultOk &&
                    processor->connection() == controller->connection();
    }
    ~Instance()
    {
        controller->disconnect(peer);
        peer->release();
        processor->terminate();
        processor->release();
        controller->terminate();
        controller->release();
        handler->release();
        context->release();
    }
    N4VIMemAPI* memory() const { return static_cast<CVSTEditorConnect*>(controller->connection())->memory(); }
    std::vector<vst3::ParamID> partParameters()
    {
        std::vector<vst3::ParamID> ids;
        for (int index = 0; index < kPartParameters; ++index) {
            vst3::ParameterInfo info{};
            controller->getParameterInfo(index, info);
            ids.push_back(info.id);
        }
        return ids;
    }
    std::size_t performs()
    {
        std::size_t n = 0;
        for (const auto& call : handler->calls())
            n += call.what == "perform";
        return n;
    }

    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    RecordingHandler* handler = nullptr;
    VstN4v* processor = nullptr;
    RecordingPeer* peer = nullptr;
    bool initialized = false;
    bool connected = false;
};

class HostReload : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The editor's add-ons play no part in the host's parameters.
    void SetUp() override { CompIMPInitialise::setAddOnModules({}); }
    void TearDown() override { CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules()); }

    SettingsSandbox sandbox;
};

// The normalized form of a plain value: its place in the parameter's range.
double normalized(VstIEditorConnect* connection, vst3::ParamID id, std::int32_t plain)
{
    const std::int32_t minimum = connection->getParamMin(id);
    const std::int32_t maximum = connection->getParamMax(id);
    return static_cast<double>(plain - minimum) / static_cast<double>(maximum - minimum);
}

TEST_F(HostReload, TheHostReadsTheRestoredValuesAndGivesNoneBack)
{
    // A project whose 224 part parameters all differ from a new document's,
    // saved; then the editor holds a new document's values again, as a
    // host's new instance would before it restores the project.
    Instance one;
    ASSERT_TRUE(one.connected);
    VstIEditorConnect* connection = one.controller->connection();
    std::map<vst3::ParamID, std::int32_t> saved;
    std::map<vst3::ParamID, std::int32_t> fresh;
    int k = 0;
    for (vst3::ParamID id : one.partParameters()) {
        const std::int32_t minimum = connection->getParamMin(id);
        const std::int32_t maximum = connection->getParamMax(id);
        ASSERT_LT(minimum, maximum) << id;
        fresh[id] = connection->getParamValue(id);
        std::int32_t value = minimum + (k++ * 7 + 3) % (maximum - minimum + 1);
        if (value == fresh[id])
            value = value == maximum ? minimum : value + 1;
        one.memory()->setHostParameter(id, value);
        ASSERT_EQ(connection->getParamValue(id), value) << id;
        saved[id] = value;
    }
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kPartParameters));
    std::vector<char> state;
    {
        auto* stream = new vst3::MemoryStream();
        ASSERT_EQ(one.processor->getState(stream), vst3::kResultOk);
        state = stream->bytes();
        stream->release();
    }
    for (const auto& [id, value] : fresh)
        one.memory()->setHostParameter(id, value);
    for (const auto& [id, value] : saved)
        ASSERT_NE(connection->getParamValue(id), value) << id << ": a new document's value";
    const std::size_t performsBefore = one.performs();

    auto* stream = new vst3::MemoryStream(state.data(), static_cast<vst3::int64>(state.size()));
    ASSERT_EQ(one.processor->setState(stream), vst3::kResultOk);
    stream->seek(0, vst3::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(one.controller->setComponentState(stream), vst3::kResultOk);
    stream->release();

    // Without the event loop running, the host reads the project's values.
    int differing = 0;
    for (const auto& [id, value] : saved) {
        ASSERT_EQ(connection->getParamValue(id), value) << id << ": the editor's document";
        const double expected = normalized(connection, id, value);
        differing += one.controller->getParamNormalized(id) != expected;
        EXPECT_DOUBLE_EQ(one.controller->getParamNormalized(id), expected) << id;
    }
    EXPECT_EQ(differing, 0);

    // The host hands those values back in its next block: nothing changes.
    auto* changes = new ParameterChanges();
    for (const auto& [id, value] : saved)
        changes->queues.push_back(new ParamQueue(id, {one.controller->getParamNormalized(id)}));
    vst3::ProcessData block{};
    block.numSamples = 64;
    block.inputParameterChanges = changes;
    // Then one changed value: the editor takes the host's values in the
    // order they came, so once it holds this one, it has seen the block.
    const vst3::ParamID last = 37012000; // "Volume 1": its observer hears the host in either mode
    const std::int32_t lastValue =
        saved.at(last) == connection->getParamMin(last) ? connection->getParamMax(last) : connection->getParamMin(last);
    auto* after = new ParameterChanges();
    after->queues.push_back(new ParamQueue(last, {normalized(connection, last, lastValue)}));
    vst3::ProcessData next{};
    next.numSamples = 64;
    next.inputParameterChanges = after;
    std::thread audio([&] {
        one.processor->process(block);
        one.processor->process(next);
    });
    audio.join();
    changes->release();
    after->release();
    EXPECT_TRUE(waitFor([&] { return connection->getParamValue(last) == lastValue; }));
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        one.controller->idleStep();
    }
    for (const auto& [id, value] : saved)
        if (id != last)
            EXPECT_EQ(connection->getParamValue(id), value) << id;
    EXPECT_EQ(one.performs(), performsBefore) << "no edit reaches the host";
}

TEST_F(HostReload, SavingAfterARealConnectClearsTheHostsModifiedFlag)
{
    constexpr vst3::ParamID kModified = 201005000;
    Instance one;
    ASSERT_TRUE(one.connected);
    // The host's copy of the flag says modified; saving clears it whatever
    // the editor's flag says (here already clear, so no change of the
    // editor's tells the copy).
    ASSERT_EQ(one.controller->connection()->getParamValue(kModified), 0);
    one.controller->setParameterValue(kModified, 1);
    auto* stream = new vst3::MemoryStream();
    ASSERT_EQ(one.processor->getState(stream), vst3::kResultOk);
    stream->release();
    EXPECT_EQ(one.controller->editorParameter(kModified)->plain(), 0) << "the project now holds the document";
    EXPECT_EQ(one.controller->connection()->getParamValue(kModified), 0);
}

} // namespace
