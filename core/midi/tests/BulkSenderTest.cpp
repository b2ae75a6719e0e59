// Before Qt: the instrument has a member named like Qt's emit keyword.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/midi/BulkSender.h"
#include "core/midi/tests/support/RecordingFacade.h"
#include "core/midi/tests/support/RecordingMemory.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using CoreMidiTesting::RecordingFacade;
using CoreMidiTesting::RecordingMemory;
using namespace std::chrono_literals;

namespace {

// Gives each test a Qt application, a recording memory that starts offline, and waits shortened to
// 10 or 100 ms so that time-outs can be played through in real time.
class CoreMidi : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<QApplication>(argc, argv);
        memory = RecordingMemory::make(false);
        memory->timing().identityReplyWaitMs = 100;
        memory->timing().identityHeartBeatWaitMs = 100;
        memory->timing().bulkSenderPollMs = 10;
        memory->timing().guiWaitSliceMs = 10;
    }
    void TearDown() override
    {
        // The memory is released while the application still exists; the senders and identity
        // objects that use it are locals of the test bodies and are gone by now.
        memory->Release();
        app.reset();
    }

    // Compares whole recorded lines, arguments included, so "queueBulkBlock 3 7" counts that one
    // job and not job 8 of the same batch.
    int count(const std::string& call) const
    {
        const auto calls = memory->calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Polls every 5 ms without running the Qt event loop, so a helper thread can call it. The
    // count after the loop catches a call recorded just as the limit ran out.
    bool waitForCall(const std::string& call, std::chrono::milliseconds limit) const
    {
        QElapsedTimer clock;
        clock.start();
        while (count(call) == 0 && clock.elapsed() < limit.count())
            std::this_thread::sleep_for(5ms);
        return count(call) > 0;
    }

    // QApplication keeps references to argc and argv, so they are members, declared before app and
    // therefore destroyed after it. The name fills its array exactly: 21 characters and the
    // terminating zero.
    int argc = 1;
    char name[22] = "core_midi_timer_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    SettingsSandbox settings;
    RecordingMemory* memory = nullptr;
};

int identityRequests(const RecordingMemory& memory)
{
    const std::vector<std::uint8_t> request(std::begin(CIdentityRequest::kRequest),
                                            std::end(CIdentityRequest::kRequest));
    const auto sent = memory.sent();
    return static_cast<int>(std::count(sent.begin(), sent.end(), request));
}

} // namespace

