/*
 * Wraps the system's file calls for the content service and turns their failures into ContRes
 * codes. Operations on a path first build a Pinned object, which has to live until the system call
 * is done; operations on a handle go straight to the descriptor. Whole files are replaced through
 * a temporary file in the same folder that is renamed over the target, so a reader sees the old
 * content or the new, not a mixture. A writer holds a lock on its temporary file, which lets
 * removeLeftovers tell abandoned files from those in use. Netpath, at the end, packs four texts
 * into one token and unpacks them.
 */
#include "content/Utility.h"

#include "content/Data.h"
#include "content/StoragePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

using namespace ContSrv;
using StoragePath::Pinned;

// State of one folder listing. entry.d_name points into name, so what readdir returns holds only
// until the next readdir or closedir on the same listing.
struct Utility::_DIR {
    ::DIR* handle = nullptr;
    struct ::dirent* pending = nullptr; // the entry found by opendir, not yet returned
    std::string name;
    Utility::dirent entry;
};

namespace {

constexpr std::size_t BlockSize = 4096;

// The path with one trailing "/" removed; empty for a null path.
std::string withoutTrailingSlash(const char* path)
{
    std::string p = path != nullptr ? path : "";
    // "/" alone is kept. The slash matters for links: with "/s/link/" the system would follow the
    // link, with "/s/link" lstat and unlink see the link itself.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/" and "/a/b" gives "/a", so the result can always be opened as a
    // folder.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too; otherwise a write that makes no progress would loop
        // forever.
        if (n <= 0)
            return false;
        // A write may take only part of the bytes; the next round goes on after them.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside target that will replace it: same permissions as the
// file it replaces, else rw-r--r--. Answers the descriptor (or -1) and its
// path in tempPath.
int createReplacement(const std::string& target, std::string& tempPath)
{
    // Only a regular file is replaced: renaming over a named pipe, a device
    // or a symbolic link would put a plain file where the user had
    // something else, and answer success for it.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    // errno still comes from the lstat above. Only "does not exist" lets a new file through; any
    // other failure leaves it unknown what stands there.
    if (exists ? !S_ISREG(old.st_mode) : errno != ENOENT)
        return -1;
    // The same folder means the same file system, which rename needs. "/s/a.txt" gives
    // "/s/.a.txt.XXXXXX", a form that isTemporaryName recognises.
    std::string pattern = directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp writes the chosen letters into the buffer, so it needs a writable, NUL-terminated
    // copy.
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Held while the file is written: a server starting meanwhile sees a
    // live writer and leaves the file alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    tempPath = name.data();
    // mkostemp creates the file for its owner alone, so the permissions have to be set explicitly.
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    return fd;
}

// Makes a rename in folder durable: the new name survives a power cut.
// File systems that cannot sync a folder (EINVAL) have nothing to do.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The outcome is fixed before close, which could change errno.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// Closes fd and renames the replacement over target, or removes it; then
// syncs target's folder so the rename itself is on disk.
std::uint32_t finishReplacement(int fd, const std::string& tempPath, const std::string& target, std::uint32_t result)
{
    // close can report a write error that was delayed until now. An earlier error is kept, as it
    // is the cause. Closing also releases the writer's lock.
    if (::close(fd) != 0 && result == ContRes_Success)
        result = ContRes_WriteError;
    if (result == ContRes_Success && ::rename(tempPath.c_str(), target.c_str()) != 0)
        result = ContRes_RenameError;
    // The target has not been touched on this path, so removing the temporary file restores the
    // state before the call.
    if (result != ContRes_Success) {
        ::unlink(tempPath.c_str());
        return result;
    }
    // A write error from here means the new file is already in place but its name may not survive
    // a power cut.
    return syncFolder(directoryOf(target)) ? ContRes_Success : ContRes_WriteError;
}

} // namespace

bool Utility::isRelativePath(const char* path)
{
    if (path == nullptr || std::strlen(path) < 2)
        return false;
    if (path[0] == '/')
        return false;
    // A second character ":" marks a drive path: "c:/x" is not relative, "ab/x" is. Texts shorter
    // than two characters are answered with false above.
    return path[1] != ':';
}

std::uint32_t Utility::smbmount(const char*, const char*, const void*)
{
    return ContRes_MountError;
}

std::uint32_t Utility::umount(const char*)
{
    return ContRes_MountError;
}

std::uint32_t Utility::symlink(const char*, const char*)
{
    // No link is made and the arguments are not looked at, so StorageDeviceManager::makeLink
    // passes on this error for a device that qualifies.
    return ContRes_SymlinkError;
}

std::uint32_t Utility::mkdir(const char* path, int)
{
    if (path == nullptr || *path == '\0')
        return ContRes_MakeDirError;
    // The process's file-creation mask stays in force: no folder is made
    // writable for others behind the user's back.
    const Pinned pinned(path);
    // A folder that already exists is an error here as well. The mode argument is ignored.
    return pinned.isUsable() && ::mkdir(pinned.c_str(), 0777) == 0 ? ContRes_Success : ContRes_MakeDirError;
}

std::uint32_t Utility::chmod(const char* path, int mode)
{
    const std::string p = withoutTrailingSlash(path);
    if (p.empty())
        return ContRes_ChmodError;
    const Pinned pinned(p.c_str());
    return pinned.isUsable() && ::chmod(pinned.c_str(), static_cast<mode_t>(mode)) == 0 ? ContRes_Success
                                                                                        : ContRes_ChmodError;
}

std::uint32_t Utility::rename(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0')
        return ContRes_RenameError;
    // Both folders stay open until the rename is done, as both path texts may go through their
    // descriptors.
    const Pinned source(from);
    const Pinned target(to);
    return source.isUsable() && target.isUsable() && ::rename(source.c_str(), target.c_str()) == 0
               ? ContRes_Success
               : ContRes_RenameError;
}

std::uint32_t Utility::remove(const char* path)
{
    const std::string p = withoutTrailingSlash(path);
    if (p.empty())
        return ContRes_RemoveError;
    const Pinned pinned(p.c_str());
    // unlink fails on a folder, and rmdir then removes it only if it is empty. Nothing is removed
    // recursively.
    if (pinned.isUsable() && (::unlink(pinned.c_str()) == 0 || ::rmdir(pinned.c_str()) == 0))
        return ContRes_Success;
    return ContRes_RemoveError;
}

std::uint32_t Utility::stat(const char* path, struct stat* status)
{
    const std::string p = withoutTrailingSlash(path);
    if (p.empty() || status == nullptr)
        return ContRes_StatError;
    const Pinned pinned(p.c_str());
    // Follows a link in the last component, so the answer describes what the link leads to.
    return pinned.isUsable() && ::stat(pinned.c_str(), status) == 0 ? ContRes_Success : ContRes_StatError;
}

std::uint32_t Utility::lstat(const char* path, struct stat* status)
{
    const std::string p = withoutTrailingSlash(path);
    if (p.empty() || status == nullptr)
        return ContRes_StatError;
    const Pinned pinned(p.c_str());
    // Describes a link itself; the trailing slash was removed above because it would make the
    // system follow the link.
    return pinned.isUsable() && ::lstat(pinned.c_str(), status) == 0 ? ContRes_Success : ContRes_StatError;
}

Utility::_DIR* Utility::opendir(const char* path, std::uint32_t& result)
{
    if (path == nullptr || *path == '\0') {
        result = ContRes_OpenError;
        return nullptr;
    }
    // Needed only for the opening: the listing has its own descriptor and goes on after the pin is
    // gone.
    const Pinned pinned(path);
    auto* dir = new _DIR;
    dir->handle = pinned.isUsable() ? ::opendir(pinned.c_str()) : nullptr;
    // Reads one entry ahead, so a folder that cannot deliver even its first entry is reported as
    // an open error and not as an empty listing.
    if (dir->handle != nullptr)
        dir->pending = ::readdir(dir->handle);
    if (dir->pending == nullptr) {
        if (dir->handle != nullptr)
            ::closedir(dir->handle);
        delete dir;
        result = ContRes_OpenError;
        return nullptr;
    }
    // Copied because the system may reuse the entry's memory on the next read. result is left as
    // it was on success.
    dir->name = dir->pending->d_name;
    return dir;
}

Utility::dirent* Utility::readdir(_DIR* dir)
{
    if (dir == nullptr || dir->handle == nullptr)
        return nullptr;
    if (dir->pending != nullptr) {
        // The first call hands out the name opendir already copied; reading again here would skip
        // it. "." and ".." are passed on like any other entry.
        dir->pending = nullptr;
    } else {
        struct ::dirent* next = ::readdir(dir->handle);
        if (next == nullptr)
            return nullptr;
        dir->name = next->d_name;
    }
    dir->entry.d_name = dir->name.c_str();
    return &dir->entry;
}

std::uint32_t Utility::closedir(_DIR* dir)
{
    if (dir == nullptr)
        return ContRes_CloseError;
    std::uint32_t result = ContRes_Success;
    if (dir->handle == nullptr || ::closedir(dir->handle) != 0)
        result = ContRes_CloseError;
    // Freed even when closing failed, so the pointer must not be used again whatever the answer.
    delete dir;
    return result;
}

std::uint32_t Utility::copy(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0')
        return ContRes_OpenError;
    // Only a regular file is copied: a pipe or device would hang the copy
    // or put its endless or empty stream in the destination's place.
    int in = -1;
    // The reason is not passed on: a missing source is answered with the open error too.
    if (openFile(from, in) != ContRes_Success)
        return ContRes_OpenError;
    const Pinned pinnedTo(to);
    if (!pinnedTo.isUsable()) {
        ::close(in);
        return ContRes_OpenError;
    }
    // From here on to points into pinnedTo, which therefore lives until the function ends.
    to = pinnedTo.c_str();
    struct stat source {};
    struct stat target {};
    // Device and inode together identify a file, so two hard links to one file are recognised as
    // well as equal paths.
    if (::fstat(in, &source) == 0 && ::stat(to, &target) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino) {
        // A file copied onto itself already holds what the copy would write.
        ::close(in);
        return ContRes_Success;
    }
    std::string tempPath;
    const int out = createReplacement(to, tempPath);
    if (out < 0) {
        ::close(in);
        return ContRes_OpenError;
    }
    std::uint32_t result = ContRes_Success;
    unsigned char block[BlockSize];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = ContRes_ReadError;
            break;
        }
        // Zero bytes is the end of the file, the one way out of the loop that leaves the result a
        // success.
        if (n == 0)
            break;
        if (!writeAll(out, block, static_cast<std::size_t>(n))) {
            result = ContRes_WriteError;
            break;
        }
    }
    ::close(in);
    // Takes over out whatever the result: it closes the descriptor and either renames the
    // temporary file or removes it.
    return finishReplacement(out, tempPath, to, result);
}

