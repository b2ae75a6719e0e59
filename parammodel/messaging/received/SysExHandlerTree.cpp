/*
 * Routes a received parameter change or request down a tree, one address byte per level, until a
 * leaf handler takes it or the walk ends in Result_DoNothing. The root checks that three address
 * bytes are present and splits the data off them, the area node asks the engine state first, and
 * the inner node checks the F7 before the leaf runs. Later levels rely on the checks of the
 * earlier ones, so a node should be entered through the root. The constructor fills the tree from
 * the receivedAreas() tables and then adds the operation handlers. Nodes hold raw pointers to
 * their children and delete them when destroyed.
 */
#include "parammodel/messaging/received/SysExHandlerTree.h"

#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/received/ReceivedOperations.h"
#include "parammodel/messaging/received/RecevedParameterHandlers.h"

namespace CMA {

MIDIBase::~MIDIBase() = default;

// A handler that overrides only one of the two receive methods silently ignores the other kind of
// message through these defaults.
std::uint32_t MIDIBase::receivedParameterChange(Assistant*, const std::uint8_t*, const std::uint8_t*, std::size_t)
{
    return JOB::Result_DoNothing;
}

std::uint32_t MIDIBase::receivedRequest(Assistant*, const std::uint8_t*, std::size_t)
{
    return JOB::Result_DoNothing;
}

// Accepts data of any length, so a handler derived straight from MIDIBase must override this or
// check dataLength itself before it reads data.
bool MIDIBase::isTerminated(const std::uint8_t*, std::size_t) const
{
    return true;
}
// A node without children drops the pointer and does not take ownership of it.
void MIDIBase::addChild(std::uint8_t, MIDIBase*)
{
}
bool MIDIBase::hasChild(std::uint8_t) const
{
    return false;
}
std::size_t MIDIBase::childCount() const
{
    return 0;
}
MIDIBase* MIDIBase::childAt(std::uint8_t) const
{
    return nullptr;
}

bool SysExLowBase::isTerminated(const std::uint8_t* data, std::size_t dataLength) const
{
    // The length test comes first so that data[byteCount] lies inside the message. With byteCount
    // 2, the data 01 02 F7 passes, while 01 F7 fails on its length of 2 and 01 02 03 F7 fails
    // because data[2] is 03.
    return dataLength > byteCount && data[byteCount] == SysExEnd;
}

SysExMidBase::~SysExMidBase()
{
    // A node shared by a run of keys stands under consecutive keys only.
    MIDIBase* previous = nullptr;
    // The map iterates in ascending key order, so the entries of a shared node are neighbours and
    // comparing with the previous one is enough. A node under keys 1 and 3 with another at 2 would
    // be deleted twice.
    for (auto& [key, child] : children) {
        if (child != previous)
            delete child;
        previous = child;
    }
}

std::uint32_t SysExMidBase::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                    const std::uint8_t* data, std::size_t dataLength)
{
    // address[2] is in range because the root refuses messages with fewer than three bytes from
    // the address on.
    MIDIBase* child = childAt(address[2]);
    // The terminator is checked before the leaf is called, so a leaf derived from SysExLowBase can
    // read its byteCount data bytes without a length test of its own.
    if (child == nullptr || !child->isTerminated(data, dataLength))
        return JOB::Result_DoNothing;
    return child->receivedParameterChange(assistant, address, data, dataLength);
}

std::uint32_t SysExMidBase::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                            std::size_t addressLength)
{
    MIDIBase* child = childAt(address[2]);
    // A message of exactly three address bytes passes the root but stops here; the length test
    // must precede the read of address[3].
    if (child == nullptr || addressLength < 4 || address[3] != SysExEnd)
        return JOB::Result_DoNothing;
    return child->receivedRequest(assistant, address, addressLength);
}

void SysExMidBase::addChild(std::uint8_t key, MIDIBase* child)
{
    // emplace does not replace, so a child refused for a taken key is not owned here and stays
    // with the caller. Test hasChild() first, as build() does.
    children.emplace(key, child);
}
bool SysExMidBase::hasChild(std::uint8_t key) const
{
    return children.count(key) != 0;
}
std::size_t SysExMidBase::childCount() const
{
    return children.size();
}

MIDIBase* SysExMidBase::childAt(std::uint8_t key) const
{
    const auto found = children.find(key);
    return found == children.end() ? nullptr : found->second;
}

std::uint32_t SysExHighBase::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                     const std::uint8_t* data, std::size_t dataLength)
{
    // The state is asked before the child lookup, so a closed area answers with its state error
    // even for an address that has no handler.
    const std::uint32_t state = checkState(assistant);
    if (state != JOB::Result_Success)
        return state;
    MIDIBase* child = childAt(address[1]);
    return child == nullptr ? JOB::Result_DoNothing
                            : child->receivedParameterChange(assistant, address, data, dataLength);
}

std::uint32_t SysExHighBase::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                             std::size_t addressLength)
{
    const std::uint32_t state = checkState(assistant);
    if (state != JOB::Result_Success)
        return state;
    MIDIBase* child = childAt(address[1]);
    return child == nullptr ? JOB::Result_DoNothing : child->receivedRequest(assistant, address, addressLength);
}

