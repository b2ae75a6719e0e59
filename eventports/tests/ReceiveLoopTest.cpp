#include "eventports/CarrierManager.h"
#include "eventports/EventHeader.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Event.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace EvtSrv;

namespace {

MemoryHolder makeEvent(std::uint16_t kind, std::uint32_t type, std::uint32_t value)
{
    MemoryHolder event;
    writeULong(event, value);
    event_header_t header;
    header.kind = kind;
    header.size = event.getSize();
    header.type = type;
    header.write(event.getHeaderPointer());
    return event;
}

struct Executed {
    std::uint16_t kind;
    std::uint32_t type;
    std::uint32_t value;
    bool inSync;
};

// A queued transport like the one between threads: other threads push
// events and set a manual-reset wake event that the receive loop waits on.
class QueueCarrierManager : public CarrierManager {
public:
    Carrier* createCarrier(EventPort*, const char*) override { return nullptr; }
    bool canConnectCarrier(const char*, std::uint32_t) override { return false; }

    int preSelect(Win32::Waitable** handles, int room) override
    {
        ++passes;
        const int have = 1 + extraHandles;
        for (int i = 0; i < have && i < room; ++i)
            handles[i] = &wake;
        return have;
    }
    std::uint64_t postSelect(Win32::Waitable* signalled) override { return signalled == &wake ? Fd_NotVoid : Fd_Void; }
    std::uint32_t readEvent(std::uint64_t, MemoryHolder& holder) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (incoming.empty()) {
            wake.reset();
            if (whenEmpty)
                whenEmpty->set();
            return EvtRes_DoNothing;
        }
        holder = incoming.front();
        incoming.pop_front();
        return EvtRes_Success;
    }
    std::uint32_t execEvent(MemoryHolder& event) override { return run(event, false); }
    std::uint32_t execEventInSync(std::uint16_t, MemoryHolder& event) override { return run(event, true); }

    void push(const MemoryHolder& event)
    {
        std::lock_guard<std::mutex> guard(mutex);
        incoming.push_back(*std::unique_ptr<MemoryHolder>(event.duplicate()));
        wake.set();
    }

    std::vector<Executed> executed;
    std::map<std::uint32_t, std::uint32_t> answers; // by event type; Success otherwise
    std::uint32_t syncAnswer = EvtRes_Delay;
    std::atomic<int> passes{0};
    int extraHandles = 0;
    Win32::Event* whenEmpty = nullptr;
    Win32::Event wake{Win32::Event::ResetMode::Manual};

private:
    std::uint32_t run(MemoryHolder& event, bool inSync)
    {
        const event_header_t header = event_header_t::read(event);
        event.rewind();
        std::uint32_t value = 0;
        readULong(event, value);
        executed.push_back({header.kind, header.type, value, inSync});
        if (inSync)
            return syncAnswer;
        auto it = answers.find(header.type);
        return it != answers.end() ? it->second : EvtRes_Success;
    }

    std::mutex mutex;
    std::deque<MemoryHolder> incoming;
};

class ReceiveLoop : public ::testing::Test {
protected:
    ReceiveLoop() { manager.addCarrierManager(queue); }

    std::vector<std::uint32_t> executedValues() const
    {
        std::vector<std::uint32_t> values;
        for (const Executed& e : queue->executed)
            values.push_back(e.value);
        return values;
    }
    void runLoop(int milliseconds)
    {
        manager.lock();
        manager.receiveEvent(milliseconds);
        manager.unlock();
    }

    PortTest::QuickSettings env;
    EventPortManager manager{ConBehave_UseNothing};
    QueueCarrierManager* queue = new QueueCarrierManager; // owned by manager
};

} // namespace

