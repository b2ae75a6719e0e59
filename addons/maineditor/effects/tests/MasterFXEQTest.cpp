// The Master FX/EQ page: its form as a table, the spotlight band followed
// through the pointer, the knob popups and the curve's handle reports, the
// outer bands' Q controls by shape, switches and value texts reaching the
// instrument, the master effect without an add-on area, and the page's
// build, attach and delete cycle.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/tests/InstrumentAddress.h"

#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "addons/maineditor/effects/MultiCommonMasterFXEQ.h"
#include "parammodel/ModelValueNames.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "tests/support/FormTable.h"
#include "widgets/CMasterEqCurve.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"

#include <QEnterEvent>
#include <QFile>
#include <QStackedWidget>
#include <QTest>

#include <cmath>
#include <iterator>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// The helpers here stand in for a real mouse and for the instrument's address lookup. Everything
// else (window, memory, instrument, pumping) comes from the harness, and the fixture adds no state
// of its own, so tests share nothing through it.
class MasterFXEQ : public PageHarness {
protected:
    static void send(QWidget* widget, QEvent::Type type)
    {
        // Qt 6 hands enter events to widgets as QEnterEvent, with positions. A plain QEvent of
        // type Enter would be cast to a class it is not, so this type needs its own branch.
        // sendEvent delivers at once, so a test can check the result on its next line.
        if (type == QEvent::Enter) {
            const QPointF centre = QRectF(widget->rect()).center();
            QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
            QCoreApplication::sendEvent(widget, &event);
            return;
        }
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }
    // The page as painted: the indicator is a text item drawn on it.
    static QColor shownAt(MultiCommonMasterFXEQ* p, QPoint at) { return p->grab().toImage().pixelColor(at); }

    // The lookup changes the parameter: a value of 0 is written as 1, and any other value as 0. A
    // test that depends on the value has to set it again after the call.
    bool instrumentAddress(const QString& name, vi::Address& address, int part = 0)
    {
        return EffectTesting::instrumentAddress(*this, name, address, part);
    }
};

