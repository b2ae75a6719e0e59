/*
 * Exercises ContentStore, which serves paths below its table roots from the file table and other
 * paths from the disk. Table entries are prepared and read back through File, disk files through
 * DiskDirectory, so the store's work is checked by a second route. The file table is not emptied
 * between tests; those that fill it work below a root from uniqueRoot. The last test leaves the
 * store aside and checks how the server adds up file sizes on disk.
 */
#include "content/ContentStore.h"
#include "content/File.h"
#include "content/Interface.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

// An earlier entry is removed first, so a test can put the same path twice; the result of remove
// is ignored because there may be none. A failing ASSERT leaves this helper, not the calling test.
void putFile(const std::string& path, const std::string& bytes)
{
    File::remove(path.c_str());
    ASSERT_TRUE(File::setFile(path.c_str(), bytes.data(), bytes.size()));
}

std::string tableText(const std::string& path)
{
    File file(path.c_str(), OpenMode_Read);
    // The text gets its full length beforehand because fread writes into its existing characters.
    std::string text(File::filesize(path.c_str()), '\0');
    file.fread(text.data(), 1, text.size());
    return text;
}

// A scratch directory on disk, removed with everything in it.
class DiskDirectory {
public:
    DiskDirectory()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable array. The result
        // points into that array, and path takes a copy before the array goes out of scope.
        char pattern[] = "/tmp/content-store-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    // rm removes symbolic links themselves and does not enter them, so links that form a loop or
    // lead outside do no harm here.
    ~DiskDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
    // A copy would remove the directory while the other object still uses it.
    DiskDirectory(const DiskDirectory&) = delete;
    DiskDirectory& operator=(const DiskDirectory&) = delete;

    void write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the bytes can be read by
        // the next call. A subdirectory in name must already exist.
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    }
    // A missing file gives an empty string, the same as an empty file.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Absolute and without a trailing slash; callers add the separator.
    std::string path;
};

} // namespace

