// The host parameters against the virtual instrument: a value the host
// automates reaches the instrument, and a change on the instrument's panel
// comes back to the host as an edit on its UI thread. The controller loads
// the real editor bridge; its editor document goes online through the
// online rig.

#include "tests/support/online/OnlineRig.h"

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "plugin/EditorParameter.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace tirnplugin;
using namespace plugintest;
using OnlineTesting::OnlineRig;

namespace {

constexpr vst3::ParamID kVolume1 = 37012000;
constexpr vst3::ParamID kCutoff2 = 37053001;
constexpr vst3::ParamID kModified = 201005000;
// Where the instrument keeps part 1's volume and part 2's cutoff.
constexpr vi::Address kVolume1Address{0x37, 0x00, 0x0E};
constexpr vi::Address kCutoff2Address{0x37, 0x01, 0x2D};

class OnlineHostParameters : public OnlineRig {
protected:
    static void SetUpTestSuite() { ensureApplication(); }

    void SetUp() override
    {
        // The editor's add-ons play no part in the host's parameters.
        CompIMPInitialise::setAddOnModules({});
        // The controller makes the editor's document as a host starts it;
        // the rig takes its component online.
        componentMaker = [this]() -> CompIMPInitialise* {
            context = new TestContext({u"Some Host", u"1.0.0", true});
            controller =
                static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
            if (controller->initialize(static_cast<vst3::IHostApplication*>(context)) != vst3::kResultOk)
                return nullptr;
            handler = new RecordingHandler();
            controller->setComponentHandler(handler);
            return static_cast<CVSTEditorConnect*>(controller->connection())->component();
        };
    }

    void TearDown() override
    {
        detachComponent();
        if (processor != nullptr) {
            controller->disconnect(peer);
            peer->release();
            processor->terminate();
            processor->release();
        }
        if (controller != nullptr) {
            controller->terminate();
            controller->release();
        }
        if (handler != nullptr)
            handler->release();
        if (context != nullptr)
            context->release();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
        OnlineRig::TearDown();
    }

    // The processor beside the controller, linked to its connection as a
    // host's proxies link them.
    bool connectProcessor()
    {
        processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        if (processor->initialize(static_cast<vst3::IHostApplication*>(context)) != vst3::kResultOk)
            return false;
        peer = new RecordingPeer(processor);
        return controller->connect(peer) == vst3::kResultOk && processor->connection() == controller->connection();
    }

    // Online and synchronised with the instrument.
    bool synchronised()
    {
        return pumpUntil([&] { return online() == 1; }) && memory->offerSync(true, true, true) == 0 &&
               pumpUntil([&] { return online() == 2 && !syncRunning(); });
    }

    std::uint8_t instrumentByte(vi::Address at)
    {
        std::uint8_t byte = 0xFF;
        instrument.withMemory([&](vi::Memory& m) { byte = m.read(at, 1).at(0); });
        return byte;
    }

    // What reached the host's handler for one parameter since `from`.
    std::vector<RecordingHandler::Call> callsFor(vst3::ParamID id, std::size_t from)
    {
        const auto all = handler->calls();
        std::vector<RecordingHandler::Call> out;
        for (std::size_t k = from; k < all.size(); ++k)
            if (all[k].id == id)
                out.push_back(all[k]);
        return out;
    }

    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    RecordingHandler* handler = nullptr;
    VstN4v* processor = nullptr;
    RecordingPeer* peer = nullptr;
};

TEST_F(OnlineHostParameters, APanelChangeOnTheInstrumentComesBackToTheHostOnItsUiThread)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(connectProcessor());
    ASSERT_TRUE(synchronised()) << describe();

    // A turn of part 2's cutoff on the instrument's panel, heard on the
    // receive thread while the document is modified, reaches the host as
    // one edit gesture on the UI thread.
    memory->MAPI_setIndParam(201, 5, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    ASSERT_TRUE(pumpUntil([&] { return controller->editorParameter(kModified)->plain() == 1; }));
    const std::uint8_t turned = instrumentByte(kCutoff2Address) == 30 ? 31 : 30;
    const std::size_t from = handler->calls().size();
    ASSERT_TRUE(instrument.panelEdit(kCutoff2Address, std::vector<std::uint8_t>{turned}));
    ASSERT_TRUE(pumpUntil([&] {
        const auto calls = callsFor(kCutoff2, from);
        return !calls.empty() && calls.back().what == "end";
    })) << describe();
    const auto calls = callsFor(kCutoff2, from);
    std::string order;
    for (const auto& c : calls)
        order += c.what + " ";
    EXPECT_EQ(order, "begin perform end ");
    const EditorParameter* cutoff = controller->editorParameter(kCutoff2);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_DOUBLE_EQ(calls[1].value, cutoff->normalizedOf(turned));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(kCutoff2), cutoff->normalizedOf(turned));
    for (const auto& c : calls)
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.what;
}

TEST_F(OnlineHostParameters, AnAutomatedValueReachesTheInstrument)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(connectProcessor());
    ASSERT_TRUE(synchronised()) << describe();

    // The host's automation of "Volume 1", in the parameter queue of a
    // block processed on the audio thread, travels to the instrument.
    EditorParameter* volume = controller->editorParameter(kVolume1);
    ASSERT_NE(volume, nullptr);
    // A value new to the host's parameter and to the instrument (an
    // unchanged host value is not passed on).
    std::int32_t target = 90;
    while (target == volume->plain() || target == instrumentByte(kVolume1Address))
        ++target;
    const std::size_t volumeChanges = received(vi::Kind::ParameterChange, kVolume1Address);
    auto* changes = new ParameterChanges();
    changes->queues = {new ParamQueue(kVolume1, {volume->normalizedOf(target)})};
    vst3::ProcessData block{};
    block.numSamples = 64;
    block.inputParameterChanges = changes;
    std::thread audio([&] { processor->process(block); });
    audio.join();
    changes->release();
    EXPECT_TRUE(pumpUntil([&] { return memory->MAPI_getIndParam(37, 12, 0) == target; })) << "the editor's document";
    EXPECT_EQ(volume->plain(), target);
    EXPECT_TRUE(pumpUntil([&] { return instrumentByte(kVolume1Address) == target; })) << describe();
    EXPECT_GT(received(vi::Kind::ParameterChange, kVolume1Address), volumeChanges) << describe();
}

} // namespace
