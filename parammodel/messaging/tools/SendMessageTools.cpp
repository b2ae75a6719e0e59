/*
 * Builds outgoing SysEx, MIDI and tone generator messages and hands them to the bridge. SysEx
 * parameter changes share one buffer: a start call writes the header, data bytes follow, and a
 * send call closes the message and passes it on. Single commands put one record into a TG buffer,
 * send it and empty the buffer again, while bulk sends pass on records collected earlier in the
 * voice or waveform buffer. Parameter changes and the identity reply need the device ID to be on;
 * bulk sends and bulk stores need the action state. Without a bridge messages are still built but
 * go nowhere.
 */
#include "parammodel/messaging/tools/SendMessageTools.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"

#include <cmath>
#include <iterator>

namespace CMA {

namespace {

// The address middle byte of a voice bank's favourite flags, by the bank's
// row in the 16 voice banks.
constexpr std::uint8_t favoriteBankCodes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                              0x08, 0x0A, 0x0B, 0x0C, 0x20, 0x28, 0x09, 0x21};
// The length is also the row limit in sendSysExFavoriteFlag. The codes do not simply follow the
// row: row 9 gives 0x0A and row 14 gives 0x09.
static_assert(std::size(favoriteBankCodes) == 16);

constexpr std::uint8_t AddrOperate = 0x70;
constexpr std::uint8_t AddrFavorite = 0x71;

// The identity reply's member code of the two family members.
constexpr std::uint8_t memberCodes[2][2] = {{0x3D, 0x06}, {0x3C, 0x06}};

// The data bytes of a code-00 00 00 00 table record (an 8-bit value).
constexpr std::uint8_t zeroCode[4] = {0, 0, 0, 0};

struct VolumeCurve {
    std::uint8_t values[256];
    VolumeCurve()
    {
        // The first two values are fixed because the formula gives minus infinity for 0 and about
        // -17.6 for 1, which do not fit a byte. From 2 on it stays in range: 14 for 2, 207 for 128
        // and 239 for 255.
        values[0] = 0;
        values[1] = 6;
        for (int n = 2; n < 256; ++n)
            values[n] = static_cast<std::uint8_t>(std::round(239.0 + 32.1 * std::log2(n / 255.0)));
    }
};

} // namespace

std::uint8_t audioVolumeCurve(std::uint8_t index)
{
    // The table is computed on the first call and kept. It has an entry for every byte value, so
    // index needs no check.
    static const VolumeCurve curve;
    return curve.values[index];
}

SendMessageTools::SendMessageTools(SendMessageBridge* bridge, ActionStateManagementTool* actionState,
                                   RecevedMidiCtrlManagementTool* receivedControl, DeviceIdManagementTool* deviceId)
    : m_bridge(bridge)
    , m_actionState(actionState)
    , m_receivedControl(receivedControl)
    , m_deviceId(deviceId)
{
}

SendMessageTools::~SendMessageTools() = default;

// ---- send slots

void SendMessageTools::finishSysEx(std::uint16_t kind)
{
    // F7 ends a SysEx message. It goes in before the length is worked out from the data count, and
    // the length is set before addMIDIData takes the message over.
    m_sysExBuffer.setData(std::uint8_t{0xF7});
    m_sysExBuffer.setCommandLength(m_sysExBuffer.getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
    m_sysExBuffer.addMIDIData(kind);
}

void SendMessageTools::sendSysExAsChannelMessage(std::uint16_t port)
{
    finishSysEx(SysExMessageBuffer::Kind_Channel);
    if (m_bridge != nullptr)
        m_bridge->sendMIDIChannelMessage(m_sysExBuffer, port);
}

void SendMessageTools::sendSysExAsCommonMessage(std::uint16_t port)
{
    finishSysEx(SysExMessageBuffer::Kind_Common);
    if (m_bridge != nullptr)
        m_bridge->sendMIDICommonMessage(m_sysExBuffer, port);
}

void SendMessageTools::sendSysExAsCommonMessage()
{
    finishSysEx(SysExMessageBuffer::Kind_Common);
    if (m_bridge != nullptr)
        m_bridge->sendMIDICommonMessage(m_sysExBuffer, 0);
}

// ---- fixed parameter changes

bool SendMessageTools::startParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al)
{
    // When this fails the buffer is left as it was, and the caller must not go on to add data or
    // send.
    if (m_deviceId == nullptr || !m_deviceId->isDeviceIdOn())
        return false;
    // The device number fills the low four bits: number 3 gives 0x13.
    m_sysExBuffer.setHeader(static_cast<std::uint8_t>(0x10 | m_deviceId->sysExDeviceNumber()), ah, am, al);
    return true;
}

