/*
 * Gives a tree node its default behaviour: a plain part has no value, children or updaters, and
 * derived types override the virtual hooks for size, memory, correction and encoding. A write is
 * read into a temporary buffer, corrected, compared with the stored bytes, copied in, and only
 * then passed to sendUpdate, which serves the local side and the clients. Most entry points first
 * look at the root: on a client they hand the request to the root, otherwise they work on local
 * memory. Value memory is handed in through init and is not owned here. Refused values are counted
 * per thread, and callers compare the count before and after a write.
 */
#include "modeltree/ModelPart.h"

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelRoot.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ModelSrv {

int standardMaxNodeDepth = 8;

namespace {

// Needed because deserialize returns how the reading went, not whether correctMemory accepted the
// value. It is per thread, so writes on another thread cannot disturb a before-and-after
// comparison. It is not reset here; only a difference has meaning.
thread_local std::uint32_t rejectedValues = 0;

bool isClient(ModelRoot* root)
{
    // A part without a root does not count as a client, so save, load and the image functions then
    // work on its own memory.
    return root != nullptr && !root->isServer();
}

} // namespace

ModelPart::ModelPart(ModelPart* parent, const char* partName)
    : name(partName)
{
    // parentNode is not assigned here; linking is left to the parent's add. Only the ModelPart
    // base exists at this moment, so virtual calls that add makes on this part reach the versions
    // in this class, not a derived type's.
    if (parent != nullptr)
        parent->add(this);
}

// The copy points at the same value memory and the same parent, but it is not passed to the
// parent's add. Only the subscriber list is duplicated, so later subscriptions on one object do
// not appear on the other.
ModelPart::ModelPart(const ModelPart& other)
    : id(other.id)
    , status(other.status)
    , waitToCompleteSubscribeCount(other.waitToCompleteSubscribeCount)
    , parentNode(other.parentNode)
    , memory(other.memory)
    , name(other.name)
{
    if (other.subscriberIds)
        subscriberIds = std::make_unique<std::vector<std::uint16_t>>(*other.subscriberIds);
}

ModelPart& ModelPart::operator=(const ModelPart& other)
{
    if (this == &other)
        return *this;
    id = other.id;
    status = other.status;
    waitToCompleteSubscribeCount = other.waitToCompleteSubscribeCount;
    // Only the pointer changes: neither the old nor the new parent is told through remove or add.
    parentNode = other.parentNode;
    memory = other.memory;
    name = other.name;
    if (other.subscriberIds)
        subscriberIds = std::make_unique<std::vector<std::uint16_t>>(*other.subscriberIds);
    else
        subscriberIds.reset();
    return *this;
}

ModelPart::~ModelPart()
{
    // The derived object is already gone here, so remove may use this part only as a plain
    // ModelPart. The value memory is not freed, since the part does not own it.
    if (parentNode != nullptr)
        parentNode->remove(this);
}

void ModelPart::noteRejectedValue()
{
    ++rejectedValues;
}

std::uint32_t ModelPart::rejectedValueCount()
{
    return rejectedValues;
}

// ---- virtual operations

std::uint8_t ModelPart::getClass()
{
    return ModelPartClass_Part;
}

std::uint32_t ModelPart::init(void* newMemory)
{
    memory = newMemory;
    // Returns the bytes the part occupies, through the overridden size, so that whoever lays out
    // memory can place the next part behind it. A null block gives 0.
    return newMemory != nullptr ? getMemorySize(ModelPartIndex_All) : 0;
}

void ModelPart::fin()
{
    memory = nullptr;
}

void ModelPart::connect(ModelRoot*)
{
}

void ModelPart::disconnect(ModelRoot*)
{
}

std::uint16_t ModelPart::getId()
{
    return id;
}

std::uint32_t ModelPart::getChildIds(std::vector<std::uint16_t>&)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::getChildNames(std::vector<std::string>&)
{
    return ModelRes_DoNothing;
}

void* ModelPart::getMemory(std::uint16_t)
{
    return memory;
}

std::uint32_t ModelPart::getMemorySize(std::uint16_t)
{
    // A size of 0 makes every deserialize form below stop before it reads, so a type with a value
    // has to override this.
    return 0;
}

ModelPart* ModelPart::getChildPart(std::uint16_t)
{
    return nullptr;
}

ModelPart* ModelPart::getParentNode()
{
    return parentNode;
}

ModelRoot* ModelPart::getRoot()
{
    // getParentNode is final: the field is read directly, without a call
    // per level through the library's exported symbol.
    ModelPart* top = this;
    while (ModelPart* parent = top->parentNode)
        top = parent;
    // The class check is what makes the cast valid: a branch not yet hung under a root ends at an
    // ordinary part and gives null. Called on the root itself, the loop does not run and the root
    // is returned.
    return top->getClass() == ModelPartClass_Root ? static_cast<ModelRoot*>(top) : nullptr;
}

std::uint32_t ModelPart::getUpdaterSum()
{
    return 0;
}

std::uint16_t ModelPart::getElementSum()
{
    return 0;
}

std::uint32_t ModelPart::getElementNames(std::vector<std::string>&)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::add(ModelPart*)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::remove(ModelPart*)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::addSubscriber(std::uint16_t subscriber)
{
    if (!subscriberIds)
        subscriberIds = std::make_unique<std::vector<std::uint16_t>>();
    // Duplicates are kept: a subscriber added twice has two entries and needs two removals,
    // because removeSubscriber erases only the first match.
    subscriberIds->push_back(subscriber);
    return ModelRes_Success;
}

std::uint32_t ModelPart::removeSubscriber(std::uint16_t subscriber)
{
    if (!subscriberIds)
        return ModelRes_DoNothing;
    auto it = std::find(subscriberIds->begin(), subscriberIds->end(), subscriber);
    if (it == subscriberIds->end())
        return ModelRes_DoNothing;
    subscriberIds->erase(it);
    return ModelRes_Success;
}

bool ModelPart::isEqualMemory(const void* a, const void* b, std::uint16_t index)
{
    const std::uint32_t size = getMemorySize(index);
    // The comparison is bytewise, so padding counts, and 0.0 and -0.0 are different values. With
    // size 0 the pointers are not read.
    return size == 0 || std::memcmp(a, b, size) == 0;
}

bool ModelPart::correctMemory(void*, std::uint16_t)
{
    return true;
}

std::uint32_t ModelPart::copyMemory(void* destination, const void* source, std::uint16_t index)
{
    const std::uint32_t size = getMemorySize(index);
    // memmove allows source and destination to overlap. The returned size also serves as a success
    // sign: getFromServer takes 0 as a failure.
    if (size != 0)
        std::memmove(destination, source, size);
    return size;
}

std::uint32_t ModelPart::encode(EvtSrv::MemoryHolder&, const void*, std::uint16_t)
{
    return ModelRes_Success;
}

std::uint32_t ModelPart::decode(EvtSrv::MemoryHolder&, void*, std::uint16_t)
{
    // A type that reports a size but keeps this default loads as zeros: deserialize clears its
    // buffer first and takes this success as a completed read.
    return ModelRes_Success;
}

std::uint32_t ModelPart::toString(std::ostream&, const void*, std::uint16_t)
{
    return ModelRes_Success;
}

std::uint32_t ModelPart::fromString(std::istream&, void*, std::uint16_t)
{
    return ModelRes_Success;
}

std::uint32_t ModelPart::invert(void* image, std::uint16_t index)
{
    const std::uint32_t size = getMemorySize(index);
    auto* bytes = static_cast<unsigned char*>(image);
    if (bytes != nullptr)
        std::reverse(bytes, bytes + size);
    return size;
}

std::uint32_t ModelPart::serialize(std::ostream& stream, std::uint16_t index)
{
    const void* value = getMemory(index);
    return value != nullptr ? toString(stream, value, index) : ModelRes_DoNothing;
}

std::uint32_t ModelPart::serialize(EvtSrv::MemoryHolder& holder, std::uint16_t index)
{
    const void* value = getMemory(index);
    return value != nullptr ? encode(holder, value, index) : ModelRes_DoNothing;
}

std::uint32_t ModelPart::serialize(void* image, std::uint16_t index)
{
    const void* value = getMemory(index);
    return value != nullptr ? copyMemory(image, value, index) : 0;
}

namespace {

// The bytes of a value while it is read and checked: in place for the
// single values that nearly every write carries (a leaf set, a memory
// image element by element), on the heap only for a whole block.
class ValueBuffer {
public:
    explicit ValueBuffer(std::uint32_t size)
    {
        // A value of exactly 32 bytes still fits in place; 33 bytes go to the heap. data() tells
        // the cases apart by whether heap is empty.
        if (size > sizeof local)
            heap.resize(size);
    }
    unsigned char* data() { return heap.empty() ? local : heap.data(); }

private:
    // Aligned for any ordinary type, so an override may treat the buffer as the value type itself.
    alignas(std::max_align_t) unsigned char local[32];
    std::vector<unsigned char> heap;
};

// Stores a value that has just been read into buffer (steps 3 and 4 of
// every deserialize form).
void storeValue(ModelPart& part, unsigned char* buffer, std::uint16_t index, ModelRoot* root, bool force,
                void (*reject)())
{
    void* target = part.getMemory(index);
    // Correction changes the buffer, not the stored value, and comes before the comparison. With a
    // maximum of 100 and 100 stored, writing 150 is corrected to 100, found equal, and reported to
    // nobody unless force is set. A part without memory counts as a refusal too.
    if (!part.correctMemory(buffer, index) || target == nullptr) {
        reject();
        return;
    }
    if (force || !part.isEqualMemory(target, buffer, index)) {
        // Stored before it is reported, so an updater that reads the part sees the new value. The
        // report uses the buffer, which stays the same even if an updater writes this element
        // again meanwhile.
        part.copyMemory(target, buffer, index);
        part.sendUpdate(buffer, index, root, SubscriberId_Void);
    }
}

} // namespace

std::uint32_t ModelPart::deserialize(std::istream& stream, std::uint16_t index, ModelRoot* root, bool force)
{
    const std::uint32_t size = getMemorySize(index);
    if (size == 0)
        return ModelRes_DoNothing;
    ValueBuffer buffer(size);
    // Bytes that the reader leaves unwritten, such as padding, become zero instead of random,
    // which keeps the bytewise comparison meaningful.
    std::memset(buffer.data(), 0, size);
    const std::uint32_t result = fromString(stream, buffer.data(), index);
    // A failed read leaves the stored value untouched. A refused value still returns success here
    // and shows only in rejectedValueCount.
    if (result == ModelRes_Success)
        storeValue(*this, buffer.data(), index, root, force, noteRejectedValue);
    return result;
}

// Reads from the holder's current position; a caller that wants the start must rewind first, as
// load does.
std::uint32_t ModelPart::deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t index, ModelRoot* root, bool force)
{
    const std::uint32_t size = getMemorySize(index);
    if (size == 0)
        return ModelRes_DoNothing;
    ValueBuffer buffer(size);
    std::memset(buffer.data(), 0, size);
    const std::uint32_t result = decode(holder, buffer.data(), index);
    if (result == ModelRes_Success)
        storeValue(*this, buffer.data(), index, root, force, noteRejectedValue);
    return result;
}

