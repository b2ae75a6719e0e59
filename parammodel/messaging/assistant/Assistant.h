#pragma once

// CMA::Assistant: the one engine object of an instrument connection. It owns
// the served model set, the updater sets that turn model changes into
// system-exclusive messages, the shared message buffer, the management and
// send tools, and it is the event port "Port_CoreModelandAssistant" through
// which clients reach the jobs.
//
// Threads: the engine starts no thread and takes no lock of its own except
// the output group's (GroupIdManagementTool). Models, tools and the shared
// buffers are not locked: every entry point (the receive operations, the
// mode changes, the port's events and the contents work's notices) runs
// under the port manager's lock (EvtSrv::EventPortManager::lock), as the
// content server's notices do on its worker; a caller that uses the
// Assistant from another thread (the editor core's GUI and receive threads)
// takes that lock around its calls.

#include "eventports/EventPort.h"
#include "parammodel/CoreModelServer.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/assistant/ContentsWork.h"
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/BankSelectManagementTool.h"
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/KilnMonitorManagementTool.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace EvtSrv {
class EventPortManager;
} // namespace EvtSrv

namespace StmcSrv {
class StateMachine;
} // namespace StmcSrv

namespace CMA {

class JobReceiver;
class JobTools;
struct PhysicalControllerMaps;
class ModelUpdaterSet;
class SendMessageBridge;
class SystemExclusiveHolder;

// The universal and maker messages the received dispatch compares with.
extern CVLCMA_API const std::uint8_t SYSEX_ADDRESS_GM_MODE_ON[6];
extern CVLCMA_API const std::uint8_t SYSEX_ADDRESS_IDENTITY_REQUEST[6];
extern CVLCMA_API const std::uint8_t SYSEX_ADDRESS_IDENTITY_REPLY[15];
extern CVLCMA_API const std::uint8_t SYSEX_ADDRESS_MASTER_VOLUME[8];
extern CVLCMA_API const std::uint8_t SYSEX_ADDRESS_FX_EDIT_MESSAGE[8];

// The public name of the engine's port.
inline constexpr const char* CmaEventPortName = "Port_CoreModelandAssistant";
// The sequencer client's port name.
inline constexpr const char* CmaToMmsEventPortName = "Port_CmaToMms";

class CVLCMA_API Assistant : public EvtSrv::EventPort {
public:
    using OwnerId = std::uint16_t;
    static constexpr std::uint32_t TgiMidiCommandBase = 0x01000000;
    static constexpr OwnerId OwnerId_PhysicalController = 7;

    // bridge must not be null; the state machines may be (the editor core
    // passes none) and are borrowed by the general-state tool. With
    // ownsBridge the Assistant deletes the bridge.
    Assistant(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec, SendMessageBridge* bridge,
              StmcSrv::StateMachine* general, StmcSrv::StateMachine* master, StmcSrv::StateMachine* remote,
              bool ownsBridge);
    ~Assistant() override;

    // ---- the send path
    SendMessageBridge* getSendMessageUnit() { return bridge; }
    SendMessageTools* getSendMessageTools() { return &sendTools; }
    // The buffer every updater builds its system-exclusive messages in.
    SysExMessageBuffer* getSysExBuffer() { return &sysExBuffer; }
    TGInterfaceBuffer& getTgiBuffer() { return sendTools.getTgiBuffer(); }
    TGInterfaceBuffer& getVoiceTgiBuffer() { return sendTools.getVoiceTgiBuffer(); }
    TGInterfaceBuffer& getWaveformTgiBuffer() { return sendTools.getWaveformTgiBuffer(); }

    // ---- the models (the served set's)
    CoreModelServer* getCoreModel() { return &coreModel; }
    MultiParameterModel* getMultiModel() { return coreModel.getMultiModel(); }
    VoiceParameterModel* getVoiceModel(std::uint16_t part) { return coreModel.getVoiceModel(part); }
    VoiceParameterModel* getMetronomeModel(std::uint16_t part) { return coreModel.getMetronomeModel(part); }
    VoiceParameterModelMap* getVoiceModels() { return coreModel.getVoiceModels(); }
    WaveParameterModel* getWaveformModel() { return coreModel.getWaveformModel(); }
    ArpeggioParameterModel* getArpeggioModel() { return coreModel.getArpeggioModel(); }
    SystemParameterModel* getSystemModel() { return coreModel.getSystemModel(); }
    MasterParameterModel* getMasterModel() { return coreModel.getMasterModel(); }
    RemoteParameterModel* getRemoteModel() { return coreModel.getRemoteModel(); }
    AdditionalParameterModel* getAdditionalModel() { return coreModel.getAdditionalModel(); }
    InsertionUnitManagementTool* getInsertionUnitTool() { return coreModel.getInsertionUnitTool(); }

