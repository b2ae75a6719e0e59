/*
 * Checks CExpress items, which are drawn in the course of their parent widget's paint and answer
 * geometry, stacking and visibility calls much as a widget does. The fixture shows a white page; a
 * test puts items on it, grabs the page as an image and probes single pixels to see what was drawn
 * and what lies on top. Where the rendering itself matters, the tests read the item's
 * doubleBufferPixmap and compare images, or cache keys to see whether it was rendered again. Items
 * on the stack go before the page does, and those made with new belong to their parent.
 */
#include "PropertyTable.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace WidgetTesting;

namespace {

// A shown page of 100 x 60 that paints itself white.
class WhitePage : public QWidget {
public:
    // WA_OpaquePaintEvent promises Qt that the paint event covers every pixel, so paintEvent has
    // to fill the whole rect; Qt erases nothing beforehand.
    WhitePage()
    {
        resize(100, 60);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Counts paint events, so that a test can reset it and see how many passes one grab takes.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

class Express : public testing::Test {
protected:
    // The page is exposed before a test body runs, so first-show events do not fall into the
    // middle of a test. EXPECT is used because googletest's fatal assertions cannot be used in a
    // constructor.
    Express()
    {
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    // Grabbing paints the page anew with its items, so changes show without waiting for the event
    // loop. Probed pixels match widget coordinates at a device pixel ratio of 1.
    QImage shot() { return page.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    WhitePage page;
};

TEST_F(Express, PropertiesAndSizes)
{
    CExpress item(&page);
    expectProperties(item, {
                               {"backgroundColor", "QColor", true, nullptr, QColor(1, 2, 3)},
                               {"foregroundColor", "QColor", true, nullptr, QColor(4, 5, 6)},
                               {"backgroundPixmap", "QPixmap", true, nullptr, QVariant()},
                               {"text", "QString", true, nullptr, QStringLiteral("Cutoff")},
                               {"alignment", "QFlags<Qt::AlignmentFlag>", true, nullptr, QVariant()},
                               {"trim", "bool", true, nullptr, true},
                               {"trimLabel", "QString", true, nullptr, QStringLiteral("..")},
                           });
    // indexOfSlot gives -1 for an unknown signature, so these names must stay callable by string
    // through the meta object.
    for (const char* slot : {"update()", "repaint()", "show()", "hide()", "raise()", "lower()"})
        EXPECT_GE(item.metaObject()->indexOfSlot(slot), 0) << slot;
    EXPECT_EQ(item.sizeHint(), QSize(200, 50));
    EXPECT_EQ(item.minimumSizeHint(), QSize(0, 0));
    EXPECT_EQ(item.alignment(), Qt::AlignCenter);
}

TEST_F(Express, WithoutGeometryNeverDrawnAndGeometryReadsLikeAWidget)
{
    CExpress item(&page);
    item.setBackgroundColor(Qt::red);
    // A new item has an empty geometry, so even with a background colour it leaves the page white.
    EXPECT_TRUE(item.geometry().isEmpty());
    EXPECT_EQ(shot().pixelColor(0, 0), QColor(Qt::white));
    item.setGeometry(10, 20, 30, 5);
    // QRect corners are inclusive: 30 wide from x 10 ends at 39, and 5 high from y 20 ends at 24.
    EXPECT_EQ(item.geometry(), QRect(QPoint(10, 20), QPoint(39, 24)));
    EXPECT_EQ(item.width(), 30);
    EXPECT_EQ(item.rect(), QRect(0, 0, 30, 5));
    item.move(12, 22);
    EXPECT_EQ(item.size(), QSize(30, 5));
    item.resize(8, 4);
    EXPECT_EQ(item.pos(), QPoint(12, 22));
    // After the move and the resize the item covers x 12 to 19 and y 22 to 25, so x 20 is the
    // first column outside it.
    EXPECT_EQ(shot().pixelColor(12, 22), QColor(Qt::red));
    EXPECT_EQ(shot().pixelColor(20, 22), QColor(Qt::white));
}

TEST_F(Express, ATextSetWhileHiddenAppearsWhenShown)
{
    CExpress item(&page);
    item.setGeometry(0, 0, 100, 60);
    item.setForegroundColor(Qt::black);
    item.hide();
    EXPECT_TRUE(item.isHidden());
    // Full blocks fill their cells, so the text leaves plenty of dark pixels whatever the font.
    item.setText(QStringLiteral("████"));
    auto darkPixels = [&] {
        const QImage image = shot();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).value() < 100;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    item.show();
    EXPECT_GT(darkPixels(), 0);
    item.setForegroundColor(QColor());
    EXPECT_EQ(darkPixels(), 0) << "an invalid foreground shows no text";
}

TEST_F(Express, TheItemRaisedLastIsOnTopAndLowerPutsOneUnder)
{
    auto* red = new CExpress(&page);
    auto* blue = new CExpress(&page);
    // The squares overlap from 10 to 19 both ways, so pixel (15, 15) shows whichever is on top.
    red->setGeometry(0, 0, 20, 20);
    red->setBackgroundColor(Qt::red);
    blue->setGeometry(10, 10, 20, 20);
    blue->setBackgroundColor(Qt::blue);
    EXPECT_EQ(shot().pixelColor(15, 15), QColor(Qt::blue)) << "the later child draws last";
    red->raise();
    EXPECT_EQ(shot().pixelColor(15, 15), QColor(Qt::red));
    red->lower();
    EXPECT_EQ(shot().pixelColor(15, 15), QColor(Qt::blue));
    blue->lower();
    EXPECT_EQ(shot().pixelColor(15, 15), QColor(Qt::red));
    // Restacking must leave the parent as it was.
    EXPECT_EQ(red->parentWidget(), &page);
    EXPECT_EQ(blue->parent(), &page);
}

TEST_F(Express, TrimEndsWithTheLabel)
{
    CExpress item(&page);
    item.setGeometry(0, 0, 40, 20);
    item.setForegroundColor(Qt::black);
    item.setTrim(true);
    item.setTrimLabel(QStringLiteral("~"));
    item.setText(QStringLiteral("A very long voice name"));
    // What the item draws is the trimmed text.
    QImage trimmedOnly(40, 20, QImage::Format_ARGB32);
    trimmedOnly.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&trimmedOnly);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        painter.setFont(page.font());
        const QString expected =
            NS_Utilities::trimText(&page, page.font(), item.text(), 40, QStringLiteral("~"), Qt::AlignRight);
        // Makes sure the name really is too long for 40 pixels; otherwise the comparison would say
        // nothing about trimming.
        EXPECT_TRUE(expected.endsWith(QStringLiteral("~")));
        painter.drawText(QRect(0, 0, 40, 20), Qt::AlignCenter, expected);
    }
    // Both sides are brought to one format, because QImage's comparison treats images of different
    // formats as unequal.
    EXPECT_EQ(item.doubleBufferPixmap().toImage().convertToFormat(QImage::Format_ARGB32), trimmedOnly);
}

TEST_F(Express, AParentFontChangeReRendersItemsWithoutAFontOfTheirOwn)
{
    CExpress inherits(&page);
    CExpress own(&page);
    inherits.setGeometry(0, 0, 100, 30);
    own.setGeometry(0, 30, 100, 30);
    for (CExpress* item : {&inherits, &own}) {
        item->setForegroundColor(Qt::black);
        item->setText(QStringLiteral("Ag"));
    }
    // A font set on the item itself cuts it off from later changes of the page's font.
    own.setFont(QFont(QStringLiteral("DejaVu Sans"), 6));
    // Paints once so that both cache keys belong to finished renderings; without it the first
    // rendering could pass for a new one.
    shot();
    const qint64 inheritsBefore = inherits.doubleBufferPixmap().cacheKey();
    const qint64 ownBefore = own.doubleBufferPixmap().cacheKey();
    QFont bigger = page.font();
    bigger.setPixelSize(24);
    page.setFont(bigger);
    shot();
    // A pixmap's cache key changes when its contents are replaced or altered, so a new key means
    // the item was rendered again and an equal one that it was left alone.
    EXPECT_NE(inherits.doubleBufferPixmap().cacheKey(), inheritsBefore);
    EXPECT_EQ(inherits.font().pixelSize(), 24);
    EXPECT_EQ(own.doubleBufferPixmap().cacheKey(), ownBefore);
}

TEST_F(Express, OneParentPaintDrawsEveryItemInOnePass)
{
    for (int i = 0; i < 3; ++i) {
        auto* item = new CExpress(&page);
        item->setGeometry(i * 20, 0, 10, 10);
        item->setBackgroundColor(Qt::green);
    }
    // Showing the page has already painted it, so the count starts again here.
    page.paints = 0;
    const QImage image = shot();
    EXPECT_EQ(page.paints, 1) << "the page paints itself once for all items";
    // The items cover x 0 to 9, 20 to 29 and 40 to 49; the probes at 5, 25 and 45 are inside them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.pixelColor(i * 20 + 5, 5), QColor(Qt::green)) << i;
}

// Items that look alike share one rendering; one that differs from another
// in anything it draws renders its own. Each row changes one thing of an
// item made like the first.
TEST_F(Express, AlikeItemsShareARenderingAndEachDifferenceDrawsItsOwn)
{
    // Builds a fresh item, applies the one change and returns its rendering without painting the
    // page. The item is destroyed on return, so no two of them overlap on the page.
    const auto make = [&](const std::function<void(CExpress&)>& change) {
        auto item = std::make_unique<CExpress>(&page);
        item->setGeometry(0, 0, 60, 20);
        item->setForegroundColor(Qt::black);
        item->setText(QStringLiteral("Cutoff"));
        change(*item);
        return item->doubleBufferPixmap().toImage();
    };
    QPixmap spot(60, 20);
    spot.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the pixmap is complete before an item
    // takes it.
    QPainter(&spot).fillRect(0, 0, 5, 5, Qt::green);
    QFont bigger = page.font();
    bigger.setPixelSize(15);
    const QImage plain = make([](CExpress&) {});
    EXPECT_EQ(make([](CExpress&) {}), plain) << "an item made alike renders alike";
    const struct {
        const char* what;
        std::function<void(CExpress&)> change;
    } rows[] = {
        {"another text", [](CExpress& e) { e.setText(QStringLiteral("Cutofg")); }},
        {"another text colour", [](CExpress& e) { e.setForegroundColor(Qt::red); }},
        {"a background colour", [](CExpress& e) { e.setBackgroundColor(Qt::yellow); }},
        {"a background picture", [&](CExpress& e) { e.setBackgroundPixmap(spot); }},
        {"another alignment", [](CExpress& e) { e.setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }},
        {"a font of its own", [&](CExpress& e) { e.setFont(bigger); }},
        {"trimmed to its width",
         [](CExpress& e) {
             // The text changes along with the trimming, because the plain one might fit the width
             // and look the same trimmed; the label gets its own check below.
             e.setText(QStringLiteral("A very long voice name"));
             e.setTrim(true);
             e.setTrimLabel(QStringLiteral("~"));
         }},
        {"another size", [](CExpress& e) { e.setGeometry(0, 0, 61, 20); }},
    };
    for (const auto& row : rows)
        EXPECT_NE(make(row.change), plain) << row.what;
    // The trim label is part of a trimmed look.
    const auto trimmed = [](const QString& label) {
        // The label is captured by value, since the returned function outlives the call it was
        // passed to.
        return [label](CExpress& e) {
            e.setText(QStringLiteral("A very long voice name"));
            e.setTrim(true);
            e.setTrimLabel(label);
        };
    };
    EXPECT_NE(make(trimmed(QStringLiteral("~"))), make(trimmed(QStringLiteral(".."))));
}

// Lowering a group together stacks the items as lowering each in turn
// does: the last one lowest, the parent's other items above them as they
// stood.
TEST_F(Express, ItemsLoweredTogetherStackAsLoweredOneByOne)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    // Builds the same five items on a page of its own each time, so that the two ways of lowering
    // start from the same order.
    const auto stack = [&](bool together) {
        WhitePage other;
        other.show();
        // Not fatal, since this lambda returns a list and a fatal assertion needs a void function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
        QList<CExpress*> items;
        for (const QColor& colour : colours) {
            auto* item = new CExpress(&other);
            // Each covers the pixels of the ones before it and one more.
            item->setGeometry(0, 0, 10 * (5 - int(items.size())), 10);
            item->setBackgroundColor(colour);
            items.append(item);
        }
        // Yellow goes to the bottom first, then green under it, then red under both.
        const QList<CExpress*> lowered{items.at(3), items.at(1), items.at(0)};
        if (together) {
            CExpress::lowerTogether(lowered);
        } else {
            for (CExpress* item : lowered)
                item->lower();
        }
        QList<QColor> seen;
        const QImage image = other.grab().toImage();
        // Samples the middle of each strip, at x 5, 15, 25, 35 and 45.
        for (int x = 5; x < 50; x += 10)
            seen.append(image.pixelColor(x, 5));
        return seen;
    };
    // Red lowest, then green and yellow, under blue and cyan.
    const QList<QColor> expected{Qt::cyan, Qt::blue, Qt::blue, Qt::green, Qt::red};
    EXPECT_EQ(stack(false), expected);
    EXPECT_EQ(stack(true), expected);
}

TEST_F(Express, AnItemWhoseParentDiedFirstTouchesNothing)
{
    auto parent = std::make_unique<QWidget>();
    auto* item = new CExpress(parent.get());
    // Without a QObject parent the item is not deleted along with the widget, so the test has to
    // delete it at the end.
    item->QObject::setParent(nullptr); // kept alive beyond its widget
    parent.reset();
    EXPECT_EQ(item->parentWidget(), nullptr);
    item->setText(QStringLiteral("x"));
    item->setGeometry(0, 0, 5, 5);
    item->show();
    item->raise();
    item->lower();
    item->update();
    item->repaint();
    // Even after show() the item counts as not visible, as there is no widget to show it on.
    EXPECT_FALSE(item->isVisible());
    delete item;
}

TEST_F(Express, TheHueTurnsTheRenderedItem)
{
    CExpress item(&page);
    item.setGeometry(0, 0, 10, 10);
    item.setBackgroundColor(QColor(255, 0, 0));
    item.setColorConversionHue(120);
    // Red has hue 0, and turned by 120 degrees it becomes pure green.
    EXPECT_EQ(shot().pixelColor(5, 5), QColor(0, 255, 0));
}

// A new hue turns the item as last drawn; what changed since is drawn too.
TEST_F(Express, ANewHueShowsWhatChangedBeforeIt)
{
    CExpress item(&page);
    item.setGeometry(0, 0, 60, 30);
    item.setBackgroundColor(QColor(255, 0, 0));
    item.setColorConversionHue(120);
    EXPECT_EQ(shot().pixelColor(5, 5), QColor(0, 255, 0));
    item.setBackgroundColor(QColor(0, 0, 255));
    item.setColorConversionHue(240);
    // Blue has hue 240, and 240 + 240 = 480 wraps round to 120, green. Had the old red been turned
    // instead, the result would be blue.
    EXPECT_EQ(shot().pixelColor(5, 5), QColor(0, 255, 0)) << "blue turned by 240";

    // The page's font changed between two hues: the text is drawn in it
    // by the new hue, before any paint could notice the font.
    item.setForegroundColor(Qt::black);
    item.setText(QStringLiteral("Ag"));
    // Renders the item with the old font first, so that a stale rendering exists for the next hue
    // to replace.
    shot();
    QFont bigger = page.font();
    bigger.setPixelSize(22);
    WhitePage other;
    other.setFont(bigger);
    // The reference: an item with the same look whose page had the bigger font from the start.
    CExpress fresh(&other);
    fresh.setGeometry(0, 0, 60, 30);
    fresh.setBackgroundColor(QColor(0, 0, 255));
    fresh.setForegroundColor(Qt::black);
    fresh.setText(QStringLiteral("Ag"));
    fresh.setColorConversionHue(120);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.grab();
    // No paint may come between this and the new hue, or the paint could refresh the text and hide
    // what is being tested.
    page.setFont(bigger);
    item.setColorConversionHue(120);
    EXPECT_EQ(item.doubleBufferPixmap().toImage(), fresh.doubleBufferPixmap().toImage());
}

} // namespace

// The display map's "~" (U+FB01) is the instrument's degree sign and the
// cut mark (U+FB02) a mark: drawing shows them so, the text keeps them.
TEST_F(Express, TheDegreeLigatureDrawsAsADegreeSignAndTheCutMarkAsAMark)
{
    // Draws through draw() straight onto an image and leaves the page out of it. Aligning left
    // keeps the leading characters in place whatever follows them.
    const auto picture = [&](const QString& text) {
        CExpress item(&page);
        item.setGeometry(0, 0, 60, 14);
        item.setForegroundColor(Qt::black);
        item.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item.setText(text);
        EXPECT_EQ(item.text(), text);
        QImage image(60, 14, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        item.draw(&painter);
        painter.end();
        return image;
    };
    const QString phase = QStringLiteral("0") + QChar(0xFB01);
    EXPECT_EQ(picture(phase), picture(QStringLiteral("0") + QChar(0x00B0)));
    // The ligature characters decompose to fi and fl, so falling back to plain letters is ruled
    // out as well.
    EXPECT_NE(picture(phase), picture(QStringLiteral("0fi")));
    const QString cut = QStringLiteral("Cut") + QChar(0xFB02);
    EXPECT_EQ(picture(cut), picture(QStringLiteral("Cut") + QChar(0x2026)));
    EXPECT_NE(picture(cut), picture(QStringLiteral("Cutfl")));
    // The mapping is a function of its own and leaves ordinary text unchanged.
    EXPECT_EQ(NS_Utilities::drawnText(phase), QStringLiteral("0") + QChar(0x00B0));
    EXPECT_EQ(NS_Utilities::drawnText(QStringLiteral("plain")), QStringLiteral("plain"));
}
