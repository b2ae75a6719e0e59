#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Time-stamped value stores between an audio block and the user interface:
// VU levels per channel and the MIDI state of one channel. Every ring is a
// fixed array inside its object; nothing allocates after construction. The
// rings keep plain indices without locks: one thread uses a buffer, or its
// caller serialises the calls (in the effect editors, the GUI thread).

// One VU ring. Times are sample offsets relative to the start of the
// current audio block. There is no fullness test: the 256th pending value
// overwrites the oldest.
template <typename T, int N> class JTemplateVuBufferInfo {
public:
    struct Entry {
        T value{};
        std::int32_t time = 0;
    };

    JTemplateVuBufferInfo() = default;
    virtual ~JTemplateVuBufferInfo() = default;

    virtual void reset(const T& value)
    {
        m_current = value;
        m_read = 0;
        m_write = 0;
    }
    virtual std::int32_t push(const T& value, std::int32_t offset)
    {
        m_entries[static_cast<std::size_t>(m_write)] = {value, offset + m_base};
        m_write = next(m_write);
        return m_write;
    }
    virtual void getCurrent(T& out) const { out = m_current; }
    // The value in force at a position of the block; nothing is consumed.
    virtual void getValueAt(T& out, std::int32_t position) const
    {
        T result = m_current;
        for (std::int32_t i = m_read; i != m_write && position >= m_entries[static_cast<std::size_t>(i)].time;
             i = next(i)) {
            result = m_entries[static_cast<std::size_t>(i)].value;
        }
        out = result;
    }
    virtual void setBase(std::int32_t base) { m_base = base; }
    virtual void shift(std::int32_t samples)
    {
        for (std::int32_t i = m_read; i != m_write; i = next(i)) {
            m_entries[static_cast<std::size_t>(i)].time -= samples;
        }
    }
    virtual std::int32_t consume()
    {
        while (m_read != m_write && m_entries[static_cast<std::size_t>(m_read)].time <= 0) {
            m_current = m_entries[static_cast<std::size_t>(m_read)].value;
            m_read = next(m_read);
        }
        return m_read;
    }

private:
    static std::int32_t next(std::int32_t i) { return i + 1 == N ? 0 : i + 1; }

    std::array<Entry, N> m_entries{};
    T m_current{};
    std::int32_t m_base = 0;
    std::int32_t m_read = 0;
    std::int32_t m_write = 0;
};

// The VU levels of a fixed number of channels. A channel outside the
// buffer is ignored (getCurrent answers 0).
class JVuBuffer {
public:
    using Ring = JTemplateVuBufferInfo<float, 256>;

    JVuBuffer(std::int32_t channels, float initial);
    virtual ~JVuBuffer();
    JVuBuffer(const JVuBuffer&) = delete;
    JVuBuffer& operator=(const JVuBuffer&) = delete;

    virtual void push(std::int32_t channel, float value, std::int32_t offset);
    virtual float getCurrent(std::int32_t channel) const;
    virtual void setBase(std::int32_t base);
    // Moves every channel's clock on by samples and takes over what is due.
    virtual void advance(std::int32_t samples);
    virtual void consume();
    virtual void reset(std::int32_t channel, float value);
    virtual void resetAll(float value);
    virtual std::int32_t getChannelCount() const;

private:
    Ring* ring(std::int32_t channel);
    const Ring* ring(std::int32_t channel) const;

    std::vector<Ring> m_rings;
};

