#pragma once

// The try comparisons of performances: while the edit waits in the job's
// buffer the user tries other performances, by number (3B hex) or by
// category search (3D hex), and leaves with or without coming back.
//
// Requests (after the selector cell, one cell per 8-bit item):
//   PerfTryComparison             0/1: MSB, LSB, program; 3 enter; 2 leave
//   PerfTryComparisonOfCtgrySrch  0/1: MSB, LSB, program (the performance
//                                 reflect); 3: save-edit flag; 2: return
//                                 flag, restore-edit flag
// A request that ends before its items gives Result_ArgumentError.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/PerformanceJobs.h"

#include <cstdint>

namespace CMA {

// Enter keeps the edit (Performance, once per try) and the editor state's
// bank and "Current Number"; a try sets the editor state's bank and
// "Program Number" so that the performance-change updater plays it (a try
// while the editor's "Try Comparison" is 1 enters first); leave puts the
// numbers and the kept edit back. Entering or leaving twice does nothing
// more.
class CVLCMA_API PerfTryComparison : public PerformanceRecallCompare {
public:
    PerfTryComparison(JobTools* tools, std::uint32_t eventType);
    ~PerfTryComparison() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The remembered bank and number back into the editor state, the
    // number as "Program Number" (the performance is selected again) with
    // program, else as "Current Number" without announcing a change.
    virtual void restoreSavedNumbers(bool program);
    virtual void saveNumbers();

    bool isInTry() const { return inTry; }

private:
    bool inTry = false;
    std::uint8_t saved[3] = {255, 255, 255};
};

// Enter keeps the edit when asked and the editor state marks it edited,
// remembers the bank and number and holds the edit recall off; leave with
// return goes back to the remembered performance (with the kept edit when
// asked), without return hands the kept edit to the edit recall so that a
// later recall brings it back for the performance that stays.
class CVLCMA_API PerfTryComparisonOfCtgrySrch : public PerformanceRecallCompare {
public:
    PerfTryComparisonOfCtgrySrch(JobTools* tools, std::uint32_t eventType);
    ~PerfTryComparisonOfCtgrySrch() override;

    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // Bank and "Program Number" (program) or "Current Number", forced; the
    // performance-change sending follows program meanwhile.
    virtual void restoreSavedNumbers(bool program);
    virtual void saveNumbers();
    // The JobPerformanceRecall sub-receiver's recall-enabled flag.
    virtual void enableEditRecall(bool flag);
    // The buffer's content into the JobPerformanceRecall sub-receiver's.
    virtual void handOverToEditRecall(ContSrv::Data& buffer);

private:
    std::uint8_t saved[3] = {63, 64, 0};
};

} // namespace CMA