TEST_F(ReceiveLoop, HandlesWaitingEventsInOrderAndKeepsSuspendedOnes)
{
    queue->answers[2] = EvtRes_Suspend;
    for (std::uint32_t i = 1; i <= 3; ++i)
        queue->push(makeEvent(EventKind_Async, i, i * 10));
    runLoop(0);
    EXPECT_EQ(executedValues(), (std::vector<std::uint32_t>{10, 20, 30}));
    EXPECT_EQ(manager.getSuspendEventSum(), 1u);

    queue->answers.clear();
    manager.resume(); // nothing held: the kept event is replayed
    EXPECT_EQ(executedValues(), (std::vector<std::uint32_t>{10, 20, 30, 20}));
}

TEST_F(ReceiveLoop, IntermittentModeReturnsAfterEachEvent)
{
    manager.setReceiveIntermittent(true);
    for (std::uint32_t i = 1; i <= 3; ++i)
        queue->push(makeEvent(EventKind_Async, 1, i));
    runLoop(0);
    EXPECT_EQ(queue->executed.size(), 1u);
    runLoop(0);
    EXPECT_EQ(queue->executed.size(), 2u);
}

TEST(ReceiveLoopLimits, DispatchCountEndsALongCall)
{
    PortTest::QuickSettings env;
    env.set("EVTSRV_DISPATCH_EVENT_COUNT", "2");
    EventPortManager manager(ConBehave_UseNothing);
    auto* queue = new QueueCarrierManager;
    manager.addCarrierManager(queue);
    for (std::uint32_t i = 0; i < 10; ++i)
        queue->push(makeEvent(EventKind_Async, 1, i));
    JSTD::JDebug::Capture capture;
    manager.lock();
    manager.receiveEvent(0);
    manager.unlock();
    EXPECT_EQ(queue->executed.size(), 4u) << "more than 2 handled before the one that ends the call";
    EXPECT_NE(capture.text().find(") pid = "), std::string::npos);
    EXPECT_NE(capture.text().find(" read events over 2.\n"), std::string::npos);
}

TEST_F(ReceiveLoop, ManyHandlesAreAllWaitedOn)
{
    // More handles than one kernel wait takes (a socket carrier with many
    // connections): the loop and the wait for a reply still wait on all.
    queue->extraHandles = 70;
    queue->push(makeEvent(EventKind_Async, 1, 1));
    JSTD::JDebug::Capture capture;
    runLoop(0);
    ASSERT_EQ(queue->executed.size(), 1u);
    queue->push(makeEvent(EventKind_Return, EvtRes_DenyConnect, 2));
    MemoryHolder reply;
    EXPECT_EQ(manager.waitReturnEvent(reply), EvtRes_DenyConnect);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ReceiveLoop, WaitReturnEventTakesTheReplyAndKeepsOtherEventsForLater)
{
    queue->push(makeEvent(EventKind_Async, 4, 1));
    queue->push(makeEvent(EventKind_Return, EvtRes_DenyConnect, 99));
    queue->push(makeEvent(EventKind_Async, 4, 2));
    MemoryHolder reply;
    EXPECT_EQ(manager.waitReturnEvent(reply), EvtRes_DenyConnect);
    std::uint32_t value = 0;
    ASSERT_TRUE(readULong(reply, value));
    EXPECT_EQ(value, 99u);
    ASSERT_EQ(queue->executed.size(), 1u);
    EXPECT_TRUE(queue->executed[0].inSync);
    EXPECT_EQ(manager.getWaitReturnEventSum(), 1u) << "answered Delay: kept for after the wait";

    runLoop(0); // starts with the kept event, then reads the rest
    ASSERT_EQ(queue->executed.size(), 3u);
    EXPECT_FALSE(queue->executed[1].inSync);
    EXPECT_EQ(executedValues(), (std::vector<std::uint32_t>{1, 1, 2}));
}

