// The amplitude page on the page harness: its form, the spotlight's two
// point tables, what shows by voice, mode, pan switch and half-damper,
// the release graph's sensitivity, the pan fields and the envelope's way
// to and from the instrument.

#include "tests/support/PageHarness.h"
#include "tests/support/online/OracleChecks.h"

#include "addons/maineditor/element/ElementAmplitudeLevelPanAEG.h"
#include "addons/maineditor/tree/TreePages.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/InPlaceEdit.h"
#include "tests/support/FormTable.h"
#include "widgets/CDial.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

using PageTesting::PageHarness;
using AmplitudePage = PageHarness;

// Both preferences are written before a dial is turned with the mouse, so the result follows the
// circular knob mode and not whatever the preference store held before.
constexpr int kKnobModePreference = 517;
constexpr int kKnobGuidePreference = 520;
// The three addresses take different indices when written: the pan switch a part, the half-damper
// switch a part and an element, and the mode none at all.
const QString kPanSwitch = QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff");
const QString kHalfDamper = QStringLiteral("FCkVoiceElementParam8/kHalfDamperSwitch");
const QString kMode = QStringLiteral("00kEditorState/kMode");

// Calls the page's event filter directly, so hovering does not depend on where the real pointer
// is. The filter must return false: it only observes, and the control still has to receive its own
// event. The positions are left empty because only the watched control and the event type matter
// here.
void enter(QWidget* page, QWidget* control)
{
    QEnterEvent event{QPointF(), QPointF(), QPointF()};
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Counterpart of enter. Tests pair the two calls, because a control that was entered and not left
// still counts as hovered and lights its point again later.
void leave(QWidget* page, QWidget* control)
{
    QEvent event(QEvent::Leave);
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Pins the form as the constructor leaves it: member order, classes, geometry and parameter
// addresses, then the graph and field settings that the other tests build on.
TEST_F(AmplitudePage, TheFormMatchesItsTable)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementAmplitudeLevelPanAEG(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // The page inherits from a widget and from the Ui class, so the Ui part lies at its own
    // address inside the object. The inner cast moves to that part before the pointer becomes
    // void; casting p straight to void would compare the wrong address.
    EXPECT_EQ(p->qt_metacast("Ui::ElementAmplitudeLevelPanAEG"),
              static_cast<void*>(static_cast<Ui::ElementAmplitudeLevelPanAEG*>(p)));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementAmplitudeLevelPanAEG.ui"))
                    .isEmpty());
    // Rows stand in the form's member order and are compared by index, not looked up by name, so a
    // new control must be inserted at its exact place or every later row fails. A dial and its
    // text field share one parameter, and the velocity curve is shared by three controls.
    // Parameter names must match the address strings letter for letter, including their spelling.
    const struct {
        const char* name;
        const char* className;
        // After "FCkVoiceElementParam8/"; "*" for a list, "" for none.
        const char* parameter;
        // Given as x, y, width and height. The three envelope graphs share one rectangle, as do
        // the two time key follow graphs, because they are drawn on top of each other.
        QRect geometry;
    } expected[] = {
        {"ampElementLevel", "CPopupDial", "kElementLevel", {16, 67, 31, 31}},
        {"textAmpElementLevel", "CTextSlider", "kElementLevel", {44, 68, 29, 10}},
        {"ampVelocitySense", "CPopupDial", "kLevelVelocitySnesitivity", {78, 67, 31, 31}},
        {"textAmpVelocitySense", "CTextSlider", "kLevelVelocitySnesitivity", {106, 68, 29, 10}},
        {"ampVelocityCurve", "CPopupDial", "kLevelSensKeyCurve", {140, 67, 31, 31}},
        {"pixmapAmpCurve", "CPixmapSlider", "kLevelSensKeyCurve", {202, 67, 59, 31}},
        {"textAmpVelocityCurve", "CTextSlider", "kLevelSensKeyCurve", {168, 68, 29, 10}},
        {"ampOffset", "CPopupDial", "kLevelVelocityOffset", {264, 67, 31, 31}},
        {"textAmpOffset", "CTextSlider", "kLevelVelocityOffset", {292, 68, 29, 10}},
        {"ampPan", "CPopupDial", "kPan", {45, 134, 31, 31}},
        {"textAmpPan", "CTextSlider", "kPan", {73, 135, 29, 10}},
        {"ampAlternatePan", "CPopupDial", "kAlternatePanDepth", {107, 134, 31, 31}},
        {"textAmpAlternatePan", "CTextSlider", "kAlternatePanDepth", {135, 135, 29, 10}},
        {"ampRandomPan", "CPopupDial", "kRandomPanDepth", {169, 134, 31, 31}},
        {"textAmpRandomPan", "CTextSlider", "kRandomPanDepth", {197, 135, 29, 10}},
        {"ampScallingPan", "CPopupDial", "kScalingPanDepth", {231, 134, 31, 31}},
        {"textAmpScallingPan", "CTextSlider", "kScalingPanDepth", {259, 135, 29, 10}},
        {"levelkeyFollowGraph", "CFollow", "", {362, 39, 113, 76}},
        {"levelKeyFollowSens", "CFader", "kLevelKeyFollowSensitivity", {477, 30, 17, 95}},
        {"textLevelKeyFollowSensitivity", "CTextSlider", "kLevelKeyFollowSensitivity", {424, 149, 52, 10}},
        {"filterEG", "CEnvelopeEdit", "*", {17, 257, 301, 80}},
        {"pitchEG", "CEnvelopeEdit", "*", {17, 257, 301, 80}},
        {"voiceAmplitude", "CEnvelopeEdit", "*", {17, 257, 301, 80}},
        {"aegAttackTime", "CPopupDial", "kAegAttackTime", {78, 368, 31, 31}},
        {"textAttackTime", "CTextSlider", "kAegAttackTime", {106, 369, 29, 10}},
        {"aegDecay1Time", "CPopupDial", "kAegDecay1Time", {140, 368, 31, 31}},
        {"textDecay1Time", "CTextSlider", "kAegDecay1Time", {168, 369, 29, 10}},
        {"aegDecay2Time", "CPopupDial", "kAegDecay2Time", {202, 368, 31, 31}},
        {"textDecay2Time", "CTextSlider", "kAegDecay2Time", {230, 369, 29, 10}},
        {"aegReleaseTime", "CPopupDial", "kAegReleaseTime", {264, 368, 31, 31}},
        {"textReleaseTime", "CTextSlider", "kAegReleaseTime", {292, 369, 29, 10}},
        {"aegInitLevel", "CPopupDial", "kAegInitLevel", {16, 435, 31, 31}},
        {"textAegInitLevel", "CTextSlider", "kAegInitLevel", {44, 436, 29, 10}},
        {"aegAttackLevel", "CPopupDial", "kAegAttackLevel", {78, 435, 31, 31}},
        {"textAegAttackLevel", "CTextSlider", "kAegAttackLevel", {106, 436, 29, 10}},
        {"aegDecay1Level", "CPopupDial", "kAegDecay1Level", {140, 435, 31, 31}},
        {"textAegDecay1Level", "CTextSlider", "kAegDecay1Level", {168, 436, 29, 10}},
        {"aegDecay2Level", "CPopupDial", "kAegDecay2Level", {202, 435, 31, 31}},
        {"textAegDecay2Level", "CTextSlider", "kAegDecay2Level", {230, 436, 29, 10}},
        {"halfDamper", "COnOffButton", "kHalfDamperSwitch", {214, 497, 28, 11}},
        {"aegSustainTime", "CPopupDial", "kAegSustainTime", {264, 487, 31, 31}},
        {"textAegSustainTime", "CTextSlider", "kAegSustainTime", {292, 488, 29, 10}},
        {"aegTimeVeloSense", "CPopupDial", "kAegTimeVelocitySensitivity", {45, 487, 31, 31}},
        {"textAegTimeVeloSense", "CTextSlider", "kAegTimeVelocitySensitivity", {73, 488, 29, 10}},
        {"aegTimeVelocitySegment", "CVPopup", "kAegTimeVelocitySegment", {104, 494, 94, 17}},
        {"timeKeyFollowGraph", "CFollow", "", {362, 257, 113, 76}},
        {"timeKeyFollowGraph2", "CFollow", "", {362, 257, 113, 76}},
        {"timeCenterKey", "CFader", "kAegTimeKeyFollowCenterNote", {353, 336, 131, 17}},
        {"timeKeyFollowSens", "CFader", "kAegTimeKeyFollowSensitivity", {477, 248, 17, 95}},
        {"timeKeyFollowReleaseAdj", "CFader", "kAegTimeKeyFollowAdjustment", {494, 248, 17, 95}},
        {"textTimeKeyFollowCenterNote", "CTextSlider", "kAegTimeKeyFollowCenterNote", {362, 380, 52, 10}},
        {"textTimeKeyFollowSensitivity", "CTextSlider", "kAegTimeKeyFollowSensitivity", {425, 380, 52, 10}},
        {"textTimeKeyFollowReleaseAdjustment", "CTextSlider", "kAegTimeKeyFollowAdjustment", {425, 409, 52, 10}},
    };
    const QList<TirnTesting::FormTableRow> form = TirnTesting::formTable(*p);
    // Stops the test on a different count, since the loop below indexes the form by the table's
    // length and would otherwise read past its end.
    ASSERT_EQ(form.size(), static_cast<qsizetype>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const TirnTesting::FormTableRow& row = form[static_cast<qsizetype>(i)];
        EXPECT_EQ(row.name, QString::fromLatin1(e.name)) << "member order at " << i;
        EXPECT_EQ(row.className, QString::fromLatin1(e.className)) << e.name;
        EXPECT_EQ(row.parent, QStringLiteral("ElementAmplitudeLevelPanAEG")) << e.name;
        EXPECT_EQ(row.geometry, e.geometry) << e.name;
        const QString parameter = QString::fromLatin1(e.parameter);
        // Envelope graphs carry a list of addresses instead of a single one; some of their entries
        // are checked after the loop. An empty parameter demands an empty address, so a follow
        // graph that gained one would fail here.
        if (parameter != QStringLiteral("*"))
            EXPECT_EQ(row.namedAddress,
                      parameter.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + parameter)
                << e.name;
    }
    // The drawing area is three pixels lower than the widget itself: 77 against the 80 in the
    // table.
    for (CEnvelopeEdit* graph : {p->filterEG, p->pitchEG, p->voiceAmplitude})
        EXPECT_EQ(graph->graphRect(), QRect(17, 257, 301, 77)) << graph->objectName().toStdString();
    // Taking the entry with value(0) yields an empty string for an empty list, so a missing list
    // shows up as a failed comparison and not as a crash.
    EXPECT_EQ(p->filterEG->getNamedAddressList().value(0), QStringLiteral("FCkVoiceElementParam8/kFegHoldTime"));
    EXPECT_EQ(p->pitchEG->getNamedAddressList().size(), 10);
    EXPECT_EQ(p->voiceAmplitude->getNamedAddressList().value(0), QStringLiteral("FCkVoiceElementParam8/kAegInitLevel"));
    EXPECT_EQ(p->voiceAmplitude->handleColor(), QColor(255, 0, 0));
    EXPECT_EQ(p->voiceAmplitude->alpha(), 100);
    // Comparing through rgb() leaves the alpha channel out, so only the red, green and blue parts
    // are pinned.
    EXPECT_EQ(p->filterEG->lineColor().rgb(), QColor(65, 98, 162).rgb());
    // The field shows the stored value plus this offset, so a stored 64 reads as 0. The pan typing
    // test relies on the same relation in the other direction.
    EXPECT_EQ(p->textAmpPan->rangeOffset(), -64);
    EXPECT_FALSE(p->textAmpAlternatePan->useTableId());
    EXPECT_EQ(p->textTimeKeyFollowCenterNote->editType(), CTextSlider::editString);
    EXPECT_EQ(p->levelkeyFollowGraph->centerPosition(), 53);
    EXPECT_FALSE(p->timeKeyFollowGraph2->isDrawCenterline());
    // Builds a second, separate page through the page table, and the unique_ptr destroys it at the
    // end of the test. The cast gives null both for a missing page and for one of another class,
    // so either case fails.
    std::unique_ptr<CEditor> made(makePage(PageKind::ElementAmplitudeLevelPanAEG, window.get()));
    EXPECT_NE(dynamic_cast<ElementAmplitudeLevelPanAEG*>(made.get()), nullptr)
        << "the trees' page table makes the page";

    // A fresh page lights nothing and holds the fader positions 0 and 38.
    EXPECT_EQ(p->spotlight().shownIndex(), -1);
    // An adjustment of 38 is the neutral position: the release graph shows time sensitivity plus
    // adjustment minus 38, so these starting values give 0 + 38 - 38 = 0.
    EXPECT_EQ(p->timeSensitivityPosition(), 0);
    EXPECT_EQ(p->releaseAdjustmentPosition(), 38);
}

// Checks the control-to-point mapping for both voice types, then the priority between an open
// popup and hovering, and last what happens when the type changes while a control is hovered.
TEST_F(AmplitudePage, EachControlLightsThePointItEditsInEitherEnvelope)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()));
    // Each row gives the point lit on a normal and on a drum page, with -1 for a control that
    // lights none. The drum envelope has no initial level point, so the attack time moves from
    // point 1 to point 0 and the second decay time from 3 to 2. Some drum entries belong to
    // controls that a drum page hides; their mapping is pinned all the same.
    const struct {
        QWidget* control;
        int normal;
        int drum;
    } table[] = {
        {p->aegInitLevel, 0, 0},       {p->textAegInitLevel, 0, 0},   {p->aegAttackTime, 1, 0},
        {p->textAttackTime, 1, 0},     {p->aegAttackLevel, 1, 1},     {p->textAegAttackLevel, 1, 1},
        {p->aegDecay1Time, 2, 1},      {p->textDecay1Time, 2, 1},     {p->aegDecay1Level, 2, 1},
        {p->textAegDecay1Level, 2, 1}, {p->aegDecay2Time, 3, 2},      {p->textDecay2Time, 3, 2},
        {p->aegDecay2Level, 3, 3},     {p->textAegDecay2Level, 3, 3}, {p->aegReleaseTime, 4, 4},
        {p->textReleaseTime, 4, 4},    {p->aegSustainTime, 5, 5},     {p->textAegSustainTime, 5, 5},
        {p->ampPan, -1, -1},           {p->aegTimeVeloSense, -1, -1}, {p->voiceAmplitude, -1, -1},
        {p->halfDamper, -1, -1},
    };
    for (bool drum : {false, true}) {
        // The voice in memory and the page's own flag are switched together, so both describe the
        // same voice type while the rows are checked.
        ASSERT_TRUE(putVoiceType(0, drum));
        p->setVoiceMode(drum);
        for (const auto& row : table) {
            enter(p, row.control);
            EXPECT_EQ(p->spotlight().shownIndex(), drum ? row.drum : row.normal)
                << row.control->objectName().toStdString() << (drum ? " drum" : " normal");
            EXPECT_EQ(p->voiceAmplitude->getSpotLightPoint(), p->spotlight().shownIndex());
            // Leaving clears the light before the next row. Without it, a row expecting -1 would
            // still see the point of the control entered before it.
            leave(p, row.control);
        }
    }

    // An open popup outranks hovering; stray signals change nothing.
    p->setVoiceMode(false);
    // The sustain time's popup holds point 5 although the initial level, point 0, is entered
    // afterwards.
    p->targetPopupOpened(p->aegSustainTime);
    enter(p, p->aegInitLevel);
    EXPECT_EQ(p->spotlight().shownIndex(), 5);
    // Opening the same dial again, opening a dial that has no point and closing a dial that was
    // not open must all leave the light at 5.
    p->targetPopupOpened(p->aegSustainTime);
    p->targetPopupOpened(p->ampPan);
    p->targetPopupClosed(p->aegReleaseTime);
    EXPECT_EQ(p->spotlight().shownIndex(), 5);
    // Closing the popup that is really open hands the light back to the control still hovered, the
    // initial level at point 0.
    p->targetPopupClosed(p->aegSustainTime);
    EXPECT_EQ(p->spotlight().shownIndex(), 0);
    leave(p, p->aegInitLevel);

    // A voice-type change under a resting mouse keeps the lit point until
    // the next enter or leave.
    enter(p, p->aegDecay1Time);
    EXPECT_EQ(p->spotlight().shownIndex(), 2);
    p->setVoiceMode(true);
    EXPECT_EQ(p->spotlight().shownIndex(), 2);
    // The first decay time has not been left, so two controls are now hovered and the newer one
    // wins, with its drum point 0. Leaving it falls back to the decay time, whose point is looked
    // up afresh: 1 for a drum, no longer the 2 it lit before the change.
    enter(p, p->aegAttackTime);
    EXPECT_EQ(p->spotlight().shownIndex(), 0);
    leave(p, p->aegAttackTime);
    EXPECT_EQ(p->spotlight().shownIndex(), 1);
}

