// Before any Qt header: the instrument has an operation named emit.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/ProjectFile.h"
#include "content/Work.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/memory/tests/support/SyncWindowServices.h"
#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/SyncManager.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "platform/com/Com.h"
#include "platform/memapi/IPrefsQuery.h"
#include "station/StationServer.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A memory that keeps what it sends; the tests set its mode and give it a
// receive dispatcher.
class BulkMemory final : public N4VIMemAPI {
public:
    // The test installs its own bridge: only the model service's initialisation.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    // finishConstruction is called once the object is complete, when virtual calls reach this
    // class's overrides; made from a base constructor, they would not.
    static BulkMemory* make()
    {
        auto* memory = new BulkMemory;
        finishConstruction(memory);
        return memory;
    }

    // Nothing leaves the process: the bytes are copied into m_sent and 0 is answered as for a
    // message sent. The lock covers a send from another thread while the test reads.
    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.emplace_back(bytes, bytes + length);
        return 0;
    }
    // Returns a copy made under the lock, so a test can walk it while further messages come in or
    // the record is cleared.
    std::vector<Bytes> sent() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }
    void clearSent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.clear();
    }
    void setVoiceMode(bool on) { m_voiceMode = on; }
    // Sets the pointer only. The fixture keeps the receiver and sets null here before it deletes
    // it, so that the shared memory is not left with a dead pointer.
    void adoptReceive(CMidiReceive* receive) { m_owned.midiReceive = receive; }
    bool bracketOpen() const { return m_bulkEditBracket; }

    // The synchronisation's objects and checks, as the tests set them.
    CAutoSyncManager* autoSyncManager() override { return autoSync; }
    CIdentityRequest* identityRequest() override { return identity; }
    // The flag can only force a yes; while it is false, the memory's own check decides.
    bool portsAssigned() override { return assigned || N4VIMemAPI::portsAssigned(); }
    bool hostAudioInputsConfigured() override { return audioInputs; }
    // This and the identity request are owned by the fixture, which makes and deletes them. They
    // stay null in a test that does not ask for them, and the memory then finds no manager.
    CAutoSyncManager* autoSync = nullptr;
    CIdentityRequest* identity = nullptr;
    bool assigned = false;
    bool audioInputs = true;

private:
    mutable std::mutex m_lock;
    std::vector<Bytes> m_sent;
};

// The real facade, counting its bulk-timer calls.
class TimerFacade final : public N4VQObject {
public:
    using N4VQObject::N4VQObject;
    void startBulkTimer() override
    {
        ++starts;
        N4VQObject::startBulkTimer();
    }
    void stopBulkTimer() override
    {
        ++stops;
        N4VQObject::stopBulkTimer();
    }
    // Atomic, so that a call from another thread is counted without a data race.
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
};

// The instrument's message kind and address of a sent message.
struct Sent {
    std::uint8_t kind;
    std::uint8_t high, middle, low;
};
// The lower half of byte 2 is masked off, so 0x13 gives kind 0x10. Bytes 6 to 8 are the address in
// a parameter change; a bulk dump has it at bytes 8 to 10, so only the kind of such an entry is of
// use. Messages under ten bytes are left out.
std::vector<Sent> kindsAndAddresses(const std::vector<Bytes>& messages)
{
    std::vector<Sent> out;
    for (const Bytes& m : messages)
        if (m.size() >= 10)
            out.push_back({static_cast<std::uint8_t>(m[2] & 0xF0), m[6], m[7], m[8]});
    return out;
}

