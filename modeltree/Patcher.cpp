/*
 * Turns connect and disconnect calls made with group ids and port numbers into bytes of a shared
 * grid, and turns changes of those bytes back into port connections. Public calls go through
 * indexOf or locate to grid indexes and write a status; the model then calls
 * PatcherUpdater::update, which maps the indexes back to ids and runs the notify hooks. Both
 * constructors fix the declarations and the model once, and every later step relies on those two
 * agreeing. A null m_model means construction did not succeed, and the operations on groups and
 * statuses test for it first. Group changes reach the server's hooks directly or as events,
 * depending on notifiesDirectly.
 */
#include "modeltree/Patcher.h"

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <algorithm>

namespace StrmSrv {

using EvtSrv::MemoryHolder;

namespace {

// The grid a peer may make us build is bounded: a reply that declares more
// is refused instead of allocating without end.
constexpr std::uint64_t MaxStatusLeaves = 1u << 20;
// Counts single statuses, one byte each, while the limit above counts the PortStatuses leaves that
// hold them.
constexpr std::uint64_t MaxStatusBytes = 1u << 26;

// Guards the index into the stream type, model and patcher port name tables alike; all three have
// three entries, so types 0 to 2 pass.
bool nameable(std::uint32_t streamType)
{
    return streamType < StreamTypeNameTable.size();
}

} // namespace

// ---- names

std::string Patcher::makeStreamPortName(std::uint32_t streamType, std::uint16_t groupId, std::uint16_t portIndex,
                                        bool sink)
{
    // An empty result is the failure signal that addGroup and the connect hooks test for. Type 1,
    // group 3, index 2 as a sink gives "Audio_Metronome_2_Snk"; group 37 gives "".
    if (!nameable(streamType) || groupId >= GroupNameTable.size())
        return {};
    std::string name = StreamTypeNameTable[streamType];
    name += '_';
    name += GroupNameTable[groupId];
    name += '_';
    name += std::to_string(portIndex);
    name += '_';
    name += StreamPortKindNameTable[sink ? 1 : 0];
    return name;
}

const char* Patcher::keepName(const std::string& name)
{
    // A std::set never moves its elements, so the pointer survives later inserts. A name already
    // kept yields the existing element, so connecting the same ports repeatedly does not grow the
    // set.
    return m_keptNames.insert(name).first->c_str();
}

// ---- declarations

void Patcher::writeDeclarations(MemoryHolder& reply, const std::vector<_PortInfo>& sourceGroups,
                                const std::vector<_PortInfo>& sinkGroups)
{
    // Sources go first and sinks second, the order in which readDeclarations takes them. One group
    // on each side makes 24 bytes: two counts of 4 and two declarations of 8.
    for (const auto* groups : {&sourceGroups, &sinkGroups}) {
        EvtSrv::writeULong(reply, static_cast<std::uint32_t>(groups->size()));
        for (const _PortInfo& info : *groups) {
            EvtSrv::writeUShort(reply, info.groupId);
            EvtSrv::writeUShort(reply, info.count);
        }
    }
}

bool Patcher::readDeclarations(MemoryHolder& reply, std::vector<_PortInfo>& sourceGroups,
                               std::vector<_PortInfo>& sinkGroups)
{
    sourceGroups.clear();
    sinkGroups.clear();
    for (auto* groups : {&sourceGroups, &sinkGroups}) {
        // The upper bound 0xFFFE matches the one in makeModel, so an accepted index always fits
        // the 16-bit ids of the model. With 20 bytes left after the count, at most 2 declarations
        // are accepted.
        std::uint32_t count = 0;
        // Each declaration takes two 4-byte slots: a count the payload cannot
        // hold is refused before anything is reserved.
        if (!EvtSrv::readULong(reply, count) || count > reply.getRestSize() / 8 || count > 0xFFFEu) {
            sourceGroups.clear();
            sinkGroups.clear();
            return false;
        }
        groups->resize(count);
        for (_PortInfo& info : *groups) {
            // The results of these reads need no test, because the check on count has already made
            // sure that 8 bytes remain for each declaration.
            EvtSrv::readUShort(reply, info.groupId);
            EvtSrv::readUShort(reply, info.count);
        }
    }
    return true;
}

// The first match wins, so if an id were declared twice only the earlier entry could be reached by
// id.
int Patcher::indexOf(const std::vector<_PortInfo>& groups, std::uint16_t groupId)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].groupId == groupId)
            return static_cast<int>(i);
    return -1;
}

