#include "content/Interface.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace ContSrv;

// The voice number map is changed by the updater on whichever thread
// changes the model (under the port manager's lock) and read by request
// threads without it.
TEST(InterfaceThreads, VoiceNumbersChangeAndAreLookedUpConcurrently)
{
    ContentTest::ServerFixture fixture(ContentTest::SmallCapacities);
    Interface& server = fixture.server;
    Interface client(&fixture.manager, "Port_Threads");
    ASSERT_EQ(server.registerVoiceContentNumberUpdater(), ContRes_Success);
    ASSERT_EQ(client.registerVoiceContentNumberUpdater(), ContRes_Success);
    ContentsServiceModel& model = fixture.model();
    const std::uint16_t mixing = server.getMixingVoiceIdMin();

    constexpr int Rounds = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // Each thread owns two mixing slots and its own song's numbers.
            const auto slot = static_cast<std::uint16_t>(mixing + 2 * t);
            const std::uint32_t base = 0x3F8080u + static_cast<std::uint32_t>(t + 1) * 0x100u;
            for (int i = 0; i < Rounds; ++i) {
                const std::uint32_t number = base + static_cast<std::uint32_t>(i % 16);
                fixture.manager.lock();
                model.userVoices[slot].contentNumber = number;
                model.userVoices[slot + 1].contentNumber = i % 2 == 0 ? ContentNumber_Void : number;
                fixture.manager.unlock();
                if (server.getUserVoiceId(number) != slot || client.getUserVoiceId(number) != slot)
                    ++wrong;
                // The other thread's numbers: any answer, but a consistent map.
                client.getUserVoiceId(0x3F8080u + static_cast<std::uint32_t>(2 - t) * 0x100u);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Slot two ends on number i % 16 = 11 of its song.
    EXPECT_EQ(client.getUserVoiceId(0x3F818Bu), mixing);
}
