// The LFO page: its form as a table, what it shows for a drum voice, the
// step count, the destinations and tempo sync, the graph following the
// settings, the user-wave presets reaching the memory with one undo step
// each, the time spotlight and the presets' information texts.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/partcommon/PartCommonLFO.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/FormTable.h"
#include "widgets/CCommonLFO.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;
using Lfo = PageHarness;

// These addresses name the parameters the tests write straight to memory. kMode is written without
// a part number. The two FE addresses take the part as the last argument of write, and that number
// has to match the part given to show, or the page would display a part the test never touched.
const QString kMode = QStringLiteral("00kEditorState/kMode");
const QString kTotalStep = QStringLiteral("FEkVoiceCommonParam8/kUserWaveTotalStep");
const QString kSync = QStringLiteral("FEkVoiceCommonParam8/kLfoTempoSync");

// Counts from 1 to 16, like the textUserLFO fields. Lists filled from it are indexed from 0, so
// step 16 is found at index 15.
QString stepOf(int i)
{
    return QStringLiteral("FEkVoiceCommonParam8/kUserWaveStepValue%1").arg(i);
}

// Reads the page as a flat table of rows (name, class, parent, address, geometry) and compares it
// with a list built in form order. No voice is set up, so these are the properties the form has
// straight after construction.
TEST_F(Lfo, TheFormIsTheTableOfOneHundredAndNineMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartCommonLFO(window.get());
    page = p;
    QStringList names;
    std::map<QString, int> classes;
    for (const FormTableRow& row : TirnTesting::formTable(*p)) {
        // The page's own row has no parent, and names starting with qt_ belong to Qt's internal
        // child widgets. Neither is a member of the form.
        if (row.parent.isEmpty() || row.name.startsWith(QLatin1String("qt_")))
            continue;
        names << row.name;
        ++classes[row.className];
    }
    // The members in order (the element switches' own buttons are no members).
    QStringList expected =
        QStringLiteral("partCommonLFODrum lfoSpeed textLFOSpeed randomSpeed textRandomSpeed tempoSpeed "
                       "keyReset playMode lfoWave radioGroup triRadio triPlusRadio sawupRadio sawdownRadio "
                       "squ14Radio squ132Radio squRadio squ23Radio squ34Radio trpzdRadio sh1Radio sh2Radio "
                       "userRadio lfoSync lfoGraph lfoDelay textDelay lfoFadein textFadein lfoHold textHold "
                       "lfoFadeout textFadeout lfoPhase textPhase")
            .split(QLatin1Char(' '));
    for (int i = 1; i <= 8; ++i)
        expected << QStringLiteral("textPhaseOffset%1").arg(i);
    for (int b = 1; b <= 3; ++b)
        expected << QStringLiteral("lfoBox%1Depth").arg(b) << QStringLiteral("textBox%1Depth").arg(b)
                 << QStringLiteral("lfoBox%1Destination").arg(b);
    // Each pass adds ten names: the frame, its button group and eight ratio fields. The frame has
    // to come before its contents because the comparison below depends on order.
    for (int b = 1; b <= 3; ++b) {
        expected << QStringLiteral("frameLFO%1ElementSwMod").arg(b) << QStringLiteral("lfoBox%1SwGroupButtons").arg(b);
        for (int i = 1; i <= 8; ++i)
            expected << QStringLiteral("textLfoBox%1DepthRatio%2").arg(b).arg(i);
    }
    expected << QStringLiteral("templateAll0") << QStringLiteral("templateAllMinus64")
             << QStringLiteral("templateAll63") << QStringLiteral("templateSawup") << QStringLiteral("templateSawdown")
             << QStringLiteral("templateOddstep") << QStringLiteral("templateEvenstep")
             << QStringLiteral("templateRandom") << QStringLiteral("lfoTotalStep") << QStringLiteral("lfoSlope")
             << QStringLiteral("userLfo");
    for (int i = 1; i <= 16; ++i)
        expected << QStringLiteral("textUserLFO%1").arg(i);
    // Guards the list itself against a slip in the loops: 35 fixed names, 8 phase offsets, 9 box
    // controls, 30 for the switch frames, 11 from the templates to userLfo, and 16 step fields
    // make 109.
    EXPECT_EQ(expected.size(), 109);
    QStringList members;
    // Names outside the list are dropped here, so the comparison detects a missing, repeated or
    // reordered member, but not an additional widget. The class counts below cover every named
    // row, including the dropped ones.
    for (const QString& name : names)
        if (expected.contains(name))
            members << name;
    EXPECT_EQ(members, expected);
    EXPECT_EQ(classes[QStringLiteral("CPopupDial")], 10);
    EXPECT_EQ(classes[QStringLiteral("CVPopup")], 9);
    EXPECT_EQ(classes[QStringLiteral("CRadioButton")], 13);

    const auto row = [&](const QString& name) { return TirnTesting::formTableRow(*p, name); };
    EXPECT_EQ(row(QStringLiteral("sawdownRadio")).parent, QStringLiteral("radioGroup"));
    // The on value is what the button stores as the wave. Both values checked here equal the
    // button's position in the list above, counted from 0: sawdownRadio is the fourth, userRadio
    // the thirteenth.
    EXPECT_EQ(p->sawdownRadio->onValue(), 3);
    EXPECT_EQ(p->userRadio->size(), QSize(41, 19));
    EXPECT_EQ(p->userRadio->onValue(), 12);
    // Positions are relative to the parent, so this is the left edge of radioGroup's second row
    // and not a place on the page.
    EXPECT_EQ(p->squ34Radio->pos(), QPoint(0, 22));
    EXPECT_EQ(row(QStringLiteral("radioGroup")).geometry, QRect(17, 73, 176, 41));
    // One row compared in all five columns. The ratio fields sit 26 pixels apart inside their
    // frame, so the fourth starts at 3 x 26 = 78, and eight such columns fill the frame's width of
    // 208.
    EXPECT_EQ(
        row(QStringLiteral("textLfoBox2DepthRatio4")),
        (FormTableRow{QStringLiteral("textLfoBox2DepthRatio4"), QStringLiteral("CTextSlider"),
                      QStringLiteral("frameLFO2ElementSwMod"),
                      QStringLiteral("FE03kVoiceElementParam8/kCommonLfoBox2DepthRatio"), QRect(78, 16, 27, 10)}));
    // The frames are stacked 31 pixels apart, which puts their tops at 212, 243 and 274.
    for (int b = 1; b <= 3; ++b)
        EXPECT_EQ(row(QStringLiteral("frameLFO%1ElementSwMod").arg(b)).geometry,
                  QRect(293, 212 + 31 * (b - 1), 208, 25));
    EXPECT_EQ(row(QStringLiteral("lfoBox3SwGroupButtons")).geometry, QRect(0, 0, 208, 15));
    // The first and last step fields fix the whole row under userLfo: 15 gaps of 29 pixels lead
    // from 35 to 470.
    EXPECT_EQ(row(QStringLiteral("textUserLFO16")).geometry, QRect(470, 510, 27, 10));
    EXPECT_EQ(row(QStringLiteral("textUserLFO1")).geometry, QRect(35, 510, 27, 10));
    EXPECT_EQ(row(QStringLiteral("userLfo")).geometry, QRect(34, 368, 465, 133));
    EXPECT_EQ(row(QStringLiteral("lfoGraph")).geometry, QRect(207, 39, 301, 77));
    EXPECT_EQ(row(QStringLiteral("partCommonLFODrum")).geometry, QRect(0, 0, 515, 540));
    // Four handles, delay first; the graph keeps the first as its own.
    const QStringList times = p->lfoGraph->getNamedAddressList();
    EXPECT_EQ(p->lfoGraph->namedAddress(), QStringLiteral("FEkVoiceCommonParam8/kLfoDelayTime"));
    // Has to be an ASSERT: first() and last() below need a list that is not empty.
    ASSERT_EQ(times.size(), 4);
    EXPECT_EQ(times.first(), QStringLiteral("FEkVoiceCommonParam8/kLfoDelayTime"));
    EXPECT_EQ(times.last(), QStringLiteral("FEkVoiceCommonParam8/kLfoFadeOutTime"));
    for (COnOffButton* preset : {p->templateAll0, p->templateAllMinus64, p->templateAll63, p->templateSawup,
                                 p->templateSawdown, p->templateOddstep, p->templateEvenstep, p->templateRandom}) {
        // A preset is a plain push button with no parameter of its own. What it changes is the
        // step parameters, which the preset tests below read back.
        EXPECT_FALSE(preset->isCheckable()) << preset->objectName().toStdString();
        EXPECT_TRUE(preset->namedAddress().isEmpty());
    }
    // On screen the even button stands to the left of the odd one, although the form lists them
    // the other way round. Form order says nothing about the layout here.
    EXPECT_LT(p->templateEvenstep->x(), p->templateOddstep->x());
    EXPECT_FALSE(p->textHold->editable());
    EXPECT_TRUE(p->textDelay->editable());
    EXPECT_EQ(p->textDelay->formatLabel(), QStringLiteral("%.0f"));
    EXPECT_EQ(p->lfoSpeed->size(), QSize(23, 23));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/partcommon/PartCommonLFO.ui"))
                    .isEmpty());
    EXPECT_FALSE(p->keep());
}