// The grid is rectangular, so its width is that of the largest group: counts 2 and 5 give 5, and
// an empty list gives 0. Smaller groups therefore have unused cells, which is why callers check a
// port against its own group's count.
std::uint16_t Patcher::maxCount(const std::vector<_PortInfo>& groups) const
{
    std::uint16_t most = 0;
    for (const _PortInfo& info : groups)
        most = std::max(most, info.count);
    return most;
}

// ---- life

void Patcher::makeModel()
{
    // The factors are widened to 64 bits so that the products cannot wrap: each is below 2^16, and
    // the group counts are tested before anything is multiplied. For 16 source groups of 64 ports
    // and 32 sink groups of 64 ports there are 32768 leaves and 2097152 statuses, within both
    // limits.
    const std::uint64_t s = m_sourceGroups.size();
    const std::uint64_t p = maxCount(m_sourceGroups);
    const std::uint64_t k = m_sinkGroups.size();
    const std::uint64_t q = maxCount(m_sinkGroups);
    if (s > 0xFFFE || k > 0xFFFE || s * p * k > MaxStatusLeaves || s * p * k * q > MaxStatusBytes)
        return;
    m_model =
        new StreamModel(getEventPortManager(), m_streamType, static_cast<std::uint16_t>(s),
                        static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(q));
    // Set only for a model built here; a client that finds a shared one leaves it false, and
    // notifiesDirectly depends on the difference.
    m_ownsModel = true;
}

Patcher::Patcher(EvtSrv::EventPortManager* manager, std::uint32_t streamType, std::vector<_PortInfo>& sourceGroups,
                 std::vector<_PortInfo>& sinkGroups)
    : EvtSrv::EventPort(manager)
    , m_streamType(streamType)
{
    // Swapped before any check, so the caller's vectors come back empty even if no model is made.
    // makeModel sizes the grid from the members, so this has to come first.
    m_sourceGroups.swap(sourceGroups);
    m_sinkGroups.swap(sinkGroups);
    if (!nameable(streamType))
        return;
    makeModel();
    if (m_model == nullptr)
        return;
    if (m_model->startAsServer(StreamModelNameTable[streamType], false, nullptr) != ModelSrv::ModelRes_Success) {
        ModelSrv::ModelRoot::releaseModel(m_model);
        m_model = nullptr;
        m_ownsModel = false;
        return;
    }
    // Published last: a client that can reach this port by name finds declarations that are
    // complete and a model that has already started.
    makePublic(PatcherPortNameTable[streamType], nullptr);
}

Patcher::Patcher(EvtSrv::EventPortManager* manager, std::uint32_t streamType)
    : EvtSrv::EventPort(manager)
    , m_streamType(streamType)
{
    if (!nameable(streamType))
        return;
    // Filled by receiveConnection of the server patcher during connect. The declarations must be
    // known before a model is built, since makeModel takes its dimensions from them.
    MemoryHolder reply;
    if (EvtSrv::EventPort::connect(PatcherPortNameTable[streamType], nullptr, nullptr, &reply,
                                   EvtSrv::ConBehave_Void) != StrmRes_Success)
        return;
    reply.rewind();
    if (!readDeclarations(reply, m_sourceGroups, m_sinkGroups)) {
        // Ends the connection that has just been made, so that a client without a model does not
        // stay attached to the server patcher.
        EvtSrv::EventPort::disconnect(nullptr, nullptr);
        return;
    }
    // Another patcher of the same manager may already mirror this model. If the root found is a
    // StreamModel it is used as it is, with m_ownsModel left false; otherwise it is released and a
    // mirror is built from the declarations.
    ModelSrv::ModelRoot* found = ModelSrv::ModelRoot::getModelClientProxy(manager, StreamModelNameTable[streamType]);
    if (auto* shared = dynamic_cast<StreamModel*>(found)) {
        m_model = shared;
        return;
    }
    ModelSrv::ModelRoot::releaseModel(found);
    makeModel();
    if (m_model != nullptr &&
        m_model->startAsClient(StreamModelNameTable[streamType], ModelSrv::ModelRoot::CachePeriod_Stop, 0) !=
            ModelSrv::ModelRes_Success) {
        ModelSrv::ModelRoot::releaseModel(m_model);
        m_model = nullptr;
        m_ownsModel = false;
    }
    // Covers both a grid refused by makeModel and a mirror that failed to start.
    if (m_model == nullptr)
        EvtSrv::EventPort::disconnect(nullptr, nullptr);
}

