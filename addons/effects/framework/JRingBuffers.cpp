/*
 * Keeps per-channel VU levels and the note, controller and pitch-bend state of a MIDI channel in
 * time-stamped rings. A VU value waits in its ring until advance has moved the clock past its
 * time, and then becomes the current level. A MIDI event is turned by JMidiEvent::put into a full
 * copy of the affected state and queued; beginBlock opens the queued states for reading by sample
 * time, and endBlock drops them. Each beginBlock needs its endBlock before the next one, or the
 * old block's events stay in the readable range. JOldMidiEvent answers the same questions in other
 * forms.
 */
#include "addons/effects/framework/JRingBuffers.h"

#include <algorithm>
#include <cstring>

// ---- JVuBuffer

JVuBuffer::JVuBuffer(std::int32_t channels, float initial)
    : m_rings(static_cast<std::size_t>(std::max(channels, 0)))
{
    // A negative channel count has been raised to 0, which leaves no rings, so each later call
    // finds no channel.
    for (Ring& r : m_rings) {
        r.setBase(0);
        r.reset(initial);
    }
}

JVuBuffer::~JVuBuffer() = default;

// The range check for the single-channel calls: null stands for a channel that doesn't exist, and
// the callers then do nothing.
JVuBuffer::Ring* JVuBuffer::ring(std::int32_t channel)
{
    if (channel < 0 || static_cast<std::size_t>(channel) >= m_rings.size()) {
        return nullptr;
    }
    return &m_rings[static_cast<std::size_t>(channel)];
}

const JVuBuffer::Ring* JVuBuffer::ring(std::int32_t channel) const
{
    if (channel < 0 || static_cast<std::size_t>(channel) >= m_rings.size()) {
        return nullptr;
    }
    return &m_rings[static_cast<std::size_t>(channel)];
}

void JVuBuffer::push(std::int32_t channel, float value, std::int32_t offset)
{
    if (Ring* r = ring(channel)) {
        // The ring stamps the value with offset plus the base in force now; a later setBase
        // doesn't move values already waiting.
        r->push(value, offset);
    }
}

float JVuBuffer::getCurrent(std::int32_t channel) const
{
    // Stays 0 when the channel doesn't exist, since getCurrent on the ring is then skipped.
    float value = 0.0f;
    if (const Ring* r = ring(channel)) {
        r->getCurrent(value);
    }
    return value;
}

void JVuBuffer::setBase(std::int32_t base)
{
    for (Ring& r : m_rings) {
        r.setBase(base);
    }
}

void JVuBuffer::advance(std::int32_t samples)
{
    for (Ring& r : m_rings) {
        // Shift before consuming, so that values falling due within these samples are taken now.
        // With base 0, a value pushed at offset 100 stands at 36 after advance(64) and still
        // waits; a second advance(64) brings it to -28 and it becomes current.
        r.shift(samples);
        r.consume();
    }
}

void JVuBuffer::consume()
{
    // Takes over values whose time is already 0 or less, without moving the clock. When several
    // are due, the last one wins.
    for (Ring& r : m_rings) {
        r.consume();
    }
}

void JVuBuffer::reset(std::int32_t channel, float value)
{
    // Also drops the channel's waiting values, so none of them can replace the new level later.
    if (Ring* r = ring(channel)) {
        r->reset(value);
    }
}

void JVuBuffer::resetAll(float value)
{
    for (Ring& r : m_rings) {
        r.reset(value);
    }
}

std::int32_t JVuBuffer::getChannelCount() const
{
    return static_cast<std::int32_t>(m_rings.size());
}

// ---- JMidiNoteInfo

