// The processor against a recording connection that a controller of the
// module holds (registered as the controller registers it).

#include "platform/vst3/MemoryStream.h"
#include "plugin/ConnectionRegistry.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4v.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tirnplugin;
using namespace plugintest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the processor the way a host does, through bus queries, process blocks, state streams and
// messages, and reads the effects from a recording connection. Setup registers the connection but
// does not link it, so a test starts with an unlinked processor and calls link() when it needs the
// two joined. Notes and parameter changes then flow from the process data to the connection, and
// editor notes flow back through a queue to the output events. Teardown takes the connection out
// of the registry before the processor goes away, which clears the pointers each holds to the
// other.
class ProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        context = new TestContext();
        // A failure here is fatal, so the test body does not run with a processor that was not
        // initialized.
        ASSERT_EQ(processor->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        ConnectionRegistry::instance().add(&connection);
    }
    void TearDown() override
    {
        // Removal unlinks the processor and so needs it alive. The context was handed to
        // initialize(), so it is released after terminate() and the processor's release.
        ConnectionRegistry::instance().remove(&connection);
        processor->terminate();
        processor->release();
        context->release();
    }
    // Sends the connect message with the connection's address. It takes effect only while the
    // registry holds that address, so a test that removed the connection cannot link again without
    // adding it back.
    void link()
    {
        processor->notify(connectMessage(&connection).get());
        ASSERT_EQ(processor->connection(), &connection);
    }
    vst3::ProcessData data()
    {
        // Value initialization leaves the event lists, parameter changes and audio buffers null,
        // so a block carries just what the test attaches to it.
        vst3::ProcessData d{};
        d.numSamples = 64;
        return d;
    }
    // Builds a state stream: a 32-bit format word, a 32-bit count, then the bytes. The count is a
    // separate argument so that it can disagree with the data: blob(0, 100, "document") claims 100
    // bytes but holds 8.
    static std::vector<char> blob(std::int32_t format, std::int32_t n, const std::string& bytes)
    {
        std::vector<char> out(8);
        std::memcpy(out.data(), &format, 4);
        std::memcpy(out.data() + 4, &n, 4);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    RecordingConnection connection;
    VstN4v* processor = nullptr;
    TestContext* context = nullptr;
};