Patcher::~Patcher()
{
    // Both calls must run while m_model is still set, because they return at once without it and
    // the owned ports are deleted only in removeGroup. Called from a destructor, removeGroup
    // reaches Patcher's own notifyRemoveGroup, not an override in a derived class.
    unsubscribeGroup(false, 0);
    removeGroup(false, 0);
    if (m_model == nullptr)
        return;
    // The updater is a member: the model (which may outlive this patcher
    // when another one shares it) must not keep or delete it.
    for (std::uint16_t s = 0; s < m_model->getSourceGroupSum(); ++s) {
        SrcGrp* group = m_model->getChild(s);
        for (std::uint16_t j = 0; j < group->getChildSum(); ++j) {
            SrcPort* port = group->getChild(j);
            for (std::uint16_t k = 0; k < port->getChildSum(); ++k)
                port->getChild(k)->detachEverywhere(&m_updater);
        }
    }
    // Released only after the walk above, which still needs the tree.
    ModelSrv::ModelRoot::releaseModel(m_model);
}

// ---- protocol

std::uint32_t Patcher::receiveConnection(const char* clientName, MemoryHolder* request, MemoryHolder* reply)
{
    const std::uint32_t result = EvtSrv::EventPort::receiveConnection(clientName, request, reply);
    if (reply != nullptr) {
        // Drops whatever the base class put into the reply, because the client starts reading at
        // the count of source groups.
        reply->clear();
        writeDeclarations(*reply, m_sourceGroups, m_sinkGroups);
    }
    return result;
}

// Only runs the hooks: the sender keeps its ports itself, and no PortGroup record is made here.
// Event 1 carrying sink 1, group 5 and count 3 becomes notifyAddPort(true, 5, 3).
std::uint32_t Patcher::receiveMain(const char*, std::uint32_t eventType, MemoryHolder* request, MemoryHolder*)
{
    // Relies on the remove event having the highest number of the three; a new event type needs
    // this bound and the branches below changed together.
    if (eventType > EvtTyp_Stream_Remove_Group)
        return StrmRes_DoNothing;
    unsigned char sink = 0;
    std::uint16_t groupId = 0;
    std::uint16_t count = 0;
    // The operands are evaluated from left to right, which gives the read order of the payload. A
    // removal carries no count, so none is asked for; a request that is too short returns before
    // any hook has run.
    if (request == nullptr || !EvtSrv::readByte(*request, sink) || !EvtSrv::readUShort(*request, groupId) ||
        (eventType != EvtTyp_Stream_Remove_Group && !EvtSrv::readUShort(*request, count)))
        return StrmRes_UnknownError;
    if (eventType == EvtTyp_Stream_Add_Group)
        notifyAddGroup(sink != 0, groupId, count);
    else if (eventType == EvtTyp_Stream_Add_Port)
        notifyAddPort(sink != 0, groupId, count);
    else
        notifyRemoveGroup(sink != 0, groupId);
    return StrmRes_Success;
}

bool Patcher::notifiesDirectly() const
{
    // Both tests are needed: a client that built its own mirror also has m_ownsModel set, and a
    // patcher using a shared model must still send events, whatever isServer answers.
    return m_model != nullptr && m_model->isServer() && m_ownsModel;
}

