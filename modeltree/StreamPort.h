#pragma once

// StrmSrv::StreamPort and StrmSrv::StreamPortMIDI: event ports that carry a
// stream of records from a source to the sinks it is connected to.
//
// The source is a client of each sink; every batch of records travels as
// one event of type 0 (no reply) to all of the source's server ports. Each
// item of an event takes a slot of a multiple of 4 bytes:
//   StreamPort record:     u32 length n, then n bytes;
//   StreamPortMIDI record: u32 length n + 2, u16 group id, then the n bytes
//                          of one MIDI message. Channel messages carry the
//                          channel nibble 0: the group id takes its place.
//
// A port belongs to the thread of its event-port manager and has no lock of
// its own. With the direct carrier a send runs the sinks' receiveMain inside
// the call, so a send started from a receive hook of the same chain is
// refused (StrmRes_DoNothing) instead of recursing.

#include "eventports/EventPort.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "eventports/cvlsyssrv_export.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace StrmSrv {

// Filter bits: a set bit blocks that class of messages.
inline constexpr unsigned short MIDIFilter_Void = 0;
inline constexpr unsigned short MIDIFilter_Note = 0x1;
inline constexpr unsigned short MIDIFilter_Poly = 0x2;
inline constexpr unsigned short MIDIFilter_Ctrl = 0x4;
inline constexpr unsigned short MIDIFilter_Mode = 0x8;
inline constexpr unsigned short MIDIFilter_Patch = 0x10;
inline constexpr unsigned short MIDIFilter_After = 0x20;
inline constexpr unsigned short MIDIFilter_Pitch = 0x40;
inline constexpr unsigned short MIDIFilter_SysEx = 0x80;
inline constexpr unsigned short MIDIFilter_RealClock = 0x100;
inline constexpr unsigned short MIDIFilter_SongControl = 0x200;

// The event type of a batch of records.
inline constexpr std::uint32_t EvtTyp_Stream_Data = 0;

class CVLSYSSRV_API StreamPort : public EvtSrv::EventPort {
public:
    explicit StreamPort(EvtSrv::EventPortManager* manager);
    ~StreamPort() override;
    StreamPort(const StreamPort&) = delete;
    StreamPort& operator=(const StreamPort&) = delete;

    using EvtSrv::EventPort::getServerPortName;

    // Appends one record of length bytes to the event buffer.
    void addData(const void* data, std::uint32_t length);
    // Sends the event buffer and empties it; the send's result. A flush
    // refused because the port is already sending keeps the buffer.
    std::uint32_t flushEvent();
    // Sends one record at once, bypassing the buffer.
    std::uint32_t sendData(const void* data, std::uint32_t length);

    // Reads every record and hands it to receiveEvent; UnknownError for a
    // record that runs past the event. The event type is not looked at.
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    // Base: nothing.
    virtual void setGroupId(const std::uint16_t& groupId);

    bool isSending() const { return m_sending; }
    const EvtSrv::MemoryHolder& getEventBuffer() const { return m_eventBuffer; }

protected:
    // One received record (valid during the call). Base: nothing.
    virtual void receiveEvent(void* data, std::uint32_t length);
    // Sends holder to every sink. StrmRes_DoNothing while the port is
    // already sending; Success for an empty holder; otherwise the result of
    // the send when it is Void, Success or DoNothing, else UnknownError.
    std::uint32_t sendData(EvtSrv::MemoryHolder* holder);
    EvtSrv::MemoryHolder& eventBuffer() { return m_eventBuffer; }

private:
    EvtSrv::MemoryHolder m_eventBuffer{EvtSrv::MemoryHolder::DefaultSize};
    bool m_sending = false;
};

class CVLSYSSRV_API StreamPortMIDI : public StreamPort {
public:
    explicit StreamPortMIDI(EvtSrv::EventPortManager* manager);
    ~StreamPortMIDI() override;

    void setSendMIDIFilter(std::uint16_t filter) { m_sendFilter = filter; }
    std::uint16_t getSendMIDIFilter() const { return m_sendFilter; }
    void setReceiveMIDIFilter(std::uint16_t filter) { m_receiveFilter = filter; }
    std::uint16_t getReceiveMIDIFilter() const { return m_receiveFilter; }
    std::uint16_t getGroupId() const { return m_groupId; }
    std::uint8_t getSustain() const { return m_sustain; }
    std::uint8_t getSostenuto() const { return m_sostenuto; }
    // Sounding notes of (group, note) as counted; 0 before the first
    // connection.
    std::uint8_t getNoteOnCount(std::uint16_t group, std::uint8_t note) const;

    // Creates the note counters on the first successful connection.
    std::uint32_t connect(const char* serverName, const char* clientName, EvtSrv::MemoryHolder* request,
                          EvtSrv::MemoryHolder* reply, std::uint32_t conBehave) override;
    // First sends the pedal releases and note-offs the sinks still need
    // (to serverName only, or to every sink when null), then disconnects.
    // Without any sink left, pedals and counters go back to 0.
    std::uint32_t disconnect(const char* serverName, EvtSrv::MemoryHolder* holder) override;
    EvtSrv::_ExecuteLimit getConnectionLimitInSync() override { return EvtSrv::ExecuteLimit_Now; }
    // Dispatches every MIDI record to the hook of its first byte.
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;
    void setGroupId(const std::uint16_t& groupId) override { m_groupId = groupId; }

