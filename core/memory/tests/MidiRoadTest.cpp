#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "modelservice/ModelServiceQObject.h"
#include "transport/MIDIReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The memory's MIDI roads: what the feed puts into which queue, where a
// send goes, and the proxies' attachment.

namespace {

using Bytes = std::vector<unsigned char>;

// A queue whose worker never runs, so a test reads what was accepted.
template <class Queue> class HeldQueue final : public Queue {
public:
    using Queue::Queue;
    // Empties the queue under its own lock and copies each item's bytes out before deleting it,
    // because an item taken with takeFirst belongs to the taker here. A second call therefore
    // returns only what has arrived since the first.
    std::vector<Bytes> drain()
    {
        std::vector<Bytes> out;
        std::lock_guard<std::mutex> lock(this->m_lock);
        while (!this->m_queue.isEmpty()) {
            CMidiReceiveData* data = this->takeFirst();
            out.emplace_back(data->bytes, data->bytes + data->length);
            delete data;
        }
        return out;
    }

protected:
    void run() override {}
};

class RecordingProxy final : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int length, const void* data) override
    {
        // The hook runs before the bytes are recorded, so a test can sample the memory's state, or
        // block, at the moment a write begins.
        if (beforeWrite)
            beforeWrite();
        const auto* bytes = static_cast<const unsigned char*>(data);
        written.emplace_back(bytes, bytes + length);
        return answer;
    }
    QUuid portIdentity(int) override { return {}; }
    bool openPorts(const QUuid&, const QUuid&) override { return false; }
    // Keeps the role the memory assigns: true for the normal port, false for the editor port. An
    // empty list means that the proxy was never attached.
    void setNormalPort(bool normal) override { roles.push_back(normal); }
    void closePorts() override {}

    std::vector<Bytes> written;
    std::vector<bool> roles;
    // The result write gives back. With false the bytes are still recorded, but the sender sees a
    // failed write.
    bool answer = true;
    // Runs on whichever thread is sending, so it must be set before the first send and must guard
    // what it shares with the test.
    std::function<void()> beforeWrite;
};

class RecordingConnection final : public VstIVstConnect {
public:
    void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) override
    {
        // Copies the bytes, so the record stays valid after the sender's buffer is gone.
        sent.emplace_back(bytes, bytes + length);
    }
    HostPortList* getAudioInputPorts() override { return nullptr; }
    void setAudioInputPorts(const char* const*) override {}
    HostPortList* getMidiOutputPorts() override { return nullptr; }
    void setMidiOutputPort(const char*) override {}
    void selectHostChannel(std::int32_t) override {}
    void saveVoicePreset(std::int32_t, std::int32_t) override {}
    void editGesture(std::int32_t, std::uint32_t) override {}
    void parameterChanged(std::uint32_t) override {}
    void restartLatency() override {}
    bool isLegacyHost() override { return false; }
    std::int32_t getHostMode() override { return 0; }

    std::vector<Bytes> sent;
};

// A memory with only the base's initialisation, given held queues on
// request, whose host kind a test chooses and whose rescan steps record.
class FeedMemory final : public N4VIMemAPI {
public:
    static FeedMemory* make()
    {
        auto* memory = new FeedMemory;
        // A separate step after the constructor, because virtual calls reach this class's
        // overrides only once the object is complete.
        finishConstruction(memory);
        return memory;
    }
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    void attachQueues()
    {
        // The receiver comes first, since both queues are built on it.
        receiver = new CMidiReceive(this, nullptr);
        receiveQueue = new HeldQueue<CMidiReceiveThread>(receiver);
        preQueue = new HeldQueue<CPreMidiReceiveThread>(receiver);
        // The memory reaches the three objects through m_owned. The members above are only the
        // test's view of them, and the test never deletes them itself.
        m_owned.midiReceive = receiver;
        m_owned.receiveThread = receiveQueue;
        m_owned.preReceiveThread = preQueue;
    }

    // Lets a test run the teardown while the object still exists, so that calls made after it can
    // be checked too.
    void runTeardown() { teardown(); }
    int hostKind() override { return kind; }
    void rescanMidiPorts(bool automatic) override { log.push_back(automatic ? "rescan auto" : "rescan"); }
    bool portsAssigned() override { return assigned; }
    std::int32_t autoSyncAtStart() override
    {
        log.push_back("auto sync");
        return 0;
    }
    std::int32_t offerSync(bool automatic, bool skipChecks, bool force) override
    {
        // The three flags become digits in argument order: offerSync(true, false, true) logs
        // "offer 101".
        log.push_back(std::string("offer ") + (automatic ? "1" : "0") + (skipChecks ? "1" : "0") + (force ? "1" : "0"));
        return 0;
    }

