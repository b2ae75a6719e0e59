// The filter type and filter envelope page and the two key-scaling
// pages on the page harness: their forms, the controls shown by filter
// type and voice, the two spotlight groups, the key follow graphs, typed
// note names and the cutoff's way to and from the instrument.

#include "tests/support/PageHarness.h"
#include "tests/support/online/OracleChecks.h"

#include "addons/maineditor/element/ElementAmplitudeScale.h"
#include "addons/maineditor/element/ElementFilterScale.h"
#include "addons/maineditor/element/ElementFilterTypeFEG.h"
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
using FilterPages = PageHarness;

// Key handed to MAPI_prefs()->setValue by both tests that work the cutoff dial online. They store
// CDial::Circular under it before the page is made, so the drag does not depend on whatever mode
// the preferences held before.
constexpr int kKnobModePreference = 517;
constexpr int kKnobGuidePreference = 520;
const QString kFilterType = QStringLiteral("FCkVoiceElementParam8/kFilterType");

// One expected line of a page's form. The three names and the parameter are plain pointers that
// the row does not own, so whatever they point to must live until expectForm has run. String
// literals do; names built at run time need a separate store, as in the scale page test.
struct ExpectedRow {
    const char* name;
    const char* className;
    const char* parent;
    // The parameter after "FCkVoiceElementParam8/", "*" for a list, "" for none.
    const char* parameter;
    // Position and size relative to the parent, not the page. FEGFrame starts at y 235 on the
    // page, yet the envelopes inside it are listed at y 22.
    QRect geometry;
};

// Compares the page's form with the table row by row, so the order of the rows is part of what is
// tested. The ASSERT macros return from this helper alone: after such a failure the calling test
// carries on with its next statement.
void expectForm(const QWidget& page, const std::vector<ExpectedRow>& expected)
{
    const QList<TirnTesting::FormTableRow> form = TirnTesting::formTable(page);
    // Must stop the helper on a mismatch, because the loop below indexes the form with the table's
    // positions and would run past the end of a shorter form.
    ASSERT_EQ(form.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedRow& e = expected[i];
        const TirnTesting::FormTableRow& row = form[static_cast<qsizetype>(i)];
        EXPECT_EQ(row.name, QString::fromLatin1(e.name)) << "member order at " << i;
        EXPECT_EQ(row.className, QString::fromLatin1(e.className)) << e.name;
        EXPECT_EQ(row.parent, QString::fromLatin1(e.parent)) << e.name;
        EXPECT_EQ(row.geometry, e.geometry) << e.name;
        const QString parameter = QString::fromLatin1(e.parameter);
        // A graph that edits several parameters has a list of addresses instead of one. The list
        // is checked here just for a minimum length; the tests themselves check selected entries.
        if (parameter == QStringLiteral("*")) {
            const auto* graph = page.findChild<const CGraphEdit*>(row.name);
            ASSERT_NE(graph, nullptr) << e.name;
            // Three is the size of the shortest list in these tables, that of the filter graph
            // with resonance, cutoff and distance.
            EXPECT_GE(graph->getNamedAddressList().size(), 3) << e.name;
        } else
            EXPECT_EQ(row.namedAddress,
                      parameter.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + parameter)
                << e.name;
    }
}

