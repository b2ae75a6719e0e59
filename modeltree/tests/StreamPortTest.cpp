/*
 * Checks how stream records are built, filtered, sent, taken apart and refused, for plain
 * StreamPort data and for MIDI. A source port sends to a sink that turns hook calls into text, or
 * to a raw port that shows the bytes as they travel. Hand-made events go round the source, to
 * reach the receiving side with input a source would not produce. Delivery is synchronous, so what
 * the sink heard can be compared as soon as a send or flush returns. The source also counts
 * sounding notes and pedals, which it releases on disconnect.
 */
#include "modeltree/StreamPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace StrmSrv;
using EvtSrv::MemoryHolder;

namespace {

// Two upper-case digits for each byte, separated by blanks: 5 and 0x90 give "05 90". The cast to
// int is needed because a uint8_t would be printed as a character.
std::string hex(const std::uint8_t* bytes, std::uint32_t length)
{
    std::ostringstream out;
    out << std::hex << std::uppercase;
    for (std::uint32_t i = 0; i < length; ++i)
        out << (i ? " " : "") << (bytes[i] < 16 ? "0" : "") << int(bytes[i]);
    return out.str();
}

// A MIDI sink that writes every hook call as "group: bytes".
class MidiSink : public StreamPortMIDI {
public:
    using StreamPortMIDI::StreamPortMIDI;
    std::vector<std::string> heard;
    // Runs inside the delivery of a note-on, while the sender's call is still active, which lets a
    // test try to send from within a receive.
    std::function<void()> onNoteOn;

protected:
    // The status byte comes from the hook that was called, not from the wire, so the text proves
    // the dispatch. Note 60 with velocity 100 in group 3 gives "3: 90 3C 64".
    void note(std::uint16_t group, std::initializer_list<std::uint8_t> bytes)
    {
        std::vector<std::uint8_t> v(bytes);
        heard.push_back(std::to_string(group) + ": " + hex(v.data(), static_cast<std::uint32_t>(v.size())));
    }
    void receiveNoteOff(std::uint8_t n, std::uint8_t v, std::uint16_t g) override { note(g, {0x80, n, v}); }
    void receiveNoteOn(std::uint8_t n, std::uint8_t v, std::uint16_t g) override
    {
        note(g, {0x90, n, v});
        // Calling an empty std::function throws, and most tests set none.
        if (onNoteOn)
            onNoteOn();
    }
    void receivePolyAfter(std::uint8_t n, std::uint8_t v, std::uint16_t g) override { note(g, {0xA0, n, v}); }
    void receiveControlChange(std::uint8_t c, std::uint8_t v, std::uint16_t g) override { note(g, {0xB0, c, v}); }
    void receiveProgramChange(std::uint8_t p, std::uint16_t g) override { note(g, {0xC0, p}); }
    void receiveAfterTouch(std::uint8_t v, std::uint16_t g) override { note(g, {0xD0, v}); }
    void receivePitchBend(std::uint8_t a, std::uint8_t b, std::uint16_t g) override { note(g, {0xE0, a, b}); }
    void receiveSystemExclusive(const std::uint8_t* b, std::uint32_t n, std::uint16_t g) override
    {
        // This hook gets the whole message including its status byte, so a word in front is needed
        // to tell it from the other hooks that do.
        heard.push_back(std::to_string(g) + ": sysex " + hex(b, n));
    }
    void receiveSystemCommon(const std::uint8_t* b, std::uint32_t n, std::uint16_t g) override
    {
        heard.push_back(std::to_string(g) + ": common " + hex(b, n));
    }
    void receiveRealTimeMessage(std::uint8_t s, std::uint16_t g) override
    {
        heard.push_back(std::to_string(g) + ": realtime " + hex(&s, 1));
    }
    void receiveMetaEvent(const std::uint8_t* b, std::uint32_t n, std::uint16_t g) override
    {
        heard.push_back(std::to_string(g) + ": meta " + hex(b, n));
    }
};

// A sink that keeps the raw payload of every event.
class RawSink : public EvtSrv::EventPort {
public:
    using EvtSrv::EventPort::EventPort;
    std::vector<std::string> events;
    std::uint32_t receiveMain(const char*, std::uint32_t type, MemoryHolder* request, MemoryHolder*) override
    {
        // Taken before any parsing, so lengths and filling bytes stay visible.
        events.push_back(std::to_string(type) + ": " + hex(request->getPointer(), request->getSize()));
        return StrmRes_Success;
    }
};

// Both sinks are public from the start, but the source is connected to neither: each test picks
// its receivers with connectTo, and may pick both.
class StreamPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sink.makePublic("Sink", nullptr), StrmRes_Success);
        ASSERT_EQ(raw.makePublic("Raw", nullptr), StrmRes_Success);
    }
    void connectTo(const char* name)
    {
        ASSERT_EQ(source.connect(name, "Source", nullptr, nullptr, 0), StrmRes_Success);
    }

    // Sends hand-made records to the MIDI sink.
    std::uint32_t inject(const std::function<void(MemoryHolder&)>& fill)
    {
        // A separate port that lives for one call, so neither the send filter nor the note counts
        // of source play a part.
        EvtSrv::EventPort injector(&manager);
        EXPECT_EQ(injector.connect("Sink", "Injector", nullptr, nullptr, 0), StrmRes_Success);
        MemoryHolder event;
        fill(event);
        return injector.sendServerPort(EvtTyp_Stream_Data, &event, nullptr, 0);
    }

    // The settings and the port manager come first because the three ports are built on them and
    // must be gone before them.
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    MidiSink sink{&manager};
    RawSink raw{&manager};
    StreamPortMIDI source{&manager};
};

} // namespace

