/*
 * Imports WAV and AIFF files into wave memory, exports them again and passes MIDI file requests on
 * to another client. Files of clients lie in a real temporary folder, while waveforms lie in the
 * File table, so the tests move bytes between the two where needed. A request is answered at once
 * with a result and a project id; work that was accepted then goes on in the worker and is
 * followed by that id through the progress events. Refusals show in the answer, later failures
 * only in the end value.
 */
#include "content/AifFile.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/WavFile.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/WaveServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;
using ContentTest::WaveMemoryServer;

namespace {

using ContentTest::Bytes;
using ContentTest::sampleFile;
using ContentTest::WaveServer;
using ContentTest::Wide;

// Sets up a fresh folder, a server with a small wave memory and one connected client for each
// test. The helpers wrap the request encoding, so a test reads as a load or save followed by a
// wait for its end.
class ServerWave : public ::testing::Test {
protected:
    ServerWave()
    {
        std::string pattern = "/tmp/content-wave-XXXXXX";
        // Works on the string's own buffer and returns a pointer into it, which is copied into
        // root.
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root + "/user/contents/storage");
        // The last argument gives 65,536 bytes of wave memory, small enough for a test file to
        // exceed.
        server = std::make_unique<WaveServer>(&manager, Wide, root + "/preset", root + "/user", 64 * 1024);
        client = std::make_unique<ClientPort>(&manager, "Port_Side");
    }
    ~ServerWave() override
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside a client's receive after delivering a job's final
        // event.
        server.reset();
        // Null in tests that never connect this client, where the reset does nothing.
        mms.reset();
        client.reset();
        std::filesystem::remove_all(root);
    }

    // A wave job ends after its last progress event: an export's clearing
    // up follows it. Done when no temporary file is left in the storage
    // directory.
    bool jobsDone() const
    {
        // Temporary files are known by a leading dot in their name. A test that compares the
        // folder's contents calls this after endOf, because the end value alone comes too early.
        return ContentTest::waitFor([this] {
            for (const auto& entry : std::filesystem::directory_iterator(storage("")))
                if (entry.path().filename().string().front() == '.')
                    return false;
            return true;
        });
    }

    // The directory path ends in a slash, so an empty name gives the directory itself.
    std::string storage(const std::string& name) const { return server->getStorageDirectoryPath() + name; }

    void writeDisk(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened reads as empty, so callers that must tell missing from empty
    // also check that the path exists.
    Bytes readDisk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The common path of load and save. The lock covers only the send, so the worker can go on
    // while the answer is decoded.
    Request::ResultAndProjectId send(std::uint32_t type, EvtSrv::MemoryHolder& payload)
    {
        EvtSrv::MemoryHolder reply;
        manager.lock();
        client->sendServerPort(type, &payload, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        Request::ResultAndProjectId answer;
        Request::decode(reply, answer);
        return answer;
    }
    // For sample files the first number is the waveform that receives them, 1 unless given. For
    // MIDI files the numbers are passed through as they are.
    Request::ResultAndProjectId load(const std::string& path, std::uint32_t type, std::uint32_t a = 1,
                                     std::uint32_t b = 0, std::uint32_t c = 0)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::LoadGenericFormat{path, type, a, b, c});
        return send(EvtTyp_LoadGenericFormat, payload);
    }
    Request::ResultAndProjectId save(const std::string& path, std::uint32_t type, std::uint32_t a, std::uint32_t b)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::SaveGenericFormat{path, type, a, b});
        return send(EvtTyp_SaveGenericFormat, payload);
    }
    // The last progress value of a project, once it has ended.
    std::uint32_t endOf(std::uint32_t type, std::uint32_t projectId)
    {
        // Each matching event overwrites the value, so the latest one wins. On a timeout the
        // expectation fails and the last value seen is returned, 0 if there was none.
        std::uint32_t last = 0;
        EXPECT_TRUE(ContentTest::waitFor([&] {
            for (const auto& event : client->eventsOf(type))
                if (event.words[0] == projectId)
                    last = event.words[1];
            return last >= ProgressValue_End;
        }));
        return last;
    }

    void addWaveform(std::uint32_t number, const Bytes& bytes) { ContentTest::addWaveform(*server, number, bytes); }

    ContentTest::PortSettings settings;
    // Declared before the server and the ports, which are given its address and so must be gone
    // before it is destroyed.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root;
    std::unique_ptr<WaveServer> server;
    std::unique_ptr<ClientPort> client;
    // Left null by the constructor; the MIDI test connects it when it needs it.
    std::unique_ptr<ClientPort> mms;
};

} // namespace

