/*
 * Carries records between event ports and builds a MIDI layer on them. The add calls append to the
 * event buffer, which flushEvent sends as one event, while the send calls fill a holder of their
 * own and send it at once; both ways end in sendData, which lets one send run at a time. Incoming
 * events are split into records by receiveMain, and the MIDI port hands each to dispatch, which
 * picks a receive handler by status byte. The MIDI port also tracks pedals and sounding notes per
 * group, so that disconnect can release them while the sink can still be reached.
 */
#include "modeltree/StreamPort.h"

#include <vector>

namespace StrmSrv {

using EvtSrv::MemoryHolder;

// ---- StreamPort

StreamPort::StreamPort(EvtSrv::EventPortManager* manager)
    : EvtSrv::EventPort(manager)
{
}

StreamPort::~StreamPort() = default;

void StreamPort::addData(const void* data, std::uint32_t length)
{
    EvtSrv::writeBlock(m_eventBuffer, data, length);
}

std::uint32_t StreamPort::flushEvent()
{
    // StrmRes_DoNothing can also come from sendServerPort itself; m_sending is false again by
    // then, so the buffer is cleared. Records are also dropped after any other failure and are not
    // sent again.
    const std::uint32_t result = sendData(&m_eventBuffer);
    // A flush refused because a send is under way keeps its records for the
    // next one.
    if (!(result == StrmRes_DoNothing && m_sending))
        m_eventBuffer.clear();
    return result;
}

std::uint32_t StreamPort::sendData(const void* data, std::uint32_t length)
{
    // The four extra bytes match the length that receiveMain reads ahead of each block.
    MemoryHolder holder(length + 4);
    EvtSrv::writeBlock(holder, data, length);
    return sendData(&holder);
}

std::uint32_t StreamPort::sendData(MemoryHolder* holder)
{
    // A call made on this port while sendServerPort is still running ends here. The test comes
    // before the one for an empty holder, so even an empty send is answered StrmRes_DoNothing
    // during another send.
    if (m_sending)
        return StrmRes_DoNothing;
    if (holder == nullptr || holder->getSize() == 0)
        return StrmRes_Success;
    m_sending = true;
    // The holder has just been written, so it is set back to its start before the receiver reads
    // it.
    holder->rewind();
    const std::uint32_t result = sendServerPort(EvtTyp_Stream_Data, holder, nullptr, EvtSrv::EvtBehave_Void);
    m_sending = false;
    // These three results reach the caller unchanged; every other result of the event port becomes
    // StrmRes_UnknownError.
    if (result == StrmRes_Void || result == StrmRes_Success || result == StrmRes_DoNothing)
        return result;
    return StrmRes_UnknownError;
}

std::uint32_t StreamPort::receiveMain(const char*, std::uint32_t, MemoryHolder* request, MemoryHolder*)
{
    if (request == nullptr)
        return StrmRes_Success;
    // Records are delivered as they are read. When a later one is malformed the call returns an
    // error, but the handlers have already seen the records before it.
    while (!request->isEnd()) {
        std::uint32_t length = 0;
        if (!EvtSrv::readULong(*request, length))
            return StrmRes_UnknownError;
        const unsigned char* data = request->getReadPointer(length);
        if (data == nullptr)
            return StrmRes_UnknownError;
        // The handler gets the pointer into the request's data rather than a copy made here.
        receiveEvent(const_cast<unsigned char*>(data), length);
    }
    return StrmRes_Success;
}

void StreamPort::setGroupId(const std::uint16_t&)
{
}

// The base port ignores what it receives; a derived port overrides this to use the data.
void StreamPort::receiveEvent(void*, std::uint32_t)
{
}

// ---- StreamPortMIDI

namespace {

// Marks an optional byte as absent. MIDI data bytes end at 127, so 255 cannot be mistaken for a
// real value.
constexpr std::uint8_t NoByte = 255;
constexpr std::uint8_t CtrlSustain = 64;
constexpr std::uint8_t CtrlSostenuto = 66;

// Controllers 120 to 127 are MIDI's channel mode messages and have their own filter bit: 119 gives
// MIDIFilter_Ctrl, 123 (all notes off) gives MIDIFilter_Mode.
std::uint16_t controlFilter(std::uint8_t controller)
{
    return controller < 120 ? MIDIFilter_Ctrl : MIDIFilter_Mode;
}

std::uint16_t systemCommonFilter(const std::uint8_t* bytes, std::uint32_t length)
{
    // 0xF2 is the song position pointer. The length is tested first so that bytes[0] is not read
    // from an empty message.
    return length > 0 && bytes[0] == 0xF2 ? MIDIFilter_SongControl : MIDIFilter_Void;
}

std::uint16_t realTimeFilter(std::uint8_t status)
{
    // 0xF8 is the timing clock; 0xFA, 0xFB and 0xFC are start, continue and stop. Other statuses,
    // such as active sensing (0xFE), belong to neither bit.
    if (status == 0xF8)
        return MIDIFilter_RealClock;
    if (status == 0xFA || status == 0xFB || status == 0xFC)
        return MIDIFilter_SongControl;
    return MIDIFilter_Void;
}

} // namespace

StreamPortMIDI::StreamPortMIDI(EvtSrv::EventPortManager* manager)
    : StreamPort(manager)
{
}

StreamPortMIDI::~StreamPortMIDI() = default;

std::uint8_t StreamPortMIDI::getNoteOnCount(std::uint16_t group, std::uint8_t note) const
{
    // The table appears with the first successful connect, so before that every count is 0.
    if (!m_noteOns || note > 127)
        return 0;
    const auto it = m_noteOns->find(group);
    return it == m_noteOns->end() ? 0 : it->second[note];
}

void StreamPortMIDI::writeRecord(MemoryHolder& holder, std::uint16_t group, const std::uint8_t* bytes,
                                 std::uint32_t length)
{
    // The stored length covers the two-byte group id as well as the message: a three-byte note-on
    // is stored with length 5. receiveMain subtracts the 2 again.
    EvtSrv::writeULong(holder, length + 2);
    EvtSrv::writeUShort(holder, group);
    auto* dst = reinterpret_cast<std::uint8_t*>(holder.getCurrentPointer(length));
    for (std::uint32_t i = 0; i < length; ++i)
        dst[i] = bytes[i];
}

std::uint32_t StreamPortMIDI::connect(const char* serverName, const char* clientName, MemoryHolder* request,
                                      MemoryHolder* reply, std::uint32_t conBehave)
{
    const std::uint32_t result = StreamPort::connect(serverName, clientName, request, reply, conBehave);
    // The table is made once and kept on later connects, so connecting a second sink does not lose
    // the notes already counted. Until it exists, account skips notes.
    if (result == StrmRes_Success && !m_noteOns)
        m_noteOns = std::make_unique<std::map<std::uint16_t, Counters>>();
    return result;
}

// Sends releases for held pedals and sounding notes first, because the sink can no longer be
// reached once the base class has disconnected it. The counters are cleared afterwards, and only
// if no sink is left.
std::uint32_t StreamPortMIDI::disconnect(const char* serverName, MemoryHolder* holder)
{
    if (getServerPortsSum() > 0) {
        MemoryHolder releases;
        // A set filter bit blocks its releases too: with MIDIFilter_Ctrl set no pedal is released,
        // with MIDIFilter_Note set no note is.
        if ((m_sendFilter & MIDIFilter_Ctrl) == 0) {
            if (m_sustain != 0) {
                const std::uint8_t off[] = {0xB0, CtrlSustain, 0};
                writeRecord(releases, m_groupId, off, 3);
            }
            if (m_sostenuto != 0) {
                const std::uint8_t off[] = {0xB0, CtrlSostenuto, 0};
                writeRecord(releases, m_groupId, off, 3);
            }
        }
        if ((m_sendFilter & MIDIFilter_Note) == 0 && m_noteOns) {
            // One note-off goes out per counted note-on, in the note's own group: note 60 with a
            // count of 2 gets two. The counter stops at 255, so n reaches it without wrapping
            // round.
            for (const auto& [group, counters] : *m_noteOns)
                for (std::uint8_t note = 0; note < 128; ++note)
                    for (std::uint8_t n = 0; n < counters[note]; ++n) {
                        const std::uint8_t off[] = {0x80, note, 0};
                        writeRecord(releases, group, off, 3);
                    }
        }
        // These records go straight to sendServerPort, so the m_sending test in sendData does not
        // apply to them. A null serverName sends without choosing a port; a name picks one port,
        // and an unknown name sends nothing.
        if (releases.getSize() > 0) {
            if (serverName == nullptr) {
                sendServerPort(EvtTyp_Stream_Data, &releases, nullptr, EvtSrv::EvtBehave_Void);
            } else {
                const std::uint32_t index = getServerPortIndex(serverName);
                if (index != EvtSrv::EvtPortIndex_Max)
                    sendServerPort(index, EvtTyp_Stream_Data, &releases, nullptr, EvtSrv::EvtBehave_Void);
            }
        }
    }
    const std::uint32_t result = StreamPort::disconnect(serverName, holder);
    resetWhenNoSink();
    return result;
}

// While another sink is still connected the pedals and counts must stay, since its own later
// disconnect needs them. The table and its groups are kept; just the values return to 0.
void StreamPortMIDI::resetWhenNoSink()
{
    if (getServerPortsSum() > 0)
        return;
    m_sustain = 0;
    m_sostenuto = 0;
    if (m_noteOns)
        for (auto& [group, counters] : *m_noteOns)
            counters.fill(0);
}

void StreamPortMIDI::receiveDisconnection(const char* clientName, MemoryHolder* holder)
{
    StreamPort::receiveDisconnection(clientName, holder);
}

// Follows one outgoing message into the pedal values and note counters that disconnect reads.
// Messages shorter than three bytes and statuses other than 0x80, 0x90 and 0xB0 change nothing.
void StreamPortMIDI::account(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    if (length < 3)
        return;
    const std::uint8_t status = bytes[0];
    if (status == 0xB0) {
        if (bytes[1] == CtrlSustain)
            m_sustain = bytes[2];
        else if (bytes[1] == CtrlSostenuto)
            m_sostenuto = bytes[2];
        return;
    }
    // The note is an index into 128 counters, so larger values must be turned away before the
    // lookup.
    if (!m_noteOns || (status != 0x80 && status != 0x90) || bytes[1] > 127)
        return;
    // The first note of a group adds that group to the table.
    std::uint8_t& counter = (*m_noteOns)[group][bytes[1]];
    // A note-on with velocity 0 is a note-off in MIDI and takes the other branch: 0x90 60 100
    // followed by 0x90 60 0 brings the count back to 0. Both ends are held, at 255 and at 0, so
    // the counter never wraps.
    if (status == 0x90 && bytes[2] > 0) {
        if (counter != 255)
            ++counter;
    } else if (counter != 0) {
        --counter;
    }
}

void StreamPortMIDI::addMessages(const Batch& batch, std::uint16_t group, std::uint16_t filter)
{
    // One filter bit decides for the whole batch: either all its records are added or none.
    if ((m_sendFilter & filter) != 0)
        return;
    // The group is resolved once, so the record and the counters use the same one.
    group = resolveGroup(group);
    for (std::size_t i = 0; i < batch.count; ++i) {
        writeRecord(eventBuffer(), group, batch.bytes[i], batch.lengths[i]);
        // Buffered messages are counted when they are added, not when flushEvent sends them.
        account(batch.bytes[i], batch.lengths[i], group);
    }
}

std::uint32_t StreamPortMIDI::sendMessages(const Batch& batch, std::uint16_t group, std::uint16_t filter)
{
    if ((m_sendFilter & filter) != 0)
        return StrmRes_Filtered;
    group = resolveGroup(group);
    // The batch travels in its own holder. Records waiting in the event buffer are not sent along;
    // they stay there until flushEvent.
    MemoryHolder holder;
    for (std::size_t i = 0; i < batch.count; ++i)
        writeRecord(holder, group, batch.bytes[i], batch.lengths[i]);
    const std::uint32_t result = sendData(&holder);
    // Only what really went out counts: a refused note-off leaves its note
    // sounding, so the disconnect still releases it.
    if (result == StrmRes_Success || result == StrmRes_Void)
        for (std::size_t i = 0; i < batch.count; ++i)
            account(batch.bytes[i], batch.lengths[i], group);
    return result;
}

// Adds one message as raw bytes. It bypasses account, so nothing added this way affects the note
// counters or pedals.
void StreamPortMIDI::addBytes(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group,
                              std::uint16_t filter)
{
    if ((m_sendFilter & filter) != 0 || (bytes == nullptr && length > 0))
        return;
    writeRecord(eventBuffer(), resolveGroup(group), bytes, length);
}

std::uint32_t StreamPortMIDI::sendBytes(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group,
                                        std::uint16_t filter)
{
    // The filter is tested before the pointer, so a filtered message gives StrmRes_Filtered even
    // when bytes is null.
    if ((m_sendFilter & filter) != 0)
        return StrmRes_Filtered;
    if (bytes == nullptr && length > 0)
        return StrmRes_UnknownError;
    // The extra room covers the length and group id that writeRecord puts ahead of the bytes.
    MemoryHolder holder(length + 8);
    writeRecord(holder, resolveGroup(group), bytes, length);
    return sendData(&holder);
}

// The records of each operation, shared by its add and send forms.
void StreamPortMIDI::Batch::push(std::uint8_t a, std::uint8_t b)
{
    // The batches built here hold at most four records, reached by parameterNumber with both data
    // bytes present.
    bytes[count][0] = a;
    bytes[count][1] = b;
    lengths[count++] = 2;
}

void StreamPortMIDI::Batch::push(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    bytes[count][0] = a;
    bytes[count][1] = b;
    bytes[count][2] = c;
    lengths[count++] = 3;
}

// Selects a parameter with two control changes, then sets its value through data entry (0x06 and
// 0x26). The order matters, since a MIDI receiver applies data entry to the parameter selected
// last. Registered number 0/0 with dataMsb 2 and dataLsb 255 gives B0 65 00, B0 64 00, B0 06 02: a
// pitch bend range of two semitones.
StreamPortMIDI::Batch StreamPortMIDI::parameterNumber(bool registered, std::uint8_t msb, std::uint8_t lsb,
                                                      std::uint8_t dataMsb, std::uint8_t dataLsb)
{
    Batch batch;
    batch.push(0xB0, registered ? 0x65 : 0x63, msb);
    batch.push(0xB0, registered ? 0x64 : 0x62, lsb);
    if (dataMsb != NoByte)
        batch.push(0xB0, 0x06, dataMsb);
    if (dataLsb != NoByte)
        batch.push(0xB0, 0x26, dataLsb);
    return batch;
}

StreamPortMIDI::Batch StreamPortMIDI::programChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb)
{
    Batch batch;
    // The bank is sent only when both halves are given, and ahead of the program, because a MIDI
    // receiver applies a bank select at the next program change. Program 5 with bankMsb 255 yields
    // just C0 05.
    if (bankMsb != NoByte && bankLsb != NoByte) {
        batch.push(0xB0, 0x00, bankMsb);
        batch.push(0xB0, 0x20, bankLsb);
    }
    if (program != NoByte)
        batch.push(0xC0, program);
    return batch;
}

