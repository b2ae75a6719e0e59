#pragma once

// ModelSrv::ModelRoot: the top of a model tree and, at the same time, an
// event port that speaks the model protocol with other roots.
//
// A server root owns the tree's value memory (a memory pool) and publishes
// the tree under a port name; client roots, built from the same classes so
// that their parts have the same ids, connect to that name and read, write,
// subscribe to and (de)serialize parts of the server's tree with the model
// events below. The server tells every client part that subscribed of each
// change. A client shares the server's value memory when the carrier allows
// it (same process or machine), has none over a network carrier, or keeps a
// copy of its own that the server refreshes periodically.
//
// On the wire a part is named by its address: the ids on the path from the
// root down to it, each a u16 in a 4-byte slot, then 0xFFFF (the root alone
// is just 0xFFFF). Every model event's payload starts with an address.
//
// Everything from outside is checked before it is used: an address that
// names no part, an element index at or beyond the part's element count, a
// value or image shorter than the part needs, or a length beyond the part
// is refused with an error result and nothing is written.
//
// A root has no lock of its own: it belongs to the thread of its event-port
// manager, and code on other threads takes the manager's lock around calls.
// With the direct carrier every event is handled inside the sender's call.

#include "eventports/EventPort.h"
#include "modeltree/ModelNode.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace EvtSrv {
class EventPortManager;
class MemoryAdapter;
class MemoryHolder;
class MemoryPool;
} // namespace EvtSrv

namespace ModelSrv {

class CVLSYSSRV_API ModelRoot : public ModelNode, public EvtSrv::EventPort {
public:
    // Role bits.
    static constexpr std::uint32_t Role_Server = 1;
    static constexpr std::uint32_t Role_Client = 2;
    // Registered in the port manager only, or a client without a server.
    static constexpr std::uint32_t Role_Local = 4;
    // The root keeps its own copy of the value memory.
    static constexpr std::uint32_t Role_OwnCopy = 8;

    // Model event types.
    static constexpr std::uint32_t EvtTyp_Model_Void = 0;
    static constexpr std::uint32_t EvtTyp_Model_Set = 10;
    static constexpr std::uint32_t EvtTyp_Model_Get = 11;
    static constexpr std::uint32_t EvtTyp_Model_Subscribe = 12;
    static constexpr std::uint32_t EvtTyp_Model_CompleteSubscribe = 13;
    static constexpr std::uint32_t EvtTyp_Model_Unsubscribe = 14;
    static constexpr std::uint32_t EvtTyp_Model_RequestUpdate = 15;
    static constexpr std::uint32_t EvtTyp_Model_Update = 16;
    static constexpr std::uint32_t EvtTyp_Model_Initialize = 17;
    static constexpr std::uint32_t EvtTyp_Model_IncreaseToServer = 20;
    static constexpr std::uint32_t EvtTyp_Model_IncreaseToClient = 21;
    static constexpr std::uint32_t EvtTyp_Model_DecreaseToServer = 22;
    static constexpr std::uint32_t EvtTyp_Model_DecreaseToClient = 23;
    static constexpr std::uint32_t EvtTyp_Model_SerializeToMemory = 30;
    static constexpr std::uint32_t EvtTyp_Model_SerializeToHolder = 31;
    static constexpr std::uint32_t EvtTyp_Model_SerializeToString = 32;
    static constexpr std::uint32_t EvtTyp_Model_DeserializeFromMemory = 33;
    static constexpr std::uint32_t EvtTyp_Model_DeserializeFromHolder = 34;
    static constexpr std::uint32_t EvtTyp_Model_DeserializeFromString = 35;
    static constexpr std::uint32_t EvtTyp_Model_RequestDeserializeFromHolder = 36;
    static constexpr std::uint32_t EvtTyp_Model_ChildIds = 40;
    static constexpr std::uint32_t EvtTyp_Model_ChildNames = 41;
    static constexpr std::uint32_t EvtTyp_Model_MemorySize = 42;
    static constexpr std::uint32_t EvtTyp_Model_ElementSum = 43;
    static constexpr std::uint32_t EvtTyp_Model_ElementNames = 44;

