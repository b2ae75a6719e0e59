/*
 * Mounts, remounts and unmounts CIFS shares and answers the host, share, capacity and format
 * requests. A mount point is a directory below the mount root whose name is built from user, host
 * and share; remounting parses that name, and unmounting builds it again. Logins come from the
 * caller or from those netBrowser remembers by host. Directory and mount are undone in reverse
 * order: unmount first, then remove, since a directory in use cannot be removed.
 */
#include "content/Utility.h"
#include "station/NetBrowser.h"
#include "station/StationServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

namespace ContSrv {

namespace {

// A field of a mount point's name: never a path separator (the mount
// point is one component directly below the mount root), never a NUL, and
// no comma (the mount options are comma-separated).
bool isNameField(const std::string& field)
{
    // The length 3 is given because the set contains a NUL; built from the bare literal, the
    // string would end after the comma and a NUL in a field would pass. An empty field is
    // accepted.
    return field.find_first_of(std::string("/,\0", 3)) == std::string::npos;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string lastComponent(const std::string& path)
{
    std::string trimmed = path;
    // Trailing slashes go first, or the last component would come out empty: "/mnt/a//" gives "a".
    // One character is always kept, so "/" yields an empty name, which parseMountPointName
    // rejects.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

bool generateMountName(const std::string& user, const std::string& host, const std::string& share, std::string& name)
{
    if (!isNameField(user) || !isNameField(host) || !isNameField(share))
        return false;
    // The password field stays empty: a mount point's name never holds one.
    return Netpath::generate(user.c_str(), "", host.c_str(), share.c_str(), name) == 0;
}

// Removes the mount point only when it is an empty directory (not a link,
// never a file, never a tree) whose name is a mount point's.
std::uint32_t removeMountPoint(const std::string& path)
{
    std::string user, host, share;
    struct stat status {};
    // lstat does not follow a link at the end of the path, so S_ISDIR sees the link and refuses
    // it. The emptiness rule is left to rmdir, which fails on a directory with entries.
    if (!StationServer::parseMountPointName(lastComponent(path), user, host, share) ||
        ::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return ContRes_RemoveError;
    return ::rmdir(path.c_str()) == 0 ? ContRes_Success : ContRes_RemoveError;
}

// Mounts //host/share on mountPoint with the login; the password goes to
// the program's input, never into its arguments. Success needs exit status
// 0 and a mount point that lists.
std::uint32_t runMountCommand(const std::string& host, const std::string& share, const std::string& mountPoint,
                              const std::string& user, const std::string& password)
{
    // Each argument is its own list element. User "ann", host "nas" and share "music" give
    // "user=ann" and "//nas/music".
    ShellCommand command("/bin/mount",
                         {"-n", "-t", "cifs", "-o", "user=" + user, "//" + host + "/" + share, mountPoint});
    // Has to be set before execute, which starts the program that reads it.
    command.setSecretInput(password);
    command.execute(true, true);
    if (command.getResult() == 0) {
        std::uint32_t result = ContRes_Success;
        Utility::_DIR* dir = Utility::opendir(mountPoint.c_str(), result);
        if (dir != nullptr) {
            const bool listed = Utility::readdir(dir) != nullptr;
            // closedir stands first in the condition so that the directory is closed even when
            // nothing was listed; with the operands swapped, an empty listing would leave it open.
            if (Utility::closedir(dir) == ContRes_Success && listed)
                return ContRes_Success;
        }
    }
    // Reached when the command failed and also when it succeeded but the listing did not. The
    // share may be mounted in the second case, and the caller could not remove the directory then.
    Utility::umount(mountPoint.c_str());
    return ContRes_MountError;
}

} // namespace

bool StationServer::parseMountPointName(const std::string& name, std::string& user, std::string& host,
                                        std::string& share)
{
    std::string password;
    const bool parsed =
        name.compare(0, 5, "__smb") == 0 && Netpath::parse(name.c_str(), user, password, host, share) == 0;
    // The parser needs somewhere to put the password field. It is wiped on both outcomes, with
    // explicit_bzero because the compiler may drop a plain memset on a string about to be
    // destroyed.
    explicit_bzero(password.data(), password.size());
    return parsed;
}

std::uint32_t StationServer::mountSharedDirectory(const std::string& host, const std::string& share,
                                                  const std::string& mountRoot, const std::string& user,
                                                  const std::string& password)
{
    // One missing half is enough to look up the remembered login, which then replaces both: user
    // "ann" with an empty password mounts as the remembered user. With none remembered, the given
    // values are used as they are, even if empty.
    const NetBrowser::Login* login =
        (user.empty() || password.empty()) && netBrowser ? netBrowser->findLogin(host) : nullptr;
    const std::string& loginUser = login != nullptr ? login->user : user;
    const std::string& loginPassword = login != nullptr ? login->password : password;
    std::string name;
    if (!generateMountName(loginUser, host, share, name))
        return ContRes_IllegalFileName;
    const std::string mountPoint = joinPath(mountRoot, name);
    std::uint32_t result = Utility::mkdir(mountPoint.c_str(), 0700);
    if (result != ContRes_Success)
        return result;
    result = runMountCommand(host, share, mountPoint, loginUser, loginPassword);
    // Takes away the directory made above, so a failed mount leaves no empty mount point behind.
    // The caller gets the mount's error, whatever the removal returns.
    if (result != ContRes_Success)
        removeMountPoint(mountPoint);
    return result;
}

std::uint32_t StationServer::remountSharedDirectory(const std::string& mountPoint)
{
    std::string user, host, share;
    if (!parseMountPointName(lastComponent(mountPoint), user, host, share))
        return ContRes_IllegalFileName;
    const NetBrowser::Login* login = netBrowser ? netBrowser->findLogin(host) : nullptr;
    // Without a login for the host the share cannot be mounted again, so the old mount is cleared
    // away and ContRes_DoNothing returned. With one, a failed unmount ends the call and leaves the
    // mount point in place.
    if (login == nullptr) {
        Utility::umount(mountPoint.c_str());
        removeMountPoint(mountPoint);
        return ContRes_DoNothing;
    }
    std::uint32_t result = Utility::umount(mountPoint.c_str());
    if (result != ContRes_Success)
        return result;
    result = runMountCommand(host, share, mountPoint, login->user, login->password);
    if (result != ContRes_Success)
        removeMountPoint(mountPoint);
    return result;
}

std::uint32_t StationServer::unmountSharedDirectory(const std::string& host, const std::string& share,
                                                    const std::string& mountRoot)
{
    const NetBrowser::Login* login = netBrowser ? netBrowser->findLogin(host) : nullptr;
    if (login == nullptr)
        return ContRes_DoNothing;
    std::string name;
    // Nothing records the mount point's path, so it is rebuilt from the remembered user. It
    // matches only a share that was mounted under that same user.
    if (!generateMountName(login->user, host, share, name))
        return ContRes_IllegalFileName;
    const std::string mountPoint = joinPath(mountRoot, name);
    const std::uint32_t result = Utility::umount(mountPoint.c_str());
    return result == ContRes_Success ? removeMountPoint(mountPoint) : result;
}

std::uint32_t StationServer::getStorageDeviceCapacity(const std::string&, std::uint64_t& total, std::uint64_t& free)
{
    // Reports zero sizes as a success, so callers see an empty device and not an error.
    total = 0;
    free = 0;
    return ContRes_Success;
}

std::uint32_t StationServer::getHostList(std::vector<std::string>& hosts)
{
    return netBrowser ? netBrowser->getHostList(hosts) : ContRes_DoNothing;
}

std::uint32_t StationServer::getSharedDirectoryList(const std::string& host, const std::string& user,
                                                    const std::string& password, std::vector<std::string>& shares)
{
    if (!netBrowser)
        return ContRes_DoNothing;
    // An empty user counts as none: the remembered login is asked for.
    const char* givenUser = user.empty() ? nullptr : user.c_str();
    // The password is passed on only together with a user; without one both pointers are null,
    // even if the caller gave a password.
    return netBrowser->getSharedDirectoryList(host.c_str(), givenUser, givenUser ? password.c_str() : nullptr, shares);
}

std::uint32_t StationServer::executeStorageDeviceFormat(const std::string& device, const std::string& mountPoint,
                                                        const std::string& label, std::uint32_t fileSystem)
{
    StorageFormatter formatter;
    // An empty device name is passed as a null pointer, while an empty label or mount point stays
    // an empty string.
    return formatter.format(device.empty() ? nullptr : device.c_str(), mountPoint.c_str(), label.c_str(), fileSystem);
}

} // namespace ContSrv
