/*
 * Holds the two references a component needs while a host uses it, the context and the peer, and
 * refuses out-of-order calls by testing whether each is already set. Messages need both: the
 * context to make one, the peer to receive it.
 */
#include "platform/vst3/ComponentBase.h"

namespace vst3 {

tresult ComponentBase::initialize(FUnknown* context)
{
    if (context_)
        return kResultFalse;
    context_ = Ref<FUnknown>::share(context);
    return kResultOk;
}

tresult ComponentBase::terminate()
{
    // A host that did not disconnect: the peer's reference goes anyway.
    peer_ = {};
    context_ = {};
    return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;
    if (peer_)
        return kResultFalse;
    peer_ = Ref<IConnectionPoint>::share(other);
    return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other)
{
    if (!peer_ || other != peer_.get())
        return kResultFalse;
    peer_ = {};
    return kResultOk;
}

Ref<IMessage> ComponentBase::allocateMessage() const
{
    Ref<IHostApplication> host = Ref<IHostApplication>::query(context_.get());
    if (!host)
        return {};
    TUID cid;
    TUID iid;
    // createInstance takes plain TUID arrays, so the interface id is copied twice: as the class
    // wanted and as the interface asked for.
    for (int i = 0; i < 16; ++i) {
        cid[i] = IMessage::iid[static_cast<std::size_t>(i)];
        iid[i] = IMessage::iid[static_cast<std::size_t>(i)];
    }
    void* obj = nullptr;
    if (host->createInstance(cid, iid, &obj) != kResultOk || obj == nullptr)
        return {};
    // The object arrives with a reference for the caller, which adopt takes over; adding another
    // here would leak the message.
    return Ref<IMessage>::adopt(static_cast<IMessage*>(obj));
}

tresult ComponentBase::sendMessage(IMessage* message) const
{
    if (!peer_ || message == nullptr)
        return kResultFalse;
    return peer_->notify(message);
}

} // namespace vst3