TEST_F(MasterFXEQ, TheFormIsTheTableOfThirtyNineMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new MultiCommonMasterFXEQ(window.get());
    page = p;
    EXPECT_EQ(p->objectName(), QStringLiteral("MultiCommonMasterFXEQ"));
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    QStringList names;
    // The table also lists widgets nested deeper in the page. The filter keeps direct children of
    // the page, members of the button groups and the master effect page itself, so that page's own
    // controls do not enter the count.
    for (const FormTableRow& r : TirnTesting::formTable(*p))
        if (r.parent == p->objectName() || r.parent.endsWith(QLatin1String("ButtonGroup")) ||
            r.name == QLatin1String("EffectParamSuperClass"))
            names << r.name;
    EXPECT_EQ(names.size(), 40) << names.join(QLatin1Char(' ')).toStdString(); // 39 and the master effect page
    const auto row = [&](const char* name) { return TirnTesting::formTableRow(*p, QString::fromLatin1(name)); };
    const QString root = QStringLiteral("MultiCommonMasterFXEQ");
    const FormTableRow expected[] = {
        {QStringLiteral("midGain"), QStringLiteral("CPopupDial"), root,
         QStringLiteral("00kMultiMasterEqParam8/kEqGain3"), QRect(311, 442, 31, 31)},
        {QStringLiteral("textHighQ"), QStringLiteral("CTextSlider"), root,
         QStringLiteral("00kMultiMasterEqParam8/kEqQ5"), QRect(473, 494, 32, 10)},
        {QStringLiteral("highShape2"), QStringLiteral("CRadioButton"), QStringLiteral("highShapeButtonGroup"),
         QStringLiteral("00kMultiMasterEqParam8/kEqShape5"), QRect(33, 0, 28, 11)},
        {QStringLiteral("masterOnOff"), QStringLiteral("COnOffButton"), root,
         QStringLiteral("00kMultiMasterEffectParam8/kOnOff"), QRect(107, 18, 28, 11)},
        {QStringLiteral("masterFXBackground"), QStringLiteral("QFrame"), root, QString(), QRect(6, 17, 503, 194)},
        {QStringLiteral("masterEq"), QStringLiteral("CMasterEqCurve"), root, p->masterEq->namedAddress(),
         QRect(145, 236, 364, 103)},
    };
    for (const FormTableRow& e : expected)
        EXPECT_EQ(row(qPrintable(e.name)), e);
    EXPECT_EQ(p->highShape2->onValue(), 0);
    EXPECT_EQ(p->lowShape1->onValue(), 1);
    // The grid: knob of column k at (179 + 66k, y), its field beside it.
    const char* columns[] = {"low", "lowMid", "mid", "highMid", "high"};
    const struct {
        const char* row;
        int y;
        const char* key;
        const char* format;
        const char* replace;
    } rows[] = {{"Freq", 391, "kEqFrequency", "%g", "Hz$"},
                {"Gain", 442, "kEqGain", "%.0f", "dB$"},
                {"Q", 493, "kEqQ", "%.1f", ""}};
    // Fifteen knobs and fifteen fields follow from two indices. For k = 3 in the Gain row the knob
    // is highMidGain at x = 179 + 198 = 377, y = 442, the field is textHighMidGain at (407, 443),
    // and both carry kEqGain4, because parameters count bands from 1.
    for (const auto& r : rows)
        for (int k = 0; k < 5; ++k) {
            QString column = QString::fromLatin1(columns[k]);
            const QString knob = column + QLatin1String(r.row);
            // The knob name has to be built before this line: "lowMid" gives the knob lowMidFreq,
            // while the field needs the capital, as in textLowMidFreq.
            column[0] = column[0].toUpper();
            const QString field = QStringLiteral("text") + column + QLatin1String(r.row);
            const QString address = QStringLiteral("00kMultiMasterEqParam8/%1%2").arg(QLatin1String(r.key)).arg(k + 1);
            EXPECT_EQ(row(qPrintable(knob)).geometry, QRect(179 + 66 * k, r.y, 31, 31)) << qPrintable(knob);
            EXPECT_EQ(row(qPrintable(knob)).namedAddress, address);
            EXPECT_EQ(row(qPrintable(field)).geometry, QRect(209 + 66 * k, r.y + 1, 32, 10)) << qPrintable(field);
            auto* text = p->findChild<CTextSlider*>(field);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->namedAddress(), address);
            EXPECT_EQ(text->formatLabel(), QLatin1String(r.format));
            EXPECT_EQ(text->replaceBefore(), QLatin1String(r.replace));
            EXPECT_EQ(text->convertK(), k >= 0 && QLatin1String(r.row) == QLatin1String("Freq"));
            // Knob and field must map to the same band, since the pointer on either one lights the
            // same column.
            EXPECT_EQ(p->bandOf(text), k);
            EXPECT_EQ(p->bandOf(p->findChild<CPopupDial*>(knob)), k);
        }
    // The curve keeps its first entry as its own address and makes one
    // watcher per filled entry, by place: four per band.
    EXPECT_EQ(p->masterEq->namedAddress(), QStringLiteral("00kMultiMasterEqParam8/kEqGain1"));
    p->attachMemAPI(memory);
    for (int band = 0; band < 5; ++band) {
        const QString n = QString::number(band + 1);
        ASSERT_NE(p->masterEq->getGainIndex(band), nullptr) << band;
        EXPECT_EQ(p->masterEq->getGainIndex(band)->namedAddress(),
                  QStringLiteral("00kMultiMasterEqParam8/kEqGain") + n);
        EXPECT_EQ(p->masterEq->getFreqIndex(band)->namedAddress(),
                  QStringLiteral("00kMultiMasterEqParam8/kEqFrequency") + n);
        EXPECT_EQ(p->masterEq->getQIndex(band)->namedAddress(), QStringLiteral("00kMultiMasterEqParam8/kEqQ") + n);
    }
    // Shapes are checked for the two outer bands, 0 and 4, whose parameters are kEqShape1 and
    // kEqShape5.
    ASSERT_NE(p->masterEq->getShaIndex(0), nullptr);
    EXPECT_EQ(p->masterEq->getShaIndex(0)->namedAddress(), QStringLiteral("00kMultiMasterEqParam8/kEqShape1"));
    ASSERT_NE(p->masterEq->getShaIndex(4), nullptr);
    EXPECT_EQ(p->masterEq->getShaIndex(4)->namedAddress(), QStringLiteral("00kMultiMasterEqParam8/kEqShape5"));
    ASSERT_NE(p->masterEffect(), nullptr);
    EXPECT_EQ(p->masterEffect()->parentWidget(), p->masterFXBackground);
    EXPECT_EQ(p->masterEffect()->pos(), QPoint(0, 0));
    EXPECT_TRUE(p->masterFXBackground->autoFillBackground());
    EXPECT_EQ(p->masterEq->bandCount(), 5);
    EXPECT_EQ(p->masterEq->graphArea(), QRect(18, 10, 335, 79));
    // -1 stands for "no band" in both the page and the curve. Before any pointer event the two
    // must agree on it and the square must be hidden.
    EXPECT_EQ(p->currentBand(), -1);
    EXPECT_FALSE(p->handleIndicator()->isVisible());
    EXPECT_EQ(p->masterEq->spotlight(), -1);
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/effects/MultiCommonMasterFXEQ.ui"))
                    .isEmpty());
    // The shared records, found by band.
    ASSERT_EQ(MultiCommonMasterFXEQ::stateHandleTable().size(), 5u);
    // Pixel (2, 2) is the middle of a 5 by 5 picture, so the check reads the fill of the square
    // rather than its edge.
    for (const StateHandleInfo& record : MultiCommonMasterFXEQ::stateHandleTable()) {
        EXPECT_EQ(record.size, QSize(5, 5));
        EXPECT_EQ(record.pixmap.toImage().pixelColor(2, 2), record.color);
    }
    // A default record carries -1, which matches none of the bands 0 to 4.
    EXPECT_EQ(StateHandleInfo().index, -1);
}

