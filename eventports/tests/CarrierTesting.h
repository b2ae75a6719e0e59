#pragma once

// What the carrier suites share: a port manager's receive loop on a thread
// of its own, pumping a loop in the test's thread until a condition holds,
// finding a port's carrier of one transport, and reading back the value of
// a PortTest::holderWith holder.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace CarrierTest {

// Runs the manager's receive loop, with the manager's lock held, until
// stop() or destruction.
class LoopThread {
public:
    explicit LoopThread(EvtSrv::EventPortManager& manager)
        : m_manager(manager)
    {
    }
    ~LoopThread() { stop(); }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    void start()
    {
        m_stop = false;
        m_thread = std::thread([this] {
            m_manager.lock();
            while (!m_stop)
                m_manager.receiveEvent(5);
            m_manager.unlock();
        });
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
    }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    EvtSrv::EventPortManager& m_manager;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs manager's receive loop in short terms until condition holds or about
// 20 seconds have passed; whether it holds.
inline bool pumpUntil(EvtSrv::EventPortManager& manager, const std::function<bool()>& condition)
{
    for (int i = 0; i < 4000 && !condition(); ++i)
        manager.receiveEvent(5);
    return condition();
}

// The port's first carrier of type C, or null.
template <class C> C* carrierOf(EvtSrv::EventPort& port)
{
    for (std::uint32_t i = 0; i < port.getCarriersSum(); ++i)
        if (auto* carrier = dynamic_cast<C*>(port.getCarrier(i)))
            return carrier;
    return nullptr;
}

// The first 32-bit value of holder, read from its start (0 when it is
// shorter).
inline std::uint32_t valueOf(EvtSrv::MemoryHolder& holder)
{
    holder.rewind();
    std::uint32_t value = 0;
    EvtSrv::readULong(holder, value);
    return value;
}

} // namespace CarrierTest
