// The LFO and EQ page on the page harness: its form, the EQ knobs and the
// curve's band range by EQ type, the LFO area by voice, both spotlight
// groups with the band marker, and the wave and speed reaching the graph.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/element/ElementLFOEQ.h"
#include "addons/maineditor/tree/TreePages.h"
#include "tests/support/FormTable.h"
#include "widgets/CExpress.h"
#include "widgets/CRadioButton.h"

#include <QEnterEvent>

namespace {

using PageTesting::PageHarness;
using LfoEqPage = PageHarness;

// Addresses are written as group, slash, parameter, the same text a bound widget reports as its
// named address, so one spelling serves both the writes here and the form table.
const QString kEqType = QStringLiteral("FCkVoiceElementParam8/kEqType");

// Calls the page's filter directly, so no real mouse is needed and just the page's reaction is
// under test. The filter has to return false: true would stop the event before the control could
// do its own hover handling.
void enter(QWidget* page, QWidget* control)
{
    QEnterEvent event{QPointF(), QPointF(), QPointF()};
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Counterpart of enter(). A plain QEvent is enough, since a leave event carries no position.
void leave(QWidget* page, QWidget* control)
{
    QEvent event(QEvent::Leave);
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Samples one pixel a little inside the corner, clear of any edge pixels. The pixmap has to be at
// least 3 by 3, because QImage::pixelColor gives an invalid colour outside the image.
QColor markerColour(const ElementLFOEQ& page)
{
    return page.marker()->backgroundPixmap().toImage().pixelColor(2, 2);
}

TEST_F(LfoEqPage, TheFormMatchesItsTable)
{
    ASSERT_TRUE(bringUpOffline());
    // Built without show(), which the behaviour tests call with a part and an element, so the
    // checks below read the page as its constructor leaves it.
    auto* p = new ElementLFOEQ(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // The page inherits its form class, and with several base classes that part can lie at another
    // address than the page itself. The expected pointer is therefore cast to the form type first
    // and to void* second.
    EXPECT_EQ(p->qt_metacast("Ui::ElementLFOEQ"), static_cast<void*>(static_cast<Ui::ElementLFOEQ*>(p)));
    EXPECT_TRUE(
        TirnTesting::formPictureFaults(*p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementLFOEQ.ui"))
            .isEmpty());
    // The rows stand in the order in which the form creates its members, and the loop below
    // compares them index by index. A widget added to the form needs its row at the same position,
    // not at the end.
    const struct {
        const char* name;
        const char* className;
        const char* parent;
        // After "FCkVoiceElementParam8/"; "*" for a list, "" for none.
        const char* parameter;
    } expected[] = {
        {"LFOFrame", "CBgFrame", "ElementLFOEQ", ""},
        {"lfoGraph", "CCommonLFO", "LFOFrame", "*"},
        {"lfoWaveButtonGroup", "QFrame", "LFOFrame", ""},
        {"lfoButton1", "CRadioButton", "lfoWaveButtonGroup", "kLfoWave"},
        {"lfoButton2", "CRadioButton", "lfoWaveButtonGroup", "kLfoWave"},
        {"lfoButton3", "CRadioButton", "lfoWaveButtonGroup", "kLfoWave"},
        {"lfoWave", "CVPopup", "LFOFrame", "kLfoWave"},
        {"lfoSync", "COnOffButton", "LFOFrame", "kLfoKeyOnSync"},
        {"lfoSpeed", "CPopupDial", "LFOFrame", "kLfoSpeed"},
        {"textLFOSpeed", "CTextSlider", "LFOFrame", "kLfoSpeed"},
        {"lfoDelay", "CPopupDial", "LFOFrame", "kLfoKeyOnDelayTime"},
        {"textLfoDelay", "CTextSlider", "LFOFrame", "kLfoKeyOnDelayTime"},
        {"lfoFadein", "CPopupDial", "LFOFrame", "kLfoFadeInTime"},
        {"textFadein", "CTextSlider", "LFOFrame", "kLfoFadeInTime"},
        {"lfoPMod", "CPopupDial", "LFOFrame", "kLfoPmodDepth"},
        {"textPMod", "CTextSlider", "LFOFrame", "kLfoPmodDepth"},
        {"lfoFMod", "CPopupDial", "LFOFrame", "kLfoFmodDepth"},
        {"textFMod", "CTextSlider", "LFOFrame", "kLfoFmodDepth"},
        {"lfoAMod", "CPopupDial", "LFOFrame", "kLfoAmodDepth"},
        {"textAMod", "CTextSlider", "LFOFrame", "kLfoAmodDepth"},
        {"eqType", "CVPopup", "ElementLFOEQ", "kEqType"},
        {"c2BandEqCurve", "C2BandEqCurve", "ElementLFOEQ", "*"},
        {"lowFreq", "CPopupDial", "ElementLFOEQ", "kEq1Frequency"},
        {"textLowFreq", "CTextSlider", "ElementLFOEQ", "kEq1Frequency"},
        {"lowGain", "CPopupDial", "ElementLFOEQ", "kEq1Gain"},
        {"textLowGain", "CTextSlider", "ElementLFOEQ", "kEq1Gain"},
        {"resonance", "CPopupDial", "ElementLFOEQ", "kEqResonance"},
        {"textResonance", "CTextSlider", "ElementLFOEQ", "kEqResonance"},
        {"highFreq", "CPopupDial", "ElementLFOEQ", "kEq2Frequency"},
        {"textHighFreq", "CTextSlider", "ElementLFOEQ", "kEq2Frequency"},
        {"highGain", "CPopupDial", "ElementLFOEQ", "kEq2Gain"},
        {"textHighGain", "CTextSlider", "ElementLFOEQ", "kEq2Gain"},
        // The band marker, made after the form.
        {"stateHandle", "CExpress", "ElementLFOEQ", ""},
    };
    const QList<TirnTesting::FormTableRow> form = TirnTesting::formTable(*p);
    // Has to be an assertion that stops the test: the loop takes its length from the expected
    // table and would index past the end of a shorter form list.
    ASSERT_EQ(form.size(), static_cast<qsizetype>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const TirnTesting::FormTableRow& row = form[static_cast<qsizetype>(i)];
        EXPECT_EQ(row.name, QString::fromLatin1(e.name)) << "member order at " << i;
        EXPECT_EQ(row.className, QString::fromLatin1(e.className)) << e.name;
        EXPECT_EQ(row.parent, QString::fromLatin1(e.parent)) << e.name;
        const QString parameter = QString::fromLatin1(e.parameter);
        // A "*" row skips the address check, because such a graph carries several addresses;
        // lfoGraph's are counted further down. For an empty parameter the expected value is a null
        // QString, which Qt treats as equal to an empty one.
        if (parameter != QStringLiteral("*"))
            EXPECT_EQ(row.namedAddress,
                      parameter.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + parameter)
                << e.name;
    }
    // Geometry is relative to the parent widget. lfoSpeed is placed inside LFOFrame, but the frame
    // starts at (0, 0), so its numbers are page coordinates too.
    const struct {
        QWidget* widget;
        QRect geometry;
    } placed[] = {
        {p->LFOFrame, {0, 0, 515, 230}},   {p->c2BandEqCurve, {267, 256, 242, 103}}, {p->lowFreq, {294, 373, 31, 31}},
        {p->lowGain, {294, 424, 31, 31}},  {p->resonance, {294, 475, 31, 31}},       {p->highFreq, {436, 373, 31, 31}},
        {p->highGain, {436, 424, 31, 31}}, {p->lfoSpeed, {16, 100, 23, 23}},
    };
    for (const auto& w : placed)
        EXPECT_EQ(w.widget->geometry(), w.geometry) << w.widget->objectName().toStdString();
    EXPECT_EQ(p->lfoGraph->graphRect(), QRect(207, 39, 301, 77));
    EXPECT_EQ(p->lfoGraph->getNamedAddressList().size(), 2);
    EXPECT_EQ(p->lfoButton3->onValue(), 2);
    EXPECT_EQ(p->textLowFreq->formatLabel(), QStringLiteral("%g"));
    EXPECT_TRUE(p->textHighFreq->convertK());
    EXPECT_EQ(p->highGain->replaceBefore(), QStringLiteral("dB$"));
    EXPECT_EQ(p->textResonance->formatLabel(), QStringLiteral("%.1f"));
    EXPECT_EQ(p->c2BandEqCurve->bandCount(), 2);
    EXPECT_EQ(p->c2BandEqCurve->graphArea(), QRect(18, 10, 210, 79));
    // The marker starts hidden in the page's corner. It gets a real position when a band is lit,
    // as the hover test shows.
    EXPECT_FALSE(p->marker()->isVisible());
    EXPECT_EQ(p->marker()->geometry(), QRect(0, 0, 5, 5));
    // The factory's page is deleted at the end of this body, while the window still exists. A
    // QObject that dies before its parent takes itself off the parent's child list, so it is not
    // deleted twice.
    std::unique_ptr<CEditor> made(makePage(PageKind::ElementLFOEQ, window.get()));
    EXPECT_NE(dynamic_cast<ElementLFOEQ*>(made.get()), nullptr) << "the trees' page table makes the page";
}

// Value 0 is a saw, 1 a triangle and 2 a square: the element buttons show
// the pictures of the common LFO's saw-up, triangle and square buttons, and
// each button is one whole sub-image of its picture.
TEST_F(LfoEqPage, TheWaveButtonsShowSawTriangleAndSquareWhole)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementLFOEQ(window.get());
    page = p;
    // The element's wave values do not follow the numbers in the picture names: value 0 pairs with
    // picture 3, value 1 with picture 1 and value 2 with picture 7.
    const struct {
        CRadioButton* button;
        int value;
        const char* sameAs;
    } rows[] = {
        {p->lfoButton1, 0, ":/img/editor/hurv_nsw_lfo_wav_3.png"},
        {p->lfoButton2, 1, ":/img/editor/hurv_nsw_lfo_wav_1.png"},
        {p->lfoButton3, 2, ":/img/editor/hurv_nsw_lfo_wav_7.png"},
    };
    for (const auto& row : rows) {
        const QString name = row.button->objectName();
        EXPECT_EQ(row.button->onValue(), row.value) << name.toStdString();
        const QImage picture = row.button->combinedImage().toImage();
        const QImage common = QPixmap(QString::fromLatin1(row.sameAs)).toImage();
        // Without this stop two missing pictures would count as a match, since two null QImages
        // compare equal.
        ASSERT_FALSE(common.isNull()) << row.sameAs;
        EXPECT_EQ(picture, common) << name.toStdString();
        EXPECT_EQ(row.button->size(), QSize(19, 19)) << name.toStdString();
        // The sub-images are stacked vertically, so the button is as wide as the picture and one
        // share of its height. With two sub-images, a 19 by 19 button needs a 19 by 38 picture.
        EXPECT_EQ(row.button->size(), QSize(picture.width(), picture.height() / row.button->nSubImages()))
            << name.toStdString();
        // A child's geometry is in its parent's coordinates, and so is the parent's rect(), so the
        // two compare directly. Qt clips a child at its parent's edge, so a button reaching
        // outside would be cut.
        EXPECT_TRUE(p->lfoWaveButtonGroup->rect().contains(row.button->geometry())) << name.toStdString();
    }
}

TEST_F(LfoEqPage, TheEqTypeChoosesTheKnobsAndTheFirstBandsRange)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementLFOEQ(window.get()), 0, 3);
    // The order of the rows matters, because types 2 and 3 are judged by what the row before them
    // left. Type 2 comes after type 1 and keeps 83 to 251; type 3 comes after type 0 and keeps 46
    // to 182.
    const struct {
        int type;
        bool low;
        bool resonance;
        bool high;
        int min;
        int max;
    } cases[] = {
        {0, true, false, true, 46, 182},
        {1, true, true, false, 83, 251},
        // Any other type leaves the range as it was.
        {2, false, false, false, 83, 251},
        {0, true, false, true, 46, 182},
        {3, false, false, false, 46, 182},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(kEqType, c.type, 0, 3));
        settle();
        ASSERT_EQ(p->eqType->value(), c.type);
        // isVisibleTo(p) tells whether the widget would show if the page did, so the result does
        // not depend on the window being on screen. The casts give the braced list a single
        // element type.
        for (QWidget* w : {static_cast<QWidget*>(p->lowFreq), static_cast<QWidget*>(p->textLowFreq),
                           static_cast<QWidget*>(p->lowGain), static_cast<QWidget*>(p->textLowGain)})
            EXPECT_EQ(w->isVisibleTo(p), c.low) << c.type << " " << w->objectName().toStdString();
        EXPECT_EQ(p->resonance->isVisibleTo(p), c.resonance) << c.type;
        EXPECT_EQ(p->textResonance->isVisibleTo(p), c.resonance) << c.type;
        for (QWidget* w : {static_cast<QWidget*>(p->highFreq), static_cast<QWidget*>(p->textHighFreq),
                           static_cast<QWidget*>(p->highGain), static_cast<QWidget*>(p->textHighGain)})
            EXPECT_EQ(w->isVisibleTo(p), c.high) << c.type << " " << w->objectName().toStdString();
        EXPECT_TRUE(p->c2BandEqCurve->usesCustomMinMax());
        EXPECT_EQ(p->c2BandEqCurve->customFreqMin(), c.min) << c.type;
        EXPECT_EQ(p->c2BandEqCurve->customFreqMax(), c.max) << c.type;
        EXPECT_EQ(p->c2BandEqCurve->typeParameter(), c.type);
        // The type popup and the curve stay for each type in the table. If type 2 hid the popup
        // along with the knobs, the user could not pick another type.
        EXPECT_TRUE(p->eqType->isVisibleTo(p));
        EXPECT_TRUE(p->c2BandEqCurve->isVisibleTo(p));
    }

    // A drum voice hides the LFO area and keeps the EQ area.
    ASSERT_TRUE(write(kEqType, 0, 0, 3));
    settle();
    // The voice in memory changes first and the page is told second, so both agree by the time the
    // page works out which areas to show. The way back below keeps the same order.
    ASSERT_TRUE(putVoiceType(0, true));
    p->setVoiceMode(true);
    EXPECT_FALSE(p->LFOFrame->isVisibleTo(p));
    EXPECT_TRUE(p->lowFreq->isVisibleTo(p));
    EXPECT_TRUE(p->eqType->isVisibleTo(p));
    ASSERT_TRUE(putVoiceType(0, false));
    p->setVoiceMode(false);
    EXPECT_TRUE(p->LFOFrame->isVisibleTo(p));
}

TEST_F(LfoEqPage, HoveredEqControlsLightTheirBandAndShowItsMarker)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementLFOEQ(window.get()));
    // Type 0 is the one type in the table above that shows both the low and the high knobs, so
    // both bands can be hovered.
    ASSERT_TRUE(write(kEqType, 0));
    settle();
    enter(p, p->highGain);
    EXPECT_EQ(p->c2BandEqCurve->spotlight(), 1);
    EXPECT_TRUE(p->marker()->isVisible());
    // The marker sits ten pixels right of and ten above the corner of its band's frequency knob.
    // highFreq is at (436, 373), which gives (446, 363); lowFreq is at (294, 373), which gives
    // (304, 363).
    EXPECT_EQ(p->marker()->pos(), QPoint(446, 363));
    EXPECT_EQ(markerColour(*p), QColor(204, 0, 255));
    leave(p, p->highGain);
    enter(p, p->textLowFreq);
    EXPECT_EQ(p->c2BandEqCurve->spotlight(), 0);
    EXPECT_EQ(p->marker()->pos(), QPoint(304, 363));
    EXPECT_EQ(markerColour(*p), QColor(255, 0, 0));
    leave(p, p->textLowFreq);
    EXPECT_EQ(p->c2BandEqCurve->spotlight(), -1);
    EXPECT_FALSE(p->marker()->isVisible());

    // The curve reports the handle under the mouse, -1 off the handles.
    emit p->c2BandEqCurve->mouseOnHandle(1);
    EXPECT_TRUE(p->marker()->isVisible());
    EXPECT_EQ(p->marker()->pos(), QPoint(446, 363));
    emit p->c2BandEqCurve->mouseOnHandle(-1);
    EXPECT_FALSE(p->marker()->isVisible());
    // Band 0 is shown first so that there is something to hide. The index 7 names no band, and the
    // marker has to go rather than stay where it was.
    p->showStateHandle(0);
    p->showStateHandle(7);
    EXPECT_FALSE(p->marker()->isVisible());

    // The LFO group lights the delay and fade-in handles; a popup outranks hovering.
    enter(p, p->textFadein);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 1);
    // The pointer still rests on the fade-in text, yet the opened delay popup takes the spotlight
    // from point 1 to point 0.
    p->targetLFOPopupOpened(p->lfoDelay);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 0);
    // Neither call may have an effect: lfoSpeed has no handle on the graph, and lfoDelay does not
    // belong to the EQ group.
    p->targetLFOPopupOpened(p->lfoSpeed);
    p->targetEQPopupOpened(p->lfoDelay);
    EXPECT_EQ(p->c2BandEqCurve->spotlight(), -1);
    // Closing the popup returns the spotlight to the control that is still hovered, point 1. Once
    // that is left as well, nothing is lit and the index is -1.
    p->targetLFOPopupClosed(p->lfoDelay);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), 1);
    leave(p, p->textFadein);
    EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), -1);
    for (QWidget* unregistered : {static_cast<QWidget*>(p->lfoSpeed), static_cast<QWidget*>(p->lfoPMod),
                                  static_cast<QWidget*>(p->lfoSync), static_cast<QWidget*>(p->eqType)}) {
        enter(p, unregistered);
        EXPECT_EQ(p->lfoGraph->getSpotLightPoint(), -1);
        EXPECT_EQ(p->c2BandEqCurve->spotlight(), -1);
        leave(p, unregistered);
    }
}