TEST_F(Lfo, WhatIsShownFollowsVoiceStepsDestinationsAndSync)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    // Destinations 31 and 32 lie on either side of the limit at which box 2's element switches
    // appear. The fields column is the number of step fields expected for a total step index, for
    // example 12 for index 5; for the drum row it is never compared. The last row has to stay a
    // normal voice with sync on, because the block after the loop goes on with its page.
    const struct {
        bool drum;
        int totalStep;
        int destination;
        int sync;
        int fields;
    } cases[] = {
        {false, 0, 31, 0, 2}, {false, 5, 32, 0, 12}, {false, 6, 40, 1, 16}, {true, 3, 40, 1, 6}, {false, 3, 0, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drum << " steps " << c.totalStep << " dest " << c.destination);
        // The voice first: a new drum voice starts from its initial values.
        ASSERT_TRUE(putVoiceType(1, c.drum));
        ASSERT_TRUE(write(kTotalStep, c.totalStep, 1));
        ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kLfoBox2Destination"), c.destination, 1));
        ASSERT_TRUE(write(kSync, c.sync, 1));
        auto* p = show(new PartCommonLFO(window.get()), 1, 0, c.drum);
        settle();
        // This widget contains the LFO controls, so hiding it hides them all. The checks below
        // therefore ask for visibility relative to it, which separates a control's own state from
        // that of the area.
        EXPECT_EQ(p->partCommonLFODrum->isVisibleTo(p), !c.drum);
        // No field, panel or caption shows without its controls.
        const QStringList faults = TirnTesting::emptyPlaceFaults(
            *p, QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv"), QStringLiteral(":/img/editor/hurv_bak_lfo.png"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // A drum voice has no part LFO: the whole area hides.
        if (c.drum)
            continue;
        int shown = 0;
        // The pattern is anchored at the start of the name, so it picks up just the step fields
        // and none of the other text sliders.
        for (CTextSlider* field : p->findChildren<CTextSlider*>(QRegularExpression(QStringLiteral("^textUserLFO"))))
            shown += field->isVisibleTo(p->partCommonLFODrum) ? 1 : 0;
        EXPECT_EQ(shown, c.fields);
        EXPECT_TRUE(p->textUserLFO1->isVisibleTo(p->partCommonLFODrum));
        EXPECT_EQ(p->frameLFO2ElementSwMod->isVisibleTo(p->partCommonLFODrum), c.destination >= 32);
        // The tempo control and the four free-running speed controls replace each other: exactly
        // one of the two sets is shown for either sync value.
        EXPECT_EQ(p->tempoSpeed->isVisibleTo(p->partCommonLFODrum), c.sync == 1);
        for (QWidget* speed :
             std::initializer_list<QWidget*>{p->lfoSpeed, p->textLFOSpeed, p->randomSpeed, p->textRandomSpeed})
            EXPECT_EQ(speed->isVisibleTo(p->partCommonLFODrum), c.sync == 0) << speed->objectName().toStdString();
        EXPECT_EQ(p->lfoGraph->tempoSyncState(), c.sync == 1);
    }

    // Sync off again: the graph takes the speed knob's value.
    auto* p = static_cast<PartCommonLFO*>(page.data());
    // Changes the setting under a page that is already open, whereas the loop set it before
    // building each page. This covers the update path and not just the initial state.
    ASSERT_TRUE(write(kSync, 0, 1));
    // The write reaches the button through the event loop, so the visibility checks have to wait
    // for it.
    ASSERT_TRUE(pumpUntil([&] { return !p->lfoSync->isChecked(); }));
    settle();
    EXPECT_TRUE(p->lfoSpeed->isVisibleTo(p));
    EXPECT_FALSE(p->lfoGraph->tempoSyncState());
}

