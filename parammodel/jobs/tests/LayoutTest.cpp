/*
 * Checks the byte layouts that JobTools reads and writes for multis, voices, masters and remotes.
 * The fixture moves chosen parameters of a live set off their defaults, and its compose helpers
 * write that set item by item into a buffer. Tests then read the buffer into a temporary set,
 * write that set out again and compare the bytes. Further tests cover item searches, counts larger
 * than the model, data that ends early, and the notifications and switch calls made while items
 * are read or skipped. Buffers composed by hand have to be rewound before they are read, and the
 * final test runs on a full engine instead of the bench.
 */
#include "content/Data.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace CMA;
using JobTest::read8;
using JobTest::write8;

namespace {

using Bytes = std::vector<unsigned char>;
using SetPtr = std::unique_ptr<TemporaryCoreModel, void (*)(TemporaryCoreModel*)>;

// Copies from the start of the buffer whatever its current position, so a buffer can be compared
// before or after it has been read.
Bytes bytesOf(const ContSrv::Data& data)
{
    return {data.getData(), data.getData() + data.getSize()};
}

// gtest builds a new fixture object for each test, so a test may change the live set freely
// without disturbing the others.
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest()
    {
        // Values away from the defaults, so that a lost item shows.
        MultiParameterModel& multi = *bench.set.getMultiModel();
        // Part p gets 100 - p, so no two parts share a volume: part 0 holds 100, part 3 holds 97
        // and part 15 holds 85. A reader that shifts or swaps parts then gives wrong values
        // instead of equal ones.
        for (std::uint16_t p = 0; p < 16; ++p)
            write8(multi.parts[p].param8, 11, static_cast<std::uint8_t>(100 - p)); // volume
        write8(multi.audioInputParts[1].param8, 0, 1);
        write8(multi.common.param8, 24, 77);
        ArpeggioParameterModel& arpeggio = *bench.set.getArpeggioModel();
        // Initialising comes before the writes to the same model, so that it can't undo them. The
        // last arpeggio part is the one changed, because a loop that stops early would miss it
        // first.
        arpeggio.initialize(false, false, true);
        write8(arpeggio.parts[15].param8, 4, 2);
        // Voice 5 is the drum voice and voice 3 the normal one throughout these tests. Code that
        // initialises part 5 again has to pass 1 to match.
        bench.set.getVoiceModel(5)->initialize(1, false); // a drum voice
        write8(bench.set.getVoiceModel(3)->common.param8, 5, 20);
        write8(bench.set.getVoiceModel(3)->elements[7].param8, 0, 1);
        bench.set.getMasterModel()->initialize(false);
        write8(bench.set.getMasterModel()->zone[3].param8, 0, 1);
        bench.set.getRemoteModel()->initialize(false);
    }

    // The deleter is a plain function pointer, so the same pointer type can return a temporary set
    // to JobTools or, with a deleter that does nothing, merely refer to the bench's own set.
    SetPtr newSet() { return SetPtr(tools.createTemporaryModel(), &JobTools::destroyTemporaryModel); }

    // A multi composed item by item from the live writers.
    void composeMulti(ContSrv::Data& data, std::uint32_t parts, std::uint32_t countWritten)
    {
        // The order of these calls is the layout under test. Moving one breaks the byte comparison
        // with what the whole-set writer produces.
        tools.serializeDataFromMultiCommonNode(&data);
        tools.serializeDataFromMultiReverbNode(&data);
        tools.serializeDataFromMultiChorusNode(&data);
        tools.serializeDataFormMultiInsertionNode(&data);
        tools.serializeDataFromMultiMasterEqNode(&data);
        tools.serializeDataFromMultiMasterEffectNode(&data);
        // One byte of the 32-bit count goes into the data, the low one on a little-endian machine,
        // so the count has to stay below 256.
        data.write(&countWritten, 1);
        // The modulo lets the count exceed the parts that exist. With 16 parts and a count of 40,
        // record 16 is part 0 again and record 39 is part 7.
        for (std::uint16_t p = 0; p < countWritten; ++p)
            tools.serializeDataFromMultiPartNode(&data, static_cast<std::uint16_t>(p % parts));
        tools.serializeDataFromMultiAudioInputPartNode(&data, 0);
        tools.serializeDataFromMultiAudioInputPartNode(&data, 1);
        tools.serializeDataFromArpeggioCommonNode(&data);
        // The arpeggio parts have no count of their own: they repeat the one written before the
        // multi parts, so a reader has to remember it until here.
        for (std::uint16_t p = 0; p < countWritten; ++p)
            tools.serializeDataFromArpeggioPartNode(&data, static_cast<std::uint16_t>(p % parts));
        data.rewind();
    }