int Utility::mkstemp(std::string& templ)
{
    const auto slash = templ.rfind('/');
    const Pinned pinned(templ.c_str());
    if (!pinned.isUsable())
        return -1;
    // Keeps the caller's own spelling of the folder, since the pinned path is worth nothing once
    // this function returns.
    const std::string folder = slash == std::string::npos ? std::string() : templ.substr(0, slash + 1);
    const std::string pinnedTempl = pinned.c_str();
    const auto pinnedSlash = pinnedTempl.rfind('/');
    // The last component of templ is dropped, not extended: "/s/work/abc" leads to a name like
    // "/s/work/k3Xw9Q".
    std::string pattern =
        pinnedSlash == std::string::npos ? std::string("XXXXXX") : pinnedTempl.substr(0, pinnedSlash) + "/XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // templ changes only on success. The caller owns the descriptor and the new file.
    templ = folder + baseNameOf(name.data());
    return fd;
}

std::uint32_t Utility::readWholeFile(const char* path, Data*& data)
{
    // Cleared first, so data stays null on each error path. On success the caller owns the object
    // and has to delete it.
    data = nullptr;
    int fd = -1;
    const std::uint32_t opened = openFile(path, fd);
    // Passed on unchanged, so the caller can tell a missing file from one that could not be
    // opened.
    if (opened != ContRes_Success)
        return opened;
    // Buffers are addressed with 32 bits, and files of the content service
    // stay below 2 GiB.
    std::uint64_t size = 0;
    // The limit works out at 2,147,483,583 bytes; anything larger is answered as a bad format
    // before memory is requested. The qualified name is needed because the local size hides the
    // function.
    if (Utility::size(fd, size) != ContRes_Success || size > 0x7FFFFFFFu - 64) {
        ::close(fd);
        return ContRes_BadFileFormat;
    }
    Data* buffer = nullptr;
    try {
        buffer = new Data(OpenMode_Read, size);
    } catch (const std::bad_alloc&) {
        // No memory for a file this large: an error, never an exception.
        ::close(fd);
        return ContRes_ReadError;
    }
    // Asks for exactly the size measured above, so a file that shrinks in between gives a read
    // error and not a half-filled buffer.
    const std::uint32_t result = read(fd, 0, buffer->getData(), size);
    ::close(fd);
    if (result != ContRes_Success) {
        delete buffer;
        return result;
    }
    data = buffer;
    return ContRes_Success;
}

