// Before Qt: the instrument has a member named like Qt's emit keyword.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "core/midi/SyncManager.h"
#include "core/midi/tests/support/RecordingFacade.h"
#include "core/midi/tests/support/RecordingMemory.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/sysex/Dialect.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using CoreMidiTesting::RecordingFacade;
using CoreMidiTesting::RecordingMemory;
using N4VEditorMidi::Address;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

// The device number used on both sides, in the editor's preferences and in the instrument. It goes
// into the third byte of a message: 0x10 | 3 gives 0x13 for a parameter change.
constexpr int kDevice = 3;

// Builds a parameter change: nine bytes up to the address, the data, then F7. The first data byte
// is at index 9; with no data, F7 itself stands there, which some dispatcher cases use.
Bytes change(Address address, std::initializer_list<std::uint8_t> data, int device = kDevice)
{
    Bytes bytes{0xF0,        0x43,      static_cast<std::uint8_t>(0x10 | device), 0x7F, 0x1C, 0x00, address.hi,
                address.mid, address.lo};
    bytes.insert(bytes.end(), data);
    bytes.push_back(0xF7);
    return bytes;
}

// A bulk dump of the block with data; a wrong checksum when asked.
Bytes bulk(Address address, const Bytes& data, bool goodSum = true)
{
    // The count covers the 0x00, the three address bytes and the data, hence the 4: 20 data bytes
    // give 24. Header bytes before the 0x00, checksum and F7 are not counted.
    const std::uint32_t count = static_cast<std::uint32_t>(data.size()) + 4;
    Bytes bytes{0xF0,
                0x43,
                kDevice,
                0x7F,
                0x1C,
                N4VEditorMidi::Dialect::bulkCountHigh(count),
                N4VEditorMidi::Dialect::bulkCountLow(count),
                0x00,
                address.hi,
                address.mid,
                address.lo};
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Holds the checksum's place, so that length is final when the sum is computed. It is
    // overwritten below at length - 2, just before F7.
    bytes.push_back(0x00);
    bytes.push_back(0xF7);
    const int length = static_cast<int>(bytes.size());
    bytes[length - 2] = N4VEditorMidi::Dialect::bulkCheckSum(length, bytes.data());
    // Flipping the lowest bit makes the sum wrong by one while bit 7 stays as it was, so the byte
    // does not turn into a status byte.
    if (!goodSum)
        bytes[length - 2] ^= 0x01;
    return bytes;
}

// A name-list block of length bytes whose name i is "Name i" padded with
// blanks; name 0 carries a control character.
Bytes nameBlock(Address address, int length)
{
    // The frame around the data takes 13 bytes: 11 up to the address, the checksum and F7. A
    // length of 460 leaves 447, which is 15 names of 28 bytes and 27 bytes of the last. The length
    // must be at least 13.
    Bytes data(static_cast<std::size_t>(length - 13), ' ');
    for (int i = 0; i < 16; ++i) {
        const std::string name = "Name " + std::to_string(i);
        for (std::size_t c = 0; c < name.size() && i * 28 + c < data.size(); ++c)
            data[static_cast<std::size_t>(i * 28) + c] = static_cast<std::uint8_t>(name[c]);
    }
    // Index 1 is the "a" of "Name 0", so the name arrives as "N", a control character and "me 0";
    // a handler that blanks it stores "N me 0".
    data[1] = 0x07;
    return bulk(address, data);
}

// Keeps the names of the name-list blocks.
class NamingReceive : public CMidiReceive {
public:
    using CMidiReceive::CMidiReceive;
    // Keyed by kind and number. The map is ordered, so with one kind stored its first and last
    // entries are the lowest and highest name numbers.
    std::map<std::pair<int, int>, QByteArray> names;

protected:
    bool storeListName(int kind, int number, const QByteArray& name) override
    {
        names[{kind, number}] = name;
        return true;
    }
};

// Blocks the parameter model's first call until released.
class ModelGate {
public:
    // The hook captures this object, so it must not stay installed after the gate is gone; the
    // destructor takes care of that. The gate must also end before the memory does.
    explicit ModelGate(RecordingMemory& memory)
        : m_memory(memory)
    {
        memory.setModelHook([this](std::span<const std::uint8_t>) {
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_inside;
            m_entered = true;
            m_changed.notify_all();
            // The wait gives up the lock while it blocks, so waitEntered and open can take it.
            // Once open, later calls pass straight through, since m_open is never set back.
            m_changed.wait(lock, [this] { return m_open; });
            --m_inside;
            m_changed.notify_all();
        });
    }
    // A receive thread still inside the hook leaves it before the gate goes.
    ~ModelGate()
    {
        // The hook is removed before the gate is opened, so that later messages don't enter it.
        // Waiting for m_inside to reach 0 then keeps the mutex and the condition variable alive
        // for a call still on its way out.
        m_memory.setModelHook({});
        std::unique_lock<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_inside == 0; });
    }
    bool waitEntered()
    {
        // Gives false after five seconds instead of hanging the run when no message reaches the
        // model.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, 5s, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    RecordingMemory& m_memory;
    // Guards m_inside, m_entered and m_open, which are shared by the test and the receive thread.
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_inside = 0;
    bool m_entered = false;
    bool m_open = false;
};

