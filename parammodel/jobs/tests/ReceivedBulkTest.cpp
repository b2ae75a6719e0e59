// The toolbox driven as the bulk dump assistant drives it: a header checked,
// a temporary set created and loaded, written as data blocks would, a
// footer checked and stored or reflected.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/LeafText.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace CMA;
using namespace CMA::JOB;
using StmcSrv::StateTyp_GeneralMulti;
using StmcSrv::StateTyp_GeneralPerformance;
using StmcSrv::StateTyp_GeneralVoice;

namespace {

// Every kind present, room for every voice bank the rules store into.
const ContSrv::Interface::Capacities bulkCapacities = ContentTest::ProductCapacities;

using TemporarySet = std::unique_ptr<TemporaryCoreModel, void (*)(TemporaryCoreModel*)>;

// Master is not a general state of its own here: enter() runs it as the general voice state with
// the master state switched on.
enum class Mode : std::uint8_t { Voice, Multi, Performance, Master };

class ReceivedBulkTest : public ::testing::Test {
protected:
    // Sets the four things the bulk rules look at: general state, master state, voice type of part
    // 0 and compare flag. It leaves the remembered bulk address alone, so a header checked before
    // a change of mode still counts after it.
    void enter(Mode mode, bool drumPart0 = false, bool compare = false)
    {
        // Master has no branch of its own and falls through to the voice state.
        engine.enterState(mode == Mode::Multi         ? StateTyp_GeneralMulti
                          : mode == Mode::Performance ? StateTyp_GeneralPerformance
                                                      : StateTyp_GeneralVoice);
        // Written on each call, off as well as on, so that a master step does not carry over into
        // the step after it.
        engine.assistant.getGeneralStateTool()->setMasterState(mode == Mode::Master ? StmcSrv::StateTyp_MasterOn
                                                                                    : StmcSrv::StateTyp_MasterOff);
        const std::uint8_t type = drumPart0 ? 1 : 0;
        // Part 0 is initialised only when its type has to change. A test that needs a fresh voice
        // of the same type must initialise it itself.
        if (engine.assistant.getVoiceModel(0)->getVoiceType() != type)
            engine.assistant.getVoiceModel(0)->initialize(type, false);
        tools.setCompareStateFlag(compare);
    }
    // The middle and low address bytes of the last header, both equal to cleared when there is no
    // target.
    std::pair<int, int> remembered() { return {received.bulkHeaderAddressMid(), received.bulkHeaderAddressLow()}; }
    // The pointer carries destroyTemporaryModel as its deleter, so a set goes back to the toolbox
    // that made it at the end of its scope, also when a fatal assertion leaves the test early.
    TemporarySet newSet() { return {tools.createTemporaryModel(), &JobTools::destroyTemporaryModel}; }
    std::vector<unsigned char> storedBytes(std::uint32_t type, std::uint32_t number)
    {
        // The tests read an empty vector as nothing stored under that number.
        return engine.storedContent(type, number);
    }
    // Puts raw bytes under a content number without going through a temporary set, which lets a
    // test plant data that no model produced. It returns void because a fatal gtest assertion
    // needs that.
    void storeBytes(std::uint32_t type, std::uint32_t number, const std::vector<unsigned char>& bytes)
    {
        // The order matters: the data is caught from an open file, written, released to that file,
        // and only then is the file closed.
        ContSrv::DataFile* file = tools.openContentDataFile(type, number, ContSrv::OpenMode_Write);
        ContSrv::Data* data = tools.catchContentData(file);
        ASSERT_NE(data, nullptr);
        data->write(bytes.data(), bytes.size());
        tools.releaseContentData(file, data);
        tools.closeContentDataFile(file);
    }
    std::string contentName(std::uint32_t type, std::uint32_t number)
    {
        // Starts empty, so a number without a name compares equal to "".
        std::string name;
        engine.assistant.getWork()->getContentName(type, number, name);
        return name;
    }
    // Status bits and output group, to be as they were after every rule.
    std::pair<std::uint32_t, std::uint16_t> sideState()
    {
        return {engine.assistant.getActionStateTool()->status(), tools.currentGroupId()};
    }

