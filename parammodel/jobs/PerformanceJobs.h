#pragma once

// The performance jobs. A performance is the four-part form of the multi:
// in Performance the multi model's parts 0 to 3 and its common blocks hold
// it, the voice models of those parts its voices. A performance is stored
// as content kind 3 under the number of its bank (MSB 63, LSB 64 to 67) and
// program.
//
// Requests (after the selector cell, one cell per item, 8 bits unless
// said):
//   PerformanceReflect        0x24  MSB, LSB, program
//   PerformanceCommonReflect  0x30  MSB, LSB, program, one ignored item
//   PerformancePartReflect    0x31  part (0-3, or 16), one ignored item
//   JobPerformanceStore       0x13  MSB, LSB, program, select-as-program
//   JobPerformanceInit        0xA0  all, common, part 1-4, audio input
//   JobPerformanceRecall      0xA1  recall-enabled; selector 3 keeps the
//                                   edit, selector 2 recalls it
// Every job needs Performance (Result_CurrentStateError) and a request
// (Result_NoneArgumentBufferError); a request that ends before its items
// gives Result_ArgumentError. A performance that has no stored content is
// not an error for a reflect: the performance is initialised instead.

#include "content/Data.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/MultiJobs.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API PerformanceReflect : public MultiReflect {
public:
    PerformanceReflect(JobTools* tools, std::uint32_t eventType);
    ~PerformanceReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // Nothing to prepare or complete: the part voices are reloaded.
    std::uint32_t prepareReflect(bool flag) override;
    std::uint32_t completeReflect(bool flag) override;
    // The whole performance initialised.
    std::uint32_t initializeOnOpenError() override;

    // Reads performance data from the buffer's position under
    // ReflectMultiExecut, then loads the voice of each part it counts, in
    // order; partCount receives the count. The voice loads' results are not
    // looked at; data that cannot be read gives Result_OpenContentsError.
    std::uint32_t reflectFromData(ContSrv::Data* data, std::uint32_t& partCount);
};

class CVLCMA_API PerformanceCommonReflect : public MultiReflect {
public:
    PerformanceCommonReflect(JobTools* tools, std::uint32_t eventType);
    ~PerformanceCommonReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t initializeOnOpenError() override;
};

class CVLCMA_API PerformancePartReflect : public MultiReflect {
public:
    PerformancePartReflect(JobTools* tools, std::uint32_t eventType);
    ~PerformancePartReflect() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // Part 0 to 3 reloads that part's voice; 16 sends the performance-change
    // message outside a comparison; anything else Result_ArgumentError.
    std::uint32_t execPartReflect(std::uint8_t part);
};

// Stores the performance. The bank must be a performance bank and the
// program below its count (Result_ArgumentError). After a store that
// succeeded the multi edit flag is cleared and the editor state's
// performance bank, "Current Number" and, with the fourth item, "Program
// Number" follow the stored one; a failed store leaves them and the edit
// mark alone.
class CVLCMA_API JobPerformanceStore : public MultiStoreBase {
public:
    JobPerformanceStore(JobTools* tools, std::uint32_t eventType);
    ~JobPerformanceStore() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

class CVLCMA_API JobPerformanceInit : public MultiInitBase {
public:
    JobPerformanceInit(JobTools* tools, std::uint32_t eventType);
    ~JobPerformanceInit() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    // Part 1 on, the others off; every other parameter its default.
    void initializePartParameters(std::uint16_t part, MultiParameterModel::PartNode& node, bool force) override;
    const char* initialName() const override;

    // The whole performance, as the reflects' open-error hook needs it.
    std::uint32_t initializeAll();
};

// The compare family of performances: a buffer of its own and the dispatch
// of selectors 2 (restoreCompareBuffer) and 3 (saveCompareBuffer); no
// request gives Result_NoneArgumentBufferError, any other selector
// Result_ArgumentError.
//
// The compare itself (38 hex): selector 3 puts the edit aside and plays the
// stored performance that the editor state names (an invalid bank or
// number plays nothing and succeeds); selector 2 brings the edit back and
// empties the buffer, Result_DoNothing when nothing was put aside.
class CVLCMA_API PerformanceRecallCompare : public PerformanceReflect {
public:
    PerformanceRecallCompare(JobTools* tools, std::uint32_t eventType);
    ~PerformanceRecallCompare() override;

    std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply, std::uint8_t selector) override;
    virtual std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    virtual std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

    ContSrv::Data& getRecallBuffer() { return recallBuffer; }
    bool isRecallBufferEmpty() const { return recallBuffer.getSize() == 0; }

    // Updates on; the edit in the buffer back into the models with the
    // voices of its parts and, with restoreMode, the editor state's "Mode
    // Edit/Compare" saved behind it. Result_DoNothing for an empty buffer,
    // Result_OpenContentsError for one that cannot be read. With clear the
    // buffer is emptied afterwards.
    std::uint32_t restoreEdit(bool restoreMode, bool clear);
    // The edit into the buffer (4 parts; with saveMode the editor state's
    // "Mode Edit/Compare" behind it); with loadStored the stored
    // performance of the editor state's bank and "Current Number" is played
    // with its part voices, the edit marks left alone. Updates off last.
    std::uint32_t compareWithStored(bool saveMode, bool loadStored);

protected:
    // The edit into the (emptied) buffer, 4 parts.
    void saveEdit();
    // Empty while nothing has been written into it.
    ContSrv::Data recallBuffer;
};

// Edit recall: selector 3 keeps the current performance (what a reflect
// does before it replaces an edited one), selector 2 brings it back and
// marks the multi edited. A recall before any keep succeeds and changes
// nothing. While disabled (the main operation's flag) both give
// Result_CurrentStateError and change nothing.
class CVLCMA_API JobPerformanceRecall : public PerformanceRecallCompare {
public:
    JobPerformanceRecall(JobTools* tools, std::uint32_t eventType);
    ~JobPerformanceRecall() override;

    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
    std::uint32_t saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    bool isEnabled() const { return enabled; }

private:
    bool enabled = true;
};

} // namespace CMA