    // ---- the tools
    GeneralStateManagementTool* getGeneralStateTool() { return &generalState; }
    ActionStateManagementTool* getActionStateTool() { return &actionState; }
    GroupIdManagementTool* getGroupIdTool() { return &groupIds; }
    RecevedMidiCtrlManagementTool* getReceivedControlTool() { return &receivedControl; }
    DeviceIdManagementTool* getDeviceIdTool() { return &deviceId; }
    // The handler tree of received parameter changes and requests.
    SystemExclusiveHolder* getSystemExclusiveHolder() { return sysExHolder.get(); }

    // ---- pending bank selects: the ones the channel messages use (attached
    // to the blocks whose program number ends them) and the ones the
    // received system-exclusive handlers use (not attached). Parts beyond
    // the tools' 16 get null.
    static constexpr std::uint16_t BankSelectPartSum = 16;
    BankSelectManagementTool* getVoiceBankSelectTool() { return &voiceBankSelect; }
    BankSelectManagementTool* getSysExVoiceBankSelectTool() { return &sysExVoiceBankSelect; }
    PartBankSelectManagementTool* getPartBankSelectTool(std::uint16_t part)
    {
        return part < BankSelectPartSum ? &partBankSelects[part] : nullptr;
    }
    PartBankSelectManagementTool* getSysExPartBankSelectTool(std::uint16_t part)
    {
        return part < BankSelectPartSum ? &sysExPartBankSelects[part] : nullptr;
    }
    PerfBankSelectManagementTool* getPerfBankSelectTool() { return &perfBankSelect; }

    // ---- the jobs. The Assistant owns (and deletes) the receivers of the
    // job-receive holder and of the reflect list; the bulk receivers belong to
    // whoever appends them.
    std::vector<JobReceiver*>* getJobReceiveHolder() { return &jobReceiveHolder; }
    std::vector<JobReceiver*>* getBulkReceiver() { return &bulkReceivers; }
    // The toolbox every job shares.
    JobTools* getJobTools() { return jobTools.get(); }
    // The engine's client of the content server (unconnected when the port
    // manager has no server).
    ContSrv::Work* getWork() { return &contentsWork; }
    // Appends the first receiver bound to eventType (reflect receivers,
    // then the job holder, then the bulk receivers) and answers true; false
    // when none is.
    bool getJobReceiver(std::uint32_t eventType, std::vector<JobReceiver*>& found);
    // The port's event handler: offers the event to the reflect receivers,
    // the bulk receivers and the job holder in that order; the taker's
    // result goes into the reply's first cell (JOB::Result_DoNothing when
    // none takes it). A job of the holder is framed by the editor state's
    // dialog result: Execute 0 before, 1 after success, 2 after an error.
    // EvtRes_Success when a receiver took the event, else EvtRes_DoNothing.
    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    // The first client that connects as "Port_CmaToMms" is the sequencer:
    // the program-change rules and the jobs reach it through this port from
    // then on. Another client under that name changes nothing.
    std::uint32_t receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override;
    // Client indexes move up when an earlier client leaves: the sequencer's
    // is looked up again, and when the sequencer itself has left, voices
    // load directly again.
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;
    // The sequencer client's port (this engine) once it has connected, else
    // null; its client index.
    EvtSrv::EventPort* getSequencerPort() const { return sequencerPort; }
    std::uint32_t getSequencerClientIndex() const { return sequencerClientIndex; }

    // ---- output group (thread-safe per call)
    void suspendOutputMidi(std::uint16_t groupId) { groupIds.suspendGroupId(groupId); }
    void resumeOutputMidi() { groupIds.resumeGroupId(); }
    std::uint16_t currentGroupId() const { return groupIds.currentGroupId(); }

    // The owner id of a message's source (its output group id), and the
    // tone-generator command word that carries it.
    static OwnerId ownerIdFromGroupId(std::uint16_t groupId);
    static std::uint32_t tgiMidiCommand(std::uint16_t groupId)
    {
        return TgiMidiCommandBase | ownerIdFromGroupId(groupId);
    }
    static std::uint32_t getTgiMidiCommand(std::uint16_t groupId) { return tgiMidiCommand(groupId); }
    static std::uint32_t tgiMidiCommandOfPhyController() { return TgiMidiCommandBase | OwnerId_PhysicalController; }

