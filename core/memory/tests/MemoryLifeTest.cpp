/*
 * Tests how the memory object and its factory are created, counted, queried and torn down, and
 * which folder the console module reports. A recording subclass of the memory and a recording
 * bridge write numbered marks into one log owned by the test, so the order of teardown can be
 * compared as a plain list of strings. Reference counts are read by taking a reference and giving
 * it back. The log and the set of removed updaters are held by bare pointer, so they have to
 * outlive the last release of the memory.
 */
#include "content/File.h"
#include "core/memory/ConsoleModule.h"
#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceAssistant.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A model bridge that only records the updaters put on and taken off.
class RecordingBridge final : public ModelServiceAssistant {
public:
    RecordingBridge(ModelServiceIMemAPI* memory, std::vector<std::string>* log, std::set<void*>* removed)
        : ModelServiceAssistant(memory)
        , m_log(log)
        , m_removed(removed)
    {
    }
    void registerParameterNames() override {}
    void addUpdater(void* leaf) override { added.push_back(leaf); }
    // Every call adds an "8", so the log shows how many removals ran, while the set shows which
    // leaves they named whatever their order.
    void deleteUpdater(void* leaf) override
    {
        m_log->push_back("8");
        m_removed->insert(leaf);
    }
    // Kept as a vector, not a set, so that a leaf handed on twice would show up twice.
    std::vector<void*> added;

private:
    std::vector<std::string>* m_log;
    std::set<void*>* m_removed;
};

// A memory whose teardown steps leave their marks in a log: the steps that
// call operations through the table record there, the deleted objects
// record when they go. Each mark notes when the memory was not closing
// down and, for the deletions, whether another thread found the memory's
// mutex held.
class RecordingMemory final : public N4VIMemAPI {
public:
    // finishConstruction runs after the constructor has returned, because a virtual call made from
    // a base constructor would not reach the overrides here. The initialize override is counted
    // through this path. The caller gets the first reference and ends it with Release.
    static RecordingMemory* make(std::vector<std::string>* log)
    {
        auto* memory = new RecordingMemory(log);
        finishConstruction(memory);
        return memory;
    }
    // The body runs before the base class is destroyed, so the log pointer and MAPI_closingDown
    // can still be used for this last mark.
    ~RecordingMemory() override { mark("10"); }

    std::int32_t initialize() override
    {
        ++initializeCalls;
        return N4VIMemAPI::initialize();
    }
    // Replaces the base step without calling it; only the mark remains. MAPI_clearUndoRedo does
    // the same, whereas terminate goes on to the base.
    void releaseMidiPorts() override { mark("1"); }
    std::int32_t MAPI_clearUndoRedo() override
    {
        mark("3");
        return 0;
    }
    std::int32_t terminate() override
    {
        // Marked before the base call, so "9" stands ahead of anything the base's terminate brings
        // about.
        mark("9");
        return N4VIMemAPI::terminate();
    }

    // A result of 0 from MAPI_closingDown(false) means the memory is closing down and gives the
    // bare step. Otherwise "3" becomes "3 before closing down", which matches no expected entry
    // and fails the comparison.
    void mark(const std::string& step)
    {
        m_log->push_back(step + (MAPI_closingDown(false) == 0 ? "" : " before closing down"));
    }
    // Asks from a new thread, since a try from the calling thread says nothing reliable when that
    // thread is itself the holder. The join makes the write to held visible before it is read.
    bool mutexHeldElsewhere()
    {
        bool held = false;
        std::thread([&] {
            held = !memoryMutex().tryLock();
            // A successful try has taken the mutex, so it must be given back here, by the same
            // thread that locked it.
            if (!held)
                memoryMutex().unlock();
        }).join();
        return held;
    }
    // Puts an object into slot that marks "step name" when deleted.
    void plant(QObject*& slot, const std::string& step, const std::string& name)
    {
        // The slot is a reference to the memory's own pointer, so the memory finds the object
        // there and deletes it in its teardown.
        slot = new QObject;
        // With no receiver object the lambda runs directly inside the deletion, on the deleting
        // thread. It uses this, so the planted object has to go before the memory does. The mark
        // is written before onDeleted runs, so a complaint from the callback follows the step it
        // concerns.
        QObject::connect(slot, &QObject::destroyed, [this, step, name] {
            mark(step + " " + name + (mutexHeldElsewhere() ? " locked" : ""));
            if (onDeleted)
                onDeleted(step);
        });
    }
    void plantAll()
    {
        // The translator is connected by hand: its mark is a bare "2", with no name or mutex note,
        // and onDeleted is not called for it.
        m_translator = new QTranslator;
        QObject::connect(m_translator, &QObject::destroyed, [this] { mark("2"); });
        plant(m_owned.receiveThread, "4", "receive");
        plant(m_owned.preReceiveThread, "4", "pre-receive");
        plant(m_owned.totalRecall, "5", "total recall");
        plant(m_owned.autoSyncManager, "5", "auto sync");
        plant(m_owned.dataSyncManager, "5", "data sync");
        plant(m_owned.midiReceive, "5", "receiver");
        plant(m_owned.bulkSender, "5", "bulk sender");
        plant(m_owned.identityRequest, "5", "identity");
        plant(m_owned.portNameManager, "7", "port names");
    }
    void setRootFolder(const QString& folder) { m_rootFolder = folder; }
    void handUpdater(void* leaf) { addLeafUpdater(leaf); }

