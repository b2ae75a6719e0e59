#pragma once

// CMA::JobTools: the one toolbox that every job of an engine shares. It
// holds the engine's core model set, send tools, state tools, content work
// and port manager (all borrowed) and owns the compare buffers.
//
// Node records. The jobs keep whole parameter areas as content data made of
// node records, one after another with nothing between them:
//   length  4 bytes, most significant first: L
//   image   L bytes: the node's memory image for all indexes, copied byte
//           for byte (its 16- and 32-bit values stay little-endian)
// The readers trust nothing: a record needs 4 bytes for its length, a
// length within the rest of the data and, to be applied, equal to the
// target node's memory size. A record whose length does not fit the data is
// not consumed (the position stays at its start); one that fits the data
// but not the node is stepped over. Either way the node is left as it was
// and the data reports hasReadError().
//
// The length cell is one member shared by every job: two record operations
// on one JobTools must not run at the same time (the engine serialises its
// jobs).

#include "parammodel/WaveParameterModel.h"
#include "parammodel/cvlcma_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ContSrv {
class Data;
class DataFile;
class WaveformData;
class WaveformFile;
class Work;
} // namespace ContSrv

namespace EvtSrv {
class EventPort;
class EventPortManager;
} // namespace EvtSrv

namespace ModelSrv {
class ModelNode;
}

namespace CMA {

class ActionStateManagementTool;
class AdditionalParameterModel;
class ArpeggioParameterModel;
class CoreModel;
class MasterParameterModel;
class MultiParameterModel;
class RemoteParameterModel;
class SystemParameterModel;
class VoiceParameterModel;
class VoiceParameterModelMap;
class GeneralStateManagementTool;
class GroupIdManagementTool;
class RecevedMidiCtrlManagementTool;
class SendMessageTools;
class TemporaryCoreModel;

class CVLCMA_API JobTools {
public:
    static constexpr std::uint16_t CompareBufferParts = 16;
    static constexpr std::uint32_t CompareBufferCapacity = 992;

    JobTools(CoreModel* coreModel, SendMessageTools* sendTools, GeneralStateManagementTool* generalState,
             ActionStateManagementTool* actionState, GroupIdManagementTool* groupId,
             RecevedMidiCtrlManagementTool* receivedControl, ContSrv::Work* work, EvtSrv::EventPortManager* manager);
    virtual ~JobTools();

    JobTools(const JobTools&) = delete;
    JobTools& operator=(const JobTools&) = delete;

    CoreModel* getCoreModel() const { return coreModel; }
    SendMessageTools* getSendMessageTools() const { return messageTools; }
    GeneralStateManagementTool* getGeneralStateTool() const { return generalStateTool; }
    ActionStateManagementTool* getActionStateTool() const { return actionStateTool; }
    GroupIdManagementTool* getGroupIdTool() const { return groupIdTool; }
    RecevedMidiCtrlManagementTool* getReceivedControlTool() const { return receivedControlTool; }
    ContSrv::Work* getWork() const { return work; }
    EvtSrv::EventPortManager* getEventPortManager() const { return eventPortManager; }

    // ---- the models of the core model set, as it answers them
    MultiParameterModel* getMultiModel();
    // part 16 is the metronome voice.
    VoiceParameterModel* getVoiceModel(std::uint16_t part);
    VoiceParameterModelMap* getVoiceModels();
    VoiceParameterModel* getMetronomeModel();
    WaveParameterModel* getWaveformModel();
    ArpeggioParameterModel* getArpeggioModel();
    SystemParameterModel* getSystemModel();
    MasterParameterModel* getMasterModel();
    RemoteParameterModel* getRemoteModel();
    AdditionalParameterModel* getAdditionalModel();

    // Insertion units in use (the low 8 bits of the count), and whether
    // every unit is in use.
    std::uint8_t getNumberOfUsingInsUnit();
    bool checkNumberOfUsingInsUnit();