    // The period of a client that wants no periodic copy of the tree.
    static constexpr std::uint32_t CachePeriod_Stop = 0xFFFFFFFF;

    // One connected client (on a server), or the server (on a client, under
    // SubscriberId_Server).
    struct PortInfo {
        // The client's index among the root's client ports;
        // EvtSrv::EvtPortIndex_Max for the server entry of a client.
        std::uint32_t portIndex = EvtSrv::EvtPortIndex_Max;
        // Milliseconds between periodic copies; -1: none.
        int period = -1;
        // Milliseconds since the last periodic copy.
        std::uint32_t elapsed = 0;
        // The client port's name, by which the index is kept current when
        // other clients come and go.
        std::string portName;
    };

    // A root without a parent or name whose port lives in manager (null: a
    // tree that never speaks to other roots). The reference count is 1.
    explicit ModelRoot(EvtSrv::EventPortManager* manager = nullptr);
    // stop(true), then the port and the node.
    ~ModelRoot() override;
    // A root is an event port, which is never copied.
    ModelRoot(const ModelRoot&) = delete;
    ModelRoot& operator=(const ModelRoot&) = delete;

    // Both faces keep their own connect, disconnect and getChildPart.
    using EvtSrv::EventPort::connect;
    using EvtSrv::EventPort::disconnect;
    using ModelNode::connect;
    using ModelNode::disconnect;
    using ModelNode::getChildPart;
    using ModelNode::isEqualMemory;
    // The parts' own forms stay callable on the root itself.
    using ModelPart::getFromServer;
    using ModelPart::requestUpdateToServer;
    using ModelPart::setToServer;
    using ModelPart::subscribeToServer;
    using ModelPart::unsubscribeToServer;

    std::uint8_t getClass() override;
    std::uint32_t getMemorySize(std::uint16_t index) override;

    // ---- holders of the root

    void increaseReferenceCount() { ++referenceCount; }
    void decreaseReferenceCount() { --referenceCount; }
    bool isNoReferenceCount() const { return referenceCount <= 0; }
    int getReferenceCount() const { return referenceCount; }
    // The model root served or reached under portName in manager, with one
    // more reference; null when there is none (or the port is no root).
    static ModelRoot* getModelClientProxy(EvtSrv::EventPortManager* manager, const char* portName);
    // Drops one reference; the last one stops and deletes the root.
    static void releaseModel(ModelRoot* root);

    EvtSrv::MemoryPool* getMemoryPool() const { return memoryPool.get(); }
    bool isServer() const { return (roleFlags & Role_Server) != 0; }
    bool isClient() const { return (roleFlags & Role_Client) != 0; }
    bool isLocal() const { return (roleFlags & Role_Local) != 0; }
    bool hasOwnCopy() const { return (roleFlags & Role_OwnCopy) != 0; }
    std::uint32_t getRoleFlags() const { return roleFlags; }
    void enableSendEventToClient(bool enable) { sendToClientEnabled = enable ? 1 : 0; }
    void enableSendEventToServer(bool enable) { sendToServerEnabled = enable ? 1 : 0; }
    // An unsubscription sent more than 1000 ms ago (3000 ms over a network
    // carrier) has surely arrived.
    bool isCompletedUnsubscribe() const;
    // On a server: the last id handed out; on a client: the id the server
    // gave this root.
    std::uint16_t getSubscriberIdCounter() const { return subscriberIdCounter; }
    const std::map<std::uint16_t, PortInfo>& getPortInfos() const { return portInfos; }

    // ---- start and stop

    // Publishes the tree under portName and gives it value memory of a new
    // pool over adapter (owned from here on; null: a new shared region).
    // The result of publishing; memory and role are set up in any case.
    std::uint32_t startAsServer(const char* portName, bool dynamic, EvtSrv::MemoryAdapter* adapter);
    // Serves the tree only inside the port manager, under portName (null:
    // the empty name), over heap memory.
    std::uint32_t startAsLocalServer(const char* portName, bool dynamic);
    std::uint32_t start(bool dynamic) { return startAsLocalServer(nullptr, dynamic); }
    // Works on a heap copy of its own without a server.
    std::uint32_t startAsLocalClient(bool dynamic);
    // Connects to the server root serverPortName. period: milliseconds
    // between periodic copies for a root with its own copy, else ignored.
    // The result of the port's connect.
    std::uint32_t startAsClient(const char* serverPortName, std::uint32_t period, std::uint32_t conBehave);
    // Leaves the current role; with releaseMemory the tree loses its value
    // memory. ModelRes_DoNothing for a root without a role.
    std::uint32_t stop(bool releaseMemory);

