#pragma once

// ModelSrv::ModelNodeVector<T>: a node whose unnamed elements of class T
// are created and removed at run time, with the same ids on the server
// root and on every client root that shares the tree.
//
// Each element's value memory is a block of the root's memory pool of its
// own, not a slice of the root's block: the vector takes no room in its
// parent's value memory and no part in flat images (its elements travel in
// node and text images). The pool id of an element's block travels with
// the Increase events, so a client that shares the server's region finds
// the same block. Elements made before the root has memory get their
// blocks when the root starts; stopping the root gives the blocks back.
//
// Updaters (ModelUpdater<T>) hear of elements, not values: postIncrease
// after one was created, preDecrease before one is removed, initialize on
// an Initialize event. The subscribers of a vector are exactly the clients
// connected to its server root. One thread at a time, like the tree.

#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "modeltree/ModelUpdateManager.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace ModelSrv {

template <class T> class ModelNodeVector : public ModelUpdateManager<ModelNode, T> {
public:
    using Updater = ModelUpdater<T>;

    explicit ModelNodeVector(ModelPart* parent = nullptr, const char* name = nullptr)
        : ModelUpdateManager<ModelNode, T>(parent, name)
    {
    }

    ~ModelNodeVector() override
    {
        while (!this->children.empty())
            removeElement(this->children.front()->getId());
    }

    // ---- growing and shrinking

    // Adds one element and answers its id; ModelPartId_Void when it could
    // not be added (no root, the server refused, no memory or id left).
    std::uint16_t increase()
    {
        ModelRoot* root = this->getRoot();
        if (root == nullptr)
            return ModelPartId_Void;
        std::uint16_t id = ModelPartId_Void;
        std::uint64_t memoryId = EvtSrv::MemoryId_Invalid;
        if (isRemoteClient(root)) {
            if (root->increaseToServer(this, id, memoryId) != ModelRes_Success)
                return ModelPartId_Void;
            return createOnClient(id, memoryId) ? id : ModelPartId_Void;
        }
        if (!createOnServer(id, memoryId))
            return ModelPartId_Void;
        root->increaseToClient(this, id, memoryId, SubscriberId_Void, SubscriberId_Void);
        return id;
    }

    // Removes the element with id. On a client the server removes it and
    // tells every client, this one included.
    std::uint32_t decrease(std::uint16_t id)
    {
        ModelRoot* root = this->getRoot();
        if (root == nullptr)
            return ModelRes_StructureFailed;
        if (this->getChildPart(id) == nullptr)
            return ModelRes_DoNothing;
        if (isRemoteClient(root))
            return root->decreaseToServer(this, id);
        removeElement(id);
        return root->decreaseToClient(this, id);
    }

    T* getElement(std::uint16_t id) { return static_cast<T*>(this->getChildPart(id)); }

    // ---- the node's operations

    // The vector has no slice of its own; elements without memory get
    // their blocks now when the root has a pool.
    std::uint32_t init(void*) override
    {
        this->memory = nullptr;
        for (ModelPart* element : this->children)
            if (element->getMemory(ModelPartIndex_All) == nullptr)
                attachMemory(element, pendingMemoryId(element->getId()));
        return 0;
    }

    // The root loses its pool: the elements give their blocks back.
    void fin() override
    {
        EvtSrv::MemoryPool* pool = this->getMemoryPool();
        for (ModelPart* element : this->children) {
            void* block = element->getMemory(ModelPartIndex_All);
            if (pool != nullptr && block != nullptr)
                pool->deallocate(block);
            element->fin();
        }
    }

    std::uint32_t getMemorySize(std::uint16_t) override { return 0; }
    std::uint32_t invert(void*, std::uint16_t) override { return 0; }
    std::uint32_t serialize(void*, std::uint16_t) override { return 0; }
    std::uint32_t deserialize(const void*, std::uint16_t, ModelRoot*, bool) override { return 0; }
    using ModelNode::serialize;

    // Subscription requests never change a vector's subscribers.
    std::uint32_t addSubscriber(std::uint16_t) override { return ModelRes_Success; }
    std::uint32_t removeSubscriber(std::uint16_t) override { return ModelRes_Success; }

    // Matches the elements to a node image: elements the image names are
    // read, missing ones are added, the rest are removed.
    std::uint32_t deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t, ModelRoot* root, bool force) override
    {
        std::vector<ModelPart*> pending = this->children;
        while (!holder.isEnd()) {
            std::uint16_t id = 0;
            if (!EvtSrv::readUShort(holder, id) || id == ModelPartId_Void)
                break;
            ModelPart* element = takePending(pending, id);
            if (element == nullptr)
                element = addForImage(id);
            if (element == nullptr)
                return ModelRes_StructureFailed;
            const std::uint32_t result = element->deserialize(holder, ModelPartIndex_All, root, force);
            if (result != ModelRes_Success)
                return result;
        }
        for (ModelPart* element : pending)
            decrease(element->getId());
        return ModelRes_Success;
    }

    std::uint32_t deserialize(std::istream& stream, std::uint16_t, ModelRoot* root, bool force) override
    {
        std::vector<ModelPart*> pending = this->children;
        while (true) {
            char tag = 0;
            if (!(stream >> tag))
                break;
            ModelPart* element = nullptr;
            if (tag == static_cast<char>(PartTagTyp_Name)) {
                std::string elementName;
                stream >> elementName;
                element = takePendingByName(pending, elementName);
                if (element == nullptr)
                    element = addForImage(nextId());
            } else if (tag == static_cast<char>(PartTagTyp_Id)) {
                unsigned long value = 0;
                if (!(stream >> value) || value >= ModelPartIndex_All)
                    return ModelRes_StructureFailed;
                const auto id = static_cast<std::uint16_t>(value);
                element = takePending(pending, id);
                if (element == nullptr)
                    element = addForImage(id);
            } else if (tag == static_cast<char>(PartTagTyp_Void)) {
                break;
            } else {
                JSTD::JDebug::dumpError("ModelNodeVector::deserialize :: can't understand a part tag. / type [%d]\n",
                                        static_cast<int>(static_cast<unsigned char>(tag)));
                return ModelRes_UnknownError;
            }
            if (element == nullptr)
                return ModelRes_StructureFailed;
            const std::uint32_t result = element->deserialize(stream, ModelPartIndex_All, root, force);
            if (result != ModelRes_Success)
                return result;
        }
        for (ModelPart* element : pending)
            decrease(element->getId());
        return ModelRes_Success;
    }

    std::uint32_t update(const void*, std::uint16_t) override { return ModelRes_DoNothing; }

    // A new client hears of every element (in order, to it alone) and
    // becomes a subscriber of the vector.
    void notifyConnectionFromClient(std::uint16_t subscriberId) override
    {
        if (ModelRoot* root = this->getRoot()) {
            EvtSrv::MemoryPool* pool = this->getMemoryPool();
            for (ModelPart* element : std::vector<ModelPart*>(this->children))
                root->increaseToClient(this, element->getId(), memoryIdOf(pool, element), subscriberId,
                                       SubscriberId_Void);
            ModelPart::addSubscriber(subscriberId);
        }
        ModelNode::notifyConnectionFromClient(subscriberId);
    }

    void notifyDisconnectionFromClient(std::uint16_t subscriberId) override
    {
        ModelNode::notifyDisconnectionFromClient(subscriberId);
        ModelPart::removeSubscriber(subscriberId);
    }

    std::uint32_t notifyIncreaseFromServer(std::uint16_t id, std::uint64_t memoryId) override
    {
        return createOnClient(id, memoryId) ? ModelRes_Success : ModelRes_StructureFailed;
    }

    std::uint32_t notifyIncreaseFromClient(std::uint16_t subscriberId, std::uint16_t& id,
                                           std::uint64_t& memoryId) override
    {
        if (!createOnServer(id, memoryId))
            return ModelRes_StructureFailed;
        ModelRoot* root = this->getRoot();
        if (root == nullptr)
            return ModelRes_StructureFailed;
        return root->increaseToClient(this, id, memoryId, SubscriberId_Void, subscriberId);
    }

    std::uint32_t notifyDecreaseFromServer(std::uint16_t id) override
    {
        return removeElement(id) ? ModelRes_Success : ModelRes_DoNothing;
    }

    std::uint32_t notifyDecreaseFromClient(std::uint16_t id) override
    {
        if (!removeElement(id))
            return ModelRes_DoNothing;
        ModelRoot* root = this->getRoot();
        return root != nullptr ? root->decreaseToClient(this, id) : ModelRes_StructureFailed;
    }

    std::uint32_t notifyUpdater(Updater*, const void*, std::uint16_t) override { return ModelRes_DoNothing; }

