#include "parammodel/messaging/tools/GroupIdManagementTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

using CMA::GroupIdManagementTool;

namespace {

constexpr int rounds = 20000;

void pushAndPop(GroupIdManagementTool& groups, std::uint16_t id, int popsPerPush)
{
    for (int i = 0; i < rounds; ++i) {
        groups.suspendGroupId(id);
        const std::uint16_t seen = groups.currentGroupId();
        EXPECT_TRUE(seen == 38 || seen == 40 || seen == 41) << seen;
        for (int p = 0; p < popsPerPush; ++p)
            groups.resumeGroupId();
    }
}

} // namespace

// Balanced pushes and pops from two threads interleave per operation: the
// stack never runs dry and ends where it started.
TEST(GroupIdThreads, BalancedPushesFromTwoThreadsEndAtTheStartId)
{
    GroupIdManagementTool groups;
    std::thread first(pushAndPop, std::ref(groups), std::uint16_t{40}, 1);
    std::thread second(pushAndPop, std::ref(groups), std::uint16_t{41}, 1);
    first.join();
    second.join();
    EXPECT_EQ(groups.currentGroupId(), 38);
    groups.resumeGroupId();
    EXPECT_EQ(groups.currentGroupId(), 38);
}

// One thread pops twice per push, so pops race for the last entry: a pop
// that finds the stack empty does nothing instead of popping an empty stack.
TEST(GroupIdThreads, RacingPopsNeverPopAnEmptyStack)
{
    GroupIdManagementTool groups;
    std::thread first(pushAndPop, std::ref(groups), std::uint16_t{40}, 1);
    std::thread second(pushAndPop, std::ref(groups), std::uint16_t{41}, 2);
    first.join();
    second.join();
    for (int i = 0; i < 2 * rounds; ++i)
        groups.resumeGroupId();
    const std::uint16_t last = groups.currentGroupId();
    EXPECT_TRUE(last == 38 || last == 40 || last == 41) << last;
}
