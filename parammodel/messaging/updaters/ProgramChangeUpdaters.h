#pragma once

// The rule-running updaters of the core model set: a new program number
// loads the voice, a new waveform number loads the waveform, a new main
// category re-checks the sub-category, a new EQ type resets the EQ, a new
// mode of the master switches the editor's mode, and a few current-number
// and range corrections follow their parameter.
//
// Each is attached, for every index, to the blocks it watches when it is
// built and detaches itself when deleted. A load runs the main operation of
// its job with a request holding the items that job reads:
//   voice     content (32 bits), part (16), flag (8)
//   waveform  part, element, waveform number (16 each), user flag (8)
//   metronome part (16), MSB, LSB, program (8 each)
//
// Runs on the thread that changed the watched value, inside the write; the
// writes they make are nested writes of the same thread.

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/ModelParams.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/TriggerUpdater.h"

#include <cstdint>

namespace EvtSrv {
class EventPort;
}

namespace CMA {

class GeneralStateManagementTool;
class GroupIdManagementTool;
class JobReceiver;

using Param8Block = ModelParams<std::uint8_t>;

// "Control Template Number" (remote) or "Program Number" (master), index 0
// of the watched additional block: runs the reflect job with that number.
class CVLCMA_API RemoteChangeUpdater : public TriggerUpdater<std::uint8_t> {
public:
    RemoteChangeUpdater(Param8Block& block, JobReceiver* job, GeneralStateManagementTool* general);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* block;
    JobReceiver* job;
    GeneralStateManagementTool* general;
};

class CVLCMA_API MasterChangeUpdater : public RemoteChangeUpdater {
public:
    using RemoteChangeUpdater::RemoteChangeUpdater;
};

// The master's "Mode Change" (0) and "Program Number" (3).
class CVLCMA_API MasterProgramChangeUpdater : public TriggerUpdater<std::uint8_t> {
public:
    MasterProgramChangeUpdater(MasterParameterModel* master, AdditionalParameterModel* additional,
                               GeneralStateManagementTool* general);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* block;
    AdditionalParameterModel* additional;
    GeneralStateManagementTool* general;
};

// What the two voice program-change rules share: the voice reflect job, the
// state tool and the sequencer client port a load may go through.
class CVLCMA_API VoiceProgramChangeBase : public TriggerUpdater<std::uint8_t> {
public:
    void setClientPort(EvtSrv::EventPort* port, std::uint32_t clientIndex);

protected:
    VoiceProgramChangeBase(JobReceiver* voiceReflect, GeneralStateManagementTool* general);

    JobReceiver* voiceReflect;
    GeneralStateManagementTool* general;
    EvtSrv::EventPort* clientPort = nullptr;
    std::uint32_t clientIndex = 0;
};

// The editor's voice "Program Number" (2), in voice state: loads the voice
// into part 0, through a connected sequencer client when there is one.
class CVLCMA_API ProgramChangeUpdater : public VoiceProgramChangeBase {
public:
    ProgramChangeUpdater(AdditionalParameterModel* additional, JobReceiver* voiceReflect,
                         GeneralStateManagementTool* general);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* block;
};

// A multi part's "Program Number" (2), in performance or multi state: loads
// the voice into that part. The client port is kept but not used.
class CVLCMA_API PartProgramChangeUpdater : public VoiceProgramChangeBase {
public:
    PartProgramChangeUpdater(MultiParameterModel* multi, JobReceiver* voiceReflect,
                             GeneralStateManagementTool* general);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    MultiParameterModel* multi;
};

// An element's "Wave Select" (param8 1; 0 preset, 1 user).
class CVLCMA_API WaveSelectChangeUpdater : public TriggerUpdater<std::uint8_t> {
public:
    // The highest user waveform number.
    static constexpr std::uint16_t UserWaveMax = 2048;
    WaveSelectChangeUpdater(VoiceParameterModelMap* voices, JobReceiver* waveformReflect);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    VoiceParameterModelMap* voices;
    JobReceiver* waveformReflect;
};

// An element's "Wave Number" (param16 0).
class CVLCMA_API WaveNumberChangeUpdater : public TriggerUpdater<std::uint16_t> {
public:
    WaveNumberChangeUpdater(VoiceParameterModelMap* voices, JobReceiver* waveformReflect);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint16_t* value, std::uint16_t index) override;

private:
    VoiceParameterModelMap* voices;
    JobReceiver* waveformReflect;
};