    // ---- client side: requests to the server for part

    virtual std::uint32_t setToServer(ModelPart* part, const void* value, std::uint16_t index, bool force);
    virtual std::uint32_t getFromServer(ModelPart* part, void* value, std::uint16_t index);
    virtual std::uint32_t subscribeToServer(ModelPart* part, std::uint8_t behave, const void* value,
                                            std::uint16_t index);
    virtual std::uint32_t unsubscribeToServer(ModelPart* part);
    virtual std::uint32_t requestUpdateToServer(ModelPart* part, std::uint16_t index, bool toAll, const void* value);
    // Fills image (resized with realloc) and size with the server's flat
    // image of part.
    virtual std::uint32_t serializeFromServer(ModelPart* part, void*& image, std::uint32_t& size, std::uint16_t index);
    // The server's holder form of part, written into holder.
    virtual std::uint32_t serializeFromServer(ModelPart* part, EvtSrv::MemoryHolder& holder, std::uint16_t index);
    virtual std::uint32_t serializeFromServer(ModelPart* part, std::ostream& stream, std::uint16_t index);
    virtual std::uint32_t deserializeToServer(ModelPart* part, const void* image, std::uint32_t size,
                                              std::uint16_t index, bool force);
    // Sends holder's payload.
    virtual std::uint32_t deserializeToServer(ModelPart* part, EvtSrv::MemoryHolder& holder, std::uint16_t index,
                                              bool force);
    // Sends the rest of the stream's text.
    virtual std::uint32_t deserializeToServer(ModelPart* part, std::istream& stream, std::uint16_t index, bool force);
    // Asks the server to send part's holder form back as an event.
    virtual std::uint32_t requestDeserializeFromServer(ModelPart* part, std::uint16_t index, bool force);
    // Asks the server's vector part for a new element; id and memoryId
    // receive the element's id and the pool id of its block.
    virtual std::uint32_t increaseToServer(ModelPart* part, std::uint16_t& id, std::uint64_t& memoryId);
    virtual std::uint32_t decreaseToServer(ModelPart* part, std::uint16_t id);
    virtual std::uint32_t getChildIdsFromServer(ModelPart* part, std::vector<std::uint16_t>& ids);
    virtual std::uint32_t getChildNamesFromServer(ModelPart* part, std::vector<std::string>& names);
    virtual std::uint32_t getElementNamesFromServer(ModelPart* part, std::vector<std::string>& names);
    // 0 on failure.
    virtual std::uint32_t getMemorySizeFromServer(ModelPart* part, std::uint16_t index);
    virtual std::uint16_t getElementSumFromServer(ModelPart* part);
    // Decodes a value for index from holder and compares it with value
    // (null: part's memory). False for a part of size 0 or a value that
    // cannot be read.
    bool isEqualMemory(ModelPart* part, std::uint16_t index, EvtSrv::MemoryHolder& holder, const void* value);

    // ---- server side: reports to the clients that subscribed to part

    // An event with part's address to every client subscriber of part.
    virtual std::uint32_t sendEventToClient(ModelPart* part, std::uint32_t eventType);
    // An Update to every client subscriber (SubscriberId_Void) or to one.
    virtual std::uint32_t sendUpdateToClient(ModelPart* part, const void* value, std::uint16_t index,
                                             std::uint16_t subscriberId);
    // An IncreaseToClient to target, or to every subscriber except
    // excluded when target is SubscriberId_Void.
    virtual std::uint32_t increaseToClient(ModelPart* part, std::uint16_t elementId, std::uint64_t memoryId,
                                           std::uint16_t target, std::uint16_t excluded);
    virtual std::uint32_t decreaseToClient(ModelPart* part, std::uint16_t elementId);

