/*
 * Drives the message-sending tools against a bridge that captures what it is given, and compares
 * the captured SysEx bytes, targets and TG records with values written out by hand. A started
 * system model supplies the device number, which decides the third byte of the ordinary messages
 * and whether they go out at all, while the action-state bits decide whether TG stores and bulk
 * sends happen. Captured lists accumulate, so a table-driven case that sent something clears the
 * list it read before the next case runs. The volume curve is tested on its own, without the
 * fixture.
 */
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"
#include "tests/support/CapturingSendBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

using namespace CMA;
using CMA::Testing::CapturingSendBridge;
using TestSupport::Bytes;
using Record = std::array<std::uint8_t, TGInterfaceBuffer::RecordSize>;

namespace {

// GoogleTest builds a new fixture object for each test, so buffers, status bits and captured
// messages never carry over from one test to another. Within one test they do, which is why the
// loops below clear them.
class SendTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running against a model
        // that did not start.
        ASSERT_EQ(system.start(true), ModelSrv::ModelRes_Success);
        system.initialize(false);
        deviceId.attach();
        // Device setting 5 is the source of the 0x15 (0x10 + 5) in the expected SysEx headers
        // below. Changing it means changing those byte lists too.
        setDevice(5);
        // The voice and waveform collections are registered with the bridge before a test can send
        // from them. The general buffer returned by getTgiBuffer() is not registered here.
        bridge.watchTgBuffer(tools.getVoiceTgiBuffer());
        bridge.watchTgBuffer(tools.getWaveformTgiBuffer());
    }

    // Writes the setting into the system model but reads it back through the device tool, so it
    // also proves that the attached tool sees the change. A failed assertion returns from this
    // helper only; the calling test goes on.
    void setDevice(std::uint8_t setting)
    {
        system.system.param8.writeValue(&setting, SystemParameterModel::Param_DeviceNumber, true);
        ASSERT_EQ(deviceId.deviceNumberSetting(), setting);
    }

    // The one common message sent since the last call.
    Bytes takeCommon(std::uint16_t port = 0)
    {
        // The count is checked with EXPECT and an explicit return, because ASSERT macros work only
        // in functions returning void. On a wrong count the caller gets an empty list, its own
        // comparison fails as well, and the captured messages stay in place.
        EXPECT_EQ(bridge.commonMessages.size(), 1u);
        if (bridge.commonMessages.size() != 1)
            return {};
        const auto message = bridge.commonMessages.front();
        // Clearing after the copy is what lets the next call insist on exactly one message.
        bridge.commonMessages.clear();
        EXPECT_TRUE(message.readable);
        EXPECT_EQ(message.kind, SysExMessageBuffer::Kind_Common);
        EXPECT_EQ(message.target, port);
        // The length word counts two more than the captured bytes: an 11-byte message must carry
        // 13.
        EXPECT_EQ(message.lengthWord, message.bytes.size() + 2);
        return message.bytes;
    }

    // Declaration order matters: deviceId takes the address of system, and tools takes the
    // addresses of the four members before it. Members are destroyed in reverse order, so tools
    // goes before anything it points to.
    SystemParameterModel system{nullptr, SystemModelSpec{0, 2, 2, 0, 6}};
    DeviceIdManagementTool deviceId{&system};
    ActionStateManagementTool actionState;
    RecevedMidiCtrlManagementTool receivedControl;
    CapturingSendBridge bridge;
    SendMessageTools tools{&bridge, &actionState, &receivedControl, &deviceId};
};

// Builds a full-size record from its leading bytes and leaves the rest zero, so record({9}) also
// demands that everything after the 9 is zero. The list must not be longer than RecordSize, as the
// index is not checked.
Record record(std::initializer_list<std::uint8_t> bytes)
{
    Record r{};
    std::size_t i = 0;
    for (std::uint8_t b : bytes)
        r[i++] = b;
    return r;
}

} // namespace

