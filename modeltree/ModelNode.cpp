#include "modeltree/ModelNode.h"

#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>
#include <cstring>

namespace ModelSrv {
namespace {

constexpr std::uint32_t round4(std::uint32_t n)
{
    return (n + 3u) & ~3u;
}

// Takes the pending child with id out of pending; null when there is none.
ModelPart* takePending(std::vector<ModelPart*>& pending, std::uint16_t childId)
{
    auto it = std::find_if(pending.begin(), pending.end(), [childId](ModelPart* p) { return p->getId() == childId; });
    if (it == pending.end())
        return nullptr;
    ModelPart* child = *it;
    pending.erase(it);
    return child;
}

ModelPart* takePending(std::vector<ModelPart*>& pending, const std::string& childName)
{
    auto it = std::find_if(pending.begin(), pending.end(),
                           [&childName](ModelPart* p) { return p->getName() != nullptr && childName == p->getName(); });
    if (it == pending.end())
        return nullptr;
    ModelPart* child = *it;
    pending.erase(it);
    return child;
}

} // namespace

ModelNode::ModelNode(ModelPart* parent, const char* nodeName)
    : ModelPart(parent, nodeName)
{
}

ModelNode::ModelNode(const ModelNode& other) = default;

ModelNode& ModelNode::operator=(const ModelNode& other)
{
    if (this == &other)
        return *this;
    ModelPart::operator=(other);
    children = other.children;
    nextChildId = other.nextChildId;
    return *this;
}

ModelNode::~ModelNode()
{
    // Children that outlive the node must not reach back into it.
    for (ModelPart* child : children)
        if (child->getParentNode() == this)
            child->setParentNode(nullptr);
    children.clear();
}

std::uint8_t ModelNode::getClass()
{
    return ModelPartClass_Node;
}

std::uint32_t ModelNode::init(void* newMemory)
{
    memory = newMemory;
    if (newMemory == nullptr) {
        for (ModelPart* child : children)
            child->init(nullptr);
        return 0;
    }
    std::uint32_t offset = 0;
    for (ModelPart* child : children)
        offset += round4(child->init(static_cast<unsigned char*>(newMemory) + offset));
    return offset;
}

void ModelNode::fin()
{
    memory = nullptr;
    for (ModelPart* child : children)
        child->fin();
}

void ModelNode::connect(ModelRoot* root)
{
    for (ModelPart* child : children)
        child->connect(root);
}

void ModelNode::disconnect(ModelRoot* root)
{
    for (ModelPart* child : children)
        child->disconnect(root);
}

std::uint32_t ModelNode::getChildIds(std::vector<std::uint16_t>& ids)
{
    for (ModelPart* child : children)
        ids.push_back(child->getId());
    return ModelRes_Success;
}

std::uint32_t ModelNode::getChildNames(std::vector<std::string>& names)
{
    for (ModelPart* child : children)
        names.emplace_back(child->getName() != nullptr ? child->getName() : "");
    return ModelRes_Success;
}

std::uint32_t ModelNode::getMemorySize(std::uint16_t index)
{
    std::uint32_t size = 0;
    for (ModelPart* child : children)
        size += round4(child->getMemorySize(index));
    return size;
}

ModelPart* ModelNode::getChildPart(std::uint16_t childId)
{
    for (ModelPart* child : children)
        if (child->getId() == childId)
            return child;
    return nullptr;
}

std::uint32_t ModelNode::add(ModelPart* part)
{
    // 0xFFFE and 0xFFFF are reserved marks, never child ids.
    if (part == nullptr || nextChildId >= ModelPartIndex_All)
        return ModelRes_StructureFailed;
    part->setId(nextChildId++);
    part->setParentNode(this);
    children.push_back(part);
    return ModelRes_Success;
}

std::uint32_t ModelNode::remove(ModelPart* part)
{
    auto it = std::find(children.begin(), children.end(), part);
    if (it == children.end())
        return ModelRes_StructureFailed;
    part->setId(ModelPartId_Void);
    part->setParentNode(nullptr);
    children.erase(it);
    return ModelRes_Success;
}

std::uint32_t ModelNode::invert(void* image, std::uint16_t)
{
    std::uint32_t offset = 0;
    for (ModelPart* child : children)
        offset += round4(child->invert(static_cast<unsigned char*>(image) + offset, ModelPartIndex_All));
    return offset;
}

std::uint32_t ModelNode::serialize(void* image, std::uint16_t)
{
    std::uint32_t offset = 0;
    for (ModelPart* child : children)
        offset += round4(child->serialize(static_cast<unsigned char*>(image) + offset, ModelPartIndex_All));
    return offset;
}

std::uint32_t ModelNode::deserialize(const void* image, std::uint16_t, ModelRoot* root, bool force)
{
    std::uint32_t offset = 0;
    for (ModelPart* child : children)
        offset += round4(
            child->deserialize(static_cast<const unsigned char*>(image) + offset, ModelPartIndex_All, root, force));
    return offset;
}

std::uint32_t ModelNode::serialize(EvtSrv::MemoryHolder& holder, std::uint16_t)
{
    std::uint32_t result = ModelRes_Success;
    for (ModelPart* child : children) {
        EvtSrv::writeUShort(holder, child->getId());
        result = child->serialize(holder, ModelPartIndex_All);
        if (result != ModelRes_Success)
            break;
    }
    EvtSrv::writeUShort(holder, ModelPartIndex_Void);
    return result;
}

std::uint32_t ModelNode::deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t, ModelRoot* root, bool force)
{
    std::vector<ModelPart*> pending = children;
    while (!holder.isEnd()) {
        std::uint16_t childId = 0;
        if (!EvtSrv::readUShort(holder, childId) || childId == ModelPartIndex_Void)
            break;
        ModelPart* child = takePending(pending, childId);
        if (child == nullptr) {
            JSTD::JDebug::dumpError("ModelNode::deserialize :: don't have a child part. / id [%d]\n",
                                    static_cast<int>(childId));
            return ModelRes_NoId;
        }
        const std::uint32_t result = child->deserialize(holder, ModelPartIndex_All, root, force);
        if (result != ModelRes_Success)
            return result;
    }
    if (!pending.empty()) {
        JSTD::JDebug::dumpError("ModelNode::deserialize :: couldn't decode some child parts / remain [%d].\n",
                                static_cast<int>(pending.size()));
        return ModelRes_StructureFailed;
    }
    return ModelRes_Success;
}

