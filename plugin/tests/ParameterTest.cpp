// The host parameters: ids, texts both ways, units, values from the host and
// from the editor, and the editor view's forwarding.

#include "plugin/EditorParameter.h"
#include "plugin/HostParameters.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/VstN4vEditorView.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

using namespace tirnplugin;
using namespace plugintest;

namespace {

// Checks the host parameters from the text parsers up to the editor view. The first tests use a
// RangeConnection with made-up ranges and work on single EditorParameter objects; the
// HostParameters fixture then starts a real controller with a recording handler, and
// ViewConnection stands behind the view. Values go two ways: from the host through normalised
// values into a plain value and on to the editor, and from the editor through static callbacks
// that wait until idleStep() passes them to the handler. Tests with a second thread join it before
// they read the results.
std::string text(const vst3::String128 s)
{
    // The length is capped at the 128 units of a String128, so a field without a terminator is not
    // read past its end.
    return utf16ToUtf8(std::u16string_view(s, utf16Length(s, 128)));
}

TEST(HostParameterTexts, ParsersTakeOnlyWholeNumbersWithinInt32)
{
    // A parser has to use up the whole text: spaces, fractions and trailing letters are refused.
    // For pan, L gives a negative and R a positive number, and a side needs digits above 0, so
    // "L0" and "R+5" fail. The lowest int32 is written as -2147483647 - 1 because 2147483648 alone
    // doesn't fit an int.
    const struct {
        TextParser parser;
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {parseIntegerText, "5", true, 5},
        {parseIntegerText, "-5", true, -5},
        {parseIntegerText, "+12", true, 12},
        {parseIntegerText, "007", true, 7},
        {parseIntegerText, "2147483647", true, 2147483647},
        {parseIntegerText, "-2147483648", true, -2147483647 - 1},
        {parseIntegerText, "2147483648", false, 0},
        {parseIntegerText, "-2147483649", false, 0},
        {parseIntegerText, "99999999999999999999999", false, 0},
        {parseIntegerText, "", false, 0},
        {parseIntegerText, "-", false, 0},
        {parseIntegerText, "+", false, 0},
        {parseIntegerText, "12a", false, 0},
        {parseIntegerText, " 1", false, 0},
        {parseIntegerText, "1.5", false, 0},
        {parseIntegerText, "--1", false, 0},
        {parsePanText, "C", true, 0},
        {parsePanText, "c", true, 0},
        {parsePanText, "L10", true, -10},
        {parsePanText, "l1", true, -1},
        {parsePanText, "R63", true, 63},
        {parsePanText, "r7", true, 7},
        {parsePanText, "r", false, 0},
        {parsePanText, "L", false, 0},
        {parsePanText, "R0", false, 0},
        {parsePanText, "L0", false, 0},
        {parsePanText, "Cx", false, 0},
        {parsePanText, "", false, 0},
        {parsePanText, "L-5", false, 0},
        {parsePanText, "R+5", false, 0},
        {parsePanText, "R5x", false, 0},
        {parsePanText, "X5", false, 0},
        {parsePanText, "R99999999999", false, 0},
    };
    for (const auto& c : cases) {
        // No accepted row expects 12345, so a parser that reports success without storing a value
        // is caught.
        std::int32_t value = 12345;
        const int result = c.parser(c.text, &value);
        // The parsers return 0 for success, not true.
        EXPECT_EQ(result == 0, c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
    std::int32_t value = 0;
    EXPECT_NE(parseIntegerText(nullptr, &value), 0);
    EXPECT_NE(parsePanText(nullptr, &value), 0);
}

TEST(HostParameterTexts, IdsJoinBlockParameterAndChannel)
{
    // The id is block * 1000000 + parameter * 1000 + channel: 37, 12 and 15 give 37012015. With
    // kind 1 the given channel is dropped and 16 takes its place, one past the last real channel.
    EXPECT_EQ(hostParameterId(37, 12, 15), 37012015u);
    EXPECT_EQ(hostParameterId(19, 1, 0), 19001000u);
    EXPECT_EQ(hostParameterId(201, 5, 0), 201005000u);
    EXPECT_EQ(hostParameterId(37, 12, 3, 1), 37012016u) << "kind 1 stands for every channel";
}

// A connection with ranges and value texts of its own.
class RangeConnection : public RecordingConnection {
public:
    struct Range {
        std::int32_t min;
        std::int32_t max;
    };
    std::map<ParamID, Range> ranges;
    std::map<ParamID, std::int32_t> values;
    // An id without an entry has the range 0 to 0. The count() test comes first because operator[]
    // would add the missing entry to the map.
    std::int32_t getParamMin(ParamID id) override { return ranges.count(id) ? ranges[id].min : 0; }
    std::int32_t getParamMax(ParamID id) override { return ranges.count(id) ? ranges[id].max : 0; }
    std::int32_t getParamRange(ParamID id) override { return getParamMax(id) - getParamMin(id); }
    std::int32_t getParamValue(ParamID id) override { return values.count(id) ? values[id] : 0; }
    void getParamValueText(ParamID id, std::int32_t value, QByteArray& out) override
    {
        // The text holds both the parameter and the value, so value 100 of parameter 1 reads
        // "1:100" and a mix-up of either shows.
        out = QByteArray::number(id % 1000) + ":" + QByteArray::number(value);
    }
};

TEST(HostParameterTexts, TypedTextsBecomeNormalisedValuesThroughParserAndOffset)
{
    RangeConnection connection;
    connection.ranges = {{1, {0, 127}}, {2, {1, 127}}, {3, {5, 5}}, {4, {-64, 63}}};
    // The 64 at the end is added to the parsed number to get the plain value. "-5" becomes 59, and
    // over the range 0 to 127 that is 59 / 127.
    const EditorParameter cutoff(&connection, 1, 1, 2, 0, "Cutoff 1", true, parseIntegerText, 64);
    // This range starts at 1, so "L10" is 64 - 10 = 54 and normalises to (54 - 1) / 126. "L63"
    // reaches the minimum 1, and "L64" would be 0 and is refused.
    const EditorParameter pan(&connection, 1, 2, 2, 0, "Pan 1", true, parsePanText, 64);

    // A number outside the range is refused, not held to the nearest end: for the cutoff, "64"
    // would be 128. "2147483647" is well formed too, but adding 64 to it goes beyond int32, and it
    // must not wrap round into the range.
    const struct {
        const EditorParameter* parameter;
        const char16_t* text;
        bool ok;
        double normalized;
    } cases[] = {
        {&cutoff, u"-5", true, 59.0 / 127},
        {&cutoff, u"+63", true, 1.0},
        {&cutoff, u"-64", true, 0.0},
        {&cutoff, u"64", false, 0},
        {&cutoff, u"-65", false, 0},
        {&cutoff, u"12a", false, 0},
        {&cutoff, u"", false, 0},
        {&cutoff, u"-", false, 0},
        {&cutoff, u"2147483647", false, 0},
        {&pan, u"L10", true, (54.0 - 1) / 126},
        {&pan, u"C", true, (64.0 - 1) / 126},
        {&pan, u"c", true, (64.0 - 1) / 126},
        {&pan, u"R63", true, 1.0},
        {&pan, u"L63", true, 0.0},
        {&pan, u"L64", false, 0},
        {&pan, u"r", false, 0},
        {&pan, u"R0", false, 0},
    };
    for (const auto& c : cases) {
        // The braces fill the field with zeros, so the copied text is terminated.
        vst3::String128 field{};
        std::u16string s(c.text);
        std::copy(s.begin(), s.end(), field);
        double normalized = -1;
        EXPECT_EQ(c.parameter->fromString(field, normalized), c.ok) << utf16ToUtf8(s);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(normalized, c.normalized) << utf16ToUtf8(s);
        }
    }
    double normalized = -1;
    EXPECT_FALSE(cutoff.fromString(nullptr, normalized));
    // Without a parser even a plain number is refused.
    const EditorParameter noParser(&connection, 1, 1, 2, 0, "Function", true);
    EXPECT_FALSE(noParser.fromString(u"5", normalized));

    // A field that is full to the last unit is read only up to it.
    vst3::String128 full;
    // Not one unit is left for a terminator. The 128 digits are far beyond int32, so the text is
    // refused.
    std::fill(std::begin(full), std::end(full), u'1');
    EXPECT_FALSE(cutoff.fromString(full, normalized));
}

TEST(HostParameterTexts, ValueNamesWhereTheRangeHasThemAndFourDecimalsElsewhere)
{
    RangeConnection connection;
    connection.ranges = {{1, {0, 127}}, {3, {5, 5}}, {4, {-64, 63}}};
    const EditorParameter named(&connection, 1, 1, 2, 0, "Volume 1", true);
    EXPECT_EQ(named.valueNames().size(), 128u) << "one text per value";
    EXPECT_EQ(named.valueNames().at(100), "1:100");
    vst3::String128 out{};
    // The normalised value is turned back into the plain 100 first, and that picks the text.
    named.toString(100.0 / 127, out);
    EXPECT_EQ(text(out), "1:100");
    named.toString(0.0, out);
    EXPECT_EQ(text(out), "1:0");

    // Built without value names, so toString() prints the normalised value itself and not the
    // plain one.
    const EditorParameter plainText(&connection, 0, 1, -1, 0, "", false);
    plainText.toString(0.25, out);
    EXPECT_EQ(text(out), "0.2500");
    EXPECT_TRUE(plainText.valueNames().empty());

    // Minimum and maximum are both 5, so the width is 0 and can't be divided by. The parameter
    // then normalises to 0, gives 5 for whatever is asked, and has no names at all.
    const EditorParameter empty(&connection, 1, 3, 2, 0, "Fixed", true);
    EXPECT_TRUE(empty.valueNames().empty());
    EXPECT_EQ(empty.normalizedOf(5), 0.0);
    EXPECT_EQ(empty.plainOf(0.7), 5);
    empty.toString(0.0, out);
    EXPECT_EQ(text(out), "") << "no name to show";

    // The nearest step, also below zero (0 is the minimum, not one above it).
    const EditorParameter signedRange(&connection, 1, 4, 2, 0, "Signed", false);
    // The step is rounded first and the minimum added afterwards. 0.3 / 127 is step 0 and gives
    // -64; cutting off the fraction of -63.7 instead would give -63. Exactly half a step goes up:
    // 0.5 * 127 = 63.5 becomes step 64, which is 0. Values outside 0 to 1 are held to the ends,
    // and NaN gives the minimum.
    const struct {
        double normalized;
        std::int32_t plain;
    } steps[] = {{0.0, -64},      {1.0, 63},   {0.5, 0},  {0.3 / 127, -64},   {0.6 / 127, -63},
                 {64.0 / 127, 0}, {-0.5, -64}, {1.5, 63}, {std::nan(""), -64}};
    for (const auto& s : steps)
        EXPECT_EQ(signedRange.plainOf(s.normalized), s.plain) << s.normalized;
    EXPECT_DOUBLE_EQ(signedRange.normalizedOf(0), 64.0 / 127);
}

// ---- the controller with the real bridge ---------------------------------------

class HostParameters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        context = new TestContext({u"Some Host", u"1.0.0", true});
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        handler = new RecordingHandler();
        controller->setComponentHandler(handler);
    }
    // The controller is terminated before the handler and the context lose the test's references,
    // since it was set up with both.
    void TearDown() override
    {
        controller->terminate();
        controller->release();
        handler->release();
        context->release();
    }
    // A failed call is recorded but doesn't stop the test; the caller then gets a zeroed
    // structure.
    vst3::ParameterInfo info(int index)
    {
        vst3::ParameterInfo i{};
        EXPECT_EQ(controller->getParameterInfo(index, i), vst3::kResultOk);
        return i;
    }
    std::vector<RecordingHandler::Call> callsOf(const char* what)
    {
        std::vector<RecordingHandler::Call> out;
        for (const auto& c : handler->calls())
            if (c.what == what)
                out.push_back(c);
        return out;
    }