// Joins the receive object, a recording memory and a virtual instrument in a loop: what the memory
// sends goes to the instrument, and its answers on the editor port come back through feed. All of
// it runs on the calling thread, so a test can check results right after a call. The derived
// thread fixture replaces feed by real queues.
class ReceivePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application is made first and destroyed last, as the facade, the signal spies and
        // queued signals are Qt objects that work under it.
        app = std::make_unique<QApplication>(argc, argv);
        memory = RecordingMemory::make(true);
        memory->MAPI_prefs()->setValue(0, kDevice);
        memory->timing().quietWindowMs = 150;
        memory->timing().receiveIdleLimitMs = 10000;
        facade = new RecordingFacade(memory);
        memory->setQObject(facade);
        receive = std::make_unique<NamingReceive>(memory, facade);
        vi::Config config;
        config.deviceSetting = kDevice;
        instrument = std::make_unique<vi::VirtualInstrument>(config);
        // Messages on ports other than the editor port are dropped here, so the handlers see just
        // what the editor would read.
        instrument->connect([this](std::span<const std::uint8_t> bytes, int port) {
            if (port == vi::VirtualInstrument::kEditorPort)
                feed(Bytes(bytes.begin(), bytes.end()));
        });
        memory->setSink([this](std::span<const std::uint8_t> bytes) { instrument->fromEditor(bytes); });
    }
    void TearDown() override
    {
        // The order matters: the sink's lambda uses the instrument and the memory holds a plain
        // pointer to the identity request, so both links are cut before those objects go. The
        // receive object uses the memory and goes before its Release.
        memory->setSink({});
        memory->setIdentityRequest(nullptr);
        identity.reset();
        instrument.reset();
        receive.reset();
        memory->Release();
        app.reset();
    }

    // What the receive entry does with a system-exclusive message, without
    // the threads: both handlers, the heart beat only the first.
    void feed(const Bytes& bytes)
    {
        const int length = static_cast<int>(bytes.size());
        receive->preMidiReceive(length, bytes.data(), false);
        // The address is in bytes 6 to 8, and the length test comes first so that they can be
        // read. 70 01 00 and 70 00 06 are the two heart beats; for example 70 00 08 still goes on
        // to midiReceive.
        const bool heartBeat = length >= 10 && bytes[6] == 0x70 &&
                               ((bytes[7] == 0x01 && bytes[8] == 0x00) || (bytes[7] == 0x00 && bytes[8] == 0x06));
        if (!heartBeat)
            receive->midiReceive(length, bytes.data(), false);
    }
    int count(const std::string& call) const
    {
        // Compares whole strings: a recorded call must match with its arguments, so "queueBulk"
        // would not count a "queueBulk 0".
        const auto calls = memory->calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    int state(int param) { return memory->MAPI_getIndParam(202, static_cast<std::int16_t>(param), 0); }
    void setState(int param, int value)
    {
        memory->MAPI_setIndParam(202, static_cast<std::int16_t>(param), 0, value, 0, IMemAPI::ePostNotify);
    }

    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // members declared before app rather than locals of SetUp.
    int argc = 1;
    char name[24] = "core_midi_receive_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    SettingsSandbox settings;
    RecordingMemory* memory = nullptr;
    RecordingFacade* facade = nullptr; // owned by the memory
    std::unique_ptr<NamingReceive> receive;
    std::unique_ptr<vi::VirtualInstrument> instrument;
    std::unique_ptr<CIdentityRequest> identity;
};

} // namespace

// --- Dispatcher -------------------------------------------------------------