    CMidiReceive* receiver = nullptr;
    HeldQueue<CMidiReceiveThread>* receiveQueue = nullptr;
    HeldQueue<CPreMidiReceiveThread>* preQueue = nullptr;
    // Starts at 2, with which channel messages go to the normal proxy. A test sets 0 to send them
    // to the host connection instead.
    std::atomic<int> kind{2};
    bool assigned = false;
    std::vector<std::string> log;
};

// Makes the smart pointer give the memory back through Release, which also happens when a failed
// ASSERT leaves a test early.
struct ReleaseMemory {
    void operator()(FeedMemory* memory) const { memory->Release(); }
};
using MemoryPtr = std::unique_ptr<FeedMemory, ReleaseMemory>;

// With queues false the receiver and both queue pointers stay null, so such a test must not drain
// them.
MemoryPtr makeMemory(bool queues = true)
{
    MemoryPtr memory(FeedMemory::make());
    if (queues)
        memory->attachQueues();
    return memory;
}

// F0 43 1n 7F 1C 00 ah am al data F7, and the request forms.
Bytes parameterChange(unsigned char high, unsigned char mid, unsigned char low, unsigned char kind = 0x10)
{
    Bytes message{0xF0, 0x43, kind, 0x7F, 0x1C, 0x00, high, mid, low};
    // The request form carries no data byte. Kind 0x30 to 0A 00 01 gives 10 bytes, ending 0A 00 01
    // F7, while the other kinds give 11 with 01 before the F7.
    if (kind != 0x30)
        message.push_back(0x01);
    message.push_back(0xF7);
    return message;
}

// A data-less bulk block to an address: F0 43 0n 7F 1C 00 04 00 ah am al cs F7.
Bytes bulkDump(unsigned char high, unsigned char mid, unsigned char low)
{
    Bytes message{0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, high, mid, low, 0x00, 0xF7};
    const int sum = 0x00 + high + mid + low;
    // Makes address and checksum add up to a multiple of 128. For 11 00 00 the sum is 17, so the
    // checksum is 111 (0x6F), and 17 + 111 = 128. Index 11 is the place just before the closing
    // F7.
    message[11] = static_cast<unsigned char>(-sum & 0x7F);
    return message;
}

std::int32_t send(FeedMemory& memory, const Bytes& message)
{
    return memory.MAPI_sendMIDI(message.data(), static_cast<std::uint32_t>(message.size()));
}

// One call of MAPI_receiveMIDI with its expected result and the expected content of both queues,
// in order. An empty list means that nothing may be queued there.
struct FeedCase {
    const char* what;
    int port;
    Bytes bytes;
    bool prependF0;
    bool fromHost;
    std::int32_t result;
    std::vector<Bytes> receiveQueue;
    std::vector<Bytes> preQueue;
};

TEST(MidiFeed, SortsEachMessageIntoItsQueues)
{
    const Bytes sysex{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x30, 0x00, 0x00, 0x05, 0xF7};
    const Bytes withoutF0(sysex.begin() + 1, sysex.end());
    // In these cases host input is taken on port 0 as a note of at least three bytes and reaches
    // the receive queue alone. Instrument input is taken on port 1 and reaches both queues. With
    // prependF0 the ten bytes of withoutF0 must come out as the same eleven as sysex.
    const FeedCase cases[] = {
        {"host note on", 0, {0x90, 0x3C, 0x64}, false, true, 0, {{0x90, 0x3C, 0x64}}, {}},
        {"host note off, cut to three bytes", 0, {0x85, 0x3C, 0x00, 0x7F}, false, true, 0, {{0x85, 0x3C, 0x00}}, {}},
        {"host control change", 0, {0xB0, 0x07, 0x64}, false, true, E_FAIL, {}, {}},
        {"host two-byte note", 0, {0x90, 0x3C}, false, true, E_FAIL, {}, {}},
        {"host note on the editor port", 1, {0x90, 0x3C, 0x64}, false, true, E_FAIL, {}, {}},
        {"instrument message", 1, sysex, false, false, 0, {sysex}, {sysex}},
        {"instrument message without its F0", 1, withoutF0, true, false, 0, {sysex}, {sysex}},
        {"instrument message on the normal port", 0, sysex, false, false, E_FAIL, {}, {}},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new memory for each case, so the queues hold nothing from the case before.
        MemoryPtr memory = makeMemory();
        EXPECT_EQ(
            memory->MAPI_receiveMIDI(c.port, c.bytes.data(), static_cast<int>(c.bytes.size()), c.prependF0, c.fromHost),
            c.result);
        EXPECT_EQ(memory->receiveQueue->drain(), c.receiveQueue);
        EXPECT_EQ(memory->preQueue->drain(), c.preQueue);
    }
}

