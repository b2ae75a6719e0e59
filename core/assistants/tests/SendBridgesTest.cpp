#include "core/assistants/EditorSendBridges.h"
#include "core/assistants/tests/AssistantRig.h"

#include "modeltree/StateTypes.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using CoreAssistTesting::FacadeStandIn;
using CoreAssistTesting::MemoryRef;
using CoreAssistTesting::SendingMemory;
using TestSupport::Bytes;

namespace {

// The editor's send bridge that also keeps, per message, what the engine's
// own reading of the buffer gives, and the buffer itself (a copy shares the
// block, which the engine never writes again).
class TeeBridge : public CEditorSendMessage {
public:
    using CEditorSendMessage::CEditorSendMessage;
    using CEditorSendMessage::sendMIDICommonMessage;

    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
    {
        expected.push_back(CMA::Testing::CapturingSendBridge::read(message, port).bytes);
        kept.push_back(message);
        CEditorSendMessage::sendMIDICommonMessage(message, port);
    }

    std::vector<Bytes> expected;
    std::vector<EvtSrv::MemoryHolder> kept;
};

// The parameter engine sending through the editor's bridge into a memory
// with a facade.
class SendRig : public ::testing::Test {
protected:
    SendRig()
    {
        memory->setQObject(facade);
        const std::uint8_t device = 0;
        assistant.getSystemModel()->system.param8.writeValue(&device, CMA::SystemParameterModel::Param_DeviceNumber,
                                                             false);
        assistant.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    }

    // One voice edit: the engine sends one parameter change.
    void edit(std::uint8_t value)
    {
        constexpr std::uint16_t cutoff = 15;
        assistant.getVoiceModel(0)->common.param8.writeValue(&value, cutoff, true);
    }

    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> out;
        for (const auto& message : memory->sent())
            out.emplace_back(message.begin(), message.end());
        return out;
    }

    MemoryRef memory{SendingMemory::make()};
    FacadeStandIn* facade = new FacadeStandIn; // the memory owns it
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{CMA::Testing::DirectCarrierOnly};
    TeeBridge bridge{memory.get()};
    CMA::Assistant assistant{&manager, CMA::Testing::EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false};
};

TEST_F(SendRig, EngineMessagesLeaveOnlineOrDuringATransfer)
{
    struct Case {
        int online;
        bool transmitting;
        bool leaves;
    };
    const Case cases[] = {
        {0, false, false}, // offline and idle: dropped
        {1, false, false}, // connected but not synchronised: dropped
        {2, false, true},
        {0, true, true}, // a transfer runs: sent even offline
    };
    std::uint8_t value = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << " transmitting " << c.transmitting);
        memory->setOnline(c.online);
        facade->transmitting = c.transmitting;
        memory->clearSent();
        bridge.expected.clear();
        edit(++value);
        ASSERT_EQ(bridge.expected.size(), 1u);
        if (c.leaves)
            EXPECT_EQ(sent(), bridge.expected);
        else
            EXPECT_TRUE(sent().empty());
    }
}

TEST_F(SendRig, MessageBytesAreTheBufferAfterItsHeaderWhateverThePort)
{
    memory->setOnline(2);
    edit(80);
    ASSERT_EQ(bridge.kept.size(), 1u);
    const Bytes message = bridge.expected.at(0);
    ASSERT_GE(message.size(), 2u);
    EXPECT_EQ(message.front(), 0xF0);
    EXPECT_EQ(message.back(), 0xF7);

    memory->clearSent();
    EXPECT_TRUE(bridge.sendCommonMessage(bridge.kept[0]));
    bridge.CEditorSendMessage::sendMIDICommonMessage(bridge.kept[0], 7);
    bridge.CEditorSendMessage::sendMIDICommonMessage(bridge.kept[0]);
    EXPECT_EQ(sent(), (std::vector<Bytes>{message, message, message}));
}

