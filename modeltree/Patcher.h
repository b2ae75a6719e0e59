#pragma once

// StrmSrv::Patcher: the patch bay of the stream service.
//
// Processes and components offer groups of stream ports as sources and
// sinks of one stream type and connect source ports to sink ports by
// number. The connection grid is a stream model (StreamModel.h) served by
// the server patcher and mirrored by client patchers; connect and
// disconnect set one status of it, the change reaches every patcher that
// watches the status, and the patcher that holds the source port opens or
// closes the event-port connection to the sink port, found by its public
// name (makeStreamPortName).
//
// Protocol with the server patcher (every item in a 4-byte slot):
//   connection reply: u32 S, S x {u16 group id, u16 port count}, then
//                     u32 K and the K sink groups the same way;
//   events 0 (group added) and 1 (port added): u8 sink, u16 group id,
//                     u16 the group's port count; event 2 (group removed):
//                     u8 sink, u16 group id. No reply.
//
// A patcher belongs to the thread of its event-port manager; with the
// direct carrier a connect runs the whole chain (model, updaters, port
// connections) inside the call.

#include "eventports/EventPort.h"
#include "eventports/ResultCodes.h"
#include "modeltree/ModelUpdater.h"
#include "modeltree/StreamModel.h"
#include "modeltree/StreamPort.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace StrmSrv {

// Names by number; a number outside a table has no name.
inline constexpr std::array<const char*, 3> StreamTypeNameTable = {"MIDI", "Audio", "Video"};
inline constexpr std::array<const char*, 37> GroupNameTable = {"Void",
                                                               "Sequencer_Track",
                                                               "Sequencer_Common",
                                                               "Metronome",
                                                               "Arpeggio",
                                                               "ArpeggioOut",
                                                               "Channel",
                                                               "Common",
                                                               "Part_Channel",
                                                               "Part_Common",
                                                               "Keyboard",
                                                               "Midi1_Channel",
                                                               "Midi1_Common",
                                                               "Midi2_Channel",
                                                               "Midi2_Common",
                                                               "Midi3_Channel",
                                                               "Midi3_Common",
                                                               "Midi4_Channel",
                                                               "Midi4_Common",
                                                               "Remote_Channel",
                                                               "Remote_Common",
                                                               "CtrlFunc1_Channel",
                                                               "CtrlFunc1_Common",
                                                               "CtrlFunc2_Channel",
                                                               "CtrlFunc2_Common",
                                                               "Knob_Channel",
                                                               "Knob_Common",
                                                               "Voice",
                                                               "Performance",
                                                               "Multi",
                                                               "Song",
                                                               "Pattern",
                                                               "SequencerEdit",
                                                               "Master",
                                                               "MasterZone",
                                                               "Sampling",
                                                               "KeyboardSelect"};
inline constexpr std::array<const char*, 3> StreamModelNameTable = {"Model_StreamMIDI", "Model_StreamAudio",
                                                                    "Model_StreamVideo"};
inline constexpr std::array<const char*, 3> PatcherPortNameTable = {"Port_PatcherMIDI", "Port_PatcherAudio",
                                                                    "Port_PatcherVideo"};
inline constexpr std::array<const char*, 2> StreamPortKindNameTable = {"Src", "Snk"};
static_assert(GroupNameTable.size() == 37, "group ids 0 to 36");

class CVLSYSSRV_API Patcher : public EvtSrv::EventPort {
public:
    // A group declaration {group id, port count}, or a connected port
    // {group id, port index} in the get...Ports results.
    struct _PortInfo {
        std::uint16_t groupId = 0;
        std::uint16_t count = 0;
        bool operator==(const _PortInfo&) const = default;
    };

    class CVLSYSSRV_API PatcherUpdater : public ModelSrv::ModelUpdater<unsigned char> {
    public:
        explicit PatcherUpdater(Patcher* patcher)
            : m_patcher(patcher)
        {
        }
        // A status changed: 1 connects, 0 disconnects (notifyConnect /
        // notifyDisconnect of the patcher).
        void update(ModelSrv::ModelPart* part, const unsigned char& value, std::uint16_t index) override;
        using ModelSrv::ModelUpdater<unsigned char>::update;

    private:
        Patcher* m_patcher;
    };

    // The server: takes the declarations over (the caller's vectors come
    // back empty), builds and serves the model and publishes itself under
    // PatcherPortNameTable[streamType]. A stream type without a name gives
    // a patcher without model.
    Patcher(EvtSrv::EventPortManager* manager, std::uint32_t streamType, std::vector<_PortInfo>& sourceGroups,
            std::vector<_PortInfo>& sinkGroups);
    // A client: connects to the server patcher, reads its declarations and
    // mirrors its model (sharing a root of the same name in its manager).
    // Without a server it has no model and refuses every operation with
    // StrmRes_CanNotConnect.
    Patcher(EvtSrv::EventPortManager* manager, std::uint32_t streamType);
    // Removes every subscription and group, detaches its updater from the
    // model and releases it.
    ~Patcher() override;
    Patcher(const Patcher&) = delete;
    Patcher& operator=(const Patcher&) = delete;

    using EvtSrv::EventPort::connect;
    using EvtSrv::EventPort::disconnect;

    // "<type>_<group>_<index>_<Src|Snk>"; "" for a stream type or group id
    // without a name.
    static std::string makeStreamPortName(std::uint32_t streamType, std::uint16_t groupId, std::uint16_t portIndex,
                                          bool sink);

