#include "station/tests/StationTestSupport.h"

#include "station/NetBrowser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

// Records the commands that would run and answers the given exit status.
class RunRecorder {
public:
    explicit RunRecorder(std::int32_t status = 0)
    {
        ShellCommand::setObserver([this, status](const std::vector<std::string>& command) {
            const std::lock_guard<std::mutex> guard(lock);
            commands.push_back(command);
            return status;
        });
    }
    ~RunRecorder() { ShellCommand::setObserver({}); }

    std::vector<std::vector<std::string>> take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return std::move(commands);
    }
    std::vector<std::string> programs()
    {
        std::vector<std::string> out;
        for (const auto& command : take())
            out.push_back(command.front());
        return out;
    }

private:
    std::mutex lock;
    std::vector<std::vector<std::string>> commands;
};

class Network : public StationFixture {
protected:
    std::string mountRoot() const { return root + "/mnt/"; }
    std::vector<std::string> mountRootEntries() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(mountRoot()))
            for (const auto& entry : std::filesystem::directory_iterator(mountRoot()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A browser whose listings are given.
class GivenBrowser : public NetBrowser {
public:
    std::uint32_t hostResult = ContRes_DoNothing;
    std::vector<std::string> hosts;
    std::uint32_t shareResult = ContRes_Success;
    std::vector<std::string> seenPasswords;

protected:
    std::uint32_t browseHosts(std::vector<std::string>& entries) override
    {
        entries = hosts;
        return hostResult;
    }
    std::uint32_t toHostName(const std::string& entry, std::string& name) override
    {
        name = entry;
        return ContRes_Success;
    }
    std::uint32_t browseSharedDirectories(std::vector<std::string>& shares, const char*, const char*,
                                          const char* password) override
    {
        seenPasswords.push_back(password);
        shares = {"music"};
        return shareResult;
    }
};

} // namespace

TEST(NetLines, HostAndShareLines)
{
    const struct {
        const char* line;
        bool host;
        const char* name;
    } hostLines[] = {
        {"\\\\STUDIO      Studio PC", true, "STUDIO"},
        {"\\\\NAS ", true, "NAS"},
        {"\\\\NOBLANK", false, ""},
        {"\\", false, ""},
        {"Server Name  Remark", false, ""},
        {"", false, ""},
    };
    for (const auto& c : hostLines) {
        std::string host;
        EXPECT_EQ(SambaBrowser::parseHostLine(c.line, 0, host), c.host) << c.line;
        if (c.host) {
            EXPECT_EQ(host, c.name);
        }
    }
    const struct {
        const char* line;
        std::size_t index;
        bool share;
        const char* name;
    } shareLines[] = {
        {"music       Disk   songs", 6, false, ""},
        {"music       Disk   songs", 7, true, "music"},
        {"printer     Print", 8, false, ""},
        {"Disk", 9, false, ""},
        {"x y Disk", 10, true, "x"},
        {"nodisk      IPC", 11, false, ""},
    };
    for (const auto& c : shareLines) {
        std::string share;
        EXPECT_EQ(SambaBrowser::parseShareLine(c.line, c.index, share), c.share) << c.line << " @" << c.index;
        if (c.share) {
            EXPECT_EQ(share, c.name);
        }
    }
}

TEST(NetBrowsers, RememberedHostsLoginsAndTheirLimit)
{
    GivenBrowser browser;
    browser.rememberLogin("zeta", "u", "p");
    browser.rememberLogin("alpha", "u", "p");
    browser.rememberLogin("alpha", "other", "other"); // the first login stays
    EXPECT_EQ(browser.findLogin("alpha")->user, "u");

    // Browsing that fails leaves the caller's list and appends the
    // remembered hosts it lacks, in order.
    std::vector<std::string> hosts = {"zeta", "mine"};
    EXPECT_EQ(browser.getHostList(hosts), ContRes_Success);
    EXPECT_EQ(hosts, (std::vector<std::string>{"zeta", "mine", "alpha"}));
    browser.hostResult = ContRes_Success;
    browser.hosts = {"lan1"};
    EXPECT_EQ(browser.getHostList(hosts), ContRes_Success);
    EXPECT_EQ(hosts, (std::vector<std::string>{"lan1", "alpha", "zeta"}));

    // Shares: a null host or no login fail; a working login is remembered,
    // one that stops working is forgotten.
    std::vector<std::string> shares;
    EXPECT_EQ(browser.getSharedDirectoryList(nullptr, "u", "p", shares), ContRes_LoginFailure);
    EXPECT_EQ(browser.getSharedDirectoryList("new", nullptr, nullptr, shares), ContRes_LoginFailure);
    EXPECT_EQ(browser.getSharedDirectoryList("new", "user", "secret", shares), ContRes_Success);
    EXPECT_EQ(browser.findLogin("new")->password, "secret");
    EXPECT_EQ(browser.getSharedDirectoryList("new", nullptr, nullptr, shares), ContRes_Success);
    EXPECT_EQ(browser.seenPasswords.back(), "secret");
    browser.shareResult = ContRes_LoginFailure;
    EXPECT_EQ(browser.getSharedDirectoryList("new", nullptr, nullptr, shares), ContRes_LoginFailure);
    EXPECT_EQ(browser.findLogin("new"), nullptr);

    // The logins stop growing once their texts reach 256 characters.
    GivenBrowser full;
    full.rememberLogin(std::string(100, 'h'), std::string(100, 'u'), std::string(55, 'p')); // 255
    full.rememberLogin("b", "", "");                                                        // 256
    full.rememberLogin("c", "", "");
    EXPECT_NE(full.findLogin("b"), nullptr);
    EXPECT_EQ(full.findLogin("c"), nullptr);
}

TEST_F(Network, ListsOnThePcHoldOnlyRememberedHosts)
{
    RunRecorder runs;
    TestStation& station = server();
    std::vector<std::string> shares = {"stale"};
    EXPECT_EQ(station.getSharedDirectoryList("nas", "", "", shares), ContRes_LoginFailure);
    EXPECT_EQ(station.getSharedDirectoryList("nas", "user", "pw", shares), ContRes_DoNothing);
    EXPECT_TRUE(shares.empty());
    EXPECT_EQ(station.getNetBrowser()->findLogin("nas"), nullptr);
    station.getNetBrowser()->rememberLogin("nas", "user", "pw");
    std::vector<std::string> hosts = {"given"};
    EXPECT_EQ(station.getHostList(hosts), ContRes_Success);
    EXPECT_EQ(hosts, (std::vector<std::string>{"given", "nas"}));
    // The network view ran without a shell: program and arguments apart.
    const auto commands = runs.take();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), (std::vector<std::string>{"net", "view", "nas"}));
}