    // As a member, the sandbox exists before SetUp() and until after TearDown(), so it covers the
    // controller's whole life.
    SettingsSandbox sandbox;
    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    RecordingHandler* handler = nullptr;
};

TEST_F(HostParameters, TwoHundredTwentyFiveParametersInTheTablesOrderEachWithAnObserver)
{
    // 16 parts with 14 rows each make 224, and the modified flag at index 224 is the last one.
    ASSERT_EQ(controller->getParameterCount(), 225);
    EXPECT_EQ(controller->observerCount(), 225u);
    const char* titles[] = {"Volume %d",
                            "Pan %d",
                            "Cutoff %d",
                            "Resonance %d",
                            "AEG Attack Time %d",
                            "AEG Decay Time %d",
                            "AEG Sustain Level %d",
                            "AEG Release Time %d",
                            "Chorus Send %d",
                            "Reverb Send %d",
                            "Assignable Function %d-1",
                            "Assignable Function %d-2",
                            "Assignable Knob 1",
                            "Assignable Knob 2"};
    int knobs = 0;
    for (int part = 1; part <= 16; ++part)
        for (int row = 0; row < 14; ++row) {
            // The rows of a part lie together: part 16 starts at index 15 * 14 = 210. Hosts
            // address parameters by this index when listing them, so a change in the table's order
            // moves them.
            const vst3::ParameterInfo i = info((part - 1) * 14 + row);
            char title[64];
            // The two knob titles have no %d; the extra argument is then ignored.
            std::snprintf(title, sizeof title, titles[row], part);
            EXPECT_EQ(text(i.title), title);
            // Unit 1 is the common one, so part 1 belongs to unit 2. The last three digits of the
            // id count the parts from 0.
            EXPECT_EQ(i.unitId, part + 1);
            EXPECT_EQ(i.flags, vst3::ParameterInfo::kCanAutomate);
            EXPECT_EQ(i.id % 1000, static_cast<vst3::ParamID>(part - 1));
            knobs += text(i.title).rfind("Assignable Knob", 0) == 0;
        }
    EXPECT_EQ(knobs, 32) << "the two knob titles repeat for every part";

    const vst3::ParameterInfo volume16 = info(15 * 14);
    EXPECT_EQ(volume16.id, 37012015u);
    EXPECT_EQ(text(volume16.title), "Volume 16");
    EXPECT_EQ(volume16.unitId, 17);

    const vst3::ParameterInfo function = info(10);
    EXPECT_EQ(function.id, 19001000u);
    EXPECT_EQ(text(function.title), "Assignable Function 1-1");
    // The assignable functions are stepped, with one step fewer than there are values. Volume
    // reports 0 steps, which tells the host that it is continuous.
    EXPECT_EQ(function.stepCount, controller->connection()->getParamRange(19001000));
    EXPECT_GT(function.stepCount, 0);
    EXPECT_EQ(info(0).stepCount, 0);

    // The flag is visible to the host as a parameter, but it can't be automated, has no title and
    // belongs to no unit.
    const vst3::ParameterInfo modified = info(224);
    EXPECT_EQ(modified.id, 201005000u);
    EXPECT_EQ(text(modified.title), "");
    EXPECT_EQ(modified.flags, 0);
    EXPECT_EQ(modified.unitId, -1);
    vst3::String128 out{};
    ASSERT_EQ(controller->getParamStringByValue(201005000, 1.0, out), vst3::kResultOk);
    EXPECT_EQ(text(out), "1.0000") << "the flag has no value names";

    // Values and texts come from the editor at creation.
    EditorParameter* volume1 = controller->editorParameter(37012000);
    ASSERT_NE(volume1, nullptr);
    // Nothing has been sent since initialize(), so these must be the editor's own values, read
    // when the parameter was made.
    EXPECT_EQ(volume1->plain(), controller->connection()->getParamValue(37012000));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(37012000), volume1->normalizedOf(volume1->plain()));
    EXPECT_EQ(volume1->valueNames().size(), static_cast<std::size_t>(volume1->maximum() - volume1->minimum() + 1));
    ASSERT_EQ(controller->getParamStringByValue(37012000, 100.0 / 127, out), vst3::kResultOk);
    EXPECT_FALSE(text(out).empty());
}

