/*
 * Tests the storage client together with the path, device and message helpers in the same library.
 * Path and naming rules are tables run through one loop, while link handling and confinement use a
 * real temporary directory. The client tests share a fixture: a test sets the current directory
 * and the server's canned answer, calls an operation, then takes the requests that arrived through
 * sent(), which hands out just the new ones. Events go the other way, given straight to the
 * client's receiveMain and compared with the notes it recorded. The order of calls matters
 * throughout, because the current directory, the canned answer and the count of requests already
 * seen carry over from one step to the next.
 */
#include "content/Storage.h"
#include "content/MessageReceiver.h"
#include "content/StorageDevice.h"
#include "content/StoragePath.h"
#include "content/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace ContSrv;
using StorageTest::DiskRoot;
using StorageTest::RecordingStorage;
using StorageTest::ScriptedServer;

// ---------------------------------------------------------------------------
// Path rules

TEST(StoragePath, InsideComparesWholeComponents)
{
    // A trailing slash on either side makes no difference, so "/s/" is inside "/s". "/sx" shares
    // its first characters with "/s" but is a different component, which a plain prefix comparison
    // would miss. An empty root contains nothing, and a relative path is not even inside "/".
    const struct {
        const char* path;
        const char* root;
        bool inside;
    } cases[] = {
        {"/s", "/s", true}, {"/s/", "/s", true},   {"/s/x", "/s/", true}, {"/sx", "/s", false}, {"/sx/a", "/s/", false},
        {"/", "/s", false}, {"/s", "/s/x", false}, {"/x", "", false},     {"/any", "/", true},  {"rel", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoragePath::isInside(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

TEST(StoragePath, NormalizeFoldsAndRefusesWhatClimbsOut)
{
    // Folding works on the text, so the directories need not exist. ".." removes the component
    // before it: "/a/b/../c" loses "b" and gives "/a/c". It may go down to "/", as "/a/.." does,
    // but one step more is refused. A path that does not start with a slash is refused too, even
    // "./a".
    const struct {
        const char* path;
        const char* normalized; // null: refused
    } cases[] = {
        {"/a/./b//c/", "/a/b/c"}, {"/a/b/../c", "/a/c"}, {"/a/..", "/"},   {"/", "/"},    {"//", "/"},
        {"/a/../..", nullptr},    {"/..", nullptr},      {"rel", nullptr}, {"", nullptr}, {"./a", nullptr},
    };
    for (const auto& c : cases) {
        // Set beforehand to show that a refusal leaves the caller's string untouched, so a caller
        // may keep an earlier value in it.
        std::string out = "unchanged";
        const std::uint32_t result = StoragePath::normalize(c.path, out);
        if (c.normalized == nullptr) {
            EXPECT_EQ(result, ContRes_IllegalFileName) << c.path;
            EXPECT_EQ(out, "unchanged");
        } else {
            EXPECT_EQ(result, ContRes_Success) << c.path;
            EXPECT_EQ(out, c.normalized) << c.path;
        }
    }
}

TEST(StoragePath, ConfineKeepsPathsAndLinksInsideTheRoot)
{
    // Confinement has to look at links, so this test needs real directories where the two above
    // need just strings.
    DiskRoot disk;
    const std::string storage = disk.path + "/storage";
    std::filesystem::create_directories(storage + "/sub");
    std::filesystem::create_directories(disk.path + "/outside");
    // The name begins like the storage directory's but lies beside it, so a comparison by
    // characters would let "/storagex/a" through.
    std::filesystem::create_directories(disk.path + "/storagex");
    std::filesystem::create_directories(disk.path + "/media/sdb1");
    // One link leads out of the storage directory, the next leads back into it, and the third
    // leads to the mount point of a device. The path text looks equally harmless for the three;
    // their targets decide.
    std::filesystem::create_directory_symlink(disk.path + "/outside", storage + "/out");
    std::filesystem::create_directory_symlink(storage + "/sub", storage + "/inner");
    std::filesystem::create_directory_symlink(disk.path + "/media/sdb1", storage + "/STICK_sdb1");

    // Targets outside the storage directory that links may still lead to.
    const std::vector<std::string> followed = {disk.path + "/media/sdb1"};
    // An accepted path keeps the link's name: "/storage/inner/a" comes back as such, not as
    // "/storage/sub/a". The last component need not exist, as with "new.Q6A", so paths of files
    // still to be made can be checked. allowRoot decides whether the storage directory itself is
    // an acceptable answer; it does not open the parent, so "/storage/.." is refused even with it
    // set.
    const struct {
        std::string path;
        bool allowRoot;
        const char* expected; // relative to the disk root; null: refused
    } cases[] = {
        {storage + "/sub/new.Q6A", false, "/storage/sub/new.Q6A"},
        {storage + "/sub/../sub/./a", false, "/storage/sub/a"},
        {storage + "/inner/a", false, "/storage/inner/a"},
        {storage + "/STICK_sdb1/x", false, "/storage/STICK_sdb1/x"},
        {storage + "/", true, "/storage"},
        {storage, false, nullptr},
        {storage + "/..", true, nullptr},
        {storage + "/../outside/a", false, nullptr},
        {storage + "/out/a", false, nullptr},
        {storage + "/out", false, nullptr},
        {disk.path + "/storagex/a", false, nullptr},
        {"sub/a", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        const std::uint32_t result = StoragePath::confine(c.path, storage, c.allowRoot, followed, out);
        if (c.expected == nullptr) {
            EXPECT_EQ(result, ContRes_IllegalFileName) << c.path;
        } else {
            EXPECT_EQ(result, ContRes_Success) << c.path;
            EXPECT_EQ(out, disk.path + c.expected);
        }
    }
    // Without the device among the followed roots its link leads out.
    std::string out;
    EXPECT_EQ(StoragePath::confine(storage + "/STICK_sdb1/x", storage, false, {}, out), ContRes_IllegalFileName);
}

// ---------------------------------------------------------------------------
// Storage devices

TEST(StorageDevice, NamesComeFromLabelsAndMedia)
{
    // A name is the label without its trailing spaces, an underscore and the part after "/media/":
    // "ABC  " on "/media/sdb1" gives "ABC_sdb1". "NO NAME", the usual mark of a FAT volume without
    // a label, counts as no label and leaves "sdb1". A null or unsupported file system drops the
    // label and gives the unformatted name. A mount point outside "/media/" adds nothing after the
    // underscore, hence "ABC_".
    const struct {
        const char* mountPoint;
        const char* fileSystem;
        const char* label;
        const char* name;
        StorageDevice::_FileSystem kind;
    } cases[] = {
        {"/media/sdb1", "vfat", "NO NAME", "sdb1", StorageDevice::FileSystem_Vfat},
        {"/media/sdb1", "vfat", "ABC  ", "ABC_sdb1", StorageDevice::FileSystem_Vfat},
        {"/media/sdb1", "vfat", "", "sdb1", StorageDevice::FileSystem_Vfat},
        {"/media/sr0", "iso9660", "DISC", "DISC_sr0", StorageDevice::FileSystem_Iso9660},
        {"/media/sr0", "mac_partition_map", "MAC", "MAC_sr0", StorageDevice::FileSystem_Iso9660},
        {"/media/sda1", nullptr, nullptr, "unformatted device (sda1)", StorageDevice::FileSystem_Void},
        {"/media/sda1", "ntfs", "WIN", "unformatted device (sda1)", StorageDevice::FileSystem_Void},
        {"/mnt/x", "vfat", "ABC", "ABC_", StorageDevice::FileSystem_Vfat},
    };
    for (const auto& c : cases) {
        StorageDevice device("/dev/sdx", c.mountPoint, c.fileSystem, c.label, true);
        EXPECT_EQ(device.getName(), c.name) << c.mountPoint << " " << (c.label ? c.label : "(null)");
        EXPECT_EQ(device.getFileSystem(), c.kind);
    }
    StorageDevice labelled("/dev/sdb1", "/media/sdb1", "vfat", "ABC  ", true);
    EXPECT_EQ(labelled.getVolumeLabel(), "ABC");
    // A device without a mount point answers with null and not with an empty string, so callers
    // must test the pointer before using it as text.
    StorageDevice unmounted("/dev/sdc1", nullptr, "vfat", "X", true);
    EXPECT_EQ(unmounted.getMountPoint(), nullptr);
}

TEST(StorageDevice, AgentLogLinesSplitAtCommas)
{
    // A field counts once a comma closes it, and at least the action and the device must be
    // closed. "remove,/dev/sda1," has two closed fields and passes with the rest empty;
    // "connect,/dev/sda1" has one and is refused.
    const struct {
        const char* line;
        bool ok;
        StorageDeviceManager::LogLine fields;
    } cases[] = {
        // The label has no comma after it, so it is lost.
        {"connect,/dev/sda1,/media/sda1,vfat,STICK", true, {"connect", "/dev/sda1", "/media/sda1", "vfat", ""}},
        {"connect,/dev/sda1,/media/sda1,vfat,STICK,", true, {"connect", "/dev/sda1", "/media/sda1", "vfat", "STICK"}},
        {"remove,/dev/sda1,", true, {"remove", "/dev/sda1", "", "", ""}},
        {"connect,/dev/sda1", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        StorageDeviceManager::LogLine out;
        ASSERT_EQ(StorageDeviceManager::parseLogLine(c.line, out), c.ok) << c.line;
        // The fields are unspecified after a refusal, so they are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(out.action, c.fields.action);
        EXPECT_EQ(out.device, c.fields.device);
        EXPECT_EQ(out.mountPoint, c.fields.mountPoint);
        EXPECT_EQ(out.fileSystem, c.fields.fileSystem);
        EXPECT_EQ(out.label, c.fields.label) << c.line;
    }
}

namespace {

// Watches the links the manager makes and removes.
class WatchedManager : public StorageDeviceManager {
public:
    using StorageDeviceManager::StorageDeviceManager;
    // Entries are in call order, "+" for a link asked for and "-" for a removal, with the name the
    // device had at that moment. Virtual calls made while the base constructor runs do not reach
    // this class, so nothing the manager does then can appear here.
    std::vector<std::string> links;

protected:
    std::uint32_t makeLink(const StorageDevice& device) override
    {
        // Noted before the base class acts: the entry shows that the link was asked for, not that
        // it could be made.
        links.push_back("+" + device.getName());
        return StorageDeviceManager::makeLink(device);
    }
    std::uint32_t removeLink(const StorageDevice& device) override
    {
        links.push_back("-" + device.getName());
        return StorageDeviceManager::removeLink(device);
    }
};

} // namespace

TEST(StorageDevice, ManagerAddsReplacesRemovesAndRelabels)
{
    WatchedManager manager("/storage/");
    // The internal device is there from the start, at index 0, without any addDevice. It is not
    // removable, and relabelling it does nothing.
    ASSERT_EQ(manager.getDeviceSum(), 1);
    const StorageDevice* internal = manager.getDevice(0);
    EXPECT_EQ(internal->getName(), "internal");
    EXPECT_EQ(internal->getDevice(), "/dev/mtdblock7");
    EXPECT_STREQ(internal->getMountPoint(), "/storage/internal");
    EXPECT_FALSE(internal->isRemovable());
    EXPECT_EQ(manager.relabelDevice("/dev/mtdblock7", "NEW"), ContRes_DoNothing);
    EXPECT_EQ(manager.getDevice(0)->getName(), "internal");
    // An index past the end gives null, so a loop over the devices may test the pointer.
    EXPECT_EQ(manager.getDevice(1), nullptr);

    EXPECT_EQ(manager.addDevice("/dev/sdb1", "/media/sdb1", "vfat", "ONE"), ContRes_Success);
    // The same node again replaces the device: new name, new link.
    EXPECT_EQ(manager.addDevice("/dev/sdb1", "/media/sdb1", "vfat", "TWO"), ContRes_Success);
    // Still two, the internal device and one "/dev/sdb1": the device node is the key, not the
    // label or the name.
    EXPECT_EQ(manager.getDeviceSum(), 2);
    EXPECT_EQ(manager.findDevice("/dev/sdb1")->getName(), "TWO_sdb1");
    EXPECT_EQ(manager.findDeviceByName("ONE_sdb1"), nullptr);
    // Relabelling trims the label as the constructor does, so "THREE " gives "THREE_sdb1".
    EXPECT_EQ(manager.relabelDevice("/dev/sdb1", "THREE "), ContRes_Success);
    EXPECT_NE(manager.findDeviceByName("THREE_sdb1"), nullptr);
    // The old link is removed under the old name before the new one is made, both when a device is
    // replaced and when it is relabelled. If the name changed first, the removal would look for
    // the new name and leave the old link behind.
    EXPECT_EQ(manager.links,
              (std::vector<std::string>{"+ONE_sdb1", "-ONE_sdb1", "+TWO_sdb1", "-TWO_sdb1", "+THREE_sdb1"}));

    // Unformatted: listed, never linked; a null mount point adds nothing.
    manager.links.clear();
    EXPECT_EQ(manager.addDevice("/dev/sdc1", "/media/sdc1", nullptr, nullptr), ContRes_Success);
    EXPECT_EQ(manager.relabelDevice("/dev/sdc1", "X"), ContRes_DoNothing);
    // The result says that nothing was done, yet the device known under this node is gone
    // afterwards, as the next check shows. A caller must not read this result as "the list is
    // unchanged".
    EXPECT_EQ(manager.addDevice("/dev/sdc1", nullptr, "vfat", "X"), ContRes_DoNothing);
    EXPECT_EQ(manager.findDevice("/dev/sdc1"), nullptr);
    EXPECT_EQ(manager.addDevice(nullptr, "/media/x", "vfat", "X"), ContRes_DoNothing);
    // The one entry comes from dropping the unformatted device: its removal is asked for even
    // though no link was requested when it was added. The refused relabel and the null device node
    // add no entry.
    EXPECT_EQ(manager.links, (std::vector<std::string>{"-unformatted device (sdc1)"}));

    // A second removal of the same node finds nothing and says so without failing, so a repeated
    // disconnect does no harm to the list.
    EXPECT_EQ(manager.removeDevice("/dev/sdb1"), ContRes_Success);
    EXPECT_EQ(manager.removeDevice("/dev/sdb1"), ContRes_DoNothing);
    EXPECT_EQ(manager.getDeviceNames(), std::vector<std::string>{"internal"});
}

TEST(StorageDevice, ManagerAppliesDeviceChanges)
{
    StorageDeviceManager manager("/storage/");
    using Line = StorageDeviceManager::LogLine;
    manager.apply(Line{"connect", "/dev/sda1", "/media/sda1", "vfat", "STICK"});
    // A log line has empty strings where addDevice takes null. An empty file system therefore
    // lists the device as unformatted.
    manager.apply(Line{"connect", "/dev/sdb1", "/media/sdb1", "", ""});
    // An empty mount point keeps the device out of the list, as a null one does in addDevice.
    manager.apply(Line{"connect", "/dev/sdc1", "", "", ""});
    EXPECT_EQ(manager.getDeviceNames(),
              (std::vector<std::string>{"internal", "STICK_sda1", "unformatted device (sdb1)"}));
    manager.apply(Line{"disconnect", "/dev/sda1", "", "", ""});
    // Disconnecting needs just the device node, and a node that is not known changes nothing.
    manager.apply(Line{"disconnect", "/dev/none", "", "", ""});
    EXPECT_EQ(manager.getDeviceNames(), (std::vector<std::string>{"internal", "unformatted device (sdb1)"}));
}

TEST(StorageDevice, LinksAreMadeOnlyForSafeNamesAndRemovedOnlyWhenLinks)
{
    // A link name has to be a single component: these would stand for the link directory itself,
    // its parent, or a place in some other directory.
    for (const char* name : {"", ".", "..", "a/b", "../up"})
        EXPECT_FALSE(StorageDeviceManager::isLinkName(name)) << name;
    EXPECT_TRUE(StorageDeviceManager::isLinkName("ABC_sdb1"));
    // A label with a slash names a device that gets no link, and whose
    // removal touches nothing.
    DiskRoot disk;
    // The slash at the end matters because the link's name is appended directly to this text.
    const std::string links = disk.path + "/";
    std::filesystem::create_directories(links + "X");
    std::ofstream(links + "X/sdb1") << "user data";
    // Has exactly the name that the label "ABC" on "/media/sdb1" produces, so it stands where the
    // device's link would go.
    std::ofstream(links + "ABC_sdb1") << "a file the user made";
    {
        StorageDeviceManager manager(links.c_str());
        manager.addDevice("/dev/sdb1", "/media/sdb1", "vfat", "X/");
        manager.removeDevice("/dev/sdb1");
        // A file of the device's name is no link: it stays.
        manager.addDevice("/dev/sdb1", "/media/sdb1", "vfat", "ABC");
        manager.removeDevice("/dev/sdb1");
        EXPECT_TRUE(std::filesystem::is_regular_file(links + "X/sdb1"));
        EXPECT_TRUE(std::filesystem::is_regular_file(links + "ABC_sdb1"));

        // A real link of the name goes, with the device.
        std::filesystem::remove(links + "ABC_sdb1");
        // The link leads to a directory that holds a file, so the last check can show that
        // removing the device takes the link and nothing behind it.
        std::filesystem::create_directory_symlink(disk.path + "/X", links + "ABC_sdb1");
        manager.addDevice("/dev/sdb1", "/media/sdb1", "vfat", "ABC");
        manager.removeDevice("/dev/sdb1");
        // is_symlink looks at the entry itself; a test that follows links would answer for the
        // target instead.
        EXPECT_FALSE(std::filesystem::is_symlink(links + "ABC_sdb1"));
        EXPECT_TRUE(std::filesystem::is_regular_file(links + "X/sdb1"));
    }
}

// ---------------------------------------------------------------------------
// Message receiver

namespace {

// Keeps the ids in the order they arrive instead of a mere count, so a repeated or misplaced
// update can be seen.
class CountingReceiver : public MessageReceiver {
public:
    using MessageReceiver::MessageReceiver;
    void updateMessageId(std::uint16_t id) override { ids.push_back(id); }
    std::vector<std::uint16_t> ids;
};

} // namespace

TEST(MessageReceiver, HearsEveryChangeAfterItsCreation)
{
    ContentTest::ServerFixture fixture(ContentTest::SmallCapacities);
    // Set before the receiver exists: the receiver is not told the value already in force, so its
    // list starts empty.
    fixture.server.setMessageId(5);
    CountingReceiver receiver(&fixture.manager);
    ASSERT_NE(receiver.getModelRoot(), nullptr);
    EXPECT_TRUE(receiver.ids.empty());
    fixture.server.setMessageId(2);
    fixture.server.setMessageId(2);
    fixture.server.setMessageId(1);
    // Three calls give two updates, because setting 2 while it is already 2 is no change. The list
    // is read without waiting, so the test relies on an update having arrived when setMessageId
    // returns.
    EXPECT_EQ(receiver.ids, (std::vector<std::uint16_t>{2, 1}));
}

// ---------------------------------------------------------------------------
// Storage client

class StorageClient : public ::testing::Test {
protected:
    StorageClient()
    {
        // The storage directory has to be on disk under the user root that the server is given
        // next.
        std::filesystem::create_directories(disk.path + "/user/contents/storage");
        // The server is made first because the client is expected to start in this server's
        // storage directory without being told its path.
        server = std::make_unique<ScriptedServer>(&manager, ContentTest::SmallCapacities, root + "/preset",
                                                  disk.path + "/user", true);
        client = std::make_unique<RecordingStorage>(&manager, false);
    }
    ~StorageClient() override
    {
        // The client goes before the server it talks to. Destroying the members in reverse order
        // would do the same, but this keeps the order if the fields are ever moved. The manager
        // outlives both because it is declared before them.
        client.reset();
        server.reset();
    }
    // The payload texts of the requests sent since the last call.
    std::vector<ScriptedServer::Received> sent()
    {
        // requests() gives the whole history, and seen is how much of it earlier calls have handed
        // out. With three recorded and seen at 1, the entries at 1 and 2 are returned and seen
        // becomes 3. A call therefore uses up its result: a test that needs the requests twice
        // must keep the vector.
        std::vector<ScriptedServer::Received> all = server->requests();
        std::vector<ScriptedServer::Received> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    // Decodes a single string, so it suits payloads that hold one text; from a payload of two it
    // would give the first.
    static std::string text(const std::string& bytes)
    {
        EvtSrv::MemoryHolder holder;
        std::memcpy(holder.getCurrentPointer(static_cast<std::uint32_t>(bytes.size())), bytes.data(), bytes.size());
        // Reading has to begin at the first byte, wherever taking the write pointer left the
        // position.
        holder.rewind();
        std::string out;
        EvtSrv::readString(holder, out);
        return out;
    }

    ContentTest::PortSettings settings;
    // Members are built from the top down and destroyed from the bottom up. The server and the
    // client are given the manager's address, so it must stay above them.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    DiskRoot disk;
    std::string root = ContentTest::uniqueRoot("storage-client");
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<RecordingStorage> client;
    std::size_t seen = 0;
};

TEST_F(StorageClient, StartsInTheStorageDirectory)
{
    std::string current;
    EXPECT_EQ(client->getCurrentDirectory(current), ContRes_Success);
    // The current directory is kept with a slash at the end, while the paths sent in requests have
    // none.
    EXPECT_EQ(current, disk.path + "/user/contents/storage/");
}

TEST_F(StorageClient, ChangeDirectoryNormalisesAgainstTheCurrentDirectory)
{
    // The current directory, the storage directory, and whether paths are restricted to the
    // latter.
    client->setDirectories("/s/", "/s", false);
    // Must be set before the call, since the client waits for this answer inside changeDirectory.
    server->canned = ContRes_Success;
    // Joined to "/s/" this is "/s/a/../b/./c/", which folds to "/s/b/c". That text goes to the
    // server to be checked, and the client moves there once the answer is success.
    EXPECT_EQ(client->changeDirectory("a/../b/./c/"), ContRes_Success);
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, EvtTyp_CheckDirectory);
    EXPECT_EQ(text(requests[0].bytes), "/s/b/c");
    std::string current;
    client->getCurrentDirectory(current);
    EXPECT_EQ(current, "/s/b/c/");

    // "." changes nothing and sends nothing; a failure leaves the directory.
    EXPECT_EQ(client->changeDirectory("."), ContRes_Success);
    EXPECT_TRUE(sent().empty());
    server->canned = ContRes_NotDirectory;
    EXPECT_EQ(client->changeDirectory("d"), ContRes_NotDirectory);
    // at() throws when no request arrived and so fails the test, where an index would be
    // undefined.
    EXPECT_EQ(text(sent().at(0).bytes), "/s/b/c/d");
    client->getCurrentDirectory(current);
    EXPECT_EQ(current, "/s/b/c/");
}

TEST_F(StorageClient, ConvertPath)
{
    client->setDirectories("/s/d/", "/s", false);
    // Relative paths are joined to "/s/d/" and then folded: "a/b/../../c" gives "/s/d/c", and an
    // empty path gives the current directory. Without restriction "../x" may leave the current
    // directory. "/../x", which climbs above the root, and "C:/../x" come back as they were given
    // and still succeed, unlike in StoragePath::normalize, which refuses the former.
    const struct {
        const char* path;
        const char* out;
    } cases[] = {
        {"x", "/s/d/x"},        {"../x", "/s/x"}, {"/abs//y/", "/abs/y"},    {"/a/b/..", "/a"},  {"/a/./b/.", "/a/b"},
        {"C:/../x", "C:/../x"}, {"", "/s/d"},     {"a/b/../../c", "/s/d/c"}, {"/../x", "/../x"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(client->convertPath(c.path, out), ContRes_Success) << c.path;
        EXPECT_EQ(out, c.out) << c.path;
    }
    // Restricted: whole components of the storage directory only.
    client->setDirectories("/s/", "/s", true);
    // Folding comes before the comparison: "/s/../etc" begins with the storage directory but folds
    // to "/etc", and "../x" from "/s/" folds to "/x".
    for (const char* refused : {"/sx/a", "/", "../x", "/s/../etc"}) {
        std::string out = "unchanged";
        EXPECT_EQ(client->convertPath(refused, out), ContRes_IllegalFileName) << refused;
        EXPECT_EQ(out, "unchanged");
    }
    std::string out;
    // The storage directory itself is accepted under restriction.
    EXPECT_EQ(client->convertPath("/s", out), ContRes_Success);
    EXPECT_EQ(client->convertPath("a", out), ContRes_Success);
    EXPECT_EQ(out, "/s/a");
}

TEST_F(StorageClient, ArgumentChecksAnswerBeforeSending)
{
    std::uint32_t projectId = 7;
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::vector<_ContentListElement> contents;
    const std::uint32_t Void = ProjectId_Void;
    // The calls run while this table is being built, so they have all been made when the loop
    // starts, and the check for sent requests after it covers every row. A missing path answers
    // with the illegal file name, other missing arguments with the invalid parameter. This form of
    // openProject returns the project id itself, so its failure is the void id.
    const struct {
        const char* what;
        std::uint32_t result;
        std::uint32_t expected;
    } cases[] = {
        {"shares null", client->requestSharedDirectoryList("h", nullptr, "p"), ContRes_InvalidParameter},
        {"mount null", client->mountSharedDirectory("h", "s", "u", nullptr), ContRes_InvalidParameter},
        {"remount null", client->remountSharedDirectory(nullptr), ContRes_InvalidParameter},
        {"unmount null", client->unmountSharedDirectory(nullptr, "s"), ContRes_InvalidParameter},
        {"capacity null", client->getStorageDeviceCapacity(nullptr, total, used), ContRes_InvalidParameter},
        {"format null", client->formatStorageDevice("d", "l", nullptr), ContRes_InvalidParameter},
        {"cd null", client->changeDirectory(nullptr), ContRes_IllegalFileName},
        {"mkdir .", client->makeDirectory(".", 0755), ContRes_IllegalFileName},
        {"mkdir ..", client->makeDirectory("..", 0755), ContRes_IllegalFileName},
        {"rmdir .", client->removeDirectory("."), ContRes_IllegalFileName},
        {"rename null", client->renameDirectory("a", nullptr), ContRes_IllegalFileName},
        {"remove null", client->removeProject(nullptr), ContRes_IllegalFileName},
        {"copy null", client->copyProject(nullptr, "b"), ContRes_IllegalFileName},
        {"open null", client->openProject(nullptr), Void},
        {"contents void", client->requestContentsList(Void, ContType_Voice, contents), ContRes_InvalidParameter},
        {"load void", client->loadContent(Void, LoadType_Voice, 0, 0), ContRes_InvalidParameter},
        {"load all to one", client->loadContent(1, LoadType_Voice, ContentNumber_All, 3), ContRes_InvalidParameter},
        {"load bank to 5", client->loadContent(1, LoadType_Voice, ContentNumber_Bank2, 5), ContRes_InvalidParameter},
        {"load drum to bank", client->loadContent(1, LoadType_Voice, ContentNumber_BankDrum, ContentNumber_Bank1),
         ContRes_InvalidParameter},
        {"cancel load void", client->cancelLoadContent(Void), ContRes_InvalidParameter},
        {"close void", client->closeProject(Void), ContRes_InvalidParameter},
        {"cancel save void", client->cancelSaveContent(Void), ContRes_InvalidParameter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_TRUE(sent().empty());

    // Generic loads take types 7, 8, 12 and 13, generic saves 7 to 10; the
    // project id is void whatever happens.
    for (std::uint32_t type : {1u, 9u, 11u, 14u}) {
        // Set again in each round, so that a void id afterwards was written by this very call and
        // not by the one before.
        projectId = 7;
        EXPECT_EQ(client->loadGenericFormat("x.mid", static_cast<_LoadType>(type), projectId, 0, 0, 0),
                  ContRes_InvalidParameter)
            << type;
        EXPECT_EQ(projectId, Void);
    }
    for (std::uint32_t type : {6u, 11u}) {
        projectId = 7;
        EXPECT_EQ(client->saveGenericFormat("x.mid", static_cast<_SaveType>(type), projectId, 0, 0),
                  ContRes_InvalidParameter);
        EXPECT_EQ(projectId, Void);
    }
    projectId = 7;
    // The type is a permitted one here, so the missing path alone decides the result.
    EXPECT_EQ(client->loadGenericFormat(nullptr, LoadType_Song, projectId, 0, 0, 0), ContRes_IllegalFileName);
    EXPECT_EQ(projectId, Void);
    EXPECT_TRUE(sent().empty());

    // Pairs that pass are sent.
    server->canned = ContRes_Success;
    // Source and destination have to be of one kind: bank to bank, all to all, or a single number
    // to a single number. The refused rows above mix them, as in a bank to number 5, or pair the
    // drum bank with a normal one.
    EXPECT_EQ(client->loadContent(1, LoadType_Voice, ContentNumber_Bank2, ContentNumber_Bank4), ContRes_Success);
    EXPECT_EQ(client->loadContent(1, LoadType_Voice, ContentNumber_All, ContentNumber_All), ContRes_Success);
    EXPECT_EQ(client->loadContent(1, LoadType_Voice, 3, 9), ContRes_Success);
    EXPECT_EQ(sent().size(), 3u);
}

TEST_F(StorageClient, EachOperationSendsItsRequestFormAndReadsItsAnswer)
{
    // The server only records and answers every waiting request with one
    // word: operations answered by a result return it, those answered by a
    // longer reply find it broken, and those that do not wait return the
    // send's success.
    client->setDirectories("/s/d/", "/s", false);
    server->recordOnly = true;
    // A failure different from the one for a broken reply, so a result passed on from the server
    // can be told from one the client produced while decoding.
    server->canned = ContRes_WriteError;
    const std::uint32_t Answered = ContRes_WriteError;
    const std::uint32_t Broken = ContRes_InvalidParameter;
    const std::uint32_t Sent = EvtSrv::EvtRes_Success;
    // The expected bytes come from the same encoder the requests are defined with. The comparison
    // therefore covers the choice of structure and the values and order of its fields, not the
    // encoding itself. The size is passed along because payloads may contain zero bytes.
    const auto bytes = [](const auto& payload) {
        EvtSrv::MemoryHolder holder;
        Request::encode(holder, payload);
        return std::string(reinterpret_cast<const char*>(holder.getPointer()), holder.getSize());
    };
    std::uint32_t projectId = 7;
    std::uint64_t total = 1;
    std::uint64_t used = 2;
    std::vector<std::string> names{"kept"};
    std::vector<_FileListElement> files;
    std::vector<_ContentListElement> contents;
    // The calls are kept as functions and not made here, because the requests of each must be
    // collected before the next one runs. Paths are expected already converted against "/s/d/":
    // "../x" becomes "/s/x", and a null path for the file list means the current directory.
    // "hosts" is a special case: it waits for its answer but returns the success of the send.
    const struct {
        const char* what;
        std::function<std::uint32_t()> call;
        std::uint32_t type;
        std::string payload;
        bool waits;
        std::uint32_t result;
    } cases[] = {
        {"hosts", [&] { return client->requestHostList(); }, EvtTyp_RequestHostList, "", true, Sent},
        {"remount", [&] { return client->remountSharedDirectory("m"); }, EvtTyp_RemountSharedDirectory,
         bytes(Request::Text{"m"}), true, Answered},
        {"remount all", [&] { return client->remountAllSharedDirectory(); }, EvtTyp_RemountAllSharedDirectory, "", true,
         Answered},
        {"unmount", [&] { return client->unmountSharedDirectory("h", "s"); }, EvtTyp_UnmountSharedDirectory,
         bytes(Request::TwoTexts{"h", "s"}), false, Sent},
        {"unmount all", [&] { return client->unmountAllSharedDirectory(); }, EvtTyp_UnmountAllSharedDirectory, "", true,
         Answered},
        {"network", [&] { return client->reflectNetworkSetup(); }, EvtTyp_ReflectNetworkSetup,
         bytes(Request::Flag{false}), false, Sent},
        {"devices", [&] { return client->requestStorageDeviceList(names); }, EvtTyp_RequestStorageDeviceList, "", true,
         Broken},
        {"capacity", [&] { return client->getStorageDeviceCapacity("dev", total, used); },
         EvtTyp_GetStorageDeviceCapacity, bytes(Request::Text{"dev"}), true, Broken},
        {"format", [&] { return client->formatStorageDevice("dev", "VOL", "x"); }, EvtTyp_FormatStorageDevice,
         bytes(Request::FormatStorageDevice{"dev", "VOL", "x"}), true, Answered},
        {"cd", [&] { return client->changeDirectory("x"); }, EvtTyp_CheckDirectory, bytes(Request::Text{"/s/d/x"}),
         true, Answered},
        {"list", [&] { return client->getFileList(files, "../x"); }, EvtTyp_RequestFileList,
         bytes(Request::Text{"/s/x"}), true, Broken},
        {"list current", [&] { return client->getFileList(files, nullptr); }, EvtTyp_RequestFileList,
         bytes(Request::Text{"/s/d"}), true, Broken},
        {"mkdir", [&] { return client->makeDirectory("x", 0750); }, EvtTyp_MakeDirectory,
         bytes(Request::MakeDirectory{"/s/d/x", 0750}), true, Answered},
        {"rmdir", [&] { return client->removeDirectory("x"); }, EvtTyp_RemoveDirectory, bytes(Request::Text{"/s/d/x"}),
         false, Sent},
        {"rename directory", [&] { return client->renameDirectory("x", "../y"); }, EvtTyp_RenameDirectory,
         bytes(Request::TwoTexts{"/s/d/x", "/s/y"}), true, Answered},
        {"remove project", [&] { return client->removeProject("p.Q6A"); }, EvtTyp_RemoveProject,
         bytes(Request::Text{"/s/d/p.Q6A"}), false, Sent},
        {"rename project", [&] { return client->renameProject("p.Q6A", "/t/q.Q6A"); }, EvtTyp_RenameProject,
         bytes(Request::TwoTexts{"/s/d/p.Q6A", "/t/q.Q6A"}), true, Answered},
        {"copy project", [&] { return client->copyProject("p.Q6A", "q.Q6A"); }, EvtTyp_CopyProject,
         bytes(Request::TwoTexts{"/s/d/p.Q6A", "/s/d/q.Q6A"}), false, Sent},
        {"open", [&] { return client->openProject("p.Q6A", projectId); }, EvtTyp_OpenProject,
         bytes(Request::Text{"/s/d/p.Q6A"}), true, Broken},
        {"contents", [&] { return client->requestContentsList(5, ContType_Voice, contents); },
         EvtTyp_RequestContentsList, bytes(Request::ContentsList{5, ContType_Voice}), true, Broken},
        {"load", [&] { return client->loadContent(5, LoadType_Voice, 3, 9); }, EvtTyp_LoadContent,
         bytes(Request::LoadContent{5, LoadType_Voice, 3, 9}), true, Answered},
        {"cancel load", [&] { return client->cancelLoadContent(5); }, EvtTyp_CancelLoad, bytes(Request::Number{5}),
         true, Answered},
        {"close", [&] { return client->closeProject(5); }, EvtTyp_CloseProject, bytes(Request::Number{5}), true,
         Answered},
        {"load generic", [&] { return client->loadGenericFormat("x.mid", LoadType_Song, projectId, 1, 2, 3); },
         EvtTyp_LoadGenericFormat, bytes(Request::LoadGenericFormat{"/s/d/x.mid", LoadType_Song, 1, 2, 3}), true,
         Broken},
        {"factory", [&] { return client->loadFactoryData(LoadType_All); }, EvtTyp_LoadFactoryData,
         bytes(Request::Number{LoadType_All}), false, Sent},
        {"demo", [&] { return client->loadDemoData(LoadType_All); }, EvtTyp_LoadDemoData,
         bytes(Request::Number{LoadType_All}), true, Answered},
        {"save", [&] { return client->saveContent("x.Q6A", SaveType_Voice, projectId); }, EvtTyp_SaveContent,
         bytes(Request::SaveContent{"/s/d/x.Q6A", SaveType_Voice}), true, Broken},
        {"cancel save", [&] { return client->cancelSaveContent(5); }, EvtTyp_CancelSave, bytes(Request::Number{5}),
         true, Answered},
        {"save generic", [&] { return client->saveGenericFormat("x.mid", SaveType_SongSmf, projectId, 1, 2); },
         EvtTyp_SaveGenericFormat, bytes(Request::SaveGenericFormat{"/s/d/x.mid", SaveType_SongSmf, 1, 2}), true,
         Broken},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.what;
        const auto requests = sent();
        // Exactly one request per operation. Stopping here also guards the index into the vector
        // below.
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(requests[0].type, c.type) << c.what;
        EXPECT_EQ(requests[0].bytes, c.payload) << c.what;
        EXPECT_EQ(requests[0].waited, c.waits) << c.what;
    }
    // Nothing read from a broken reply is kept.
    EXPECT_EQ(projectId, ProjectId_Void);
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(contents.empty());
    std::string current;
    client->getCurrentDirectory(current);
    // The failed "cd" left the directory alone. The rows after it depend on that too, since their
    // paths are still resolved against "/s/d/".
    EXPECT_EQ(current, "/s/d/");
}

TEST_F(StorageClient, EveryEventReachesItsNotification)
{
    // Calls receiveMain directly, with no server or port in between and no holder for a reply.
    const auto deliver = [&](std::uint32_t type, auto payload) {
        EvtSrv::MemoryHolder holder;
        Request::encode(holder, payload);
        return client->receiveMain(PortName, type, &holder, nullptr);
    };
    EXPECT_EQ(deliver(EvtTyp_LoadProgress, Request::LoadProgress{3, 500, 9, ContRes_Success}), EvtSrv::EvtRes_Success);
    deliver(EvtTyp_SaveProgress, Request::SaveProgress{4, 1000, 5});
    // This event carries no payload, so a null holder is valid and the notification still comes.
    // For the host list further down a null holder is a broken payload and leaves no note.
    EXPECT_EQ(client->receiveMain(PortName, EvtTyp_ChangedStorageDevice, nullptr, nullptr), EvtSrv::EvtRes_Success);
    deliver(EvtTyp_HostList, Request::NamesAndResult{{"a", "b"}, 1});
    deliver(EvtTyp_SharedDirectoryList, Request::NamesAndResult{{"s"}, 2});
    // Counts up so that each event carries its own number and a notification wired to the wrong
    // event shows. The third, EvtTyp_NetworkSetupFinished, carries 12 and must appear as "network
    // 12".
    std::uint32_t result = 10;
    for (std::uint32_t type : {EvtTyp_FormatFinished, EvtTyp_RemoveFinished, EvtTyp_NetworkSetupFinished,
                               EvtTyp_MountFinished, EvtTyp_UnmountFinished, EvtTyp_CopyProjectFinished})
        deliver(type, Request::Result{result++});
    // Unknown events and broken payloads are answered and ignored.
    EXPECT_EQ(deliver(99, Request::Result{1}), EvtSrv::EvtRes_Success);
    EvtSrv::MemoryHolder shortPayload;
    // One word where the load progress needs four, so decoding fails partway.
    EvtSrv::writeULong(shortPayload, 1);
    EXPECT_EQ(client->receiveMain(PortName, EvtTyp_LoadProgress, &shortPayload, nullptr), EvtSrv::EvtRes_Success);
    EXPECT_EQ(client->receiveMain(PortName, EvtTyp_HostList, nullptr, nullptr), EvtSrv::EvtRes_Success);

    // Comparing the whole list also shows that the unknown event and the broken payloads left no
    // note. The load note puts the result before the 9, the reverse of their order in the payload.
    EXPECT_EQ(client->notes(),
              (std::vector<std::string>{"load 3 500 " + std::to_string(ContRes_Success) + " 9", "save 4 1000 5",
                                        "changed", "hosts a,b,1", "shares s,2", "format 10", "remove 11", "network 12",
                                        "mount 13", "unmount 14", "copy 15"}));
}

TEST_F(StorageClient, AFailedSendIsTheResult)
{
    // A client of a manager without any server.
    EvtSrv::EventPortManager lonely{EvtSrv::ConBehave_Default};
    // Declared after its manager and so destroyed before it. The fixture's server belongs to
    // another manager and cannot answer this client.
    RecordingStorage alone(&lonely, false);
    std::uint32_t projectId = 3;
    std::vector<std::string> names;
    EXPECT_NE(alone.requestHostList(), EvtSrv::EvtRes_Success);
    EXPECT_NE(alone.requestStorageDeviceList(names), EvtSrv::EvtRes_Success);
    EXPECT_NE(alone.openProject("/x.Q6A", projectId), ContRes_Success);
    // The id is void even though no answer came, so the 3 from before the call cannot be mistaken
    // for an open project.
    EXPECT_EQ(projectId, ProjectId_Void);
    EXPECT_TRUE(names.empty());
    // Without a content server in the process no password can be handed
    // over.
    EXPECT_EQ(alone.requestSharedDirectoryList("h", "u", "p"), ContRes_LoginFailure);
    // The arguments are complete here; a null password is refused earlier, with the invalid
    // parameter.
    EXPECT_EQ(alone.mountSharedDirectory("h", "s", "u", "p"), ContRes_LoginFailure);
}
