/*
 * Checks how a job receiver takes an event: it compares the event code, reads a selector from the
 * request and runs either its main operation or another one. Recorders write each call with the
 * request position into a shared log, so the tests can see both the choice of operation and how
 * much of the request was consumed. Further tests cover the search through nested sub-receivers,
 * their lifetime, and the bulk bases with their bound codes and default answers.
 */
#include "parammodel/jobs/JobReceiver.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using CMA::JobReceiver;
using EvtSrv::MemoryHolder;

// Records every call: which operation ran, with which selector, and the
// request position it saw.
class Recorder : public JobReceiver {
public:
    // The tools pointer is null, which is enough because both overridden operations touch only the
    // log.
    Recorder(std::uint32_t code, std::string name_, std::vector<std::string>* log_)
        : JobReceiver(nullptr, code)
        , name(std::move(name_))
        , log(log_)
    {
    }

    // Notes the position on entry, before reading anything, so the log shows what receiveEvent()
    // had already consumed.
    std::uint32_t execEvent(MemoryHolder* request, MemoryHolder*) override
    {
        log->push_back(name + ":main@" + position(request));
        return CMA::JOB::Result_Success;
    }
    std::uint32_t execOther(MemoryHolder* request, MemoryHolder*, std::uint8_t selector) override
    {
        log->push_back(name + ":other" + std::to_string(selector) + "@" + position(request));
        return CMA::JOB::Result_Success;
    }

    using JobReceiver::execSubEvent;
    using JobReceiver::getSubReceiver;

private:
    // The position includes the header, so a request at cell 0 gives "32" and one past its
    // selector gives "36".
    static std::string position(MemoryHolder* request)
    {
        return request ? std::to_string(request->getPosition()) : "none";
    }

    std::string name;
    // Not owned. Several recorders write to the same vector, which makes the order of calls across
    // receivers visible, so it must outlive them.
    std::vector<std::string>* log;
};

