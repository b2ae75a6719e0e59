// The toolbox's temporary model sets: made with the live models' counts,
// read through null-safe getters and put back to their initial values,
// loaded from stored contents and stored as contents.

#include "parammodel/jobs/JobTools.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ContentAccess.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/LeafText.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <memory>
#include <new>
#include <optional>

namespace CMA {

namespace {

// Builds model sets that stand apart from the live models, and moves contents between storage,
// those sets and the live models. A set takes its sizes from the live models and lives until it is
// handed to destroyTemporaryModel. The getters give null for a null set, so the init, load and
// store paths test the model they get back and not the set. Loads fall back to initial values when
// a content cannot be read, and stores write a content before naming it. Reflects serialize the
// set into a data buffer, which the jobs then read into the live models.
constexpr std::uint16_t partInsertionSwitch = 54;
constexpr std::uint16_t audioInputInsertionSwitch = 7;
constexpr std::uint16_t arpeggioSwitch = 0;
// Arpeggio part defaults: the table's row for a normal voice, the
// alternative row for a drum voice.
constexpr std::uint8_t arpeggioNormalRow = 0;
constexpr std::uint8_t arpeggioDrumRow = 1;
constexpr std::uint8_t normalVoice = 0;
constexpr std::uint8_t drumVoice = 1;
// initTemporaryVoiceModel takes parts 0 to 15 and refuses 16 and up. The plain getter does not use
// this bound; it goes by CoreModel::MetronomePart.
constexpr std::uint16_t voiceParts = 16;

// A multi part's voice selection: bank MSB, bank LSB, program.
constexpr std::uint16_t voiceBankMsb = 0;
constexpr std::uint16_t voiceBankLsb = 1;
constexpr std::uint16_t voiceProgram = 2;
// The master common's "Mode Change".
constexpr std::uint16_t masterModeChange = 0;
// "Category (Main)" and "(Sub)" of a voice and of a multi.
constexpr std::uint16_t categoryMain = 0;
constexpr std::uint16_t categorySub = 1;

// Writes with the update flag off, as detail::readParam reads, so changing a temporary model tells
// no updater. The master jobs' set8 passes true instead, because it works on live models.
void writeParam(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

// Writes one content through write, then names it; the name only follows a
// content that was written whole.
template <class Write, class Name>
std::uint32_t storeContent(JobTools& tools, std::uint32_t type, std::uint32_t number, Write write, Name name)
{
    std::uint32_t written = JOB::Result_OpenContentsError;
    std::uint32_t finished = JOB::Result_OpenContentsError;
    {
        // The inner block limits the life of the access object: it is destroyed before name runs,
        // so the naming step never works while this function still holds the content open.
        ContentAccess content(tools, type, number, ContSrv::OpenMode_Write);
        if (content.data() == nullptr)
            return JOB::Result_OpenContentsError;
        // The write and the close report separately, and both results are needed: records can
        // serialize well and the content still be refused when it is closed.
        written = write(content.data());
        // A kind over its capacity refuses at the close and keeps what it had.
        finished = content.finish();
    }
    // The write's result is looked at first, so when both steps fail the caller sees the earlier
    // cause. Either failure returns before name, which leaves the content's name as it was.
    if (written != JOB::Result_Success)
        return written;
    if (finished != JOB::Result_Success)
        return finished;
    name();
    return JOB::Result_Success;
}

} // namespace

// Copies the live models' counts into a spec and builds the set from it, so that a content sized
// for the live models finds the same parts, blocks and elements here. The caller owns the result
// and gives it back through destroyTemporaryModel. Null means that a live model was absent or that
// memory ran out.
TemporaryCoreModel* JobTools::createTemporaryModel()
{
    MultiParameterModel* multi = getMultiModel();
    VoiceParameterModelMap* voices = getVoiceModels();
    VoiceParameterModel* metronome = getMetronomeModel();
    WaveParameterModel* waveform = getWaveformModel();
    SystemParameterModel* system = getSystemModel();
    MasterParameterModel* master = getMasterModel();
    RemoteParameterModel* remote = getRemoteModel();
    // The metronome is left out of this test on purpose of the defaults below: without a live one
    // the set can still be built, while the other models have no substitute counts.
    if (multi == nullptr || voices == nullptr || waveform == nullptr || system == nullptr || master == nullptr ||
        remote == nullptr)
        return nullptr;
    CoreModelSpec spec{};
    spec.multi = {multi->getPartSum(), multi->getAudioInputPartSum(), multi->getInsertionEffectSum()};
    spec.voice = {voices->getPartSum(), voices->getInsBlockSum(), voices->getElementSum()};
    // Part, insertion block and element counts, in the order of the voice spec above: one part,
    // two blocks and one element. They stand only when there is no live metronome; otherwise the
    // next step replaces them with its own counts.
    spec.metronome = {1, 2, 1};
    if (metronome != nullptr)
        spec.metronome = {1, metronome->insertion.blocks.getElementCount(), metronome->getElementSum()};
    spec.waveform = {waveform->getPartSum(), waveform->getElementSum(), waveform->getKeybankSum()};
    spec.system = {1, system->getAudioInputPartSum(), system->adInsertion.blocks.getElementCount(),
                   system->getMicroTuningSum(), system->getQuickSetupSum()};
    spec.master = {master->getZoneSum()};
    spec.remote = {remote->getControllerSum()};
    spec.localServer = false;
    // The nothrow form gives null when the allocation fails, so a caller has one test for both
    // kinds of failure.
    return new (std::nothrow) TemporaryCoreModel(eventPortManager, spec);
}

// Deleting null does nothing, so the result of a failed createTemporaryModel may be passed here.
// The delete needs the full type, which is why TemporaryCoreModel.h is included and a forward
// declaration would not do.
void JobTools::destroyTemporaryModel(TemporaryCoreModel* model)
{
    delete model;
}

MultiParameterModel* JobTools::getTemporaryMultiModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMultiModel() : nullptr;
}

VoiceParameterModelMap* JobTools::getTemporaryVoiceModels(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getVoiceModels() : nullptr;
}

VoiceParameterModel* JobTools::getTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part)
{
    // The bound is inclusive: MetronomePart itself goes through to getVoiceModel, and the first
    // refused part is the one after it.
    if (model == nullptr || part > CoreModel::MetronomePart)
        return nullptr;
    return model->getVoiceModel(part);
}