// One MIDI ring of complete states, each stamped with a sample time of the
// current block. Pushed states are pending until beginBlock makes them the
// current block; endBlock consumes them. There is no fullness test: at most
// 255 states can be pending.
template <typename T, int N> class JTemplateMidiBufferInfo {
public:
    struct Entry {
        T state{};
        std::int32_t time = 0;
    };

    explicit JTemplateMidiBufferInfo(const T& initial = T{}) { reset(initial); }
    virtual ~JTemplateMidiBufferInfo() = default;

    virtual void reset(const T& state)
    {
        m_start = state;
        m_latest = state;
        m_end = state;
        m_first = 0;
        m_write = 0;
        m_endIndex = 0;
    }
    virtual void push(const T& state, std::int32_t time)
    {
        m_entries[static_cast<std::size_t>(m_write)] = {state, time};
        m_latest = state;
        m_write = next(m_write);
    }
    virtual void getStartState(T& out) const { out = m_start; }
    virtual void getLatestState(T& out) const { out = m_latest; }
    virtual void getEndState(T& out) const { out = m_end; }
    virtual void getStateAt(T& out, std::int32_t time) const { out = stateAt(time); }
    virtual const T& startState() const { return m_start; }
    virtual const T& latestState() const { return m_latest; }
    virtual const T& endState() const { return m_end; }
    virtual const T& stateAt(std::int32_t time) const
    {
        std::int32_t i = m_first;
        while (i != m_endIndex && time >= m_entries[static_cast<std::size_t>(i)].time) {
            i = next(i);
        }
        if (i == m_first) {
            return m_start;
        }
        if (i == m_endIndex) {
            return m_end;
        }
        return m_entries[static_cast<std::size_t>(previous(i))].state;
    }
    virtual std::int32_t getEventCount() const
    {
        const std::int32_t count = m_endIndex - m_first;
        return count < 0 ? count + N : count;
    }
    // The time of the first event of the block after time, -1 when none.
    virtual std::int32_t getNextEventTime(std::int32_t time) const
    {
        for (std::int32_t i = m_first; i != m_endIndex; i = next(i)) {
            if (m_entries[static_cast<std::size_t>(i)].time > time) {
                return m_entries[static_cast<std::size_t>(i)].time;
            }
        }
        return -1;
    }
    virtual void beginBlock()
    {
        m_endIndex = m_write;
        m_start = m_end;
        if (m_first != m_write) {
            m_end = m_entries[static_cast<std::size_t>(previous(m_write))].state;
        }
    }
    virtual void endBlock() { m_first = m_endIndex; }

private:
    static std::int32_t next(std::int32_t i) { return i + 1 == N ? 0 : i + 1; }
    static std::int32_t previous(std::int32_t i) { return i == 0 ? N - 1 : i - 1; }

    std::array<Entry, N> m_entries{};
    T m_start{};
    T m_latest{};
    T m_end{};
    std::int32_t m_first = 0;
    std::int32_t m_write = 0;
    std::int32_t m_endIndex = 0;
};

// Keys, velocities and the order of held keys of one MIDI channel. Keys are
// 0..127; others are ignored (and read as up).
class JMidiNoteInfo {
public:
    struct KVP_MidiNote_Data {
        std::uint8_t velocity[128];
        // The keys that are down, in the order pressed, the latest last;
        // free places 255.
        std::uint8_t held[128];
        std::int32_t heldCount;

        static KVP_MidiNote_Data empty();
        bool operator==(const KVP_MidiNote_Data&) const = default;
    };

    JMidiNoteInfo();
    virtual ~JMidiNoteInfo();

    virtual void beginBlock();
    virtual void endBlock();
    virtual void noteOff(std::uint8_t status, std::uint8_t key, std::uint8_t velocity, std::int32_t time);
    // A velocity of 0 is a note-off.
    virtual void noteOn(std::uint8_t status, std::uint8_t key, std::uint8_t velocity, std::int32_t time);
    virtual void allNotesOff(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time);
    virtual std::uint8_t getVelocity(std::uint8_t key, std::int32_t time) const;
    virtual std::uint8_t getVelocityAtEnd(std::uint8_t key) const;
    virtual bool isNoteOn(std::uint8_t key, std::int32_t time) const;
    virtual bool isNoteOnAtEnd(std::uint8_t key) const;
    // The latest held key, 255 when none.
    virtual std::uint8_t getLastNote(std::int32_t time) const;
    virtual std::uint8_t getLastNoteAtEnd() const;
    virtual std::uint8_t getHeldNote(std::int32_t n, std::int32_t time) const;
    virtual std::uint8_t getHeldNoteAtEnd(std::int32_t n) const;
    virtual std::int32_t getHeldCount(std::int32_t time) const;
    virtual std::int32_t getHeldCountAtEnd() const;
    // Whether the state at time differs from the one seen by the last call.
    virtual bool notesChanged(std::int32_t time);
    virtual void getVelocities(std::int32_t time, std::uint8_t out[128]) const;
    virtual void getVelocitiesAtEnd(std::uint8_t out[128]) const;
    virtual void getHeldNotes(std::int32_t time, std::uint8_t out[128]) const;
    virtual void getHeldNotesAtEnd(std::uint8_t out[128]) const;

private:
    JTemplateMidiBufferInfo<KVP_MidiNote_Data, 256> m_ring;
    KVP_MidiNote_Data m_lastSeen;
};

