#pragma once

// CMA::SendMessageTools: the engine's messages that are not a plain model
// parameter update: fixed parameter changes to the instrument's operate and
// mode addresses, the favourite flag of a voice, the universal identity
// reply, controller and tuning resets, and tone-generator (TG) commands,
// single ones and bulk sends of collected records. Everything leaves through
// the send bridge.
//
// Fixed parameter changes are F0 43 1n 7F 1C 00 AH AM AL data F7, n being
// the device nibble of the Device Number setting; with the setting at 17 or
// above ("off") nothing is sent and no buffer is touched.
//
// A TG record is 8 bytes: a 4-byte code and 4 data bytes, the value
// big-endian. A single TG command builds its record in the TG buffer, sends
// it and empties the buffer again. Bulk sends go out only while a TG status
// bit (ActionStateManagementTool::SendTgiType or SendTgiTypeToWaveform) is
// set and records are collected; otherwise the records stay.
//
// No lock: the buffers are shared by updaters, jobs and received-message
// handlers, so one message is built and sent at a time (the engine's
// callers serialise their calls).

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace CMA {

class ActionStateManagementTool;
class DeviceIdManagementTool;
class RecevedMidiCtrlManagementTool;
class SendMessageBridge;

// The TG level of the audio volume (0-255): 0 -> 0, 1 -> 6, and n >= 2 ->
// round(239 + 32.1 * log2(n / 255)), half away from zero; never falls.
CVLCMA_API std::uint8_t audioVolumeCurve(std::uint8_t index);

class CVLCMA_API SendMessageTools {
public:
    // TG command words.
    static constexpr std::uint32_t TgCmd_ChannelMessage = 0x01000000;
    static constexpr std::uint32_t TgCmd_StoreVoice = 0x01000000;
    static constexpr std::uint32_t TgCmd_ControlChange = 0x01000003;
    static constexpr std::uint32_t TgCmd_StoreWaveform = 0x02000000;
    static constexpr std::uint32_t TgCmd_BulkTrigger = 0xF0000200;
    static constexpr std::uint32_t TgCmd_SystemParam = 0xF0000300;
    static constexpr std::uint32_t TgCmd_BulkMultiEffect = 0xF0000500;
    static constexpr std::uint32_t TgCmd_BulkInsertion = 0xF0000600;
    static constexpr std::uint32_t TgCmd_BulkVoice = 0xF0000700;
    static constexpr std::uint32_t TgCmd_BulkWaveform = 0xF0000800;
    static constexpr std::uint32_t TgCmd_UserWaveform = 0xF1880080;
    static constexpr std::uint32_t TgCmd_MultiPart = 0xF4000001;
    static constexpr std::uint32_t TgCmd_MultiPartBypass = 0xF4000101;
    static constexpr std::uint32_t TgCmd_StoreWaveformSlot = 0xF4013F06;
    static constexpr std::uint32_t TgCmd_Tempo = 0xF4200001;
    static constexpr std::uint32_t TgCmd_Continue = 0xF4200100;

    // Notices of the bulk dump side.
    static constexpr std::uint16_t Bda_BulkMessage = 46;
    static constexpr std::uint16_t Bda_ProgressOn = 1;
    static constexpr std::uint16_t Bda_ProgressOff = 2;

    // Buffer sizes (payload bytes before the first growth).
    static constexpr std::uint32_t TgBufferSize = 12;
    static constexpr std::uint32_t VoiceTgBufferSize = 2052;
    static constexpr std::uint32_t WaveformTgBufferSize = 12;

    // All borrowed; they must outlive the tools.
    SendMessageTools(SendMessageBridge* bridge, ActionStateManagementTool* actionState,
                     RecevedMidiCtrlManagementTool* receivedControl, DeviceIdManagementTool* deviceId);
    SendMessageTools(const SendMessageTools&) = delete;
    SendMessageTools& operator=(const SendMessageTools&) = delete;
    virtual ~SendMessageTools();

    // ---- the send slots: finish the message in the system-exclusive buffer
    // (F7, command length, kind) and hand it to the bridge.
    virtual void sendSysExAsChannelMessage(std::uint16_t port);
    virtual void sendSysExAsCommonMessage(std::uint16_t port);
    virtual void sendSysExAsCommonMessage();

    // ---- fixed parameter changes; each answers whether it was sent.
    // Data d1 .. d4 in order up to the first negative one; nothing at all
    // when d1 is negative (a change without data is malformed).
    bool sendSysExParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al, std::int8_t d1, std::int8_t d2,
                                  std::int8_t d3, std::int8_t d4);
    // The same, as a common message on port 1.
    bool sendSysExParameterChangeToGroup(std::uint8_t ah, std::uint8_t am, std::uint8_t al, std::int8_t d1,
                                         std::int8_t d2, std::int8_t d3, std::int8_t d4);
    bool sendSysExPartSetControl(std::uint8_t value);
    bool sendSysExCompareState(std::uint8_t value);
    bool sendSysExGeneralOperateQuickSetup(std::uint8_t value);
    bool sendSysExGeneralOperateStoreInformation(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    bool sendSysExGeneralOperateCopyMixVoice(std::uint8_t value);
    bool sendSysExGeneralOperateChangeMulti();
    bool sendSysExGeneralOperateChangeVoice();
    // Sends nothing: the instrument takes the performance change from the
    // mode change itself.
    bool sendSysExGeneralOperateChangePerf() { return false; }
    bool sendSysExGeneralOperateStoreSystem();
    bool sendSysExGeneralOperateStoreMultiCurrent();
    bool sendSysExGeneralOperateStoreMultiNumber(std::uint8_t number);
    bool sendSysExGeneralOperateModeChange(std::uint8_t value);
    // The favourite flag of voice number in bank (msb, lsb). Nothing for a
    // bank outside the 16 voice banks or a number beyond the bank's programs.
    bool sendSysExFavoriteFlag(std::uint8_t msb, std::uint8_t lsb, std::uint8_t number, std::uint8_t flag);

    // ---- universal and channel messages
    // clavierType 0 and 1 name the two members of the family; any other
    // type answers member code 00 00.
    bool sendIdentityReply(std::uint8_t clavierType, std::uint8_t version);
    void sendSustainOff(std::uint8_t channel);
    // One channel message (status, data1, data2) to the tone generator as
    // command; with remember it also becomes the last MIDI message.
    void sendTgMidiMessage(std::uint32_t command, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                           bool remember);
    // Fine and coarse tuning of channel back to centre (RPN 0/1 and 0/2);
    // no RPN null follows.
    void sendRpnTuningReset(std::uint8_t channel);
    void changeoverControllerReset(std::uint8_t channel) { sendRpnTuningReset(channel); }
    void changeoverControllerResetAll();
    void sendBdaMessage();
    void sendBdaProgress(bool on);

    // ---- single TG commands
    void sendTgCommandTempo(std::uint16_t value);
    void sendTgCommandContinue();
    void sendTgCommandSystemParam(std::uint8_t subCode, std::uint8_t value);
    // value = audioVolumeCurve(index).
    void sendTgCommandSystemParamFromTable(std::uint8_t subCode, std::uint8_t index);
    void sendTgCommandMultiPart(std::uint8_t part);
    void sendTgCommandMultiPartBypass(std::uint8_t part);
    void sendTgBulkUserWaveform(std::uint8_t a, std::uint8_t b, const std::uint8_t* data);
    // Store commands go out only while a TG status bit is set; they answer
    // whether they were sent.
    bool storeTgBulkVoice(std::uint8_t number, std::uint8_t voiceType);
    bool storeTgBulkWaveform(std::uint8_t a, std::uint8_t b);
    void storeTgPresetWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    void storeTgUserWaveform(std::uint8_t a, std::uint8_t b);
    void sendBulkTriggerToNormalVoice(std::uint8_t part);
    void sendBulkTriggerToDrumVoice(std::uint8_t part);

    // ---- bulk TG sends of the collected records; each answers whether it
    // sent (and then emptied the buffer).
    bool sendTgiBulkVoice(std::uint8_t subCode);
    bool sendTgiBulkMultiEffect(std::uint8_t subCode);
    bool sendTgiBulkInsertion(std::uint8_t subCode);
    bool sendTgiBulkWaveform(std::uint8_t subCode);

    // Empties the TG and voice TG buffers when collection starts or stops,
    // or the waveform TG buffer.
    void changeStatusSendTgiType();
    void changeStatusSendTgiTypeToWaveform();

    TGInterfaceBuffer& getTgiBuffer() { return m_tgBuffer; }
    TGInterfaceBuffer& getVoiceTgiBuffer() { return m_voiceTgBuffer; }
    TGInterfaceBuffer& getWaveformTgiBuffer() { return m_waveformTgBuffer; }
    SysExMessageBuffer& getSysExBuffer() { return m_sysExBuffer; }

    SendMessageBridge* bridge() const { return m_bridge; }
    ActionStateManagementTool* actionState() const { return m_actionState; }
    RecevedMidiCtrlManagementTool* receivedControl() const { return m_receivedControl; }
    DeviceIdManagementTool* deviceId() const { return m_deviceId; }

private:
    // Starts a fixed parameter change; false (nothing touched) with the
    // device off.
    bool startParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al);
    bool sendFixed(std::uint8_t ah, std::uint8_t am, std::uint8_t al, std::initializer_list<std::uint8_t> data);
    bool buildParameterChange(std::uint8_t ah, std::uint8_t am, std::uint8_t al, const std::int8_t (&data)[4]);
    void finishSysEx(std::uint16_t kind);
    bool tgStatusOn() const;
    void sendSingleTg(std::uint32_t command, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                      std::uint32_t value);
    void sendTableRecord(std::uint32_t command, std::uint8_t value);
    void sendControlChange(std::uint8_t channel, std::uint8_t controller, std::uint8_t value);
    bool sendCollected(TGInterfaceBuffer& buffer, std::uint32_t command);

    SendMessageBridge* m_bridge;
    ActionStateManagementTool* m_actionState;
    RecevedMidiCtrlManagementTool* m_receivedControl;
    DeviceIdManagementTool* m_deviceId;

    TGInterfaceBuffer m_tgBuffer{TgBufferSize};
    TGInterfaceBuffer m_voiceTgBuffer{VoiceTgBufferSize};
    TGInterfaceBuffer m_waveformTgBuffer{WaveformTgBufferSize};
    SysExMessageBuffer m_sysExBuffer;
    // The last channel message handed to the TG (status, controller or
    // note, value), padded to a whole record so that a bridge reading a
    // record reads inside it.
    std::array<std::uint8_t, TGInterfaceBuffer::RecordSize> m_midiMessage{};
};

} // namespace CMA
