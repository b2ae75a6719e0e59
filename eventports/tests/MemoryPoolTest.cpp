#include "eventports/MemoryPool.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>

using namespace EvtSrv;

static_assert(!std::is_copy_constructible_v<DynamicMemoryPool> && !std::is_copy_assignable_v<StaticMemoryPool>,
              "a copied pool would be a second owner of its adapter and extensions");
static_assert(!std::is_copy_constructible_v<HeapMemoryAdapter>);

namespace {

constexpr std::uint64_t FirstId = 1000;

// Opens the protected view of a pool for the tests.
template <typename Pool> class Open : public Pool {
public:
    Open(std::uint64_t size, bool extend, std::uint64_t firstId = FirstId)
        : Pool(MemoryPool::HeapMemory(), size, true, extend, firstId)
    {
    }
    using Pool::getExtendMemorySize;
    using Pool::getIdBegin;
    using Pool::getIdEnd;
    using Pool::getMemorySize;
    MemoryPool* ext() const { return this->extension(); }
};

using OpenDynamic = Open<DynamicMemoryPool>;
using OpenStatic = Open<StaticMemoryPool>;

std::uint64_t distance(void* a, void* b)
{
    return static_cast<std::uint64_t>(static_cast<unsigned char*>(b) - static_cast<unsigned char*>(a));
}

} // namespace

TEST(MemoryPool, HeapRegionIsRoundedToPagesAndIdsTranslate)
{
    OpenDynamic pool(100, false);
    EXPECT_EQ(pool.getMemoryAdapter()->getMemorySize(), 4096u);
    EXPECT_EQ(pool.getMemoryAdapter()->getMemoryKind(), MemoryKind_Heap);
    EXPECT_EQ(pool.getMemorySize(), 4092u);
    EXPECT_EQ(pool.getIdEnd(), FirstId + 4092);

    void* first = pool.getPointer(FirstId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(distance(pool.getMemoryAdapter()->getMemory(), first), 4u) << "the header comes first";
    EXPECT_EQ(pool.getId(static_cast<char*>(first) + 4091), FirstId + 4091);
    EXPECT_EQ(pool.getPointer(FirstId + 4092), nullptr);
    EXPECT_EQ(pool.getPointer(FirstId - 1), nullptr);
    EXPECT_EQ(pool.getId(static_cast<char*>(first) + 4092), MemoryId_Invalid);
    int outside = 0;
    EXPECT_EQ(pool.getId(&outside), MemoryId_Invalid);
}

TEST(DynamicMemoryPool, BlocksFollowEachOtherAndFreedSpaceIsReused)
{
    OpenDynamic pool(100, false);
    void* a = pool.allocate(1);
    void* b = pool.allocate(1);
    EXPECT_EQ(pool.getId(a), FirstId);
    EXPECT_EQ(distance(a, b), 4u);
    EXPECT_EQ(pool.allocate(0), nullptr);

    void* c = pool.allocate(8);
    void* d = pool.allocate(16);
    ASSERT_EQ(distance(a, d), 16u);
    pool.deallocate(c); // the second of three adjacent blocks
    void* again = pool.allocate(8);
    EXPECT_EQ(again, c) << "the freed gap is the smallest that holds 8 bytes";

    pool.deallocate(a); // the first block stays as an empty block at the first id
    EXPECT_EQ(pool.allocateAt(4, FirstId), a);
    EXPECT_EQ(pool.allocateAt(4, FirstId), nullptr) << "the id is taken now";
    EXPECT_EQ(pool.allocateAt(4, pool.getId(d) + 4), nullptr) << "inside a block";
}

TEST(DynamicMemoryPool, AllocateAtPlacesBlocksInsideAGap)
{
    OpenDynamic pool(100, false);
    void* p = pool.allocateAt(10, FirstId + 40);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.getId(p), FirstId + 40);
    // The 40 bytes before it stay usable, and a request that fits there goes
    // there (smallest gap).
    EXPECT_EQ(pool.getId(pool.allocate(40)), FirstId);
    EXPECT_EQ(pool.getId(pool.allocate(4)), FirstId + 52);
    EXPECT_EQ(pool.allocateAt(4, FirstId + 4092), nullptr) << "outside, and no growth allowed";
    EXPECT_EQ(pool.allocateAt(8, FirstId + 4088), nullptr) << "would run past the end";
}

