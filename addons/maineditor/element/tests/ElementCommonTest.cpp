// The element pages' shared parts: the spotlight as a table of event
// sequences against a recording graph, drum-key names, headings and the
// splitting of full wave names.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/element/ElementCommon.h"

#include <QEnterEvent>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The widgets need the application the page harness makes.
struct Spotlight : ::testing::Test {
    // A QWidget can't be constructed before the application object exists, so the suite borrows
    // the harness's setup without deriving from it.
    static void SetUpTestSuite() { PageTesting::PageHarness::SetUpTestSuite(); }
};

// The group takes ownership of its graph, so the calls are recorded in a vector that belongs to
// the test. That vector must outlive the group, and is declared before it for this reason.
struct RecordingGraph : SpotlightGraph {
    explicit RecordingGraph(std::vector<int>* calls)
        : calls(calls)
    {
    }
    void setSpotlight(int index) override { calls->push_back(index); }
    std::vector<int>* calls;
};

enum class Op { Enter, Leave, Open, Close };
struct Step {
    Op op;
    int control; // 0, 1: text and dial of point 3; 2: dial of point 1; 3: unmapped
};
// told is the full sequence of indices the graph must receive, and shown is the index left at the
// end, with -1 for no spotlight.
struct SpotCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> told;
    int shown;
};

TEST_F(Spotlight, SequencesOfEnterLeaveOpenAndClose)
{
    // Traced for "closing hands back to the hover": entering control 2 tells 1, opening the popup
    // of control 1 tells 3, and closing it returns to the control still hovered, telling 1 again.
    // An index equal to the one shown is not told again.
    const SpotCase cases[] = {
        {"text then dial of one point tells once", {{Op::Enter, 0}, {Op::Enter, 1}}, {3}, 3},
        {"leaving the last control gives -1", {{Op::Enter, 0}, {Op::Leave, 0}}, {3, -1}, -1},
        {"last added wins", {{Op::Enter, 0}, {Op::Enter, 2}}, {3, 1}, 1},
        {"popup beats hover", {{Op::Open, 1}, {Op::Enter, 2}}, {3}, 3},
        {"closing hands back to the hover", {{Op::Enter, 2}, {Op::Open, 1}, {Op::Close, 1}}, {1, 3, 1}, 1},
        {"second popup decides, closing it hands back", {{Op::Open, 1}, {Op::Open, 2}, {Op::Close, 2}}, {3, 1, 3}, 3},
        {"repeated enter adds once, one leave removes", {{Op::Enter, 0}, {Op::Enter, 0}, {Op::Leave, 0}}, {3, -1}, -1},
        {"close without open changes nothing", {{Op::Close, 1}}, {}, -1},
        {"second open changes nothing", {{Op::Open, 1}, {Op::Open, 1}, {Op::Close, 1}}, {3, -1}, -1},
        {"unmapped controls are ignored", {{Op::Enter, 3}, {Op::Open, 3}}, {}, -1},
    };
    for (const SpotCase& c : cases) {
        std::vector<int> told;
        // Each case gets a new group, so no hover or open popup carries over. controls[3] is
        // deliberately left out of the mapping.
        SpotlightGroup group(std::make_unique<RecordingGraph>(&told));
        QWidget controls[4];
        group.map(&controls[0], 3);
        group.map(&controls[1], 3);
        group.map(&controls[2], 1);
        for (const Step& step : c.steps) {
            QWidget* w = &controls[step.control];
            switch (step.op) {
            case Op::Enter: {
                QEnterEvent enter{QPointF(), QPointF(), QPointF()};
                // The return value says whether the widget belongs to the group: true for the
                // mapped controls, false for control 3.
                EXPECT_EQ(group.filterEvent(w, &enter), step.control != 3) << c.name;
                break;
            }
            case Op::Leave: {
                QEvent leave(QEvent::Leave);
                group.filterEvent(w, &leave);
                break;
            }
            case Op::Open:
                group.popupOpened(w);
                break;
            case Op::Close:
                group.popupClosed(w);
                break;
            }
        }
        // Comparing the whole sequence also catches a repeated call with an unchanged index, which
        // the final index alone would hide.
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(group.shownIndex(), c.shown) << c.name;
    }
}

