// The engine wired both ways to the virtual instrument: what the engine
// sends reaches the instrument, what the instrument sends is applied as the
// editor core applies it (source type 7, extra byte 255).

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

using namespace CMA;
using namespace CMA::Testing;

namespace {

// Captures like the tests' bridge and hands every system-exclusive message
// on to the instrument.
class InstrumentBridge : public CapturingSendBridge {
public:
    explicit InstrumentBridge(vi::VirtualInstrument& instrument)
        : instrument(instrument)
    {
    }
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
    {
        CapturingSendBridge::sendMIDICommonMessage(message, port);
        if (commonMessages.back().readable)
            instrument.fromEditor(commonMessages.back().bytes);
    }
    using CapturingSendBridge::sendMIDICommonMessage;

private:
    vi::VirtualInstrument& instrument;
};

class AssistantWithInstrument : public ::testing::Test {
protected:
    AssistantWithInstrument()
    {
        // The instrument's messages wait until the engine's call is over,
        // as they would on the receive thread.
        instrument.connect(
            [this](std::span<const std::uint8_t> bytes, int) { pending.emplace_back(bytes.begin(), bytes.end()); });
        assistant.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralMulti);
        const std::uint8_t device = 0;
        assistant.getSystemModel()->system.param8.writeValue(&device, SystemParameterModel::Param_DeviceNumber, false);
        deliver();
        instrument.clearJournal();
        bridge.commonMessages.clear();
    }

    // Applies what the instrument sent, and what that makes it send.
    void deliver()
    {
        while (!pending.empty()) {
            const std::vector<std::uint8_t> message = std::move(pending.front());
            pending.pop_front();
            assistant.receiveSystemExclusive(static_cast<std::uint32_t>(message.size()), message.data(), 7, 255);
        }
    }
    std::size_t received(const std::vector<std::uint8_t>& start) const
    {
        std::size_t count = 0;
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.bytes.size() >= start.size() &&
                std::equal(start.begin(), start.end(), entry.bytes.begin()))
                ++count;
        return count;
    }
    Param8& multiPart(std::uint16_t part) { return assistant.getMultiModel()->parts[part].param8; }

    PortTest::QuickSettings settings;
    vi::VirtualInstrument instrument;
    std::deque<std::vector<std::uint8_t>> pending;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    InstrumentBridge bridge{instrument};
    Assistant assistant{&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false};
};

} // namespace

// An edit reaches the instrument at its address and width.
TEST_F(AssistantWithInstrument, EditsArriveAtTheirAddress)
{
    writeParam8(multiPart(1), 11, 90, false);
    deliver();
    EXPECT_EQ(instrument.memory().read({0x37, 0x01, 0x0E}, 1), std::vector<std::uint8_t>{90});
    EXPECT_EQ(instrument.count(vi::Outcome::WidthMismatch), 0u);
    EXPECT_EQ(instrument.count(vi::Outcome::Unknown), 0u);
    EXPECT_GE(instrument.count(vi::Outcome::Applied), 1u);
}

// A panel edit is applied to the models and not sent back.
TEST_F(AssistantWithInstrument, PanelEditsApplyWithoutEcho)
{
    const std::uint8_t value = 77;
    ASSERT_TRUE(instrument.panelEdit({0x37, 0x02, 0x0E}, std::span<const std::uint8_t>(&value, 1)));
    deliver();
    EXPECT_EQ(readParam8(multiPart(2), 11), 77);
    EXPECT_TRUE(bridge.commonMessages.empty()) << "nothing echoed";
}

// The instrument's request is answered with the value in force.
TEST_F(AssistantWithInstrument, RequestsAreAnswered)
{
    writeParam8(multiPart(3), 11, 55, false);
    deliver();
    instrument.clearJournal();
    bridge.commonMessages.clear();
    instrument.requestParameter({0x37, 0x03, 0x0E});
    deliver();
    ASSERT_EQ(bridge.commonMessages.size(), 1u);
    EXPECT_EQ(bridge.commonMessages[0].bytes,
              (TestSupport::Bytes{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x37, 0x03, 0x0E, 55, 0xF7}));
}

// GM system on from the instrument in Multi initialises the mix: the
// instrument hears the multi change (70 00 04) and the master volume is at
// its maximum.
TEST_F(AssistantWithInstrument, GmOnInMultiInitialisesTheMix)
{
    writeParam8(multiPart(4), 11, 20, false);
    writeParam8(assistant.getSystemModel()->system.param8, 0, 40, false);
    deliver();
    instrument.clearJournal();
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    instrument.sendUniversal(gmOn);
    deliver();
    EXPECT_EQ(received({0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x04}), 1u);
    EXPECT_EQ(readParam8(assistant.getSystemModel()->system.param8, 0), 127);
    EXPECT_EQ(readParam8(assistant.getAdditionalModel()->dialogResult.param8, 0), 1) << "Execute: done";
}
