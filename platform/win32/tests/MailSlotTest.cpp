/*
 * Runs mail slots and named events on real socket files below a fresh TMPDIR, so that the user
 * folder, which is derived from TMPDIR, starts out missing in each test that uses it. Tests of
 * slots and events first ask for that folder and then build their path in it. Reader and writer
 * live in the same thread, which works because a full inbox makes a write return instead of block.
 */
#include "platform/win32/MailSlot.h"
#include "platform/win32/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Win32;

namespace {

// A private TMPDIR for one test, removed afterwards.
class TemporaryRoot {
public:
    TemporaryRoot()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tirn-mailslot-test-XXXXXX";
        m_root = ::mkdtemp(pattern);
        // Must come before the first getUserFolder of the test, which looks at TMPDIR.
        m_env.set("TMPDIR", m_root.c_str());
    }
    ~TemporaryRoot() { std::system(("rm -rf '" + m_root + "'").c_str()); }
    const std::string& root() const { return m_root; }

private:
    std::string m_root;
    TestSupport::ScopedEnvironment m_env;
};

std::string unique(const char* stem)
{
    return std::string(stem) + "-" + std::to_string(::getpid());
}

} // namespace

TEST(MailSlotFolder, PrivateFolderIsCreatedAndUnsafeOnesRefused)
{
    TemporaryRoot root;
    std::string folder;
    ASSERT_TRUE(getUserFolder(folder));
    EXPECT_EQ(folder, root.root() + "/tirn-" + std::to_string(::getuid()));
    struct stat status;
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    // The mask keeps the set-id and sticky bits in the comparison, and lstat above would show a
    // symlink as itself.
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_FALSE(getUserFolder(folder)) << "another mode";
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::mkdir((root.root() + "/elsewhere").c_str(), 0700), 0);
    // The target is a folder of the same user with mode 0700, so the refusal below can only come
    // from the link.
    ASSERT_EQ(::symlink((root.root() + "/elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_FALSE(getUserFolder(folder)) << "a symlink";
}

TEST(MailSlotFolder, NamesAndPaths)
{
    EXPECT_EQ(encodeFileName("Port_Cms-1"), "Port_Cms-1");
    // Letters, digits, underscore and hyphen stay. Dots and slashes are encoded, so a name cannot
    // climb out of its folder, and so is the percent sign, which keeps encoded names distinct.
    EXPECT_EQ(encodeFileName("a b/../c%"), "a%20b%2F%2E%2E%2Fc%25");
    // Bytes above 0x7F must be read as unsigned to give two hex digits.
    EXPECT_EQ(encodeFileName(std::string("\xff\x01", 2)), "%FF%01");

    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"/run/f/slot-1", true}, {"/run/f", false}, {"/run/f/", false},  {"/run/f/a/b", false},  {"/run/f/..", false},
        {"/run/fx/slot", false}, {"slot", false},   {"/run/f/.", false}, {"/run/f/../x", false},
    };
    // Inside means exactly one name directly below the folder. /run/fx/slot shares the leading
    // characters but not the separator, and the dot names are refused although they are single
    // components.
    for (const auto& c : cases)
        EXPECT_EQ(isPathInFolder(c.path, "/run/f"), c.inside) << c.path;
}

TEST(MailSlot, MessagesArriveWholeWithTheSendersUid)
{
    TemporaryRoot root;
    std::string folder;
    ASSERT_TRUE(getUserFolder(folder));
    const std::string path = folder + "/" + unique("inbox");
    MailSlot inbox;
    ASSERT_TRUE(inbox.create(path));
    EXPECT_TRUE(isMailSlotListening(path));
    std::uint32_t size = 99;
    EXPECT_EQ(inbox.getNextMessageSize(size), MailSlot::Next::Empty);

    MailSlotWriter writer;
    ASSERT_TRUE(writer.open(path));
    const std::string first(300, 'a'), second = "bc";
    ASSERT_EQ(writer.write(first.data(), first.size()), MailSlotWriter::Write::Done);
    ASSERT_EQ(writer.write(second.data(), second.size()), MailSlotWriter::Write::Done);
    ASSERT_EQ(inbox.getNextMessageSize(size), MailSlot::Next::Message);
    EXPECT_EQ(size, 300u);
    std::vector<char> buffer(16);
    long uid = -1;
    // The 284 bytes that did not fit are gone: the next message seen is the second one, with size
    // 2.
    EXPECT_EQ(inbox.read(buffer.data(), buffer.size(), uid), 300) << "a short buffer still reports the whole size";
    EXPECT_EQ(uid, static_cast<long>(::getuid()));
    ASSERT_EQ(inbox.getNextMessageSize(size), MailSlot::Next::Message);
    EXPECT_EQ(size, 2u);
    // Removes the waiting message without reading it.
    inbox.drop();
    EXPECT_EQ(inbox.getNextMessageSize(size), MailSlot::Next::Empty);
}

