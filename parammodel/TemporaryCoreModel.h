#pragma once

// CMA::TemporaryCoreModel: a scratch model set for one job or one bulk
// reception. Each model is created on its first request, started without a
// served name (no client can find it), and models never requested are never
// built; voice parts too are made on demand.
//
// One thread at a time, like every model root.

#include "parammodel/CoreModel.h"
#include "parammodel/CoreModelServer.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <memory>

namespace EvtSrv {
class EventPortManager;
} // namespace EvtSrv

namespace CMA {

class CVLCMA_API TemporaryCoreModel : public CoreModel {
public:
    TemporaryCoreModel(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec);
    ~TemporaryCoreModel() override;

    MultiParameterModel* getMultiModel() override;
    // Parts below the voice part count, made on demand; 16 answers the
    // metronome; null for any other part.
    VoiceParameterModel* getVoiceModel(std::uint16_t part) override;
    VoiceParameterModelMap* getVoiceModels() override;
    VoiceParameterModel* getMetronomeModel(std::uint16_t part) override;
    WaveParameterModel* getWaveformModel() override;
    ArpeggioParameterModel* getArpeggioModel() override;
    SystemParameterModel* getSystemModel() override;
    MasterParameterModel* getMasterModel() override;
    RemoteParameterModel* getRemoteModel() override;
    AdditionalParameterModel* getAdditionalModel() override;
    // Created on first request; then every part whose insertion switch
    // reads 1 gets the lowest free unit, in part order (none when no unit
    // is free).
    InsertionUnitManagementTool* getInsertionUnitTool() override;

    void enableVoiceTypeChangeUpdater(bool on) override;

    void setState(std::uint32_t state) override { stateWord = state; }
    std::uint32_t getState() override { return stateWord; }

    const CoreModelSpec& getSpec() const { return modelSpec; }

private:
    EvtSrv::EventPortManager* manager;
    CoreModelSpec modelSpec;
    // Declared in creation-independent order; the destructor takes them
    // down in its own order.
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
    // The set's own voice-type rule, bound to its voice map; empty until the
    // rule exists.
    std::unique_ptr<TriggerUpdater<std::uint8_t>> voiceTypeChange;
};

} // namespace CMA