    // Must stay the first of the three members: the two references below are taken from its
    // assistant, and members are initialised in order of declaration. gtest builds a new fixture
    // for each test, so nothing stored by one test is met by another.
    Testing::Engine engine{bulkCapacities, ContentTest::uniqueRoot("received-bulk")};
    JobTools& tools = *engine.assistant.getJobTools();
    RecevedMidiCtrlManagementTool& received = *engine.assistant.getReceivedControlTool();
};

constexpr int cleared = RecevedMidiCtrlManagementTool::NoAddress;

// Walks one engine through a sequence of addresses. The remembered target is carried from row to
// row, so rows cannot be reordered or removed on their own: a data block is judged against the
// header that came before it.
TEST_F(ReceivedBulkTest, BlocksByTargetStateVoiceTypeAndCompare)
{
    // One received address with the state it arrives in, and what the check must answer and
    // remember.
    struct Step {
        const char* what;
        Mode mode;
        bool drumPart0, compare;
        // A high byte of 0E is a header and 0F a footer, with the target in mid and low. Any other
        // value is a data block, which leaves the target as it was.
        std::uint8_t hi, mid, low;
        std::uint32_t result;
        // A header is remembered even when it is refused: 20 40 gives an error and still leaves
        // {0x20, 0x40}. A footer clears the target whether it succeeds or not, so the same footer
        // sent twice would fail the second time with an argument error.
        std::pair<int, int> target; // remembered afterwards
    };
    // Limits are tried from both sides: 20 3F (63) passes and 20 40 (64) does not, remote 31 (49)
    // passes and 32 (50) does not. Rows with two faults fix the order of the rules: part voice 16
    // while comparing reports the number, but multi buffer number 1 while comparing reports the
    // compare mode. Blocks follow the target too: 32 outside master is refused while 7F 00 is
    // remembered, and accepted once the footer has cleared it.
    const Step steps[] = {
        {"last 8 voices of 3F 20",
         Mode::Voice,
         false,
         false,
         0x0E,
         0x20,
         0x40,
         Result_IllegalContentsNumberError,
         {0x20, 0x40}},
        {"its footer",
         Mode::Voice,
         false,
         false,
         0x0F,
         0x20,
         0x40,
         Result_IllegalContentsNumberError,
         {cleared, cleared}},
        {"3F 20 3F", Mode::Voice, false, false, 0x0E, 0x20, 0x3F, Result_Success, {0x20, 0x3F}},
        {"its footer", Mode::Voice, false, false, 0x0F, 0x20, 0x3F, Result_Success, {cleared, cleared}},
        {"user voice", Mode::Multi, false, false, 0x0E, 0x0A, 0x05, Result_Success, {0x0A, 0x05}},
        {"another footer", Mode::Multi, false, false, 0x0F, 0x0A, 0x06, Result_ArgumentError, {cleared, cleared}},
        {"footer without header",
         Mode::Multi,
         false,
         false,
         0x0F,
         0x0A,
         0x05,
         Result_ArgumentError,
         {cleared, cleared}},
        {"voice buffer in multi", Mode::Multi, false, false, 0x0E, 0x0F, 0x00, Result_CurrentStateError, {0x0F, 0x00}},
        {"drum buffer, normal voice", Mode::Voice, false, false, 0x0E, 0x2F, 0x00, Result_VoiceTypeError, {0x2F, 0x00}},
        {"normal block into it", Mode::Voice, false, false, 0x40, 0x00, 0x00, Result_Success, {0x2F, 0x00}},
        {"drum block into it", Mode::Voice, false, false, 0x46, 0x00, 0x00, Result_VoiceTypeError, {0x2F, 0x00}},
        {"drum buffer, drum voice", Mode::Voice, true, false, 0x0E, 0x2F, 0x00, Result_Success, {0x2F, 0x00}},
        {"drum buffer comparing", Mode::Voice, true, true, 0x0E, 0x2F, 0x00, Result_EditCompareModeError, {0x2F, 0x00}},
        {"voice buffer, number 1",
         Mode::Voice,
         false,
         false,
         0x0E,
         0x0F,
         0x01,
         Result_IllegalContentsNumberError,
         {0x0F, 0x01}},
        {"normal block, drum voice", Mode::Voice, true, false, 0x41, 0x00, 0x00, Result_VoiceTypeError, {0x0F, 0x01}},
        {"part voice 16", Mode::Multi, false, true, 0x0E, 0x30, 0x10, Result_IllegalContentsNumberError, {0x30, 0x10}},
        {"part voice comparing", Mode::Multi, false, true, 0x0E, 0x30, 0x0F, Result_EditCompareModeError, {0x30, 0x0F}},
        {"multi buffer number 1 comparing",
         Mode::Multi,
         false,
         true,
         0x0E,
         0x5F,
         0x01,
         Result_EditCompareModeError,
         {0x5F, 0x01}},
        {"multi buffer", Mode::Multi, false, false, 0x0E, 0x5F, 0x00, Result_Success, {0x5F, 0x00}},
        {"performance block in it", Mode::Multi, false, false, 0x31, 0x00, 0x00, Result_Success, {0x5F, 0x00}},
        {"multi block in it", Mode::Multi, false, false, 0x37, 0x00, 0x00, Result_Success, {0x5F, 0x00}},
        {"multi block comparing",
         Mode::Multi,
         false,
         true,
         0x37,
         0x00,
         0x00,
         Result_EditCompareModeError,
         {0x5F, 0x00}},
        {"performance buffer", Mode::Performance, false, false, 0x0E, 0x4F, 0x00, Result_Success, {0x4F, 0x00}},
        {"multi block in it", Mode::Performance, false, false, 0x37, 0x00, 0x00, Result_UnknownError, {0x4F, 0x00}},
        {"performance block", Mode::Performance, false, false, 0x31, 0x00, 0x00, Result_Success, {0x4F, 0x00}},
        {"performance block comparing",
         Mode::Performance,
         false,
         true,
         0x34,
         0x00,
         0x00,
         Result_EditCompareModeError,
         {0x4F, 0x00}},
        {"performance block in multi",
         Mode::Multi,
         false,
         false,
         0x35,
         0x00,
         0x00,
         Result_CurrentStateError,
         {0x4F, 0x00}},
        {"master buffer outside master",
         Mode::Voice,
         false,
         false,
         0x0E,
         0x7F,
         0x00,
         Result_CurrentStateError,
         {0x7F, 0x00}},
        {"master block into it", Mode::Voice, false, false, 0x32, 0x00, 0x00, Result_CurrentStateError, {0x7F, 0x00}},
        {"master block in master", Mode::Master, false, false, 0x33, 0x00, 0x00, Result_Success, {0x7F, 0x00}},
        {"its footer", Mode::Master, false, false, 0x0F, 0x7F, 0x00, Result_Success, {cleared, cleared}},
        {"master block, no target", Mode::Voice, false, false, 0x32, 0x00, 0x00, Result_Success, {cleared, cleared}},
        {"multi block, no target",
         Mode::Multi,
         false,
         false,
         0x36,
         0x00,
         0x00,
         Result_UnknownError,
         {cleared, cleared}},
        {"remote template 49", Mode::Voice, false, false, 0x0E, 0x60, 0x31, Result_Success, {0x60, 0x31}},
        {"remote template 50",
         Mode::Voice,
         false,
         false,
         0x0E,
         0x60,
         0x32,
         Result_IllegalContentsNumberError,
         {0x60, 0x32}},
        {"mixing voice outside multi",
         Mode::Voice,
         false,
         false,
         0x0E,
         0x31,
         0x00,
         Result_CurrentStateError,
         {0x31, 0x00}},
        {"mixing voice 15", Mode::Multi, false, false, 0x0E, 0x31, 0x0F, Result_Success, {0x31, 0x0F}},
        {"voice block into it", Mode::Multi, false, false, 0x42, 0x00, 0x00, Result_Success, {0x31, 0x0F}},
        {"voice block outside multi",
         Mode::Voice,
         false,
         false,
         0x47,
         0x00,
         0x00,
         Result_CurrentStateError,
         {0x31, 0x0F}},
        {"unknown target", Mode::Voice, false, false, 0x0E, 0x50, 0x00, Result_UnknownError, {0x50, 0x00}},
        {"target above 7F", Mode::Voice, false, false, 0x0E, 0x80, 0x00, Result_UnknownError, {0x80, 0x00}},
        {"footer above 7F", Mode::Voice, false, false, 0x0F, 0xFF, 0xFF, Result_UnknownError, {cleared, cleared}},
        {"system block", Mode::Voice, false, true, 0x00, 0x00, 0x00, Result_Success, {cleared, cleared}},
        {"favourites", Mode::Voice, false, false, 0x71, 0x00, 0x00, Result_Success, {cleared, cleared}},
        {"ignored block", Mode::Voice, false, false, 0x63, 0x00, 0x00, Result_DoNothing, {cleared, cleared}},
        {"unknown block", Mode::Voice, false, false, 0x12, 0x00, 0x00, Result_UnknownError, {cleared, cleared}},
        {"block above 7F", Mode::Voice, false, false, 0xFE, 0x00, 0x00, Result_UnknownError, {cleared, cleared}},
    };
    // Taken once ahead of the loop, so a change made by any step, or by enter() itself, shows in
    // that step and the ones after it.
    const auto before = sideState();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The state is set up again for every row; only the remembered address comes from the rows
        // before.
        enter(s.mode, s.drumPart0, s.compare);
        EXPECT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, s.hi, s.mid, s.low), s.result);
        // Checked for refused addresses as well, since the target is updated apart from the
        // result.
        EXPECT_EQ(remembered(), s.target);
        EXPECT_EQ(sideState(), before);
    }
}