// Hands the page's event filter an enter event for the control, with no real mouse pointer
// involved. The filter must return false: true would swallow the event and the control itself
// would not see it. The call is virtual, so a QWidget pointer is enough to reach the page's own
// filter.
void enter(QWidget* page, QWidget* control)
{
    QEnterEvent event{QPointF(), QPointF(), QPointF()};
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Counterpart of enter. A test that enters a control should also leave it, or the hover stays in
// the spotlight group and colours the checks that follow.
void leave(QWidget* page, QWidget* control)
{
    QEvent event(QEvent::Leave);
    EXPECT_FALSE(page->eventFilter(control, &event));
}

// Checks the page as its constructor leaves it, without a call to show, then the settings that the
// table cannot express: address lists, colours, edit rules and the graphs' drawing areas.
TEST_F(FilterPages, TheFilterPageFormMatchesItsTable)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementFilterTypeFEG(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // The page inherits the Ui class beside its widget base, so the Ui part can lie at a different
    // address from the page. The cast by name must give that adjusted address, which is why both
    // sides are compared as void pointers to the Ui part.
    EXPECT_EQ(p->qt_metacast("Ui::ElementFilterTypeFEG"),
              static_cast<void*>(static_cast<Ui::ElementFilterTypeFEG*>(p)));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementFilterTypeFEG.ui"))
                    .isEmpty());
    // A dial and its text field share one parameter, and the velocity curve has a pixmap slider as
    // a third view of the same one. The two key follow graphs cover the same rectangle, and so do
    // the three envelopes in FEGFrame, so for them the stacking order decides which is seen in
    // front.
    expectForm(
        *p,
        {
            {"filterGraph", "CFilterEdit", "ElementFilterTypeFEG", "*", {17, 39, 301, 80}},
            {"filterType", "CVPopup", "ElementFilterTypeFEG", "kFilterType", {13, 127, 94, 17}},
            {"filterCutoff", "CPopupDial", "ElementFilterTypeFEG", "kFilterCutoffFrequency", {16, 155, 31, 31}},
            {"textCutoffFrequency", "CTextSlider", "ElementFilterTypeFEG", "kFilterCutoffFrequency", {44, 156, 29, 10}},
            {"filterCutoffVeloSense",
             "CPopupDial",
             "ElementFilterTypeFEG",
             "kFilterCutoffVelocitySensitivity",
             {45, 190, 31, 31}},
            {"filterDistance", "CPopupDial", "ElementFilterTypeFEG", "kDistance", {107, 190, 31, 31}},
            {"resonanseWidth", "CLabelDisplay", "ElementFilterTypeFEG", "", {168, 145, 46, 8}},
            {"filterResonance", "CPopupDial", "ElementFilterTypeFEG", "kFilterResonance", {169, 155, 31, 31}},
            {"filterResonanceVeloSensitivity",
             "CPopupDial",
             "ElementFilterTypeFEG",
             "kFilterResonanceVelocitySensitivity",
             {198, 190, 31, 31}},
            {"filterGain", "CPopupDial", "ElementFilterTypeFEG", "kFilterGain", {264, 155, 31, 31}},
            {"textFilterCutoffVelocitySensitivity",
             "CTextSlider",
             "ElementFilterTypeFEG",
             "kFilterCutoffVelocitySensitivity",
             {72, 191, 29, 10}},
            {"textFilterDistance", "CTextSlider", "ElementFilterTypeFEG", "kDistance", {134, 191, 29, 10}},
            {"textFilterResonance", "CTextSlider", "ElementFilterTypeFEG", "kFilterResonance", {197, 156, 29, 10}},
            {"textFilterResonanceVeloSensitivity",
             "CTextSlider",
             "ElementFilterTypeFEG",
             "kFilterResonanceVelocitySensitivity",
             {225, 191, 29, 10}},
            {"textFilterGain", "CTextSlider", "ElementFilterTypeFEG", "kFilterGain", {292, 156, 29, 10}},
            {"hpfCutoffFrequency", "CPopupDial", "ElementFilterTypeFEG", "kHpfCutoffFrequency", {361, 190, 31, 31}},
            {"textHpfCutoff", "CTextSlider", "ElementFilterTypeFEG", "kHpfCutoffFrequency", {389, 191, 29, 10}},
            {"cutoffkeyFollowGraph", "CFollow", "ElementFilterTypeFEG", "", {362, 39, 113, 76}},
            {"cutoffKeyFollowSens",
             "CFader",
             "ElementFilterTypeFEG",
             "kFilterCutoffKeyFollowSensitivity",
             {477, 30, 17, 95}},
            {"hpfkeyFollowGraph", "CFollow", "ElementFilterTypeFEG", "", {362, 39, 113, 76}},
            {"hpfkeyFollow", "CFader", "ElementFilterTypeFEG", "kHpfCutoffKeyFollowSensitivity", {494, 30, 17, 95}},
            {"textCutoffKeyFollowSensitivity",
             "CTextSlider",
             "ElementFilterTypeFEG",
             "kFilterCutoffKeyFollowSensitivity",
             {425, 149, 52, 10}},
            {"textHpfCutoffKeyFollowSensitivity",
             "CTextSlider",
             "ElementFilterTypeFEG",
             "kHpfCutoffKeyFollowSensitivity",
             {425, 191, 52, 10}},
            {"FEGFrame", "CBgFrame", "ElementFilterTypeFEG", "", {0, 235, 515, 297}},
            {"voiceAmplitude", "CEnvelopeEdit", "FEGFrame", "*", {17, 22, 301, 80}},
            {"pitchEG", "CEnvelopeEdit", "FEGFrame", "*", {17, 22, 301, 80}},
            {"filterEG", "CEnvelopeEdit", "FEGFrame", "*", {17, 22, 301, 80}},
            {"fegHoldTime", "CPopupDial", "FEGFrame", "kFegHoldTime", {16, 133, 31, 31}},
            {"textHoldTime", "CTextSlider", "FEGFrame", "kFegHoldTime", {44, 134, 29, 10}},
            {"fegAttackTime", "CPopupDial", "FEGFrame", "kFegAttackTime", {78, 133, 31, 31}},
            {"textAttackTime", "CTextSlider", "FEGFrame", "kFegAttackTime", {106, 134, 29, 10}},
            {"fegDecay1Time", "CPopupDial", "FEGFrame", "kFegDecay1Time", {140, 133, 31, 31}},
            {"textDecay1Time", "CTextSlider", "FEGFrame", "kFegDecay1Time", {168, 134, 29, 10}},
            {"fegDecay2Time", "CPopupDial", "FEGFrame", "kFegDecay2Time", {202, 133, 31, 31}},
            {"textDecay2Time", "CTextSlider", "FEGFrame", "kFegDecay2Time", {230, 134, 29, 10}},
            {"fegReleaseTime", "CPopupDial", "FEGFrame", "kFegReleaseTime", {264, 133, 31, 31}},
            {"textReleaseTime", "CTextSlider", "FEGFrame", "kFegReleaseTime", {292, 134, 29, 10}},
            {"fegHoldLevel", "CPopupDial", "FEGFrame", "kFegHoldLevel", {16, 200, 31, 31}},
            {"textFegHoldLevel", "CTextSlider", "FEGFrame", "kFegHoldLevel", {44, 201, 29, 10}},
            {"fegAttackLevel", "CPopupDial", "FEGFrame", "kFegAttackLevel", {78, 200, 31, 31}},
            {"textFegAttackLevel", "CTextSlider", "FEGFrame", "kFegAttackLevel", {106, 201, 29, 10}},
            {"fegDecay1Level", "CPopupDial", "FEGFrame", "kFegDecay1Level", {140, 200, 31, 31}},
            {"textFegDecay1Level", "CTextSlider", "FEGFrame", "kFegDecay1Level", {168, 201, 29, 10}},
            {"fegDecay2Level", "CPopupDial", "FEGFrame", "kFegDecay2Level", {202, 200, 31, 31}},
            {"textFegDecay2Level", "CTextSlider", "FEGFrame", "kFegDecay2Level", {230, 201, 29, 10}},
            {"fegReleaseLevel", "CPopupDial", "FEGFrame", "kFegReleaseLevel", {264, 200, 31, 31}},
            {"textFegReleaseLevel", "CTextSlider", "FEGFrame", "kFegReleaseLevel", {292, 201, 29, 10}},
            {"timeVelocitySensitivity", "CPopupDial", "FEGFrame", "kFegTimeVelocitySensitivity", {45, 252, 31, 31}},
            {"textTimeVelocitySensitivity",
             "CTextSlider",
             "FEGFrame",
             "kFegTimeVelocitySensitivity",
             {73, 253, 29, 10}},
            {"fegDepth", "CPopupDial", "FEGFrame", "kFegDepth", {231, 252, 31, 31}},
            {"textFegDepth", "CTextSlider", "FEGFrame", "kFegDepth", {259, 253, 29, 10}},
            {"fegLevelVelocitySensitivity",
             "CPopupDial",
             "FEGFrame",
             "kFegLevelVelocitySensitivity",
             {293, 252, 31, 31}},
            {"textFegLevelVelocitySensitivity",
             "CTextSlider",
             "FEGFrame",
             "kFegLevelVelocitySensitivity",
             {321, 253, 29, 10}},
            {"fegLevelSensVelocityCurve", "CPopupDial", "FEGFrame", "kFegLevelVelocityCurbe", {355, 252, 31, 31}},
            {"pixmapFegLevelVelocityCurve", "CPixmapSlider", "FEGFrame", "kFegLevelVelocityCurbe", {417, 252, 59, 31}},
            {"textFegLevelSensVelocityCurve", "CTextSlider", "FEGFrame", "kFegLevelVelocityCurbe", {383, 253, 29, 10}},
            {"timeFollowGraph", "CFollow", "FEGFrame", "", {362, 22, 113, 76}},
            {"timeCenterKey", "CFader", "FEGFrame", "kFegTimeKeyFollowCenterNote", {353, 101, 131, 17}},
            {"timeKeyFollowSens", "CFader", "FEGFrame", "kFegTimeKeyFollowSensitivity", {477, 13, 17, 95}},
            {"textTimeKeyFollowCenterNote",
             "CTextSlider",
             "FEGFrame",
             "kFegTimeKeyFollowCenterNote",
             {362, 145, 52, 10}},
            {"textTimeKeyFollowSensitivity",
             "CTextSlider",
             "FEGFrame",
             "kFegTimeKeyFollowSensitivity",
             {425, 145, 52, 10}},
            {"fegSegment", "CVPopup", "FEGFrame", "kFegTimeVelocitySegment", {104, 259, 94, 17}},
        });
    // The drawing area keeps the widget's corner and width but is three pixels lower, 77 against
    // 80. It is given in the parent's coordinates, hence 17, 39 and not 0, 0.
    EXPECT_EQ(p->filterGraph->graphRect(), QRect(17, 39, 301, 77));
    EXPECT_EQ(p->filterEG->graphRect(), QRect(17, 22, 301, 77));
    // The whole list is compared, order included: resonance comes before cutoff, and distance is
    // last.
    EXPECT_EQ(p->filterGraph->getNamedAddressList(),
              QStringList({QStringLiteral("FCkVoiceElementParam8/kFilterResonance"),
                           QStringLiteral("FCkVoiceElementParam8/kFilterCutoffFrequency"),
                           QStringLiteral("FCkVoiceElementParam8/kDistance")}));
    // Five times and five levels make ten entries, so index 9 in the check below is the last one,
    // the release level.
    for (CEnvelopeEdit* graph : {p->filterEG, p->pitchEG})
        EXPECT_EQ(graph->getNamedAddressList().size(), 10) << graph->objectName().toStdString();
    EXPECT_EQ(p->filterEG->getNamedAddressList().value(9), QStringLiteral("FCkVoiceElementParam8/kFegReleaseLevel"));
    // The amplitude envelope takes its last entry, the half-damper switch, by itself.
    EXPECT_EQ(p->voiceAmplitude->getNamedAddressList().value(0), QStringLiteral("FCkVoiceElementParam8/kAegInitLevel"));
    EXPECT_EQ(p->filterEG->envelopeType(), CEnvelopeEdit::kFilterEnvelope);
    EXPECT_EQ(p->voiceAmplitude->alpha(), 50);
    EXPECT_EQ(p->filterGraph->handleColor(), QColor(255, 102, 102));
    EXPECT_EQ(p->cutoffkeyFollowGraph->centerPosition(), 53);
    EXPECT_FALSE(p->hpfkeyFollowGraph->isDrawCenterline());
    EXPECT_EQ(p->textTimeKeyFollowCenterNote->editType(), CTextSlider::editString);
    // The rule limits which characters may be typed, not which notes exist: letters A to G, the
    // sharp sign, space, minus and the digits 0 to 8. A text such as B-8 satisfies it and has to
    // be turned down later, when the input is accepted.
    EXPECT_EQ(p->textTimeKeyFollowCenterNote->editStrRule(), QStringLiteral("[A-G# \\-0-8]*"));
    EXPECT_EQ(p->textHoldTime->formatLabel(), QStringLiteral("%.0f"));
    for (PageKind kind :
         {PageKind::ElementFilterTypeFEG, PageKind::ElementFilterScale, PageKind::ElementAmplitudeScale}) {
        // The unique_ptr deletes each page at the end of its pass. A QObject deleted before its
        // parent takes itself off the parent's child list, so the window is not left with a stale
        // child.
        std::unique_ptr<CEditor> made(makePage(kind, window.get()));
        EXPECT_NE(made, nullptr) << "the trees' page table makes the page";
    }
}