TEST_F(SendTools, FixedMessagesGoToTheirAddressesWithTheirData)
{
    struct Case {
        const char* name;
        std::function<bool(SendMessageTools&)> send;
        Bytes tail; // AH AM AL data
    };
    // Only the part after the common header is listed. The favourite rows show that the middle
    // byte is looked up from the bank pair, not copied: 63/0 gives 0x00, 0/0 gives 0x09 and 127/0
    // gives 0x21. Program 127 in bank 63/0 and program 71 in bank 63/32 are accepted; the next
    // test shows 72 being refused in the latter.
    const std::vector<Case> cases{
        {"part set control", [](auto& t) { return t.sendSysExPartSetControl(3); }, {0x0D, 0x00, 0x00, 0x03}},
        {"compare state", [](auto& t) { return t.sendSysExCompareState(1); }, {0x0A, 0x00, 0x02, 0x01}},
        {"quick setup", [](auto& t) { return t.sendSysExGeneralOperateQuickSetup(4); }, {0x70, 0x02, 0x00, 0x04}},
        {"store information",
         [](auto& t) { return t.sendSysExGeneralOperateStoreInformation(1, 2, 3); },
         {0x70, 0x00, 0x00, 0x01, 0x02, 0x03}},
        {"copy mix voice", [](auto& t) { return t.sendSysExGeneralOperateCopyMixVoice(9); }, {0x70, 0x00, 0x03, 0x09}},
        {"change multi", [](auto& t) { return t.sendSysExGeneralOperateChangeMulti(); }, {0x70, 0x00, 0x04}},
        {"change voice", [](auto& t) { return t.sendSysExGeneralOperateChangeVoice(); }, {0x70, 0x00, 0x05}},
        {"store system", [](auto& t) { return t.sendSysExGeneralOperateStoreSystem(); }, {0x70, 0x00, 0x07}},
        {"store multi current",
         [](auto& t) { return t.sendSysExGeneralOperateStoreMultiCurrent(); },
         {0x70, 0x00, 0x08}},
        {"store multi number",
         [](auto& t) { return t.sendSysExGeneralOperateStoreMultiNumber(0x7F); },
         {0x70, 0x00, 0x09, 0x7F}},
        {"mode change", [](auto& t) { return t.sendSysExGeneralOperateModeChange(2); }, {0x70, 0x06, 0x00, 0x02}},
        {"parameter change",
         [](auto& t) { return t.sendSysExParameterChange(0x20, 0x01, 0x02, 1, 2, 3, 4); },
         {0x20, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04}},
        {"stops at a negative byte",
         [](auto& t) { return t.sendSysExParameterChange(0x70, 0x00, 0x00, 1, 2, -1, 4); },
         {0x70, 0x00, 0x00, 0x01, 0x02}},
        {"stops at a byte of 0x80 or above",
         [](auto& t) {
             // As a signed byte 0x80 is -128, so it ends the data just as -1 does in the row
             // above. The two 1s after it are valid values and still must not be sent, which
             // leaves 0x41 as the only data byte.
             return t.sendSysExParameterChange(0x30, 0x00, 0x00, 0x41, static_cast<std::int8_t>(0x80), 1, 1);
         },
         {0x30, 0x00, 0x00, 0x41}},
        {"favourite flag, first bank",
         [](auto& t) { return t.sendSysExFavoriteFlag(63, 0, 127, 1); },
         {0x71, 0x00, 0x7F, 0x01}},
        {"favourite flag, bank 63/32",
         [](auto& t) { return t.sendSysExFavoriteFlag(63, 32, 71, 0); },
         {0x71, 0x20, 0x47, 0x00}},
        {"favourite flag, bank 0/0",
         [](auto& t) { return t.sendSysExFavoriteFlag(0, 0, 5, 1); },
         {0x71, 0x09, 0x05, 0x01}},
        {"favourite flag, bank 127/0",
         [](auto& t) { return t.sendSysExFavoriteFlag(127, 0, 0, 1); },
         {0x71, 0x21, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.send(tools));
        // Header, tail and closing 0xF7 together form the whole message. For part set control that
        // is F0 43 15 7F 1C 00, then 0D 00 00 03, then F7: 11 bytes.
        Bytes expected{0xF0, 0x43, 0x15, 0x7F, 0x1C, 0x00};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        expected.push_back(0xF7);
        EXPECT_EQ(takeCommon(), expected);
        // The buffer's command length counts the whole message including F0 and F7, without the
        // extra two of the length word checked in takeCommon.
        EXPECT_EQ(tools.getSysExBuffer().getCommandLength(), expected.size());
    }
    // Neither list is cleared in the loop, so these two checks cover all the cases at once.
    EXPECT_TRUE(bridge.channelMessages.empty());
    EXPECT_TRUE(bridge.tgCommands.empty());
}

TEST_F(SendTools, MessagesThatSendNothing)
{
    struct Case {
        const char* name;
        std::function<bool(SendMessageTools&)> send;
    };
    // In the first two rows only d1 is negative and the later bytes are valid, so d1 alone decides
    // that there is no data. The favourite rows sit at the limits: 72 is one past the last number
    // accepted for bank 63/32, and 1 is one past the only number of bank 127/0.
    const std::vector<Case> cases{
        {"no data: d1 negative", [](auto& t) { return t.sendSysExParameterChange(0x70, 0, 0, -1, 1, 1, 1); }},
        {"no data: d1 0xFF", [](auto& t) { return t.sendSysExParameterChangeToGroup(0x70, 0, 0, -1, 1, 1, 1); }},
        {"favourite: unknown bank", [](auto& t) { return t.sendSysExFavoriteFlag(63, 12, 0, 1); }},
        {"favourite: the 17th bank", [](auto& t) { return t.sendSysExFavoriteFlag(63, 60, 0, 1); }},
        {"favourite: number at the bank's count", [](auto& t) { return t.sendSysExFavoriteFlag(63, 32, 72, 1); }},
        {"favourite: number above a one-program bank", [](auto& t) { return t.sendSysExFavoriteFlag(127, 0, 1, 1); }},
        {"performance change", [](auto& t) { return t.sendSysExGeneralOperateChangePerf(); }},
    };
    for (const Case& c : cases) {
        // A refusal has to show both in the return value and in the bridge, since a caller may
        // rely on false meaning that nothing left.
        EXPECT_FALSE(c.send(tools)) << c.name;
        EXPECT_TRUE(bridge.commonMessages.empty()) << c.name;
    }
}

TEST_F(SendTools, DeviceGate)
{
    struct Case {
        std::uint8_t setting;
        int deviceByte; // -1: nothing sent
    };
    // Settings 0 to 15 are added to 0x10, so 15 gives 0x1F. Setting 16 gives 0x10 again, the same
    // byte as setting 0, and 17 blocks sending.
    const Case cases[] = {{0, 0x10}, {5, 0x15}, {15, 0x1F}, {16, 0x10}, {17, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setting));
        setDevice(c.setting);
        const bool sent = tools.sendSysExGeneralOperateChangeVoice();
        // The identity reply obeys the same gate although its bytes do not contain the device
        // number; its third byte is 0x7F whatever the setting.
        const bool identity = tools.sendIdentityReply(0, 1);
        EXPECT_EQ(sent, c.deviceByte >= 0);
        EXPECT_EQ(identity, c.deviceByte >= 0);
        if (c.deviceByte < 0) {
            EXPECT_TRUE(bridge.commonMessages.empty());
            continue;
        }
        // The size must be certain before indexing. Entry 0 is the voice change and entry 1 the
        // identity reply, so only entry 0 is compared with the device byte.
        ASSERT_EQ(bridge.commonMessages.size(), 2u);
        EXPECT_EQ(bridge.commonMessages[0].bytes[2], c.deviceByte);
        bridge.commonMessages.clear();
    }
}