// The bytes are added unmasked, so callers have to keep them to the 7 bits SysEx data allows. An
// empty list is valid and sends a message whose address alone is the command.
bool SendMessageTools::sendFixed(std::uint8_t ah, std::uint8_t am, std::uint8_t al,
                                 std::initializer_list<std::uint8_t> data)
{
    if (!startParameterChange(ah, am, al))
        return false;
    for (std::uint8_t byte : data)
        m_sysExBuffer.setData(byte);
    sendSysExAsCommonMessage();
    return true;
}

// Leaves the message open in the buffer when it returns true; the caller has to finish it with one
// of the send calls.
bool SendMessageTools::buildParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al,
                                            const std::int8_t (&data)[4])
{
    // The first byte is tested before the header is written, so a change without data does not
    // touch the buffer.
    if (data[0] < 0 || !startParameterChange(ah, am, al))
        return false;
    for (std::int8_t byte : data) {
        // A negative value ends the list, whatever follows it: 5, -1, 7, -1 sends only the 5. The
        // signed type also limits data to 0 to 127, the SysEx range.
        if (byte < 0)
            break;
        m_sysExBuffer.setData(static_cast<std::uint8_t>(byte));
    }
    return true;
}

bool SendMessageTools::sendSysExParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al, std::int8_t d1,
                                                std::int8_t d2, std::int8_t d3, std::int8_t d4)
{
    if (!buildParameterChange(ah, am, al, {d1, d2, d3, d4}))
        return false;
    sendSysExAsCommonMessage();
    return true;
}

bool SendMessageTools::sendSysExParameterChangeToGroup(std::uint8_t ah, std::uint8_t am, std::uint8_t al,
                                                       std::int8_t d1, std::int8_t d2, std::int8_t d3, std::int8_t d4)
{
    if (!buildParameterChange(ah, am, al, {d1, d2, d3, d4}))
        return false;
    // Differs from sendSysExParameterChange only in the port, 1 instead of 0.
    sendSysExAsCommonMessage(1);
    return true;
}

bool SendMessageTools::sendSysExPartSetControl(std::uint8_t value)
{
    return sendFixed(0x0D, 0x00, 0x00, {value});
}

bool SendMessageTools::sendSysExCompareState(std::uint8_t value)
{
    return sendFixed(0x0A, 0x00, 0x02, {value});
}

bool SendMessageTools::sendSysExGeneralOperateQuickSetup(std::uint8_t value)
{
    return sendFixed(AddrOperate, 0x02, 0x00, {value});
}

bool SendMessageTools::sendSysExGeneralOperateStoreInformation(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return sendFixed(AddrOperate, 0x00, 0x00, {a, b, c});
}

bool SendMessageTools::sendSysExGeneralOperateCopyMixVoice(std::uint8_t value)
{
    return sendFixed(AddrOperate, 0x00, 0x03, {value});
}

bool SendMessageTools::sendSysExGeneralOperateChangeMulti()
{
    return sendFixed(AddrOperate, 0x00, 0x04, {});
}

bool SendMessageTools::sendSysExGeneralOperateChangeVoice()
{
    return sendFixed(AddrOperate, 0x00, 0x05, {});
}

bool SendMessageTools::sendSysExGeneralOperateStoreSystem()
{
    return sendFixed(AddrOperate, 0x00, 0x07, {});
}

bool SendMessageTools::sendSysExGeneralOperateStoreMultiCurrent()
{
    return sendFixed(AddrOperate, 0x00, 0x08, {});
}

