#pragma once

// CMA::JOB::ArgumentMemory: the request buffer of a job. A plain memory
// holder of 992 payload bytes whose first 4-byte cell is the selector:
// 0 or 1 runs the job's main operation, any other value one of its other
// operations. Every value a client appends takes a whole cell.

#include "eventports/MemoryHolder.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA::JOB {

class CVLCMA_API ArgumentMemory : public EvtSrv::MemoryHolder {
public:
    static constexpr std::uint32_t Capacity = 992;

    // Selector 1: the main operation.
    ArgumentMemory();
    // Writes the selector as cell 0 unless it is 0: a buffer built with 0 is
    // empty, for requests that start with an argument.
    explicit ArgumentMemory(std::uint8_t selector);
    ~ArgumentMemory() override;
};

} // namespace CMA::JOB
