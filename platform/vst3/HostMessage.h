#pragma once

// A message and its attribute list, as a host creates them through
// IHostApplication::createInstance for the connection points of a plug-in.
// One thread at a time: a message is built, sent and dropped on one thread.

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vst3 {

class HostAttributeList : public ComObject<IAttributeList> {
public:
    // A null id is kInvalidArgument; a missing id or one of another type is
    // kResultFalse and leaves the output untouched.
    tresult setInt(AttrID id, int64 value) override;
    tresult getInt(AttrID id, int64& value) override;
    tresult setFloat(AttrID id, double value) override;
    tresult getFloat(AttrID id, double& value) override;
    tresult setString(AttrID id, const TChar* string) override;
    // Copies as many whole units as fit in sizeInBytes and terminates them.
    tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
    // data stays valid until the id is set again or the list is released.
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    using Value = std::variant<int64, double, std::u16string, std::vector<char>>;
    template <class T> const T* find(AttrID id) const;

    std::map<std::string, Value> values_;
};

class HostMessage : public ComObject<IMessage> {
public:
    HostMessage();

    FIDString getMessageID() override;
    void setMessageID(FIDString id) override;
    // The list belongs to the message: no reference is added.
    IAttributeList* getAttributes() override;

protected:
    ~HostMessage() override;

private:
    std::string id_;
    bool hasId_ = false;
    HostAttributeList* attributes_;
};

} // namespace vst3
