#pragma once

// ModelSrv::ModelRoot: the top of a model tree, as the parts of the tree
// see it.
//
// The root owns the tree's value memory (a memory pool) and gives the tree
// its role: a server stores values itself and tells its client parts of
// every change; a client asks its server. The operations below are what the
// parts call; a root that speaks to a server or to clients overrides them.
// This root has neither: its client operations answer ModelRes_DoNothing,
// and its reports to clients have nobody to reach and succeed.

#include "modeltree/ModelNode.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace EvtSrv {
class MemoryPool;
}

namespace ModelSrv {

class CVLSYSSRV_API ModelRoot : public ModelNode {
public:
    static constexpr std::uint32_t Role_Server = 1;
    static constexpr std::uint32_t Role_Client = 2;
    static constexpr std::uint32_t Role_Local = 4;
    static constexpr std::uint32_t Role_OwnCopy = 8;

    ModelRoot();
    ~ModelRoot() override;
    ModelRoot(const ModelRoot&) = delete;
    ModelRoot& operator=(const ModelRoot&) = delete;

    std::uint8_t getClass() override;

    EvtSrv::MemoryPool* getMemoryPool() const { return memoryPool.get(); }
    bool isServer() const { return (roleFlags & Role_Server) != 0; }

    // The parts' own forms stay callable on the root itself.
    using ModelPart::getFromServer;
    using ModelPart::requestUpdateToServer;
    using ModelPart::setToServer;
    using ModelPart::subscribeToServer;
    using ModelPart::unsubscribeToServer;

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
    virtual std::uint32_t serializeFromServer(ModelPart* part, EvtSrv::MemoryHolder& holder, std::uint16_t index);
    virtual std::uint32_t serializeFromServer(ModelPart* part, std::ostream& stream, std::uint16_t index);
    virtual std::uint32_t deserializeToServer(ModelPart* part, const void* image, std::uint32_t size,
                                              std::uint16_t index, bool force);
    virtual std::uint32_t deserializeToServer(ModelPart* part, EvtSrv::MemoryHolder& holder, std::uint16_t index,
                                              bool force);
    virtual std::uint32_t deserializeToServer(ModelPart* part, std::istream& stream, std::uint16_t index, bool force);
    virtual std::uint32_t requestDeserializeFromServer(ModelPart* part, std::uint16_t index, bool force);

    // ---- server side: reports to the clients that subscribed to part

    virtual std::uint32_t sendEventToClient(ModelPart* part, std::uint32_t eventType);
    virtual std::uint32_t sendUpdateToClient(ModelPart* part, const void* value, std::uint16_t index,
                                             std::uint16_t subscriberId);

protected:
    std::unique_ptr<EvtSrv::MemoryPool> memoryPool;
    std::uint32_t roleFlags = 0;
};

} // namespace ModelSrv