VoiceParameterModel* JobTools::getTemporaryMetronomeModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMetronomeModel(CoreModel::MetronomePart) : nullptr;
}

WaveParameterModel* JobTools::getTemporaryWaveformModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getWaveformModel() : nullptr;
}

ArpeggioParameterModel* JobTools::getTemporaryArpeggioModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getArpeggioModel() : nullptr;
}

SystemParameterModel* JobTools::getTemporarySystemModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getSystemModel() : nullptr;
}

MasterParameterModel* JobTools::getTemporaryMasterModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMasterModel() : nullptr;
}

RemoteParameterModel* JobTools::getTemporaryRemoteModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getRemoteModel() : nullptr;
}

VoiceParameterModelMap* JobTools::initTemporaryVoiceModels(TemporaryCoreModel* model)
{
    VoiceParameterModelMap* voices = getTemporaryVoiceModels(model);
    // A null set also ends here, because the getter turns it into a null map. The loop below can
    // therefore use model without a test of its own.
    if (voices == nullptr)
        return nullptr;
    // Every part, made on demand, as a normal voice.
    for (std::uint16_t part = 0; part < voices->getPartSum(); ++part)
        if (VoiceParameterModel* voice = model->getVoiceModel(part))
            voice->initialize(normalVoice, false);
    // A part whose voice cannot be had is skipped, so a returned map does not prove that every
    // part was initialised.
    return voices;
}

VoiceParameterModel* JobTools::initTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part, bool normal)
{
    // This is checked before the getter, whose own limit is a different one. Null from here means
    // that nothing was initialised.
    if (part >= voiceParts)
        return nullptr;
    VoiceParameterModel* voice = getTemporaryVoiceModel(model, part);
    if (voice != nullptr)
        voice->initialize(normal ? normalVoice : drumVoice, false);
    return voice;
}

VoiceParameterModel* JobTools::initTemporaryMetronomeModel(TemporaryCoreModel* model)
{
    VoiceParameterModel* metronome = getTemporaryMetronomeModel(model);
    if (metronome != nullptr)
        metronome->initialize(normalVoice, false);
    return metronome;
}

WaveParameterModel* JobTools::initTemporaryWaveformModel(TemporaryCoreModel* model)
{
    WaveParameterModel* waveform = getTemporaryWaveformModel(model);
    if (waveform != nullptr)
        waveform->initialize();
    return waveform;
}

SystemParameterModel* JobTools::initTemporarySystemModel(TemporaryCoreModel* model)
{
    SystemParameterModel* system = getTemporarySystemModel(model);
    if (system != nullptr)
        system->initialize(false);
    return system;
}

MasterParameterModel* JobTools::initTemporaryMasterModel(TemporaryCoreModel* model)
{
    MasterParameterModel* master = getTemporaryMasterModel(model);
    if (master != nullptr)
        master->initialize(false);
    return master;
}