// Builds the expected rows for both pages side by side from one set of coordinates, so a
// difference in layout between the two pages shows up as a failure in one of the tables.
TEST_F(FilterPages, TheScalePagesShareTheirLayoutWithTheirOwnNamesAndColours)
{
    ASSERT_TRUE(bringUpOffline());
    // Both pages live on the stack and are destroyed when the test body ends, before the fixture's
    // window.
    ElementFilterScale filter(window.get());
    ElementAmplitudeScale amplitude(window.get());
    for (QWidget* p : {static_cast<QWidget*>(&filter), static_cast<QWidget*>(&amplitude)}) {
        // The object name doubles as the name of the .ui file, so renaming a page's object also
        // changes which file the comparison reads.
        const QString name = p->objectName();
        EXPECT_EQ(p->size(), QSize(515, 540));
        EXPECT_TRUE(TirnTesting::formPictureFaults(*p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/") +
                                                           name + QStringLiteral(".ui"))
                        .isEmpty())
            << name.toStdString();
    }
    std::vector<ExpectedRow> filterRows{{"scaleGraph", "CScaleGraph", "ElementFilterScale", "*", {17, 39, 301, 80}}};
    std::vector<ExpectedRow> amplitudeRows{
        {"ampScaleGraph", "CScaleGraph", "ElementAmplitudeScale", "*", {17, 39, 301, 80}}};
    // The names must outlive the rows.
    std::vector<QByteArray> names;
    // Each add stores two entries, and the two loops make 4 x 4 adds each: 32 adds, 64 entries.
    // The vector is therefore filled exactly and does not reallocate while the rows point at its
    // strings. More controls or more points need a larger number.
    names.reserve(64);
    // Appends one row whose strings are kept in names. The copies are stored first and the row
    // takes its pointers from them, because the name and parameter passed in are temporaries that
    // are gone after the call.
    const auto add = [&](std::vector<ExpectedRow>& rows, const char* parent, const QString& name, const char* cls,
                         const QByteArray& parameter, QRect geometry) {
        names.push_back(name.toLatin1());
        names.push_back(parameter);
        // The name was pushed before the parameter, so it is the last entry but one and the
        // parameter is the last. Swapping the two pushes above would swap the columns.
        rows.push_back({names[names.size() - 2].constData(), cls, parent, names.back().constData(), geometry});
    };
    // Left edges of the four columns, 62 pixels apart. Each text field starts 28 pixels to the
    // right of its dial: for point 3 the dial is at x 140 and the field at x 168.
    const int xs[] = {16, 78, 140, 202};
    // All four break points are added before any level, with the dial ahead of its text field,
    // because expectForm compares the order in which the form lists its members. Merging this loop
    // with the next one would fail at the third row after the graph.
    for (int k = 1; k <= 4; ++k) {
        const QByteArray n = QByteArray::number(k);
        const int x = xs[k - 1];
        add(filterRows, "ElementFilterScale", QStringLiteral("breakPoint%1").arg(k), "CPopupDial",
            "kFilterCutoffScalingBreakPoint" + n, {x, 150, 31, 31});
        add(filterRows, "ElementFilterScale", QStringLiteral("textBreakPoint%1").arg(k), "CTextSlider",
            "kFilterCutoffScalingBreakPoint" + n, {x + 28, 151, 29, 10});
        add(amplitudeRows, "ElementAmplitudeScale", QStringLiteral("ampBreakPoint%1").arg(k), "CPopupDial",
            "kLevelScalingBreakPoint" + n, {x, 150, 31, 31});
        add(amplitudeRows, "ElementAmplitudeScale", QStringLiteral("textAmpBreakPoint%1").arg(k), "CTextSlider",
            "kLevelScalingBreakPoint" + n, {x + 28, 151, 29, 10});
    }
    // The second line of controls, 67 pixels below the first: dials at y 217 instead of 150 and
    // fields at 218 instead of 151.
    for (int k = 1; k <= 4; ++k) {
        const QByteArray n = QByteArray::number(k);
        const int x = xs[k - 1];
        add(filterRows, "ElementFilterScale", QStringLiteral("breakPointLevel%1").arg(k), "CPopupDial",
            "kFilterCutoffScalingOffset" + n, {x, 217, 31, 31});
        // The small b after text is how the member is spelled, here and on the amplitude page,
        // unlike textBreakPoint above. The names are compared with regard to case.
        add(filterRows, "ElementFilterScale", QStringLiteral("textbreakPointLevel%1").arg(k), "CTextSlider",
            "kFilterCutoffScalingOffset" + n, {x + 28, 218, 29, 10});
        add(amplitudeRows, "ElementAmplitudeScale", QStringLiteral("ampBreakPointLevel%1").arg(k), "CPopupDial",
            "kLevelScalingOffset" + n, {x, 217, 31, 31});
        add(amplitudeRows, "ElementAmplitudeScale", QStringLiteral("textAmpbreakPointLevel%1").arg(k), "CTextSlider",
            "kLevelScalingOffset" + n, {x + 28, 218, 29, 10});
    }
    expectForm(filter, filterRows);
    expectForm(amplitude, amplitudeRows);

    // These two probes fit a list in which each break point is followed by its offset. Counting
    // that way, point k has its break point at index 2(k - 1) and its offset one further: offset 1
    // is at 1 and break point 4 is at 6.
    EXPECT_EQ(filter.scaleGraph->getNamedAddressList().value(1),
              QStringLiteral("FCkVoiceElementParam8/kFilterCutoffScalingOffset1"));
    EXPECT_EQ(amplitude.ampScaleGraph->getNamedAddressList().value(6),
              QStringLiteral("FCkVoiceElementParam8/kLevelScalingBreakPoint4"));
    EXPECT_EQ(filter.scaleGraph->graphRect(), QRect(17, 39, 301, 77));
    for (const QColor& c :
         {filter.scaleGraph->handleColor(), filter.scaleGraph->lineColor(), filter.scaleGraph->textColor()})
        EXPECT_EQ(c, QColor(104, 164, 255));
    for (const QColor& c : {amplitude.ampScaleGraph->handleColor(), amplitude.ampScaleGraph->lineColor(),
                            amplitude.ampScaleGraph->textColor()})
        EXPECT_EQ(c, QColor(255, 0, 0));
    // Break points are typed as note names, without regard to case, while levels are typed as
    // plain numbers. The two kinds of field must not share one edit type.
    EXPECT_EQ(amplitude.textAmpBreakPoint2->editType(), CTextSlider::editString);
    EXPECT_EQ(amplitude.textAmpBreakPoint2->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(amplitude.textAmpbreakPointLevel2->editType(), CTextSlider::editNumber);
    EXPECT_EQ(amplitude.textAmpbreakPointLevel2->formatLabel(), QStringLiteral("%.0f"));
    EXPECT_EQ(filter.qt_metacast("Ui::ElementFilterScale"),
              static_cast<void*>(static_cast<Ui::ElementFilterScale*>(&filter)));
    EXPECT_EQ(amplitude.qt_metacast("Ui::ElementAmplitudeScale"),
              static_cast<void*>(static_cast<Ui::ElementAmplitudeScale*>(&amplitude)));
}

// What a pass shows, one row per filter type and voice.
struct Shown {
    // The order of the fields matters: the constants in the test below and the return value of
    // shownOf fill them by position, and since all are bool a swap would still compile.
    bool cutoff, cutoffVelocity, distance, resonance, resonanceVelocity, hpfCutoff, cutoffKeyFollow, hpfKeyFollow;
    // The defaulted comparison covers every field, so a field added later is compared without
    // further work.
    bool operator==(const Shown&) const = default;
};

// Reads the page's present state into a Shown. A control and its companion have to agree; when
// they differ a failure is recorded with the control's name, and the first one's state is used.
Shown shownOf(ElementFilterTypeFEG* p)
{
    const auto v = [p](QWidget* a, QWidget* b) {
        // Asks whether the control would be visible if the page were, so the answer depends on
        // what the page hid and not on whether the window is on the screen.
        const bool shown = a->isVisibleTo(p);
        EXPECT_EQ(shown, b->isVisibleTo(p)) << a->objectName().toStdString();
        return shown;
    };
    // The last two entries join three controls each. When the graph and its fader are hidden, the
    // text field is not looked at; when they are shown but the field is hidden, the entry becomes
    // false and the comparison fails.
    return {v(p->filterCutoff, p->textCutoffFrequency),
            v(p->filterCutoffVeloSense, p->textFilterCutoffVelocitySensitivity),
            v(p->filterDistance, p->textFilterDistance),
            v(p->filterResonance, p->textFilterResonance),
            v(p->filterResonanceVeloSensitivity, p->textFilterResonanceVeloSensitivity),
            v(p->hpfCutoffFrequency, p->textHpfCutoff),
            v(p->cutoffkeyFollowGraph, p->cutoffKeyFollowSens) && p->textCutoffKeyFollowSensitivity->isVisibleTo(p),
            v(p->hpfkeyFollowGraph, p->hpfkeyFollow) && p->textHpfCutoffKeyFollowSensitivity->isVisibleTo(p)};
}

// Runs through the filter types 0 to 18 for a normal voice and two stored types for a drum voice,
// then checks that the page follows a return to a normal voice, a write to memory and an undo.
TEST_F(FilterPages, TheFilterTypeAndTheVoiceChooseWhatShows)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementFilterTypeFEG(window.get()), 0, 1);
    const Shown lowPass{true, true, false, true, true, false, true, false};
    const Shown withHighPass{true, true, false, true, true, true, true, true};
    // Hides the resonance dial but keeps the resonance velocity dial, so the two cannot be tied to
    // one condition.
    const Shown withHighPassNoResonance{true, true, false, false, true, true, true, true};
    // The types with this set show the distance control and have a second handle on the graph, as
    // the handle counts of types 13 to 17 say.
    const Shown dual{true, true, true, true, true, false, true, false};
    const Shown thru{false, false, false, false, false, false, false, false};
    // Used whatever type is stored. The high-pass cutoff shows although types 0 and 9 hide it in a
    // normal voice, and both key follow groups stay hidden.
    const Shown drum{true, true, false, true, false, true, false, false};
    // The last two rows show that a drum voice ignores the stored type. Type 9 gives the caption
    // Width and graph type 9 in a normal voice, but Resonance and graph type 0 in a drum voice.
    const struct {
        int type;
        bool drumVoice;
        Shown shown;
        const char* caption;
        int graphType;
        int handles;
    } cases[] = {
        {0, false, lowPass, "Resonance", 0, 1},      {1, false, lowPass, "Resonance", 1, 1},
        {2, false, lowPass, "Resonance", 2, 1},      {3, false, lowPass, "Resonance", 3, 1},
        {4, false, withHighPass, "Resonance", 4, 1}, {5, false, withHighPassNoResonance, "Resonance", 5, 1},
        {6, false, lowPass, "Resonance", 6, 1},      {7, false, lowPass, "Resonance", 7, 1},
        {8, false, lowPass, "Resonance", 8, 1},      {9, false, lowPass, "Width", 9, 1},
        {10, false, lowPass, "Resonance", 10, 1},    {11, false, lowPass, "Resonance", 11, 1},
        {12, false, lowPass, "Resonance", 12, 1},    {13, false, dual, "Resonance", 13, 2},
        {14, false, dual, "Resonance", 14, 2},       {15, false, dual, "Resonance", 15, 2},
        {16, false, dual, "Resonance", 16, 2},       {17, false, dual, "Resonance", 17, 2},
        {18, false, thru, "Resonance", 18, 0},       {0, true, drum, "Resonance", 0, 1},
        {9, true, drum, "Resonance", 0, 1},
    };
    for (const auto& c : cases) {
        // The type is the normal voice's; a drum voice then takes its place
        // in memory, as a musician's choice of one does.
        ASSERT_TRUE(putVoiceType(0, false));
        // Written with the same 0, 1 that was given to show, so the change lands on the element
        // the page displays.
        ASSERT_TRUE(write(kFilterType, c.type, 0, 1));
        ASSERT_TRUE(putVoiceType(0, c.drumVoice));
        // The page is told of the voice after memory holds it. The events are then left to settle,
        // so that the checks do not read a half-updated page.
        p->setVoiceMode(c.drumVoice);
        settle();
        EXPECT_EQ(p->filterType->value(), c.type);
        EXPECT_EQ(shownOf(p), c.shown) << "type " << c.type << (c.drumVoice ? " drum" : "");
        EXPECT_EQ(p->resonanseWidth->text(), QString::fromLatin1(c.caption)) << c.type;
        EXPECT_EQ(p->graphType(), c.graphType) << c.type;
        EXPECT_EQ(p->filterGraph->filterType(), c.graphType) << c.type;
        // The number of handles follows the type: none for type 18, two for 13 to 17, one for the
        // others and for a drum voice.
        EXPECT_EQ(p->filterGraph->NumPoints(), c.handles) << c.type;
        EXPECT_EQ(p->filterType->isVisibleTo(p), !c.drumVoice);
        EXPECT_EQ(p->filterGain->isVisibleTo(p), !c.drumVoice);
        EXPECT_EQ(p->textFilterGain->isVisibleTo(p), !c.drumVoice);
        EXPECT_EQ(p->FEGFrame->isVisibleTo(p), !c.drumVoice);
        EXPECT_TRUE(p->resonanseWidth->isVisibleTo(p));
        EXPECT_TRUE(p->filterGraph->isVisibleTo(p));
        // Qt paints siblings in the order of the child list, so the last child lies in front. The
        // three envelopes fill the same rectangle, and a change that raised another one would
        // cover the filter envelope.
        EXPECT_EQ(p->FEGFrame->children().last(), p->filterEG) << "the filter envelope stays on top";
    }

    // Back to a normal voice: the stored type's controls return.
    ASSERT_TRUE(putVoiceType(0, false));
    p->setVoiceMode(false);
    // The last case left type 9 in memory under the drum voice. Its caption Width returning shows
    // that the drum voice's fixed choice did not overwrite the stored type.
    EXPECT_EQ(p->resonanseWidth->text(), QStringLiteral("Width"));
    // A type the memory writes while the voice stays is shown at once.
    ASSERT_TRUE(write(kFilterType, 4, 0, 1));
    settle();
    EXPECT_TRUE(p->hpfCutoffFrequency->isVisibleTo(p));
    // So is one that undo takes back.
    memory->MAPI_addUndoSnapshot(p->filterType);
    ASSERT_TRUE(write(kFilterType, 13, 0, 1));
    settle();
    EXPECT_TRUE(p->filterDistance->isVisibleTo(p));
    // True asks for undo rather than redo, and zero is the result the test requires. The value in
    // memory is asserted next, so that a failure in the visibility checks points to the page and
    // not to the undo.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    settle();
    ASSERT_EQ(value(kFilterType, 0, 1), 4);
    EXPECT_FALSE(p->filterDistance->isVisibleTo(p));
    EXPECT_TRUE(p->hpfCutoffFrequency->isVisibleTo(p));
}

