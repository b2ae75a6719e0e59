/*
 * Runs a StateMachineManager and its StateMachine clients over real event ports and checks the
 * order of the phases, refusals, reservations, time-outs and malformed payloads. Two machines, A
 * and B, write into one shared log, so comparing a single vector shows the order across machines
 * as well as within one. A bystander port on the same port manager shows through isHold() whether
 * a critical section is still open. The fixture tests run on one thread, where a change is
 * finished when changeState returns unless a state object answers InProgress. The last test puts
 * manager and machine on two port managers served by two threads.
 */
#include "modeltree/StateMachine.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateMachineManager.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace StmcSrv;

namespace {

using Log = std::vector<std::string>;

class LoggedState : public State {
public:
    LoggedState(Log& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    std::uint32_t checkAndCritical(StateMachineBase*, std::uint32_t newState) override
    {
        // Name and target go into one string, so state 13 of machine A leaving for 14 gives "check
        // A13->14".
        m_log.push_back("check " + m_name + "->" + std::to_string(newState));
        return checkAnswer;
    }
    std::uint32_t exit(StateMachineBase*, std::uint32_t newState) override
    {
        m_log.push_back("exit " + m_name + "->" + std::to_string(newState));
        return StateRes_Success;
    }
    std::uint32_t entry(StateMachineBase*, std::uint32_t previous) override
    {
        m_log.push_back("entry " + m_name + " from " + std::to_string(previous));
        return StateRes_Success;
    }
    State* getStateObject(std::uint32_t, State*) override { return nullptr; }

    // Returned by the check phase. A test sets it to StateRes_DenyTransition to veto a change, or
    // to StateRes_InProgress to leave the change open until resumeToManager is called.
    std::uint32_t checkAnswer = StateRes_Success;

private:
    // Only a reference: the log must outlive the state objects, which is why the fixture declares
    // it before the machines.
    Log& m_log;
    std::string m_name;
};

// A machine with an object for each of the given states, all phases wanted.
struct Machine {
    Machine(EvtSrv::EventPortManager* manager, Log& log, const std::string& name, std::vector<std::uint32_t> states)
        : machine(manager, nullptr)
        , name(name)
    {
        // Each object is named after machine and state, "A" and 13 becoming "A13". The pointer is
        // also kept in objects so that a test can alter the answer of one state later.
        for (std::uint32_t state : states) {
            auto* object = new LoggedState(log, name + std::to_string(state));
            objects[state] = object;
            machine.registerStateObject(state, object, StateActSel_All);
        }
    }
    // Kept apart from the constructor because the manager must be public under this name before a
    // machine can register with it.
    std::uint32_t join() { return machine.registerToManager(StateMachine_GeneralManager, name.c_str()); }

    StateMachine machine;
    std::string name;
    std::map<std::uint32_t, LoggedState*> objects;
};

// With these carriers switched off, ports reach each other only inside their own port manager, so
// no second thread has to serve events.
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_DisableOtherThread | EvtSrv::ConBehave_DisableOtherProcess |
                                     EvtSrv::ConBehave_DisableOverNetwork | EvtSrv::ConBehave_DisableCgcp;

class StateMachines : public ::testing::Test {
protected:
    StateMachines()
    {
        // The manager has to be public before the two joins. A joins before B, and the logs below
        // list them in that order.
        manager.makePublic(StateMachine_GeneralManager, nullptr);
        a.join();
        b.join();
    }
    // Brings the manager to a known start and empties the log, so that a test compares only what
    // its own change wrote.
    void reach(std::uint32_t state)
    {
        ASSERT_EQ(manager.changeState(state, false), StateRes_Success);
        ASSERT_EQ(manager.getState(), state);
        log.clear();
    }