// Load and store take the address as arguments and apply the rules themselves; no header or footer
// is checked anywhere in this test.
TEST_F(ReceivedBulkTest, LoadAndStoreRefuseWhatTheCheckRefuses)
{
    TemporarySet set = newSet();
    enter(Mode::Voice);
    EXPECT_EQ(tools.loadForReceivedSysExBulk(set.get(), 0x20, 0x40), Result_IllegalContentsNumberError);
    EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), 0x0F, 0x01), Result_IllegalContentsNumberError);
    // The number is fine here. It is the voice state that does not go with the multi buffer.
    EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), 0x5F, 0x00), Result_CurrentStateError);
    // Edit buffers load nothing; preset banks store nothing.
    EXPECT_EQ(tools.loadForReceivedSysExBulk(set.get(), 0x0F, 0x00), Result_DoNothing);
    // A preset target is answered with Result_DoNothing and not with an error, so a caller has to
    // tell this apart from both success and failure.
    EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), 0x05, 0x10), Result_DoNothing);
    EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), 0x21, 0x00), Result_DoNothing);
    EXPECT_TRUE(storedBytes(ContSrv::ContType_Voice, 0x3F0510).empty());
    // A number the content server has no room for is not stored, nor named.
    JobTools::getTemporaryRemoteModel(set.get())->common.templateName.setString("Nowhere", false);
    // 0x31 is 49, which the address check accepts, so this failure comes later, when the content
    // is opened for storing.
    EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), 0x60, 0x31), Result_OpenContentsError);
    // The name must not be registered ahead of a store that fails, or the list would show a
    // content that does not exist.
    EXPECT_EQ(contentName(ContSrv::ContType_Remote, 49), "");
    // Without a set.
    EXPECT_EQ(tools.loadForReceivedSysExBulk(nullptr, 0x0A, 0x05), Result_UnknownError);
    // 0A 05 is a valid target, which leaves the missing set as the only reason for the error.
    EXPECT_EQ(tools.storeForReceivedSysExBulk(nullptr, 0x0A, 0x05), Result_UnknownError);
}

