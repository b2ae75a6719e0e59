/*
 * Tests a popup value list widget against an in-memory parameter store, with no real user input.
 * The fixture builds a page holding one popup, registers parameters in the store, binds the widget
 * tree and then sends hand-made mouse, key, wheel and timer events straight to the popup or its
 * list window. Results are read back from three sides: the value in the store, the signals the
 * popup emits, and the rows, hit codes and timers the list window reports. Parameters have to be
 * registered before the tree is bound, and the list window exists only after a first opening, so
 * tests open before they touch it.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "widgets/CVPopup.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace WidgetTesting;

namespace {

// These numbers are also part of the addresses: addList() registers parameter 20 as
// kPart/kVoice20, and the tests spell the addresses out as text. Changing a number here without
// changing those strings would leave the popup unbound.
constexpr std::int16_t kVoice = 20;
constexpr std::int16_t kUndoA = 21;
constexpr std::int16_t kUndoB = 22;
// Index of the preference that sets which way a wheel step goes. The fixture starts it at 0, and
// the wheel test sets it to 1 to turn the direction round.
constexpr int kStepDirectionPreference = 540;

// Keeps the undo buffers the list window hands over.
class UndoMemory : public InformingMemory {
public:
    // Takes ownership of the raw pointer, so a test can count the records and read them back after
    // the step that produced them. The unique_ptr frees them with the memory object.
    std::int32_t MAPI_addUndoBuffer(QBuffer* record) override
    {
        buffers.emplace_back(record);
        return 0;
    }
    std::vector<std::unique_ptr<QBuffer>> buffers;
};

// Builds stem0 to stem(count-1). The number in a name equals its index, so a row text such as
// "Voice 14" shows directly which value the row stands for.
QStringList names(const QString& stem, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(stem + QString::number(i));
    return out;
}

// Shared setup: one store, one page and one popup per test. The popup starts unbound, so tests of
// labels alone can skip bind(), while tests that check stored values call it.
class ValueList : public ::testing::Test {
protected:
    ValueList()
    {
        // Fixed before any test steps a value, so that the direction of a step doesn't depend on
        // the store's default.
        memory->MAPI_prefs()->setValue(kStepDirectionPreference, 0);
        page.setGeometry(100, 100, 400, 300);
        popup = new CVPopup(&page);
        popup->setGeometry(20, 120, 200, 20);
        // The select area covers x 0 to 149 and the spin x 160 to 175, in a popup 200 wide. That
        // leaves x 176 to 199 belonging to neither, which the press test uses for an opening
        // outside the select area.
        popup->setSelectRect(QRect(0, 0, 150, 20));
        popup->setSpinRect(QRect(160, 2, 16, 16));
        popup->setSpinImage(spinPicture());
        // Relative to the popup's own top left corner, not to the page or the screen. The window
        // starts 160 pixels above the popup, which leaves room for the rows that lie over the
        // current one.
        popup->setPopupGeometry(QRect(-10, -160, 220, 340));
        popup->setOddLineColor(QColor(40, 40, 40));
        popup->setEvenLineColor(QColor(60, 60, 60));
        popup->setSelectBackgroundColor(QColor(200, 120, 0));
    }
    ~ValueList() override
    {
        // The popup is a child of the page, which would delete it later anyway. Deleting it here
        // takes it off the page's child list, so it is not freed twice, and lets drain() finish
        // deferred deletions while page and memory still exist.
        delete popup;
        drain();
    }

    // Registers one parameter with the range 0 to count - 1 and the initial value start. It gets
    // exactly one name per value, so a list without labels of its own can still show text for the
    // whole range.
    void addList(int count, std::int16_t param = kVoice, int start = 0)
    {
        memory->addParameter({QStringLiteral("kPart/kVoice%1").arg(param),
                              kPartBlock,
                              param,
                              16,
                              0,
                              count - 1,
                              start,
                              {},
                              names(QStringLiteral("Voice "), count),
                              QStringLiteral("Part")});
    }
    // The order matters: the parameter has to be in the store and the address on the popup before
    // bindWidgetTree() walks the page and connects the two. The page is shown last because tests
    // check the visibility of the spin and the list.
    void bind(int count, int start = 0)
    {
        addList(count, kVoice, start);
        popup->setNamedAddress(QStringLiteral("FEkPart/kVoice20"));
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
    }
    // Reads the store and not the widget, so a test sees whether a step or click really reached
    // the parameter.
    int stored(std::int16_t param = kVoice) const { return memory->MAPI_getIndParam(kPartBlock, param, 0); }
    // Changes a parameter from outside the widget. Tests look at the popup straight after this
    // call without running the event loop, so they rely on the popup being updated before it
    // returns.
    void write(std::int16_t param, int value)
    {
        memory->MAPI_setIndParam(kPartBlock, param, 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }
    // Opens the list and returns its window. With hoverCurrent set, the current row is lit at
    // once; scroll and wheel tests pass false so that no row is lit before their own event. The
    // window is only hidden on closing, so the pointer stays usable after popupClose().
    CVPopupPrivatePopup* open(bool hoverCurrent = true)
    {
        popup->popupOpen(false, hoverCurrent);
        return popup->listWindow();
    }
    static QPixmap spinPicture()
    {
        // Room for two by three tiles of the 16 by 16 spin area.
        QPixmap picture(32, 48);
        picture.fill(Qt::gray);
        return picture;
    }
    // Delivers the event directly and synchronously to the given widget, past the window system
    // and any popup grab. The global position is worked out from the local one so that both
    // describe the same point.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPointF global = widget->mapToGlobal(QPointF(at));
        QMouseEvent event(type, QPointF(at), QPointF(at), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void click(QWidget* widget, QPoint at)
    {
        mouse(widget, QEvent::MouseButtonPress, at);
        // Qt reports in buttons() what is still held after the event, so the release names the
        // left button as its cause but carries no held buttons. It goes to the same widget even if
        // the press has already closed the list.
        mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    static void hover(QWidget* widget, QPoint at) { mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    static void key(QWidget* widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    // Fires a timer by hand, so tests don't wait for real intervals. An id of 0 means that no
    // timer runs. The assertion leaves only this helper, so the calling test carries on after a
    // failure here.
    static void tick(QObject* target, int timerId)
    {
        ASSERT_NE(timerId, 0);
        QTimerEvent event(timerId);
        QCoreApplication::sendEvent(target, &event);
    }
    // processEvents() alone does not carry out deleteLater() requests, so they are sent
    // explicitly. Several rounds are run because handling one event can post another.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QStringList rows(const CVPopupPrivatePopup& window)
    {
        QStringList out;
        for (int row = 0; row < window.visibleRows(); ++row)
            out.append(window.rowText(row));
        return out;
    }

    // Declared before the page, and so destroyed after it: widgets bound to the store never
    // outlive it.
    std::unique_ptr<UndoMemory> memory = std::make_unique<UndoMemory>();
    QWidget page;
    CVPopup* popup = nullptr;
};

TEST_F(ValueList, CarriesItsDesignerPropertiesSignalsAndSlots)
{
    CVPopup list;
    expectBoundWidgetFace(list);
    const QPixmap picture = spinPicture();
    expectProperties(list, {
                               {"alignment", "QFlags<Qt::AlignmentFlag>", true, nullptr, {}},
                               {"itemAlignment", "QFlags<Qt::AlignmentFlag>", true, nullptr, {}},
                               {"categoryAlignment", "QFlags<Qt::AlignmentFlag>", true, nullptr, {}},
                               {"trimAlignment", "QFlags<Qt::AlignmentFlag>", true, nullptr, {}},
                               {"autoRepeat", "bool", true, nullptr, false},
                               {"loop", "bool", true, nullptr, true},
                               {"trim", "bool", true, nullptr, true},
                               {"popupOpacity", "double", true, nullptr, 0.5},
                               {"spinImage", "QPixmap", true, nullptr, {}},
                               {"selectRect", "QRect", true, nullptr, QRect(1, 2, 30, 12)},
                               {"spinRect", "QRect", true, nullptr, QRect(40, 2, 16, 16)},
                               {"textOffset", "QPoint", true, nullptr, QPoint(3, 1)},
                               {"categoryTextOffset", "QPoint", true, nullptr, QPoint(2, 0)},
                               {"popupGeometry", "QRect", true, nullptr, QRect(-5, -50, 80, 120)},
                               {"popupItems", "int", true, nullptr, 9},
                               {"popupItemVSpacer", "int", true, nullptr, 2},
                               {"categoryWidth", "int", true, nullptr, 60},
                               {"categoryHSpacer", "int", true, nullptr, 4},
                               {"categorizeWidth", "int", true, nullptr, 3},
                               {"foregroundColor", "QColor", true, nullptr, QColor(Qt::white)},
                               {"backgroundColor", "QColor", true, nullptr, QColor(Qt::black)},
                               {"popupBackgroundPixmap", "QPixmap", true, nullptr, {}},
                               {"popupForegroundColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                               {"popupBackgroundColor", "QColor", true, nullptr, QColor(4, 5, 6)},
                               {"oddLineColor", "QColor", true, nullptr, QColor(7, 8, 9)},
                               {"evenLineColor", "QColor", true, nullptr, QColor(10, 11, 12)},
                               {"selectForegroundColor", "QColor", true, nullptr, QColor(13, 14, 15)},
                               {"selectBackgroundColor", "QColor", true, nullptr, QColor(16, 17, 18)},
                               {"focusForegroundColor", "QColor", true, nullptr, QColor(19, 20, 21)},
                               {"focusBackgroundColor", "QColor", true, nullptr, QColor(22, 23, 24)},
                               {"partitionColor", "QColor", true, nullptr, QColor(25, 26, 27)},
                               {"categorizeColor", "QColor", true, nullptr, QColor(28, 29, 30)},
                               {"categorizeForegroundColor", "QColor", true, nullptr, QColor(31, 32, 33)},
                               {"categorizeBackgroundColor", "QColor", true, nullptr, QColor(34, 35, 36)},
                               {"labels", "QString", true, nullptr, QStringLiteral("a;b")},
                               {"categorySplit", "QString", true, nullptr, QStringLiteral(":")},
                               {"trimLabel", "QString", true, nullptr, QStringLiteral("~")},
                               {"itemUpImage", "QPixmap", true, nullptr, {}},
                               {"itemDownImage", "QPixmap", true, nullptr, {}},
                               {"categoryUpImage", "QPixmap", true, nullptr, {}},
                               {"categoryDownImage", "QPixmap", true, nullptr, {}},
                               {"tableId", "int", true, nullptr, 5},
                               {"undoNamedAddressList", "QString", true, nullptr, QStringLiteral("FEkPart/kA")},
                           });
    // The Designer order: the memory's three come last.
    const QMetaObject* meta = list.metaObject();
    // propertyOffset() skips the inherited properties, so this is the first one the class declares
    // itself. Designer lists them in declaration order, which makes that order part of the
    // contract.
    const int first = meta->propertyOffset();
    EXPECT_STREQ(meta->property(first).name(), "alignment");
    EXPECT_STREQ(meta->property(meta->propertyCount() - 1).name(), "numDefaultKind");
    EXPECT_EQ(list.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(list.trimAlignment(), Qt::AlignRight);
    EXPECT_EQ(list.sizeHint(), QSize(100, 100));
    // Signatures are given in Qt's normalised form, where const QString& is written as QString.
    // The lookup compares text and returns -1 for a signature it doesn't find.
    for (const char* signal :
         {"valueChanged(QString)", "categoryChanged(QString)", "selected(int)", "valueChanged(int)"})
        EXPECT_GE(meta->indexOfSignal(signal), 0) << signal;
    for (const char* slot :
         {"valueChange(int)", "selectCancel()", "openConfirm(bool,bool)", "openConfirm(bool)", "openConfirm()"})
        EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;

    // The spin exists before the list is ever opened and belongs to the popup at this point.
    // Opening moves it into the list window.
    CVPopupPrivateSpin* spin = list.spin();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->nImageCategories(), 2);
    EXPECT_FALSE(spin->invertedControls());
    EXPECT_EQ(spin->parentWidget(), &list);

    list.setLabels(QStringLiteral("a;b;c"));
    list.setSelectRect(QRect(0, 0, 30, 12));
    list.popupOpen(false, false);
    CVPopupPrivatePopup* window = list.listWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(window->hasMouseTracking());
    EXPECT_NE(window->qt_metacast("TMemProxy"), nullptr);
    EXPECT_EQ(window->parent(), &list);
    // Compares with the popupOpacity of 0.5 from the table above. Qt keeps the opacity of a window
    // in steps of 1/255, so 0.5 comes back only approximately.
    EXPECT_NEAR(window->windowOpacity(), 0.5, 0.01);
    list.popupClose();
}

TEST_F(ValueList, LabelsGiveTheRangeAndTheShownText)
{
    // valueChanged has an int and a string overload, so the wanted one has to be named.
    QSignalSpy texts(popup, qOverload<const QString&>(&CVPopup::valueChanged));
    // The empty part between two semicolons counts as a label. The four parts give indices 0 to 3,
    // and "d" stays at 3 instead of moving up to 2.
    popup->setLabels(QStringLiteral("a;b;;d"));
    EXPECT_EQ(popup->labelList(), QStringList({"a", "b", "", "d"}));
    EXPECT_EQ(popup->minimum(), 0);
    EXPECT_EQ(popup->maximum(), 3);
    EXPECT_EQ(popup->spin()->maximum(), 3);
    popup->setValue(1);
    EXPECT_EQ(popup->text(), QStringLiteral("b"));
    popup->setValue(2);
    EXPECT_EQ(popup->text(), QString());
    EXPECT_EQ(popup->unboundIndex(), 2);
    EXPECT_EQ(popup->spin()->value(), 2);
    // Unbound, no text signal.
    EXPECT_EQ(texts.size(), 0);

    popup->setLabels(QString());
    // Splitting a null string still gives one label. The maximum is therefore 0 and not -1, and
    // the range never turns empty.
    EXPECT_EQ(popup->labelList(), QStringList({""}));
    EXPECT_EQ(popup->maximum(), 0);
}

TEST_F(ValueList, ACategorySplitTakesTheFirstPartOnly)
{
    popup->setCategorySplit(QStringLiteral(":"));
    struct Case {
        const char* text;
        const char* category;
        const char* name;
    };
    // Only the first separator splits: "Keys:Grand:Bright" gives the category "Keys" and leaves
    // the second colon in the name. "Solo" has no separator, so the category passed in is left as
    // it was.
    const Case cases[] = {{"Keys:Grand:Bright", "Keys", "Grand:Bright"}, {"Solo", "kept", "Solo"}, {":x", "", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString category = QStringLiteral("kept");
        QString name;
        popup->splitCategory(QString::fromUtf8(c.text), category, name);
        EXPECT_EQ(category, QString::fromUtf8(c.category));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
    }
    // Without a split string, nothing is cut: "a:b" comes back whole as the name and the category
    // is again left alone.
    popup->setCategorySplit(QString());
    QString category = QStringLiteral("kept");
    QString name;
    popup->splitCategory(QStringLiteral("a:b"), category, name);
    EXPECT_EQ(category, QStringLiteral("kept"));
    EXPECT_EQ(name, QStringLiteral("a:b"));
}

TEST_F(ValueList, BoundItEmitsNameAndCategoryOfEachValue)
{
    popup->setCategorySplit(QStringLiteral(":"));
    popup->setLabels(QStringLiteral("Keys:Grand:Bright;Solo;Pad:Warm"));
    QSignalSpy texts(popup, qOverload<const QString&>(&CVPopup::valueChanged));
    QSignalSpy categories(popup, &CVPopup::categoryChanged);
    // Three labels match the range 0 to 2, so the popup takes its texts from the labels and not
    // from the parameter's own names.
    bind(3);
    // The initial value is 0, so the test goes to 1 first to get a real change. Only the last
    // signal is checked because binding may have emitted some already.
    write(kVoice, 1);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("Solo"));
    // splitCategory() leaves the category alone when there is no separator, yet the signal for
    // "Solo" must carry an empty one. A category from an earlier value must not stick.
    EXPECT_EQ(categories.last().at(0).toString(), QString());
    write(kVoice, 0);
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("Grand:Bright"));
    EXPECT_EQ(categories.last().at(0).toString(), QStringLiteral("Keys"));
    EXPECT_EQ(popup->text(), QStringLiteral("Grand:Bright"));
}

TEST_F(ValueList, LabelsAreUsedOnlyWhenTheyCoverTheWholeRange)
{
    struct Case {
        int labels;
        QString shown;
        QString listed;
    };
    // The range is 0 to 127, so 128 labels cover it and 127 fall one short. In the second case the
    // popup drops the labels entirely, even for value 5, which does have one, and uses the
    // parameter's names.
    const Case cases[] = {{128, QStringLiteral("L5"), QStringLiteral("L0")},
                          {127, QStringLiteral("Voice 5"), QStringLiteral("Voice 0")}};
    addList(128);
    popup->setNamedAddress(QStringLiteral("FEkPart/kVoice20"));
    memory->bindWidgetTree(&page, 0, -1, -1);
    page.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        popup->setLabels(names(QStringLiteral("L"), c.labels).join(QLatin1Char(';')));
        write(kVoice, 5);
        EXPECT_EQ(popup->text(), c.shown);
        CVPopupPrivatePopup* window = open();
        ASSERT_EQ(window->items().size(), 128);
        EXPECT_EQ(window->items().first(), c.listed);
        // The row with index rowsAbove() is the current one, so list and closed popup have to
        // agree on its text.
        EXPECT_EQ(window->rowText(window->rowsAbove()), c.shown);
        popup->popupClose();
        // Back to 0, so that writing 5 in the next round is a change again and makes the popup
        // refresh its text.
        write(kVoice, 0);
    }
}

TEST_F(ValueList, APressOnTheSpinStepsAndAPressOnTheSelectAreaOpens)
{
    bind(20, 5);
    ASSERT_TRUE(popup->spin()->isVisible());
    EXPECT_EQ(popup->spin()->geometry(), popup->spinRect());
    // A press near the top edge of the 16 pixel high spin steps up, from 5 to 6. It must not open
    // the list, and the window has not even been created yet.
    QTest::mouseClick(popup->spin(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 2));
    EXPECT_EQ(stored(), 6);
    EXPECT_FALSE(popup->isPopupOpened());
    EXPECT_EQ(popup->listWindow(), nullptr);

    mouse(popup, QEvent::MouseButtonPress, QPoint(20, 10));
    ASSERT_TRUE(popup->isPopupOpened());
    CVPopupPrivatePopup* window = popup->listWindow();
    EXPECT_TRUE(window->isVisible());
    // A press in the select area lights the current row at once.
    EXPECT_EQ(window->hoverCode(), window->rowsAbove());
    // The spin moved into the window, lit as open.
    EXPECT_EQ(popup->spin()->parentWidget(), window);
    EXPECT_EQ(popup->spin()->currentImage(), 1);
    // The spin's position is now relative to the list window, so it is compared with the window's
    // spinRect() and not the popup's.
    EXPECT_EQ(popup->spin()->geometry(), window->spinRect());
    popup->popupClose();
    EXPECT_FALSE(window->isVisible());
    // Closing has to hand the spin back to the popup, otherwise it would stay inside a hidden
    // window and the closed popup would have no spin to press.
    EXPECT_EQ(popup->spin()->parentWidget(), popup);
    EXPECT_EQ(popup->spin()->currentImage(), 0);
    EXPECT_TRUE(popup->spin()->actionAccordingToMemAPI());

    // Outside the select area: opened without lighting a row.
    mouse(popup, QEvent::MouseButtonPress, QPoint(190, 10));
    ASSERT_TRUE(popup->isPopupOpened());
    EXPECT_EQ(popup->listWindow()->hoverCode(), CVPopupPrivatePopup::Nothing);
    popup->popupClose();
}

TEST_F(ValueList, TheCurrentRowLiesOverTheSelectArea)
{
    bind(20);
    CVPopupPrivatePopup* window = open();
    // Thirteen rows are the current one plus six on each side. With rows 20 high and 1 pixel
    // between them, the rows take 13 * 20 + 12 = 272 of the window's 340 pixels.
    EXPECT_EQ(window->visibleRows(), 13);
    EXPECT_EQ(window->rowsAbove(), 6);
    EXPECT_EQ(window->rowsBelow(), 6);
    // The window starts 160 pixels above the popup, so row 6 has to start at y 160 inside it. The
    // six rows above take 6 * 21 = 126 pixels, which puts the first row at y 34.
    EXPECT_EQ(window->mapToGlobal(window->rowRect(6).topLeft()), popup->mapToGlobal(popup->selectRect().topLeft()));
    EXPECT_EQ(window->rowRect(6).size(), popup->selectRect().size());
    EXPECT_EQ(window->geometry(), popup->popupGeometry().translated(popup->mapToGlobal(QPoint(0, 0))));
    EXPECT_EQ(window->mapToGlobal(window->spinRect().topLeft()), popup->mapToGlobal(popup->spinRect().topLeft()));

    // A row shows the value current + row - rowsAbove. At value 0, rows 0 to 5 would be -6 to -1
    // and stay blank, and rows 6 to 12 show 0 to 6.
    QStringList expected(6, QString());
    for (int v = 0; v <= 6; ++v)
        expected.append(QStringLiteral("Voice %1").arg(v));
    EXPECT_EQ(rows(*window), expected);
    // At the lowest value there is nothing further up, so the up arrow is not drawn. Its area
    // still exists, because the list as a whole is long enough to scroll.
    EXPECT_FALSE(window->itemUpShown());
    EXPECT_TRUE(window->itemDownShown());
    EXPECT_TRUE(window->itemUpArea().isValid());
    popup->popupClose();

    popup->setLoop(true);
    window = open();
    // With looping, the rows above wrap round: row 0 is 0 - 6 + 20 = 14 and row 5 is 19. There is
    // then always a value further up, so the up arrow shows.
    EXPECT_EQ(window->rowText(0), QStringLiteral("Voice 14"));
    EXPECT_EQ(window->rowText(5), QStringLiteral("Voice 19"));
    EXPECT_TRUE(window->itemUpShown());
    popup->popupClose();
}

TEST_F(ValueList, TwelveRowsPutOneMoreBelow)
{
    popup->setPopupItems(12);
    popup->setLabels(names(QStringLiteral("x"), 20).join(QLatin1Char(';')));
    CVPopupPrivatePopup* window = open();
    // An even count can't be centred. Besides the current row, eleven are left: five go above and
    // six below.
    EXPECT_EQ(window->rowsAbove(), 5);
    EXPECT_EQ(window->rowsBelow(), 6);
    popup->popupClose();
}

TEST_F(ValueList, AClickOnARowSelectsItsValueAndAClickInAGapNothing)
{
    bind(20, 10);
    QSignalSpy chosen(popup, &CVPopup::selected);
    CVPopupPrivatePopup* window = open();
    ASSERT_EQ(window->currentIndex(), 10);
    // The gap between rows 3 and 4 (one pixel of spacing).
    const QRect row4 = window->rowRect(4);
    // The pixel just over the top edge of row 4 belongs to no row. A click there must neither
    // select a neighbour nor close the list.
    const QPoint gap(row4.center().x(), row4.top() - 1);
    EXPECT_EQ(window->hitTest(gap), CVPopupPrivatePopup::Nothing);
    click(window, gap);
    EXPECT_TRUE(popup->isPopupOpened());
    EXPECT_EQ(stored(), 10);
    EXPECT_TRUE(chosen.isEmpty());

    EXPECT_EQ(window->hitTest(row4.center()), 4);
    click(window, row4.center());
    EXPECT_FALSE(popup->isPopupOpened());
    EXPECT_FALSE(window->isVisible());
    // Row 4 lies two above the current row 6, so the value is 10 - 2 = 8.
    EXPECT_EQ(stored(), 8);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().at(0).toInt(), 8);
    EXPECT_EQ(popup->text(), QStringLiteral("Voice 8"));
}

TEST_F(ValueList, HitTestCodesCoverRowsArrowsAndTheSpin)
{
    // At value 10 the rows show 4 to 16. Both end rows are filled and there are more values in
    // both directions, so both arrows are active and give their own codes.
    bind(20, 10);
    CVPopupPrivatePopup* window = open();
    struct Case {
        QPoint at;
        int code;
    };
    const Case cases[] = {
        {window->rowRect(0).center(), 0},
        {window->rowRect(12).center(), 12},
        {window->itemUpArea().center(), CVPopupPrivatePopup::ItemUp},
        {window->itemDownArea().center(), CVPopupPrivatePopup::ItemDown},
        {window->spinRect().center(), CVPopupPrivatePopup::Nothing},
        {QPoint(window->width() - 1, window->height() - 1), CVPopupPrivatePopup::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(window->hitTest(c.at), c.code);
        // hitTest() also stores its result as the hover code, so asking about a point changes what
        // the window regards as hovered.
        EXPECT_EQ(window->hoverCode(), c.code);
    }
    popup->popupClose();
}

TEST_F(ValueList, TheCategoryColumnFollowsTheCurrentValue)
{
    popup->setCategorySplit(QStringLiteral(":"));
    popup->setCategoryWidth(60);
    popup->setCategoryHSpacer(2);
    popup->setPopupItems(3);
    // The left edge moves out by 70 pixels while the right edge stays at 210. This makes room for
    // the category column of 60 and its spacer.
    popup->setPopupGeometry(QRect(-80, -160, 290, 340));
    QStringList labels;
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 2; ++i)
            labels.append(QStringLiteral("C%1:n%2").arg(c).arg(i));
    popup->setLabels(labels.join(QLatin1Char(';')));
    CVPopupPrivatePopup* window = open();
    EXPECT_EQ(window->categories(), QStringList({"C0", "C1", "C2", "C3", "C4"}));
    // One entry per value, giving the index of its category: values 4 and 5 belong to C2. A
    // category name that repeats is listed once.
    EXPECT_EQ(window->itemCategories(), QList<int>({0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(window->items().first(), QStringLiteral("n0"));
    EXPECT_EQ(window->shownCategoryRows(), 3);
    EXPECT_EQ(window->categoryOffset(), 0);
    EXPECT_TRUE(window->categoryDownShown());
    EXPECT_FALSE(window->categoryUpShown());
    // Codes for category rows count downwards from CategoryRow0, which keeps them apart from the
    // item rows that count up from 0.
    EXPECT_EQ(window->hitTest(window->categoryRowRect(1).center()), CVPopupPrivatePopup::CategoryRow0 - 1);

    popup->setValue(8);
    // Value 8 is in C4, the last of five categories. With three rows shown, the column can move by
    // at most 5 - 3 = 2, which brings C2 to C4 into view.
    EXPECT_EQ(window->categoryOffset(), 2);
    EXPECT_TRUE(window->categoryUpShown());
    popup->setValue(1);
    EXPECT_EQ(window->categoryOffset(), 0);

    // A click on a category row jumps to its first value and stays open.
    click(window, window->categoryRowRect(2).center());
    // The offset is 0 again, so the third row is C2, and its first value is 2 * 2 = 4.
    EXPECT_EQ(popup->value(), 4);
    EXPECT_TRUE(popup->isPopupOpened());
    popup->popupClose();
}

TEST_F(ValueList, HoveringTheDownArrowScrollsWithOneUndoStep)
{
    bind(10, 2);
    popup->setPopupItems(5);
    CVPopupPrivatePopup* window = open(false);
    // Taken before the first step, to compare with the stripes after it.
    const QList<bool> stripes = [&] {
        QList<bool> s;
        for (int row = 0; row < window->visibleRows(); ++row)
            s.append(window->rowIsOdd(row));
        return s;
    }();
    hover(window, window->itemDownArea().center());
    EXPECT_EQ(window->activeCode(), CVPopupPrivatePopup::ItemDown);
    EXPECT_EQ(window->autoScrollInterval(), 300);
    // Hovering only starts the timer. The first step comes after a longer wait of 300, and from
    // then on the interval is 100, so passing over the arrow briefly changes nothing.
    EXPECT_EQ(stored(), 2);

    tick(window, window->autoScrollTimerId());
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(window->autoScrollInterval(), 100);
    ASSERT_EQ(memory->buffers.size(), 1u);
    // Each step flips every row's stripe, so stripes travel with the items.
    for (int row = 0; row < window->visibleRows(); ++row)
        EXPECT_NE(window->rowIsOdd(row), stripes.at(row)) << row;

    // The record holds the value before the step.
    QBuffer& record = *memory->buffers.front();
    record.open(QIODevice::ReadOnly);
    QDataStream in(&record);
    TParamInfoReader first(&in);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.value(), 2);

    // Six more ticks take the value from 3 to 9, the top of the range, without adding undo
    // records: a whole scroll run is undone in one step.
    for (int v = 4; v <= 9; ++v) {
        tick(window, window->autoScrollTimerId());
        EXPECT_EQ(stored(), v);
    }
    EXPECT_FALSE(window->itemDownShown());
    // An arrow that isn't shown no longer reacts, although its area can still be asked for.
    EXPECT_EQ(window->hitTest(window->itemDownArea().center()), CVPopupPrivatePopup::Nothing);
    // Only the first step of the run was recorded.
    EXPECT_EQ(memory->buffers.size(), 1u);
    popup->popupClose();
    // Closing must stop the timer, or a hidden list would go on changing the parameter.
    EXPECT_EQ(window->autoScrollTimerId(), 0);
}

TEST_F(ValueList, AStepThatChangesNothingRecordsNothing)
{
    bind(10, 9);
    // Without looping, 0 is a real end. With it, the step from 0 would wrap to 9 and count as a
    // change.
    popup->setLoop(false);
    CVPopupPrivatePopup* window = open(false);
    hover(window, window->itemUpArea().center());
    ASSERT_EQ(window->activeCode(), CVPopupPrivatePopup::ItemUp);
    // Changes the value behind the running timer, so the scroll run was started validly but has
    // nowhere left to go when the tick arrives.
    write(kVoice, 0);
    // The top was reached meanwhile: the run stops without an undo step.
    tick(window, window->autoScrollTimerId());
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(memory->buffers.empty());
    EXPECT_EQ(window->activeCode(), CVPopupPrivatePopup::Nothing);
    popup->popupClose();
}

TEST_F(ValueList, EscapeInTheOpenListRestoresEveryParameterOfTheOpening)
{
    // Both extra parameters have to be in the store before bind(), which turns the address list
    // into one notifier for each.
    addList(5, kUndoA, 1);
    addList(5, kUndoB, 2);
    popup->setUndoNamedAddressList(QStringLiteral("FEkPart/kVoice21;FEkPart/kVoice22"));
    bind(20, 4);
    ASSERT_EQ(popup->undoNotifiers().size(), 2);
    CVPopupPrivatePopup* window = open();
    // Opening saves the popup's own value and those of the two listed parameters, 4, 1 and 2.
    // Escape goes back to this snapshot, not to the value before the last step.
    EXPECT_EQ(popup->savedValues().size(), 3);
    window->stepNext();
    window->stepNext();
    // The Up key raises the value, from 6 to 7 here, whereas the up arrow of the list goes towards
    // lower values.
    key(window, Qt::Key_Up);
    write(kUndoA, 3);
    write(kUndoB, 0);
    ASSERT_EQ(stored(), 7);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(popup->isPopupOpened());
    EXPECT_EQ(stored(), 4);
    EXPECT_EQ(stored(kUndoA), 1);
    EXPECT_EQ(stored(kUndoB), 2);

    // Nothing is left to restore afterwards.
    write(kVoice, 9);
    // Empties the write log after the test's own write, so that anything found below was written
    // by Escape.
    memory->clearWrites();
    key(popup, Qt::Key_Escape);
    EXPECT_TRUE(memory->writes().isEmpty());
    EXPECT_EQ(stored(), 9);
}

TEST_F(ValueList, AfterASelectionEscapeInTheClosedPopupWritesNothing)
{
    addList(5, kUndoA, 1);
    popup->setUndoNamedAddressList(QStringLiteral("FEkPart/kVoice21"));
    bind(20, 4);
    CVPopupPrivatePopup* window = open();
    write(kUndoA, 3);
    // Row 8 is two below the current row, so the value becomes 4 + 2 = 6. Selecting also drops the
    // saved values, which makes the change to the other parameter final.
    click(window, window->rowRect(8).center());
    ASSERT_FALSE(popup->isPopupOpened());
    ASSERT_EQ(stored(), 6);
    EXPECT_TRUE(popup->savedValues().isEmpty());
    memory->clearWrites();
    key(popup, Qt::Key_Escape);
    popup->selectCancel();
    EXPECT_TRUE(memory->writes().isEmpty());
    EXPECT_EQ(stored(), 6);
    EXPECT_EQ(stored(kUndoA), 3);

    // Return in the open list chooses the value: it stays as well.
    window = open();
    // Created after the click above, so it counts only the selection made with Return.
    QSignalSpy chosen(popup, &CVPopup::selected);
    key(window, Qt::Key_Up);
    key(window, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().at(0).toInt(), 7);
    popup->popupClose();
    key(popup, Qt::Key_Escape);
    EXPECT_EQ(stored(), 7);
}

TEST_F(ValueList, ACopyWritesTheParameterAndItsUndoListRecords)
{
    addList(5, kUndoA, 3);
    popup->setUndoNamedAddressList(QStringLiteral("FEkPart/kVoice21"));
    bind(20, 4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    popup->copyParameters(out, 0);
    // Closing and opening again puts the read position back at the start of the buffer.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    // Each reader takes its record from the stream when it is constructed, so the order of these
    // two declarations is the order of the data: the popup's own parameter first, then its undo
    // list.
    TParamInfoReader own(&in);
    TParamInfoReader undo(&in);
    ASSERT_TRUE(own.isValid());
    ASSERT_TRUE(undo.isValid());
    EXPECT_EQ(own.value(), 4);
    EXPECT_EQ(undo.value(), 3);
}

TEST_F(ValueList, AShortListAfterALongOneHasNoArrows)
{
    popup->setLabels(names(QStringLiteral("x"), 20).join(QLatin1Char(';')));
    CVPopupPrivatePopup* window = open();
    ASSERT_TRUE(window->itemDownArea().isValid());
    popup->popupClose();
    popup->setLabels(QStringLiteral("a;b;c"));
    window = open();
    // The window is used again for the second opening, so the arrow areas of the long list have to
    // be cleared and not just left undrawn. Otherwise a point below the rows would still hit an
    // arrow.
    EXPECT_FALSE(window->itemUpArea().isValid());
    EXPECT_FALSE(window->itemDownArea().isValid());
    EXPECT_EQ(window->hitTest(QPoint(window->itemArea().center().x(), window->itemArea().bottom() + 5)),
              CVPopupPrivatePopup::Nothing);
    // Three values in thirteen rows: only rows 6 to 8 are drawn.
    EXPECT_EQ(window->firstDrawnRow(), 6);
    EXPECT_EQ(window->lastDrawnRow(), 8);
    popup->popupClose();
}

TEST_F(ValueList, OddSettingsAndEmptyListsNeverIndexOutOfRange)
{
    struct Case {
        const char* what;
        int popupItems;
        QRect selectRect;
        int spacer;
        QString labels;
    };
    // Zero and negative row counts have to be raised to at least one row. The empty select area
    // matters because rows take their size from it: with a spacer of 0 as well, the distance
    // between rows is 0, which no code may divide by.
    const Case cases[] = {
        {"no rows", 0, QRect(0, 0, 150, 20), 1, QStringLiteral("a;b;c")},
        {"negative rows", -4, QRect(0, 0, 150, 20), 1, QStringLiteral("a;b;c")},
        {"empty select area", 13, QRect(), 0, QStringLiteral("a;b;c")},
        {"one empty label", 13, QRect(0, 0, 150, 20), 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popup->setPopupItems(c.popupItems);
        popup->setSelectRect(c.selectRect);
        popup->setPopupItemVSpacer(c.spacer);
        popup->setLabels(c.labels);
        CVPopupPrivatePopup* window = open();
        EXPECT_GE(window->visibleRows(), 1);
        // The results are not compared. Going down the whole height in small steps checks that no
        // point leads to an index outside the list.
        for (int y = 0; y < window->height(); y += 3)
            window->hitTest(QPoint(window->width() / 2, y));
        window->flushErasePixmap(true);
        click(window, window->itemArea().center());
        // The click may have selected a value and closed the list already, so closing has to work
        // on a closed list too.
        popup->popupClose();
    }
    // An empty item list and a current index outside the items.
    popup->setSelectRect(QRect(0, 0, 150, 20));
    popup->setPopupItems(13);
    CVPopupPrivatePopup* window = open();
    // Calls the window directly, past the popup, to give it an item list and an index that don't
    // fit together.
    window->openList({}, 0, popup->spin(), false, true);
    // With no items, the last row is -1, so a loop over the drawn rows runs zero times. Stepping
    // and redrawing must cope with this state as well.
    EXPECT_EQ(window->lastDrawnRow(), -1);
    window->stepNext();
    window->stepPrevious();
    window->flushErasePixmap(true);
    // Index 7 lies beyond the two items, and the index set below is negative. Asking each row for
    // its text covers both ends of the calculation from row to item.
    window->openList({"a", "b"}, 7, popup->spin(), false, true);
    for (int row = 0; row < window->visibleRows(); ++row)
        (void)window->rowText(row);
    window->setCurrentIndex(-3);
    window->flushErasePixmap(true);
    popup->popupClose();
}

TEST_F(ValueList, TheWheelStepsTheListAndLightsTheArrowForAMoment)
{
    bind(20, 10);
    CVPopupPrivatePopup* window = open(false);
    // Over a plain row and not over an arrow, so the arrow can only be lit by the wheel itself.
    const QPoint at = window->rowRect(3).center();
    // Preference 0: the wheel turned towards the user goes on to the next value.
    QWheelEvent down(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &down);
    EXPECT_EQ(stored(), 11);
    EXPECT_EQ(window->activeCode(), CVPopupPrivatePopup::ItemDown);
    // The lit arrow is put out by a timer of its own, separate from the one for automatic
    // scrolling, so a wheel step lights the arrow without starting a scroll run.
    tick(window, window->highlightTimerId());
    EXPECT_EQ(window->activeCode(), CVPopupPrivatePopup::Nothing);
    // Changed while the list is open, so the direction has to be read for each wheel event and not
    // once on opening.
    memory->MAPI_prefs()->setValue(kStepDirectionPreference, 1);
    QCoreApplication::sendEvent(window, &down);
    EXPECT_EQ(stored(), 10);
    popup->popupClose();
}

} // namespace