TEST_F(ProcessorTest, BusesAreTwoStereoOutputsAndOneMidiBusEachWay)
{
    EXPECT_EQ(processor->getBusCount(vst3::kAudio, vst3::kInput), 0);
    ASSERT_EQ(processor->getBusCount(vst3::kAudio, vst3::kOutput), 2);
    ASSERT_EQ(processor->getBusCount(vst3::kEvent, vst3::kInput), 1);
    ASSERT_EQ(processor->getBusCount(vst3::kEvent, vst3::kOutput), 1);
    // For the event buses the channel count is the 16 MIDI channels, and for the audio buses it is
    // the two sides of a stereo pair.
    const struct {
        vst3::MediaType type;
        vst3::BusDirection dir;
        int index;
        const char* name;
        int channels;
    } rows[] = {{vst3::kAudio, vst3::kOutput, 0, "TIRN6/TIRN8 1", 2},
                {vst3::kAudio, vst3::kOutput, 1, "TIRN6/TIRN8 2", 2},
                {vst3::kEvent, vst3::kInput, 0, "Midi In", 16},
                {vst3::kEvent, vst3::kOutput, 0, "Midi Out", 16}};
    for (const auto& r : rows) {
        vst3::BusInfo info{};
        ASSERT_EQ(processor->getBusInfo(r.type, r.dir, r.index, info), vst3::kResultOk);
        EXPECT_EQ(vst3::utf16ToUtf8(info.name), r.name);
        EXPECT_EQ(info.channelCount, r.channels) << r.name;
        EXPECT_EQ(info.busType, vst3::kMain) << r.name;
        EXPECT_EQ(info.flags, vst3::BusInfo::kDefaultActive) << r.name;
    }
    EXPECT_EQ(processor->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
    // A class id is 16 raw bytes without a terminator, so it is compared with memcmp and a fixed
    // length.
    vst3::TUID cid;
    processor->getControllerClassId(cid);
    EXPECT_EQ(std::memcmp(cid, kControllerUid.data(), 16), 0);
}

struct NoteCase {
    const char* what;
    vst3::Event event;
    Bytes expected; // empty: nothing forwarded
};

TEST_F(ProcessorTest, HostNotesReachTheConnectionAsThreeBytes)
{
    link();
    vst3::Event pressure{};
    pressure.type = vst3::Event::kPolyPressureEvent;
    // Out-of-range input must not spill into other bits. Channel 32 is 0x20, and combined unmasked
    // with 0x90 it would give 0xB0, a control change; masked to four bits it gives channel 0.
    // Pitch 200 is cut to seven bits and becomes 72. A note-on with velocity 0 keeps its 0x9n
    // status and is not turned into a note-off.
    const NoteCase cases[] = {
        {"velocity 0.004 rounds up", noteOn(0, 60, 0.004f), {0x90, 60, 127}},
        {"velocity 0 stays 0", noteOn(3, 61, 0.0f), {0x93, 61, 0}},
        {"full velocity", noteOn(15, 127, 1.0f), {0x9F, 127, 127}},
        {"note-off", noteOff(2, 40), {0x82, 40, 0}},
        {"channel 32 keeps the status a note", noteOn(32, 60, 1.0f), {0x90, 60, 127}},
        {"pitch 200 stays a data byte", noteOn(1, 200, 1.0f), {0x91, 200 & 0x7F, 127}},
        {"poly pressure is not forwarded", pressure, {}},
    };
    for (const NoteCase& c : cases) {
        auto* events = new EventList();
        events->events.push_back(c.event);
        vst3::ProcessData d = data();
        d.inputEvents = events;
        // The record of seen messages grows over the rows, so a row checks that it adds one entry,
        // or none for an event that is not forwarded.
        const std::size_t before = connection.midiSeen().size();
        EXPECT_EQ(processor->process(d), vst3::kResultOk);
        const auto seen = connection.midiSeen();
        if (c.expected.empty()) {
            EXPECT_EQ(seen.size(), before) << c.what;
        } else {
            ASSERT_EQ(seen.size(), before + 1) << c.what;
            EXPECT_EQ(seen.back(), c.expected) << c.what;
        }
        events->release();
    }
}

TEST_F(ProcessorTest, OnlyTheLastPointOfEachQueueIsForwarded)
{
    link();
    auto* changes = new ParameterChanges();
    // The three queues cover several points, none and one. The first yields 0.3, its last value,
    // the empty one yields no call, and the third yields 0.75, so two entries arrive in queue
    // order.
    changes->queues = {new ParamQueue(1001, {0.1, 0.2, 0.3}), new ParamQueue(2002, {}), new ParamQueue(3003, {0.75})};
    vst3::ProcessData d = data();
    d.inputParameterChanges = changes;
    processor->process(d);
    const auto seen = connection.paramsSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(vst3::ParamID(1001), 0.3));
    EXPECT_EQ(seen[1], std::make_pair(vst3::ParamID(3003), 0.75));
    changes->release();
}

TEST_F(ProcessorTest, NothingIsForwardedWithoutAConnection)
{
    // link() is left out on purpose: the connection is in the registry, yet registration alone
    // must not make the processor send to it.
    auto* events = new EventList();
    events->events.push_back(noteOn(0, 60, 1.0f));
    vst3::ProcessData d = data();
    d.inputEvents = events;
    processor->process(d);
    EXPECT_TRUE(connection.midiSeen().empty());
    events->release();
}