RemoteParameterModel* JobTools::initTemporaryRemoteModel(TemporaryCoreModel* model)
{
    RemoteParameterModel* remote = getTemporaryRemoteModel(model);
    if (remote != nullptr)
        remote->initialize(false);
    return remote;
}

// Initialises the multi and then adapts its insertion switches to the general state. In the voice
// state only part 0 keeps its initial switch, in the performance state parts 0 to 3 do, and in
// other states the plain initial values stay.
MultiParameterModel* JobTools::initTemporaryMultiModel(TemporaryCoreModel* model, std::uint32_t generalState)
{
    MultiParameterModel* multi = getTemporaryMultiModel(model);
    if (multi == nullptr)
        return nullptr;
    // Has to come before the switch writes, since putting the initial values back afterwards would
    // undo them.
    multi->initialize(false);
    std::uint16_t firstOff = 0;
    if (generalState == StmcSrv::StateTyp_GeneralVoice)
        firstOff = 1;
    else if (generalState == StmcSrv::StateTyp_GeneralPerformance)
        firstOff = 4;
    else
        return multi;
    // With 16 parts, the voice state clears the switch of parts 1 to 15 and the performance state
    // that of parts 4 to 15. A multi with no more parts than firstOff has none cleared.
    for (std::uint16_t part = firstOff; part < multi->parts.getElementCount(); ++part)
        writeParam(multi->parts[part].param8, partInsertionSwitch, 0);
    // Reached in the voice and performance states alone, because the other states have already
    // returned. The count is tested since a set may have been made with no audio input part.
    if (multi->audioInputParts.getElementCount() > 0)
        writeParam(multi->audioInputParts[0].param8, audioInputInsertionSwitch, 1);
    return multi;
}

ArpeggioParameterModel* JobTools::initTemporaryArpeggioModel(TemporaryCoreModel* model)
{
    ArpeggioParameterModel* arpeggio = getTemporaryArpeggioModel(model);
    if (arpeggio != nullptr)
        arpeggio->initialize(false, false, true);
    return arpeggio;
}

ArpeggioParameterModel* JobTools::initTemporaryArpeggioModel(TemporaryCoreModel* model, bool voiceForm,
                                                             std::uint16_t part, bool normal)
{
    // Without the voice form, part and normal are ignored and the whole arpeggio model is
    // initialised by the overload above.
    if (!voiceForm)
        return initTemporaryArpeggioModel(model);
    ArpeggioParameterModel* arpeggio = getTemporaryArpeggioModel(model);
    if (arpeggio == nullptr)
        return nullptr;
    arpeggio->common.initialize(false);
    // Switches every part off first. The chosen part is initialised after this loop, so its switch
    // ends at the value of its default row and not at this 0.
    for (std::uint16_t i = 0; i < arpeggio->parts.getElementCount(); ++i)
        writeParam(arpeggio->parts[i].param8, arpeggioSwitch, 0);
    // A part outside the model is passed over without an error: the common switch is still turned
    // on below, with no part set up for it.
    if (part < arpeggio->parts.getElementCount())
        arpeggio->parts[part].initialize(normal ? arpeggioNormalRow : arpeggioDrumRow, false);
    // Comes after common.initialize, which would otherwise put the switch back to its initial
    // value.
    writeParam(arpeggio->common.param8, arpeggioSwitch, 1);
    return arpeggio;
}

// ---- loads

std::uint32_t JobTools::loadVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number, std::uint16_t)
{
    // The voice is loaded into part 0 of the set, so that part must be available. This is the one
    // case that does not return Success: a content that cannot be read ends in the initialised
    // voice below.
    if (getTemporaryVoiceModel(model, 0) == nullptr)
        return JOB::Result_UnknownError;
    VoiceRecallBase job(this, EvtTyp_ReflectOfVoice);
    ContSrv::Data data;
    if (job.getVoiceData(number, &data, true) == JOB::Result_Success &&
        deserializeVoiceDataToTemporaryModel(model, &data, 0) == JOB::Result_Success)
        return JOB::Result_Success;
    // A stored voice that does not read whole comes as a missing one does.
    initTemporaryVoiceModel(model, 0, VoiceRecallBase::traceVoiceType(number) == VoiceRecallBase::VoiceType_Normal);
    // The multi and the arpeggio are reset with the voice, so nothing a broken content wrote into
    // them before it failed is left behind.
    initTemporaryMultiModel(model, StmcSrv::StateTyp_GeneralVoice);
    initTemporaryArpeggioModel(model, true, 0, true);
    return JOB::Result_Success;
}

