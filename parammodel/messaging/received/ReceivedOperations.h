#pragma once

// The handlers of the operations the instrument reports at fixed addresses:
// mode changes (0A), the current part (0D), mute, solo and selections of the
// multi (64), the voice's bank and program (65), stores, tempo, quick setup,
// effect bypass and assignable switches (70), favourite flags (71) and the
// remote template (01 20, 01 21). They change the general state, write the
// editor-state model, start store jobs through the engine's own event entry
// or answer with a message.
//
// Thread: the caller of the receive dispatch.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"

#include <cstdint>
#include <map>

namespace CMA {

// 0A: every middle and low byte reaches it; only 0A 00 xx is handled.
class CVLCMA_API ReceiveModeChange : public MIDIBase {
public:
    explicit ReceiveModeChange(GeneralStateManagementTool* general)
        : general(general)
    {
    }
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;

private:
    GeneralStateManagementTool* general;
};

// 0D: only 0D 00 00, the part the instrument shows.
class CVLCMA_API ReceivePartSetControl : public MIDIBase {
public:
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;
};

// One handler class per operation address; byte counts as the instrument
// sends them.
#define TIRN_OPERATION_HANDLER(Name)                                                                                   \
    class CVLCMA_API Name : public SysExLowBase {                                                                      \
    public:                                                                                                            \
        using SysExLowBase::SysExLowBase;                                                                              \
        std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address,                       \
                                              const std::uint8_t* data, std::size_t dataLength) override;              \
        std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,                               \
                                      std::size_t addressLength) override;                                             \
    };

TIRN_OPERATION_HANDLER(ReceiveMultiOperateMute)
TIRN_OPERATION_HANDLER(ReceiveMultiOperateSolo)
TIRN_OPERATION_HANDLER(ReceiveMultiOperateSetup)
TIRN_OPERATION_HANDLER(ReceiveMultiOperateSelectedPart)
TIRN_OPERATION_HANDLER(ReceiveMultiOperateMultiChange)
// index: the field, 0 bank MSB, 1 bank LSB, 2 program number.
TIRN_OPERATION_HANDLER(ReceiveVoiceOperateVoiceChange)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateStoreInformationMessage)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateCopyMixVoice)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateChangeMix)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateStoreSystem)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateStoreMultiNumber)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateSequencerTempo)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateQuickSetupNumber)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateFxBypassSw)
TIRN_OPERATION_HANDLER(ReceiveGeneralOperateAsgnFuncSw)
TIRN_OPERATION_HANDLER(ReceiveFavoriteOperateTempoIntExt)
// index 0: the template number; index 1: store the remote template.
TIRN_OPERATION_HANDLER(ReceiveRemoteTemplateNumber)

#undef TIRN_OPERATION_HANDLER

// The favourite banks: voiceBankSelTable and voiceProgramNumberSum.
struct VoiceBankRow {
    std::uint8_t msb;
    std::uint8_t lsb;
    std::uint8_t programs;
};
inline constexpr std::size_t VoiceBankSum = 16;
CVLCMA_API extern const VoiceBankRow voiceBankTable[VoiceBankSum];

// 71 mm nn f: the favourite flag f of program nn of bank Bank. Stands under
// the middle byte and takes every low byte.
class CVLCMA_API ReceiveFvrtOperateBase : public MIDIBase {
public:
    explicit ReceiveFvrtOperateBase(std::uint8_t bank)
        : bank(bank)
    {
    }
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;
    std::uint8_t getBank() const { return bank; }

private:
    std::uint8_t bank;
};

template <std::uint8_t Bank> class ReceiveFvrtOperate : public ReceiveFvrtOperateBase {
public:
    ReceiveFvrtOperate()
        : ReceiveFvrtOperateBase(Bank)
    {
    }
};

using ReceiveFvrtOperateNormalVoicePre1 = ReceiveFvrtOperate<0>;
using ReceiveFvrtOperateNormalVoicePre2 = ReceiveFvrtOperate<1>;
using ReceiveFvrtOperateNormalVoicePre3 = ReceiveFvrtOperate<2>;
using ReceiveFvrtOperateNormalVoicePre4 = ReceiveFvrtOperate<3>;
using ReceiveFvrtOperateNormalVoicePre5 = ReceiveFvrtOperate<4>;
using ReceiveFvrtOperateNormalVoicePre6 = ReceiveFvrtOperate<5>;
using ReceiveFvrtOperateNormalVoicePre7 = ReceiveFvrtOperate<6>;
using ReceiveFvrtOperateNormalVoicePre8 = ReceiveFvrtOperate<7>;
using ReceiveFvrtOperateNormalVoicePre9 = ReceiveFvrtOperate<8>;
using ReceiveFvrtOperateNormalVoiceGm = ReceiveFvrtOperate<14>;
using ReceiveFvrtOperateNormalVoiceUser1 = ReceiveFvrtOperate<9>;
using ReceiveFvrtOperateNormalVoiceUser2 = ReceiveFvrtOperate<10>;
using ReceiveFvrtOperateNormalVoiceUser3 = ReceiveFvrtOperate<11>;
using ReceiveFvrtOperateDrumVoicePre = ReceiveFvrtOperate<12>;
using ReceiveFvrtOperateDrumVoiceGm = ReceiveFvrtOperate<15>;
using ReceiveFvrtOperateDrumVoiceUser = ReceiveFvrtOperate<13>;

// Adds the operation areas to the holder's areas (0A, 0D, 64, 65, 70, 71)
// and the remote template handlers to the remote area (01 20, 01 21).
void addOperationHandlers(std::map<std::uint8_t, MIDIBase*>& areas, GeneralStateManagementTool* general);

} // namespace CMA
