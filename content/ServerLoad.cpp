// ContSrv::Server: loading from project bundles. The request's thread plans
// (which entries go to which numbers, whether voices, waveforms and wave
// memory suffice) without changing anything; the worker removes what the
// load replaces right before it writes each kind, so a cancel or failure
// before that leaves every content as it was.

#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/Utility.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <algorithm>
#include <set>

namespace ContSrv {

using namespace Handling;

// Loads project content in two stages joined by one LoadProjectParameter. planLoadContent fills it
// with the entries of each kind, the removals, the waveform renumbering and the reserved wave ids;
// executeLoadContent then notes the affected kinds in loadingKinds and queues the object. load()
// works through that plan: checks first, then waveforms, voices, performances and the remaining
// kinds, calling applyRemoval ahead of each. The request's reply only tells whether a job was
// queued; how the load ended goes out as a progress event. The helpers after load() delete stored
// contents with their records and find free numbers and wave memory.
Server::LoadProjectParameter::LoadProjectParameter(std::uint32_t portIndex, ProjectFile* object, bool ownsObject,
                                                   std::uint32_t loadSystemType)
    : ProjectParameter(portIndex, object, ownsObject)
    , loadSystemType(loadSystemType)
{
}

// Decides by exclusion: a number is single unless it is ContentNumber_All or lies from
// ContentNumber_BankDrum to ContentNumber_Bank1, both included. It doesn't look up whether such a
// content exists.
bool Server::isSingleContentNumber(std::uint32_t number)
{
    return number != ContentNumber_All && (number < ContentNumber_BankDrum || number > ContentNumber_Bank1);
}

// ---------------------------------------------------------------------------
// The request

void Server::loadContentRequest(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // A project that isn't open, or that is in busySet, leaves the result at ContRes_DoNothing, so
    // the sender gets an answer without anything being planned.
    Request::LoadContent load;
    if (!readOrRefuse(request, load, reply))
        return;
    ProjectFile* project = nullptr;
    {
        // The lock covers only the lookup. executeLoadContent takes queueLock itself when it
        // records the kinds, so this block has to end before that call.
        std::lock_guard guard(queueLock);
        if (auto it = openProjects.find(load.projectId); it != openProjects.end() && busySet.count(load.projectId) == 0)
            project = it->second.get();
    }
    std::uint32_t result = ContRes_DoNothing;
    if (project != nullptr) {
        // Loading everything can't be aimed at one number. With both set to ContentNumber_All,
        // setVoiceContentNumber sees no shift between source and destination, and
        // removeContentByLoad takes its branch for whole kinds.
        if (load.source == ContentNumber_All)
            load.destination = ContentNumber_All;
        result = executeLoadContent(clientIdOf(sender), project, load.projectId, load.loadType, LoadSystemType_User,
                                    load.source, load.destination, false);
    }
    writeResult(reply, result);
}

// ---------------------------------------------------------------------------
// Planning

std::uint32_t Server::executeLoadContent(std::uint32_t portIndex, ProjectFile* project, std::uint32_t projectId,
                                         std::uint32_t loadType, std::uint32_t loadSystemType, std::uint32_t source,
                                         std::uint32_t destination, bool deleteProject)
{
    // A null plan means refusal, and result then holds the reason. Only a complete plan reaches
    // the queue, so ContRes_Success here means accepted, not loaded.
    std::uint32_t result = ContRes_DoNothing;
    std::unique_ptr<LoadProjectParameter> parameter =
        planLoadContent(portIndex, project, loadType, loadSystemType, source, destination, deleteProject, result);
    if (!parameter)
        return result;
    {
        // Collects the kinds this load will write or remove. Wave images are counted as waveforms,
        // and a removal that clears the wave memory also touches the waveforms, whatever kind it
        // is filed under.
        std::set<std::uint32_t> kinds;
        for (const auto& [type, entries] : parameter->contents)
            kinds.insert(type == ContType_WaveImage ? ContType_Waveform : type);
        for (const auto& [type, removal] : parameter->removals) {
            kinds.insert(type);
            if (removal.clearWaveMemory)
                kinds.insert(ContType_Waveform);
        }
        // The kinds are recorded before the job is queued, so they are already in place when the
        // worker gets to it.
        std::lock_guard guard(queueLock);
        loadingKinds[projectId] = std::move(kinds);
    }
    // release() ends the unique_ptr's ownership, so from here on the parameter belongs to the
    // queued job and must not be used in this method.
    queueProjectJob(projectId, parameter.release());
    return ContRes_Success;
}

// Builds the plan in two steps: the switch maps entries to destination numbers, then the four
// calls after it test capacity, assign waveforms, renumber voices and note removals. A load type
// the switch doesn't know, or a combination it leaves alone, such as a bank loaded to a single
// number, ends as ContRes_DoNothing.
std::unique_ptr<Server::LoadProjectParameter> Server::planLoadContent(std::uint32_t portIndex, ProjectFile* project,
                                                                      std::uint32_t loadType,
                                                                      std::uint32_t loadSystemType,
                                                                      std::uint32_t source, std::uint32_t destination,
                                                                      bool deleteProject, std::uint32_t& outcome)
{
    auto parameter = std::make_unique<LoadProjectParameter>(portIndex, project, deleteProject, loadSystemType);
    std::uint32_t voiceType = 0;
    bool allWaveforms = false;
    std::uint32_t result = ContRes_DoNothing;
    // An alias for the parameter, which setLoadContentMap and getUnusedSampleVoiceNumber may
    // overwrite: ContentNumber_Unused becomes the number they picked. The checks after the switch
    // then work with the real destination.
    std::uint32_t& d = destination;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    switch (loadType) {
    case LoadType_Template:
        result = setLoadContentMap(*parameter, ContType_Template, d, source);
        break;
    case LoadType_Performance:
        parameter->performanceLoad = true;
        if (isSingleContentNumber(source)) {
            result = setLoadContentMap(*parameter, ContType_Performance, d, source);
        } else if (!isSingleContentNumber(d)) {
            // Bank to bank: only the start of the destination bank matters. The max from the first
            // call is overwritten by the second, so min and max describe the source bank when the
            // entries are fetched.
            std::uint32_t destinationMin = 0;
            getPerformanceContentNumberLimit(d, destinationMin, max);
            getPerformanceContentNumberLimit(source, min, max);
            result = setLoadContentMapMulti(*parameter, ContType_Performance, destinationMin, min, max);
        }
        break;
    case LoadType_Voice:
    case LoadType_Voice2:
        voiceType = VoiceType_User;
        if (isSingleContentNumber(source)) {
            result = setLoadContentMap(*parameter, ContType_Voice, d, source);
        } else if (!isSingleContentNumber(d)) {
            std::uint32_t destinationMin = 0;
            getVoiceContentNumberLimit(VoiceType_User, d, destinationMin, max);
            getVoiceContentNumberLimit(VoiceType_User, source, min, max);
            result = setLoadContentMapMulti(*parameter, ContType_Voice, destinationMin, min, max);
        }
        break;
    case LoadType_Waveform:
        if (canUseUserWaveform())
            result = setLoadContentMap(*parameter, ContType_Waveform, d, source);
        // Set even when user waveforms can't be used. In that case, as with any other failed
        // mapping, the sender gets ContRes_WaveformFull in place of the original result.
        allWaveforms = source == ContentNumber_All;
        if (result != ContRes_Success)
            result = ContRes_WaveformFull;
        break;
    case LoadType_Arpeggio:
        result = setLoadContentMap(*parameter, ContType_Arpeggio, d, source);
        break;
    case LoadType_Pattern:
    case LoadType_PatternUnchecked:
    case LoadType_Song:
    case LoadType_SongUnchecked: {
        const bool pattern = loadType == LoadType_Pattern || loadType == LoadType_PatternUnchecked;
        // The unchecked load types run the same mapping, but the worker then skips the sequencer
        // memory checks, both the one before writing and those after each kind.
        parameter->checkSequencerMemory = loadType == LoadType_Pattern || loadType == LoadType_Song;
        voiceType = pattern ? VoiceType_Pattern : VoiceType_Song;
        // The voices of the song or pattern are taken at their source numbers, with min passed as
        // both destination and source. They can't be shifted yet, because an unused destination is
        // only picked by the setLoadContentMap call below; setVoiceContentNumber shifts them
        // later.
        getVoiceContentNumberLimit(voiceType, source, min, max);
        result = setLoadContentMapMulti(*parameter, ContType_Voice, min, min, max);
        if (result == ContRes_Success)
            result = setLoadContentMap(*parameter, pattern ? ContType_Pattern : ContType_Song, d, source);
        break;
    }
    case LoadType_AllWithSystem:
    case LoadType_All: {
        // setLoadContentMap takes the destination by reference, so it needs a variable. With
        // ContentNumber_All as the source it never writes to it.
        std::uint32_t all = ContentNumber_All;
        result = ContRes_Success;
        if (loadType == LoadType_AllWithSystem)
            result = setLoadContentMap(*parameter, ContType_System, all, ContentNumber_All);
        for (std::uint32_t type :
             {ContType_Template, ContType_Favorite, ContType_Master, ContType_Performance, ContType_Voice,
              ContType_Waveform, ContType_Arpeggio, ContType_Remote, ContType_SeqChain}) {
            if (result != ContRes_Success)
                break;
            // Left out of the plan altogether, the waveforms have no entry in contents.
            // setWaveImageId then returns at once, and the worker neither removes nor writes any.
            if (type == ContType_Waveform && !canUseUserWaveform())
                continue;
            result = setLoadContentMap(*parameter, type, all, ContentNumber_All);
        }
        allWaveforms = true;
        break;
    }
    case LoadType_SampleVoice:
        // The sample voice number has to be picked here, since getUnusedContentNumber, which
        // setLoadContentMap would ask, refuses voices with ContRes_DoNothing.
        if (d == ContentNumber_Unused && getUnusedSampleVoiceNumber(d) != ContRes_Success) {
            result = ContRes_SampleVoiceFull;
            break;
        }
        result = setLoadContentMap(*parameter, ContType_Voice, d, source);
        break;
    case LoadType_Sequencer: {
        voiceType = VoiceType_Sequencer;
        getVoiceContentNumberLimit(VoiceType_Sequencer, ContentNumber_All, min, max);
        result = setLoadContentMapMulti(*parameter, ContType_Voice, min, min, max);
        std::uint32_t all = ContentNumber_All;
        if (result == ContRes_Success)
            result = setLoadContentMap(*parameter, ContType_Song, all, ContentNumber_All);
        if (result == ContRes_Success)
            result = setLoadContentMap(*parameter, ContType_Pattern, all, ContentNumber_All);
        break;
    }
    case LoadType_SeqChain:
        result = setLoadContentMap(*parameter, ContType_SeqChain, d, ContentNumber_All);
        break;
    case LoadType_Remote:
        result = setLoadContentMap(*parameter, ContType_Remote, d, ContentNumber_All);
        break;
    default:
        break;
    }
    // The order matters. setWaveImageId fills waveformNumberMap, which setVoiceContentNumber needs
    // to rename the voices' related files, and it is the step that reserves wave ids. If a later
    // step fails, those ids are still in reservedWaveIds and are released below.
    if (result == ContRes_Success)
        result = checkVoiceContentSum(*parameter, voiceType, d);
    if (result == ContRes_Success)
        result = setWaveImageId(*parameter, allWaveforms);
    if (result == ContRes_Success)
        result = setVoiceContentNumber(*parameter, voiceType, source, d);
    if (result == ContRes_Success)
        result = removeContentByLoad(*parameter, loadType, d);
    outcome = result;
    if (result != ContRes_Success) {
        // Nothing was changed; reserved wave memory goes back.
        for (std::uint32_t id : parameter->reservedWaveIds)
            releaseWaveId(id);
        return nullptr;
    }
    return parameter;
}

// Uses the same planning and worker path as a user's load, with everything as source and
// destination. The project is passed with deleteProject set, since it is opened just for this load
// and isn't looked up in openProjects.
void Server::loadFactoryData(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Number loadType;
    const std::uint32_t portIndex = clientIdOf(sender);
    // Taken before the payload is read, so even a refusal carries a project id in its reply or
    // progress event.
    const std::uint32_t id = nextProjectId();
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, loadType)) {
        std::string preset;
        result = getPresetDirectory(preset);
        if (result == ContRes_Success) {
            if (ProjectFile* factory = createProjectFile(preset + "Factory.Q6A", OpenMode_Read, id, result))
                result = executeLoadContent(portIndex, factory, id, loadType.value, LoadSystemType_Factory,
                                            ContentNumber_All, ContentNumber_All, true);
        }
    }
    // Without a reply holder, a failure has to go out as an ErrorEnd progress event, or nobody
    // would hear of it. A success sends nothing here, because the worker reports its own progress.
    if (reply != nullptr)
        writeProjectReply(reply, result, id);
    else if (result != ContRes_Success)
        sendLoadProgress(portIndex, id, ProgressValue_ErrorEnd, result, ContentNumber_All, false);
}

