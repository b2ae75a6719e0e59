/*
 * Exercises the MIDI event buffers, which work block by block, and the level buffers, which follow
 * a clock. A MIDI event is put with a time, becomes readable when beginBlock opens the block, and
 * turns into carried-over state when endBlock closes it, so the order of put, beginBlock, read and
 * endBlock matters. A level is queued with a delay instead and becomes current once advance has
 * moved the clock that far. Missing notes answer 255 or -1 and missing channels answer 0, so
 * callers have to know these values.
 */
#include "addons/effects/framework/JRingBuffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the order in which the event reports the keys, so a comparison checks order as well as
// membership. The count bounds the loop and keeps out the 255 answered past the last key.
std::vector<int> heldKeys(const JMidiEvent& event)
{
    std::vector<int> keys;
    for (int n = 0; n < event.getHeldCountAtEnd(); ++n) {
        keys.push_back(event.getHeldNoteAtEnd(n));
    }
    return keys;
}

TEST(EffectMidiRing, HeldKeysKeepTheirOrderAndTheLastNote)
{
    JOldMidiEvent event;
    for (int key : {60, 64, 67}) {
        event.put(0x90, static_cast<std::uint8_t>(key), 100, 0);
    }
    // Releasing the middle key closes the gap: 60, 64, 67 becomes 60, 67, and index 2 is then past
    // the end.
    event.put(0x80, 64, 0, 1);
    event.beginBlock();
    EXPECT_EQ(heldKeys(event), (std::vector<int>{60, 67}));
    EXPECT_EQ(event.getHeldNoteAtEnd(2), 255);
    EXPECT_EQ(event.getLastNoteAtEnd(), 67);
    EXPECT_EQ(event.getVelocityAtEnd(60), 100);
    EXPECT_FALSE(event.isNoteOnAtEnd(64));
    std::uint8_t on[128] = {};
    // The array receives key numbers packed from the front, not one flag per key.
    EXPECT_EQ(event.getNotesOnAtEnd(on), 2);
    EXPECT_EQ(on[0], 60);
    EXPECT_EQ(on[1], 67);
    event.endBlock();

    // Key 60 is still held from the block before, so it moves from the front to the back and is
    // not listed twice.
    event.put(0x90, 60, 90, 0); // pressed again: now the latest
    event.beginBlock();
    EXPECT_EQ(heldKeys(event), (std::vector<int>{67, 60}));
    // A note-on of velocity 0 releases.
    event.endBlock();
    // The press came with status 0x90 and this release with 0x91, so the channel plays no part in
    // matching keys.
    event.put(0x91, 60, 0, 0);
    event.beginBlock();
    EXPECT_EQ(heldKeys(event), (std::vector<int>{67}));
    EXPECT_EQ(event.getLastNoteSigned(0), 67);
    event.endBlock();
    event.put(0x80, 67, 0, 0);
    event.beginBlock();
    EXPECT_EQ(event.getLastNoteAtEnd(), 255);
    EXPECT_EQ(event.getLastNoteSigned(0), -1);
}

TEST(EffectMidiRing, StatesAreReadBeforeInsideAndAfterTheBlocksEvents)
{
    JMidiEvent event;
    event.put(0xB0, 7, 10, 0);
    event.put(0xB0, 7, 20, 10);
    event.put(0xB0, 7, 30, 20);
    event.beginBlock();
    struct Case {
        std::int32_t time;
        int value;
    };
    // A change counts from its own time on: 19 still reads 20, and 20 reads 30. Time -1 lies
    // before the first event and gives the state from before the block.
    for (const Case c : {Case{-1, 0}, {0, 10}, {5, 10}, {10, 20}, {19, 20}, {20, 30}, {100, 30}}) {
        EXPECT_EQ(event.getController(7, c.time), c.value) << c.time;
    }
    EXPECT_EQ(event.getControllerAtEnd(7), 30);
    event.endBlock();
    // The next block starts where this one ended.
    event.beginBlock();
    EXPECT_EQ(event.getController(7, -1), 30);
    EXPECT_EQ(event.getController(7, 50), 30);
}