// No text the page's background paints lies under a shown control, with
// tempo sync off or on.
TEST_F(Lfo, ThePaintedTextsStandClearOfTheShownControls)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    for (const int sync : {0, 1}) {
        ASSERT_TRUE(write(kSync, sync, 1));
        // Destination 40 is above the limit of 32, so box 2's element switch frame is shown and
        // its controls are included in the check.
        ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kLfoBox2Destination"), 40, 1));
        auto* p = show(new PartCommonLFO(window.get()), 1);
        settle();
        const QStringList faults = TirnTesting::paintedTextFaults(
            *p, QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv"), QStringLiteral(":/img/editor/hurv_bak_lfo.png"));
        EXPECT_TRUE(faults.isEmpty()) << "sync " << sync << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Every caption stands above its control with nothing between them, as the
// page's captions do, and the depth knobs' column has its heading, with
// tempo sync off or on.
TEST_F(Lfo, EveryCaptionStandsAboveItsControlAndTheDepthsAreHeaded)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    for (const int sync : {0, 1}) {
        ASSERT_TRUE(write(kSync, sync, 1));
        auto* p = show(new PartCommonLFO(window.get()), 1);
        settle();
        const QStringList faults = TirnTesting::captionPlaceFaults(*p, true);
        EXPECT_TRUE(faults.isEmpty()) << "sync " << sync << "\n" << faults.join(QLatin1Char('\n')).toStdString();
        // One visible caption on box 1's knob or its text field is enough, since it heads the
        // whole column. Boxes 2 and 3 are not asked for one.
        bool depths = false;
        for (const CExpress* caption : ControlCaptions::captionsOf(p)) {
            const QWidget* control = ControlCaptions::controlOf(caption);
            // isVisible, unlike isVisibleTo, also requires every ancestor to be on screen, so the
            // page really has to be shown at this point.
            depths = depths || (caption->isVisible() && (control == p->lfoBox1Depth || control == p->textBox1Depth));
        }
        EXPECT_TRUE(depths) << "sync " << sync;
    }
}

TEST_F(Lfo, TheGraphFollowsTheSettings)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    // Written before the page exists, so the check below proves that a new page loads the count by
    // itself. The later write of 5 tests the same setting on an open page.
    ASSERT_TRUE(write(kTotalStep, 2, 0));
    auto* p = show(new PartCommonLFO(window.get()), 0);
    settle();
    EXPECT_EQ(p->lfoGraph->userStepCount(), CPluralSliders::getSliderCount(2));
    // A wave button sets the graph's wave.
    QTest::mousePress(p->sawdownRadio, Qt::LeftButton, {}, QPoint(9, 9));
    QTest::mouseRelease(p->sawdownRadio, Qt::LeftButton, {}, QPoint(9, 9));
    // Memory is read directly after the release, while the graph receives the wave by notification
    // and has to be waited for.
    EXPECT_EQ(value(QStringLiteral("FEkVoiceCommonParam8/kLfoWave")), 3);
    ASSERT_TRUE(pumpUntil([&] { return p->lfoGraph->waveType() == 3; }));
    // The step count and the steps written elsewhere reach it.
    ASSERT_TRUE(write(kTotalStep, 5, 0));
    ASSERT_TRUE(pumpUntil([&] { return p->lfoGraph->userStepCount() == CPluralSliders::getSliderCount(5); }));
    // Taken once the new step count has arrived, so that redraws belonging to the wave and count
    // changes are mostly left out of the comparison.
    const int redraws = p->lfoGraph->graphUpdateCount();
    for (int i = 1; i <= 16; ++i)
        ASSERT_TRUE(write(stepOf(i), 10 + i, 0));
    // The graph keeps each step on its own scale: 4 x value - 256 below 63.
    ASSERT_TRUE(pumpUntil([&] { return p->lfoGraph->userValueList().value(15) == 4 * 26 - 256; }));
    ASSERT_TRUE(pumpUntil([&] { return !p->lfoGraph->graphUpdatePending(); }));
    EXPECT_EQ(p->lfoGraph->userValueList().first(), 4 * 11 - 256);
    // One redraw for the burst.
    EXPECT_LE(p->lfoGraph->graphUpdateCount(), redraws + 2);
}