// A voice's type: "Number of Element" takes the new type's default.
class CVLCMA_API VoiceTypeChangeUpdater : public TriggerUpdater<std::uint8_t> {
public:
    explicit VoiceTypeChangeUpdater(VoiceParameterModelMap* voices);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    VoiceParameterModelMap* voices;
};

// The sequencer's "Click Type" (3): loads the click voice into the
// metronome (part 16).
class CVLCMA_API MetronomeChangeUpdater : public TriggerUpdater<std::uint8_t> {
public:
    MetronomeChangeUpdater(SystemParameterModel* system, JobReceiver* metronomeReflect);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    SystemParameterModel* system;
    JobReceiver* metronomeReflect;
};

// A main category (index 0) writes the sub-category (1) back, so the
// block's range check for the new main category applies to it.
class CVLCMA_API CategoryCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    CategoryCorrectUpdater() = default;

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;
};

class CVLCMA_API VoiceCommonCorrectUpdater : public CategoryCorrectUpdater {
public:
    explicit VoiceCommonCorrectUpdater(VoiceParameterModelMap* voices);

private:
    VoiceParameterModelMap* voices;
};

class CVLCMA_API MultiCommonCorrectUpdater : public CategoryCorrectUpdater {
public:
    explicit MultiCommonCorrectUpdater(Param8Block& block);

private:
    Param8Block* block;
};

// An element's "EQ Type" (119) resets Q and the four band values.
class CVLCMA_API VoiceElementCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    explicit VoiceElementCorrectUpdater(VoiceParameterModelMap* voices);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    VoiceParameterModelMap* voices;
};

// A multi part's sends and mode reach the part's voice updater (not the
// voice model) under the mode-transition group.
class CVLCMA_API MultiPartCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    MultiPartCorrectUpdater(MultiParameterModel* multi, VoiceParameterModelMap* voices,
                            GeneralStateManagementTool* general, GroupIdManagementTool* groupIds);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    MultiParameterModel* multi;
    VoiceParameterModelMap* voices;
    GeneralStateManagementTool* general;
    GroupIdManagementTool* groupIds;
};

// "EQ Low Shape" (3) := peak raises "EQ Low Frequency" (1) to at least 10.
class CVLCMA_API MasterEqCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    MasterEqCorrectUpdater(Param8Block& multiMasterEq, Param8Block& systemMasterEq);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* multiMasterEq;
    Param8Block* systemMasterEq;
};

// A creator bank (41, 44, 48) limits the program that follows it.
class CVLCMA_API SysSystemCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    explicit SysSystemCorrectUpdater(Param8Block& block);
    // Programs in a bank, by bank value; 0 for an unknown bank.
    static std::uint16_t programCount(std::uint8_t bank);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* block;
};

// "Program Number" copied into "Current Number" (the next index).
class CVLCMA_API CurrentNumberCorrectUpdater : public TriggerUpdater<std::uint8_t> {
public:
    CurrentNumberCorrectUpdater(Param8Block& block, std::uint16_t programIndex);

protected:
    void trigger(ModelSrv::ModelPart* part, const std::uint8_t* value, std::uint16_t index) override;

private:
    Param8Block* block;
    std::uint16_t programIndex;
};

class CVLCMA_API AddVoiceCorrectUpdater : public CurrentNumberCorrectUpdater {
public:
    explicit AddVoiceCorrectUpdater(AdditionalParameterModel* additional);
};
class CVLCMA_API AddPerfCorrectUpdater : public CurrentNumberCorrectUpdater {
public:
    explicit AddPerfCorrectUpdater(AdditionalParameterModel* additional);
};
class CVLCMA_API AddMultiCorrectUpdater : public CurrentNumberCorrectUpdater {
public:
    explicit AddMultiCorrectUpdater(AdditionalParameterModel* additional);
};
class CVLCMA_API AddMasterCorrectUpdater : public CurrentNumberCorrectUpdater {
public:
    explicit AddMasterCorrectUpdater(AdditionalParameterModel* additional);
};

} // namespace CMA