TEST_F(StreamPorts, NoteOnTravelsAsOneRecordWithTheGroupInPlaceOfTheChannel)
{
    connectTo("Raw");
    // The last argument of the send below is 0, which selects this group.
    source.setGroupId(7);
    EXPECT_EQ(source.sendNoteOn(60, 100, 0), StrmRes_Success);
    ASSERT_EQ(raw.events.size(), 1u);
    // The length 5 counts two bytes of group and three of message. Group and message are each
    // filled up to four bytes, which the length does not include.
    EXPECT_EQ(raw.events[0], "0: 05 00 00 00 07 00 00 00 90 3C 64 00");
}

TEST_F(StreamPorts, SendOperationsBuildTheirRecordsAndHonourTheSendFilter)
{
    connectTo("Sink");
    source.setGroupId(3);
    const std::uint8_t sysex[] = {0xF0, 0x43, 0x10, 0xF7};
    const std::uint8_t songPosition[] = {0xF2, 0x01, 0x02};
    const std::uint8_t meta[] = {0xFF, 0x2F, 0x00};
    struct Case {
        const char* name;
        std::uint16_t filter;
        std::function<std::uint32_t()> send;
        std::uint32_t result;
        std::vector<std::string> heard;
    };
    // Group 0 in a call means the source's own group 3, while the 9 of the nrpn case is used as
    // given. The value 255 leaves a part out: no fine data entry in the rpn case, no program or no
    // banks in the program cases. Controller 121 (0x79) belongs to the Mode class and not to Ctrl,
    // and bank selects sent with a program are not held back by Ctrl.
    const std::vector<Case> cases = {
        {"rpn",
         0,
         [&] { return source.sendRPN(0, 1, 64, 255, 0); },
         StrmRes_Success,
         {"3: B0 65 00", "3: B0 64 01", "3: B0 06 40"}},
        {"nrpn",
         0,
         [&] { return source.sendNRPN(1, 2, 3, 4, 9); },
         StrmRes_Success,
         {"9: B0 63 01", "9: B0 62 02", "9: B0 06 03", "9: B0 26 04"}},
        {"rpn filtered", MIDIFilter_Ctrl, [&] { return source.sendRPN(0, 0, 2, 0, 0); }, StrmRes_Filtered, {}},
        {"banks only",
         0,
         [&] { return source.sendProgramChange(255, 0, 1); },
         StrmRes_Success,
         {"3: B0 00 00", "3: B0 20 01"}},
        {"program only", 0, [&] { return source.sendProgramChange(5, 255, 0); }, StrmRes_Success, {"3: C0 05"}},
        {"program filtered by Patch, not Ctrl",
         MIDIFilter_Ctrl,
         [&] { return source.sendProgramChange(5, 0, 0); },
         StrmRes_Success,
         {"3: B0 00 00", "3: B0 20 00", "3: C0 05"}},
        {"mode blocked by Mode",
         MIDIFilter_Mode,
         [&] { return source.sendControlChange(121, 0, 0); },
         StrmRes_Filtered,
         {}},
        {"mode passes Ctrl",
         MIDIFilter_Ctrl,
         [&] { return source.sendControlChange(121, 0, 0); },
         StrmRes_Success,
         {"3: B0 79 00"}},
        {"after touch", 0, [&] { return source.sendAfterTouch(33, 0); }, StrmRes_Success, {"3: D0 21"}},
        {"pitch bend",
         MIDIFilter_Note,
         [&] { return source.sendPitchBend(0, 64, 0); },
         StrmRes_Success,
         {"3: E0 00 40"}},
        {"poly", MIDIFilter_Poly, [&] { return source.sendPolyAfter(1, 2, 0); }, StrmRes_Filtered, {}},
        {"sysex",
         0,
         [&] { return source.sendSystemExclusive(sysex, 4, 0); },
         StrmRes_Success,
         {"3: sysex F0 43 10 F7"}},
        {"sysex filtered",
         MIDIFilter_SysEx,
         [&] { return source.sendSystemExclusive(sysex, 4, 0); },
         StrmRes_Filtered,
         {}},
        {"song position",
         MIDIFilter_SongControl,
         [&] { return source.sendSystemCommon(songPosition, 3, 0); },
         StrmRes_Filtered,
         {}},
        {"clock", MIDIFilter_RealClock, [&] { return source.sendRealTimeMessage(0xF8, 0); }, StrmRes_Filtered, {}},
        {"start passes RealClock",
         MIDIFilter_RealClock,
         [&] { return source.sendRealTimeMessage(0xFA, 0); },
         StrmRes_Success,
         {"3: realtime FA"}},
        {"meta never filtered",
         0x3FF,
         [&] { return source.sendMetaEvent(meta, 3, 0); },
         StrmRes_Success,
         {"3: meta FF 2F 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sink and source serve all the cases, so the log and the filter are set afresh for each
        // one.
        sink.heard.clear();
        source.setSendMIDIFilter(c.filter);
        // A filtered message is reported by a result of its own, and the sink hears nothing at all
        // of it, not even a part of a sequence.
        EXPECT_EQ(c.send(), c.result);
        EXPECT_EQ(sink.heard, c.heard);
    }
}

TEST_F(StreamPorts, AddsCollectUntilFlushAndFilteredAddsAreDropped)
{
    connectTo("Sink");
    // Flushing with nothing collected is a success and reaches no sink.
    EXPECT_EQ(source.flushEvent(), StrmRes_Success);
    EXPECT_TRUE(sink.heard.empty());
    source.setSendMIDIFilter(MIDIFilter_After);
    source.addNoteOn(60, 1, 2);
    // The filter acts when a record is added: the after touch never enters the buffer, while the
    // records around it do.
    source.addAfterTouch(5, 0);
    source.addPitchBend(1, 2, 0);
    EXPECT_TRUE(sink.heard.empty());
    EXPECT_EQ(source.flushEvent(), StrmRes_Success);
    // Records arrive in the order they were added. Group 2 was given for the note, and the source
    // has no group set, so the 0 of the pitch bend stays 0.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"2: 90 3C 01", "0: E0 01 02"}));
    EXPECT_EQ(source.getEventBuffer().getSize(), 0u);
}

TEST_F(StreamPorts, ReceivingDispatchesOnTheExactFirstByte)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint16_t filter;
        std::vector<std::string> heard;
    };
    // A status with a channel in it (0x91), data without a status, a note-on of two bytes and the
    // undefined 0xF4 are all passed over. 0xFF alone is a real-time message, but with more bytes
    // it is a meta event. Controller 0x78 falls under Mode, as on the sending side. SongControl
    // stops 0xF2 and 0xFC and lets 0xF1 and 0xF8 through, and 0xFE passes even with filter 0x3FF.
    const std::vector<Case> cases = {
        {{0x91, 0x3C, 0x64}, 0, {}},
        {{0x3C, 0x64}, 0, {}},
        {{0x90, 0x3C}, 0, {}},
        {{0xFE}, 0x3FF, {"5: realtime FE"}},
        {{0xFF}, 0, {"5: realtime FF"}},
        {{0xFF, 0x51, 0x03}, 0, {"5: meta FF 51 03"}},
        {{0xF2, 0x00, 0x10}, MIDIFilter_SongControl, {}},
        {{0xF1, 0x10}, MIDIFilter_SongControl, {"5: common F1 10"}},
        {{0xFC}, MIDIFilter_SongControl, {}},
        {{0xF8}, MIDIFilter_SongControl, {"5: realtime F8"}},
        {{0xF4}, 0, {}},
        {{0xB0, 0x78, 0x00}, MIDIFilter_Mode, {}},
        {{0xB0, 0x78, 0x00}, MIDIFilter_Ctrl, {"5: B0 78 00"}},
        {{0xF7, 0x01}, 0, {"5: sysex F7 01"}},
        {{0xC0, 0x07}, MIDIFilter_Patch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        sink.heard.clear();
        sink.setReceiveMIDIFilter(c.filter);
        // The result is a success for messages that are filtered or unknown too; only a broken
        // record is an error.
        EXPECT_EQ(inject([&](MemoryHolder& h) {
                      StreamPortMIDI::writeRecord(h, 5, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
                  }),
                  StrmRes_Success);
        EXPECT_EQ(sink.heard, c.heard);
    }
}

TEST_F(StreamPorts, RecordsShorterThanTheGroupOrPastTheEventAreRefused)
{
    // A good record first: it is delivered before the bad one stops reading.
    const std::uint8_t on[] = {0x90, 1, 2};
    EXPECT_EQ(inject([&](MemoryHolder& h) {
                  StreamPortMIDI::writeRecord(h, 1, on, 3);
                  // A length of 1 cannot cover the two bytes of the group.
                  EvtSrv::writeULong(h, 1);
                  EvtSrv::writeUShort(h, 0);
              }),
              StrmRes_UnknownError);
    EXPECT_EQ(sink.heard, std::vector<std::string>{"1: 90 01 02"});
    EXPECT_EQ(inject([&](MemoryHolder& h) {
                  // The record claims 40 bytes, but only the group and four more bytes follow.
                  EvtSrv::writeULong(h, 40);
                  EvtSrv::writeUShort(h, 0);
                  EvtSrv::writeULong(h, 0x90);
              }),
              StrmRes_UnknownError);
    // A lone UShort makes no complete record and is refused, whereas the empty event after it
    // simply has nothing to read.
    EXPECT_EQ(inject([&](MemoryHolder& h) { EvtSrv::writeUShort(h, 0); }), StrmRes_UnknownError);
    EXPECT_EQ(inject([](MemoryHolder&) {}), StrmRes_Success);
}

TEST_F(StreamPorts, DisconnectReleasesSoundingNotesAndPedals)
{
    connectTo("Sink");
    source.setGroupId(4);
    source.sendNoteOn(60, 100, 0);
    source.sendNoteOn(60, 90, 0);
    // Two note-ons and one note-off leave a count of 1 for note 60 in group 4, so one release is
    // still owed.
    source.sendNoteOff(60, 0, 0);
    source.sendNoteOn(61, 0, 0); // velocity 0 is a note-off: nothing sounds
    source.sendNoteOn(10, 1, 2);
    // Added, not sent: the pedals go out with the flush below. Any value other than 0 counts as
    // pressed, even the 1 of controller 66.
    source.addControlChange(64, 127, 0);
    source.addControlChange(66, 1, 9);
    ASSERT_EQ(source.flushEvent(), StrmRes_Success);
    sink.heard.clear();
    EXPECT_EQ(source.disconnect(nullptr, nullptr), StrmRes_Success);
    // Pedals come first, then the notes by rising group. Notes are released in the group they were
    // played in, but pedals are not kept by group: 66 was pressed in group 9 and is released in
    // the source's own group 4.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"4: B0 40 00", "4: B0 42 00", "2: 80 0A 00", "4: 80 3C 00"}));
    EXPECT_EQ(source.getSustain(), 0);
    EXPECT_EQ(source.getNoteOnCount(4, 60), 0);

    // The send filter also holds back the releases of its classes.
    connectTo("Sink");
    source.sendNoteOn(60, 100, 0);
    source.sendControlChange(64, 127, 0);
    // Set only after note and pedal have gone out, so both are counted and would be released
    // without the filter.
    source.setSendMIDIFilter(MIDIFilter_Note | MIDIFilter_Ctrl);
    sink.heard.clear();
    EXPECT_EQ(source.disconnect("Sink", nullptr), StrmRes_Success);
    EXPECT_TRUE(sink.heard.empty());
}

TEST_F(StreamPorts, DisconnectFromOneSinkKeepsTheCountsForTheOthers)
{
    connectTo("Sink");
    connectTo("Raw");
    source.sendNoteOn(60, 100, 1);
    raw.events.clear();
    sink.heard.clear();
    EXPECT_EQ(source.disconnect("Raw", nullptr), StrmRes_Success);
    // The release goes only to the port being left. Its length is again 5, with group 1 and
    // velocity 0.
    EXPECT_EQ(raw.events, std::vector<std::string>{"0: 05 00 00 00 01 00 00 00 80 3C 00 00"});
    EXPECT_TRUE(sink.heard.empty());
    // The note still sounds at Sink, so the count must stay for the later disconnect from there.
    EXPECT_EQ(source.getNoteOnCount(1, 60), 1);
    // An unknown name sends nothing.
    EXPECT_EQ(source.disconnect("Nobody", nullptr), StrmRes_Success);
    EXPECT_TRUE(sink.heard.empty());
}

TEST_F(StreamPorts, ASendFromInsideAReceiveIsRefusedAndNotCounted)
{
    connectTo("Sink");
    std::uint32_t inner = 0;
    std::uint32_t innerFlush = 0;
    // The hook runs before the outer sendNoteOn has returned, so the source is still busy sending.
    sink.onNoteOn = [&] {
        inner = source.sendNoteOff(60, 0, 0);
        // Adding is allowed during a send since it only fills the buffer; the flush is what gets
        // refused.
        source.addNoteOn(70, 1, 0);
        innerFlush = source.flushEvent();
    };
    EXPECT_EQ(source.sendNoteOn(60, 100, 0), StrmRes_Success);
    EXPECT_EQ(inner, StrmRes_DoNothing);
    EXPECT_EQ(innerFlush, StrmRes_DoNothing);
    // Had the refused note-off been counted, this would be 0 and note 60 would miss its release on
    // disconnect.
    EXPECT_EQ(source.getNoteOnCount(0, 60), 1);
    // The flush below delivers a note-on, which would run the hook again and add another record.
    sink.onNoteOn = nullptr;
    // The refused flush kept its record.
    sink.heard.clear();
    EXPECT_EQ(source.flushEvent(), StrmRes_Success);
    EXPECT_EQ(sink.heard, std::vector<std::string>{"0: 90 46 01"});
    sink.heard.clear();
    source.disconnect(nullptr, nullptr);
    // Note 70 (0x46) was delivered by the second flush, so it is released along with note 60.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"0: 80 3C 00", "0: 80 46 00"}));
}

TEST(StreamPortPlain, RecordsTravelBackToBackAndATruncatedOneIsRefused)
{
    // A plain port hands over the data of each record without its length, and there is no group.
    struct Collector : StreamPort {
        using StreamPort::StreamPort;
        std::vector<std::string> records;
        void receiveEvent(void* data, std::uint32_t length) override
        {
            records.push_back(hex(static_cast<std::uint8_t*>(data), length));
        }
    };
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    Collector sink(&manager);
    StreamPort source(&manager);
    ASSERT_EQ(sink.makePublic("Plain", nullptr), StrmRes_Success);
    ASSERT_EQ(source.connect("Plain", "PlainSource", nullptr, nullptr, 0), StrmRes_Success);
    // Lengths of 5 and 1 are no multiples of four, so a reader that lost the border between two
    // records would show up here.
    const std::uint8_t a[] = {1, 2, 3, 4, 5};
    source.addData(a, 5);
    source.addData(a, 1);
    EXPECT_EQ(source.flushEvent(), StrmRes_Success);
    EXPECT_EQ(source.sendData(a + 2, 2), StrmRes_Success);
    EXPECT_EQ(sink.records, (std::vector<std::string>{"01 02 03 04 05", "01", "03 04"}));

    MemoryHolder bad;
    // A length of 100 with no data behind it.
    EvtSrv::writeULong(bad, 100);
    // Sets the position back to the length just written; receiveMain is called directly here, with
    // no port in between to prepare the event.
    bad.rewind();
    EXPECT_EQ(sink.receiveMain("x", 0, &bad, nullptr), StrmRes_UnknownError);
}