std::uint32_t Patcher::tellServer(std::uint32_t eventType, bool sink, std::uint16_t groupId, std::uint16_t count,
                                  bool withCount)
{
    // The order of the writes must match the reads in receiveMain, including the count that is
    // left out for a removal.
    MemoryHolder event;
    EvtSrv::writeByte(event, sink ? 1 : 0);
    EvtSrv::writeUShort(event, groupId);
    if (withCount)
        EvtSrv::writeUShort(event, count);
    return sendServerPort(eventType, &event, nullptr, EvtSrv::EvtBehave_Void);
}

// ---- updaters

void Patcher::attach(int source, std::uint16_t port)
{
    // Watches one row of the grid: a source port has one PortStatuses leaf per sink group, and
    // ModelPartIndex_All covers the sink ports within each. With 3 sink groups, one call registers
    // the updater up to 3 times.
    for (std::size_t k = 0; k < m_sinkGroups.size(); ++k)
        if (PortStatuses* statuses =
                m_model->getStatuses(static_cast<std::uint16_t>(source), port, static_cast<std::uint16_t>(k)))
            statuses->addUpdater(&m_updater, false, ModelSrv::ModelPartIndex_All);
}

// Walks the same leaves as attach. The declarations do not change after construction, so the same
// indexes lead to the same leaves.
void Patcher::detach(int source, std::uint16_t port)
{
    for (std::size_t k = 0; k < m_sinkGroups.size(); ++k)
        if (PortStatuses* statuses =
                m_model->getStatuses(static_cast<std::uint16_t>(source), port, static_cast<std::uint16_t>(k)))
            statuses->removeUpdater(&m_updater, false);
}

// Watches one column instead: the leaf of this sink group under every declared source port. The
// loop stops at each group's own count, leaving out the unused cells of the rectangular grid.
void Patcher::attachSinkGroup(int sinkIndex)
{
    for (std::size_t s = 0; s < m_sourceGroups.size(); ++s)
        for (std::uint16_t j = 0; j < m_sourceGroups[s].count; ++j)
            if (PortStatuses* statuses =
                    m_model->getStatuses(static_cast<std::uint16_t>(s), j, static_cast<std::uint16_t>(sinkIndex)))
                statuses->addUpdater(&m_updater, false, ModelSrv::ModelPartIndex_All);
}

// Its loops must stay the same as those of attachSinkGroup, or registrations would be left behind.
void Patcher::detachSinkGroup(int sinkIndex)
{
    for (std::size_t s = 0; s < m_sourceGroups.size(); ++s)
        for (std::uint16_t j = 0; j < m_sourceGroups[s].count; ++j)
            if (PortStatuses* statuses =
                    m_model->getStatuses(static_cast<std::uint16_t>(s), j, static_cast<std::uint16_t>(sinkIndex)))
                statuses->removeUpdater(&m_updater, false);
}

void Patcher::clearStatuses(int source, std::uint16_t port, int sinkIndex)
{
    PortStatuses* statuses =
        m_model->getStatuses(static_cast<std::uint16_t>(source), port, static_cast<std::uint16_t>(sinkIndex));
    if (statuses == nullptr)
        return;
    const unsigned char off = 0;
    // Writes only where the status reads 1, so no write is made for ports that were not connected.
    for (std::uint16_t i = 0; i < m_sinkGroups[sinkIndex].count; ++i) {
        unsigned char value = 0;
        if (statuses->get(&value, i, false) == ModelSrv::ModelRes_Success && value == 1)
            statuses->set(&off, i, false);
    }
}

// The position is recovered from the tree: the part's id is the sink group index, its parent's id
// the source port and its grandparent's id the source group index. If source entry 0 is group 3
// and sink entry 2 is group 6, value 1 at leaf 2 of port 1 with index 4 becomes notifyConnect(3,
// 1, 6, 4). Values other than 0 and 1 are ignored.
void Patcher::PatcherUpdater::update(ModelSrv::ModelPart* part, const unsigned char& value, std::uint16_t index)
{
    ModelSrv::ModelPart* port = part != nullptr ? part->getParentNode() : nullptr;
    ModelSrv::ModelPart* group = port != nullptr ? port->getParentNode() : nullptr;
    if (group == nullptr)
        return;
    const std::uint16_t s = group->getId();
    const std::uint16_t k = part->getId();
    // The ids come from the model and the vectors from the declarations, so the indexes are
    // checked before they are used.
    if (s >= m_patcher->m_sourceGroups.size() || k >= m_patcher->m_sinkGroups.size())
        return;
    const std::uint16_t sourceGroupId = m_patcher->m_sourceGroups[s].groupId;
    const std::uint16_t sinkGroupId = m_patcher->m_sinkGroups[k].groupId;
    if (value == 1)
        m_patcher->notifyConnect(sourceGroupId, port->getId(), sinkGroupId, index);
    else if (value == 0)
        m_patcher->notifyDisconnect(sourceGroupId, port->getId(), sinkGroupId, index);
}

