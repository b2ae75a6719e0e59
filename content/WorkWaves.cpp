// Sample files opened and created by the work client on disk. The bytes
// move between disk and a private entry of the content file table only
// through Utility: whole on open, whole (temporary file, then rename) on
// close.

#include "content/AifFile.h"
#include "content/Utility.h"
#include "content/WavFile.h"
#include "content/Work.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>

namespace ContSrv {

namespace {

std::string transferPath()
{
    static std::atomic<std::uint32_t> serial{0};
    return "/.wave-transfer/work-" + std::to_string(serial++);
}

} // namespace

GenericWaveFile* Work::createGenericWaveFile(const std::string& diskPath, std::uint32_t mode, std::uint32_t& result)
{
    if (diskPath.size() < 4) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    std::string extension = diskPath.substr(diskPath.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool aiff = extension == ".aif";
    if (!aiff && extension != ".wav") {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    const std::string table = transferPath();
    if (mode == OpenMode_Read) {
        Data* bytes = nullptr;
        result = Utility::readWholeFile(diskPath.c_str(), bytes);
        if (result != ContRes_Success)
            return nullptr;
        std::unique_ptr<Data> owned(bytes);
        if (!File::setFile(table.c_str(), reinterpret_cast<const char*>(owned->getData()), owned->getSize())) {
            result = ContRes_ReadError;
            return nullptr;
        }
    }
    GenericWaveFile* file = aiff ? static_cast<GenericWaveFile*>(new AifFile(table.c_str(), mode, 0xFFFFFFFF))
                                 : static_cast<GenericWaveFile*>(new WavFile(table.c_str(), mode, 0xFFFFFFFF));
    result = file->getResult();
    if (result != ContRes_Success) {
        delete file;
        File::remove(table.c_str());
        return nullptr;
    }
    std::lock_guard guard(openFilesLock);
    waveTransfers[file] = WaveTransfer{table, diskPath, mode != OpenMode_Read};
    return file;
}

GenericWaveFile* Work::openWaveFile(const char* path, std::uint32_t& result)
{
    if (path == nullptr) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    std::string full = path;
    if (Utility::isRelativePath(path)) {
        getStorageDirectory(full);
        full += path;
    }
    struct stat status {};
    result = Utility::stat(full.c_str(), &status);
    if (result != ContRes_Success)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    return createGenericWaveFile(full, OpenMode_Read, result);
}

GenericWaveFile* Work::createWaveFile(const char* directory, std::string& fileName, std::uint32_t& result)
{
    if (directory == nullptr) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    std::string full = directory;
    if (Utility::isRelativePath(directory)) {
        getStorageDirectory(full);
        full += directory;
    }
    if (full.size() > 247) {
        result = ContRes_FileNameTooLong;
        return nullptr;
    }
    struct stat status {};
    result = Utility::stat(full.c_str(), &status);
    if (result != ContRes_Success)
        return nullptr;
    if (!S_ISDIR(status.st_mode)) {
        result = ContRes_NotDirectory;
        return nullptr;
    }
    for (int k = 0; k < 1000; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.wav", k);
        const std::string candidate = full + name;
        struct stat existing {};
        if (Utility::stat(candidate.c_str(), &existing) == ContRes_Success)
            continue;
        fileName = candidate;
        return createGenericWaveFile(candidate, OpenMode_Write, result);
    }
    result = ContRes_WaveMemoryFull;
    return nullptr;
}

std::uint32_t Work::closeWaveFile(GenericWaveFile* file, bool remove)
{
    if (file == nullptr)
        return ContRes_DoNothing;
    WaveTransfer transfer;
    bool known = false;
    {
        std::lock_guard guard(openFilesLock);
        const auto found = waveTransfers.find(file);
        if (found != waveTransfers.end()) {
            transfer = found->second;
            waveTransfers.erase(found);
            known = true;
        }
    }
    const std::string name = file->getFilename();
    delete file;
    if (!known)
        return remove ? Utility::remove(name.c_str()) : ContRes_Success;
    std::uint32_t result = ContRes_Success;
    if (transfer.created && !remove) {
        DataFile written(transfer.tablePath.c_str(), OpenMode_Read);
        std::unique_ptr<Data> bytes(written.openData());
        result = bytes ? Utility::writeWholeFile(transfer.diskPath.c_str(), *bytes) : ContRes_WriteError;
        if (bytes)
            written.closeData(bytes.release());
    }
    // A created file that is removed never reached the disk: nothing there
    // is touched. An opened file's disk copy is never removed here.
    File::remove(transfer.tablePath.c_str());
    return result;
}

} // namespace ContSrv