// Runs the whole sequence for a stored content: header, load, data, footer, store. Then it looks
// at the number and the name the content ended up with.
TEST_F(ReceivedBulkTest, FootersStoreTheSetUnderTheirNumbersNamedFromIt)
{
    // An address from the footer and the content it has to become.
    struct Case {
        std::uint8_t mid, low;
        std::uint32_t type, number;
        // For a remote template the name joins the template name and the VSTi name, each padded
        // with spaces.
        std::string name; // as the content server gives it back
    };
    // The address is not the content number. Banks 0A to 0C lie one lower in storage, so 0A 05
    // becomes 3F0905, while 28 stays 28 and 31 becomes 3C. Performances count on by 128 for each
    // middle byte from 40: 41 7F is 128 + 127 = 255 and 43 00 is 3 * 128 = 384.
    const Case cases[] = {
        {0x0A, 0x05, ContSrv::ContType_Voice, 0x3F0905, "Bulk Voice"},
        {0x0B, 0x7F, ContSrv::ContType_Voice, 0x3F0A7F, "Bulk Voice"},
        {0x0C, 0x00, ContSrv::ContType_Voice, 0x3F0B00, "Bulk Voice"},
        {0x28, 0x1F, ContSrv::ContType_Voice, 0x3F281F, "Bulk Voice"},
        {0x31, 0x03, ContSrv::ContType_Voice, 0x3F3C03, "Bulk Voice"},
        {0x40, 0x02, ContSrv::ContType_Performance, 2, "Bulk Perf"},
        {0x41, 0x7F, ContSrv::ContType_Performance, 255, "Bulk Perf"},
        {0x43, 0x00, ContSrv::ContType_Performance, 384, "Bulk Perf"},
        {0x60, 0x1D, ContSrv::ContType_Remote, 29, "Bulk Tmpl    Bulk Vsti   "},
        {0x70, 0x7F, ContSrv::ContType_Master, 127, "Bulk Master"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mid) << ' ' << int(c.low));
        // Bank 31 is refused with Result_CurrentStateError outside multi. The other banks are
        // stored from the voice state, performances and masters included.
        enter(c.mid == 0x31 ? Mode::Multi : Mode::Voice);
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0E, c.mid, c.low), Result_Success);
        TemporarySet set = newSet();
        ASSERT_EQ(tools.loadForReceivedSysExBulk(set.get(), c.mid, c.low), Result_Success);
        // What the data blocks would write.
        JobTools::getTemporaryVoiceModel(set.get(), 0)->common.name.setString("Bulk Voice", false);
        // All the models are named on each pass though only one kind gets stored. A store that
        // took the wrong model from the set would show up by its name.
        JobTools::getTemporaryMultiModel(set.get())->common.name.setString("Bulk Perf", false);
        JobTools::getTemporaryRemoteModel(set.get())->common.templateName.setString("Bulk Tmpl", false);
        JobTools::getTemporaryRemoteModel(set.get())->common.vstiName.setString("Bulk Vsti", false);
        JobTools::getTemporaryMasterModel(set.get())->common.name.setString("Bulk Master", false);
        // Taken after the load, so the comparison covers the footer and the store only.
        const auto before = sideState();
        // The footer forgets the target, which is why the store below is given the address again.
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0F, c.mid, c.low), Result_Success);
        EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), c.mid, c.low), Result_Success);
        EXPECT_EQ(sideState(), before);
        EXPECT_FALSE(storedBytes(c.type, c.number).empty());
        // Searched for and not compared whole, so text around the name does not matter.
        EXPECT_NE(contentName(c.type, c.number).find(c.name), std::string::npos) << contentName(c.type, c.number);
    }
}