TEST_F(HostParameters, SeventeenUnitsWithoutProgramLists)
{
    EXPECT_EQ(controller->getUnitCount(), 17);
    for (int index = 0; index < 17; ++index) {
        vst3::UnitInfo unit{};
        ASSERT_EQ(controller->getUnitInfo(index, unit), vst3::kResultOk);
        EXPECT_EQ(unit.id, index + 1);
        EXPECT_EQ(unit.parentUnitId, 0);
        // The units carry program list ids although the controller reports no lists below. A host
        // that follows such an id gets the empty answers checked further down.
        EXPECT_EQ(unit.programListId, index + 1);
        const std::string expected = index == 0   ? "Common"
                                     : index == 1 ? "Part1 / Voice"
                                                  : "Part" + std::to_string(index);
        EXPECT_EQ(text(unit.name), expected);
    }
    EXPECT_EQ(controller->getProgramListCount(), 0);
    EXPECT_EQ(controller->getSelectedUnit(), 0);

    vst3::ProgramListInfo list{};
    // 77, 'x' and 55 are marks: the calls that follow answer kResultOk but leave the caller's data
    // as it was, and overwriting it would remove the marks.
    list.id = 77;
    vst3::String128 name{};
    name[0] = u'x';
    EXPECT_EQ(controller->getProgramListInfo(0, list), vst3::kResultOk);
    EXPECT_EQ(controller->getProgramName(1, 0, name), vst3::kResultOk);
    EXPECT_EQ(controller->getProgramInfo(1, 0, "name", name), vst3::kResultOk);
    EXPECT_EQ(controller->getProgramPitchName(1, 0, 60, name), vst3::kResultOk);
    EXPECT_EQ(controller->hasProgramPitchNames(1, 0), vst3::kResultOk);
    EXPECT_EQ(controller->selectUnit(3), vst3::kResultOk);
    vst3::UnitID unit = 55;
    EXPECT_EQ(controller->getUnitByBus(vst3::kEvent, vst3::kInput, 0, 0, unit), vst3::kResultOk);
    EXPECT_EQ(controller->setUnitProgramData(1, 0, nullptr), vst3::kResultOk);
    EXPECT_EQ(list.id, 77) << "nothing written";
    EXPECT_EQ(name[0], u'x');
    EXPECT_EQ(unit, 55);
}