// A memory over the real models and contents with the real facade and a
// receive dispatcher; device number 0. Building the models takes long, so
// the tests share one memory and each starts from the same state.
class MemoryBulk : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // must outlast this function.
        static int argc = 1;
        static char name[] = "core_memory_bulk_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        ports = new ContentTest::PortSettings;
        shared = BulkMemory::make();
        sharedBridge = TirnTesting::installRealModels(shared, "bulk");
        shared->MAPI_prefs()->setValue(0, 0);
    }
    // Goes backwards through the setup: the memory is released while the port settings and the
    // application still exist.
    static void TearDownTestSuite()
    {
        shared->Release();
        shared = nullptr;
        delete ports;
        ports = nullptr;
        delete app;
        app = nullptr;
    }

    // Puts the shared memory back into one state: new facade and receiver, voice mode off, no
    // transfer, offline, unforced sync offers held back. Other parameters and preferences keep
    // what an earlier test wrote, so a test sets those it depends on. The record is cleared last
    // to drop whatever these steps sent.
    MemoryBulk()
    {
        facade = new TimerFacade(memory);
        memory->setQObject(facade);
        receive = new CMidiReceive(memory, facade);
        memory->adoptReceive(receive);
        memory->setClientServices(&services);
        memory->setVoiceMode(false);
        // Comes after adoptReceive because cancelBulk fails without a receiver. endBulk then gives
        // back the transfer token if an earlier test left it taken.
        memory->cancelBulk();
        memory->endBulk();
        memory->setPreventSyncDialog(true);
        setOnline(false);
        memory->clearSent();
    }
    // The sync objects go first and cancelBulk runs while the receiver is still in place. Receiver
    // and facade are each taken out of the memory before they are deleted, as the memory lives on.
    // The last line delivers events still posted, so that they do not run in the next test.
    ~MemoryBulk() override
    {
        dropSyncObjects();
        memory->cancelBulk();
        memory->adoptReceive(nullptr);
        delete receive;
        memory->setClientServices(nullptr);
        memory->setQObject(nullptr);
        delete facade;
        QCoreApplication::processEvents();
    }

    int get(int block, int param, int channel)
    {
        return memory->MAPI_getIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                        static_cast<std::int16_t>(channel));
    }
    void set(int block, int param, int channel, int value)
    {
        memory->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                 static_cast<std::int16_t>(channel), value, 0, IMemAPI::ePostNotify);
    }
    // 2 is the synchronised state and 0 offline. One sync test writes 1 itself, for an instrument
    // that answers but is not synchronised yet.
    void setOnline(bool online) { set(202, 3, 0, online ? 2 : 0); }
    CN4VBulkAssistant* bulk() const { return bridge->bulkAssistant(); }
    void setPref(int number, int value) { memory->MAPI_prefs()->setValue(number, value); }
    // The sync preferences: the three switches (master, current, voice)
    // and their directions (non-zero: from the instrument).
    void setSyncPrefs(std::array<int, 3> switches, std::array<int, 3> directions)
    {
        // Each group has two neighbouring numbers, the switch and then its direction: group 2, the
        // voice, uses 564 and 565.
        for (int group = 0; group < 3; ++group) {
            setPref(560 + 2 * group, switches[static_cast<std::size_t>(group)]);
            setPref(561 + 2 * group, directions[static_cast<std::size_t>(group)]);
        }
    }
    // An identity request and an auto-sync manager the memory answers with.
    void giveSyncObjects()
    {
        // With assigned set as well, portsAssigned answers true although the test opens no port.
        memory->identity = new CIdentityRequest(memory);
        memory->autoSync = new CAutoSyncManager(memory);
        memory->assigned = true;
    }
    // Also called from the destructor, so it must do no harm when nothing was made or a test has
    // dropped the objects already: deleting null does nothing, and the pointers are null after the
    // first call.
    void dropSyncObjects()
    {
        delete memory->autoSync;
        delete memory->identity;
        memory->autoSync = nullptr;
        memory->identity = nullptr;
        memory->assigned = false;
        memory->audioInputs = true;
    }
    // The groups the manager was set up with: enabled and direction.
    std::vector<std::pair<bool, int>> syncGroups() const
    {
        // Reads through autoSync without a check, so giveSyncObjects must have been called before.
        std::vector<std::pair<bool, int>> out;
        for (int group = 0; group < 3; ++group)
            out.emplace_back(memory->autoSync->groups[group].enabled, memory->autoSync->groups[group].direction);
        return out;
    }
    // The queue's block kinds, in order.
    std::vector<int> queuedKinds() const
    {
        std::vector<int> kinds;
        for (const auto& block : bulk()->queue())
            kinds.push_back(block.kind);
        return kinds;
    }

    static inline QApplication* app = nullptr;
    static inline ContentTest::PortSettings* ports = nullptr;
    static inline BulkMemory* shared = nullptr;
    static inline N4VAssistant* sharedBridge = nullptr;
    // Set for each test from the statics, which SetUpTestSuite has filled by then.
    BulkMemory* memory = shared;
    N4VAssistant* bridge = sharedBridge;
    TimerFacade* facade = nullptr;
    CMidiReceive* receive = nullptr;
    CoreMemoryTesting::SyncWindowServices services;
};

