#pragma once

// ModelSrv::ModelPart: the base of every element of a model tree.
//
// A part holds no value storage of its own: the root of its tree owns one
// block of value memory and init hands each part a pointer to its slice.
// A part keeps the subscribers that want to hear about changes of its value
// and the flags of the subscription handshake.
//
// Operations that read or change a value take the tree's root. On a server
// root (and, where said, with no root) they act on the value memory at
// once; on a client root they become requests to the server root.
//
// Values are passed as untyped pointers in the layout of the part's memory
// for the given index. Results are the ModelRes_ codes. A tree is used by
// one thread at a time, under its root's rules; parts have no locks.

#include "eventports/ResultCodes.h"
#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace EvtSrv {
class MemoryHolder;
class MemoryPool;
} // namespace EvtSrv

namespace ModelSrv {

class ModelRoot;

inline constexpr std::uint8_t ModelPartClass_Part = 0;
inline constexpr std::uint8_t ModelPartClass_Node = 1;
inline constexpr std::uint8_t ModelPartClass_Root = 2;

inline constexpr std::uint8_t ModelPartStatus_Void = 0;
inline constexpr std::uint8_t ModelPartStatus_InProcessUnsubscribe = 1;
inline constexpr std::uint8_t ModelPartStatus_InProcessSubscribe = 2;
inline constexpr std::uint8_t ModelPartStatus_SentCheckUpdate = 4;

inline constexpr std::uint16_t ModelPartId_Void = 0xFFFF;
inline constexpr std::uint16_t ModelPartIndex_Void = 0xFFFF;
inline constexpr std::uint16_t ModelPartIndex_All = 0xFFFE;

inline constexpr std::uint16_t SubscriberId_Void = 0xFFFF;
inline constexpr std::uint16_t SubscriberId_Server = 0xFFFE;

inline constexpr std::uint8_t SubscribeBehave_Void = 0;
inline constexpr std::uint8_t SubscribeBehave_CheckUpdate = 1;
inline constexpr std::uint8_t SubscribeBehave_NotifyComplete = 2;

inline constexpr std::uint8_t PartTagTyp_Void = 0;
inline constexpr std::uint8_t PartTagTyp_Name = 1;
inline constexpr std::uint8_t PartTagTyp_Id = 2;

inline constexpr std::uint8_t ModelLimitPolicy_Limit = 0;
inline constexpr std::uint8_t ModelLimitPolicy_Cut = 1;

inline constexpr std::uint8_t StringFormat_Void = 0;
inline constexpr std::uint8_t StringFormat_WithUnit = 1;

// The delimiter of the text forms.
inline constexpr char delmtr = '\n';

// The expected depth of a tree.
CVLSYSSRV_API extern int standardMaxNodeDepth;

class CVLSYSSRV_API ModelPart {
public:
    // Attaches the new part to parent (when given) through parent->add,
    // which gives it its id. name is not copied: it must outlive the part.
    explicit ModelPart(ModelPart* parent = nullptr, const char* name = nullptr);
    // Copies every field; the copy gets its own subscriber list.
    ModelPart(const ModelPart& other);
    ModelPart& operator=(const ModelPart& other);
    // Leaves the parent (parent->remove).
    virtual ~ModelPart();

    // ---- the virtual operations, in their order

