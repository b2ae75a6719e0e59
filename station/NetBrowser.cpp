/*
 * Builds command lines, hands them to an observer in place of a real run, and turns captured
 * output into host and share lists. NetBrowser keeps the logins and decides when to remember or
 * forget one, while SambaBrowser supplies the browsing steps by running a ShellCommand and parsing
 * its lines. StorageFormatter puts several commands in order for one device. The lines a
 * ShellCommand answers belong to it, so they must be used before the command is destroyed.
 */
#include "station/NetBrowser.h"

#include "content/ContentTypes.h"
#include "content/Utility.h"
#include "platform/win32/MailSlot.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>

namespace ContSrv {

namespace {

std::mutex observerLock;
ShellCommand::Observer& observer()
{
    static ShellCommand::Observer instance;
    return instance;
}

// explicit_bzero is not optimised away as a plain memset before a release may be; clear() alone
// would leave the characters in the buffer.
void wipeText(std::string& text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

// The network-view program of the PC's SMB client.
const char* const netViewProgram = "net";

} // namespace

// ---- ShellCommand

void ShellCommand::setObserver(Observer newObserver)
{
    const std::lock_guard<std::mutex> guard(observerLock);
    observer() = std::move(newObserver);
}

ShellCommand::ShellCommand(std::string program, std::vector<std::string> arguments)
{
    command.reserve(arguments.size() + 1);
    command.push_back(std::move(program));
    for (std::string& argument : arguments)
        command.push_back(std::move(argument));
}

ShellCommand::~ShellCommand()
{
    wipeText(secretInput);
    if (!outputFileName.empty())
        Utility::remove(outputFileName.c_str());
}

const std::vector<std::string>* ShellCommand::execute(bool captureOutput, bool)
{
    if (executed)
        return captured ? &lines : nullptr;
    // Set before the work, so a run that got no capture file is not tried again: a later call
    // answers null.
    executed = true;
    int descriptor = -1;
    std::string folder;
    // Without a folder or file, descriptor stays at -1: the run step still happens and sets
    // exitStatus, but execute answers null.
    if (captureOutput && Win32::getUserFolder(folder)) {
        std::string path = folder + "/capture-XXXXXX";
        descriptor = Utility::mkstemp(path);
        if (descriptor >= 0)
            outputFileName = path;
    }
    // The run step: no process starts on the PC; the exit status is 0
    // unless an observer answers another.
    exitStatus = 0;
    {
        // The lock is held during the call, so setObserver waits for it to end. An observer must
        // not call setObserver or execute another command itself, as the mutex is not recursive.
        const std::lock_guard<std::mutex> guard(observerLock);
        if (observer())
            exitStatus = observer()(command);
    }
    if (descriptor < 0)
        return nullptr;
    ::close(descriptor);
    std::ifstream output(outputFileName, std::ios::binary);
    char piece[256];
    // getline stores up to 255 characters and fails when the line goes on, so gcount keeps the
    // loop alive: a 300-character line becomes pieces of 255 and 45. End of file with nothing read
    // stops it.
    while (output.getline(piece, sizeof piece) || output.gcount() > 0) {
        lines.emplace_back(piece);
        if (output.fail() && !output.eof())
            output.clear(); // a longer line goes on in the next piece
    }
    captured = true;
    return &lines;
}

// ---- NetBrowser

NetBrowser::~NetBrowser()
{
    for (auto& entry : logins)
        wipe(entry.second);
}

void NetBrowser::wipe(Login& login)
{
    wipeText(login.password);
    wipeText(login.user);
}

std::size_t NetBrowser::loginTextSize() const
{
    std::size_t size = 0;
    for (const auto& [host, login] : logins)
        size += host.size() + login.user.size() + login.password.size();
    return size;
}

const NetBrowser::Login* NetBrowser::findLogin(const std::string& host) const
{
    const auto found = logins.find(host);
    return found != logins.end() ? &found->second : nullptr;
}

void NetBrowser::rememberLogin(const std::string& host, const std::string& user, const std::string& password)
{
    // The limit is tested before adding: at 250 characters a login of 40 still goes in and makes
    // 290, after which no new host is taken.
    if (logins.count(host) != 0 || loginTextSize() >= LoginTextLimit)
        return;
    logins.emplace(host, Login{user, password});
}

void NetBrowser::forgetLogin(const std::string& host)
{
    const auto found = logins.find(host);
    if (found == logins.end())
        return;
    // erase would free the strings without overwriting them, so the wipe comes first.
    wipe(found->second);
    logins.erase(found);
}

std::uint32_t NetBrowser::getHostList(std::vector<std::string>& hosts)
{
    std::vector<std::string> entries;
    if (browseHosts(entries) == ContRes_Success) {
        hosts.clear();
        for (const std::string& entry : entries) {
            std::string name;
            const std::uint32_t result = toHostName(entry, name);
            if (result != ContRes_Success)
                return result;
            if (!name.empty())
                hosts.push_back(name);
        }
    }
    for (const auto& [host, login] : logins)
        if (std::find(hosts.begin(), hosts.end(), host) == hosts.end())
            hosts.push_back(host);
    return ContRes_Success;
}

std::uint32_t NetBrowser::getSharedDirectoryList(const char* host, const char* user, const char* password,
                                                 std::vector<std::string>& shares)
{
    if (host == nullptr)
        return ContRes_LoginFailure;
    // One missing value is enough to use the remembered login, and the other one is then ignored.
    if (user == nullptr || password == nullptr) {
        const Login* login = findLogin(host);
        if (login == nullptr)
            return ContRes_LoginFailure;
        const std::uint32_t result =
            browseSharedDirectories(shares, host, login->user.c_str(), login->password.c_str());
        // Every result but success counts, including the ContRes_DoNothing of an empty listing.
        // login points at the entry erased here, so it must not be used afterwards.
        if (result != ContRes_Success)
            forgetLogin(host);
        return result;
    }
    const std::uint32_t result = browseSharedDirectories(shares, host, user, password);
    if (result == ContRes_Success)
        rememberLogin(host, user, password);
    return result;
}

// ---- SambaBrowser

bool SambaBrowser::parseHostLine(const std::string& line, std::size_t, std::string& host)
{
    // For "\\BOX3 files" the blank is at 6, and characters 2 to 5 give BOX3. A line without a
    // blank after the name is refused.
    if (line.size() < 2 || line[0] != '\\' || line[1] != '\\')
        return false;
    const std::size_t blank = line.find(' ', 2);
    if (blank == std::string::npos)
        return false;
    host = line.substr(2, blank - 2);
    return true;
}

bool SambaBrowser::parseShareLine(const std::string& line, std::size_t index, std::string& share)
{
    if (index <= 6)
        return false;
    // The search for the type starts at the blank so that the name itself cannot match: "Disk1
    // Print" is refused, "Music Disk" gives Music.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || line.find("Disk", blank) == std::string::npos)
        return false;
    share = line.substr(0, blank);
    return true;
}

std::uint32_t SambaBrowser::browseHosts(std::vector<std::string>& entries)
{
    ShellCommand command(netViewProgram, {"view"});
    const std::vector<std::string>* lines = command.execute(true, false);
    if (lines == nullptr)
        return ContRes_DoNothing;
    entries.clear();
    for (std::size_t i = 0; i < lines->size(); ++i) {
        std::string host;
        if (parseHostLine((*lines)[i], i, host))
            entries.push_back(host);
    }
    return lines->empty() ? ContRes_DoNothing : ContRes_Success;
}

std::uint32_t SambaBrowser::toHostName(const std::string& entry, std::string& name)
{
    name = entry;
    return ContRes_Success;
}

std::uint32_t SambaBrowser::browseSharedDirectories(std::vector<std::string>& shares, const char* host, const char*,
                                                    const char*)
{
    ShellCommand command(netViewProgram, {"view", host != nullptr ? host : ""});
    const std::vector<std::string>* lines = command.execute(true, false);
    shares.clear();
    // The status is tested before the lines, so a failed run counts as a login failure even when
    // nothing was captured. shares is already empty by then.
    if (command.getResult() != 0)
        return ContRes_LoginFailure;
    if (lines == nullptr || lines->empty())
        return ContRes_DoNothing;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        std::string share;
        if (parseShareLine((*lines)[i], i, share))
            shares.push_back(share);
    }
    return ContRes_Success;
}

// ---- StorageFormatter

std::string StorageFormatter::flashCharacterDevice(const std::string& device)
{
    std::string name = device;
    // "/dev/mtdblock3" becomes "/dev/mtd3"; a name without "mtdblock" comes back unchanged.
    const std::size_t at = name.find("mtdblock");
    if (at != std::string::npos)
        name.replace(at, 8, "mtd");
    return name;
}

std::uint32_t StorageFormatter::format(const char* device, const char* mountPoint, const char* label,
                                       std::uint32_t kind)
{
    if (device == nullptr)
        return ContRes_InvalidParameter;
    const std::string point = mountPoint != nullptr ? mountPoint : "";
    auto run = [](std::string program, std::vector<std::string> arguments) {
        ShellCommand command(std::move(program), std::move(arguments));
        return command.execute(true, false);
    };
    // The order matters: the file system has to be unmounted before its flash is erased, and can
    // be mounted again only afterwards. The erase program gets the character device, not the block
    // device.
    if (kind == 3) {
        run("/bin/umount", {point});
        run("/usr/sbin/flash_eraseall", {flashCharacterDevice(device)});
        run("/bin/mount", {point});
        return ContRes_Success;
    }
    // Kept as a named object because output points into it; its first line is copied to sector.
    // When there is no line, 512 is used.
    ShellCommand sectorSize("/usr/bin/corvel/sectorsize", {device});
    const std::vector<std::string>* output = sectorSize.execute(true, false);
    const std::string sector = output != nullptr && !output->empty() ? output->front() : "512";
    std::vector<std::string> mkfs = {"-F", "32", "-S", sector};
    if (label != nullptr && *label != '\0') {
        mkfs.push_back("-n");
        mkfs.push_back(label);
    }
    mkfs.push_back("-I");
    mkfs.push_back(device);
    run("/sbin/mkfs.vfat", mkfs);
    const std::string media = "/media/";
    // The registration gets the name below /media/: "/media/usb0" becomes "usb0", and any other
    // mount point is passed whole.
    run("/usr/bin/corvel/autofs-register",
        {device, point.compare(0, media.size(), media) == 0 ? point.substr(media.size()) : point});
    return ContRes_Success;
}

} // namespace ContSrv