TEST_F(ProcessorTest, EditorNotesQueueForTheHostKeepingTheNewest100)
{
    const std::uint8_t on[3] = {0x95, 64, 127};
    processor->sendMidiToHost(on, 3);
    EXPECT_EQ(processor->queuedEvents(), 0u) << "inactive: nothing queued";
    processor->setActive(true);
    // The bytes are a valid note-on; the length of 2 alone causes the refusal.
    processor->sendMidiToHost(on, 2);
    EXPECT_EQ(processor->queuedEvents(), 0u) << "two bytes: nothing queued";
    const std::uint8_t cc[3] = {0xB0, 7, 100};
    processor->sendMidiToHost(cc, 3);
    EXPECT_EQ(processor->queuedEvents(), 0u) << "only notes travel";
    // The loop sends 101 notes with pitch equal to i, alternating note-on for even and note-off
    // for odd pitches, all on channel 3. The queue holds 100, so the last one pushes out pitch 0.
    for (int i = 0; i < 101; ++i) {
        const std::uint8_t note[3] = {static_cast<std::uint8_t>(i % 2 ? 0x83 : 0x93), static_cast<std::uint8_t>(i), 64};
        processor->sendMidiToHost(note, 3);
        EXPECT_LE(processor->queuedEvents(), 100u);
    }
    auto* out = new EventList();
    vst3::ProcessData d = data();
    d.outputEvents = out;
    // Processing a block moves the queued notes into the output list, oldest first, and leaves the
    // queue empty.
    processor->process(d);
    ASSERT_EQ(out->events.size(), 100u);
    EXPECT_EQ(out->events.front().noteOn.pitch, 1) << "the oldest was dropped";
    const vst3::Event& off = out->events.front();
    EXPECT_EQ(off.type, vst3::Event::kNoteOnEvent);
    EXPECT_EQ(off.noteOn.channel, 3);
    // The note-off with pitch 1 was sent with a data byte of 64, but its velocity arrives as 0,
    // since a zero velocity is what marks it as an off. The note-on after it keeps 64 / 127.
    EXPECT_EQ(off.noteOn.velocity, 0.0f) << "a note-off travels as a note-on without velocity";
    // In VST 3 a note id of -1 means that the note has no id.
    EXPECT_EQ(off.noteOn.noteId, -1);
    const vst3::Event& on2 = out->events[1];
    EXPECT_EQ(on2.noteOn.pitch, 2);
    EXPECT_FLOAT_EQ(on2.noteOn.velocity, 64 / 127.0f);
    EXPECT_EQ(processor->queuedEvents(), 0u);
    out->release();
}

// One latency query. When unicodeMessage is false no message is sent for the row, and unicodeValue
// is not used.
struct LatencyCase {
    const char* what;
    bool unicodeMessage;
    std::int64_t unicodeValue;
    std::int32_t preference;
    double rate;
    vst3::uint32 expected;
};

TEST_F(ProcessorTest, LatencyFollowsThePortPreferenceInUnicodeHosts)
{
    link();
    // The order matters, because the processor remembers the unicode message from row to row: the
    // case without one has to come first. The expected counts equal 5 ms for mode 2 and 1 ms for
    // modes 0 and 1, cut to whole samples: at 44.1 kHz 220.5 becomes 220 and 44.1 becomes 44.
    // Modes outside 0 to 2 give no latency.
    const LatencyCase cases[] = {
        {"before the unicode message", false, 0, 2, 48000, 0},
        {"unicode value 0", true, 0, 2, 48000, 0},
        {"mode 2 at 48 kHz", true, 1, 2, 48000, 240},
        {"mode 0 at 44.1 kHz", true, 1, 0, 44100, 44},
        {"mode 1 at 44.1 kHz", true, 1, 1, 44100, 44},
        {"mode 2 at 44.1 kHz", true, 1, 2, 44100, 220},
        {"mode 3", true, 1, 3, 48000, 0},
        {"negative mode", true, 1, -1, 48000, 0},
    };
    for (const LatencyCase& c : cases) {
        if (c.unicodeMessage)
            processor->notify(unicodeMessage(c.unicodeValue).get());
        // The preference and the sample rate are both in place before the query, so the answer
        // reflects this row's values.
        connection.latencyPreference = c.preference;
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, c.rate};
        processor->setupProcessing(setup);
        EXPECT_EQ(processor->getLatencySamples(), c.expected) << c.what;
    }
}