namespace {

constexpr std::uint8_t kNoKey = 255;

bool validKey(std::int32_t key)
{
    return key >= 0 && key < 128;
}

// Closes the gap so that the press order of the other keys survives. Removing 64 from 60, 64, 67
// moves 67 to the second place, sets the third to 255 and lowers the count to 2. A key that isn't
// held leaves the state as it was.
void removeHeld(JMidiNoteInfo::KVP_MidiNote_Data& state, std::uint8_t key)
{
    const std::int32_t count = std::clamp(state.heldCount, 0, 128);
    for (std::int32_t i = 0; i < count; ++i) {
        if (state.held[i] != key) {
            continue;
        }
        for (std::int32_t j = i; j + 1 < count; ++j) {
            state.held[j] = state.held[j + 1];
        }
        // The vacated place must go back to 255: operator== compares the whole array, so a
        // leftover key would make equal chords look different to notesChanged.
        state.held[count - 1] = kNoKey;
        state.heldCount = std::max(state.heldCount - 1, 0);
        // Stopping at the first match is enough because noteOn removes a key before adding it
        // again.
        return;
    }
}

} // namespace

JMidiNoteInfo::KVP_MidiNote_Data JMidiNoteInfo::KVP_MidiNote_Data::empty()
{
    KVP_MidiNote_Data state{};
    std::memset(state.velocity, 0, sizeof state.velocity);
    // memset fills byte by byte, which suits held because its elements are single bytes.
    std::memset(state.held, kNoKey, sizeof state.held);
    state.heldCount = 0;
    return state;
}

JMidiNoteInfo::JMidiNoteInfo()
    : m_lastSeen(KVP_MidiNote_Data::empty())
{
    // The ring starts out with zero-filled states, in which free places would read as key 0; this
    // puts 255 there. As m_lastSeen starts equal, notesChanged answers false until a note event is
    // in force.
    m_ring.reset(KVP_MidiNote_Data::empty());
}

JMidiNoteInfo::~JMidiNoteInfo() = default;

void JMidiNoteInfo::beginBlock()
{
    m_ring.beginBlock();
}

void JMidiNoteInfo::endBlock()
{
    m_ring.endBlock();
}

void JMidiNoteInfo::noteOff(std::uint8_t, std::uint8_t key, std::uint8_t, std::int32_t time)
{
    if (!validKey(key)) {
        return;
    }
    // Builds on the latest queued state, not on the block's end state, so that several events
    // queued before one beginBlock add up.
    KVP_MidiNote_Data state = m_ring.latestState();
    state.velocity[key] = 0;
    removeHeld(state, key);
    m_ring.push(state, time);
}

void JMidiNoteInfo::noteOn(std::uint8_t, std::uint8_t key, std::uint8_t velocity, std::int32_t time)
{
    if (!validKey(key)) {
        return;
    }
    KVP_MidiNote_Data state = m_ring.latestState();
    // The key is taken out first even when it is pressed again, so it is never listed twice and
    // moves to the end: with 60, 64 held, a new note-on for 60 gives 64, 60.
    state.velocity[key] = 0;
    removeHeld(state, key);
    if (velocity != 0) {
        state.velocity[key] = velocity;
        const std::int32_t place = std::clamp(state.heldCount, 0, 127);
        state.held[place] = key;
        state.heldCount = std::min(place + 1, 127);
    }
    // Pushed for velocity 0 as well, where the state now shows the key released.
    m_ring.push(state, time);
}

void JMidiNoteInfo::allNotesOff(std::uint8_t, std::uint8_t, std::uint8_t, std::int32_t time)
{
    // Replaces the whole state at the given time; earlier events of the block remain readable at
    // their own times.
    m_ring.push(KVP_MidiNote_Data::empty(), time);
}

std::uint8_t JMidiNoteInfo::getVelocity(std::uint8_t key, std::int32_t time) const
{
    // An event counts from its own sample on: with a note-on at 10, time 9 still reads the earlier
    // velocity and time 10 the new one.
    return validKey(key) ? m_ring.stateAt(time).velocity[key] : 0;
}

std::uint8_t JMidiNoteInfo::getVelocityAtEnd(std::uint8_t key) const
{
    // The end state is the one after the last event taken in by beginBlock. It stays readable
    // after endBlock, but events queued since then don't show in it.
    return validKey(key) ? m_ring.endState().velocity[key] : 0;
}

