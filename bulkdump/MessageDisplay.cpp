/*
 * Wraps an optional message model and a reversible lowering of the calling thread's priority.
 * Without a model the message calls do nothing. The priority switch attaches to the thread, saves
 * its policy and priority, and stays attached until restore puts them back.
 */
#include "bulkdump/MessageDisplay.h"

#include "parammodel/messaging/messages/MessageModel.h"

namespace BDA {

MessageModelInterfaceWrapper::MessageModelInterfaceWrapper(EvtSrv::EventPortManager* manager, const char* name,
                                                           bool suppressed)
{
    if (!suppressed)
        messages = std::make_unique<CMA::MessageModelInterface>(manager, name, false);
}

// Defined here because unique_ptr needs the complete model type to delete it, and the header only
// declares that type.
MessageModelInterfaceWrapper::~MessageModelInterfaceWrapper() = default;

void MessageModelInterfaceWrapper::setId(std::uint16_t id)
{
    if (messages)
        messages->setId(id);
}

void MessageModelInterfaceWrapper::flush()
{
    if (messages && messages->getModel() != nullptr)
        messages->getModel()->flush(0);
}

PrioritySwitch::PrioritySwitch() = default;

PrioritySwitch::~PrioritySwitch()
{
    restore();
}

void PrioritySwitch::lower()
{
    // A second call while lowered must not save the lowered level as the one to restore. After a
    // refusal nothing resets the flag, so later calls return here too.
    if (changed || refused)
        return;
    thread.attach();
    savedPolicy = thread.getPolicy();
    savedPriority = thread.getPriority();
    if (thread.change(UtilSrv::Thread::Policy_Default, UtilSrv::Thread::Priority_Lowest, 0) ==
        UtilSrv::Thread::ThreadResult_Success) {
        changed = true;
        return;
    }
    // The thread service printed its refusal once; nothing was lowered.
    refused = true;
    thread.detach();
}

void PrioritySwitch::restore()
{
    if (!changed)
        return;
    thread.change(savedPolicy, savedPriority, 0);
    thread.detach();
    changed = false;
}

} // namespace BDA