TEST(ReceiveLoopTimeOut, NoReplyWithinTheSyncTimeOut)
{
    PortTest::QuickSettings env;
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "30");
    EventPortManager manager(ConBehave_UseNothing);
    auto* queue = new QueueCarrierManager;
    manager.addCarrierManager(queue);
    queue->push(makeEvent(EventKind_Async, 1, 1));
    MemoryHolder reply;
    const std::uint64_t start = Win32::getTickCount();
    EXPECT_EQ(manager.waitReturnEvent(reply), EvtRes_TimeOut);
    EXPECT_GE(Win32::getTickCount() - start, 30u);
    EXPECT_EQ(queue->executed.size(), 1u);
    manager.executeWaitReturnEvent();
}

TEST(ReceiveLoopTimeOut, WithoutLimitTheWaitLastsUntilTheReply)
{
    PortTest::QuickSettings env;
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "-1");
    EventPortManager manager(ConBehave_UseNothing);
    auto* queue = new QueueCarrierManager;
    manager.addCarrierManager(queue);
    // The reply comes later than the default limit (1000 ms) would wait.
    constexpr std::uint64_t lateMs = 1200;
    const std::uint64_t start = Win32::getTickCount();
    std::thread replier([&] {
        Win32::sleep(lateMs);
        queue->push(makeEvent(EventKind_Return, EvtRes_Success, 5));
    });
    MemoryHolder reply;
    EXPECT_EQ(manager.waitReturnEvent(reply), EvtRes_Success);
    EXPECT_GE(Win32::getTickCount() - start, lateMs);
    std::uint32_t value = 0;
    EXPECT_TRUE(readULong(reply, value));
    EXPECT_EQ(value, 5u);
    replier.join();
}

TEST_F(ReceiveLoop, LoopInItsOwnThreadWakesForEventsAndExitSelect)
{
    manager.setReceiveIntermittent(true);
    std::thread loop([&] { runLoop(60000); });
    auto waitFor = [](auto condition) {
        for (int i = 0; i < 20000 && !condition(); ++i)
            Win32::sleep(1);
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return queue->passes.load() >= 1; }));
    manager.exitSelect(); // a new pass, no event
    EXPECT_TRUE(waitFor([&] { return queue->passes.load() >= 2; }));
    queue->push(makeEvent(EventKind_Async, 1, 8));
    loop.join();
    EXPECT_EQ(executedValues(), std::vector<std::uint32_t>{8});
}