TEST_F(SendTools, SendSlotsPickKindAndPort)
{
    // The group variant differs from the plain parameter change in its port, 1 instead of 0. The
    // -1 ends the data after the first byte here too.
    EXPECT_TRUE(tools.sendSysExParameterChangeToGroup(0x0A, 0x00, 0x02, 1, -1, 0, 0));
    EXPECT_EQ(takeCommon(1), (Bytes{0xF0, 0x43, 0x15, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x02, 0x01, 0xF7}));

    auto& buffer = tools.getSysExBuffer();
    // This send takes whatever the shared SysEx buffer holds, so header and data must be filled in
    // first, in that order. The header call takes the finished device byte 0x15, not the setting
    // 5.
    buffer.setHeader(0x15, 0x0D, 0x00, 0x00);
    buffer.setData(std::uint8_t{0x02});
    tools.sendSysExAsChannelMessage(7);
    ASSERT_EQ(bridge.channelMessages.size(), 1u);
    const auto& channel = bridge.channelMessages.front();
    EXPECT_EQ(channel.kind, SysExMessageBuffer::Kind_Channel);
    EXPECT_EQ(channel.target, 7);
    EXPECT_EQ(channel.bytes, (Bytes{0xF0, 0x43, 0x15, 0x7F, 0x1C, 0x00, 0x0D, 0x00, 0x00, 0x02, 0xF7}));
}