// The filter graph and the filter envelope each have a group of controls that light a point, and
// neither may disturb the other. In these checks -1 means that no point is lit.
TEST_F(FilterPages, TheTwoSpotlightGroupsLightTheirOwnGraphs)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementFilterTypeFEG(window.get()));
    // Type 13 gives the filter graph two handles, so that point 1, the distance handle, exists to
    // be lit.
    ASSERT_TRUE(write(kFilterType, 13));
    settle();
    EXPECT_EQ(p->filterGraph->getSpotLightPoint(), -1);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), -1);

    // One group is driven by a popup and the other by hovering at the same time, which shows that
    // an open popup in the first group does not hold back the second.
    p->targetTypePopupOpened(p->filterResonance);
    enter(p, p->fegAttackTime);
    EXPECT_EQ(p->filterGraph->getSpotLightPoint(), 0);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), 1);
    p->targetTypePopupClosed(p->filterResonance);
    leave(p, p->fegAttackTime);

    enter(p, p->textFilterDistance);
    EXPECT_EQ(p->filterGraph->getSpotLightPoint(), 1);
    leave(p, p->textFilterDistance);
    EXPECT_EQ(p->filterGraph->getSpotLightPoint(), -1);

    // Expected point on each graph per control. Cutoff and resonance share handle 0 and distance
    // is handle 1. On the envelope hold, attack, decay 1, decay 2 and release count from 0 to 4,
    // with time and level of a stage on the same point. Controls that belong to no point give -1
    // on both.
    const struct {
        QWidget* control;
        int filterPoint;
        int fegPoint;
    } hovers[] = {
        {p->filterCutoff, 0, -1},        {p->textCutoffFrequency, 0, -1}, {p->textFilterResonance, 0, -1},
        {p->filterDistance, 1, -1},      {p->fegHoldTime, -1, 0},         {p->textFegHoldLevel, -1, 0},
        {p->textDecay1Time, -1, 2},      {p->fegDecay2Time, -1, 3},       {p->textFegDecay2Level, -1, 3},
        {p->fegReleaseLevel, -1, 4},     {p->filterGain, -1, -1},         {p->filterCutoffVeloSense, -1, -1},
        {p->hpfCutoffFrequency, -1, -1}, {p->fegDepth, -1, -1},           {p->filterGraph, -1, -1},
        {p->filterEG, -1, -1},
    };
    for (const auto& h : hovers) {
        enter(p, h.control);
        EXPECT_EQ(p->filterGraph->getSpotLightPoint(), h.filterPoint) << h.control->objectName().toStdString();
        EXPECT_EQ(p->filterEG->getSpotLightPoint(), h.fegPoint) << h.control->objectName().toStdString();
        // Leaving before the next control is entered keeps each row independent of the one before
        // it.
        leave(p, h.control);
    }

    // An open popup outranks hovering; a dial outside the groups, a second
    // open and a close of a dial never opened change nothing.
    p->targetFEGPopupOpened(p->fegReleaseTime);
    // The hold level would light point 0, but the release time's open popup keeps point 4. The
    // hover is still remembered and appears once the popup closes.
    enter(p, p->fegHoldLevel);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), 4);
    p->targetFEGPopupOpened(p->fegReleaseTime);
    p->targetFEGPopupOpened(p->fegDepth);
    p->targetFEGPopupClosed(p->fegDecay1Time);
    p->targetTypePopupOpened(p->fegHoldTime);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), 4);
    EXPECT_EQ(p->filterGraph->getSpotLightPoint(), -1);
    // One close is enough although the same dial was opened twice, so opens are not counted. The
    // hover on the hold level then takes over with point 0.
    p->targetFEGPopupClosed(p->fegReleaseTime);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), 0);
    leave(p, p->fegHoldLevel);
    EXPECT_EQ(p->filterEG->getSpotLightPoint(), -1);
}

