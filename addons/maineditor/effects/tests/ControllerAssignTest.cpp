// The Controller Assign page: its form as a table, the name lists filled
// from the ranges the binding gives, and one row's three widgets moving
// together with the instrument online.

#include "tests/support/PageHarness.h"
#include "tests/support/online/OracleChecks.h"

#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "tests/support/FormTable.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QFontInfo>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// One line of the page: suffix ends the names of its dial, number field and list, and parameter
// completes the address the three share.
struct Row {
    const char* suffix;
    const char* parameter;
};

// The order is that on the page from top to bottom; expectedForm() turns a row's index into its
// height, so moving an entry moves its expected place.
constexpr Row kRows[] = {
    {"RB", "kRbControlNumber"},
    {"FC1", "kFc1ControlNumber"},
    {"FC2", "kFc2ControlNumber"},
    {"FS", "kFsAssign"},
    {"AssignKnob1", "kAssign1ControlNumber"},
    {"AssignKnob2", "kAssign2ControlNumber"},
    {"AssignSw1", "kAssignableSwitch1Assign"},
    {"AssignSw2", "kAssignableSwitch2Assign"},
    {"BC", "kBcControlNumber"},
};

// Gives 27 entries, a dial, a number field and a list for each of the nine rows, in the order
// formTable() must report them. Rows are 48 pixels apart: the FS row has k = 3, so its dial sits
// at y = 46 + 144 = 190, and the BC row has k = 8, so its list sits at 43 + 384 = 427.
QList<FormTableRow> expectedForm()
{
    QList<FormTableRow> rows;
    const QString page = QStringLiteral("MultiCommonControllerAssign");
    int k = 0;
    for (const Row& row : kRows) {
        const QString suffix = QString::fromLatin1(row.suffix);
        const QString address = QStringLiteral("00kSystemParam8/") + QLatin1String(row.parameter);
        rows.append({QStringLiteral("dial") + suffix, QStringLiteral("CPopupDial"), page, address,
                     QRect(109, 46 + 48 * k, 31, 31)});
        rows.append({QStringLiteral("text") + suffix, QStringLiteral("CTextSlider"), page, address,
                     QRect(138, 47 + 48 * k, 28, 10)});
        rows.append({QStringLiteral("select") + suffix, QStringLiteral("CVPopup"), page, address,
                     QRect(168, 43 + 48 * k, 124, 17)});
        ++k;
    }
    return rows;
}

using ControllerAssign = PageHarness;