bool SendMessageTools::sendSysExGeneralOperateStoreMultiNumber(std::uint8_t number)
{
    return sendFixed(AddrOperate, 0x00, 0x09, {number});
}

bool SendMessageTools::sendSysExGeneralOperateModeChange(std::uint8_t value)
{
    return sendFixed(AddrOperate, 0x06, 0x00, {value});
}

bool SendMessageTools::sendSysExFavoriteFlag(std::uint8_t msb, std::uint8_t lsb, std::uint8_t number, std::uint8_t flag)
{
    // The 16 banks only: the 17th has no favourite code.
    std::uint16_t row = 0;
    std::uint16_t count = 0;
    // The row has to pass this test before it indexes the two tables below. An unknown bank and a
    // row without a code are refused alike.
    if (!MultiParameterModel::getBankSelectIndx(msb, lsb, row, count, false) || row >= std::size(favoriteBankCodes))
        return false;
    // Banks differ in size, so the limit for number is taken from the bank's own row.
    if (number >= voiceProgramNumberSum[row])
        return false;
    return sendFixed(AddrFavorite, favoriteBankCodes[row], number, {flag});
}

// ---- universal and channel messages

bool SendMessageTools::sendIdentityReply(std::uint8_t clavierType, std::uint8_t version)
{
    if (m_deviceId == nullptr || !m_deviceId->isDeviceIdOn())
        return false;
    // Types above 1 have no member code and are answered with two zero bytes instead of being
    // refused.
    const std::uint8_t m1 = clavierType < 2 ? memberCodes[clavierType][0] : 0x00;
    const std::uint8_t m2 = clavierType < 2 ? memberCodes[clavierType][1] : 0x00;
    const std::uint8_t message[] = {0xF0, 0x7E, 0x7F,    0x06, 0x02, 0x43, 0x00, 0x41,
                                    m1,   m2,   version, 0x00, 0x00, 0x7F, 0xF7};
    static_assert(std::size(message) == 15);

    m_tgBuffer.resetUsed();
    // Two longs go before the message bytes: the length plus 2, here 15 + 2 = 17, and then the
    // message kind.
    EvtSrv::writeULong(m_tgBuffer, std::size(message) + 2);
    EvtSrv::writeULong(m_tgBuffer, SysExMessageBuffer::Kind_Common);
    auto* bytes = reinterpret_cast<std::uint8_t*>(m_tgBuffer.getCurrentPointer(std::size(message)));
    for (std::size_t i = 0; i < std::size(message); ++i)
        bytes[i] = message[i];
    if (m_bridge != nullptr)
        m_bridge->sendMIDICommonMessage(m_tgBuffer);
    // The TG buffer collects records from its start: leave it empty.
    m_tgBuffer.resetUsed();
    return true;
}

// The channel is masked to four bits, so 17 is sent as channel 1, status 0xB1. The message also
// stays in m_midiMessage, replacing the one before.
void SendMessageTools::sendControlChange(std::uint8_t channel, std::uint8_t controller, std::uint8_t value)
{
    m_midiMessage = {static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), controller, value};
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(TgCmd_ControlChange, m_midiMessage.data());
}

void SendMessageTools::sendSustainOff(std::uint8_t channel)
{
    // Controller 0x40 is the sustain pedal and 0 releases it. The message goes out under
    // TgCmd_ChannelMessage, not the command sendControlChange uses.
    m_midiMessage = {static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), 0x40, 0x00};
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(TgCmd_ChannelMessage, m_midiMessage.data());
}

void SendMessageTools::sendTgMidiMessage(std::uint32_t command, std::uint8_t status, std::uint8_t data1,
                                         std::uint8_t data2, bool remember)
{
    // Sending from a local record keeps m_midiMessage unchanged when remember is false. The status
    // byte is used as given, with no channel mask.
    std::array<std::uint8_t, TGInterfaceBuffer::RecordSize> record{status, data1, data2};
    if (remember)
        m_midiMessage = record;
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(command, record.data());
}