    // A voice of the live set with images in every item.
    void composeVoice(ContSrv::Data& data, std::uint16_t part, std::uint32_t countWritten)
    {
        // A voice's data also carries items that belong to the multi and the arpeggio. Reverb,
        // chorus, part EQ and arpeggio are therefore taken from the live set's other models.
        tools.serializeDataFromVoiceCommonNode(&data, part);
        tools.serializeDataFromVoiceInsertionNode(&data, part);
        tools.serializeDataFromMultiReverbNode(&data);
        tools.serializeDataFromMultiChorusNode(&data);
        data.write(&countWritten, 1);
        // The index wraps at eight elements, so a count of 20 ends with element 3, and a count of
        // 0 writes no element while the items after it still follow.
        for (std::uint16_t e = 0; e < countWritten; ++e)
            tools.serializeDataFromVoiceElementNode(&data, part, static_cast<std::uint16_t>(e % 8));
        tools.serializeDataFromMultiPartEqNode(&data, part);
        tools.serializeDataFromArpeggioCommonNode(&data);
        tools.serializeDataFromArpeggioPartNode(&data, part);
        // The audition comes last. A voice without it is therefore a plain prefix of the whole
        // voice, which the test for missing auditions relies on.
        tools.serializeDataFromVoiceAuditionNode(&data, part);
        data.rewind();
    }

    // The bench has to be declared before the reference below, because members are initialised in
    // declaration order and the reference is taken from the bench.
    JobTest::ToolBench bench;
    JobTools& tools = bench.tools;
};

TEST_F(LayoutTest, MultisRoundTripThroughTemporarySets)
{
    // The same layout serves a multi of 16 parts and one of 4; only the count and the number of
    // part records differ.
    for (std::uint32_t parts : {16u, 4u}) {
        SCOPED_TRACE(parts);
        ContSrv::Data composed;
        composeMulti(composed, parts, parts);
        SetPtr set = newSet();
        std::uint32_t count = 0;
        ASSERT_EQ(tools.deserializeMultiDataToTemporaryModel(set.get(), &composed, count), JOB::Result_Success);
        EXPECT_EQ(count, parts);
        // The last part written is the one checked: 100 - 15 = 85 for 16 parts and 100 - 3 = 97
        // for 4.
        EXPECT_EQ(read8(set->getMultiModel()->parts[parts - 1].param8, 11), 100 - (parts - 1));
        EXPECT_EQ(read8(set->getMultiModel()->audioInputParts[1].param8, 0), 1);
        ContSrv::Data written;
        ASSERT_EQ(tools.serializeMultiDataFromTemporaryModel(set.get(), &written, parts), JOB::Result_Success);
        EXPECT_EQ(bytesOf(written), bytesOf(composed));

        // And once more through a second set.
        SetPtr again = newSet();
        // The buffer goes from the whole-set writer to the reader with no rewind here, unlike data
        // composed by hand. The count read from the data, not the loop's own value, drives the
        // second pass.
        ASSERT_EQ(tools.deserializeMultiDataToTemporaryModel(again.get(), &written, count), JOB::Result_Success);
        ContSrv::Data rewritten;
        tools.serializeMultiDataFromTemporaryModel(again.get(), &rewritten, count);
        EXPECT_EQ(bytesOf(rewritten), bytesOf(written));
    }
}