void StreamPortMIDI::addNoteOff(std::uint8_t note, std::uint8_t velocity, std::uint16_t group)
{
    addMessages(Batch(0x80, note, velocity), group, MIDIFilter_Note);
}

void StreamPortMIDI::addNoteOn(std::uint8_t note, std::uint8_t velocity, std::uint16_t group)
{
    addMessages(Batch(0x90, note, velocity), group, MIDIFilter_Note);
}

void StreamPortMIDI::addPolyAfter(std::uint8_t note, std::uint8_t value, std::uint16_t group)
{
    addMessages(Batch(0xA0, note, value), group, MIDIFilter_Poly);
}

void StreamPortMIDI::addControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t group)
{
    // The filter bit depends on the controller number, so mode messages can be blocked apart from
    // ordinary controllers.
    addMessages(Batch(0xB0, controller, value), group, controlFilter(controller));
}

void StreamPortMIDI::addRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                            std::uint16_t group)
{
    const Batch batch = parameterNumber(true, msb, lsb, dataMsb, dataLsb);
    addMessages(batch, group, MIDIFilter_Ctrl);
}

void StreamPortMIDI::addNRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                             std::uint16_t group)
{
    const Batch batch = parameterNumber(false, msb, lsb, dataMsb, dataLsb);
    addMessages(batch, group, MIDIFilter_Ctrl);
}

