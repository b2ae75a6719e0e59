/*
 * Checks re-entry by the owning thread and exclusion of other threads, the latter through a helper
 * that tries the section from a second thread.
 */
#include "platform/win32/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Win32;

namespace {

bool tryFromOtherThread(CriticalSection& section)
{
    bool entered = false;
    // A try on the owner's own thread would succeed by re-entry and prove nothing.
    std::thread other([&] {
        entered = section.tryEnter();
        if (entered)
            section.leave();
    });
    // The join makes the plain bool readable here without a race.
    other.join();
    return entered;
}

} // namespace

TEST(CriticalSection, OwnerReentersAndOthersWaitUntilTheLastLeave)
{
    CriticalSection section;
    section.enter();
    EXPECT_TRUE(section.tryEnter());
    EXPECT_FALSE(tryFromOtherThread(section));
    section.leave();
    EXPECT_FALSE(tryFromOtherThread(section)) << "one level is still held";
    section.leave();
    EXPECT_TRUE(tryFromOtherThread(section));
}

TEST(CriticalSection, ExcludesConcurrentWriters)
{
    CriticalSection section;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            section.enter();
            // Deliberately not atomic: an overlap could lose increments and leave less than 20000.
            ++counter;
            section.leave();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}
