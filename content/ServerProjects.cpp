// ContSrv::Server: opening, listing, closing, copying and saving project
// bundles. Handlers run on the requesting client's thread; a save's bundle
// is built and stored on the worker.

#include "content/BundleFile.h"
#include "content/ContentRequest.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/Utility.h"
#include "eventports/MemoryHolder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace ContSrv {

using namespace Handling;

namespace {

// The same records under a companion kind: another extension, no favourite,
// no related files.
std::vector<_ContentInfo> companions(const std::vector<_ContentInfo>& list, const char* from, const char* to)
{
    // Works on a copy because callers still need the original list. For patterns, saveContent
    // passes the same list twice, once for .pch and once for .pmt, and both calls must start from
    // the .ptn names. Numbers and names carry over, so a companion stays matched to its main
    // record.
    std::vector<_ContentInfo> out = list;
    for (_ContentInfo& info : out) {
        Interface::exchangeExtension(info.fileName, from, to);
        info.favorite = ContFavoriteFlag_Off;
        info.relatedFiles.clear();
    }
    return out;
}

// Builds a record for content that exists as one known file, so its name and file name come from
// constants and not from getContentInfoList. The number is always 0, and fields not assigned here
// keep whatever _ContentInfo gives them.
_ContentInfo fixedRecord(const char* name, const char* fileName)
{
    _ContentInfo info;
    info.number = 0;
    info.name = name;
    info.fileName = fileName;
    return info;
}

} // namespace

// ---------------------------------------------------------------------------
// Project files

ProjectFile* Server::createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                       std::uint32_t& result)
{
    // Guards the subtraction below: with three characters, size() - 4 would wrap to a huge offset
    // and substr would throw. A path of exactly four characters passes.
    if (path.size() < 4) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    std::string tail = path.substr(path.size() - 4);
    // Upper-casing makes "x.abc" and "x.ABC" compare alike as ".ABC", so an extension constant
    // containing a lower-case letter would never match. The lambda takes unsigned char because
    // toupper is undefined for negative values.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::toupper(c); });
    if (tail != ProjectExtension_All && tail != ProjectExtension_Voice && tail != ProjectExtension_SeqChain &&
        tail != ProjectExtension_VoiceEditor) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    // A constructor cannot return a status, so it reports through result. A bundle that failed is
    // deleted here, which leaves callers two cases: a usable object that they own, or nullptr with
    // the reason in result.
    auto* bundle = new BundleFile(path, mode, this, projectId, getContentStore(), result);
    if (result != ContRes_Success) {
        delete bundle;
        return nullptr;
    }
    return bundle;
}

void Server::openProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Text path;
    if (!readOrRefuseProject(request, path, reply))
        return;
    // The id is taken before anything is checked, so a failed open uses one up too and the reply
    // still carries it.
    const std::uint32_t id = nextProjectId();
    ContentStore::Status status;
    std::uint32_t result = getContentStore().stat(path.text, status);
    // Something that exists but is not a regular file, such as a directory, is refused as an
    // illegal name. If stat itself fails, its own code goes to the client unchanged.
    if (result == ContRes_Success && !status.isRegular()) {
        result = ContRes_IllegalFileName;
    } else if (result == ContRes_Success) {
        if (ProjectFile* bundle = createProjectFile(path.text, OpenMode_Read, id, result)) {
            // The bundle is opened before the lock is taken, so slow file access does not hold up
            // other users of queueLock. From here on the map owns it.
            std::lock_guard guard(queueLock);
            openProjects[id].reset(bundle);
        }
    }
    writeProjectReply(reply, result, id);
}

void Server::requestContentsList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::ContentsList asked;
    Request::ContentList list;
    if (readRequest(request, asked)) {
        // The lock stays held while the entries are read, otherwise closeProject on another
        // client's thread could destroy the bundle in the middle of getEntryList. An unreadable
        // request or an unknown id leaves the list empty, and that empty list is what gets
        // encoded.
        std::lock_guard guard(queueLock);
        if (auto it = openProjects.find(asked.projectId); it != openProjects.end()) {
            std::vector<ProjectFile::EntryElement> entries;
            it->second->getEntryList(entries, asked.type, ContentNumber_All);
            for (const ProjectFile::EntryElement& entry : entries)
                list.elements.push_back({entry.name, entry.number, entry.userId, entry.groupId, entry.dataSize});
        }
    }
    if (reply == nullptr)
        return;
    reply->clear();
    Request::encode(*reply, list);
}

void Server::closeProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Number id;
    if (!readOrRefuse(request, id, reply))
        return;
    // Declared outside the locked block so that the bundle is destroyed when the function returns,
    // after queueLock has been released.
    std::unique_ptr<ProjectFile> closed;
    std::uint32_t result = ContRes_DoNothing;
    {
        std::lock_guard guard(queueLock);
        // An id in busySet cannot be closed and gives CloseError, with the map untouched. An id
        // that is neither busy nor open gives DoNothing.
        if (busySet.count(id.value) != 0) {
            result = ContRes_CloseError;
        } else if (auto it = openProjects.find(id.value); it != openProjects.end()) {
            closed = std::move(it->second);
            openProjects.erase(it);
            result = ContRes_Success;
        }
    }
    writeResult(reply, result);
}