TEST_F(ReceivePath, DispatchFollowsDeviceNumberOnlineStateAndBulkBracket)
{
    // Reaching the model and being reported are checked apart, because they are independent: a
    // change for another device is reported but not stored, and one without a data byte is stored
    // but not reported.
    struct Case {
        const char* what;
        Bytes message;
        int online;
        bool transmitting;
        bool reachesModel;
        bool reported;
    };
    // The device case carries 0x10 where 0x13 is expected. Addresses starting with 00 or 64 get
    // through offline while a transfer runs, but not outside one; an ordinary change needs the
    // online state 2. A change with no data has F7 at byte 9, and 0x80 is no data byte either, so
    // there is no value to report.
    const Case cases[] = {
        {"another device", change({0x37, 0x00, 0x0E}, {5}, 0), 2, false, false, true},
        {"ordinary change offline", change({0x37, 0x00, 0x0E}, {5}), 1, false, false, true},
        {"ordinary change online", change({0x37, 0x00, 0x0E}, {5}), 2, false, true, true},
        {"system parameter in a transfer, offline", change({0x00, 0x00, 0x01}, {5}), 0, true, true, true},
        {"system parameter offline", change({0x00, 0x00, 0x01}, {5}), 0, false, false, true},
        {"extra parameter in a transfer, offline", change({0x64, 0x01, 0x00}, {1}), 0, true, true, true},
        {"extra parameter offline", change({0x64, 0x01, 0x00}, {1}), 0, false, false, true},
        {"short message in a transfer", {0xF0, 0x43, 0x13, 0x00, 0xF7}, 0, true, false, false},
        {"change without data byte", change({0x37, 0x00, 0x0E}, {}), 2, false, true, false},
        {"change whose byte 9 is no data byte", change({0x37, 0x00, 0x0E}, {0x80}), 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory->setOnline(c.online);
        if (c.transmitting) {
            ASSERT_TRUE(memory->beginBulk());
        }
        // Made anew for each case, so its count starts at 0; the model's messages pile up over the
        // cases, so those are compared with the number before the call.
        QSignalSpy reports(receive.get(), &CMidiReceive::parameterChangeReceive);
        const std::size_t before = memory->modelMessages().size();
        feed(c.message);
        EXPECT_EQ(memory->modelMessages().size() - before, c.reachesModel ? 1u : 0u);
        EXPECT_EQ(reports.count(), c.reported ? 1 : 0);
        if (c.transmitting)
            memory->endBulk();
    }
}

TEST_F(ReceivePath, IgnoredAddressesAreDroppedYetReported)
{
    memory->setOnline(2);
    const Address address{0x37, 0x02, 0x0E};
    // Adding the address twice must leave one entry, or the single removal further down would
    // still leave it ignored.
    receive->setIgnoreParameterChangeAddress(address, true);
    receive->setIgnoreParameterChangeAddress(address, true);
    QSignalSpy reports(receive.get(), &CMidiReceive::parameterChangeReceive);
    feed(change(address, {9}));
    EXPECT_TRUE(memory->modelMessages().empty());
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).value<Address>(), address);
    EXPECT_EQ(reports.at(0).at(1).toInt(), 9);

    receive->setIgnoreParameterChangeAddress(address, false);
    EXPECT_TRUE(receive->ignoredAddresses().isEmpty()) << "added twice, removed once: gone";
    feed(change(address, {9}));
    EXPECT_EQ(memory->modelMessages().size(), 1u);
}

TEST_F(ReceivePath, AcknowledgesStepTheTransferAtTheExpectedCount)
{
    const Bytes acknowledge{0xF0, 0x43, 0x60 | kDevice, 0x02, 0xF7};
    // The step happens when the count equals 2: the first acknowledgement is too early, the second
    // triggers it, and the third is beyond it and must not ask for another block.
    receive->setExpectedReplyNum(2);
    feed(acknowledge);
    EXPECT_EQ(count("transmitNextBulkBlock"), 0);
    feed(acknowledge);
    EXPECT_EQ(count("transmitNextBulkBlock"), 1);
    feed(acknowledge);
    EXPECT_EQ(count("transmitNextBulkBlock"), 1);
}

TEST_F(ReceivePath, NotesReachTheFacadeAndVelocityZeroIsANoteOff)
{
    QSignalSpy ons(facade, &N4VQObject::noteOn);
    QSignalSpy offs(facade, &N4VQObject::noteOff);
    // The low half of the first byte is the channel: 0x91, 60, 64 is reported as 1, 60, 64. Of the
    // five messages, 0xA0 is neither note on nor note off and the last one lacks its velocity, so
    // those two give no signal, yet midiReceive still returns true.
    const Bytes notes[] = {{0x91, 60, 64}, {0x92, 61, 0}, {0x83, 62, 30}, {0xA0, 60, 10}, {0x90, 60}};
    for (const Bytes& note : notes)
        EXPECT_TRUE(receive->midiReceive(static_cast<int>(note.size()), note.data(), true));
    ASSERT_EQ(ons.count(), 1);
    EXPECT_EQ(ons.at(0), (QList<QVariant>{1, 60, 64}));
    ASSERT_EQ(offs.count(), 2);
    EXPECT_EQ(offs.at(0), (QList<QVariant>{2, 61, 0}));
    EXPECT_EQ(offs.at(1), (QList<QVariant>{3, 62, 30}));
}

// --- Handlers -------------------------------------------------------------------

TEST_F(ReceivePath, HeartBeatBringsTheInstrumentInAndAsksForItsModeOnce)
{
    identity = std::make_unique<CIdentityRequest>(memory);
    memory->setIdentityRequest(identity.get());
    struct Case {
        int pendingModeChanges;
        bool asksForMode;
    };
    // With no mode change pending the heart beat leads to a request for the mode; with two pending
    // it does not. In both cases the editor goes online and one synchronisation is offered.
    for (const Case& c : {Case{0, true}, Case{2, false}}) {
        SCOPED_TRACE(c.pendingModeChanges);
        memory->setOnline(0);
        receive->clearModeChageCount();
        receive->clearModeChangeInit();
        for (int i = 0; i < c.pendingModeChanges; ++i)
            receive->modechangeCountInc();
        // Clears what the set-up recorded, so the lists below hold just what the heart beat
        // caused. The facade's start counter is not cleared and is therefore compared with its
        // earlier value.
        memory->clear();
        const int starts = facade->heartBeatStarts();
        instrument->sendHeartBeat();
        EXPECT_EQ(memory->online(), 1);
        EXPECT_GT(facade->heartBeatStarts(), starts);
        // A parameter request to device 3 (0x30 | 3 = 0x33) for address 0A 00 01, the instrument's
        // mode.
        const Bytes modeRequest{0xF0, 0x43, 0x33, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0xF7};
        EXPECT_EQ(memory->sent(), c.asksForMode ? std::vector<Bytes>{modeRequest} : std::vector<Bytes>{});
        EXPECT_EQ(count("offerSync 000"), 1);

        // Present already: a second heart beat sends and offers nothing.
        memory->clear();
        instrument->sendHeartBeat(true);
        EXPECT_TRUE(memory->sent().empty());
        EXPECT_EQ(count("offerSync 000"), 0);
    }
}

