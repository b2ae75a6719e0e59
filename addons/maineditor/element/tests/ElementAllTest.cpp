// The all-elements page on the page harness: the switch column, eight
// rows each bound to its own element of the current part, the pan rule,
// the part change, the wave marks and typed note ranges.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/element/ElementAll.h"
#include "addons/maineditor/tree/TreePages.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/InPlaceEdit.h"
#include "tests/support/FormTable.h"
#include "widgets/CExpress.h"

#include <QLineEdit>
#include <QTest>

namespace {

using PageTesting::PageHarness;
using AllElements = PageHarness;

// Held per part: the tests write it with a part number as the third argument, whereas kMode below
// is written with none.
const QString kPanSwitch = QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff");
const QString kMode = QStringLiteral("00kEditorState/kMode");

TEST_F(AllElements, TheFormsPlaceTheSwitchesBesideTheirRows)
{
    ASSERT_TRUE(bringUpOffline());
    // The page is built directly here, not through show(), so the row checks further down still
    // find addresses beginning with "FC". Once show() has given the page a part, the next test
    // finds "FE" and the element's two digits in that place.
    auto* p = new ElementAll(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // The form class is a second base of the page, so its pointer may differ from p. The cast to
    // Ui::ElementAll has to come before the one to void*, or the two addresses could disagree
    // although the metacast is right.
    EXPECT_EQ(p->qt_metacast("Ui::ElementAll"), static_cast<void*>(static_cast<Ui::ElementAll*>(p)));
    EXPECT_TRUE(
        TirnTesting::formPictureFaults(*p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementAll.ui"))
            .isEmpty());
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p->row(0), QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementAllParam.ui"))
                    .isEmpty());
    EXPECT_EQ(p->btnsElementSw->geometry(), QRect(7, 60, 15, 449));
    EXPECT_EQ(p->btnsElementSw->buttonCount(), 8);
    EXPECT_EQ(p->btnsElementSw->buttonInterval(), 53);
    // The picture stacks two button states, so half its height is one button. The switches
    // therefore repeat every 9 + 53 = 62 pixels, the same step as the rows.
    const int buttonHeight = p->btnsElementSw->buttonImage().height() / 2;
    for (int i = 0; i < ElementAll::kElements; ++i) {
        // Rows are 57 high at a step of 62, which leaves 5 pixels between them. The last one
        // starts at 42 + 62 * 7 = 476 and ends at 533, inside the page's height of 540. A change
        // to this step must be made to the button interval too, or switches and rows drift apart.
        EXPECT_EQ(p->row(i)->geometry(), QRect(30, 42 + 62 * i, 479, 57)) << i;
        EXPECT_EQ(p->row(i)->element(), i);
        // The switch of element i on the page.
        EXPECT_EQ(p->btnsElementSw->y() + 3 + i * (buttonHeight + 53), 63 + 62 * i) << i;
        EXPECT_FALSE(p->row(i)->openWaveLibraryElement->isVisible());
    }
    EXPECT_TRUE(p->btnsElementSw->namedAddress().startsWith(QStringLiteral("FE00kVoiceElementParam8/kElementAssign")));

    ElementAllParam* r = p->row(0);
    // One row of the page stands for all eight. An empty parameter means that the widget must have
    // no address at all, as with the wave label, which shows text and is bound to nothing
    // directly.
    const struct {
        QWidget* widget;
        const char* className;
        const char* parameter;
        QRect geometry;
    } rows[] = {
        {r->saMode, "CVPopup", "kSaMode", {6, 2, 94, 17}},
        {r->elmGroup, "CVPopup", "kElementGroupNumber", {108, 2, 54, 17}},
        {r->labelWaveLibrary, "CLabelDisplay", "", {170, 5, 123, 11}},
        {r->velocityLimit, "CTwinSlider", "kVelocityLimitLow", {28, 21, 123, 17}},
        {r->noteLimit, "CTwinSlider", "kNoteLimitLow", {173, 21, 123, 17}},
        {r->textLowNoteLimit, "CTextSlider", "kNoteLimitLow", {173, 41, 52, 10}},
        {r->dialCoarseTune, "CPopupDial", "kCoarseTune", {310, 13, 23, 23}},
        {r->dialPan, "CPopupDial", "kPan", {412, 13, 23, 23}},
        {r->textLevel, "CTextSlider", "kElementLevel", {443, 41, 29, 10}},
    };
    for (const auto& w : rows) {
        const TirnTesting::FormTableRow row = TirnTesting::formTableRow(*r, w.widget->objectName());
        EXPECT_EQ(row.className, QString::fromLatin1(w.className)) << row.name.toStdString();
        EXPECT_EQ(row.geometry, w.geometry) << row.name.toStdString();
        const QString parameter = QString::fromLatin1(w.parameter);
        EXPECT_EQ(row.namedAddress,
                  parameter.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + parameter)
            << row.name.toStdString();
    }
    // The open mark has exactly the rectangle of labelWaveLibrary, so it frames the wave's field
    // when it shows.
    EXPECT_EQ(r->openWaveLibraryElement->geometry(), QRect(170, 5, 123, 11));
    EXPECT_EQ(r->labelWaveName->geometry(), QRect(182, 6, 108, 10));
    EXPECT_EQ(r->textPan->rangeOffset(), -64);
    EXPECT_EQ(r->textFineTune->replaceBefore(), QStringLiteral("cent$"));
    // makePage hands over a plain pointer, which the unique_ptr deletes at the end of the test.
    // The cast checks the concrete class, since the table returns each page as a CEditor.
    std::unique_ptr<CEditor> made(makePage(PageKind::ElementAll, window.get()));
    EXPECT_NE(dynamic_cast<ElementAll*>(made.get()), nullptr) << "the trees' page table makes the page";
}

TEST_F(AllElements, EachRowIsBoundToItsOwnElementAndFollowsThePart)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAll(window.get()), 0);
    // The two digits after "FE" are the element, counted from 0, so row 4 reads "FE04". The part
    // is not in the address, which is why a part change is checked through values and info texts
    // below.
    EXPECT_EQ(p->row(4)->dialPan->namedAddress(), QStringLiteral("FE04kVoiceElementParam8/kPan"));
    EXPECT_EQ(p->row(7)->textPan->namedAddress(), QStringLiteral("FE07kVoiceElementParam8/kPan"));
    EXPECT_EQ(p->row(0)->waveSelectWatcher()->namedAddress(), QStringLiteral("FE00kVoiceElementParam8/kWaveSelect"));
    EXPECT_EQ(p->row(0)->waveNumberWatcher()->namedAddress(), QStringLiteral("FE00kVoiceElementParam16/kWaveNumber"));
    EXPECT_EQ(p->row(3)->velocityLimit->namedAddress(), QStringLiteral("FE03kVoiceElementParam8/kVelocityLimitLow"));
    // Addresses that do not begin with "FC" are left as they are.
    EXPECT_TRUE(p->btnsElementSw->namedAddress().startsWith(QStringLiteral("FE00kVoiceElementParam8/kElementAssign")));

