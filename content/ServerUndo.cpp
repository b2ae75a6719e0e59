// ContSrv::Server: one level of undo for songs and patterns and what they
// overwrite. Moved contents go, with their data and companion files, to
// the kind's "undo/" directory of the work directory and are recorded in
// its ".config" catalogue; a restore brings them back, a clear discards
// them. Undo directories are directories of the file table: they need no
// creating. Everything runs on the requesting client's thread.

#include "content/Configuration.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "eventports/MemoryHolder.h"

#include <string>
#include <vector>

namespace ContSrv {

using namespace Handling;

namespace {

constexpr const char* UndoCatalogue = ".config";

} // namespace

std::string Server::getUndoDirectory(std::uint32_t type) const
{
    return m_workDirectory + getSubDirectoryName(type) + "undo/";
}

std::uint32_t Server::moveContentToUndoDirectory(std::uint32_t type, const _ContentInfo& info)
{
    ContentStore store = getContentStore();
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    const std::string undo = getUndoDirectory(type);
    // The data file and the companions that exist; a content stored
    // without a data file has nothing to move.
    std::vector<std::string> names;
    if (!info.fileName.empty()) {
        names = getCompanionFiles(type, info.fileName);
        names.insert(names.begin(), info.fileName);
    }
    std::vector<std::string> moved;
    const auto moveBack = [&] {
        for (const std::string& name : moved)
            store.rename(undo + name, folder + name);
    };
    for (const std::string& name : names) {
        ContentStore::Status status;
        if (store.stat(folder + name, status) != ContRes_Success)
            continue;
        const std::uint32_t result = store.rename(folder + name, undo + name);
        if (result != ContRes_Success) {
            // Nothing half moved: the content stays where it was.
            moveBack();
            return result;
        }
        moved.push_back(name);
    }
    const std::string cataloguePath = undo + UndoCatalogue;
    Configuration catalogue(cataloguePath.c_str(), OpenMode_ReadWrite);
    std::vector<_ContentInfo>* list = nullptr;
    catalogue.getContentInfo(list);
    list->push_back(info);
    const std::uint32_t written = catalogue.setContentInfo(nullptr);
    if (written != ContRes_Success) {
        moveBack();
        return written;
    }
    return ContRes_Success;
}

std::uint32_t Server::moveToUndoDirectory(std::uint32_t type, std::uint32_t number)
{
    if (number == ContentNumber_All) {
        const std::uint32_t result = moveToUndoDirectoryAll(type);
        return result == ContRes_Success ? removeContent(type, ModelSrv::ModelPartId_Void, true) : result;
    }
    std::uint16_t id = ModelSrv::ModelPartId_Void;
    _ContentInfo info;
    const std::uint32_t read = findRecord(type, number, id, info);
    if (read == ContRes_EmptyContent)
        return ContRes_Success;
    if (read != ContRes_Success)
        return read;
    // The slot is emptied only once its files are in the undo directory.
    const std::uint32_t moved = moveContentToUndoDirectory(type, info);
    if (moved != ContRes_Success)
        return moved;
    return removeContent(type, id, true);
}

std::uint32_t Server::moveToUndoDirectoryAll(std::uint32_t type)
{
    ContentStore store = getContentStore();
    const std::string undo = getUndoDirectory(type);
    // The catalogue is brought up to the model first, so that the undo
    // catalogue records every content that moves.
    std::vector<_ContentInfo> list;
    const std::string cataloguePath = m_workDirectory + getConfigurationName(type);
    if (getContentInfoList(type, list) == ContRes_Success) {
        Configuration catalogue(cataloguePath.c_str(), OpenMode_Write, &list);
        catalogue.setContentInfo(nullptr);
    }
    const std::uint32_t result = store.rename(cataloguePath, undo + UndoCatalogue);
    if (result != ContRes_Success)
        return result;
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    std::vector<std::string> names;
    if (store.list(folder, names) != ContRes_Success)
        return ContRes_Success;
    std::vector<std::string> moved;
    for (const std::string& name : names) {
        ContentStore::Status status;
        if (store.lstat(folder + name, status) != ContRes_Success || !status.isRegular())
            continue;
        const std::uint32_t renamed = store.rename(folder + name, undo + name);
        if (renamed != ContRes_Success) {
            // Every file or none: what moved, the catalogue included, goes
            // back and the contents stay.
            for (const std::string& back : moved)
                store.rename(undo + back, folder + back);
            store.rename(undo + UndoCatalogue, cataloguePath);
            return renamed;
        }
        moved.push_back(name);
    }
    return ContRes_Success;
}

std::uint32_t Server::restoreUndoDirectory(std::uint32_t type)
{
    ContentStore store = getContentStore();
    const std::string undo = getUndoDirectory(type);
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    std::vector<std::string> names;
    std::uint32_t result = ContRes_Success;
    if (store.list(undo, names) == ContRes_Success) {
        for (const std::string& name : names) {
            if (name == UndoCatalogue) {
                reloadConfiguration(type, undo + name);
                result = store.remove(undo + name);
            } else {
                ContentStore::Status status;
                result = store.lstat(undo + name, status);
                if (result == ContRes_Success && status.isRegular())
                    result = store.rename(undo + name, folder + name);
            }
            if (result != ContRes_Success)
                return result;
        }
    }
    if (type == ContType_Song || type == ContType_Pattern)
        result = restoreUndoDirectory(ContType_Voice);
    overwriteConfiguration(type, false);
    return result;
}

std::uint32_t Server::removeOwnerVoices(std::uint32_t type, std::uint32_t number, bool toUndo)
{
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    getVoiceContentNumberLimit(getOwnerVoiceType(type), number, min, max);
    const std::uint32_t result = removeVoiceContent(min, max, toUndo);
    overwriteConfiguration(ContType_Voice, false);
    return result;
}

std::uint32_t Server::clearUndoDirectory(std::uint32_t type)
{
    File::remove((getUndoDirectory(type) + "*").c_str());
    if (type == ContType_Song || type == ContType_Pattern)
        return clearUndoDirectory(ContType_Voice);
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Requests 43 to 45

void Server::moveContentToUndoRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::KindAndNumber move;
    if (!readOrRefuse(request, move, reply))
        return;
    if ((move.type != ContType_Song && move.type != ContType_Pattern) || isReplacedByLoad(move.type)) {
        writeResult(reply, ContRes_DoNothing);
        return;
    }
    // The content first: one whose files cannot be moved keeps its voices.
    std::uint32_t result = moveToUndoDirectory(move.type, move.number);
    overwriteConfiguration(move.type, false);
    if (result == ContRes_Success)
        result = removeOwnerVoices(move.type, move.number, true);
    writeResult(reply, result);
}

void Server::executeUndoContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::KindAndNumber undo;
    if (!readOrRefuse(request, undo, reply))
        return;
    if ((undo.type != ContType_Song && undo.type != ContType_Pattern) || isReplacedByLoad(undo.type)) {
        writeResult(reply, ContRes_DoNothing);
        return;
    }
    removeOwnerVoices(undo.type, undo.number, false);
    if (undo.number == ContentNumber_All)
        removeContentAll(undo.type, true);
    else
        removeStoredContent(undo.type, undo.number, true);
    overwriteConfiguration(undo.type, false);
    writeResult(reply, restoreUndoDirectory(undo.type));
}

void Server::destroyUndoContentRequest(EvtSrv::MemoryHolder* request)
{
    Request::Number kind;
    if (request == nullptr || Request::decode(*request, kind) != ContRes_Success)
        return;
    if (kind.value == ContType_Song || kind.value == ContType_Pattern)
        clearUndoDirectory(kind.value);
}

} // namespace ContSrv
