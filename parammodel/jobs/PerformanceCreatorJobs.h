#pragma once

// The part voice search and the Performance Creator (3E hex): voices are
// tried on one part of the current performance while the edit waits.
//
// Requests (after the selector cell, one 8-bit item per cell):
//   3    enter: save-edit flag, source part (the low byte of its cell),
//        creator kind (0 part voice search, 1 layer, 2 split, 3 drum),
//        creator type (1 new performance, 2 add a part), target part
//   0/1  try: voice MSB, LSB, program, split point, split hi/lo
//   2    leave: return flag, restore-edit flag
// Every operation needs Performance (Result_CurrentStateError); a missing
// request gives Result_NoneArgumentBufferError, a short one or a part
// beyond the performance's four Result_ArgumentError.
//
// The part voice search keeps the source part's voice edit in a buffer of
// its own and remembers its voice selection; leaving with return puts them
// back. The creator first builds a new layer, split or drum performance
// around the editor state's voice, or adds a part, keeping the performance
// edit in the compare buffer; leaving with return goes back to it. While a
// split is tried a SplitHiLoUpdater keeps the source part in the half of
// the keyboard opposite to the target part's.

#include "content/Data.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/PerformanceJobs.h"

#include <cstdint>
#include <map>
#include <memory>

namespace CMA {

class SplitHiLoUpdater;
class TemporaryCoreModel;

class CVLCMA_API PerfTryComparisonOfVoiceCtgrySrch : public PerformanceRecallCompare {
public:
    static constexpr std::uint8_t Kind_PartVoiceSearch = 0;
    static constexpr std::uint8_t Kind_Layer = 1;
    static constexpr std::uint8_t Kind_Split = 2;
    static constexpr std::uint8_t Kind_Drum = 3;
    static constexpr std::uint8_t Type_NewPerformance = 1;
    static constexpr std::uint8_t Type_AddPart = 2;

    PerfTryComparisonOfVoiceCtgrySrch(JobTools* tools, std::uint32_t eventType);
    // Detaches a split updater that is still attached.
    ~PerfTryComparisonOfVoiceCtgrySrch() override;

    // The try.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The leave: the split updater goes first, whatever the mode.
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The enter; a split updater of an earlier enter is detached first.
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // The remembered voice selection back into the part (forced, under
    // group 41), the part's program changes following flag meanwhile.
    virtual std::uint32_t restoreVoiceSelection(std::uint16_t part, bool flag);
    // The part's voice bank and program become the remembered selection.
    virtual std::uint32_t rememberVoiceSelection(std::uint16_t part);

    // The part's voice buffer (made on first use), rewound when asked.
    ContSrv::Data* partVoiceBuffer(std::uint16_t part, bool rewind);
    // Frees the part's voice buffer; the part keeps its entry.
    void releasePartVoiceBuffer(std::uint16_t part);
    bool holdsPartVoiceBuffer(std::uint16_t part) const;

    // The creators; each gives success. The target part becomes the part
    // that the voices are tried on.
    std::uint32_t createNewPerformance();
    std::uint32_t createNewSplitPerformance();
    std::uint32_t createNewDrumPerformance();
    std::uint32_t addPart();
    std::uint32_t addDrumPart();

    std::uint8_t getSourcePart() const { return sourcePart; }
    std::uint8_t getTargetPart() const { return targetPart; }
    std::uint8_t getCreatorKind() const { return creatorKind; }
    std::uint8_t getCreatorType() const { return creatorType; }
    bool hasSplitUpdater() const { return splitUpdater != nullptr; }

private:
    // The shared body of the three new-performance creators.
    std::uint32_t buildNewPerformance(bool drum);
    std::uint32_t addPartInOrder(bool drum);
    // The six blocks a new performance takes from the system model and
    // the source voice.
    void copyNewPerformanceBlocks(TemporaryCoreModel* model);
    // Loads the voice into a temporary set and copies its arpeggio tempo;
    // the set is gone afterwards.
    void takeVoiceTempo(std::uint32_t number, bool copyTempo);
    void setTargetVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program);
    void attachSplitUpdater();
    void detachSplitUpdater();
    void selectPart(std::uint8_t part);

    std::uint8_t rememberedPerformance[3] = {63, 64, 0};
    std::uint8_t rememberedVoice[3] = {63, 0, 0};
    std::uint8_t sourcePart = 0;
    std::uint8_t targetPart = 0;
    std::uint8_t creatorKind = 0;
    std::uint8_t creatorType = 0;
    // Owned by the leaves it is attached to; splitLeaves are those leaves.
    SplitHiLoUpdater* splitUpdater = nullptr;
    ModelParams<std::uint8_t>* splitLeaves = nullptr;
    std::map<std::uint16_t, std::unique_ptr<ContSrv::Data>> partVoiceBuffers;
};

} // namespace CMA