// Both key follow graphs lie on the same rectangle, so the one whose fader moved last has to be
// raised to be seen.
TEST_F(FilterPages, TheLastMovedKeyFollowFaderBringsItsGraphInFront)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementFilterTypeFEG(window.get()));
    // Type 4 is one of the two types that show both key follow groups, so both faders are in use
    // here.
    ASSERT_TRUE(write(kFilterType, 4));
    settle();
    // Compares positions in the child list, where the later sibling is drawn in front. It tells
    // which of the two is ahead of the other, not which is on top of the whole page.
    const auto front = [p] {
        const QObjectList& children = p->children();
        return children.indexOf(p->hpfkeyFollowGraph) > children.indexOf(p->cutoffkeyFollowGraph)
                   ? p->hpfkeyFollowGraph
                   : p->cutoffkeyFollowGraph;
    };
    // Picks a value that is sure to differ from the present one, 20 if it is 10 and otherwise 10,
    // so the call is a real change of value and not a repeat.
    p->hpfkeyFollow->setValue(p->hpfkeyFollow->value() == 10 ? 20 : 10);
    EXPECT_EQ(front(), p->hpfkeyFollowGraph);
    p->cutoffKeyFollowSens->setValue(p->cutoffKeyFollowSens->value() == 10 ? 20 : 10);
    EXPECT_EQ(front(), p->cutoffkeyFollowGraph);
}

