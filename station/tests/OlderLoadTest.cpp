/*
 * Builds older files as bytes in memory, opens them through the readers and follows their contents
 * into the work directory. The tests share one path: list the entries of a type, put them through
 * the check, load them, then compare the stored file with what the converter gives when called
 * directly. The station records its conversion calls, and that record supplies the expected input
 * in the first test and the hook name in the last. Two tests expect success; the one between them
 * expects check and load to refuse alike.
 */
#include "station/tests/OlderLoadSupport.h"

#include "parammodel/SystemParameterModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace OlderFiles;

namespace {

TEST_F(OlderLoads, SarvoYozContentsOfEveryKindLandAsTheirConversions)
{
    const Bytes stream = {0xC3, 0x3C, 0x64, 0xF2};
    std::vector<Chunk> chunks;
    Bytes voice = record("Piano", 312 + 4 * 159);
    voice[12] = 1;
    addKind(chunks, "NVC", {{"Piano", 0x080005, 7, voice, {}}});
    addKind(chunks, "DVC", {{"Kit", 3, 9, record("Kit", 265 + 73 * 50), {}}});
    addKind(chunks, "PFM", {{"Perf", 1, 1, record("Perf", 787), {}}});
    Bytes master = record("Master", 19 + 4 * 16);
    master[13] = 2;
    addKind(chunks, "MST", {{"Master", 0, 4, master, {}}});
    // The 32 templates follow the 3095 system bytes in the same content, 3095 + 32 * 1507 = 51319
    // bytes, so one SYS kind feeds both the template list and the system list below.
    std::vector<std::string> names(32, "T");
    names[0] = "Strings";
    addSystem(chunks, 3095, names);
    Arpeggio arpeggio;
    arpeggio.number = 3;
    arpeggio.header = Bytes(53, 0);
    // Eight bytes with blank padding fill header positions 3 to 10 and leave out the terminating
    // zero; position 11 is set separately.
    std::memcpy(&arpeggio.header[3], "UpDown  ", 8);
    arpeggio.header[11] = 0x1C;
    // With tracks 0, 2 and 3 of four bytes each after the 5120-byte table, record 3 gets the
    // addresses base + 5120, 0, base + 5124 and base + 5128, and its header lies at base + 5132.
    arpeggio.tracks[0] = stream;
    arpeggio.tracks[2] = stream; // track 1 has address 0
    arpeggio.tracks[3] = stream;
    addArpeggios(chunks, {arpeggio});
    auto file = open("all.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);

    Entries voices = list(*file, ContType_Voice);
    Entries performances = list(*file, ContType_Performance);
    Entries templates = list(*file, ContType_Template);
    // Only the first listed template goes through check and load, which lets the loop below
    // compare just the front entry of its list.
    templates.resize(1);
    Entries masters = list(*file, ContType_Master);
    Entries system = list(*file, ContType_System);
    Entries arpeggios = list(*file, ContType_Arpeggio);
    ASSERT_EQ(voices.size(), 2u);
    ASSERT_EQ(performances.size(), 1u);
    ASSERT_EQ(masters.size(), 1u);
    ASSERT_EQ(system.size(), 1u);
    ASSERT_EQ(arpeggios.size(), 1u);
    ASSERT_EQ(file->checkLoadData({{ContType_Voice, voices},
                                   {ContType_Performance, performances},
                                   {ContType_Template, templates},
                                   {ContType_Master, masters},
                                   {ContType_System, system},
                                   {ContType_Arpeggio, arpeggios}}),
              ContRes_Success);
    EXPECT_TRUE(workFiles().empty()) << "the check writes nothing";

    ASSERT_EQ(file->loadVoiceData(voices, noWaveforms), ContRes_Success);
    // The expected file is made from the input the station recorded, so this compares the
    // conversion and the storing, whatever bytes the reader handed over.
    EXPECT_EQ(readWork(ContType_Voice, voices[0].fileName),
              direct(&ContentConverter::convertVoiceFromSarvoYOZ, inputOf(ContType_Voice)));
    // The drum voice is converted as one and stored as a voice.
    EXPECT_EQ(readWork(ContType_Voice, voices[1].fileName),
              direct(&ContentConverter::convertDrumVoiceFromSarvoYOZ, inputOf(25)));

    // Zeroed after the voice load, so the 1 expected below counts only what is asked from here on.
    station().userVoiceQuestions = 0;
    file->clearUseUserVoiceFlag(true);
    ASSERT_EQ(file->loadPerformanceData(performances), ContRes_Success);
    EXPECT_EQ(station().userVoiceQuestions, 1);
    EXPECT_EQ(readWork(ContType_Performance, performances[0].fileName),
              direct(&ContentConverter::convertPerformanceFromSarvoYOZ, inputOf(ContType_Performance)));

    const struct {
        std::uint32_t type;
        Entries* entries;
        Routine routine;
    } contents[] = {
        {ContType_Template, &templates, &ContentConverter::convertTemplateFromSarvoYOZ},
        {ContType_Master, &masters, &ContentConverter::convertMasterFromSarvoYOZ},
        {ContType_System, &system, &ContentConverter::convertSystemFromSarvoYOZ},
        {ContType_Arpeggio, &arpeggios, &ContentConverter::convertArpeggio},
    };
    for (const auto& c : contents) {
        ASSERT_EQ(file->loadContentData(c.type, *c.entries), ContRes_Success) << c.type;
        EXPECT_EQ(readWork(c.type, c.entries->front().fileName), direct(c.routine, inputOf(c.type))) << c.type;
    }

    // The system file reads back into a system model of the served counts.
    const Bytes systemFile = readWork(ContType_System, system[0].fileName);
    CMA::SystemParameterModel model(nullptr, StationTest::servedSystemSpec);
    ASSERT_EQ(model.start(false), ModelSrv::ModelRes_Success);
    Data systemData = StationTest::dataOf(systemFile, OpenMode_Read);
    // The images are read one after another from a single stream, so this order has to be the
    // order in which the file stores them.
    std::vector<ModelSrv::ModelPart*> nodes = {&model.system,      &model.audioInputParts[0], &model.audioInputParts[1],
                                               &model.adInsertion, &model.masterEq,           &model.masterEffect,
                                               &model.sequencer};
    for (std::uint16_t q = 0; q < model.getQuickSetupSum(); ++q)
        nodes.push_back(&model.quickSetups[q]);
    nodes.push_back(&model.remote);
    for (ModelSrv::ModelPart* node : nodes)
        EXPECT_EQ(ContentConverter::readNodeImage(systemData, *node), ContRes_Success);
    // Ending exactly at the file's size shows that the nodes account for all of its bytes, with
    // nothing left over.
    EXPECT_EQ(static_cast<std::uint64_t>(systemData.tell()), systemData.getSize());
    // The arpeggio's three tracks, the empty one left out.
    EXPECT_EQ(StationTest::idsOf(StationTest::chunksOf(readWork(ContType_Arpeggio, arpeggios[0].fileName))),
              "PHhd ATrk ATrk ATrk ARPa TRKa PHRa PHRa PHRa");
}

TEST_F(OlderLoads, ContentTheRealConversionRefusesIsFoundByTheCheck)
{
    std::vector<Chunk> chunks;
    // The container itself is well formed and lists its entry; only the content is short, 40 bytes
    // against the 83 of the master that converts in the test above.
    addKind(chunks, "MST", {{"Master", 0, 4, record("Short", 40), {}}});
    auto file = open("short.H1A", bundle("A0745", chunks));
    ASSERT_TRUE(file);
    Entries masters = list(*file, ContType_Master);
    EXPECT_EQ(file->checkLoadData({{ContType_Master, masters}}), ContRes_BadFileFormat);
    // Loading is tried although the check failed, because it has to refuse by itself and leave no
    // work file behind.
    EXPECT_EQ(file->loadContentData(ContType_Master, masters), ContRes_BadFileFormat);
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(OlderLoads, SarvoWuqVoiceAndTemplateThroughTheRealHook)
{
    auto file = open("all.Q4A", wuqFile("1.0.0", {{"EMLT", {{"Tmpl", 0, wuqTemplate()}}},
                                                  {"EVCE", {{"100:Lead", 0x3F0901, wuqVoice()}}}}));
    ASSERT_TRUE(file);
    Entries templates = list(*file, ContType_Template);
    Entries voices = list(*file, ContType_Voice);
    ASSERT_EQ(templates.size(), 1u);
    ASSERT_EQ(voices.size(), 1u);
    ASSERT_EQ(file->checkLoadData({{ContType_Template, templates}, {ContType_Voice, voices}}), ContRes_Success);
    ASSERT_EQ(file->loadContentData(ContType_Template, templates), ContRes_Success);
    ASSERT_EQ(file->loadVoiceData(voices, noWaveforms), ContRes_Success);
    // The template carries the entry's name after its conversion.
    EXPECT_EQ(readWork(ContType_Template, templates[0].fileName),
              direct(&ContentConverter::convertTemplateFromSarvoWUQ, wuqTemplate(), "Tmpl"));
    EXPECT_EQ(readWork(ContType_Voice, voices[0].fileName),
              direct(&ContentConverter::convertVoiceFromSarvoWUQ, wuqVoice()));

    // A rack file's voice goes through its own hook.
    auto rack = open("rack.q5e", wuqFile("1.1.0", {{"EVCE", {{"100:Lead", 0x3F0901, wuqVoice()}}}}));
    ASSERT_TRUE(rack);
    Entries rackVoices = list(*rack, ContType_Voice);
    ASSERT_EQ(rackVoices.size(), 1u);
    // Both files report to the same station. Without clearing, calls[0] would still be a call from
    // the first file.
    station().calls.clear();
    ASSERT_EQ(rack->loadVoiceData(rackVoices, noWaveforms), ContRes_Success);
    ASSERT_FALSE(station().calls.empty());
    EXPECT_EQ(station().calls[0].hook, "Rack");
    EXPECT_EQ(readWork(ContType_Voice, rackVoices[0].fileName),
              direct(&ContentConverter::convertVoiceFromSarvoWUQ, wuqVoice()));
}

} // namespace