// Runs through combinations of voice type, editor mode, pan switch and half-damper and checks
// groups of controls that must appear or vanish together. Part 1 is used, so a page that always
// read part 0 would fail.
TEST_F(AmplitudePage, VoiceModePanSwitchAndHalfDamperChooseWhatShows)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()), 1, 0);
    // Expects all listed widgets to agree with the first and returns that common state, so one
    // call checks both the grouping and the value. The list must not be empty, because the first
    // entry is read unconditionally. Visibility is asked relative to the page, so it does not
    // depend on the page itself being on screen.
    const auto shown = [p](std::initializer_list<QWidget*> widgets) {
        bool first = widgets.begin()[0]->isVisibleTo(p);
        for (QWidget* w : widgets)
            EXPECT_EQ(w->isVisibleTo(p), first) << w->objectName().toStdString();
        return first;
    };
    // The rows separate the conditions. For example, the first has the pan switch off in voice
    // mode and still shows pan, the third has it off in mixing mode and hides pan, and the sixth
    // has half-damper on under a drum voice, where the sustain time must stay hidden.
    const struct {
        bool drum;
        bool voiceMode;
        int panSwitch;
        int halfDamper;
    } cases[] = {
        {false, true, 0, 0},  {false, true, 1, 1}, {false, false, 0, 0}, {false, false, 1, 0},
        {false, false, 1, 1}, {true, true, 0, 1},  {true, false, 0, 0},  {true, false, 1, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(kMode, c.voiceMode ? 0 : 2));
        ASSERT_TRUE(write(kPanSwitch, c.panSwitch, 1));
        // The half-damper switch is written while the part holds a normal voice, because the same
        // element address leads to a drum key once a drum voice is there. The case's own type is
        // set only afterwards; the previous case may have left a drum voice behind.
        ASSERT_TRUE(putVoiceType(1, false));
        ASSERT_TRUE(write(kHalfDamper, c.halfDamper, 1, 0));
        ASSERT_TRUE(putVoiceType(1, c.drum));
        settle();
        // Two different things with similar names: setVoiceMode takes the drum flag, while
        // isVoiceMode reports whether the editor is in voice mode, which came from the mode
        // written above.
        p->setVoiceMode(c.drum);
        ASSERT_EQ(p->isVoiceMode(), c.voiceMode);
        const bool normal = !c.drum;
        // In voice mode the pan controls always show; in the other mode used here the part's
        // switch decides.
        const bool pan = c.voiceMode || c.panSwitch != 0;
        const std::string label = std::string(c.drum ? "drum" : "normal") + (c.voiceMode ? " voice" : " mixing") +
                                  " pan " + std::to_string(c.panSwitch) + " half-damper " +
                                  std::to_string(c.halfDamper);
        EXPECT_EQ(shown({p->ampPan, p->textAmpPan, p->ampAlternatePan, p->textAmpAlternatePan, p->ampRandomPan,
                         p->textAmpRandomPan}),
                  pan)
            << label;
        // Scaling pan needs both conditions, so it disappears for a drum voice even when the other
        // pan controls show.
        EXPECT_EQ(shown({p->ampScallingPan, p->textAmpScallingPan}), pan && normal) << label;
        EXPECT_EQ(shown({p->ampVelocityCurve,
                         p->pixmapAmpCurve,
                         p->textAmpVelocityCurve,
                         p->ampOffset,
                         p->textAmpOffset,
                         p->levelkeyFollowGraph,
                         p->levelKeyFollowSens,
                         p->textLevelKeyFollowSensitivity,
                         p->filterEG,
                         p->pitchEG,
                         p->aegReleaseTime,
                         p->textReleaseTime,
                         p->aegInitLevel,
                         p->textAegInitLevel,
                         p->aegAttackLevel,
                         p->textAegAttackLevel,
                         p->aegDecay2Level,
                         p->textAegDecay2Level,
                         p->halfDamper,
                         p->aegTimeVeloSense,
                         p->textAegTimeVeloSense,
                         p->aegTimeVelocitySegment,
                         p->timeKeyFollowGraph,
                         p->timeKeyFollowGraph2,
                         p->timeCenterKey,
                         p->timeKeyFollowSens,
                         p->timeKeyFollowReleaseAdj,
                         p->textTimeKeyFollowCenterNote,
                         p->textTimeKeyFollowSensitivity,
                         p->textTimeKeyFollowReleaseAdjustment}),
                  normal)
            << label;
        EXPECT_EQ(shown({p->aegSustainTime, p->textAegSustainTime}), normal && c.halfDamper != 0) << label;
        EXPECT_TRUE(shown({p->ampElementLevel, p->textAmpElementLevel, p->ampVelocitySense, p->textAmpVelocitySense,
                           p->voiceAmplitude, p->aegAttackTime, p->textAttackTime, p->aegDecay1Time, p->textDecay1Time,
                           p->aegDecay1Level, p->textAegDecay1Level, p->aegDecay2Time, p->textDecay2Time}))
            << label;
        // Drum takes precedence over half-damper. The type also fixes the number of points: 3 for
        // a drum, 5 for a normal voice and 6 once half-damper adds the sustain point.
        EXPECT_EQ(p->voiceAmplitude->envelopeType(),
                  c.drum ? CEnvelopeEdit::kDrumAmplitudeEnvelope
                         : (c.halfDamper != 0 ? CEnvelopeEdit::kAmplitudeHalfDamperEnvelope
                                              : CEnvelopeEdit::kAmplitudeEnvelope))
            << label;
        EXPECT_EQ(p->voiceAmplitude->NumPoints(), c.drum ? 3 : (c.halfDamper != 0 ? 6 : 5)) << label;
    }

    // Mixing mode: the part's pan switch shows and hides the pan controls at once.
    p->setVoiceMode(false);
    ASSERT_TRUE(write(kMode, 2));
    // The last case left this switch on, so writing 0 is a real change for the page to react to,
    // and writing 1 afterwards is another.
    ASSERT_TRUE(write(kPanSwitch, 0, 1));
    settle();
    EXPECT_FALSE(p->ampPan->isVisibleTo(p));
    ASSERT_TRUE(write(kPanSwitch, 1, 1));
    settle();
    EXPECT_TRUE(p->ampPan->isVisibleTo(p));
    // Another part's switch is not this page's.
    ASSERT_TRUE(write(kPanSwitch, 0, 2));
    settle();
    EXPECT_TRUE(p->ampPan->isVisibleTo(p));
}

