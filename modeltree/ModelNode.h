#pragma once

// ModelSrv::ModelNode: a part that holds an ordered list of child parts.
//
// A child's id is its position in the order of adding, counted from 0; it
// stays with the child, and removing a child leaves a gap (ids are never
// handed out twice). The node does not own its children.
//
// The node's value memory is its children's slices one after the other,
// each starting at a multiple of 4 bytes. The node turns its subtree into
// and out of three forms:
//   flat image:  laid out like the value memory (padding neither written
//                nor read);
//   node image:  in a MemoryHolder, for each child its id (u16 in a 4-byte
//                slot) and its own image, then the end mark 0xFFFF;
//   text image:  for each child a tag byte (1 name, 2 id) and delmtr, the
//                name or the decimal id and delmtr, the child's text; then
//                the byte 0 and delmtr.
// Reading an image is strict: every child must appear exactly once, in any
// order. Children read before a failure keep their new values.

#include "modeltree/ModelPart.h"

#include <cstdint>
#include <vector>

namespace ModelSrv {

class CVLSYSSRV_API ModelNode : public ModelPart {
public:
    explicit ModelNode(ModelPart* parent = nullptr, const char* name = nullptr);
    // Copies the child list (the children are not copied) and the next id.
    ModelNode(const ModelNode& other);
    ModelNode& operator=(const ModelNode& other);
    ~ModelNode() override;

    std::uint8_t getClass() override;
    std::uint32_t init(void* memory) override;
    void fin() override;
    void connect(ModelRoot* root) override;
    void disconnect(ModelRoot* root) override;
    std::uint32_t getChildIds(std::vector<std::uint16_t>& ids) override;
    std::uint32_t getChildNames(std::vector<std::string>& names) override;
    std::uint32_t getMemorySize(std::uint16_t index) override;
    ModelPart* getChildPart(std::uint16_t id) override;
    // Gives part the next id and this node as parent. ModelRes_StructureFailed
    // when no id is left.
    std::uint32_t add(ModelPart* part) override;
    // ModelRes_StructureFailed for a part that is not a child.
    std::uint32_t remove(ModelPart* part) override;
    std::uint32_t invert(void* image, std::uint16_t index) override;
    std::uint32_t serialize(std::ostream& stream, std::uint16_t index) override;
    std::uint32_t serialize(EvtSrv::MemoryHolder& holder, std::uint16_t index) override;
    std::uint32_t serialize(void* image, std::uint16_t index) override;
    std::uint32_t deserialize(std::istream& stream, std::uint16_t index, ModelRoot* root, bool force) override;
    std::uint32_t deserialize(EvtSrv::MemoryHolder& holder, std::uint16_t index, ModelRoot* root, bool force) override;
    std::uint32_t deserialize(const void* image, std::uint16_t index, ModelRoot* root, bool force) override;
    void notifyConnectionFromClient(std::uint16_t subscriberId) override;
    void notifyDisconnectionFromClient(std::uint16_t subscriberId) override;

    const std::vector<ModelPart*>& getChildren() const { return children; }

protected:
    std::vector<ModelPart*> children;
    std::uint16_t nextChildId = 0;
};

} // namespace ModelSrv
