/*
 * QuickSettings fixes the event service's environment for a test, and RecordingPort notes each
 * callback in public members before it answers. Connection callbacks and receive() then go on to
 * the EventPort base, while receiveMain() answers by itself, through onReceive when set or else
 * with a default reply. holderWith() builds a payload in the form receiveMain() reads back.
 */
#pragma once

// Port fixtures: a port that records what reaches it, and the event
// service's settings for a quick, known test run.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PortTest {

using TestSupport::ScopedEnvironment;

// Fast, known settings: short retry sleeps, and only the carriers inside
// the process (the ones between processes and the brokered one are
// stopped, so that suites running side by side never reach each other's
// ports and no manager looks for a station).
class QuickSettings : public ScopedEnvironment {
public:
    QuickSettings()
    {
        for (const char* name :
             {"EVTSRV_CONNECT_RETRY_TIMES", "EVTSRV_SEND_SYNC_RETRY_TIMES", "EVTSRV_SYNC_TIME_OUT_TIME",
              "EVTSRV_DISPATCH_EVENT_COUNT", "EVTSRV_STOP_DIRECT", "EVTSRV_STOP_THREAD"})
            set(name, nullptr);
        set("EVTSRV_STOP_FIFO", "1");
        set("EVTSRV_STOP_SOCKET", "1");
        set("EVTSRV_STOP_CGCP", "1");
        set("EVTSRV_CONNECT_RETRY_SLEEP_TIME", "1");
    }
};

struct Received {
    std::string sender;
    std::uint32_t type;
    std::uint32_t value; // first u32 of the payload, 0 when none
    // True when the caller passed a reply holder.
    bool synchronous;
};

class RecordingPort : public EvtSrv::EventPort {
public:
    using EvtSrv::EventPort::EventPort;
    using EvtSrv::EventPort::getServerPortName;

    std::uint32_t receive(const char* sender, std::uint32_t type, EvtSrv::MemoryHolder* request,
                          EvtSrv::MemoryHolder* reply, std::uint32_t behave) override
    {
        // Counted before the base sees the event, so receiveCalls and behaves grow together
        // whatever the base does with it; received grows only in receiveMain().
        ++receiveCalls;
        behaves.push_back(behave);
        return EventPort::receive(sender, type, request, reply, behave);
    }

    std::uint32_t receiveMain(const char* sender, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override
    {
        // Stays 0 without a request, so a missing payload and a sent 0 record alike.
        std::uint32_t value = 0;
        if (request)
            EvtSrv::readULong(*request, value);
        // Recorded before the handler runs, so onReceive already finds its own event as the last
        // entry.
        received.push_back({sender ? sender : "(null)", type, value, reply != nullptr});
        // A handler replaces the default entirely: it must fill the reply itself, and answer is
        // ignored.
        if (onReceive)
            return onReceive(type, value, reply);
        // The default reply proves a round trip: a request of 41 comes back as 42, one without
        // payload as 1, and the largest 32-bit value wraps to 0.
        if (reply) {
            reply->clear();
            EvtSrv::writeULong(*reply, value + 1);
        }
        return answer;
    }

    std::uint32_t receiveConnection(const char* client, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override
    {
        connections.push_back(client ? client : "(null)");
        // The base does its own work here but its result is dropped; the client gets
        // connectionAnswer, which a test can change.
        EventPort::receiveConnection(client, request, reply);
        return connectionAnswer;
    }
    void receiveDisconnection(const char* client, EvtSrv::MemoryHolder* holder) override
    {
        disconnections.push_back(client ? client : "(null)");
        EventPort::receiveDisconnection(client, holder);
    }
    void notifyDisconnectionFromServer(const char* server, EvtSrv::MemoryHolder* holder) override
    {
        serverLeft.push_back(server ? server : "(null)");
        EventPort::notifyDisconnectionFromServer(server, holder);
    }
    // Recorded only, as in finishActiveTerm(): neither call is passed on to the base.
    void notifyConnectCarrierKind(EvtSrv::_CarrierKind kind) override { connectKinds.push_back(kind); }
    // This override alone would hide other base overloads of the same name; the using-declaration
    // above keeps them callable.
    const char* getServerPortName() override { return defaultName; }
    void finishActiveTerm(int term) override { terms.push_back(term); }

    std::vector<Received> received;
    std::vector<std::string> connections, disconnections, serverLeft;
    std::vector<EvtSrv::_CarrierKind> connectKinds;
    std::vector<int> terms;
    int receiveCalls = 0;
    std::vector<std::uint32_t> behaves;
    std::uint32_t answer = EvtSrv::EvtRes_Success;
    std::uint32_t connectionAnswer = EvtSrv::EvtRes_Success;
    // Not copied: the string a test assigns must outlive its use by the port.
    const char* defaultName = "";
    std::function<std::uint32_t(std::uint32_t type, std::uint32_t value, EvtSrv::MemoryHolder* reply)> onReceive;
};

inline EvtSrv::MemoryHolder holderWith(std::uint32_t value)
{
    EvtSrv::MemoryHolder holder;
    EvtSrv::writeULong(holder, value);
    return holder;
}

} // namespace PortTest