TEST(MidiFeed, RefusesInputWithoutQueuesBadBytesOrWhileClosingDown)
{
    const Bytes note{0x90, 0x3C, 0x64};
    const Bytes sysex{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x30, 0x00, 0x00, 0x05, 0xF7};
    // Both roads must refuse when there are no queues, instead of using the null pointers.
    MemoryPtr bare = makeMemory(false);
    EXPECT_EQ(bare->MAPI_receiveMIDI(0, note.data(), 3, false, true), E_FAIL);
    EXPECT_EQ(bare->MAPI_receiveMIDI(1, sysex.data(), 11, false, false), E_FAIL);

    MemoryPtr memory = makeMemory();
    EXPECT_EQ(memory->MAPI_receiveMIDI(1, nullptr, 11, false, false), E_FAIL);
    // A zero length fails even with prependF0 set, so a lone F0 is never queued.
    EXPECT_EQ(memory->MAPI_receiveMIDI(1, sysex.data(), 0, true, false), E_FAIL);
    EXPECT_EQ(memory->MAPI_receiveMIDI(0, note.data(), -3, false, true), E_FAIL);

    // The queues still exist here, so it is the closing state alone that makes the next two calls
    // fail.
    memory->MAPI_closingDown(true);
    EXPECT_EQ(memory->MAPI_receiveMIDI(0, note.data(), 3, false, true), E_FAIL);
    EXPECT_EQ(memory->MAPI_receiveMIDI(1, sysex.data(), 11, false, false), E_FAIL);
    // Both queues must be empty at the end, which also shows that the refused null, zero and
    // negative calls left nothing behind.
    EXPECT_TRUE(memory->receiveQueue->drain().empty());
    EXPECT_TRUE(memory->preQueue->drain().empty());
}

TEST(MidiSend, SystemExclusiveGoesToTheEditorPortOnly)
{
    MemoryPtr memory = makeMemory();
    RecordingProxy editor;
    RecordingProxy normal;
    memory->MAPI_setMIDIProxy(&normal, nullptr, 0, nullptr);
    const Bytes change = parameterChange(0x30, 0x00, 0x05);
    // The normal port is attached already, yet it must not serve as a substitute for the missing
    // editor port.
    EXPECT_EQ(send(*memory, change), E_FAIL) << "no editor port yet: nothing was attached as 1";
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    EXPECT_EQ(send(*memory, change), 0);
    EXPECT_EQ(editor.written, std::vector<Bytes>{change});
    EXPECT_TRUE(normal.written.empty());

    // A proxy that reports failure must show up as E_FAIL at the caller, not as a message sent.
    editor.answer = false;
    EXPECT_EQ(send(*memory, change), E_FAIL);
    EXPECT_EQ(memory->MAPI_sendMIDI(nullptr, 4), E_FAIL);
    EXPECT_EQ(memory->MAPI_sendMIDI(change.data(), 0), E_FAIL);
}

TEST(MidiSend, SuppressedSendingAnswersOneAndCallsNoProxy)
{
    MemoryPtr memory = makeMemory();
    RecordingProxy editor;
    RecordingProxy normal;
    memory->MAPI_setMIDIProxy(&normal, nullptr, 0, nullptr);
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    // The answer 1 differs from both 0 for sent and E_FAIL for failed, so a caller can tell a
    // withheld message from a lost one.
    memory->setSendSuppressed(true);
    EXPECT_EQ(send(*memory, parameterChange(0x30, 0x00, 0x05)), 1);
    EXPECT_EQ(send(*memory, {0x90, 0x3C, 0x64}), 1);
    EXPECT_TRUE(editor.written.empty());
    EXPECT_TRUE(normal.written.empty());
}