TEST_F(LfoEqPage, TheWaveAndTheSpeedReachTheGraph)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementLFOEQ(window.get()), 1, 2);
    const QString wave = QStringLiteral("FCkVoiceElementParam8/kLfoWave");
    const QString speed = QStringLiteral("FCkVoiceElementParam8/kLfoSpeed");
    // The element's three waves in the graph's own wave numbers.
    const int graphWave[] = {13, 14, 6};
    // Value 0 comes last, so it is reached by a real change from 2. Tried first, it could pass
    // without any update if the element already held wave 0.
    for (int w : {1, 2, 0}) {
        ASSERT_TRUE(write(wave, w, 1, 2));
        settle();
        EXPECT_EQ(p->lfoWave->value(), w);
        EXPECT_EQ(p->lfoButton1->isChecked(), w == 0);
        EXPECT_EQ(p->lfoButton2->isChecked(), w == 1);
        EXPECT_EQ(p->lfoButton3->isChecked(), w == 2);
        EXPECT_EQ(p->lfoGraph->waveType(), graphWave[w]);
    }
    const float before = p->lfoGraph->interval();
    const int stored = value(speed, 1, 2);
    // The new speed is picked to differ from the stored one: 10 normally, 40 if 10 is already
    // there. Writing an equal value could leave the interval unchanged and fail the comparison
    // below.
    ASSERT_TRUE(write(speed, stored == 10 ? 40 : 10, 1, 2));
    settle();
    EXPECT_NE(p->lfoGraph->interval(), before);
}

} // namespace
