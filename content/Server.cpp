#include "content/Server.h"

#include "content/Interface.h"

#include <cstdio>

namespace ContSrv {

Server::Server(const std::string& firstRoot, const std::string& secondRoot)
    : m_workDirectory(secondRoot + "/contents/current/")
    , m_presetDirectory(firstRoot + "/contents/")
    , m_storageDirectory(secondRoot + "/contents/storage/")
{
}

Server::~Server() = default;

void Server::getWorkDirectory(std::string& out, std::uint32_t type)
{
    out = m_workDirectory + getContentTypeNames(type).subdirectory;
}

std::uint32_t Server::setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry)
{
    if (type >= ContType_Template && type <= ContType_Remote)
        return ContRes_ModelError;
    if (entry.number == ContentNumber_Unused)
        return ContRes_DoNothing;
    createDataFilename(type, entry.number, entry.fileName);
    return ContRes_Success;
}

bool Server::getCancelFlag(std::uint32_t projectId) const
{
    std::lock_guard guard(m_projectSetsLock);
    return m_cancelSet.count(projectId) != 0;
}

void Server::sendSaveProgress(std::uint32_t, std::uint32_t projectId, std::uint32_t progress, std::uint32_t, bool)
{
    if (progress == ProgressValue_End || progress == ProgressValue_CancelEnd || progress == ProgressValue_ErrorEnd) {
        std::lock_guard guard(m_projectSetsLock);
        m_busySet.erase(projectId);
        m_cancelSet.erase(projectId);
    }
}

void Server::getSampleVoiceName(std::string& out, std::uint32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(number));
    out = "272:Waveform ";
    out += digits;
}

std::uint32_t Server::createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name)
{
    return Interface::formatDataFilename(type, number, name);
}

std::uint32_t Server::getContentNumberFromFilename(std::uint32_t type, const char* name)
{
    return Interface::parseContentNumber(type, name);
}

std::uint32_t Server::exchangeWaveformNumber(Data&, const std::map<std::uint32_t, std::uint32_t>&)
{
    return ContRes_DoNothing;
}

std::uint32_t Server::exchangeVoiceName(Data&, const char*)
{
    return ContRes_DoNothing;
}

bool Server::isUserVoiceInPerformance(Data&)
{
    return false;
}

std::uint32_t Server::setWaveInfoToKeybank(WaveformData&, const std::vector<ProjectFile::_WaveInfo>&)
{
    return ContRes_DoNothing;
}

std::uint32_t Server::getWaveInfoFromKeybank(WaveformData&, std::vector<ProjectFile::_WaveInfo>&)
{
    return ContRes_DoNothing;
}

std::uint32_t Server::sendWaveImageToMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    return ContRes_DoNothing;
}

std::uint32_t Server::receiveWaveImageFromMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    return ContRes_DoNothing;
}

} // namespace ContSrv
