/*
 * Checks regions by holding two views of one name, a creator's and an opener's, and comparing what
 * each sees. A failed create or open shows up as a null pointer, so the tests assert on the result
 * before touching data(). Lifetime follows the creator: once its object is destroyed the name is
 * gone, though views already mapped go on working.
 */
#include "platform/win32/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Win32::SharedMemory;

namespace {

// The process id keeps test runs going on at the same time apart, the tag keeps the tests of one
// run apart. Within a process the same tag gives the same name again.
std::string uniqueName(const char* tag)
{
    return std::string("test-") + tag + "-" + std::to_string(getpid());
}

} // namespace

TEST(SharedMemory, CreatorAndOpenerSeeTheSameBytes)
{
    const std::string name = uniqueName("same");
    auto created = SharedMemory::create(name, 8192);
    ASSERT_NE(created, nullptr);
    auto opened = SharedMemory::open(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->size(), 8192u);
    EXPECT_FALSE(opened->isCreator());
    static_cast<char*>(created->data())[100] = 'x';
    EXPECT_EQ(static_cast<char*>(opened->data())[100], 'x');
    EXPECT_EQ(static_cast<char*>(opened->data())[0], 0) << "a new region is zero-filled";
}

TEST(SharedMemory, RegionIsPrivateToTheUserAndExclusive)
{
    const std::string name = uniqueName("mode");
    auto created = SharedMemory::create(name, 4096);
    ASSERT_NE(created, nullptr);
    // Goes around the class to ask the kernel for the object's mode. The "/tirn-" prefix has to
    // match the one the class puts before the name, or shm_open finds nothing.
    const int fd = shm_open(("/tirn-" + name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(SharedMemory::create(name, 4096), nullptr) << "an existing region is never taken over";
}

TEST(SharedMemory, CreatorRemovesTheNameWhenItUnmaps)
{
    const std::string name = uniqueName("unlink");
    auto created = SharedMemory::create(name, 4096);
    ASSERT_NE(created, nullptr);
    auto opened = SharedMemory::open(name);
    ASSERT_NE(opened, nullptr);
    created.reset();
    EXPECT_EQ(SharedMemory::open(name), nullptr);
    static_cast<char*>(opened->data())[0] = 1; // the opener's view stays usable
}

TEST(SharedMemory, NamesThatCouldSteerThePathAreRefused)
{
    for (const char* bad : {"../x", "a/b", "sp ace", "nl\n"}) {
        EXPECT_EQ(SharedMemory::create(bad, 4096), nullptr) << bad;
        EXPECT_EQ(SharedMemory::open(bad), nullptr) << bad;
    }
    EXPECT_EQ(SharedMemory::open(uniqueName("missing")), nullptr);
    EXPECT_EQ(SharedMemory::create(uniqueName("empty"), 0), nullptr);
}

TEST(SharedMemory, AnonymousRegionCanOnlyBeCreated)
{
    auto created = SharedMemory::create("", 4096);
    ASSERT_NE(created, nullptr);
    // 4095 is the last byte of the 4096 asked for.
    static_cast<char*>(created->data())[4095] = 1;
    EXPECT_EQ(SharedMemory::open(""), nullptr);
}