// The frequency scale under the master EQ curve stands where the curve
// itself draws those frequencies: the label's left edge a few pixels before
// the column of its frequency. 20 Hz and 20 kHz lie a decade's share beyond
// the table's 100 Hz and 10 kHz (the table steps evenly in log frequency).
TEST_F(MasterFXEQ, TheFrequencyScaleStandsWhereTheCurveDrawsItsFrequencies)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonMasterFXEQ(window.get()));
    QFile manifest(QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList captions;
    // Each manifest line is split at tabs: field 0 is the picture's path and field 7 its captions,
    // joined by semicolons. The size check comes first, because a shorter line has no field 7 to
    // read.
    for (const QString& line : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 7 && fields[0] == QLatin1String(":/img/editor/hurv_bak_mst_fx_eq.png"))
            captions = fields[7].split(QLatin1Char(';'));
    }
    ASSERT_FALSE(captions.isEmpty());
    const auto labelX = [&](const QString& text) {
        for (const QString& caption : captions) {
            const qsizetype hash = caption.indexOf(QLatin1Char('#'));
            // A caption starts with its text, a '#' and then the x position up to the first comma,
            // so "1k#200,90" would give 200 for "1k". Requiring hash > 0 passes over entries with
            // no '#' or with no text before it.
            if (hash > 0 && caption.left(hash) == text)
                return caption.mid(hash + 1).section(QLatin1Char(','), 0, 0).toInt();
        }
        // A label that is not found lands far to the left, so its distance to the column breaks
        // the upper limit below and the test fails instead of skipping the label.
        return -1000;
    };
    // A frequency's place in the name table is its parameter value. A name missing from the table
    // gives -1, which the assertions below stop before any arithmetic uses it.
    const auto valueOf = [](const char* name) {
        for (int v = 0; v < static_cast<int>(std::size(CMA::masterEqFrequencyNames)); ++v)
            if (QLatin1String(CMA::masterEqFrequencyNames[v]) == QLatin1String(name))
                return v;
        return -1;
    };
    const double v100 = valueOf("100Hz");
    const double v1k = valueOf("1.0kHz");
    const double v10k = valueOf("10kHz");
    ASSERT_GE(v100, 0);
    ASSERT_GE(v1k, 0);
    ASSERT_GE(v10k, 0);
    // From 100 Hz to 10 kHz is two decades, hence the division by two. If the indices were 40
    // apart, a decade would take 20 steps; 20 Hz would then lie 20 * log10(5), about 14 steps,
    // below 100 Hz, and 20 kHz about 6 steps above 10 kHz.
    const double perDecade = (v10k - v100) / 2.0;
    CMasterEqCurve* curve = p->masterEq;
    // The captions are measured on the page's background, while FreqMemToXPos counts from the
    // curve's own left edge, so the curve's x is added. Rounding picks the nearest whole table
    // step for the computed ends of the scale.
    const auto column = [&](double value) {
        return curve->x() + curve->FreqMemToXPos(curve->freqUnit(static_cast<int>(std::lround(value))));
    };
    const struct {
        const char* label;
        double value;
    } scale[] = {
        {"20", v100 - perDecade * std::log10(5.0)},  {"100", v100}, {"1k", v1k}, {"10k", v10k},
        {"20k", v10k + perDecade * std::log10(2.0)},
    };
    for (const auto& tick : scale) {
        const int left = labelX(QString::fromLatin1(tick.label));
        const int at = column(tick.value);
        // The label must begin 2 to 9 pixels left of its column, both ends included: for a column
        // at 200 the label may start anywhere from 191 to 198.
        EXPECT_GE(at - left, 2) << tick.label << " left " << left << " column " << at;
        EXPECT_LE(at - left, 9) << tick.label << " left " << left << " column " << at;
    }
}