// ---- groups

Patcher::PortGroup* Patcher::findRecord(bool sink, std::uint16_t groupId)
{
    // At most one record exists per pair of kind and id, because addGroup removes an earlier one.
    // A source group and a sink group may share an id.
    for (auto& record : m_portGroups)
        if (record->sink == sink && record->groupId == groupId)
            return record.get();
    return nullptr;
}

std::uint32_t Patcher::addGroup(bool sink, std::uint16_t groupId, const std::vector<StreamPort*>& ports, bool ownsPorts)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    // Group 0 stands for every group and a group without a name has no port
    // names: both are refused before the patcher takes the ports.
    if (groupId == 0 || makeStreamPortName(m_streamType, groupId, 0, sink).empty() ||
        std::find(ports.begin(), ports.end(), nullptr) != ports.end())
        return StrmRes_InvalidId;
    // A second offer of the same group replaces the first: its statuses are cleared and its ports
    // deleted if they were owned. When there was none this does nothing, so the result is not
    // needed.
    removeGroup(sink, groupId);

    auto record = std::make_unique<PortGroup>();
    record->sink = sink;
    record->groupId = groupId;
    record->ports = ports;
    record->ownsPorts = ownsPorts;
    for (std::size_t j = 0; j < ports.size(); ++j)
        record->names.push_back(makeStreamPortName(m_streamType, groupId, static_cast<std::uint16_t>(j), sink));
    // Moving the unique_ptr into the list does not move the PortGroup, so this reference stays
    // valid.
    PortGroup& group = *record;
    m_portGroups.push_back(std::move(record));

    if (sink) {
        for (std::size_t j = 0; j < group.ports.size(); ++j)
            group.ports[j]->makePublic(group.names[j].c_str(), nullptr);
    } else {
        const int source = indexOf(m_sourceGroups, groupId);
        if (source < 0)
            return StrmRes_InvalidId;
        for (std::size_t j = 0; j < group.ports.size(); ++j) {
            attach(source, static_cast<std::uint16_t>(j));
            group.ports[j]->setGroupId(groupId);
        }
        m_model->flush(0);
    }
    const auto count = static_cast<std::uint16_t>(group.ports.size());
    // The server runs the hook itself. A client only sends the event, so the hook runs in the
    // server patcher and the caller gets the result of the sending.
    if (notifiesDirectly()) {
        notifyAddGroup(sink, groupId, count);
        return StrmRes_Success;
    }
    return tellServer(EvtTyp_Stream_Add_Group, sink, groupId, count, true);
}

std::uint32_t Patcher::addPort(bool sink, std::uint16_t groupId, StreamPort* port)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    PortGroup* group = findRecord(sink, groupId);
    // Keeps the index and the count within 16 bits: the last port that can be added gets index
    // 0xFFFE and makes the count 0xFFFF.
    if (group == nullptr || port == nullptr || group->ports.size() >= 0xFFFF)
        return StrmRes_InvalidId;
    // Taken before the push, so a group of 3 ports gives the new one index 3 and reports a count
    // of 4. The port falls under the group's ownsPorts setting.
    const auto index = static_cast<std::uint16_t>(group->ports.size());
    group->ports.push_back(port);
    // A deque leaves its elements in place when one is added at the end, so the name pointers
    // handed out earlier stay valid; a vector could move them.
    group->names.push_back(makeStreamPortName(m_streamType, groupId, index, sink));
    if (sink) {
        port->makePublic(group->names.back().c_str(), nullptr);
    } else {
        const int source = indexOf(m_sourceGroups, groupId);
        if (source < 0)
            return StrmRes_InvalidId;
        attach(source, index);
        port->setGroupId(groupId);
        m_model->flush(0);
    }
    const auto count = static_cast<std::uint16_t>(group->ports.size());
    if (notifiesDirectly()) {
        notifyAddPort(sink, groupId, count);
        return StrmRes_Success;
    }
    return tellServer(EvtTyp_Stream_Add_Port, sink, groupId, count, true);
}