// Feeds the handlers directly first, which pins the sum without any memory or fader involved, and
// then repeats the check through the bound faders.
TEST_F(AmplitudePage, TheReleaseGraphAddsTheAdjustmentToTheTimeSensitivity)
{
    ASSERT_TRUE(bringUpOffline());
    ElementAmplitudeLevelPanAEG p(window.get());
    // Before the adjustment reports, the release graph follows the time sensitivity.
    p.timeKeyFollowSensitivityChanged(20);
    EXPECT_EQ(p.timeKeyFollowGraph2->sensitivity(), 20);
    const struct {
        int sensitivity;
        // Release is sensitivity plus adjustment minus 38: 76 + 76 - 38 = 114 and 10 + 50 - 38 =
        // 22. The sum is passed on unclamped, so 0 and 0 give -38.
        int adjustment;
        int release;
    } cases[] = {{76, 76, 114}, {0, 0, -38}, {38, 38, 38}, {10, 50, 22}};
    for (const auto& c : cases) {
        p.timeKeyFollowSensitivityChanged(c.sensitivity);
        p.timeKeyFollowReleaseAdjChanged(c.adjustment);
        EXPECT_EQ(p.timeKeyFollowGraph2->sensitivity(), c.release) << c.sensitivity << " " << c.adjustment;
    }

    // Through the faders: the time fader moves both time graphs, the
    // adjustment only the release graph, the centre both centres.
    p.attachMemAPI(memory);
    p.setPartElement(0, 0);
    settle();
    // Picks a value other than the current one, so the fader is certain to move and report a
    // change whatever the bound voice contains. The other faders below are handled the same way.
    p.timeKeyFollowSens->setValue(p.timeKeyFollowSens->value() == 10 ? 20 : 10);
    const int time = p.timeKeyFollowGraph->sensitivity();
    EXPECT_EQ(p.timeSensitivityPosition(), time);
    EXPECT_EQ(p.timeKeyFollowGraph2->sensitivity(), time + p.releaseAdjustmentPosition() - 38);
    p.timeKeyFollowReleaseAdj->setValue(p.timeKeyFollowReleaseAdj->value() == 10 ? 20 : 10);
    EXPECT_EQ(p.timeKeyFollowGraph->sensitivity(), time);
    EXPECT_EQ(p.timeKeyFollowGraph2->sensitivity(), time + p.releaseAdjustmentPosition() - 38);
    // Kept to show that moving the centre key changes neither graph's sensitivity.
    const int release = p.timeKeyFollowGraph2->sensitivity();
    p.timeCenterKey->setValue(p.timeCenterKey->value() == 30 ? 90 : 30);
    EXPECT_EQ(p.timeKeyFollowGraph->centerPosition(), p.timeKeyFollowGraph2->centerPosition());
    EXPECT_EQ(p.timeKeyFollowGraph->sensitivity(), time);
    EXPECT_EQ(p.timeKeyFollowGraph2->sensitivity(), release);
    // The level graph has a fixed centre: changing its sensitivity must leave it at the 53 set by
    // the form.
    p.levelKeyFollowSens->setValue(p.levelKeyFollowSens->value() == 10 ? 20 : 10);
    EXPECT_EQ(p.levelkeyFollowGraph->centerPosition(), 53);
}