TEST_F(MasterFXEQ, TheSpotlightFollowsPointerAndPopupsTheNewestWinning)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonMasterFXEQ(window.get()));
    // The pixel checks below compare exact colours, so the hue conversion is set to a fixed value
    // before anything is painted.
    p->setColorConversionHue(0);
    // Page, curve and square are checked together, since each could lag behind the others. The
    // squares stand at x = 189 + 66 * band, y = 381, which is ten pixels right of the column's
    // knob edge and ten above the Freq row; band 2 gives 189 + 132 = 321.
    const auto lit = [&](int band, QPoint at) {
        EXPECT_EQ(p->currentBand(), band);
        EXPECT_EQ(p->masterEq->spotlight(), band);
        EXPECT_TRUE(p->handleIndicator()->isVisible());
        EXPECT_EQ(p->handleIndicator()->geometry(), QRect(at, QSize(5, 5)));
    };
    const auto dark = [&] {
        EXPECT_EQ(p->currentBand(), -1);
        EXPECT_EQ(p->masterEq->spotlight(), -1);
        EXPECT_FALSE(p->handleIndicator()->isVisible());
    };

    // The pointer on midGain: band 2, the green square.
    send(p->midGain, QEvent::Enter);
    lit(2, {321, 381});
    // The sampled point is the middle of the square, two pixels in from its corner at (321, 381).
    EXPECT_EQ(shownAt(p, {323, 383}), QColor(0, 255, 0));
    send(p->midGain, QEvent::Leave);
    send(p->textMidGain, QEvent::Enter);
    lit(2, {321, 381});
    send(p->textMidGain, QEvent::Leave);
    dark();

    // Two entered: the later decides; leaving it hands back.
    send(p->lowFreq, QEvent::Enter);
    // lowFreq has not been left yet, so two widgets count as entered. Their order matters: when
    // the later one goes, the page has to fall back to the earlier one and not to "no band".
    send(p->highMidQ, QEvent::Enter);
    lit(3, {387, 381});
    send(p->highMidQ, QEvent::Leave);
    lit(0, {189, 381});
    send(p->lowFreq, QEvent::Leave);
    send(p->lowFreq, QEvent::Leave); // a second leave is ignored
    dark();

    // A press opens lowFreq's popup; the band holds while the pointer goes.
    send(p->lowFreq, QEvent::Enter);
    QTest::mousePress(p->lowFreq, Qt::LeftButton, {}, QPoint(15, 15));
    settle();
    ASSERT_TRUE(p->lowFreq->isPopupOpen());
    // With the pointer gone, the open popup is the one thing that still holds band 0.
    send(p->lowFreq, QEvent::Leave);
    lit(0, {189, 381});
    EXPECT_EQ(shownAt(p, {191, 383}), QColor(255, 0, 0));
    // The newest open popup wins; closing it returns to the one before.
    emit p->highQ->popupOpened(p->highQ);
    // No second popup really opens: the signal is emitted by hand, which lets two popups count as
    // open without a second press. The page goes by what the dials report.
    lit(4, {453, 381});
    EXPECT_EQ(shownAt(p, {455, 383}), QColor(204, 0, 255));
    // An open popup outranks the pointer, so entering midQ must not move the light to band 2.
    send(p->midQ, QEvent::Enter);
    lit(4, {453, 381});
    send(p->midQ, QEvent::Leave);
    emit p->highQ->popupClosed(p->highQ);
    lit(0, {189, 381});
    // While a popup is open the curve's reports change the square only.
    emit p->masterEq->mouseOnHandle(1);
    EXPECT_EQ(p->currentBand(), 0);
    QTest::mouseRelease(p->lowFreq, Qt::LeftButton, {}, QPoint(15, 15));
    settle();
    // The release may or may not have closed the popup, so a close is reported here if it is still
    // open.
    if (p->lowFreq->isPopupOpen())
        emit p->lowFreq->popupClosed(p->lowFreq);
    // This close arrives a second time when the branch above has run. A popup that is no longer
    // listed has to be ignored, as the second leave was earlier.
    emit p->lowFreq->popupClosed(p->lowFreq);
    dark();

    // Unregistered widgets and popups change nothing.
    for (QWidget* other : {static_cast<QWidget*>(p->masterEq), static_cast<QWidget*>(p->lowShape1),
                           static_cast<QWidget*>(p->masterOnOff)})
        send(other, QEvent::Enter);
    // This dial belongs to no band of the page, so reporting it as open must not add it to the
    // list.
    CPopupDial foreign;
    // The slots are called by name, which works whatever their access level. The names are
    // strings: after a rename this still compiles, and the call merely warns at run time and does
    // nothing.
    QMetaObject::invokeMethod(p, "targetPopupOpened", Q_ARG(CPopupDial*, &foreign));
    // midQ does belong to the page, but no popup of it is listed as open here, so the close has
    // nothing to remove.
    QMetaObject::invokeMethod(p, "targetPopupClosed", Q_ARG(CPopupDial*, p->midQ));
    dark();
    // dark() looks at the outcome alone. The lists are checked as well, because a forgotten entry
    // would come back as soon as a later widget is left.
    EXPECT_TRUE(p->hoveredWidgets().isEmpty());
    EXPECT_TRUE(p->openPopups().isEmpty());

    // The indicator alone: out of range hides, 4 shows at the High column.
    QMetaObject::invokeMethod(p, "showStateHandle", Q_ARG(int, 4));
    EXPECT_EQ(p->handleIndicator()->geometry(), QRect(453, 381, 5, 5));
    EXPECT_TRUE(p->handleIndicator()->isVisible());
    for (int outside : {-1, 5}) {
        // The square is shown anew in each round, so that the hiding is due to the out-of-range
        // index and not left over from the round before.
        QMetaObject::invokeMethod(p, "showStateHandle", Q_ARG(int, 4));
        QMetaObject::invokeMethod(p, "showStateHandle", Q_ARG(int, outside));
        EXPECT_FALSE(p->handleIndicator()->isVisible()) << outside;
    }
    // The curve's handle report lights that band's square, nothing more.
    emit p->masterEq->mouseOnHandle(3);
    EXPECT_TRUE(p->handleIndicator()->isVisible());
    EXPECT_EQ(p->handleIndicator()->geometry(), QRect(387, 381, 5, 5));
    EXPECT_EQ(shownAt(p, {389, 383}), QColor(0, 255, 255));
    EXPECT_EQ(p->currentBand(), -1);
    EXPECT_EQ(p->masterEq->spotlight(), -1);
    // -1 reports that the pointer is on no handle any more.
    emit p->masterEq->mouseOnHandle(-1);
    EXPECT_FALSE(p->handleIndicator()->isVisible());
}

