/*
 * Checks CPluralButtons, one widget that draws and handles a whole row of on/off buttons, each
 * tied to a switch in memory. The fixture lays out sixteen buttons with a two-frame image; bind()
 * ties them to the mute switches, adds a solo switch as undo address and clears the counters.
 * Tests then send mouse events or memory writes and compare the widget's states with the stored
 * ones. Changes coming from the memory reach the row through the event loop, so drain() has to run
 * before they are checked.
 */
#include "PropertyTable.h"
#include "WidgetMemory.h"

#include "widgets/CPluralButtons.h"

#include "platform/memapi/TParamInfo.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QTest>

using namespace WidgetTesting;

namespace {

constexpr std::int16_t kMuteBlock = 52;
constexpr std::int16_t kMuteSwitch = 3;
constexpr std::int16_t kSoloBlock = 53;
constexpr std::int16_t kSoloSwitch = 4;
// The mixer's row: 15 x 15 buttons, 27 pixels apart from (0, 8).
constexpr int kPitch = 27;

// Counts every write, also those that change nothing.
class CountingMemory : public InformingMemory {
public:
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override
    {
        // Counts before forwarding, and counts the test's own writes as well, which is why tests
        // reset it right before the action they measure.
        ++calls;
        return InformingMemory::MAPI_setIndParam(block, param, channel, value, dirtyFlags, postAction);
    }
    int calls = 0;
};

QString muteList()
{
    QStringList parts;
    // The two upper-case hex digits are the channel, so button 10 gets
    // "0AkPartMuteParam8/kMuteSwitch". stored() reads the same channels back in the same order.
    for (int i = 0; i < 16; ++i)
        parts << QString::number(i, 16).rightJustified(2, QLatin1Char('0')).toUpper() +
                     QStringLiteral("kPartMuteParam8/kMuteSwitch");
    return parts.join(QLatin1Char(';'));
}

class Plural : public ::testing::Test {
protected:
    Plural()
    {
        memory->addParameter({QStringLiteral("kPartMuteParam8/kMuteSwitch"),
                              kMuteBlock,
                              kMuteSwitch,
                              16,
                              0,
                              1,
                              0,
                              {},
                              {},
                              QStringLiteral("Mute")});
        memory->addParameter({QStringLiteral("kPartSoloParam8/kSoloSwitch"),
                              kSoloBlock,
                              kSoloSwitch,
                              16,
                              0,
                              1,
                              0,
                              {},
                              {},
                              QStringLiteral("Solo")});
        // Two frames of 15 x 15, one above the other: grey for off, yellow for on. Tests tell a
        // button's state by the colour in its middle.
        QImage image(15, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkGray);
        for (int y = 15; y < 30; ++y)
            for (int x = 0; x < 15; ++x)
                image.setPixelColor(x, y, Qt::yellow);
        row = new CPluralButtons(&page);
        row->setButtonCount(16);
        row->setButtonImage(QPixmap::fromImage(image));
        row->setSubImages(2);
        row->setStartButtonPoint(QPoint(0, 8));
        // This call lays out the buttons from the count, image, frames and start point, so it
        // comes after them, and just once because a repeat appends a second set. In a vertical row
        // the value is the gap: 15 + 12 gives the pitch of 27.
        row->setButtonInterval(12);
        row->resize(15, 8 + 16 * kPitch);
    }
    void bind()
    {
        row->setNamedAddress(muteList());
        row->setUndoNamedAddressList(QStringLiteral("00kPartSoloParam8/kSoloSwitch"));
        memory->bindWidgetTree(&page, 0, -1, -1);
        page.show();
        // Binding causes traffic of its own; it is let through first and the counters are cleared
        // afterwards, so a test starts from zero.
        drain();
        memory->clearWrites();
        memory->calls = 0;
    }
    static void drain()
    {
        // Several rounds, because handling one event may post another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The default dy hits the middle of a button: at(5) is y = 8 + 135 + 7 = 150, within 143 to
    // 157. Other values aim outside: at(0, -4) is y 4, above the first button, and at(15, 200) is
    // y 613, below the row's 440 pixels.
    static QPoint at(int button, int dy = 7) { return QPoint(7, 8 + button * kPitch + dy); }
    void mouse(QEvent::Type type, QPoint pos)
    {
        QMouseEvent event(type, pos, row->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Sent straight to the row, so positions outside its area arrive too.
        QCoreApplication::sendEvent(row, &event);
    }
    QList<bool> stored() const
    {
        QList<bool> states;
        for (std::int16_t i = 0; i < 16; ++i)
            states << (memory->MAPI_getIndParam(kMuteBlock, kMuteSwitch, i) != 0);
        return states;
    }
    static QList<bool> onFrom(std::initializer_list<int> on)
    {
        QList<bool> states(16, false);
        for (int i : on)
            states[i] = true;
        return states;
    }

    // Declared before the page, so it outlives the row that is deleted with the page.
    std::unique_ptr<CountingMemory> memory = std::make_unique<CountingMemory>();
    QWidget page;
    CPluralButtons* row = nullptr;
};

TEST_F(Plural, TheRowCarriesItsDesignerProperties)
{
    CPluralButtons plain;
    expectBoundWidgetFace(plain);
    expectProperties(plain, {
                                {"undoNamedAddressList", "QString", true, "setUndoNamedAddressList(QString)",
                                 QStringLiteral("00kA/kB")},
                                {"buttonCount", "int", true, nullptr, 4},
                                {"subImages", "int", true, nullptr, 2},
                                {"buttonInterval", "int", true, nullptr, 12},
                                {"buttonImage", "QPixmap", true, nullptr, {}},
                                {"startButtonPoint", "QPoint", true, nullptr, QPoint(0, 8)},
                                {"vertical", "bool", true, nullptr, false},
                            });
    EXPECT_GE(plain.metaObject()->indexOfSlot("valueChange()"), 0);
    EXPECT_GE(plain.metaObject()->indexOfSignal("onOffChanged()"), 0);
    EXPECT_TRUE(plain.hasMouseTracking());
}

TEST_F(Plural, LayoutFollowsTheImageAndIsAppendedByASecondCall)
{
    ASSERT_EQ(row->buttonRects().size(), 16);
    EXPECT_EQ(row->buttonRects()[1], QRect(0, 8 + kPitch, 15, 15));
    EXPECT_EQ(row->imageIndex(0), 0);
    // The same interval again does not replace the layout: sixteen more rectangles and states
    // follow the first sixteen.
    row->setButtonInterval(12);
    EXPECT_EQ(row->buttonRects().size(), 32);
    EXPECT_EQ(row->getBoolArray().size(), 32);

    CPluralButtons across;
    across.setButtonCount(3);
    across.setButtonImage(QPixmap(15, 45));
    across.setSubImages(3);
    across.setVertical(false);
    across.setStartButtonPoint(QPoint(4, 2));
    across.setButtonInterval(20);
    // Across, the interval includes the button: 4 + 2 * 20 = 44. The vertical row above adds the
    // button's 15 pixels to its interval.
    EXPECT_EQ(across.buttonRects()[2], QRect(44, 2, 15, 15)) << "the interval is the whole step";
    across.setOn(true, 1);
    EXPECT_EQ(across.imageIndex(1), 2) << "odd rows: the last is on";
}

TEST_F(Plural, AClickInvertsOneButtonAndWritesEveryValue)
{
    bind();
    mouse(QEvent::MouseButtonPress, at(5));
    mouse(QEvent::MouseButtonRelease, at(5));
    EXPECT_EQ(row->getBoolArray(), onFrom({5}));
    EXPECT_EQ(stored(), onFrom({5}));
    // One button changed, yet the press and release together write all sixteen switches, one call
    // each.
    EXPECT_EQ(memory->calls, 16) << "every switch written";
    const QImage picture = row->grab().toImage();
    EXPECT_EQ(picture.pixelColor(at(5)), QColor(Qt::yellow)) << "the on row";
    EXPECT_EQ(picture.pixelColor(at(4)), QColor(Qt::darkGray)) << "the off row";

    memory->calls = 0;
    mouse(QEvent::MouseButtonPress, at(0, -4));
    mouse(QEvent::MouseButtonRelease, at(0, -4));
    EXPECT_EQ(memory->calls, 16) << "a press outside the buttons writes the states as they are";
    EXPECT_EQ(stored(), onFrom({5}));
}

TEST_F(Plural, ADragPaintsTheButtonsItCrossesWithoutGaps)
{
    bind();
    mouse(QEvent::MouseButtonPress, at(2));
    // A single move jumps from button 2 to 9; the six between them get no event of their own and
    // must be filled in.
    mouse(QEvent::MouseMove, at(9));
    EXPECT_EQ(stored(), onFrom({2, 3, 4, 5, 6, 7, 8, 9}));
    mouse(QEvent::MouseMove, at(15, 200));
    EXPECT_TRUE(stored()[15]) << "past the last button reaches it";
    mouse(QEvent::MouseButtonRelease, at(15, 200));

    // Button 1 was off, so the press turns it on, and the drag hands that state to the buttons it
    // crosses. If it inverted each of them instead, 2 to 6 would go off, being on from the first
    // drag.
    mouse(QEvent::MouseButtonPress, at(1));
    mouse(QEvent::MouseMove, at(6));
    mouse(QEvent::MouseButtonRelease, at(6));
    EXPECT_EQ(stored(), onFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})) << "1 went on and filled to 6";
}

TEST_F(Plural, OneSwitchChangedInMemoryRereadsEveryButtonOnce)
{
    bind();
    QSignalSpy changed(row, &CPluralButtons::onOffChanged);
    memory->MAPI_setIndParam(kMuteBlock, kMuteSwitch, 3, 1, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    // The row re-reads its states in the event loop; checked before this, it would still show the
    // old ones.
    drain();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row->getBoolArray(), onFrom({3}));
}

TEST_F(Plural, UnboundTheRowIsASetOfCheckBoxes)
{
    QSignalSpy changed(row, &CPluralButtons::onOffChanged);
    row->setOn(true, 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row->getBoolArray(), onFrom({3}));
    // There are buttons 0 to 15, so 16 and -1 are ignored and emit nothing.
    row->setOn(true, 16);
    row->setOn(true, -1);
    EXPECT_EQ(changed.count(), 1);
    row->setAllButtonOn(true);
    // Button 3 is already on and emits nothing; the other fifteen add to the one signal from
    // before.
    EXPECT_EQ(changed.count(), 16);
    EXPECT_EQ(memory->calls, 0);
}

TEST_F(Plural, ACopyHoldsTheValuesThenTheUndoAddresses)
{
    bind();
    row->setOn(true, 7);
    memory->MAPI_setIndParam(kSoloBlock, kSoloSwitch, 0, 1, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        row->copyParameters(out, 0);
    }
    QDataStream in(bytes);
    QList<std::tuple<int, int, int>> records;
    while (!in.atEnd()) {
        TParamInfoReader record(&in);
        // Leaves the test at a bad record, where the loop might otherwise keep reading without
        // reaching the end.
        ASSERT_TRUE(record.isValid());
        records.append({record.block(), record.index(), record.value()});
    }
    // Sixteen mute values followed by the single undo address.
    ASSERT_EQ(records.size(), 17);
    // The index in a record is the channel and not the parameter number: button 7 gives 7,
    // although its switch is parameter 3.
    EXPECT_EQ(records[7], std::make_tuple(int(kMuteBlock), 7, 1));
    EXPECT_EQ(records[16], std::make_tuple(int(kSoloBlock), 0, 1));
}

TEST_F(Plural, ASecondAddressListReplacesTheNotifiersAtOnce)
{
    bind();
    // The empty entry between the two semicolons is skipped and makes no notifier, so the count is
    // 2.
    row->setNamedAddress(QStringLiteral("00kPartMuteParam8/kMuteSwitch;;01kPartMuteParam8/kMuteSwitch"));
    EXPECT_EQ(row->valueNotifierCount(), 2);
    drain();
    // The sixteen replaced notifiers are waiting for deferred deletion, which processEvents() does
    // not carry out outside a running event loop. Without this call findChildren would still find
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(row->findChildren<CSimpleNotifier*>().size(), 3) << "two values and one undo";
    row->setUndoNamedAddressList(QString());
    EXPECT_EQ(row->undoNotifierCount(), 0);
}

} // namespace