    // ---- state
    std::uint32_t currentState() const { return generalState.currentState(); }
    std::uint32_t currentGeneralState() const { return generalState.currentState(); }
    bool isStateVoice() const { return generalState.isStateVoice(); }
    bool isStatePerformance() const { return generalState.isStatePerformance(); }
    bool isStateMulti() const { return generalState.isStateMulti(); }
    bool isStateDemo() const { return generalState.isStateDemo(); }
    bool isStateMaster() const { return generalState.isStateMaster(); }
    bool isStateRemote() const { return generalState.isStateRemote(); }
    bool isDeviceIdOn() const { return deviceId.isDeviceIdOn(); }
    std::uint8_t deviceNumberSetting() const { return deviceId.deviceNumberSetting(); }
    std::uint8_t sysExDeviceNumber() const { return deviceId.sysExDeviceNumber(); }
    std::uint16_t receivedCurrentPart() const { return receivedControl.receivedCurrentPart(); }
    bool ownsBridge() const { return ownsSendBridge; }

    // Switches the multi's correcting rules, the effect blocks' type link and
    // the program changes off and on together (a multi is loaded with them
    // off, so that the stored values stay as they come). Switching on asks
    // the five multi effect blocks' updaters to initialise, so that they see
    // the current values.
    void enableMultiParamCorrectAndProgramChange(bool on);

    // ---- the nine model updater sets
    void initUpdaters();
    void deleteUpdaters();

    // ---- mode transitions, for the owner of the state machines (the
    // editor core calls changeState when it switches to Voice or Multi).

    // Brings models and output into line with a new general mode: leaves
    // the old one, stores the new one, enters it (under output group 40);
    // then, unless this was the first mode after the start state, tells the
    // sequencer client (when connected) to stop. Nothing for the current
    // mode. The second argument is not used.
    void changeState(std::uint32_t state, std::uint32_t unused);
    // Master mode on or off (under output group 40): leaving runs only on
    // On -> Off; entering runs on every change to On.
    void changeStateMaster(std::uint32_t state, std::uint32_t unused);
    // Store the state, nothing else.
    void changeStateRemote(std::uint32_t state, std::uint32_t unused);
    void changeStateAudio(std::uint32_t state, std::uint32_t unused);
    void changeStateRunning(std::uint32_t state, std::uint32_t unused);
    // Asks the general machine for the mode that waited for master mode to
    // end (StateRes_DoNothing when none did).
    std::uint32_t changeCacheStateToManager(bool unused);

    // ---- received system-exclusive messages (always ModelRes_Success)

    // One complete message that is not a bulk dump, applied under the
    // output group of its source (sourceType); extra goes to the universal
    // messages only. Parameter changes and requests reach the handler tree
    // with their length: a message too short for what is read is refused.
    std::uint32_t receiveSystemExclusive(std::uint32_t length, const std::uint8_t* message, std::uint16_t sourceType,
                                         std::uint8_t extra);
    // The universal messages: GM system on, identity request, master
    // volume; any other message changes nothing.
    std::uint32_t receiveSystemExclusiveOtherThanCorvel(std::uint32_t length, const std::uint8_t* message,
                                                        std::uint16_t sourceType, std::uint8_t extra);

    // ---- the two effect-meter monitors (0 and 1)
    KilnMonitorManagementTool* getKilnMonitor(std::uint16_t index)
    {
        return index < KilnMonitorSum ? kilnMonitors[index].get() : nullptr;
    }
    // Polls each monitor whose Switch is on.
    void cycleKilnMonitoring();

    // ---- received channel messages, as if from the instrument. Channels
    // are 0-based (16 to 31: the second port's); the source type is also the
    // output group. ModelRes_Success: consumed; ModelRes_DoNothing: the
    // caller passes the message on.
    std::uint32_t receiveProgramChange(std::uint8_t channel, std::uint8_t program, std::uint16_t sourceType);
    std::uint32_t receiveNoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity,
                                std::uint16_t sourceType);
    std::uint32_t receiveNoteOff(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity,
                                 std::uint16_t sourceType);
    std::uint32_t receivePitchBend(std::uint8_t channel, std::uint8_t lsb, std::uint8_t msb, std::uint16_t sourceType);
    std::uint32_t receiveAfterTouch(std::uint8_t channel, std::uint8_t value);
    std::uint32_t receiveRealTimeMessage(std::uint8_t status, std::uint16_t sourceType);
    // A control change: as the physical controller its number is assigned
    // to, or by its fixed meaning; what neither takes goes to the tone
    // generator. Always ModelRes_Success; a channel above 15 is ignored.
    std::uint32_t receiveControlChange(std::uint8_t controller, std::uint8_t value, std::uint16_t sourceType,
                                       std::uint8_t channel);
    // The physical controllers and the registered-parameter tools.
    PhysicalControllerMaps* getPhysicalControllers() { return controllerMaps.get(); }
    // Bank select (control change 0, or 32 with lsb): remembered until the
    // program change of its channel. Always consumed.
    std::uint32_t receiveBankSelect(bool lsb, std::uint8_t value, std::uint16_t sourceType, std::uint8_t channel);

