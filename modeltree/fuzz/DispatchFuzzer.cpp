// Feeds arbitrary messages to the dispatch of a broker, a station, a state
// machine manager and a state machine that share one port manager (direct
// carrier only), the machine registered with the manager.
//
// Input: records of [target, type, flags, length, payload...]. target & 3
// picks the receiver (broker, station, manager, machine); flags bit 0 asks
// for a reply holder. Checked: no crash or sanitizer report, and the
// manager never reports a change running while it is idle.

#include "eventports/CgcpBroker.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateMachine.h"
#include "modeltree/StateMachineManager.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_DisableOtherThread | EvtSrv::ConBehave_DisableOtherProcess |
                                     EvtSrv::ConBehave_DisableOverNetwork | EvtSrv::ConBehave_DisableCgcp;

class Station : public EvtSrv::CgcpBrokerServer {
public:
    using CgcpBrokerServer::CgcpBrokerServer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static PortTest::QuickSettings env;
    JSTD::JDebug::Capture quiet;
    EvtSrv::EventPortManager manager(DirectOnly);
    Station station(&manager);
    station.makePublic(EvtSrv::CgcpMessages::CgcpStationName, nullptr);
    EvtSrv::CgcpBroker broker(&manager);
    broker.connect(nullptr, "broker", nullptr, nullptr, EvtSrv::ConBehave_Void);
    StmcSrv::StateMachineManager states(&manager);
    states.makePublic(StmcSrv::StateMachine_GeneralManager, nullptr);
    StmcSrv::StateMachine machine(&manager, nullptr);
    machine.registerToManager(StmcSrv::StateMachine_GeneralManager, "M");

    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint8_t target = bytes[at], type = bytes[at + 1], flags = bytes[at + 2], length = bytes[at + 3];
        at += 4;
        const std::size_t take = std::min<std::size_t>(length, size - at);
        EvtSrv::MemoryHolder request, reply;
        auto* block = reinterpret_cast<unsigned char*>(request.getCurrentPointer(static_cast<std::uint32_t>(take)));
        for (std::size_t i = 0; i < take; ++i)
            block[i] = bytes[at + i];
        request.setCurrentOffset(EvtSrv::MemoryHolder::HeaderSize + static_cast<std::uint32_t>(take));
        request.rewind();
        at += take;
        EvtSrv::MemoryHolder* answer = (flags & 1) ? &reply : nullptr;
        switch (target & 3) {
        case 0:
            broker.receiveMain(EvtSrv::CgcpMessages::CgcpStationName, type, &request, answer);
            break;
        case 1:
            station.receiveMain("broker", type, &request, answer);
            break;
        case 2:
            states.receiveMain("M", type, &request, answer);
            break;
        default:
            machine.receiveMain(StmcSrv::StateMachine_GeneralManager, type, &request, answer);
            break;
        }
        FuzzSupport::require(states.getPhase() != StmcSrv::StateAct_Void || !states.isChanging(),
                             "a change without a phase");
    }
    return 0;
}