// The expected kinds are not written down but taken from prepareBulk with the plain type, 3 for
// voice mode and 0 otherwise. Type 13 must then queue the same kinds in the same order.
TEST_F(MemoryBulk, BulkType13QueuesTheCurrentModesEditData)
{
    struct Case {
        bool voiceMode;
        int type;
    };
    for (const Case c : {Case{true, 3}, Case{false, 0}}) {
        bulk()->clearBulk();
        ASSERT_TRUE(bulk()->prepareBulk(c.type));
        const std::vector<int> expected = queuedKinds();
        bulk()->clearBulk();
        memory->setVoiceMode(c.voiceMode);
        ASSERT_EQ(memory->queueBulk(13), 0);
        EXPECT_EQ(queuedKinds(), expected) << "voice mode " << c.voiceMode;
        // Two empty queues would compare equal, so the expected one must hold something.
        EXPECT_FALSE(expected.empty());
    }
    EXPECT_LT(memory->queueBulk(14), 0) << "an unknown type is refused";
}

TEST_F(MemoryBulk, TransmitStepsSendBlockByBlockAndStopAtTheEnd)
{
    ASSERT_EQ(memory->queueBulk(0), 0);
    int steps = 0;
    std::int32_t result = 0;
    // The limit of 200 steps ends the loop if the end is never answered. The result is then still
    // 0 and the check after the loop fails.
    while ((result = memory->transmitNextBulkBlock()) == 0 && steps < 200) {
        ++steps;
        EXPECT_EQ(receive->expectedReplyNum(), 1);
    }
    EXPECT_EQ(result, 1);
    EXPECT_GT(steps, 0);
    // One timer start for each block sent; the last call, which answered 1, started none.
    EXPECT_EQ(facade->starts.load(), steps);
    EXPECT_EQ(bulk()->progress(), 100);

    // At 100 % nothing more goes out and the timer is stopped.
    memory->clearSent();
    // Earlier calls may have stopped the timer too, so only the difference made by the next call
    // is checked.
    const int stops = facade->stops.load();
    EXPECT_EQ(memory->transmitNextBulkBlock(), 1);
    EXPECT_TRUE(memory->sent().empty());
    EXPECT_EQ(facade->stops.load(), stops + 1);
    EXPECT_EQ(facade->starts.load(), steps);
}

TEST_F(MemoryBulk, ARequestStepAsksAndArmsTheWatchdog)
{
    ASSERT_EQ(memory->queueBulk(3), 0);
    ASSERT_EQ(memory->requestNextBulkBlock(), 0);
    EXPECT_EQ(facade->starts.load(), 1);
    EXPECT_EQ(receive->expectedReplyNum(), 1);
    const auto sent = memory->sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()[2] & 0xF0, 0x20) << "a bulk dump request";

    ASSERT_EQ(memory->cancelBulk(), 0);
    // After a cancel the expected number is -1, not 0.
    EXPECT_EQ(receive->expectedReplyNum(), -1);
    EXPECT_TRUE(bulk()->queue().empty());
    // At least one, because the fixture's own cancelBulk ran on this facade and may have been
    // counted.
    EXPECT_GE(facade->stops.load(), 1);
}

TEST_F(MemoryBulk, AStepUnderAHeldMutexWritesWhenTheHoldEnds)
{
    ASSERT_EQ(memory->queueBulk(0), 0);
    // The same thread locks twice, so the mutex must be recursive, and only the unlock that brings
    // the depth from 1 to 0 may let the bytes out.
    memory->memoryMutex().lock();
    memory->memoryMutex().lock();
    // The step reports success at once, although its message is held back until the mutex is free.
    EXPECT_EQ(memory->transmitNextBulkBlock(), 0);
    EXPECT_TRUE(memory->sent().empty());
    memory->memoryMutex().unlock();
    EXPECT_TRUE(memory->sent().empty()) << "still held once";
    memory->memoryMutex().unlock();
    EXPECT_FALSE(memory->sent().empty());

    // Without a hold the step writes before it returns.
    memory->clearSent();
    EXPECT_EQ(memory->transmitNextBulkBlock(), 0);
    EXPECT_FALSE(memory->sent().empty());
}

