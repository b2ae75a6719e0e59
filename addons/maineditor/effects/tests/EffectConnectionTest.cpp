// The routing diagram: knob frames by value, the starting pans, outputs and
// switches by kind, the insertion wiring by kind, switch, connection and
// part, which slots draw in which kind, and the drum-key name's box. Each
// knob is read by the frame of its strip whose pixels show where it stands.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/EffectConnection.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using PageTesting::PageHarness;

class Diagram : public PageHarness {
protected:
    static QImage canvas(const EffectConnection& d) { return d.canvas().toImage(); }

    // The frame a knob drawn at `at` shows: the one of its strip (21 frames
    // stacked top to bottom) whose every opaque pixel the canvas shows
    // there; -1 when none does, -2 when more than one does. The pan knobs
    // use the centre strip, the others the left one.
    static int knobAt(const EffectConnection& d, QPoint at, bool centre = false)
    {
        const QImage strip =
            QImage(QStringLiteral(":/img/editor/") +
                   (centre ? QStringLiteral("hurv_efc_knb_center.png") : QStringLiteral("hurv_efc_knb_left.png")))
                .convertToFormat(QImage::Format_ARGB32);
        const QImage shown = canvas(d).convertToFormat(QImage::Format_ARGB32);
        if (strip.isNull())
            return -1;
        const int h = strip.height() / 21;
        int found = -1;
        for (int k = 0; k < 21; ++k) {
            bool fits = true;
            int opaque = 0;
            for (int y = 0; y < h && fits; ++y)
                for (int x = 0; x < strip.width() && fits; ++x) {
                    const QRgb source = strip.pixel(x, k * h + y);
                    if (qAlpha(source) != 255)
                        continue;
                    ++opaque;
                    fits = shown.pixel(at.x() + x, at.y() + y) == source;
                }
            if (fits && opaque > 0)
                found = found == -1 ? k : -2;
        }
        return found;
    }

    // The region at `at` is the base picture with `image` drawn over it.
    static bool showsSprite(const EffectConnection& d, const QString& image, QPoint at)
    {
        const QPixmap picture(QStringLiteral(":/img/editor/") + image);
        if (picture.isNull())
            return false;
        const QRect area(at, picture.size());
        QImage expected = d.basePicture().copy(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&expected);
            painter.drawPixmap(0, 0, picture);
        }
        return d.canvas().copy(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected;
    }

    // Every opaque pixel of the lower half of `image` shows at `at`.
    static bool showsLowerHalf(const EffectConnection& d, const QString& image, QPoint at)
    {
        const QImage strip = QImage(QStringLiteral(":/img/editor/") + image).convertToFormat(QImage::Format_ARGB32);
        const QImage shown = canvas(d).convertToFormat(QImage::Format_ARGB32);
        const int h = strip.height() / 2;
        int opaque = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < strip.width(); ++x) {
                const QRgb source = strip.pixel(x, h + y);
                if (qAlpha(source) != 255)
                    continue;
                ++opaque;
                if (shown.pixel(at + QPoint(x, y)) != source)
                    return false;
            }
        return opaque > 0;
    }

    void SetUp() override
    {
        PageHarness::SetUp();
        d = std::make_unique<EffectConnection>();
    }
    void TearDown() override
    {
        d.reset();
        PageHarness::TearDown();
    }

    std::unique_ptr<EffectConnection> d;
};