// Types into the pan fields and reads the parameter back from memory, which proves that the
// display offset is undone before the value is stored.
TEST_F(AmplitudePage, PanFieldsTakeNumbersAroundTheMiddle)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()));
    const struct {
        CTextSlider* field;
        const char* parameter;
        const char* typed;
        // The value before limiting, which is the typed number plus 64: 0 becomes 64 and -64
        // becomes 0. A field whose minimum is 1 then stores 1 for the latter.
        int stored;
    } cases[] = {
        {p->textAmpPan, "FCkVoiceElementParam8/kPan", "0", 64},
        {p->textAmpPan, "FCkVoiceElementParam8/kPan", "-64", 0},
        {p->textAmpAlternatePan, "FCkVoiceElementParam8/kAlternatePanDepth", "0", 64},
        {p->textAmpAlternatePan, "FCkVoiceElementParam8/kAlternatePanDepth", "-64", 0},
    };
    for (const auto& c : cases) {
        // A double click opens the number editor inside the field. The editor exists only while
        // editing, so both facts are asserted before it is used.
        QTest::mouseDClick(c.field, Qt::LeftButton);
        ASSERT_TRUE(c.field->isEditing()) << c.parameter;
        ASSERT_NE(c.field->numberEditor(), nullptr);
        c.field->numberEditor()->lineEdit()->setText(QString::fromLatin1(c.typed));
        c.field->numberEditor()->acceptInput();
        settle();
        // Kept within the parameter's range (pan starts at 1).
        EXPECT_EQ(value(QString::fromLatin1(c.parameter)), std::max(c.stored, c.field->minimum()))
            << c.parameter << " " << c.typed;
    }
}