    // Group arguments: 0 (the default) means the port's group id. The add operations
    // append to the event buffer (sent by flushEvent) and drop filtered
    // messages; the send operations send at once and answer
    // StrmRes_Filtered without sending when the send filter blocks.
    void addNoteOff(std::uint8_t note, std::uint8_t velocity, std::uint16_t group = 0);
    void addNoteOn(std::uint8_t note, std::uint8_t velocity, std::uint16_t group = 0);
    void addPolyAfter(std::uint8_t note, std::uint8_t value, std::uint16_t group = 0);
    void addControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t group = 0);
    // A data byte of 255 is left out.
    void addRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                std::uint16_t group = 0);
    void addNRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                 std::uint16_t group = 0);
    // Bank select only when neither bank byte is 255; the program change
    // only when program is not 255.
    void addProgramChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint16_t group = 0);
    void addAfterTouch(std::uint8_t value, std::uint16_t group = 0);
    void addPitchBend(std::uint8_t first, std::uint8_t second, std::uint16_t group = 0);
    void addSystemExclusive(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);
    void addSystemCommon(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);
    void addRealTimeMessage(std::uint8_t status, std::uint16_t group = 0);
    void addMetaEvent(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);

    std::uint32_t sendNoteOff(std::uint8_t note, std::uint8_t velocity, std::uint16_t group = 0);
    std::uint32_t sendNoteOn(std::uint8_t note, std::uint8_t velocity, std::uint16_t group = 0);
    std::uint32_t sendPolyAfter(std::uint8_t note, std::uint8_t value, std::uint16_t group = 0);
    std::uint32_t sendControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t group = 0);
    std::uint32_t sendRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                          std::uint16_t group = 0);
    std::uint32_t sendNRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                           std::uint16_t group = 0);
    std::uint32_t sendProgramChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                    std::uint16_t group = 0);
    std::uint32_t sendAfterTouch(std::uint8_t value, std::uint16_t group = 0);
    std::uint32_t sendPitchBend(std::uint8_t first, std::uint8_t second, std::uint16_t group = 0);
    std::uint32_t sendSystemExclusive(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);
    std::uint32_t sendSystemCommon(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);
    std::uint32_t sendRealTimeMessage(std::uint8_t status, std::uint16_t group = 0);
    std::uint32_t sendMetaEvent(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group = 0);

    // Appends one MIDI record to holder.
    static void writeRecord(EvtSrv::MemoryHolder& holder, std::uint16_t group, const std::uint8_t* bytes,
                            std::uint32_t length);

protected:
    // Receive hooks; base: nothing. Group is the record's group id.
    virtual void receiveNoteOff(std::uint8_t note, std::uint8_t velocity, std::uint16_t group);
    virtual void receiveNoteOn(std::uint8_t note, std::uint8_t velocity, std::uint16_t group);
    virtual void receivePolyAfter(std::uint8_t note, std::uint8_t value, std::uint16_t group);
    virtual void receiveControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t group);
    virtual void receiveProgramChange(std::uint8_t program, std::uint16_t group);
    virtual void receiveAfterTouch(std::uint8_t value, std::uint16_t group);
    virtual void receivePitchBend(std::uint8_t first, std::uint8_t second, std::uint16_t group);
    virtual void receiveSystemExclusive(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group);
    virtual void receiveSystemCommon(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group);
    virtual void receiveRealTimeMessage(std::uint8_t status, std::uint16_t group);
    virtual void receiveMetaEvent(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group);

private:
    using Counters = std::array<std::uint8_t, 128>;

    // The channel messages of one operation (at most four, for RPN).
    struct Batch {
        std::uint8_t bytes[4][3] = {};
        std::uint32_t lengths[4] = {};
        std::size_t count = 0;
        Batch() = default;
        Batch(std::uint8_t a, std::uint8_t b) { push(a, b); }
        Batch(std::uint8_t a, std::uint8_t b, std::uint8_t c) { push(a, b, c); }
        void push(std::uint8_t a, std::uint8_t b);
        void push(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    };
    static Batch parameterNumber(bool registered, std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb,
                                 std::uint8_t dataLsb);
    static Batch programChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb);

    std::uint16_t resolveGroup(std::uint16_t group) const { return group == 0 ? m_groupId : group; }
    // Note and pedal bookkeeping of one message that went out (or into the
    // buffer).
    void account(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group);
    // Adds or sends the messages as one batch; filter is the send-filter
    // bit that blocks all of them (0: never blocked).
    void addMessages(const Batch& batch, std::uint16_t group, std::uint16_t filter);
    std::uint32_t sendMessages(const Batch& batch, std::uint16_t group, std::uint16_t filter);
    void addBytes(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group, std::uint16_t filter);
    std::uint32_t sendBytes(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group, std::uint16_t filter);
    void dispatch(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group);
    void resetWhenNoSink();

    std::uint16_t m_groupId = 0;
    std::uint16_t m_sendFilter = MIDIFilter_Void;
    std::uint16_t m_receiveFilter = MIDIFilter_Void;
    // Per group, the sounding notes; absent until the first connection.
    std::unique_ptr<std::map<std::uint16_t, Counters>> m_noteOns;
    std::uint8_t m_sustain = 0;
    std::uint8_t m_sostenuto = 0;
};

} // namespace StrmSrv
