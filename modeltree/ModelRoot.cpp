/*
 * Gives a model tree its connection to the outside: the same root can serve its values to clients,
 * act as the client of another root, or work alone in its process. The start methods first stop
 * the previous role, then obtain the value memory, and roleFlags decides how later calls and stop
 * behave. Requests about a part begin with its address, the child ids from the root down, followed
 * by fields written by a small fill function. Client requests pass through tellServer or
 * askServer, while news for clients passes through tellSubscribers and sendToSubscribers. The two
 * directions share portInfos, which maps subscriber ids to ports and whose port indexes must be
 * refreshed whenever a client port comes or goes.
 */
#include "modeltree/ModelRoot.h"

#include "eventports/Carrier.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>

namespace ModelSrv {
namespace {

using EvtSrv::MemoryHolder;

constexpr std::uint32_t NoBehave = 0;

// Fills of a request about a part: nothing after the address, or an index.
std::uint32_t noFields(MemoryHolder&)
{
    return ModelRes_Success;
}

// The closure holds the index by value, so it stays valid after this function has returned and
// until tellServer or tellSubscribers runs it.
auto indexField(std::uint16_t index)
{
    return [index](MemoryHolder& request) {
        EvtSrv::writeUShort(request, index);
        return ModelRes_Success;
    };
}

// An index and a force flag.
auto indexAndForce(std::uint16_t index, bool force)
{
    // Index before force is the layout of these requests. Other fills call this for their leading
    // fields and ignore the result, which is success in every case.
    return [index, force](MemoryHolder& request) {
        EvtSrv::writeUShort(request, index);
        EvtSrv::writeByte(request, force ? 1 : 0);
        return ModelRes_Success;
    };
}

// The pool size for a tree: never 0, so that the root's block exists.
std::uint32_t blockSize(std::uint32_t treeSize)
{
    return std::max<std::uint32_t>(treeSize, 4);
}

// Reads count strings; false when the reply runs short.
bool readStrings(MemoryHolder& reply, std::vector<std::string>& names)
{
    std::uint32_t count = 0;
    if (!EvtSrv::readULong(reply, count))
        return false;
    // Every string takes at least its 4-byte length: a count beyond that
    // cannot be real.
    if (count > reply.getRestSize() / 4)
        return false;
    // The strings are gathered in a local vector first, so a reply that breaks off in the middle
    // leaves the caller's names as they were.
    std::vector<std::string> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!EvtSrv::readString(reply, name))
            return false;
        read.push_back(std::move(name));
    }
    names = std::move(read);
    return true;
}

} // namespace

ModelRoot::ModelRoot(EvtSrv::EventPortManager* manager)
    : ModelNode(nullptr, nullptr)
    , EvtSrv::EventPort(manager)
{
}

ModelRoot::~ModelRoot()
{
    // In a destructor virtual calls no longer reach overrides of derived classes, whose members
    // are already gone. A derived tree that needs its own fin to run must be stopped before it is
    // deleted, as releaseModel does.
    stop(true);
    // A root that was stopped earlier without releasing its memory: the
    // tree's slices point into the pool, so they go first.
    releaseMemory();
}

std::uint8_t ModelRoot::getClass()
{
    return ModelPartClass_Root;
}

std::uint32_t ModelRoot::getMemorySize(std::uint16_t index)
{
    return ModelNode::getMemorySize(index);
}

// ---------------------------------------------------------------------------
// Holders

ModelRoot* ModelRoot::getModelClientProxy(EvtSrv::EventPortManager* manager, const char* portName)
{
    if (manager == nullptr || portName == nullptr)
        return nullptr;
    // The cast yields null when the port of that name is not a model root. A root that is found is
    // counted for the caller, who gives it back through releaseModel.
    auto* root = dynamic_cast<ModelRoot*>(manager->getServerOrClientPort(portName));
    if (root != nullptr)
        root->increaseReferenceCount();
    return root;
}

void ModelRoot::releaseModel(ModelRoot* root)
{
    if (root == nullptr)
        return;
    root->decreaseReferenceCount();
    if (root->isNoReferenceCount()) {
        // Stopping before the delete lets fin reach the overrides of a derived root while that
        // object is still whole.
        root->stop(true);
        delete root;
    }
}

bool ModelRoot::isCompletedUnsubscribe() const
{
    // Completion is judged by time alone: unsubscribeToServer sets the clock to 0 and
    // finishActiveTerm advances it. The limit must be exceeded, so with a carrier up to
    // CarrierKind_Mailslot an elapsed value of 1000 is not yet complete and 1001 is.
    const std::uint32_t limit = carrierKind > EvtSrv::CarrierKind_Mailslot ? 3000 : 1000;
    return unsubscribeElapsed > limit;
}

// ---------------------------------------------------------------------------
// Start and stop