private:
    // A client root with a server: elements are made by the server.
    static bool isRemoteClient(ModelRoot* root) { return root->isClient() && !root->isLocal(); }

    static std::uint64_t memoryIdOf(EvtSrv::MemoryPool* pool, ModelPart* element)
    {
        void* block = element->getMemory(ModelPartIndex_All);
        return pool != nullptr && block != nullptr ? pool->getId(block) : EvtSrv::MemoryId_Invalid;
    }

    std::uint64_t pendingMemoryId(std::uint16_t id) const
    {
        auto it = memoryIds.find(id);
        return it != memoryIds.end() ? it->second : EvtSrv::MemoryId_Invalid;
    }

    std::uint16_t nextId() const { return this->nextChildId; }

    // Gives element its block: the one at memoryId when the server made it,
    // else a new one on a root that makes its own elements.
    void attachMemory(ModelPart* element, std::uint64_t memoryId)
    {
        EvtSrv::MemoryPool* pool = this->getMemoryPool();
        ModelRoot* root = this->getRoot();
        if (pool == nullptr || root == nullptr) {
            memoryIds[element->getId()] = memoryId;
            element->init(nullptr);
            return;
        }
        const std::uint32_t size = std::max<std::uint32_t>(element->getMemorySize(ModelPartIndex_All), 4);
        void* block = nullptr;
        if (!isRemoteClient(root) && memoryId == EvtSrv::MemoryId_Invalid)
            block = pool->allocate(size);
        else if (memoryId != EvtSrv::MemoryId_Invalid)
            block = pool->allocateAt(size, memoryId);
        memoryIds.erase(element->getId());
        element->init(block);
    }

    bool createOnServer(std::uint16_t& id, std::uint64_t& memoryId)
    {
        auto* element = new T(this, nullptr);
        if (element->getParentNode() != this) {
            // No id was left for it.
            delete element;
            return false;
        }
        EvtSrv::MemoryPool* pool = this->getMemoryPool();
        void* block = nullptr;
        if (pool != nullptr) {
            block = pool->allocate(std::max<std::uint32_t>(element->getMemorySize(ModelPartIndex_All), 4));
            if (block == nullptr) {
                JSTD::JDebug::dumpError("ModelNodeVector::increase :: can't allocate memory.\n");
                delete element;
                return false;
            }
        }
        element->init(block);
        id = element->getId();
        memoryId = memoryIdOf(pool, element);
        tellIncrease(element, id);
        if (const std::vector<std::uint16_t>* subscribers = this->getSubscriberIds())
            for (std::uint16_t subscriber : std::vector<std::uint16_t>(*subscribers))
                if (subscriber != SubscriberId_Server)
                    element->notifyConnectionFromClient(subscriber);
        return true;
    }

    bool createOnClient(std::uint16_t id, std::uint64_t memoryId)
    {
        if (id >= ModelPartIndex_All)
            return false;
        if (ModelPart* existing = this->getChildPart(id)) {
            // Known already; it may still wait for its block.
            if (existing->getMemory(ModelPartIndex_All) == nullptr)
                attachMemory(existing, memoryId);
            return true;
        }
        auto* element = new T(nullptr, nullptr);
        element->setId(id);
        element->setParentNode(this);
        this->children.push_back(element);
        this->nextChildId = std::max<std::uint16_t>(this->nextChildId, static_cast<std::uint16_t>(id + 1));
        attachMemory(element, memoryId);
        tellIncrease(element, id);
        return true;
    }

    bool removeElement(std::uint16_t id)
    {
        ModelPart* element = this->getChildPart(id);
        if (element == nullptr)
            return false;
        if (this->updaters && !this->isInProcessUnsubscribe())
            for (Updater* updater : UpdaterSnapshot<Updater>(*this->updaters))
                updater->preDecrease(element, id);
        EvtSrv::MemoryPool* pool = this->getMemoryPool();
        if (void* block = element->getMemory(ModelPartIndex_All); pool != nullptr && block != nullptr)
            pool->deallocate(block);
        element->fin();
        this->remove(element);
        memoryIds.erase(id);
        delete static_cast<T*>(element);
        return true;
    }

    void tellIncrease(ModelPart* element, std::uint16_t id)
    {
        if (this->updaters && !this->isInProcessUnsubscribe())
            for (Updater* updater : UpdaterSnapshot<Updater>(*this->updaters))
                updater->postIncrease(element, id);
    }

    // An element for an id of an image that the vector does not hold: on a
    // root that makes its own elements it gets that id.
    ModelPart* addForImage(std::uint16_t id)
    {
        if (id >= ModelPartIndex_All || this->getChildPart(id) != nullptr)
            return nullptr; // a reserved id, or one the image names twice
        const std::uint16_t before = this->nextChildId;
        this->nextChildId = id;
        const std::uint16_t added = increase();
        if (before > this->nextChildId)
            this->nextChildId = before;
        return added != ModelPartId_Void ? this->getChildPart(added) : nullptr;
    }

    static ModelPart* takePending(std::vector<ModelPart*>& pending, std::uint16_t id)
    {
        auto it = std::find_if(pending.begin(), pending.end(), [id](ModelPart* p) { return p->getId() == id; });
        if (it == pending.end())
            return nullptr;
        ModelPart* element = *it;
        pending.erase(it);
        return element;
    }

    static ModelPart* takePendingByName(std::vector<ModelPart*>& pending, const std::string& name)
    {
        auto it = std::find_if(pending.begin(), pending.end(),
                               [&name](ModelPart* p) { return p->getName() != nullptr && name == p->getName(); });
        if (it == pending.end())
            return nullptr;
        ModelPart* element = *it;
        pending.erase(it);
        return element;
    }

    // Pool ids of elements that wait for their block (or gave it back).
    std::map<std::uint16_t, std::uint64_t> memoryIds;
};

} // namespace ModelSrv
