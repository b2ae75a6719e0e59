/*
 * Sends each file operation either to the in-memory table or to the disk, judged from the path
 * alone. The constructor brings the roots into one form, and isTablePath tests paths against them
 * before stat, lstat, list, copy, rename and remove go on to File or Utility. A copy may cross
 * between the two stores by holding the whole file in a buffer, whereas a rename may not. The
 * object keeps nothing but its roots and the rename suffix between calls.
 */
#include "content/ContentStore.h"

#include "content/Data.h"
#include "content/File.h"
#include "content/Utility.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ContSrv {
namespace {

std::string withSlash(std::string directory)
{
    // An empty text stays empty; with a slash added it would name the root of the file system.
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

std::vector<std::string> normalised(std::vector<std::string> roots)
{
    std::vector<std::string> out;
    // An empty root must not get through: every path begins with the empty text, so isBelow would
    // match them all.
    for (std::string& root : roots)
        if (!root.empty())
            out.push_back(withSlash(std::move(root)));
    return out;
}

// Table entries have no permissions of their own: files read as 0644 and
// directories as 0755.
constexpr std::uint32_t TableFileMode = ContentStore::Mode_Regular | 0644;
constexpr std::uint32_t TableDirectoryMode = ContentStore::Mode_Directory | 0755;

std::uint32_t tableStat(const std::string& path, ContentStore::Status& status)
{
    std::uint64_t size = 0;
    // A trailing slash asks for a directory, so "a/" skips the file test even if an entry "a"
    // exists. Without the slash the file test comes first, and a name that is both an entry and a
    // prefix of others is reported as a file.
    if (!path.empty() && path.back() != '/' && File::statFile(path.c_str(), size)) {
        status.mode = TableFileMode;
        status.size = size;
        return ContRes_Success;
    }
    if (File::hasEntriesBelow(withSlash(path))) {
        status.mode = TableDirectoryMode;
        status.size = 0;
        return ContRes_Success;
    }
    return ContRes_StatError;
}

std::uint32_t diskStat(const std::string& path, ContentStore::Status& status, bool follow)
{
    struct stat record {};
    const std::uint32_t result = follow ? Utility::stat(path.c_str(), &record) : Utility::lstat(path.c_str(), &record);
    if (result != ContRes_Success)
        return ContRes_StatError;
    status.mode = static_cast<std::uint32_t>(record.st_mode);
    // st_size is signed; a negative value cast directly would become a huge unsigned size, so it
    // is reported as 0.
    status.size = record.st_size > 0 ? static_cast<std::uint64_t>(record.st_size) : 0;
    return ContRes_Success;
}

// A whole file of either store in a buffer; null when it cannot be read.
std::unique_ptr<Data> readWhole(const std::string& path, bool table)
{
    if (!table) {
        Data* data = nullptr;
        if (Utility::readWholeFile(path.c_str(), data) != ContRes_Success) {
            // The buffer belongs to this function even when the read failed; deleting a null
            // pointer does nothing.
            delete data;
            return nullptr;
        }
        return std::unique_ptr<Data>(data);
    }
    DataFile file(path.c_str(), OpenMode_Read);
    if (!file.isOpened())
        return nullptr;
    // The caller owns this buffer and goes on using it after file is destroyed on return.
    std::unique_ptr<Data> data(file.openData());
    return data;
}

} // namespace

ContentStore::ContentStore(std::vector<std::string> tableRoots, std::vector<std::string> diskRoots)
    : m_tableRoots(normalised(std::move(tableRoots)))
    , m_diskRoots(normalised(std::move(diskRoots)))
{
}

bool ContentStore::isBelow(const std::string& path, const std::string& root)
{
    // root ends with "/": the path is the root itself (with or without its
    // slash) or lies below it, component by component.
    if (path.compare(0, root.size(), root) == 0)
        return true;
    // For the root "/work/" (6 characters) the path "/work" has 5 and matches its start, so it
    // counts as the root itself. "/workshop" fails both tests.
    return path.size() + 1 == root.size() && root.compare(0, path.size(), path) == 0;
}

bool ContentStore::isTablePath(const std::string& path) const
{
    // Disk roots are tested first: with table root "/work/" and disk root "/work/storage/",
    // "/work/storage/x" returns false here although the table root matches it too.
    for (const std::string& root : m_diskRoots)
        if (isBelow(path, root))
            return false;
    return std::any_of(m_tableRoots.begin(), m_tableRoots.end(),
                       [&path](const std::string& root) { return isBelow(path, root); });
}

std::uint32_t ContentStore::stat(const std::string& path, Status& status) const
{
    return isTablePath(path) ? tableStat(path, status) : diskStat(path, status, true);
}

std::uint32_t ContentStore::lstat(const std::string& path, Status& status) const
{
    return isTablePath(path) ? tableStat(path, status) : diskStat(path, status, false);
}

std::uint32_t ContentStore::list(const std::string& directory, std::vector<std::string>& names) const
{
    // Cleared before anything can fail, so an error never leaves names from an earlier call.
    names.clear();
    if (isTablePath(directory)) {
        const std::string prefix = withSlash(directory);
        std::vector<std::string> entries = File::listDirectory(prefix);
        // A table directory exists only through its entries, so an empty listing means there is
        // none. An empty directory on disk is a success with no names.
        if (entries.empty())
            return ContRes_OpenError;
        for (std::string& entry : entries) {
            if (entry.back() == '/')
                entry.pop_back();
            names.push_back(std::move(entry));
        }
        std::sort(names.begin(), names.end());
        // With its slash removed, a subdirectory "a/" can equal a file entry "a". unique drops
        // only neighbouring duplicates and therefore needs the sort before it.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return ContRes_Success;
    }
    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = Utility::opendir(directory.c_str(), result);
    if (dir == nullptr)
        return ContRes_OpenError;
    while (Utility::dirent* entry = Utility::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    Utility::closedir(dir);
    std::sort(names.begin(), names.end());
    return ContRes_Success;
}

std::uint32_t ContentStore::copy(const std::string& from, const std::string& to) const
{
    const bool fromTable = isTablePath(from);
    const bool toTable = isTablePath(to);
    if (fromTable && toTable) {
        // Nothing needs copying onto itself, but a missing source must still be an error.
        if (from == to)
            return File::exists(from.c_str()) ? ContRes_Success : ContRes_OpenError;
        return File::copyFile(from.c_str(), to.c_str()) ? ContRes_Success : ContRes_OpenError;
    }
    if (!fromTable && !toTable)
        return Utility::copy(from.c_str(), to.c_str());
    const std::unique_ptr<Data> data = readWhole(from, fromTable);
    if (!data)
        return ContRes_OpenError;
    if (!toTable)
        return Utility::writeWholeFile(to.c_str(), *data) == ContRes_Success ? ContRes_Success : ContRes_WriteError;
    // Into the table: a new entry beside `to`, then moved over it.
    const std::string temporary = to + ".copy";
    // A leftover temporary entry is removed first, and `to` stays untouched until the complete
    // data is in the table.
    if (!File::remove(temporary.c_str()) ||
        !File::setFile(temporary.c_str(), reinterpret_cast<const char*>(data->getData()), data->getSize()))
        return ContRes_WriteError;
    return File::replaceFile(temporary.c_str(), to.c_str()) ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t ContentStore::rename(const std::string& from, const std::string& to) const
{
    const bool fromTable = isTablePath(from);
    if (fromTable != isTablePath(to))
        return ContRes_RenameError;
    // The length test keeps the subtraction from wrapping below zero. With the suffix ".mlt" and a
    // path of 11 characters, the comparison starts at position 7.
    if (!m_failingRenameSuffix.empty() && from.size() >= m_failingRenameSuffix.size() &&
        from.compare(from.size() - m_failingRenameSuffix.size(), m_failingRenameSuffix.size(), m_failingRenameSuffix) ==
            0)
        return ContRes_RenameError;
    if (fromTable)
        return File::replaceFile(from.c_str(), to.c_str()) ? ContRes_Success : ContRes_RenameError;
    // On disk the result code of Utility is passed on as it is, here and in remove.
    return Utility::rename(from.c_str(), to.c_str());
}

std::uint32_t ContentStore::remove(const std::string& path) const
{
    if (isTablePath(path))
        return File::remove(path.c_str()) ? ContRes_Success : ContRes_RemoveError;
    return Utility::remove(path.c_str());
}

} // namespace ContSrv