TEST(MidiSend, ClosingDownLetsOnlyTheClosingBulkDumpOut)
{
    MemoryPtr memory = makeMemory();
    RecordingProxy editor;
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    memory->MAPI_closingDown(true);
    EXPECT_EQ(send(*memory, parameterChange(0x30, 0x00, 0x05)), E_FAIL);
    // This address differs from the one let through only in its last byte, 01 against 00, so the
    // whole address has to match.
    EXPECT_EQ(send(*memory, bulkDump(0x11, 0x00, 0x01)), E_FAIL);
    EXPECT_EQ(send(*memory, {0x90, 0x3C, 0x64}), E_FAIL);
    const Bytes closing = bulkDump(0x11, 0x00, 0x00);
    EXPECT_EQ(send(*memory, closing), 0);
    EXPECT_EQ(editor.written, std::vector<Bytes>{closing});
}

TEST(MidiSend, ModeChangesRaiseTheEchoCountBeforeTheyAreWritten)
{
    struct Case {
        Bytes message;
        std::uint32_t added;
    };
    // The addresses 0A 00 01 and 70 06 00 count when sent as a parameter change or a request. The
    // neighbouring address 0A 00 02 does not, nor does a bulk block to 0A 00 01.
    const Case cases[] = {
        {parameterChange(0x0A, 0x00, 0x01, 0x10), 1}, {parameterChange(0x70, 0x06, 0x00, 0x10), 1},
        {parameterChange(0x0A, 0x00, 0x01, 0x30), 1}, {parameterChange(0x70, 0x06, 0x00, 0x40), 1},
        {parameterChange(0x0A, 0x00, 0x02, 0x10), 0}, {bulkDump(0x0A, 0x00, 0x01), 0},
    };
    MemoryPtr memory = makeMemory();
    RecordingProxy editor;
    std::vector<std::uint32_t> seenAtWrite;
    // Samples the count from inside the write. If it were raised only afterwards, an echo could
    // arrive before it was expected, and the value seen here would lag by one.
    editor.beforeWrite = [&] { seenAtWrite.push_back(memory->receiver->getModeChangeCount()); };
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    std::uint32_t count = memory->receiver->getModeChangeCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.message));
        ASSERT_EQ(send(*memory, c.message), 0);
        // A running total relative to the start: 1, 2, 3 and 4 over the first four cases, then
        // still 4 for the last two.
        count += c.added;
        EXPECT_EQ(seenAtWrite.back(), count);
    }
}

TEST(MidiSend, ChannelMessagesGoToTheHostOnlyWhenItsKindIsZero)
{
    const Bytes note{0x90, 0x3C, 0x64};
    MemoryPtr memory = makeMemory();
    RecordingProxy normal;
    RecordingConnection host;
    memory->MAPI_setMIDIProxy(&normal, nullptr, 0, nullptr);
    memory->setHostConnection(&host);
    // The host connection is set already, but with kind 2 the note still goes to the normal proxy.
    EXPECT_EQ(send(*memory, note), 0);
    EXPECT_EQ(normal.written, std::vector<Bytes>{note});
    EXPECT_TRUE(host.sent.empty());

    memory->kind = 0;
    EXPECT_EQ(send(*memory, note), 0);
    EXPECT_EQ(host.sent, std::vector<Bytes>{note});
    // The count stays at one, so the note went to the host instead of the proxy and not to both.
    EXPECT_EQ(normal.written.size(), 1u);

    // With kind 0 and no connection the send fails. It does not fall back to the normal proxy,
    // which would still have answered true.
    memory->setHostConnection(nullptr);
    EXPECT_EQ(send(*memory, note), E_FAIL);
    memory->kind = 1;
    normal.answer = false;
    EXPECT_EQ(send(*memory, note), E_FAIL);
}

