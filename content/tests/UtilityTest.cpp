/*
 * Pins down the file helpers, the network path tokens and the storage area checks by their results
 * and by what they leave on disk. The disk tests share a fixture that makes a private folder
 * before each test and removes it afterwards, and they build and inspect files with plain system
 * calls and streams, so the helpers are not checked against themselves. Failures get as much
 * attention as successes: a refused operation must return its own error code and leave source,
 * destination and folder listing as they were. One test runs a disabled companion in a child
 * process, because it needs a memory limit that the parent must not have.
 */
#include "content/Utility.h"
#include "content/Data.h"
#include "content/StoragePath.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace ContSrv;

namespace {

// A private folder under the temporary directory, removed afterwards.
class Disk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset and an empty TMPDIR both fall back to /tmp; an empty one would otherwise put
        // the folder directly below the root.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/content-utility-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // mkdtemp has replaced the X characters inside pattern, so it now holds the real folder
        // name.
        m_dir = pattern;
    }

    void TearDown() override
    {
        // The quotes keep a path with spaces together as one argument.
        const std::string command = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next call looks at it.
    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // A file that cannot be opened reads as an empty string, just like an empty file, so tests
    // that care whether a file exists use access as well.
    static std::string get(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string m_dir;
};

} // namespace

// A bare name such as "a" counts as not relative, while "data/x" does, so a false answer does not
// mean the path is absolute.
TEST(Utility, RelativePaths)
{
    const struct {
        const char* path;
        bool relative;
    } cases[] = {
        {"C:\\x", false}, {"data/x", true}, {"/x", false}, {"/", false}, {"a", false}, {"", false}, {nullptr, false},
    };
    // Streaming a null char pointer is not allowed, so the message for the null case needs a text
    // of its own.
    for (const auto& c : cases)
        EXPECT_EQ(Utility::isRelativePath(c.path), c.relative) << (c.path ? c.path : "(null)");
}

TEST(Utility, FixedAnswers)
{
    // The ids are constants and do not depend on the user who runs the test.
    EXPECT_EQ(Utility::getuid(), 1000);
    EXPECT_EQ(Utility::getgid(), 1000);
    EXPECT_EQ(Utility::getError(ContRes_StatError), ContRes_StatError);
    EXPECT_EQ(Utility::smbmount("a", "b", nullptr), ContRes_MountError);
    EXPECT_EQ(Utility::umount("b"), ContRes_MountError);
    EXPECT_EQ(Utility::symlink("a", "b"), ContRes_SymlinkError);
}

// A token is "__smb" followed by four fields, each preceded by the same capital letter as
// separator. The letter must not occur in the fields, which is why parse can split on it without
// any escaping.
TEST(Netpath, GenerateParseAndDisplay)
{
    std::string token;
    EXPECT_EQ(Netpath::generate("one", "two", "three", "four", token), 0);
    // No field contains a capital A, so A is the separator.
    EXPECT_EQ(token, "__smbAoneAtwoAthreeAfour");

    std::string f1, f2, f3, f4;
    EXPECT_EQ(Netpath::parse(token.c_str(), f1, f2, f3, f4), 0);
    EXPECT_EQ(f1 + "|" + f2 + "|" + f3 + "|" + f4, "one|two|three|four");

    std::string shown;
    EXPECT_EQ(Netpath::to_dispstr(("mnt/" + token).c_str(), shown), 0);
    // For display the leading path stays, and the token shrinks to its third and fourth fields
    // joined by an underscore.
    EXPECT_EQ(shown, "mnt/three_four");

    std::string second;
    EXPECT_EQ(Netpath::generate("HOST-A", "Share B", "x", "", second), 0);
    // A occurs in "HOST-A" and B in "Share B", so the separator moves on to C. The empty fourth
    // field leaves a closing C with nothing after it, and parse below gives it back as an empty
    // string.
    EXPECT_EQ(second, "__smbCHOST-ACShare BCxC");
    EXPECT_EQ(Netpath::parse(("/mnt/" + second).c_str(), f1, f2, f3, f4), 0);
    EXPECT_EQ(f1 + "|" + f2 + "|" + f3 + "|" + f4, "HOST-A|Share B|x|");
}

