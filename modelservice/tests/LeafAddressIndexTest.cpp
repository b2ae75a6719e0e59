#include "modelservice/LeafAddressIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Address = LeafAddressIndex::Address;

int g_a, g_b, g_c, g_never;

std::vector<int> blocksOf(const LeafAddressIndex& index, void* leaf, int value)
{
    std::vector<int> blocks;
    index.forEach(leaf, value, [&](const Address& a) { blocks.push_back(a.block); });
    return blocks;
}

} // namespace

// A value's addresses come back in the order they were added, whether they
// were added before the first question, after it (the tail) or after a
// merge; values of another leaf or index never mix in.
TEST(LeafAddressIndex, AValuesAddressesKeepTheirOrderBeforeAndAfterTheFirstQuestion)
{
    LeafAddressIndex index;
    EXPECT_TRUE(blocksOf(index, &g_a, 0).empty());
    index.add(&g_a, 0, {1, 0, 0});
    index.add(&g_b, 1, {10, 0, 0});
    index.add(&g_a, 0, {2, 0, 0});
    index.add(&g_a, 1, {20, 0, 0});
    EXPECT_EQ(blocksOf(index, &g_a, 0), (std::vector<int>{1, 2}));

    index.add(&g_a, 0, {3, 0, 0}); // waits in the tail
    index.add(&g_a, 2, {30, 0, 0});
    EXPECT_EQ(blocksOf(index, &g_a, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(index.indexesOf(&g_a), (QList<int>{0, 1, 2}));

    for (int i = 0; i < 200; ++i) // long enough to be merged
        index.add(i % 2 == 0 ? &g_c : &g_a, i % 2 == 0 ? i : 0, {static_cast<std::int16_t>(100 + i), 0, 0});
    std::vector<int> expected{1, 2, 3};
    for (int i = 1; i < 200; i += 2)
        expected.push_back(100 + i);
    EXPECT_EQ(blocksOf(index, &g_a, 0), expected);
    EXPECT_EQ(index.indexesOf(&g_a), (QList<int>{0, 1, 2}));
    EXPECT_EQ(index.first(&g_b, 1).block, 10);
    EXPECT_EQ(index.first(&g_c, 198).block, 298);
    const Address none = index.first(&g_b, 0);
    EXPECT_EQ(none.block, -1);
    EXPECT_EQ(none.channel, -1);
    EXPECT_EQ(none.param, -1);
    EXPECT_TRUE(index.indexesOf(&g_never).isEmpty());
}