TEST(MidiProxies, AttachByRoleAndRefuseAnUnknownOne)
{
    MemoryPtr memory = makeMemory(false);
    RecordingProxy normal;
    RecordingProxy editor;
    RecordingProxy other;
    // Only the addresses of these integers matter. They are distinct pointers to recognise later.
    int owner = 0;
    int context = 0;
    EXPECT_EQ(memory->MAPI_midiProxyCount(), 2);
    EXPECT_EQ(memory->MAPI_setMIDIProxy(&normal, &context, 0, &owner), 0);
    EXPECT_EQ(memory->MAPI_setMIDIProxy(&editor, &context, 1, nullptr), 0);
    EXPECT_EQ(normal.roles, std::vector<bool>{true});
    EXPECT_EQ(editor.roles, std::vector<bool>{false});
    EXPECT_EQ(memory->MAPI_getMIDIProxy(0), &normal);
    EXPECT_EQ(memory->MAPI_getMIDIProxy(1), &editor);
    // Attaching the editor proxy with a null owner has not touched the owner stored with the
    // normal one.
    EXPECT_EQ(memory->normalProxyOwner(), &owner);
    EXPECT_EQ(memory->normalProxyContext(), &context);

    int otherOwner = 0;
    // 0x80070057 is E_INVALIDARG. It needs the cast because the literal does not fit a signed
    // 32-bit integer.
    EXPECT_EQ(memory->MAPI_setMIDIProxy(&other, nullptr, 2, &otherOwner), static_cast<std::int32_t>(0x80070057));
    // The refused proxy is not told a role, and both attached proxies stay in place.
    EXPECT_TRUE(other.roles.empty());
    EXPECT_EQ(memory->MAPI_getMIDIProxy(0), &normal);
    EXPECT_EQ(memory->MAPI_getMIDIProxy(1), &editor);
    EXPECT_EQ(memory->MAPI_getMIDIProxy(2), nullptr);
    EXPECT_EQ(memory->normalProxyOwner(), &otherOwner) << "only the owner changes";

    // A null proxy is a valid argument and detaches that role.
    EXPECT_EQ(memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr), 0);
    EXPECT_EQ(memory->MAPI_getMIDIProxy(1), nullptr);
}

// A write that takes its time holds only the send lock: another thread
// still takes the memory's mutex meanwhile.
TEST(MidiSend, AWriteInProgressLeavesTheMemoryMutexFree)
{
    MemoryPtr memory = makeMemory();
    RecordingProxy editor;
    // Guards the two flags of a handshake: the sender reports that it is inside the write, then
    // stays there until the test lets it go.
    std::mutex gate;
    std::condition_variable changed;
    bool writing = false;
    bool release = false;
    editor.beforeWrite = [&] {
        std::unique_lock<std::mutex> lock(gate);
        writing = true;
        changed.notify_all();
        // Waiting gives up the gate, so the test can take it to see the first flag and set the
        // second.
        changed.wait(lock, [&] { return release; });
    };
    memory->MAPI_setMIDIProxy(&editor, nullptr, 1, nullptr);
    std::thread sender([&] { send(*memory, bulkDump(0x30, 0x00, 0x00)); });
    {
        std::unique_lock<std::mutex> lock(gate);
        // The condition is checked before waiting, so a notification sent before this thread got
        // here is not missed.
        changed.wait(lock, [&] { return writing; });
    }
    // Tries instead of waiting: if the write held the mutex, a plain lock would block for good,
    // since only this thread can release the sender.
    const bool free = memory->memoryMutex().tryLock();
    if (free)
        memory->memoryMutex().unlock();
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    changed.notify_all();
    // Joined before the result is checked, since destroying a thread that is still joinable ends
    // the program.
    sender.join();
    EXPECT_TRUE(free);
}

// Push threads still feeding while the memory goes: the teardown waits for
// every call inside the feed before the queues go, later calls are refused.
TEST(MidiFeed, TeardownWhileThreadsFeed)
{
    // A plain pointer, because this test runs the teardown by hand and deletes the object itself.
    FeedMemory* memory = FeedMemory::make();
    memory->attachQueues();
    const Bytes sysex{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x30, 0x00, 0x00, 0x05, 0xF7};
    const Bytes note{0x90, 0x3C, 0x64};
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::vector<std::thread> feeders;
    for (int i = 0; i < 4; ++i)
        feeders.emplace_back([&, i] {
            while (!stop.load()) {
                // Threads 0 and 2 feed host notes on port 0, threads 1 and 3 instrument messages
                // on port 1, so both roads are busy during the teardown.
                const bool host = i % 2 == 0;
                const Bytes& message = host ? note : sysex;
                if (memory->MAPI_receiveMIDI(host ? 0 : 1, message.data(), static_cast<int>(message.size()), false,
                                             host) == 0)
                    ++fed;
            }
        });
    // Waits until 100 messages were accepted, so the teardown really meets running feeders.
    while (fed.load() < 100)
        std::this_thread::yield();
    memory->runTeardown();
    EXPECT_EQ(memory->MAPI_receiveMIDI(1, sysex.data(), 11, false, false), E_FAIL);
    // Set only after the teardown, so the feeders go on calling during and after it. The object
    // may be deleted only when they are joined, as they use it until then.
    stop = true;
    for (std::thread& t : feeders)
        t.join();
    delete memory;
}

} // namespace
