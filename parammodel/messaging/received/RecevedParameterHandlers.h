#pragma once

// The handlers of received parameter changes and requests, one object per
// parameter address, and the list of address areas the handler tree is built
// from.
//
// A change is written into the model with force, under the output group id
// the receive dispatch pushed for the sender, so the updaters do not echo it;
// where one byte packs several parameters every write but the last runs under
// group 39 so at most one message leaves for the byte. A request re-sends the
// parameter through the first updater attached to its block, as if the user
// had just set it; a block without an updater answers nothing.
//
// Thread: the caller of the receive dispatch.

#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace CMA {

// The output group of every write of a series but the last: the updaters
// send nothing for it.
inline constexpr std::uint16_t GroupId_Suspended = 39;

// Writes (parameter, value) pairs in order with force; all but the last
// under the suspended group id, so that the updaters send at most one
// message.
void writeSeries(Assistant* assistant, ModelParams<std::uint8_t>& block,
                 std::span<const std::pair<std::uint16_t, std::uint8_t>> writes);

// ---- the blocks a handler works on. A locator answers null when the middle
// byte names no instance of the model; forRequest picks part 0's voice, which
// requests read in every state.
using Param8Locator = ModelParams<std::uint8_t>* (*)(Assistant*, std::uint8_t mid, bool forRequest);
using Param16Locator = ModelParams<std::uint16_t>* (*)(Assistant*, std::uint8_t mid, bool forRequest);

// One parameter of an 8-bit block: d0, or the 7-bit pair (at most 255) where
// the parameter carries two data bytes.
class CVLCMA_API RecevedParam8 : public SysExLowBase {
public:
    RecevedParam8(std::uint16_t index, std::uint8_t byteCount, Param8Locator locate, bool voiceStateOnly = false);

    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;

protected:
    // Writes the received value; the default is the plain rule above.
    virtual void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data);
    std::uint8_t plainValue(const std::uint8_t* data) const;

private:
    Param8Locator locate;
    bool voiceStateOnly;
};

// One parameter of a 16-bit block: the 7-bit pair.
class CVLCMA_API RecevedParam16 : public SysExLowBase {
public:
    RecevedParam16(std::uint16_t index, std::uint8_t byteCount, Param16Locator locate, bool voiceStateOnly = false);

    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;

protected:
    virtual void write(Assistant* assistant, ModelParams<std::uint16_t>& block, std::uint8_t mid,
                       const std::uint8_t* data);

    Param16Locator locate;
    bool voiceStateOnly;
};

// An effect block: its first address carries the bank-select MSB and LSB
// (parameters 0 and 1) in two bytes, index 4 one byte, the rest 7-bit pairs.
class CVLCMA_API RecevedEffectParam16 : public RecevedParam16 {
public:
    using RecevedParam16::RecevedParam16;

    // Re-sends with the effect's type link off, so that the answer does not
    // make the type's other parameters follow; the link is on again after.
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;

protected:
    void write(Assistant* assistant, ModelParams<std::uint16_t>& block, std::uint8_t mid,
               const std::uint8_t* data) override;
};

// ---- names: one character per address; index is the position.
struct NameTarget {
    ModelSrv::ModelPart* leaf = nullptr;
    std::uint32_t size = 0; // the leaf's buffer, terminator included
};
using NameLocator = NameTarget (*)(Assistant*, std::uint8_t mid, bool forRequest);

class CVLCMA_API RecevedName : public SysExLowBase {
public:
    enum class Send { Common, Group };
    RecevedName(std::uint16_t index, std::uint8_t byteCount, NameLocator locate, bool colonToSpace, Send send);

    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;

private:
    NameLocator locate;
    bool colonToSpace;
    Send send;
};

// The controller identifier: the whole string in 9 data bytes.
class CVLCMA_API RecevedRemoteControllerParameterId : public SysExLowBase {
public:
    using SysExLowBase::SysExLowBase;
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override;
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                  std::size_t addressLength) override;
};

// ---- the list the tree is built from
using HandlerFactory = SysExLowBase* (*)(std::uint16_t index, std::uint8_t byteCount);

struct BlockRegistration {
    const char* table;       // an address table's name
    HandlerFactory create;   // the handler class of its entries
    std::uint8_t fixedCount; // data bytes of every entry; 0: the width table's
};

// One inner node: the tables' entries with the area's high byte and the
// middle byte matchMid, added under every key from firstKey to lastKey.
struct ReceivedNode {
    std::uint8_t matchMid;
    std::uint8_t firstKey;
    std::uint8_t lastKey;
    std::vector<BlockRegistration> blocks;
};

enum class AreaKind { Any, Remote, Master, Multi, Performance, Voice, NormalVoice, DrumVoice };

struct ReceivedArea {
    std::uint8_t high;
    AreaKind kind;
    std::vector<ReceivedNode> nodes;
};

// The parameter areas in the order the tree adds them.
CVLCMA_API const std::vector<ReceivedArea>& receivedAreas();
SysExHighBase* makeAreaNode(AreaKind kind);
// Adds the handlers of group's blocks to node, parameter index by index and
// block by block; an occupied low byte keeps the handler with the smallest
// index.
void registerBlocks(SysExMidBase& node, std::uint8_t high, const ReceivedNode& group);

} // namespace CMA