std::uint32_t Utility::writeWholeFile(const char* path, const Data& data)
{
    if (path == nullptr || *path == '\0')
        return ContRes_OpenError;
    const Pinned pinned(path);
    if (!pinned.isUsable())
        return ContRes_OpenError;
    std::string tempPath;
    const int fd = createReplacement(pinned.c_str(), tempPath);
    if (fd < 0)
        return ContRes_OpenError;
    std::uint32_t result = ContRes_Success;
    // The content has to be on disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (!writeAll(fd, data.getData(), static_cast<std::size_t>(data.getSize())) || ::fsync(fd) != 0)
        result = ContRes_WriteError;
    return finishReplacement(fd, tempPath, pinned.c_str(), result);
}

std::uint32_t Utility::openFile(const char* path, int& handle)
{
    handle = -1;
    if (path == nullptr || *path == '\0')
        return ContRes_OpenError;
    // Without O_NONBLOCK a named pipe would hold the open up until a writer
    // came (refused below like any device); O_NOCTTY keeps a terminal from
    // becoming the process's.
    const Pinned pinned(path);
    // In a registered area a missing folder is already refused here, so it is answered with the
    // open error, not with "file not found".
    if (!pinned.isUsable())
        return ContRes_OpenError;
    const int fd = ::open(pinned.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // errno has to be read before any other call can change it.
    if (fd < 0)
        return errno == ENOENT ? ContRes_FileNotFound : ContRes_OpenError;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The check is made on the open descriptor, so it concerns the very file that will be read.
    // O_NONBLOCK was wanted for the opening only and is taken off again.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return ContRes_OpenError;
    }
    handle = fd;
    return ContRes_Success;
}