bool ModelRoot::createMemory(EvtSrv::MemoryAdapter* adapter, bool create)
{
    const std::uint32_t size = blockSize(getMemorySize(ModelPartIndex_All));
    if (dynamicPool)
        memoryPool = std::make_unique<EvtSrv::DynamicMemoryPool>(adapter, size, create, true, 0);
    else
        memoryPool = std::make_unique<EvtSrv::StaticMemoryPool>(adapter, size, create, false, 0);
    void* values = memoryPool->allocateAt(size, 0);
    // init runs even when the allocation gave null, so that no part keeps a pointer into an
    // earlier block. The false answer then lets startAsServer try again with heap memory, which
    // lays out the tree a second time.
    init(values);
    return values != nullptr || size == 0;
}

void ModelRoot::releaseMemory()
{
    if (!memoryPool)
        return;
    // The parts must let go of their slices while the block they point into still exists.
    fin();
    memoryPool.reset();
    // Without a pool there is no own copy any more. Were the flag kept, the next startAsClient
    // would ask for periodic copies instead of a description of the server's memory.
    roleFlags &= ~Role_OwnCopy;
}

std::uint32_t ModelRoot::startAsServer(const char* portName, bool dynamic, EvtSrv::MemoryAdapter* adapter)
{
    // A root that has a role loses its memory here. One that was stopped earlier with its memory
    // kept has no role, so stop returns at once and the old pool is used again below.
    stop(true);
    const std::uint32_t result = makePublic(portName, nullptr);
    dynamicPool = dynamic ? 1 : 0;
    if (!memoryPool) {
        if (!createMemory(adapter != nullptr ? adapter : EvtSrv::MemoryPool::SharedMemory(), true)) {
            // Without shared memory (no /dev/shm, full, read-only) the values
            // live in this process; its clients ask the server for them.
            JSTD::JDebug::dumpError("ModelRoot::startAsServer:: no shared memory for [%s]; its values stay in "
                                    "this process.\n",
                                    portName != nullptr ? portName : "");
            createMemory(EvtSrv::MemoryPool::HeapMemory(), true);
        }
    } else {
        // The kept pool has no use for a new adapter. The adapter was handed over by the caller,
        // so it is deleted here; null is fine.
        delete adapter;
    }
    roleFlags |= Role_Server;
    return result;
}

std::uint32_t ModelRoot::startAsLocalServer(const char* portName, bool dynamic)
{
    stop(true);
    // The port is listed once, under the name it serves; renamed in place,
    // it keeps its hold by a suspend of the manager.
    if (EvtSrv::EventPortManager* manager = getEventPortManager())
        manager->renamePort(this, portName != nullptr ? portName : EvtSrv::EventPort::getServerPortName());
    dynamicPool = dynamic ? 1 : 0;
    if (!memoryPool)
        createMemory(EvtSrv::MemoryPool::HeapMemory(), true);
    // Role_Local beside Role_Server makes stop take back the port's name by a rename instead of
    // calling makeLocal, matching how this role was started.
    roleFlags |= Role_Server | Role_Local;
    return ModelRes_Success;
}

std::uint32_t ModelRoot::startAsLocalClient(bool dynamic)
{
    // An own copy survives the change of role, so values edited as a local client are still there
    // after switching to a connected client and back.
    stop(!hasOwnCopy());
    dynamicPool = dynamic ? 1 : 0;
    if (!memoryPool)
        createMemory(EvtSrv::MemoryPool::HeapMemory(), true);
    // Role_OwnCopy outlives this role: stop clears the client and local flags, and only
    // releaseMemory clears this one. It is how startAsClient learns that the tree has values of
    // its own.
    roleFlags |= Role_Client | Role_Local | Role_OwnCopy;
    return ModelRes_Success;
}