// Follows a typed note from the keyboard to memory and back to text, then tries a note outside the
// parameter's range.
TEST_F(FilterPages, ACentreNoteIsTypedAsANoteName)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementFilterTypeFEG(window.get()));
    CTextSlider* field = p->textTimeKeyFollowCenterNote;
    const QString address = QStringLiteral("FCkVoiceElementParam8/kFegTimeKeyFollowCenterNote");
    // Removes spaces and evens out the case, so the comparison depends on the note and not on how
    // the field pads or capitalises it.
    const auto plain = [](QString text) { return text.remove(QLatin1Char(' ')).toUpper(); };

    // A double click opens the field's editor. Its pointer is asserted before use because the line
    // edit is reached through it.
    QTest::mouseDClick(field, Qt::LeftButton);
    ASSERT_NE(field->stringEditor(), nullptr);
    ASSERT_TRUE(field->isEditing());
    QLineEdit* line = field->stringEditor()->lineEdit();
    line->clear();
    QTest::keyClicks(line, QStringLiteral("h"));
    EXPECT_TRUE(line->text().isEmpty()) << "h is no note letter";
    // Small letters are accepted although the rule names capitals, and the text stays as typed
    // until the input is accepted.
    QTest::keyClicks(line, QStringLiteral("d#2"));
    EXPECT_EQ(line->text(), QStringLiteral("d#2"));
    field->stringEditor()->acceptInput();
    settle();
    EXPECT_EQ(plain(field->shownText()), QStringLiteral("D#2"));
    const int stored = value(address);
    // Converting the stored number back to a name proves that memory received the note, which the
    // field's own text alone would not show.
    EXPECT_EQ(plain(field->stringForValue(stored)), QStringLiteral("D#2"));

    // A note the parameter does not have leaves it as it was.
    QTest::mouseDClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->isEditing());
    // Sets the whole text at once instead of typing it. Each character obeys the rule, so it is
    // the accepting step that has to refuse the note and leave the stored value alone.
    field->stringEditor()->lineEdit()->setText(QStringLiteral("B-8"));
    field->stringEditor()->acceptInput();
    settle();
    EXPECT_EQ(value(address), stored);
}