    // ==== contents (every operation answers a CMA::JOB::Result_... code
    // unless it says otherwise; without a work each content operation fails
    // with Result_UnknownError or null)

    // ReadWrite opens the path directly, any other mode through the work.
    ContSrv::DataFile* openContentDataFile(const char* path, std::uint32_t mode);
    // The content's data file in the work directory (also for a content
    // that has no file yet).
    ContSrv::DataFile* openContentDataFile(std::uint32_t type, std::uint32_t number, std::uint32_t mode);
    ContSrv::Data* catchContentData(ContSrv::DataFile* file);
    // Writes the data back (unless read-only) and frees it.
    std::uint32_t releaseContentData(ContSrv::DataFile* file, ContSrv::Data* data);
    std::uint32_t closeContentDataFile(ContSrv::DataFile* file);
    ContSrv::WaveformFile* openWaveformDataFile(std::uint32_t number, std::uint32_t mode);
    std::uint32_t closeWaveformDataFile(ContSrv::WaveformFile* file);
    ContSrv::WaveformData* catchWaveformData(ContSrv::WaveformFile* file);
    std::uint32_t releaseWaveformData(ContSrv::WaveformFile* file, ContSrv::WaveformData* data);

    // ---- content numbers
    // Voice: MSB << 16 | LSB << 8 | program.
    static std::uint32_t getVoiceContentNumber(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program);
    // By row of voiceBankSelTable (below 17); ContentNumber_Void beyond.
    static std::uint32_t getVoiceContentNumber(std::uint16_t bank, std::uint8_t program);
    // Performance: (LSB - 64) * 128 + program for the banks 3F 40 to 3F 43;
    // ContentNumber_Temporary for any other pair.
    static std::uint32_t getPerfContentNumber(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program);
    // By row of multiBankSelTable (below 4).
    static std::uint32_t getPerfContentNumber(std::uint16_t bank, std::uint8_t program);
    static std::uint32_t correctUserWaveformContentNumber(std::uint32_t number, bool flag);

    // ---- names: success also for an empty content (its empty name)
    std::uint32_t getVoiceContentName(std::uint32_t number, std::string& name);
    // user 1: user waveforms, 0: preset ones; anything else
    // Result_ArgumentError without asking the server.
    std::uint32_t getWaveformContentName(std::uint32_t number, std::uint8_t user, std::string& name);
    std::uint32_t getArpeggioContentName(std::uint32_t number, std::uint8_t user, std::string& name);
    // Numbers above 8191 are user arpeggios (number - 8192), the others
    // preset ones.
    std::uint32_t getArpeggioContentName(std::uint32_t number, std::string& name);
    // Without a name, name and categories come from the part's voice.
    std::uint32_t setVoiceContentName(std::uint32_t number, std::uint16_t part, const char* name, std::uint8_t main,
                                      std::uint8_t sub, std::uint8_t unused1, std::uint8_t unused2);
    // Without a name, name and categories come from the multi.
    std::uint32_t setPerformanceContentName(std::uint32_t number, const char* name, std::uint8_t main,
                                            std::uint8_t sub);
    std::uint32_t setTemplateName(std::uint32_t number, const char* name);
    std::uint32_t setMasterContentName(std::uint32_t number, const char* name);
    // 13 characters of the template name and 12 of the VSTi name (each from
    // the remote model when null), zero bytes as blanks.
    std::uint32_t setRemoteContentName(std::uint32_t number, const char* templateName, const char* vstiName);

