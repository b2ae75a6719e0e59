#pragma once

// CMA::GroupIdManagementTool: the output group id under which the engine's
// model changes are sent, with a stack for nesting. The updaters look at the
// current id to decide whether and how a change goes out: 38 for the
// editor's own edits (the start value), 40 during mode transitions, 41 while
// a received parameter request is answered, otherwise the source type of a
// received message.
//
// Thread-safe per operation: the lock guards the stack and each change of
// the id, so nested pushes on one thread are fine and pushes from two
// threads interleave operation by operation. The id itself is atomic and
// read without the lock: the updaters read it several times for every
// parameter change that goes out, and a read sees either the id before or
// after a push or pop, as it would under the lock. (Whether an edit is
// sent under the right id when two threads push at once is the caller's
// affair: the editor core serialises its calls into the engine.)

#include "modeltree/ThreadMutex.h"
#include "parammodel/cvlcma_export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace CMA {

class CVLCMA_API GroupIdManagementTool {
public:
    static constexpr std::uint16_t GroupId_Edit = 38;
    static constexpr std::uint16_t GroupId_ModeTransition = 40;
    static constexpr std::uint16_t GroupId_ParameterRequest = 41;

    GroupIdManagementTool() = default;
    GroupIdManagementTool(const GroupIdManagementTool&) = delete;
    GroupIdManagementTool& operator=(const GroupIdManagementTool&) = delete;
    virtual ~GroupIdManagementTool();

    // Pushes the current id and makes id current.
    void suspendGroupId(std::uint16_t id);
    // Makes the id pushed last current again; nothing on an empty stack.
    void resumeGroupId();
    std::uint16_t currentGroupId() const { return m_current.load(std::memory_order_acquire); }
    bool isCurrentGroupId(std::uint16_t id) const { return currentGroupId() == id; }
    // How many ids are pushed.
    std::size_t stackDepth() const;

private:
    mutable UtilSrv::ThreadMutex m_lock;
    std::atomic<std::uint16_t> m_current{GroupId_Edit}; // written under m_lock
    std::vector<std::uint16_t> m_stack;                 // guarded by m_lock
};

} // namespace CMA