TEST_F(ReceivePath, ModeReportsFollowTheOnlineState)
{
    struct Case {
        const char* what;
        int online;
        int editorMode;
        std::uint8_t reported;
        int modeAfter;
        std::vector<std::string> calls;
    };
    // State 2 takes the reported mode in all four cases, while state 1, the editor's own mode,
    // follows only when online and the mode is one the editor has. A report of 1 therefore leaves
    // the editor at 0, and an equal mode causes no calls.
    const Case cases[] = {
        {"online, a mode the editor has not", 2, 0, 1, 0, {"leaveCompareAndAudition", "emitCancelCompare"}},
        {"online, another editor mode", 2, 0, 2, 2, {"leaveCompareAndAudition", "offerSync 000"}},
        {"online, the same mode", 2, 3, 3, 3, {}},
        {"offline", 1, 0, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory->setOnline(c.online);
        setState(1, c.editorMode);
        memory->clear();
        // Raises the count to 1 first, so that the 0 checked below is the work of the report; this
        // holds offline as well.
        receive->modechangeCountInc();
        instrument->reportMode(c.reported);
        EXPECT_EQ(state(2), c.reported);
        EXPECT_EQ(state(1), c.modeAfter);
        EXPECT_EQ(memory->calls(), c.calls);
        EXPECT_EQ(receive->getModeChangeCount(), 0u) << "the report confirms the editor's mode change";
        EXPECT_TRUE(receive->modeChangeInitialised());
    }
}

TEST_F(ReceivePath, ChangeNoticesRequestBulksOneAtATime)
{
    memory->setOnline(2);
    QSignalSpy waits(facade, &N4VQObject::waitBulk);
    // The second notice arrives while the first bulk is running. It must start nothing yet, so
    // just one beginBulk is recorded, and its request follows once bulkEnd is emitted.
    instrument->reportVoiceChanged();
    instrument->reportMixChanged();
    EXPECT_EQ(memory->calls(), (std::vector<std::string>{"beginBulk", "queueBulk 3", "requestNextBulkBlock"}));
    EXPECT_FALSE(memory->MAPI_isUpdatesEnabled()) << "updates are off while the requested bulk runs";

    memory->clear();
    // The test plays the end of the transfer here. The order of the calls is part of the check:
    // the old bracket closes before the next one opens, since one transfer runs at a time.
    emit facade->bulkEnd(true);
    EXPECT_EQ(memory->calls(),
              (std::vector<std::string>{"endBulk", "beginBulk", "queueBulk 0", "requestNextBulkBlock"}));
    memory->clear();
    emit facade->bulkEnd(true);
    EXPECT_EQ(memory->calls(), (std::vector<std::string>{"endBulk"}));
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
    EXPECT_EQ(waits.count(), 2);

    // Within three seconds of a synchronisation's parameter list the notices
    // are the instrument's echo of it.
    memory->clear();
    receive->setSyncParamTime(memory->timing().nowMs());
    instrument->reportVoiceChanged();
    instrument->reportMixChanged();
    EXPECT_TRUE(memory->calls().empty());
    // Moves the memory's clock on without sleeping. At exactly 3000 ms the echo window is over, so
    // the next notice asks for its bulk again.
    memory->timing().advanceClock(3000);
    instrument->reportMixChanged();
    EXPECT_EQ(count("queueBulk 0"), 1);
}

TEST_F(ReceivePath, ARequestThatCannotStartIsUndoneAtOnce)
{
    memory->setOnline(2);
    // The first step of the transfer fails, so the bracket and the updates must be put back on the
    // spot: no bulkEnd will come to do it.
    memory->setBulkStepResult(E_FAIL);
    instrument->reportMixVoiceChanged(1);
    EXPECT_EQ(memory->calls(), (std::vector<std::string>{"beginBulk", "queueBulk 0", "endBulk"}));
    EXPECT_FALSE(memory->bulkRunning());
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
    memory->clear();
    emit facade->bulkEnd(true);
    EXPECT_TRUE(memory->calls().empty()) << "no connection was left behind";
}

TEST_F(ReceivePath, BulkDumpsAreCheckedStoredAndCounted)
{
    QSignalSpy errors(facade, &N4VQObject::bulkError);
    // A wrong checksum, and a block cut short but still opening as this
    // model's dump, are reported and go to the memory's bulk receive only,
    // whose check spoils the transfer they belong to and stores nothing of
    // them; another model's fragment is not a bulk dump here.
    const Bytes wrongSum = bulk({0x0E, 0x30, 0x05}, Bytes(20, 1), false);
    // Ends right after the address, without a checksum. Its first six bytes match a dump of this
    // model; the fragment fed last has 1D in place of 1C and is therefore ignored without an
    // error.
    const Bytes cut = {0xF0, 0x43, kDevice, 0x7F, 0x1C, 0x00, 0x18, 0x00, 0x40, 0xF7};
    feed(wrongSum);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::ChecksumError);
    feed(cut);
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(1).at(0).value<Bulk::Error>(), Bulk::BrokenOff);
    feed({0xF0, 0x43, kDevice, 0x7F, 0x1D, 0x00, 0x18, 0x00, 0x40, 0xF7});
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(memory->modelMessages(), (std::vector<std::vector<std::uint8_t>>{wrongSum, cut}));
    memory->clear();
    errors.clear();

    // A name-list block one byte short is refused and not counted; a whole
    // one stores waveform names 49 to 64 and steps the transfer.
    receive->setExpectedReplyNum(1);
    feed(nameBlock({0x70, 0x20, 0x03}, 459));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::BrokenOff);
    EXPECT_TRUE(receive->names.empty());
    feed(nameBlock({0x70, 0x20, 0x03}, 460));
    EXPECT_EQ(count("requestNextBulkBlock"), 1);
    ASSERT_EQ(receive->names.size(), 16u);
    // The low address byte picks the group of 16 names: 3 gives 3 * 16 + 1 = 49 up to 64 for kind
    // 5. Kind 6 counts from 0, so its group 1 starts at 16.
    EXPECT_EQ(receive->names.begin()->first, std::make_pair(5, 49));
    EXPECT_EQ(receive->names.rbegin()->first, std::make_pair(5, 64));
    EXPECT_EQ(receive->names.begin()->second, QByteArray("N me 0").leftJustified(28, ' '))
        << "control characters become blanks";
    feed(nameBlock({0x70, 0x10, 0x01}, 460));
    EXPECT_EQ(receive->names.count({6, 16}), 1u) << "arpeggio names count from 16 b";

    // Any other block goes to the model with updates off; the part block
    // refreshes that part's reference.
    memory->clear();
    // An empty block is enough here: the address 0F 30 05 alone says that it is the block of part
    // 5. "quiet" in the recorded call means that updates were off while the model took it.
    feed(bulk({0x0F, 0x30, 0x05}, {}));
    EXPECT_EQ(memory->calls(),
              (std::vector<std::string>{"receiveBulkDump 0F 30 05 quiet", "capturePartCompareBaseline 5"}));
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
}