TEST_F(Lfo, PresetsWriteTheStepsWithOneUndoStepEach)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    const auto steps = [&] {
        QList<int> values;
        for (int i = 1; i <= 16; ++i)
            values << value(stepOf(i), 2);
        return values;
    };
    // The ramp spreads 0 to 127 over the steps in use, rounded. Index 3 means six steps, 127 / 5 =
    // 25.4 apart: 0, 25, 51, 76, 102, 127. With three steps the middle one is 63.5, rounded to 64.
    // Steps beyond those in use repeat the ramp's last value, given as rest.
    const struct {
        int totalStep;
        const char* button;
        QList<int> head;
        int rest;
    } cases[] = {
        {3, "templateSawup", {0, 25, 51, 76, 102, 127}, 127},
        {1, "templateSawdown", {127, 64, 0}, 0},
        {0, "templateSawup", {0, 127}, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(write(kTotalStep, c.totalStep, 2));
        auto* p = show(new PartCommonLFO(window.get()), 2);
        settle();
        // Has to come after the count is written and the page has settled, so that the history
        // contains nothing but what the click records.
        memory->MAPI_clearUndoRedo();
        const QList<int> before = steps();
        auto* button = p->findChild<COnOffButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 8));
        settle();
        const QList<int> after = steps();
        EXPECT_EQ(after.mid(0, c.head.size()), c.head);
        for (int i = int(c.head.size()); i < 16; ++i)
            EXPECT_EQ(after.at(i), c.rest) << i;
        // One undo step takes all sixteen back.
        EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0);
        memory->MAPI_undoRedo(true);
        settle();
        EXPECT_EQ(steps(), before);
        EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
    }
    // Even step with 4 steps in use still writes all sixteen.
    ASSERT_TRUE(write(kTotalStep, 2, 2));
    auto* p = show(new PartCommonLFO(window.get()), 2);
    settle();
    QTest::mouseClick(p->templateEvenstep, Qt::LeftButton, {}, QPoint(16, 8));
    settle();
    const QList<int> even = steps();
    // The index counts from 0, so 127 goes to steps 1, 3, 5 and so on in the numbering of stepOf,
    // and 0 to those between.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(even.at(i), i % 2 == 0 ? 127 : 0) << i;
}