void SendMessageTools::sendRpnTuningReset(std::uint8_t channel)
{
    // RPN 1 is fine tuning and RPN 2 coarse tuning. Controllers 100 and 101 have to select the
    // parameter before 6 and 38 set its data.
    for (std::uint8_t rpn : {std::uint8_t{1}, std::uint8_t{2}}) {
        sendControlChange(channel, 100, rpn);
        sendControlChange(channel, 101, 0);
        // 64 in the high data byte and 0 in the low one make 64 * 128 = 8192, the centre of the
        // 14-bit range, meaning no detuning.
        sendControlChange(channel, 6, 64);
        sendControlChange(channel, 38, 0);
    }
}

void SendMessageTools::changeoverControllerResetAll()
{
    // Eight control changes for each of the 16 channels, 128 messages in all.
    for (std::uint8_t channel = 0; channel < 16; ++channel)
        sendRpnTuningReset(channel);
}

void SendMessageTools::sendBdaMessage()
{
    if (m_bridge != nullptr)
        m_bridge->sendBdaMessage(Bda_BulkMessage);
}

void SendMessageTools::sendBdaProgress(bool on)
{
    if (m_bridge != nullptr)
        m_bridge->sendBdaMessage(on ? Bda_ProgressOn : Bda_ProgressOff);
}

// ---- single TG commands

void SendMessageTools::sendSingleTg(std::uint32_t command, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
                                    std::uint8_t c3, std::uint32_t value)
{
    // The buffer is emptied before use, so that the command finds its record at the start, and
    // again afterwards, so that nothing is left for the next sender.
    m_tgBuffer.resetUsed();
    m_tgBuffer.addParameInterface(c0, c1, c2, c3, value);
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(command, m_tgBuffer.getRecords());
    m_tgBuffer.resetUsed();
}

// Sends one 8-bit value under an all-zero code; what the value applies to is told by the command
// alone.
void SendMessageTools::sendTableRecord(std::uint32_t command, std::uint8_t value)
{
    m_tgBuffer.resetUsed();
    m_tgBuffer.addParameInterface(zeroCode, value);
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(command, m_tgBuffer.getRecords());
    m_tgBuffer.resetUsed();
}

void SendMessageTools::sendTgCommandTempo(std::uint16_t value)
{
    // The tempo travels in the code bytes, high byte first, and the value stays 0: 1200 is 0x04B0
    // and goes out as 0x04, 0xB0.
    sendSingleTg(TgCmd_Tempo, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF), 0, 0, 0);
}

void SendMessageTools::sendTgCommandContinue()
{
    sendSingleTg(TgCmd_Continue, 0, 0, 0, 0, 0);
}

void SendMessageTools::sendTgCommandSystemParam(std::uint8_t subCode, std::uint8_t value)
{
    sendTableRecord(TgCmd_SystemParam | subCode, value);
}

void SendMessageTools::sendTgCommandSystemParamFromTable(std::uint8_t subCode, std::uint8_t index)
{
    // index is a position on the volume curve, not the value sent: 128 goes out as 207.
    sendTableRecord(TgCmd_SystemParam | subCode, audioVolumeCurve(index));
}

void SendMessageTools::sendTgCommandMultiPart(std::uint8_t part)
{
    sendSingleTg(TgCmd_MultiPart, part, 0, 0, 0, 0);
}

void SendMessageTools::sendTgCommandMultiPartBypass(std::uint8_t part)
{
    sendSingleTg(TgCmd_MultiPartBypass, part, 0, 0, 0, 0);
}

void SendMessageTools::sendTgBulkUserWaveform(std::uint8_t a, std::uint8_t b, const std::uint8_t* data)
{
    // Both numbers are packed into the command, b cut to 7 bits: a = 2 and b = 0x85 add 0x0205.
    // The data pointer goes straight to the bridge, past the TG buffers.
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(TgCmd_UserWaveform | (std::uint32_t{a} << 8) | (b & 0x7Fu), data);
}

bool SendMessageTools::tgStatusOn() const
{
    // Without an action state the status counts as off, so bulk sends and bulk stores are refused.
    return m_actionState != nullptr && m_actionState->isStatus(ActionStateManagementTool::SendTgiType |
                                                               ActionStateManagementTool::SendTgiTypeToWaveform);
}