    virtual std::uint8_t getClass();
    // Takes the part's slice of value memory; answers its size (0 for null).
    virtual std::uint32_t init(void* memory);
    virtual void fin();
    virtual void connect(ModelRoot* root);
    virtual void disconnect(ModelRoot* root);
    virtual std::uint16_t getId();
    virtual std::uint32_t getChildIds(std::vector<std::uint16_t>& ids);
    virtual std::uint32_t getChildNames(std::vector<std::string>& names);
    virtual void* getMemory(std::uint16_t index);
    virtual std::uint32_t getMemorySize(std::uint16_t index);
    virtual ModelPart* getChildPart(std::uint16_t id);
    // Final: every value access walks up through them.
    virtual ModelPart* getParentNode() final;
    // The topmost ancestor when it is a root, else null.
    virtual ModelRoot* getRoot() final;
    virtual std::uint32_t getUpdaterSum();
    virtual std::uint16_t getElementSum();
    virtual std::uint32_t getElementNames(std::vector<std::string>& names);
    virtual std::uint32_t add(ModelPart* part);
    virtual std::uint32_t remove(ModelPart* part);
    // Appends id (duplicates kept).
    virtual std::uint32_t addSubscriber(std::uint16_t id);
    // Removes the first occurrence; ModelRes_DoNothing when there is none.
    virtual std::uint32_t removeSubscriber(std::uint16_t id);
    virtual bool isEqualMemory(const void* a, const void* b, std::uint16_t index);
    // Checks, and may correct in place, a value before it is stored; false
    // rejects it.
    virtual bool correctMemory(void* value, std::uint16_t index);
    virtual std::uint32_t copyMemory(void* destination, const void* source, std::uint16_t index);
    virtual std::uint32_t encode(EvtSrv::MemoryHolder& holder, const void* value, std::uint16_t index);
    virtual std::uint32_t decode(EvtSrv::MemoryHolder& holder, void* value, std::uint16_t index);
    virtual std::uint32_t toString(std::ostream& stream, const void* value, std::uint16_t index);
    virtual std::uint32_t fromString(std::istream& stream, void* value, std::uint16_t index);
    // Turns every element of image into the other byte order; answers the
    // byte count.
    virtual std::uint32_t invert(void* image, std::uint16_t index);
    virtual std::uint32_t serialize(std::ostream& stream, std::uint16_t index);
    virtual std::uint32_t serialize(EvtSrv::MemoryHolder& holder, std::uint16_t index);
    // Copies the value into image; answers the byte count.
    virtual std::uint32_t serialize(void* image, std::uint16_t index);
    virtual std::uint32_t deserialize(std::istream& stream, std::uint16_t index, ModelRoot* root, bool force);
    virtual std::uint32_t deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t index, ModelRoot* root, bool force);
    // Stores a value from image; answers the byte count taken from it
    // (also when the value was rejected).
    virtual std::uint32_t deserialize(const void* image, std::uint16_t index, ModelRoot* root, bool force);
    // Reports a value change to the local updaters and/or the clients.
    virtual std::uint32_t sendUpdate(const void* value, std::uint16_t index, ModelRoot* root,
                                     std::uint16_t subscriberId);
    virtual std::uint32_t handleEvent(std::uint32_t eventType);
    virtual std::uint32_t update(const void* value, std::uint16_t index);
    virtual void notifyConnectionFromClient(std::uint16_t subscriberId);
    virtual void notifyDisconnectionFromClient(std::uint16_t subscriberId);
    virtual std::uint32_t notifyIncreaseFromServer(std::uint16_t id, std::uint64_t memoryId);
    virtual std::uint32_t notifyIncreaseFromClient(std::uint16_t subscriberId, std::uint16_t& id,
                                                   std::uint64_t& memoryId);
    virtual std::uint32_t notifyDecreaseFromServer(std::uint16_t id);
    virtual std::uint32_t notifyDecreaseFromClient(std::uint16_t id);

    // ---- plain accessors

    const char* getName() const { return name; }
    void setName(const char* newName) { name = newName; }
    void setId(std::uint16_t newId) { id = newId; }
    void setParentNode(ModelPart* parent) { parentNode = parent; }
    // The subscriber ids in the order they were added, or null.
    std::vector<std::uint16_t>* getSubscriberIds() const { return subscriberIds.get(); }
    std::uint16_t getSubscriberSum() const;