// Maps one entry, or with ContentNumber_All the whole kind, and then the kinds that belong to it.
// Entries of a whole kind keep their numbers. For a single source, destination is both input and
// output: an unused one is replaced by the number found.
std::uint32_t Server::setLoadContentMap(LoadProjectParameter& parameter, std::uint32_t type, std::uint32_t& destination,
                                        std::uint32_t source)
{
    std::vector<ProjectFile::EntryElement> list;
    std::uint32_t result = parameter.object->getEntryList(list, type, source);
    if (result != ContRes_Success)
        return result;
    if (source != ContentNumber_All) {
        if (list.empty())
            return ContRes_DoNothing;
        if (destination == ContentNumber_Unused) {
            result = getUnusedContentNumber(type, destination);
            if (result != ContRes_Success)
                return result;
        }
        // Only the first entry is renumbered. lastNumber keeps the destination for the final
        // progress event, which so tells the sender where the content went.
        list.front().number = destination;
        parameter.lastNumber = destination;
    }
    // Stored as a copy before the related waveforms are looked up, because
    // setLoadContentMapRelated reuses and empties the list it is given.
    parameter.contents[type] = list;
    result = ContRes_Success;
    switch (type) {
    case ContType_Voice:
        // Only a single voice pulls in its waveforms here. When all voices are loaded this way,
        // the related files aren't followed; a whole load maps the waveforms as a kind of its own.
        if (source != ContentNumber_All && canUseUserWaveform())
            result = setLoadContentMapRelated(parameter, list);
        break;
    case ContType_Waveform:
        // destination is already settled by now, so the wave image gets the same number as its
        // waveform instead of searching for another free one.
        result = setLoadContentMap(parameter, ContType_WaveImage, destination, source);
        break;
    case ContType_Pattern:
        // The results for chain and mixing are dropped on purpose of the mapping: a pattern
        // without them still loads, and a kind that yields nothing simply has no entry in
        // contents.
        setLoadContentMap(parameter, ContType_PatternChain, destination, source);
        setLoadContentMap(parameter, ContType_PatternMixing, destination, source);
        break;
    case ContType_Song:
        // The song chain is mapped only when all songs are loaded, and its failure then ends the
        // mapping. The result for the mixing is ignored.
        if (source == ContentNumber_All) {
            result = setLoadContentMap(parameter, ContType_SongChain, destination, ContentNumber_All);
            if (result != ContRes_Success)
                return result;
        }
        setLoadContentMap(parameter, ContType_SongMixing, destination, source);
        break;
    default:
        break;
    }
    return result;
}