    // Each row shows its own element's values.
    const QString level = QStringLiteral("FCkVoiceElementParam8/kElementLevel");
    // Each element gets its own value, 21 and 26, so a row bound to the wrong element cannot pass
    // by chance.
    for (int element : {1, 6}) {
        ASSERT_TRUE(write(level, 20 + element, 0, element));
        settle();
        EXPECT_EQ(p->row(element)->dialLevel->value(), 20 + element) << element;
    }
    // Element 1's value must not have reached row 0, as it would if the rows shared one binding.
    EXPECT_NE(p->row(0)->dialLevel->value(), 21);

    // A new part re-binds switches, watcher and rows.
    p->setPart(4);
    settle();
    EXPECT_EQ(p->part(), 4);
    for (int i = 0; i < ElementAll::kElements; ++i) {
        EXPECT_EQ(p->row(i)->part(), 4);
        // Part and element count from 0 in the code and from 1 in the text: part 4, row 0 gives
        // "Part5 - Element1".
        const QString info = window->infoText(p->row(i)->labelWaveLibrary);
        EXPECT_TRUE(info.startsWith(QStringLiteral("Part5 - Element%1\n").arg(i + 1))) << info.toStdString();
    }
    // This write goes to part 4 alone, so row 2 can show 99 only if its dial was bound again by
    // setPart().
    ASSERT_TRUE(write(level, 99, 4, 2));
    settle();
    EXPECT_EQ(p->row(2)->dialLevel->value(), 99);
}

TEST_F(AllElements, SwitchingAnElementOffReachesTheInstrument)
{
    // This test needs the online setup because it counts the messages the instrument receives.
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString assign = QStringLiteral("FCkVoiceElementParam8/kElementAssign");
    // The switch must start on, since a click toggles it and the test waits for 0.
    ASSERT_TRUE(write(assign, 1, 0, 5));
    auto* p = show(new ElementAll(window.get()), 0);
    settle();
    // Counted after settle(), so that changes caused by the setup write and by showing the page
    // are not taken for the click's.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    const int element4 = value(assign, 0, 4);
    // The switch of element 5: 9 x 9 pictures, 62 pixels apart.
    const QPoint at(3 + 4, 3 + 5 * 62 + 4);
    QTest::mouseClick(p->btnsElementSw, Qt::LeftButton, Qt::NoModifier, at);
    // Two waits in turn: first the stored value changes, then a further parameter change arrives
    // at the instrument. The first alone would pass even if nothing were sent.
    ASSERT_TRUE(pumpUntil([&] { return value(assign, 0, 5) == 0; })) << describe();
    EXPECT_EQ(value(assign, 0, 4), element4) << "only element 5's switch";
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
}