TEST_F(ControllerAssign, TheFormIsTheTableOfNineRows)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new MultiCommonControllerAssign(window.get());
    // The page is given to the harness without show(), so no memory is attached yet and the form
    // can be examined as it was built.
    page = p;
    EXPECT_EQ(TirnTesting::formTable(*p), expectedForm());
    // This place and the one of selectBC are written out as plain numbers, so a slip in the
    // formulas of expectedForm() is noticed.
    EXPECT_EQ(TirnTesting::formTableRow(*p, QStringLiteral("dialFS")),
              (FormTableRow{QStringLiteral("dialFS"), QStringLiteral("CPopupDial"),
                            QStringLiteral("MultiCommonControllerAssign"), QStringLiteral("00kSystemParam8/kFsAssign"),
                            QRect(109, 190, 31, 31)}));
    EXPECT_EQ(p->selectBC->geometry(), QRect(168, 427, 124, 17));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/effects/MultiCommonControllerAssign.ui"))
                    .isEmpty());

    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // The window passed to the constructor does not become the Qt parent.
    EXPECT_EQ(p->parentWidget(), nullptr);
    EXPECT_STREQ(p->metaObject()->className(), "MultiCommonControllerAssign");
    // The page has more than one base class, and the part belonging to a base may start at another
    // address than the page. Each name must give the address static_cast computes, or a caller
    // would use the wrong part.
    EXPECT_EQ(p->qt_metacast("Ui::MultiCommonControllerAssign"),
              static_cast<void*>(static_cast<Ui::MultiCommonControllerAssign*>(p)));
    EXPECT_EQ(p->qt_metacast("CEditor"), static_cast<void*>(static_cast<CEditor*>(p)));
    EXPECT_EQ(p->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(p->backgroundPixmap().isNull());
    EXPECT_EQ(p->backgroundPixmap().size(), QSize(515, 540));

    // Only the foot switch's number field trims, with its one-character mark.
    for (CTextSlider* field : p->findChildren<CTextSlider*>()) {
        const bool footSwitch = field == p->textFS;
        EXPECT_EQ(field->trim(), footSwitch) << field->objectName().toStdString();
        if (footSwitch)
            EXPECT_EQ(field->trimLabel(), QString(QChar(0xFB02)));
        else
            EXPECT_NE(field->trimLabel(), QString(QChar(0xFB02)));
        // Controller numbers are whole, and this format prints no decimals.
        EXPECT_EQ(field->formatLabel(), QStringLiteral("%.0f"));
        EXPECT_TRUE(field->editable());
        EXPECT_EQ(field->alignment(), Qt::AlignCenter);
        EXPECT_EQ(field->foregroundColor(), QColor(255, 102, 102));
    }
    for (CPopupDial* dial : p->findChildren<CPopupDial*>()) {
        EXPECT_EQ(dial->tableId(), 5);
        EXPECT_EQ(dial->nSubImages(), 121);
        EXPECT_EQ(dial->disabledImageIndex(), -1);
        // The pictures for the 121 positions form one vertical strip: 31 x 121 = 3751 pixels high
        // here and 95 x 121 = 11495 for the popup. A strip of another height would cut the
        // positions in the wrong places.
        EXPECT_EQ(dial->combinedImage().size(), QSize(31, 3751));
        EXPECT_EQ(dial->popupImage().size(), QSize(95, 11495));
        EXPECT_EQ(dial->popupLabelRect(), QRect(22, 76, 51, 12));
        EXPECT_EQ(dial->font().family(), QStringLiteral("SARVO WUQ font 7 Bold"));
    }
    for (CVPopup* list : p->findChildren<CVPopup*>()) {
        // The text area and the spin buttons divide the width without overlap: 107 + 17 = 124, the
        // width of the list in the form. The popup's background has to be as large as its
        // geometry, 129 x 173.
        EXPECT_EQ(list->selectRect(), QRect(0, 3, 107, 11));
        EXPECT_EQ(list->spinRect(), QRect(107, 0, 17, 17));
        EXPECT_EQ(list->popupGeometry(), QRect(-2, -78, 129, 173));
        EXPECT_EQ(list->textOffset(), QPoint(8, 1));
        EXPECT_EQ(list->popupBackgroundPixmap().size(), QSize(129, 173));
        EXPECT_EQ(list->selectBackgroundColor(), QColor(255, 102, 102));
        EXPECT_EQ(list->focusBackgroundColor(), QColor(143, 67, 67));
        // Before attaching, no list has labels.
        EXPECT_TRUE(list->labelList().isEmpty()) << list->objectName().toStdString();
    }
}

TEST_F(ControllerAssign, AttachingFillsEachListFromItsRangeAndAgainGivesTheSame)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonControllerAssign(window.get()));
    // The first pass looks at what show() filled in. The second attaches the same memory again,
    // which must replace the labels and not append a second set.
    for (int attach = 0; attach < 2; ++attach) {
        if (attach == 1)
            p->attachMemAPI(memory);
        const QStringList rb = p->selectRB->labelList();
        // A range of 0 to 95 gives 96 labels, and with a minimum of 0 the index is the controller
        // number itself.
        ASSERT_EQ(rb.size(), 96);
        EXPECT_EQ(rb[0], QStringLiteral("off"));
        EXPECT_EQ(rb[3], QStringLiteral("---"));
        EXPECT_EQ(rb[7], QStringLiteral("Channel Volume"));
        // The text "off" stands at 0 and at 32, so a label does not identify a value; the index
        // has to be used.
        EXPECT_EQ(rb[32], QStringLiteral("off"));
        EXPECT_EQ(rb[64], QStringLiteral("Sustain Pedal"));
        EXPECT_EQ(rb[95], QStringLiteral("Effects 5 Depth"));
        const QStringList fs = p->selectFS->labelList();
        // The foot switch's range runs to 100, five values past the others, and those five name
        // functions instead of controllers.
        ASSERT_EQ(fs.size(), 101);
        EXPECT_EQ(fs.mid(96), (QStringList{QStringLiteral("ARP Switch"), QStringLiteral("Play/Stop"),
                                           QStringLiteral("Program Change Inc"), QStringLiteral("Program Change Dec"),
                                           QStringLiteral("Octave Reset")}));
        for (CVPopup* list : p->findChildren<CVPopup*>()) {
            if (list == p->selectFS)
                continue;
            EXPECT_EQ(list->labelList(), rb) << list->objectName().toStdString();
        }
    }
}