TEST_F(LayoutTest, VoicesMastersAndRemotesRoundTrip)
{
    for (std::uint16_t part : {3, 5}) { // normal, drum
        SCOPED_TRACE(part);
        VoiceParameterModel* voice = bench.set.getVoiceModel(part);
        // The element count comes from the voice itself. The writer takes its count from the
        // model, so a composed count that differed would make the byte comparison fail.
        const std::uint32_t elements = read8(voice->common.param8, 22);
        ContSrv::Data composed;
        composeVoice(composed, part, elements);
        SetPtr set = newSet();
        ASSERT_EQ(tools.deserializeVoiceDataToTemporaryModel(set.get(), &composed, part), JOB::Result_Success);
        ContSrv::Data written;
        ASSERT_EQ(tools.serializeVoiceDataFromTemporaryModel(set.get(), &written, part), JOB::Result_Success);
        EXPECT_EQ(bytesOf(written), bytesOf(composed));
    }

    // The bench owns this set, so the deleter does nothing. Using the ordinary one would destroy
    // an object that the fixture still holds as a member.
    SetPtr live(&bench.set, [](TemporaryCoreModel*) {});
    ContSrv::Data master;
    ASSERT_EQ(tools.serializeMasterDataFromTemporaryModel(live.get(), &master), JOB::Result_Success);
    SetPtr set = newSet();
    ASSERT_EQ(tools.deserializeMasterDataToTemporaryModel(set.get(), &master), JOB::Result_Success);
    EXPECT_EQ(read8(set->getMasterModel()->zone[3].param8, 0), 1);
    ContSrv::Data masterAgain;
    tools.serializeMasterDataFromTemporaryModel(set.get(), &masterAgain);
    EXPECT_EQ(bytesOf(masterAgain), bytesOf(master));

    ContSrv::Data remote;
    ASSERT_EQ(tools.serializeRemoteDataFromTemporaryModel(live.get(), &remote), JOB::Result_Success);
    // The remote goes into the set that already took the master, as the two readers fill different
    // models of one set.
    ASSERT_EQ(tools.deserializeRemoteDataToTemporaryModel(set.get(), &remote), JOB::Result_Success);
    ContSrv::Data remoteAgain;
    tools.serializeRemoteDataFromTemporaryModel(set.get(), &remoteAgain);
    EXPECT_EQ(bytesOf(remoteAgain), bytesOf(remote));

    // Without a set, both directions answer an error instead of touching the buffer's items.
    EXPECT_EQ(tools.serializeMasterDataFromTemporaryModel(nullptr, &remote), JOB::Result_UnknownError);
    EXPECT_EQ(tools.deserializeRemoteDataToTemporaryModel(nullptr, &remote), JOB::Result_UnknownError);
}

TEST_F(LayoutTest, PlaceholdersKeepHeldBytesAndOtherwiseHoldTheImage)
{
    ModelSrv::ModelNode& reverb = bench.set.getMultiModel()->reverb;
    ContSrv::Data fresh;
    // On an empty buffer there is nothing to step over, so the skip writes the node's image, byte
    // for byte what the ordinary writer gives.
    tools.skipData(&fresh, reverb);
    ContSrv::Data image;
    tools.serializeDataFromOptionalNode(&image, reverb);
    EXPECT_EQ(bytesOf(fresh), bytesOf(image));

    // Over held bytes: they stay.
    ContSrv::Data held;
    tools.serializeDataFromOptionalNode(&held, bench.set.getMultiModel()->chorus);
    const Bytes before = bytesOf(held);
    // The rewind puts the position back on the held bytes. Left at the end, the skip would meet
    // the empty case tested above.
    held.rewind();
    tools.skipData(&held, bench.set.getMultiModel()->chorus);
    EXPECT_EQ(bytesOf(held), before);
}

