/*
 * Tests how widgets are bound to memory addresses by name and how values then travel both ways. A
 * widget gets its named address, bindWidgetTree resolves it for a part and delivers the stored
 * value, and later changes arrive directly or through a posted call. The checks compare what the
 * widget shows with what the memory stores and with its list of writes, which tests clear when
 * earlier writes would blur the count.
 */
#include "MemoryFixture.h"
#include "TestWidget.h"

#include <QBuffer>
#include <QDataStream>
#include <QObject>
#include <QThread>

#include <thread>

namespace {

class Binding : public MemoryFixture {
protected:
    // A page holding one widget, bound to part `part`.
    TestWidget* bind(QObject& page, const QString& name, int part)
    {
        // The page owns the widget, so the returned pointer is good only while the page lives. The
        // name must be set before bindWidgetTree, which looks it up.
        auto* widget = new TestWidget(&page);
        widget->setNamedAddress(name);
        memory().bindWidgetTree(&page, part, -1, -1);
        return widget;
    }
};

} // namespace

TEST_F(Binding, AValueDeliveredAtBindingOrRebindingIsShownAndNeverWrittenBack)
{
    // Part 5 gets 20 while part 3 keeps the default 100, so the rebinding below has a visibly
    // different value to deliver.
    write(kPartBlock, kVolume, 5, 20);
    memory().clearWrites();
    QObject page;
    TestWidget* widget = bind(page, QStringLiteral("FEkPart/kVolume"), 3);
    EXPECT_TRUE(widget->isAddressBound());
    EXPECT_EQ(widget->shown, 100);
    EXPECT_EQ(widget->silentCount(), 0) << "the counter is back down after the binding";

    memory().bindWidgetTree(&page, 5, -1, -1);
    EXPECT_EQ(widget->channel, 5);
    EXPECT_EQ(widget->shown, 20);
    EXPECT_TRUE(memory().writes().isEmpty());
    EXPECT_EQ(static_cast<TMemProxy*>(widget->qt_metacast("TMemProxy")), static_cast<TMemProxy*>(widget));
}

TEST_F(Binding, AChangeOnAnotherThreadWaitsForThePostedCallAndShowsTheValueThen)
{
    QObject page;
    TestWidget* widget = bind(page, QStringLiteral("FEkPart/kVolume"), 3);
    const int showsBefore = widget->shows;
    // Joining before any event is processed leaves both changes waiting together, which is what
    // lets them share one posted call.
    std::thread([&] {
        write(kPartBlock, kVolume, 3, 50);
        write(kPartBlock, kVolume, 3, 60);
    }).join();
    EXPECT_EQ(widget->shown, 100) << "untouched until the posted call arrives";
    ASSERT_TRUE(processUntil([&] { return widget->shown == 60; }));
    // Gives a surplus second call the chance to arrive before the shows are counted.
    drain();
    EXPECT_EQ(widget->shows, showsBefore + 1) << "two changes, one posted call";
    EXPECT_EQ(widget->shownOn, QThread::currentThread());
    EXPECT_EQ(memory().writes().size(), 2);
}

TEST_F(Binding, AClampedWriteShowsTheClampedValue)
{
    QObject page;
    TestWidget* widget = bind(page, QStringLiteral("FEkPart/kVolume"), 2);
    memory().clearWrites();
    widget->userChange(300);
    EXPECT_EQ(widget->shown, 127);
    EXPECT_EQ(memory().writes(), (QList<TestIMemAPI::Write>{{kPartBlock, kVolume, 2, 127}}));
}

TEST_F(Binding, ResetsWriteTheDefaultOrTheAlternativeOne)
{
    QObject page;
    TestWidget* volume = bind(page, QStringLiteral("FEkPart/kVolume"), 1);
    auto* pan = new TestWidget(&page);
    pan->setNamedAddress(QStringLiteral("FEkPart/kPan"));
    memory().bindWidgetTree(&page, 1, -1, -1);
    // 10 is neither a default nor an alternative default, so each reset has to change the value to
    // pass.
    write(kPartBlock, kVolume, 1, 10);
    write(kPartBlock, kPan, 1, 10);

    volume->reset2defaults(0);
    EXPECT_EQ(volume->shown, 100);
    volume->reset2AltDefaults(0);
    EXPECT_EQ(volume->shown, 64);
    pan->reset2AltDefaults(0);
    EXPECT_EQ(pan->shown, 64) << "no alternative default: the default";
    EXPECT_EQ(stored(kPartBlock, kPan, 1), 64);
}

TEST_F(Binding, ACopyWritesOneRecordAndAPasteOnlyLandsOnIdenticalElements)
{
    QObject page;
    TestWidget* source = bind(page, QStringLiteral("FEkPart/kVolume"), 4);
    write(kPartBlock, kVolume, 4, 33);
    const int showsBefore = source->shows;
    memory().clearWrites();

    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        source->copyParameters(out, 0);
    }
    // Block 37 (0x25), channel 4, parameter 12 (0x0c), value 33 (0x21) in four bytes, then flag 0
    // for no extra.
    EXPECT_EQ(record.toHex(' '), QByteArray("00 25 00 04 00 0c 00 00 00 21 00"));
    EXPECT_EQ(source->shows, showsBefore) << "the copy leaves the widget as it was";
    EXPECT_TRUE(memory().writes().isEmpty());

    struct Case {
        const char* name;
        std::int16_t block;
        int expected;
    };
    // Both targets use parameter 12. Block 38 has the same element text, "Part", as the source and
    // takes 33; block 40 has "Other" and keeps its default 0.
    const Case cases[] = {
        {"FEkPartCopy/kVolume", kPartCopyBlock, 33},
        {"FEkOther/kVolume", kOtherBlock, 0},
    };
    for (const Case& c : cases) {
        QObject target;
        TestWidget* widget = bind(target, QString::fromLatin1(c.name), 4);
        // A new stream for each case starts again at the record's first byte.
        QDataStream in(record);
        widget->pasteParameters(in, 0);
        EXPECT_EQ(stored(c.block, kVolume, 4), c.expected) << c.name;
        EXPECT_EQ(widget->shown, c.expected) << c.name;
    }
}

TEST_F(Binding, AnEmptyOrUnknownNamedAddressLeavesTheWidgetUnbound)
{
    for (const char* name : {"", "FEkPart/kNoSuchParam"}) {
        QObject page;
        TestWidget* widget = bind(page, QString::fromLatin1(name), 3);
        EXPECT_FALSE(widget->isAddressBound()) << name;
        EXPECT_EQ(widget->shows, 0) << name;
    }
}

TEST_F(Binding, BindingWhileClosingDownChangesNothing)
{
    QObject page;
    TestWidget* widget = bind(page, QStringLiteral("FEkPart/kVolume"), 3);
    memory().MAPI_closingDown(true);
    // Part 7 is asked for, yet the widget stays on channel 3 and the call still answers 0.
    EXPECT_EQ(memory().bindWidgetTree(&page, 7, -1, -1), 0);
    EXPECT_EQ(widget->channel, 3);
}