TEST_F(CoreMidi, IdentityRepliesAreTakenOnlyWhenTheyFit)
{
    // Bytes 8 and 9 are the member code and are zero in this template. In the cases the
    // instrument's config supplies the code; the idle check at the end writes 4D 06 there by hand.
    const std::vector<std::uint8_t> fifteen = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xF7};
    // A reply of the right length with an unknown member code is refused and reported as incorrect
    // hardware; one of the wrong length is refused without a report.
    const struct {
        const char* name;
        std::array<std::uint8_t, 2> member;
        std::vector<std::uint8_t> reply;
        bool taken;
        int version;   // -1: none reported
        int incorrect; // emitIncorrectHardware
    } cases[] = {
        {"the instrument's reply", {0x4D, 0x06}, fifteen, true, 2, 0},
        {"the other model", {0x4C, 0x06}, fifteen, true, 2, 0},
        {"another family member", {0x4E, 0x06}, fifteen, false, -1, 1},
        {"14 bytes", {0x4D, 0x06}, std::vector<std::uint8_t>(fifteen.begin() + 1, fifteen.end()), false, -1, 0},
        {"16 bytes",
         {0x4D, 0x06},
         [&] {
             auto longer = fifteen;
             // The extra byte goes inside the message, so F0 and F7 still frame it and the length
             // is what rules it out.
             longer.insert(longer.begin() + 5, 0x00);
             return longer;
         }(),
         false,
         -1,
         0},
    };
    for (const auto& c : cases) {
        vi::Config config;
        config.memberCode = c.member;
        config.identityTemplate = c.reply;
        vi::VirtualInstrument instrument(config);
        CIdentityRequest identity(memory);
        QSignalSpy versions(&identity, &CIdentityRequest::emitMachineVersion);
        QSignalSpy incorrect(&identity, &CIdentityRequest::emitIncorrectHardware);
        std::vector<bool> taken;
        instrument.connect([&](std::span<const std::uint8_t> bytes, int) {
            taken.push_back(identity.takeReply(static_cast<int>(bytes.size()), bytes.data()));
        });
        // The reply arrives inside requestIdentity: the memory hands the request to the
        // instrument, whose answer goes straight to takeReply. The checks below therefore need no
        // event loop.
        memory->setSink([&](std::span<const std::uint8_t> bytes) { instrument.fromEditor(bytes); });
        identity.requestIdentity();
        // The sink refers to this round's instrument, so it is removed before that instrument is
        // destroyed.
        memory->setSink(nullptr);
        ASSERT_EQ(taken.size(), 1u) << c.name;
        EXPECT_EQ(taken[0], c.taken) << c.name;
        EXPECT_EQ(versions.count(), c.version < 0 ? 0 : 1) << c.name;
        if (c.version >= 0) {
            EXPECT_EQ(versions.at(0).at(0).toInt(), c.version) << c.name;
            EXPECT_EQ(identity.machineVersion(), c.version) << c.name;
            EXPECT_FALSE(identity.takeReply(static_cast<int>(c.reply.size()), c.reply.data()))
                << c.name << ": a second reply finds nobody waiting";
        }
        EXPECT_EQ(incorrect.count(), c.incorrect) << c.name;
        memory->clear();
    }

    CIdentityRequest idle(memory);
    auto reply = fifteen;
    reply[8] = 0x4D;
    reply[9] = 0x06;
    EXPECT_FALSE(idle.takeReply(static_cast<int>(reply.size()), reply.data())) << "nothing was asked";
    EXPECT_FALSE(idle.takeReply(15, nullptr));
}

TEST_F(CoreMidi, NoReplyToTwoRequestsIsOneTimeOut)
{
    CIdentityRequest identity(memory);
    QSignalSpy errors(&identity, &CIdentityRequest::emitTimeOutErr);
    identity.requestIdentity();
    // Each request waits 100 ms: the first time-out asks again, the second reports the error. 700
    // ms leaves room for both, and qWait runs the event loop meanwhile.
    QTest::qWait(700);
    EXPECT_EQ(identityRequests(*memory), 2) << "asked twice";
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::TimeOut);
    EXPECT_FALSE(identity.identityWaiting());
}

TEST_F(CoreMidi, NoHeartBeatIsOneTimeOutAndNoRequest)
{
    memory->setQObject(new RecordingFacade(memory));
    CIdentityRequest identity(memory);
    QSignalSpy errors(&identity, &CIdentityRequest::emitTimeOutErr);
    identity.startActiveSense();
    EXPECT_TRUE(identity.activeSenseWaiting());
    QTest::qWait(700);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::TimeOut);
    EXPECT_TRUE(memory->sent().empty());

    // With a heart beat the identity is asked instead.
    memory->clear();
    identity.startActiveSense();
    // The heart beat ends the wait and sends the request within this call, so the count can be
    // taken at once.
    identity.onHeartBeat();
    EXPECT_FALSE(identity.activeSenseWaiting());
    EXPECT_EQ(identityRequests(*memory), 1);
}