TEST_F(Diagram, AKnobShowsValueTimesTwentyOneOverOneHundredTwentyEightAndIgnoresValuesBeyond)
{
    EXPECT_EQ(d->size(), QSize(502, 94));
    d->setDisplayType(EffectConnection::KindNormal);
    const struct {
        int value;
        int frame;
    } cases[] = {{127, 20}, {64, 10}, {7, 1}, {6, 0}, {0, 0}, {100, 16}};
    for (const auto& c : cases) {
        d->setSendChorus(c.value);
        EXPECT_EQ(d->sendChorus(), c.value);
        EXPECT_EQ(knobAt(*d, {243, 34}), c.frame) << c.value;
        EXPECT_EQ(d->backgroundPixmap().cacheKey(), d->canvas().cacheKey());
    }
    const QImage before = canvas(*d);
    for (int beyond : {128, -1, 1000}) {
        d->setSendChorus(beyond);
        d->setChorusPan(beyond);
        d->setDrumKeySendReverb(beyond);
        EXPECT_EQ(d->sendChorus(), 100) << beyond;
        EXPECT_EQ(d->chorusPan(), 63) << beyond;
        EXPECT_EQ(d->drumKeySendReverb(), 0) << beyond;
    }
    EXPECT_EQ(canvas(*d), before);
}

TEST_F(Diagram, NothingIsDrawnBeforeAKindAndBothPansStartAtTheCentreFrame)
{
    d->setChorusReturn(90);
    EXPECT_TRUE(d->canvas().isNull());
    EXPECT_EQ(d->chorusReturn(), 90);
    d->setDisplayType(3);
    EXPECT_EQ(d->displayType(), EffectConnection::KindNone);
    EXPECT_TRUE(d->canvas().isNull());

    d->setDisplayType(EffectConnection::KindMulti);
    EXPECT_EQ(knobAt(*d, {387, 34}, true), 10);
    EXPECT_EQ(knobAt(*d, {387, 74}, true), 10);
    EXPECT_EQ(EffectConnection::knobFrame(63), EffectConnection::knobFrame(64));
    // The value stored before the kind is drawn with it.
    EXPECT_EQ(knobAt(*d, {363, 34}), EffectConnection::knobFrame(90));
    // The kind's overlay is part of its base picture.
    QImage composed = QImage(QStringLiteral(":/img/editor/hurv_bak_lcd_mul_com.png"))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&composed);
        painter.drawImage(28, 7, QImage(QStringLiteral(":/img/editor/hurv_efc_lcd_wire_5.png")));
    }
    EXPECT_EQ(d->basePicture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), composed);
    EXPECT_EQ(canvas(*d).copy(28, 7, 215, 80), d->basePicture().toImage().copy(28, 7, 215, 80));
}

TEST_F(Diagram, OutputsAndSwitchesAreStoredInEveryKindAndDrawnInTheirOwn)
{
    d->setDisplayType(EffectConnection::KindDrum);
    const QImage drum = canvas(*d);
    d->setElementOut(2, 3);
    d->setElementOut(2, -1);
    EXPECT_EQ(d->elementOut(2), 0);
    d->setElementOut3(1);
    EXPECT_EQ(d->elementOut(2), 1);
    d->setElementSw(2, true);
    d->setElementOut8(2);
    EXPECT_EQ(canvas(*d), drum); // kind 2 stores only
    // Elements outside the eight change nothing.
    d->setElementSw(8, true);
    d->setElementSw(-1, true);
    d->setElementOut(8, 1);
    d->setElementOut(-1, 1);
    for (int e = 0; e < 8; ++e)
        EXPECT_EQ(d->elementSw(e), e == 2) << e;
    EXPECT_EQ(canvas(*d), drum);

    d->setDisplayType(EffectConnection::KindNormal);
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_efc_arw_gre_on.png"), {32, 5 + 22}));
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_efc_arw_blu_off.png"), {32, 5 + 77}));
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_efc_arw_ore_off.png"), {32, 5}));
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_nsw_efc_lcd.png"), {5, 4 + 22}));
    d->setElementSw(2, false);
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_efc_arw_gre_off.png"), {32, 5 + 22}));

    // The drum key in its kind: switch box, arrow and its sends.
    d->setDrumKeyOut(2);
    d->setDrumKeySw(true);
    d->setDrumKeyOut(5);
    EXPECT_EQ(d->drumKeyOut(), 2);
    d->setDrumKeySendChorus(127);
    d->setInsEfSendReverb(64);
    d->setSendReverb(7);
    d->setDisplayType(EffectConnection::KindDrum);
    EXPECT_TRUE(showsLowerHalf(*d, QStringLiteral("hurv_efc_arw_blu_on.png"), {41, 5}));
    EXPECT_EQ(knobAt(*d, {217, 27}), 20);
    EXPECT_EQ(knobAt(*d, {230, 81}), 10);
    EXPECT_EQ(knobAt(*d, {258, 74}), 1);
}