TEST_F(ServerWave, ImportSplitsChannelsIntoTwoWaveIds)
{
    for (bool aiff : {false, true}) {
        SCOPED_TRACE(aiff ? "aiff" : "wav");
        const std::string path = storage(aiff ? "in.aif" : "in.wav");
        // Two channels of 100 frames give 200 samples of 16 bits, so each channel must end up with
        // 200 bytes.
        writeDisk(path, sampleFile(aiff, 2, 100));
        // The server is kept for both formats: the second pass starts with the two waves of the
        // first.
        const std::size_t before = server->waveCount();
        const auto answer = load(path, aiff ? LoadType_Aiff : LoadType_Wave, 3);
        ASSERT_EQ(answer.result, ContRes_Success);
        EXPECT_EQ(endOf(EvtTyp_LoadProgress, answer.projectId), ProgressValue_End);
        ASSERT_EQ(server->waveCount(), before + 2);
        // The two newest waves hold the even and the odd samples.
        const std::uint32_t left = static_cast<std::uint32_t>(before + 1);
        // Wave ids count from 1, so the first pass reads waves 1 and 2 and the second 3 and 4.
        const Bytes l = server->wave(left);
        const Bytes r = server->wave(left + 1);
        ASSERT_EQ(l.size(), 200u);
        ASSERT_EQ(r.size(), 200u);
        // The samples count upwards through the file. Byte 2 is the low byte of a channel's second
        // sample, which is sample 2 on the left and 3 on the right; byte 198 on the right belongs
        // to sample 2 * 99 + 1 = 199. Both formats must match, so the big-endian AIFF data has to
        // be swapped.
        EXPECT_EQ(l[2], 2);
        EXPECT_EQ(r[2], 3);
        EXPECT_EQ(r[198], 199);
        // The file on disk is untouched.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(ServerWave, ImportFailuresReserveNothing)
{
    Bytes truncated = sampleFile(false, 1, 1000);
    // The header still announces 2000 bytes of samples, but only 1500 follow.
    truncated.resize(truncated.size() - 500);
    Bytes big = sampleFile(false, 2, 20000); // 80,000 bytes: more than the memory

    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t type;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"truncated.wav", truncated, LoadType_Wave, ContRes_BadFileFormat},
        {"big.wav", big, LoadType_Wave, ContRes_WaveMemoryFull},
        {"empty.wav", {}, LoadType_Wave, ContRes_BadFileFormat},
        {"wave-as.aif", sampleFile(false, 1, 10), LoadType_Aiff, ContRes_BadFileFormat},
        // Little-endian AIFC samples would load as noise.
        {"sowt.aif", readDisk(CONTENT_FIXTURE_DIR "/sowt.aifc"), LoadType_Aiff, ContRes_BadFileFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDisk(storage(c.name), c.bytes);
        // Each case is refused in the answer itself, so there is no end value to wait for.
        EXPECT_EQ(load(storage(c.name), c.type).result, c.result);
    }
    EXPECT_EQ(load(storage("missing.wav"), LoadType_Wave).result, ContRes_FileNotFound);
    std::filesystem::create_directory(storage("folder.wav"));
    // A folder exists but cannot be read as a file, hence an open error and not a missing file.
    EXPECT_EQ(load(storage("folder.wav"), LoadType_Wave).result, ContRes_OpenError);
    // A named pipe is refused at once, not waited on for a writer.
    ASSERT_EQ(::mkfifo(storage("pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(load(storage("pipe.wav"), LoadType_Wave).result, ContRes_OpenError);

    // A stereo file whose second wave id cannot be had gives the first back.
    writeDisk(storage("stereo.wav"), sampleFile(false, 2, 10));
    // One id is left for two channels: the left one gets it, the right one fails.
    server->waveIdsLeft = 1;
    EXPECT_EQ(load(storage("stereo.wav"), LoadType_Wave).result, ContRes_WaveMemoryFull);
    // Covers the whole test: none of the refused files above may have kept a wave either.
    EXPECT_EQ(server->waveCount(), 0u);
}

TEST_F(ServerWave, ImportIntoAFullWaveformIsRefused)
{
    addWaveform(2, Bytes(8, 1));
    std::string path;
    const std::string file = server->getWorkDirectoryPath() + "waveform/";
    // Fill waveform 2 with 256 key banks.
    for (const std::string& name : File::listDirectory(file)) {
        WaveformFile waveform((file + name).c_str(), OpenMode_ReadWrite);
        WaveformData* data = waveform.openWaveformData();
        WaveformData::Keybank bank;
        // Adds banks until none is free instead of relying on the count, so the file is full
        // whatever it held before.
        while (data->getFreeKeybankSum() != 0)
            data->addKeybank(bank);
        // Comes before the end of the pass, where the file object that gave out the data is
        // destroyed.
        waveform.closeWaveformData(data);
    }
    writeDisk(storage("in.wav"), sampleFile(false, 1, 10));
    // The import needs one more key bank for its samples, and there is none.
    EXPECT_EQ(load(storage("in.wav"), LoadType_Wave, 2).result, ContRes_KeybankFull);
}

TEST_F(ServerWave, ExportWritesTheFileOnlyWhenComplete)
{
    Bytes samples(64);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>(i);
    addWaveform(1, samples);

    // The two numbers are the waveform and its key bank, counted from 0.
    const auto answer = save(storage("out.wav"), SaveType_Wave, 1, 0);
    ASSERT_EQ(answer.result, ContRes_Success);
    EXPECT_EQ(endOf(EvtTyp_SaveProgress, answer.projectId), ProgressValue_End);
    ASSERT_TRUE(jobsDone());
    const Bytes written = readDisk(storage("out.wav"));
    // WavFile reads through the File table, so the exported bytes are copied there from the disk
    // first.
    File::setFile("/wave-test/out.wav", reinterpret_cast<const char*>(written.data()), written.size());
    {
        WavFile file("/wave-test/out.wav", OpenMode_Read, 0);
        EXPECT_TRUE(file.isLoadableFormat());
        // 64 bytes of 16-bit samples are 32 samples.
        EXPECT_EQ(file.getSampleLength(), 32u);
        file.initImageReadWrite();
        Bytes image(64);
        std::uint64_t size = image.size();
        // Read back as little-endian, the order in which the memory holds them, so the image can
        // be compared byte for byte.
        file.readImage(image.data(), size, Endian::Little);
        EXPECT_EQ(image, samples);
    }
    File::remove("/wave-test/out.wav");

    // A failing export leaves the path as it was, whether it fails before
    // the file is complete or after.
    for (const std::uint64_t failAfter : {32u, 64u})
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::to_string(failAfter) + (existed ? " over a file" : " new"));
            const std::string path = storage("keep.aif");
            // Clears what the previous pass left, so that each combination starts from a known
            // state.
            std::filesystem::remove(path);
            if (existed)
                writeDisk(path, Bytes{'o', 'l', 'd'});
            // 32 stops the export halfway through its 64 bytes; 64 lets all samples through and
            // fails afterwards.
            server->failSaveAfter = failAfter;
            const auto failed = save(path, SaveType_Aiff, 1, 0);
            // The request is still accepted, since the failure only happens in the worker and
            // shows as the end value.
            ASSERT_EQ(failed.result, ContRes_Success);
            EXPECT_EQ(endOf(EvtTyp_SaveProgress, failed.projectId), ProgressValue_ErrorEnd);
            ASSERT_TRUE(jobsDone());
            // A complete export is taken back after its last progress event,
            // so the path may still change for a moment.
            EXPECT_TRUE(ContentTest::waitFor([&] {
                return existed ? std::filesystem::exists(path) && readDisk(path) == Bytes{'o', 'l', 'd'}
                               : !std::filesystem::exists(path);
            }));
        }
    // A folder that takes no file: nothing is queued.
    EXPECT_EQ(save(storage("none/out.wav"), SaveType_Wave, 1, 0).result, ContRes_OpenError);

    // Sources that are not there.
    EXPECT_EQ(save(storage("x.wav"), SaveType_Wave, 1, 1).result, ContRes_DoNothing);
    // Waveform 5 was never added. Only the refusal matters here, not which result code it gives.
    EXPECT_NE(save(storage("x.wav"), SaveType_Wave, 5, 0).result, ContRes_Success);
    // Neither refused export may leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(storage("x.wav")));
}

TEST_F(ServerWave, MidiFilesAreForwardedAndEveryRequestTakesAnId)
{
    EXPECT_EQ(load(storage("a.mid"), LoadType_Song, 4, 5).result, ContRes_DoNothing); // no MMS client yet
    // The server finds this client by its port name, so connecting it is enough to change the
    // answer from DoNothing to Success.
    mms = std::make_unique<ClientPort>(&manager, mmsName);
    ASSERT_TRUE(mms->connected);

    struct Case {
        bool isLoad;
        std::uint32_t type;
        std::uint32_t event;
        std::uint32_t last; // the event's last value
    };
    // All cases send the numbers 4 and 5. The pattern events pass the 5 on as their last word,
    // while the song events end in ContentNumber_Void in its place.
    const Case cases[] = {
        {true, LoadType_Pattern, EvtTyp_LoadPatternFromSmf, 5},
        {true, LoadType_Song, EvtTyp_LoadSongFromSmf, ContentNumber_Void},
        {false, SaveType_PatternSmf, EvtTyp_SavePatternToSmf, 5},
        {false, SaveType_SongSmf, EvtTyp_SaveSongToSmf, ContentNumber_Void},
    };
    std::uint32_t previous = load(storage("a.mid"), 99).projectId; // unknown type: DoNothing, still an id
    for (const Case& c : cases) {
        const auto answer = c.isLoad ? load(storage("a.mid"), c.type, 4, 5) : save(storage("a.mid"), c.type, 4, 5);
        EXPECT_EQ(answer.result, ContRes_Success) << c.event;
        // Ids rise by one with each request, forwarded or not: if the unknown type got 7, the four
        // cases get 8 to 11 and the refused save at the end 12.
        EXPECT_EQ(answer.projectId, previous + 1);
        previous = answer.projectId;
        const auto events = mms->eventsOf(c.event);
        // Each case has an event type of its own, so exactly one event shows that the request was
        // forwarded once.
        ASSERT_EQ(events.size(), 1u) << c.event;
        // The forwarded event carries the id from the requester's answer, so both clients name the
        // job alike.
        EXPECT_EQ(events[0].words[1], answer.projectId);
        EXPECT_EQ(events[0].words.back(), c.last);
    }
    EXPECT_EQ(save(storage("a.mid"), 99, 0, 0).projectId, previous + 1);
}