TEST_F(Spotlight, ARewrittenIndexCountsFromTheNextEvaluationAndTheFollowUpRunsOnChange)
{
    std::vector<int> told;
    std::vector<int> followed;
    SpotlightGroup group(std::make_unique<RecordingGraph>(&told));
    group.setFollowUp([&](int index) { followed.push_back(index); });
    QWidget a;
    QWidget b;
    group.map(&a, 2);
    group.map(&b, 4);
    QEnterEvent enter{QPointF(), QPointF(), QPointF()};
    group.filterEvent(&a, &enter);
    // Mapping a again while it is hovered tells the graph nothing, so the shown index stays 2. The
    // new 0 comes out only when b is left and the choice falls back to a, giving 2, 4, 0.
    group.map(&a, 0);
    EXPECT_EQ(group.shownIndex(), 2);
    group.filterEvent(&b, &enter);
    QEvent leave(QEvent::Leave);
    group.filterEvent(&b, &leave);
    EXPECT_EQ(told, (std::vector<int>{2, 4, 0}));
    // The follow-up gets the same indices in the same order as the graph, one call for each
    // change.
    EXPECT_EQ(followed, told);
    // An enter event for an object that is no widget must be turned down, not cast blindly.
    QObject notAWidget;
    EXPECT_FALSE(group.filterEvent(&notAWidget, &enter));
}

TEST(ElementHeading, BothModesNormalAndDrum)
{
    // Voice mode drops the part, and drum puts a key name in place of the element number. Keys
    // count from C0 at 0 in octaves of twelve: 14 = 12 + 2 gives D1, and 72 = 6 * 12 gives C6.
    const struct {
        bool voiceMode;
        bool drum;
        int part;
        int element;
        const char* heading;
    } cases[] = {
        {false, false, 2, 0, "Part3 - Element1\n"}, {false, true, 2, 14, "Part3 - Drum Key D1\n"},
        {true, true, 2, 14, "Drum Key D1\n"},       {true, true, 0, 0, "Drum Key C0\n"},
        {true, false, 5, 7, "Element8\n"},          {false, true, 15, 72, "Part16 - Drum Key C6\n"},
        {true, true, 0, 13, "Drum Key C#1\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementPages::elementHeading(c.voiceMode, c.drum, c.part, c.element), QString::fromLatin1(c.heading));
}

TEST(WaveName, SplitsAtColonsAndShiftsTheCategoryCode)
{
    const auto category = [](unsigned index) { return QStringLiteral("cat%1").arg(index); };
    const struct {
        const char* full;
        const char* name;
        const char* category;
    } cases[] = {
        {"12:Piano", "Piano", "cat0"},
        {"40:Strings", "Strings", "cat2"},
        {"Sine", "Sine", "--"},
        {"::", "", "cat0"},
        {"", "", "--"},
        {"x:Name", "Name", "cat0"},
    };
    for (const auto& c : cases) {
        const ElementPages::WaveTexts texts = ElementPages::splitWaveName(QString::fromLatin1(c.full), category);
        EXPECT_EQ(texts.name, QString::fromLatin1(c.name)) << c.full;
        EXPECT_EQ(texts.category, QString::fromLatin1(c.category)) << c.full;
    }
    ElementPages::WaveTexts texts{QStringLiteral("Preset"), QStringLiteral("Ap"), QStringLiteral("5"),
                                  QStringLiteral("Full Grand")};
    // The heading brings its own line break. The second text comes first, then the first and third
    // joined by " : ", then the fourth, each on a line indented by two spaces.
    EXPECT_EQ(ElementPages::waveInfoText(QStringLiteral("Element1\n"), texts),
              QStringLiteral("Element1\n  Ap\n  Preset : 5\n  Full Grand\n"));
}

} // namespace