TEST_F(MasterFXEQ, TheOuterQControlsFollowTheirShapesOnTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString low = QStringLiteral("00kMultiMasterEqParam8/kEqShape1");
    const QString high = QStringLiteral("00kMultiMasterEqParam8/kEqShape5");
    vi::Address lowAddress{};
    vi::Address highAddress{};
    ASSERT_TRUE(instrumentAddress(low, lowAddress)) << describe();
    ASSERT_TRUE(instrumentAddress(high, highAddress)) << describe();
    // The address lookups have just flipped both shapes, so their values depend on where they
    // started. Setting both to 0 from the instrument gives the test a known beginning.
    ASSERT_TRUE(instrument.panelEdit(lowAddress, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(instrument.panelEdit(highAddress, std::vector<std::uint8_t>{0}));
    // The zeros must have arrived in the memory before the page is built. Otherwise the checks
    // after the attach could pass or fail on a late update instead of the state found at the
    // attach.
    ASSERT_TRUE(pumpUntil([&] { return value(low) == 0 && value(high) == 0; })) << describe();

    // Attached with both shelves: both outer Q pairs hidden.
    auto* p = show(new MultiCommonMasterFXEQ(window.get()));
    // isVisibleTo asks whether the widget would show if the page did, so the answer does not hang
    // on the window's own state.
    const auto shows = [&](QWidget* w) { return w->isVisibleTo(p); };
    EXPECT_FALSE(shows(p->lowQ));
    EXPECT_FALSE(shows(p->textLowQ));
    EXPECT_FALSE(shows(p->highQ));
    EXPECT_FALSE(shows(p->textHighQ));
    // The rows build on each other: each changes one shape and leaves the other as the previous
    // row set it. The pairs run from hidden/hidden through low, both and high back to
    // hidden/hidden, so the order cannot be changed freely.
    const struct {
        vi::Address* address;
        std::uint8_t shape;
        bool lowShown;
        bool highShown;
    } cases[] = {{&lowAddress, 1, true, false},
                 {&highAddress, 1, true, true},
                 {&lowAddress, 0, false, true},
                 {&highAddress, 0, false, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(instrument.panelEdit(*c.address, std::vector<std::uint8_t>{c.shape}));
        // One knob differs from the previous row each time, so the old state cannot satisfy the
        // wait; it ends when the edit has reached the page.
        ASSERT_TRUE(pumpUntil([&] { return shows(p->lowQ) == c.lowShown && shows(p->highQ) == c.highShown; }))
            << describe();
        EXPECT_EQ(shows(p->textLowQ), c.lowShown);
        EXPECT_EQ(shows(p->textHighQ), c.highShown);
        // The bands between the outer two keep their Q controls in each of the four combinations.
        for (QWidget* middle : {static_cast<QWidget*>(p->lowMidQ), static_cast<QWidget*>(p->midQ),
                                static_cast<QWidget*>(p->highMidQ), static_cast<QWidget*>(p->textMidQ)})
            EXPECT_TRUE(shows(middle));
    }
}

TEST_F(MasterFXEQ, SwitchesActAtThePressAndTextsDropTheirUnits)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString low = QStringLiteral("00kMultiMasterEqParam8/kEqShape1");
    // With shape 1 in place before the page is built, lowQ starts out shown, and the press on
    // lowShape2 has something to hide.
    ASSERT_TRUE(write(low, 1));
    auto* p = show(new MultiCommonMasterFXEQ(window.get()));
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_TRUE(p->lowQ->isVisibleTo(p));

    // The count is taken before the press, so the wait below can be met by a message sent after it
    // and by no earlier one.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    QTest::mousePress(p->lowShape2, Qt::LeftButton, {}, QPoint(10, 5));
    // The value is read between press and release. A button that acted at the release would still
    // show 1 here.
    EXPECT_EQ(value(low), 0);
    QTest::mouseRelease(p->lowShape2, Qt::LeftButton, {}, QPoint(10, 5));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    EXPECT_FALSE(p->lowQ->isVisibleTo(p));

    const QString onOff = QStringLiteral("00kMultiMasterEffectParam8/kOnOff");
    // Two rounds try both directions of the switch and leave it as it was found.
    for (int i = 0; i < 2; ++i) {
        const int was = value(onOff);
        QTest::mousePress(p->masterOnOff, Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_NE(value(onOff), was) << i;
        QTest::mouseRelease(p->masterOnOff, Qt::LeftButton, {}, QPoint(10, 5));
        settle();
    }

    // Units go: "Hz" from the frequency texts, "dB" from the gains; the Q
    // texts stay as the memory gives them.
    const auto raw = [](CTextSlider* field) {
        // To get the text with its unit, the field's own pattern is taken away for one conversion
        // and then put back. Without putting it back, the shownText checks that follow would
        // compare against a field that no longer removes anything.
        const QString pattern = field->replaceBefore();
        field->setReplaceBefore(QString());
        const QString text = field->stringForValue(field->value());
        field->setReplaceBefore(pattern);
        return text;
    };
    ASSERT_TRUE(write(QStringLiteral("00kMultiMasterEqParam8/kEqFrequency3"), 10));
    settle();
    int withHz = 0;
    for (CTextSlider* frequency : {p->textLowFreq, p->textMidFreq, p->textHighFreq}) {
        const QString text = raw(frequency);
        // "1.0kHz" also ends in "Hz" and becomes "1.0k", as two characters are cut. A text without
        // the unit must come through unchanged.
        if (text.endsWith(QLatin1String("Hz"))) {
            ++withHz;
            EXPECT_EQ(frequency->shownText(), text.chopped(2));
        } else {
            EXPECT_EQ(frequency->shownText(), text);
        }
    }
    // Without this the loop could pass on texts that have no unit at all and prove nothing about
    // removing it.
    EXPECT_GT(withHz, 0);
    for (CTextSlider* gain : {p->textLowGain, p->textHighGain}) {
        const QString text = raw(gain);
        ASSERT_TRUE(text.endsWith(QLatin1String("dB"))) << qPrintable(text);
        EXPECT_EQ(gain->shownText(), text.chopped(2));
    }
    // The Q fields have an empty pattern, so the shown text and the raw text must be equal.
    EXPECT_EQ(p->textMidQ->shownText(), raw(p->textMidQ));
    EXPECT_FALSE(p->textMidQ->shownText().isEmpty());
}

TEST_F(MasterFXEQ, TheMasterEffectNeverShowsAnAddOnArea)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonMasterFXEQ(window.get()));
    EffectParamMaster* master = p->masterEffect();
    const QString type = QStringLiteral("00kMultiMasterEffectParam16/kTypeIndex");
    for (int t : {0, 1, 4, 16, 48}) {
        // A type that cannot be written is passed over, since the page would still be showing the
        // previous one.
        if (!write(type, t))
            continue;
        settle();
        // The rebuild is called directly, so the checks do not depend on the type change having
        // caused one by itself.
        master->rebuild();
        EXPECT_EQ(master->addOnEditor(), nullptr) << t;
        EXPECT_EQ(master->stackParamAddOn->currentWidget(), master->effectParamBackground) << t;
    }
}

TEST_F(MasterFXEQ, AHundredBuildAttachDeleteCyclesLeaveNothingBehind)
{
    ASSERT_TRUE(bringUpOffline());
    quint64 key = 0;
    for (int i = 0; i < 100; ++i) {
        auto* p = new MultiCommonMasterFXEQ(window.get());
        p->attachMemAPI(memory);
        // The page is deleted while midGain still counts as entered, so its destruction also has
        // to cope with a filled pointer list.
        send(p->midGain, QEvent::Enter);
        // The cast to TMemProxy comes before the conversion to a number, because a base class part
        // can lie at another address than the whole widget. After the delete the key is used as a
        // number and is not followed as a pointer.
        key = static_cast<quint64>(reinterpret_cast<quintptr>(static_cast<TMemProxy*>(p->masterEffect()->effectType)));
        delete p;
    }
    settle();
    // The key belongs to the last page built. E_FAIL is the wanted answer: no watcher is left
    // under it, so there is nothing to remove.
    EXPECT_EQ(memory->removeTypeChangeWatchers(key), E_FAIL);
}

} // namespace