    std::uint32_t receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override;
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;

    // Offers local ports as a group (ownership: the patcher deletes them
    // with the group). Sinks are made public under their names; sources get
    // the group id and watch their statuses.
    std::uint32_t addGroup(bool sink, std::uint16_t groupId, const std::vector<StreamPort*>& ports, bool ownsPorts);
    std::uint32_t addPort(bool sink, std::uint16_t groupId, StreamPort* port);
    // Group id 0: every group, whatever its kind.
    std::uint32_t removeGroup(bool sink, std::uint16_t groupId);
    // Watches a group without owning ports (through the notify hooks).
    std::uint32_t subscribeGroup(bool sink, std::uint16_t groupId);
    // Group id 0: every subscription.
    std::uint32_t unsubscribeGroup(bool sink, std::uint16_t groupId);

    // StrmRes_CanNotConnect without model; StrmRes_InvalidId for a group
    // that is not declared or a port index beyond its group's count (the
    // model untouched); else the result of setting the status.
    std::uint32_t connect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                          std::uint16_t sinkPort);
    std::uint32_t disconnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                             std::uint16_t sinkPort);
    bool isConnected(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                     std::uint16_t sinkPort);
    // Append (without clearing out) the ports connected to the given one.
    std::uint32_t getConnectSinkPorts(std::uint16_t sourceGroupId, std::uint16_t sourcePort,
                                      std::vector<_PortInfo>& out);
    std::uint32_t getConnectSourcePorts(std::uint16_t sinkGroupId, std::uint16_t sinkPort, std::vector<_PortInfo>& out);
    PortStatuses* getStreamModelStatuses(std::uint16_t sourceGroupId, std::uint16_t sourcePort,
                                         std::uint16_t sinkGroupId);

    StreamModel* getModel() const { return m_model; }
    bool ownsModel() const { return m_ownsModel; }
    std::uint32_t getStreamType() const { return m_streamType; }
    const std::vector<_PortInfo>& getSourceGroups() const { return m_sourceGroups; }
    const std::vector<_PortInfo>& getSinkGroups() const { return m_sinkGroups; }

    // Reads the connection reply's declarations; false (vectors empty) when
    // they do not fit the payload.
    static bool readDeclarations(EvtSrv::MemoryHolder& reply, std::vector<_PortInfo>& sourceGroups,
                                 std::vector<_PortInfo>& sinkGroups);
    static void writeDeclarations(EvtSrv::MemoryHolder& reply, const std::vector<_PortInfo>& sourceGroups,
                                  const std::vector<_PortInfo>& sinkGroups);

protected:
    static constexpr std::uint32_t EvtTyp_Stream_Add_Group = 0;
    static constexpr std::uint32_t EvtTyp_Stream_Add_Port = 1;
    static constexpr std::uint32_t EvtTyp_Stream_Remove_Group = 2;

    // Hooks; base: nothing (the server patcher hears every group change).
    virtual void notifyAddGroup(bool sink, std::uint16_t groupId, std::uint16_t portCount);
    virtual void notifyAddPort(bool sink, std::uint16_t groupId, std::uint16_t portCount);
    virtual void notifyRemoveGroup(bool sink, std::uint16_t groupId);
    // A status became 1 or 0: the local source port connects to or
    // disconnects from the sink port.
    virtual void notifyConnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                               std::uint16_t sinkPort);
    virtual void notifyDisconnect(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                                  std::uint16_t sinkPort);

private:
    struct PortGroup {
        bool sink = false;
        std::uint16_t groupId = 0;
        std::vector<StreamPort*> ports;
        std::deque<std::string> names; // stable: the port manager keeps the pointers
        bool ownsPorts = false;
    };
    struct Subscription {
        std::uint16_t groupId;
        bool sink;
    };

    // Index of groupId in the declarations, or -1.
    static int indexOf(const std::vector<_PortInfo>& groups, std::uint16_t groupId);
    std::uint16_t maxCount(const std::vector<_PortInfo>& groups) const;
    PortGroup* findRecord(bool sink, std::uint16_t groupId);
    // Checks the four numbers; on success the two declaration indexes.
    std::uint32_t locate(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                         std::uint16_t sinkPort, int& source, int& sinkIndex) const;
    std::uint32_t setStatus(std::uint16_t sourceGroupId, std::uint16_t sourcePort, std::uint16_t sinkGroupId,
                            std::uint16_t sinkPort, unsigned char value);
    void attach(int source, std::uint16_t port);
    void attachSinkGroup(int sinkIndex);
    void detach(int source, std::uint16_t port);
    void detachSinkGroup(int sinkIndex);
    void clearStatuses(int source, std::uint16_t port, int sinkIndex);
    std::uint32_t tellServer(std::uint32_t eventType, bool sink, std::uint16_t groupId, std::uint16_t count,
                             bool withCount);
    // A name the port manager may keep: stays valid as long as the patcher.
    const char* keepName(const std::string& name);
    bool notifiesDirectly() const;
    void makeModel();

    StreamModel* m_model = nullptr;
    bool m_ownsModel = false;
    std::uint32_t m_streamType;
    std::vector<_PortInfo> m_sourceGroups;
    std::vector<_PortInfo> m_sinkGroups;
    PatcherUpdater m_updater{this};
    std::vector<Subscription> m_subscriptions;
    std::list<std::unique_ptr<PortGroup>> m_portGroups;
    std::set<std::string> m_keptNames;
};

} // namespace StrmSrv
