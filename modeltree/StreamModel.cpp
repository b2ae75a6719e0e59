/*
 * Builds the connection grid from the top down: each constructor creates its children in index
 * order and passes the remaining dimensions on, so a child's position in m_children is its index.
 * Lookups go the same way, from the root through a source group and a source port to the
 * PortStatuses leaf that holds the elements. An index past the end gives null. Destruction stops
 * the root first and only then releases the parts.
 */
#include "modeltree/StreamModel.h"

#include <algorithm>
#include <string>

namespace StrmSrv {

PortStatuses::PortStatuses(ModelSrv::ModelPart* parent, std::uint16_t sinkPorts)
    : ModelSrv::ModelLeaves<unsigned char, 0>(parent, nullptr, nullptr, sinkPorts)
{
}

PortStatuses::~PortStatuses() = default;

void PortStatuses::statusToString(std::ostream& stream, const unsigned char& value)
{
    // Any value other than 1 is written as "disconnect", so 0 and 2 look the same in the output.
    stream << (value == 1 ? "connect" : "disconnect") << '\n';
}

std::uint32_t PortStatuses::statusFromString(std::istream& stream, unsigned char& value)
{
    // Extraction skips leading white space, including the line feed statusToString wrote, so
    // statuses can be read back one after another. At the end of the stream word stays empty and
    // the result is ModelRes_OutOfRange.
    std::string word;
    stream >> word;
    if (word == "disconnect")
        value = 0;
    else if (word == "connect")
        value = 1;
    else
        return ModelSrv::ModelRes_OutOfRange;
    return ModelSrv::ModelRes_Success;
}

void PortStatuses::detachEverywhere(ModelSrv::ModelUpdater<unsigned char>* updater)
{
    // An updater can be in the list more than once, so one removal is not enough; the loop ends
    // when isAttached no longer finds it.
    while (isAttached(updater))
        removeUpdater(updater, false);
}

bool PortStatuses::isAttached(const ModelSrv::ModelUpdater<unsigned char>* updater) const
{
    // The list may be null, which counts as not attached.
    return updaters && std::find(updaters->begin(), updaters->end(), updater) != updaters->end();
}

SrcPort::SrcPort(ModelSrv::ModelPart* parent, std::uint16_t sinkGroups, std::uint16_t sinkPorts)
    : ModelSrv::ModelNode(parent, nullptr)
{
    m_children.reserve(sinkGroups);
    for (std::uint16_t k = 0; k < sinkGroups; ++k)
        m_children.push_back(std::make_unique<PortStatuses>(this, sinkPorts));
}

SrcPort::~SrcPort() = default;

PortStatuses* SrcPort::getChild(std::uint16_t index)
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

SrcGrp::SrcGrp(ModelSrv::ModelPart* parent, std::uint16_t sourcePorts, std::uint16_t sinkGroups,
               std::uint16_t sinkPorts)
    : ModelSrv::ModelNode(parent, nullptr)
{
    m_children.reserve(sourcePorts);
    for (std::uint16_t j = 0; j < sourcePorts; ++j)
        m_children.push_back(std::make_unique<SrcPort>(this, sinkGroups, sinkPorts));
}

SrcGrp::~SrcGrp() = default;

SrcPort* SrcGrp::getChild(std::uint16_t index)
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

StreamModel::StreamModel(EvtSrv::EventPortManager* manager, std::uint32_t streamType, std::uint16_t sourceGroups,
                         std::uint16_t sourcePorts, std::uint16_t sinkGroups, std::uint16_t sinkPorts)
    : ModelSrv::ModelRoot(manager)
    , m_streamType(streamType)
{
    m_children.reserve(sourceGroups);
    for (std::uint16_t s = 0; s < sourceGroups; ++s)
        m_children.push_back(std::make_unique<SrcGrp>(this, sourcePorts, sinkGroups, sinkPorts));
}

StreamModel::~StreamModel()
{
    stop(true);
    // The parts leave the tree (and the root's memory) before the root.
    m_children.clear();
}

SrcGrp* StreamModel::getChild(std::uint16_t index)
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

PortStatuses* StreamModel::getStatuses(std::uint16_t sourceGroup, std::uint16_t sourcePort, std::uint16_t sinkGroup)
{
    // A null from one level is carried down: with two source groups, index 2 gives a null group,
    // then a null port and a null result.
    SrcGrp* group = getChild(sourceGroup);
    SrcPort* port = group != nullptr ? group->getChild(sourcePort) : nullptr;
    return port != nullptr ? port->getChild(sinkGroup) : nullptr;
}

} // namespace StrmSrv
