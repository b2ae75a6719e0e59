#include "parammodel/messaging/tools/GroupIdManagementTool.h"

#include <mutex>

namespace CMA {

GroupIdManagementTool::~GroupIdManagementTool() = default;

void GroupIdManagementTool::suspendGroupId(std::uint16_t id)
{
    std::lock_guard<UtilSrv::ThreadMutex> guard(m_lock);
    m_stack.push_back(m_current.load(std::memory_order_relaxed));
    m_current.store(id, std::memory_order_release);
}

void GroupIdManagementTool::resumeGroupId()
{
    // The empty test belongs inside the lock: tested outside, two threads
    // could both see one entry and the second would pop an empty stack.
    std::lock_guard<UtilSrv::ThreadMutex> guard(m_lock);
    if (m_stack.empty())
        return;
    m_current.store(m_stack.back(), std::memory_order_release);
    m_stack.pop_back();
}

std::size_t GroupIdManagementTool::stackDepth() const
{
    std::lock_guard<UtilSrv::ThreadMutex> guard(m_lock);
    return m_stack.size();
}

} // namespace CMA