TEST(DynamicMemoryPool, ReallocateGrowsInPlaceOrMovesTheContents)
{
    OpenDynamic pool(100, false);
    auto* a = static_cast<unsigned char*>(pool.allocate(8));
    std::memcpy(a, "abcdefgh", 8);
    EXPECT_EQ(pool.reallocate(a, 64), a) << "the gap behind it is free";
    auto* b = static_cast<unsigned char*>(pool.allocate(4));
    EXPECT_EQ(distance(a, b), 64u);
    auto* moved = static_cast<unsigned char*>(pool.reallocate(a, 128));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    EXPECT_EQ(std::memcmp(moved, "abcdefgh", 8), 0);
    EXPECT_EQ(pool.allocate(64), a) << "the old block was given back";
    EXPECT_EQ(pool.reallocate(moved, 100000), nullptr);
    EXPECT_EQ(std::memcmp(moved, "abcdefgh", 8), 0) << "a failed move keeps the old block";
    EXPECT_EQ(pool.reallocate(moved, 0), nullptr);
    EXPECT_EQ(pool.allocate(128), moved);
}

TEST(DynamicMemoryPool, ExtensionContinuesTheIdsAtTwiceTheSize)
{
    OpenDynamic pool(100, true);
    EXPECT_EQ(pool.getExtendMemorySize(), 8184u);
    ASSERT_NE(pool.allocate(4000), nullptr);
    void* p = pool.allocate(200); // does not fit any more
    ASSERT_NE(p, nullptr);
    ASSERT_NE(pool.ext(), nullptr);
    EXPECT_EQ(pool.getId(p), FirstId + 4092) << "the extension's first id is the pool's end id";
    EXPECT_EQ(pool.getPointer(FirstId + 4092), p);
    // 8184 bytes asked for, 8188 with the header: two pages.
    EXPECT_EQ(pool.ext()->getMemoryAdapter()->getMemorySize(), 8192u);
    pool.reset();
    EXPECT_EQ(pool.ext(), nullptr);
    EXPECT_EQ(pool.getPointer(FirstId + 4092), nullptr);
    EXPECT_EQ(pool.getId(pool.allocate(4)), FirstId);

    OpenDynamic large(40000, true);
    EXPECT_EQ(large.getExtendMemorySize(), 65536u);
}

// Regression: a request larger than any ordinary extension used to chain
// extension after extension.
TEST(DynamicMemoryPool, OversizedRequestGrowsOnceToFitOrIsRefused)
{
    OpenDynamic pool(100, true);
    void* big = pool.allocate(200000);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(pool.ext(), nullptr);
    EXPECT_EQ(pool.getId(big), FirstId + 4092);
    EXPECT_GE(pool.ext()->getMemoryAdapter()->getMemorySize(), 200004u);
    EXPECT_LT(pool.ext()->getMemoryAdapter()->getMemorySize(), 200004u + 4096);

    JSTD::JDebug::Capture capture;
    OpenDynamic other(100, true);
    EXPECT_EQ(other.allocate(std::uint64_t{1} << 60), nullptr);
    EXPECT_EQ(other.ext(), nullptr);
    EXPECT_EQ(other.allocateAt(4, std::uint64_t{1} << 60), nullptr);
    EXPECT_EQ(other.ext(), nullptr) << "an extension could not hold that id either";
    void* next = other.allocateAt(4, FirstId + 4092 + 8000);
    ASSERT_NE(next, nullptr) << "an id that the next extension holds";
    EXPECT_EQ(other.getId(next), FirstId + 4092 + 8000);
}