TEST_F(Diagram, TheWiringFollowsKindSwitchConnectionAndPart)
{
    const QString voice1 = QStringLiteral("hurv_efc_lcd_wire_1.png");
    const QString voice2 = QStringLiteral("hurv_efc_lcd_wire_2.png");
    const QString voice3 = QStringLiteral("hurv_efc_lcd_wire_3.png");
    const QString through = QStringLiteral("hurv_efc_lcd_wire_4.png");
    const QString vocoder = QStringLiteral("hurv_efc_lcd_wire_9.png");
    const QString dimmed = QStringLiteral("hurv_efc_lcd_wire_9_off.png");
    const QPoint at(108, 13);
    for (int kind : {EffectConnection::KindNormal, EffectConnection::KindDrum}) {
        d = std::make_unique<EffectConnection>();
        d->setDisplayType(kind);
        d->setInsertionEffectSw(false);
        EXPECT_TRUE(showsSprite(*d, through, at)) << kind;
        // A connection while the switch is off keeps the through wiring.
        d->setEffectConnection(1);
        EXPECT_TRUE(showsSprite(*d, through, at)) << kind;
        d->setInsertionEffectSw(true);
        EXPECT_TRUE(showsSprite(*d, voice1, at)) << kind;
        const struct {
            int connection;
            QString image;
        } cases[] = {{0, voice3}, {2, voice2}, {1, voice1}, {3, vocoder}};
        for (const auto& c : cases) {
            d->setEffectConnection(c.connection);
            EXPECT_TRUE(showsSprite(*d, c.image, at)) << kind << " " << c.connection;
        }
        // Another value draws nothing.
        d->setEffectConnection(7);
        EXPECT_TRUE(showsSprite(*d, vocoder, at));
        d->setEffectConnection(3);
        d->setPart(2);
        EXPECT_TRUE(showsSprite(*d, dimmed, at));
        const QImage dim = canvas(*d);
        d->setPart(3);
        EXPECT_EQ(canvas(*d), dim);
        EXPECT_EQ(d->part(), 3);
        d->setPart(0);
        EXPECT_TRUE(showsSprite(*d, vocoder, at));
        d->setPart(5);
        d->setEffectConnection(3);
        EXPECT_TRUE(showsSprite(*d, dimmed, at));
        // Off and on again redraws the stored connection.
        d->setInsertionEffectSw(false);
        EXPECT_TRUE(showsSprite(*d, through, at));
        d->setInsertionEffectSw(true);
        EXPECT_TRUE(showsSprite(*d, dimmed, at));
    }

    // The first audio-input part: through, A into B, B into A; 0 stores.
    d = std::make_unique<EffectConnection>();
    d->setDisplayType(EffectConnection::KindADInput);
    const QPoint input(64, 7);
    d->setInsertionEffectSw(false);
    EXPECT_TRUE(showsSprite(*d, QStringLiteral("hurv_efc_lcd_wire_8.png"), input));
    d->setInsertionEffectSw(true);
    d->setEffectConnection(1);
    EXPECT_TRUE(showsSprite(*d, QStringLiteral("hurv_efc_lcd_wire_6.png"), input));
    d->setEffectConnection(2);
    EXPECT_TRUE(showsSprite(*d, QStringLiteral("hurv_efc_lcd_wire_7.png"), input));
    const QImage before = canvas(*d);
    d->setEffectConnection(0);
    EXPECT_EQ(d->effectConnection(), 0);
    EXPECT_EQ(canvas(*d), before);

    // The multi and the second input part only store.
    for (int kind : {EffectConnection::KindMulti, EffectConnection::KindNetInput}) {
        d = std::make_unique<EffectConnection>();
        d->setDisplayType(kind);
        const QImage bare = canvas(*d);
        d->setInsertionEffectSw(true);
        d->setEffectConnection(2);
        d->setInsertionEffectSw(false);
        EXPECT_FALSE(d->insertionEffectSw());
        EXPECT_EQ(d->effectConnection(), 2);
        EXPECT_EQ(canvas(*d), bare) << kind;
    }
}