    bool isInProcessUnsubscribe() const { return (status & ModelPartStatus_InProcessUnsubscribe) != 0; }
    bool isInProcessSubscribe() const { return (status & ModelPartStatus_InProcessSubscribe) != 0; }
    bool isSentCheckUpdate() const { return (status & ModelPartStatus_SentCheckUpdate) != 0; }
    // Sets the flag only on a client (root not a server); root must be given.
    void setInProcessUnsubscribe(ModelRoot* root);
    void setInProcessSubscribe() { status |= ModelPartStatus_InProcessSubscribe; }
    void setSentCheckUpdate() { status |= ModelPartStatus_SentCheckUpdate; }
    void clearInProcessUnsubscribe() { status &= static_cast<std::uint8_t>(~ModelPartStatus_InProcessUnsubscribe); }
    void clearInProcessSubscribe() { status &= static_cast<std::uint8_t>(~ModelPartStatus_InProcessSubscribe); }
    void clearSentCheckUpdate() { status &= static_cast<std::uint8_t>(~ModelPartStatus_SentCheckUpdate); }
    void incWaitToCompleteSubscribeCount();
    // Counts down; at the last confirmation (or at 0) clears
    // InProcessUnsubscribe on a part with updaters.
    void decWaitToCompleteSubscribeCount();
    std::uint8_t getWaitToCompleteSubscribeCount() const { return waitToCompleteSubscribeCount; }

    bool isServer();
    EvtSrv::MemoryPool* getMemoryPool();

    // ---- value access through the root (callers pass getRoot())

    // On a server root: stores the value, runs the updaters and tells the
    // clients. ModelRes_OutOfRange when correctMemory rejected it.
    std::uint32_t setToServer(const void* value, std::uint16_t index, ModelRoot* root, bool force);
    std::uint32_t getFromServer(void* value, std::uint16_t index, ModelRoot* root, bool force);
    std::uint32_t subscribeToServer(ModelRoot* root, std::uint8_t behave, const void* value, std::uint16_t index);
    std::uint32_t unsubscribeToServer(ModelRoot* root);
    std::uint32_t requestUpdateToServer(ModelRoot* root, std::uint16_t index, bool toAll, const void* value);
    std::uint32_t sendEvent(ModelRoot* root, std::uint32_t eventType);

    // ---- flat memory images (allocated with malloc/realloc)

    // Resizes image to the value's size, fills it and answers it (it may
    // have moved); size receives the byte count.
    void* createMemoryImage(std::uint32_t& size, void* image, std::uint16_t index);
    // Stores the value held by image (size bytes). ModelRes_OutOfRange when
    // size is below the value's size; ModelRes_DoNothing for a null image.
    std::uint32_t setMemoryImage(const void* image, std::uint32_t size, bool force, std::uint16_t index);
    static void destroyMemoryImage(void* image);
    std::uint32_t invertMemoryImageEndian(void* image, std::uint16_t index);

    // ---- saving and loading the part and everything below it

    std::uint32_t save(EvtSrv::MemoryHolder& holder, std::uint16_t index);
    std::uint32_t save(std::ostream& stream, std::uint16_t index);
    // Reads from the holder's first payload byte.
    std::uint32_t load(EvtSrv::MemoryHolder& holder, bool force, std::uint16_t index);
    std::uint32_t load(std::istream& stream, bool force, std::uint16_t index);
    std::uint32_t upload(bool force, std::uint16_t index);
    std::uint32_t download(bool asynchronous, bool force, std::uint16_t index);

protected:
    // Counts values that correctMemory rejected on this thread; a subclass
    // that stores values its own way calls noteRejectedValue when it drops
    // one, so that setToServer can report the refusal.
    static void noteRejectedValue();
    static std::uint32_t rejectedValueCount();

    std::uint16_t id = ModelPartId_Void;
    std::uint8_t status = ModelPartStatus_Void;
    std::uint8_t waitToCompleteSubscribeCount = 0;
    ModelPart* parentNode = nullptr;
    void* memory = nullptr;
    const char* name = nullptr;
    std::unique_ptr<std::vector<std::uint16_t>> subscriberIds;
};

} // namespace ModelSrv
