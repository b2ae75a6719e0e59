/*
 * Builds small older bundles, opens them and follows their contents through listing, checking and
 * loading to the work files. In most tests station() answers for the converter and records the
 * hook, type and input of a conversion in calls, so the assertions show which converter was chosen
 * and which bytes it was handed. Checking can reach the converter as well, so tests that count the
 * calls of a load clear the log first. The entries filled by the listing are passed on to the
 * load, and their fileName then leads to the written work file. Wave contents also need a
 * companion file beside the bundle.
 */
#include "station/WuqProjectFile.h"
#include "station/YozProjectFile.h"
#include "station/YozWaveformFile.h"
#include "station/tests/OlderReaderSupport.h"

#include "content/File.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace OlderFiles;

namespace {

using Entries = std::vector<ProjectFile::EntryElement>;
// Empty on purpose: the voice tests give loadVoiceData no waveform numbers to map.
const std::map<std::uint32_t, std::uint32_t> noWaveforms;

// The bytes a work file holds after a recorded conversion: the letter C, the type in one byte,
// then the input unchanged. Type 4 with input 01 02 gives 43 04 01 02.
Bytes converted(std::uint32_t type, const Bytes& input)
{
    Bytes out{'C', static_cast<unsigned char>(type)};
    out.insert(out.end(), input.begin(), input.end());
    return out;
}

class OlderExtract : public OlderReaders {};

TEST_F(OlderExtract, VoicesOfEveryKindGoThroughTheConverterAndBecomeVoiceFiles)
{
    std::vector<Chunk> chunks;
    const Bytes voice = voiceContent();
    Bytes drum = voiceContent();
    // One differing byte is enough to tell the drum input from the normal one in the recorded
    // calls.
    drum[0] = 0xD0;
    addKind(chunks, "NVC", {{"Bass", 0x080005, 7, voice, {}}});
    addKind(chunks, "DVC", {{"Kit", 3, 9, drum, {}}});
    auto file = open("voices.H1V", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries voices;
    ASSERT_EQ(file->getEntryList(voices, ContType_Voice, ContentNumber_All), ContRes_Success);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(file->checkLoadData({{ContType_Voice, voices}}), ContRes_Success);
    // Drops what the check above may have recorded, so that calls[0] belongs to the load.
    station().calls.clear();
    ASSERT_EQ(file->loadVoiceData(voices, noWaveforms), ContRes_Success);
    ASSERT_EQ(station().calls.size(), 2u);
    EXPECT_EQ(station().calls[0].hook, "YOZ");
    EXPECT_EQ(station().calls[0].type, ContType_Voice);
    EXPECT_EQ(station().calls[0].input, voice);
    EXPECT_EQ(station().calls[1].type, ContType_Extra25); // converted as a drum voice
    EXPECT_EQ(station().calls[1].input, drum);
    // Both are written as voices.
    EXPECT_EQ(readWork(ContType_Voice, voices[0].fileName), converted(4, voice));
    // The content was converted as type 25, but its work file is looked up under the voice type.
    EXPECT_EQ(readWork(ContType_Voice, voices[1].fileName), converted(25, drum));

    // A voice number only the drum voices have is found through the voice kind.
    Entries one;
    EXPECT_EQ(file->getEntryList(one, ContType_Voice, 0x3F2803u), ContRes_Success);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].number, 0x3F2803u);
    // The way back: the file name alone must give the number under which the voice is listed.
    EXPECT_EQ(file->getContentNumber(ContType_Voice, voices[1].fileName.c_str()), 0x3F2803u);
}

