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
#include <cstdint>

namespace ContSrv {
class Data;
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

    // Switches the waveform change and voice element correcting updaters of
    // the set (part and element are not used).
    void enableWaveformChangeFromParamUpdate(std::uint16_t part, std::uint16_t element, bool on);
    // Sets the editor state's "Compare State Flag" to 1 or 0; true.
    bool setCompareStateFlag(bool flag);

    // The port (and its client index) through which the sequencer client
    // is reached; a null port forgets it.
    void initMmsEventPort(EvtSrv::EventPort* port, std::uint32_t clientIndex)
    {
        mmsPort = port;
        mmsPortIndex = clientIndex;
    }
    bool isConnectMmsEventPort() const { return mmsPort != nullptr; }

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
    // Writes a placeholder record: node's length, then that many bytes
    // reserved and left as the buffer holds them.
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

private:
    // Reads a record's length and takes its image; null (see the header
    // comment) when it does not fit the data or, with expected given, the
    // node.
    const unsigned char* takeRecord(ContSrv::Data& data, const std::uint32_t* expected);
    bool applyRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool force);
    void writeRecord(ContSrv::Data* data, ModelSrv::ModelNode& node, bool copyImage);
    void flushWaveform(std::uint16_t part);
    void flushVoice(std::uint16_t part);
    VoiceParameterModel* voiceForRecord(ContSrv::Data* data, std::uint16_t part);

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