TEST_F(LayoutTest, SearchHeads)
{
    ContSrv::Data mixing;
    composeMulti(mixing, 16, 16);
    ContSrv::Data performance;
    composeMulti(performance, 4, 4);
    ContSrv::Data voice;
    composeVoice(voice, 3, 8);
    ContSrv::Data empty;
    // With a count of zero the arpeggio items directly follow the part EQ, so finding them shows
    // that the search steps over an empty element list.
    composeVoice(empty, 3, 0);
    struct Case {
        const char* name;
        ContSrv::Data* data;
        bool multi;
        JobTools::SearchPos position;
        std::uint16_t index;
        bool found;
    };
    // The bounds come from the count stored in the data, not from the size of the model: part 4 is
    // missing from the performance, though the model has 16 parts. Items that a layout lacks, such
    // as elements in a multi or a master EQ in a voice, are reported as not found. The index is 0
    // for items that occur once.
    const Case cases[] = {
        {"mixing part 16", &mixing, true, JobTools::Part, 16, false},
        {"mixing part 15", &mixing, true, JobTools::Part, 15, true},
        {"performance part 3", &performance, true, JobTools::Part, 3, true},
        {"performance part 4", &performance, true, JobTools::Part, 4, false},
        {"audio-input part 1", &mixing, true, JobTools::AudioInputPart, 1, true},
        {"audio-input part 2", &mixing, true, JobTools::AudioInputPart, 2, false},
        {"arpeggio part 3", &performance, true, JobTools::ArpeggioPart, 3, true},
        {"multi part EQ", &mixing, true, JobTools::PartEq, 0, false},
        {"multi element", &mixing, true, JobTools::Element, 0, false},
        {"multi master EQ", &mixing, true, JobTools::MasterEq, 0, true},
        {"voice master EQ", &voice, false, JobTools::MasterEq, 0, false},
        {"voice element 7", &voice, false, JobTools::Element, 7, true},
        {"voice element of none", &empty, false, JobTools::Element, 0, false},
        {"voice audition-side arpeggio part", &empty, false, JobTools::ArpeggioPart, 0, true},
        {"voice reverb", &voice, false, JobTools::Reverb, 0, true},
    };
    // Several cases share a buffer and nothing rewinds it between them, so a search has to work
    // from whatever position the previous one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool found = c.multi ? tools.multiSearchHead(c.data, c.position, c.index)
                                   : tools.voiceSearchHead(c.data, c.position, c.index);
        EXPECT_EQ(found, c.found);
    }
    // Found items are where the readers take them: the voice's reverb.
    ASSERT_TRUE(tools.voiceSearchHead(&voice, JobTools::Reverb, 0));
    ContSrv::Data reverb;
    tools.serializeDataFromMultiReverbNode(&reverb);
    const Bytes expected = bytesOf(reverb);
    // A successful search leaves the position on the item's first byte, so the bytes from there on
    // must match the item written alone.
    const unsigned char* at = voice.getData() + voice.tell();
    EXPECT_EQ(Bytes(at, at + expected.size()), expected);
}

TEST_F(LayoutTest, AVoiceEndingBeforeItsAuditionReadsWholeWithTheInitialAudition)
{
    for (std::uint16_t part : {3, 5}) { // normal, drum
        SCOPED_TRACE(part);
        VoiceParameterModel* live = bench.set.getVoiceModel(part);
        const std::uint32_t elements = read8(live->common.param8, 22);
        ContSrv::Data whole;
        composeVoice(whole, part, elements);

        // The same voice without its audition record, as preset content is.
        ContSrv::Data withoutAudition;
        tools.serializeDataFromVoiceCommonNode(&withoutAudition, part);
        tools.serializeDataFromVoiceInsertionNode(&withoutAudition, part);
        tools.serializeDataFromMultiReverbNode(&withoutAudition);
        tools.serializeDataFromMultiChorusNode(&withoutAudition);
        withoutAudition.write(&elements, 1);
        // The index needs no wrapping here, because the count was read from the voice being
        // written.
        for (std::uint16_t e = 0; e < elements; ++e)
            tools.serializeDataFromVoiceElementNode(&withoutAudition, part, e);
        tools.serializeDataFromMultiPartEqNode(&withoutAudition, part);
        tools.serializeDataFromArpeggioCommonNode(&withoutAudition);
        tools.serializeDataFromArpeggioPartNode(&withoutAudition, part);
        withoutAudition.rewind();
        // Guards the premise of the test: if the audition had no bytes, both buffers would be
        // equal and the checks below would prove nothing.
        ASSERT_LT(withoutAudition.getSize(), whole.getSize());

        // A set whose audition was moved off its initial values first.
        SetPtr set = newSet();
        VoiceParameterModel* voice = set->getVoiceModel(part);
        voice->initialize(part == 5 ? 1 : 0, false);
        // The initial image has to be taken between the initialisation and the write that moves
        // the audition; taken later, it would contain the changed value.
        ContSrv::Data initial;
        tools.serializeDataFromOptionalNode(&initial, voice->audition);
        // Adding one gives a different byte for any start value, since 255 wraps to 0. A reader
        // that left the audition alone would therefore be noticed.
        write8(voice->audition.param8, 0, static_cast<std::uint8_t>(read8(voice->audition.param8, 0) + 1));

        // Data that stops exactly where the audition would begin counts as complete. Data cut in
        // the middle of an item is an error, as a later test shows.
        ASSERT_EQ(tools.deserializeVoiceDataToTemporaryModel(set.get(), &withoutAudition, part), JOB::Result_Success);
        EXPECT_EQ(read8(voice->common.param8, 5), read8(live->common.param8, 5));
        ContSrv::Data audition;
        tools.serializeDataFromOptionalNode(&audition, voice->audition);
        EXPECT_EQ(bytesOf(audition), bytesOf(initial));

        // Written again, the voice is the whole voice with that audition.
        ContSrv::Data written;
        ASSERT_EQ(tools.serializeVoiceDataFromTemporaryModel(set.get(), &written, part), JOB::Result_Success);
        const Bytes head = bytesOf(withoutAudition);
        const Bytes out = bytesOf(written);
        // The writer adds the audition again, so the size equals that of the whole voice. The
        // bytes are compared only up to where the audition starts, since the live voice's audition
        // isn't what was loaded.
        ASSERT_EQ(out.size(), whole.getSize());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    }
}