TEST_F(HostParameters, HostValuesApplyOnlyWhenTheyChangeAKnownParameter)
{
    EditorParameter* volume = controller->editorParameter(37012000);
    ASSERT_NE(volume, nullptr);
    // Starts at 77 to show that a refused value still writes 0 to the output.
    std::int32_t value = 77;
    EXPECT_FALSE(controller->applyHostParameter(12345, 0.5, &value)) << "unknown id";
    EXPECT_EQ(value, 0);
    const std::int32_t held = volume->plain();
    // The host's value is compared as a plain number, so sending what is already held counts as no
    // change and returns false.
    EXPECT_FALSE(controller->applyHostParameter(37012000, volume->normalizedOf(held), &value)) << "unchanged";
    EXPECT_EQ(value, 0);
    // The target has to differ from the value held, whatever the editor started with, or the call
    // would be refused as unchanged.
    const std::int32_t other = held == 100 ? 99 : 100;
    EXPECT_TRUE(controller->applyHostParameter(37012000, volume->normalizedOf(other), &value));
    EXPECT_EQ(value, other);
    EXPECT_EQ(volume->plain(), other);

    const double normalizedBefore = controller->getParamNormalized(37012000);
    // This is the editor's path. It moves the plain value, while the normalised value the host
    // reads is kept apart and stays as it was, so the two may differ for a time.
    controller->setParameterValue(37012000, 5);
    EXPECT_EQ(volume->plain(), 5);
    EXPECT_EQ(controller->getParamNormalized(37012000), normalizedBefore) << "the host's value is left alone";
    controller->setParameterValue(12345, 5);
    EXPECT_TRUE(handler->calls().empty()) << "the host is told nothing";
}