std::uint32_t Server::setLoadContentMapMulti(LoadProjectParameter& parameter, std::uint32_t type,
                                             std::uint32_t destinationMin, std::uint32_t sourceMin,
                                             std::uint32_t sourceMax)
{
    std::vector<ProjectFile::EntryElement> list;
    const std::uint32_t result = parameter.object->getEntryList(list, type, sourceMin, sourceMax);
    if (result != ContRes_Success)
        return result;
    // Moves the whole range by one offset. The arithmetic is unsigned and wraps, so moving down
    // works too: with sourceMin 256 and destinationMin 128, entry 260 gets 260 + (128 - 256) =
    // 132.
    if (destinationMin != sourceMin)
        for (ProjectFile::EntryElement& entry : list)
            entry.number += destinationMin - sourceMin;
    parameter.contents[type] = list;
    if (type == ContType_Voice && canUseUserWaveform())
        return setLoadContentMapRelated(parameter, list);
    return ContRes_Success;
}

// Finds the waveforms a set of voices needs and plans them with their wave images. The voices
// argument is input first and then scratch space: it is cleared and refilled with waveform and
// image entries, so the caller must have stored the voices beforehand.
std::uint32_t Server::setLoadContentMapRelated(LoadProjectParameter& parameter,
                                               std::vector<ProjectFile::EntryElement>& voices)
{
    // A set, so a waveform shared by several voices is planned, and later given wave memory, only
    // once.
    std::set<std::uint32_t> waveforms;
    for (const ProjectFile::EntryElement& voice : voices) {
        for (const std::string& file : voice.relatedFiles) {
            const std::uint32_t number = parameter.object->getContentNumber(ContType_Waveform, file.c_str());
            // A voice that names a waveform the project doesn't contain makes the whole plan fail,
            // before any content is touched.
            if (number == ContentNumber_Void)
                return ContRes_BadFileFormat;
            waveforms.insert(number);
        }
    }
    voices.clear();
    std::uint32_t result = parameter.object->getEntryList(voices, ContType_Waveform, waveforms);
    if (result != ContRes_Success)
        return result;
    parameter.contents[ContType_Waveform] = voices;
    voices.clear();
    result = parameter.object->getEntryList(voices, ContType_WaveImage, waveforms);
    if (result == ContRes_Success)
        parameter.contents[ContType_WaveImage] = voices;
    voices.clear();
    return result;
}