// Returns the bytes consumed, even when the value was refused, and 0 for a null image or a part
// without a value. The image must hold at least getMemorySize(index) bytes; the length is not
// checked here.
std::uint32_t ModelPart::deserialize(const void* image, std::uint16_t index, ModelRoot* root, bool force)
{
    const std::uint32_t size = getMemorySize(index);
    if (size == 0 || image == nullptr)
        return 0;
    ValueBuffer buffer(size);
    std::memcpy(buffer.data(), image, size);
    storeValue(*this, buffer.data(), index, root, force, noteRejectedValue);
    return size;
}

// SubscriberId_Server addresses only the local side, SubscriberId_Void everyone, and any other id
// a single client. A part subscribed only by the server returns what update said; once a client is
// listed too, update still runs but the result of the client send is returned.
std::uint32_t ModelPart::sendUpdate(const void* value, std::uint16_t index, ModelRoot* root, std::uint16_t subscriberId)
{
    const auto* list = subscriberIds.get();
    const auto hasServer = [list] {
        return list != nullptr && std::find(list->begin(), list->end(), SubscriberId_Server) != list->end();
    };
    if (subscriberId == SubscriberId_Server)
        return hasServer() ? update(value, index) : ModelRes_DoNothing;
    if (subscriberId == SubscriberId_Void) {
        // Runs even when the server is not in the list, so a stored change reaches update in any
        // case.
        const std::uint32_t result = update(value, index);
        // An empty list also counts as having no client, so a part whose last subscriber left does
        // not go to the root.
        const bool noClient = list == nullptr || std::all_of(list->begin(), list->end(),
                                                             [](std::uint16_t s) { return s == SubscriberId_Server; });
        if (noClient)
            return result;
    }
    return root != nullptr ? root->sendUpdateToClient(this, value, index, subscriberId) : ModelRes_StructureFailed;
}