TEST(Netpath, Refusals)
{
    std::string out = "kept";
    // The first two fields together use all 26 capital letters, so no separator is left; generate
    // fails and leaves the output string alone.
    EXPECT_EQ(Netpath::generate("ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "", "", out), -1);
    EXPECT_EQ(out, "kept");

    std::string f1, f2, f3, f4;
    // A separator with one field instead of four is refused, and the first field is not handed out
    // although it could be read.
    EXPECT_EQ(Netpath::parse("__smbAx", f1, f2, f3, f4), -1);
    EXPECT_EQ(f1, "");
    EXPECT_EQ(Netpath::parse("__smb", f1, f2, f3, f4), -1);
    EXPECT_EQ(Netpath::parse("plain/path", f1, f2, f3, f4), -1);
    EXPECT_EQ(Netpath::parse(nullptr, f1, f2, f3, f4), -1);
    EXPECT_EQ(Netpath::is_netpath(nullptr), 0);
    // The check is for non-zero, not for 1: callers should treat the result as a truth value.
    EXPECT_NE(Netpath::is_netpath("x/__smbAaAbAcAd"), 0);

    std::string shown;
    // The return value tells whether the marker was found, not whether the token could be split.
    // Without a marker it is -1, with a broken token it is 0, and in both cases the output
    // receives the input unchanged.
    EXPECT_EQ(Netpath::to_dispstr("plain/path", shown), -1);
    EXPECT_EQ(shown, "plain/path");
    EXPECT_EQ(Netpath::to_dispstr("m/__smbAx", shown), 0);
    EXPECT_EQ(shown, "m/__smbAx");
    EXPECT_EQ(Netpath::to_dispstr("", shown), -1);
}

TEST_F(Disk, RenameReplacesTheDestinationAtomically)
{
    put(path("new"), "new contents");
    put(path("old"), "old contents");
    EXPECT_EQ(Utility::rename(path("new").c_str(), path("old").c_str()), ContRes_Success);
    EXPECT_EQ(get(path("old")), "new contents");
    // The old name must be gone too; a copy that left the source behind would pass the content
    // check alone.
    EXPECT_NE(::access(path("new").c_str(), F_OK), 0);

    // A rename that fails leaves the destination alone.
    EXPECT_EQ(Utility::rename(path("missing").c_str(), path("old").c_str()), ContRes_RenameError);
    EXPECT_EQ(get(path("old")), "new contents");
}

TEST_F(Disk, DirectoriesAndStatus)
{
    EXPECT_EQ(Utility::mkdir(path("sub").c_str(), 0700), ContRes_Success);
    // A folder that already exists is an error here, so a caller that merely wants it to be there
    // has to allow for this code.
    EXPECT_EQ(Utility::mkdir(path("sub").c_str(), 0700), ContRes_MakeDirError);
    put(path("sub/file.Q6A"), "12345");

    struct stat status {};
    // A trailing slash on a folder is accepted, here as well as in opendir and remove further
    // down.
    EXPECT_EQ(Utility::stat((path("sub") + "/").c_str(), &status), ContRes_Success);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(Utility::stat(path("sub/file.Q6A").c_str(), &status), ContRes_Success);
    EXPECT_EQ(status.st_size, 5);
    EXPECT_EQ(Utility::stat(path("none").c_str(), &status), ContRes_StatError);
    EXPECT_EQ(Utility::stat("", &status), ContRes_StatError);

    ASSERT_EQ(::symlink(path("sub").c_str(), path("link").c_str()), 0);
    // lstat describes the link itself, while stat follows it to the folder, so the same path gives
    // two different types.
    EXPECT_EQ(Utility::lstat(path("link").c_str(), &status), ContRes_Success);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Utility::stat(path("link").c_str(), &status), ContRes_Success);
    EXPECT_TRUE(S_ISDIR(status.st_mode));

    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = Utility::opendir((path("sub") + "/").c_str(), result);
    ASSERT_NE(dir, nullptr);
    std::set<std::string> names;
    // Entries come in no promised order, hence the set. The dot entries are delivered as well, so
    // a caller that walks a folder must skip them itself.
    while (Utility::dirent* entry = Utility::readdir(dir))
        names.insert(entry->d_name);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "file.Q6A"}));
    // Reading on after the end keeps giving null instead of starting over.
    EXPECT_EQ(Utility::readdir(dir), nullptr);
    EXPECT_EQ(Utility::closedir(dir), ContRes_Success);
    EXPECT_EQ(result, ContRes_Success);

    EXPECT_EQ(Utility::opendir("", result), nullptr);
    EXPECT_EQ(result, ContRes_OpenError);
    // Reset because the previous failure left the same code behind; without this the next check
    // would pass even if opendir set nothing.
    result = ContRes_Success;
    EXPECT_EQ(Utility::opendir(path("none").c_str(), result), nullptr);
    EXPECT_EQ(result, ContRes_OpenError);
    // Null is tolerated by both calls: reading yields no entry and closing yields an error code,
    // so a failed opendir needs no special path.
    EXPECT_EQ(Utility::readdir(nullptr), nullptr);
    EXPECT_EQ(Utility::closedir(nullptr), ContRes_CloseError);

    EXPECT_EQ(Utility::chmod((path("sub/file.Q6A")).c_str(), 0600), ContRes_Success);
    EXPECT_EQ(Utility::remove(path("sub").c_str()), ContRes_RemoveError); // not empty
    // The same call removes files and folders, but a folder has to be empty, so the file goes
    // first.
    EXPECT_EQ(Utility::remove(path("sub/file.Q6A").c_str()), ContRes_Success);
    EXPECT_EQ(Utility::remove((path("sub") + "/").c_str()), ContRes_Success);
    EXPECT_NE(::access(path("sub").c_str(), F_OK), 0);
}