    // Received messages this engine does not handle.
    std::uint32_t receivePolyAfter(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    std::uint32_t receiveSystemCommon(const std::uint8_t* message, std::uint32_t length, std::uint16_t sourceType);

protected:
    // The per-model updater sets, in creation (and deletion) order.
    enum UpdaterSlot {
        Updater_Multi,
        Updater_Voice,
        Updater_Metronome,
        Updater_Waveform,
        Updater_Arpeggio,
        Updater_System,
        Updater_Master,
        Updater_Remote,
        Updater_Additional,
        UpdaterSlotSum
    };
    ModelUpdaterSet* updaterSet(UpdaterSlot slot) { return updaters[slot].get(); }

private:
    static constexpr std::uint16_t KilnMonitorSum = 2;

    void createJobTools(EvtSrv::EventPortManager* manager);
    // The job receivers, in their lists' order.
    void createJobs();
    // The master, remote and system jobs of both lists.
    void createMasterRemoteSystemJobs();
    // The channel messages' bank selects watch the program numbers that end
    // them: attached to their blocks after the updater sets, detached
    // first when the Assistant goes (the blocks must not delete them).
    void attachBankSelectTools();
    void detachBankSelectTools();
    // The model set's program-change and correcting rules, bound to the
    // reflect jobs that exist (a rule whose job is missing runs nothing).
    void createChangeUpdaters();
    // Hands the sequencer's port and index (none: null, 0) to the model
    // set's program-change rules and to the jobs.
    void handSequencerPort(EvtSrv::EventPort* port, std::uint32_t clientIndex);
    // Deletes the jobs of the holder and the reflect receivers, forgets the
    // bulk receivers (their owner deletes them) and deletes the toolbox.
    void deleteJobs();
    // The receiver bound to eventType in the Assistant's lists, or null.
    JobReceiver* findJob(std::uint32_t eventType);
    // Runs a job through the port's own dispatch, the request read from
    // its start.
    std::uint32_t postOwnEvent(std::uint32_t eventType, EvtSrv::MemoryHolder& request);
    // The construction steps after the updaters and rules.
    void setUpContentsWork();
    void createKilnMonitors();
    void initializeParts();
    void loadRemoteTemplate();
    void startAudio();

    // ---- mode work (AssistantModes.cpp)
    void leaveVoice();
    void enterVoice();
    void leavePerformance();
    void enterPerformance();
    void leaveMulti();
    void enterMulti();
    void enterMaster();
    void leaveMaster();
    // Reset all controllers and tuning of channel, and its part's
    // assignable switches.
    void resetControllers(std::uint8_t channel);
    // Runs the recall job of eventType through the port's own dispatch with
    // the keeping sub-operation (3), and the part as a 16-bit cell when
    // withPart.
    void recallKeepingEdit(std::uint32_t eventType, bool withPart = false, std::uint16_t part = 0);
    // A part's recall, only when a receiver is bound to the part recall's
    // code.
    void recallPartKeepingEdit(std::uint16_t part);
    // Tells the sequencer client to stop everything.
    void sendStopAll();

    // Members in construction order; destroyed in reverse.
    CoreModelServer coreModel;
    ContentsWork contentsWork;
    std::unique_ptr<ModelUpdaterSet> updaters[UpdaterSlotSum];
    SysExMessageBuffer sysExBuffer;
    GeneralStateManagementTool generalState{StmcSrv::StateTyp_GeneralMain};
    ActionStateManagementTool actionState;
    GroupIdManagementTool groupIds;
    RecevedMidiCtrlManagementTool receivedControl;
    DeviceIdManagementTool deviceId;
    BankSelectManagementTool voiceBankSelect;
    BankSelectManagementTool sysExVoiceBankSelect;
    PartBankSelectManagementTool partBankSelects[BankSelectPartSum];
    PartBankSelectManagementTool sysExPartBankSelects[BankSelectPartSum];
    PerfBankSelectManagementTool perfBankSelect;
    std::unique_ptr<SystemExclusiveHolder> sysExHolder;
    SendMessageBridge* bridge;
    SendMessageTools sendTools;
    std::vector<JobReceiver*> jobReceiveHolder;
    std::vector<JobReceiver*> reflectReceivers;
    std::vector<JobReceiver*> bulkReceivers;
    std::unique_ptr<JobTools> jobTools;
    std::unique_ptr<ModelKilnMeterTargets> kilnTargets;
    std::unique_ptr<KilnMonitorManagementTool> kilnMonitors[KilnMonitorSum];
    std::unique_ptr<PhysicalControllerMaps> controllerMaps;
    EvtSrv::EventPort* sequencerPort = nullptr;
    std::uint32_t sequencerClientIndex = 0;
    bool ownsSendBridge;
    bool madePublic = false;
};

} // namespace CMA