    // The start values, for the construction table.
    struct StartValue {
        // Printed when a row fails, to tell which member was wrong. Flags, counts and times share
        // one integer type, so one loop can compare them all.
        const char* member;
        long long value;
        long long expected;
    };
    std::vector<StartValue> startValues()
    {
        // Counts the entries that are not empty; generic, so it serves arrays of different element
        // types.
        auto count = [](const auto& arrays) {
            return std::count_if(std::begin(arrays), std::end(arrays), [](const auto& a) { return !a.isEmpty(); });
        };
        const N4VMemory::LookupTables& t = m_tables;
        const CoreTiming& time = timing();
        // Several rows fold many members into one number: sums of sizes or counts give 0 only if
        // each part is 0, and flags joined by "or" give false only if each is false. The working
        // words count zero entries instead: with the single word at 0, eight zero entries give 8,
        // and one changed entry gives 7. A part clock counts as running from 0 upwards, so a
        // stopped one holds a negative start.
        return {
            {"undo records", m_undoStacks[0].size() + m_undoStacks[1].size(), 0},
            {"undo available", m_undoAvailable, false},
            {"redo available", m_redoAvailable, false},
            {"voice mode", m_voiceMode, false},
            {"further flags", m_workFlags[0] && m_workFlags[1], true},
            {"editor-port proxy", m_editorProxy != nullptr, false},
            {"host connection", m_hostConnection != nullptr, false},
            {"self compare, audition, third", m_selfCompare || m_selfAudition || m_compareFlag, false},
            {"operation flags", m_operationFlag || m_restoringState || m_switchingMode || m_reinitializing, false},
            {"compare baselines", count(m_compareVoices) + !m_compareMulti.isEmpty() + !m_compareArpeggio.isEmpty(), 0},
            {"saved multi-mode state", m_savedMultiMode.saved + count(m_savedMultiMode.partVoices), 0},
            {"saved voice-mode state", m_savedVoiceMode.saved + !m_savedVoiceMode.voice.isEmpty(), 0},
            {"working words", std::count(std::begin(m_working.words), std::end(m_working.words), 0) + m_working.word,
             8},
            {"parts pending",
             std::count_if(std::begin(m_partVoiceChanges), std::end(m_partVoiceChanges),
                           [](auto& part) { return part.pending; }),
             0},
            {"part clocks running",
             std::count_if(std::begin(m_partVoiceChanges), std::end(m_partVoiceChanges),
                           [](auto& part) { return part.clockStart >= 0; }),
             0},
            {"lookup tables",
             t.hostModels.size() + t.hostInsides.size() + t.hostIndexUsed.size() + t.hostForceUpdate.size() +
                 t.typeOfAddress.size() + t.typeLeaves.size() + t.voiceTwins.size() + t.multiTwins.size() +
                 t.typeChangeWatchers.size(),
             0},
            {"root folder", m_rootFolder.size(), 0},
            {"port identities",
             std::count_if(std::begin(m_portIds), std::end(m_portIds), [](auto& id) { return !id.isNull(); }), 0},
            {"note callbacks",
             m_noteOnCallback != nullptr || m_noteOffCallback != nullptr || m_noteOnReceiver || m_noteOffReceiver,
             false},
            {"note output suppressed", m_noteOutputSuppressed.load(), false},
            {"bulk idle", m_bulkIdle.load(), true},
            {"sending suppressed", m_sendSuppressed.load(), false},
            {"prevent sync dialog", m_preventSyncDialog, true},
            {"pending sync offer", m_pendingSyncOffer, false},
            {"menu-bar locks", m_menuBarLocks, 0},
            {"list position", m_listPosition + m_listIndex, 0},
            {"host writer", m_hostWriter.load() != nullptr, false},
            {"host-parameter cache", m_hostCacheNumber, 0},
            {"host-parameter cache index", m_hostCacheLeaf.index, -1},
            {"translator", m_translator != nullptr, false},
            {"owned objects",
             m_owned.midiReceive || m_owned.receiveThread || m_owned.preReceiveThread || m_owned.bulkSender ||
                 m_owned.portNameManager || m_owned.identityRequest || m_owned.autoSyncManager ||
                 m_owned.dataSyncManager || m_owned.totalRecall,
             false},
            {"heartBeatMs", time.heartBeatMs, 10000},
            {"bulkWatchdogMs", time.bulkWatchdogMs, 20000},
            {"voiceChangeWaitMs", time.voiceChangeWaitMs, 5000},
            {"portRescanMs", time.portRescanMs, 5000},
            {"bulkIdleStepMs", time.bulkIdleStepMs, 100},
            {"bulkIdleLimitMs", time.bulkIdleLimitMs, 29999},
            {"undoIntervalMs", time.undoIntervalMs, 0},
            {"activeSenseMs", time.activeSenseMs, 500},
            {"identityHeartBeatWaitMs", time.identityHeartBeatWaitMs, 3000},
            {"identityReplyWaitMs", time.identityReplyWaitMs, 5000},
            {"bulkSenderPollMs", time.bulkSenderPollMs, 200},
            {"bulkSenderLimitMs", time.bulkSenderLimitMs, 120000},
            {"guiWaitSliceMs", time.guiWaitSliceMs, 50},
            {"quietWindowMs", time.quietWindowMs, 500},
            {"receiveIdleLimitMs", time.receiveIdleLimitMs, 30000},
            {"totalRecallLockPollMs", time.totalRecallLockPollMs, 500},
            {"abortThreadMs", time.abortThreadMs, 10000},
            {"abortThreadLimitMs", time.abortThreadLimitMs, 20000},
        };
    }