std::uint32_t Patcher::removeGroup(bool sink, std::uint16_t groupId)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    // Remains StrmRes_DoNothing when no record matches. On a client the result of sending replaces
    // it, and with group id 0 the last group sent decides.
    std::uint32_t result = StrmRes_DoNothing;
    for (auto it = m_portGroups.begin(); it != m_portGroups.end();) {
        PortGroup& group = **it;
        if (groupId != 0 && (group.groupId != groupId || group.sink != sink)) {
            ++it;
            continue;
        }
        result = StrmRes_Success;
        if (group.sink) {
            // The sinks lose their public names first; clearing their column afterwards tells the
            // watching patchers to disconnect.
            for (StreamPort* port : group.ports)
                port->makeLocal(nullptr);
            const int sinkIndex = indexOf(m_sinkGroups, group.groupId);
            if (sinkIndex >= 0)
                for (std::size_t s = 0; s < m_sourceGroups.size(); ++s)
                    for (std::uint16_t j = 0; j < m_sourceGroups[s].count; ++j)
                        clearStatuses(static_cast<int>(s), j, sinkIndex);
        } else {
            // The ports drop their connections and the updater is detached before the statuses are
            // cleared, so the zeros written below do not come back through these registrations.
            // Other watchers still see them.
            for (StreamPort* port : group.ports)
                port->disconnect(nullptr, nullptr);
            const int source = indexOf(m_sourceGroups, group.groupId);
            if (source >= 0) {
                // Detached exactly where addGroup and addPort attached.
                for (std::size_t j = 0; j < group.ports.size(); ++j)
                    detach(source, static_cast<std::uint16_t>(j));
                // Clears every declared port of the group, even when fewer were offered.
                for (std::uint16_t j = 0; j < m_sourceGroups[source].count; ++j)
                    for (std::size_t k = 0; k < m_sinkGroups.size(); ++k)
                        clearStatuses(source, j, static_cast<int>(k));
            }
        }
        if (group.ownsPorts)
            for (StreamPort* port : group.ports)
                delete port;
        // Emptied before the flush: an update arriving while the record is still listed finds no
        // port at its index in notifyConnect or notifyDisconnect and returns, instead of using a
        // deleted port.
        group.ports.clear();
        m_model->flush(0);
        if (notifiesDirectly())
            notifyRemoveGroup(group.sink, group.groupId);
        else
            result = tellServer(EvtTyp_Stream_Remove_Group, group.sink, group.groupId, 0, false);
        // Erased last, because the notification above still reads the kind and id from the record.
        it = m_portGroups.erase(it);
        if (groupId != 0)
            break;
    }
    return result;
}

std::uint32_t Patcher::subscribeGroup(bool sink, std::uint16_t groupId)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    const int index = indexOf(sink ? m_sinkGroups : m_sourceGroups, groupId);
    // Only declared groups are watched, so that every subscription can be
    // taken back.
    if (groupId == 0 || index < 0)
        return StrmRes_InvalidId;
    // Makes repeated subscriptions harmless: the old registrations are taken back before new ones
    // are made, so one entry per group remains.
    unsubscribeGroup(sink, groupId);
    m_subscriptions.push_back({groupId, sink});
    if (sink) {
        attachSinkGroup(index);
    } else {
        for (std::uint16_t j = 0; j < m_sourceGroups[index].count; ++j)
            attach(index, j);
    }
    return StrmRes_Success;
}