void StreamPortMIDI::addProgramChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                      std::uint16_t group)
{
    // The bank selects are control changes, yet the whole batch follows MIDIFilter_Patch, so bank
    // and program are passed or blocked together.
    const Batch batch = programChange(program, bankMsb, bankLsb);
    addMessages(batch, group, MIDIFilter_Patch);
}

void StreamPortMIDI::addAfterTouch(std::uint8_t value, std::uint16_t group)
{
    addMessages(Batch(0xD0, value), group, MIDIFilter_After);
}

void StreamPortMIDI::addPitchBend(std::uint8_t first, std::uint8_t second, std::uint16_t group)
{
    // MIDI puts the low seven bits first: the centre position 8192 is first 0, second 64.
    addMessages(Batch(0xE0, first, second), group, MIDIFilter_Pitch);
}

void StreamPortMIDI::addSystemExclusive(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    // The bytes must include the status: the receiving dispatch recognises the message by a first
    // byte of 0xF0 or 0xF7.
    addBytes(bytes, length, group, MIDIFilter_SysEx);
}

void StreamPortMIDI::addSystemCommon(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    addBytes(bytes, length, group, systemCommonFilter(bytes, length));
}

void StreamPortMIDI::addRealTimeMessage(std::uint8_t status, std::uint16_t group)
{
    // The address of the parameter is enough here, because writeRecord copies the byte into the
    // buffer before the call returns.
    addBytes(&status, 1, group, realTimeFilter(status));
}