TEST_F(HostParameters, AHostsValueOutsideTheRangeIsHeldToIt)
{
    // As process() takes a value that is not a number: the minimum.
    const struct {
        double given;
        double held;
    } values[] = {{std::nan(""), 0.0},
                  {std::numeric_limits<double>::infinity(), 1.0},
                  {-std::numeric_limits<double>::infinity(), 0.0},
                  {1.5, 1.0},
                  {-0.25, 0.0},
                  {0.25, 0.25}};
    for (const auto& v : values) {
        // Going back to 0.5 first makes sure that a result of 0 or 1 comes from this row and not
        // from the one before.
        controller->setParamNormalized(37012000, 0.5);
        EXPECT_EQ(controller->setParamNormalized(37012000, v.given), vst3::kResultOk) << v.given;
        EXPECT_EQ(controller->getParamNormalized(37012000), v.held) << v.given;
    }
}

TEST_F(HostParameters, AVolumeInTheProcessQueueReachesTheEditorMemory)
{
    auto* processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
    ASSERT_EQ(processor->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
    auto* peer = new RecordingPeer(processor);
    ASSERT_EQ(controller->connect(peer), vst3::kResultOk);
    // Connecting the peer is what gives the processor the controller's connection. Without it the
    // queued value would have no way to the editor.
    ASSERT_EQ(processor->connection(), controller->connection());

    EditorParameter* volume = controller->editorParameter(37012000);
    const std::int32_t target = volume->plain() == 100 ? 90 : 100;
    auto* changes = new ParameterChanges();
    changes->queues = {new ParamQueue(37012000, {volume->normalizedOf(target)})};
    vst3::ProcessData d{};
    d.numSamples = 64;
    d.inputParameterChanges = changes;
    // process() runs on a thread of its own, as in a host. The join only ends the block; the value
    // reaches the editor's memory later, so the next check waits for it.
    std::thread audio([&] { processor->process(d); });
    audio.join();
    EXPECT_TRUE(waitFor([&] { return controller->connection()->getParamValue(37012000) == target; }));
    EXPECT_EQ(volume->plain(), target);
    changes->release();

    // The peer is disconnected while the processor is still alive, and the processor is terminated
    // only after that.
    controller->disconnect(peer);
    peer->release();
    processor->terminate();
    processor->release();
}

TEST_F(HostParameters, EditorChangesReachTheHostOnTheGuiThreadAndTheFlagOnlyWhenSet)
{
    EditorParameter* cutoff2 = controller->editorParameter(37053001);
    ASSERT_NE(cutoff2, nullptr);
    const std::int32_t target = cutoff2->plain() == 20 ? 21 : 20;
    // Stands in for the receive thread. The callbacks are static and take the controller as their
    // first argument.
    std::thread receive([&] {
        VstN4vController::beginCallback(controller, 37053001);
        VstN4vController::performCallback(controller, 37053001, target);
        VstN4vController::performCallback(controller, 37053001, target); // unchanged: once
        VstN4vController::endCallback(controller, 37053001);
        VstN4vController::performCallback(controller, 999, 1); // unknown
        VstN4vController::performModifiedCallback(controller, 201005000, 1);
        VstN4vController::performModifiedCallback(controller, 201005000, 0);
    });
    receive.join();
    EXPECT_TRUE(handler->calls().empty()) << "nothing on the receive thread";
    // The calls wait in the controller until this step, which runs on the test's thread, so the
    // handler is called on that thread as well.
    controller->idleStep();
    const auto calls = handler->calls();
    // Seven callbacks leave four calls. The repeated value, the unknown id and the flag's reset
    // are dropped.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].what, "begin");
    EXPECT_EQ(calls[1].what, "perform");
    EXPECT_EQ(calls[1].id, 37053001u);
    EXPECT_DOUBLE_EQ(calls[1].value, cutoff2->normalizedOf(target));
    EXPECT_EQ(calls[2].what, "end");
    EXPECT_EQ(calls[3].what, "perform");
    EXPECT_EQ(calls[3].id, 201005000u);
    EXPECT_EQ(calls[3].value, 1.0) << "0 -> 1 is reported, 1 -> 0 is not";
    for (const auto& c : calls)
        EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(37053001), cutoff2->normalizedOf(target));
    EXPECT_EQ(controller->editorParameter(201005000)->plain(), 0) << "the flag's reset is kept";
}

