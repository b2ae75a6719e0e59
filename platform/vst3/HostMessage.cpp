/*
 * Stores typed attributes by id in a map, and pairs one such list with a message id. A setter
 * replaces whatever the id held, type included; a getter goes through find, which yields a value
 * only when both id and type match. A message creates its list at construction and hands out that
 * same list for its whole life.
 */
#include "platform/vst3/HostMessage.h"

#include "platform/vst3/Vst3Text.h"

#include <cstring>

namespace vst3 {

template <class T> const T* HostAttributeList::find(AttrID id) const
{
    const auto it = values_.find(id);
    // get_if is null for another type: after setInt and then setFloat under one id, getInt answers
    // kResultFalse.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

tresult HostAttributeList::setInt(AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;
    values_[id] = value;
    return kResultOk;
}

tresult HostAttributeList::getInt(AttrID id, int64& value)
{
    if (id == nullptr)
        return kInvalidArgument;
    const int64* v = find<int64>(id);
    if (v == nullptr)
        return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult HostAttributeList::setFloat(AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;
    values_[id] = value;
    return kResultOk;
}

tresult HostAttributeList::getFloat(AttrID id, double& value)
{
    if (id == nullptr)
        return kInvalidArgument;
    const double* v = find<double>(id);
    if (v == nullptr)
        return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult HostAttributeList::setString(AttrID id, const TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    values_[id] = std::u16string(string);
    return kResultOk;
}

tresult HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    if (id == nullptr || string == nullptr || sizeInBytes < sizeof(TChar))
        return kInvalidArgument;
    const std::u16string* v = find<std::u16string>(id);
    if (v == nullptr)
        return kResultFalse;
    // An odd byte is dropped: 7 bytes hold 3 units, so "abcd" is returned as "ab" and a zero,
    // still with kResultOk. The size check above keeps capacity at 1 or more, so capacity - 1
    // cannot wrap.
    const std::size_t capacity = sizeInBytes / sizeof(TChar);
    const std::size_t n = v->size() < capacity - 1 ? v->size() : capacity - 1;
    std::memcpy(string, v->data(), n * sizeof(TChar));
    string[n] = 0;
    return kResultOk;
}

tresult HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;
    const char* begin = static_cast<const char*>(data);
    // Null data with size 0 stores an empty value, which getBinary reports as kResultOk with size
    // 0, unlike a missing id.
    values_[id] = std::vector<char>(begin, begin + sizeInBytes);
    return kResultOk;
}

tresult HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    if (id == nullptr)
        return kInvalidArgument;
    const std::vector<char>* v = find<std::vector<char>>(id);
    if (v == nullptr)
        return kResultFalse;
    // Points into the stored vector, not at a copy. Setting other ids does not move it, since map
    // nodes stay in place.
    data = v->data();
    sizeInBytes = static_cast<uint32>(v->size());
    return kResultOk;
}

HostMessage::HostMessage()
    : attributes_(new HostAttributeList)
{
}

HostMessage::~HostMessage()
{
    // Drops only the message's own reference; a list someone else still references outlives the
    // message.
    attributes_->release();
}

FIDString HostMessage::getMessageID()
{
    return hasId_ ? id_.c_str() : nullptr;
}

void HostMessage::setMessageID(FIDString id)
{
    // hasId_ keeps a null id apart from an empty one, as id_ is an empty string in both cases.
    hasId_ = id != nullptr;
    id_ = id ? id : "";
}

IAttributeList* HostMessage::getAttributes()
{
    return attributes_;
}

} // namespace vst3
