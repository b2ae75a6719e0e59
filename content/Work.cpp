/*
 * Resolves content numbers to slots of a shared model and runs queries, edits and file access on
 * top of that. Most operations call getContentId first; it uses the voice map for voices and picks
 * a preset table or the base class for other types. Queries are answered from the model or by a
 * request to the server, while edits change the model, send an event, or do both. The model and
 * the directory paths are set up by connectToServer, and notifications arriving during that call
 * are queued and replayed. Files opened for writing in the work directory keep their earlier bytes
 * until the matching close has checked the capacity.
 */
#include "content/Work.h"

#include "content/StoragePath.h"

#include "content/ContentStore.h"
#include "content/Utility.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace ContSrv {
namespace {

constexpr std::int16_t PresetVoiceMark = static_cast<std::int16_t>(0x8000);

// Gives the voice type that belongs to an owner type. Zero means the owner has none of its own;
// copyVoices then uses the source's type for the destination range.
std::uint32_t voiceTypeOfOwner(std::uint32_t ownerType)
{
    switch (ownerType) {
    case ContType_Template:
        return Interface::VoiceType_Multi;
    case ContType_Pattern:
        return Interface::VoiceType_Pattern;
    case ContType_Song:
        return Interface::VoiceType_Song;
    default:
        return 0;
    }
}

std::uint32_t resultOf(EvtSrv::MemoryHolder& reply)
{
    // Starts as an error, so a reply from which readULong stores nothing is not taken for a
    // success.
    std::uint32_t result = ContRes_UnknownError;
    EvtSrv::readULong(reply, result);
    return result;
}

// Turns a fixed-size preset record into the general info structure. The length of each text is
// capped by its array size, because a text that fills its array has no terminator to stop at.
_ContentInfo presetInfo(const _PresetContentInfo& entry)
{
    _ContentInfo info;
    info.number = entry.number;
    info.name = std::string(entry.name, ::strnlen(entry.name, sizeof entry.name));
    info.fileName = std::string(entry.fileName, ::strnlen(entry.fileName, sizeof entry.fileName));
    info.favorite = static_cast<_ContFavoriteFlag>(entry.favorite);
    return info;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Work::Work(EvtSrv::EventPortManager* manager, const char* clientName, bool connectNow)
    : Interface(manager, clientName, false)
    , m_clientName(clientName)
{
    // Connecting is left to the constructor's body, with false passed to the base class, so that
    // the members connectToServer and receiveMain work on are built before connectClient is
    // called.
    if (connectNow)
        connectToServer();
}

Work::~Work() = default;

// Connects, loads what depends on the model, then replays the notifications queued meanwhile. With
// a model the return is Success; without one it is the connection result, except that DoNothing is
// turned into ModelError so that a missing model is never reported as nothing to do.
std::uint32_t Work::connectToServer()
{
    // While this is set receiveMain only stores what arrives. It has to be cleared before the
    // replay below, or the replayed events would be queued again.
    m_connecting = true;
    const std::uint32_t result = connectClient(m_clientName);
    m_connecting = false;
    if (model != nullptr) {
        // The directories come before the replay because several notification handlers build their
        // file names from workDirectory.
        Interface::getWorkDirectory(workDirectory);
        getPresetDirectory(presetDirectory);
        readPresetVoices();
        registerVoiceContentNumberUpdater();
    }
    // What the server sent at connection, now that the paths are known.
    std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> pending;
    // Swapping moves the queue into a local list and leaves the member empty, so the loop walks a
    // list that no handler can change.
    pending.swap(m_pending);
    for (const auto& [type, bytes] : pending) {
        EvtSrv::MemoryHolder holder;
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // a length of zero.
        if (!bytes.empty())
            std::memcpy(holder.getCurrentPointer(static_cast<std::uint32_t>(bytes.size())), bytes.data(), bytes.size());
        // The handlers decode from the beginning of the holder, so its position goes back after
        // the bytes were placed.
        holder.rewind();
        receiveMain(nullptr, type, &holder, nullptr);
    }
    if (model == nullptr)
        return result == ContRes_DoNothing ? ContRes_ModelError : result;
    return ContRes_Success;
}

// Enters the preset voices in the voice map with the top bit of the id set, which makes the stored
// value negative. Preset 3 becomes 0x8003, stored as -32765, while user slots are stored as they
// are. emplace does not replace, so a number that is already mapped keeps its entry.
void Work::readPresetVoices()
{
    PresetContentsTable& presets = model->presetVoices;
    std::lock_guard guard(voiceMapLock);
    // The limit of 0x8000 keeps the sum within 16 bits. Index 0x8000 would give 0x10000, which is
    // cut to 0 and would read as user slot 0.
    for (std::uint16_t i = 0; i < presets.getElementSum() && i < 0x8000; ++i) {
        _PresetContentInfo entry{};
        if (presets.get(&entry, i, false) == ModelSrv::ModelRes_Success)
            voiceMap.emplace(entry.number, static_cast<std::int16_t>(0x8000 + i));
    }
}

// ---------------------------------------------------------------------------
// Notifications

std::uint32_t Work::receiveMain(const char*, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                EvtSrv::MemoryHolder*)
{
    // During the connection the event type and a copy of its bytes are queued, because the paths
    // the handlers need are not known yet. The copy is needed as the holder belongs to the caller.
    // A missing request is queued as an empty payload.
    if (m_connecting) {
        std::vector<unsigned char> bytes;
        if (request != nullptr)
            bytes.assign(request->getPointer(), request->getPointer() + request->getSize());
        m_pending.emplace_back(eventType, std::move(bytes));
        return EvtSrv::EvtRes_Success;
    }
    Request::Number value;
    Request::SmfJob job;
    // Both readers test for a null request first and report false for it or for bytes that do not
    // decode; the event is then dropped without calling its handler.
    const auto readNumber = [&] { return request != nullptr && Request::decode(*request, value) == ContRes_Success; };
    const auto readJob = [&] { return request != nullptr && Request::decode(*request, job) == ContRes_Success; };
    switch (eventType) {
    // The number decoded here is passed on beside the path, whereas the two chain events below
    // carry no value and use a path alone.
    case EvtTyp_PostLoadSystem:
        if (readNumber())
            postLoadSystem(workDirectory + DataFileName_System, value.value);
        break;
    case EvtTyp_PostLoadSongChain:
        postLoadSongChain(workDirectory + DataFileName_SongChain);
        break;
    case EvtTyp_PostLoadSeqChain:
        postLoadSeqChain(workDirectory + DataFileName_SeqChain);
        break;
    case EvtTyp_PostLoadSongPattern:
        if (readNumber())
            postLoadSongPattern(value.value);
        break;
    case EvtTyp_PostLoadWaveform:
        postLoadWaveform();
        break;
    case EvtTyp_PostLoadArpeggio:
        postLoadArpeggio();
        break;
    case EvtTyp_LoadSongFromSmf:
        if (readJob())
            loadSongFromSmf(job.clientPortIndex, job.projectId, job.path, job.a);
        break;
    case EvtTyp_LoadPatternFromSmf:
        if (readJob())
            loadPatternFromSmf(job.clientPortIndex, job.projectId, job.path, job.a, job.b);
        break;
    case EvtTyp_SaveSongToSmf:
        if (readJob())
            saveSongToSmf(job.clientPortIndex, job.projectId, job.path, job.a);
        break;
    case EvtTyp_SavePatternToSmf:
        if (readJob())
            savePatternToSmf(job.clientPortIndex, job.projectId, job.path, job.a, job.b);
        break;
    case EvtTyp_ConfigurationRewritten:
        if (readNumber()) {
            // The list is copied under the lock and called after its release, so a callback may
            // register or deregister entries without running into a lock held by this loop.
            std::vector<std::pair<Callback, void*>> list;
            {
                std::lock_guard guard(callbacksLock);
                list = callbacks;
            }
            for (const auto& [function, user] : list)
                function(static_cast<_ContType>(value.value), user);
        }
        break;
    case EvtTyp_CheckCopyVoiceInMultiStore:
        postCopyVoiceInMultiStore();
        break;
    default:
        break;
    }
    // The answer is Success for unknown event types and for undecodable payloads too; it says that
    // the event was taken, not that a handler ran.
    return EvtSrv::EvtRes_Success;
}

void Work::loadSongFromSmf(std::uint32_t, std::uint32_t, const std::string&, std::uint32_t)
{
}
void Work::loadPatternFromSmf(std::uint32_t, std::uint32_t, const std::string&, std::uint32_t, std::uint32_t)
{
}
void Work::saveSongToSmf(std::uint32_t, std::uint32_t, const std::string&, std::uint32_t)
{
}
void Work::savePatternToSmf(std::uint32_t, std::uint32_t, const std::string&, std::uint32_t, std::uint32_t)
{
}

// Adds a callback for rewritten configurations, to be called with the content type and this user
// pointer. Pairs are not compared with those present, so registering the same one twice makes it
// run twice per event.
void Work::registerCallbackFunction(Callback function, void* user)
{
    // receiveMain calls the stored functions without a test, so a null one must not get into the
    // list.
    if (function == nullptr)
        return;
    std::lock_guard guard(callbacksLock);
    callbacks.emplace_back(function, user);
}

// Removes by user pointer alone: every function registered with that pointer goes, so callers that
// share one pointer are deregistered together.
void Work::deregisterCallbackFunction(void* user)
{
    std::lock_guard guard(callbacksLock);
    std::erase_if(callbacks, [user](const auto& pair) { return pair.second == user; });
}

// ---------------------------------------------------------------------------
// The voice map

void Work::updateVoiceIncrease(std::uint16_t id, std::uint32_t number)
{
    // The base class is told first, before the map lock is taken, so the lock covers just the
    // changes to the map.
    Interface::updateVoiceIncrease(id, number);
    std::lock_guard guard(voiceMapLock);
    // A slot that took another number no longer holds its old one.
    for (auto it = voiceMap.begin(); it != voiceMap.end();) {
        // If slot 5 held number 100 and now takes 200, the entry from 100 to 5 goes here and the
        // one from 200 to 5 is added below. The slot is compared as a signed value, as the map
        // stores it, so preset entries with their negative ids do not match a user slot.
        if (it->second == static_cast<std::int16_t>(id) && it->first != number)
            it = voiceMap.erase(it);
        else
            ++it;
    }
    // emplace leaves an entry that already exists for this number as it is.
    voiceMap.emplace(number, static_cast<std::int16_t>(id));
}

// Forgets the voice in a slot. Ids outside the span from the first mixing voice to the last sample
// voice are ignored, before the base class hears of them.
void Work::updateVoiceDecrease(std::uint16_t id)
{
    if (id < getMixingVoiceIdMin() || id > getSampleVoiceIdMax())
        return;
    Interface::updateVoiceDecrease(id);
    std::lock_guard guard(voiceMapLock);
    for (auto it = voiceMap.begin(); it != voiceMap.end(); ++it) {
        // updateVoiceIncrease leaves a slot with one number at most, so the first match is enough.
        // Returning at once also avoids stepping an iterator that erase has invalidated.
        if (it->second == static_cast<std::int16_t>(id)) {
            voiceMap.erase(it);
            return;
        }
    }
}

// Looks a number up under the lock and returns the id by value, so the caller holds no reference
// into the map. An empty optional means unmapped and is distinct from id 0, a possible slot; a
// negative id marks a preset voice.
std::optional<std::int16_t> Work::findVoice(std::uint32_t number) const
{
    std::lock_guard guard(voiceMapLock);
    const auto it = voiceMap.find(number);
    if (it == voiceMap.end())
        return std::nullopt;
    return it->second;
}

// Drops the user voices with this number, or all of them for ContentNumber_All. The numbers are
// gathered first and handled afterwards, so that removeUserVoiceId runs without the lock and no
// map iterator has to survive the erasing.
void Work::eraseVoiceMap(std::uint32_t number)
{
    std::vector<std::uint32_t> numbers;
    {
        std::lock_guard guard(voiceMapLock);
        // For ContentNumber_All the sign of the id decides, so preset voices with their negative
        // ids stay mapped.
        for (const auto& [mapped, id] : voiceMap)
            if (number == ContentNumber_All ? id >= 0 : mapped == number)
                numbers.push_back(mapped);
    }
    for (std::uint32_t mapped : numbers) {
        // A number that removeUserVoiceId does not accept keeps its map entry.
        if (!removeUserVoiceId(mapped))
            continue;
        // The lock is taken anew for each number. Erasing by key does nothing if the entry has
        // gone in the meantime.
        std::lock_guard guard(voiceMapLock);
        voiceMap.erase(mapped);
    }
}

// ---------------------------------------------------------------------------
// Resolution

std::uint16_t Work::getContentId(std::uint32_t type, std::uint32_t& number, PresetContentsTable** preset)
{
    // Returns a slot or table index, or ModelPartId_Void. For a preset the table is stored through
    // preset; for user content that pointer is not touched, so callers start it at null and test
    // it afterwards. Passing null for preset makes preset content resolve to Void, which is how
    // the editing methods below turn presets away. The number may be rewritten, so callers that
    // still need the old one keep a copy.
    if (number == ContentNumber_Void)
        return ModelSrv::ModelPartId_Void;
    if (type == ContType_Voice) {
        // The number is replaced by its voice content number even if the lookup then finds
        // nothing; callers use this form in messages and file names.
        number = getVoiceContentNumber(number);
        if (const std::optional<std::int16_t> id = findVoice(number)) {
            // Zero and above is a user slot. A negative id is a preset voice and needs somewhere
            // to store the table.
            if (*id >= 0)
                return static_cast<std::uint16_t>(*id);
            if (preset == nullptr || model == nullptr)
                return ModelSrv::ModelPartId_Void;
            *preset = &model->presetVoices;
            // Takes off the bit that readPresetVoices set: 0x8003 gives preset index 3.
            return static_cast<std::uint16_t>(*id & 0x7FFF);
        }
        // Numbers 0xFF0000 to 0xFF00FF address the click voices, with the low byte as index:
        // 0xFF0005 is entry 5 if the table has at least six. The voice map is asked first, so a
        // mapped number in this range wins.
        if ((number & 0xFFFFFF00u) == 0xFF0000u && preset != nullptr && model != nullptr &&
            (number & 0xFF) < model->clickVoices.getElementSum()) {
            *preset = &model->clickVoices;
            return static_cast<std::uint16_t>(number & 0xFF);
        }
        return ModelSrv::ModelPartId_Void;
    }
    // Stays null for user content types and when there is no model; both cases go on to the base
    // class at the end.
    PresetContentsTable* table = nullptr;
    std::uint32_t id = number;
    if (model != nullptr) {
        switch (type) {
        case ContType_PresetWaveform:
            table = &model->presetWaveforms;
            break;
        case ContType_PresetArpeggio:
            // Preset arpeggios are numbered from 1.
            if (number == 0)
                return ModelSrv::ModelPartId_Void;
            table = &model->presetArpeggios;
            // Number 1 is table index 0.
            id = number - 1;
            break;
        // A preset song and its mixing share one table entry; getDataFilePath tells the two apart
        // by the file extension.
        case ContType_PresetSong:
        case ContType_PresetSongMixing:
            table = &model->presetSongs;
            break;
        case ContType_PresetPattern:
            table = &model->presetPatterns;
            break;
        case ContType_PresetTemplate:
            table = &model->presetMultiTemplates;
            break;
        case ContType_InitialTemplate:
            table = &model->initialMultiTemplates;
            break;
        default:
            break;
        }
    }
    if (table != nullptr) {
        if (preset == nullptr || id >= table->getElementSum())
            return ModelSrv::ModelPartId_Void;
        *preset = table;
        // The caller gets the table index back as the number. Preset arpeggio 5 comes back as 4,
        // so resolving the rewritten number a second time would give a different entry.
        number = id;
        return static_cast<std::uint16_t>(id);
    }
    return Interface::getContentId(type, number);
}

// ---------------------------------------------------------------------------
// Queries

std::uint32_t Work::getContentInfoList(std::uint32_t type, std::vector<_ContentInfo>& list)
{
    // Appends the infos of one content type to the list. Presets are copied from their tables,
    // user content comes from the base class, and types without a list give DoNothing.
    if (model == nullptr)
        return ContRes_ModelError;
    // Appends behind what the list already holds, without clearing it, which lets the voice case
    // put presets and user voices into one list.
    const auto presets = [&](PresetContentsTable& table) {
        for (std::uint16_t i = 0; i < table.getElementSum(); ++i) {
            _PresetContentInfo entry{};
            table.get(&entry, i, false);
            list.push_back(presetInfo(entry));
        }
        return ContRes_Success;
    };
    switch (type) {
    case ContType_Template:
    case ContType_Master:
    case ContType_Performance:
    case ContType_Waveform:
    case ContType_Arpeggio:
    case ContType_Pattern:
    case ContType_Song:
    case ContType_Remote: {
        // For these three types unused slots are listed too. Waveforms start at slot 1, because
        // slot 0 carries the dummy waveform, as getContentName shows.
        const bool withEmpty = type == ContType_Performance || type == ContType_Waveform || type == ContType_Arpeggio;
        return Interface::getContentInfoList(*getContentsTable(type), list, withEmpty,
                                             type == ContType_Waveform ? 1 : 0, ModelSrv::ModelPartId_Void);
    }
    case ContType_Voice:
        // Presets come first, user voices after them. The result returned is that of the user part
        // alone.
        presets(model->presetVoices);
        return getVoiceInfoListForWork(model->userVoices, list);
    case ContType_PresetWaveform:
        return presets(model->presetWaveforms);
    case ContType_PresetArpeggio:
        return presets(model->presetArpeggios);
    case ContType_PresetSong:
        return presets(model->presetSongs);
    case ContType_PresetPattern:
        return presets(model->presetPatterns);
    case ContType_PresetTemplate:
        return presets(model->presetMultiTemplates);
    case ContType_InitialTemplate:
        return presets(model->initialMultiTemplates);
    default:
        return ContRes_DoNothing;
    }
}

// Fills info for a preset, for a used slot, or with a default name and file name for an empty one.
// EmptyContent therefore still comes with usable info, while DoNothing leaves info alone. The
// number is a local copy, so its rewriting by getContentId does not reach the caller.
std::uint32_t Work::getContentInformation(std::uint32_t type, std::uint32_t number, _ContentInfo& info)
{
    PresetContentsTable* preset = nullptr;
    const std::uint16_t id = getContentId(type, number, &preset);
    std::uint32_t result = ContRes_EmptyContent;
    if (id != ModelSrv::ModelPartId_Void && preset != nullptr) {
        _PresetContentInfo entry{};
        preset->get(&entry, id, false);
        info = presetInfo(entry);
        return ContRes_Success;
    }
    if (id != ModelSrv::ModelPartId_Void) {
        result = Interface::getContentInformation(type, id, info);
        // Success and real errors end here; an empty slot goes on to the default info below.
        if (result != ContRes_EmptyContent)
            return result;
    } else if (type != ContType_Voice) {
        // An unresolved number is an error for other types, but a voice that does not exist yet
        // counts as empty content.
        return ContRes_DoNothing;
    }
    // Clears what the base class may have written before the defaults go in.
    info = _ContentInfo{};
    // A voice without a slot borrows the id of the first mixing voice, as the name for empty
    // content is chosen by slot id.
    info.name = getEmptyContnetName(type, id != ModelSrv::ModelPartId_Void ? id : getMixingVoiceIdMin());
    info.number = number;
    createDataFilename(type, number, info.fileName);
    return ContRes_EmptyContent;
}

// Gives the name for Success and for EmptyContent, where it is the default name. With other
// results the caller's string is unchanged.
std::uint32_t Work::getContentName(std::uint32_t type, std::uint32_t number, std::string& name)
{
    // The dummy waveform is answered ahead of the general lookup, straight from user waveform slot
    // 0. The buffer is zeroed, so text shorter than it ends in a terminator.
    if (type == ContType_Waveform && number == ContentNumber_DummyWaveform && model != nullptr) {
        char text[33] = {};
        model->userWaveforms[0].contentName.getFromServer(text, ModelSrv::ModelPartIndex_All, model, false);
        name = text;
        return ContRes_Success;
    }
    _ContentInfo info;
    const std::uint32_t result = getContentInformation(type, number, info);
    if (result == ContRes_Success || result == ContRes_EmptyContent)
        name = info.name;
    return result;
}

// Finds the name of one voice of an owner such as a song. The owner's number is resolved first,
// then the voice number is worked out from owner and index, and that number is resolved again to a
// slot.
std::uint32_t Work::ownerVoiceName(bool sample, std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                   std::string& name)
{
    std::uint32_t number = owner;
    // The null argument refuses preset owners.
    if (getContentId(ownerType, number, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    std::uint32_t voice =
        sample ? getSampleVoiceNumber(ownerType, number, index) : getMixingVoiceNumber(ownerType, number, index);
    if (voice == ContentNumber_Void)
        return ContRes_DoNothing;
    const std::uint16_t id = getContentId(ContType_Voice, voice, nullptr);
    if (id != ModelSrv::ModelPartId_Void && Interface::getContentName(ContType_Voice, id, name) == ContRes_Success)
        return ContRes_Success;
    // A valid voice number without stored content gets the default name of the first slot of its
    // kind, and EmptyContent tells the caller so.
    name = getEmptyContnetName(ContType_Voice, sample ? getSampleVoiceIdMin() : getMixingVoiceIdMin());
    return ContRes_EmptyContent;
}

std::uint32_t Work::getMixingVoiceName(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                       std::string& name)
{
    return ownerVoiceName(false, ownerType, owner, index, name);
}

std::uint32_t Work::getSampleVoiceName(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                       std::string& name)
{
    return ownerVoiceName(true, ownerType, owner, index, name);
}

// Reports voice use and capacity for one owner, or for the whole store with ContentNumber_All.
// Mixing and sample voices are counted by the same call, and the flag picks which count is handed
// out. The capacity is written in any case, the used count only on Success.
std::uint32_t Work::getVoiceSum(bool sample, std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                                std::uint64_t& capacity)
{
    std::uint64_t mixing = 0;
    std::uint64_t samples = 0;
    std::uint32_t result = ContRes_Success;
    if (number == ContentNumber_All) {
        // The void type asks for the overall capacity instead of that of one owner type.
        capacity = sample ? getSampleVoiceCapacity(ContType_Void) : getMixingVoiceCapacity(ContType_Void);
        result = getSequencerVoiceSum(mixing, samples, ContentNumber_Void);
    } else {
        capacity = sample ? getSampleVoiceCapacity(type) : getMixingVoiceCapacity(type);
        result = getSequencerVoiceSum(mixing, samples, type, number);
    }
    if (result == ContRes_Success)
        used = sample ? samples : mixing;
    return result;
}

std::uint32_t Work::getMixingVoiceSum(std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                                      std::uint64_t& capacity)
{
    return getVoiceSum(false, type, number, used, capacity);
}

std::uint32_t Work::getSampleVoiceSum(std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                                      std::uint64_t& capacity)
{
    return getVoiceSum(true, type, number, used, capacity);
}

// Unlike getMixingVoiceSum this asks the server for the count; the capacity is still determined
// locally and is set even if the request fails.
std::uint32_t Work::getMixingVoiceSumSync(std::uint64_t& used, std::uint64_t& capacity)
{
    capacity = getMixingVoiceCapacity(ContType_Void);
    EvtSrv::MemoryHolder request;
    EvtSrv::MemoryHolder reply;
    const std::uint32_t sent = sendServerPort(EvtTyp_GetSequencerVoiceSum, &request, &reply, EvtSrv::EvtBehave_Void);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    Request::ResultAndTwoSizes answer;
    // A reply that cannot be decoded gives InvalidParameter and leaves the used count as it was.
    if (Request::decode(reply, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    // The mixing count is the second of the two sizes in the reply.
    used = answer.second;
    return answer.result;
}

// Uses a list with one element for the base class call and copies that element out on Success
// only, so a failure leaves the caller's number untouched.
std::uint32_t Work::getUnusedSampleVoiceNumber(std::uint32_t type, std::uint32_t number, std::uint32_t& out)
{
    std::vector<std::uint32_t> list(1);
    const std::uint32_t result = Interface::getUnusedSampleVoiceNumber(type, number, list);
    if (result == ContRes_Success)
        out = list.front();
    return result;
}

std::uint32_t Work::getUnusedSampleVoiceNumberList(std::uint32_t type, std::uint32_t number,
                                                   std::vector<std::uint32_t>& list)
{
    return Interface::getUnusedSampleVoiceNumber(type, number, list);
}

std::uint32_t Work::getUnusedWaveformNumber()
{
    if (model == nullptr)
        return ContentNumber_Void;
    // The search starts at slot 1, which keeps slot 0 with the dummy waveform from being handed
    // out.
    return getUnusedContentId(model->userWaveforms, 1, ModelSrv::ModelPartId_Void);
}

// Builds the full path of a content file: presets lie below the preset directory under their
// stored names, the rest below the work directory under created names. The caller's path is
// assigned on success only.
std::uint32_t Work::getDataFilePath(std::uint32_t type, std::uint32_t number, std::string& path)
{
    PresetContentsTable* preset = nullptr;
    // A copy is resolved, because the tests for the special numbers below need the number as the
    // caller gave it.
    std::uint32_t translated = number;
    const std::uint16_t id = getContentId(type, translated, &preset);
    const std::string subdirectory = getSubDirectoryName(type);
    std::string name;
    if (id != ModelSrv::ModelPartId_Void && preset != nullptr) {
        _PresetContentInfo entry{};
        preset->get(&entry, id, false);
        std::string out = presetDirectory + subdirectory + presetInfo(entry).fileName;
        // The preset table names the song file, so the path of the mixing is made by exchanging
        // the extension: "a.sng" becomes "a.smt".
        if (type == ContType_PresetSongMixing) {
            const std::uint32_t result = exchangeExtension(out, ".sng", ".smt");
            if (result != ContRes_Success)
                return result;
        }
        path = out;
        return ContRes_Success;
    }
    std::uint32_t result = ContRes_DoNothing;
    // The cases are tried in order: a resolved slot, the temporary file, the dummy waveform, which
    // uses file number 0, and last a voice that has a number but no slot. That last case yields
    // the path a new voice would be stored under.
    if (id != ModelSrv::ModelPartId_Void)
        result = createDataFilename(type, translated, name);
    else if (number == ContentNumber_Temporary)
        result = createTemporaryFilename(type, name);
    else if (type == ContType_Waveform && model != nullptr && number == ContentNumber_DummyWaveform)
        result = createDataFilename(type, 0, name);
    else if (type == ContType_Voice && number != ContentNumber_Void)
        result = createDataFilename(type, translated, name);
    if (result == ContRes_Success)
        path = workDirectory + subdirectory + name;
    return result;
}

std::uint32_t Work::getKeybankList(std::uint32_t waveform, std::vector<_KeybankListElement>& list)
{
    EvtSrv::MemoryHolder request;
    EvtSrv::writeULong(request, waveform);
    EvtSrv::MemoryHolder reply;
    const std::uint32_t sent = sendServerPort(EvtTyp_RequestKeybankList, &request, &reply, EvtSrv::EvtBehave_Void);
    // Two results are kept apart here: a failed send returns its own code at once, whereas
    // answer.result is what the server decided about the request.
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    Request::KeybankList answer;
    if (Request::decode(reply, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    // The elements are handed over whatever answer.result says, so the caller must look at the
    // result before using the list.
    list = answer.elements;
    return answer.result;
}

// Both figures come from the server's reply and are written once it decodes, also when the result
// in it is an error.
std::uint32_t Work::getContentsSize(std::uint32_t type, std::uint64_t& used, std::uint64_t& capacity)
{
    EvtSrv::MemoryHolder request;
    EvtSrv::writeULong(request, type);
    EvtSrv::MemoryHolder reply;
    const std::uint32_t sent = sendServerPort(EvtTyp_RequestContentsSize, &request, &reply, EvtSrv::EvtBehave_Void);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    Request::ResultAndTwoSizes answer;
    if (Request::decode(reply, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    used = answer.first;
    capacity = answer.second;
    return answer.result;
}

std::uint32_t Work::getLastSampleVoice(std::uint32_t& number)
{
    EvtSrv::MemoryHolder request;
    EvtSrv::MemoryHolder reply;
    const std::uint32_t sent = sendServerPort(EvtTyp_RequestLastSampleVoice, &request, &reply, EvtSrv::EvtBehave_Void);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    Request::Number answer;
    if (Request::decode(reply, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    number = answer.value;
    // This reply carries a number and no result of its own, so the successful send is what gets
    // reported.
    return sent;
}

std::uint8_t Work::getLoadSaveFlag()
{
    EvtSrv::MemoryHolder request;
    EvtSrv::MemoryHolder reply;
    // A failed request or an undecodable reply reads as 0, the same value as a server that is not
    // busy.
    if (sendServerPort(EvtTyp_RequestLoadSaveFlag, &request, &reply, EvtSrv::EvtBehave_Void) != EvtSrv::EvtRes_Success)
        return 0;
    Request::Busy answer;
    return Request::decode(reply, answer) == ContRes_Success ? answer.busy : 0;
}

// Asks the server for the free space of the storage device a path lies on. The path is cut down to
// the device's directory name: with "/storage/" as storage directory, "/storage/usb1/a.wav"
// becomes "usb1/a.wav" and then "usb1". A relative path is taken as starting with that name
// already.
std::uint32_t Work::getStorageDeviceFreeSize(const char* path, std::uint64_t& free)
{
    if (path == nullptr)
        return ContRes_InvalidParameter;
    std::string name = path;
    std::string storage;
    if (!Utility::isRelativePath(path) && getStorageDirectory(storage) == ContRes_Success) {
        // Whole path components: "/s" never admits "/sx/...".
        if (!storage.empty() && storage.back() != '/')
            storage += '/';
        // A path outside the storage directory is refused, and so is the directory itself, since
        // no device name would be left after cutting.
        if (!StoragePath::isInside(name, storage) || name.size() <= storage.size())
            return ContRes_InvalidParameter;
        name = name.substr(storage.size());
    }
    // Without a slash find returns npos and substr keeps the whole name.
    name = name.substr(0, name.find('/'));
    EvtSrv::MemoryHolder request;
    EvtSrv::writeString(request, name);
    EvtSrv::MemoryHolder reply;
    const std::uint32_t sent =
        sendServerPort(EvtTyp_GetStorageDeviceCapacity, &request, &reply, EvtSrv::EvtBehave_Void);
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint32_t result = sent;
    if (sent == EvtSrv::EvtRes_Success) {
        Request::ResultAndTwoSizes answer;
        result = Request::decode(reply, answer) == ContRes_Success ? answer.result : ContRes_InvalidParameter;
        total = answer.first;
        used = answer.second;
    }
    // The sizes are unsigned, so a used size above the total gives 0 instead of wrapping to a huge
    // value. After a failed send both are 0 and so is the result here.
    free = total >= used ? total - used : 0;
    return result;
}

std::uint32_t Work::getVersionStrings(std::string& firmware, std::string& kernel, std::string& contents)
{
    // The three versions are fetched in turn and the first failure stops the chain; strings after
    // that point are not filled.
    std::uint32_t result = getFirmwareVersion(firmware);
    if (result == ContRes_Success)
        result = getKernelVersion(kernel);
    if (result == ContRes_Success)
        result = getContentsVersion(contents);
    return result;
}

std::uint32_t Work::getVersionValue(std::uint8_t& value)
{
    return getIdentifyVersion(value);
}

void Work::sync() const
{
    Utility::sync();
}

// ---------------------------------------------------------------------------
// Requests

std::uint32_t Work::sendSync(std::uint32_t eventType, EvtSrv::MemoryHolder& request, EvtSrv::MemoryHolder& reply)
{
    // A failed send returns the event code. Otherwise the reply is read, and its first value is
    // the server's result.
    const std::uint32_t sent = sendServerPort(eventType, &request, &reply, EvtSrv::EvtBehave_Void);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    return resultOf(reply);
}

// Sends without a reply holder, so the returned code covers the sending and says nothing of how
// the server dealt with the request. A null request is replaced by an empty holder.
std::uint32_t Work::sendAsync(std::uint32_t eventType, EvtSrv::MemoryHolder* request)
{
    EvtSrv::MemoryHolder empty;
    return sendServerPort(eventType, request != nullptr ? request : &empty, nullptr, EvtSrv::EvtBehave_Void);
}

// The request is the same as in the asynchronous variant below; the difference is that this one
// returns the server's own result.
std::uint32_t Work::sendCopyContentSync(std::uint32_t type, std::uint32_t source, std::uint32_t destination)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::CopyContent{type, source, destination});
    EvtSrv::MemoryHolder reply;
    return sendSync(EvtTyp_CopyContent, request, reply);
}

std::uint32_t Work::sendCopyContentAsync(std::uint32_t type, std::uint32_t source, std::uint32_t destination)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::CopyContent{type, source, destination});
    return sendAsync(EvtTyp_CopyContent, &request);
}

// Removes content, or moves it to the undo store if toUndo is set. For voices the map is cleaned
// after the server has agreed, so a refused removal leaves the voice resolvable. ContentNumber_All
// works as well, because eraseVoiceMap knows it.
std::uint32_t Work::sendRemoveContentSync(std::uint32_t type, std::uint32_t number, bool toUndo)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::KindAndNumber{type, number});
    EvtSrv::MemoryHolder reply;
    const std::uint32_t result = sendSync(toUndo ? EvtTyp_MoveContentToUndo : EvtTyp_RemoveContent, request, reply);
    if (result == ContRes_Success && type == ContType_Voice)
        eraseVoiceMap(number);
    return result;
}

std::uint32_t Work::sendRemoveContentAsync(std::uint32_t type, std::uint32_t number, bool toUndo)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::KindAndNumber{type, number});
    const std::uint32_t result = sendAsync(toUndo ? EvtTyp_MoveContentToUndo : EvtTyp_RemoveContent, &request);
    // No reply is awaited here, so the successful send alone decides that the voice leaves the
    // map.
    if (result == ContRes_Success && type == ContType_Voice)
        eraseVoiceMap(number);
    return result;
}

std::uint32_t Work::sendRemoveContentsSync(std::uint32_t type, const std::vector<std::uint32_t>& numbers, bool flag)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::RemoveContents{type, static_cast<std::uint8_t>(flag ? 1 : 0), numbers});
    EvtSrv::MemoryHolder reply;
    const std::uint32_t result = sendSync(EvtTyp_RemoveContents, request, reply);
    // The server takes the numbers in one request, the voice map one at a time.
    if (result == ContRes_Success && type == ContType_Voice)
        for (std::uint32_t number : numbers)
            eraseVoiceMap(number);
    return result;
}

// ---------------------------------------------------------------------------
// Edits

std::uint32_t Work::setCurrentMultiNumber(std::uint32_t type, std::uint32_t number)
{
    // Giving a place for the table lets presets through. What is then sent is the number as
    // getContentId rewrote it.
    PresetContentsTable* preset = nullptr;
    if (getContentId(type, number, &preset) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::KindAndNumber{type, number});
    EvtSrv::MemoryHolder reply;
    return sendSync(EvtTyp_SetCurrentMultiNumber, request, reply);
}

// Names user content and creates its entry where the slot is empty or a voice has no slot yet.
// Presets, and unresolved numbers of other types, are answered with DoNothing. With rewrite set, a
// successful change is followed by a request to store the configuration.
std::uint32_t Work::setContentName(std::uint32_t type, std::uint32_t number, const char* name, bool rewrite)
{
    PresetContentsTable* preset = nullptr;
    const std::uint16_t id = getContentId(type, number, &preset);
    std::uint32_t result = ContRes_DoNothing;
    // Creates the entry for unused content. It works on the captured result, so the outcome of the
    // creation replaces the EmptyContent or DoNothing that led here.
    const auto add = [&]() {
        _ContentInfo info;
        info.name = name != nullptr ? name : "";
        info.number = number;
        result = createDataFilename(type, number, info.fileName);
        if (result != ContRes_Success)
            return ModelSrv::ModelPartId_Void;
        const std::uint16_t slot = addContentInformation(type, info, result);
        // A new voice also has to enter the voice map, or findVoice would not know it. If it
        // brought in information about the song or pattern it belongs to, that type's
        // configuration is stored as well.
        if (slot != ModelSrv::ModelPartId_Void && type == ContType_Voice) {
            updateVoiceIncrease(slot, number);
            const _ContType owner = addSongPatternInformation(info);
            if (owner != ContType_Void)
                requestOverWriteConfig(owner);
        }
        return slot;
    };
    if (id != ModelSrv::ModelPartId_Void && preset == nullptr) {
        result = Interface::setContentName(type, id, name);
        if (result == ContRes_EmptyContent)
            add();
    } else if (id == ModelSrv::ModelPartId_Void && type == ContType_Voice) {
        add();
    } else {
        return ContRes_DoNothing;
    }
    if (result == ContRes_Success && rewrite)
        result = requestOverWriteConfig(type);
    return result;
}

// Lets the server rename user content. Presets are refused by the null argument, with the dummy
// waveform as the one unresolved number that is accepted.
std::uint32_t Work::renameContent(std::uint32_t type, std::uint32_t number, const char* name, bool rewrite)
{
    const std::uint16_t id = getContentId(type, number, nullptr);
    if (id == ModelSrv::ModelPartId_Void &&
        !(type == ContType_Waveform && number == ContentNumber_DummyWaveform && model != nullptr))
        return ContRes_DoNothing;
    // From here a void id can only mean the dummy waveform. Its name is also set directly in slot
    // 0, and the condition above has made sure that there is a model.
    if (id == ModelSrv::ModelPartId_Void)
        model->userWaveforms[0].contentName.setString(name, false);
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::RenameContent{type, number, name != nullptr ? name : "", rewrite});
    EvtSrv::MemoryHolder reply;
    // For the dummy waveform the result is that of the sending alone; the reply is not evaluated.
    if (id == ModelSrv::ModelPartId_Void)
        return sendServerPort(EvtTyp_RenameContent, &request, &reply, EvtSrv::EvtBehave_Void);
    return sendSync(EvtTyp_RenameContent, request, reply);
}

std::uint32_t Work::copyContent(std::uint32_t type, std::uint32_t source, std::uint32_t destination)
{
    if (getContentId(type, source, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    // A voice may be copied to a number that does not exist yet, so its destination is just
    // brought into voice number form. For other types the destination must resolve to a slot.
    if (type == ContType_Voice)
        destination = getVoiceContentNumber(destination);
    else if (getContentId(type, destination, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    return sendCopyContentSync(type, source, destination);
}

// Copies one voice between owners, or the whole set if either index is ContentNumber_All. The
// whole set is checked against the capacity beforehand and then sent voice by voice. Both owners
// must be user content, since presets resolve to void with the null argument.
std::uint32_t Work::copyVoices(bool sample, std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                               std::uint32_t destinationType, std::uint32_t destination, std::uint32_t destinationIndex)
{
    if (getContentId(sourceType, source, nullptr) == ModelSrv::ModelPartId_Void ||
        getContentId(destinationType, destination, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    const auto voiceOf = [&](std::uint32_t type, std::uint32_t owner, std::uint32_t index) {
        return sample ? getSampleVoiceNumber(type, owner, index) : getMixingVoiceNumber(type, owner, index);
    };
    if (sourceIndex != ContentNumber_All && destinationIndex != ContentNumber_All)
        return sendCopyContentSync(ContType_Voice, voiceOf(sourceType, source, sourceIndex),
                                   voiceOf(destinationType, destination, destinationIndex));
    if (model == nullptr)
        return ContRes_ModelError;
    std::uint32_t lo1 = 0;
    std::uint32_t hi1 = 0;
    std::uint32_t lo2 = 0;
    std::uint32_t hi2 = 0;
    const std::uint32_t sourceVoiceType = voiceTypeOfOwner(sourceType);
    const std::uint32_t destinationVoiceType = voiceTypeOfOwner(destinationType);
    getVoiceContentNumberLimit(sourceVoiceType, source, lo1, hi1);
    // A destination type without a voice type of its own uses the source's type to find its number
    // range.
    getVoiceContentNumberLimit(destinationVoiceType != 0 ? destinationVoiceType : sourceVoiceType, destination, lo2,
                               hi2);
    // Counts the voices there would be after the copy. Of 10 voices with 3 in the source and 2 in
    // the destination, the 5 others count once, the source ones twice and the destination ones not
    // at all: 5 + 6 + 0 = 11. The source range is tested first, so a voice in both ranges counts
    // twice.
    std::int64_t count = 0;
    UserContentsTable& voices = model->userVoices;
    const std::uint32_t first = sample ? getSampleVoiceIdMin() : getMixingVoiceIdMin();
    const std::uint32_t last = sample ? getSampleVoiceIdMax() : getMixingVoiceIdMax();
    // The loop also stops at the end of the table, so slot limits beyond its size are not used as
    // indexes.
    for (std::uint32_t id = first; id <= last && id < voices.getElementCount(); ++id) {
        const auto n = static_cast<std::uint32_t>(voices[static_cast<std::uint16_t>(id)].contentNumber);
        if (n == ContentNumber_Void)
            continue;
        ++count;
        if (n >= lo1 && n <= hi1)
            ++count;
        else if (n >= lo2 && n <= hi2)
            --count;
    }
    const std::uint64_t capacity =
        sample ? getSampleVoiceCapacity(ContType_Void) : getMixingVoiceCapacity(ContType_Void);
    // Refused before the first message goes out, so a full store does not leave a half-copied set.
    // Reaching the capacity exactly is allowed.
    if (count > static_cast<std::int64_t>(capacity))
        return sample ? ContRes_SampleVoiceFull : ContRes_MixingVoiceFull;
    std::uint32_t result = ContRes_Success;
    const std::uint64_t sourceCapacity =
        sample ? getSampleVoiceCapacity(sourceType) : getMixingVoiceCapacity(sourceType);
    // Voices are paired by index within their owners. The loop ends at the first send that fails,
    // and what was sent before that stays sent.
    for (std::uint32_t k = 0; k < sourceCapacity && result == ContRes_Success; ++k) {
        const std::uint32_t s = voiceOf(sourceType, source, k);
        const std::uint32_t d = voiceOf(destinationType, destination, k);
        if (findVoice(s))
            result = sendCopyContentAsync(ContType_Voice, s, d);
        else if (findVoice(d))
            result = sendRemoveContentAsync(ContType_Voice, d, false);
    }
    return result;
}

std::uint32_t Work::copySampleVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                                    std::uint32_t destinationType, std::uint32_t destination,
                                    std::uint32_t destinationIndex)
{
    return copyVoices(true, sourceType, source, sourceIndex, destinationType, destination, destinationIndex);
}

std::uint32_t Work::copyMixingVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                                    std::uint32_t destinationType, std::uint32_t destination,
                                    std::uint32_t destinationIndex)
{
    return copyVoices(false, sourceType, source, sourceIndex, destinationType, destination, destinationIndex);
}

// Removes one item, or all items of a type with ContentNumber_All, which is accepted for voices,
// patterns and songs. Resolved user content goes through the server; temporary files and the dummy
// waveform have no slot and are deleted directly from the store.
std::uint32_t Work::removeContent(std::uint32_t type, std::uint32_t number)
{
    if (number == ContentNumber_All) {
        if (type == ContType_Voice || type == ContType_Pattern || type == ContType_Song)
            return sendRemoveContentSync(type, ContentNumber_All, false);
        return ContRes_DoNothing;
    }
    // Tested before the lookup, because the temporary number stands for a file and not for a slot.
    if (number == ContentNumber_Temporary) {
        std::string name;
        const std::uint32_t result = createTemporaryFilename(type, name);
        if (result != ContRes_Success)
            return result;
        return getContentStore().remove(workDirectory + getSubDirectoryName(type) + name);
    }
    if (getContentId(type, number, nullptr) != ModelSrv::ModelPartId_Void)
        return sendRemoveContentSync(type, number, false);
    if (type == ContType_Waveform && number == ContentNumber_DummyWaveform) {
        std::string name;
        // The dummy waveform's file is the one created for number 0.
        const std::uint32_t result = createDataFilename(type, 0, name);
        if (result != ContRes_Success)
            return result;
        return getContentStore().remove(workDirectory + "waveform/" + name);
    }
    return ContRes_DoNothing;
}

// Removes several items with one request. The caller's list is changed: numbers that do not
// resolve, presets among them, are dropped, and the rest are kept in the form getContentId gave
// them.
std::uint32_t Work::removeContents(std::uint32_t type, std::vector<std::uint32_t>& numbers, bool flag)
{
    if (type != ContType_Template && type != ContType_Performance && type != ContType_Voice)
        return ContRes_DoNothing;
    std::vector<std::uint32_t> resolved;
    // The loop variable is a copy, so the rewriting by getContentId lands in resolved and not in
    // the list being walked.
    for (std::uint32_t number : numbers)
        if (getContentId(type, number, nullptr) != ModelSrv::ModelPartId_Void)
            resolved.push_back(number);
    numbers = resolved;
    // Nothing left to remove counts as success, and no request is sent.
    if (numbers.empty())
        return ContRes_Success;
    return sendRemoveContentsSync(type, numbers, flag);
}

// Undo exists for patterns and songs, alone or all at once. The request shares its path with the
// plain removal and differs in the event type.
std::uint32_t Work::moveContentToUndo(std::uint32_t type, std::uint32_t number)
{
    if (type != ContType_Pattern && type != ContType_Song)
        return ContRes_DoNothing;
    if (number != ContentNumber_All && getContentId(type, number, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    return sendRemoveContentSync(type, number, true);
}

// The number goes to the server without a lookup, as content moved to undo need not resolve to a
// slot here.
std::uint32_t Work::executeUndoContent(std::uint32_t type, std::uint32_t number)
{
    if (type != ContType_Pattern && type != ContType_Song)
        return ContRes_DoNothing;
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::KindAndNumber{type, number});
    EvtSrv::MemoryHolder reply;
    return sendSync(EvtTyp_ExecuteUndoContent, request, reply);
}

std::uint32_t Work::destroyUndoContent(std::uint32_t type)
{
    if (type != ContType_Pattern && type != ContType_Song)
        return ContRes_DoNothing;
    EvtSrv::MemoryHolder request;
    EvtSrv::writeULong(request, type);
    return sendAsync(EvtTyp_DestroyUndoContent, &request);
}

// Removes the sample voices that use a waveform, found by comparing the waveform numbers in their
// related file names. Single removals are not evaluated, and the answer is Success also when no
// voice used the waveform.
std::uint32_t Work::removeSampleVoice(std::uint32_t waveform)
{
    std::uint32_t number = waveform;
    if (getContentId(ContType_Waveform, number, nullptr) == ModelSrv::ModelPartId_Void || model == nullptr)
        return ContRes_DoNothing;
    // The voices are listed into a local vector first, so removals do not disturb the loop.
    std::vector<_ContentInfo> voices;
    getSampleVoiceInfoList(model->userVoices, voices);
    for (const _ContentInfo& voice : voices) {
        for (const std::string& file : voice.relatedFiles) {
            if (getContentNumberFromFilename(ContType_Waveform, file.c_str()) == waveform) {
                sendRemoveContentSync(ContType_Voice, voice.number, false);
                // One matching file is enough; going on could request the removal of the same
                // voice again.
                break;
            }
        }
    }
    return ContRes_Success;
}

// Removes one voice of an owner, or its whole set with ContentNumber_All. Indexes without an
// existing voice are passed over. If nothing was there the result is DoNothing, otherwise it is
// that of the last removal, and the first failure ends the loop.
std::uint32_t Work::removeOwnerVoices(bool sample, std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index)
{
    if (getContentId(ownerType, owner, nullptr) == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    const std::uint64_t capacity = sample ? getSampleVoiceCapacity(ownerType) : getMixingVoiceCapacity(ownerType);
    const std::uint32_t first = index == ContentNumber_All ? 0 : index;
    // One half-open range serves both cases: index 3 runs from 3 to 4, the whole set from 0 to the
    // capacity. The sum is made in 64 bits so that adding one cannot wrap.
    const std::uint64_t end = index == ContentNumber_All ? capacity : std::uint64_t{index} + 1;
    std::uint32_t result = ContRes_DoNothing;
    for (std::uint64_t k = first; k < end; ++k) {
        std::uint32_t voice = sample ? getSampleVoiceNumber(ownerType, owner, static_cast<std::uint32_t>(k))
                                     : getMixingVoiceNumber(ownerType, owner, static_cast<std::uint32_t>(k));
        if (voice == ContentNumber_Void || getContentId(ContType_Voice, voice, nullptr) == ModelSrv::ModelPartId_Void)
            continue;
        result = sendRemoveContentSync(ContType_Voice, voice, false);
        if (result != ContRes_Success)
            break;
    }
    return result;
}

std::uint32_t Work::removeSampleVoice(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index)
{
    return removeOwnerVoices(true, ownerType, owner, index);
}

std::uint32_t Work::removeMixingVoice(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index)
{
    return removeOwnerVoices(false, ownerType, owner, index);
}

std::uint32_t Work::setLastSampleVoice(std::uint32_t number)
{
    EvtSrv::MemoryHolder request;
    EvtSrv::writeULong(request, number);
    return sendAsync(EvtTyp_SetLastSampleVoice, &request);
}

// Sets the favorite mark on user content through the base class, or on a preset voice in its
// table. Other presets, click voices included, give DoNothing.
std::uint32_t Work::setContentFavoriteFlag(std::uint32_t type, std::uint32_t number, _ContFavoriteFlag flag,
                                           bool rewrite)
{
    PresetContentsTable* preset = nullptr;
    const std::uint16_t id = getContentId(type, number, &preset);
    if (id == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    if (preset == nullptr) {
        const std::uint32_t result = Interface::setContentFavoriteFlag(type, id, flag);
        // Asks for the configuration to be stored with the notify flag off, unlike the edits that
        // use the shorter overload.
        if (result == ContRes_Success && rewrite)
            return requestOverWriteConfig(type, false);
        return result;
    }
    // preset is set only when there is a model, so the model can be used here without another
    // test.
    if (type == ContType_Voice && preset == &model->presetVoices)
        return setPresetVoiceFavoriteFlag(id, flag, rewrite);
    return ContRes_DoNothing;
}

std::uint32_t Work::setContentFavoriteFlag(std::uint32_t type, std::uint32_t number, bool rewrite)
{
    return setContentFavoriteFlag(type, number, ContFavoriteFlag_On, rewrite);
}

std::uint32_t Work::clearContentFavoriteFlag(std::uint32_t type, std::uint32_t number, bool rewrite)
{
    return setContentFavoriteFlag(type, number, ContFavoriteFlag_Off, rewrite);
}

// Changes a preset voice's mark by reading the record, altering one field and writing it back, so
// the rest of the record is preserved. Storing uses a favorite file event of its own instead of
// the configuration request.
std::uint32_t Work::setPresetVoiceFavoriteFlag(std::uint16_t index, _ContFavoriteFlag flag, bool rewrite)
{
    if (model == nullptr)
        return ContRes_ModelError;
    if (index >= model->presetVoices.getElementSum())
        return ContRes_DoNothing;
    _PresetContentInfo entry{};
    model->presetVoices.get(&entry, index, false);
    entry.favorite = flag;
    model->presetVoices.set(&entry, index, false);
    if (!rewrite)
        return ContRes_Success;
    overwriteFavoriteEditFlag(ContType_Voice);
    return sendAsync(EvtTyp_OverwriteFavoriteFile, nullptr);
}

// Replaces no relations for presets or unknown numbers: both resolve to void through the null
// argument and end in DoNothing.
std::uint32_t Work::setRelatedFiles(std::uint32_t type, std::uint32_t number, const std::vector<std::string>& files,
                                    bool rewrite)
{
    const std::uint16_t id = getContentId(type, number, nullptr);
    if (id == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    const std::uint32_t result = Interface::setRelatedFiles(type, id, files, true);
    if (result == ContRes_Success && rewrite)
        return requestOverWriteConfig(type);
    return result;
}

// Appends the file names of the given numbers. Numbers that do not resolve are skipped, so the
// result may be shorter than the input and cannot be matched to it by position. A failing name
// ends the call, with the names found so far left in the list.
std::uint32_t Work::getRelatedFileNames(std::uint32_t type, const std::vector<std::uint32_t>& numbers,
                                        std::vector<std::string>& names)
{
    for (std::uint32_t number : numbers) {
        const std::uint16_t id = getContentId(type, number, nullptr);
        if (id == ModelSrv::ModelPartId_Void)
            continue;
        std::string name;
        const std::uint32_t result = getFilename(type, id, name);
        if (result != ContRes_Success)
            return result;
        names.push_back(name);
    }
    return ContRes_Success;
}

// The waveform names are gathered before the voice is touched, so a failure there leaves its
// related files as they were.
std::uint32_t Work::setRelatedWaveformFiles(std::uint32_t voice, const std::vector<std::uint32_t>& waveforms,
                                            bool rewrite)
{
    const std::uint16_t id = getContentId(ContType_Voice, voice, nullptr);
    if (id == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    std::vector<std::string> names;
    std::uint32_t result = getRelatedFileNames(ContType_Waveform, waveforms, names);
    if (result == ContRes_Success)
        result = Interface::setRelatedFiles(ContType_Voice, id, names, true);
    if (result == ContRes_Success && rewrite)
        result = requestOverWriteConfig(ContType_Voice);
    return result;
}

std::uint32_t Work::requestOverWriteConfig(std::uint32_t type)
{
    // The ordinary form asks for notification; setContentFavoriteFlag calls the longer one to
    // leave it out.
    return requestOverWriteConfig(type, true);
}

std::uint32_t Work::requestOverWriteConfig(std::uint32_t type, bool notify)
{
    // With the direct carrier the model's changes are at the server already.
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::OverwriteConfig{type, static_cast<std::uint8_t>(notify ? 1 : 0)});
    return sendAsync(EvtTyp_OverwriteConfig, &request);
}

// Just sends the event. receiveMain handles an event of the same type by calling
// postCopyVoiceInMultiStore.
std::uint32_t Work::checkCopyVoiceInMultiStore()
{
    return sendAsync(EvtTyp_CheckCopyVoiceInMultiStore, nullptr);
}

std::uint32_t Work::reflectNetworkSetup()
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::Flag{true});
    return sendAsync(EvtTyp_ReflectNetworkSetup, &request);
}

// Reports the end of a save job. Port index and project id are the same pair of values that
// receiveMain passes to the save handlers, which ties the report to its job.
std::uint32_t Work::finishSmfSave(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t result)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::FinishSmf{portIndex, projectId, result});
    return sendAsync(EvtTyp_FinishSmfSave, &request);
}

std::uint32_t Work::finishSmfLoad(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t result)
{
    EvtSrv::MemoryHolder request;
    Request::encode(request, Request::FinishSmf{portIndex, projectId, result});
    return sendAsync(EvtTyp_FinishSmfLoad, &request);
}

// Puts one or two category numbers in front of a name, each as main * 16 + sub and a colon. With
// main 2, sub 3, main2 1 and sub2 unset, "7:Piano" becomes "35:16:Piano". The value 0xFFFFFFFF
// means unset: an unset sub counts as 0, an unset main2 leaves out the second number.
std::uint32_t Work::addCategoryString(std::string& name, std::uint32_t main, std::uint32_t sub, std::uint32_t main2,
                                      std::uint32_t sub2)
{
    std::string text = std::to_string(main * 16 + (sub < 0xFFFFFFFF ? sub : 0)) + ":";
    if (main2 < 0xFFFFFFFF)
        text += std::to_string(main2 * 16 + (sub2 != 0xFFFFFFFF ? sub2 : 0)) + ":";
    // Everything up to the last colon is cut off, so earlier categories are replaced and do not
    // pile up over repeated calls.
    const std::size_t colon = name.rfind(':');
    text += colon == std::string::npos ? name : name.substr(colon + 1);
    name = text;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Files

DataFile* Work::openDataFile(const char* path, std::uint32_t mode)
{
    // Opens a file by full path under rules that depend on where it lies: outside the content
    // directories it is a disk file, the preset directory is read-only, and the work directory
    // allows writing with the old bytes kept. Null means refused or missing. The caller owns the
    // object and gives it back through closeDataFile.
    if (path == nullptr)
        return nullptr;
    const std::string p = path;
    // An unset directory is empty, and comparing zero characters would match every path, hence the
    // test for empty in both lines.
    const bool inWork = !workDirectory.empty() && p.compare(0, workDirectory.size(), workDirectory) == 0;
    const bool inPreset = !presetDirectory.empty() && p.compare(0, presetDirectory.size(), presetDirectory) == 0;
    if (!inWork && !inPreset) {
        // A user file outside the content directories lives on disk.
        struct stat status {};
        // Reading requires a regular file, so a directory or a missing path gives null. For
        // writing the file need not exist.
        if (mode == OpenMode_Read && (Utility::stat(path, &status) != ContRes_Success || !S_ISREG(status.st_mode)))
            return nullptr;
        return new DataFile(path, mode, FileStore::Disk);
    }
    if (inPreset && !inWork && mode != OpenMode_Read)
        return nullptr;
    if (mode == OpenMode_Read && !File::exists(path))
        return nullptr;
    // Reading changes nothing, so no earlier bytes are kept for it.
    if (!inWork || mode == OpenMode_Read)
        return new DataFile(path, mode);
    // The old contents have to be read before the file is opened for writing, as the opening may
    // already change them. The entry is filed under the new object's address, which is known only
    // afterwards.
    PreviousBytes previous = readPrevious(path);
    auto* file = new DataFile(path, mode);
    keepPrevious(file, std::move(previous));
    return file;
}

// Chooses the error for a type that went over its capacity. Patterns and songs give the same one,
// as closeDataFile counts them against one memory.
std::uint32_t Work::capacityFailure(std::uint32_t type) const
{
    switch (type) {
    case ContType_Waveform:
        return ContRes_WaveformFull;
    case ContType_Arpeggio:
        return ContRes_ArpeggioMemoryFull;
    case ContType_Pattern:
    case ContType_Song:
        return ContRes_SequencerMemoryFull;
    default:
        return ContRes_DiskFull;
    }
}

// Reads a whole file into memory. No value means that the file did not exist, an empty vector that
// it existed with no bytes; restorePrevious depends on the difference.
Work::PreviousBytes Work::readPrevious(const char* path)
{
    std::uint64_t size = 0;
    if (!File::statFile(path, size))
        return std::nullopt;
    File reader(path, OpenMode_Read);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (size != 0)
        reader.fread(bytes.data(), 1, size);
    return bytes;
}

void Work::keepPrevious(const File* file, PreviousBytes previous)
{
    std::lock_guard guard(openFilesLock);
    // Assigning through the index replaces an entry left under the same address.
    previousBytes[file] = std::move(previous);
}

// Hands the kept bytes over and removes the entry, so they can be taken once. False means the file
// was not tracked; true with an empty optional means it was tracked but did not exist before it
// was opened.
bool Work::takePrevious(const File* file, PreviousBytes& previous)
{
    std::lock_guard guard(openFilesLock);
    auto it = previousBytes.find(file);
    if (it == previousBytes.end())
        return false;
    previous = std::move(it->second);
    previousBytes.erase(it);
    return true;
}

void Work::restorePrevious(const std::string& path, const PreviousBytes& previous)
{
    // The new contents go first in both cases. If there was no earlier file, this removal is the
    // whole restoration.
    File::remove(path.c_str());
    if (previous)
        File::setFile(path.c_str(), reinterpret_cast<const char*>(previous->data()), previous->size());
}

// Deletes the file object and checks whether its type still fits the capacity. If not, the earlier
// contents come back and the error for the type is returned, so a caller must not assume that its
// data was kept before it has seen Success.
std::uint32_t Work::closeDataFile(DataFile* file, std::uint32_t type)
{
    if (file == nullptr)
        return ContRes_DoNothing;
    // The name and the kept bytes are fetched while the object is alive, because both depend on it
    // and its address may be reused after the delete.
    const std::string name = file->getFilename();
    PreviousBytes previous;
    const bool tracked = takePrevious(file, previous);
    // The object goes before the sizes are added up, so the sum is taken over a closed file.
    delete file;
    const std::uint64_t capacity = getContentsCapacity(type);
    // A void type or a capacity of 0 means that no limit is checked.
    if (type == ContType_Void || capacity == 0)
        return ContRes_Success;
    std::uint64_t used = Interface::getContentsSize(type, workDirectory);
    std::string mixing = name;
    if (type == ContType_Song || type == ContType_Pattern) {
        // Songs and patterns share one memory; the file's own mixing file
        // does not count against it.
        used += Interface::getContentsSize(type == ContType_Song ? ContType_Pattern : ContType_Song, workDirectory);
        if (type == ContType_Pattern)
            exchangeExtension(mixing, ".ptn", ".pmt");
        else if (exchangeExtension(mixing, ".sng", ".smt") != ContRes_Success)
            exchangeExtension(mixing, ".pch", ".pmt");
        const std::uint64_t mixingSize = getFileSize(mixing);
        // With 1000 bytes used and a mixing file of 100, 900 count. The comparison keeps the
        // unsigned difference from wrapping.
        used = used > mixingSize ? used - mixingSize : 0;
    }
    if (used <= capacity)
        return ContRes_Success;
    // Over the capacity: what the file held before comes back.
    if (tracked)
        restorePrevious(name, previous);
    else
        File::remove(name.c_str());
    return capacityFailure(type);
}

// Opens a waveform by number, the dummy waveform included. A number that resolves to nothing
// leaves the result at EmptyContent and gives null. The caller returns the object through
// closeWaveformFile.
WaveformFile* Work::openWaveformFile(std::uint32_t waveform, std::uint32_t mode)
{
    std::string path = workDirectory + "waveform/";
    std::uint32_t number = waveform;
    std::uint32_t result = ContRes_EmptyContent;
    if (getContentId(ContType_Waveform, number, nullptr) != ModelSrv::ModelPartId_Void ||
        (waveform == ContentNumber_DummyWaveform && model != nullptr)) {
        std::string name;
        result = createDataFilename(ContType_Waveform, waveform, name);
        if (result == ContRes_Success)
            path += name;
    }
    if (result != ContRes_Success)
        return nullptr;
    if (mode == OpenMode_Read)
        return new WaveformFile(path.c_str(), mode);
    // As in openDataFile, the old bytes are read before the opening for writing.
    PreviousBytes previous = readPrevious(path.c_str());
    auto* file = new WaveformFile(path.c_str(), mode);
    keepPrevious(file, std::move(previous));
    return file;
}

// Works like closeDataFile for the waveform type, with one difference: an untracked file, such as
// one opened for reading, is left in place when the capacity is exceeded, and just the error is
// returned.
std::uint32_t Work::closeWaveformFile(WaveformFile* file)
{
    if (file == nullptr)
        return ContRes_DoNothing;
    const std::string name = file->getFilename();
    PreviousBytes previous;
    const bool tracked = takePrevious(file, previous);
    delete file;
    if (Interface::getContentsSize(ContType_Waveform, workDirectory) <= getContentsCapacity(ContType_Waveform))
        return ContRes_Success;
    if (tracked)
        restorePrevious(name, previous);
    return ContRes_WaveformFull;
}

// Names the backup of a file by its last path component: "/x/y/c.dat" is kept as "backup/c.dat"
// below the work directory. Paths that end in the same name therefore share one backup. Relative
// paths are refused.
std::uint32_t Work::getBackupFileNames(const char* path, std::string& backup) const
{
    if (path == nullptr)
        return ContRes_DoNothing;
    if (Utility::isRelativePath(path))
        return ContRes_IllegalFileName;
    const std::string p = path;
    backup = workDirectory + "backup/" + p.substr(p.rfind('/') + 1);
    return ContRes_Success;
}

// Moves the file to its backup name, so the original path is free afterwards. A file that does not
// exist needs no backup, and that counts as success.
std::uint32_t Work::createBackupDataFile(const char* path)
{
    std::string backup;
    const std::uint32_t result = getBackupFileNames(path, backup);
    if (result != ContRes_Success)
        return result;
    ContentStore store = getContentStore();
    ContentStore::Status status;
    if (store.stat(path, status) != ContRes_Success)
        return ContRes_Success;
    return store.rename(path, backup);
}

std::uint32_t Work::restoreBackupDataFile(const char* path)
{
    std::string backup;
    const std::uint32_t result = getBackupFileNames(path, backup);
    if (result != ContRes_Success)
        return result;
    ContentStore store = getContentStore();
    ContentStore::Status status;
    if (store.stat(backup, status) == ContRes_Success)
        return store.rename(backup, path);
    // No backup means that there was no file when createBackupDataFile ran, so going back to that
    // state means removing what was written since.
    return store.remove(path);
}

std::uint32_t Work::removeBackupDataFile(const char* path)
{
    std::string backup;
    const std::uint32_t result = getBackupFileNames(path, backup);
    if (result != ContRes_Success)
        return result;
    return getContentStore().remove(backup);
}

// Makes a new file with a unique name in the storage directory and returns its path. The file
// stays behind empty, which keeps the name taken, and removing it is up to the caller.
std::uint32_t Work::createDataFilePathOnStorage(std::string& path)
{
    std::string storage;
    const std::uint32_t result = getStorageDirectory(storage);
    if (result != ContRes_Success)
        return result;
    std::string templ = storage;
    if (!templ.empty() && templ.back() != '/')
        templ += '/';
    // mkstemp needs a template ending in six X characters, which it replaces in the string itself;
    // templ therefore holds the real name afterwards.
    templ += "XXXXXX";
    const int fd = Utility::mkstemp(templ);
    if (fd < 0)
        return Utility::getError(ContRes_OpenError);
    ::close(fd);
    path = templ;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// WorkManager

WorkManager::~WorkManager() = default;

// A function-local static is built on first use, and the language guarantees that this happens
// once even with several threads.
WorkManager& WorkManager::master()
{
    static WorkManager instance;
    return instance;
}

// Returns the Work of an event port manager, creating it on the first request. The lock is held
// through the creation, so two threads asking for the same manager get the same object. The
// reference is valid until releaseWork is called for that manager.
Work& WorkManager::getWork(EvtSrv::EventPortManager* manager)
{
    WorkManager& self = master();
    std::lock_guard guard(self.m_lock);
    // Indexing adds an empty pointer for an unknown manager, which the test below then fills.
    std::unique_ptr<Work>& work = self.m_works[manager];
    if (!work)
        work = std::make_unique<Work>(manager, nullptr);
    return *work;
}

void WorkManager::releaseWork(EvtSrv::EventPortManager* manager)
{
    // Declared outside the inner block so that the Work is destroyed after the lock is released;
    // its destructor then does not hold up other threads. An unknown manager is ignored.
    std::unique_ptr<Work> work;
    {
        WorkManager& self = master();
        std::lock_guard guard(self.m_lock);
        auto it = self.m_works.find(manager);
        if (it == self.m_works.end())
            return;
        work = std::move(it->second);
        self.m_works.erase(it);
    }
}

} // namespace ContSrv