TEST_F(ReceivePath, VoiceEchoesAreConsumedOnlyInsideTheWait)
{
    memory->setOnline(2);
    // The wait is for part 5, the middle address byte of 37 05 03. The first matching change ends
    // the wait, so the same message sent again counts as a real change.
    memory->startVoiceWait(5);
    feed(change({0x37, 0x05, 0x03}, {7}));
    EXPECT_TRUE(memory->modelMessages().empty()) << "the instrument's echo";
    feed(change({0x37, 0x05, 0x03}, {7}));
    EXPECT_EQ(memory->modelMessages().size(), 1u) << "the wait was cleared";
    memory->startVoiceWait(0);
    feed(change({0x65, 0x00, 0x02}, {7}));
    EXPECT_EQ(memory->modelMessages().size(), 1u) << "the voice-mode program is part 0";
}

TEST_F(ReceivePath, AStoredVoiceIsSelectedSilentlyWithoutWaiting)
{
    memory->setOnline(2);
    // The data bytes are part 2, bank 1 and program 5, and they return in that order in the
    // recorded call; the 63 is not in the message. Sending is suppressed during the selection, so
    // the instrument is not told what it just reported, and it must be allowed again afterwards.
    feed(change({0x70, 0x00, 0x00}, {2, 1, 5}));
    EXPECT_EQ(count("selectPartVoice 2 63 1 5 suppressed"), 1);
    EXPECT_FALSE(memory->sendSuppressed());

    // Without part, bank and program the model has it, nothing is selected.
    memory->clear();
    feed(change({0x70, 0x00, 0x00}, {2}));
    EXPECT_EQ(memory->calls(), (std::vector<std::string>{"receiveSystemExclusive 70 00 00"}));
}

TEST_F(ReceivePath, StateMessagesSetTheEditorState)
{
    QSignalSpy compares(facade, &N4VQObject::selfCompare);
    memory->setOnline(2);
    instrument->setTempoSource(1);
    EXPECT_EQ(state(4), 1);
    // The instrument counts quick setups from 0 and the editor's state from 1: 4 becomes 5.
    // Offline, a selection of 1 would give 2, so the unchanged 5 at the end shows that it was
    // ignored.
    instrument->selectQuickSetup(4);
    EXPECT_EQ(state(12), 5);
    instrument->setCompare(true);
    ASSERT_EQ(compares.count(), 1);
    EXPECT_TRUE(compares.at(0).at(0).toBool());
    instrument->reportMultiStored();
    EXPECT_EQ(count("captureCompareBaselines"), 1);
    EXPECT_EQ(count("receiveSystemExclusive 70 00 08"), 1) << "the model has it as well";
    instrument->requestOffline();
    EXPECT_EQ(memory->online(), 1);

    // Offline the quick setup is left alone.
    memory->setOnline(0);
    instrument->selectQuickSetup(1);
    EXPECT_EQ(state(12), 5);
}