    // ---- mixing voices and sample voices
    // Full memory shows bulk message 46 and answers Result_MixingVoiceFullError.
    std::uint32_t copyMixingVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceVoice,
                                  std::uint32_t destinationType, std::uint32_t destination,
                                  std::uint32_t destinationVoice);
    std::uint32_t copyMixingVoiceAll(std::uint32_t sourceType, std::uint32_t source, std::uint32_t destinationType,
                                     std::uint32_t destination);
    std::uint32_t removeMixingVoice(std::uint32_t type, std::uint32_t number, std::uint32_t voice);
    // Room for one more mixing voice; when full, message 46 with showMessage.
    std::uint32_t checkMixingVoiceStoreSpace(bool showMessage);
    std::uint32_t checkPresenceOfMixVoiceContent(std::uint32_t number);
    std::uint32_t setCurrentMultiNumber(std::uint32_t number);
    std::uint32_t checkCopyVoiceInMultiStore();
    std::uint32_t getLastSampleVoiceNumber(std::uint32_t& number);
    std::uint32_t setRelatedWaveformFile(std::uint32_t number, const std::vector<std::uint32_t>& waveforms);

    // ==== modes, output group and status bits

    std::uint32_t currentState() const;
    bool isStateVoice() const;
    bool isStatePerformance() const;
    bool isStateMulti() const;
    bool isStateDemo() const;
    bool isStateMaster() const;
    bool isStateRemote() const;

    std::uint16_t currentGroupId() const;
    void suspendOutputMidi(std::uint16_t groupId);
    // Group 39.
    void suspendOutputMidi();
    void resumeOutputMidi();

    // Pushes a group for its lifetime.
    class CVLCMA_API ScopedOutputGroup {
    public:
        ScopedOutputGroup(JobTools& tools, std::uint16_t groupId);
        ~ScopedOutputGroup();
        ScopedOutputGroup(const ScopedOutputGroup&) = delete;
        ScopedOutputGroup& operator=(const ScopedOutputGroup&) = delete;

    private:
        JobTools& tools;
    };

    // The port (and its client index) through which the sequencer client
    // is reached; a null port forgets it.
    void initMmsEventPort(EvtSrv::EventPort* port, std::uint32_t clientIndex)
    {
        mmsPort = port;
        mmsPortIndex = clientIndex;
    }
    bool isConnectMmsEventPort() const { return mmsPort != nullptr; }
    void sendMmsEventPortStopAllPlay() {}
    void sendMmsEventPortStopArpeggio() {}

    // Status bits (ActionStateManagementTool). A clear clears: a bit set
    // twice and cleared once is clear. The TGI forms empty their record
    // buffers afterwards; the master form keeps the master EQ and system
    // correcting updaters off while set; the remote form writes the editor
    // state's remote "Reflect Flag" (forced).
    void changeStatusSendTgiType(bool on);
    void changeStatusSendTgiTypeToWaveform(bool on);
    void changeStatusReflectMasterExecut(bool on);
    void changeStatusReflectRemoteExecut(bool on);
    void changeStatusReflectMultiExecut(bool on);
    void changeStatusReflectVoiceExecut(bool on);
    void changeStatusReflectWaveformExecut(bool on);
    bool isStatusSendTgiType() const;
    bool isStatusSendTgiTypeToWaveform() const;
    bool isStatusReflectMultiExecut() const;
    bool isStatusReflectVoiceExecut() const;
    bool isStatusReflectWaveformExecut() const;
    bool isStatusReflectMasterExecut() const;
    // One of the bits above by its value, with the same side effects.
    void changeStatus(std::uint32_t bit, bool on);

    // Sets a status bit for its lifetime, then puts back what it found (a
    // bit that was set stays set).
    class CVLCMA_API ScopedStatus {
    public:
        ScopedStatus(JobTools& tools, std::uint32_t bit);
        ~ScopedStatus();
        ScopedStatus(const ScopedStatus&) = delete;
        ScopedStatus& operator=(const ScopedStatus&) = delete;

    private:
        JobTools& tools;
        std::uint32_t bit;
        bool wasSet;
    };