TEST_F(AllElements, PanControlsFollowTheModeAndThePartsPanSwitch)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAll(window.get()), 2);
    // Returns whether row 0 shows its pan dial and expects the dial and text of all rows to agree
    // with it. isVisibleTo(row) asks about the control relative to its row, so the answer doesn't
    // depend on whether the page itself is on screen.
    const auto panShown = [p] {
        const bool first = p->row(0)->dialPan->isVisibleTo(p->row(0));
        for (int i = 0; i < ElementAll::kElements; ++i) {
            EXPECT_EQ(p->row(i)->dialPan->isVisibleTo(p->row(i)), first) << i;
            EXPECT_EQ(p->row(i)->textPan->isVisibleTo(p->row(i)), first) << i;
        }
        return first;
    };
    ASSERT_TRUE(write(kMode, 0));
    ASSERT_TRUE(write(kPanSwitch, 0, 2));
    settle();
    EXPECT_TRUE(panShown()) << "voice mode shows pan whatever the switch holds";
    ASSERT_TRUE(write(kMode, 2));
    settle();
    EXPECT_FALSE(panShown());
    ASSERT_TRUE(write(kPanSwitch, 1, 2));
    settle();
    EXPECT_TRUE(panShown());
    // Part 3's switch goes off while part 2's is still on. Pan must be showing at this point,
    // otherwise a page that wrongly listened to part 3 would look no different.
    ASSERT_TRUE(write(kPanSwitch, 0, 3));
    settle();
    EXPECT_TRUE(panShown()) << "another part's switch";
    ASSERT_TRUE(write(kPanSwitch, 0, 2));
    settle();
    EXPECT_FALSE(panShown());
}

TEST_F(AllElements, TheWaveLibraryMarksOnlyItsRow)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAll(window.get()), 0);
    p->setWaveLibraryOpen(2, true);
    for (int i = 0; i < ElementAll::kElements; ++i)
        EXPECT_EQ(p->row(i)->openWaveLibraryElement->isVisible(), i == 2) << i;
    // Elements outside the rows change nothing.
    p->setWaveLibraryOpen(8, true);
    p->setWaveLibraryOpen(-1, true);
    for (int i = 0; i < ElementAll::kElements; ++i)
        p->setWaveLibraryOpen(i, false);
    for (int i = 0; i < ElementAll::kElements; ++i)
        EXPECT_FALSE(p->row(i)->openWaveLibraryElement->isVisible()) << i;

    // A click on a row's wave asks the window for that element's library;
    // a row's text leaves with the page.
    QWidget* label = p->row(3)->labelWaveLibrary;
    EXPECT_FALSE(window->infoText(label).isEmpty());
    // A row made with null pointers and no page around it: showWaveLibrary() has to return without
    // reaching for either.
    ElementAllParam orphan(nullptr, nullptr, 1);
    orphan.showWaveLibrary();
    // Deleting the page must also take its rows' info texts out of the window, which outlives it.
    delete p;
    EXPECT_TRUE(window->infoText(label).isEmpty());
}

TEST_F(AllElements, ANoteRangeFieldTakesNoteNames)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAll(window.get()), 0);
    // Compares note names without regard to spaces or case, so the typed "c-2" matches a field
    // that shows "C -2".
    const auto plain = [](QString text) { return text.remove(QLatin1Char(' ')).toUpper(); };
    CTextSlider* low = p->row(1)->textLowNoteLimit;
    CTextSlider* high = p->row(1)->textHighNoteLimit;
    for (const auto& [field, typed] :
         {std::pair<CTextSlider*, const char*>{high, "G#3"}, std::pair<CTextSlider*, const char*>{low, "c-2"}}) {
        // A double click opens the field's in-place editor. That is asserted before stringEditor()
        // is used, and the typed text takes effect through acceptInput(), not by setText() alone.
        QTest::mouseDClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->isEditing()) << typed;
        field->stringEditor()->lineEdit()->setText(QString::fromLatin1(typed));
        field->stringEditor()->acceptInput();
        settle();
        EXPECT_EQ(plain(field->shownText()), plain(QString::fromLatin1(typed))) << typed;
    }
    // C-2 is the lowest note, number 0. Reading the stored value shows that the name was converted
    // and written for row 1's element, not just displayed.
    EXPECT_EQ(value(QStringLiteral("FCkVoiceElementParam8/kNoteLimitLow"), 0, 1), 0);
}

} // namespace