std::uint32_t ModelNode::serialize(std::ostream& stream, std::uint16_t)
{
    std::uint32_t result = ModelRes_Success;
    for (ModelPart* child : children) {
        if (child->getName() != nullptr)
            stream.put(static_cast<char>(PartTagTyp_Name)).put(delmtr) << child->getName() << delmtr;
        else
            stream.put(static_cast<char>(PartTagTyp_Id)).put(delmtr) << static_cast<unsigned>(child->getId()) << delmtr;
        result = child->serialize(stream, ModelPartIndex_All);
        if (result != ModelRes_Success)
            break;
    }
    stream.put(static_cast<char>(PartTagTyp_Void)).put(delmtr);
    return result;
}

std::uint32_t ModelNode::deserialize(std::istream& stream, std::uint16_t, ModelRoot* root, bool force)
{
    std::vector<ModelPart*> pending = children;
    while (true) {
        char tag = 0;
        if (!(stream >> tag))
            break; // the end of the text
        ModelPart* child = nullptr;
        if (tag == static_cast<char>(PartTagTyp_Name)) {
            std::string childName;
            stream >> childName;
            child = takePending(pending, childName);
            if (child == nullptr) {
                JSTD::JDebug::dumpError("ModelNode::deserialize :: don't have a child part. / name [%s]\n",
                                        childName.c_str());
                return ModelRes_NoId;
            }
        } else if (tag == static_cast<char>(PartTagTyp_Id)) {
            unsigned long value = 0;
            const bool read = static_cast<bool>(stream >> value);
            if (read && value <= 0xFFFF)
                child = takePending(pending, static_cast<std::uint16_t>(value));
            if (child == nullptr) {
                JSTD::JDebug::dumpError("ModelNode::deserialize :: don't have a child part. / id [%d]\n",
                                        static_cast<int>(value));
                return ModelRes_NoId;
            }
        } else if (tag == static_cast<char>(PartTagTyp_Void)) {
            break;
        } else {
            JSTD::JDebug::dumpError("ModelNode::deserialize :: can't understand a part tag. / type [%d]\n",
                                    static_cast<int>(static_cast<unsigned char>(tag)));
            return ModelRes_UnknownError;
        }
        const std::uint32_t result = child->deserialize(stream, ModelPartIndex_All, root, force);
        if (result != ModelRes_Success)
            return result;
    }
    if (!pending.empty()) {
        JSTD::JDebug::dumpError("ModelNode::deserialize :: couldn't decode some child parts. / remain [%d]\n",
                                static_cast<int>(pending.size()));
        return ModelRes_StructureFailed;
    }
    return ModelRes_Success;
}

void ModelNode::notifyConnectionFromClient(std::uint16_t subscriberId)
{
    for (ModelPart* child : children)
        child->notifyConnectionFromClient(subscriberId);
}

void ModelNode::notifyDisconnectionFromClient(std::uint16_t subscriberId)
{
    for (ModelPart* child : children)
        child->notifyDisconnectionFromClient(subscriberId);
}

} // namespace ModelSrv
