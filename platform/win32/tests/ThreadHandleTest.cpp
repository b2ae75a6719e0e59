#include "platform/win32/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

using Win32::ThreadHandle;

namespace {

void* returnArgument(void* argument)
{
    return argument;
}

void* exitWithSeven(void*)
{
    ThreadHandle::exitCurrent(7);
}

void* reportId(void* out)
{
    *static_cast<std::uint32_t*>(out) = ThreadHandle::currentThreadId();
    return nullptr;
}

} // namespace

TEST(ThreadHandle, JoinDeliversLow32BitsOfTheReturnValue)
{
    auto handle = ThreadHandle::create(returnArgument, reinterpret_cast<void*>(std::uintptr_t{0x1234567890ull}));
    ASSERT_NE(handle, nullptr);
    std::uint32_t code = 0;
    ASSERT_TRUE(handle->join(&code));
    EXPECT_EQ(code, 0x34567890u);
    EXPECT_FALSE(handle->isJoinable());
    EXPECT_FALSE(handle->join(&code)) << "a second join must be refused";
}

TEST(ThreadHandle, ExitCurrentEndsTheThreadWithItsCode)
{
    auto handle = ThreadHandle::create(exitWithSeven, nullptr);
    ASSERT_NE(handle, nullptr);
    std::uint32_t code = 0;
    ASSERT_TRUE(handle->join(&code));
    EXPECT_EQ(code, 7u);
}

TEST(ThreadHandle, ThreadCarriesTheIdItWasGiven)
{
    const std::uint32_t id = ThreadHandle::allocateThreadId();
    std::uint32_t seen = 0;
    auto handle = ThreadHandle::create(reportId, &seen, id);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->getId(), id);
    ASSERT_TRUE(handle->join(nullptr));
    EXPECT_EQ(seen, id);
    EXPECT_NE(ThreadHandle::currentThreadId(), id);
    EXPECT_EQ(ThreadHandle::currentThreadId(), ThreadHandle::currentThreadId());
}

TEST(ThreadHandle, HandleOfTheCallingThreadCannotJoin)
{
    auto self = ThreadHandle::current();
    EXPECT_TRUE(self->isCurrentThread());
    EXPECT_EQ(self->getId(), ThreadHandle::currentThreadId());
    EXPECT_FALSE(self->join(nullptr));
}

TEST(ThreadHandle, PriorityIsRememberedAndClamped)
{
    auto self = ThreadHandle::current();
    const int before = self->getPriority();
    EXPECT_TRUE(self->setPriority(Win32::ThreadPriority_Highest + 3));
    EXPECT_EQ(self->getPriority(), Win32::ThreadPriority_Highest);
    EXPECT_EQ(ThreadHandle::current()->getPriority(), Win32::ThreadPriority_Highest)
        << "the level belongs to the thread, not to one handle";
    self->setPriority(before);
}