    // Members are built in this order and destroyed in reverse: the ports and the log exist before
    // the manager and machines that point to them, and go after them.
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager ports{DirectOnly};
    Log log;
    StateMachineManager manager{&ports};
    PortTest::RecordingPort bystander{&ports};
    Machine a{&ports, log, "A", {13, 14}};
    Machine b{&ports, log, "B", {13, 14}};
};

} // namespace

TEST_F(StateMachines, FullChangeRunsEveryPhaseInOrder)
{
    EXPECT_EQ(manager.getMachinesSum(), 2u);
    ASSERT_EQ(manager.changeState(13, false), StateRes_Success);
    // The manager starts in state 0, for which neither machine has an object, so the first change
    // leaves no check or exit lines.
    EXPECT_EQ(log, (Log{"entry A13 from 0", "entry B13 from 0"})) << "from a state nobody selected";
    log.clear();
    ASSERT_EQ(manager.changeState(14, false), StateRes_Success);
    // A phase passes through both machines before the next begins: B has checked before A exits,
    // and both have left 13 before either enters 14.
    EXPECT_EQ(log, (Log{"check A13->14", "check B13->14", "exit A13->14", "exit B13->14", "entry A14 from 13",
                        "entry B14 from 13"}));
    EXPECT_EQ(manager.getState(), 14u);
    EXPECT_EQ(a.machine.getState(), 14u);
    EXPECT_EQ(manager.getPhase(), StateAct_Void);
    EXPECT_FALSE(a.machine.isSuspended());
    EXPECT_FALSE(bystander.isHold()) << "critical sections released";
}

TEST_F(StateMachines, RefusalInCheckSkipsExitAndEntryEverywhere)
{
    reach(13);
    // A is asked first and agrees, then B refuses. A must be freed again too, with no exit or
    // entry run and state 13 kept.
    b.objects[13]->checkAnswer = StateRes_DenyTransition;
    manager.changeState(14, false);
    EXPECT_EQ(log, (Log{"check A13->14", "check B13->14"}));
    EXPECT_EQ(manager.getState(), 13u);
    EXPECT_EQ(a.machine.getState(), 13u);
    EXPECT_EQ(manager.getPhase(), StateAct_Void);
    EXPECT_FALSE(a.machine.isSuspended());
    EXPECT_FALSE(b.machine.isSuspended());
    EXPECT_FALSE(bystander.isHold());
}

TEST_F(StateMachines, RequestsDuringAChangeAreRefusedOrReserved)
{
    reach(13);
    a.objects[13]->checkAnswer = StateRes_InProgress; // A answers later
    EXPECT_EQ(manager.changeState(14, false), StateRes_InProgress);
    // Both calls return InTransition, but the plain request leaves nothing behind while the
    // reserved one is remembered. There is a single slot: 15 is stored first and then replaced by
    // 16.
    EXPECT_EQ(manager.changeState(15, false), StateRes_InTransition);
    EXPECT_EQ(manager.changeStateReserved(15, false), StateRes_InTransition);
    EXPECT_EQ(b.machine.changeStateReservedToManager(16, false), StateRes_InTransition)
        << "a machine's reservation, the later one";
    EXPECT_EQ(manager.getReservedState(), 16u);
    EXPECT_TRUE(bystander.isHold()) << "inside the critical section";

    // The late answer completes 13 to 14 and then starts the reserved change to 16 within the same
    // call. Neither machine has an object for 16, and the manager still gets there.
    a.machine.resumeToManager(StateRes_Success);
    EXPECT_EQ(manager.getState(), 16u) << "the change, then the reservation";
    EXPECT_EQ(manager.getPhase(), StateAct_Void);
    EXPECT_EQ(manager.getReservedState(), 0u);
    EXPECT_FALSE(bystander.isHold());

    log.clear();
    // State 0 stands for no reservation, the same value getReservedState() gives when the slot is
    // empty, so reserving it succeeds without a change.
    EXPECT_EQ(manager.changeStateReserved(0, false), StateRes_Success);
    EXPECT_EQ(manager.getState(), 16u);
    EXPECT_TRUE(log.empty());
}

TEST_F(StateMachines, IdleRegistrationJoinsTheCurrentState)
{
    reach(13);
    Machine c(&ports, log, "C", {13});
    ASSERT_EQ(c.join(), StateRes_Success);
    // Only the newcomer runs its entry, with 0 as its previous state; A and B are already in 13
    // and are not entered again.
    EXPECT_EQ(log, Log{"entry C13 from 0"});
    EXPECT_EQ(c.machine.getState(), 13u);
    EXPECT_FALSE(c.machine.isSuspended()) << "its critical section finished";
    EXPECT_FALSE(bystander.isHold());
}

TEST_F(StateMachines, TimeOutMovesOnAfterTheSixthTerm)
{
    // The limit is static and so shared with later tests. The checks that follow in this body are
    // EXPECTs, which let the run reach the line that restores it.
    const std::int32_t saved = StateMachineManager::timeOutTime;
    StateMachineManager::timeOutTime = 500;
    reach(13);
    a.objects[13]->checkAnswer = StateRes_InProgress; // and never answers
    EXPECT_EQ(manager.changeState(14, false), StateRes_InProgress);
    // Five terms of 100 add up to exactly the limit of 500, and the change still waits. The sixth
    // ends the phase.
    for (int term = 1; term <= 5; ++term) {
        ports.finishActiveTerm(100);
        EXPECT_EQ(manager.getPhase(), StateAct_CheckAndCritical) << term;
    }
    ports.finishActiveTerm(100);
    EXPECT_EQ(manager.getPhase(), StateAct_Void);
    // A missing answer does not count as a refusal: the change goes through to 14.
    EXPECT_EQ(manager.getState(), 14u);
    EXPECT_EQ(a.machine.resumeToManager(StateRes_Success), EvtSrv::EvtRes_DoNothing) << "too late: ignored";
    StateMachineManager::timeOutTime = saved;
}

TEST_F(StateMachines, DebugMachineSeesTheCurrentInfoAndTheTraffic)
{
    reach(13);
    PortTest::RecordingPort debug(&ports);
    // Connecting under DebugMachineName is enough to be sent the current state of affairs; the
    // registered machines come first and the current action last.
    ASSERT_EQ(debug.connect(StateMachine_GeneralManager, DebugMachineName, nullptr, nullptr, EvtSrv::ConBehave_Void),
              EvtSrv::EvtRes_Success);
    std::vector<std::uint32_t> types;
    for (const auto& received : debug.received)
        types.push_back(received.type);
    EXPECT_EQ(types, (std::vector<std::uint32_t>{
                         StateAct_Debug_CurrentInfo_RegisteredMachine, StateAct_Debug_CurrentInfo_RegisteredMachine,
                         StateAct_Debug_CurrentInfo_RegisteredMachine, StateAct_Debug_CurrentInfo_CurrentAction}));
    debug.received.clear();
    EXPECT_EQ(manager.changeState(14, false), StateRes_Success) << "the monitor is no machine";
    bool sent = false, received = false;
    for (const auto& event : debug.received) {
        sent = sent || event.type == StateAct_Debug_SendAction;
        received = received || event.type == StateAct_Debug_ReceiveAction;
    }
    EXPECT_TRUE(sent && received);
}

TEST_F(StateMachines, CutShortPayloadsChangeNothing)
{
    reach(13);
    // A bare port lets the test write the registration by hand, which a StateMachine would build
    // correctly.
    EvtSrv::EventPort raw(&ports);
    ASSERT_EQ(raw.connect(StateMachine_GeneralManager, "Raw", nullptr, nullptr, EvtSrv::ConBehave_Void),
              EvtSrv::EvtRes_Success);
    EvtSrv::MemoryHolder registration, reply;
    EvtSrv::writeULong(registration, 5); // five states announced, one given
    EvtSrv::writeULong(registration, 14);
    EvtSrv::writeByte(registration, StateActSel_All);
    // The one complete entry, for state 14, must not be kept either. Otherwise the manager would
    // wait for this client in the next change.
    EXPECT_EQ(raw.sendServerPort(0, StateAct_Init, &registration, &reply, EvtSrv::EvtBehave_Void),
              StateRes_UnknownError);
    log.clear();
    EXPECT_EQ(manager.changeState(14, false), StateRes_Success) << "the raw client, unregistered, takes no part";
    // Two machines with three phases each give six lines.
    EXPECT_EQ(log.size(), 6u);

    EvtSrv::MemoryHolder action;
    EvtSrv::writeULong(action, 1);
    // The action carries one number only. It is dropped before a state object is called, so the
    // log stays at six lines.
    EXPECT_EQ(a.machine.receiveMain("x", StateAct_CheckAndCritical, &action, nullptr), EvtSrv::EvtRes_DoNothing);
    EXPECT_EQ(log.size(), 6u);
}

TEST(StateMachineNames, MessagesAndConstants)
{
    // Actions and states are numbered independently: 2 is CheckAndCritical as an action and Return
    // as a state. A number without a name gives an empty string, not a null pointer.
    const struct {
        std::uint32_t value;
        const char* action;
        const char* state;
    } cases[] = {
        {0, "Void", "Void"},           {2, "CheckAndCritical", "Return"}, {13, "", "GeneralVoice"}, {19, "", ""},
        {29, "DeregisterMachine", ""}, {30, "RegisterMachine", ""},       {420, "", "RunningMax"},  {1000, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cvn_get_action_message(c.value), c.action) << c.value;
        EXPECT_STREQ(cvn_get_state_message(c.value), c.state) << c.value;
    }
    EXPECT_STREQ(cvn_get_result_message(StateRes_InTransition), "InTransition");
    EXPECT_STREQ(cvn_get_result_message(EvtSrv::EvtRes_Success), "Success");
    EXPECT_STREQ(DebugMachineName, "DebugMachine");
    EXPECT_STREQ(StateMachine_RunningManager, "State_Running");
}

TEST(StateMachineThreads, MachineInAnotherThreadAnswersOverTheThreadCarrier)
{
    PortTest::QuickSettings env;
    env.set("EVTSRV_SYNC_TIME_OUT_TIME", "20000");
    // One port manager for each thread, with the default behaviour that leaves the thread carrier
    // on.
    EvtSrv::EventPortManager managerPorts(EvtSrv::ConBehave_Default), machinePorts(EvtSrv::ConBehave_Default);
    Log log;
    StateMachineManager manager(&managerPorts);
    ASSERT_EQ(manager.makePublic(StateMachine_GeneralManager, nullptr), EvtSrv::EvtRes_Success);
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        managerPorts.lock();
        while (!stop)
            managerPorts.receiveEvent(5);
        managerPorts.unlock();
    });
    Machine remote(&machinePorts, log, "R", {13});
    ASSERT_EQ(remote.join(), StateRes_Success);
    {
        // The loop thread works on the same manager, so calls from this thread need the lock of
        // its ports.
        std::lock_guard<EvtSrv::EventPortManager> guard(managerPorts);
        EXPECT_EQ(manager.changeState(13, false), StateRes_InProgress) << "the answer comes from the other thread";
    }
    // The phase is tested along with the state, so that the wait ends only when the whole change
    // is over.
    auto done = [&] {
        std::lock_guard<EvtSrv::EventPortManager> guard(managerPorts);
        return manager.getState() == 13 && manager.getPhase() == StateAct_Void;
    };
    // This thread now serves the machine's side, and the entry of R13 runs inside receiveEvent.
    // The limited number of rounds turns a lost answer into a failure instead of a hang.
    machinePorts.lock();
    for (int i = 0; i < 4000 && !done(); ++i)
        machinePorts.receiveEvent(5);
    machinePorts.unlock();
    EXPECT_TRUE(done());
    EXPECT_EQ(remote.machine.getState(), 13u);
    EXPECT_EQ(log, Log{"entry R13 from 0"});
    // The loop refers to locals of this test, so it has to be joined before they are destroyed.
    stop = true;
    loop.join();
}