void StreamPortMIDI::addMetaEvent(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    addBytes(bytes, length, group, MIDIFilter_Void);
}

std::uint32_t StreamPortMIDI::sendNoteOff(std::uint8_t note, std::uint8_t velocity, std::uint16_t group)
{
    return sendMessages(Batch(0x80, note, velocity), group, MIDIFilter_Note);
}

std::uint32_t StreamPortMIDI::sendNoteOn(std::uint8_t note, std::uint8_t velocity, std::uint16_t group)
{
    // The note is counted only if the send succeeds, unlike addNoteOn, which counts at once.
    return sendMessages(Batch(0x90, note, velocity), group, MIDIFilter_Note);
}

std::uint32_t StreamPortMIDI::sendPolyAfter(std::uint8_t note, std::uint8_t value, std::uint16_t group)
{
    return sendMessages(Batch(0xA0, note, value), group, MIDIFilter_Poly);
}

std::uint32_t StreamPortMIDI::sendControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t group)
{
    return sendMessages(Batch(0xB0, controller, value), group, controlFilter(controller));
}

std::uint32_t StreamPortMIDI::sendRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                                      std::uint16_t group)
{
    const Batch batch = parameterNumber(true, msb, lsb, dataMsb, dataLsb);
    return sendMessages(batch, group, MIDIFilter_Ctrl);
}

