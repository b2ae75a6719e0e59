/*
 * Names the host to plug-ins and makes the two kinds of object their components exchange, with cid
 * choosing the class and id the interface returned.
 */
#include "platform/vst3/HostApplication.h"

#include "platform/vst3/HostMessage.h"
#include "platform/vst3/Vst3Text.h"

namespace vst3 {

HostApplication::HostApplication(std::string name)
    : name_(std::move(name))
{
}

tresult HostApplication::getName(String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    copyUtf8ToUtf16(name, 128, name_);
    return kResultOk;
}

tresult HostApplication::createInstance(TUID cid, TUID id, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || id == nullptr)
        return kInvalidArgument;
    FUnknown* object = nullptr;
    if (uidEqual(cid, IMessage::iid))
        object = new HostMessage;
    else if (uidEqual(cid, IAttributeList::iid))
        object = new HostAttributeList;
    else
        return kNoInterface;
    // queryInterface adds the caller's reference and release drops the one from creation. When the
    // query fails, that same release destroys the object.
    const tresult result = object->queryInterface(id, obj);
    object->release();
    return result == kResultOk ? kResultOk : kNoInterface;
}

} // namespace vst3
