#include "content/Server.h"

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
    const ContentTypeNames& names = getContentTypeNames(type);
    if (*names.fixedFileName != '\0') {
        name = names.fixedFileName;
        return ContRes_Success;
    }
    const bool numbered = (type >= ContType_Template && type <= ContType_Remote) ||
                          (type >= ContType_PatternChain && type <= ContType_WaveImage);
    if (!numbered)
        return ContRes_DoNothing;
    char text[64];
    std::snprintf(text, sizeof text, names.fileNameFormat, static_cast<int>(number), names.extension);
    name = text;
    return ContRes_Success;
}

std::uint32_t Server::getContentNumberFromFilename(std::uint32_t type, const char* name)
{
    if (name == nullptr)
        return ContentNumber_Void;
    if (type == ContType_Voice) {
        // Six hexadecimal digits, capitals only; anything else has no number.
        std::uint32_t number = 0;
        for (int i = 0; i < 6; ++i) {
            const char c = name[i];
            if (c >= '0' && c <= '9')
                number = number * 16 + static_cast<std::uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                number = number * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return ContentNumber_Void;
        }
        return number;
    }
    const bool numbered = (type >= ContType_Template && type <= ContType_Remote && type != ContType_Voice) ||
                          (type >= ContType_PatternChain && type <= ContType_WaveImage);
    if (!numbered)
        return ContentNumber_Void;
    std::uint32_t number = 0;
    for (const char* p = name; *p >= '0' && *p <= '9' && number < 100000000u; ++p)
        number = number * 10 + static_cast<std::uint32_t>(*p - '0');
    return number;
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