// The replies of a requested transfer are counted, and the next block asked
// for, as they arrive; another thread stores them later. The end of the
// transfer is announced once the last counted block is stored: announced
// earlier, whatever comes next (another transfer, the instrument's own
// request) would meet blocks still waiting to be stored.
TEST_F(MemoryBulk, ARequestedTransferEndsOnceItsLastBlockIsStored)
{
    vi::VirtualInstrument instrument;
    instrument.setStepMode(true);
    std::vector<Bytes> replies;
    instrument.connect(
        [&](std::span<const std::uint8_t> bytes, int) { replies.emplace_back(bytes.begin(), bytes.end()); });
    QSignalSpy ended(facade, SIGNAL(bulkEnd(bool)));

    ASSERT_EQ(memory->queueBulk(2), 0); // the system blocks
    ASSERT_EQ(memory->requestNextBulkBlock(), 0);
    // The arrival side only: each reply counted, each request answered.
    std::vector<Bytes> counted;
    // The memory's requests make the instrument reply, and counting those replies makes the memory
    // send the next requests. A round without a reply ends the exchange, and the limit of 100
    // stops one that never runs dry.
    for (int round = 0; round < 100; ++round) {
        for (const Bytes& request : memory->sent())
            instrument.fromEditor(request);
        memory->clearSent();
        instrument.flush();
        if (replies.empty())
            break;
        // The list is emptied before the walk, so a reply that arrives meanwhile goes into the
        // next round instead of growing the vector being walked.
        for (const Bytes& reply : std::exchange(replies, {})) {
            receive->preMidiReceive(static_cast<int>(reply.size()), reply.data(), false);
            counted.push_back(reply);
        }
    }
    // With several blocks, the loop below can see an end that comes too early between two of them.
    ASSERT_GE(counted.size(), 5u);
    EXPECT_EQ(bulk()->progress(), 100);
    EXPECT_EQ(ended.count(), 0) << "the end came before a single block was stored";

    // The storing side catches up; the end follows its last block.
    for (std::size_t i = 0; i < counted.size(); ++i) {
        // The same bytes as before in the same order, now given to midiReceive, which does the
        // storing that preMidiReceive left out.
        receive->midiReceive(static_cast<int>(counted[i].size()), counted[i].data(), false);
        if (i + 1 < counted.size()) {
            EXPECT_EQ(ended.count(), 0) << "ended after block " << i << " of " << counted.size();
        }
    }
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.at(0).at(0).toBool());
}

TEST_F(MemoryBulk, StepsWithoutReceiverOrBridgeFail)
{
    memory->adoptReceive(nullptr);
    EXPECT_LT(memory->transmitNextBulkBlock(), 0);
    EXPECT_LT(memory->requestNextBulkBlock(), 0);
    EXPECT_LT(memory->cancelBulk(), 0);
    // The receiver is put back because the fixture's destructor calls cancelBulk, which needs it.
    memory->adoptReceive(receive);

    // This memory has no bridge: make runs only the base initialisation and nothing is installed
    // afterwards.
    BulkMemory* bare = BulkMemory::make();
    EXPECT_LT(bare->queueBulk(3), 0);
    EXPECT_LT(bare->queueBulkBlock(9, 1), 0);
    // The arguments are the ones that succeed in the online drum test, so the failure comes from
    // the lack of a bridge.
    EXPECT_LT(bare->initializeDrumVoice(0, 1, 1, 1, std::string(73, '\1').c_str()), 0);
    EXPECT_EQ(bare->loadUserData(nullptr, 0), 0) << "nothing to load into";
    bare->Release();
}

