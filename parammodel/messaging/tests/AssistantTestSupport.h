#pragma once

// Stand-ins for the Assistant's suites: a job that records how it was run,
// a sequencer client, and a state machine whose manager records the
// requests it is sent.

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "modeltree/StateMachine.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CMA::Testing {

using Param8 = ModelParams<std::uint8_t>;

inline std::uint8_t readParam8(Param8& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

inline void writeParam8(Param8& block, std::uint16_t index, std::uint8_t value, bool force = true)
{
    block.writeValue(&value, index, force);
}

// Records each run: the sub-operation, the 16-bit cell after it (when the
// request has one) and the editor state's "Execute" at that moment.
class RecordingJob : public JobReceiver {
public:
    struct Run {
        std::uint8_t selector;
        std::uint16_t part; // 0xFFFF when the request ended after the selector
        std::uint8_t execute;
    };

    RecordingJob(Assistant& assistant, std::uint32_t eventType, std::uint32_t answer = JOB::Result_Success)
        : JobReceiver(assistant.getJobTools(), eventType)
        , assistant(assistant)
        , answer(answer)
    {
    }
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*) override
    {
        return record(request, 1);
    }
    std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*, std::uint8_t selector) override
    {
        return record(request, selector);
    }

    std::vector<Run> runs;
    std::function<void(EvtSrv::MemoryHolder*)> onRun;

private:
    std::uint32_t record(EvtSrv::MemoryHolder* request, std::uint8_t selector)
    {
        std::uint16_t part = 0xFFFF;
        if (onRun)
            onRun(request);
        else if (request != nullptr && !EvtSrv::readUShort(*request, part))
            part = 0xFFFF;
        std::uint8_t execute = 0;
        assistant.getAdditionalModel()->dialogResult.param8.readValue(&execute, 0, false);
        runs.push_back({selector, part, execute});
        return answer;
    }

    Assistant& assistant;
    std::uint32_t answer;
};

// Puts a recording job first in the job-receive holder (which owns it), so
// that it takes its code before a registered job does.
inline RecordingJob* recordHolderJob(Assistant& assistant, std::uint32_t eventType)
{
    auto* job = new RecordingJob(assistant, eventType);
    auto* holder = assistant.getJobReceiveHolder();
    holder->insert(holder->begin(), job);
    return job;
}

// A client connected to the Assistant's port under a name.
class ConnectedClient : public PortTest::RecordingPort {
public:
    ConnectedClient(EvtSrv::EventPortManager& manager, const char* name)
        : RecordingPort(&manager)
    {
        connected = connect(CmaEventPortName, name, nullptr, nullptr, EvtSrv::ConBehave_Void);
    }
    ~ConnectedClient() override { disconnect(nullptr, nullptr); }
    std::uint32_t connected = 0;
};

// A state domain's manager that only records the requests it is sent, and
// a machine connected to it.
class RecordingStateManager : public EvtSrv::EventPort {
public:
    struct Request {
        std::uint32_t action;
        std::uint32_t state;
        bool force;
    };

    RecordingStateManager(EvtSrv::EventPortManager& manager, const char* name)
        : EvtSrv::EventPort(&manager)
    {
        makePublic(name, nullptr);
    }
    ~RecordingStateManager() override { makeLocal(nullptr); }

    std::uint32_t receiveMain(const char*, std::uint32_t action, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder*) override
    {
        std::uint32_t machine = 0;
        std::uint32_t state = 0;
        std::uint8_t force = 0;
        if (request != nullptr && EvtSrv::readULong(*request, machine) && EvtSrv::readULong(*request, state) &&
            EvtSrv::readByte(*request, force))
            requests.push_back({action, state, force != 0});
        return answer;
    }

    std::vector<Request> requests;
    std::uint32_t answer = EvtSrv::EvtRes_Success;
};

class TestStateMachine : public StmcSrv::StateMachine {
public:
    TestStateMachine(EvtSrv::EventPortManager& manager, const char* managerName)
        : StmcSrv::StateMachine(&manager, nullptr)
        , managerName(managerName)
    {
        connected = connect(managerName, nullptr, nullptr, nullptr, EvtSrv::ConBehave_Void);
    }
    ~TestStateMachine() override { disconnect(nullptr, nullptr); }
    const char* getManagerName() override { return managerName.c_str(); }

    std::uint32_t connected = 0;

private:
    std::string managerName;
};

} // namespace CMA::Testing