TEST_F(OlderExtract, ModelSelectsTheConverter)
{
    // The leading space belongs to the code and makes it five characters long, like A0745. The
    // last row is a model without a converter.
    const struct {
        const char* code;
        const char* hook;
        std::uint32_t result;
    } cases[] = {{"A0745", "YOZ", ContRes_Success},
                 {" 8E57", "GYX", ContRes_Success},
                 {" 8E24", "Ludo", ContRes_Success},
                 {"A0636", "", ContRes_BadFileFormat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<Chunk> chunks;
        addKind(chunks, "MST", {{"Master", 1, 1, content({1, 2}, 8), {}}});
        auto file = open("model.H1A", bundle(c.code, chunks));
        // Even the model without a converter opens and can be listed; the refusal comes from the
        // check and the load.
        ASSERT_TRUE(file);
        Entries masters = list(*file, ContType_Master);
        station().calls.clear();
        EXPECT_EQ(file->checkLoadData({{ContType_Master, masters}}), c.result);
        EXPECT_EQ(file->loadContentData(ContType_Master, masters), c.result);
        if (c.result == ContRes_Success) {
            ASSERT_FALSE(station().calls.empty());
            // The check may have recorded a call before the load did, so the last one is compared.
            EXPECT_EQ(station().calls.back().hook, c.hook);
        } else {
            // An unknown model is refused before a converter is called, in the check as well as in
            // the load.
            EXPECT_TRUE(station().calls.empty());
        }
    }
}

TEST_F(OlderExtract, PerformanceAsksTheUserVoiceQuestionUntilOneAnswersTrue)
{
    std::vector<Chunk> chunks;
    addKind(
        chunks, "PFM",
        {{"One", 1, 1, content({}, 16), {}}, {"Two", 2, 2, content({}, 16), {}}, {"Three", 3, 3, content({}, 16), {}}});
    auto file = open("perf.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    // With the answer false the three performances are all asked; with true the first answer
    // settles it and the other two are not asked.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        Entries performances = list(*file, ContType_Performance);
        station().userVoice = answer;
        station().userVoiceQuestions = 0;
        // Reset in each round, so that the flag read below comes from this load and not from the
        // one before.
        file->clearUseUserVoiceFlag(true);
        ASSERT_EQ(file->loadPerformanceData(performances), ContRes_Success);
        EXPECT_EQ(station().userVoiceQuestions, answer ? 1 : 3);
        bool use = false;
        bool check = false;
        file->getUseUserVoiceFlag(use, check);
        EXPECT_EQ(use, answer);
    }
}

TEST_F(OlderExtract, TemplateMasterAndSystemHandTheirBytes)
{
    std::vector<Chunk> chunks;
    std::vector<std::string> names(32, "T");
    names[0] = "Strings";
    addSystem(chunks, 3095, names);
    const Bytes master = content({9, 8, 7}, 40);
    addKind(chunks, "MST", {{"Master", 0, 4, master, {}}});
    auto file = open("all.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries templates = list(*file, ContType_Template);
    ASSERT_EQ(templates.size(), 32u);
    // One template is kept of the 32, so the three loads below make exactly three calls, in the
    // order template, system, master.
    templates.resize(1);
    Entries system = list(*file, ContType_System);
    Entries masters = list(*file, ContType_Master);
    station().calls.clear();
    ASSERT_EQ(file->loadContentData(ContType_Template, templates), ContRes_Success);
    ASSERT_EQ(file->loadContentData(ContType_System, system), ContRes_Success);
    ASSERT_EQ(file->loadContentData(ContType_Master, masters), ContRes_Success);
    ASSERT_EQ(station().calls.size(), 3u);
    EXPECT_EQ(station().calls[0].type, ContType_Template);
    ASSERT_EQ(station().calls[0].input.size(), 1507u);
    EXPECT_EQ(std::string(station().calls[0].input.begin(), station().calls[0].input.begin() + 7), "Strings");
    // The system content is handed over whole, with no length or header added to its 3095 bytes.
    EXPECT_EQ(station().calls[1].input, Bytes(3095, 0x11));
    EXPECT_EQ(station().calls[2].input, master);
}

TEST_F(OlderExtract, ArpeggiosFromTheTable)
{
    Arpeggio a;
    a.number = 3;
    a.header = Bytes(53, 0);
    a.header[0] = 3; // older category 3 is this instrument's 0
    // The name sits at byte 3 of the header and is padded to eight characters; the listed name
    // keeps the two spaces at its end.
    std::memcpy(&a.header[3], "UpDown  ", 8);
    a.tracks[0] = Bytes(10, 0xA0);
    a.tracks[1] = Bytes(6, 0xA1);
    a.tracks[3] = Bytes(4, 0xA3); // track 2 is empty
    Arpeggio b;
    b.number = 7;
    b.header = Bytes(53, 0x01);
    b.tracks[2] = Bytes(12, 0xB2);
    std::vector<Chunk> chunks;
    addArpeggios(chunks, {a, b});
    auto file = open("arp.H1G", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries arpeggios = list(*file, ContType_Arpeggio);
    ASSERT_EQ(arpeggios.size(), 2u);
    EXPECT_EQ(arpeggios[0].number, 3u);
    EXPECT_EQ(arpeggios[0].name, "15:UpDown  ");
    EXPECT_EQ(arpeggios[0].dataOffset, YozProjectFile::ArpeggioMarker);
    station().calls.clear();
    ASSERT_EQ(file->loadContentData(ContType_Arpeggio, arpeggios), ContRes_Success);
    ASSERT_EQ(station().calls.size(), 2u);
    // The table's parts are handed over as one stream: the length 53 and the header, then four
    // tracks, each behind its own length. Track 2 is empty but still gets a length of 0, otherwise
    // track 3 would be taken for it. Together that is 57 + 14 + 10 + 4 + 8 = 93 bytes.
    Bytes expected;
    append32(expected, 53);
    expected.insert(expected.end(), a.header.begin(), a.header.end());
    for (int i = 0; i < 4; ++i) {
        append32(expected, static_cast<std::uint32_t>(a.tracks[i].size()));
        expected.insert(expected.end(), a.tracks[i].begin(), a.tracks[i].end());
    }
    EXPECT_EQ(station().calls[0].input, expected);
    EXPECT_EQ(station().calls[0].type, ContType_Arpeggio);
    // The second arpeggio has just track 2 filled, so its stream is the header part, three bare
    // lengths of 0 and one track of 12 bytes: 85 in all.
    EXPECT_EQ(station().calls[1].input.size(), 4 + 53 + 4 + 4 + 4 + 12 + 4u);
}

TEST_F(OlderExtract, SampleVoiceContentFromTheTable)
{
    std::vector<Chunk> chunks;
    Bytes keys;
    append16(keys, 11); // waveform 12 on key 0
    // The table has 128 entries of two bytes. An entry counts from 0 and the waveform from 1, so
    // the stored 11 comes out as 00 0C in the expected input below.
    while (keys.size() < 256)
        append16(keys, 0xFFFF);
    addKind(chunks, "PST", {{"Table", 0, 0x42, keys, {}}});
    auto file = open("sample.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries voices;
    file->getEntryList(voices, ContType_Voice, 0x3F8000u);
    ASSERT_EQ(voices.size(), 1u);
    station().calls.clear();
    // The test server keeps no sample voices, so only the hand-over counts.
    file->loadVoiceData(voices, noWaveforms);
    ASSERT_EQ(station().calls.size(), 1u);
    EXPECT_EQ(station().calls[0].type, ContType_Extra28);
    Bytes expected{0x00, 0x0C, 0x00, 0x00, 0x00, 0x12};
    const std::string name = "272:Waveform 0012";
    expected.insert(expected.end(), name.begin(), name.end());
    // The name ends with a zero byte, which makes the input 6 + 17 + 1 = 24 bytes long.
    expected.push_back(0);
    EXPECT_EQ(station().calls[0].input, expected);
}

// A bundle with one waveform (number 1) and its companion of one key bank.
struct WaveBundle {
    Bytes bundle;
    Bytes companion;
};
// Returns both halves without writing them, so a test decides whether the companion exists on
// disk. The number in front of the waveform's name is dropped when it is listed.
WaveBundle waveBundle(const Bytes& samples)
{
    std::vector<Chunk> chunks;
    addWaveforms(chunks, {{"012 Piano A", 0, 0x61, 0}});
    Keybank bank;
    bank.samples = samples;
    setFormat(bank, 0);
    return {bundle("A0745", chunks), companion({{bank}})};
}

TEST_F(OlderExtract, WaveformWithItsCompanionLoadsThroughTheRealConverter)
{
    const WaveBundle w = waveBundle({0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    // The companion has to be there before the bundle is opened, as opening looks for it: wave.H1W
    // goes with wave.H2W. Without it the open fails, as the next test shows.
    write("wave.H2W", w.companion);
    auto file = open("wave.H1W", w.bundle);
    ASSERT_TRUE(file);
    Entries waveforms = list(*file, ContType_Waveform);
    Entries images = list(*file, ContType_WaveImage);
    ASSERT_EQ(waveforms.size(), 1u);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(waveforms[0].name, "Piano A");
    EXPECT_EQ(waveforms[0].number, 1u);
    EXPECT_EQ(images[0].number, 1u);
    ASSERT_EQ(images[0].waveInfos.size(), 1u);
    // Six bytes of samples plus six for the loop tail that is written behind them.
    EXPECT_EQ(images[0].waveInfos[0].size, 6u + 6u);
    images[0].waveInfos[0].waveId = 0x10;
    EXPECT_EQ(file->checkLoadData({{ContType_Waveform, waveforms}, {ContType_WaveImage, images}}), ContRes_Success);
    ASSERT_EQ(file->loadWaveData(waveforms, images), ContRes_Success);
    EXPECT_EQ((Bytes{0x02, 0x01, 0x04, 0x03, 0x06, 0x05}),
              Bytes(station().memory.begin(), station().memory.begin() + 6)); // samples swapped
    WaveformData written;
    const Bytes bytes = readWork(ContType_Waveform, waveforms[0].fileName);
    // Must stop the test on failure, since the next line reads the first two bytes; they hold the
    // key bank count, low byte first.
    ASSERT_GE(bytes.size(), 4u + WaveformData::Keybank::Size);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 1); // one key bank
}

TEST_F(OlderExtract, WaveformsWithoutTheirCompanion)
{
    // The companion half is left unwritten throughout the test.
    const WaveBundle w = waveBundle({1, 2});
    // No companion beside the bundle.
    std::uint32_t result = ContRes_Void;
    EXPECT_EQ(open(write("alone.H1W", w.bundle), result), nullptr);
    EXPECT_EQ(result, ContRes_FileNotFound);
    // A name without a companion, and a bundle read from memory: no wave
    // images can be made.
    EXPECT_EQ(open(write("alone.V1A", w.bundle), result), nullptr);
    EXPECT_EQ(result, ContRes_BadFileFormat);
    // A bundle held in memory has no path from which a companion's name could be formed.
    Data data(OpenMode_ReadWrite, w.bundle.size());
    std::memcpy(data.getData(), w.bundle.data(), w.bundle.size());
    YozProjectFile fromData(&data, OpenMode_Read, &station(), 1, result);
    EXPECT_EQ(result, ContRes_BadFileFormat);
    // Asked for a wave of a bundle that has no companion.
    auto file = open("nowave.H1A", bundle("A0745", {}));
    ASSERT_TRUE(file);
    Entries waveforms(1);
    waveforms[0].number = 1;
    Entries images = waveforms;
    EXPECT_EQ(file->loadWaveData(waveforms, images), ContRes_InvalidParameter);
}

TEST_F(OlderExtract, CompanionKeybanks)
{
    const std::string path = station().getStorageDirectoryPath() + "banks.H2A";
    // A bank in format 1 is measured with the others but not extracted, so it must not disturb the
    // positions of the bank behind it.
    Keybank skipped;
    skipped.samples = Bytes(20, 0x11);
    setFormat(skipped, 1);
    Keybank big;
    // Longer than two pieces of 4096 bytes, so that the copy needs a third, shorter one.
    big.samples.resize(10000);
    for (std::size_t i = 0; i < big.samples.size(); ++i)
        big.samples[i] = static_cast<unsigned char>(i);
    setFormat(big, 2);
    setDigits(big, 40, 0x10); // loop tail: A
    setDigits(big, 48, 0);    // B
    setDigits(big, 14, 0x20); // C
    // The index gets two waveforms, the second without a key bank.
    write("banks.H2A", companion({{skipped, big}, {}}));
    std::uint32_t result = ContRes_Void;
    YozWaveformFile file(path.c_str(), OpenMode_Read, FileStore::Disk, result);
    ASSERT_EQ(result, ContRes_Success);
    ASSERT_EQ(file.getIndex().size(), 2u);
    ProjectFile::EntryElement image;
    ASSERT_EQ(file.readWaveInfo(0, image), ContRes_Success);
    ASSERT_EQ(image.waveInfos.size(), 2u);
    EXPECT_EQ(image.waveInfos[1].size, 10006u);
    // Each bank adds 84 bytes to its samples; the 20 bytes of the first take up 32, the 10000 of
    // the second stay as they are, which gives 10200.
    EXPECT_EQ(image.dataSize, 84u + 32u + 84u + 10000u);
    // The index holds positions 0 and 1, so 2 is the first one outside it. The refused read must
    // leave image as it was, because the extraction below still uses it.
    EXPECT_EQ(file.readWaveInfo(2, image), ContRes_BadFileFormat);

    Data out;
    // The server's list of writes keeps growing, so the new ones are counted from here.
    const std::size_t before = station().memoryWrites().size();
    ASSERT_EQ(file.extractKeybanks(image, &station(), out), ContRes_Success);
    std::uint16_t count = 0;
    ASSERT_EQ(out.read(&count, 1), 1u);
    EXPECT_EQ(count, 1u); // the format-1 bank is passed over
    // Two bytes for the count and 64 for the one bank that was kept; the samples go to the wave
    // memory and not into this output.
    EXPECT_EQ(out.getSize(), 2u + 64u);
    const auto writes = station().memoryWrites();
    // Three pieces, then the six bytes of the loop tail copied from A to
    // A + C (format 2: not doubled).
    ASSERT_EQ(writes.size() - before, 4u);
    // The samples are 4096 + 4096 + 1808 = 10000 bytes, followed by the tail. The tail starts at A
    // + C = 0x10 + 0x20 = 0x30, so it overwrites samples of the first piece and has to be written
    // after them.
    const std::uint64_t sizes[] = {4096, 4096, 1808, 6};
    const std::uint64_t offsets[] = {0, 4096, 8192, 0x30};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[before + i].size, sizes[i]);
        EXPECT_EQ(writes[before + i].offset, offsets[i]);
    }

    // A length that differs from the one measured.
    ProjectFile::EntryElement bent = image;
    // 10008 no longer matches the 10006 that the file itself gives, and both the check and the
    // extraction have to notice.
    bent.waveInfos[1].size += 2;
    EXPECT_EQ(file.checkKeybanks(bent), ContRes_BadFileFormat);
    Data refused;
    EXPECT_EQ(file.extractKeybanks(bent, &station(), refused), ContRes_BadFileFormat);

    // An empty index.
    write("none.H2A", companion({}));
    const std::string none = station().getStorageDirectoryPath() + "none.H2A";
    // An index without waveforms is a valid file, but then position 0 is already outside it.
    YozWaveformFile empty(none.c_str(), OpenMode_Read, FileStore::Disk, result);
    EXPECT_EQ(result, ContRes_Success);
    EXPECT_TRUE(empty.getIndex().empty());
    EXPECT_EQ(empty.readWaveInfo(0, image), ContRes_BadFileFormat);
}

TEST_F(OlderExtract, RefusedConversionIsFoundBeforeAnythingIsWritten)
{
    std::vector<Chunk> chunks;
    addKind(chunks, "SNG", {{"One", 1, 1, content({1}, 8), {}}, {"Two", 2, 2, content({2}, 8), {}}});
    auto file = open("songs.H1S", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    // The server now refuses each conversion, and the check must pass that result on, although it
    // does not write a work file itself.
    station().answer = ContRes_BadFileFormat;
    EXPECT_EQ(file->checkLoadData({{ContType_Song, list(*file, ContType_Song)}}), ContRes_BadFileFormat);
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(OlderExtract, VoiceRecordTheRealConverterRefusesChangesNothing)
{
    std::vector<Chunk> chunks;
    addKind(chunks, "NVC", {{"Short", 1, 1, voiceContent(), {}}}); // far from a whole voice record
    auto file = open("short.H1V", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries voices = list(*file, ContType_Voice);
    // From here the real converter gets the record in place of the recording one.
    station().realSarvoYoz = true;
    const std::uint32_t checked = file->checkLoadData({{ContType_Voice, voices}});
    // The exact error is left open; what counts is that the load ends with the same one as the
    // check and writes nothing.
    EXPECT_NE(checked, ContRes_Success);
    EXPECT_EQ(file->loadVoiceData(voices, noWaveforms), checked);
    EXPECT_TRUE(workFiles().empty());
}

// ---------------------------------------------------------------------------
// SarvoWUQ files

TEST_F(OlderExtract, WuqNamesAndHiddenSequencerVoices)
{
    // In these rows an arpeggio number of 272 or more moves up by 16 and 271 stays: 272 becomes
    // 288, 300 becomes 316. A voice takes the second number if there are two, as in 300:12:Bass. A
    // name that is just a number serves as number and text, so 1000 becomes 1016:1000, and a name
    // without a number gets 0.
    const struct {
        const char* name;
        const char* voice;
        const char* arpeggio;
    } names[] = {
        {"100:Lead", "100:Lead", "100:Lead"},
        {"300:12:Bass", "12:Bass", "316:Bass"},
        {"260:Bass", "0:Bass", "260:Bass"},
        {"1000", "1016:1000", "1016:1000"},
        {"272:Up Down", "0:Up Down", "288:Up Down"},
        {"271:Up", "0:Up", "271:Up"},
        {"Plain", "0:Plain", "0:Plain"},
    };
    for (const auto& c : names) {
        EXPECT_EQ(WuqProjectFile::voiceName(c.name), c.voice) << c.name;
        EXPECT_EQ(WuqProjectFile::arpeggioName(c.name), c.arpeggio) << c.name;
    }

    // Numbers from 3F8000 to 3FFFFF are left out of the listing; the rows include both ends of
    // that range and the neighbours on either side.
    const struct {
        std::uint32_t number;
        bool kept;
    } voices[] = {{0x3F0900, true},  {0x3F7FFF, true},  {0x3F8000, false},
                  {0x3F8080, false}, {0x3FFFFF, false}, {0x400000, true}};
    std::vector<WuqEntry> entries;
    for (const auto& v : voices)
        entries.push_back({"260:V", v.number, content({}, 8)});
    auto file = open("hidden.Q4V", wuqFile("1.0.0", {{"EVCE", entries}}));
    ASSERT_TRUE(file);
    const Entries listed = list(*file, ContType_Voice);
    std::vector<std::uint32_t> numbers;
    for (const auto& e : listed)
        numbers.push_back(e.number);
    std::vector<std::uint32_t> expected;
    for (const auto& v : voices) {
        if (v.kept)
            expected.push_back(v.number);
    }
    // Comparing the whole lists also checks that the kept voices stay in the order of the file.
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(listed[0].name, "0:V"); // the names are rewritten as the file is read
}

TEST_F(OlderExtract, WuqContentsGoThroughTheHookOfTheirSeries)
{
    const Bytes voice = content({0x56}, 24);
    const Bytes multi = content({0x4D}, 30);
    for (const char* version : {"1.0.0", "9.9.9", "3.0.1"}) {
        for (const char* name : {"all.Q4A", "rack.q5e"}) {
            SCOPED_TRACE(std::string(version) + " " + name);
            // The hook follows from the file name, here with a lower-case ending, while the three
            // versions must make no difference.
            const bool rack = std::string(name) == "rack.q5e";
            auto file = open(name, wuqFile(version, {{"EMLT", {{"Tmpl", 0, multi}, {"Empty", 1, {}}}},
                                                     {"EVCE", {{"100:Lead", 0x3F0901, voice}}}}));
            ASSERT_TRUE(file);
            Entries templates = list(*file, ContType_Template);
            Entries voices = list(*file, ContType_Voice);
            ASSERT_EQ(templates.size(), 2u);
            ASSERT_EQ(voices.size(), 1u);
            EXPECT_EQ(file->checkLoadData({{ContType_Template, templates}, {ContType_Voice, voices}}), ContRes_Success);
            station().calls.clear();
            // Both logs are emptied after the check, so the counts below belong to the two loads.
            station().recordedEntries.clear();
            ASSERT_EQ(file->loadContentData(ContType_Template, templates), ContRes_Success);
            ASSERT_EQ(file->loadVoiceData(voices, noWaveforms), ContRes_Success);
            // The filled template makes two calls, its conversion and then its name, and the voice
            // makes one. The empty template makes none, yet it appears among the recorded entries.
            ASSERT_EQ(station().calls.size(), 3u);
            EXPECT_EQ(station().calls[0].hook, rack ? "Rack" : "WUQ");
            EXPECT_EQ(station().calls[0].input, multi);
            // The name goes into the converted template.
            EXPECT_EQ(station().calls[1].hook, "name");
            EXPECT_EQ(station().calls[1].input, (Bytes{'T', 'm', 'p', 'l'}));
            EXPECT_EQ(station().calls[2].type, ContType_Voice);
            EXPECT_EQ(station().calls[2].input, voice);
            // The empty template is only recorded.
            EXPECT_EQ(station().recordedEntries,
                      (std::vector<std::uint32_t>{ContType_Template, ContType_Template, ContType_Voice}));
            EXPECT_EQ(readWork(ContType_Voice, voices[0].fileName), converted(4, voice));
        }
    }
}

} // namespace