namespace {
// Sets the manager's state and running flag directly, so the test can place it in the middle of a
// run without performing a synchronisation.
class SyncingManager : public CAutoSyncManager {
public:
    using CAutoSyncManager::CAutoSyncManager;
    void setState(int state) { m_state = state; }
    void setRunning() { m_running = true; }
};
} // namespace

TEST_F(ReceivePath, CompareWhileSynchronisingBreaksTheRunOff)
{
    SyncingManager manager(memory);
    memory->setAutoSyncManager(&manager);
    QSignalSpy errors(&manager, &CSyncManager::syncError);
    QSignalSpy compares(facade, &N4VQObject::selfCompare);
    memory->setOnline(2);
    ASSERT_TRUE(memory->beginBulk());
    const Bytes compareOn = change({0x0A, 0x00, 0x02}, {1});
    // The running flag is not set yet in these two passes, so the compare message must act as an
    // ordinary one whatever the state number says.
    for (int state : {4, 2}) {
        manager.setState(state);
        feed(compareOn);
    }
    EXPECT_EQ(compares.count(), 2) << "no run going: the compare state is the editor's";
    EXPECT_EQ(errors.count(), 0);

    // On the manager's thread the error is reported at once; from a receive
    // thread it travels as forceSyncError to the manager's thread.
    manager.setState(0);
    manager.setRunning();
    feed(compareOn);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::BrokenOff);
    manager.setState(1);
    manager.setRunning();
    // The run and the bulk bracket are set up afresh, so the second break-off starts from the same
    // position as the first, but on another thread.
    ASSERT_TRUE(memory->beginBulk());
    std::thread receiver([&] { receive->midiReceive(static_cast<int>(compareOn.size()), compareOn.data(), false); });
    receiver.join();
    // The receiver has finished, yet the count is still 1: its error is waiting in the main
    // thread's event queue. The wait below runs the event loop and so lets it through.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.wait(5000));
    EXPECT_EQ(compares.count(), 2);
    // The manager is a local object and ends with this test, while the memory lives until
    // TearDown, so the memory must forget it here.
    memory->setAutoSyncManager(nullptr);
}

// --- Threads ---------------------------------------------------------------------