TEST_F(Lfo, ARandomPresetReachesTheInstrumentAndChangesTheSlopeOnce)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The instrument's own mixing mode: another one makes it answer with
    // its own, and each switch resynchronises.
    ASSERT_TRUE(write(kMode, 3));
    ASSERT_TRUE(write(kTotalStep, 6, 0));
    auto* p = show(new PartCommonLFO(window.get()), 0);
    settle();
    // Checked again because the mode switch resynchronises. The message count taken below is only
    // meaningful once the connection is up.
    ASSERT_TRUE(ensureOnline()) << describe();
    const QString slope = QStringLiteral("FEkVoiceCommonParam8/kUserWaveSlope");
    // A seed whose first slope differs from the current one.
    std::uint32_t seed = 1;
    // Replays the preset's draws on a separate widget: sixteen for the steps, then the seventeenth
    // for the slope, scaled by 4 / 32768, so a draw of 20000 gives 2. The order has to match the
    // preset's, otherwise the chosen seed would not ensure a changed slope, and the signal count
    // below relies on that change.
    for (;; ++seed) {
        CPluralSliders probe;
        probe.seedRandom(seed);
        for (int i = 0; i < 16; ++i)
            probe.nextRandom();
        if (4 * probe.nextRandom() / 32768 != value(slope))
            break;
    }
    // Restarts the page's own generator at the chosen seed. Nothing may draw from it between here
    // and the click, or the slope would come from a different draw.
    p->userLfo->seedRandom(seed);
    QSignalSpy slopeWrites(p->lfoSlope, SIGNAL(valueChanged(int)));
    // A baseline taken after set-up. The final check asks for at least 17 more messages, sixteen
    // steps and one slope, so further parameter changes do no harm.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    memory->MAPI_clearUndoRedo();
    QTest::mouseClick(p->templateRandom, Qt::LeftButton, {}, QPoint(16, 8));
    settle();
    EXPECT_EQ(slopeWrites.count(), 1);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0);
    // The sixteen steps and the slope reach the instrument.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) >= changes + 17; })) << describe();
}