TEST_F(SendRig, MalformedBuffersAndChannelMessagesSendNothing)
{
    memory->setOnline(2);
    // A length word past the bytes there, one too short to hold the kind
    // word, and a buffer without a header.
    for (std::uint32_t lengthWord : {1000u, 1u}) {
        EvtSrv::MemoryHolder holder;
        EvtSrv::writeULong(holder, lengthWord);
        EvtSrv::writeULong(holder, 9);
        EvtSrv::writeByte(holder, 0xF0);
        EXPECT_FALSE(bridge.sendCommonMessage(holder)) << lengthWord;
    }
    EvtSrv::MemoryHolder empty;
    EXPECT_FALSE(bridge.sendCommonMessage(empty));

    edit(50);
    ASSERT_EQ(bridge.kept.size(), 1u);
    memory->clearSent();
    bridge.sendMIDIChannelMessage(bridge.kept[0], 0);
    EXPECT_TRUE(sent().empty());
    // Tone-generator commands go nowhere either, so the engine builds none.
    EXPECT_FALSE(bridge.carriesTgCommands());
}

TEST_F(SendRig, AMessageFailsWithoutTheEditorsMemory)
{
    // A memory that is not the editor core's gives a bridge that sends
    // nothing.
    CEditorSendMessage foreign(nullptr);
    memory->setOnline(2);
    edit(60);
    ASSERT_EQ(bridge.kept.size(), 1u);
    EXPECT_FALSE(foreign.sendCommonMessage(bridge.kept[0]));
}

// The bulk bridge on its own (no bulk dump assistant to register with).
class BulkBridge : public ::testing::Test {
protected:
    BulkBridge() { memory->setQObject(facade); }

    MemoryRef memory{SendingMemory::make()};
    FacadeStandIn* facade = new FacadeStandIn; // the memory owns it
    CEditorSendBulk bridge{nullptr, memory.get()};
    const Bytes block{0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x11, 0x00, 0x00, 0x6F, 0xF7};
};

TEST_F(BulkBridge, SendsWholeMessagesAndReportsAFailedSendAsError3)
{
    bridge.sendBulkDump(block.data(), static_cast<std::uint32_t>(block.size()), BDA::DevicePort_BulkJob);
    EXPECT_TRUE(bridge.sendChecked(block.data(), static_cast<std::uint32_t>(block.size())));
    const auto sent = memory->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].end()), block);
    EXPECT_TRUE(facade->errors().empty());

    memory->failSends(true);
    bridge.sendBulkDump(block.data(), static_cast<std::uint32_t>(block.size()), BDA::DevicePort_Editor);
    EXPECT_FALSE(bridge.sendChecked(block.data(), static_cast<std::uint32_t>(block.size())));
    EXPECT_EQ(facade->errors(), (std::vector<int>{3, 3}));
}

TEST_F(BulkBridge, AFailureWhileOneIsReportedIsNotReportedAgain)
{
    memory->failSends(true);
    int nestedResults = 0;
    facade->onError = [&] {
        // The window that shows the error tries again, and fails again.
        if (!bridge.sendChecked(block.data(), static_cast<std::uint32_t>(block.size())))
            ++nestedResults;
    };
    EXPECT_FALSE(bridge.sendChecked(block.data(), static_cast<std::uint32_t>(block.size())));
    EXPECT_EQ(nestedResults, 1);
    EXPECT_EQ(facade->errors(), (std::vector<int>{3}));
    // The guard is down again afterwards.
    facade->onError = nullptr;
    EXPECT_FALSE(bridge.sendChecked(block.data(), static_cast<std::uint32_t>(block.size())));
    EXPECT_EQ(facade->errors(), (std::vector<int>{3, 3}));
}

TEST_F(BulkBridge, HeldBackMessagesAreKeptInOrderAndSentByNobody)
{
    memory->failSends(true); // nothing would get through anyway
    bridge.setHoldBack(true);
    const Bytes second{0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x0E, 0x5F, 0x00, 0xF7};
    bridge.sendBulkDump(block.data(), static_cast<std::uint32_t>(block.size()), BDA::DevicePort_Editor);
    EXPECT_TRUE(bridge.sendChecked(second.data(), static_cast<std::uint32_t>(second.size())));
    EXPECT_TRUE(memory->sent().empty());
    EXPECT_TRUE(facade->errors().empty());

    const auto held = bridge.takeHeld();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(Bytes(held[0].begin(), held[0].end()), block);
    EXPECT_EQ(Bytes(held[1].begin(), held[1].end()), second);
    EXPECT_TRUE(bridge.takeHeld().empty());

    bridge.setHoldBack(false);
    memory->failSends(false);
    EXPECT_TRUE(bridge.sendChecked(second.data(), static_cast<std::uint32_t>(second.size())));
    EXPECT_EQ(memory->sent().size(), 1u);
    EXPECT_TRUE(bridge.takeHeld().empty());
}

} // namespace