std::uint32_t ModelPart::handleEvent(std::uint32_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::update(const void*, std::uint16_t)
{
    return ModelRes_DoNothing;
}

void ModelPart::notifyConnectionFromClient(std::uint16_t)
{
}

void ModelPart::notifyDisconnectionFromClient(std::uint16_t)
{
}

std::uint32_t ModelPart::notifyIncreaseFromServer(std::uint16_t, std::uint64_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::notifyIncreaseFromClient(std::uint16_t, std::uint16_t&, std::uint64_t&)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::notifyDecreaseFromServer(std::uint16_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelPart::notifyDecreaseFromClient(std::uint16_t)
{
    return ModelRes_DoNothing;
}

// ---- accessors and flags

std::uint16_t ModelPart::getSubscriberSum() const
{
    return subscriberIds ? static_cast<std::uint16_t>(subscriberIds->size()) : 0;
}

void ModelPart::setInProcessUnsubscribe(ModelRoot* root)
{
    // The flag is set only on a client; on a server or without a root the call has no effect.
    if (root != nullptr && !root->isServer())
        status |= ModelPartStatus_InProcessUnsubscribe;
}

void ModelPart::incWaitToCompleteSubscribeCount()
{
    ++waitToCompleteSubscribeCount;
}

void ModelPart::decWaitToCompleteSubscribeCount()
{
    // Going from 2 to 1 only counts down. From 1, or from 0, the count ends at 0 without wrapping,
    // and the unsubscribe flag is cleared if updaters are still attached.
    if (waitToCompleteSubscribeCount > 1) {
        --waitToCompleteSubscribeCount;
        return;
    }
    waitToCompleteSubscribeCount = 0;
    if (getUpdaterSum() > 0)
        clearInProcessUnsubscribe();
}

bool ModelPart::isServer()
{
    ModelRoot* root = getRoot();
    return root != nullptr && root->isServer();
}

EvtSrv::MemoryPool* ModelPart::getMemoryPool()
{
    ModelRoot* root = getRoot();
    return root != nullptr ? root->getMemoryPool() : nullptr;
}

// ---- value access through the root

std::uint32_t ModelPart::setToServer(const void* value, std::uint16_t index, ModelRoot* root, bool force)
{
    if (root == nullptr)
        return ModelRes_StructureFailed;
    if (!root->isServer())
        return root->setToServer(this, value, index, force);
    // A value that correctMemory refused is dropped, and the caller hears so.
    // The counter is this thread's: its address is looked up once.
    const std::uint32_t* rejected = &rejectedValues;
    const std::uint32_t rejectedBefore = *rejected;
    // The deserialize form used here gives 0 for a null value or a part of size 0, not for a
    // refusal, so refusals have to be found through the counter.
    if (deserialize(value, index, root, force) == 0)
        return ModelRes_StructureFailed;
    return *rejected == rejectedBefore ? ModelRes_Success : ModelRes_OutOfRange;
}

std::uint32_t ModelPart::getFromServer(void* value, std::uint16_t index, ModelRoot* root, bool force)
{
    if (root == nullptr)
        return ModelRes_StructureFailed;
    if (root->isServer())
        return serialize(value, index) != 0 ? ModelRes_Success : ModelRes_StructureFailed;
    const void* local = getMemory(index);
    // Without force a client answers from its local copy, which spares a request; force, or having
    // no local memory, asks the server.
    if (!force && local != nullptr) {
        copyMemory(value, local, index);
        return ModelRes_Success;
    }
    return root->getFromServer(this, value, index);
}

std::uint32_t ModelPart::subscribeToServer(ModelRoot* root, std::uint8_t behave, const void* value, std::uint16_t index)
{
    if (root == nullptr)
        return ModelRes_StructureFailed;
    // On the server, behave, value and index are ignored and the part just lists the server id.
    // Each call adds another entry.
    if (root->isServer())
        return addSubscriber(SubscriberId_Server);
    const std::uint32_t result = root->subscribeToServer(this, behave, value, index);
    // Counted only when the request succeeded and completion was asked for;
    // decWaitToCompleteSubscribeCount is the counterpart.
    if (result == ModelRes_Success && (behave & SubscribeBehave_NotifyComplete) != 0)
        incWaitToCompleteSubscribeCount();
    return result;
}

std::uint32_t ModelPart::unsubscribeToServer(ModelRoot* root)
{
    if (root == nullptr)
        return ModelRes_StructureFailed;
    if (root->isServer())
        return removeSubscriber(SubscriberId_Server);
    return root->unsubscribeToServer(this);
}

std::uint32_t ModelPart::requestUpdateToServer(ModelRoot* root, std::uint16_t index, bool toAll, const void* value)
{
    if (root == nullptr)
        return ModelRes_StructureFailed;
    if (!root->isServer())
        return root->requestUpdateToServer(this, index, toAll, value);
    void* current = getMemory(index);
    if (current == nullptr)
        return ModelRes_StructureFailed;
    // value is what the caller already holds: if it matches the stored one, nothing is sent.
    // Passing null forces the update.
    if (value != nullptr && isEqualMemory(value, current, index))
        return ModelRes_Success;
    return sendUpdate(current, index, root, toAll ? SubscriberId_Void : SubscriberId_Server);
}

std::uint32_t ModelPart::sendEvent(ModelRoot* root, std::uint32_t eventType)
{
    if (root == nullptr || !subscriberIds)
        return ModelRes_DoNothing;
    const auto& list = *subscriberIds;
    if (std::find(list.begin(), list.end(), SubscriberId_Server) != list.end()) {
        handleEvent(eventType);
        // The server was found, so a list of one has no clients left to tell. The result of
        // handleEvent is not passed on.
        if (list.size() == 1)
            return ModelRes_Success;
    }
    return root->sendEventToClient(this, eventType);
}

// ---- flat memory images

void* ModelPart::createMemoryImage(std::uint32_t& size, void* image, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    if (isClient(root)) {
        root->serializeFromServer(this, image, size, index);
        return image;
    }
    // From here image must be null or a block from malloc or realloc, and this function takes it
    // over: afterwards the caller may use only the returned pointer, and frees it with
    // destroyMemoryImage.
    size = getMemorySize(index);
    if (size == 0) {
        std::free(image);
        return nullptr;
    }
    void* resized = std::realloc(image, size);
    if (resized == nullptr) {
        // When realloc fails, the old block stays allocated, so it is freed here, and size is
        // cleared to match the null result.
        std::free(image);
        size = 0;
        return nullptr;
    }
    // Padding between children is not written: keep the image deterministic.
    std::memset(resized, 0, size);
    // A part that has no memory yet writes nothing, so the image is then all zeros but keeps its
    // full size.
    serialize(resized, index);
    return resized;
}

std::uint32_t ModelPart::setMemoryImage(const void* image, std::uint32_t size, bool force, std::uint16_t index)
{
    if (image == nullptr)
        return ModelRes_DoNothing;
    ModelRoot* root = getRoot();
    if (isClient(root))
        return root->deserializeToServer(this, image, size, index, force);
    // An image shorter than the value would be read past its end.
    if (size < getMemorySize(index))
        return ModelRes_OutOfRange;
    // Refused values do not change the size that deserialize returns, so the counter is compared
    // to report them as out of range.
    const std::uint32_t rejectedBefore = rejectedValueCount();
    if (deserialize(image, index, root, force) == 0)
        return ModelRes_StructureFailed;
    return rejectedValueCount() == rejectedBefore ? ModelRes_Success : ModelRes_OutOfRange;
}

void ModelPart::destroyMemoryImage(void* image)
{
    std::free(image);
}

std::uint32_t ModelPart::invertMemoryImageEndian(void* image, std::uint16_t index)
{
    return invert(image, index);
}

// ---- saving and loading

std::uint32_t ModelPart::save(EvtSrv::MemoryHolder& holder, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    return isClient(root) ? root->serializeFromServer(this, holder, index) : serialize(holder, index);
}

std::uint32_t ModelPart::save(std::ostream& stream, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    return isClient(root) ? root->serializeFromServer(this, stream, index) : serialize(stream, index);
}

std::uint32_t ModelPart::load(EvtSrv::MemoryHolder& holder, bool force, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    if (isClient(root))
        return root->deserializeToServer(this, holder, index, force);
    // Reading starts at the beginning even if the holder was just filled by save. The stream form
    // has no such step and continues from the stream's position. In both, the result does not show
    // refused values.
    holder.rewind();
    return deserialize(holder, index, root, force);
}

std::uint32_t ModelPart::load(std::istream& stream, bool force, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    if (isClient(root))
        return root->deserializeToServer(this, stream, index, force);
    return deserialize(stream, index, root, force);
}

std::uint32_t ModelPart::upload(bool force, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    if (!isClient(root))
        return ModelRes_DoNothing;
    EvtSrv::MemoryHolder holder(EvtSrv::MemoryHolder::DefaultSize);
    const std::uint32_t result = serialize(holder, index);
    // Stops before anything is sent, for example when the part has no local memory and serialize
    // returns ModelRes_DoNothing.
    if (result != ModelRes_Success)
        return result;
    return root->deserializeToServer(this, holder, index, force);
}

std::uint32_t ModelPart::download(bool asynchronous, bool force, std::uint16_t index)
{
    ModelRoot* root = getRoot();
    if (!isClient(root))
        return ModelRes_DoNothing;
    // The asynchronous form returns only the outcome of the request; the local value is not
    // touched in this call.
    if (asynchronous)
        return root->requestDeserializeFromServer(this, index, force);
    EvtSrv::MemoryHolder holder(EvtSrv::MemoryHolder::DefaultSize);
    std::uint32_t result = root->serializeFromServer(this, holder, index);
    if (result == ModelRes_Success) {
        // The holder has just been filled, so it must go back to its start before decoding. The
        // value then passes the usual correction and comparison, and updaters hear of it only if
        // it changed or force is set.
        holder.rewind();
        result = deserialize(holder, index, root, force);
    }
    return result;
}

} // namespace ModelSrv