// Follows a value both ways: a mouse drag on the dial travels through memory to the instrument,
// and a panel edit on the instrument travels back to the dial and the envelope graph.
TEST_F(AmplitudePage, AnAttackDragReachesTheInstrumentAndALevelComesBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString attack = QStringLiteral("FCkVoiceElementParam8/kAegAttackTime");
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    ASSERT_TRUE(write(kHalfDamper, 0, 0, 1));
    auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()), 0, 1);
    // The starting value may only be read once the dial has caught up with memory; otherwise a
    // late update could be mistaken for the effect of the drag.
    ASSERT_TRUE(pumpUntil([&] { return p->aegAttackTime->value() == value(attack, 0, 1); }));
    const int before = p->aegAttackTime->value();
    // Counted before the drag, so that messages already received do not satisfy the waits and
    // checks further down.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // Follows Qt's convention for mouse events: a move names no causing button but reports the
    // left one as held, and a release names the left button with none held any more. sendEvent
    // delivers at once, so the dial has handled each step before the next one begins.
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, p->aegAttackTime->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p->aegAttackTime, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(15, 3));
    // The drag starts near the top of the 31 by 31 dial and goes to the left or the right side
    // depending on the starting value, so it does not turn towards the end of the range that the
    // value is already close to.
    const QPoint to = before > 64 ? QPoint(2, 15) : QPoint(28, 15);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    EXPECT_NE(p->aegAttackTime->value(), before);
    // Memory takes the new value with a delay, so the test pumps events until it changes before
    // comparing it with the dial.
    ASSERT_TRUE(pumpUntil([&] { return value(attack, 0, 1) != before; }));
    EXPECT_EQ(value(attack, 0, 1), p->aegAttackTime->value());
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    // The attack level's address, as the editor sends it; then the
    // instrument's panel changes it.
    const QString level = QStringLiteral("FCkVoiceElementParam8/kAegAttackLevel");
    const int levelBefore = value(level, 0, 1);
    // Differs from the current level and from the 50 or 60 written below, so the later panel edit
    // is a genuine change and waiting for the target cannot succeed too early.
    const int target = levelBefore == 100 ? 90 : 100;
    // Marks the end of the attack traffic. The attack check that follows must run before the level
    // is written, because it looks at everything received since the earlier mark.
    const std::size_t sent = received(vi::Kind::ParameterChange);
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0, 1);
    EXPECT_TRUE(
        PageTesting::sentExactly(*this, changes, attack, context, static_cast<std::uint32_t>(value(attack, 0, 1))));
    ASSERT_TRUE(write(level, levelBefore == 50 ? 60 : 50, 0, 1));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > sent; })) << describe();
    const TestSupport::OracleAddress expected = PageTesting::oracleAddress(level, context);
    EXPECT_TRUE(PageTesting::sentExactly(*this, sent, level, context, levelBefore == 50 ? 60 : 50));
    const vi::Address levelAddress = PageTesting::viAddress(expected);
    // The buffer has the parameter's width, at least one byte, and is filled with zeros. The
    // target goes into the last byte, the least significant one; 90 and 100 both fit there.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(1, expected.width)), 0);
    data.back() = static_cast<std::uint8_t>(target);
    ASSERT_TRUE(instrument.panelEdit(levelAddress, data));
    ASSERT_TRUE(pumpUntil([&] { return value(level, 0, 1) == target; })) << describe();
    settle();
    EXPECT_EQ(p->aegAttackLevel->value(), target);
    // Guards the access to point 1, which is the attack point of a normal envelope and carries the
    // level as its vertical value.
    ASSERT_GE(p->voiceAmplitude->NumPoints(), 2);
    EXPECT_EQ(p->voiceAmplitude->points().at(1).yValue, target);
}