std::uint32_t Server::checkVoiceContentSum(LoadProjectParameter& parameter, std::uint32_t voiceType,
                                           std::uint32_t destination)
{
    const auto it = parameter.contents.find(ContType_Voice);
    // A plan without voices can't exceed the voice capacity, so it passes.
    if (it == parameter.contents.end())
        return ContRes_Success;
    return checkSequencerVoiceCapacity(it->second, voiceType, destination);
}

// Checks that the waveforms fit and, unless all are replaced, gives them free numbers and wave
// memory right away. A plan with no wave images passes unchanged.
std::uint32_t Server::setWaveImageId(LoadProjectParameter& parameter, bool allWaveforms)
{
    const auto images = parameter.contents.find(ContType_WaveImage);
    if (images == parameter.contents.end())
        return ContRes_Success;
    if (allWaveforms) {
        // The waveforms there now go only when the worker writes the new
        // ones; their memory is given out again there.
        if (images->second.size() > usableWaveforms())
            return ContRes_WaveformFull;
        // The size is compared with the whole wave memory, not with its unused part, because
        // clearWaveMemory makes the worker empty it before the new waves are placed.
        if (getWaveImageSize(images->second) > getDimmSize())
            return ContRes_WaveMemoryFull;
        parameter.removals[ContType_Waveform].clearWaveMemory = true;
        parameter.reserveWavesOnWorker = true;
        return ContRes_Success;
    }
    if (images->second.empty())
        return ContRes_Success;
    // Here the existing waveforms stay, so both tests count only what is free: unused numbers
    // first, then unused wave memory.
    const std::vector<std::uint32_t> free = getUnusedWaveformList();
    if (free.size() < images->second.size())
        return ContRes_WaveformFull;
    if (getWaveImageSize(images->second) > getUnusedDimmSize())
        return ContRes_WaveMemoryFull;
    std::size_t next = 0;
    for (ProjectFile::EntryElement& waveform : parameter.contents[ContType_Waveform]) {
        // The earlier test counted wave images, while this loop walks the waveforms. It needs its
        // own bound in case there are more waveforms than images.
        if (next >= free.size())
            return ContRes_WaveformFull;
        const std::uint32_t number = free[next++];
        // Only changed numbers go into the map. With waveforms 5 and 9 and free numbers 3, 5 and
        // 7, waveform 5 becomes 3 and 9 becomes 5, so the map holds 5 to 3 and 9 to 5. A lookup
        // must start from the original number and be done once, or 9 would end up at 3.
        if (number != waveform.number) {
            parameter.waveformNumberMap[waveform.number] = number;
            waveform.number = number;
        }
    }
    return getWaveIdAddress(images->second, parameter.reservedWaveIds);
}

std::uint32_t Server::setVoiceContentNumber(LoadProjectParameter& parameter, std::uint32_t voiceType,
                                            std::uint32_t source, std::uint32_t destination)
{
    const auto voices = parameter.contents.find(ContType_Voice);
    if (voices == parameter.contents.end())
        return ContRes_Success;
    // Each song or pattern number stands for a block of 256 voice numbers, so its voices move by
    // whole blocks. From source 2 to destination 5 they go up by 768; a lower destination works as
    // well, because the unsigned arithmetic wraps.
    if ((voiceType == VoiceType_Song || voiceType == VoiceType_Pattern) && source != destination)
        for (ProjectFile::EntryElement& voice : voices->second)
            voice.number += (destination - source) * 256;
    if (!parameter.waveformNumberMap.empty()) {
        for (ProjectFile::EntryElement& voice : voices->second) {
            for (std::string& file : voice.relatedFiles) {
                // The number is read from the old file name before that name is replaced. Files
                // whose waveform kept its number aren't in the map and stay as they are.
                const std::uint32_t number = parameter.object->getContentNumber(ContType_Waveform, file.c_str());
                const auto moved = parameter.waveformNumberMap.find(number);
                if (moved == parameter.waveformNumberMap.end())
                    continue;
                const std::uint32_t result = createDataFilename(ContType_Waveform, moved->second, file);
                if (result != ContRes_Success)
                    return result;
            }
        }
    }
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    getVoiceContentNumberLimit(voiceType, destination, min, max);
    // The voices in the destination's range make way for the new ones. This range is noted for
    // every plan with voices, so removeContentByLoad needs to add only what else the load type
    // replaces.
    parameter.removals[ContType_Voice].ranges.emplace_back(min, max);
    return ContRes_Success;
}