class ReceiveThreads : public ReceivePath {
protected:
    // Replaces the direct feed by the two worker threads. From here on a message is handled some
    // time after add returns, so tests wait for a result before they check it.
    void SetUp() override
    {
        ReceivePath::SetUp();
        memory->setOnline(2);
        thread = new CMidiReceiveThread(receive.get());
        preThread = new CPreMidiReceiveThread(receive.get());
        // The instrument's answers take the receive entry's way.
        instrument->connect([this](std::span<const std::uint8_t> bytes, int port) {
            if (port == vi::VirtualInstrument::kEditorPort)
                add(Bytes(bytes.begin(), bytes.end()));
        });
        // Reports come on the receive thread: kept under a lock.
        QObject::connect(
            receive.get(), &CMidiReceive::parameterChangeReceive, receive.get(),
            [this](Address address, int) {
                std::lock_guard<std::mutex> lock(reportLock);
                reports.push_back(address);
            },
            Qt::DirectConnection);
    }
    void TearDown() override
    {
        // Without a sink the workers' requests no longer reach the instrument, so no new answers
        // come in while they are being stopped.
        memory->setSink({});
        // Only the pre-receive worker sends (and so feeds the instrument's
        // answers back through add): it stops first, while the main thread
        // still takes what it adds.
        delete preThread.exchange(nullptr);
        // The exchange empties the pointer before the delete starts, so an add from then on skips
        // this thread. A test that stopped the thread itself has left null here, and deleting null
        // does nothing.
        delete thread.exchange(nullptr);
        ReceivePath::TearDown();
    }
    void add(const Bytes& bytes)
    {
        // Called by the pre-receive worker during its own stop as well: the
        // objects stay valid until their destructors return.
        if (CPreMidiReceiveThread* pre = preThread.load())
            pre->addMessage(bytes.data(), static_cast<int>(bytes.size()));
        // The same message goes to both workers, and each decides for itself what to do with it.
        // The pointer is read once, so the check and the call use the same value.
        if (CMidiReceiveThread* main = thread.load())
            main->addMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
    // The addresses and first data bytes that reached the model.
    std::vector<std::pair<int, int>> delivered() const
    {
        std::vector<std::pair<int, int>> out;
        // Joins the middle and low address bytes: 37 01 0E with data 2 becomes {0x010E, 2}. The
        // high byte is left out, and the messages must have at least ten bytes.
        for (const Bytes& m : memory->modelMessages())
            out.emplace_back(m[7] << 8 | m[8], m[9]);
        return out;
    }
    bool waitDelivered(std::size_t n)
    {
        QElapsedTimer clock;
        clock.start();
        while (memory->modelMessages().size() < n && clock.elapsed() < 5000)
            std::this_thread::sleep_for(2ms);
        // Asks for the exact number, so a message too many gives false just as a missing one does
        // after five seconds.
        return memory->modelMessages().size() == n;
    }

    std::vector<Address> reported()
    {
        std::lock_guard<std::mutex> lock(reportLock);
        return reports;
    }

    // Owned; atomic because the pre-receive worker reads them in add.
    std::atomic<CMidiReceiveThread*> thread{nullptr};
    std::atomic<CPreMidiReceiveThread*> preThread{nullptr};
    CMidiReceiveThread* mainThread() const { return thread.load(); }
    // Guards reports, which the receive thread fills and the test thread copies.
    std::mutex reportLock;
    std::vector<Address> reports;
};

TEST_F(ReceiveThreads, QueuedMessagesMergeAndReplaceAsTheyShould)
{
    const Address a{0x37, 0x00, 0x0E};
    const Address b{0x37, 0x01, 0x0E};
    using Delivered = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        std::vector<Bytes> queued;
        Delivered delivered;
    };
    // In the burst a1, b1, a2, b2 the older values disappear and a2, b2 remain. The message 37 05
    // 10 keeps the a before it from being replaced by the a behind it. A replaced voice change
    // gives up its old place: part 3 is queued first but is delivered after part 4.
    const Case cases[] = {
        {"a burst: the newest per address",
         {change(a, {1}), change(b, {1}), change(a, {2}), change(b, {2})},
         {{0x000E, 2}, {0x010E, 2}}},
        {"a barrier: nothing merges across it",
         {change(a, {3}), change({0x37, 0x05, 0x10}, {0}), change(a, {4})},
         {{0x000E, 3}, {0x0510, 0}, {0x000E, 4}}},
        {"a newer voice change of the same part replaces the queued one",
         {change({0x37, 0x03, 0x03}, {1}), change({0x37, 0x04, 0x03}, {1}), change({0x37, 0x03, 0x03}, {2})},
         {{0x0403, 1}, {0x0303, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = memory->modelMessages().size();
        ModelGate gate(*memory);
        // Keeps the worker busy, so that the messages of the case meet in the queue. Without it
        // the first ones could be handled before the later ones arrive, and nothing would merge.
        add(change({0x00, 0x00, 0x40}, {0})); // held in the model while the rest is queued
        ASSERT_TRUE(gate.waitEntered());
        for (const Bytes& m : c.queued)
            add(m);
        gate.open();
        ASSERT_TRUE(waitDelivered(before + 1 + c.delivered.size()));
        // Gives a message that should have been merged away the chance to arrive before the
        // comparison; the count reached above could otherwise hide it.
        mainThread()->waitUntilIdle();
        const Delivered all = delivered();
        // Skips the messages of earlier cases and the one that was held in the gate, which is the
        // extra 1.
        EXPECT_EQ(Delivered(all.begin() + static_cast<std::ptrdiff_t>(before) + 1, all.end()), c.delivered);
        memory->setModelHook({});
    }
}

TEST_F(ReceiveThreads, HeartBeatsReachOnlyThePreReceiveHandler)
{
    identity = std::make_unique<CIdentityRequest>(memory);
    memory->setIdentityRequest(identity.get());
    memory->setOnline(0);
    add(change({0x70, 0x00, 0x06}, {0}));
    add(change({0x70, 0x01, 0x00}, {0}));
    // An ordinary change added after the heart beats: its report shows that the main worker is at
    // work, so the heart beats' absence from the list means something.
    add(change({0x37, 0x00, 0x0E}, {1}));
    QElapsedTimer clock;
    clock.start();
    // Two workers are involved and neither waits for the other: the report comes from the main
    // one, the online state from the pre-receive one. Both must be seen before the checks.
    while ((reported().empty() || memory->online() != 1) && clock.elapsed() < 5000)
        std::this_thread::sleep_for(2ms);
    mainThread()->waitUntilIdle();
    const std::vector<Address> seen = reported();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Address{0x37, 0x00, 0x0E}), 1);
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const Address& a) { return a.hi == 0x70; }))
        << "the heart beats never reached the main handler";
    EXPECT_EQ(memory->online(), 1) << "the pre-receive handler took the heart beat";
}

