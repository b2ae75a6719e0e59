// The Assistant's dispatch of received system-exclusive messages: the
// instrument's own parameter changes and requests go to the handler tree,
// the maker's effect-edit messages are acknowledged, and the universal
// messages (GM system on, identity request, master volume) are handled
// here.

#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/ParamAccess.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"

#include <algorithm>

namespace CMA {

const std::uint8_t SYSEX_ADDRESS_GM_MODE_ON[6] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
const std::uint8_t SYSEX_ADDRESS_IDENTITY_REQUEST[6] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
const std::uint8_t SYSEX_ADDRESS_IDENTITY_REPLY[15] = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41,
                                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xF7};
const std::uint8_t SYSEX_ADDRESS_MASTER_VOLUME[8] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x00, 0xF7};
const std::uint8_t SYSEX_ADDRESS_FX_EDIT_MESSAGE[8] = {0xF0, 0x43, 0x10, 0x47, 0x00, 0x00, 0x00, 0x00};

namespace {

constexpr std::uint8_t SysExStart = 0xF0;
constexpr std::uint8_t MakerId = 0x43;
// This instrument's model bytes.
constexpr std::uint8_t ModelId1 = 0x7F;
constexpr std::uint8_t ModelId2 = 0x1C;
// Message kinds (high nibble of byte 2).
constexpr std::uint8_t Kind_ParameterChange = 0x10;
constexpr std::uint8_t Kind_ParameterRequest = 0x30;
constexpr std::uint8_t Kind_ChangeRequest = 0x40;
// Where the address starts, and the bytes up to it.
constexpr std::uint32_t AddressOffset = 6;

// Device Number settings from 17 on switch the device number off.
constexpr std::uint8_t DeviceNumberOff = 17;
// Sources whose messages the instrument's own panel sends, applied as
// edits (group 38); the one source whose 4n messages are changes; the one
// source heard with the device number off.
constexpr std::uint16_t Source_Panel = 12;
constexpr std::uint16_t Source_Local = 26;
constexpr std::uint16_t Source_ChangeRequests = 18;

// System parameter 0 and the editor state's "Compare State Flag".
constexpr std::uint16_t System_MasterVolume = 0;
constexpr std::uint16_t Common_CompareStateFlag = 6;

// The mix initialisation GM system on asks for: the main operation, the
// first two flags set and the third clear, no part in the 16-bit part
// mask, the last flag clear.
constexpr std::uint8_t MixInitFlags[] = {1, 1, 0};
constexpr std::uint16_t MixInitPartMask = 0;
constexpr std::uint8_t MixInitLastFlag = 0;

bool startsWith(const std::uint8_t* message, std::uint32_t length, const std::uint8_t* prefix, std::uint32_t count)
{
    return length >= count && std::equal(prefix, prefix + count, message);
}

} // namespace

std::uint32_t Assistant::receiveSystemExclusive(std::uint32_t length, const std::uint8_t* message,
                                                std::uint16_t sourceType, std::uint8_t extra)
{
    if (message == nullptr || length < 2 || message[0] != SysExStart)
        return ModelSrv::ModelRes_Success;
    if (message[1] != MakerId)
        return receiveSystemExclusiveOtherThanCorvel(length, message, sourceType, extra);
    if (length < 3)
        return ModelSrv::ModelRes_Success;

    // Only the instrument's own model bytes make a message ours: another
    // model of the maker shares the address layout but not the memory.
    // The maker's effect-edit messages (SYSEX_ADDRESS_FX_EDIT_MESSAGE) are
    // taken as acknowledged and, like anything else of the maker, change
    // nothing.
    const bool ownFormat = length >= 5 && message[3] == ModelId1 && message[4] == ModelId2;
    if (!ownFormat)
        return ModelSrv::ModelRes_Success;
    if (deviceId.deviceNumberSetting() >= DeviceNumberOff && sourceType != Source_Local)
        return ModelSrv::ModelRes_Success;

    groupIds.suspendGroupId(
        sourceType == Source_Local || sourceType == Source_Panel ? GroupIdManagementTool::GroupId_Edit : sourceType);
    // Changes and requests carry their address from byte 6 on; the tree
    // checks that the rest is long enough for what it reads.
    const std::uint8_t* address = length > AddressOffset ? message + AddressOffset : nullptr;
    const std::size_t rest = length > AddressOffset ? length - AddressOffset : 0;
    switch (message[2] & 0xF0) {
    case Kind_ParameterChange:
        sysExHolder->receivedParameterChange(this, address, rest);
        break;
    case Kind_ParameterRequest:
        groupIds.suspendGroupId(GroupIdManagementTool::GroupId_ParameterRequest);
        sysExHolder->receivedRequest(this, address, rest);
        groupIds.resumeGroupId();
        break;
    case Kind_ChangeRequest:
        if (sourceType == Source_ChangeRequests) {
            groupIds.suspendGroupId(GroupIdManagementTool::GroupId_Edit);
            sysExHolder->receivedParameterChange(this, address, rest);
            groupIds.resumeGroupId();
        }
        break;
    default:
        // Bulk dumps and bulk requests go to the bulk dump assistant.
        break;
    }
    groupIds.resumeGroupId();
    return ModelSrv::ModelRes_Success;
}