std::uint32_t ModelRoot::startAsClient(const char* serverPortName, std::uint32_t period, std::uint32_t conBehave)
{
    stop(!hasOwnCopy());

    MemoryHolder request;
    MemoryHolder reply;
    // The server's receiveConnection reads these two fields in this order. The id asks for the
    // number held from an earlier connection. CachePeriod_Stop says that no periodic copies are
    // wanted, and only then does the reply describe the server's memory.
    EvtSrv::writeUShort(request, subscriberIdCounter);
    EvtSrv::writeULong(request, hasOwnCopy() ? period : CachePeriod_Stop);
    const std::uint32_t result = EvtSrv::EventPort::connect(serverPortName, nullptr, &request, &reply, conBehave);
    if (result != ModelRes_Success)
        return result;

    // The server's entry has no client port and a period of -1, so sendToSubscribers and
    // finishActiveTerm both pass over it.
    portInfos[SubscriberId_Server] = PortInfo{EvtSrv::EvtPortIndex_Max, -1, 0, {}};
    // The role comes first: vector nodes that lay out their elements below
    // must know that their server makes the elements.
    roleFlags |= Role_Client;
    if (!hasOwnCopy()) {
        reply.rewind();
        if (carrierKind > EvtSrv::CarrierKind_Mailslot) {
            // Over a network nothing is shared: every read asks the server.
            init(nullptr);
        } else if (!memoryPool) {
            // The reply holds the pool kind, the subscriber id and the memory description, in the
            // order receiveConnection wrote them. If any of them cannot be read, adapter stays
            // null and the parts are set up without memory.
            std::uint32_t kind = 0;
            std::uint16_t subscriberId = 0;
            EvtSrv::MemoryAdapter* adapter = nullptr;
            if (EvtSrv::readULong(reply, kind) && EvtSrv::readUShort(reply, subscriberId))
                adapter = EvtSrv::MemoryPool::DeserializeMemory(reply);
            if (adapter == nullptr) {
                JSTD::JDebug::dumpError("ModelRoot::startAsClient:: no memory description from [%s].\n",
                                        serverPortName != nullptr ? serverPortName : "");
                init(nullptr);
            } else if (adapter->getMemoryKind() == EvtSrv::MemoryKind_Heap) {
                // The server's values are in its own process memory: nothing
                // to share, every read asks the server.
                delete adapter;
                init(nullptr);
            } else {
                // On a client the counter holds the id given by the server, which the next
                // startAsClient sends along to get the same one again.
                subscriberIdCounter = subscriberId;
                // createMemory picks the pool class from this flag, so it must match the server's
                // kind before the call. Passing false for create opens the server's existing block
                // instead of making a new one.
                dynamicPool = kind != 0 ? 1 : 0;
                createMemory(adapter, false);
            }
        }
    }
    // The parts are connected last, when the role is set and their memory, if there is any, has
    // been laid out.
    ModelNode::connect(this);
    return result;
}

std::uint32_t ModelRoot::stop(bool releaseMemoryToo)
{
    std::uint32_t result;
    if (roleFlags & Role_Server) {
        if (roleFlags & Role_Local) {
            if (EvtSrv::EventPortManager* manager = getEventPortManager())
                manager->renamePort(this, "");
            roleFlags &= ~Role_Local;
            result = ModelRes_Success;
        } else {
            result = makeLocal(nullptr);
        }
        roleFlags &= ~Role_Server;
    } else if (roleFlags & Role_Client) {
        if (roleFlags & Role_Local) {
            roleFlags &= ~Role_Local;
            result = ModelRes_Success;
        } else {
            // The parts are told before the port disconnects, while the client role and the
            // connection are both still in place.
            ModelNode::disconnect(this);
            result = EvtSrv::EventPort::disconnect(nullptr, nullptr);
        }
        roleFlags &= ~Role_Client;
    } else {
        // A root without a role leaves here before any memory is released, even when
        // releaseMemoryToo is true. The destructor therefore calls releaseMemory itself.
        return ModelRes_DoNothing;
    }
    portInfos.clear();
    // The count covers the entries of portInfos whose period is not negative, so it has to be
    // reset together with them.
    periodicClientCount = 0;
    if (releaseMemoryToo)
        releaseMemory();
    return result;
}

// ---------------------------------------------------------------------------
// Addresses

ModelRoot::PortInfo* ModelRoot::getPortInfo(std::uint16_t subscriberId)
{
    auto it = portInfos.find(subscriberId);
    return it != portInfos.end() ? &it->second : nullptr;
}

ModelPart* ModelRoot::getChildPart(MemoryHolder& holder)
{
    // Follows the ids down from the root until ModelPartId_Void. The ids 2, 5, 0xFFFF lead to
    // child 2 of the root and then to its child 5, while 0xFFFF alone means the root itself. An
    // unknown child or a holder that ends too early gives null. On success the holder stands at
    // the first field after the address.
    ModelPart* part = this;
    while (part != nullptr) {
        std::uint16_t childId = 0;
        if (!EvtSrv::readUShort(holder, childId))
            return nullptr;
        if (childId == ModelPartId_Void)
            return part;
        part = part->getChildPart(childId);
    }
    return nullptr;
}

void ModelRoot::setChildPart(ModelPart* part, MemoryHolder& holder)
{
    std::vector<std::uint16_t> ids;
    // standardMaxNodeDepth is a changeable int, and a negative value would turn into a huge size
    // here, hence the lower bound of 1.
    ids.reserve(static_cast<std::size_t>(std::max(standardMaxNodeDepth, 1)));
    for (ModelPart* at = part; at != nullptr && at != this;) {
        ModelPart* parent = at->getParentNode();
        if (parent == nullptr) {
            JSTD::JDebug::dumpError("ModelRoot::setChildPart:: can't get parent part!\n");
            break;
        }
        ids.push_back(at->getId());
        at = parent;
    }
    // The climb collected the ids from the part upwards, but getChildPart reads from the root
    // downwards, so they are written in reverse. For the root itself nothing was collected and the
    // end mark is the whole address.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        EvtSrv::writeUShort(holder, *it);
    EvtSrv::writeUShort(holder, ModelPartId_Void);
}

