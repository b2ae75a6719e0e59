#pragma once

// The bulk jobs: a client of the parameter engine has an edit buffer sent
// to the instrument as a bulk dump by the job events of the normal voice,
// drum voice, performance, mix and master bulk. Each job hands the bulk
// dump assistant a bulk request for that edit buffer's header, on port 1,
// exactly as if the instrument had asked; the assistant answers it through
// its bridge.
//
// JobBulkTools is the jobs' shared toolbox: it writes the device nibble
// into the request, holds "Bulk Receive Switch" on while the request runs
// (and always puts it back), and counts only an answered request as done.
//
// The jobs run on the thread of the engine's job dispatch, under the port
// manager's lock.

#include "bulkdump/MessageDisplay.h"
#include "bulkdump/cvlbda_export.h"
#include "parammodel/jobs/JobReceiver.h"

#include <array>
#include <cstdint>

namespace BDA {

class BulkDumpAssistant;

class CVLBDA_API JobBulkTools {
public:
    JobBulkTools(BulkDumpAssistant* assistant, CMA::JobTools* jobTools, MessageModelInterfaceWrapper* messages);

    // Sends request (10 bytes; byte 2 is written here): Result_Success when
    // the assistant answered it, else Result_UnknownError.
    std::uint32_t sendBulkReqToBDA(unsigned char* request);
    // F0 43 00 7F 1C 00 0E mid 00 F7.
    static void initBulkRequest(unsigned char* request, std::uint8_t mid);
    // Saves the switch, then writes on or protect.
    void setBulkReceiveSwitch(bool on);
    void restoreBulkReceiveSwitch();

private:
    BulkDumpAssistant* assistant;
    CMA::JobTools* jobTools;
    MessageModelInterfaceWrapper* messageDisplay;
    std::uint32_t savedSwitch = 0;
};

// One bulk job over its engine base: the request of one edit buffer.
template <class Base, std::uint8_t HeaderMid> class JobBulkBDA : public Base {
public:
    JobBulkBDA(BulkDumpAssistant* assistant, CMA::JobTools* jobTools, MessageModelInterfaceWrapper* messages)
        : Base(jobTools)
        , tools(assistant, jobTools, messages)
    {
        JobBulkTools::initBulkRequest(request.data(), HeaderMid);
    }

protected:
    // The request operation of every bulk job.
    std::uint32_t send() { return tools.sendBulkReqToBDA(request.data()); }

private:
    JobBulkTools tools;
    std::array<unsigned char, 10> request{};
};

class CVLBDA_API JobNormalVoiceBulkBDA : public JobBulkBDA<CMA::JobNormalVoiceBulkBase, 0x0F> {
public:
    using JobBulkBDA::JobBulkBDA;
    std::uint32_t requestNormalVoiceBulk() override { return send(); }
};
class CVLBDA_API JobDrumVoiceBulkBDA : public JobBulkBDA<CMA::JobDrumVoiceBulkBase, 0x2F> {
public:
    using JobBulkBDA::JobBulkBDA;
    std::uint32_t requestDrumVoiceBulk() override { return send(); }
};
class CVLBDA_API JobPerformanceBulkBDA : public JobBulkBDA<CMA::JobPerformanceBulkBase, 0x4F> {
public:
    using JobBulkBDA::JobBulkBDA;
    std::uint32_t requestPerfBulk() override { return send(); }
};
class CVLBDA_API JobMixBulkBDA : public JobBulkBDA<CMA::JobMixBulkBase, 0x5F> {
public:
    using JobBulkBDA::JobBulkBDA;
    std::uint32_t requestMixBulk() override { return send(); }
};
class CVLBDA_API JobMasterBulkBDA : public JobBulkBDA<CMA::JobMasterBulkBase, 0x7F> {
public:
    using JobBulkBDA::JobBulkBDA;
    std::uint32_t requestMasterBulk() override { return send(); }
};

} // namespace BDA