TEST_F(Network, MountPointsStayOneComponentBelowTheMountRoot)
{
    RunRecorder runs;
    TestStation& station = server();
    std::filesystem::create_directories(mountRoot());
    const struct {
        const char* name;
        std::string host, share, user;
        std::uint32_t result;
    } cases[] = {
        {"host with a slash", "../../etc", "s", "u", ContRes_IllegalFileName},
        {"share with a slash", "h", "a/b", "u", ContRes_IllegalFileName},
        {"user with a slash", "h", "s", "x/y", ContRes_IllegalFileName},
        {"no free separator", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "u", ContRes_IllegalFileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(station.mountSharedDirectory(c.host, c.share, mountRoot(), c.user, "pw"), c.result);
    }
    EXPECT_TRUE(mountRootEntries().empty());
    EXPECT_TRUE(runs.take().empty());

    // An empty user without a remembered login still mounts.
    EXPECT_EQ(station.mountSharedDirectory("nas", "music", mountRoot(), "", ""), ContRes_Success);
    EXPECT_EQ(mountRootEntries(), (std::vector<std::string>{"__smbAAAnasAmusic"}));

    // A mount that fails leaves no directory; a missing mount root makes none.
    RunRecorder failing(1);
    EXPECT_EQ(station.mountSharedDirectory("nas", "other", mountRoot(), "u", "pw"), ContRes_MountError);
    EXPECT_EQ(mountRootEntries(), (std::vector<std::string>{"__smbAAAnasAmusic"}));
    EXPECT_NE(station.mountSharedDirectory("nas", "s", root + "/missing/", "u", "pw"), ContRes_Success);
    EXPECT_FALSE(std::filesystem::exists(root + "/missing"));
}

TEST_F(Network, RemountAndUnmountRemoveOnlyEmptyMountPoints)
{
    RunRecorder runs;
    TestStation& station = server();
    std::filesystem::create_directories(mountRoot());
    const std::string point = mountRoot() + "__smbAuAAhostAshare";
    const std::string busy = mountRoot() + "__smbAuAAbusyAshare";
    const std::string file = mountRoot() + "__smbAuAAfileAshare";
    const std::string other = mountRoot() + "plain";
    std::filesystem::create_directories(point);
    std::filesystem::create_directories(busy + "/inside");
    std::ofstream(file) << "keep";
    std::filesystem::create_directories(other);

    // Without a remembered login: unmounted and removed when it is an
    // empty mount-point directory, and nothing else.
    for (const std::string& path : {point, busy, file})
        EXPECT_EQ(station.remountSharedDirectory(path), ContRes_DoNothing) << path;
    EXPECT_EQ(station.remountSharedDirectory(other), ContRes_IllegalFileName);
    EXPECT_FALSE(std::filesystem::exists(point));
    EXPECT_TRUE(std::filesystem::exists(busy + "/inside"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_TRUE(std::filesystem::exists(other));

    // With one: the PC cannot unmount, so remount and unmount answer that.
    station.getNetBrowser()->rememberLogin("busy", "u", "pw");
    EXPECT_EQ(station.remountSharedDirectory(busy), ContRes_MountError);
    EXPECT_EQ(station.unmountSharedDirectory("busy", "share", mountRoot()), ContRes_MountError);
    EXPECT_EQ(station.unmountSharedDirectory("unknown", "share", mountRoot()), ContRes_DoNothing);
    EXPECT_TRUE(std::filesystem::exists(busy + "/inside"));
}

TEST_F(Network, PasswordsNeverLeaveMemory)
{
    RunRecorder runs;
    TestStation& station = server();
    std::filesystem::create_directories(mountRoot());
    const std::string password = "S3cret-Pass";
    station.getNetBrowser()->rememberLogin("nas", "user", password);
    EXPECT_EQ(station.mountSharedDirectory("nas", "music", mountRoot(), "", ""), ContRes_Success);
    EXPECT_EQ(station.mountSharedDirectory("nas2", "music", mountRoot(), "user2", password), ContRes_Success);
    std::vector<std::string> shares;
    station.getSharedDirectoryList("nas", "user", password, shares);
    station.remountSharedDirectory(mountRoot() + "__smbAuserAAnasAmusic");
    for (const auto& command : runs.take())
        for (const std::string& argument : command)
            EXPECT_EQ(argument.find(password), std::string::npos) << argument;
    for (const std::string& name : mountRootEntries())
        EXPECT_EQ(name.find(password), std::string::npos) << name;
    EXPECT_EQ(diagnostics.text().find(password), std::string::npos);
}

TEST_F(Network, FormattingRunsNothingAndNamesTheFlashCharacterDevice)
{
    RunRecorder runs;
    TestStation& station = server();
    EXPECT_EQ(station.executeStorageDeviceFormat("", "/media/usb1", "", 1), ContRes_InvalidParameter);
    EXPECT_TRUE(runs.take().empty());

    EXPECT_EQ(station.executeStorageDeviceFormat("/dev/mtdblock7", "/flash", "", 3), ContRes_Success);
    const auto flash = runs.take();
    ASSERT_EQ(flash.size(), 3u);
    EXPECT_EQ(flash[0], (std::vector<std::string>{"/bin/umount", "/flash"}));
    EXPECT_EQ(flash[1], (std::vector<std::string>{"/usr/sbin/flash_eraseall", "/dev/mtd7"}));
    EXPECT_EQ(flash[2], (std::vector<std::string>{"/bin/mount", "/flash"}));

    EXPECT_EQ(station.executeStorageDeviceFormat("/dev/sdb", "/media/usb1", "SONGS", 1), ContRes_Success);
    EXPECT_EQ(runs.programs(), (std::vector<std::string>{"/usr/bin/corvel/sectorsize", "/sbin/mkfs.vfat",
                                                         "/usr/bin/corvel/autofs-register"}));
    EXPECT_EQ(StorageFormatter::flashCharacterDevice("/dev/mtdblock12"), "/dev/mtd12");
    EXPECT_EQ(StorageFormatter::flashCharacterDevice("/dev/sda"), "/dev/sda");
}