TEST_F(LayoutTest, CountsFromFilesAreBoundedByTheModel)
{
    // A mixing whose part count says 40: 16 parts filled, the rest stepped
    // over, the audio-input and arpeggio items still read.
    ContSrv::Data mixing;
    composeMulti(mixing, 16, 40);
    SetPtr set = newSet();
    std::uint32_t count = 0;
    ASSERT_EQ(tools.deserializeMultiDataToTemporaryModel(set.get(), &mixing, count), JOB::Result_Success);
    // The caller gets the count as the data states it, not the number of parts filled. Using it as
    // a limit on the model's parts needs a bound of 16 first.
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(read8(set->getMultiModel()->parts[15].param8, 11), 85);
    EXPECT_EQ(read8(set->getMultiModel()->audioInputParts[1].param8, 0), 1);
    EXPECT_EQ(read8(set->getArpeggioModel()->parts[15].param8, 4), 2);
    // Reaching the end shows that the surplus was stepped over exactly: 40 - 16 = 24 part records,
    // and the same number of arpeggio part records.
    EXPECT_TRUE(mixing.isEnd());

    // A normal voice whose element count says 20 fills its 8 elements.
    ContSrv::Data voice;
    composeVoice(voice, 3, 20);
    ASSERT_EQ(tools.deserializeVoiceDataToTemporaryModel(set.get(), &voice, 3), JOB::Result_Success);
    // This is the element the fixture switched on, and it is the last of the eight that fit.
    EXPECT_EQ(read8(set->getVoiceModel(3)->elements[7].param8, 0), 1);
    EXPECT_EQ(read8(set->getVoiceModel(3)->common.param8, 5), 20);

    // Data cut inside an item.
    for (std::uint64_t keep : {std::uint64_t{3}, mixing.getSize() / 2, mixing.getSize() - 1}) {
        SCOPED_TRACE(keep);
        // The three lengths cut the data within its first bytes, halfway, and one byte before the
        // end, so both early and late items are caught incomplete.
        ContSrv::Data cut(ContSrv::OpenMode_Read, keep);
        std::copy_n(mixing.getData(), keep, cut.getData());
        EXPECT_EQ(tools.deserializeMultiDataToTemporaryModel(set.get(), &cut, count), JOB::Result_OpenContentsError);
        // The lengths were chosen for the multi. Capping them at one byte less than the voice
        // keeps the voice cut too, even where it is the shorter of the two.
        ContSrv::Data cutVoice(ContSrv::OpenMode_Read, std::min(keep, voice.getSize() - 1));
        std::copy_n(voice.getData(), cutVoice.getSize(), cutVoice.getData());
        EXPECT_EQ(tools.deserializeVoiceDataToTemporaryModel(set.get(), &cutVoice, 3), JOB::Result_OpenContentsError);
    }
}

} // namespace

