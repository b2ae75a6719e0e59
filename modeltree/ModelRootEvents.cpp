#include "modeltree/ModelRoot.h"

// The model root's event dispatch: what clients send to a server and what a
// server sends to its clients, read from holders that came from outside.

#include "eventports/Carrier.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace ModelSrv {
namespace {

using EvtSrv::MemoryHolder;

constexpr std::uint32_t NoBehave = 0;

// An index from outside must be the whole part or an element that exists.
bool isValidIndex(ModelPart* part, std::uint16_t index)
{
    if (index == ModelPartIndex_All)
        return true;
    const std::uint16_t sum = part->getElementSum();
    return sum == 0 || index < sum;
}

// Reads a u8 flag; false when the holder runs short.
bool readFlag(MemoryHolder& holder, bool& flag)
{
    unsigned char value = 0;
    if (!EvtSrv::readByte(holder, value))
        return false;
    flag = value != 0;
    return true;
}

void writeStrings(MemoryHolder& reply, const std::vector<std::string>& names)
{
    EvtSrv::writeULong(reply, static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names)
        EvtSrv::writeString(reply, name);
}

} // namespace

std::uint16_t ModelRoot::senderSubscriberId(const char* senderName)
{
    if (senderName == nullptr)
        return SubscriberId_Void;
    const std::uint32_t portIndex = getClientPortIndex(senderName);
    if (portIndex == EvtSrv::EvtPortIndex_Max)
        return SubscriberId_Void;
    for (const auto& [subscriberId, info] : portInfos)
        if (info.portIndex == portIndex)
            return subscriberId;
    return SubscriberId_Void;
}

std::uint32_t ModelRoot::receiveMain(const char* senderName, std::uint32_t eventType, MemoryHolder* request,
                                     MemoryHolder* reply)
{
    if (request == nullptr)
        return ModelRes_StructureFailed;
    ModelPart* part = getChildPart(*request);
    if (part == nullptr) {
        EvtSrv::Carrier* first = getCarrier(0);
        const char* carrierName = first != nullptr && first->getCarrierName() != nullptr ? first->getCarrierName() : "";
        JSTD::JDebug::dumpError("ModelRoot::receiveMain:: can't get child part! / event[%d]:[%s]->[%s]\n",
                                static_cast<int>(eventType), senderName != nullptr ? senderName : "", carrierName);
        return ModelRes_StructureFailed;
    }
    const std::uint32_t senderPortIndex =
        senderName != nullptr ? getClientPortIndex(senderName) : EvtSrv::EvtPortIndex_Max;
    return handleModelEvent(part, senderSubscriberId(senderName), senderPortIndex, eventType, *request, reply);
}

