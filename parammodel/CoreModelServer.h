#pragma once

// CMA::CoreModelServer: the served model set. Every model is created at
// construction and served under its fixed name through the set's event-port
// manager ("Model_VoiceParameterPart1" .. "Model_VoiceParameterPart16",
// "Model_MultiParameter", "Model_MetronomeParameter", ...), so clients find
// them with ModelRoot::getModelClientProxy. Two sets on two managers never
// see each other's models.
//
// The set owns the rule-running updaters; the engine creates them through
// the create operations once its jobs and tools exist. Until then every
// updater pointer is empty and every switch does nothing.
//
// One thread at a time, like every model root.

#include "parammodel/CoreModel.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <memory>

namespace EvtSrv {
class EventPort;
class EventPortManager;
} // namespace EvtSrv

namespace CMA {

class GeneralStateManagementTool;
class GroupIdManagementTool;
class JobReceiver;
class VoiceReflect;
class WaveformReflect;
class VoiceRecallBase;
template <class T> class TriggerUpdater;
class ProgramChangeUpdater;
class PartProgramChangeUpdater;

// Stops a model root and drops the owner's reference to it.
struct CVLCMA_API ModelRootRelease {
    void operator()(ModelSrv::ModelRoot* root) const;
};
template <class M> using ServedModelPtr = std::unique_ptr<M, ModelRootRelease>;

class CVLCMA_API CoreModelServer : public CoreModel {
public:
    static constexpr std::uint16_t MasterZoneSum = 4;
    static constexpr std::uint16_t RemoteControllerSum = 12;

    // The names the set serves its models under.
    static const char* const voiceModelNames[16];
    static constexpr const char* MultiModelName = "Model_MultiParameter";
    static constexpr const char* MetronomeModelName = "Model_MetronomeParameter";
    static constexpr const char* WaveformModelName = "Model_WaveParameter";
    static constexpr const char* ArpeggioModelName = "Model_ArpeggioParameter";
    static constexpr const char* SystemModelName = "Model_SystemParameter";
    static constexpr const char* MasterModelName = "Model_MasterParameter";
    static constexpr const char* RemoteModelName = "Model_RemoteParameter";
    static constexpr const char* AdditionalModelName = "Model_AdditionalParameter";

    CoreModelServer(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec);
    ~CoreModelServer() override;

    MultiParameterModel* getMultiModel() override;
    // Parts 0-15 and the metronome as part 16; null for any other part.
    VoiceParameterModel* getVoiceModel(std::uint16_t part) override;
    VoiceParameterModelMap* getVoiceModels() override;
    VoiceParameterModel* getMetronomeModel(std::uint16_t part) override;
    WaveParameterModel* getWaveformModel() override;
    ArpeggioParameterModel* getArpeggioModel() override;
    SystemParameterModel* getSystemModel() override;
    MasterParameterModel* getMasterModel() override;
    RemoteParameterModel* getRemoteModel() override;
    AdditionalParameterModel* getAdditionalModel() override;
    InsertionUnitManagementTool* getInsertionUnitTool() override;

    void enableRemoteChangeUpdater(bool on) override;
    void enableMasterChangeUpdater(bool on) override;
    void enableMasterProgramChangeUpdater(bool on) override;
    void enablePerformanceChangeUpdater(bool on) override;
    void enableMultiChangeUpdater(bool on) override;
    void enableDemoChangeUpdater(bool on) override;
    void enableProgramChangeUpdater(bool on) override;
    void enableWaveformChangeUpdater(bool on) override;
    void enableVoiceTypeChangeUpdater(bool on) override;
    void enableMetronomeChangeUpdater(bool on) override;
    void enableMultiCommonCorrectUpdater(bool on) override;
    void enableMultiPartCorrectUpdater(bool on) override;
    void enableVoiceCommonCorrectUpdater(bool on) override;
    void enableVoiceElementCorrectUpdater(bool on) override;
    void enableMasterCorrectUpdater(bool on) override;
    void enableCurrentNumberCorrectUpdater(bool on) override;

    void setState(std::uint32_t state) override { stateWord = state; }
    std::uint32_t getState() override { return stateWord; }

    // ---- creation of the rule-running updaters (each only while its
    // pointer is empty); the engine calls each once after its jobs exist.
    void createCorrectUpdaters(GeneralStateManagementTool* general, GroupIdManagementTool* groupIds);
    void createRemoteChangeUpdater(JobReceiver* receiver, GeneralStateManagementTool* general);
    void createMasterChangeUpdaters(JobReceiver* receiver, GeneralStateManagementTool* general);
    // reflect: the voice reflect job (any receiver whose main operation
    // loads a voice content into a part).
    void createProgramChangeUpdaters(JobReceiver* reflect, GeneralStateManagementTool* general);
    void createWaveSelectChangeUpdater(WaveformReflect* reflect);
    void createWaveNumberChangeUpdater(WaveformReflect* reflect);
    void createMetronomeChangeUpdater(VoiceRecallBase* recall);
    // Nothing calls these three: their updaters never exist.
    void createPerformanceChangeUpdater();
    void createMultiChangeUpdater();
    void createDemoChangeUpdater();

    // Hands a sequencer client's port to the program-change updaters.
    void setProgramChangeClientPort(EvtSrv::EventPort* port, std::uint32_t clientIndex);

private:
    using Trigger8 = std::unique_ptr<TriggerUpdater<std::uint8_t>>;
    using Trigger16 = std::unique_ptr<TriggerUpdater<std::uint16_t>>;

    void assignInsertionUnits();
    void deleteUpdaters();

    // Members in construction order: a failure part-way destroys what was
    // built in reverse. The destructor takes them down in its own order.
    ServedModelPtr<MultiParameterModel> multiModel;
    std::unique_ptr<VoiceParameterModelMap> voiceModels;
    ServedModelPtr<VoiceParameterModel> metronomeModel;
    ServedModelPtr<WaveParameterModel> waveformModel;
    ServedModelPtr<ArpeggioParameterModel> arpeggioModel;
    ServedModelPtr<SystemParameterModel> systemModel;
    ServedModelPtr<MasterParameterModel> masterModel;
    ServedModelPtr<RemoteParameterModel> remoteModel;
    ServedModelPtr<AdditionalParameterModel> additionalModel;
    std::unique_ptr<InsertionUnitManagementTool> insertionUnitTool;
    std::uint32_t stateWord = StmcSrv::StateTyp_Void;

    Trigger8 remoteChange;
    Trigger8 masterChange;
    Trigger8 masterProgramChange;
    Trigger8 performanceChange;
    Trigger8 multiChange;
    Trigger8 demoChange;
    Trigger8 programChange;
    Trigger8 partProgramChange;
    Trigger8 waveSelectChange;
    Trigger16 waveNumberChange;
    Trigger8 voiceTypeChange;
    Trigger8 metronomeChange;
    Trigger8 voiceCommonCorrect;
    Trigger8 voiceElementCorrect;
    Trigger8 multiCommonCorrect;
    Trigger8 multiPartCorrect;
    Trigger8 masterEqCorrect;
    Trigger8 systemCorrect;
    Trigger8 additionalVoiceCorrect;
    Trigger8 additionalMultiCorrect;
    Trigger8 additionalPerformanceCorrect;
    Trigger8 additionalMasterCorrect;
    // The two above that take a sequencer client's port.
    ProgramChangeUpdater* programUpdater = nullptr;
    PartProgramChangeUpdater* partProgramUpdater = nullptr;
};

} // namespace CMA
