#pragma once

// What the bulk dump assistant shows and how it runs a heavy block:
//
//   MessageModelInterfaceWrapper  the message model "Model_BDAMessage"
//                                 through which progress and refusals reach
//                                 the user as message ids; built suppressed
//                                 it holds no model and shows nothing.
//   PrioritySwitch                lowers the calling thread to the thread
//                                 service's lowest level while a storing
//                                 footer or a file-dump end block is
//                                 unpacked, and puts it back. A lowering the
//                                 thread service refuses (one an ordinary
//                                 user could not undo) is no failure: the
//                                 block is unpacked at the thread's own
//                                 priority and the switch asks no more.
//
// Both live in the assistant and are used on the thread that calls it.

#include "bulkdump/cvlbda_export.h"
#include "modeltree/Thread.h"

#include <cstdint>
#include <memory>

namespace CMA {
class MessageModelInterface;
}

namespace EvtSrv {
class EventPortManager;
}

namespace BDA {

class CVLBDA_API MessageModelInterfaceWrapper {
public:
    // suppressed: no model (ids are only remembered by the assistant).
    MessageModelInterfaceWrapper(EvtSrv::EventPortManager* manager, const char* name, bool suppressed);
    virtual ~MessageModelInterfaceWrapper();

    MessageModelInterfaceWrapper(const MessageModelInterfaceWrapper&) = delete;
    MessageModelInterfaceWrapper& operator=(const MessageModelInterfaceWrapper&) = delete;

    void setId(std::uint16_t id);
    // Hands what was written to the model's receivers.
    void flush();
    CMA::MessageModelInterface* getInterface() const { return messages.get(); }

private:
    std::unique_ptr<CMA::MessageModelInterface> messages;
};

class CVLBDA_API PrioritySwitch {
public:
    PrioritySwitch();
    ~PrioritySwitch();

    PrioritySwitch(const PrioritySwitch&) = delete;
    PrioritySwitch& operator=(const PrioritySwitch&) = delete;

    void lower();
    // Only after a lowering that took effect.
    void restore();
    bool isLowered() const { return changed; }
    bool hasGivenUp() const { return refused; }

    // Lowers for its scope and restores on every way out.
    class Scope {
    public:
        Scope(PrioritySwitch& owner, bool lower)
            : owner(lower ? &owner : nullptr)
        {
            if (this->owner != nullptr)
                this->owner->lower();
        }
        ~Scope()
        {
            if (owner != nullptr)
                owner->restore();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PrioritySwitch* owner;
    };

private:
    UtilSrv::Thread thread;
    UtilSrv::Thread::_PolicyType savedPolicy = UtilSrv::Thread::Policy_Default;
    UtilSrv::Thread::_PriorityType savedPriority = static_cast<UtilSrv::Thread::_PriorityType>(0);
    bool changed = false;
    bool refused = false;
};

} // namespace BDA