// ---------------------------------------------------------------------------
// Sending

std::uint32_t ModelRoot::sendEventToClient(std::uint32_t portIndex, std::uint32_t eventType, MemoryHolder* request,
                                           MemoryHolder* reply, std::uint32_t behave)
{
    if (!sendToClientEnabled)
        return ModelRes_DoNothing;
    return sendClientPort(portIndex, eventType, request, reply, behave);
}

std::uint32_t ModelRoot::sendEventToServer(std::uint32_t eventType, MemoryHolder* request, MemoryHolder* reply,
                                           std::uint32_t behave)
{
    // The switch turns sending off without touching the connection. Callers get
    // ModelRes_DoNothing, which askServer does not take for success, so no reply is read.
    if (!sendToServerEnabled)
        return ModelRes_DoNothing;
    return sendServerPort(eventType, request, reply, behave);
}

std::uint32_t ModelRoot::sendToSubscribers(std::vector<std::uint16_t> subscribers, std::uint16_t excluded,
                                           std::uint32_t eventType, MemoryHolder& request, std::uint32_t behave)
{
    std::uint32_t result = ModelRes_Success;
    // The list came by value, so the loop runs over its own copy even if the part's subscribers
    // change while messages go out. The one request serves all receivers.
    for (std::uint16_t subscriber : subscribers) {
        if (subscriber == SubscriberId_Server || subscriber == excluded)
            continue;
        const PortInfo* info = getPortInfo(subscriber);
        // EvtPortIndex_Max marks a subscriber whose port was not found, so there is nowhere to
        // send. The others still get their message.
        if (info == nullptr || info->portIndex == EvtSrv::EvtPortIndex_Max) {
            result = ModelRes_UnknownError;
            continue;
        }
        result = sendEventToClient(info->portIndex, eventType, &request, nullptr, behave);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Client side

template <typename Fill>
std::uint32_t ModelRoot::tellServer(ModelPart* part, std::uint32_t eventType, MemoryHolder* reply, std::uint32_t behave,
                                    Fill fill)
{
    // This check comes before fill runs, so the fills of callers that do not test part themselves
    // can use it freely.
    if (part == nullptr)
        return ModelRes_StructureFailed;
    MemoryHolder request;
    setChildPart(part, request);
    // When a value cannot be encoded, nothing is sent and the caller gets the encoder's result
    // code.
    if (const std::uint32_t filled = fill(request); filled != ModelRes_Success)
        return filled;
    return sendEventToServer(eventType, &request, reply, behave);
}

template <typename Fill>
std::uint32_t ModelRoot::askServer(ModelPart* part, std::uint32_t eventType, MemoryHolder& reply, Fill fill)
{
    // The answer is needed at once, so the request goes out without EvtBehave_CanDelay. On success
    // the reply is rewound and the caller can read from its first field.
    const std::uint32_t result = tellServer(part, eventType, &reply, NoBehave, fill);
    if (result == ModelRes_Success)
        reply.rewind();
    return result;
}

std::uint32_t ModelRoot::setToServer(ModelPart* part, const void* value, std::uint16_t index, bool force)
{
    if (part == nullptr || value == nullptr)
        return ModelRes_StructureFailed;
    if (!isLocal()) {
        return tellServer(part, EvtTyp_Model_Set, nullptr, EvtSrv::EvtBehave_CanDelay, [&](MemoryHolder& request) {
            indexAndForce(index, force)(request);
            return part->encode(request, value, index);
        });
    }
    if (hasOwnCopy()) {
        // deserialize answers the byte count even for a value that was rejected, so a refusal
        // shows only in the counter. If it was 7 before and is 8 after, correctMemory turned
        // something down and the result is ModelRes_OutOfRange.
        const std::uint32_t rejectedBefore = rejectedValueCount();
        if (part->deserialize(value, index, this, force) == 0)
            return ModelRes_StructureFailed;
        return rejectedValueCount() == rejectedBefore ? ModelRes_Success : ModelRes_OutOfRange;
    }
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::getFromServer(ModelPart* part, void* value, std::uint16_t index)
{
    if (part == nullptr || value == nullptr)
        return ModelRes_StructureFailed;
    MemoryHolder reply;
    std::uint32_t result = askServer(part, EvtTyp_Model_Get, reply, indexField(index));
    if (result != ModelRes_Success)
        return result;
    result = part->decode(reply, value, index);
    if (result != ModelRes_Success)
        return result;
    // A client with its own copy takes the fetched value into it as well, so that later local
    // reads agree with what was just returned. Other clients either look at the server's own
    // memory or have none.
    if (hasOwnCopy())
        if (void* local = part->getMemory(index))
            part->copyMemory(local, value, index);
    return ModelRes_Success;
}

std::uint32_t ModelRoot::subscribeToServer(ModelPart* part, std::uint8_t behave, const void* value, std::uint16_t index)
{
    // A check needs a value to compare with.
    if (value == nullptr)
        behave &= static_cast<std::uint8_t>(~SubscribeBehave_CheckUpdate);
    // The behave byte tells the server whether an index and a value follow. With behave 3 and no
    // value, the check bit is removed and the request carries just the byte 2.
    return tellServer(part, EvtTyp_Model_Subscribe, nullptr, EvtSrv::EvtBehave_CanDelay, [&](MemoryHolder& request) {
        EvtSrv::writeByte(request, behave);
        if (!(behave & SubscribeBehave_CheckUpdate))
            return ModelRes_Success;
        EvtSrv::writeUShort(request, index);
        return part->encode(request, value, index);
    });
}

std::uint32_t ModelRoot::unsubscribeToServer(ModelPart* part)
{
    if (part == nullptr)
        return ModelRes_StructureFailed;
    // Restarts the clock that isCompletedUnsubscribe reads, so a new request makes an earlier
    // completion invalid.
    unsubscribeElapsed = 0;
    return tellServer(part, EvtTyp_Model_Unsubscribe, nullptr, EvtSrv::EvtBehave_CanDelay, noFields);
}

std::uint32_t ModelRoot::requestUpdateToServer(ModelPart* part, std::uint16_t index, bool toAll, const void* value)
{
    return tellServer(part, EvtTyp_Model_RequestUpdate, nullptr, EvtSrv::EvtBehave_CanDelay,
                      [&](MemoryHolder& request) {
                          EvtSrv::writeUShort(request, index);
                          EvtSrv::writeByte(request, toAll ? 1 : 0);
                          // This flag announces whether an encoded value follows, since the
                          // request may also be made without one.
                          EvtSrv::writeByte(request, value != nullptr ? 1 : 0);
                          return value != nullptr ? part->encode(request, value, index) : ModelRes_Success;
                      });
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart* part, void*& image, std::uint32_t& size, std::uint16_t index)
{
    MemoryHolder reply;
    const std::uint32_t result = askServer(part, EvtTyp_Model_SerializeToMemory, reply, indexField(index));
    if (result != ModelRes_Success)
        return result;
    std::uint32_t length = 0;
    if (!EvtSrv::readULong(reply, length))
        return ModelRes_OutOfRange;
    const unsigned char* bytes = reply.getReadPointer(length);
    if (bytes == nullptr)
        return ModelRes_OutOfRange;
    // image must be null or come from malloc or realloc. At least one byte is requested because
    // realloc with size 0 may free the block and answer null. When it fails, image and size are
    // unchanged and the old block still belongs to the caller.
    void* resized = std::realloc(image, std::max<std::uint32_t>(length, 1));
    if (resized == nullptr)
        return ModelRes_UnknownError;
    image = resized;
    std::memcpy(image, bytes, length);
    size = length;
    return ModelRes_Success;
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart* part, MemoryHolder& holder, std::uint16_t index)
{
    // The caller's holder receives the reply directly. Unlike the askServer paths, it is not
    // rewound here.
    return tellServer(part, EvtTyp_Model_SerializeToHolder, &holder, NoBehave, indexField(index));
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart* part, std::ostream& stream, std::uint16_t index)
{
    MemoryHolder reply;
    const std::uint32_t result = askServer(part, EvtTyp_Model_SerializeToString, reply, indexField(index));
    if (result != ModelRes_Success)
        return result;
    std::string text;
    if (!EvtSrv::readString(reply, text))
        return ModelRes_OutOfRange;
    stream << text;
    return ModelRes_Success;
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart* part, const void* image, std::uint32_t size,
                                             std::uint16_t index, bool force)
{
    // A null image is accepted only as an empty one. In that case the copy below is skipped, as
    // memcpy must not be given a null pointer even for 0 bytes.
    if (image == nullptr && size != 0)
        return ModelRes_StructureFailed;
    return tellServer(part, EvtTyp_Model_DeserializeFromMemory, nullptr, NoBehave, [&](MemoryHolder& request) {
        EvtSrv::writeULong(request, size);
        indexAndForce(index, force)(request);
        if (size != 0)
            std::memcpy(request.getCurrentPointer(size), image, size);
        return ModelRes_Success;
    });
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart* part, MemoryHolder& holder, std::uint16_t index, bool force)
{
    return tellServer(part, EvtTyp_Model_DeserializeFromHolder, nullptr, NoBehave, [&](MemoryHolder& request) {
        indexAndForce(index, force)(request);
        request += holder;
        return ModelRes_Success;
    });
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart* part, std::istream& stream, std::uint16_t index, bool force)
{
    return tellServer(part, EvtTyp_Model_DeserializeFromString, nullptr, NoBehave, [&](MemoryHolder& request) {
        // Takes the stream to its end, whatever the part needs of it. As this happens inside the
        // fill, a null part leaves the stream unread.
        const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        indexAndForce(index, force)(request);
        EvtSrv::writeString(request, text);
        return ModelRes_Success;
    });
}

std::uint32_t ModelRoot::requestDeserializeFromServer(ModelPart* part, std::uint16_t index, bool force)
{
    return tellServer(part, EvtTyp_Model_RequestDeserializeFromHolder, nullptr, NoBehave, indexAndForce(index, force));
}

std::uint32_t ModelRoot::increaseToServer(ModelPart* part, std::uint16_t& id, std::uint64_t& memoryId)
{
    MemoryHolder reply;
    const std::uint32_t result = askServer(part, EvtTyp_Model_IncreaseToServer, reply, noFields);
    if (result != ModelRes_Success)
        return result;
    // Both fields are read into locals first, so a short reply leaves id and memoryId unchanged.
    std::uint16_t newId = 0;
    std::uint32_t newMemoryId = 0;
    if (!EvtSrv::readUShort(reply, newId) || !EvtSrv::readULong(reply, newMemoryId))
        return ModelRes_OutOfRange;
    id = newId;
    memoryId = newMemoryId;
    return result;
}

std::uint32_t ModelRoot::decreaseToServer(ModelPart* part, std::uint16_t id)
{
    return tellServer(part, EvtTyp_Model_DecreaseToServer, nullptr, NoBehave, indexField(id));
}

std::uint32_t ModelRoot::getChildIdsFromServer(ModelPart* part, std::vector<std::uint16_t>& ids)
{
    MemoryHolder reply;
    const std::uint32_t result = askServer(part, EvtTyp_Model_ChildIds, reply, noFields);
    if (result != ModelRes_Success)
        return result;
    std::uint16_t childId = 0;
    // The ids are added behind those already in the vector. The list ends at ModelPartId_Void or
    // where the reply runs out, and both count as success.
    while (EvtSrv::readUShort(reply, childId) && childId != ModelPartId_Void)
        ids.push_back(childId);
    return ModelRes_Success;
}

std::uint32_t ModelRoot::getChildNamesFromServer(ModelPart* part, std::vector<std::string>& names)
{
    return getNamesFromServer(part, EvtTyp_Model_ChildNames, names);
}

std::uint32_t ModelRoot::getElementNamesFromServer(ModelPart* part, std::vector<std::string>& names)
{
    return getNamesFromServer(part, EvtTyp_Model_ElementNames, names);
}

std::uint32_t ModelRoot::getNamesFromServer(ModelPart* part, std::uint32_t eventType, std::vector<std::string>& names)
{
    MemoryHolder reply;
    const std::uint32_t result = askServer(part, eventType, reply, noFields);
    if (result != ModelRes_Success)
        return result;
    // In contrast to the child ids, the names replace the content of the vector, and only when the
    // whole list could be read.
    return readStrings(reply, names) ? ModelRes_Success : ModelRes_OutOfRange;
}

std::uint32_t ModelRoot::getMemorySizeFromServer(ModelPart* part, std::uint16_t index)
{
    MemoryHolder reply;
    std::uint32_t size = 0;
    // A failed request gives 0, which the caller cannot tell from a size that really is 0.
    if (askServer(part, EvtTyp_Model_MemorySize, reply, indexField(index)) != ModelRes_Success)
        return 0;
    return EvtSrv::readULong(reply, size) ? size : 0;
}

std::uint16_t ModelRoot::getElementSumFromServer(ModelPart* part)
{
    MemoryHolder reply;
    std::uint16_t sum = 0;
    if (askServer(part, EvtTyp_Model_ElementSum, reply, noFields) != ModelRes_Success)
        return 0;
    return EvtSrv::readUShort(reply, sum) ? sum : 0;
}

bool ModelRoot::isEqualMemory(ModelPart* part, std::uint16_t index, MemoryHolder& holder, const void* value)
{
    if (part == nullptr)
        return false;
    const std::uint32_t size = part->getMemorySize(index);
    if (size == 0)
        return false;
    // Without a given value the comparison is made with what the part holds now.
    if (value == nullptr)
        value = part->getMemory(index);
    if (value == nullptr)
        return false;
    std::vector<unsigned char> buffer(size);
    // The value in the holder is in its encoded form, so it is decoded into a buffer with the
    // part's memory layout before comparing. This moves the holder past the value. False also
    // stands for a value that could not be decoded.
    if (part->decode(holder, buffer.data(), index) != ModelRes_Success)
        return false;
    return part->isEqualMemory(buffer.data(), value, index);
}

// ---------------------------------------------------------------------------
// Server side

template <typename Fill>
std::uint32_t ModelRoot::tellSubscribers(ModelPart* part, std::uint16_t target, std::uint16_t excluded,
                                         std::uint32_t eventType, std::uint32_t behave, Fill fill)
{
    const std::vector<std::uint16_t>* list = part->getSubscriberIds();
    // SubscriberId_Void as target means the part's whole list. Without a list there is nobody to
    // tell, and the work of building the request is saved. Any other target is addressed directly,
    // without looking it up in the list. part must not be null here; the callers check it.
    if (target == SubscriberId_Void && list == nullptr)
        return ModelRes_Success;
    MemoryHolder request;
    setChildPart(part, request);
    if (const std::uint32_t filled = fill(request); filled != ModelRes_Success)
        return filled;
    std::vector<std::uint16_t> targets = target == SubscriberId_Void ? *list : std::vector<std::uint16_t>{target};
    return sendToSubscribers(std::move(targets), excluded, eventType, request, behave);
}

std::uint32_t ModelRoot::sendEventToClient(ModelPart* part, std::uint32_t eventType)
{
    if (part == nullptr)
        return ModelRes_StructureFailed;
    return tellSubscribers(part, SubscriberId_Void, SubscriberId_Void, eventType, EvtSrv::EvtBehave_CanDelay, noFields);
}

std::uint32_t ModelRoot::sendUpdateToClient(ModelPart* part, const void* value, std::uint16_t index,
                                            std::uint16_t subscriberId)
{
    if (part == nullptr || value == nullptr)
        return ModelRes_StructureFailed;
    // Even an update for one subscriber goes only to a part that has some.
    if (part->getSubscriberIds() == nullptr)
        return ModelRes_Success;
    return tellSubscribers(part, subscriberId, SubscriberId_Void, EvtTyp_Model_Update, EvtSrv::EvtBehave_CanDelay,
                           [&](MemoryHolder& request) {
                               EvtSrv::writeUShort(request, index);
                               return part->encode(request, value, index);
                           });
}

std::uint32_t ModelRoot::increaseToClient(ModelPart* part, std::uint16_t elementId, std::uint64_t memoryId,
                                          std::uint16_t target, std::uint16_t excluded)
{
    if (part == nullptr)
        return ModelRes_StructureFailed;
    return tellSubscribers(part, target, excluded, EvtTyp_Model_IncreaseToClient, NoBehave, [&](MemoryHolder& request) {
        EvtSrv::writeUShort(request, elementId);
        // The memory id travels as 32 bits, and increaseToServer reads it that way too, so an id
        // has to stay below 2^32 to arrive whole.
        EvtSrv::writeULong(request, static_cast<std::uint32_t>(memoryId));
        return ModelRes_Success;
    });
}

std::uint32_t ModelRoot::decreaseToClient(ModelPart* part, std::uint16_t elementId)
{
    if (part == nullptr)
        return ModelRes_StructureFailed;
    return tellSubscribers(part, SubscriberId_Void, SubscriberId_Void, EvtTyp_Model_DecreaseToClient, NoBehave,
                           indexField(elementId));
}

// ---------------------------------------------------------------------------
// Connections

std::uint16_t ModelRoot::chooseSubscriberId(std::uint16_t requested)
{
    // 0 is never handed out, because a request with 0 means that the client has no id to ask for.
    const auto usable = [this](std::uint16_t id) {
        return id != 0 && id != SubscriberId_Server && id != SubscriberId_Void && portInfos.count(id) == 0;
    };
    // A reconnecting client keeps its id unless another client holds it or
    // it is one of the reserved marks; then it gets a fresh one.
    if (requested != 0 && usable(requested))
        return requested;
    // Ids run from 1 to 0xFFFD and then start again from 1, skipping the
    // ones in use (at most 0xFFFD clients can be told apart).
    std::uint16_t id = subscriberIdCounter;
    // The search starts after the last id handed out and tries each possible one once. From 0xFFFD
    // it goes to 1, and if 1 is in use, to 2. When all are taken the answer is SubscriberId_Void
    // and receiveConnection denies the client.
    for (std::uint32_t tries = 0; tries < 0xFFFD; ++tries) {
        if (id >= SubscriberId_Server - 1) {
            id = 1;
            subscriberIdWrapped = 1;
        } else {
            ++id;
        }
        if (usable(id)) {
            subscriberIdCounter = id;
            return id;
        }
    }
    return SubscriberId_Void;
}

void ModelRoot::refreshPortIndexes()
{
    // Entries are found again by port name, since the name stays the same while indexes shift. The
    // server's entry has no client port and is left out.
    for (auto& [subscriberId, info] : portInfos)
        if (subscriberId != SubscriberId_Server)
            info.portIndex = getClientPortIndex(info.portName.c_str());
}

std::uint32_t ModelRoot::receiveConnection(const char* clientName, MemoryHolder* request, MemoryHolder* reply)
{
    // The base class goes first because it enters the client port, whose index is looked up below.
    const std::uint32_t result = EvtSrv::EventPort::receiveConnection(clientName, request, reply);
    if (clientName == nullptr)
        return result;
    const std::uint32_t portIndex = getClientPortIndex(clientName);
    if (portIndex == EvtSrv::EvtPortIndex_Max)
        return result;
    // The new client port was inserted among the others: indexes move.
    refreshPortIndexes();

    std::uint16_t requested = 0;
    std::uint32_t period = CachePeriod_Stop;
    if (request != nullptr) {
        EvtSrv::readUShort(*request, requested);
        if (!EvtSrv::readULong(*request, period))
            period = CachePeriod_Stop;
    }
    const std::uint16_t subscriberId = chooseSubscriberId(requested);
    if (subscriberId == SubscriberId_Void) {
        JSTD::JDebug::dumpError("ModelRoot::receiveConnection:: no subscriber id left for [%s].\n", clientName);
        return EvtSrv::EvtRes_DenyConnect;
    }

    PortInfo info{portIndex, -1, 0, clientName};
    // A client without a period works on the server's memory or asks for its values. It gets the
    // pool kind, its id and the memory description, in the order startAsClient reads them.
    if (period == CachePeriod_Stop) {
        if (reply != nullptr) {
            EvtSrv::writeULong(*reply, dynamicPool ? 1 : 0);
            EvtSrv::writeUShort(*reply, subscriberId);
            EvtSrv::MemoryPool::SerializeMemory(memoryPool.get(), *reply);
        }
    } else {
        // The period is kept as an int in which negative means none. A request of 0x80000000 is
        // therefore cut to 0x7FFFFFFF rather than turning negative.
        info.period = static_cast<int>(std::min<std::uint32_t>(period, std::numeric_limits<int>::max()));
        ++periodicClientCount;
        // All clocks restart together with the new client's, so clients with equal periods fall
        // due in the same term and share one serialized copy.
        for (auto& entry : portInfos)
            entry.second.elapsed = 0;
    }
    portInfos.emplace(subscriberId, std::move(info));
    // The parts hear of the client after its entry exists, so anything they send to the new id
    // finds its port.
    ModelNode::notifyConnectionFromClient(subscriberId);
    return result;
}

void ModelRoot::receiveDisconnection(const char* clientName, MemoryHolder* holder)
{
    EvtSrv::EventPort::receiveDisconnection(clientName, holder);
    std::uint16_t removed = SubscriberId_Void;
    for (auto it = portInfos.begin(); it != portInfos.end(); ++it) {
        if (it->first != SubscriberId_Server && clientName != nullptr && it->second.portName == clientName) {
            removed = it->first;
            // Keeps the count in step with the entries, as finishActiveTerm skips its periodic
            // work when it reaches 0.
            if (it->second.period >= 0)
                --periodicClientCount;
            portInfos.erase(it);
            break;
        }
    }
    // The removal may have shifted the indexes of the remaining client ports. They are corrected
    // before the parts are told and might send something.
    refreshPortIndexes();
    ModelNode::notifyDisconnectionFromClient(removed);
}

void ModelRoot::notifyConnectCarrierKind(EvtSrv::_CarrierKind kind)
{
    carrierKind = kind;
}

void ModelRoot::finishActiveTerm(int term)
{
    const std::uint32_t step = term > 0 ? static_cast<std::uint32_t>(term) : 0;
    // The sum is formed in 64 bits and stops at the highest 32-bit value. Otherwise 0xFFFFFFF0
    // plus 0x20 would wrap to 0x10, and a long finished unsubscribe would look pending again.
    unsubscribeElapsed = std::min<std::uint64_t>(std::uint64_t{unsubscribeElapsed} + step, 0xFFFFFFFFu);
    if (periodicClientCount <= 0)
        return;
    std::vector<std::uint32_t> due;
    for (auto& [subscriberId, info] : portInfos) {
        if (info.period < 0)
            continue;
        info.elapsed = std::min<std::uint64_t>(std::uint64_t{info.elapsed} + step, 0xFFFFFFFFu);
        // With a period of 100 and terms of 40, a client is due in the third term at 120. The
        // clock then restarts at 0, so the extra 20 is not carried over. A period of 0 is due in
        // every term.
        if (info.elapsed >= static_cast<std::uint32_t>(info.period)) {
            due.push_back(info.portIndex);
            info.elapsed = 0;
        }
    }
    if (due.empty())
        return;
    MemoryHolder copy;
    // The end mark alone addresses the root. After it come the index and a force flag of 0, the
    // same layout deserializeToServer gives a holder request. The tree is serialized once, and
    // that copy goes to each client that is due.
    EvtSrv::writeUShort(copy, ModelPartId_Void);
    EvtSrv::writeUShort(copy, ModelPartIndex_All);
    EvtSrv::writeByte(copy, 0);
    serialize(copy, ModelPartIndex_All);
    for (std::uint32_t portIndex : due)
        sendEventToClient(portIndex, EvtTyp_Model_DeserializeFromHolder, &copy, nullptr, NoBehave);
}

} // namespace ModelSrv