// A load that finds nothing usable still succeeds and leaves an initialised content in the set. A
// load that finds good data must bring back enough of it to store the same bytes again.
TEST_F(ReceivedBulkTest, MissingOrCorruptContentsLoadInitialisedAndStoredOnesLoadWhole)
{
    enter(Mode::Voice);
    // A drum bank's missing voice comes as an initialised drum voice.
    TemporarySet set = newSet();
    // Starts from a normal voice, so the drum type found after the load can only have come from
    // the load.
    JobTools::initTemporaryVoiceModel(set.get(), 0, true);
    ASSERT_EQ(tools.loadForReceivedSysExBulk(set.get(), 0x28, 0x02), Result_Success);
    EXPECT_EQ(JobTools::getTemporaryVoiceModel(set.get(), 0)->getVoiceType(), 1);

    // A corrupt voice: a record longer than the data.
    storeBytes(ContSrv::ContType_Voice, 0x3F0903, {0x00, 0x00, 0x40, 0x00, 0x01, 0x02});
    // A marker in the set: if the load gave up without touching the model, this name would still
    // be there.
    JobTools::getTemporaryVoiceModel(set.get(), 0)->common.name.setString("Left Over", false);
    // 0A 03 is content 3F0903, the one just spoiled. The caller sees success and is not told that
    // the data was replaced.
    ASSERT_EQ(tools.loadForReceivedSysExBulk(set.get(), 0x0A, 0x03), Result_Success);
    EXPECT_EQ(JobTools::getTemporaryVoiceModel(set.get(), 0)->getVoiceType(), 0);
    EXPECT_EQ(detail::leafText(JobTools::getTemporaryVoiceModel(set.get(), 0)->common.name), "Initialized Voice");

    // Here from and to are low address bytes, and the two numbers are where those addresses end up
    // in storage.
    struct Case {
        std::uint8_t mid, from, to;
        std::uint32_t type, fromNumber, toNumber;
    };
    const Case cases[] = {
        {0x0A, 0x07, 0x08, ContSrv::ContType_Voice, 0x3F0907, 0x3F0908},
        {0x40, 0x07, 0x08, ContSrv::ContType_Performance, 7, 8},
        {0x60, 0x07, 0x08, ContSrv::ContType_Remote, 7, 8},
        {0x70, 0x07, 0x08, ContSrv::ContType_Master, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mid));
        // Store a changed content, load it into a fresh set and store it
        // under another number: the same bytes.
        TemporarySet first = newSet();
        // Nothing has been stored under 07 yet, so this load supplies the initialised content that
        // is changed below.
        ASSERT_EQ(tools.loadForReceivedSysExBulk(first.get(), c.mid, c.from), Result_Success);
        JobTools::getTemporaryVoiceModel(first.get(), 0)->common.name.setString("Round", false);
        JobTools::getTemporaryMultiModel(first.get())->common.name.setString("Round", false);
        JobTools::getTemporaryRemoteModel(first.get())->common.templateName.setString("Round", false);
        JobTools::getTemporaryMasterModel(first.get())->common.name.setString("Round", false);
        // Stores without a header or footer, which works because the address is passed in and not
        // taken from the remembered target.
        ASSERT_EQ(tools.storeForReceivedSysExBulk(first.get(), c.mid, c.from), Result_Success);
        // A new set, so that what is stored second comes from the load and not from values left in
        // the first set.
        TemporarySet second = newSet();
        ASSERT_EQ(tools.loadForReceivedSysExBulk(second.get(), c.mid, c.from), Result_Success);
        ASSERT_EQ(tools.storeForReceivedSysExBulk(second.get(), c.mid, c.to), Result_Success);
        const std::vector<unsigned char> stored = storedBytes(c.type, c.fromNumber);
        // Needed before the comparison: two contents that were both missing would give equal,
        // empty vectors.
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(storedBytes(c.type, c.toNumber), stored);
    }
}

} // namespace