void Server::copyProject(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::TwoTexts paths;
    // The copy goes to a file beside the destination and replaces it only
    // when complete: a failed copy never removes what was there.
    const std::uint32_t result = readRequest(request, paths) ? Utility::copy(paths.first.c_str(), paths.second.c_str())
                                                             : ContRes_InvalidParameter;
    // The result travels one way only: into the reply if there is one, otherwise as an event to
    // the client that sent the request.
    if (reply != nullptr) {
        writeResult(reply, result);
        return;
    }
    sendResultToClient(clientIdOf(sender), EvtTyp_CopyProjectFinished, result);
}

// ---------------------------------------------------------------------------
// Saving

void Server::saveContentRequest(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::SaveContent save;
    if (!readOrRefuseProject(request, save, reply))
        return;
    const std::uint32_t id = nextProjectId();
    ContentStore::Status status;
    // A path that does not exist yet is a new bundle.
    std::uint32_t result = ContRes_Success;
    if (getContentStore().stat(save.path, status) == ContRes_Success && status.isDirectory())
        result = ContRes_IllegalFileName;
    ProjectFile* bundle =
        result == ContRes_Success ? createProjectFile(save.path, OpenMode_Write, id, result) : nullptr;
    if (bundle != nullptr) {
        auto parameter = std::make_unique<SaveProjectParameter>(clientIdOf(sender), bundle);
        // Each kind of save runs its steps in order and stops at the first failure, whose code
        // ends up in the reply.
        switch (save.saveType) {
        case SaveType_All: {
            result = saveSystem(*parameter);
            if (result == ContRes_Success)
                result = saveFavorite(*parameter);
            if (result == ContRes_Success)
                result = saveSeqChain(*parameter);
            // Voices and waveforms go through saveContent here, not saveVoice, so a full save
            // takes the complete lists with no number range and no check for unused waves. After a
            // failure the remaining passes do nothing.
            for (std::uint32_t type :
                 {ContType_Template, ContType_Master, ContType_Performance, ContType_Arpeggio, ContType_Pattern,
                  ContType_Song, ContType_Voice, ContType_Waveform, ContType_Remote}) {
                if (result == ContRes_Success)
                    result = saveContent(*parameter, type);
            }
            break;
        }
        case SaveType_Voice:
            result = saveVoice(*parameter, VoiceType_User);
            break;
        case SaveType_Arpeggio:
            result = saveContent(*parameter, ContType_Arpeggio);
            break;
        // Saving the patterns brings their chains and mixings along. The second step adds the
        // voices in the pattern range and the waves those voices refer to.
        case SaveType_Pattern:
            result = saveContent(*parameter, ContType_Pattern);
            if (result == ContRes_Success)
                result = saveVoice(*parameter, VoiceType_Pattern);
            break;
        case SaveType_Song:
            result = saveContent(*parameter, ContType_Song);
            if (result == ContRes_Success)
                result = saveVoice(*parameter, VoiceType_Song);
            break;
        case SaveType_Waveform:
            result = saveContent(*parameter, ContType_Waveform);
            break;
        case SaveType_SeqChain:
            result = saveSeqChain(*parameter);
            break;
        default:
            break;
        }
        if (result == ContRes_Success) {
            // Ownership of the parameter moves to the queued job, so neither it nor the bundle may
            // be touched after this call: the worker may already be using them.
            queueProjectJob(id, parameter.release());
        } else {
            // Nothing is written: the file at the path stays as it was.
            static_cast<BundleFile*>(bundle)->discard();
        }
    }
    // Success here means the save was accepted and queued. The worker may not have stored the file
    // yet.
    writeProjectReply(reply, result, id);
}

// Like the favourite and sequence chain saves below, this passes a list of one fixed record, so no
// content list has to be fetched first.
std::uint32_t Server::saveSystem(SaveProjectParameter& parameter)
{
    return parameter.object->saveContentData(ContType_System, {fixedRecord("System", DataFileName_System)});
}

std::uint32_t Server::saveFavorite(SaveProjectParameter& parameter)
{
    return parameter.object->saveContentData(ContType_Favorite, {fixedRecord("Favorite", DataFileName_Favorite)});
}

std::uint32_t Server::saveSeqChain(SaveProjectParameter& parameter)
{
    return parameter.object->saveContentData(ContType_SeqChain, {fixedRecord("SeqChain", DataFileName_SeqChain)});
}