TEST_F(CoreMidi, OfflineTheQueuedJobsAreDropped)
{
    CSynchronousBulkSender sender(memory);
    EXPECT_TRUE(sender.queueBulk(3, 7));
    EXPECT_TRUE(sender.queueBulk(3, 8));
    EXPECT_EQ(sender.pendingCount(), 2);
    // The memory has not been set online yet, so the batch is discarded: the queue empties
    // although no block reaches the assistant.
    sender.sendAndWait();
    EXPECT_EQ(sender.pendingCount(), 0);
    EXPECT_EQ(count("queueBulkBlock 3 7"), 0);
    EXPECT_TRUE(memory->sent().empty());

    // Nothing queued: returns at once.
    memory->setOnline(2);
    QElapsedTimer clock;
    clock.start();
    sender.sendAndWait();
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(CoreMidi, OnlineTheJobsGoToTheBulkAssistantInOrder)
{
    memory->setOnline(2);
    memory->timing().bulkSenderLimitMs = 5000;
    CSynchronousBulkSender sender(memory);
    for (int number : {7, 8, 9})
        ASSERT_TRUE(sender.queueBulk(4, number));
    // Forgets what was recorded up to here, so that the list compared below begins with the batch
    // itself.
    memory->clear();
    std::thread ender([&] {
        if (waitForCall("transmitNextBulkBlock", 3000ms))
            sender.bulkEnded(false);
    });
    // sendAndWait blocks this thread, so the end has to come from the other one, which holds it
    // back until the transmit call is recorded. If that call never came, the 5000 ms limit would
    // end the wait and the 3000 ms check would fail.
    QElapsedTimer clock;
    clock.start();
    sender.sendAndWait();
    ender.join();
    EXPECT_LT(clock.elapsed(), 3000) << "the end ends the wait";
    // All jobs are queued before a single transmit starts them. The failed end adds cancelBulk,
    // which comes before endBulk gives the bracket back.
    const std::vector<std::string> expected = {"beginBulk",
                                               "queueBulkBlock 4 7",
                                               "queueBulkBlock 4 8",
                                               "queueBulkBlock 4 9",
                                               "transmitNextBulkBlock",
                                               "waitReceiveIdle",
                                               "cancelBulk",
                                               "endBulk"};
    EXPECT_EQ(memory->calls(), expected);
    EXPECT_EQ(memory->online(), 0) << "a failed batch drops the editor offline";
}

TEST_F(CoreMidi, WithoutAnEndTheWaitEndsAtTheLimit)
{
    memory->setOnline(2);
    memory->timing().bulkSenderLimitMs = 300;
    CSynchronousBulkSender sender(memory);
    ASSERT_TRUE(sender.queueBulk(1, 2));
    QElapsedTimer clock;
    clock.start();
    sender.sendAndWait();
    // The lower bound leaves 10 ms of tolerance below the 300 ms limit.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 2000);

    // Told twice, from two threads: the batch ends once.
    std::thread first([&] { sender.bulkEnded(true); });
    std::thread second([&] { sender.bulkEnded(true); });
    first.join();
    second.join();
    // One cancelBulk in total covers the limit running out and both late ends. None of them counts
    // as a failed batch, so the editor stays online.
    EXPECT_EQ(count("cancelBulk"), 1);
    EXPECT_EQ(memory->online(), 2);
}

TEST_F(CoreMidi, QueueingGivesUpWhenTheBracketStaysTaken)
{
    memory->timing().bulkSenderLimitMs = 200;
    memory->holdBulk(true);
    CSynchronousBulkSender sender(memory);
    QElapsedTimer clock;
    clock.start();
    // While the bracket is held, queueBulk keeps trying up to the 200 ms limit, then returns false
    // and leaves no job behind.
    EXPECT_FALSE(sender.queueBulk(1, 1));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(sender.pendingCount(), 0);

    // run() gives up too, drops its jobs and wakes the waiter.
    memory->holdBulk(false);
    // Queueing needs the bracket too, so it is free for this one call and held again before
    // sending.
    ASSERT_TRUE(sender.queueBulk(1, 1));
    // Offline, the job would be dropped for that reason alone and the test would not show the
    // sender giving up.
    memory->setOnline(2);
    memory->holdBulk(true);
    clock.restart();
    sender.sendAndWait();
    EXPECT_LT(clock.elapsed(), 2000);
    // Waits for the sender's thread to finish, so the pending count below is read after run() has
    // done its clearing.
    ASSERT_TRUE(sender.wait(2000));
    EXPECT_EQ(sender.pendingCount(), 0);
    EXPECT_EQ(count("queueBulkBlock 1 1"), 0);
}