    int initializeCalls = 0;
    // Empty unless a test sets it, hence the check before the call. It receives the step alone,
    // without the object's name.
    std::function<void(const std::string&)> onDeleted;

private:
    explicit RecordingMemory(std::vector<std::string>* log)
        : m_log(log)
    {
    }
    // Not owned; the test keeps the log alive until the memory has been released.
    std::vector<std::string>* m_log;
};

// An aggregating object: answers every call with its own marks.
class OuterObject final : public IUnknown {
public:
    // S_FALSE is a success code that differs from both S_OK and E_NOINTERFACE, the memory's own
    // answers, so a forwarded call can be told from one the memory handled itself.
    HRESULT QueryInterface(const GUID&, void** out) override
    {
        ++queries;
        *out = this;
        return S_FALSE;
    }
    // Fixed numbers, no real counting: the object lives on the test's stack and is not deleted by
    // a release.
    std::uint32_t AddRef() override { return 41; }
    std::uint32_t Release() override { return 40; }
    int queries = 0;
};

// Leaves the count as it was: from 2 it goes to 3, and Release returns 2. The caller must hold a
// reference, or the Release here would be the last one. With other threads at work the result is
// only a momentary value.
std::uint32_t countOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

} // namespace

TEST(MemoryFactory, HandsOutOneFactoryAtATimeAndANewOneAfterTheLastRelease)
{
    IUnknown* first = MemAPI_Factory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(countOf(first), 1u);
    IUnknown* second = MemAPI_Factory();
    EXPECT_EQ(second, first);
    EXPECT_EQ(countOf(first), 2u);
    EXPECT_EQ(second->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);

    // The allocator may reuse the old address, so the test checks the count rather than expecting
    // a different pointer.
    IUnknown* next = MemAPI_Factory();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(countOf(next), 1u) << "a new factory starts with its first reference";
    next->Release();
}

