// The instrument's own timing and the faults of the online phase, without
// the editor: answers that wait, dumps that leave block by block, step
// mode, unsolicited heart beats.

#include "tests/support/virtual_instrument/VirtualInstrument.h"
#include "tests/support/virtual_instrument/tests/Rig.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using TestSupport::Bytes;
using TestSupport::fromHex;
using ViTest::hexList;
using ViTest::Rig;
using namespace vi;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Collects what arrives, with the time, from whichever thread delivers it.
// It must outlive the instrument it listens to.
class Arrivals {
public:
    // The callback captures this object, which is why the object has to live longer than the
    // instrument. The port number is ignored.
    void listen(VirtualInstrument& instrument)
    {
        instrument.connect([this](std::span<const std::uint8_t> bytes, int) {
            std::lock_guard<std::mutex> guard(m_lock);
            // The time is read while the lock is held, so entries stand in the list in the order
            // of their times even if several threads deliver.
            m_arrivals.push_back({Clock::now(), Bytes(bytes.begin(), bytes.end())});
            m_changed.notify_all();
        });
    }

    struct Arrival {
        Clock::time_point at;
        Bytes bytes;
    };

    // Counts from the first arrival on, so later waits in a test must add what has come before.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return m_arrivals.size() >= count; });
    }

    std::vector<Arrival> all()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_arrivals;
    }

    // Goes through all(), which takes the lock and hands back a copy. Locking here as well would
    // lock the same mutex twice in one thread.
    std::vector<Bytes> bytes()
    {
        std::vector<Bytes> list;
        for (const Arrival& arrival : all())
            list.push_back(arrival.bytes);
        return list;
    }

    std::size_t size()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_arrivals.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Arrival> m_arrivals;
};

const Bytes kHeartBeatRequest = fromHex("F0 43 30 7F 1C 00 70 00 06 F7");
const Bytes kModeRequest = fromHex("F0 43 30 7F 1C 00 0A 00 01 F7");
const Bytes kIdentityRequest = fromHex("F0 7E 00 06 01 F7");

} // namespace

TEST(ViTiming, AnswersLeaveInOrderEachNoEarlierThanItsLatency)
{
    Config config;
    // Long against the 5 ms between the requests below: the third is sent about 10 ms after the
    // first, so the three answers are waiting at the same time and their order is put to the test.
    config.replyLatency = 30ms;
    Arrivals arrivals;
    VirtualInstrument instrument(config);
    arrivals.listen(instrument);

    std::vector<Clock::time_point> sent;
    for (const Bytes& request : {kHeartBeatRequest, kModeRequest, kIdentityRequest}) {
        // Read before the request is handed over, so the measured wait cannot come out shorter
        // than the real one.
        sent.push_back(Clock::now());
        instrument.fromEditor(request);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(arrivals.waitFor(3));
    const auto all = arrivals.all();
    EXPECT_EQ(arrivals.bytes(), hexList({"F0 43 10 7F 1C 00 70 00 06 00 F7", "F0 43 10 7F 1C 00 0A 00 01 03 F7",
                                         "F0 7E 7F 06 02 43 00 41 4D 06 02 00 00 7F F7"}));
    // Pairing arrival i with request i holds because the order was compared just above.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_GE(all[i].at - sent[i], 30ms) << i;

    // Without latency the answer is there when fromEditor returns (once
    // the worker is done with the delayed ones: flush waits for it).
    instrument.configure([](Config& c) { c.replyLatency = 0ms; });
    // Without this, an answer sent at once could meet the worker still busy with a delayed one,
    // and the count below would not be certain.
    instrument.flush();
    instrument.fromEditor(kHeartBeatRequest);
    // Checked without waiting: the answer must have been delivered by the time fromEditor
    // returned.
    EXPECT_EQ(arrivals.size(), 4u);
}

TEST(ViTiming, TheBlocksOfADumpKeepTheBulkIntervalApart)
{
    Config config;
    config.bulkInterval = 4ms;
    Arrivals arrivals;
    VirtualInstrument instrument(config);
    // The mode is set without a report, and before listening starts, so the first arrival belongs
    // to the dump. In this mode the request below brings 26 messages.
    instrument.setModeSilently(0);
    arrivals.listen(instrument);
    instrument.fromEditor(Codec::bulkRequest(0, {0x0E, 0x0F, 0x00}));
    ASSERT_TRUE(arrivals.waitFor(26));
    const auto all = arrivals.all();
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i].at - all[i - 1].at, 4ms) << i;

    // An event of the instrument's own goes after the dump, not into it.
    instrument.fromEditor(Codec::bulkRequest(0, {0x0E, 0x0F, 0x00}));
    instrument.sendHeartBeat();
    // The first dump's 26 messages, then 26 more and one heart beat: 53 in all. Had the heart beat
    // slipped into the dump, the last message would be one of the dump's.
    ASSERT_TRUE(arrivals.waitFor(26 + 27));
    EXPECT_EQ(Codec::classify(arrivals.bytes().back()).address, (Address{0x70, 0x00, 0x06}));
}