std::uint32_t ModelRoot::handleModelEvent(ModelPart* part, std::uint16_t sender, std::uint32_t senderPortIndex,
                                          std::uint32_t eventType, MemoryHolder& request, MemoryHolder* reply)
{
    const bool registered = sender != SubscriberId_Void;
    std::uint16_t index = ModelPartIndex_All;
    bool force = false;
    // Reads the index (and the force flag) and checks the index against
    // the part; false refuses the event.
    const auto readIndex = [&](bool withForce) {
        if (!EvtSrv::readUShort(request, index) || !isValidIndex(part, index))
            return false;
        return !withForce || readFlag(request, force);
    };
    // A stored value that correctMemory refused is reported to the sender.
    const auto storeResult = [](std::uint32_t result, std::uint32_t rejectedBefore) {
        if (result == ModelRes_Success && rejectedValueCount() != rejectedBefore)
            return ModelRes_OutOfRange;
        return result;
    };

    switch (eventType) {
    case EvtTyp_Model_Set: {
        if (!readIndex(true))
            return ModelRes_OutOfRange;
        const std::uint32_t rejectedBefore = rejectedValueCount();
        return storeResult(part->deserialize(request, index, this, force), rejectedBefore);
    }
    case EvtTyp_Model_Get:
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        if (reply == nullptr)
            return ModelRes_DoNothing;
        return part->serialize(*reply, index);
    case EvtTyp_Model_Subscribe: {
        if (!registered)
            return ModelRes_Success;
        part->addSubscriber(sender);
        unsigned char behave = 0;
        if (!EvtSrv::readByte(request, behave))
            return ModelRes_OutOfRange;
        std::uint32_t result = ModelRes_Success;
        if (behave & SubscribeBehave_NotifyComplete) {
            MemoryHolder complete;
            setChildPart(part, complete);
            result = sendEventToClient(senderPortIndex, EvtTyp_Model_CompleteSubscribe, &complete, nullptr,
                                       EvtSrv::EvtBehave_CanDelay);
        }
        if (behave & SubscribeBehave_CheckUpdate) {
            if (!readIndex(false))
                return ModelRes_OutOfRange;
            void* current = part->getMemory(index);
            if (current != nullptr && !isEqualMemory(part, index, request, current))
                part->sendUpdate(current, index, this, sender);
        }
        return result;
    }
    case EvtTyp_Model_CompleteSubscribe:
        part->decWaitToCompleteSubscribeCount();
        return ModelRes_Success;
    case EvtTyp_Model_Unsubscribe:
        if (registered)
            part->removeSubscriber(sender);
        return ModelRes_Success;
    case EvtTyp_Model_RequestUpdate: {
        bool toAll = false;
        bool present = false;
        if (!readIndex(false) || !readFlag(request, toAll) || !readFlag(request, present))
            return ModelRes_OutOfRange;
        const std::uint16_t target = toAll ? SubscriberId_Void : sender;
        void* current = part->getMemory(index);
        if (current == nullptr)
            return ModelRes_StructureFailed;
        if (!present || !isEqualMemory(part, index, request, current))
            part->sendUpdate(current, index, this, target);
        return ModelRes_Success;
    }
    case EvtTyp_Model_Update: {
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        const std::uint32_t size = part->getMemorySize(index);
        if (size == 0)
            return ModelRes_Success;
        std::vector<unsigned char> buffer(size);
        const std::uint32_t decoded = part->decode(request, buffer.data(), index);
        if (decoded != ModelRes_Success)
            return decoded;
        if (hasOwnCopy())
            if (void* local = part->getMemory(index))
                part->copyMemory(local, buffer.data(), index);
        part->update(buffer.data(), index);
        return ModelRes_Success;
    }
    case EvtTyp_Model_Initialize:
        part->handleEvent(EvtTyp_Model_Initialize);
        return ModelRes_Success;
    case EvtTyp_Model_IncreaseToServer: {
        if (!registered)
            return ModelRes_Success;
        std::uint16_t elementId = ModelPartId_Void;
        std::uint64_t memoryId = 0;
        const std::uint32_t result = part->notifyIncreaseFromClient(sender, elementId, memoryId);
        if (reply != nullptr) {
            EvtSrv::writeUShort(*reply, elementId);
            EvtSrv::writeULong(*reply, static_cast<std::uint32_t>(memoryId));
        }
        return result;
    }
    case EvtTyp_Model_IncreaseToClient: {
        std::uint16_t elementId = 0;
        std::uint32_t memoryId = 0;
        if (!EvtSrv::readUShort(request, elementId) || !EvtSrv::readULong(request, memoryId))
            return ModelRes_OutOfRange;
        return part->notifyIncreaseFromServer(elementId, memoryId);
    }
    case EvtTyp_Model_DecreaseToServer:
    case EvtTyp_Model_DecreaseToClient: {
        std::uint16_t elementId = 0;
        if (!EvtSrv::readUShort(request, elementId))
            return ModelRes_OutOfRange;
        return eventType == EvtTyp_Model_DecreaseToServer ? part->notifyDecreaseFromClient(elementId)
                                                          : part->notifyDecreaseFromServer(elementId);
    }
    case EvtTyp_Model_SerializeToMemory: {
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        if (reply == nullptr)
            return ModelRes_DoNothing;
        const std::uint32_t size = part->getMemorySize(index);
        EvtSrv::writeULong(*reply, size);
        if (size != 0) {
            auto* bytes = reinterpret_cast<unsigned char*>(reply->getCurrentPointer(size));
            std::memset(bytes, 0, size);
            part->serialize(bytes, index);
        }
        return ModelRes_Success;
    }
    case EvtTyp_Model_SerializeToHolder:
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        if (reply == nullptr)
            return ModelRes_DoNothing;
        return part->serialize(*reply, index);
    case EvtTyp_Model_SerializeToString: {
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        std::ostringstream text;
        const std::uint32_t result = part->serialize(text, index);
        if (result == ModelRes_Success && reply != nullptr)
            EvtSrv::writeString(*reply, text.str());
        return result;
    }
    case EvtTyp_Model_DeserializeFromMemory: {
        std::uint32_t size = 0;
        if (!EvtSrv::readULong(request, size) || !readIndex(true))
            return ModelRes_OutOfRange;
        // The image must hold the whole value: a shorter one would be read
        // past its end.
        if (size < part->getMemorySize(index))
            return ModelRes_OutOfRange;
        const unsigned char* image = request.getReadPointer(size);
        if (image == nullptr)
            return ModelRes_OutOfRange;
        const std::uint32_t rejectedBefore = rejectedValueCount();
        part->deserialize(image, index, this, force);
        return storeResult(ModelRes_Success, rejectedBefore);
    }
    case EvtTyp_Model_DeserializeFromHolder: {
        if (!readIndex(true))
            return ModelRes_OutOfRange;
        const std::uint32_t rejectedBefore = rejectedValueCount();
        return storeResult(part->deserialize(request, index, this, force), rejectedBefore);
    }
    case EvtTyp_Model_DeserializeFromString: {
        std::string text;
        if (!readIndex(true) || !EvtSrv::readString(request, text))
            return ModelRes_OutOfRange;
        std::istringstream stream(text);
        const std::uint32_t rejectedBefore = rejectedValueCount();
        return storeResult(part->deserialize(stream, index, this, force), rejectedBefore);
    }
    case EvtTyp_Model_RequestDeserializeFromHolder: {
        if (!readIndex(true))
            return ModelRes_OutOfRange;
        if (senderPortIndex == EvtSrv::EvtPortIndex_Max)
            return ModelRes_Success;
        MemoryHolder answer;
        setChildPart(part, answer);
        EvtSrv::writeUShort(answer, index);
        EvtSrv::writeByte(answer, force ? 1 : 0);
        part->serialize(answer, index);
        return sendEventToClient(senderPortIndex, EvtTyp_Model_DeserializeFromHolder, &answer, nullptr, NoBehave);
    }
    case EvtTyp_Model_ChildIds: {
        if (reply == nullptr)
            return ModelRes_DoNothing;
        std::vector<std::uint16_t> ids;
        part->getChildIds(ids);
        for (std::uint16_t childId : ids)
            EvtSrv::writeUShort(*reply, childId);
        EvtSrv::writeUShort(*reply, ModelPartId_Void);
        return ModelRes_Success;
    }
    case EvtTyp_Model_ChildNames:
    case EvtTyp_Model_ElementNames: {
        if (reply == nullptr)
            return ModelRes_DoNothing;
        std::vector<std::string> names;
        if (eventType == EvtTyp_Model_ChildNames)
            part->getChildNames(names);
        else
            part->getElementNames(names);
        writeStrings(*reply, names);
        return ModelRes_Success;
    }
    case EvtTyp_Model_MemorySize:
        if (!readIndex(false))
            return ModelRes_OutOfRange;
        if (reply != nullptr)
            EvtSrv::writeULong(*reply, part->getMemorySize(index));
        return ModelRes_Success;
    case EvtTyp_Model_ElementSum:
        if (reply != nullptr)
            EvtSrv::writeUShort(*reply, part->getElementSum());
        return ModelRes_Success;
    default:
        return EvtSrv::EvtRes_UnknownError;
    }
}

} // namespace ModelSrv
