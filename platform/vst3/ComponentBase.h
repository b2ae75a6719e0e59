#pragma once

// What a plug-in's processor and controller share as components: the host
// context kept from initialize to terminate, and the peer component of the
// connection point with the messages sent to it. A member of AudioEffect and
// EditController. UI thread only.

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"

namespace vst3 {

class ComponentBase {
public:
    // A second initialize without terminate is refused (kResultFalse).
    tresult initialize(FUnknown* context);
    // Drops the context and a peer the host did not disconnect.
    tresult terminate();
    FUnknown* hostContext() const { return context_.get(); }

    // A null peer is kInvalidArgument; a second peer is refused.
    tresult connect(IConnectionPoint* other);
    // Only the connected peer is forgotten; any other is kResultFalse.
    tresult disconnect(IConnectionPoint* other);
    IConnectionPoint* peer() const { return peer_.get(); }

    // A new message from the host (its IHostApplication), one reference
    // for the caller; empty when the host makes none.
    Ref<IMessage> allocateMessage() const;
    // kResultFalse without a peer or a message.
    tresult sendMessage(IMessage* message) const;

private:
    Ref<FUnknown> context_;
    Ref<IConnectionPoint> peer_;
};

} // namespace vst3