TEST_F(Disk, CopyNeverLosesTheDestination)
{
    std::string big(10000, '\0');
    // The factor 7 shares no divisor with 256, so every byte value occurs, zero and those above
    // 127 included, and the pattern repeats only after 256 bytes. Index 37 gives 259, stored as 3.
    // Text handling or a stop at a zero byte would show up in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    put(path("source"), big);
    EXPECT_EQ(Utility::copy(path("source").c_str(), path("copy").c_str()), ContRes_Success);
    EXPECT_EQ(get(path("copy")), big);

    // Onto itself: nothing is truncated.
    EXPECT_EQ(Utility::copy(path("source").c_str(), path("source").c_str()), ContRes_Success);
    EXPECT_EQ(get(path("source")), big);

    // An unreadable source leaves an existing destination as it was.
    put(path("kept"), "precious");
    EXPECT_EQ(Utility::copy(path("missing").c_str(), path("kept").c_str()), ContRes_OpenError);
    EXPECT_EQ(get(path("kept")), "precious");

    // Only a regular file is copied: a pipe without a writer neither holds
    // the copy up nor empties the destination; a folder is refused too.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The second name resolves to the test's own folder, which stands for a source that exists but
    // is not a regular file.
    for (const char* source : {"pipe", "."}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(Utility::copy(path(source).c_str(), path("kept").c_str()), ContRes_OpenError);
        EXPECT_EQ(get(path("kept")), "precious");
    }

    // A destination folder that does not exist: nothing is written.
    EXPECT_EQ(Utility::copy(path("source").c_str(), path("none/copy").c_str()), ContRes_OpenError);
}