// Runs the same checks on both scale pages. They have separate classes and member names, so the
// test finds the group, the graph and the controls through small selections at the top of the
// loop.
TEST_F(FilterPages, TheScaleGroupsLightOnePointPerControlPair)
{
    ASSERT_TRUE(bringUpOffline());
    for (int which = 0; which < 2; ++which) {
        // Both branches are cast to the common base because the conditional operator needs one
        // type for its result.
        CElementEditor* made = which == 0 ? static_cast<CElementEditor*>(new ElementFilterScale(window.get()))
                                          : static_cast<CElementEditor*>(new ElementAmplitudeScale(window.get()));
        auto* p = show(made);
        auto* filterScale = dynamic_cast<ElementFilterScale*>(p);
        auto* ampScale = dynamic_cast<ElementAmplitudeScale*>(p);
        // Exactly one of the two casts above succeeds, so testing the first pointer is enough to
        // choose the branch.
        SpotlightGroup& group = filterScale != nullptr ? filterScale->spotlight() : ampScale->spotlight();
        CGraphEdit* graph =
            filterScale != nullptr ? static_cast<CGraphEdit*>(filterScale->scaleGraph) : ampScale->ampScaleGraph;
        // Chooses the name pattern by the page and puts the point number in. A name that does not
        // exist gives a null pointer, which is why the dials fetched below are asserted before
        // their signals are emitted.
        const auto control = [p](const QString& filterName, const QString& ampName, int k) {
            return p->findChild<QWidget*>(
                (p->objectName() == QStringLiteral("ElementFilterScale") ? filterName : ampName).arg(k));
        };
        EXPECT_EQ(graph->getSpotLightPoint(), -1) << "a fresh page lights nothing";
        int told = 0;
        // Counts how often the group reports a change. The graph must still light up with this in
        // place, as the next checks show.
        group.setFollowUp([&told](int) { ++told; });

        // Names count the points from 1 and the graph from 0, so the controls named with 3 light
        // point 2.
        QWidget* breakField3 = control(QStringLiteral("textBreakPoint%1"), QStringLiteral("textAmpBreakPoint%1"), 3);
        QWidget* levelField3 =
            control(QStringLiteral("textbreakPointLevel%1"), QStringLiteral("textAmpbreakPointLevel%1"), 3);
        enter(p, breakField3);
        EXPECT_EQ(graph->getSpotLightPoint(), 2);
        leave(p, breakField3);
        enter(p, levelField3);
        EXPECT_EQ(graph->getSpotLightPoint(), 2);
        leave(p, levelField3);
        EXPECT_EQ(graph->getSpotLightPoint(), -1);

        // Moving from one control of point 2 to the other while still on the
        // first tells the graph nothing new.
        told = 0;
        // The first enter moves the point from none to 2 and is reported once. The second asks for
        // 2 again and must not be reported, hence a count of 1 and not 2.
        enter(p, breakField3);
        enter(p, levelField3);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(graph->getSpotLightPoint(), 2);
        leave(p, levelField3);
        leave(p, breakField3);

        // A popup outranks hovering until it closes.
        auto* level4 = qobject_cast<CPopupDial*>(
            control(QStringLiteral("breakPointLevel%1"), QStringLiteral("ampBreakPointLevel%1"), 4));
        auto* break1 =
            qobject_cast<CPopupDial*>(control(QStringLiteral("breakPoint%1"), QStringLiteral("ampBreakPoint%1"), 1));
        ASSERT_NE(level4, nullptr);
        ASSERT_NE(break1, nullptr);
        // Emits the dial's own signal instead of calling the group, so the connection between dial
        // and group is tested as well. No popup window is opened.
        emit level4->popupOpened(level4);
        enter(p, break1);
        EXPECT_EQ(graph->getSpotLightPoint(), 3);
        emit level4->popupClosed(level4);
        // The pointer is still on break point 1, so closing the popup of point 4 brings back the
        // hovered point 0 and not -1.
        EXPECT_EQ(graph->getSpotLightPoint(), 0);
        leave(p, break1);
        enter(p, graph);
        EXPECT_EQ(graph->getSpotLightPoint(), -1) << "the graph itself is no control of the group";
        leave(p, graph);
    }
}