std::uint32_t StreamPortMIDI::sendNRPN(std::uint8_t msb, std::uint8_t lsb, std::uint8_t dataMsb, std::uint8_t dataLsb,
                                       std::uint16_t group)
{
    const Batch batch = parameterNumber(false, msb, lsb, dataMsb, dataLsb);
    return sendMessages(batch, group, MIDIFilter_Ctrl);
}

std::uint32_t StreamPortMIDI::sendProgramChange(std::uint8_t program, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                std::uint16_t group)
{
    // Without a program and a complete bank the batch is empty; sendData then reports success
    // without sending, unless another send is under way.
    const Batch batch = programChange(program, bankMsb, bankLsb);
    return sendMessages(batch, group, MIDIFilter_Patch);
}

std::uint32_t StreamPortMIDI::sendAfterTouch(std::uint8_t value, std::uint16_t group)
{
    return sendMessages(Batch(0xD0, value), group, MIDIFilter_After);
}

std::uint32_t StreamPortMIDI::sendPitchBend(std::uint8_t first, std::uint8_t second, std::uint16_t group)
{
    return sendMessages(Batch(0xE0, first, second), group, MIDIFilter_Pitch);
}

std::uint32_t StreamPortMIDI::sendSystemExclusive(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    return sendBytes(bytes, length, group, MIDIFilter_SysEx);
}

std::uint32_t StreamPortMIDI::sendSystemCommon(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    return sendBytes(bytes, length, group, systemCommonFilter(bytes, length));
}

std::uint32_t StreamPortMIDI::sendRealTimeMessage(std::uint8_t status, std::uint16_t group)
{
    return sendBytes(&status, 1, group, realTimeFilter(status));
}

std::uint32_t StreamPortMIDI::sendMetaEvent(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t group)
{
    return sendBytes(bytes, length, group, MIDIFilter_Void);
}

// ---- receiving

std::uint32_t StreamPortMIDI::receiveMain(const char*, std::uint32_t, MemoryHolder* request, MemoryHolder*)
{
    if (request == nullptr)
        return StrmRes_Success;
    while (!request->isEnd()) {
        std::uint32_t length = 0;
        std::uint16_t group = 0;
        // The length counts the group id: a record shorter than that, or
        // one that runs past the event, is refused.
        if (!EvtSrv::readULong(*request, length) || length < 2 || !EvtSrv::readUShort(*request, group))
            return StrmRes_UnknownError;
        const unsigned char* bytes = request->getReadPointer(length - 2);
        if (bytes == nullptr)
            return StrmRes_UnknownError;
        // dispatch returns nothing, so a message it ignores does not stop the loop; only a broken
        // record does.
        dispatch(bytes, length - 2, group);
    }
    return StrmRes_Success;
}

