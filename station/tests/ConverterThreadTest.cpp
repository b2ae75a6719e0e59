/*
 * Runs the converter's services from two threads at once and counts unexpected results. One thread
 * renames a voice content while the other checks and renames a performance content. Both contents
 * are built beforehand, and each call works on its own Data copy, so the converter's state is what
 * the threads contend for.
 */
#include "station/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ContSrv;
using namespace StationTest;

// A worker load and a request-thread voice copy share the scratch models:
// the converter lock keeps their calls apart.
TEST(ConverterThreads, TwoThreadsUseTheConverterAtOnce)
{
    TestConverter converter;
    Bytes voice;
    Bytes performance;
    {
        // The guard ends with this block. Held any longer, it would keep both threads waiting and
        // the joins would never return.
        const auto guard = converter.hold();
        CMA::VoiceParameterModel& v = converter.voiceModel();
        CMA::MultiParameterModel& m = converter.multiModel();
        v.initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
        m.initialize(true);
        voice = ContentBytes().image(v.common).bytes;
        performance = ContentBytes()
                          .image(m.common)
                          .image(m.reverb)
                          .image(m.chorus)
                          .image(m.adInsertion)
                          .image(m.masterEq)
                          .image(m.masterEffect)
                          .u32(1)
                          .image(m.parts[0])
                          .bytes;
    }
    std::atomic<int> failures{0};
    auto renamer = [&] {
        for (int i = 0; i < 200; ++i) {
            Data data = dataOf(voice);
            if (converter.exchangeVoiceName(data, "Thread Voice") != ContRes_Success)
                ++failures;
        }
    };
    auto checker = [&] {
        for (int i = 0; i < 200; ++i) {
            Data data = dataOf(performance);
            // The part has its initial bank, so an answer of true counts as a failure.
            if (converter.isUserVoiceInPerformance(data))
                ++failures;
            Data name = dataOf(performance);
            if (converter.exchangeMultiName(name, "Thread Perf") != ContRes_Success)
                ++failures;
        }
    };
    std::thread first(renamer);
    std::thread second(checker);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}