// Saves the full list of one type, then the companion kinds derived from it. The first failing
// step ends the work and its code is returned.
std::uint32_t Server::saveContent(SaveProjectParameter& parameter, std::uint32_t type)
{
    std::vector<_ContentInfo> list;
    std::uint32_t result = getContentInfoList(type, list);
    if (result != ContRes_Success)
        return result;
    ProjectFile& bundle = *parameter.object;
    result = bundle.saveContentData(type, list);
    if (result != ContRes_Success)
        return result;
    switch (type) {
    case ContType_Waveform:
        return bundle.saveContentData(ContType_WaveImage, companions(list, ".wfm", ".wim"));
    case ContType_Pattern:
        result = bundle.saveContentData(ContType_PatternChain, companions(list, ".ptn", ".pch"));
        if (result == ContRes_Success)
            result = bundle.saveContentData(ContType_PatternMixing, companions(list, ".ptn", ".pmt"));
        return result;
    // Mixings are derived one per song, but the song chain is a single fixed file however many
    // songs there are.
    case ContType_Song:
        result = bundle.saveContentData(ContType_SongMixing, companions(list, ".sng", ".smt"));
        if (result == ContRes_Success)
            result = bundle.saveContentData(ContType_SongChain, {fixedRecord("SongChain", DataFileName_SongChain)});
        return result;
    default:
        return result;
    }
}

std::uint32_t Server::saveVoice(SaveProjectParameter& parameter, std::uint32_t voiceType)
{
    std::vector<_ContentInfo> voices;
    std::vector<_ContentInfo> waves;
    std::uint32_t result = selectVoiceWave(voices, waves, voiceType, ContentNumber_All);
    if (result != ContRes_Success)
        return result;
    ProjectFile& bundle = *parameter.object;
    result = bundle.saveContentData(ContType_Voice, voices);
    // Voices that use no waves are a normal case: the save ends with Success and no waveform or
    // wave image data is added.
    if (result != ContRes_Success || waves.empty())
        return result;
    result = bundle.saveContentData(ContType_Waveform, waves);
    if (result == ContRes_Success)
        result = bundle.saveContentData(ContType_WaveImage, companions(waves, ".wfm", ".wim"));
    return result;
}

// Fills both lists completely, then narrows them to the voices in the requested range and the
// waves they use. Surviving voices also lose related files that match no known wave.
std::uint32_t Server::selectVoiceWave(std::vector<_ContentInfo>& voices, std::vector<_ContentInfo>& waves,
                                      std::uint32_t voiceType, std::uint32_t number)
{
    std::uint32_t result = getContentInfoList(ContType_Voice, voices);
    if (result == ContRes_Success)
        result = getContentInfoList(ContType_Waveform, waves);
    if (result != ContRes_Success)
        return result;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    getVoiceContentNumberLimit(voiceType, number, min, max);
    std::set<std::uint32_t> used;
    // Both limits are inclusive: with 10 and 20, voices 10 and 20 stay and 21 goes. This must come
    // before the loop below, or waves used only by dropped voices would be kept.
    std::erase_if(voices, [&](const _ContentInfo& voice) { return voice.number < min || voice.number > max; });
    for (_ContentInfo& voice : voices) {
        // Suppose a voice lists a.wfm and b.wfm, and the waves are a.wfm as number 3 and c.wfm as
        // number 4. b.wfm is removed from the voice, used becomes {3}, and the last step drops
        // wave 4.
        std::erase_if(voice.relatedFiles, [&](const std::string& file) {
            const auto wave =
                std::find_if(waves.begin(), waves.end(), [&file](const _ContentInfo& w) { return w.fileName == file; });
            if (wave == waves.end())
                return true;
            used.insert(wave->number);
            return false;
        });
    }
    std::erase_if(waves, [&used](const _ContentInfo& wave) { return used.count(wave.number) == 0; });
    return ContRes_Success;
}

// Maps a first-variant extension to its second, so "x.H1V" gives ".H2V". The match is
// case-sensitive and one-way. Without a dot or a match, pair keeps its old value, so callers
// should set it beforehand.
void Server::getPairFileExtension(const std::string& path, std::string& pair)
{
    static constexpr std::pair<const char*, const char*> pairs[] = {
        {".H1A", ".H2A"}, {".H1V", ".H2V"}, {".H1W", ".H2W"}, {".H1G", ".H2G"}, {".H1P", ".H2P"}, {".H1S", ".H2S"},
        {".H1E", ".H2E"}, {".V1A", ".V2A"}, {".D1A", ".D2A"}, {".D1V", ".D2V"}, {".D1C", ".D2C"}, {".D1E", ".D2E"},
    };
    // Adding or removing a row stops compilation until this count is changed to match.
    static_assert(std::size(pairs) == 12, "seven, one and four first-variant extensions");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return;
    const std::string ending = path.substr(dot);
    for (const auto& [first, second] : pairs) {
        if (ending == first) {
            pair = second;
            return;
        }
    }
}

void Server::changeFileExtension(std::string& path, const char* extension)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || extension == nullptr)
        return;
    // The dot is erased too, so extension must bring its own: "a.b.wfm" with ".wim" becomes
    // "a.b.wim". A path without a dot, or a null extension, has already returned unchanged.
    path.erase(dot);
    path += extension;
}

} // namespace ContSrv