TEST_F(SendTools, IdentityReplyForEachMemberCode)
{
    struct Case {
        std::uint8_t type;
        std::uint8_t m1, m2;
    };
    // Types 0 and 1 have their own member codes; 2 and 255 stand for the remaining values, which
    // are still answered, but with 00 00.
    for (const Case& c : {Case{0, 0x3D, 0x06}, Case{1, 0x3C, 0x06}, Case{2, 0x00, 0x00}, Case{255, 0x00, 0x00}}) {
        SCOPED_TRACE(int(c.type));
        EXPECT_TRUE(tools.sendIdentityReply(c.type, 0x12));
        ASSERT_EQ(bridge.commonMessages.size(), 1u);
        const auto message = bridge.commonMessages.front();
        bridge.commonMessages.clear();
        // The reply has 15 bytes, and the length word adds two.
        EXPECT_EQ(message.lengthWord, 17u);
        EXPECT_EQ(message.kind, SysExMessageBuffer::Kind_Common);
        EXPECT_EQ(message.bytes,
                  (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41, c.m1, c.m2, 0x12, 0x00, 0x00, 0x7F, 0xF7}));
        // The TG buffer that carried it collects records from its start again.
        EXPECT_EQ(tools.getTgiBuffer().getSize(), 0u);
    }
}

TEST_F(SendTools, ControllerResetsAsControlChangesToTheTg)
{
    tools.sendRpnTuningReset(3);
    // Controllers 100 and 101 select a registered parameter, and 6 and 38 then set its value, so
    // the order within each group of four matters. Parameter 1 is fine tuning and 2 is coarse
    // tuning; 64 with 0 is the centre of both. 0xB3 is a control change on channel index 3.
    const std::vector<Record> expected{
        record({0xB3, 100, 1}), record({0xB3, 101, 0}), record({0xB3, 6, 64}), record({0xB3, 38, 0}),
        record({0xB3, 100, 2}), record({0xB3, 101, 0}), record({0xB3, 6, 64}), record({0xB3, 38, 0}),
    };
    ASSERT_EQ(bridge.tgCommands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bridge.tgCommands[i].command, SendMessageTools::TgCmd_ControlChange) << i;
        ASSERT_EQ(bridge.tgCommands[i].records.size(), 1u);
        EXPECT_EQ(bridge.tgCommands[i].records[0], expected[i]) << i;
    }
    bridge.tgCommands.clear();

    tools.changeoverControllerResetAll();
    // Sixteen channels with eight control changes each make 128 commands. The first and last
    // status bytes, 0xB0 and 0xBF, show that the channels run from 0 up to 15.
    ASSERT_EQ(bridge.tgCommands.size(), 16u * 8u);
    EXPECT_EQ(bridge.tgCommands.front().records[0][0], 0xB0);
    EXPECT_EQ(bridge.tgCommands.back().records[0][0], 0xBF);
    bridge.tgCommands.clear();

    tools.sendSustainOff(15);
    ASSERT_EQ(bridge.tgCommands.size(), 1u);
    // Sustain off is controller 0x40 with value 0, yet it travels under the channel-message
    // command and not under the control-change command used by the resets.
    EXPECT_EQ(bridge.tgCommands[0].command, SendMessageTools::TgCmd_ChannelMessage);
    EXPECT_EQ(bridge.tgCommands[0].records[0], record({0xBF, 0x40, 0x00}));
}

