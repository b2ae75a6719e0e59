#pragma once

#include "core/memory/N4VQObject.h"

#include <atomic>

namespace CoreMidiTesting {

// The editor core's facade, counting the heartbeat restarts the receive
// path asks for (a reply from the instrument re-arms the heartbeat).
class RecordingFacade final : public N4VQObject {
public:
    using N4VQObject::N4VQObject;

    int heartBeatStarts() const { return m_heartBeatStarts.load(); }

    void startHeartBeatTimer() override
    {
        ++m_heartBeatStarts;
        N4VQObject::startHeartBeatTimer();
    }

private:
    std::atomic<int> m_heartBeatStarts{0};
};

} // namespace CoreMidiTesting
