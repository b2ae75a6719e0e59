#include "transport/TMIDIEventPushThread.h"
#include "transport/TMIDITransport.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

using namespace std::chrono_literals;

namespace {

// A transport without devices whose push thread runs a hook on each
// wake-up.
class HookTransport : public TMIDITransport {
public:
    HookTransport()
        : TMIDITransport(nullptr)
    {
    }
    // The push thread calls read(), so it stops before this part goes.
    ~HookTransport() override { stopPusherThread(); }
    int numberOfInputs() override { return 0; }
    int numberOfOutputs() override { return 0; }
    QUuid getInpPortDescriptor(int) override { return {}; }
    QUuid getOutPortDescriptor(int) override { return {}; }
    void* openInput(int) override { return nullptr; }
    int closeInput() override { return -1; }
    void* openOutput(int) override { return nullptr; }
    int closeOutput() override { return -1; }
    bool outputData(int, const void*) override { return false; }

    using TMIDITransport::signalWakeUp;
    using TMIDITransport::startPusherThread;
    using TMIDITransport::stopPusherThread;

    std::function<void()> onWakeUp;

protected:
    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override
    {
        if (length == 0 && onWakeUp)
            std::exchange(onWakeUp, nullptr)();
        return TMIDITransport::read(length, data, fromDevice, isShortMessage);
    }
};

} // namespace

TEST(PushThread, JoinOfAThreadThatNeverRanReturnsAtOnce)
{
    HookTransport transport;
    TMIDIEventPushThread thread(&transport);
    auto joined = std::async(std::launch::async, [&thread] { thread.join(); });
    EXPECT_EQ(joined.wait_for(30s), std::future_status::ready);
}

TEST(PushThread, StopAskedFromThePushThreadItselfReturnsAtOnce)
{
    auto* transport = new HookTransport;
    std::promise<bool> stopped;
    transport->onWakeUp = [transport, &stopped] {
        transport->stopPusherThread();
        stopped.set_value(true);
    };
    transport->startPusherThread();
    transport->signalWakeUp();
    auto done = stopped.get_future();
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    // The stopped thread is joined and freed with the transport, and a new
    // one can start meanwhile.
    transport->startPusherThread();
    transport->Release();
}