TEST(ViTiming, StepModeReleasesExactlyWhatIsAskedFor)
{
    Arrivals arrivals;
    VirtualInstrument instrument;
    instrument.setModeSilently(0);
    arrivals.listen(instrument);
    // From here on answers queue up until they are released, so the test sets the pace and needs
    // no clock.
    instrument.setStepMode(true);
    instrument.fromEditor(kHeartBeatRequest);
    instrument.fromEditor(kModeRequest);
    instrument.fromEditor(Codec::bulkRequest(0, {0x0E, 0x0F, 0x00}));
    EXPECT_EQ(arrivals.size(), 0u);
    // One heart beat, one mode answer and the dump's 26 messages make 28.
    EXPECT_EQ(instrument.queued(), 28u);

    // The messages are delivered within the call, and the return value tells how many left. The
    // counts below are therefore exact without a wait.
    EXPECT_EQ(instrument.releaseNext(2), 2u);
    EXPECT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(instrument.releaseNext(5), 5u);
    EXPECT_EQ(arrivals.size(), 7u);
    // Seven have left, so flush sends the remaining 21.
    instrument.flush();
    EXPECT_EQ(arrivals.size(), 28u);
    // With an empty queue the call returns what it released, 0, and not the 3 asked for.
    EXPECT_EQ(instrument.releaseNext(3), 0u);

    // Switched off, what waits leaves, and answers go at once again.
    instrument.fromEditor(kHeartBeatRequest);
    EXPECT_EQ(arrivals.size(), 28u);
    // The waiting answer leaves before this call returns, hence 29 directly afterwards.
    instrument.setStepMode(false);
    EXPECT_EQ(arrivals.size(), 29u);
    instrument.fromEditor(kHeartBeatRequest);
    EXPECT_EQ(arrivals.size(), 30u);
}

TEST(ViTiming, HeartBeatsComeUnaskedAtTheirInterval)
{
    Config config;
    config.heartBeatInterval = 10ms;
    Arrivals arrivals;
    VirtualInstrument instrument(config);
    arrivals.listen(instrument);
    ASSERT_TRUE(arrivals.waitFor(3));
    const auto all = arrivals.all();
    // Unasked heart beats come from address 70 01 00, whereas the requests in this file use 70 00
    // 06.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(all[i].bytes, fromHex("F0 43 10 7F 1C 00 70 01 00 00 F7"));
    // The gap between the second and third beats is the one measured; the sleepless start is left
    // out of it.
    EXPECT_GE(all[2].at - all[1].at, 10ms);

    instrument.configure([](Config& c) { c.heartBeatInterval = 0ms; });
    // Taken after configure has returned. The 40 ms that follow would have room for about four
    // more beats at the old interval.
    const std::size_t stopped = arrivals.size();
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(arrivals.size(), stopped);
}