namespace {

using JobTest::SwitchCall;
using JobTest::ValueLog;

TEST_F(LayoutTest, ReadersSwitchOffAndBackOnWhatTheirItemNeeds)
{
    JobTest::RecordingCoreModel& set = bench.set;
    ContSrv::Data data;
    tools.serializeDataFromVoiceCommonNode(&data, 3);
    tools.serializeDataFromVoiceElementNode(&data, 3, 2);
    tools.serializeDataFromMultiMasterEqNode(&data);
    data.rewind();
    // Writing and fixture setup may have recorded calls of their own, so the list is emptied just
    // before the read that is measured.
    set.calls.clear();
    tools.deserializeDataToVoiceCommonNode(&data, 3);
    EXPECT_EQ(set.calls, (std::vector<SwitchCall>{{20, false}, {20, true}}));
    set.calls.clear();
    tools.deserializeDataToVoiceElementNode(&data, 3, 2);
    // An element read needs two switches. Both go off before the read and come back on in the same
    // order, not in reverse.
    EXPECT_EQ(set.calls, (std::vector<SwitchCall>{{19, false}, {25, false}, {19, true}, {25, true}}));
    EXPECT_TRUE(set.getVoiceModel(3)->elements[2].param8.isCorrectType());
    tools.deserializeDataToMultiMasterEqNode(&data);
    EXPECT_FALSE(data.hasReadError());
    // The three items were read in the order they were written, so ending exactly here shows that
    // each reader took the length its writer produced.
    EXPECT_TRUE(data.isEnd());

    // The arpeggio's "Reflect" flag brackets arpeggio reads.
    ValueLog flags;
    JobTest::logUpdates(set.getArpeggioModel()->commonFlag.param8, flags);
    tools.startDeserializeDataToArpeggio();
    tools.finishDeserializeDataToArpeggio();
    // Start writes 1 at index 0 and finish writes 0 there. A read without its finish would leave
    // the flag set.
    EXPECT_EQ(flags, (ValueLog{{0, 1}, {0, 0}}));
}

TEST_F(LayoutTest, SkipToSendsThePresentValuesAgainAndStoresNothing)
{
    VoiceParameterModel::ElementNode& element = bench.set.getVoiceModel(3)->elements[1];
    ValueLog log;
    JobTest::logUpdates(element.param8, log);
    ContSrv::Data data;
    tools.serializeDataFromVoiceElementNode(&data, 3, 0); // some other element's image
    data.rewind();
    tools.skipDataToVoiceElementNode(&data, 3, 1);
    EXPECT_TRUE(data.isEnd());
    // The size is checked first because the loop below would pass on an empty log.
    ASSERT_EQ(log.size(), 137u);
    for (const auto& [index, value] : log)
        EXPECT_EQ(value, read8(element.param8, index)) << index;
    EXPECT_EQ(read8(element.param8, 0), 0); // element 1 stays off: nothing stored

    // The reverb: only the parameters its type publishes, then its two own.
    ValueLog reverb;
    JobTest::logUpdates(bench.set.getMultiModel()->reverb.param8, reverb);
    // No buffer is given: sending the present values again needs no data, and there are then no
    // bytes to step over.
    tools.skipDataToMultiReverbNode(nullptr, 0);
    EXPECT_EQ(reverb.size(), 2u);
}

TEST_F(LayoutTest, ElementInitialiserKeepsTheWaveUnlessAsked)
{
    VoiceParameterModel::ElementNode& element = bench.set.getVoiceModel(3)->elements[0];
    // The wave choice is spread over two blocks, index 1 of the 8-bit parameters and index 0 of
    // the 16-bit ones. Index 2 is an ordinary parameter that is reset in any case.
    write8(element.param8, 1, 1);
    const std::uint16_t wave = 77;
    element.param16.writeValue(&wave, 0, false);
    write8(element.param8, 2, 5);
    // The default asked for belongs to the currently selected index, so the selection has to come
    // first.
    element.param8.setCurrentIndex(2);
    const std::uint8_t default2 = element.param8.getCurrentDefault();

    tools.initializeDataToVoiceElementNode(3, 0, false);
    EXPECT_EQ(read8(element.param8, 1), 1);
    std::uint16_t stored = 0;
    element.param16.readValue(&stored, 0, false);
    EXPECT_EQ(stored, wave);
    EXPECT_EQ(read8(element.param8, 2), default2);

    tools.initializeDataToVoiceElementNode(3, 0, true);
    // The parameter is selected again before its default is read, so the check doesn't depend on
    // the index that the initialiser left selected.
    element.param16.setCurrentIndex(0);
    element.param16.readValue(&stored, 0, false);
    EXPECT_EQ(stored, element.param16.getCurrentDefault());
    element.param8.setCurrentIndex(1);
    EXPECT_EQ(read8(element.param8, 1), element.param8.getCurrentDefault());
}

} // namespace