TEST_F(HostParameters, TextsAreReadWhilePerformCallbacksArriveFromAnotherThread)
{
    // There is nothing to compare here: the test sets readers on one thread against a writer on
    // another, and trouble would show as a crash or in a run with a thread sanitizer.
    std::atomic<bool> stop{false};
    std::thread receive([&] {
        for (int i = 0; !stop.load(); ++i)
            VstN4vController::performCallback(controller, 37012000 + (i % 16), i % 128);
    });
    vst3::String128 out{};
    for (int i = 0; i < 2000; ++i) {
        // i % 16 goes through the volumes of all sixteen parts, the same ids the other thread
        // writes to.
        const vst3::ParamID id = 37012000 + (i % 16);
        controller->getParamStringByValue(id, (i % 128) / 127.0, out);
        double normalized = 0;
        controller->getParamValueByString(id, const_cast<vst3::TChar*>(u"64"), normalized);
        std::int32_t value = 0;
        controller->applyHostParameter(id, (i % 100) / 100.0, &value);
    }
    // The writer loops until it sees this, so it has to be set before the join or the test would
    // hang.
    stop = true;
    receive.join();
    // Passes on what the callbacks left waiting, while the handler is still there.
    controller->idleStep();
}

TEST_F(HostParameters, RestartLatencyAsksTheHandlerOnly)
{
    controller->restartLatency();
    const auto restarts = callsOf("restart");
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].value, 8.0);
    controller->setComponentHandler(nullptr);
    controller->restartLatency(); // nothing to ask
}