TEST_F(Lfo, TheTimeUnderThePointerOrWithAnOpenPopupIsSpotlighted)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new PartCommonLFO(window.get()), 0);
    // Enter and leave are sent as events directly to the widget, so the result does not depend on
    // where the real pointer is.
    const auto enter = [](QWidget* widget) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto leave = [](QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    };
    enter(p->textDelay);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 0);
    // Only the signal is emitted and no popup opens. The handle numbers follow the graph's address
    // list: 0 is the delay, 2 the hold, 3 the fade-out, and -1 means no spotlight.
    emit p->lfoHold->popupOpened(p->lfoHold);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 2);
    enter(p->textFadeout); // the open popup wins
    EXPECT_EQ(p->spotlightHandle(), 2);
    emit p->lfoHold->popupClosed(p->lfoHold);
    // The fade-out was entered while the popup had priority, yet it was remembered, so it takes
    // over as soon as the popup closes.
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 3);
    leave(p->textFadeout);
    // textDelay was entered first and has had no leave event so far, so the spotlight falls back
    // to it instead of going out.
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 0);
    enter(p->textDelay); // a second enter records nothing
    leave(p->textDelay);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), -1);
    // Other widgets and knobs are ignored.
    enter(p->lfoPhase);
    // The popup is left open on purpose of the check: a knob that is not one of the four times
    // must not take the spotlight even while its popup counts as open.
    emit p->lfoPhase->popupOpened(p->lfoPhase);
    EXPECT_EQ(p->spotlightHandle(), -1);
}

TEST_F(Lfo, PresetInfoTextsLiveAsLongAsThePage)
{
    ASSERT_TRUE(bringUpOffline());
    QList<QWidget*> buttons;
    // Pages are built and deleted over and over, so a later button may get the memory address of
    // an earlier one. Each text has to be right while its page lives, whatever was registered at
    // that address before.
    for (int i = 0; i < 100; ++i) {
        auto* p = new PartCommonLFO(window.get());
        p->attachMemAPI(memory);
        p->setPart(i % 4);
        for (const auto& [button, text] : p->presetInfoTexts()) {
            EXPECT_EQ(window->infoText(button), text);
            buttons << button;
        }
        delete p;
    }
    // The buttons are gone by now, and their pointers serve only as lookup keys; nothing here may
    // call through them. A text still found would mean that an entry outlived its page.
    for (QWidget* button : buttons)
        EXPECT_TRUE(window->infoText(button).isEmpty());
}

} // namespace
