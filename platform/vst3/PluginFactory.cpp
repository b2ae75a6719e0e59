/*
 * Lists the classes a plug-in module offers and makes their objects. addClass fills the list, and
 * a class's index is its place in the order of those calls. A host counts the classes, reads their
 * descriptions by index in one of three record layouts, then passes a cid back to createInstance,
 * which finds the class by that id and not by index.
 */
#include "platform/vst3/PluginFactory.h"

#include "platform/vst3/Vst3Text.h"

#include <cstring>

namespace vst3 {

PluginFactory::PluginFactory(FactoryDescription factory)
    : factory_(std::move(factory))
{
}

void PluginFactory::addClass(ClassDescription description)
{
    classes_.push_back(std::move(description));
}

const ClassDescription* PluginFactory::at(int32 index) const
{
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    // The pointer returned is into classes_, so a later addClass can invalidate it.
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size())
        return nullptr;
    return &classes_[static_cast<std::size_t>(index)];
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    copyAscii(info->vendor, sizeof info->vendor, factory_.vendor);
    copyAscii(info->url, sizeof info->url, factory_.url);
    copyAscii(info->email, sizeof info->email, factory_.email);
    info->flags = factory_.flags;
    return kResultOk;
}

int32 PluginFactory::countClasses()
{
    return static_cast<int32>(classes_.size());
}

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassDescription* c = at(index);
    if (c == nullptr || info == nullptr)
        return kInvalidArgument;
    // The class id is raw bytes that may include zeros, so it is copied whole and not as text.
    std::memcpy(info->cid, c->cid.data(), sizeof info->cid);
    info->cardinality = c->cardinality;
    copyAscii(info->category, sizeof info->category, c->category);
    copyAscii(info->name, sizeof info->name, c->name);
    return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassDescription* c = at(index);
    if (c == nullptr || info == nullptr)
        return kInvalidArgument;
    std::memcpy(info->cid, c->cid.data(), sizeof info->cid);
    info->cardinality = c->cardinality;
    copyAscii(info->category, sizeof info->category, c->category);
    copyAscii(info->name, sizeof info->name, c->name);
    info->classFlags = c->classFlags;
    copyAscii(info->subCategories, sizeof info->subCategories, c->subCategories);
    copyAscii(info->vendor, sizeof info->vendor, c->vendor);
    copyAscii(info->version, sizeof info->version, c->version);
    copyAscii(info->sdkVersion, sizeof info->sdkVersion, c->sdkVersion);
    return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassDescription* c = at(index);
    if (c == nullptr || info == nullptr)
        return kInvalidArgument;
    std::memcpy(info->cid, c->cid.data(), sizeof info->cid);
    info->cardinality = c->cardinality;
    copyAscii(info->category, sizeof info->category, c->category);
    // The wide fields need their capacity in UTF-16 units, which std::size gives; sizeof would
    // count bytes, twice as many. category and subCategories are 8-bit in this record too, so they
    // keep sizeof.
    copyUtf8ToUtf16(info->name, std::size(info->name), c->name);
    info->classFlags = c->classFlags;
    copyAscii(info->subCategories, sizeof info->subCategories, c->subCategories);
    copyUtf8ToUtf16(info->vendor, std::size(info->vendor), c->vendor);
    copyUtf8ToUtf16(info->version, std::size(info->version), c->version);
    copyUtf8ToUtf16(info->sdkVersion, std::size(info->sdkVersion), c->sdkVersion);
    return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString id, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || id == nullptr)
        return kInvalidArgument;
    for (const ClassDescription& c : classes_) {
        // Despite their string type, cid and id carry raw id bytes, as when ModuleLoader::create
        // passes on info.cid.
        if (!uidEqual(cid, c.cid))
            continue;
        // The first class with a matching cid decides the result; a failure below returns at once
        // and tries no later entry. A class without a create function is reported like one whose
        // create returned null.
        FUnknown* object = c.create ? c.create() : nullptr;
        if (object == nullptr)
            return kOutOfMemory;
        const tresult result = object->queryInterface(id, obj);
        // Drops the reference held since creation. On success the caller's reference from
        // queryInterface keeps the object alive; on failure the object goes here.
        object->release();
        if (result != kResultOk) {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

tresult PluginFactory::setHostContext(FUnknown* /*context*/)
{
    // The context is accepted but not stored, and no reference to it is taken.
    return kResultOk;
}

} // namespace vst3