// An area node that does not override this is open in every engine state.
std::uint32_t SysExHighBase::checkState(Assistant*)
{
    return JOB::Result_Success;
}

namespace {

std::uint32_t stateResult(bool open)
{
    return open ? JOB::Result_Success : JOB::Result_CurrentStateError;
}

std::uint32_t checkVoiceType(Assistant* assistant, std::uint8_t wanted)
{
    // The state goes first because the target part only has a meaning here in Voice or Multi. A
    // missing voice model counts as a state error; only an existing voice of the other type gives
    // Result_VoiceTypeError.
    if (!assistant->isStateVoice() && !assistant->isStateMulti())
        return JOB::Result_CurrentStateError;
    VoiceParameterModel* voice = assistant->getVoiceModel(receivedTargetPart(assistant));
    if (voice == nullptr)
        return JOB::Result_CurrentStateError;
    return voice->getVoiceType() == wanted ? JOB::Result_Success : JOB::Result_VoiceTypeError;
}

} // namespace

std::uint32_t masterAreaState(Assistant* assistant)
{
    return stateResult(assistant->isStateMaster());
}
std::uint32_t multiAreaState(Assistant* assistant)
{
    return stateResult(assistant->isStateMulti());
}
std::uint32_t performanceAreaState(Assistant* assistant)
{
    return stateResult(assistant->isStatePerformance());
}
std::uint32_t voiceAreaState(Assistant* assistant)
{
    return stateResult(assistant->isStateVoice());
}
// Voice type 0 is taken as normal and 1 as drum. Unlike voiceAreaState(), both type checks also
// let Multi state through.
std::uint32_t normalVoiceAreaState(Assistant* assistant)
{
    return checkVoiceType(assistant, 0);
}
std::uint32_t drumVoiceAreaState(Assistant* assistant)
{
    return checkVoiceType(assistant, 1);
}

std::uint16_t receivedTargetPart(Assistant* assistant)
{
    return assistant->isStateVoice() ? 0 : assistant->receivedCurrentPart();
}

SystemExclusiveHolder::SystemExclusiveHolder(GeneralStateManagementTool* general)
    : general(general)
{
    build();
}

SystemExclusiveHolder::~SystemExclusiveHolder()
{
    // There is no check for repeated pointers as in SysExMidBase, so an area node must stand under
    // one high byte only.
    for (auto& [key, child] : children)
        delete child;
}

std::uint32_t SystemExclusiveHolder::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                             std::size_t length)
{
    // The nodes below read address[1] and address[2] without a length test and depend on this one.
    if (address == nullptr || length < 3)
        return JOB::Result_DoNothing;
    MIDIBase* child = areaAt(address[0]);
    // For the bytes 10 00 05 01 F7 the length is 5, so data points at 01 and dataLength is 2,
    // which suits a handler with byteCount 1.
    return child == nullptr ? JOB::Result_DoNothing
                            : child->receivedParameterChange(assistant, address, address + 3, length - 3);
}

std::uint32_t SystemExclusiveHolder::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                                     std::size_t length)
{
    if (address == nullptr || length < 3)
        return JOB::Result_DoNothing;
    MIDIBase* child = areaAt(address[0]);
    // The full length is passed on, since the inner node looks for the F7 at address[3].
    return child == nullptr ? JOB::Result_DoNothing : child->receivedRequest(assistant, address, length);
}

MIDIBase* SystemExclusiveHolder::areaAt(std::uint8_t high) const
{
    const auto found = children.find(high);
    return found == children.end() ? nullptr : found->second;
}

// No state is checked, so a handler is found even while its area is closed.
MIDIBase* SystemExclusiveHolder::handlerAt(std::uint8_t high, std::uint8_t mid, std::uint8_t low) const
{
    MIDIBase* area = areaAt(high);
    MIDIBase* node = area == nullptr ? nullptr : area->childAt(mid);
    return node == nullptr ? nullptr : node->childAt(low);
}

void SystemExclusiveHolder::build()
{
    for (const ReceivedArea& area : receivedAreas()) {
        auto* node = makeAreaNode(area.kind);
        children.emplace(area.high, node);
        for (const ReceivedNode& group : area.nodes) {
            // One inner node serves the whole run of middle keys, so its handlers exist once; they
            // can still tell the keys apart by address[1].
            auto* mid = new SysExMidBase;
            registerBlocks(*mid, area.high, group);
            // The group goes in whole or not at all: a single taken key in the run rejects it.
            bool free = mid->childCount() != 0;
            // The 32-bit counter lets a run end at 255, where a uint8_t would wrap to 0 and the
            // loop would not end.
            for (std::uint32_t key = group.firstKey; key <= group.lastKey; ++key)
                free = free && !node->hasChild(static_cast<std::uint8_t>(key));
            if (!free) {
                // Deleting the node also deletes the handlers already registered in it.
                delete mid; // nothing registered, or the keys are taken
                continue;
            }
            for (std::uint32_t key = group.firstKey; key <= group.lastKey; ++key)
                node->addChild(static_cast<std::uint8_t>(key), mid);
        }
    }
    addOperationHandlers(children, general);
}

} // namespace CMA