std::uint32_t Utility::createTemporary(const char* path, std::string& tempPath, int& handle)
{
    handle = -1;
    if (path == nullptr || *path == '\0')
        return ContRes_OpenError;
    const Pinned pinned(path);
    if (!pinned.isUsable())
        return ContRes_OpenError;
    // The name is built from the pinned path so that the file is created in the folder that was
    // walked.
    const std::string target = pinned.c_str();
    std::string pattern = directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the name exclusively, readable by the owner only.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return ContRes_OpenError;
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The name the caller keeps is the plain one: each later use pins it
    // again.
    tempPath = directoryOf(path) + "/" + baseNameOf(name.data());
    // The lock lasts as long as this handle is open, so the caller has to keep it open until the
    // file is finished.
    handle = fd;
    return ContRes_Success;
}

namespace {

// Moves size bytes at offset with pread or pwrite, however many calls that
// takes; false when the file ends or the call fails.
template <typename Bytes, typename Move>
bool moveAt(Move move, int handle, std::uint64_t offset, Bytes* bytes, std::uint64_t size)
{
    // A size of zero succeeds without any call.
    while (size > 0) {
        const ssize_t n = move(handle, bytes, static_cast<std::size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // For pread zero means the end of the file, so a read that gets fewer bytes than asked for
        // is a failure, although the first part of the buffer is already filled.
        if (n <= 0)
            return false;
        bytes += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace

std::uint32_t Utility::read(int handle, std::uint64_t offset, void* destination, std::uint64_t size)
{
    // The offset is passed with every call and the handle's own position is not used, so reads at
    // different places do not disturb each other.
    return moveAt(::pread, handle, offset, static_cast<unsigned char*>(destination), size) ? ContRes_Success
                                                                                           : ContRes_ReadError;
}

std::uint32_t Utility::write(int handle, std::uint64_t offset, const void* source, std::uint64_t size)
{
    return moveAt(::pwrite, handle, offset, static_cast<const unsigned char*>(source), size) ? ContRes_Success
                                                                                             : ContRes_WriteError;
}

std::uint32_t Utility::size(int handle, std::uint64_t& size)
{
    struct stat status {};
    // The negative case is excluded because the conversion below would turn it into a huge size.
    if (::fstat(handle, &status) != 0 || status.st_size < 0)
        return ContRes_StatError;
    size = static_cast<std::uint64_t>(status.st_size);
    return ContRes_Success;
}

std::uint32_t Utility::truncate(int handle, std::uint64_t size)
{
    // Also lengthens a file; the added part reads as zeros.
    return ::ftruncate(handle, static_cast<off_t>(size)) == 0 ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t Utility::close(int handle)
{
    return ::close(handle) == 0 ? ContRes_Success : ContRes_CloseError;
}

std::uint32_t Utility::replaceWithTemporary(int handle, const char* tempPath, const char* path, bool& replaced,
                                            std::string& keepPath)
{
    replaced = false;
    keepPath.clear();
    if (tempPath == nullptr || path == nullptr || *path == '\0')
        return ContRes_RenameError;
    // The second name for the old file. The ending has to match KeptSuffix, or removeLeftovers
    // would not find it after a crash: "/s/.a.txt.k3Xw9Q" gives "/s/.a.txt.k3Xw9Q.old".
    const std::string keep = std::string(tempPath) + ".old";
    const Pinned pinnedTemp(tempPath);
    const Pinned pinnedPath(path);
    const Pinned pinnedKeep(keep.c_str());
    if (!pinnedTemp.isUsable() || !pinnedPath.isUsable() || !pinnedKeep.isUsable())
        return ContRes_RenameError;
    struct stat old {};
    const bool existed = ::stat(pinnedPath.c_str(), &old) == 0;
    // Permissions and content are settled before the rename, so the file is complete the moment it
    // appears under path.
    if (::fchmod(handle, existed ? (old.st_mode & 07777) : 0644) != 0 || ::fsync(handle) != 0)
        return ContRes_WriteError;
    // The temporary name is unique, so is this one; link refuses a name
    // that exists, and file systems without links keep no second name.
    const bool kept = existed && ::link(pinnedPath.c_str(), pinnedKeep.c_str()) == 0;
    // The old file is linked, not moved away, so path names either the old file or the new one
    // throughout.
    if (::rename(pinnedTemp.c_str(), pinnedPath.c_str()) != 0) {
        if (kept)
            ::unlink(pinnedKeep.c_str());
        return ContRes_RenameError;
    }
    // Says that a file stood at path, even if no second name could be kept; keepPath is then
    // empty.
    replaced = existed;
    if (kept)
        keepPath = keep;
    // The outputs are already set, so on a write error the caller still learns that the exchange
    // took place and where the old file is.
    return syncFolder(directoryOf(pinnedPath.c_str())) ? ContRes_Success : ContRes_WriteError;
}

bool Utility::isFileOf(int handle, const char* path)
{
    struct stat open {};
    struct stat named {};
    // Pinned accepts a null path and is then unusable, so the null check can wait until the
    // expression below.
    const Pinned pinned(path);
    // lstat is used so that a link at path does not count as the open file, even if it leads
    // there.
    return path != nullptr && pinned.isUsable() && ::fstat(handle, &open) == 0 &&
           ::lstat(pinned.c_str(), &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

namespace {

constexpr std::size_t TemporarySuffix = 7; // "." and six letters or digits
// Has to stay equal to the ending that replaceWithTemporary adds.
constexpr const char* KeptSuffix = ".old";

// The file at path is open under a writer's lock.
bool hasLiveWriter(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // The lock is only tried. If it is granted, nobody was writing and the close gives it back;
    // EWOULDBLOCK means another open descriptor holds it. errno is read before close can change
    // it.
    const bool live = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return live;
}

void removeLeftoversIn(const std::string& folder, int depth)
{
    ::DIR* dir = depth < 32 ? ::opendir(folder.c_str()) : nullptr;
    if (dir == nullptr)
        return;
    // The names are collected and the folder closed before any work starts, so deeper levels do
    // not pile up open folders and the changes made below cannot disturb the listing.
    std::vector<std::string> names;
    while (struct ::dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat status {};
        // lstat keeps the walk from entering a folder through a symbolic link.
        if (::lstat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // The depth counts up from 0, and folders at depth 32 or more are left alone.
            removeLeftoversIn(path, depth + 1);
            continue;
        }
        if (!S_ISREG(status.st_mode) || !Utility::isTemporaryName(name.c_str()))
            continue;
        const std::size_t keptLength = std::strlen(KeptSuffix);
        const bool kept =
            name.size() > keptLength && name.compare(name.size() - keptLength, keptLength, KeptSuffix) == 0;
        // A plain temporary file is unfinished work: it goes unless a writer still holds its lock.
        if (!kept) {
            if (!hasLiveWriter(path))
                ::unlink(path.c_str());
            continue;
        }
        // ".<name>.XXXXXX.old": the file that stood at <name>.
        const std::string target = folder + "/" + name.substr(1, name.size() - 1 - TemporarySuffix - keptLength);
        // For ".a.txt.k3Xw9Q.old", 17 characters long, the length taken above is 17 - 1 - 7 - 4 =
        // 5, which gives "a.txt".
        struct stat standing {};
        // Nothing stands at the target, so the kept file is the remaining copy and gets its old
        // name back.
        if (::lstat(target.c_str(), &standing) != 0) {
            ::rename(path.c_str(), target.c_str());
        } else if (!hasLiveWriter(target)) {
            // The path holds the new file (the commit finished) or still
            // this one under its own name: the second name goes either way.
            ::unlink(path.c_str());
        }
    }
}

} // namespace

bool Utility::isTemporaryName(const char* name)
{
    if (name == nullptr || name[0] != '.')
        return false;
    std::string text = name;
    const std::size_t keptLength = std::strlen(KeptSuffix);
    // The kept form is reduced to the plain one, so both pass the same test below.
    if (text.size() > keptLength && text.compare(text.size() - keptLength, keptLength, KeptSuffix) == 0)
        text.resize(text.size() - keptLength);
    // At least one character of the replaced name between the dots.
    if (text.size() < 2 + TemporarySuffix || text[text.size() - TemporarySuffix] != '.')
        return false;
    for (std::size_t i = text.size() - TemporarySuffix + 1; i < text.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

void Utility::removeLeftovers(const char* folder)
{
    const std::string root = withoutTrailingSlash(folder);
    // A null or empty folder does nothing.
    if (!root.empty())
        removeLeftoversIn(root, 0);
}

// ---------------------------------------------------------------------------
// Netpath

namespace ContSrv {
namespace {

constexpr const char* Marker = "__smb";
// The length of Marker without its closing NUL; the two have to change together.
constexpr std::size_t MarkerLength = 5;

} // namespace

int Netpath::generate(const char* f1, const char* f2, const char* f3, const char* f4, std::string& out)
{
    const char* fields[4] = {f1 ? f1 : "", f2 ? f2 : "", f3 ? f3 : "", f4 ? f4 : ""};
    // Takes the first capital letter that occurs in none of the fields, so no field has to be
    // escaped. "one", "A2", "three" and "four" rule out "A" and give "__smbBoneBA2BthreeBfour".
    for (char separator = 'A'; separator <= 'Z'; ++separator) {
        bool used = false;
        for (const char* field : fields)
            used = used || std::strchr(field, separator) != nullptr;
        if (used)
            continue;
        // Appended, so text already in out stays in front of the token.
        out += Marker;
        for (const char* field : fields) {
            out += separator;
            out += field;
        }
        return 0;
    }
    // All 26 letters occur in the fields; out has not been touched.
    return -1;
}

int Netpath::parse(const char* token, std::string& f1, std::string& f2, std::string& f3, std::string& f4)
{
    if (token == nullptr || *token == '\0')
        return -1;
    // The marker may stand anywhere; text before it is skipped.
    const char* p = std::strstr(token, Marker);
    if (p == nullptr)
        return -1;
    p += MarkerLength;
    // The character after the marker tells which separator the token uses, so none has to be
    // agreed on beforehand.
    const char separator = *p;
    if (separator == '\0')
        return -1;
    ++p;
    std::string* fields[3] = {&f1, &f2, &f3};
    for (std::string* field : fields) {
        const char* next = std::strchr(p, separator);
        // Fields found before the missing separator have already been written, so the outputs mean
        // nothing after -1.
        if (next == nullptr)
            return -1;
        field->assign(p, next);
        p = next + 1;
    }
    // The last field runs to the end of the text and has no closing separator.
    f4 = p;
    return 0;
}

int Netpath::is_netpath(const char* path)
{
    // Looks for the marker only; a path that passes can still be refused by parse.
    return path != nullptr && std::strstr(path, Marker) != nullptr ? 1 : 0;
}

int Netpath::to_dispstr(const char* path, std::string& out)
{
    if (path == nullptr || *path == '\0')
        return -1;
    const char* token = std::strstr(path, Marker);
    if (token == nullptr) {
        out = path;
        // The path is copied although the answer is -1, which here says that there was no token to
        // translate.
        return -1;
    }
    std::string f1, f2, f3, f4;
    // A marker without complete fields is shown as it stands and still answered with 0.
    if (parse(token, f1, f2, f3, f4) != 0) {
        out = path;
        return 0;
    }
    // This branch appends where the two above assign. Starting from an empty out,
    // "/x/__smbBoneBA2BthreeBfour" becomes "/x/three_four"; the first two fields are left out.
    out.append(path, token);
    out += f3;
    out += '_';
    out += f4;
    return 0;
}

} // namespace ContSrv