TEST(ContentStore, RootsAreWholePathComponents)
{
    // The second list takes directories back out of the table. "storage/a.Q6A" lies below a table
    // root but also below the exception, so it belongs to the disk; "storagex/a" merely shares its
    // first letters and stays in the table.
    const ContentStore store({"/u/contents/current/", "/p/contents"}, {"/u/contents/current/storage/"});
    const struct {
        const char* path;
        bool table;
    } cases[] = {
        {"/u/contents/current/voice/1.vce", true},
        {"/u/contents/current/", true},
        {"/u/contents/current", true},
        {"/u/contents/currentx/voice.vce", false},
        {"/u/contents/curren", false},
        {"/p/contents/waveform.cfg", true},
        {"/p/contentsx", false},
        {"/u/contents/current/storage/a.Q6A", false},
        {"/u/contents/current/storage", false},
        {"/u/contents/current/storagex/a", true},
        {"relative/path", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.isTablePath(c.path), c.table) << c.path;
}

// The table holds files alone: a directory is inferred from entries whose path continues after its
// slash, so it needs no creation or removal.
TEST(ContentStore, TableDirectoriesExistWhileEntriesLieBelowThem)
{
    const std::string root = ContentTest::uniqueRoot("store") + "/";
    const ContentStore store({root});
    ContentStore::Status status;
    EXPECT_EQ(store.stat(root + "voice", status), ContRes_StatError);

    putFile(root + "voice/3F0900-Voice.vce", "abc");
    putFile(root + "voice/undo/3F0901-Voice.vce", "de");
    // Shares the letters "voice" with the directory but is not below "voice/", so it must show up
    // as a file beside it.
    putFile(root + "voice.cfg", "f");
    ASSERT_EQ(store.stat(root + "voice", status), ContRes_Success);
    EXPECT_TRUE(status.isDirectory());
    ASSERT_EQ(store.stat(root + "voice/", status), ContRes_Success);
    EXPECT_TRUE(status.isDirectory());
    ASSERT_EQ(store.lstat(root + "voice/3F0900-Voice.vce", status), ContRes_Success);
    EXPECT_TRUE(status.isRegular());
    EXPECT_EQ(status.size, 3u);
    // The start of an entry's name is neither a file nor a directory, since no slash follows it.
    EXPECT_EQ(store.stat(root + "voice/3F0900", status), ContRes_StatError);

    std::vector<std::string> names;
    ASSERT_EQ(store.list(root + "voice/", names), ContRes_Success);
    // Just the direct children are named, in sorted order; the file inside undo does not appear.
    EXPECT_EQ(names, (std::vector<std::string>{"3F0900-Voice.vce", "undo"}));
    // names still holds the previous result, so this also shows that list replaces its contents.
    ASSERT_EQ(store.list(root, names), ContRes_Success);
    EXPECT_EQ(names, (std::vector<std::string>{"voice", "voice.cfg"}));
    EXPECT_EQ(store.list(root + "song/", names), ContRes_OpenError);
    EXPECT_TRUE(names.empty());

    // The last entry gone, the directory is gone.
    ASSERT_EQ(store.remove(root + "voice/undo/3F0901-Voice.vce"), ContRes_Success);
    EXPECT_EQ(store.stat(root + "voice/undo", status), ContRes_StatError);
}

TEST(ContentStore, TableCopiesAndRenamesReplaceTheirTarget)
{
    const std::string root = ContentTest::uniqueRoot("store") + "/";
    const ContentStore store({root});
    putFile(root + "a", "first");
    putFile(root + "b", "second");

    ASSERT_EQ(store.copy(root + "a", root + "b"), ContRes_Success);
    EXPECT_EQ(tableText(root + "b"), "first");
    EXPECT_EQ(tableText(root + "a"), "first");
    // Source and target are the same entry; this counts as success.
    EXPECT_EQ(store.copy(root + "a", root + "a"), ContRes_Success);
    // The source is checked before the target is touched, so b keeps its text.
    EXPECT_EQ(store.copy(root + "missing", root + "b"), ContRes_OpenError);
    EXPECT_EQ(tableText(root + "b"), "first");

    putFile(root + "c", "third");
    ASSERT_EQ(store.rename(root + "c", root + "b"), ContRes_Success);
    EXPECT_EQ(tableText(root + "b"), "third");
    EXPECT_FALSE(File::exists((root + "c").c_str()));
    EXPECT_EQ(store.rename(root + "c", root + "b"), ContRes_RenameError);
    EXPECT_EQ(tableText(root + "b"), "third");
    // A rename does not cross from the table to the disk; a copy does, as the next test shows.
    EXPECT_EQ(store.rename(root + "b", "/tmp/elsewhere"), ContRes_RenameError);
}

TEST(ContentStore, CopiesCrossBetweenTableAndDisk)
{
    const std::string root = ContentTest::uniqueRoot("store") + "/";
    DiskDirectory disk;
    const ContentStore store({root});
    putFile(root + "voice.cfg", "catalogue");

    ASSERT_EQ(store.copy(root + "voice.cfg", disk.path + "/backup.cfg"), ContRes_Success);
    EXPECT_EQ(disk.read("backup.cfg"), "catalogue");
    disk.write("user.bin", "from disk");
    ASSERT_EQ(store.copy(disk.path + "/user.bin", root + "voice.cfg"), ContRes_Success);
    EXPECT_EQ(tableText(root + "voice.cfg"), "from disk");
    // No entry with the suffix .copy may stay beside the target, where a listing would pick it up.
    EXPECT_FALSE(File::exists((root + "voice.cfg.copy").c_str()));
    EXPECT_EQ(store.copy(disk.path + "/missing", root + "voice.cfg"), ContRes_OpenError);
    EXPECT_EQ(tableText(root + "voice.cfg"), "from disk");

    ContentStore::Status status;
    ASSERT_EQ(store.stat(disk.path + "/user.bin", status), ContRes_Success);
    EXPECT_TRUE(status.isRegular());
    EXPECT_EQ(status.size, 9u);
    std::vector<std::string> names;
    ASSERT_EQ(store.list(disk.path, names), ContRes_Success);
    EXPECT_EQ(names, (std::vector<std::string>{"backup.cfg", "user.bin"}));
}

TEST(ContentStore, DiskWalksNeverFollowSymbolicLinks)
{
    DiskDirectory disk;
    ContentTest::ServerFixture fixture(ContentTest::SmallCapacities);
    // 600 bytes: 1024 aligned. A link to the directory itself and one to a
    // large file outside add nothing.
    ::mkdir((disk.path + "/tree").c_str(), 0700);
    disk.write("tree/a.bin", std::string(600, 'a'));
    disk.write("big.bin", std::string(5000, 'b'));
    // Without this assertion a failed symlink call would let the test pass with nothing to follow.
    ASSERT_EQ(::symlink((disk.path + "/tree").c_str(), (disk.path + "/tree/loop").c_str()), 0);
    ASSERT_EQ(::symlink((disk.path + "/big.bin").c_str(), (disk.path + "/tree/big").c_str()), 0);
    // The result counts units of 1024 bytes: 600 is rounded up to 1024, giving 1. Following the
    // link to big.bin would add 5120 bytes, giving 6.
    EXPECT_EQ(fixture.server.getContentsFileSize(disk.path + "/tree/"), 1u);
    // The directory argument itself as a link is no directory to walk.
    ASSERT_EQ(::symlink((disk.path + "/tree").c_str(), (disk.path + "/linked").c_str()), 0);
    // A trailing slash makes the system resolve a link even for lstat, so the walk has to examine
    // the name without it to get 0.
    EXPECT_EQ(fixture.server.getContentsFileSize(disk.path + "/linked/"), 0u);
}
