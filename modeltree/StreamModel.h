#pragma once

// The stream model: the connection grid of a patcher as a model tree.
//
// For S source groups of at most P ports and K sink groups of at most Q
// ports, the root (StreamModel) holds S SrcGrp nodes (id = the source
// group's index among the declared source groups), each P SrcPort nodes
// (id = source port index), each K PortStatuses leaves (id = the sink
// group's index among the declared sink groups) of Q elements: element i is
// 1 while source port and sink port i are connected, else 0.
//
// The parts are created with the tree and live as long as it; every
// operation belongs to the root's event-port manager thread.

#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/ModelUpdater.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace StrmSrv {

class CVLSYSSRV_API PortStatuses : public ModelSrv::ModelLeaves<unsigned char, 0> {
public:
    PortStatuses(ModelSrv::ModelPart* parent, std::uint16_t sinkPorts);
    ~PortStatuses() override;

    // One status as "disconnect" (0) or "connect" (1), then a line feed.
    virtual void statusToString(std::ostream& stream, const unsigned char& value);
    // One word: "disconnect" gives 0, "connect" 1; else ModelRes_OutOfRange
    // and value unchanged.
    virtual std::uint32_t statusFromString(std::istream& stream, unsigned char& value);

    // Detaches every occurrence of updater without deleting it.
    void detachEverywhere(ModelSrv::ModelUpdater<unsigned char>* updater);
    bool isAttached(const ModelSrv::ModelUpdater<unsigned char>* updater) const;
};

class CVLSYSSRV_API SrcPort : public ModelSrv::ModelNode {
public:
    SrcPort(ModelSrv::ModelPart* parent, std::uint16_t sinkGroups, std::uint16_t sinkPorts);
    ~SrcPort() override;
    SrcPort(const SrcPort&) = delete;
    SrcPort& operator=(const SrcPort&) = delete;
    // The statuses for sink group index; null beyond the count.
    virtual PortStatuses* getChild(std::uint16_t index);
    std::uint16_t getChildSum() const { return static_cast<std::uint16_t>(m_children.size()); }

private:
    std::vector<std::unique_ptr<PortStatuses>> m_children;
};

class CVLSYSSRV_API SrcGrp : public ModelSrv::ModelNode {
public:
    SrcGrp(ModelSrv::ModelPart* parent, std::uint16_t sourcePorts, std::uint16_t sinkGroups, std::uint16_t sinkPorts);
    ~SrcGrp() override;
    SrcGrp(const SrcGrp&) = delete;
    SrcGrp& operator=(const SrcGrp&) = delete;
    virtual SrcPort* getChild(std::uint16_t index);
    std::uint16_t getChildSum() const { return static_cast<std::uint16_t>(m_children.size()); }

private:
    std::vector<std::unique_ptr<SrcPort>> m_children;
};

class CVLSYSSRV_API StreamModel : public ModelSrv::ModelRoot {
public:
    // The tree of S source groups of P ports and K sink groups of Q ports;
    // not started (see startAsServer / startAsClient).
    StreamModel(EvtSrv::EventPortManager* manager, std::uint32_t streamType, std::uint16_t sourceGroups,
                std::uint16_t sourcePorts, std::uint16_t sinkGroups, std::uint16_t sinkPorts);
    // Stops the root before its parts go.
    ~StreamModel() override;
    virtual SrcGrp* getChild(std::uint16_t index);
    // The statuses of (source group index, source port, sink group index),
    // or null when one of them is out of range.
    PortStatuses* getStatuses(std::uint16_t sourceGroup, std::uint16_t sourcePort, std::uint16_t sinkGroup);
    std::uint32_t getStreamType() const { return m_streamType; }
    std::uint32_t getSourceGroupSum() const { return static_cast<std::uint32_t>(m_children.size()); }

private:
    std::uint32_t m_streamType;
    std::vector<std::unique_ptr<SrcGrp>> m_children;
};

} // namespace StrmSrv