bool JMidiNoteInfo::isNoteOn(std::uint8_t key, std::int32_t time) const
{
    return getVelocity(key, time) != 0;
}

bool JMidiNoteInfo::isNoteOnAtEnd(std::uint8_t key) const
{
    return getVelocityAtEnd(key) != 0;
}

namespace {
std::uint8_t lastOf(const JMidiNoteInfo::KVP_MidiNote_Data& state)
{
    if (state.heldCount < 1) {
        return kNoKey;
    }
    return state.held[std::min(state.heldCount, 128) - 1];
}

std::uint8_t heldAt(const JMidiNoteInfo::KVP_MidiNote_Data& state, std::int32_t n)
{
    // n counts from the oldest held key, 0 being the first one pressed; an n outside 0..127
    // answers 255.
    return n >= 0 && n < 128 ? state.held[n] : kNoKey;
}
} // namespace

std::uint8_t JMidiNoteInfo::getLastNote(std::int32_t time) const
{
    return lastOf(m_ring.stateAt(time));
}

std::uint8_t JMidiNoteInfo::getLastNoteAtEnd() const
{
    return lastOf(m_ring.endState());
}

std::uint8_t JMidiNoteInfo::getHeldNote(std::int32_t n, std::int32_t time) const
{
    return heldAt(m_ring.stateAt(time), n);
}

std::uint8_t JMidiNoteInfo::getHeldNoteAtEnd(std::int32_t n) const
{
    return heldAt(m_ring.endState(), n);
}

std::int32_t JMidiNoteInfo::getHeldCount(std::int32_t time) const
{
    return m_ring.stateAt(time).heldCount;
}

std::int32_t JMidiNoteInfo::getHeldCountAtEnd() const
{
    return m_ring.endState().heldCount;
}

// Asking uses up the change, because the state seen is stored for the next comparison. Two callers
// polling the same object would therefore hide changes from each other. Velocities and press order
// count as well as the set of keys.
bool JMidiNoteInfo::notesChanged(std::int32_t time)
{
    const KVP_MidiNote_Data& state = m_ring.stateAt(time);
    const bool changed = !(state == m_lastSeen);
    m_lastSeen = state;
    return changed;
}

void JMidiNoteInfo::getVelocities(std::int32_t time, std::uint8_t out[128]) const
{
    if (out != nullptr) {
        // The caller must provide room for 128 bytes, indexed by key; a null out is ignored.
        std::memcpy(out, m_ring.stateAt(time).velocity, 128);
    }
}

void JMidiNoteInfo::getVelocitiesAtEnd(std::uint8_t out[128]) const
{
    if (out != nullptr) {
        std::memcpy(out, m_ring.endState().velocity, 128);
    }
}

void JMidiNoteInfo::getHeldNotes(std::int32_t time, std::uint8_t out[128]) const
{
    if (out != nullptr) {
        // Copies all 128 places in press order, the unused ones included; getHeldCount tells how
        // many are in use.
        std::memcpy(out, m_ring.stateAt(time).held, 128);
    }
}

void JMidiNoteInfo::getHeldNotesAtEnd(std::uint8_t out[128]) const
{
    if (out != nullptr) {
        std::memcpy(out, m_ring.endState().held, 128);
    }
}

// ---- JMidiControlChangeInfo

JMidiControlChangeInfo::JMidiControlChangeInfo()
{
    // Controllers read 0 until an event sets them.
    m_ring.reset(KVP_MidiControlChange_Data{});
}

JMidiControlChangeInfo::~JMidiControlChangeInfo() = default;

void JMidiControlChangeInfo::beginBlock()
{
    m_ring.beginBlock();
}

void JMidiControlChangeInfo::endBlock()
{
    m_ring.endBlock();
}

std::uint8_t JMidiControlChangeInfo::getController(std::uint8_t controller, std::int32_t time) const
{
    return controller < 128 ? m_ring.stateAt(time).value[controller] : 0;
}

std::uint8_t JMidiControlChangeInfo::getControllerAtEnd(std::uint8_t controller) const
{
    return controller < 128 ? m_ring.endState().value[controller] : 0;
}