TEST(EffectMidiRing, NextEventTimesAndEventCounts)
{
    // The constructor argument is the state before any event; stateAt(-1) reads it back below.
    JTemplateMidiBufferInfo<std::int16_t, 256> ring(8192);
    ring.push(1, 0);
    ring.push(2, 10);
    ring.push(3, 20);
    EXPECT_EQ(ring.getEventCount(), 0); // pending until the block begins
    ring.beginBlock();
    EXPECT_EQ(ring.getEventCount(), 3);
    // The search is for a strictly later event, so asking at 10 skips the event at 10, and asking
    // at 20 finds none.
    EXPECT_EQ(ring.getNextEventTime(10), 20);
    EXPECT_EQ(ring.getNextEventTime(-5), 0);
    EXPECT_EQ(ring.getNextEventTime(20), -1);
    EXPECT_EQ(ring.stateAt(5), 1);
    EXPECT_EQ(ring.stateAt(-1), 8192);
    EXPECT_EQ(ring.stateAt(100), 3);
    ring.endBlock();
    EXPECT_EQ(ring.getEventCount(), 0);
}

TEST(EffectMidiRing, At256PendingEntriesTheRingWrapsToEmpty)
{
    JTemplateMidiBufferInfo<std::int16_t, 256> ring(0);
    for (int i = 1; i <= 255; ++i) {
        ring.push(static_cast<std::int16_t>(i), i);
    }
    ring.beginBlock();
    EXPECT_EQ(ring.getEventCount(), 255);
    ring.endBlock();
    // The 256th push without a block in between brings a ring of 256 entries round to where it
    // looks empty, so 255 is the most a block can deliver. The latest state still follows the last
    // push.
    for (int i = 1; i <= 256; ++i) {
        ring.push(static_cast<std::int16_t>(i), i);
    }
    ring.beginBlock();
    EXPECT_EQ(ring.getEventCount(), 0);
    EXPECT_EQ(ring.latestState(), 256);
}

TEST(EffectMidiRing, ControllerMessagesAndTheAllNotesOffController)
{
    JMidiEvent event;
    event.put(0x90, 60, 100, 0);
    event.put(0x90, 62, 100, 0);
    // 123 acts as all notes off only as a controller number; here it is a value, so both keys stay
    // held.
    event.put(0xB0, 7, 123, 5); // only sets controller 7
    event.beginBlock();
    EXPECT_EQ(event.getHeldCountAtEnd(), 2);
    EXPECT_EQ(event.getControllerAtEnd(7), 123);
    event.endBlock();
    event.put(0xB3, 123, 0, 8); // any channel: all notes off
    event.beginBlock();
    // The release follows the event's time of 8: both keys are still held at 7.
    EXPECT_EQ(event.getHeldCount(7), 2);
    EXPECT_EQ(event.getHeldCount(8), 0);
    EXPECT_EQ(event.getHeldNoteAtEnd(0), 255);
    EXPECT_EQ(event.getControllerAtEnd(123), 0);
}

TEST(EffectMidiRing, PitchBendIsFourteenBits)
{
    struct Case {
        std::uint8_t data1;
        std::uint8_t data2;
        std::int16_t bend;
    };
    // The bend is data1 + 128 * data2 with seven bits taken from each byte: 0x40 gives 64 * 128 =
    // 8192, while 0xFF and 0x80 shrink to 127 and 0.
    for (const Case c : {Case{0x00, 0x40, 8192}, {0x7F, 0x7F, 16383}, {0x00, 0x00, 0}, {0xFF, 0x80, 127}}) {
        JMidiEvent event;
        EXPECT_EQ(event.getPitchBendAtEnd(), 8192);
        event.put(0xE0, c.data1, c.data2, 0);
        event.beginBlock();
        EXPECT_EQ(event.getPitchBendAtEnd(), c.bend);
    }
}