// ---- the editor view -------------------------------------------------------------

class ViewConnection : public RecordingConnection {
public:
    // What closePage() returns: 0 lets the view go, and another value makes removed() fail.
    std::int32_t closeAnswer = 0;
    std::vector<std::string> seen;
    std::int32_t closePage() override
    {
        seen.push_back("closePage");
        return closeAnswer;
    }
    std::int32_t openPage(WId, const Rect*) override
    {
        seen.push_back("openPage");
        return 0;
    }
    std::int32_t getPageRect(Rect* r) override
    {
        *r = Rect{0, 0, 1014, 679};
        return 0;
    }
    bool keyDown(char16_t key, std::int16_t code, std::int16_t modifiers) override
    {
        seen.push_back("keyDown " + std::to_string(key) + " " + std::to_string(code) + " " + std::to_string(modifiers));
        // Refusing character 0 lets a test see that the view passes on the editor's answer and
        // doesn't make up its own.
        return key != 0;
    }
    bool keyUp(char16_t key, std::int16_t code, std::int16_t modifiers) override
    {
        seen.push_back("keyUp " + std::to_string(key) + " " + std::to_string(code) + " " + std::to_string(modifiers));
        return true;
    }
    bool wheel(float distance) override
    {
        seen.push_back("wheel " + std::to_string(distance));
        return true;
    }
    std::int32_t findParamAt(std::int32_t x, std::int32_t, ParamID& out) override
    {
        // A negative x plays a spot without a parameter, and the output is then left untouched.
        if (x < 0)
            return -1;
        out = 37012000;
        return 0;
    }
};