namespace {

// Reads the edit mark of one part from the additional model, where each part has its own.
std::uint8_t editFlag(Testing::Engine& engine, std::uint16_t part)
{
    return detail::readParam(engine.assistant.getAdditionalModel()->parts[part].param8,
                             EditCompareParam8::Param_ModeEditCompare);
}

// Edit buffers are not stored as contents: their footer copies the temporary voice into the live
// part and marks that part as edited.
TEST_F(ReceivedBulkTest, EditBufferFootersReflectTheVoiceIntoItsPart)
{
    struct Case {
        Mode mode;
        std::uint8_t mid, low;
        // Both the live part and the slot in the temporary set. For 30 05 it equals the low byte;
        // the voice buffers use part 0.
        std::uint16_t part;
        bool normal;
    };
    const Case cases[] = {
        {Mode::Voice, 0x0F, 0x00, 0, true},
        {Mode::Voice, 0x2F, 0x00, 0, false},
        {Mode::Multi, 0x30, 0x05, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mid));
        // The drum buffer 2F is refused with a voice type error unless part 0 already holds a drum
        // voice, so its type is set before the header.
        enter(c.mode, !c.normal);
        // enter() looks after part 0 alone, so part 5 gets its type and a fresh voice here.
        engine.assistant.getVoiceModel(c.part)->initialize(c.normal ? 0 : 1, false);
        // Without this a mark left from earlier would satisfy the check for 1 at the end.
        tools.clearEditFlagToVoice(c.part);
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0E, c.mid, c.low), Result_Success);
        TemporarySet set = newSet();
        // Nothing is read for an edit buffer, so the voice has to be initialised in the set by the
        // test itself.
        EXPECT_EQ(tools.loadForReceivedSysExBulk(set.get(), c.mid, c.low), Result_DoNothing);
        // The model belongs to the set and goes with it. Its slot is the part number here, whereas
        // the voices stored as contents in the other tests are taken from slot 0.
        VoiceParameterModel* temporary = JobTools::initTemporaryVoiceModel(set.get(), c.part, c.normal);
        temporary->common.name.setString("Reflected", false);
        const auto before = sideState();
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0F, c.mid, c.low), Result_Success);
        EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), c.mid, c.low), Result_Success);
        // The live voice and its edit mark do change, but the status bits and the output group
        // must come out as they went in.
        EXPECT_EQ(sideState(), before);
        EXPECT_EQ(detail::leafText(engine.assistant.getVoiceModel(c.part)->common.name), "Reflected");
        EXPECT_EQ(editFlag(engine, c.part), 1);
        // Guards against a voice for part 5 landing in part 0. It relies on enter() having
        // initialised part 0 on this pass, when its type went from drum back to normal; otherwise
        // the name from the pass before would still be there.
        if (c.part != 0) {
            EXPECT_NE(detail::leafText(engine.assistant.getVoiceModel(0)->common.name), "Reflected");
        }
    }
}

} // namespace