std::uint32_t JobTools::loadMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t type, std::uint32_t number)
{
    if (getTemporaryMultiModel(model) == nullptr)
        return JOB::Result_UnknownError;
    MultiRecallBase job(this, EvtTyp_ReflectOfMulti);
    ContSrv::Data data;
    // Receives the part count from the deserializer. The call needs a place for it, but the load
    // itself makes no use of the number.
    std::uint32_t parts = 0;
    if (job.loadMultiContentData(type, number, &data, true) == JOB::Result_Success &&
        deserializeMultiDataToTemporaryModel(model, &data, parts) == JOB::Result_Success)
        return JOB::Result_Success;
    // The fallback depends on the toolbox's current state and not on the content type asked for:
    // the same unreadable content leaves other insertion switches in the voice state than in the
    // performance state.
    initTemporaryMultiModel(model, currentState());
    initTemporaryArpeggioModel(model);
    return JOB::Result_Success;
}

std::uint32_t JobTools::loadMasterFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number)
{
    if (getTemporaryMasterModel(model) == nullptr)
        return JOB::Result_UnknownError;
    MasterReflect job(this);
    ContSrv::Data data;
    // The true lets loadMasterContentData pass on a builder that serializes an initialised master.
    // The second call runs only when the first one succeeded, so data is not read after a failed
    // load.
    if (job.loadMasterContentData(number, &data, true) == JOB::Result_Success &&
        deserializeMasterDataToTemporaryModel(model, &data) == JOB::Result_Success)
        return JOB::Result_Success;
    initTemporaryMasterModel(model);
    return JOB::Result_Success;
}

std::uint32_t JobTools::loadRemoteFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number)
{
    if (getTemporaryRemoteModel(model) == nullptr)
        return JOB::Result_UnknownError;
    RemoteReflect job(this);
    ContSrv::Data data;
    if (job.loadRemoteContentData(number, &data, true) == JOB::Result_Success &&
        deserializeRemoteDataToTemporaryModel(model, &data) == JOB::Result_Success)
        return JOB::Result_Success;
    initTemporaryRemoteModel(model);
    return JOB::Result_Success;
}

// ---- stores

std::uint32_t JobTools::storeVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number,
                                                     std::uint16_t part)
{
    VoiceParameterModel* voice = getTemporaryVoiceModel(model, part);
    if (voice == nullptr)
        return JOB::Result_UnknownError;
    // Both lambdas capture by reference. That holds because storeContent calls them before it
    // returns and keeps neither of them.
    return storeContent(
        *this, ContSrv::ContType_Voice, number,
        [&](ContSrv::Data* data) { return serializeVoiceDataFromTemporaryModel(model, data, part); },
        [&] {
            // Kept in a local string so that the pointer from c_str stays valid for the whole
            // naming call.
            const std::string name = detail::leafText(voice->common.name);
            setVoiceContentName(number, part, name.c_str(), detail::readParam(voice->common.param8, categoryMain),
                                detail::readParam(voice->common.param8, categorySub), 0, 0);
        });
}

std::uint32_t JobTools::storeMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t type,
                                                     std::uint32_t number, std::uint32_t partCount)
{
    MultiParameterModel* multi = getTemporaryMultiModel(model);
    if (multi == nullptr)
        return JOB::Result_UnknownError;
    return storeContent(
        *this, type, number,
        [&](ContSrv::Data* data) { return serializeMultiDataFromTemporaryModel(model, data, partCount); },
        [&] {
            // Only a performance gets its name and categories set here. Another type is stored in
            // the same way and returns Success without this step.
            if (type != ContSrv::ContType_Performance)
                return;
            const std::string name = detail::leafText(multi->common.name);
            setPerformanceContentName(number, name.c_str(), detail::readParam(multi->common.param8, categoryMain),
                                      detail::readParam(multi->common.param8, categorySub));
        });
}

std::uint32_t JobTools::storeMasterFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number)
{
    MasterParameterModel* master = getTemporaryMasterModel(model);
    if (master == nullptr)
        return JOB::Result_UnknownError;
    return storeContent(
        *this, ContSrv::ContType_Master, number,
        [&](ContSrv::Data* data) { return serializeMasterDataFromTemporaryModel(model, data); },
        [&] { setMasterContentName(number, detail::leafText(master->common.name).c_str()); });
}