// Where the ink that starts at `from` runs on the canvas: the pixels that
// differ from the display's ground, joined to it through their eight
// neighbours, keeping within `allowed`. A knob standing on a wire (a drum
// voice's insertion-effect send at (230, 41)) carries it through.
QImage inkReachedFrom(const QImage& canvas, QPoint from, const std::function<bool(QPoint)>& allowed)
{
    const QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
    const QColor ground = image.pixelColor(3, 2);
    const QRect onTheWire(230, 41, 11, 11);
    const auto inked = [&](QPoint p) {
        const QColor c = image.pixelColor(p);
        return onTheWire.contains(p) ||
               std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                         std::abs(c.blue() - ground.blue())}) > 24;
    };
    QImage reached(image.size(), QImage::Format_Mono);
    reached.fill(0);
    QList<QPoint> todo;
    if (image.rect().contains(from) && inked(from) && allowed(from)) {
        reached.setPixel(from, 1);
        todo.append(from);
    }
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (image.rect().contains(q) && reached.pixelIndex(q) == 0 && allowed(q) && inked(q)) {
                    reached.setPixel(q, 1);
                    todo.append(q);
                }
            }
    }
    return reached;
}

bool reachesColumn(const QImage& reached, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        if (reached.pixelIndex(x, y) != 0)
            return true;
    return false;
}

// Every wiring carries each of its inputs to the left edges of CHORUS
// (300, 12 to 35) and REVERB (300, 58 to 81) before either block, and to
// OUT's left edge (420, 30 to 63) without passing through them: from the
// voice wiring's three inputs (Thru, A, B: y 23, 47 and 71 at x 108), the
// multi's two insertions (y 23 and 71 at x 28), an input part's wiring
// (y 47 at x 64) and the network input's arrow (y 47 at x 10).
TEST_F(Diagram, EveryWiringCarriesEachInputToChorusReverbAndOut)
{
    const QList<QPoint> voice{{108, 23}, {108, 47}, {108, 71}};
    const struct {
        const char* wire;
        int kind;
        bool insertion;
        int connection;
        int part;
        QList<QPoint> inputs;
    } cases[] = {
        {"wire_1", EffectConnection::KindNormal, true, 1, 0, voice},
        {"wire_2", EffectConnection::KindNormal, true, 2, 0, voice},
        {"wire_3", EffectConnection::KindNormal, true, 0, 0, voice},
        {"wire_4", EffectConnection::KindNormal, false, 0, 0, voice},
        {"wire_9", EffectConnection::KindNormal, true, 3, 0, voice},
        {"wire_9_off", EffectConnection::KindNormal, true, 3, 4, voice},
        {"wire_3 (drum)", EffectConnection::KindDrum, true, 0, 0, voice},
        {"wire_4 (drum)", EffectConnection::KindDrum, false, 0, 0, voice},
        {"wire_5", EffectConnection::KindMulti, false, 0, 0, {{28, 23}, {28, 71}}},
        {"wire_6", EffectConnection::KindADInput, true, 1, 0, {{64, 47}}},
        {"wire_7", EffectConnection::KindADInput, true, 2, 0, {{64, 47}}},
        {"wire_8", EffectConnection::KindADInput, false, 0, 0, {{64, 47}}},
        {"network input", EffectConnection::KindNetInput, false, 0, 0, {{10, 47}}},
    };
    const QRect chorus(300, 12, 70, 24);
    const QRect reverb(300, 58, 70, 24);
    for (const auto& c : cases) {
        d = std::make_unique<EffectConnection>();
        d->setDisplayType(c.kind);
        d->setPart(c.part);
        d->setEffectConnection(c.connection);
        d->setInsertionEffectSw(c.insertion);
        const QImage shown = canvas(*d);
        for (const QPoint& input : c.inputs) {
            const QImage sends = inkReachedFrom(shown, input, [](QPoint p) { return p.x() <= 300; });
            EXPECT_TRUE(reachesColumn(sends, 300, 12, 35)) << c.wire << " from " << input.y() << ": CHORUS";
            EXPECT_TRUE(reachesColumn(sends, 300, 58, 81)) << c.wire << " from " << input.y() << ": REVERB";
            const QImage dry = inkReachedFrom(shown, input, [&](QPoint p) {
                return p.x() <= 420 && !chorus.adjusted(-1, -1, 1, 1).contains(p) &&
                       !reverb.adjusted(-1, -1, 1, 1).contains(p);
            });
            EXPECT_TRUE(reachesColumn(dry, 420, 30, 63)) << c.wire << " from " << input.y() << ": OUT";
        }
    }
}