// A copy or whole-file write replaces a regular file or fills an empty
// place, nothing else: a named pipe, a symbolic link (to a file or to
// nowhere) or a folder at the destination stays as it was.
TEST_F(Disk, ReplacementsOnlyOverRegularFiles)
{
    put(path("source"), "new");
    put(path("target"), "old");
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(path("target").c_str(), path("link").c_str()), 0);
    ASSERT_EQ(::symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    ContSrv::Data data;
    data.write("new", 3);
    for (const char* place : {"pipe", "link", "dangling", "folder"}) {
        SCOPED_TRACE(place);
        struct stat before {};
        // lstat is needed here, since stat would look through the links and fail on the dangling
        // one.
        ASSERT_EQ(::lstat(path(place).c_str(), &before), 0);
        EXPECT_EQ(Utility::copy(path("source").c_str(), path(place).c_str()), ContRes_OpenError);
        EXPECT_EQ(Utility::writeWholeFile(path(place).c_str(), data), ContRes_OpenError);
        struct stat after {};
        ASSERT_EQ(::lstat(path(place).c_str(), &after), 0);
        // The mask keeps just the file type, so a link or pipe that had been replaced by a regular
        // file is noticed, while permission bits play no part.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
    EXPECT_EQ(get(path("target")), "old");
    // Writing through the dangling link would have created this file. The count below covers the
    // six entries made above: source, target, pipe, link, dangling and folder.
    EXPECT_NE(::access(path("nowhere").c_str(), F_OK), 0);
    // No temporary stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 6);
}

// Paths inside a registered storage area are walked again at every use: a
// folder swapped for a link to elsewhere turns every operation through it
// away, while a link that stays inside the area is followed.
TEST_F(Disk, StorageAreaPathsAreWalkedAtEveryUse)
{
    const std::string storage = path("storage");
    ASSERT_EQ(::mkdir(storage.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((storage + "/inner").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("outside").c_str(), 0700), 0);
    put(path("outside/victim"), "v");
    put(storage + "/inner/file", "f");
    // Two links inside the area: "out" leads to a folder beside it and must be refused, "alias"
    // leads to a folder within it and must work.
    ASSERT_EQ(::symlink(path("outside").c_str(), (storage + "/out").c_str()), 0);
    ASSERT_EQ(::symlink((storage + "/inner").c_str(), (storage + "/alias").c_str()), 0);
    // The fixture's address serves as the key of the registration, and the same pointer takes it
    // away at the end of the test.
    StoragePath::registerArea(this, storage + "/", {});
    const std::string out = storage + "/out/";
    ContSrv::Data data;
    data.write("new", 3);
    std::string tempPath;
    int handle = -1;
    struct stat status {};
    // The initialisers run the operations, in the order listed, before the loop compares anything.
    // Rename and copy start from a valid file inside the area, so the destination alone can be the
    // reason for their refusal. Each operation reports its own usual error code rather than a
    // common one for paths that leave the area.
    const struct {
        const char* what;
        std::uint32_t result;
        std::uint32_t refused;
    } cases[] = {
        {"mkdir", Utility::mkdir((out + "made").c_str(), 0700), ContRes_MakeDirError},
        {"remove", Utility::remove((out + "victim").c_str()), ContRes_RemoveError},
        {"rename", Utility::rename((storage + "/inner/file").c_str(), (out + "moved").c_str()), ContRes_RenameError},
        {"copy", Utility::copy((storage + "/inner/file").c_str(), (out + "copy").c_str()), ContRes_OpenError},
        {"whole file", Utility::writeWholeFile((out + "whole").c_str(), data), ContRes_OpenError},
        {"export", Utility::createTemporary((out + "export").c_str(), tempPath, handle), ContRes_OpenError},
        {"read", Utility::openFile((out + "victim").c_str(), handle), ContRes_OpenError},
        {"stat", Utility::stat((out + "victim").c_str(), &status), ContRes_StatError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.refused) << c.what;
    // Looks at the outside folder itself: a refused call that still did its work would have added
    // a name or removed "victim".
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path("outside")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"victim"});
    // The refused rename must not have taken its source away.
    EXPECT_EQ(get(storage + "/inner/file"), "f");

    // Through the link inside the area, and through the pinned folder's
    // temporary file to its final name.
    EXPECT_EQ(Utility::writeWholeFile((storage + "/alias/whole").c_str(), data), ContRes_Success);
    // Written through the link and read by the direct path, which shows that both lead to the same
    // folder.
    EXPECT_EQ(get(storage + "/inner/whole"), "new");
    ASSERT_EQ(Utility::createTemporary((storage + "/inner/export").c_str(), tempPath, handle), ContRes_Success);
    // The temporary sits in the destination's own folder under a name with a leading dot, so
    // moving it to its final name stays within that folder.
    EXPECT_EQ(tempPath.rfind(storage + "/inner/.export.", 0), 0u);
    EXPECT_EQ(Utility::write(handle, 0, "xyz", 3), ContRes_Success);
    // Starts as true so that the false expected below must have been written by the call: no file
    // named "export" existed before.
    bool replaced = true;
    std::string keepPath;
    EXPECT_EQ(Utility::replaceWithTemporary(handle, tempPath.c_str(), (storage + "/inner/export").c_str(), replaced,
                                            keepPath),
              ContRes_Success);
    EXPECT_FALSE(replaced);
    // The handle is still open and must now belong to the file under the final name, so the
    // temporary itself was put in place and not a second file with the same bytes.
    EXPECT_TRUE(Utility::isFileOf(handle, (storage + "/inner/export").c_str()));
    Utility::close(handle);
    EXPECT_EQ(get(storage + "/inner/export"), "xyz");
    StoragePath::unregisterArea(this);
}

TEST_F(Disk, TemporaryFiles)
{
    // Just the folder part of this name survives: mkstemp replaces "anything.tmp" by a name of six
    // characters, which with the slash makes the folder's length plus 7.
    std::string templ = path("anything.tmp");
    const int fd = Utility::mkstemp(templ);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(templ.rfind(m_dir + "/", 0), 0u);
    EXPECT_EQ(templ.size(), m_dir.size() + 7);
    struct stat status {};
    ASSERT_EQ(::stat(templ.c_str(), &status), 0);
    // Readable and writable by the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    std::string bad = path("none/x");
    EXPECT_EQ(Utility::mkstemp(bad), -1);
    // On failure the string keeps the caller's path, so it can still be used in a message.
    EXPECT_EQ(bad, path("none/x"));
}

// A file larger than the memory the process can get is a read error, not an
// exception. The allocation limit comes from the AddressSanitizer build,
// set for a child process that reads the file.
TEST_F(Disk, FileTooLargeForMemoryIsAReadError)
{
#if defined(__SANITIZE_ADDRESS__)
    const std::string huge = path("huge.Q6A");
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The size is 2147483583 bytes, a little under 2 GiB, while the child may allocate 64 MB at a
    // time. Reading it whole must therefore fail at the allocation.
    ASSERT_EQ(::ftruncate(fd, 0x7FFFFFFF - 64), 0); // sparse: takes no disk space
    ::close(fd);
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // Inherited options are kept and the new ones appended after a colon. The first makes an
    // oversized request fail instead of ending the process, the second sets the limit.
    const std::string options =
        std::string(inherited != nullptr ? inherited : "") + ":allocator_may_return_null=1:max_allocation_size_mb=64";
    // The child is given the file's path through its environment, and its output is attached if it
    // fails, since the assertions run over there.
    const TestSupport::ChildResult child = TestSupport::runTestInChild(
        "Utility.DISABLED_ReadHugeFile", {{"ASAN_OPTIONS", options.c_str()}, {"TIRN_HUGE_FILE", huge.c_str()}});
    EXPECT_EQ(child.status, 0) << child.output;
#else
    GTEST_SKIP() << "needs the allocation limit of the AddressSanitizer build";
#endif
}

// The DISABLED_ prefix keeps this out of ordinary runs, and the check below skips it when someone
// runs the disabled tests without the parent's setup.
TEST(Utility, DISABLED_ReadHugeFile)
{
    const char* huge = std::getenv("TIRN_HUGE_FILE");
    if (!TestSupport::isTestChild() || huge == nullptr)
        GTEST_SKIP() << "runs in a child process of Disk.FileTooLargeForMemoryIsAReadError";
    // A deliberately non-null start value that is never followed; it shows that a failed read sets
    // the pointer to null.
    Data* data = reinterpret_cast<Data*>(1);
    EXPECT_EQ(Utility::readWholeFile(huge, data), ContRes_ReadError);
    EXPECT_EQ(data, nullptr);
}

TEST_F(Disk, WholeFilesReadAndReplace)
{
    Data bundle;
    // Twelve bytes, without the terminating zero, so the file must hold exactly the visible text.
    bundle.write("bundle bytes", 12);
    EXPECT_EQ(Utility::writeWholeFile(path("song.Q6A").c_str(), bundle), ContRes_Success);
    EXPECT_EQ(get(path("song.Q6A")), "bundle bytes");

    Data* read = nullptr;
    ASSERT_EQ(Utility::readWholeFile(path("song.Q6A").c_str(), read), ContRes_Success);
    ASSERT_NE(read, nullptr);
    // The result arrives ready to use: opened for reading and positioned at the start. It belongs
    // to the caller, who deletes it.
    EXPECT_EQ(read->getMode(), OpenMode_Read);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read->getData()), read->getSize()), "bundle bytes");
    EXPECT_EQ(read->tell(), 0);
    delete read;

    // The pointer still holds the deleted object's address here, so the null check also proves
    // that a failed read does not leave the old value. A missing file has its own code, distinct
    // from that of a folder, which exists but cannot be read as a file.
    EXPECT_EQ(Utility::readWholeFile(path("missing").c_str(), read), ContRes_FileNotFound);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(Utility::readWholeFile(m_dir.c_str(), read), ContRes_OpenError);

    // A replacement that cannot be written leaves no stray file behind.
    EXPECT_EQ(Utility::writeWholeFile(path("none/x.Q6A").c_str(), bundle), ContRes_OpenError);
    // Lists the folder to find leftovers: a temporary from either the successful write or the
    // failed one would appear beside the song.
    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = Utility::opendir(m_dir.c_str(), result);
    std::set<std::string> names;
    while (Utility::dirent* entry = Utility::readdir(dir))
        names.insert(entry->d_name);
    Utility::closedir(dir);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "song.Q6A"}));
}
