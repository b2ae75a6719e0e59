// Hands arbitrary holders to the client interface's forwarded voice reflect,
// in both byte orders, with a port standing in for the engine.
//
// Checked: a holder without data, a foreign event code or one too short for
// its cells sends nothing and answers its error code; a well-formed one
// sends exactly one voice reflect of four cells.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using FuzzSupport::require;

namespace {

class Engine : public EvtSrv::EventPort {
public:
    explicit Engine(EvtSrv::EventPortManager* manager)
        : EvtSrv::EventPort(manager)
    {
        makePublic("Port_CoreModelandAssistant", nullptr);
    }
    std::uint32_t receiveMain(const char*, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder*) override
    {
        ++received;
        require(type == CMA::EvtTyp_ReflectOfVoice, "only voice reflects are forwarded");
        require(request != nullptr && request->getSize() == 16, "four cells");
        return EvtSrv::EvtRes_Success;
    }
    int received = 0;
};

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

EvtSrv::EventPortManager* manager = nullptr;
Engine* engine = nullptr;
CMA::ClientInterface* client = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("EVTSRV_STOP_FIFO", "1", 1);
    setenv("EVTSRV_STOP_SOCKET", "1", 1);
    setenv("EVTSRV_STOP_THREAD", "1", 1);
    setenv("EVTSRV_STOP_CGCP", "1", 1);
    manager = new EvtSrv::EventPortManager(DirectOnly);
    engine = new Engine(manager);
    client = new CMA::ClientInterface(manager, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the byte order, the rest is the payload.
    EvtSrv::MemoryHolder holder((bytes[0] & 1) != 0 ? EvtSrv::MemoryHolder::Endian_Swapped
                                                    : EvtSrv::MemoryHolder::Endian_Host,
                                static_cast<std::uint32_t>(size));
    if (size > 1)
        std::memcpy(holder.getCurrentPointer(static_cast<std::uint32_t>(size - 1)), bytes + 1, size - 1);
    holder.seek(0, 2);
    const int before = engine->received;
    const std::uint32_t result = client->reflect(&holder);
    const int sent = engine->received - before;
    if (result == EvtSrv::EvtRes_Success)
        require(sent == 1, "success sent one reflect");
    else
        require(sent == 0 && (result == CMA::JOB::Result_NoneArgumentBufferError ||
                              result == CMA::JOB::Result_ArgumentError || result == CMA::JOB::Result_Void),
                "refusal sent nothing");
    return 0;
}
