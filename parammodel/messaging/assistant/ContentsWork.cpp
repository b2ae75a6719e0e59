/*
 * Turns notices from the content server into model writes and calls on borrowed jobs, and drives
 * the editor's state from the system's power-on mode. setUp fills the pointers that the notices
 * depend on, so a notice that comes earlier finds them null and skips that work. Two member
 * watchers hang on the editor state once a core model is known, and feed changes there back into
 * this class. A system load of type 0 takes the longest path: reflect the file, reset the editor
 * selections, then apply the power-on mode.
 */
#include "parammodel/messaging/assistant/ContentsWork.h"

#include "modeltree/ModelPart.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/MixingJobs.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/assistant/ParamAccess.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"

namespace CMA {

namespace {

using ParamAccess::get;
using ParamAccess::set;
using ParamAccess::setDefault;

// System parameter "Power on Mode" and its values.
constexpr std::uint16_t System_PowerOnMode = 24;
constexpr std::uint8_t PowerOn_Performance = 0;
constexpr std::uint8_t PowerOn_VoiceUser1 = 1;
constexpr std::uint8_t PowerOn_VoicePreset1 = 2;
constexpr std::uint8_t PowerOn_Master = 4;
constexpr std::uint8_t PowerOn_VoiceGm = 3;
constexpr std::uint8_t PowerOn_StoreEnter = 5;

// Editor-state parameters.
constexpr std::uint16_t Bank_Msb = 0;
constexpr std::uint16_t Bank_Lsb = 1;
constexpr std::uint16_t Bank_ProgramNumber = 2;
constexpr std::uint16_t Bank_CurrentNumber = 3;
constexpr std::uint16_t Multi_CurrentNumber = 1;
constexpr std::uint16_t Demo_ProgramNumber = 0;
constexpr std::uint16_t Master_ProgramNumber = 0;
constexpr std::uint16_t Master_CurrentNumber = 1;
constexpr std::uint16_t Master_FirstBackup = 3;
constexpr std::uint16_t Master_LastBackup = 9;
constexpr std::uint16_t Remote_ControlTemplateNumber = 0;
constexpr std::uint16_t Utility_PowerOnModeTrigger = 4;
constexpr std::uint16_t BypassSum = 4;

// The content kind of a mixing, as the server counts the current number.
constexpr std::uint32_t CurrentMultiType = 1;

// A user arpeggio's type number starts here.
constexpr std::uint16_t FirstUserArpeggio = 8192;
constexpr std::uint16_t ArpeggioTypeSum = 6;

// ---- the jobs' own operations, reached through their receivers

void finishMixStore(JobReceiver* job)
{
    // A job of another class, or a null one, gives a null cast result, so the call quietly does
    // nothing. The two helpers below rely on the same test.
    if (auto* store = dynamic_cast<JobMixStore*>(job))
        store->finishStore(JOB::Result_Success);
}

void reflectSystemFile(JobReceiver* job, const std::string& path)
{
    if (auto* system = dynamic_cast<SystemReflect*>(job))
        system->reflectWithMetronome(path.c_str());
}

void reloadAllWaveforms(JobReceiver* job)
{
    if (auto* waveforms = dynamic_cast<WaveformReflect*>(job))
        waveforms->reflectAllWaveforms();
}

} // namespace

// While the base constructor runs, virtual calls still resolve to the base's versions and the
// watcher members do not exist yet, so connecting has to wait for this body.
ContentsWork::ContentsWork(EvtSrv::EventPortManager* manager, const char* name)
    : ContSrv::Work(manager, name, false)
{
    // Connected last, so that the notices sent at connection find this
    // class's operations.
    connectToServer();
}

ContentsWork::~ContentsWork()
{
    // The editor state holds the addresses of two members that die right after this body.
    // Detaching goes through the core model, so a core model given to setUp must outlive this
    // object.
    detachWatchers();
}

void ContentsWork::setUp(GeneralStateManagementTool* generalState, CoreModel* coreModel, JobReceiver* system,
                         JobReceiver* waveform, JobReceiver* store)
{
    // The first non-null argument wins for each place, so repeated calls can fill gaps but do not
    // swap a pointer already stored.
    if (general == nullptr)
        general = generalState;
    if (systemReflect == nullptr)
        systemReflect = system;
    if (waveformReload == nullptr)
        waveformReload = waveform;
    if (mixStore == nullptr)
        mixStore = store;
    // core is set once and not cleared afterwards, which keeps the watchers from being attached
    // twice.
    if (core == nullptr && coreModel != nullptr) {
        core = coreModel;
        attachWatchers();
    }
}

void ContentsWork::forgetJobs()
{
    // general, core and the watchers stay, so power-on mode requests still work. A later setUp can
    // fill the emptied places again.
    systemReflect = nullptr;
    waveformReload = nullptr;
    mixStore = nullptr;
}

void ContentsWork::attachWatchers()
{
    // Both watchers are registered on a whole block rather than on one parameter, so their update
    // methods pick out the index they care about.
    AdditionalParameterModel* state = core->getAdditionalModel();
    state->utility.param8.addUpdater(&powerOnModeProsecutor, false, ModelSrv::ModelPartIndex_All);
    state->multi.param8.addUpdater(&currentMultiNumberSetter, false, ModelSrv::ModelPartIndex_All);
}

void ContentsWork::detachWatchers()
{
    if (core == nullptr)
        return;
    AdditionalParameterModel* state = core->getAdditionalModel();
    state->utility.param8.removeUpdater(&powerOnModeProsecutor, false);
    state->multi.param8.removeUpdater(&currentMultiNumberSetter, false);
}

void ContentsWork::PowerOnModeProsecutor::update(ModelSrv::ModelPart*, const std::uint8_t&, std::uint16_t index)
{
    // The written value is ignored: an update reported at index 4 is itself the request.
    if (index == Utility_PowerOnModeTrigger)
        work->applyPowerOnMode(false);
}

void ContentsWork::CurrentMultiNumberSetter::update(ModelSrv::ModelPart*, const std::uint8_t& value,
                                                    std::uint16_t index)
{
    // Before setUp supplies the general state, the change is not passed on either.
    if (index == Multi_CurrentNumber && work->general != nullptr && work->general->isStateMulti())
        work->setCurrentMultiNumber(CurrentMultiType, value);
}

// ---- notices

void ContentsWork::postCopyVoiceInMultiStore()
{
    if (mixStore != nullptr)
        finishMixStore(mixStore);
}

void ContentsWork::postLoadWaveform()
{
    if (waveformReload != nullptr)
        reloadAllWaveforms(waveformReload);
}

void ContentsWork::postLoadArpeggio()
{
    if (core == nullptr || general == nullptr)
        return;
    // A voice uses part 0 alone, Multi and Demo use parts 0 to 15, and any other state gives 0, so
    // the loop below does not run.
    const std::uint16_t parts = general->isStateVoice()                             ? 1
                                : general->isStateMulti() || general->isStateDemo() ? 16
                                                                                    : 0;
    ArpeggioParameterModel* arpeggio = core->getArpeggioModel();
    if (arpeggio == nullptr)
        return;
    // The element count also bounds the loop, so a model with fewer than 16 parts is not indexed
    // past its end.
    for (std::uint16_t part = 0; part < parts && part < arpeggio->parts.getElementCount(); ++part) {
        ModelParams<std::uint16_t>& types = arpeggio->parts[part].param16;
        for (std::uint16_t index = 0; index < ArpeggioTypeSum; ++index) {
            // With the threshold at 8192, type 8191 is passed over and 8192 is written back
            // unchanged, with force.
            const std::uint16_t type = get(types, index);
            // A user arpeggio goes out again with the newly loaded data.
            if (type >= FirstUserArpeggio)
                set(types, index, type, true);
        }
    }
}

void ContentsWork::postLoadSystem(const std::string& path, std::uint32_t loadSystemType)
{
    // applyPowerOnMode reads the mode from the system model, so the file has to be reflected
    // before that call.
    if (systemReflect != nullptr)
        reflectSystemFile(systemReflect, path);
    // A nonzero load type ends here: the file is reflected, but the editor's selections and state
    // are not touched.
    if (core == nullptr || loadSystemType != 0)
        return;
    resetEditorSelections();
    applyPowerOnMode(true);
}

// Needs a core model; postLoadSystem checks for one before calling.
void ContentsWork::resetEditorSelections()
{
    AdditionalParameterModel* state = core->getAdditionalModel();
    // The master node's updates come on first: a reset written while they
    // are off would be dropped and leave the old backups in place.
    ModelParams<std::uint8_t>& master = state->master.param8;
    master.enableUpdate(true);
    ModelParams<std::uint8_t>& voice = state->voice.param8;
    setDefault(voice, Bank_Msb, false);
    setDefault(voice, Bank_Lsb, false);
    set(voice, Bank_ProgramNumber, ParamAccess::defaultOf(voice, Bank_CurrentNumber), false);

    ModelParams<std::uint8_t>& performance = state->performance.param8;
    setDefault(performance, Bank_Msb, false);
    setDefault(performance, Bank_Lsb, false);
    setDefault(performance, Bank_CurrentNumber, false);

    // The reset mixing number is not a choice the server needs to hear.
    ModelParams<std::uint8_t>& multi = state->multi.param8;
    // With the watcher attached, this write could reach setCurrentMultiNumber while in Multi. It
    // goes back on with the same arguments attachWatchers uses, so detachWatchers can still remove
    // it.
    multi.removeUpdater(&currentMultiNumberSetter, false);
    setDefault(multi, Multi_CurrentNumber, false);
    multi.addUpdater(&currentMultiNumberSetter, false, ModelSrv::ModelPartIndex_All);

    setDefault(state->demo.param8, Demo_ProgramNumber, false);
    setDefault(master, Master_CurrentNumber, false);
    // The upper bound is inclusive: indexes 3 to 9, seven backups.
    for (std::uint16_t backup = Master_FirstBackup; backup <= Master_LastBackup; ++backup)
        setDefault(master, backup, false);
    for (std::uint16_t bypass = 0; bypass < BypassSum; ++bypass)
        setDefault(state->bypass.param8, bypass, false);
    setDefault(state->remote.param8, Remote_ControlTemplateNumber, true);
}

void ContentsWork::applyPowerOnMode(bool apply)
{
    // setUp accepts a core model without a general state, and the trigger watcher is live from
    // then on, so both pointers are tested.
    if (core == nullptr || general == nullptr)
        return;
    // Remote is left before the mode is read, so this happens even for a mode value the switch
    // does not know.
    if (general->isStateRemote() && general->hasRemoteMachine())
        general->changeStateRemoteOff(false);

    AdditionalParameterModel* state = core->getAdditionalModel();
    const std::uint8_t mode = get(core->getSystemModel()->system.param8, System_PowerOnMode);
    switch (mode) {
    case PowerOn_Master:
        if (!general->isStateMaster())
            general->changeStateMasterOn(false);
        else if (!apply)
            setDefault(state->master.param8, Master_ProgramNumber, true);
        break;
    case PowerOn_VoiceUser1:
    case PowerOn_VoicePreset1:
    case PowerOn_VoiceGm:
    case PowerOn_StoreEnter: {
        // User 1 gives bank 63/9, Preset 1 gives 63/0, and the two remaining modes give 0/0.
        const std::uint8_t msb = mode == PowerOn_VoiceUser1 || mode == PowerOn_VoicePreset1 ? 63 : 0;
        const std::uint8_t lsb = mode == PowerOn_VoiceUser1 ? 9 : 0;
        ModelParams<std::uint8_t>& voice = state->voice.param8;
        // Coming from another state, the bank and program are written before the switch, so the
        // selection is in place when the voice state begins. This happens whatever apply says.
        if (!general->isStateVoice()) {
            set(voice, Bank_Msb, msb, false);
            set(voice, Bank_Lsb, lsb, false);
            // The template argument is spelled out because a literal 0 would deduce int against
            // the block's uint8_t and not compile.
            set<std::uint8_t>(voice, Bank_ProgramNumber, 0, false);
            general->changeStateVoice(false);
        } else if (apply) {
            set(voice, Bank_Msb, msb, true);
            set(voice, Bank_Lsb, lsb, true);
            set<std::uint8_t>(voice, Bank_ProgramNumber, 0, true);
        }
        break;
    }
    case PowerOn_Performance:
        // Unlike the voice case, entering from another state writes no bank here; 63/64 with
        // program 0 is written when the performance state is already on and apply is true.
        if (!general->isStatePerformance()) {
            general->changeStatePerformance(false);
        } else if (apply) {
            ModelParams<std::uint8_t>& performance = state->performance.param8;
            set<std::uint8_t>(performance, Bank_Msb, 63, true);
            set<std::uint8_t>(performance, Bank_Lsb, 64, true);
            set<std::uint8_t>(performance, Bank_ProgramNumber, 0, true);
        }
        break;
    default:
        break;
    }
}

} // namespace CMA