// Follows a cutoff change in both directions: from a mouse drag through memory to the message
// sent, then from an edit at the instrument back to each widget that shows the value.
TEST_F(FilterPages, ACutoffDragReachesTheInstrumentAndItsCutoffComesBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString cutoff = QStringLiteral("FCkVoiceElementParam8/kFilterCutoffFrequency");
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    ASSERT_TRUE(write(kFilterType, 0, 0, 2));
    auto* p = show(new ElementFilterTypeFEG(window.get()), 0, 2);
    // Waits until dial and memory agree. A starting value read too early could be changed by data
    // still arriving, and the later checks would take that for the drag.
    ASSERT_TRUE(pumpUntil([&] { return p->filterCutoff->value() == value(cutoff, 0, 2); }));
    const int before = p->filterCutoff->value();
    // Count of parameter changes before the drag. The checks for the sent message look past this
    // mark, so earlier traffic is not mistaken for the drag's result.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // Builds the mouse events as Qt itself reports them: a move names no button but lists the left
    // one as held, and a release names the left button while none is held any more. The event is
    // delivered at once, without the event queue.
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, p->filterCutoff->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p->filterCutoff, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(15, 3));
    // The end point depends on the start, so that the drag cannot finish on the value it began
    // with. From 200 the mouse goes to the left edge of the 31 pixel dial, from 40 to the right
    // edge.
    const QPoint to = before > 128 ? QPoint(2, 15) : QPoint(28, 15);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    EXPECT_NE(p->filterCutoff->value(), before);
    ASSERT_TRUE(pumpUntil([&] { return value(cutoff, 0, 2) != before; }));
    EXPECT_EQ(value(cutoff, 0, 2), p->filterCutoff->value());
    // The message may go out later than the change in memory, so its arrival is awaited separately
    // before the content is compared.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    // The element's own change, exactly as the address map gives it; the
    // edit flag travels with it.
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0, 2);
    EXPECT_TRUE(
        PageTesting::sentExactly(*this, changes, cutoff, context, static_cast<std::uint32_t>(value(cutoff, 0, 2))));
    const TestSupport::OracleAddress expected = PageTesting::oracleAddress(cutoff, context);
    const vi::Address address = PageTesting::viAddress(expected);

    // The value in as many 7-bit groups as the address has.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(1, expected.width)), 0);
    // The last group carries the lowest seven bits. 90 is below 128 and fits there, so the groups
    // before it stay zero: a width of 2 gives 0, 90.
    data.back() = 90;
    ASSERT_TRUE(instrument.panelEdit(address, data));
    // Each widget bound to the address is told by an event of its own.
    ASSERT_TRUE(pumpUntil([&] {
        // Dial, text field and graph are awaited together, since they may be updated one after
        // another. The empty check must precede first(), which needs at least one point; the first
        // handle's x value is the cutoff.
        return p->filterCutoff->value() == 90 && p->textCutoffFrequency->value() == 90 &&
               !p->filterGraph->points().isEmpty() && p->filterGraph->points().first().xValue == 90;
    })) << describe();
}

// A drum voice in memory: a turn of drum key 72's cutoff goes to that key's
// own address (47 48 in multi mode).
TEST_F(FilterPages, ADrumKeysCutoffGoesToTheKeysOwnAddress)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString cutoff = QStringLiteral("FCkVoiceElementParam8/kFilterCutoffFrequency");
    // Same dial settings as in the element's drag test, made before the page exists.
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    ASSERT_TRUE(putDrumVoice(0));
    // Checked once more after the voice has been replaced, because the turn below has to reach the
    // instrument.
    ASSERT_TRUE(ensureOnline()) << describe();
    // With the last argument true the page is shown for a drum voice, and 72 is then the key and
    // not an element number.
    auto* p = show(new ElementFilterTypeFEG(window.get()), 0, 72, true);
    // Confirms the drum layout first: the cutoff is present and the envelope frame is hidden.
    // Without it a turn could pass or fail on the wrong kind of page.
    ASSERT_TRUE(p->filterCutoff->isVisibleTo(p));
    ASSERT_FALSE(p->FEGFrame->isVisibleTo(p));
    EXPECT_TRUE(PageTesting::turnReachesExactly(*this, p->filterCutoff, cutoff, 0, 72, 1)) << describe();
    const TestSupport::OracleAddress expected =
        PageTesting::oracleAddress(cutoff, PageTesting::oracleContext(*this, 0, 72, 1));
    // The address is also checked against fixed numbers, so that a mistake shared by the page and
    // the expected address cannot go unseen. The middle byte 0x48 is 72, the key's number.
    EXPECT_EQ(expected.hi, 0x47);
    EXPECT_EQ(expected.mid, 0x48);
}

} // namespace