TEST_F(SendTools, SingleTgCommands)
{
    // The store rows return true only while a TG status bit is set, so this has to come before the
    // loop.
    actionState.setStatus(ActionStateManagementTool::SendTgiType);
    struct Case {
        const char* name;
        std::function<void(SendMessageTools&)> send;
        std::vector<std::pair<std::uint32_t, Record>> commands;
    };
    // Tempo 0x0312 is split high byte first into 03 12. System parameters put their number in the
    // low command byte and their value in the eighth record byte; the curve row sends 79, the
    // curve's value at index 8. Both waveform stores use one command code and differ in the bytes
    // after the two numbers. The voice triggers send three commands in a fixed order: 63, then 0
    // for normal or 127 for drum, then the given number.
    const std::vector<Case> cases{
        {"tempo", [](auto& t) { t.sendTgCommandTempo(0x0312); }, {{0xF4200001, record({0x03, 0x12})}}},
        {"continue", [](auto& t) { t.sendTgCommandContinue(); }, {{0xF4200100, record({})}}},
        {"system param",
         [](auto& t) { t.sendTgCommandSystemParam(0x05, 0x64); },
         {{0xF0000305, record({0, 0, 0, 0, 0, 0, 0, 0x64})}}},
        {"volume from the curve",
         [](auto& t) { t.sendTgCommandSystemParamFromTable(0x02, 8); },
         {{0xF0000302, record({0, 0, 0, 0, 0, 0, 0, 79})}}},
        {"multi part", [](auto& t) { t.sendTgCommandMultiPart(9); }, {{0xF4000001, record({9})}}},
        {"multi part bypass", [](auto& t) { t.sendTgCommandMultiPartBypass(2); }, {{0xF4000101, record({2})}}},
        {"store voice, normal",
         [](auto& t) { EXPECT_TRUE(t.storeTgBulkVoice(12, 0)); },
         {{0x01000000, record({0x1F, 12})}}},
        {"store voice, drum",
         [](auto& t) { EXPECT_TRUE(t.storeTgBulkVoice(3, 3)); },
         {{0x01000000, record({0x2F, 3})}}},
        {"store waveform",
         [](auto& t) { EXPECT_TRUE(t.storeTgBulkWaveform(4, 5)); },
         {{0x02000000, record({127, 4, 5})}}},
        {"store preset waveform",
         [](auto& t) { t.storeTgPresetWaveform(1, 2, 3); },
         {{0xF4013F06, record({127, 1, 2, 1, 0x00, 0x03, 0x00, 0x00})}}},
        {"store user waveform", [](auto& t) { t.storeTgUserWaveform(6, 7); }, {{0xF4013F06, record({127, 6, 7})}}},
        {"normal voice trigger",
         [](auto& t) { t.sendBulkTriggerToNormalVoice(4); },
         {{0xF0000204, record({0, 0, 0, 0, 0, 0, 0, 63})},
          {0xF0000204, record({0, 0, 0, 0, 0, 0, 0, 0})},
          {0xF0000204, record({0, 0, 0, 0, 0, 0, 0, 4})}}},
        {"drum voice trigger",
         [](auto& t) { t.sendBulkTriggerToDrumVoice(1); },
         {{0xF0000201, record({0, 0, 0, 0, 0, 0, 0, 63})},
          {0xF0000201, record({0, 0, 0, 0, 0, 0, 0, 127})},
          {0xF0000201, record({0, 0, 0, 0, 0, 0, 0, 1})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send(tools);
        ASSERT_EQ(bridge.tgCommands.size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(bridge.tgCommands[i].command, c.commands[i].first);
            ASSERT_EQ(bridge.tgCommands[i].records.size(), 1u);
            EXPECT_EQ(bridge.tgCommands[i].records[0], c.commands[i].second);
        }
        bridge.tgCommands.clear();
        // A record left behind would travel with the next command and break the one-record check
        // above.
        EXPECT_EQ(tools.getTgiBuffer().getSize(), 0u) << "emptied after each command";
    }

    const std::uint8_t wave[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tools.sendTgBulkUserWaveform(0x12, 0xC5, wave);
    ASSERT_EQ(bridge.tgCommands.size(), 1u);
    // The two arguments fill the low 16 bits of the command, 0x12 above 0xC5, and the eight data
    // bytes go into the record unchanged.
    EXPECT_EQ(bridge.tgCommands[0].command, 0xF18812C5u);
    EXPECT_EQ(bridge.tgCommands[0].records[0], record({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SendTools, StoresNeedATgStatusBit)
{
    // No status has been set yet in this test, so both stores refuse and nothing reaches the
    // bridge.
    EXPECT_FALSE(tools.storeTgBulkVoice(1, 0));
    EXPECT_FALSE(tools.storeTgBulkWaveform(1, 2));
    EXPECT_TRUE(bridge.tgCommands.empty());
    // Either bit opens both stores: the waveform bit alone also lets the voice store through, just
    // as the other bit allowed both in the single-command test.
    actionState.setStatus(ActionStateManagementTool::SendTgiTypeToWaveform);
    EXPECT_TRUE(tools.storeTgBulkVoice(1, 0));
    EXPECT_TRUE(tools.storeTgBulkWaveform(1, 2));
    EXPECT_EQ(bridge.tgCommands.size(), 2u);
}

TEST_F(SendTools, BulkTgSendsNeedRecordsAndAStatusBitAndKeepTheBufferOtherwise)
{
    auto& voice = tools.getVoiceTgiBuffer();
    auto& waveform = tools.getWaveformTgiBuffer();

    // Nothing collected, a status bit set: nothing sent.
    actionState.setStatus(ActionStateManagementTool::SendTgiType);
    EXPECT_FALSE(tools.sendTgiBulkVoice(0));
    EXPECT_FALSE(tools.sendTgiBulkWaveform(0));
    // The bit was set two steps above, so toggling clears it and leaves both bits off for the next
    // stage.
    actionState.toggleStatus(ActionStateManagementTool::SendTgiType);

    // Records collected, both bits clear: nothing sent, records kept.
    for (std::uint8_t i = 0; i < 3; ++i)
        voice.addParameInterface(0, 0, 0, i, std::uint8_t{i});
    waveform.addParameInterface(1, 2, 3, 4, std::uint8_t{5});
    EXPECT_FALSE(tools.sendTgiBulkVoice(1));
    EXPECT_FALSE(tools.sendTgiBulkInsertion(1));
    EXPECT_FALSE(tools.sendTgiBulkMultiEffect(1));
    EXPECT_FALSE(tools.sendTgiBulkWaveform(1));
    EXPECT_TRUE(bridge.tgCommands.empty());
    // The refused sends must not drain the buffers, or records collected before the TG is ready
    // would be lost.
    EXPECT_EQ(voice.getBulkSize(), 3u);
    EXPECT_EQ(waveform.getBulkSize(), 1u);

    struct Case {
        const char* name;
        std::function<bool(SendMessageTools&)> send;
        std::uint32_t command;
    };
    // The low command byte is the argument, not the record count: all three sends carry three
    // records while the low bytes are 2, 3 and 0.
    const std::vector<Case> cases{
        {"voice", [](auto& t) { return t.sendTgiBulkVoice(2); }, 0xF0030702},
        {"insertion", [](auto& t) { return t.sendTgiBulkInsertion(3); }, 0xF0030603},
        {"multi effect", [](auto& t) { return t.sendTgiBulkMultiEffect(0); }, 0xF0030500},
    };
    actionState.setStatus(ActionStateManagementTool::SendTgiTypeToWaveform);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tops the buffer up to three records. The first case adds none, because it sends the very
        // records that the refused calls kept; the later cases start from an emptied buffer and
        // add all three.
        for (std::uint8_t i = voice.getBulkSize(); i < 3; ++i)
            voice.addParameInterface(0, 0, 0, i, std::uint8_t{i});
        EXPECT_TRUE(c.send(tools));
        ASSERT_EQ(bridge.tgCommands.size(), 1u);
        EXPECT_EQ(bridge.tgCommands[0].command, c.command);
        ASSERT_EQ(bridge.tgCommands[0].records.size(), 3u);
        // The first four bytes are the address and the last four hold the value, right-aligned.
        // The third record was added with address byte 2 and value 2, hence the 2 at both ends.
        EXPECT_EQ(bridge.tgCommands[0].records[2], record({0, 0, 0, 2, 0, 0, 0, 2}));
        EXPECT_EQ(voice.getBulkSize(), 0u) << "emptied after the send";
        bridge.tgCommands.clear();
    }
    // The waveform buffer still holds its single record, because the voice-side sends drain only
    // the voice buffer.
    EXPECT_TRUE(tools.sendTgiBulkWaveform(7));
    ASSERT_EQ(bridge.tgCommands.size(), 1u);
    EXPECT_EQ(bridge.tgCommands[0].command, 0xF0010807u);
    EXPECT_EQ(waveform.getBulkSize(), 0u);
}

TEST_F(SendTools, ChangingTheTgStatusEmptiesTheCollections)
{
    tools.getTgiBuffer().addParameInterface(0, 0, 0, 0, std::uint8_t{1});
    tools.getVoiceTgiBuffer().addParameInterface(0, 0, 0, 0, std::uint8_t{1});
    tools.getWaveformTgiBuffer().addParameInterface(0, 0, 0, 0, std::uint8_t{1});
    // This change empties the general and voice buffers but must leave the waveform record, which
    // the second change then removes. Calling them the other way round would hide that difference.
    tools.changeStatusSendTgiType();
    EXPECT_EQ(tools.getTgiBuffer().getBulkSize(), 0u);
    EXPECT_EQ(tools.getVoiceTgiBuffer().getBulkSize(), 0u);
    EXPECT_EQ(tools.getWaveformTgiBuffer().getBulkSize(), 1u);
    tools.changeStatusSendTgiTypeToWaveform();
    EXPECT_EQ(tools.getWaveformTgiBuffer().getBulkSize(), 0u);
}

TEST_F(SendTools, BulkDumpNotices)
{
    tools.sendBdaMessage();
    tools.sendBdaProgress(true);
    tools.sendBdaProgress(false);
    // The start notice gives 46, progress with true gives 1 and with false gives 2, in the order
    // of the calls.
    EXPECT_EQ(bridge.bdaNotices, (std::vector<std::uint16_t>{46, 1, 2}));
}

TEST(VolumeCurve, MeetsTheTellingRowsAndNeverFalls)
{
    // From index 8 on, each doubling adds 32: 8 gives 79, 16 gives 111, 32 gives 143. The curve
    // reaches its top of 239 by index 254 and stays there at 255.
    const std::pair<int, int> rows[] = {{0, 0},    {1, 6},    {2, 14},    {3, 33},    {4, 47},
                                        {5, 57},   {6, 65},   {7, 72},    {8, 79},    {16, 111},
                                        {32, 143}, {64, 175}, {128, 207}, {254, 239}, {255, 239}};
    for (const auto& [index, value] : rows)
        EXPECT_EQ(audioVolumeCurve(static_cast<std::uint8_t>(index)), value) << index;
    // The counter is an int because a std::uint8_t could never reach 256 and the loop would not
    // end. It starts at 1 as each step looks back at n - 1; equal neighbours are allowed.
    for (int n = 1; n < 256; ++n) {
        EXPECT_GE(audioVolumeCurve(static_cast<std::uint8_t>(n)), audioVolumeCurve(static_cast<std::uint8_t>(n - 1)))
            << n;
        EXPECT_LE(audioVolumeCurve(static_cast<std::uint8_t>(n)), 239) << n;
    }
}