void JMidiControlChangeInfo::setController(std::uint8_t, std::uint8_t controller, std::uint8_t value, std::int32_t time)
{
    if (controller >= 128) {
        return;
    }
    // Each entry carries all 128 controllers, so a change copies the latest queued set and
    // replaces one value; the others keep what earlier events gave them.
    KVP_MidiControlChange_Data state = m_ring.latestState();
    state.value[controller] = value;
    m_ring.push(state, time);
}

// ---- JMidiPitchBendInfo

JMidiPitchBendInfo::JMidiPitchBendInfo()
{
    // The ring's own starting value is 0, which would read as a full downward bend before the
    // first event; 8192 is the rest position.
    m_ring.reset(8192);
}

JMidiPitchBendInfo::~JMidiPitchBendInfo() = default;

void JMidiPitchBendInfo::beginBlock()
{
    m_ring.beginBlock();
}

void JMidiPitchBendInfo::endBlock()
{
    m_ring.endBlock();
}

std::int16_t JMidiPitchBendInfo::getPitchBend(std::int32_t time) const
{
    return m_ring.stateAt(time);
}

std::int16_t JMidiPitchBendInfo::getPitchBendAtEnd() const
{
    return m_ring.endState();
}

void JMidiPitchBendInfo::setPitchBend(std::uint8_t, std::uint8_t data1, std::uint8_t data2, std::int32_t time)
{
    // Masking each byte to seven bits keeps the result in 0..16383, which fits the signed 16-bit
    // type. data1 0 with data2 64 gives 64 * 128 = 8192, the centre.
    m_ring.push(static_cast<std::int16_t>(((data2 & 0x7F) << 7) | (data1 & 0x7F)), time);
}

// ---- JMidiEvent

JMidiEvent::JMidiEvent() = default;

JMidiEvent::~JMidiEvent() = default;

void JMidiEvent::beginBlock()
{
    // The three rings must switch blocks together, or notes, controllers and bend read at one
    // sample time would belong to different blocks.
    m_notes.beginBlock();
    m_controllers.beginBlock();
    m_bend.beginBlock();
}

void JMidiEvent::endBlock()
{
    m_notes.endBlock();
    m_controllers.endBlock();
    m_bend.endBlock();
}

std::uint8_t JMidiEvent::getVelocity(std::uint8_t key, std::int32_t time) const
{
    return m_notes.getVelocity(key, time);
}

std::uint8_t JMidiEvent::getVelocityAtEnd(std::uint8_t key) const
{
    return m_notes.getVelocityAtEnd(key);
}

bool JMidiEvent::isNoteOn(std::uint8_t key, std::int32_t time) const
{
    return m_notes.isNoteOn(key, time);
}

bool JMidiEvent::isNoteOnAtEnd(std::uint8_t key) const
{
    return m_notes.isNoteOnAtEnd(key);
}

std::uint8_t JMidiEvent::getLastNote(std::int32_t time) const
{
    return m_notes.getLastNote(time);
}

std::uint8_t JMidiEvent::getLastNoteAtEnd() const
{
    return m_notes.getLastNoteAtEnd();
}

std::uint8_t JMidiEvent::getHeldNote(std::int32_t n, std::int32_t time) const
{
    return m_notes.getHeldNote(n, time);
}

std::uint8_t JMidiEvent::getHeldNoteAtEnd(std::int32_t n) const
{
    return m_notes.getHeldNoteAtEnd(n);
}

std::int32_t JMidiEvent::getHeldCount(std::int32_t time) const
{
    return m_notes.getHeldCount(time);
}

std::int32_t JMidiEvent::getHeldCountAtEnd() const
{
    return m_notes.getHeldCountAtEnd();
}

bool JMidiEvent::notesChanged(std::int32_t time)
{
    return m_notes.notesChanged(time);
}

std::uint8_t JMidiEvent::getController(std::uint8_t controller, std::int32_t time) const
{
    return m_controllers.getController(controller, time);
}