// Compares the whole status byte, without masking out a channel, so 0x90 is a note-on while 0x91
// is ignored. Running status is not supported: a message that starts with a data byte (below 0x80)
// is dropped.
void StreamPortMIDI::dispatch(const std::uint8_t* b, std::uint32_t n, std::uint16_t group)
{
    if (n == 0 || b[0] < 0x80)
        return;
    // A set bit in the receive filter blocks the message. It is separate from the send filter.
    const auto pass = [this](std::uint16_t bit) { return (m_receiveFilter & bit) == 0; };
    switch (b[0]) {
    case 0x80:
        // The length is checked before b[1] and b[2] are read; a message that is too short is
        // dropped silently.
        if (n >= 3 && pass(MIDIFilter_Note))
            receiveNoteOff(b[1], b[2], group);
        break;
    // A note-on with velocity 0 arrives at receiveNoteOn unchanged, so an override has to treat it
    // as a note-off itself.
    case 0x90:
        if (n >= 3 && pass(MIDIFilter_Note))
            receiveNoteOn(b[1], b[2], group);
        break;
    case 0xA0:
        if (n >= 3 && pass(MIDIFilter_Poly))
            receivePolyAfter(b[1], b[2], group);
        break;
    case 0xB0:
        if (n >= 3 && pass(controlFilter(b[1])))
            receiveControlChange(b[1], b[2], group);
        break;
    case 0xC0:
        if (n >= 2 && pass(MIDIFilter_Patch))
            receiveProgramChange(b[1], group);
        break;
    case 0xD0:
        if (n >= 2 && pass(MIDIFilter_After))
            receiveAfterTouch(b[1], group);
        break;
    case 0xE0:
        if (n >= 3 && pass(MIDIFilter_Pitch))
            receivePitchBend(b[1], b[2], group);
        break;
    // System exclusive handlers get the complete message, status byte included, with n counting
    // all of it.
    case 0xF0:
    case 0xF7:
        if (pass(MIDIFilter_SysEx))
            receiveSystemExclusive(b, n, group);
        break;
    // These have no filter bit and are always delivered, unlike 0xF2 below, which follows the
    // song-control bit.
    case 0xF1:
    case 0xF3:
    case 0xF6:
        receiveSystemCommon(b, n, group);
        break;
    case 0xF2:
        if (pass(MIDIFilter_SongControl))
            receiveSystemCommon(b, n, group);
        break;
    case 0xF8:
        if (pass(MIDIFilter_RealClock))
            receiveRealTimeMessage(b[0], group);
        break;
    case 0xFA:
    case 0xFB:
    case 0xFC:
        if (pass(MIDIFilter_SongControl))
            receiveRealTimeMessage(b[0], group);
        break;
    case 0xFE:
        receiveRealTimeMessage(b[0], group);
        break;
    // The length tells two meanings apart: 0xFF alone is MIDI's system reset, while 0xFF with more
    // bytes is a meta event as used in MIDI files.
    case 0xFF:
        if (n > 1)
            receiveMetaEvent(b, n, group);
        else
            receiveRealTimeMessage(b[0], group);
        break;
    default:
        // Channel statuses with a channel other than 0, F4, F5, F9, FD.
        break;
    }
}

// The handlers from here on do nothing by default, so a derived port overrides just those it needs
// and the other messages are accepted and ignored.
void StreamPortMIDI::receiveNoteOff(std::uint8_t, std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveNoteOn(std::uint8_t, std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receivePolyAfter(std::uint8_t, std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveControlChange(std::uint8_t, std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveProgramChange(std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveAfterTouch(std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receivePitchBend(std::uint8_t, std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveSystemExclusive(const std::uint8_t*, std::uint32_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveSystemCommon(const std::uint8_t*, std::uint32_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveRealTimeMessage(std::uint8_t, std::uint16_t)
{
}
void StreamPortMIDI::receiveMetaEvent(const std::uint8_t*, std::uint32_t, std::uint16_t)
{
}

} // namespace StrmSrv
