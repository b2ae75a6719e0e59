/*
 * Checks the on/off button and the radio button against one switch parameter: what a click or a
 * call stores, what the stored value does to the button, and which cell of a stacked picture is
 * painted. `cells` builds pictures of plain colours and `centre` reads back the middle pixel, so a
 * colour names the cell on show. The Buttons fixture adds the parameter to the memory before a
 * test binds anything, and RadioGroup builds three radio buttons on top of it. Where a page is
 * bound, addresses and options are set first and the test acts afterwards.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "widgets/COnOffButton.h"
#include "widgets/CRadioButton.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kSwitch = 13;

// A picture of stacked rows (and columns of categories), each cell one colour.
QPixmap cells(const QList<QList<QColor>>& columns, QSize cell)
{
    // The outer list holds columns, the inner ones rows from the top. The first column sets the
    // height, so the list must not be empty and the columns should be equally long. {{red, green},
    // {blue, yellow}} with 20x10 cells gives a 40x20 picture with blue at x 20 to 39 and y 0 to 9.
    QImage image(cell.width() * static_cast<int>(columns.size()), cell.height() * static_cast<int>(columns[0].size()),
                 QImage::Format_ARGB32);
    for (int c = 0; c < columns.size(); ++c)
        for (int r = 0; r < columns[c].size(); ++r)
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    image.setPixelColor(c * cell.width() + x, r * cell.height() + y, columns[c][r]);
    return QPixmap::fromImage(image);
}

QColor centre(QWidget& widget)
{
    // grab() paints the widget into a pixmap even when it is not on screen. For a 20x10 button the
    // pixel read is (10, 5), inside the single cell that fills it.
    return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2);
}

// A container that shares image sets, as a page may.
class ServerBox : public QWidget, public TCacheServer {};

class Buttons : public WidgetMemoryFixture {
protected:
    Buttons()
    {
        memory->addParameter(
            {QStringLiteral("kPart/kSwitch"), kPartBlock, kSwitch, 16, 0, 127, 0, {}, {}, QStringLiteral("Part")});
    }
    int storedSwitch() const { return memory->MAPI_getIndParam(kPartBlock, kSwitch, 0); }
    void writeSwitch(int value)
    {
        // Plays a change from outside the widgets: bound buttons are notified, and the memory
        // lists it among its writes like one made by a button. A test that counts writes must
        // clear the list afterwards or include this one.
        memory->MAPI_setIndParam(kPartBlock, kSwitch, 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }
    std::optional<int> lastWrite() const
    {
        const auto writes = memory->writes();
        return writes.isEmpty() ? std::nullopt : std::optional<int>(writes.last().value);
    }
    template <class Button> Button* add(QWidget& page)
    {
        auto* button = new Button(&page);
        button->setNamedAddress(QStringLiteral("FEkPart/kSwitch"));
        button->resize(20, 10);
        return button;
    }
    static void press(QWidget* w, QEvent::Type type, QPoint at = QPoint(5, 5))
    {
        // Also sends releases. Qt reports in buttons() what is still held after the event, which
        // is nothing once the left button is up. Press and release are sent apart so a test can
        // look at the state between them.
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
};

TEST_F(Buttons, TheButtonsCarryTheirDesignerProperties)
{
    COnOffButton onOff;
    expectBoundWidgetFace(onOff);
    expectProperties(onOff, {
                                {"invertedLogic", "bool", true, "setInvertedLogic(bool)", true},
                                {"hasOffState", "bool", true, "setHasOffState(bool)", true},
                                {"disabledUI", "bool", true, "setDisabledUI(bool)", true},
                                {"disableAutoHide", "bool", true, "setDisableAutoHide(bool)", true},
                                {"hasDisableImage", "bool", true, "setHasDisableImage(bool)", true},
                                {"useTrackingImage", "bool", true, "setUseTrackingImage(bool)", false},
                                {"imagesSwapped", "bool", true, "setimagesSwapped(bool)", true},
                                {"boolClipValue", "int", true, "setBoolClipValue(int)", 128},
                                {"nSubImages", "int", true, "setnSubImages(int)", 3},
                                {"nImageCategories", "int", true, "setnImageCategories(int)", 2},
                                {"offStateTrigger", "COnOffButton::TOnOffStateTrigger", true, nullptr, {}},
                                {"onStateTrigger", "COnOffButton::TOnOffStateTrigger", true, nullptr, {}},
                                {"combinedImage", "QPixmap", true, "setCombinedImage(QPixmap)", {}},
                                {"focusColor", "QColor", true, "setFocusColor(QColor)", {}},
                                {"widgetPicDrawPoint", "QPoint", true, nullptr, QPoint(2, 3)},
                            });
    EXPECT_EQ(onOff.numDefaultKind(), 2) << "written by the face check";
    EXPECT_EQ(COnOffButton().numDefaultKind(), 0);
    EXPECT_EQ(onOff.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(onOff.isCheckable());
    for (const char* slot : {"setNonBoolValue(int)", "setSelectionObject(CSimpleNotifier*)", "setCurrentImage(int)",
                             "reloadImage()", "updateErasePixmapSlot()", "handleStateChanged(bool)"})
        EXPECT_GE(onOff.metaObject()->indexOfSlot(slot), 0) << slot;
    EXPECT_GE(onOff.metaObject()->indexOfSignal("valueChanged(int)"), 0);

    CRadioButton radio;
    expectBoundWidgetFace(radio);
    expectProperties(radio, {
                                {"offState", "QPixmap", true, "setOffState(QPixmap)", {}},
                                {"trackingState", "QPixmap", true, "setTrackingState(QPixmap)", {}},
                                {"onState", "QPixmap", true, "setOnState(QPixmap)", {}},
                                {"combinedImage", "QPixmap", true, "setCombinedImage(QPixmap)", {}},
                                {"onValue", "int", true, "setOnValue(int)", 5},
                                {"clickDelay", "int", true, "setClickDelay(int)", 50},
                                {"nSubImages", "int", true, "setnSubImages(int)", 3},
                                {"alignment", "QFlags<Qt::AlignmentFlag>", true, "setAlignment(Qt::Alignment)", {}},
                                {"onTrigger", "CRadioButton::RadioOnOffStateTrigger", true, nullptr, {}},
                                {"radioDrawWidgetRect", "QRect", true, nullptr, QRect(1, 2, 3, 4)},
                            });
    EXPECT_EQ(CRadioButton().alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(CRadioButton().clickDelay(), 100);
    EXPECT_GE(radio.metaObject()->indexOfSlot("valueChange(bool)"), 0);
    EXPECT_GE(radio.metaObject()->indexOfSlot("handleStateChanged(int)"), 0);
}

TEST_F(Buttons, AnOnOffButtonWritesItsOnAndOffValues)
{
    struct Case {
        int clip;
        bool inverted;
        bool hasOffState;
        int whenOn;
        int whenOff;
    };
    // In these cases the on value is clip - 1 when a clip is set (128 gives 127, 2 gives 1) and 1
    // when it is 0; the other value is 0. Inverting swaps the two.
    for (const Case& c : {Case{128, false, true, 127, 0}, Case{128, true, true, 0, 127}, Case{0, false, false, 1, 0},
                          Case{0, false, true, 1, 0}, Case{2, false, true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "clip " << c.clip << " inverted " << c.inverted);
        // Starts the shared parameter from a value that is neither 0, 1 nor 127, so the stored
        // results below can only come from the button.
        writeSwitch(64);
        QWidget page;
        auto* button = add<COnOffButton>(page);
        button->setBoolClipValue(c.clip);
        button->setInvertedLogic(c.inverted);
        button->setHasOffState(c.hasOffState);
        memory->bindWidgetTree(&page, 0, -1, -1);
        EXPECT_EQ(button->isChecked(), c.inverted) << "64 is neither value";
        memory->clearWrites();
        // setChecked does nothing when the state already matches, and an inverted button starts
        // checked at 64. Flipping first makes it store 127 as unchecked, so the setChecked(true)
        // that follows is a real change and stores 0; for the others the flip itself stores the on
        // value.
        button->setChecked(!button->isChecked());
        button->setChecked(true);
        EXPECT_EQ(storedSwitch(), c.whenOn);
        button->setChecked(false);
        EXPECT_EQ(storedSwitch(), c.whenOff);
    }
}

TEST_F(Buttons, AClipButtonWithoutOffStateCannotBeSwitchedOff)
{
    QWidget page;
    auto* button = add<COnOffButton>(page);
    button->setBoolClipValue(128);
    memory->bindWidgetTree(&page, 0, -1, -1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(storedSwitch(), 127);
    EXPECT_TRUE(button->isChecked());
    memory->clearWrites();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->isChecked()) << "not hit while on";
    button->setChecked(false);
    EXPECT_TRUE(memory->writes().isEmpty());
    writeSwitch(0);
    EXPECT_FALSE(button->isChecked()) << "the memory switches it off";
}

TEST_F(Buttons, UnboundWithASelectionObjectTheButtonWritesToTheNotifier)
{
    QObject owner;
    // The address leads to channel 3, as the reads below show, and the leading 1 in the last
    // string is the mark Qt's SLOT() macro puts before a slot's signature.
    CSimpleNotifier* selection =
        CSimpleNotifier::Create(*memory, &owner, QStringLiteral("03kPart/kSwitch"), -1, "1deleteLater()");
    ASSERT_NE(selection, nullptr);
    COnOffButton button;
    button.setSelectionObject(selection);
    button.setChecked(true);
    EXPECT_EQ(memory->MAPI_getIndParam(kPartBlock, kSwitch, 3), 1);
    memory->MAPI_setIndParam(kPartBlock, kSwitch, 3, 0, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    button.process(nullptr, 0, 0);
    EXPECT_FALSE(button.isChecked()) << "read from the notifier";
    button.setNonBoolValue(1);
    EXPECT_TRUE(button.isChecked());
}

TEST_F(Buttons, TriggersFlipOnThePressOrOnTheReleaseAndTrackingLasts)
{
    const QPixmap picture = cells({{Qt::red, Qt::green, Qt::blue}}, QSize(20, 10));
    for (auto trigger : {COnOffButton::buttonPush, COnOffButton::buttonRelease}) {
        SCOPED_TRACE(trigger);
        writeSwitch(0);
        QWidget page;
        auto* button = add<COnOffButton>(page);
        button->setnSubImages(3);
        button->setCombinedImage(picture);
        button->setOnStateTrigger(trigger);
        button->setOffStateTrigger(trigger);
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        press(button, QEvent::MouseButtonPress);
        EXPECT_EQ(button->isChecked(), trigger == COnOffButton::buttonPush) << "after the press";
        press(button, QEvent::MouseButtonRelease);
        EXPECT_TRUE(button->isChecked()) << "after the release";
        EXPECT_EQ(storedSwitch(), 1);
        if (trigger == COnOffButton::buttonRelease) {
            EXPECT_TRUE(button->isPressedDown());
            EXPECT_EQ(centre(*button), QColor(Qt::blue)) << "the tracking picture";
            // The release leaves the button pressed down for a while, so the blue tracking cell is
            // still painted. The wait runs the event loop until that ends, after which both
            // triggers must show the green on cell.
            ASSERT_TRUE(processUntil([&] { return !button->isPressedDown(); }));
        }
        EXPECT_EQ(centre(*button), QColor(Qt::green)) << "the on picture";
    }
}

TEST_F(Buttons, ButtonsOfOneNameShareOneImageSetUnderAServer)
{
    const QPixmap picture = cells({{Qt::red, Qt::green}}, QSize(20, 10));
    auto box = std::make_unique<ServerBox>();
    auto* first = new COnOffButton(box.get(), "mute");
    auto* second = new COnOffButton(box.get(), "mute");
    for (COnOffButton* b : {first, second}) {
        b->resize(20, 10);
        b->setnSubImages(2);
        b->setCombinedImage(picture);
    }
    first->ensurePolished();
    // Polishing cuts the picture into state images. The key noted here must be the same after the
    // second button is polished, which shows it took the finished set.
    const qint64 cut = first->imageSet()->offImage.cacheKey();
    second->ensurePolished();
    EXPECT_EQ(first->imageSet(), second->imageSet());
    EXPECT_EQ(second->imageSet()->useCount, 2);
    EXPECT_EQ(second->imageSet()->offImage.cacheKey(), cut) << "not cut again";
    EXPECT_EQ(box->cachedCount(), 1);
    box->show();
    // The set belongs to its users together: with one of two gone it must still paint red and
    // green for the other.
    delete first;
    EXPECT_EQ(centre(*second), QColor(Qt::red));
    second->setChecked(true);
    EXPECT_EQ(centre(*second), QColor(Qt::green));
    delete second;
    EXPECT_EQ(box->cachedCount(), 0) << "the last user released it";
    // A server that goes before its buttons hands the set to them.
    auto* third = new COnOffButton(box.get(), "solo");
    third->setnSubImages(2);
    third->setCombinedImage(picture);
    third->ensurePolished();
    // Bases are destroyed in reverse order, so the TCacheServer part of the box is gone before
    // QWidget deletes its children. `third` therefore dies after its server and must release the
    // image set without calling it.
    box.reset();
}

TEST_F(Buttons, ImageGeometryFromAFormIsNotTrusted)
{
    const QPixmap twoColumns = cells({{Qt::red, Qt::green}, {Qt::blue, Qt::yellow}}, QSize(20, 10));
    COnOffButton button;
    button.resize(20, 10);
    button.setnImageCategories(2);
    button.setnSubImages(2);
    button.setCombinedImage(twoColumns);
    button.show();
    EXPECT_EQ(centre(button), QColor(Qt::red));
    button.setCurrentImage(2);
    EXPECT_EQ(button.currentImage(), 0);
    button.setCurrentImage(1);
    EXPECT_EQ(centre(button), QColor(Qt::blue)) << "the second column";

    // Zero counts and an image smaller than its grid draw nothing.
    for (auto [sub, categories, size] : {std::tuple{0, 1, QSize(20, 20)}, std::tuple{2, 0, QSize(20, 20)},
                                         std::tuple{200, 1, QSize(20, 20)}, std::tuple{2, 100, QSize(20, 20)}}) {
        // 200 rows in 20 pixels make each cell 20 / 200 = 0 high, and 100 columns make it 0 wide.
        // A category count of 0 also asks for image -1 below. In each case the cut picture must be
        // null and painting must cope with that.
        COnOffButton odd;
        odd.resize(20, 10);
        odd.setnImageCategories(categories);
        odd.setnSubImages(sub);
        odd.setCombinedImage(QPixmap(size));
        odd.setCurrentImage(categories - 1);
        EXPECT_TRUE(odd.staticPixmap().isNull());
        odd.grab();
    }
}

class RadioGroup : public Buttons {
protected:
    void build(int rows = 0)
    {
        // The three share one address and differ in onValue, so the stored number picks the
        // member: 0 checks the first, 2 the last.
        for (int i = 0; i < 3; ++i) {
            radios[i] = add<CRadioButton>(page);
            radios[i]->setOnValue(i);
            radios[i]->move(i * 30, 0);
            radios[i]->setnSubImages(rows);
            if (rows > 0)
                radios[i]->setCombinedImage(
                    cells({{Qt::red, Qt::green, Qt::blue}}, QSize(20, 10)).copy(0, 0, 20, 10 * rows));
            spies[i] = std::make_unique<QSignalSpy>(radios[i], &CRadioButton::valueChanged);
        }
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        // Binding delivers the stored value and may make the buttons signal, so the spies start
        // from zero only now.
        for (auto& spy : spies)
            spy->clear();
        memory->clearWrites();
    }
    // Members are destroyed from the last up: the spies go before the page, which owns the radio
    // buttons they watch.
    QWidget page;
    CRadioButton* radios[3] = {};
    std::unique_ptr<QSignalSpy> spies[3];
};

TEST_F(RadioGroup, CheckingAMemberWritesItsValueAndTheOthersStayQuiet)
{
    build();
    EXPECT_TRUE(radios[0]->isChecked()) << "the stored 0";
    QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_EQ(memory->writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kSwitch, 0, 1}}));
    EXPECT_EQ(spies[0]->count(), 0) << "the member switched off";
    ASSERT_EQ(spies[1]->count(), 1);
    EXPECT_EQ(spies[1]->at(0).at(0).toInt(), 1);

    writeSwitch(2);
    EXPECT_TRUE(radios[2]->isChecked()) << "the stored value checks its member";
    EXPECT_FALSE(radios[1]->isChecked());
    EXPECT_EQ(memory->writes().size(), 2) << "only the memory's own change";

    radios[2]->setFocus();
    QTest::keyClick(radios[2], Qt::Key_Space);
    // This member is unchecked, so a space key handled in the usual way of a Qt button would check
    // it and store 1.
    radios[1]->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(radios[1], Qt::Key_Space);
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_EQ(storedSwitch(), 2) << "the space key changes nothing";
}

TEST_F(RadioGroup, RowsFollowStateAndADisabledMemberIsGrey)
{
    build(3);
    EXPECT_EQ(centre(*radios[0]), QColor(Qt::red)) << "three rows: row 0 checked";
    EXPECT_EQ(centre(*radios[1]), QColor(Qt::green)) << "row 1 not checked";
    press(radios[1], QEvent::MouseButtonPress);
    EXPECT_EQ(centre(*radios[1]), QColor(Qt::blue)) << "row 2 pressed";
    press(radios[1], QEvent::MouseButtonRelease);
    radios[2]->setEnabled(false);
    // Equal channels mean grey, but black has them too, so the last check rules out a plain black
    // pixel.
    const QColor grey = centre(*radios[2]);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_NE(grey, QColor(Qt::black));
}

TEST_F(RadioGroup, ATwoRowPictureShowsRowOneWhenChecked)
{
    build(2);
    // Two rows count the other way round than three: row 0 is not checked and row 1 is checked.
    EXPECT_EQ(centre(*radios[0]), QColor(Qt::green));
    EXPECT_EQ(centre(*radios[1]), QColor(Qt::red));
}

} // namespace