std::uint8_t JMidiEvent::getControllerAtEnd(std::uint8_t controller) const
{
    return m_controllers.getControllerAtEnd(controller);
}

std::int16_t JMidiEvent::getPitchBend(std::int32_t time) const
{
    return m_bend.getPitchBend(time);
}

std::int16_t JMidiEvent::getPitchBendAtEnd() const
{
    return m_bend.getPitchBendAtEnd();
}

void JMidiEvent::put(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time)
{
    // The mask drops the channel, so 0x93 is handled as 0x90. Events should be put in rising time
    // order: the readers stop at the first entry later than the asked time and would miss an
    // earlier one queued behind it.
    switch (status & 0xF0) {
    case 0x80:
        m_notes.noteOff(status, data1, data2, time);
        break;
    case 0x90:
        m_notes.noteOn(status, data1, data2, time);
        break;
    case 0xB0:
        m_controllers.setController(status, data1, data2, time);
        // The controller value is stored first, so 123 can also be read back through
        // getController.
        if (data1 == 123) {
            m_notes.allNotesOff(status, data1, data2, time);
        }
        break;
    case 0xE0:
        m_bend.setPitchBend(status, data1, data2, time);
        break;
    default:
        break;
    }
}

// ---- JOldMidiEvent

JOldMidiEvent::JOldMidiEvent() = default;

JOldMidiEvent::~JOldMidiEvent() = default;

std::int32_t JOldMidiEvent::getNoteCount(std::int32_t time) const
{
    return getHeldCount(time);
}

std::uint8_t JOldMidiEvent::getHeldNoteAtEndShort(std::int16_t n) const
{
    return getHeldNoteAtEnd(n);
}

// Scans the keys upwards, so the order differs from getHeldNote: with 67 pressed before 60, out
// receives 60, 67 and the answer is 2. With a null out nothing is written and just the count is
// returned, which lets a caller ask for the size first.
std::int16_t JOldMidiEvent::getNotesOn(std::int32_t time, std::uint8_t* out) const
{
    const std::int32_t count = getHeldCount(time);
    std::int32_t written = 0;
    for (std::int32_t key = 0; key < 128 && written < count && out != nullptr; ++key) {
        if (isNoteOn(static_cast<std::uint8_t>(key), time)) {
            out[written++] = static_cast<std::uint8_t>(key);
        }
    }
    return static_cast<std::int16_t>(count);
}

std::int16_t JOldMidiEvent::getNotesOnAtEnd(std::uint8_t* out) const
{
    const std::int32_t count = getHeldCountAtEnd();
    std::int32_t written = 0;
    // The test on written keeps the output within the returned count, so room for that many bytes
    // is enough.
    for (std::int32_t key = 0; key < 128 && written < count && out != nullptr; ++key) {
        if (isNoteOnAtEnd(static_cast<std::uint8_t>(key))) {
            out[written++] = static_cast<std::uint8_t>(key);
        }
    }
    return static_cast<std::int16_t>(count);
}

std::int32_t JOldMidiEvent::getLastNoteSigned(std::int32_t time) const
{
    // Keys 0..127 pass through the signed byte unchanged, while the 255 for no key turns into -1.
    return static_cast<std::int8_t>(getLastNote(time));
}

bool JOldMidiEvent::notesChangedOld(std::int32_t time)
{
    return notesChanged(time);
}

void JOldMidiEvent::selectController(std::int16_t controller)
{
    // Stored unchecked; getSelectedController tests the range when it reads.
    m_selectedController = controller;
}

std::uint8_t JOldMidiEvent::getControllerOld(std::uint8_t controller, std::int32_t time) const
{
    return getController(controller, time);
}

std::uint8_t JOldMidiEvent::getSelectedController(std::int32_t time) const
{
    // Must come before the narrowing cast: 257 would otherwise become 1 and read a different
    // controller.
    if (m_selectedController < 0 || m_selectedController > 127) {
        return 0;
    }
    return getController(static_cast<std::uint8_t>(m_selectedController), time);
}