TEST_F(Diagram, PansDrawInEveryKindAndTheSendsOnlyWhereTheyShow)
{
    for (int kind : {0, 1, 2, 4, 5}) {
        d = std::make_unique<EffectConnection>();
        d->setDisplayType(kind);
        d->setChorusPan(127);
        EXPECT_EQ(knobAt(*d, {387, 34}, true), 20) << kind;
        d->setReverbReturn(64);
        EXPECT_EQ(knobAt(*d, {363, 74}), 10) << kind;
        d->setChorusToReverb(127);
        EXPECT_EQ(knobAt(*d, {346, 54}), 20) << kind;
        const QImage before = canvas(*d);
        d->setSendChorus(127);
        EXPECT_EQ(d->sendChorus(), 127);
        if (kind == 0)
            EXPECT_EQ(canvas(*d), before);
        else
            EXPECT_EQ(knobAt(*d, {kind == 2 ? 258 : 243, 34}), 20) << kind;
    }
}

TEST_F(Diagram, ALongDrumKeyNameIsCutAtTheRightEdgeOfItsBox)
{
    d->setDisplayType(EffectConnection::KindDrum);
    d->setDrumKeyName(QStringLiteral("WWWWWWWWWWWW"));
    EXPECT_EQ(d->drumKeyName(), QStringLiteral("WWWWWWWWWWWW"));
    const QImage shown = canvas(*d);
    const QImage base = d->basePicture().toImage();
    int inked = 0;
    for (int y = 0; y < 94; ++y)
        for (int x = 0; x < 502; ++x) {
            const bool inBox = QRect(18, 5, 18, 8).contains(x, y);
            if (shown.pixel(x, y) == qRgb(255, 0, 30))
                inked += inBox ? 1 : 1000;
            if (!inBox && !QRect(5, 4, 9, 9).contains(x, y) && !QRect(41, 5, 11, 7).contains(x, y) && x < 200 &&
                shown.pixel(x, y) != base.pixel(x, y))
                ADD_FAILURE() << "drawn outside the name box at " << x << "," << y;
        }
    EXPECT_GT(inked, 0);
    EXPECT_LT(inked, 1000);
    // A shorter name clears what the longer one drew.
    d->setDrumKeyName(QStringLiteral("C0"));
    d->setDrumKeyName(QString());
    EXPECT_EQ(canvas(*d).copy(18, 5, 18, 8), base.copy(18, 5, 18, 8));
}

} // namespace