std::uint32_t Patcher::unsubscribeGroup(bool sink, std::uint16_t groupId)
{
    // Unlike removeGroup, this reports success even when no subscription matched.
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
        if (groupId != 0 && (it->groupId != groupId || it->sink != sink)) {
            ++it;
            continue;
        }
        // The kind is taken from the entry and not from the argument, since group id 0 goes
        // through sources and sinks alike.
        const int index = indexOf(it->sink ? m_sinkGroups : m_sourceGroups, it->groupId);
        if (index >= 0) {
            if (it->sink) {
                detachSinkGroup(index);
            } else {
                for (std::uint16_t j = 0; j < m_sourceGroups[index].count; ++j)
                    detach(index, j);
            }
        }
        it = m_subscriptions.erase(it);
        if (groupId != 0)
            break;
    }
    return StrmRes_Success;
}

// ---- statuses

std::uint32_t Patcher::locate(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                              std::uint16_t sinkPort, int& source, int& sinkIndex) const
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    source = indexOf(m_sourceGroups, sourceGroupId);
    sinkIndex = indexOf(m_sinkGroups, sinkGroupId);
    // Ports are checked against the declared count, not the width of the grid. With source groups
    // of 2 and 5 ports, port 3 of the first has a cell but is refused. The two indexes may be used
    // only on success.
    if (source < 0 || sinkIndex < 0 || sourcePort >= m_sourceGroups[source].count ||
        sinkPort >= m_sinkGroups[sinkIndex].count)
        return StrmRes_InvalidId;
    return StrmRes_Success;
}

std::uint32_t Patcher::setStatus(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                                 std::uint16_t sinkPort, unsigned char value)
{
    int source = -1;
    int sinkIndex = -1;
    const std::uint32_t found = locate(sourceGroupId, sourcePort, sinkGroupId, sinkPort, source, sinkIndex);
    if (found != StrmRes_Success)
        return found;
    PortStatuses* statuses =
        m_model->getStatuses(static_cast<std::uint16_t>(source), sourcePort, static_cast<std::uint16_t>(sinkIndex));
    if (statuses == nullptr)
        return StrmRes_InvalidId;
    // Only the status is written here. The port connection is made by the patcher that holds the
    // source port, so the caller need not own either port.
    return statuses->set(&value, sinkPort, false);
}

std::uint32_t Patcher::connect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                               std::uint16_t sinkPort)
{
    return setStatus(sourceGroupId, sourcePort, sinkGroupId, sinkPort, 1);
}

std::uint32_t Patcher::disconnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                                  std::uint16_t sinkPort)
{
    return setStatus(sourceGroupId, sourcePort, sinkGroupId, sinkPort, 0);
}

bool Patcher::isConnected(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                          std::uint16_t sinkPort)
{
    int source = -1;
    int sinkIndex = -1;
    // Every failure counts as not connected. The answer comes from the status and does not show
    // whether the port connection itself was opened.
    if (locate(sourceGroupId, sourcePort, sinkGroupId, sinkPort, source, sinkIndex) != StrmRes_Success)
        return false;
    PortStatuses* statuses =
        m_model->getStatuses(static_cast<std::uint16_t>(source), sourcePort, static_cast<std::uint16_t>(sinkIndex));
    unsigned char value = 0;
    return statuses != nullptr && statuses->get(&value, sinkPort, false) == ModelSrv::ModelRes_Success && value == 1;
}

std::uint32_t Patcher::getConnectSinkPorts(std::uint16_t sourceGroupId, std::uint16_t sourcePort,
                                           std::vector<_PortInfo>& out)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    const int source = indexOf(m_sourceGroups, sourceGroupId);
    if (source < 0 || sourcePort >= m_sourceGroups[source].count)
        return StrmRes_InvalidId;
    // Results follow the order of the declarations, then the port index. Statuses set at port 4 of
    // group 6 and port 0 of group 10 append {6, 4} and {10, 0}, if group 6 is declared first.
    for (std::size_t k = 0; k < m_sinkGroups.size(); ++k) {
        PortStatuses* statuses =
            m_model->getStatuses(static_cast<std::uint16_t>(source), sourcePort, static_cast<std::uint16_t>(k));
        for (std::uint16_t i = 0; statuses != nullptr && i < m_sinkGroups[k].count; ++i) {
            unsigned char value = 0;
            if (statuses->get(&value, i, false) == ModelSrv::ModelRes_Success && value == 1)
                out.push_back({m_sinkGroups[k].groupId, i});
        }
    }
    return StrmRes_Success;
}