TEST_F(ProcessorTest, StateBlobIsFormatWordCountAndTheDocument)
{
    auto* stream = new vst3::MemoryStream();
    EXPECT_EQ(processor->getState(stream), vst3::kResultFalse) << "no connection";
    // A refused getState must leave the stream untouched, so a failed save does not leave a header
    // without a document.
    EXPECT_TRUE(stream->bytes().empty());
    link();
    EXPECT_EQ(processor->getState(stream), vst3::kResultFalse) << "an empty document is not stored";
    EXPECT_TRUE(stream->bytes().empty());
    // The explicit length makes the size independent of the contents. The stored blob is 4 + 4 + 5
    // = 13 bytes.
    connection.document = QByteArray("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(processor->getState(stream), vst3::kResultOk);
    EXPECT_EQ(stream->bytes(), blob(0, 5, std::string("\x01\x02\x03\x04\x05", 5)));
    stream->release();
}

// One stream for setState with the result it must return, whether the document reaches the
// connection, and how far the stream may be read.
struct SetStateCase {
    const char* what;
    std::vector<char> stream;
    vst3::tresult expected;
    bool loads;
    vst3::int64 readTo; // the stream's position afterwards, -1 when any
};

TEST_F(ProcessorTest, SetStateReadsOnlyWhatTheStreamHolds)
{
    link();
    const std::string doc = "document";
    std::vector<char> truncated = blob(0, 100, doc);
    // A stream too short for a format word counts as nothing to load and succeeds, but a complete
    // format word without a count is an error. An unknown format word is accepted without loading
    // anything. The whole blob ends at 8 + 8 = 16, while the oversized counts stop at 8, right
    // after the two words, so the count is checked before the document is read.
    const SetStateCase cases[] = {
        {"a whole blob", blob(0, 8, doc), vst3::kResultOk, true, 16},
        {"format word 5 is ignored", blob(5, 8, doc), vst3::kResultOk, false, -1},
        {"n = 0", blob(0, 0, ""), vst3::kResultFalse, false, -1},
        {"negative n", blob(0, -4, doc), vst3::kResultFalse, false, -1},
        // Refused from its count alone: not one document byte is read.
        {"n beyond the stream", truncated, vst3::kResultFalse, false, 8},
        {"n of 2 GiB", blob(0, 0x7FFFFFFF, doc), vst3::kResultFalse, false, 8},
        {"an empty preset chunk", {}, vst3::kResultOk, false, -1},
        {"two bytes", {0, 0}, vst3::kResultOk, false, -1},
        {"format word without n", {0, 0, 0, 0}, vst3::kResultFalse, false, -1},
    };
    for (const SetStateCase& c : cases) {
        // The counter is reset for each row. The stored document is not, so it is compared only
        // for rows that load one.
        connection.setStateCalls = 0;
        auto* stream = new vst3::MemoryStream(c.stream.data(), static_cast<vst3::int64>(c.stream.size()));
        EXPECT_EQ(processor->setState(stream), c.expected) << c.what;
        EXPECT_EQ(connection.setStateCalls, c.loads ? 1 : 0) << c.what;
        if (c.loads) {
            EXPECT_EQ(connection.stateSet, doc) << c.what;
        }
        if (c.readTo >= 0) {
            vst3::int64 at = -1;
            stream->tell(&at);
            EXPECT_EQ(at, c.readTo) << c.what;
        }
        stream->release();
    }
}

TEST_F(ProcessorTest, StandaloneStateIsAPathWithItsEndForced)
{
    link();
    // In this host mode the stream is not a blob with a header: its bytes are taken as a UTF-16
    // path to open.
    connection.hostMode = 1;
    const struct {
        const char* what;
        std::u16string units;
        bool oddByte;
        std::u16string opened;
    } cases[] = {
        {"terminated path", std::u16string(u"/tmp/a.Q0E") + u'\0', false, u"/tmp/a.Q0E"},
        {"no terminator", u"/tmp/b.Q0E", false, u"/tmp/b.Q0E"},
        {"odd size", u"/tmp/c", true, u"/tmp/c"},
    };
    for (const auto& c : cases) {
        // The units are copied as raw bytes, two per unit. "/tmp/c" gives 12 bytes, and the extra
        // 'x' makes 13, half a unit that must not become part of the path.
        std::vector<char> bytes(reinterpret_cast<const char*>(c.units.data()),
                                reinterpret_cast<const char*>(c.units.data() + c.units.size()));
        if (c.oddByte)
            bytes.push_back('x');
        auto* stream = new vst3::MemoryStream(bytes.data(), static_cast<vst3::int64>(bytes.size()));
        EXPECT_EQ(processor->setState(stream), vst3::kResultOk) << c.what;
        // Only the leading units are compared, so a terminator kept behind the path does not
        // matter.
        EXPECT_EQ(connection.opened.substr(0, c.opened.size()), c.opened) << c.what;
        stream->release();
    }
    connection.openResult = -1;
    const std::u16string path = u"/tmp/x";
    auto* stream = new vst3::MemoryStream(path.data(), static_cast<vst3::int64>(path.size() * 2));
    EXPECT_EQ(processor->setState(stream), vst3::kResultFalse) << "the editor refused the document";
    stream->release();
    auto* empty = new vst3::MemoryStream();
    // openResult is still -1 here, so a success shows that an empty stream ends before the
    // connection is asked to open anything.
    EXPECT_EQ(processor->setState(empty), vst3::kResultOk) << "nothing to read";
    empty->release();
}

TEST_F(ProcessorTest, ConnectMessagesNameOnlyRegisteredConnections)
{
    RecordingConnection stranger;
    // The message carries the pointer's own value as binary data, so the address of this variable
    // is passed along with a size of 8.
    const void* address = &connection;
    const char sixteen[16] = {};
    struct Abuse {
        const char* what;
        Ref<vst3::IMessage> message;
    } abuses[] = {
        {"4 bytes", message("VST_CONNECT_MESSAGE_ID", "VST_CONNECT_BINARY_ID", &address, 4)},
        {"16 bytes", message("VST_CONNECT_MESSAGE_ID", "VST_CONNECT_BINARY_ID", sixteen, 16)},
        {"no attribute", message("VST_CONNECT_MESSAGE_ID")},
        {"an unknown address", connectMessage(&stranger)},
        {"another message id", message("SOMETHING_ELSE", "VST_CONNECT_BINARY_ID", &address, 8)},
        {"no id", message(nullptr)},
    };
    for (Abuse& a : abuses) {
        EXPECT_EQ(processor->notify(a.message.get()), vst3::kResultOk) << a.what;
        EXPECT_EQ(processor->connection(), nullptr) << a.what;
    }
    // The stranger is a live object, so its empty log shows that the processor checks the registry
    // before it calls anything through the address.
    EXPECT_TRUE(stranger.log().empty());
    EXPECT_EQ(processor->notify(nullptr), vst3::kResultOk);

    link();
    // The exact list shows the order of the calls made on linking, and also that none of the
    // refused messages above reached this connection.
    EXPECT_EQ(connection.log(), (std::vector<std::string>{"setEffect", "applyModePreference"}));
    // The connection stores the processor as a VstIEffectInterface, so the comparison uses the
    // address of that base.
    EXPECT_EQ(connection.effect.load(), static_cast<VstIEffectInterface*>(processor));
    processor->notify(message("VST_DISCONNECT_MESSAGE_ID").get());
    EXPECT_EQ(processor->connection(), nullptr);
    EXPECT_EQ(connection.effect.load(), nullptr);
}

TEST_F(ProcessorTest, LettingTheConnectionGoUnlinksTheProcessor)
{
    link();
    // Removal clears the link on both sides, so neither object keeps a pointer to one that may go
    // away.
    ConnectionRegistry::instance().remove(&connection);
    EXPECT_EQ(processor->connection(), nullptr);
    EXPECT_EQ(connection.effect.load(), nullptr);
    processor->notify(connectMessage(&connection).get());
    EXPECT_EQ(processor->connection(), nullptr) << "no longer held by a controller";
    // Adds the connection back so that TearDown finds it registered, as in the other tests.
    ConnectionRegistry::instance().add(&connection);
}

TEST_F(ProcessorTest, ANullConnectMessageForgetsTheConnection)
{
    link();
    // A null address is no unknown connection to be ignored: it ends the present link, with the
    // same effect on both sides as the disconnect message.
    processor->notify(connectMessage(nullptr).get());
    EXPECT_EQ(processor->connection(), nullptr);
    EXPECT_EQ(connection.effect.load(), nullptr);
}

} // namespace