TEST_F(ReceiveThreads, WaitUntilIdleWaitsForAnEmptyQueueAndAQuietInstrument)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(mainThread()->waitUntilIdle()) << "not running";
    add(change({0x37, 0x00, 0x0E}, {1}));
    ASSERT_TRUE(waitDelivered(1));
    // Lets the worker leave its handler after the delivery. The message is then still younger than
    // the 150 ms quiet window, so a return at once shows that an idle thread does not wait for it.
    std::this_thread::sleep_for(20ms);
    clock.restart();
    EXPECT_TRUE(mainThread()->waitUntilIdle());
    EXPECT_LT(clock.elapsed(), memory->timing().quietWindowMs) << "idle: at once";

    // Busy: released once the queue is empty and no instrument message came
    // for the quiet window.
    memory->timing().quietWindowMs = 500;
    ModelGate gate(*memory);
    add(change({0x37, 0x00, 0x0E}, {2}));
    ASSERT_TRUE(gate.waitEntered());
    std::atomic<qint64> returnedAt{-1};
    clock.restart();
    std::thread waiter([&] {
        mainThread()->waitUntilIdle();
        returnedAt = clock.elapsed();
    });
    std::this_thread::sleep_for(50ms);
    gate.open();
    std::this_thread::sleep_for(50ms);
    // Read before the message is added, so the time is not later than its arrival and the lower
    // bound below stays valid.
    const qint64 lastMessage = clock.elapsed();
    add(change({0x37, 0x01, 0x0E}, {3}));
    waiter.join();
    // The editor dates the message's arrival on its own millisecond clock:
    // one millisecond of rounding between the two clocks.
    EXPECT_GE(returnedAt.load(), lastMessage + 500 - 1);
    EXPECT_TRUE(mainThread()->isQueueEmpty());
    EXPECT_EQ(memory->modelMessages().size(), 3u);

    // The memory's wait reaches the same thread.
    memory->adoptReceivePath(nullptr, mainThread(), nullptr);
    add(change({0x37, 0x02, 0x0E}, {4}));
    memory->waitReceiveIdle();
    EXPECT_EQ(count("waitReceiveIdle"), 1);
    EXPECT_EQ(memory->modelMessages().size(), 4u);
    EXPECT_TRUE(mainThread()->isQueueEmpty());
    // The fixture deletes the thread before it releases the memory, so the memory must not keep
    // the pointer.
    memory->adoptReceivePath(nullptr, nullptr, nullptr);
}

TEST_F(ReceiveThreads, StoppingReleasesAWaiterAndDropsWhatIsQueued)
{
    ModelGate gate(*memory);
    add(change({0x37, 0x00, 0x0E}, {1}));
    ASSERT_TRUE(gate.waitEntered());
    add(change({0x37, 0x01, 0x0E}, {1}));
    std::atomic<bool> released{false};
    // Takes the thread out of the fixture: add no longer sees it and TearDown will not delete it a
    // second time. The test is now its owner.
    CMidiReceiveThread* stopping = thread.exchange(nullptr);
    std::thread waiter([&] {
        stopping->waitUntilIdle();
        released = true;
    });
    std::this_thread::sleep_for(50ms);
    // The delete runs on a thread of its own, because the worker is still held in the gate. The
    // test thread must stay free to watch the waiter and then open the gate.
    std::thread stopper([stopping] { delete stopping; });
    QElapsedTimer clock;
    clock.start();
    // The gate is still closed here, so the thread can't have become idle: a release at this point
    // can come from the stop alone.
    while (!released && clock.elapsed() < 5000)
        std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(released.load()) << "the stop wakes the waiter before the worker is out of its handler";
    gate.open();
    stopper.join();
    waiter.join();
    // The one message is the one held in the gate; the second was still queued when the stop came
    // and must be gone.
    EXPECT_EQ(memory->modelMessages().size(), 1u) << "nothing after the stop";
}

TEST_F(ReceiveThreads, AFullQueueDropsWithOneLine)
{
    ModelGate gate(*memory);
    add(change({0x37, 0x00, 0x0E}, {1}));
    ASSERT_TRUE(gate.waitEntered());
    // One MiB, framed as a system-exclusive message, so that a few of them fill the queue by size.
    Bytes large(1024 * 1024, 0x00);
    large.front() = 0xF0;
    large.back() = 0xF7;
    JSTD::JDebug::Capture capture;
    // Added to the main thread directly, so a single queue is tested. While the worker is held
    // nothing is taken out: 16 of the 18 fit, 2 are dropped, and both drops together write one
    // line.
    for (int i = 0; i < 18; ++i)
        mainThread()->addMessage(large.data(), static_cast<int>(large.size()));
    EXPECT_EQ(mainThread()->droppedCount(), 2);
    EXPECT_EQ(capture.writes(), 1u);
    gate.open();
}

TEST_F(ReceiveThreads, NotesTrafficAndAGuiWaitRunTogether)
{
    // Atomic because the direct connection counts on whichever thread emits noteOn.
    std::atomic<int> notes{0};
    QObject::connect(
        facade, &N4VQObject::noteOn, facade, [&notes](int, int, int) { ++notes; }, Qt::DirectConnection);
    std::thread player([&] {
        for (int i = 0; i < 200; ++i) {
            const Bytes note{0x90, static_cast<std::uint8_t>(i % 128), 100};
            mainThread()->addMessage(note.data(), 3);
        }
    });
    std::thread traffic([&] {
        // The addresses repeat every 16 messages, so changes may merge in the queue and their
        // number is not checked. Notes must not merge or get lost: all 200 are expected.
        for (int i = 0; i < 200; ++i)
            add(change({0x37, static_cast<std::uint8_t>(i % 16), 0x0E}, {static_cast<std::uint8_t>(i % 128)}));
    });
    // Waits on the test thread while both others are adding, so waiting, adding and handling
    // overlap. The return value is not checked, as the queue may be refilled at once.
    for (int i = 0; i < 5; ++i)
        mainThread()->waitUntilIdle();
    player.join();
    traffic.join();
    // With both senders joined nothing more can be added by them, so after this wait the queue and
    // the note count are final.
    mainThread()->waitUntilIdle();
    EXPECT_TRUE(mainThread()->isQueueEmpty());
    EXPECT_EQ(notes.load(), 200);
}