// A drum voice in memory: a turn of drum key 72's attack goes to that key's
// own address (47 48 in multi mode), also in voice mode (the voice's own
// drum key, no part selection).
TEST_F(AmplitudePage, ADrumKeysAttackGoesToTheKeysOwnAddress)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString attack = QStringLiteral("FCkVoiceElementParam8/kAegAttackTime");
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    // Each pass sets the mode, waits until memory has switched, gets online again and only then
    // stores the drum voice, so the voice lands in the mode under test.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 0 ? "voice mode" : "multi mode");
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), mode));
        // The memory switches modes when the mode's report arrives, and the
        // instrument synchronises again: the new voice belongs to the mode
        // reached.
        ASSERT_TRUE(pumpUntil([&] { return memory->isVoiceMode() == (mode == 0); }));
        ASSERT_TRUE(ensureOnline()) << describe();
        ASSERT_TRUE(putDrumVoice(0));
        // Storing the voice is followed by another wait for the connection, so the page is shown
        // and the dial turned only when the instrument is reachable again.
        ASSERT_TRUE(ensureOnline()) << describe();
        // For a drum voice the element argument is the key number, here 72, and the last argument
        // makes it a drum page.
        auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()), 0, 72, true);
        EXPECT_TRUE(PageTesting::turnReachesExactly(*this, p->aegAttackTime, attack, 0, 72, 1)) << describe();
        const TestSupport::OracleAddress expected =
            PageTesting::oracleAddress(attack, PageTesting::oracleContext(*this, 0, 72, 1));
        // Pins the expected address itself, so the check above cannot pass merely because both
        // sides agree on a wrong one. The middle byte 0x48 is 72 in decimal, the number of the key
        // shown.
        if (mode == 1) {
            EXPECT_EQ(expected.hi, 0x47);
            EXPECT_EQ(expected.mid, 0x48);
        } else {
            EXPECT_FALSE(expected.partSelect);
        }
    }
}

} // namespace
