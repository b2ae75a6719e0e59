#include "parammodel/jobs/JobReceiver.h"

#include "eventports/MemoryHolder.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

namespace CMA {

namespace JOB {

ArgumentMemory::ArgumentMemory()
    : ArgumentMemory(1)
{
}

ArgumentMemory::ArgumentMemory(std::uint8_t selector)
    : EvtSrv::MemoryHolder(Capacity)
{
    if (selector != 0)
        EvtSrv::writeByte(*this, selector);
}

ArgumentMemory::~ArgumentMemory() = default;

} // namespace JOB

JobReceiver::JobReceiver(JobTools* tools, std::uint32_t eventType)
    : m_tools(tools)
    , m_eventType(eventType)
{
}

JobReceiver::~JobReceiver() = default;

std::uint32_t JobReceiver::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    return JOB::Result_Void;
}

std::uint32_t JobReceiver::execOther(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*, std::uint8_t)
{
    return JOB::Result_Void;
}

std::uint32_t JobReceiver::receiveEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                        EvtSrv::MemoryHolder* reply)
{
    if (eventType != m_eventType)
        return JOB::Result_DoNothing;
    if (request == nullptr)
        return execEvent(nullptr, reply);
    unsigned char selector = 0;
    EvtSrv::readByte(*request, selector);
    if (selector <= 1)
        return execEvent(request, reply);
    return execOther(request, reply, selector);
}

JobReceiver* JobReceiver::getSubReceiver(std::uint32_t eventType) const
{
    for (JobReceiver* sub : *this) {
        if (sub == nullptr)
            continue;
        if (sub->m_eventType == eventType)
            return sub;
        if (JobReceiver* found = sub->getSubReceiver(eventType))
            return found;
    }
    return nullptr;
}

std::uint32_t JobReceiver::execSubEvent(std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                        EvtSrv::MemoryHolder* reply)
{
    JobReceiver* sub = getSubReceiver(eventType);
    if (sub == nullptr)
        return JOB::Result_Void;
    if (request != nullptr)
        request->rewind();
    return sub->receiveEvent(eventType, request, reply);
}

WaveformReflect::WaveformReflect(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

WaveformReflect::~WaveformReflect() = default;

VoiceRecallBase::VoiceRecallBase(JobTools* tools, std::uint32_t eventType)
    : WaveformReflect(tools, eventType)
{
}

VoiceRecallBase::~VoiceRecallBase() = default;

VoiceReflect::VoiceReflect(JobTools* tools, std::uint32_t eventType)
    : VoiceRecallBase(tools, eventType)
    , systemNode(tools->getSystemModel()->system)
    , voiceNode(tools->getAdditionalModel()->voice)
{
}

VoiceReflect::~VoiceReflect() = default;

#define CMA_BULK_BASE(Class, code, request)                                                                            \
    Class::Class(JobTools* tools)                                                                                      \
        : JobReceiver(tools, code)                                                                                     \
    {                                                                                                                  \
    }                                                                                                                  \
    Class::~Class() = default;                                                                                         \
    std::uint32_t Class::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)                                       \
    {                                                                                                                  \
        return request();                                                                                              \
    }                                                                                                                  \
    std::uint32_t Class::request()                                                                                     \
    {                                                                                                                  \
        return JOB::Result_Void;                                                                                       \
    }

CMA_BULK_BASE(JobSystemBulkBase, EvtTyp_JobSystemBulk, requestSystemBulk)
CMA_BULK_BASE(JobMixBulkBase, EvtTyp_JobMixBulk, requestMixBulk)
CMA_BULK_BASE(JobNormalVoiceBulkBase, EvtTyp_JobNormalVoiceBulk, requestNormalVoiceBulk)
CMA_BULK_BASE(JobDrumVoiceBulkBase, EvtTyp_JobDrumVoiceBulk, requestDrumVoiceBulk)
CMA_BULK_BASE(JobPerformanceBulkBase, EvtTyp_JobPerfBulk, requestPerfBulk)
CMA_BULK_BASE(JobMasterBulkBase, EvtTyp_JobMasterBulk, requestMasterBulk)
CMA_BULK_BASE(JobRemoteBulkBase, EvtTyp_JobRemoteBulk, requestRemoteBulk)
CMA_BULK_BASE(JobAllBulkBase, EvtTyp_JobAllBulk, requestAllBulk)

#undef CMA_BULK_BASE

} // namespace CMA