// The fault actions of the online phase, each on what one message brings.
TEST(ViFaults, OnlineActionsDoWhatTheySay)
{
    // Builds a match for outgoing messages. Without a kind it fits messages of any kind, and
    // without addresses the range runs from 00 00 00 to 7F 7F 7F.
    const auto out = [](std::optional<Kind> kind, Address first = {}, Address last = {0x7F, 0x7F, 0x7F}) {
        return FaultMatch{Direction::Out, kind, first, last};
    };
    const auto in = [](std::optional<Kind> kind) { return FaultMatch{Direction::In, kind}; };
    const Address heartBeat{0x70, 0x00, 0x06};
    const Address mode{0x0A, 0x00, 0x01};
    // Holds the fault, the mode to start in, the one message fed, what must come out, and the mode
    // afterwards. The last tells a lost answer from a change that was not made.
    struct Case {
        const char* what;
        FaultRule rule;
        std::uint8_t mode;
        Bytes in;
        std::vector<Bytes> out;
        std::uint8_t modeAfter;
    };
    // Where a fault bites shows in the bytes and in the mode. With silence(echo) a request for
    // mode 0 brings no answer, yet the mode becomes 0; with RefuseMode the answer reports 03 and
    // the mode stays 3. ReportMode{1} alters the report alone: 01 goes out while the mode is 3.
    // WrongDevice{5} turns the third byte from 10 into 15, and DetachAfter{4} lets F0 43 10 7F
    // through.
    const Case cases[] = {
        {"silent heart beat",
         {out(Kind::ParameterChange, heartBeat, heartBeat), fault::Silence{}},
         3,
         kHeartBeatRequest,
         {},
         3},
        {"silent identity", {out(Kind::IdentityReply), fault::Silence{}}, 3, kIdentityRequest, {}, 3},
        {"parameter requests ignored", {in(Kind::ParameterRequest), fault::Silence{}}, 3, kModeRequest, {}, 3},
        {"bulk requests ignored",
         {in(Kind::BulkRequest), fault::Silence{}},
         3,
         Codec::bulkRequest(0, {0x00, 0x00, 0x00}),
         {},
         3},
        {"silent acknowledge", {out(Kind::Acknowledge), fault::Silence{}}, 3, Codec::endBlock(0), {}, 3},
        {"silence(heart beat)", silence(Answer::HeartBeat), 3, kHeartBeatRequest, {}, 3},
        {"silence(identity)", silence(Answer::Identity), 3, kIdentityRequest, {}, 3},
        {"silence(parameter request)", silence(Answer::ParameterRequest), 3, kModeRequest, {}, 3},
        {"silence(bulk request)", silence(Answer::BulkRequest), 3, Codec::bulkRequest(0, {0x00, 0x00, 0x00}), {}, 3},
        {"silence(acknowledge)", silence(Answer::Acknowledge), 3, Codec::endBlock(0), {}, 3},
        {"silence(echo): the change is made",
         silence(Answer::Echo),
         3,
         fromHex("F0 43 40 7F 1C 00 0A 00 01 00 F7"),
         {},
         0},
        {"silence(echo) leaves answers", silence(Answer::Echo), 3, kModeRequest,
         hexList({"F0 43 10 7F 1C 00 0A 00 01 03 F7"}), 3},
        {"silent echo",
         {out(Kind::ParameterChange, {0x37, 0x00, 0x01}, {0x37, 0x0F, 0x03}), fault::Silence{}},
         3,
         fromHex("F0 43 40 7F 1C 00 37 02 03 05 F7"),
         {},
         3},
        {"mode change refused",
         {in(std::nullopt), fault::RefuseMode{}},
         3,
         fromHex("F0 43 40 7F 1C 00 0A 00 01 00 F7"),
         hexList({"F0 43 10 7F 1C 00 0A 00 01 03 F7"}),
         3},
        {"another mode reported",
         {out(Kind::ParameterChange, mode, mode), fault::ReportMode{1}},
         3,
         kModeRequest,
         hexList({"F0 43 10 7F 1C 00 0A 00 01 01 F7"}),
         3},
        {"another device",
         {out(std::nullopt), fault::WrongDevice{5}},
         3,
         kHeartBeatRequest,
         hexList({"F0 43 15 7F 1C 00 70 00 06 00 F7"}),
         3},
        {"a stray acknowledge",
         {out(std::nullopt), fault::StrayAck{}},
         3,
         kHeartBeatRequest,
         hexList({"F0 43 10 7F 1C 00 70 00 06 00 F7", "F0 43 60 02 F7"}),
         3},
        {"cut before F7",
         {out(std::nullopt), fault::CutBeforeF7{}},
         3,
         kHeartBeatRequest,
         hexList({"F0 43 10 7F 1C 00 70 00 06 00"}),
         3},
        {"twice",
         {out(std::nullopt), fault::Duplicate{}},
         3,
         kHeartBeatRequest,
         hexList({"F0 43 10 7F 1C 00 70 00 06 00 F7", "F0 43 10 7F 1C 00 70 00 06 00 F7"}),
         3},
        {"unplugged after 4 bytes",
         {out(std::nullopt), fault::DetachAfter{4}},
         3,
         kHeartBeatRequest,
         hexList({"F0 43 10 7F"}),
         3},
    };
    for (const Case& c : cases) {
        // Each case gets its own instrument, since injected faults stay in place and an unplugged
        // one sends nothing more.
        Rig rig;
        rig.instrument.setModeSilently(c.mode);
        rig.instrument.inject(c.rule);
        EXPECT_EQ(rig.feed(c.in), c.out) << c.what;
        EXPECT_EQ(rig.instrument.mode(), c.modeAfter) << c.what;
    }

    // Unplugged, nothing more leaves until the instrument is connected again.
    Rig rig;
    // The fault matches the heart beat's address alone. The silence after the mode request is
    // therefore due to the unplugging and not to a second match.
    rig.instrument.inject({out(std::nullopt, heartBeat, heartBeat), fault::DetachAfter{4}});
    rig.feed(kHeartBeatRequest);
    EXPECT_TRUE(rig.feed(kModeRequest).empty());
    rig.instrument.clearFaults();
    // The new receiver fills the same list that feed clears and returns, so feed keeps working as
    // before; the port numbers are no longer noted.
    rig.instrument.connect(
        [&](std::span<const std::uint8_t> bytes, int) { rig.sent.emplace_back(bytes.begin(), bytes.end()); });
    EXPECT_EQ(rig.feed(kModeRequest).size(), 1u);
}