namespace {

TEST(LayoutOnTheEngine, ReadersFlushOnceAndLoadAnotherEffectTypeWhole)
{
    Testing::EngineIn engine(StmcSrv::StateTyp_GeneralMulti);
    JobTools& tools = *engine.assistant.getJobTools();
    VoiceParameterModel* voice = engine.assistant.getVoiceModel(3);

    // A voice common image with other values, read under tone-generator
    // collection: one bulk command for the part.
    ContSrv::Data data;
    // The image is written with 10 and the model then moved to 90, so the read has a real change
    // to make and the final 10 can only come from the data.
    write8(voice->common.param8, 5, 10);
    tools.serializeDataFromVoiceCommonNode(&data, 3);
    write8(voice->common.param8, 5, 90);
    data.rewind();
    // Collection is on before the list of commands is cleared and off again before they are
    // counted, so the count covers this one read and its flush.
    tools.changeStatusSendTgiType(true);
    engine.clear();
    tools.deserializeDataToVoiceCommonNode(&data, 3);
    tools.changeStatusSendTgiType(false);
    std::size_t bulks = 0;
    // The mask drops bits 16 to 23, so a command counts whatever those bits hold, while its low 16
    // bits must still name part 3.
    for (const auto& command : engine.bridge.tgCommands)
        if ((command.command & 0xFF00FFFFu) == (SendMessageTools::TgCmd_BulkVoice | 3u))
            ++bulks;
    EXPECT_EQ(bulks, 1u);
    EXPECT_EQ(read8(voice->common.param8, 5), 10);

    // A reverb of another type with a parameter away from that type's
    // default: the type and the parameter arrive as stored.
    ModelParams<std::uint16_t>& reverb = engine.assistant.getMultiModel()->reverb.param16;
    std::uint16_t type = 0;
    reverb.readValue(&type, 2, false);
    // The result differs from the present type in both cases: 1 becomes 2, and anything else
    // becomes 1.
    const std::uint16_t otherType = type == 1 ? 2 : 1;
    reverb.writeValue(&otherType, 2, false);
    std::uint16_t value = 0;
    reverb.readValue(&value, 5, false);
    // The value moves by one without going below zero: 0 becomes 1 and 7 becomes 6. It is read
    // after the type change, so it starts from the new type's value.
    const std::uint16_t changed = value == 0 ? 1 : value - 1;
    reverb.writeValue(&changed, 5, false);
    ContSrv::Data effect;
    tools.serializeDataFromMultiReverbNode(&effect);
    reverb.writeValue(&type, 2, false); // back to the first type: its defaults
    effect.rewind();
    // A change of type brings in that type's defaults, so the reader has to apply index 2 before
    // index 5. In the other order the changed value would be overwritten.
    tools.deserializeDataToMultiReverbNode(&effect, 0);
    std::uint16_t loaded = 0;
    reverb.readValue(&loaded, 2, false);
    EXPECT_EQ(loaded, otherType);
    reverb.readValue(&loaded, 5, false);
    EXPECT_EQ(loaded, changed);
}

} // namespace
