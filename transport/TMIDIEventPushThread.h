#pragma once

// The thread that drains a transport's input: waits for the wake-up event,
// then runs the transport's reader face read(0, null, true, false), until
// asked to stop.

#include "transport/transport_export.h"

#include <QThread>

#include <atomic>

class TMIDITransport;

class TRANSPORT_API TMIDIEventPushThread : public QThread {
public:
    explicit TMIDIEventPushThread(TMIDITransport* transport)
        : m_transport(transport)
    {
    }
    void requestStop() { m_stop = true; }
    // Waits until run() has returned (after requestStop and a wake-up).
    // Returns at once when the thread never ran, and when called on the
    // push thread itself (it ends when it is back in its loop).
    void join();

protected:
    void run() override;

private:
    TMIDITransport* m_transport;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_finished{false};
};