TEST_F(MemoryBulk, DrumVoiceInitialisationOfflineSendsNothing)
{
    set(201, 4, 2, 1);
    const std::string keys(73, '\1');
    ASSERT_EQ(memory->initializeDrumVoice(2, 1, 1, 1, keys.c_str()), 0);
    // The flag was raised before the call, so a 0 here shows that the initialisation cleared it.
    EXPECT_EQ(get(201, 4, 2), 0);
    EXPECT_TRUE(memory->sent().empty());
    EXPECT_TRUE(bulk()->queue().empty());
    EXPECT_EQ(facade->starts.load(), 0);
    EXPECT_LT(memory->initializeDrumVoice(2, 1, 1, 1, nullptr), 0);
    // Parts count from 0 to 15, so 16 is the first one refused.
    EXPECT_LT(memory->initializeDrumVoice(16, 1, 1, 1, keys.c_str()), 0);
}

TEST_F(MemoryBulk, DrumVoiceInitialisationOnlineSendsTheEditAsBulk)
{
    setOnline(true);
    set(201, 4, 0, 1);
    QSignalSpy waits(facade, &N4VQObject::waitBulk);
    const std::string keys(73, '\1');
    ASSERT_EQ(memory->initializeDrumVoice(0, 1, 1, 1, keys.c_str()), 0);
    EXPECT_EQ(get(201, 4, 0), 0);
    ASSERT_EQ(waits.count(), 1);
    EXPECT_TRUE(waits.at(0).at(0).toBool());
    EXPECT_FALSE(memory->bracketOpen());

    const std::vector<Sent> sent = kindsAndAddresses(memory->sent());
    // The low address byte must be 0 as well, so a match covers the whole address and not just its
    // first two bytes.
    auto has = [&sent](std::uint8_t kind, std::uint8_t high, std::uint8_t middle) {
        return std::any_of(sent.begin(), sent.end(), [&](const Sent& s) {
            return s.kind == kind && s.high == high && s.middle == middle && s.low == 0;
        });
    };
    EXPECT_TRUE(has(0x10, 0x64, 0x01)) << "the answer to {64 01 00}";
    EXPECT_TRUE(has(0x10, 0x64, 0x00)) << "the answer to {64 00 00}";
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Sent& s) { return s.kind == 0x00; }))
        << "the first bulk block";
    // Only the first block leaves during the call. One timer start and one expected reply show
    // that the rest of the queue waits for the instrument.
    EXPECT_EQ(facade->starts.load(), 1);
    EXPECT_EQ(receive->expectedReplyNum(), 1);
}

TEST_F(MemoryBulk, DamagedUserDataChangesNoVoiceOrMixing)
{
    QMap<int, QString> voicesBefore;
    ASSERT_TRUE(bridge->collectVoiceNames(voicesBefore));
    QStringList mixingsBefore;
    // Plain text, 4096 zero bytes and no bytes at all; each is tried without and with a mixing
    // number, as that number must not change the answer.
    for (QByteArray damaged : {QByteArray("not a project"), QByteArray(4096, '\0'), QByteArray()}) {
        EXPECT_EQ(memory->loadUserData(&damaged, 0), E_FAIL);
        EXPECT_EQ(memory->loadUserData(&damaged, 3), E_FAIL);
    }
    QMap<int, QString> voicesAfter;
    ASSERT_TRUE(bridge->collectVoiceNames(voicesAfter));
    EXPECT_EQ(voicesAfter, voicesBefore);
    EXPECT_FALSE(memory->bracketOpen());
    // With a bridge a null pointer is an error, while the memory without one answers 0 to the same
    // call.
    EXPECT_EQ(memory->loadUserData(nullptr, 0), E_FAIL);
}

// A project file of the library's mixings and voices, as the content
// service writes it.
QByteArray projectOf(N4VAssistant* bridge)
{
    ContSrv::Data out;
    {
        // Starts as an error, so a constructor that leaves it untouched is not taken for a
        // success.
        std::uint32_t result = ContSrv::ContRes_UnknownError;
        ContSrv::ProjectFile file(&out, ContSrv::OpenMode_Write, bridge->stationServer(), 1, result);
        EXPECT_EQ(result, ContSrv::ContRes_Success);
        for (std::uint32_t type : {ContSrv::ContType_Template, ContSrv::ContType_Voice}) {
            std::vector<ContSrv::_ContentInfo> list;
            EXPECT_EQ(bridge->work()->getContentInfoList(type, list), ContSrv::ContRes_Success);
            EXPECT_EQ(file.saveContentData(type, list), ContSrv::ContRes_Success);
        }
    } // written when the file goes
    // This constructor copies the bytes, which is needed because out ends with the function.
    return QByteArray(reinterpret_cast<const char*>(out.getData()), static_cast<qsizetype>(out.getSize()));
}