    // ==== updater switches of the core model set (part and element are
    // not used)
    void enableRemoteChangeFromParamUpdate(bool on);
    void enableMasterProgramChangeFromParamUpdate(bool on);
    void enablePerfChangeFromParamUpdate(bool on);
    // Program change rules, then the voice common correction.
    void enableProgramChangeFromParamUpdate(std::uint16_t part, bool on);
    // Waveform change rules, then the voice element correction.
    void enableWaveformChangeFromParamUpdate(std::uint16_t part, std::uint16_t element, bool on);
    void enableMetronomeChangeFromParamUpdate(bool on);
    void enableCurrentNumberParamCorrect(bool on);
    void enableMasterChangeFromParamUpdate(bool) {}
    void enableMultiChangeFromParamUpdate(bool) {}
    void enableExecMultiPartVoiceConvertUpdater(bool) {}

    // ==== editor-state flags: a set writes 1 unless it is 1; a clear writes
    // 0 unless it is 0 (a compare mode 2 steps through 1).
    void setEditFlagToMulti();
    void setEditFlagToVoice(std::uint16_t part);
    void setEditFlagToMaster();
    void setEditFlagToRemote();
    void clearEditFlagToMulti();
    void clearEditFlagToVoice(std::uint16_t part);
    void clearEditFlagToMaster();
    void clearEditFlagToRemote();
    // Sets the editor state's "Compare State Flag" to 1 or 0; true.
    bool setCompareStateFlag(bool flag);

    // ==== switch-offs (plain sets: only switches that were on run their
    // updaters)
    void turnoffAllInsertionSwitch();
    void turnoffAllArpeggioSwitch();
    void turnoffMultiMuteSoloSwitch();
    void turnoffVoiceMuteSoloSwitch(std::uint16_t part);
    void turnoffAssignableFuncSwitch(std::uint16_t part);
    // Parts 0 to 4 only.
    void turnoffAssignableFuncSwitch();