namespace {

constexpr std::uint16_t modeEditIndex = 2; // editor-state "Mode Edit" (/Compare) of every node

// Reflecting a multi takes more than copying it: each part names a voice by number, and the live
// part must end up with that voice loaded.
TEST_F(ReceivedBulkTest, MultiAndPerformanceFootersReflectWithTheirPartsVoices)
{
    // A stored voice for part 3 to load.
    {
        // The inner scope destroys this set before the cases run, so the voice can be found later
        // only through storage.
        TemporarySet voice = newSet();
        JobTools::initTemporaryVoiceModel(voice.get(), 0, true);
        JobTools::getTemporaryVoiceModel(voice.get(), 0)->common.name.setString("Part Three", false);
        // Stored straight under its content number, which is the one selected for part 3 below.
        ASSERT_EQ(tools.storeVoiceFromTemporaryModel(voice.get(), 0x3F0902, 0), Result_Success);
    }
    struct Case {
        Mode mode;
        std::uint8_t mid;
    };
    // The same steps serve both buffers; they differ in the state entered and in what happens to
    // part 10.
    for (const Case& c : {Case{Mode::Multi, 0x5F}, Case{Mode::Performance, 0x4F}}) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mid));
        enter(c.mode);
        tools.clearEditFlagToMulti();
        MultiParameterModel& live = *engine.assistant.getMultiModel();
        // Wipes the result of the first pass, whose name would otherwise let the second pass
        // succeed without doing anything.
        live.initialize(false);
        const std::uint8_t on = 1;
        // Switched on in the live model only, so that the performance pass can see it go off.
        live.parts[10].param8.writeValue(&on, 54, false); // "Insertion Switch"
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0E, c.mid, 0x00), Result_Success);
        TemporarySet set = newSet();
        // The multi state is passed for the performance buffer as well. No load is made in this
        // test, so the multi and the arpeggio are initialised by hand.
        MultiParameterModel* multi = JobTools::initTemporaryMultiModel(set.get(), StateTyp_GeneralMulti);
        JobTools::initTemporaryArpeggioModel(set.get());
        multi->common.name.setString("Reflected", false);
        // The content number 3F0902 split into its three bytes, written to the first three voice
        // parameters of the part.
        const std::uint8_t selection[] = {0x3F, 0x09, 0x02};
        for (std::uint16_t i = 0; i < 3; ++i)
            multi->parts[3].voice.writeValue(&selection[i], i, false);
        const auto before = sideState();
        ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0F, c.mid, 0x00), Result_Success);
        EXPECT_EQ(tools.storeForReceivedSysExBulk(set.get(), c.mid, 0x00), Result_Success);
        EXPECT_EQ(sideState(), before);
        EXPECT_EQ(detail::leafText(live.common.name), "Reflected");
        // Index 1 is the middle byte of the selection, showing that the number itself was carried
        // over.
        EXPECT_EQ(detail::readParam(live.parts[3].voice, 1), 0x09);
        // The name exists only in the stored voice, so this proves that the voice was loaded and
        // not merely selected.
        EXPECT_EQ(detail::leafText(engine.assistant.getVoiceModel(3)->common.name), "Part Three");
        if (c.mode == Mode::Performance) {
            EXPECT_EQ(detail::readParam(live.parts[10].param8, 54), 0) << "switched off first; not in a performance";
        }
        // Multi and performance share this one mark in the common block, apart from the marks of
        // the single parts.
        EXPECT_EQ(detail::readParam(engine.assistant.getAdditionalModel()->common.param8, modeEditIndex), 1);
    }
}

