// ContSrv::Server: directory walks and directory making on disk, for the
// storage directory and the user's folders. Walks use lstat and never
// descend into a symbolic link, so they never leave their tree.

#include "content/Server.h"
#include "content/Utility.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace ContSrv {
namespace {

// The names of a directory without "." and ".."; false when it cannot be
// opened.
bool listDirectory(const std::string& directory, std::vector<std::string>& names)
{
    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = Utility::opendir(directory.c_str(), result);
    if (dir == nullptr)
        return false;
    while (Utility::dirent* entry = Utility::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    Utility::closedir(dir);
    return true;
}

std::string withSlash(const std::string& directory)
{
    return !directory.empty() && directory.back() != '/' ? directory + "/" : directory;
}

// Hands the path and name of every entry of directory (but "." and "..")
// to visit, up to the first failure it answers. A directory that cannot
// be opened has nothing to visit.
template <class Visit> std::uint32_t walkDirectory(const std::string& directory, Visit visit)
{
    const std::string folder = withSlash(directory);
    std::vector<std::string> names;
    if (!listDirectory(folder, names))
        return ContRes_Success;
    for (const std::string& name : names)
        if (const std::uint32_t result = visit(folder + name, name); result != ContRes_Success)
            return result;
    return ContRes_Success;
}

std::uint32_t removeFiles(const std::string& directory, bool recursive, bool temporaryOnly)
{
    return walkDirectory(directory, [&](const std::string& path, const std::string& name) {
        struct stat status {};
        const std::uint32_t result = Utility::lstat(path.c_str(), &status);
        if (result != ContRes_Success)
            return result;
        if (S_ISDIR(status.st_mode))
            return recursive ? removeFiles(path, true, temporaryOnly) : ContRes_Success;
        if (!temporaryOnly || name.find('.') == std::string::npos)
            return Utility::remove(path.c_str());
        return ContRes_Success;
    });
}

} // namespace

std::uint32_t Server::removeAllStorage(const std::string& directory)
{
    return walkDirectory(directory, [&](const std::string& path, const std::string& name) {
        if (name == SubdirName_Internal)
            return ContRes_Success;
        struct stat status {};
        std::uint32_t result = Utility::lstat(path.c_str(), &status);
        if (result != ContRes_Success)
            return result;
        if (S_ISDIR(status.st_mode)) {
            result = removeAllFile(path, true);
            if (result == ContRes_Success)
                result = removeAllStorageDirectories(path);
        }
        return result == ContRes_Success ? Utility::remove(path.c_str()) : result;
    });
}

std::uint32_t Server::removeAllStorageDirectories(const std::string& directory)
{
    // Subdirectories left empty by removeAllFile go too, deepest first.
    return walkDirectory(directory, [&](const std::string& path, const std::string&) {
        struct stat status {};
        if (Utility::lstat(path.c_str(), &status) != ContRes_Success || !S_ISDIR(status.st_mode))
            return ContRes_Success;
        const std::uint32_t result = removeAllStorageDirectories(path);
        return result == ContRes_Success ? Utility::remove(path.c_str()) : result;
    });
}

std::uint32_t Server::removeAllFile(const std::string& directory, bool recursive)
{
    return removeFiles(directory, recursive, false);
}

std::uint32_t Server::removeTemporaryFile(const std::string& directory, bool recursive)
{
    return removeFiles(directory, recursive, true);
}

std::uint32_t Server::makeDirectory(const std::string& path)
{
    struct stat status {};
    if (Utility::lstat(path.c_str(), &status) != ContRes_Success)
        return Utility::mkdir(path.c_str(), 0700);
    if (!S_ISDIR(status.st_mode))
        return ContRes_NotDirectory;
    if ((status.st_mode & 0200) == 0)
        return Utility::chmod(path.c_str(), 0700);
    return ContRes_Success;
}

} // namespace ContSrv