class JMidiControlChangeInfo {
public:
    struct KVP_MidiControlChange_Data {
        std::uint8_t value[128];
        bool operator==(const KVP_MidiControlChange_Data&) const = default;
    };

    JMidiControlChangeInfo();
    virtual ~JMidiControlChangeInfo();

    virtual void beginBlock();
    virtual void endBlock();
    virtual std::uint8_t getController(std::uint8_t controller, std::int32_t time) const;
    virtual std::uint8_t getControllerAtEnd(std::uint8_t controller) const;
    // Controllers above 127 are ignored.
    virtual void setController(std::uint8_t status, std::uint8_t controller, std::uint8_t value, std::int32_t time);

private:
    JTemplateMidiBufferInfo<KVP_MidiControlChange_Data, 256> m_ring;
};

class JMidiPitchBendInfo {
public:
    JMidiPitchBendInfo();
    virtual ~JMidiPitchBendInfo();

    virtual void beginBlock();
    virtual void endBlock();
    // The 14-bit bend, 8192 at the centre.
    virtual std::int16_t getPitchBend(std::int32_t time) const;
    virtual std::int16_t getPitchBendAtEnd() const;
    // data1 the low seven bits, data2 the high seven bits.
    virtual void setPitchBend(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time);

private:
    JTemplateMidiBufferInfo<std::int16_t, 256> m_ring;
};

// The note, controller and pitch-bend state of one MIDI channel. put
// queues an event; beginBlock makes the queued events the current block,
// readers ask for states at sample times inside it, endBlock consumes it.
class JMidiEvent {
public:
    JMidiEvent();
    virtual ~JMidiEvent();
    JMidiEvent(const JMidiEvent&) = delete;
    JMidiEvent& operator=(const JMidiEvent&) = delete;

    virtual void beginBlock();
    virtual void endBlock();
    virtual std::uint8_t getVelocity(std::uint8_t key, std::int32_t time) const;
    virtual std::uint8_t getVelocityAtEnd(std::uint8_t key) const;
    virtual bool isNoteOn(std::uint8_t key, std::int32_t time) const;
    virtual bool isNoteOnAtEnd(std::uint8_t key) const;
    virtual std::uint8_t getLastNote(std::int32_t time) const;
    virtual std::uint8_t getLastNoteAtEnd() const;
    virtual std::uint8_t getHeldNote(std::int32_t n, std::int32_t time) const;
    virtual std::uint8_t getHeldNoteAtEnd(std::int32_t n) const;
    virtual std::int32_t getHeldCount(std::int32_t time) const;
    virtual std::int32_t getHeldCountAtEnd() const;
    virtual bool notesChanged(std::int32_t time);
    virtual std::uint8_t getController(std::uint8_t controller, std::int32_t time) const;
    virtual std::uint8_t getControllerAtEnd(std::uint8_t controller) const;
    virtual std::int16_t getPitchBend(std::int32_t time) const;
    virtual std::int16_t getPitchBendAtEnd() const;
    // Note off, note on, control change (123 also ends every note) and
    // pitch bend; other statuses and the channel nibble are ignored.
    virtual void put(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time);

protected:
    JMidiNoteInfo m_notes;
    JMidiControlChangeInfo m_controllers;
    JMidiPitchBendInfo m_bend;
};

// The accessors of the older interface style.
class JOldMidiEvent : public JMidiEvent {
public:
    JOldMidiEvent();
    ~JOldMidiEvent() override;

    virtual std::int32_t getNoteCount(std::int32_t time) const;
    virtual std::uint8_t getHeldNoteAtEndShort(std::int16_t n) const;
    // Writes the numbers of the held keys in key order; answers the held count.
    virtual std::int16_t getNotesOn(std::int32_t time, std::uint8_t* out) const;
    virtual std::int16_t getNotesOnAtEnd(std::uint8_t* out) const;
    // The last note as a signed byte: -1 when none.
    virtual std::int32_t getLastNoteSigned(std::int32_t time) const;
    virtual bool notesChangedOld(std::int32_t time);
    virtual void selectController(std::int16_t controller);
    virtual std::uint8_t getControllerOld(std::uint8_t controller, std::int32_t time) const;
    virtual std::uint8_t getSelectedController(std::int32_t time) const;

private:
    std::int16_t m_selectedController = 0;
};
