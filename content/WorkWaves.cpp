// Sample files opened and created by the work client on disk; the bytes
// reach the disk through Utility only (FileStore::Disk).

#include "content/AifFile.h"
#include "content/Utility.h"
#include "content/WavFile.h"
#include "content/Work.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ContSrv {

// Opens existing sample files for reading, creates numbered new ones for writing and closes either
// kind. Both ways in resolve a relative path against the storage directory, check what lies there
// with Utility::stat and leave the choice of class to the ending of the name. New files are
// recorded in wavesBeingWritten under openFilesLock until closeWaveFile, which takes over the
// pointer and deletes the object.
GenericWaveFile* Work::createGenericWaveFile(const std::string& diskPath, std::uint32_t mode, std::uint32_t& result)
{
    // For a shorter name size() - 4 would wrap round and substr would throw.
    if (diskPath.size() < 4) {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    std::string extension = diskPath.substr(diskPath.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Just the last four characters count: "a.AIF" yields ".aif" and passes, while "a.aiff" yields
    // "aiff" and is refused.
    const bool aiff = extension == ".aif";
    if (!aiff && extension != ".wav") {
        result = ContRes_IllegalFileName;
        return nullptr;
    }
    const char* path = diskPath.c_str();
    GenericWaveFile* file = aiff ? static_cast<GenericWaveFile*>(new AifFile(path, mode, 0xFFFFFFFF, FileStore::Disk))
                                 : static_cast<GenericWaveFile*>(new WavFile(path, mode, 0xFFFFFFFF, FileStore::Disk));
    result = file->getResult();
    if (result != ContRes_Success) {
        delete file;
        return nullptr;
    }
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
    // The ending is judged last, so for a failed stat the caller gets that result, whatever the
    // name.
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
    // The chosen name adds eight characters, such as "/007.wav", so a directory of 247 gives a
    // full path of 255.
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
    // Held through the choice, so that two exports never take one name.
    std::lock_guard guard(openFilesLock);
    for (int k = 0; k < 1000; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.wav", k);
        const std::string candidate = full + name;
        struct stat existing {};
        if (Utility::stat(candidate.c_str(), &existing) == ContRes_Success)
            continue;
        // An export in progress may not stand under its final name yet, so the check on disk alone
        // could offer that name twice. With 000 on disk and 001 being written, the choice falls on
        // 002.
        const auto taken = std::find_if(wavesBeingWritten.begin(), wavesBeingWritten.end(),
                                        [&candidate](const auto& open) { return open.second == candidate; });
        if (taken != wavesBeingWritten.end())
            continue;
        fileName = candidate;
        GenericWaveFile* file = createGenericWaveFile(candidate, OpenMode_Write, result);
        if (file != nullptr)
            wavesBeingWritten.emplace(file, candidate);
        return file;
    }
    result = ContRes_WaveMemoryFull;
    return nullptr;
}

std::uint32_t Work::closeWaveFile(GenericWaveFile* file, bool remove)
{
    if (file == nullptr)
        return ContRes_DoNothing;
    {
        std::lock_guard guard(openFilesLock);
        // Files from openWaveFile were not entered here, and erasing them changes nothing.
        wavesBeingWritten.erase(file);
    }
    std::uint32_t result = ContRes_Success;
    // When the file is to be removed, taking it back decides the result; otherwise a write still
    // uncommitted turns the close into an error.
    if (remove)
        result = file->takeBackDiskWrite();
    else if (file->hasUncommittedWrite())
        result = ContRes_WriteError;
    // An unfinished export's temporary file goes with the object.
    delete file;
    return result;
}

} // namespace ContSrv