TEST(MemoryFactory, EightThreadsAtOnceGetOneFactory)
{
    constexpr int kThreads = 8;
    std::vector<IUnknown*> got(kThreads, nullptr);
    // Holds every thread until all eight have arrived, so that the calls to the factory function
    // fall as close together as possible.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes only its own element, so the vector needs no lock; it is read
            // after the joins.
            got[i] = MemAPI_Factory();
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(std::count(got.begin(), got.end(), got[0]), kThreads);
    EXPECT_EQ(countOf(got[0]), std::uint32_t(kThreads));
    // Releases racing with new calls never hand out a dying factory.
    std::vector<std::thread> churn;
    // Each thread gives back one of the eight references before asking again, so the count can
    // reach 0 while another thread is inside MemAPI_Factory.
    for (int i = 0; i < kThreads; ++i)
        churn.emplace_back([&, i] {
            got[i]->Release();
            IUnknown* again = MemAPI_Factory();
            // Only a lower bound holds: the thread's own reference guarantees 1, and other threads
            // may add theirs at any moment.
            EXPECT_GE(countOf(again), 1u);
            again->Release();
        });
    for (std::thread& t : churn)
        t.join();
}

TEST(MemoryFactory, MakesAnInitialisedMemoryWithItsFirstReference)
{
    IUnknown* unknown = MemAPI_Factory();
    ModelServiceFactory* factory = nullptr;
    // The query adds a reference of its own, which is why the factory is released twice at the
    // end, once through each pointer.
    ASSERT_EQ(unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ModelServiceIMemAPI* made = factory->createModelServiceIMemAPI();
    ASSERT_NE(dynamic_cast<N4VIMemAPI*>(made), nullptr);
    EXPECT_EQ(countOf(made), 1u);
    EXPECT_NE(made->MAPI_closingDown(false), 0) << "not closing down while in use";
    EXPECT_EQ(made->Release(), 0u);
    factory->Release();
    unknown->Release();
}

TEST(MemoryIdentity, AnswersTheMemoryInterfaceAndIUnknownOnly)
{
    N4VIMemAPI* memory = N4VIMemAPI::create();
    ASSERT_NE(memory, nullptr);
    const GUID other = {0x276D36C7, 0xA738, 0x442A, {0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x05}};
    // The rows build on each other, so their order matters: creation gives 1, the two successful
    // queries raise it to 2 and 3, and the refused one leaves it at 3.
    const struct {
        const char* name;
        GUID iid;
        HRESULT result;
        bool same;
        std::uint32_t count;
    } cases[] = {
        {"memory interface", IID_IMemAPI, S_OK, true, 2},
        {"IUnknown", IID_IUnknown, S_OK, true, 3},
        {"another interface", other, E_NOINTERFACE, false, 3},
    };
    for (const auto& c : cases) {
        // Starts as a non-null value, so a null after the refused query proves that the memory
        // cleared it.
        void* out = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(memory->QueryInterface(c.iid, &out), c.result) << c.name;
        EXPECT_EQ(out, c.same ? static_cast<void*>(static_cast<IMemAPI*>(memory)) : nullptr) << c.name;
        EXPECT_EQ(countOf(memory), c.count) << c.name;
    }
    EXPECT_LT(E_NOINTERFACE, 0);
    // Three releases match the creation and the two successful queries; only the last returns 0.
    memory->Release();
    memory->Release();
    EXPECT_EQ(memory->Release(), 0u);
}

TEST(MemoryIdentity, ForwardsAllThreeToAnOuterObject)
{
    OuterObject outer;
    N4VIMemAPI* memory = N4VIMemAPI::create(&outer);
    void* out = nullptr;
    EXPECT_EQ(memory->QueryInterface(IID_IMemAPI, &out), S_FALSE);
    EXPECT_EQ(out, &outer);
    EXPECT_EQ(outer.queries, 1);
    EXPECT_EQ(memory->AddRef(), 41u);
    EXPECT_EQ(memory->Release(), 40u);
    // The outer object drops the memory through its own face.
    EXPECT_EQ(memory->ownRelease(), 0u);
}

TEST(MemoryConstruction, MembersStartAtTheirValuesAndInitializeRunsOnce)
{
    std::vector<std::string> log;
    RecordingMemory* memory = RecordingMemory::make(&log);
    EXPECT_EQ(memory->initializeCalls, 1);
    EXPECT_EQ(countOf(memory), 1u);
    // The values are read after initialize has run, so the table also requires that initialize
    // leaves them as they are.
    for (const auto& row : memory->startValues())
        EXPECT_EQ(row.value, row.expected) << row.member;
    memory->Release();
}

TEST(MemoryTeardown, RunsItsTenStepsInOrder)
{
    std::vector<std::string> log;
    std::set<void*> removed;
    RecordingMemory* memory = RecordingMemory::make(&log);
    memory->plantAll();
    // Handed to the memory by setAssistant; the test does not delete it.
    auto* bridge = new RecordingBridge(memory, &log, &removed);
    memory->setAssistant(bridge);
    // Only the addresses serve, as two distinct leaves. The first is handed over twice below, and
    // the bridge must hear of it once.
    int leaves[2] = {};
    memory->handUpdater(&leaves[0]);
    memory->handUpdater(&leaves[1]);
    memory->handUpdater(&leaves[0]);
    EXPECT_EQ(bridge->added, (std::vector<void*>{&leaves[0], &leaves[1]}));

    // The memory's files go in step 6; another memory's stay.
    const QString folder = QStringLiteral("/TIRN6_TIRN8 VST Teardown");
    memory->setRootFolder(folder);
    const QByteArray ours = (folder + "/Preset/a.bin").toUtf8();
    // The other folder's name begins with the whole of ours, so removal by bare prefix, without
    // the separating slash, would take this file too and fail the test.
    const QByteArray theirs = (folder + "2/Preset/a.bin").toUtf8();
    ASSERT_TRUE(ContSrv::File::setFile(ours.constData(), "x", 1));
    ASSERT_TRUE(ContSrv::File::setFile(theirs.constData(), "y", 1));
    // Step 6 leaves no mark, so its place is shown by the deletions around it: the file must still
    // exist in steps 4 and 5 and be gone in step 7. If it is still there in step 7, true differs
    // from false and the extra entry spoils the expected log.
    memory->onDeleted = [&](const std::string& step) {
        const bool gone = !ContSrv::File::exists(ours.constData());
        if ((step == "7") != gone)
            log.push_back("files wrong in step " + step);
    };

    // Drops the only reference, so the whole teardown runs inside this call and the log is
    // complete when it returns.
    memory->Release();
    const std::vector<std::string> expected = {"1",
                                               "2",
                                               "3",
                                               "4 receive",
                                               "4 pre-receive",
                                               "5 total recall locked",
                                               "5 auto sync locked",
                                               "5 data sync locked",
                                               "5 receiver locked",
                                               "5 bulk sender locked",
                                               "5 identity locked",
                                               "7 port names",
                                               "8",
                                               "8",
                                               "9",
                                               "10"};
    EXPECT_EQ(log, expected);
    // Together with the two "8" marks this shows that each leaf was removed exactly once, in
    // either order.
    EXPECT_EQ(removed, (std::set<void*>{&leaves[0], &leaves[1]}));
    EXPECT_TRUE(ContSrv::File::exists(theirs.constData()));
    ContSrv::File::remove(theirs.constData());
}

TEST(MemoryTeardown, SkipsWhatWasNeverMade)
{
    std::vector<std::string> log;
    const QByteArray elsewhere = "/TIRN6_TIRN8 VST Elsewhere/a.bin";
    ASSERT_TRUE(ContSrv::File::setFile(elsewhere.constData(), "x", 1));
    // Nothing is planted and no assistant or folder is set, so steps 2, 4, 5, 7 and 8 have nothing
    // to mark, while 1, 3, 9 and 10 run regardless.
    RecordingMemory::make(&log)->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "3", "9", "10"}));
    EXPECT_TRUE(ContSrv::File::exists(elsewhere.constData())) << "a memory without a folder removes no files";
    ContSrv::File::remove(elsewhere.constData());
}

TEST(ConsoleModule, FolderIsTheLoadedLibrarys)
{
    // Linux lists the process's mapped files here, which gives the library's path independently of
    // the function under test.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    QString loaded;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The columns before the path contain no slash, so the first one starts the path, and
        // spaces within the path do no harm. Lines without a file give -1 or fail the name check.
        const int at = line.indexOf('/');
        if (at >= 0 && line.endsWith("/libvst_tirn6_tirn8_console.so")) {
            loaded = QString::fromLocal8Bit(line.mid(at));
            // A library is usually mapped in several pieces with the same path, so the first match
            // is enough.
            break;
        }
    }
    ASSERT_FALSE(loaded.isEmpty());
    // canonicalPath gives the directory without the file name and with symbolic links resolved, so
    // the function must return the folder in that form.
    EXPECT_EQ(consoleModuleFolder(), QFileInfo(loaded).canonicalPath());
}