// Only marks what is to go and deletes nothing. A mark takes effect when load() reaches that kind
// among the planned contents; one for a kind with no entries in the plan is never applied.
std::uint32_t Server::removeContentByLoad(LoadProjectParameter& parameter, std::uint32_t loadType,
                                          std::uint32_t destination)
{
    auto& removals = parameter.removals;
    if (destination == ContentNumber_All) {
        switch (loadType) {
        case LoadType_Template:
            removals[ContType_Template].all = true;
            break;
        case LoadType_Performance:
            removals[ContType_Performance].all = true;
            break;
        case LoadType_Waveform:
            // Filed under the waveforms, so the sample voices go in the same step that replaces
            // all waveforms.
            removals[ContType_Waveform].sampleVoices = true;
            break;
        case LoadType_Arpeggio:
            removals[ContType_Arpeggio].all = true;
            break;
        case LoadType_Pattern:
            removals[ContType_Pattern].all = true;
            break;
        case LoadType_Song:
            removals[ContType_Song].all = true;
            break;
        case LoadType_AllWithSystem:
        case LoadType_All:
            // Relies on the numeric order of the content types: each value from ContType_Template
            // to ContType_Remote is marked. A type added between the two is therefore included as
            // well.
            for (std::uint32_t type = ContType_Template; type <= ContType_Remote; ++type)
                removals[type].all = true;
            break;
        case LoadType_Sequencer:
        case LoadType_SongUnchecked:
        case LoadType_PatternUnchecked:
            removals[ContType_Song].all = true;
            removals[ContType_Pattern].all = true;
            break;
        case LoadType_Remote:
            removals[ContType_Remote].all = true;
            break;
        default:
            break;
        }
        return ContRes_Success;
    }
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    // The destination is a bank. Only performances and user voices have bank ranges to clear;
    // other load types add nothing here.
    if (!isSingleContentNumber(destination)) {
        if (loadType == LoadType_Performance) {
            getPerformanceContentNumberLimit(destination, min, max);
            removals[ContType_Performance].ranges.emplace_back(min, max);
        } else if (loadType == LoadType_Voice || loadType == LoadType_Voice2) {
            getVoiceContentNumberLimit(VoiceType_User, destination, min, max);
            removals[ContType_Voice].ranges.emplace_back(min, max);
        }
        return ContRes_Success;
    }
    switch (loadType) {
    case LoadType_Performance:
        removals[ContType_Performance].ranges.emplace_back(destination, destination);
        break;
    case LoadType_Pattern:
    case LoadType_Song: {
        const bool pattern = loadType == LoadType_Pattern;
        // A single song or pattern takes its own voices with it, so the voice range of the
        // destination is removed along with the song or pattern itself.
        getVoiceContentNumberLimit(pattern ? VoiceType_Pattern : VoiceType_Song, destination, min, max);
        removals[ContType_Voice].ranges.emplace_back(min, max);
        removals[pattern ? ContType_Pattern : ContType_Song].ranges.emplace_back(destination, destination);
        break;
    }
    default:
        break;
    }
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// The worker

void Server::applyRemoval(LoadProjectParameter& parameter, std::uint32_t type)
{
    const auto it = parameter.removals.find(type);
    if (it == parameter.removals.end())
        return;
    // The removal is copied and its entry erased before anything is deleted, so a second call for
    // the same kind finds nothing and can't remove what has just been loaded.
    const LoadProjectParameter::Removal removal = it->second;
    parameter.removals.erase(it);
    EvtSrv::EventPortManager* manager = getEventPortManager();
    // One hold of the lock spans all parts of the removal, so others who take it don't see the
    // kind half removed.
    if (manager != nullptr)
        manager->lock();
    if (removal.clearWaveMemory) {
        clearDimm();
        removeContentAll(ContType_Waveform, true);
    }
    if (removal.sampleVoices)
        removeSampleVoiceContent();
    if (removal.all)
        removeContentAll(type, true);
    // Voices and performances have range methods of their own; other kinds are removed number by
    // number. That walk also ends at ContentNumber_Void, even when last lies beyond it.
    for (const auto& [first, last] : removal.ranges) {
        if (type == ContType_Voice)
            removeVoiceContent(first, last);
        else if (type == ContType_Performance)
            removePerformanceContent(first, last);
        else
            for (std::uint32_t number = first; number <= last && number != ContentNumber_Void; ++number)
                removeStoredContent(type, number, true);
    }
    if (manager != nullptr)
        manager->unlock();
}

// Carries out the plan on the worker. It returns ContRes_Success in every case; the real result
// and the way it ended are in the last progress event. ended stops further writing, but the code
// at the bottom still runs, so wave ids are returned and the end is always reported.
std::uint32_t Server::load(LoadProjectParameter& parameter)
{
    ProjectFile& project = *parameter.object;
    const std::uint32_t id = project.getProjectId();
    project.clearUseUserVoiceFlag(parameter.performanceLoad);
    // The three extra steps keep the running progress below the top. For voices with waveforms and
    // wave images, size is 3 and step is 1000 / 6 = 166: it starts at 166, reaches 332 after the
    // checks, 664 after the waves and 830 after the voices. The end has its own value.
    const std::uint32_t step = 1000 / static_cast<std::uint32_t>(parameter.contents.size() + 3);
    std::uint32_t progress = step;
    sendLoadProgress(parameter.portIndex, id, progress, ContRes_Success, ContentNumber_Void, true);
    std::uint32_t result = ContRes_Success;
    bool songsOrPatterns = false;
    const auto advance = [&](std::uint32_t steps) {
        progress += steps * step;
        sendLoadProgress(parameter.portIndex, id, progress, ContRes_Success, ContentNumber_Void, true);
    };
    // Writes the configuration of one kind under the port manager's lock. It follows each change
    // of the contents, so the stored configuration keeps up with the files.
    const auto rewrite = [&](std::uint32_t type) {
        EvtSrv::EventPortManager* manager = getEventPortManager();
        if (manager != nullptr)
            manager->lock();
        overwriteConfiguration(type, false);
        if (manager != nullptr)
            manager->unlock();
    };
    auto& contents = parameter.contents;

    // Everything below changes contents; a cancel, a damaged entry of any
    // planned kind, or songs and patterns that would not fit, before it
    // changes none.
    bool ended = getCancelFlag(id);
    if (!ended) {
        result = project.checkLoadData(contents);
        ended = result != ContRes_Success;
    }
    if (!ended && parameter.checkSequencerMemory) {
        result = checkPlannedSequencerMemory(parameter);
        ended = result != ContRes_Success;
    }
    // Comes after the cancel test and the data checks, so a factory load they refuse never gets to
    // the format.
    if (!ended && parameter.loadSystemType == LoadSystemType_Factory) {
        result = executeStorageDeviceFormat("/dev/mtdblock7", m_storageDirectory + "internal", "", 3);
        ended = result != ContRes_Success;
    }
    if (!ended)
        advance(1);

    // Waveforms go first, since the voices loaded next refer to them by number and file.
    if (!ended && contents.count(ContType_Waveform) != 0 && contents.count(ContType_WaveImage) != 0) {
        applyRemoval(parameter, ContType_Waveform);
        // The ids can be reserved only now, after applyRemoval has emptied the wave memory. If
        // that fails, getWaveIdAddress has already returned what it took and emptied the list.
        if (parameter.reserveWavesOnWorker)
            result = getWaveIdAddress(contents[ContType_WaveImage], parameter.reservedWaveIds);
        if (result == ContRes_Success) {
            // Set before the write starts: once waves may be in memory, the reserved ids belong to
            // them, and the clean-up at the end must leave them alone even if the write fails.
            parameter.wavesWritten = true;
            result = project.loadWaveData(contents[ContType_Waveform], contents[ContType_WaveImage]);
        }
        // Done after a failure too, because the old waveforms may already be gone and both the
        // configuration and the listeners have to learn of it.
        rewrite(ContType_Waveform);
        sendPostLoadEvent(EvtTyp_PostLoadWaveform, cmsPortIndex, nullptr);
        ended = result != ContRes_Success || getCancelFlag(id);
        if (!ended)
            advance(2);
    }
    // Waves are finished or skipped at this point. Erasing them keeps the general loop below from
    // loading them again; loadKind does the same for voices and performances.
    contents.erase(ContType_Waveform);
    contents.erase(ContType_WaveImage);

    const auto loadKind = [&](std::uint32_t type) {
        if (ended || contents.count(type) == 0)
            return;
        applyRemoval(parameter, type);
        if (type == ContType_Voice)
            result = project.loadVoiceData(contents[type], parameter.waveformNumberMap);
        else
            result = project.loadPerformanceData(contents[type]);
        // As with the waveforms, the configuration is written whether or not the data loaded,
        // since the removal has already happened.
        rewrite(type);
        contents.erase(type);
        ended = result != ContRes_Success || getCancelFlag(id);
        if (!ended)
            advance(1);
    };
    loadKind(ContType_Voice);
    loadKind(ContType_Performance);

    for (auto& [type, entries] : contents) {
        if (ended)
            break;
        applyRemoval(parameter, type);
        result = project.loadContentData(type, entries);
        if (result == ContRes_Success) {
            switch (type) {
            case ContType_Template:
            case ContType_Master:
            case ContType_Remote:
                rewrite(type);
                break;
            case ContType_Arpeggio:
                rewrite(type);
                sendPostLoadEvent(EvtTyp_PostLoadArpeggio, cmsPortIndex, nullptr);
                break;
            case ContType_Pattern:
            case ContType_Song:
                // The size is measured from the stored files, so this check can only follow the
                // write. If songs and patterns together are now too large, the entries just loaded
                // are deleted again.
                if (parameter.checkSequencerMemory) {
                    result = checkSequencerMemorySize(type, 0);
                    if (result != ContRes_Success)
                        removeContentByMemoryFull(type, entries);
                }
                // Set even when the entries were removed for lack of memory, so the event after
                // the loop still announces the change.
                songsOrPatterns = true;
                rewrite(type);
                break;
            case ContType_System: {
                if (parameter.loadSystemType == LoadSystemType_Factory)
                    initializePNetDriver();
                EvtSrv::MemoryHolder payload;
                EvtSrv::writeULong(payload, parameter.loadSystemType);
                sendPostLoadEvent(EvtTyp_PostLoadSystem, cmsPortIndex, &payload);
                break;
            }
            case ContType_Favorite: {
                EvtSrv::EventPortManager* manager = getEventPortManager();
                if (manager != nullptr)
                    manager->lock();
                reloadFavoriteFile();
                if (manager != nullptr)
                    manager->unlock();
                break;
            }
            case ContType_SongChain:
                sendPostLoadEvent(EvtTyp_PostLoadSongChain, mmsPortIndex, nullptr);
                break;
            case ContType_SeqChain:
                if (!entries.empty())
                    sendPostLoadEvent(EvtTyp_PostLoadSeqChain, mmsPortIndex, nullptr);
                break;
            case ContType_SongMixing:
            case ContType_PatternMixing:
            case ContType_PatternChain:
                if (parameter.checkSequencerMemory) {
                    const std::uint32_t owner = type == ContType_SongMixing ? ContType_Song : ContType_Pattern;
                    const std::uint64_t mixing =
                        type == ContType_PatternChain ? 0 : getFixedDataFileSize(type, m_workDirectory);
                    // ~mixing + 1 is the unsigned form of minus mixing, so the check subtracts it
                    // from the used size: with 100 used and a mixing of 4, it compares 96 with the
                    // capacity. For a pattern chain mixing is 0 and nothing is subtracted.
                    result = checkSequencerMemorySize(owner, ~mixing + 1);
                    if (result != ContRes_Success)
                        removeContentByMemoryFull(owner, contents[owner]);
                }
                break;
            default:
                break;
            }
        }
        ended = result != ContRes_Success || getCancelFlag(id);
        if (!ended)
            advance(1);
    }

    // Written data is flushed before the final progress event, so a sender that sees the end
    // doesn't get ahead of it.
    Utility::sync();
    // Wave memory reserved for waves that were never written goes back.
    if (!parameter.wavesWritten)
        for (std::uint32_t waveId : parameter.reservedWaveIds)
            releaseWaveId(waveId);
    const bool cancelled = getCancelFlag(id);
    std::uint32_t final = ProgressValue_End;
    // A cancel wins over both success and error in the final value, while result is still passed
    // on. A load that used user voices ends normally but reports ContRes_UseUserVoice instead of
    // ContRes_Success.
    if (result == ContRes_Success) {
        final = cancelled ? ProgressValue_CancelEnd : ProgressValue_End;
        bool useUserVoice = false;
        bool check = false;
        project.getUseUserVoiceFlag(useUserVoice, check);
        if (useUserVoice && check)
            result = ContRes_UseUserVoice;
    } else {
        final = cancelled ? ProgressValue_CancelEnd : ProgressValue_ErrorEnd;
    }
    // Sent once after the loop, however many song and pattern kinds were loaded, when their chains
    // and mixings have had their turn too.
    if (songsOrPatterns) {
        EvtSrv::MemoryHolder payload;
        EvtSrv::writeULong(payload, parameter.loadSystemType);
        sendPostLoadEvent(EvtTyp_PostLoadSongPattern, mmsPortIndex, &payload);
    }
    sendLoadProgress(parameter.portIndex, id, final, result, parameter.lastNumber, true);
    return ContRes_Success;
}

// Songs and patterns share one memory, so their sizes are added whichever type is asked about.
// added is put on top of the used size; zero tests the present state.
std::uint32_t Server::checkSequencerMemorySize(std::uint32_t type, std::uint64_t added)
{
    const std::uint64_t used =
        getContentsSize(ContType_Song, m_workDirectory) + getContentsSize(ContType_Pattern, m_workDirectory);
    return added + used <= getContentsCapacity(type) ? ContRes_Success : ContRes_SequencerMemoryFull;
}

// Predicts the size after the load, so songs and patterns that can't fit are refused before the
// old ones are removed. It adds the planned entries to what is stored now, less what the plan's
// removals will free.
std::uint32_t Server::checkPlannedSequencerMemory(const LoadProjectParameter& parameter)
{
    std::uint64_t planned = 0; // bytes
    for (std::uint32_t type :
         {ContType_Song, ContType_Pattern, ContType_SongMixing, ContType_PatternChain, ContType_PatternMixing}) {
        const auto it = parameter.contents.find(type);
        if (it == parameter.contents.end())
            continue;
        // Each entry is rounded up to whole blocks of 512 bytes, and the sum later to whole
        // kilobytes. Entries of 700 and 1300 bytes count as 1024 and 1536, together 2560, which
        // makes 3 kilobytes. With standAlone set, the planned entries count as nothing.
        for (const ProjectFile::EntryElement& entry : it->second)
            planned += standAlone ? 0 : (std::uint64_t{entry.dataSize} + 511) / 512 * 512;
    }
    std::uint64_t used = 0; // kilobytes
    for (std::uint32_t type : {ContType_Song, ContType_Pattern}) {
        const std::uint64_t kind = getContentsSize(type, m_workDirectory);
        std::uint64_t replaced = 0;
        if (const auto removal = parameter.removals.find(type); removal != parameter.removals.end()) {
            if (removal->second.all) {
                replaced = kind;
            } else {
                for (const auto& [first, last] : removal->second.ranges) {
                    for (std::uint32_t number = first; number <= last && number != ContentNumber_Void; ++number) {
                        // Numbers without a stored content, or whose file name can't be found,
                        // free no memory and are passed over.
                        const std::uint16_t slot = getContentId(type, number);
                        std::string path = m_workDirectory + getSubDirectoryName(type);
                        if (slot != ModelSrv::ModelPartId_Void && getFilename(type, slot, path) == ContRes_Success)
                            replaced += getContentSize(type, path);
                    }
                }
            }
        }
        // Guards the unsigned subtraction: the files are measured one by one and may add up to
        // more than the total for the kind, and the difference would otherwise wrap to a huge
        // value.
        used += kind > replaced ? kind - replaced : 0;
    }
    return used + (planned + 1023) / 1024 <= getContentsCapacity(ContType_Song) ? ContRes_Success
                                                                                : ContRes_SequencerMemoryFull;
}

void Server::removeContentByMemoryFull(std::uint32_t type, const std::vector<ProjectFile::EntryElement>& entries)
{
    for (const ProjectFile::EntryElement& entry : entries)
        removeStoredContent(type, entry.number, true);
}

// Tries the given client first and falls back to sendClientPort when that client yields
// EvtRes_DoNothing or the id is EvtPortIndex_Max. A null payload is sent as an empty holder, and
// without a port manager the event is dropped.
void Server::sendPostLoadEvent(std::uint32_t eventType, std::uint32_t clientId, EvtSrv::MemoryHolder* payload)
{
    EvtSrv::EventPortManager* manager = getEventPortManager();
    if (manager == nullptr)
        return;
    manager->lock();
    EvtSrv::MemoryHolder empty;
    EvtSrv::MemoryHolder* holder = payload != nullptr ? payload : &empty;
    if (clientId == EvtSrv::EvtPortIndex_Max || sendToClient(clientId, eventType, holder) == EvtSrv::EvtRes_DoNothing)
        sendClientPort(eventType, holder, nullptr, EvtSrv::EvtBehave_Void);
    manager->unlock();
}

// ---------------------------------------------------------------------------
// Removal and numbers

std::uint32_t Server::findRecord(std::uint32_t type, std::uint32_t number, std::uint16_t& id, _ContentInfo& info)
{
    id = getContentId(type, number);
    return id == ModelSrv::ModelPartId_Void ? ContRes_DoNothing : getContentInformation(type, id, info);
}

// Derives the names from the data file by exchanging the extension: a .sng file gives one .smt, a
// .ptn file gives a .pch and a .pmt. A name whose extension doesn't match adds nothing, and it
// isn't checked whether the files exist.
std::vector<std::string> Server::getCompanionFiles(std::uint32_t type, const std::string& dataFile)
{
    std::vector<std::string> companions;
    const auto add = [&](const char* from, const char* to) {
        std::string companion = dataFile;
        if (exchangeExtension(companion, from, to) == ContRes_Success)
            companions.push_back(std::move(companion));
    };
    if (type == ContType_Song) {
        add(".sng", ".smt");
    } else if (type == ContType_Pattern) {
        add(".ptn", ".pch");
        add(".ptn", ".pmt");
    }
    return companions;
}

// Removes files first and the record last. A number that holds nothing counts as success, so
// ranges with gaps can be removed without special care; any other read error returns before
// anything is deleted.
std::uint32_t Server::removeStoredContent(std::uint32_t type, std::uint32_t number, bool clearFavorite)
{
    std::uint16_t id = ModelSrv::ModelPartId_Void;
    _ContentInfo info;
    const std::uint32_t read = findRecord(type, number, id, info);
    if (read == ContRes_DoNothing || read == ContRes_EmptyContent)
        return ContRes_Success;
    if (read != ContRes_Success)
        return read;
    std::uint32_t waves = ContRes_Success;
    if (type == ContType_Waveform) {
        // The waves go back to the wave memory. Key banks that cannot be
        // read still let the content go (its record never outlives its
        // files); the answer names the failure.
        WaveformFile file((m_workDirectory + "waveform/" + info.fileName).c_str(), OpenMode_Read);
        WaveformData* data = file.isOpened() ? file.openWaveformData() : nullptr;
        if (data == nullptr) {
            waves = file.getResult() != ContRes_Success ? file.getResult() : ContRes_OpenError;
        } else {
            std::vector<ProjectFile::_WaveInfo> infos;
            waves = getWaveInfoFromKeybank(*data, infos);
            // The data is closed before its waves are released and, further down, its file is
            // deleted. infos holds copies, so it stays usable after the close.
            file.closeWaveformData(data);
            for (const ProjectFile::_WaveInfo& wave : infos)
                releaseWaveId(wave.waveId);
        }
    }
    // With an empty name the path would be just the kind's directory, so only the record is
    // removed in that case.
    if (!info.fileName.empty()) {
        const std::string file = std::string(getSubDirectoryName(type)) + info.fileName;
        removeDataFile(file);
        for (const std::string& companion : getCompanionFiles(type, file))
            removeDataFile(companion);
    }
    const std::uint32_t removed = removeContent(type, id, clearFavorite);
    return waves != ContRes_Success ? waves : removed;
}

// Walks the whole voice table, because a voice's number is stored in its record and isn't its id.
// Records that can't be read are passed over like those outside first to last, both of which are
// included.
std::uint32_t Server::removeVoiceContent(std::uint32_t first, std::uint32_t last, bool toUndo)
{
    if (model == nullptr)
        return ContRes_ModelError;
    UserContentsTable& voices = model->userVoices;
    for (std::uint16_t id = 0; id < voices.getElementCount(); ++id) {
        _ContentInfo info;
        if (getContentInformation(ContType_Voice, id, info) != ContRes_Success || info.number < first ||
            info.number > last)
            continue;
        if (toUndo) {
            // If the move fails, the record stays and the loop stops, so this voice keeps both its
            // record and its file. Voices handled earlier in the loop remain moved.
            const std::uint32_t moved = moveContentToUndoDirectory(ContType_Voice, info);
            if (moved != ContRes_Success)
                return moved;
        } else {
            removeDataFile("voice/" + info.fileName);
        }
        const std::uint32_t result = removeContent(ContType_Voice, id, true);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// Unlike for voices, the number of a performance is its id, so the range can be walked directly;
// the element count cuts off a last that is too high. Results of single removals are not passed
// on.
std::uint32_t Server::removePerformanceContent(std::uint32_t first, std::uint32_t last)
{
    if (model == nullptr)
        return ContRes_ModelError;
    for (std::uint32_t number = first; number <= last && number < model->userPerformances.getElementCount(); ++number) {
        _ContentInfo info;
        const auto id = static_cast<std::uint16_t>(number);
        if (getContentInformation(ContType_Performance, id, info) == ContRes_Success)
            removeDataFile("performance/" + info.fileName);
        // Called even if the record couldn't be read, so that the slot is cleared although there
        // is no file name to delete.
        removeContent(ContType_Performance, id, true);
    }
    return ContRes_Success;
}

// Returns the free id as the number, and leaves number untouched on failure. Voices are refused,
// because their numbers aren't their ids.
std::uint32_t Server::getUnusedContentNumber(std::uint32_t type, std::uint32_t& number)
{
    if (model == nullptr)
        return ContRes_ModelError;
    if (type == ContType_Voice)
        return ContRes_DoNothing;
    UserContentsTable* table = getContentsTable(type);
    if (table == nullptr)
        return ContRes_DoNothing;
    // The search for waveforms begins at 1, in line with getUnusedWaveformList, which never offers
    // id 0 either.
    const std::uint16_t id = getUnusedContentId(*table, type == ContType_Waveform ? 1 : 0, ModelSrv::ModelPartId_Void);
    if (id == ModelSrv::ModelPartId_Void)
        return ContRes_NoEmptyNumber;
    number = id;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Wave memory bookkeeping

std::uint64_t Server::getWaveImageSize(const std::vector<ProjectFile::EntryElement>& images)
{
    std::uint64_t size = 0;
    for (const ProjectFile::EntryElement& image : images)
        for (const ProjectFile::_WaveInfo& wave : image.waveInfos)
            size += wave.size;
    return size;
}

// Reserves memory for every wave or for none. If the third of three waves doesn't fit, the first
// two ids are released and the list is emptied, so the caller has nothing left to return. On
// success ids lists all that must be released if the waves are never written.
std::uint32_t Server::getWaveIdAddress(std::vector<ProjectFile::EntryElement>& images, std::vector<std::uint32_t>& ids)
{
    for (ProjectFile::EntryElement& image : images) {
        for (ProjectFile::_WaveInfo& wave : image.waveInfos) {
            const std::uint32_t waveId = getWaveId(wave.size);
            if (waveId == WaveId_Void) {
                for (std::uint32_t given : ids)
                    releaseWaveId(given);
                ids.clear();
                return ContRes_WaveMemoryFull;
            }
            ids.push_back(waveId);
            // The id and address are stored in the entry itself, from where loadWaveData gets them
            // with the wave images.
            wave.waveId = waveId;
            wave.waveAddress = getWaveAddress(waveId);
        }
    }
    return ContRes_Success;
}

// Lists the free waveform ids in rising order, so setWaveImageId hands out the lowest first.
// Without a model the list is empty, which the planner reports as ContRes_WaveformFull.
std::vector<std::uint32_t> Server::getUnusedWaveformList()
{
    std::vector<std::uint32_t> free;
    if (model == nullptr)
        return free;
    UserContentsTable& waveforms = model->userWaveforms;
    for (std::uint16_t id = 1; id < waveforms.getElementCount(); ++id) {
        std::uint32_t number = 0;
        // Free means a number that could be read and is ContentNumber_Void. A slot whose number
        // can't be read isn't offered.
        if (waveforms[id].contentNumber.get(number, false) == ModelSrv::ModelRes_Success &&
            number == ContentNumber_Void)
            free.push_back(id);
    }
    return free;
}

} // namespace ContSrv