bool SendMessageTools::storeTgBulkVoice(std::uint8_t number, std::uint8_t voiceType)
{
    if (!tgStatusOn())
        return false;
    // Only the lowest bit of voiceType matters: 0 and 2 give 0x1F, 1 and 3 give 0x2F.
    sendSingleTg(TgCmd_StoreVoice, (voiceType & 1) == 0 ? 0x1F : 0x2F, number, 0, 0, 0);
    return true;
}

bool SendMessageTools::storeTgBulkWaveform(std::uint8_t a, std::uint8_t b)
{
    if (!tgStatusOn())
        return false;
    sendSingleTg(TgCmd_StoreWaveform, 127, a, b, 0, 0);
    return true;
}

void SendMessageTools::storeTgPresetWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // The fourth code byte, 1 here and 0 in storeTgUserWaveform, tells the two apart. c goes into
    // bits 16 to 23 of the value, so 3 becomes 0x30000. Neither call depends on the action state.
    sendSingleTg(TgCmd_StoreWaveformSlot, 127, a, b, 1, std::uint32_t{c} << 16);
}

void SendMessageTools::storeTgUserWaveform(std::uint8_t a, std::uint8_t b)
{
    sendSingleTg(TgCmd_StoreWaveformSlot, 127, a, b, 0, 0);
}

void SendMessageTools::sendBulkTriggerToNormalVoice(std::uint8_t part)
{
    // Three records go out in a fixed order under one command. part is used twice, in the command
    // and as the last value.
    sendTableRecord(TgCmd_BulkTrigger | part, 63);
    sendTableRecord(TgCmd_BulkTrigger | part, 0);
    sendTableRecord(TgCmd_BulkTrigger | part, part);
}

void SendMessageTools::sendBulkTriggerToDrumVoice(std::uint8_t part)
{
    sendTableRecord(TgCmd_BulkTrigger | part, 63);
    // The second value, 127 instead of 0, is the only difference from the normal voice trigger.
    sendTableRecord(TgCmd_BulkTrigger | part, 127);
    sendTableRecord(TgCmd_BulkTrigger | part, part);
}

// ---- bulk TG sends

bool SendMessageTools::sendCollected(TGInterfaceBuffer& buffer, std::uint32_t command)
{
    const std::uint32_t count = buffer.getBulkSize();
    // On a refusal the records stay in the buffer, so they can still be sent once the status is
    // on.
    if (count == 0 || !tgStatusOn())
        return false;
    // The record count goes into the command from bit 16 up: 5 records add 0x50000.
    if (m_bridge != nullptr)
        m_bridge->sendTgCommand(command + (count << 16), buffer.getRecords());
    // Emptied only after the bridge has been given the records, and also when there is no bridge.
    buffer.resetUsed();
    return true;
}

bool SendMessageTools::sendTgiBulkVoice(std::uint8_t subCode)
{
    // Voice, multi effect and insertion sends share m_voiceTgBuffer and differ only in the
    // command. Whatever is collected goes out under the command called, so one kind has to be sent
    // before the next is collected.
    return sendCollected(m_voiceTgBuffer, TgCmd_BulkVoice | subCode);
}

bool SendMessageTools::sendTgiBulkMultiEffect(std::uint8_t subCode)
{
    return sendCollected(m_voiceTgBuffer, TgCmd_BulkMultiEffect | subCode);
}

bool SendMessageTools::sendTgiBulkInsertion(std::uint8_t subCode)
{
    return sendCollected(m_voiceTgBuffer, TgCmd_BulkInsertion | subCode);
}

bool SendMessageTools::sendTgiBulkWaveform(std::uint8_t subCode)
{
    return sendCollected(m_waveformTgBuffer, TgCmd_BulkWaveform | subCode);
}

void SendMessageTools::changeStatusSendTgiType()
{
    // Drops records not yet sent, so leftovers cannot go out with the next bulk. The waveform
    // buffer is left alone here and has its own reset below.
    m_tgBuffer.resetUsed();
    m_voiceTgBuffer.resetUsed();
}

void SendMessageTools::changeStatusSendTgiTypeToWaveform()
{
    m_waveformTgBuffer.resetUsed();
}

} // namespace CMA