TEST(ViFaults, ADelayHoldsBackItsMessageAndAllAfterIt)
{
    Arrivals arrivals;
    VirtualInstrument instrument;
    arrivals.listen(instrument);
    const Address heartBeat{0x70, 0x00, 0x06};
    // Just the heart beat is delayed. The mode answer matches no rule, but it must queue behind
    // the delayed message or it would overtake it.
    instrument.inject({FaultMatch{Direction::Out, Kind::ParameterChange, heartBeat, heartBeat}, fault::Delay{30ms}});
    const auto sent = Clock::now();
    instrument.fromEditor(kHeartBeatRequest);
    instrument.fromEditor(kModeRequest);
    // Both calls have returned and nothing has left, which shows that the undelayed answer is held
    // back too.
    EXPECT_EQ(arrivals.size(), 0u);
    ASSERT_TRUE(arrivals.waitFor(2));
    const auto all = arrivals.all();
    EXPECT_EQ(Codec::classify(all[0].bytes).address, heartBeat);
    EXPECT_GE(all[0].at - sent, 30ms);
    EXPECT_GE(all[1].at, all[0].at);
}

TEST(ViEvents, ABurstSendsEveryValueInOrder)
{
    Rig rig;
    const std::uint8_t values[] = {0x10, 0x20, 0x30, 0x7F};
    // The first argument is the part, seen as 02 in the address 37 02 0E. The four values go out
    // one by one, none merged with its neighbour.
    rig.instrument.sendBurst(2, values);
    EXPECT_EQ(rig.sent, hexList({"F0 43 10 7F 1C 00 37 02 0E 10 F7", "F0 43 10 7F 1C 00 37 02 0E 20 F7",
                                 "F0 43 10 7F 1C 00 37 02 0E 30 F7", "F0 43 10 7F 1C 00 37 02 0E 7F F7"}));
    // The burst also changes the memory, which ends with the last value sent.
    EXPECT_EQ(rig.instrument.memory().read({0x37, 0x02, 0x0E}, 1), std::vector<std::uint8_t>{0x7F});
}