TEST(EditorView, WheelAndKeysReachTheEditorAsItTakesThem)
{
    // A turn smaller than one step is raised to a full one with its sign kept, so 0.2 becomes 1
    // and -0.5 becomes -1. Zero stays zero, and larger turns pass unchanged.
    const struct {
        float in;
        float out;
    } wheels[] = {{0.2f, 1.0f}, {-0.5f, -1.0f}, {2.5f, 2.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-3.0f, -3.0f}};
    for (const auto& w : wheels)
        EXPECT_EQ(VstN4vEditorView::editorWheel(w.in), w.out) << w.in;
    // A character gets through only if it is a single byte in UTF-8; others become 0.
    EXPECT_EQ(VstN4vEditorView::editorKey(u'a'), u'a');
    EXPECT_EQ(VstN4vEditorView::editorKey(u'\u00e9'), 0) << "two bytes in UTF-8";
    EXPECT_EQ(VstN4vEditorView::editorKey(u'\u20ac'), 0);
    EXPECT_EQ(VstN4vEditorView::editorKey(0xD800), 0) << "half a pair";
    EXPECT_EQ(VstN4vEditorView::editorKey(0), 0);

    ViewConnection connection;
    auto* view = new VstN4vEditorView(nullptr, &connection);
    // The character is lost but the key is not: code 65 and the modifiers still reach the editor
    // with character 0, as the first entry in the list below shows.
    EXPECT_EQ(view->onKeyDown(u'\u00e9', 65, 2), vst3::kResultFalse) << "the editor takes no character 0";
    EXPECT_EQ(view->onKeyUp(u'q', 81, 1), vst3::kResultOk);
    EXPECT_EQ(view->onWheel(0.2f), vst3::kResultOk);
    EXPECT_EQ(connection.seen, (std::vector<std::string>{"keyDown 0 65 2", "keyUp 113 81 1", "wheel 1.000000"}));
    vst3::ParamID found = 0;
    // The connection alone could answer this position, but the view also needs a controller to
    // find a parameter.
    EXPECT_EQ(view->findParameter(10, 10, found), vst3::kResultFalse) << "no controller";
    view->release();

    // Without a connection, input is refused, while removed() and onFocus() still succeed, so a
    // host can close such a view normally.
    auto* alone = new VstN4vEditorView(nullptr, nullptr);
    EXPECT_EQ(alone->onKeyDown(u'a', 0, 0), vst3::kResultFalse);
    EXPECT_EQ(alone->onWheel(1.0f), vst3::kResultFalse);
    EXPECT_EQ(alone->removed(), vst3::kResultOk);
    EXPECT_EQ(alone->onFocus(1), vst3::kResultOk);
    alone->release();
}

TEST_F(HostParameters, OnlyEditorGivesAViewOfThePagesSizeThatRefusesWithoutADisplay)
{
    EXPECT_EQ(controller->createView("other"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    vst3::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // A successful queryInterface() hands over a reference of its own, which is released at once.
    void* finder = nullptr;
    ASSERT_EQ(view->queryInterface(vst3::IParameterFinder::iid.data(), &finder), vst3::kResultOk);
    static_cast<vst3::IParameterFinder*>(finder)->release();

    // Starts with 9 in each field, so one that getSize() doesn't write would show.
    vst3::ViewRect rect{9, 9, 9, 9};
    ASSERT_EQ(view->getSize(&rect), vst3::kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.getWidth(), 1014);
    EXPECT_EQ(rect.getHeight(), 679);
    EXPECT_EQ(view->canResize(), vst3::kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kNotImplemented);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), vst3::kNotImplemented);

    // The suites run offscreen: nothing can embed into an X11 window.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), "X11EmbedWindowID"), vst3::kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), "HWND"), vst3::kResultFalse);
    // With no window embedded, there is nothing to pump.
    EXPECT_FALSE(static_cast<VstN4vEditorView*>(view)->pumpAttached());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "the page was not touched";
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(view->onFocus(0), vst3::kResultOk);
    // Releases the test's reference to the view only. The controller that made it is used again
    // right after.
    view->release();
    EXPECT_EQ(controller->getParameterCount(), 225) << "the controller carries on";
}

TEST_F(HostParameters, TheViewFindsTheParameterUnderTheMouseThroughItsConnection)
{
    // Not the controller's own connection: the parameter found below must come from the one given
    // to the view. It lives on the stack, so the view is released before the test ends.
    ViewConnection connection;
    auto* view = new VstN4vEditorView(controller, &connection);
    vst3::ParamID found = 0;
    EXPECT_EQ(view->findParameter(10, 10, found), vst3::kResultOk);
    EXPECT_EQ(found, 37012000u);
    EXPECT_EQ(view->findParameter(-1, 10, found), vst3::kResultFalse);

    connection.closeAnswer = 1; // the editor refuses to close
    // A refused close is not final. The host can call removed() again, and it succeeds once the
    // editor agrees.
    EXPECT_EQ(view->removed(), vst3::kResultFalse);
    connection.closeAnswer = 0;
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    view->release();
}

} // namespace