TEST(MailSlot, StaleFilesCountAsMissingAndAreReplaced)
{
    TemporaryRoot root;
    std::string folder;
    ASSERT_TRUE(getUserFolder(folder));
    const std::string path = folder + "/" + unique("stale");
    {
        MailSlot gone;
        ASSERT_TRUE(gone.create(path));
    }
    // The destructor of the slot has removed its file.
    EXPECT_FALSE(isMailSlotListening(path)) << "no file";
    {
        // A socket file whose owner died without removing it.
        MailSlot owner;
        ASSERT_TRUE(owner.create(path));
        // The second hard link keeps the socket file alive when the owner removes its own path.
        // Renamed back, it is a socket file without a listener.
        ASSERT_EQ(::link(path.c_str(), (path + ".kept").c_str()), 0);
    }
    ASSERT_EQ(::rename((path + ".kept").c_str(), path.c_str()), 0);
    EXPECT_FALSE(isMailSlotListening(path)) << "nobody listens";
    MailSlotWriter writer;
    EXPECT_FALSE(writer.open(path));
    MailSlot fresh;
    // A stale file in the way does not make create fail.
    EXPECT_TRUE(fresh.create(path));
    EXPECT_TRUE(isMailSlotListening(path));

    // The name alone is as long as the maximum, so folder and slash push the path over it.
    EXPECT_FALSE(fresh.create(folder + "/" + std::string(getMaximumSocketPath(), 'x'))) << "too long";
}

TEST(MailSlot, FullInboxMakesTheWriterWait)
{
    TemporaryRoot root;
    std::string folder;
    ASSERT_TRUE(getUserFolder(folder));
    const std::string path = folder + "/" + unique("full");
    MailSlot inbox;
    ASSERT_TRUE(inbox.create(path));
    MailSlotWriter writer;
    ASSERT_TRUE(writer.open(path));
    const std::string message(1000, 'm');
    MailSlotWriter::Write result = MailSlotWriter::Write::Done;
    int written = 0;
    // Stops at the first write that is not Done; the bound keeps the test finite if the inbox
    // never fills.
    for (; written < 100000 && result == MailSlotWriter::Write::Done; ++written)
        result = writer.write(message.data(), message.size());
    ASSERT_EQ(result, MailSlotWriter::Write::WouldBlock);
    Waitable* writable = writer.getWritable();
    // The writer's waitable must not report ready while the inbox is full, or a caller waiting on
    // it would spin.
    EXPECT_EQ(waitForMultipleObjects(1, &writable, 0), WaitTimeout);
    std::uint32_t size = 0;
    // Emptying the inbox is what makes the writer ready again.
    while (inbox.getNextMessageSize(size) == MailSlot::Next::Message)
        inbox.drop();
    EXPECT_EQ(waitForMultipleObjects(1, &writable, 1000), WaitObject0);
    EXPECT_EQ(writer.write(message.data(), message.size()), MailSlotWriter::Write::Done);

    const std::string huge(8 * 1024 * 1024, 'h');
    // Told apart from WouldBlock because waiting for room would not help: the inbox holds just one
    // small message here.
    EXPECT_EQ(writer.write(huge.data(), huge.size()), MailSlotWriter::Write::TooLarge);
}

TEST(NamedEvent, ManualResetEventBetweenOwnerAndOthers)
{
    TemporaryRoot root;
    std::string folder;
    ASSERT_TRUE(getUserFolder(folder));
    const std::string path = folder + "/" + unique("event");
    NamedEvent owner;
    ASSERT_TRUE(owner.create(path));
    EXPECT_FALSE(owner.isSignalled());
    NamedEvent other;
    ASSERT_TRUE(other.open(path));
    EXPECT_EQ(other.waitDescriptor(), -1) << "only the owner waits";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(other.set());
    Waitable* self = &owner;
    EXPECT_EQ(waitForMultipleObjects(1, &self, 0), WaitObject0);
    EXPECT_EQ(waitForMultipleObjects(1, &self, 0), WaitObject0) << "manual reset: stays signalled";
    // One reset must clear all three sets made above, not just one of them.
    ASSERT_TRUE(owner.reset());
    EXPECT_FALSE(owner.isSignalled());
    ASSERT_TRUE(owner.set());
    EXPECT_TRUE(owner.isSignalled());
    // Nothing resets the event between these sets, so whatever they leave behind piles up until no
    // more fits.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(other.set()) << "a full event stays set";
}