TEST(JobReceiverTest, SelectorChoosesOperationAndForeignCodesAreRefused)
{
    std::vector<std::string> log;
    Recorder job(0x23, "job", &log);

    CMA::JOB::ArgumentMemory one;     // selector 1
    CMA::JOB::ArgumentMemory zero(0); // no selector cell: reads as 0
    CMA::JOB::ArgumentMemory two(2);
    CMA::JOB::ArgumentMemory three(3);
    // A selector takes one 4-byte cell. The selector 0 is not written at all, hence the size of 0
    // below.
    EXPECT_EQ(one.getSize(), 4u);
    EXPECT_EQ(zero.getSize(), 0u);
    EXPECT_EQ(one.getCapacity(), 992u + MemoryHolder::HeaderSize);
    // The carrier hands requests over rewound to cell 0.
    for (MemoryHolder* request : {&one, &zero, &two, &three})
        request->rewind();

    // Selector 1, an absent selector and a null request all lead to the main operation; 2 and 3 go
    // to execOther().
    EXPECT_EQ(job.receiveEvent(0x23, &one, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(job.receiveEvent(0x23, &zero, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(job.receiveEvent(0x23, nullptr, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(job.receiveEvent(0x23, &two, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(job.receiveEvent(0x23, &three, nullptr), CMA::JOB::Result_Success);
    // The code is compared before the request is touched, so this sixth call leaves no log entry.
    EXPECT_EQ(job.receiveEvent(0x24, &one, nullptr), CMA::JOB::Result_DoNothing);

    // 36 is the 32 bytes before cell 0 plus the 4-byte selector already read. The request without
    // a selector stays at 32.
    const std::vector<std::string> expected = {"job:main@36", "job:main@32", "job:main@none", "job:other2@36",
                                               "job:other3@36"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(job.eventType(), 0x23u);
}

TEST(JobReceiverTest, BaseOperationsAnswerVoid)
{
    JobReceiver plain(nullptr, 0x40);
    CMA::JOB::ArgumentMemory two(2);
    // A null request reaches the main operation and selector 2 the other one, so the two lines
    // cover both defaults.
    EXPECT_EQ(plain.receiveEvent(0x40, nullptr, nullptr), CMA::JOB::Result_Void);
    EXPECT_EQ(plain.receiveEvent(0x40, &two, nullptr), CMA::JOB::Result_Void);
    CMA::WaveformReflect waveform(nullptr, CMA::EvtTyp_ReflectOfWaveform);
    CMA::VoiceRecallBase recall(nullptr, CMA::EvtTyp_ReflectOfVoice);
    EXPECT_EQ(waveform.eventType(), CMA::EvtTyp_ReflectOfWaveform);
    // The reflect bases read items: without a request they refuse.
    EXPECT_EQ(recall.receiveEvent(CMA::EvtTyp_ReflectOfVoice, nullptr, nullptr),
              CMA::JOB::Result_NoneArgumentBufferError);
}

TEST(JobReceiverTest, SubReceiverSearchIsDepthFirstAndRewindsTheRequest)
{
    std::vector<std::string> log;
    Recorder top(0x01, "top", &log);
    Recorder first(0x10, "first", &log);
    Recorder nested(0x30, "nested", &log);
    Recorder deeper(0x31, "deeper", &log);
    Recorder second(0x30, "second", &log);
    // The order matters: nested, inside first, and second share the code 0x30, and the search
    // enters first before it looks at second.
    top.push_back(&first);
    top.push_back(&second);
    first.push_back(&nested);
    nested.push_back(&deeper);

    // A match inside the first entry wins over a later sibling.
    EXPECT_EQ(top.getSubReceiver(0x30), &nested);
    EXPECT_EQ(top.getSubReceiver(0x31), &deeper); // two levels down
    EXPECT_EQ(top.getSubReceiver(0x01), nullptr); // never itself
    EXPECT_EQ(top.getSubReceiver(0x70), nullptr);

    // A request read to its end reaches the sub-receiver at cell 0 again.
    CMA::JOB::ArgumentMemory request(2);
    // Adds a cell behind the selector, so that the end of the request differs from the place just
    // after the selector.
    EvtSrv::writeUShort(request, 5);
    // Origin 2 counts from the end, so the request now stands behind its last cell.
    request.seek(0, 2);
    // The selector 2 can be read only if execSubEvent() rewinds first; the log then shows
    // "other2@36".
    EXPECT_EQ(top.execSubEvent(0x31, &request, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(top.execSubEvent(0x10, nullptr, nullptr), CMA::JOB::Result_Success);
    const std::vector<std::string> expected = {"deeper:other2@36", "first:main@none"};
    EXPECT_EQ(log, expected);

    // No taker: Void, and the request stays where it was.
    request.seek(0, 2);
    // Taken before the call, to show that the rewind happens only once a receiver has been found.
    const std::uint32_t end = request.getPosition();
    EXPECT_EQ(top.execSubEvent(0x70, &request, nullptr), CMA::JOB::Result_Void);
    EXPECT_EQ(request.getPosition(), end);
}

TEST(JobReceiverTest, DeletingAJobLeavesItsSubReceiversAlive)
{
    std::vector<std::string> log;
    // An automatic object registered with two jobs. If a job deleted its entries, this one would
    // be destroyed wrongly and more than once.
    Recorder shared(0xA1, "recall", &log);
    auto owner = std::make_unique<Recorder>(0x24, "perf", &log);
    Recorder other(0x30, "common", &log);
    owner->push_back(&shared);
    other.push_back(&shared);
    // Deletes one of the two jobs while the other still refers to the shared receiver.
    owner.reset();
    EXPECT_EQ(other.execSubEvent(0xA1, nullptr, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(log.back(), "recall:main@none");
}

TEST(JobReceiverTest, BulkBasesBindTheirCodesAndAnswerVoid)
{
    std::vector<std::unique_ptr<JobReceiver>> bases;
    bases.push_back(std::make_unique<CMA::JobSystemBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobMixBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobNormalVoiceBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobDrumVoiceBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobPerformanceBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobMasterBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobRemoteBulkBase>(nullptr));
    bases.push_back(std::make_unique<CMA::JobAllBulkBase>(nullptr));
    // The bases above stand in ascending order of their codes, so a counter from 0xD0 can check
    // each one. Keep that order when adding a base.
    std::uint32_t code = CMA::EvtTyp_JobSystemBulk;
    for (const auto& base : bases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(base->eventType(), code);
        // Selector 7 takes the path to the other operation, and the null request below takes the
        // main one.
        CMA::JOB::ArgumentMemory other(7);
        EXPECT_EQ(base->receiveEvent(code, &other, nullptr), CMA::JOB::Result_Void);
        EXPECT_EQ(base->receiveEvent(code, nullptr, nullptr), CMA::JOB::Result_Void);
        ++code;
    }
    // Eight steps from 0xD0 end at 0xD8, one past the last bulk code, so a base missing from the
    // list fails here.
    EXPECT_EQ(code, CMA::EvtTyp_JobAllBulk + 1);
}

// A derived bulk job is reached through the base's event operation,
// whatever the request holds.
TEST(JobReceiverTest, DerivedBulkJobRunsItsRequest)
{
    struct MixBulk : CMA::JobMixBulkBase {
        MixBulk()
            : JobMixBulkBase(nullptr)
        {
        }
        // The only override: the base's event operation has to call it and hand back its result.
        std::uint32_t requestMixBulk() override
        {
            ++calls;
            return CMA::JOB::Result_Success;
        }
        int calls = 0;
    } job;
    CMA::JOB::ArgumentMemory request;
    EXPECT_EQ(job.receiveEvent(CMA::EvtTyp_JobMixBulk, &request, nullptr), CMA::JOB::Result_Success);
    EXPECT_EQ(job.receiveEvent(CMA::EvtTyp_JobMixBulk, nullptr, nullptr), CMA::JOB::Result_Success);
    // One call for the request with selector 1 and one for the null request.
    EXPECT_EQ(job.calls, 2);
}

} // namespace