TEST_F(ControllerAssign, ALabelNamesTheValueMinimumPlusItsIndexWithinTheTable)
{
    ASSERT_TRUE(bringUpOffline());
    // Each case gives a range, the number of labels and one label to look at. With 2 to 10, index
    // 5 stands for value 7, "Channel Volume"; with -3 to 1, index 3 stands for 0, "off". Values
    // below 0 or above 100 have no name in the table and get "---", so the list still has one
    // label per value.
    const struct {
        int minimum;
        int maximum;
        int count;
        int index;
        const char* label;
    } cases[] = {
        {2, 10, 9, 0, "Breath Controller"},
        {2, 10, 9, 5, "Channel Volume"},
        {0, 120, 121, 100, "Octave Reset"},
        {0, 120, 121, 101, "---"},
        {0, 120, 121, 120, "---"},
        {-3, 1, 5, 0, "---"},
        {-3, 1, 5, 3, "off"},
        {-3, 1, 5, 4, "Modulation Wheel"},
    };
    for (const auto& c : cases) {
        // The labels depend on the range alone, so a bare popup without page or memory is enough.
        CVPopup popup;
        popup.setRange(c.minimum, c.maximum);
        MultiCommonControllerAssign::setControllerLabels(&popup);
        ASSERT_EQ(popup.labelList().size(), c.count) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(popup.labelList()[c.index], QString::fromLatin1(c.label)) << c.minimum << ".." << c.maximum;
    }
    // A null list is accepted and the call simply returns.
    MultiCommonControllerAssign::setControllerLabels(nullptr);
    EXPECT_EQ(MultiCommonControllerAssign::controllerNameTable().size(), 101u);
}

TEST_F(ControllerAssign, ARowsThreeWidgetsMoveTogetherAndReachTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString fc1 = QStringLiteral("00kSystemParam8/kFc1ControlNumber");
    // Picking the value already stored would change nothing and send nothing, so the test starts
    // from another value than 64.
    if (value(fc1) == 64) {
        ASSERT_TRUE(write(fc1, 4));
    }
    auto* p = show(new MultiCommonControllerAssign(window.get()));
    ASSERT_TRUE(ensureOnline()) << describe();
    // The dial has to show the stored value before messages are counted, or late traffic from
    // coming up would be included.
    ASSERT_TRUE(pumpUntil([&] { return p->dialFC1->value() == value(fc1); }));
    const std::size_t changes = received(vi::Kind::ParameterChange);

    // "Sustain Pedal" picked from the list.
    const int index = static_cast<int>(p->selectFC1->labelList().indexOf(QStringLiteral("Sustain Pedal")));
    ASSERT_EQ(index, 64);
    // Takes the place of the user's click in the open list; the argument is the index, which
    // equals the value here because the range starts at 0.
    p->selectFC1->popupSelected(index);
    ASSERT_TRUE(pumpUntil([&] { return p->dialFC1->value() == 64 && p->textFC1->value() == 64; }));
    EXPECT_EQ(value(fc1), 64);
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) == changes + 1; })) << describe();
    // Three widgets are bound to this address. Had the dial or the number field written the value
    // again on being updated, a second message would arrive in this time and the count would be
    // off.
    settle();
    EXPECT_EQ(received(vi::Kind::ParameterChange), changes + 1) << describe();
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0);
    EXPECT_TRUE(PageTesting::sentExactly(*this, changes, fc1, context, 64));
    const vi::Address address = PageTesting::viAddress(PageTesting::oracleAddress(fc1, context));
    EXPECT_EQ(p->selectFC1->text(), QStringLiteral("Sustain Pedal"));

    // The instrument's panel moves all three.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{11}));
    ASSERT_TRUE(pumpUntil([&] {
        return p->dialFC1->value() == 11 && p->textFC1->value() == 11 && p->selectFC1->value() == 11;
    })) << describe();
    EXPECT_EQ(p->selectFC1->text(), QStringLiteral("Expression Controller"));
    // A widget of another row must still agree with its own parameter after the FC1 row has moved.
    EXPECT_EQ(p->dialFS->value(), value(QStringLiteral("00kSystemParam8/kFsAssign")));
}

} // namespace