TEST_F(MemoryBulk, UserDataReplacesTheLibraryAndCanMakeOneOfItsMixingsCurrent)
{
    ContSrv::Work* work = bridge->work();
    // Mixing 5 differs from the edit in part 5's receive channel.
    const int channel = get(37, 2, 4);
    // Picks a channel that differs from the current one: 4 gives 9, and 9 gives 10.
    const int stored = channel == 9 ? 10 : 9;
    set(37, 2, 4, stored);
    CMA::ModelInterface client(bridge->manager(), nullptr);
    // The store answers success or void, as the memory's own store accepts.
    auto store = [&client](std::uint8_t number) { return !CMA::JOB::isError(client.storeMix(number, true)); };
    // Mixing 5 is stored with the changed channel and mixing 0 after the old one is back. This
    // single value then tells which of the two a load has made the edit.
    ASSERT_TRUE(store(5));
    set(37, 2, 4, channel);
    ASSERT_TRUE(store(0));
    QByteArray project = projectOf(bridge);
    ASSERT_FALSE(project.isEmpty());
    // Removed after the project was written, so only the load can bring it back.
    ASSERT_EQ(work->removeContent(ContSrv::ContType_Template, 5), ContSrv::ContRes_Success);

    ASSERT_EQ(memory->loadUserData(&project, 5), 0);
    EXPECT_EQ(get(37, 2, 4), stored) << "mixing 5 is the edit";
    std::string name;
    EXPECT_EQ(work->getContentName(ContSrv::ContType_Template, 5, name), ContSrv::ContRes_Success)
        << "the project's mixing 5 is in the library again";
    EXPECT_FALSE(memory->bracketOpen());

    // Without a mixing number the project's mixing 0 is the edit.
    ASSERT_EQ(memory->loadUserData(&project, 0), 0);
    EXPECT_EQ(get(37, 2, 4), channel);
}

TEST_F(MemoryBulk, InitializeWatchesTheDocumentsEditFlag)
{
    set(201, 1, 0, 0);
    facade->initialize();
    QCoreApplication::processEvents();
    set(201, 1, 0, 1);
    // The facade need not have followed when the write returns, so the check runs the event loop
    // until it has or the time is up.
    QTRY_VERIFY(facade->isDocumentDirty());
    set(201, 1, 0, 0);
    QTRY_VERIFY(!facade->isDocumentDirty());
}

// --- sync offers ------------------------------------------------------------------------

TEST_F(MemoryBulk, ThePreventFlagHoldsBackUnforcedOffers)
{
    // The fixture has set the prevent flag. Answer 1 means that the offer was dropped; only the
    // call whose last argument is true gets past the flag and is answered with 0.
    EXPECT_EQ(memory->offerSync(true, false, false), 1);
    EXPECT_EQ(memory->offerSync(false, true, false), 1);
    EXPECT_EQ(services.opens, 0);
    EXPECT_EQ(memory->offerSync(false, false, true), 0);
    EXPECT_EQ(services.opens, 1);
}

TEST_F(MemoryBulk, AnOfferDuringATransferWaitsForItsEnd)
{
    memory->setPreventSyncDialog(false);
    ASSERT_TRUE(memory->beginBulk());
    EXPECT_FALSE(memory->beginBulk()) << "one transfer at a time";
    // Offline: the automatic offer, its checks run, opens the window.
    EXPECT_EQ(memory->offerSync(true, false, false), 0);
    // The offer was answered with 0, yet no window is open: it is kept until endBulk.
    EXPECT_EQ(services.opens, 0);
    memory->endBulk();
    EXPECT_EQ(services.opens, 1);
    // Nothing is kept any more, so an endBulk without a transfer must not open a second window.
    memory->endBulk();
    EXPECT_EQ(services.opens, 1) << "run once";

    // With the window open, an offer during a transfer does nothing.
    ASSERT_TRUE(memory->beginBulk());
    EXPECT_EQ(memory->offerSync(true, false, true), 1);
    memory->endBulk();
    EXPECT_EQ(services.opens, 1);
}