std::uint32_t JobTools::storeRemoteFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t number)
{
    RemoteParameterModel* remote = getTemporaryRemoteModel(model);
    if (remote == nullptr)
        return JOB::Result_UnknownError;
    return storeContent(
        *this, ContSrv::ContType_Remote, number,
        [&](ContSrv::Data* data) { return serializeRemoteDataFromTemporaryModel(model, data); },
        [&] {
            setRemoteContentName(number, detail::leafText(remote->common.templateName).c_str(),
                                 detail::leafText(remote->common.vstiName).c_str());
        });
}

// ---- reflects: the live models are written through the jobs' readers, so
// their updaters send the content on.

std::uint32_t JobTools::reflectVoiceFromTemporaryModel(TemporaryCoreModel* model, std::uint16_t part)
{
    ContSrv::Data data;
    // Serializing comes first, so a set that cannot be written out returns before a live model or
    // a status is touched.
    if (serializeVoiceDataFromTemporaryModel(model, &data, part) != JOB::Result_Success)
        return JOB::Result_UnknownError;
    std::uint32_t result = JOB::Result_Success;
    {
        VoiceRecallBase job(this, EvtTyp_ReflectOfVoice);
        // An optional lets the status be created under a condition and still last to the end of
        // the block. A plain object inside the if would be gone before the recall starts.
        std::optional<ScopedStatus> multi;
        if (!isStateVoice())
            multi.emplace(*this, ActionStateManagementTool::ReflectMultiExecut);
        ScopedStatus voice(*this, ActionStateManagementTool::ReflectVoiceExecut);
        result = job.recallVoiceData(&data, part);
        job.reflectWaveformFiles(part);
    }
    // Placed after the block, when the scoped statuses and the job have been destroyed.
    setEditFlagToVoice(part);
    return result;
}

std::uint32_t JobTools::reflectMultiFromTemporaryModel(TemporaryCoreModel* model, std::uint32_t partCount)
{
    ContSrv::Data data;
    if (serializeMultiDataFromTemporaryModel(model, &data, partCount) != JOB::Result_Success)
        return JOB::Result_UnknownError;
    std::uint32_t result = JOB::Result_Success;
    {
        MultiRecallBase job(this, EvtTyp_ReflectOfMulti);
        ScopedStatus reflecting(*this, ActionStateManagementTool::ReflectMultiExecut);
        // Insertion and arpeggio switches go off before the new content is read. In the reverse
        // order these calls would wipe out the switches that the content had just set.
        turnoffAllInsertionSwitch();
        turnoffAllArpeggioSwitch();
        std::uint32_t parts = 0;
        result = job.deserializeMultiData(&data, parts);
        // Each part then loads the voice its selection names.
        MultiParameterModel& multi = *getMultiModel();
        // Two limits apply: the count reported by the content and the parts the live multi has.
        // With 20 reported and 16 present, the loop ends after part 15.
        for (std::uint16_t part = 0; part < parts && part < multi.parts.getElementCount(); ++part) {
            ModelParams<std::uint8_t>& voice = multi.parts[part].voice;
            const std::uint32_t number =
                getVoiceContentNumber(detail::readParam(voice, voiceBankMsb), detail::readParam(voice, voiceBankLsb),
                                      detail::readParam(voice, voiceProgram));
            // What happens to a part's voice does not enter the returned result, which tells only
            // how reading the multi content went.
            job.reflectVoiceContents(number, part, false);
        }
    }
    setEditFlagToMulti();
    return result;
}

std::uint32_t JobTools::reflectMasterFromTemporaryModel(TemporaryCoreModel* model)
{
    ContSrv::Data data;
    if (serializeMasterDataFromTemporaryModel(model, &data) != JOB::Result_Success)
        return JOB::Result_UnknownError;
    MasterParameterModel& master = *getMasterModel();
    MasterReflect job(this);
    // Must be read before the new content overwrites it; resendSelection compares the two modes to
    // choose what it sends.
    const std::uint8_t oldMode = detail::readParam(master.common.param8, masterModeChange);
    const std::uint32_t result = job.deserializeMasterData(&data);
    // The instrument follows the master through its selection.
    MasterReflect::resendSelection(master, oldMode);
    setEditFlagToMaster();
    return result;
}

std::uint32_t JobTools::reflectRemoteFromTemporaryModel(TemporaryCoreModel* model)
{
    ContSrv::Data data;
    if (serializeRemoteDataFromTemporaryModel(model, &data) != JOB::Result_Success)
        return JOB::Result_UnknownError;
    // The remote has no selection to send again, so reading the data into the live model is the
    // whole reflect.
    RemoteReflect job(this);
    const std::uint32_t result = job.deserializeRemoteData(&data);
    setEditFlagToRemote();
    return result;
}

} // namespace CMA
