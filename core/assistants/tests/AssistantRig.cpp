/*
 * Implements recording doubles: sent messages, bulk errors, bulk types and job requests are
 * appended to vectors that tests read back. The memory and the facade guard theirs with a mutex
 * and hand out copies, so one thread can read while another records. The job port has no lock, so
 * its requests must not be read while a job is being received.
 */
#include "core/assistants/tests/AssistantRig.h"

#include "eventports/MemoryHolder.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/Assistant.h"

namespace CoreAssistTesting {

// Uses the same numbers 202 and 3 as setOnline, and the two must stay in step.
SendingMemory::SendingMemory()
{
    ::addInsideValMap(this, "kEditorState", "kOnline", 202, 3, 0, 0, 2, 0);
}

SendingMemory* SendingMemory::make()
{
    auto* memory = new SendingMemory();
    // The constructor is private, so tests get a memory only through make and cannot miss this
    // step.
    finishConstruction(memory);
    return memory;
}

std::int32_t SendingMemory::MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr || m_failing)
        return E_FAIL;
    std::lock_guard<std::mutex> lock(m_lock);
    // The bytes are copied, so the sender may reuse its buffer at once.
    m_sent.emplace_back(bytes, bytes + length);
    return 0;
}

std::vector<std::vector<std::uint8_t>> SendingMemory::sent() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
}

void SendingMemory::clearSent()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_sent.clear();
}

void SendingMemory::setOnline(int value)
{
    MAPI_setIndParam(202, 3, 0, value, 0, IMemAPI::ePostNotify);
}

void FacadeStandIn::emitBulkError(Bulk::Error error)
{
    {
        // The inner block ends the lock before onError runs; a callback that calls errors() would
        // otherwise deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_lock);
        m_errors.push_back(error);
    }
    if (onError)
        onError();
}

void FacadeStandIn::emitBulkTypeChange(Bulk::BulkType type)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_types.push_back(type);
}

std::vector<int> FacadeStandIn::errors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errors;
}

std::vector<int> FacadeStandIn::types() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_types;
}

JobPortStandIn::JobPortStandIn(EvtSrv::EventPortManager* manager)
    : EvtSrv::EventPort(manager)
    , result(CMA::JOB::Result_Success)
{
    makePublic(CMA::CmaEventPortName, nullptr);
}

JobPortStandIn::~JobPortStandIn() = default;

std::uint32_t JobPortStandIn::receiveMain(const char*, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                          EvtSrv::MemoryHolder* reply)
{
    JobRequest job;
    job.event = eventType;
    if (request != nullptr) {
        request->rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(*request, cell); // the selector
        // Reads until the payload runs out, so a request of a selector followed by 1, 0, 1 is kept
        // as {1, 0, 1}.
        while (EvtSrv::readULong(*request, cell))
            job.cells.push_back(cell);
    }
    requests.push_back(job);
    if (reply != nullptr) {
        reply->clear();
        EvtSrv::writeULong(*reply, result);
    }
    // Tells only that the request was delivered; the job's own outcome travels in the reply.
    return EvtSrv::EvtRes_Success;
}

} // namespace CoreAssistTesting