    // ==== general-operate messages (70 00 xx): the stores only while the
    // editor's group 38 is current, the changes only in their mode.
    void sendSysExGeneralOperateStoreInformationMessage(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    void sendSysExGeneralOperateStoreSystem();
    void sendSysExGeneralOperateStoreMultiCurrent();
    void sendSysExGeneralOperateStoreMultiNumber(std::uint8_t number);
    void sendSysExGeneralOperateCopyMixVoice(std::uint8_t number);
    void sendSysExGeneralOperateChangeVoice();
    void sendSysExGeneralOperateChangeMulti();
    void sendSysExGeneralOperateChangePerf() {}
    void sendSysExGeneralOperateChangeDemo() {}
    void sendSysExGeneralOperateChangeMaster() {}

    // ==== tone-generator commands
    void storeTgBulkWaveform(std::uint8_t a, std::uint8_t b);
    void storeTgPresetWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    void storeTgUserWaveform(std::uint8_t a, std::uint8_t b, std::uint8_t unused);
    void sendTgBulkWaveform(std::uint16_t part);
    void sendTgBulkUserWaveform(std::uint8_t keybank, std::uint8_t number, const std::uint8_t* bytes);
    void sendBulkTriggerToNormalVoice(std::uint8_t part);
    void sendBulkTriggerToDrumVoice(std::uint8_t part);

    // The voice bulk command of the part (type 0 normal, 1 drum), then the
    // part parameters that follow the new voice and the physical
    // controllers; for part 16 (the metronome), or when tone-generator
    // sending is off, the command alone (resp. nothing).
    void storeTgBulkVoice(std::uint16_t part, std::uint8_t voiceType, bool unused);
    // With the type of the part's voice.
    void storeTgBulkVoice(std::uint16_t part, bool unused);

    // ---- part parameters that follow a voice (send: to the node's first
    // updater, nothing stored; set: a plain model set)
    void initPartParameterWithNormalVoiceChange(std::uint16_t part);
    void initPartParameterWithDrumVoiceChange(std::uint16_t part);
    void copyPartParamWithNormalVoiceChange(std::uint16_t part);
    void copyPartParamWithDrumVoiceChange(std::uint16_t part);
    void rewritePartParamWithNormalVoiceChange(std::uint16_t part);
    void rewritePartParamWithDrumVoiceChange(std::uint16_t part);
    void copyPartParamWithNormalVoiceStore(std::uint16_t part);
    void copyPartParamWithDrumVoiceStore(std::uint16_t part);
    // In Performance the common send scales the part's (x * y / 127).
    std::uint8_t getPartReverbSendLevel(std::uint16_t part);
    std::uint8_t getPartChorusSendLevel(std::uint16_t part);
    void initPhysicalControllerForVoiceMode(std::uint16_t part);
    void initPhysicalControllerForMultiMode();

    // Controller reset of one part (under group 40) or of all 16 channels.
    void changeoverControllerReset(std::uint16_t part, bool keep);
    void changeoverControllerReset(bool keep);

    // ==== temporary model sets

    // A set with the live models' counts; null when it cannot be made.
    TemporaryCoreModel* createTemporaryModel();
    static void destroyTemporaryModel(TemporaryCoreModel* model);
    // Each null for a null set.
    static MultiParameterModel* getTemporaryMultiModel(TemporaryCoreModel* model);
    static VoiceParameterModelMap* getTemporaryVoiceModels(TemporaryCoreModel* model);
    // Parts 0 to 15, 16 the metronome; null above.
    static VoiceParameterModel* getTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part);
    static VoiceParameterModel* getTemporaryMetronomeModel(TemporaryCoreModel* model);
    static WaveParameterModel* getTemporaryWaveformModel(TemporaryCoreModel* model);
    static ArpeggioParameterModel* getTemporaryArpeggioModel(TemporaryCoreModel* model);
    static SystemParameterModel* getTemporarySystemModel(TemporaryCoreModel* model);
    static MasterParameterModel* getTemporaryMasterModel(TemporaryCoreModel* model);
    static RemoteParameterModel* getTemporaryRemoteModel(TemporaryCoreModel* model);
    // Initialisers (plain sets); each answers the model, null for a null
    // set.
    static VoiceParameterModelMap* initTemporaryVoiceModels(TemporaryCoreModel* model);
    // Part 0 to 15 as a normal (normal set) or drum voice; null above 15.
    static VoiceParameterModel* initTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part, bool normal);
    static VoiceParameterModel* initTemporaryMetronomeModel(TemporaryCoreModel* model);
    // Also empties its part list.
    static WaveParameterModel* initTemporaryWaveformModel(TemporaryCoreModel* model);
    static SystemParameterModel* initTemporarySystemModel(TemporaryCoreModel* model);
    static MasterParameterModel* initTemporaryMasterModel(TemporaryCoreModel* model);
    static RemoteParameterModel* initTemporaryRemoteModel(TemporaryCoreModel* model);
    // Voice: insertion switches of parts 1 up off; Performance: of parts 4
    // up; both then switch audio-input part 0's insertion on.
    static MultiParameterModel* initTemporaryMultiModel(TemporaryCoreModel* model, std::uint32_t generalState);
    static ArpeggioParameterModel* initTemporaryArpeggioModel(TemporaryCoreModel* model);
    // For a voice: common initialised, every part switch off, the part
    // initialised for its voice type, the common switch on.
    static ArpeggioParameterModel* initTemporaryArpeggioModel(TemporaryCoreModel* model, bool voiceForm,
                                                              std::uint16_t part, bool normal);

    // ---- a temporary set and the stored contents (JobToolsTemporary.cpp)
    //
    // Loads fill the set from a stored content; one that is missing or
    // cannot be read whole is loaded as an initialised content instead, so
    // the set never holds half-read values. Result_UnknownError without a
    // set. The voice always goes to part 0 (part is not used).
    std::uint32_t loadVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number, std::uint16_t part);
    // type: ContType_Template or ContType_Performance.
    std::uint32_t loadMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t type, std::uint32_t number);
    std::uint32_t loadMasterFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number);
    std::uint32_t loadRemoteFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number);
    // Stores write the set's layout as the content of that number and name
    // it from the set; Result_OpenContentsError when the file or its data
    // does not open (nothing is named then), Result_UnknownError without a
    // set. part: 0 to 15, 16 the metronome.
    std::uint32_t storeVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number, std::uint16_t part);
    std::uint32_t storeMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t type, std::uint32_t number,
                                               std::uint32_t partCount);
    std::uint32_t storeMasterFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number);
    std::uint32_t storeRemoteFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number);
    // Reflects read the set into the live models through the jobs, so the
    // models' updaters send it on, and set the edit flag; Result_UnknownError
    // without a set. Status bits are as they were afterwards.
    std::uint32_t reflectVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint16_t part);
    std::uint32_t reflectMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t partCount);
    std::uint32_t reflectMasterFromTemporaryModel(TemporaryCoreModel* model);
    std::uint32_t reflectRemoteFromTemporaryModel(TemporaryCoreModel* model);

    // ---- received bulk data (JobToolsReceivedBulk.cpp): the target of a
    // header or footer (AM, AL), whether a block (AH) may be taken in the
    // present mode (a header remembers its target in the received-control
    // tool, a footer is compared with it and clears it), what a header
    // loads into the set and what a footer stores or reflects. They run on
    // the thread that receives the dump, under the port manager's lock.
    std::uint32_t checkBulkCtrlTarget(std::uint8_t mid, std::uint8_t low);
    std::uint32_t checkModeForReceivedSysExBulk(TemporaryCoreModel* model, std::uint8_t hi, std::uint8_t mid,
                                                std::uint8_t low);
    std::uint32_t loadForReceivedSysExBulk(TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t low);
    std::uint32_t storeForReceivedSysExBulk(TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t low);

    // The multi compare buffer; rewound to its first payload byte first
    // when rewind is set (the used size is kept).
    ContSrv::Data* getMultiCompareBuffer(bool rewind);
    // The voice compare buffer of part 0 to 15, rewound as above; null, and
    // nothing rewound, for part 16 or more.
    ContSrv::Data* getVoiceCompareBuffer(std::uint16_t part, bool rewind);

    // ---- node records

    // Writes one record of node. A buffer open for reading is left as it
    // was.
    void serializeDataFromOptionalNode(ContSrv::Data* data, ModelSrv::ModelNode& node);
    // Writes a placeholder record: node's length, then that many bytes that
    // keep what the buffer holds there; bytes beyond its used end take the
    // node's current image.
    void skipData(ContSrv::Data* data, ModelSrv::ModelNode& node);
    // Reads one record into node: with force every parameter is reported to
    // its updaters, without only the changed ones.
    void deserializeDataToOptionalNode(ContSrv::Data* data, ModelSrv::ModelNode& node, bool force);
    // Reads one record into a waveform key bank, resp. common node, with
    // force, then sends the tone generator's waveform records as one bulk
    // command with the part as sub-code.
    void deserializeDataToWaveformKeybankNode(ContSrv::Data* data, std::uint16_t part,
                                              WaveParameterModel::KeybankNode& node);
    void deserializeDataToWaveformCommonNode(ContSrv::Data* data, std::uint16_t part,
                                             WaveParameterModel::CommonNode& node);
    // Read one record into voice part's common, element or audition node
    // (part 16: the metronome), with force. The common form keeps the voice
    // type change updater off meanwhile; the element form the element's
    // break-point correction and the waveform change updaters. The common
    // and element forms then send the voice's tone-generator records as one
    // bulk command with the part as sub-code. A part or element the set has
    // no node for reads nothing and reports a read error.
    void deserializeDataToVoiceCommonNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element);
    void deserializeDataToVoiceAuditionNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToArpeggioCommonNode(ContSrv::Data* data);
    // Steps over one record without looking at its image.
    void skipData(ContSrv::Data* data);

    // The length of the record last written or read.
    std::uint32_t lastRecordLength() const { return sizeBuffer; }
    // A count item of a layout. The reader raises the data's read error
    // (and answers false) when fewer than 4 bytes are left.
    void writeCount(ContSrv::Data* data, std::uint32_t count);
    bool readCount(ContSrv::Data* data, std::uint32_t& count);

    // ==== content layouts
    //
    // A multi (a mixing with 16 parts, a performance with 4): common, reverb,
    // chorus, insertion, master EQ, master effect, the part count N, N
    // parts (each with its EQ), the 2 audio-input parts, the arpeggio common
    // and N arpeggio parts. A voice: common, insertion, reverb, chorus, the
    // element count E, E elements, part EQ, arpeggio common, arpeggio part,
    // audition. A master: common, the zone count, the zones. A remote:
    // common, the controller count, the controllers. Counts are 32-bit
    // items, big-endian, like the lengths.

    // The items a search can put a buffer on.
    enum SearchPos : std::uint8_t {
        Common = 0,
        Reverb = 1,
        Chorus = 2,
        Insertion = 3,
        PartEq = 4,
        MasterEq = 5,
        MasterEffect = 6,
        Part = 7,
        AudioInputPart = 8,
        ArpeggioCommon = 9,
        ArpeggioPart = 10,
        Element = 11,
    };
    // One item of a layout (JobToolsLayouts.cpp holds the lists).
    struct LayoutItem;

    // Reads from the first item to the one asked for (the index-th of an
    // indexed item) and leaves the buffer on it; false when the layout has
    // no such item, the index is beyond its count or the data ends first.
    bool multiSearchHead(ContSrv::Data* data, SearchPos position, std::uint16_t index);
    bool voiceSearchHead(ContSrv::Data* data, SearchPos position, std::uint16_t index);

    // Writers of one item from the live models.
    void serializeDataFromMultiCommonNode(ContSrv::Data* data);
    void serializeDataFromMultiReverbNode(ContSrv::Data* data);
    void serializeDataFromMultiChorusNode(ContSrv::Data* data);
    void serializeDataFormMultiInsertionNode(ContSrv::Data* data);
    void serializeDataFromMultiMasterEqNode(ContSrv::Data* data);
    void serializeDataFromMultiMasterEffectNode(ContSrv::Data* data);
    void serializeDataFromMultiPartNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromMultiPartEqNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromMultiAudioInputPartNode(ContSrv::Data* data, std::uint16_t index);
    void serializeDataFromVoiceCommonNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromVoiceAuditionNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element);
    // The count item of the part's elements ("Number of Element").
    void serializeDataFromVoiceElementSum(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromArpeggioCommonNode(ContSrv::Data* data);
    void serializeDataFromArpeggioPartNode(ContSrv::Data* data, std::uint16_t part);
    void serializeDataFromSystemNode(ContSrv::Data* data);
    void serializeDataFromSystemMasterEqNode(ContSrv::Data* data);
    void serializeDataFromSystemMasterEffectNode(ContSrv::Data* data);

    // Readers of one item into the live models, forced; the effect readers
    // keep the type link off while the image is set and then let the
    // block's updaters see the loaded type; the master EQ reader keeps its
    // correction off meanwhile.
    void deserializeDataToMultiCommonNode(ContSrv::Data* data);
    void deserializeDataToMultiReverbNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToMultiChorusNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToMultiInsertionNode(ContSrv::Data* data);
    void deserializeDataToMultiMasterEqNode(ContSrv::Data* data);
    void deserializeDataToMultiMasterEffectNode(ContSrv::Data* data);
    void deserializeDataToMultiPartNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToMultiPartEqNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToMultiAudioInputPartNode(ContSrv::Data* data, std::uint16_t index);
    void deserializeDataToVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part);
    void deserializeDataToArpeggioPartNode(ContSrv::Data* data, std::uint16_t part);
    // The system model's A/D insertion, master EQ and master effect, read
    // as their multi counterparts are, without tone-generator commands.
    void deserializeDataToSystemInsertionNode(ContSrv::Data* data);
    void deserializeDataToSystemMasterEqNode(ContSrv::Data* data);
    void deserializeDataToSystemMasterEffectNode(ContSrv::Data* data);
    // Skip-to: step over one item (data may be null) and send the live
    // node's present values again, storing nothing.
    void skipDataToMultiReverbNode(ContSrv::Data* data, std::uint16_t part);
    void skipDataToMultiChorusNode(ContSrv::Data* data, std::uint16_t part);
    void skipDataToVoiceCommonNode(ContSrv::Data* data, std::uint16_t part);
    void skipDataToVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part);
    void skipDataToVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element);

    // Initialisers of one live node, forced, then its tone-generator flush.
    void initializeDataToMultiReverbNode(std::uint16_t part);
    void initializeDataToMultiChorusNode(std::uint16_t part);
    void initializeDataToVoiceCommonNode(std::uint16_t part, std::uint8_t voiceType);
    void initializeDataToVoiceInsertionNode(std::uint16_t part);
    // Parameter 1 and the wave number keep their values unless waveform is
    // set.
    void initializeDataToVoiceElementNode(std::uint16_t part, std::uint16_t element, bool waveform);

    // The arpeggio's "Reflect" flag on, resp. off, around arpeggio reads.
    void startDeserializeDataToArpeggio();
    void finishDeserializeDataToArpeggio();

    // Whole layouts between a buffer and a temporary set. The writers put
    // images in every item and rewind the buffer; Result_UnknownError
    // without a set. The readers read from the buffer's position, forced,
    // without tone-generator commands; counts beyond the set's read what
    // fits and step over the rest; an item that cannot be read stops them
    // with Result_OpenContentsError.
    std::uint32_t serializeMultiDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                       std::uint32_t partCount);
    std::uint32_t serializeVoiceDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                       std::uint16_t part);
    std::uint32_t serializeMasterDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data);
    std::uint32_t serializeRemoteDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data);
    std::uint32_t deserializeMultiDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                       std::uint32_t& partCount);
    std::uint32_t deserializeVoiceDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                       std::uint16_t part);
    std::uint32_t deserializeMasterDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data);
    std::uint32_t deserializeRemoteDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data);