// Master and remote each have an edit buffer and an edit mark of their own. Both are run in one
// test, one after the other, in the master state.
TEST_F(ReceivedBulkTest, MasterAndRemoteFootersReflectWithTheirEditFlags)
{
    // A reference to the live model, so the reads further down see what the stores have changed.
    AdditionalParameterModel& state = *engine.assistant.getAdditionalModel();
    enter(Mode::Master);
    // Both marks are cleared at the start, so that each 1 read below is set by its own store.
    tools.clearEditFlagToMaster();
    tools.clearEditFlagToRemote();

    // Accepted because of enter(Mode::Master); outside the master state this header gives
    // Result_CurrentStateError.
    ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0E, 0x7F, 0x00), Result_Success);
    TemporarySet master = newSet();
    JobTools::initTemporaryMasterModel(master.get())->common.name.setString("Reflected Master", false);
    engine.clear();
    ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0F, 0x7F, 0x00), Result_Success);
    EXPECT_EQ(tools.storeForReceivedSysExBulk(master.get(), 0x7F, 0x00), Result_Success);
    EXPECT_EQ(detail::leafText(engine.assistant.getMasterModel()->common.name), "Reflected Master");
    EXPECT_EQ(detail::readParam(state.master.param8, modeEditIndex), 1);

    // The master footer has cleared the target, so the remote buffer needs a header of its own. It
    // is accepted with the master state still on.
    ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0E, 0x6F, 0x00), Result_Success);
    TemporarySet remote = newSet();
    JobTools::initTemporaryRemoteModel(remote.get())->common.templateName.setString("Reflected", false);
    // Taken after the master has been reflected, so it covers the remote footer and store alone.
    const auto before = sideState();
    ASSERT_EQ(tools.checkModeForReceivedSysExBulk(nullptr, 0x0F, 0x6F, 0x00), Result_Success);
    EXPECT_EQ(tools.storeForReceivedSysExBulk(remote.get(), 0x6F, 0x00), Result_Success);
    EXPECT_EQ(sideState(), before);
    EXPECT_EQ(detail::leafText(engine.assistant.getRemoteModel()->common.templateName), "Reflected");
    EXPECT_EQ(detail::readParam(state.remote.param8, modeEditIndex), 1);
}

} // namespace
