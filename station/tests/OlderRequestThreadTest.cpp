/*
 * Runs one load from a client's request to the files it leaves in the work directory. The test
 * thread opens a bundle and asks for the load through a Storage client, then polls the station's
 * progress until the worker reports the end or a deadline passes. Afterwards it opens the bundle
 * again to learn the entry numbers and compares the written files with the converter's output.
 */
#include "station/tests/OlderLoadSupport.h"

#include "content/Storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;
using namespace OlderFiles;

namespace {

// The whole request path: a client opens the bundle and asks for a load;
// the server plans it, and its worker checks, converts and writes.
TEST_F(OlderLoads, ClientRequestLoadsABundleThroughTheWorker)
{
    std::vector<Chunk> chunks;
    Bytes master = record("Master", 19 + 4 * 16);
    master[13] = 3;
    addKind(chunks, "MST", {{"Master", 0, 4, master, {}}});
    addSystem(chunks, 3095, std::vector<std::string>(32, "Tmpl"));
    Arpeggio arpeggio;
    arpeggio.number = 3;
    arpeggio.header = Bytes(53, 0);
    arpeggio.header[11] = 0x22;
    arpeggio.tracks[1] = {0x85, 0xC3, 0x3C, 0x64, 0xF2};
    addArpeggios(chunks, {arpeggio});
    const std::string path = write("request.H1A", bundle("A0745", chunks));

    ContSrv::Storage client(&manager, false);
    std::uint32_t projectId = ProjectId_Void;
    // One lock covers both requests. It is released before the assertions, because a failing
    // ASSERT leaves the test at once and would keep the manager locked.
    manager.lock();
    const std::uint32_t opened = client.openProject(path.c_str(), projectId);
    // The load is asked for only with a valid project id; after a failed opening its code is
    // carried on instead.
    const std::uint32_t asked = opened == ContRes_Success ? client.loadContent(projectId, LoadType_AllWithSystem,
                                                                               ContentNumber_All, ContentNumber_All)
                                                          : opened;
    manager.unlock();
    ASSERT_EQ(opened, ContRes_Success);
    ASSERT_EQ(asked, ContRes_Success);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Accepts any value from the end mark upwards, so the wait also stops on a value beyond it;
    // the exact value is checked afterwards.
    auto ended = [&] {
        const auto progress = station().loadProgress();
        return !progress.empty() && progress.back().value >= ProgressValue_End;
    };
    // The deadline only bounds a load that never ends, which then fails the checks below instead
    // of hanging.
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto progress = station().loadProgress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().value, ProgressValue_End);
    EXPECT_EQ(progress.back().result, ContRes_Success);

    // Each content lands under its own number, as the converter makes it.
    std::uint32_t result = ContRes_Void;
    auto listed = open(path, result);
    ASSERT_TRUE(listed);
    const struct {
        std::uint32_t type;
        Routine routine;
    } kinds[] = {
        {ContType_Master, &ContentConverter::convertMasterFromSarvoYOZ},
        {ContType_System, &ContentConverter::convertSystemFromSarvoYOZ},
        {ContType_Arpeggio, &ContentConverter::convertArpeggio},
        {ContType_Template, &ContentConverter::convertTemplateFromSarvoYOZ},
    };
    for (const auto& k : kinds) {
        const Entries entries = list(*listed, k.type);
        ASSERT_FALSE(entries.empty()) << k.type;
        std::string name;
        // The file name is made from kind and number, so finding the file proves the number too.
        // The last entry of each kind is looked at, for templates the last of 32.
        ASSERT_EQ(station().createDataFilename(k.type, entries.back().number, name), ContRes_Success);
        EXPECT_EQ(readWork(k.type, name), direct(k.routine, inputOf(k.type))) << k.type;
    }
}

} // namespace