TEST(EffectMidiRing, BadKeysAndStatusesAreIgnored)
{
    JMidiEvent event;
    event.put(0x90, 200, 100, 0);
    event.put(0xB0, 200, 1, 0);
    event.put(0xF0, 1, 2, 0);
    event.put(0xA0, 60, 2, 0);
    event.beginBlock();
    EXPECT_EQ(event.getHeldCountAtEnd(), 0);
    EXPECT_EQ(event.getVelocityAtEnd(200), 0);
    EXPECT_EQ(event.getControllerAtEnd(200), 0);
    // An index on either side of the valid range gets the no-note answer.
    EXPECT_EQ(event.getHeldNoteAtEnd(-1), 255);
    EXPECT_EQ(event.getHeldNoteAtEnd(128), 255);
}

TEST(EffectMidiRing, NotesChangedComparesWithTheLastSeenState)
{
    JMidiEvent event;
    EXPECT_FALSE(event.notesChanged(0));
    event.put(0x90, 60, 100, 4);
    event.beginBlock();
    EXPECT_FALSE(event.notesChanged(3));
    // A call also stores the state it saw, so the order of these calls matters: the press at 4 is
    // reported once, and 10 shows nothing new.
    EXPECT_TRUE(event.notesChanged(4));
    EXPECT_FALSE(event.notesChanged(10));
}

TEST(EffectVuRing, AValueBecomesCurrentWhenTheClockReachesIt)
{
    JVuBuffer buffer(2, 0.25f);
    EXPECT_EQ(buffer.getChannelCount(), 2);
    EXPECT_EQ(buffer.getCurrent(1), 0.25f);
    buffer.setBase(0);
    buffer.push(0, 0.75f, 100);
    buffer.advance(64);
    EXPECT_EQ(buffer.getCurrent(0), 0.25f); // pending at 36
    // Only 36 of the delay of 100 remain, so a step of 64 passes it; the clock need not land on it
    // exactly.
    buffer.advance(64);
    EXPECT_EQ(buffer.getCurrent(0), 0.75f);
    EXPECT_EQ(buffer.getCurrent(1), 0.25f);
    // A base delays everything queued after it.
    buffer.setBase(64);
    // Delay 0 plus base 64 is due after 64: the first advance of 32 falls short, the second just
    // reaches it.
    buffer.push(1, 0.5f, 0);
    buffer.advance(32);
    EXPECT_EQ(buffer.getCurrent(1), 0.25f);
    buffer.advance(32);
    EXPECT_EQ(buffer.getCurrent(1), 0.5f);
    buffer.reset(1, 0.0f);
    EXPECT_EQ(buffer.getCurrent(1), 0.0f);
    buffer.resetAll(1.0f);
    EXPECT_EQ(buffer.getCurrent(0), 1.0f);
}

TEST(EffectVuRing, ValuesAtPositionsAreReadWithoutConsuming)
{
    JTemplateVuBufferInfo<float, 256> ring;
    ring.reset(0.0f);
    ring.push(1.0f, 10);
    ring.push(2.0f, 20);
    float value = -1.0f;
    for (const auto& [position, expected] : {std::pair{5, 0.0f}, {10, 1.0f}, {25, 2.0f}}) {
        ring.getValueAt(value, position);
        EXPECT_EQ(value, expected) << position;
    }
    // The reads above left the queue alone, so the current value is still the one from reset.
    ring.getCurrent(value);
    EXPECT_EQ(value, 0.0f);
}

TEST(EffectVuRing, MissingChannelsAreIgnored)
{
    JVuBuffer none(0, 1.0f);
    none.push(0, 1.0f, 0);
    none.advance(10);
    none.reset(0, 1.0f);
    EXPECT_EQ(none.getChannelCount(), 0);
    // A missing channel reads 0, not the initial 1 given to the constructor.
    EXPECT_EQ(none.getCurrent(0), 0.0f);
    JVuBuffer one(1, 0.5f);
    one.push(-1, 1.0f, 0);
    one.push(1, 1.0f, 0);
    EXPECT_EQ(one.getCurrent(-1), 0.0f);
    EXPECT_EQ(one.getCurrent(1), 0.0f);
    JVuBuffer negative(-3, 0.5f);
    EXPECT_EQ(negative.getChannelCount(), 0);
}

} // namespace