private:
    // Reads a record's length and takes its image; null (see the header
    // comment) when it does not fit the data or, with expected given, the
    // node.
    const unsigned char* takeRecord(ContSrv::Data& data, const std::uint32_t* expected);
    bool applyRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool force);
    void writeRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool copyImage);
    bool searchLayout(ContSrv::Data* data, const LayoutItem* items, std::size_t itemSum, SearchPos position,
                      std::uint16_t index);
    // Reads count items into the first fit nodes (forced) and steps over
    // the rest; false on a read error.
    template <class NodeAt> bool readItems(ContSrv::Data* data, std::uint32_t count, std::uint32_t fit, NodeAt nodeAt);
    template <class Node> void readEffectRecord(ContSrv::Data* data, Node& node);
    void flushWaveform(std::uint16_t part);
    void flushVoice(std::uint16_t part);
    VoiceParameterModel* voiceForRecord(ContSrv::Data* data, std::uint16_t part);
    // The editor's compare mode refuses received edit buffers.
    std::uint32_t checkCompareState();
    // Voice state, part 0's voice of that type (0 normal, 1 drum), no
    // compare.
    std::uint32_t checkVoiceForReceivedBulk(std::uint8_t voiceType);

    CoreModel* coreModel;
    SendMessageTools* messageTools;
    GeneralStateManagementTool* generalStateTool;
    ActionStateManagementTool* actionStateTool;
    GroupIdManagementTool* groupIdTool;
    RecevedMidiCtrlManagementTool* receivedControlTool;
    ContSrv::Work* work;
    EvtSrv::EventPortManager* eventPortManager;
    std::uint32_t sizeBuffer = 0;
    ContSrv::Data* workData = nullptr;
    std::array<ContSrv::Data*, CompareBufferParts> partData{};
    EvtSrv::EventPort* mmsPort = nullptr;
    std::uint32_t mmsPortIndex = 0;
};

} // namespace CMA