std::uint32_t Patcher::getConnectSourcePorts(std::uint16_t sinkGroupId, std::uint16_t sinkPort,
                                             std::vector<_PortInfo>& out)
{
    if (m_model == nullptr)
        return StrmRes_CanNotConnect;
    const int sinkIndex = indexOf(m_sinkGroups, sinkGroupId);
    if (sinkIndex < 0 || sinkPort >= m_sinkGroups[sinkIndex].count)
        return StrmRes_InvalidId;
    // The reverse lookup has to visit the leaf of every declared source port and read one status
    // in each, so its cost grows with the number of source ports, not with the connections found.
    for (std::size_t s = 0; s < m_sourceGroups.size(); ++s)
        for (std::uint16_t j = 0; j < m_sourceGroups[s].count; ++j) {
            PortStatuses* statuses =
                m_model->getStatuses(static_cast<std::uint16_t>(s), j, static_cast<std::uint16_t>(sinkIndex));
            unsigned char value = 0;
            if (statuses != nullptr && statuses->get(&value, sinkPort, false) == ModelSrv::ModelRes_Success &&
                value == 1)
                out.push_back({m_sourceGroups[s].groupId, j});
        }
    return StrmRes_Success;
}

PortStatuses* Patcher::getStreamModelStatuses(std::uint16_t sourceGroupId, std::uint16_t sourcePort,
                                              std::uint16_t sinkGroupId)
{
    if (m_model == nullptr)
        return nullptr;
    const int source = indexOf(m_sourceGroups, sourceGroupId);
    const int sinkIndex = indexOf(m_sinkGroups, sinkGroupId);
    // No sink port is checked, because the result covers the whole sink group; a caller indexing
    // into it must keep to that group's declared count.
    if (source < 0 || sinkIndex < 0 || sourcePort >= m_sourceGroups[source].count)
        return nullptr;
    return m_model->getStatuses(static_cast<std::uint16_t>(source), sourcePort, static_cast<std::uint16_t>(sinkIndex));
}

// ---- hooks

void Patcher::notifyAddGroup(bool, std::uint16_t, std::uint16_t)
{
}

void Patcher::notifyAddPort(bool, std::uint16_t, std::uint16_t)
{
}

void Patcher::notifyRemoveGroup(bool, std::uint16_t)
{
}

void Patcher::notifyConnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                            std::uint16_t sinkPort)
{
    // Only a patcher holding the source port goes on. One that merely subscribed has no record and
    // returns here, unless an override does more.
    PortGroup* group = findRecord(false, sourceGroupId);
    if (group == nullptr || sourcePort >= group->ports.size())
        return;
    const std::string sinkName = makeStreamPortName(m_streamType, sinkGroupId, sinkPort, true);
    if (sinkName.empty())
        return;
    // The sink is reached by the name its own patcher published, so both sides must build it with
    // makeStreamPortName. For stream type 1, (3, 1, 6, 4) connects "Audio_Metronome_1_Src" to
    // "Audio_Channel_4_Snk". The sink name is a local string, so keepName supplies a pointer that
    // lasts.
    group->ports[sourcePort]->connect(keepName(sinkName), group->names[sourcePort].c_str(), nullptr, nullptr,
                                      EvtSrv::ConBehave_Void);
}

void Patcher::notifyDisconnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                               std::uint16_t sinkPort)
{
    PortGroup* group = findRecord(false, sourceGroupId);
    if (group == nullptr || sourcePort >= group->ports.size())
        return;
    const std::string sinkName = makeStreamPortName(m_streamType, sinkGroupId, sinkPort, true);
    if (sinkName.empty())
        return;
    // Names the one sink whose status was cleared, where removeGroup passes null when it gives up
    // the whole port.
    group->ports[sourcePort]->disconnect(keepName(sinkName), nullptr);
}

} // namespace StrmSrv
