// ContSrv::Server: copying, renaming and removing contents on request. The
// handlers run on the requesting client's thread; a thread other than the
// port manager's owner sends these requests only while holding the
// manager's lock.

#include "content/ContentRequest.h"
#include "content/Server.h"
#include "eventports/MemoryHolder.h"

namespace ContSrv {
namespace {

void writeResult(EvtSrv::MemoryHolder* reply, std::uint32_t result)
{
    if (reply == nullptr)
        return;
    reply->clear();
    EvtSrv::writeULong(*reply, result);
}

} // namespace

void Server::copyContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::CopyContent copy;
    if (request == nullptr || Request::decode(*request, copy) != ContRes_Success) {
        writeResult(reply, ContRes_InvalidParameter);
        return;
    }
    std::uint32_t result = ContRes_DoNothing;
    switch (copy.type) {
    case ContType_Template:
    case ContType_Master:
    case ContType_Performance:
    case ContType_Arpeggio:
    case ContType_Remote:
        result = copyContent(copy.type, copy.source, copy.destination);
        break;
    default:
        // Voices, waveforms, songs and patterns carry other contents along:
        // not copied here yet.
        break;
    }
    writeResult(reply, result);
}

std::uint32_t Server::copyContent(std::uint32_t type, std::uint32_t source, std::uint32_t destination)
{
    const std::uint16_t sourceId = getContentId(type, source);
    if (sourceId == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    _ContentInfo info;
    std::uint32_t result = getContentInformation(type, sourceId, info);
    if (result != ContRes_Success)
        return result;
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    const bool hasData = !info.fileName.empty();
    const std::string sourcePath = folder + info.fileName;
    if (source == destination)
        return ContRes_Success;

    const std::uint32_t cleared = removeStoredContent(type, destination, true);
    if (cleared != ContRes_Success && cleared != ContRes_DoNothing)
        return cleared;
    info.fileName.clear();
    info.number = destination;
    std::uint32_t added = ContRes_DoNothing;
    const std::uint16_t newId = addContentInformation(type, info, added);
    // A record that cannot be added is the answer, not the clearing's.
    if (newId == ModelSrv::ModelPartId_Void)
        return added;
    result = ContRes_Success;
    if (hasData) {
        ContentStore store = getContentStore();
        const std::string destinationPath = folder + info.fileName;
        result = store.copy(sourcePath, destinationPath);
        if (result != ContRes_Success) {
            removeContent(type, newId, true);
            overwriteConfiguration(type, false);
            return result;
        }
        std::string from = sourcePath;
        std::string to = destinationPath;
        // Companion files go along; a song or pattern may have none.
        if (type == ContType_Song && exchangeExtension(from, ".sng", ".smt") == ContRes_Success &&
            exchangeExtension(to, ".sng", ".smt") == ContRes_Success)
            store.copy(from, to);
        for (const char* extension : {".pch", ".pmt"}) {
            from = sourcePath;
            to = destinationPath;
            if (type == ContType_Pattern && exchangeExtension(from, ".ptn", extension) == ContRes_Success &&
                exchangeExtension(to, ".ptn", extension) == ContRes_Success)
                store.copy(from, to);
        }
    }
    overwriteConfiguration(type, false);
    return result;
}

void Server::renameContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::RenameContent rename;
    if (request == nullptr || Request::decode(*request, rename) != ContRes_Success) {
        writeResult(reply, ContRes_InvalidParameter);
        return;
    }
    std::uint32_t result = ContRes_DoNothing;
    const std::uint16_t id = getContentId(rename.type, rename.number);
    if (id != ModelSrv::ModelPartId_Void) {
        result = setContentName(rename.type, id, rename.name.c_str());
        if (result == ContRes_EmptyContent) {
            // An empty slot gets a content without a data file.
            _ContentInfo info;
            info.name = rename.name;
            info.number = rename.number;
            result = createDataFilename(rename.type, rename.number, info.fileName);
            if (result == ContRes_Success)
                addContentInformation(rename.type, info, result);
        }
        if (result == ContRes_Success && rename.rewriteCatalogue)
            overwriteConfiguration(rename.type, false);
    }
    writeResult(reply, result);
}

void Server::removeContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::KindAndNumber remove;
    if (request == nullptr || Request::decode(*request, remove) != ContRes_Success) {
        writeResult(reply, ContRes_InvalidParameter);
        return;
    }
    const std::uint32_t type = remove.type;
    if (type == ContType_Song || type == ContType_Pattern) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        getVoiceContentNumberLimit(type == ContType_Song ? VoiceType_Song : VoiceType_Pattern, remove.number, min, max);
        removeVoiceContent(min, max);
        overwriteConfiguration(ContType_Voice, false);
    }
    std::uint32_t result = ContRes_Success;
    if (remove.number == ContentNumber_All) {
        if (type == ContType_Song || type == ContType_Pattern || type == ContType_Voice)
            result = removeContentAll(type, true);
    } else {
        result = removeStoredContent(type, remove.number, true);
    }
    overwriteConfiguration(type, false);
    writeResult(reply, result);
}

void Server::removeContentsRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // The whole list is read first: one without its terminator removes
    // nothing.
    Request::RemoveContents remove;
    if (request == nullptr || Request::decode(*request, remove) != ContRes_Success) {
        writeResult(reply, ContRes_InvalidParameter);
        return;
    }
    std::uint32_t result = ContRes_Success;
    for (std::uint32_t number : remove.numbers) {
        result = removeStoredContent(remove.type, number, remove.flag != 0);
        if (result != ContRes_Success)
            break;
    }
    overwriteConfiguration(remove.type, false);
    writeResult(reply, result);
}

} // namespace ContSrv