TEST(StaticMemoryPool, HandsOutBlocksInOrderAndNeverTakesThemBack)
{
    OpenStatic pool(100, false, 0);
    void* a = pool.allocate(3);
    void* b = pool.allocate(5);
    EXPECT_EQ(pool.getId(a), 0u);
    EXPECT_EQ(pool.getId(b), 4u);
    pool.deallocate(a);
    EXPECT_EQ(pool.getId(pool.allocate(4)), 12u);

    EXPECT_EQ(pool.allocateAt(4, 8), nullptr) << "below the cursor";
    EXPECT_EQ(pool.getId(pool.allocateAt(4, 30)), 32u) << "the id is rounded up to 4";
    EXPECT_EQ(pool.getId(pool.allocate(4)), 36u);
    EXPECT_EQ(pool.allocate(5000), nullptr);

    std::memcpy(a, "xyz", 3);
    void* moved = pool.reallocate(a, 3);
    EXPECT_EQ(pool.getId(moved), 40u);
    EXPECT_EQ(std::memcmp(moved, "xyz", 3), 0);

    pool.reset();
    EXPECT_EQ(pool.getId(pool.allocate(4)), 0u);
}

TEST(StaticMemoryPool, GrowsByOneExtensionWhenFull)
{
    OpenStatic pool(100, true, 0);
    ASSERT_NE(pool.allocate(4092), nullptr);
    void* p = pool.allocate(10000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.getId(p), 4092u);
    EXPECT_EQ(pool.allocateAt(4, 100), nullptr);
    EXPECT_EQ(pool.getId(pool.allocateAt(4, 15000)), 15000u) << "an id of the extension goes there";
}

TEST(MemoryPool, AdapterDescriptionTravelsInAHolder)
{
    StaticMemoryPool shared(MemoryPool::SharedMemory(1234), 0, false, false, 0); // no such region
    MemoryHolder holder;
    MemoryPool::SerializeMemory(&shared, holder);
    holder.rewind();
    std::uint32_t kind = 0, key = 0;
    ASSERT_TRUE(readULong(holder, kind));
    ASSERT_TRUE(readULong(holder, key));
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(key, 1234u);
    EXPECT_TRUE(holder.isEnd());

    holder.rewind();
    std::unique_ptr<MemoryAdapter> back(MemoryPool::DeserializeMemory(holder));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getMemoryKind(), MemoryKind_Shared);
    EXPECT_EQ(static_cast<SharedMemoryAdapter*>(back.get())->getKey(), 1234);

    MemoryHolder mapped;
    {
        JSTD::JDebug::Capture quiet;
        StaticMemoryPool pool(MemoryPool::MappedMemory("voices"), 0, false, false, 0);
        MemoryPool::SerializeMemory(&pool, mapped);
    }
    mapped.rewind();
    back.reset(MemoryPool::DeserializeMemory(mapped));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<MappedMemoryAdapter*>(back.get())->getName(), "voices");

    MemoryHolder other;
    writeULong(other, 7);
    other.rewind();
    back.reset(MemoryPool::DeserializeMemory(other));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getMemoryKind(), MemoryKind_Heap);

    MemoryHolder cut;
    writeULong(cut, 2);
    cut.rewind();
    EXPECT_EQ(MemoryPool::DeserializeMemory(cut), nullptr) << "a key that is missing";
}

TEST(MemoryPool, RegionThatCannotBeHadLeavesAnEmptyPool)
{
    JSTD::JDebug::Capture capture;
    DynamicMemoryPool pool(MemoryPool::SharedMemory(0x7ffffff0), 100, false, false, 0);
    EXPECT_EQ(capture.text(), "SharedMemoryAdapter:: failed : map memory [ size = 4096 key = " +
                                  SharedMemoryAdapter::keyName(0x7ffffff0) +
                                  " ].\n"
                                  "MemoryPool:: failed : create memory [ size = 4096 ].\n");
    EXPECT_EQ(pool.allocate(4), nullptr);
    EXPECT_EQ(pool.getPointer(0), nullptr);
}

TEST(MemoryPool, KeyNamesAreBase33)
{
    EXPECT_EQ(SharedMemoryAdapter::keyName(0), "0");
    EXPECT_EQ(SharedMemoryAdapter::keyName(32), "w");
    EXPECT_EQ(SharedMemoryAdapter::keyName(33), "10");
    EXPECT_EQ(SharedMemoryAdapter::keyName(1234), "14d");
}