TEST_F(ReceiveLoop, WriteWaitQueuesEventsThatArriveMeanwhile)
{
    Win32::Event writable(Win32::Event::ResetMode::Manual);
    queue->whenEmpty = &writable; // the writer's room appears once the inbox is drained
    queue->push(makeEvent(EventKind_Async, 1, 1));
    queue->push(makeEvent(EventKind_Async, 1, 2));
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(manager.waitWriteAvailable(&writable), EvtRes_Success);
    EXPECT_NE(capture.text().find(" write ok!\n"), std::string::npos);
    EXPECT_TRUE(queue->executed.empty());
    EXPECT_EQ(manager.getWaitReturnEventSum(), 2u);
    manager.executeWaitReturnEvent();
    EXPECT_EQ(executedValues(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(ReceiveLoop, RemovedCarrierManagerTakesItsQueuedEventsAlong)
{
    queue->answers[1] = EvtRes_Suspend;
    queue->push(makeEvent(EventKind_Async, 1, 1));
    runLoop(0);
    ASSERT_EQ(manager.getSuspendEventSum(), 1u);
    manager.removeCarrierManager(queue);
    EXPECT_EQ(manager.getCarrierManagerSum(), 0u);
    EXPECT_EQ(manager.getSuspendEventSum(), 0u);
    delete queue;
}

namespace {

// Reads events from a byte stream, as transports over a descriptor do.
class StreamCarrierManager : public CarrierManager {
public:
    Carrier* createCarrier(EventPort*, const char*) override { return nullptr; }
    bool canConnectCarrier(const char*, std::uint32_t) override { return false; }
    std::uint32_t readData(std::uint64_t, void* buffer, int length) override
    {
        if (length < 0 || bytes.size() - offset < static_cast<std::size_t>(length))
            return EvtRes_IpcPortError;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, static_cast<unsigned char*>(buffer));
        offset += static_cast<std::size_t>(length);
        return EvtRes_Success;
    }
    std::vector<unsigned char> bytes;
    std::size_t offset = 0;
};

std::vector<unsigned char> headerBytes(unsigned char endian, std::uint32_t size, std::uint32_t type)
{
    std::vector<unsigned char> h(32, 0);
    h[0] = endian;
    h[2] = 7;
    for (int i = 0; i < 4; ++i) {
        const int shift = endian == 1 ? 24 - 8 * i : 8 * i;
        h[24 + i] = static_cast<unsigned char>(size >> shift);
        h[28 + i] = static_cast<unsigned char>(type >> shift);
    }
    return h;
}

} // namespace

TEST(CarrierManagerBase, ReadEventTakesHeaderAndPayloadFromADescriptor)
{
    const struct {
        const char* what;
        unsigned char endian;
        std::uint32_t size;
        std::size_t payloadBytes;
        std::uint32_t result;
    } cases[] = {
        {"little-endian", 2, 8, 8, EvtRes_Success},
        {"big-endian", 1, 8, 8, EvtRes_Success},
        {"empty payload", 2, 0, 0, EvtRes_Success},
        {"truncated payload", 2, 8, 5, EvtRes_IpcPortError},
        {"hostile size", 2, 0xFFFFFF00u, 8, EvtRes_UnknownError},
    };
    for (const auto& c : cases) {
        StreamCarrierManager stream;
        stream.bytes = headerBytes(c.endian, c.size, 0x1234);
        for (std::size_t i = 0; i < c.payloadBytes; ++i)
            stream.bytes.push_back(static_cast<unsigned char>(i + 1));
        MemoryHolder holder;
        writeULong(holder, 0xDEADBEEF); // stale content is replaced
        MemoryHolder sharer(holder);
        EXPECT_EQ(stream.readEvent(0, holder), c.result) << c.what;
        EXPECT_EQ(sharer.getSize(), 4u) << c.what << ": a sharing holder keeps its bytes";
        if (c.result != EvtRes_Success)
            continue;
        EXPECT_EQ(holder.getSize(), c.size) << c.what;
        EXPECT_EQ(event_header_t::read(holder).type, 0x1234u) << c.what;
        EXPECT_EQ(holder.getPosition(), MemoryHolder::HeaderSize);
        if (c.size > 0) {
            unsigned char first = 0;
            readByte(holder, first);
            EXPECT_EQ(first, 1) << c.what;
        }
    }
}

TEST(CarrierManagerBase, DataBufferCopiesAreIndependent)
{
    CarrierManager::DataBuffer buffer;
    buffer.append("abc", 3);
    buffer.append("de", 2);
    CarrierManager::DataBuffer copy(buffer);
    copy.append("f", 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.getData()), buffer.getSize()), "abcde");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.getData()), copy.getSize()), "abcdef");
    buffer = copy;
    copy.setSize(1);
    EXPECT_EQ(buffer.getSize(), 6u);
    EXPECT_EQ(copy.getSize(), 1u);
}

static_assert(std::is_same_v<CarrierManager::event_header_t, event_header_t>);

TEST(CarrierManagerBase, BehaviourBitsRideInTheReservedHeaderWord)
{
    MemoryHolder event = makeEvent(EventKind_Async, 3, 1);
    CarrierManager::setEventBehave(event, EvtBehave_CanDelay | EvtBehave_BypassSync);
    MemoryHolder queued(event);
    EXPECT_EQ(CarrierManager::getEventBehave(queued), EvtBehave_CanDelay | EvtBehave_BypassSync);
    const event_header_t header = event_header_t::read(queued);
    EXPECT_EQ(header.type, 3u);
    EXPECT_EQ(header.kind, EventKind_Async);
}
