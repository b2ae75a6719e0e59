#pragma once

// CMA::SendMessageBridge: the one way out of the parameter engine. Finished
// system-exclusive parameter changes, tone-generator commands, channel
// messages and two numbered notices are handed to it; the editor core
// implements it and decides what actually leaves the process. Every
// operation here does nothing, so an implementation overrides only what it
// carries.
//
// A message buffer is only borrowed for the duration of the call: an
// implementation that keeps a message copies the holder (the copy shares the
// block, which the engine never writes again) or its bytes.
//
// Called on whichever thread builds the message (the editor's GUI or receive
// thread); the engine sends one message at a time.

#include "parammodel/cvlcma_export.h"

#include "eventports/MemoryHolder.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API SendMessageBridge {
public:
    SendMessageBridge() = default;
    SendMessageBridge(const SendMessageBridge&) = delete;
    SendMessageBridge& operator=(const SendMessageBridge&) = delete;
    virtual ~SendMessageBridge();

    // A tone-generator command with its 8-byte records; the number of
    // records is not passed (the command implies it).
    virtual void sendTgCommand(std::uint32_t command, const std::uint8_t* records);
    // A channel-routed message (kind word 8) for the given part.
    virtual void sendMIDIChannelMessage(EvtSrv::MemoryHolder& message, std::uint16_t part);
    // A system-exclusive message (kind word 9). The payload holds the length
    // word (little-endian u32) at offset 0, the kind word (little-endian u16)
    // at offset 4 and the message from offset 8; the message is (length
    // word - 2) bytes long.
    virtual void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port);
    // The same on port 0. An implementation that overrides one form and
    // wants both names visible adds `using SendMessageBridge::sendMIDICommonMessage;`.
    virtual void sendMIDICommonMessage(EvtSrv::MemoryHolder& message);
    virtual void sendBdaMessage(std::uint16_t id);
    virtual void sendSmpMessage(std::uint16_t id);
    // Whether tone-generator commands lead anywhere from here (true unless
    // an implementation says otherwise). Where they do not, the updaters
    // do not build their records: a bulk reflect draws one for nearly
    // every value it writes.
    virtual bool carriesTgCommands() const;
};

} // namespace CMA