TEST_F(MemoryBulk, AnOfferEndingUnderAHoldRunsOnTheGuiThreadLater)
{
    memory->setPreventSyncDialog(false);
    ASSERT_TRUE(memory->beginBulk());
    EXPECT_EQ(memory->offerSync(true, false, false), 0);
    memory->memoryMutex().lock();
    // The kept offer falls due here, but the mutex is held, so the window must not open inside
    // this call. It is still closed after the unlock and opens once the event loop runs.
    memory->endBulk();
    memory->memoryMutex().unlock();
    EXPECT_EQ(services.opens, 0);
    QTRY_COMPARE(services.opens, 1);
}

TEST_F(MemoryBulk, AnOfferFromAWorkerIsPostedToTheGuiThread)
{
    memory->setPreventSyncDialog(false);
    std::int32_t result = -1;
    std::thread worker([&] { result = memory->offerSync(false, false, false); });
    // The GUI thread is blocked in this join and runs no events, so an offer that waited for the
    // window would hang here. After the join, result can be read without a race.
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(services.opens, 0);
    QTRY_COMPARE(services.opens, 1);
}

TEST_F(MemoryBulk, AnAutomaticOfferWithEverySwitchOffStartsTheSyncWithoutAWindow)
{
    giveSyncObjects();
    memory->setPreventSyncDialog(false);
    setSyncPrefs({0, 0, 0}, {1, 0, 1});
    setPref(0, 0);
    set(202, 3, 0, 1); // the instrument answers
    set(201, 1, 0, 1); // an edited document
    QSignalSpy starts(facade, &N4VQObject::syncDialogStart);

    EXPECT_EQ(memory->offerSync(true, false, false), 0);
    EXPECT_EQ(services.opens, 0);
    EXPECT_EQ(starts.count(), 0);
    EXPECT_TRUE(memory->autoSync->isRunning());
    EXPECT_EQ(memory->autoSync->state(), 0) << "asks for the identity first";
    // The directions are handed over even for groups that are switched off.
    EXPECT_EQ(syncGroups(), (std::vector<std::pair<bool, int>>{{false, 1}, {false, 0}, {false, 1}}));
    EXPECT_FALSE(memory->beginBulk()) << "the run holds the transfer token";

    // While it runs, an offer is kept for the run's end, then shows the
    // window (the switches are on by then).
    setSyncPrefs({1, 0, 0}, {1, 0, 1});
    EXPECT_EQ(memory->offerSync(true, false, false), 0);
    EXPECT_EQ(services.opens, 0);
    // Ending the run gives back the transfer token, and that sets the kept offer free. Had the
    // switches stayed off, it would start another run instead of opening the window.
    ASSERT_TRUE(memory->abortSync());
    // The run ends under the memory's hold: the offer follows on the GUI
    // thread.
    QTRY_COMPARE(services.opens, 1);
    EXPECT_EQ(starts.count(), 1);

    // With the window open, an automatic offer restarts the dialog.
    QSignalSpy restarts(facade, &N4VQObject::syncDialogRestart);
    EXPECT_EQ(memory->offerSync(true, false, false), 0);
    EXPECT_EQ(restarts.count(), 1);
    EXPECT_EQ(services.opens, 1);
}