    // ---- the event-port face

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    std::uint32_t receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override;
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;
    void notifyConnectCarrierKind(EvtSrv::_CarrierKind kind) override;
    // Counts the unsubscription time and sends periodic copies of the tree
    // to the clients whose period has come; term is in ms, like the periods
    // (a negative term counts as 0).
    void finishActiveTerm(int term) override;

protected:
    PortInfo* getPortInfo(std::uint16_t subscriberId);
    // The part an address names, reading it from holder; null when the
    // address names none or is cut short.
    ModelPart* getChildPart(EvtSrv::MemoryHolder& holder);
    // Writes part's address.
    void setChildPart(ModelPart* part, EvtSrv::MemoryHolder& holder);
    // Child or element names of part, asked of the server with eventType.
    std::uint32_t getNamesFromServer(ModelPart* part, std::uint32_t eventType, std::vector<std::string>& names);
    std::uint32_t sendEventToClient(std::uint32_t portIndex, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply, std::uint32_t behave);
    std::uint32_t sendEventToServer(std::uint32_t eventType, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply,
                                    std::uint32_t behave);

    int referenceCount = 1;
    std::unique_ptr<EvtSrv::MemoryPool> memoryPool;
    std::uint32_t roleFlags = 0;
    int carrierKind = EvtSrv::CarrierKind_None;
    std::uint8_t dynamicPool = 0;
    std::uint16_t subscriberIdCounter = 0;
    std::uint8_t subscriberIdWrapped = 0;
    std::uint8_t sendToClientEnabled = 1;
    std::uint8_t sendToServerEnabled = 1;
    int periodicClientCount = 0;
    std::map<std::uint16_t, PortInfo> portInfos;
    std::uint32_t unsubscribeElapsed = 0;

private:
    // Builds the pool (over adapter, owned) and lays the tree out in its
    // first block; create false opens a region that a server laid out.
    // False when the adapter could not provide the block.
    bool createMemory(EvtSrv::MemoryAdapter* adapter, bool create);
    void releaseMemory();
    // The sender's subscriber id, or SubscriberId_Void when the sender is
    // no registered client.
    std::uint16_t senderSubscriberId(const char* senderName);
    // A fresh id, or requested when it is free and not reserved.
    std::uint16_t chooseSubscriberId(std::uint16_t requested);
    // Re-reads every client's port index from its name.
    void refreshPortIndexes();
    // Sends request to the client port of each subscriber in subscribers
    // (skipping the server mark and excluded); the last send's result. The
    // list is taken by value: a client's handler may subscribe or
    // unsubscribe during a send, which changes the part's live list, so the
    // send walks the subscribers it had when it began.
    std::uint32_t sendToSubscribers(std::vector<std::uint16_t> subscribers, std::uint16_t excluded,
                                    std::uint32_t eventType, EvtSrv::MemoryHolder& request, std::uint32_t behave);
    // A request about part to the server: part's address, then what
    // fill(request) writes; a fill that answers other than ModelRes_Success
    // stops the send with its answer. askServer waits for the reply and
    // leaves it rewound for reading.
    template <typename Fill>
    std::uint32_t tellServer(ModelPart* part, std::uint32_t eventType, EvtSrv::MemoryHolder* reply,
                             std::uint32_t behave, Fill fill);
    template <typename Fill>
    std::uint32_t askServer(ModelPart* part, std::uint32_t eventType, EvtSrv::MemoryHolder& reply, Fill fill);
    // A report about part (address, then what fill writes) to target, or
    // to part's subscribers but excluded when target is SubscriberId_Void
    // (none: ModelRes_Success, nothing sent). part is not null.
    template <typename Fill>
    std::uint32_t tellSubscribers(ModelPart* part, std::uint16_t target, std::uint16_t excluded,
                                  std::uint32_t eventType, std::uint32_t behave, Fill fill);
    std::uint32_t handleModelEvent(ModelPart* part, std::uint16_t sender, std::uint32_t senderPortIndex,
                                   std::uint32_t eventType, EvtSrv::MemoryHolder& request, EvtSrv::MemoryHolder* reply);
};

} // namespace ModelSrv