std::uint32_t Assistant::receiveSystemExclusiveOtherThanCorvel(std::uint32_t length, const std::uint8_t* message,
                                                               std::uint16_t, std::uint8_t)
{
    if (message == nullptr)
        return ModelSrv::ModelRes_Success;
    SystemParameterModel* system = coreModel.getSystemModel();
    if (length == std::size(SYSEX_ADDRESS_GM_MODE_ON) &&
        startsWith(message, length, SYSEX_ADDRESS_GM_MODE_ON, std::size(SYSEX_ADDRESS_GM_MODE_ON))) {
        ModelParams<std::uint8_t>& common = coreModel.getAdditionalModel()->common.param8;
        if (!(isStateMulti() || isStateDemo()) || ParamAccess::get(common, Common_CompareStateFlag) != 0)
            return ModelSrv::ModelRes_Success;
        JOB::ArgumentMemory request;
        for (std::uint8_t flag : MixInitFlags)
            EvtSrv::writeByte(request, flag);
        EvtSrv::writeUShort(request, MixInitPartMask);
        EvtSrv::writeByte(request, MixInitLastFlag);
        postOwnEvent(EvtTyp_JobMixInit, request);
        ModelParams<std::uint8_t>& systemNode = system->system.param8;
        systemNode.setCurrentIndex(System_MasterVolume);
        std::uint8_t maximum = 0;
        if (systemNode.getCurrentMax(maximum))
            ParamAccess::set(systemNode, System_MasterVolume, maximum, false);
        return ModelSrv::ModelRes_Success;
    }
    if (length == std::size(SYSEX_ADDRESS_IDENTITY_REQUEST)) {
        std::uint8_t masked[std::size(SYSEX_ADDRESS_IDENTITY_REQUEST)];
        std::copy(message, message + length, masked);
        masked[2] &= 0xF0;
        if (!std::equal(masked, masked + length, SYSEX_ADDRESS_IDENTITY_REQUEST))
            return ModelSrv::ModelRes_Success;
        // Unknown when the content server cannot tell: member 00 00.
        std::uint8_t clavierType = 0xFF;
        std::uint8_t version = 0;
        if (contentsWork.getClavierType(clavierType) != ContSrv::ContRes_Success)
            clavierType = 0xFF;
        if (contentsWork.getVersionValue(version) != ContSrv::ContRes_Success)
            version = 0;
        sendTools.sendIdentityReply(clavierType, version);
        return ModelSrv::ModelRes_Success;
    }
    if (length == std::size(SYSEX_ADDRESS_MASTER_VOLUME) && message[length - 1] == SysExEnd &&
        startsWith(message, length, SYSEX_ADDRESS_MASTER_VOLUME, 5)) {
        const std::uint8_t volume = message[6] & 0x7F;
        ParamAccess::set(system->system.param8, System_MasterVolume, volume, true);
    }
    return ModelSrv::ModelRes_Success;
}

} // namespace CMA