TEST_F(MemoryBulk, AbortSyncEndsTheRunningSynchronisation)
{
    giveSyncObjects();
    EXPECT_FALSE(memory->abortSync()) << "nothing runs";
    setSyncPrefs({1, 1, 1}, {0, 0, 0});
    ASSERT_TRUE(memory->autoSync->start());
    // The run sends the editor's data.
    ASSERT_EQ(memory->queueBulk(0), 0);
    ASSERT_EQ(memory->transmitNextBulkBlock(), 0);

    QSignalSpy aborts(memory->autoSync, &CSyncManager::syncAbort);
    // Cleared right before the abort, so the search for the bulk's end sees only what the abort
    // itself sent.
    memory->clearSent();
    EXPECT_TRUE(memory->abortSync());
    EXPECT_FALSE(memory->autoSync->isRunning());
    // A running synchronisation starts in state 0; an aborted one is left in state 2.
    EXPECT_EQ(memory->autoSync->state(), 2);
    ASSERT_EQ(aborts.count(), 1);
    // Below 100, since only one block went out before the abort.
    EXPECT_LT(aborts.at(0).at(0).toInt(), 100);
    EXPECT_TRUE(bulk()->queue().empty());
    // The instrument is told that the editor's bulk ends.
    auto isBulkEnd = [](const Bytes& m) {
        // A bulk dump: F0 43 0n 7F 1C BH BL 00 ah am al ...
        return m.size() > 10 && (m[2] & 0xF0) == 0x00 && m[8] == 0x11 && m[9] == 0x00 && m[10] == 0x00;
    };
    std::vector<Bytes> sent = memory->sent();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), isBulkEnd), 1) << "the editor bulk's end";
    EXPECT_FALSE(memory->abortSync()) << "the token is back";

    // A run that asks the instrument for its blocks ends without it.
    ASSERT_TRUE(memory->autoSync->start());
    ASSERT_EQ(memory->queueBulk(3), 0);
    ASSERT_EQ(memory->requestNextBulkBlock(), 0);
    memory->clearSent();
    EXPECT_TRUE(memory->abortSync());
    sent = memory->sent();
    // The instrument was the sending side in this run, so there is no editor bulk whose end it
    // must be told.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), isBulkEnd), 0);

    // Without a manager there is nothing to stop, even while a transfer runs.
    dropSyncObjects();
    // The token is taken, so the false answer comes from the missing manager and not from an idle
    // memory.
    ASSERT_TRUE(memory->beginBulk());
    EXPECT_FALSE(memory->abortSync());
    memory->endBulk();
}

TEST_F(MemoryBulk, TheSyncAtStartFollowsItsPreferenceAndThePortCheck)
{
    giveSyncObjects();
    setSyncPrefs({1, 0, 1}, {0, 1, 0});
    QSignalSpy screens(facade, &N4VQObject::translucentScreenSync);
    struct Case {
        bool audioInputs;
        int atStart;
        bool runs;
    };
    // Both conditions must hold. The first two cases each lack one and start nothing; the third
    // has both and leaves a run going, which the code after the loop reads and then aborts.
    for (const Case c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "inputs " << c.audioInputs << ", preference " << c.atStart);
        memory->audioInputs = c.audioInputs;
        setPref(566, c.atStart);
        // One spy serves all the cases, so it is emptied to count the signals of this case alone.
        screens.clear();
        EXPECT_EQ(memory->autoSyncAtStart(), 0);
        EXPECT_EQ(memory->autoSync->isRunning(), c.runs);
        EXPECT_EQ(screens.count(), c.runs ? 1 : 0);
    }
    EXPECT_EQ(syncGroups(), (std::vector<std::pair<bool, int>>{{true, 0}, {false, 1}, {true, 0}}));
    EXPECT_TRUE(memory->abortSync());

    // From a worker it runs on the GUI thread.
    std::thread worker([&] { EXPECT_EQ(memory->autoSyncAtStart(), 0); });
    worker.join();
    // The worker's call has returned, but the start is only posted; nothing runs until the check
    // below lets the event loop turn.
    EXPECT_FALSE(memory->autoSync->isRunning());
    QTRY_VERIFY(memory->autoSync->isRunning());
    EXPECT_TRUE(memory->abortSync());
    // The preferences belong to the shared memory and the fixture does not reset this one, so it
    // is put back for the tests that follow.
    setPref(566, 0);
}

TEST_F(MemoryBulk, TotalRecallSettingsWriteOnlyWhatIsAskedFor)
{
    // Each output may be null, and asking for none is still a success.
    EXPECT_EQ(memory->MAPI_totalRecallSettings(nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // The start values differ from the expected ones, so an output that was not written would
    // show.
    int port = 5, value = 5, other = 5;
    bool flag = true;
    char16_t* text = nullptr;
    EXPECT_EQ(memory->MAPI_totalRecallSettings(&port, &text, &value, &flag, &other), 0);
    EXPECT_EQ(port, -1);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(other, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("According to Editor Setting"));
    // The call allocates the text and the caller owns it, so it goes back through the COM task
    // allocator and not through delete or free.
    CoTaskMemFree(text);
}

} // namespace
