#pragma once

// CMA::CoreModel: every parameter model of one instrument connection, as
// the engine's updaters, tools and jobs reach them. Two sets implement it:
// the served set (CoreModelServer), created once and served by name, and
// temporary sets (TemporaryCoreModel), scratch space for bulk dumps and
// conversions.
//
// CMA::CoreModelSpec: the sizes of the models, filled by the editor core.
//
// One thread at a time, like every model root.

#include "modeltree/StateTypes.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <memory>

namespace CMA {

class AdditionalParameterModel;
class ArpeggioParameterModel;
class InsertionUnitManagementTool;

struct CoreModelSpec {
    MultiModelSpec multi;
    VoiceModelSpec voice;
    VoiceModelSpec metronome;
    WaveformModelSpec waveform;
    SystemModelSpec system;
    MasterModelSpec master;
    RemoteModelSpec remote;
    // The served set starts its roots as local servers.
    bool localServer;
};

class CVLCMA_API CoreModel {
public:
    // The part number under which the metronome voice is reached.
    static constexpr std::uint16_t MetronomePart = 16;

    CoreModel() = default;
    CoreModel(const CoreModel&) = delete;
    CoreModel& operator=(const CoreModel&) = delete;
    virtual ~CoreModel();

    virtual MultiParameterModel* getMultiModel() = 0;
    // Null for a part the set has no model for.
    virtual VoiceParameterModel* getVoiceModel(std::uint16_t part) = 0;
    virtual VoiceParameterModelMap* getVoiceModels() = 0;
    // part is not used.
    virtual VoiceParameterModel* getMetronomeModel(std::uint16_t part) = 0;
    virtual WaveParameterModel* getWaveformModel() = 0;
    virtual ArpeggioParameterModel* getArpeggioModel() = 0;
    virtual SystemParameterModel* getSystemModel() = 0;
    virtual MasterParameterModel* getMasterModel() = 0;
    virtual RemoteParameterModel* getRemoteModel() = 0;
    virtual AdditionalParameterModel* getAdditionalModel() = 0;
    virtual InsertionUnitManagementTool* getInsertionUnitTool() = 0;

    // Switch the rule-running updaters on and off; a switch whose updaters
    // do not exist does nothing.
    virtual void enableRemoteChangeUpdater(bool on) { (void)on; }
    virtual void enableMasterChangeUpdater(bool on) { (void)on; }
    virtual void enableMasterProgramChangeUpdater(bool on) { (void)on; }
    virtual void enablePerformanceChangeUpdater(bool on) { (void)on; }
    virtual void enableMultiChangeUpdater(bool on) { (void)on; }
    virtual void enableDemoChangeUpdater(bool on) { (void)on; }
    virtual void enableProgramChangeUpdater(bool on) { (void)on; }
    virtual void enableWaveformChangeUpdater(bool on) { (void)on; }
    virtual void enableVoiceTypeChangeUpdater(bool on) { (void)on; }
    virtual void enableMetronomeChangeUpdater(bool on) { (void)on; }
    virtual void enableMultiCommonCorrectUpdater(bool on) { (void)on; }
    virtual void enableMultiPartCorrectUpdater(bool on) { (void)on; }
    virtual void enableVoiceCommonCorrectUpdater(bool on) { (void)on; }
    virtual void enableVoiceElementCorrectUpdater(bool on) { (void)on; }
    virtual void enableMasterCorrectUpdater(bool on) { (void)on; }
    virtual void enableCurrentNumberCorrectUpdater(bool on) { (void)on; }

    // A state word kept for the set's users; nothing in the engine reads it.
    virtual void setState(std::uint32_t state) { (void)state; }
    virtual std::uint32_t getState() { return StmcSrv::StateTyp_Void; }

protected:
    static constexpr std::uint16_t InsertionUnitSum = 8;
    static constexpr std::uint16_t InsertionUnitFree = 127;
    // The tone generator's insertion units 0-7, every one free.
    static std::unique_ptr<InsertionUnitManagementTool> createInsertionUnitTool();
};

} // namespace CMA
