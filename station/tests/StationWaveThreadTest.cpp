/*
 * Loads the same wave file three times into one station, each time with a worker thread that runs
 * the load and a second thread that sets the cancel flag once progress appears. Both threads are
 * joined before the result and the progress are checked, so the checks run alone.
 */
#include "station/tests/StationTestSupport.h"
#include "station/tests/StationWaveSupport.h"

#include "content/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ContSrv;
using namespace StationTest;

// A wave load runs on a worker while another thread cancels it: the load
// ends with one final message, and a cancelled load leaves no waveform.
TEST_F(StationFixture, AWaveLoadCancelledFromAnotherThread)
{
    SoxFiles sox;
    ASSERT_TRUE(sox.made);
    TestStation& station = server();
    for (int round = 0; round < 3; ++round) {
        // The round before has left the flag true.
        station.cancel = false;
        const std::uint32_t number = 20 + static_cast<std::uint32_t>(round);
        std::uint32_t result = ContRes_Void;
        std::thread worker([&] {
            WavFile file(sox.path("long-2.wav").c_str(), OpenMode_Read, 7, FileStore::Disk);
            result = station.loadWaveImage(0, file, 1, 2, number, ContentNumber_All, 0);
        });
        std::thread canceller([&] {
            while (station.loadProgress().empty())
                std::this_thread::yield();
            station.cancel = true;
        });
        worker.join();
        canceller.join();
        EXPECT_EQ(result, ContRes_Success);
        const auto progress = station.loadProgress();
        ASSERT_FALSE(progress.empty());
        const std::uint32_t end = progress.back().value;
        // The flag may be set too late to stop the load, so either end value passes.
        EXPECT_TRUE(end == ProgressValue_CancelEnd || end == ProgressValue_End) << end;
        std::string path;
        EXPECT_EQ(station.getWaveformFileName(number, path) == ContRes_Success, end == ProgressValue_End);
    }
}
