// The phaser and flanger editors unbound: their tables, the SPEED texts,
// the COLOR availability, MIX by block kind and the first picture.

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/editors/KilnFlangerEditor.h"
#include "addons/effects/editors/KilnPhaserEditor.h"
#include "addons/effects/editors/tests/EditorsApp.h"
#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JTextEdit.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Checks the phaser and flanger editors in two ways. The text tables are compared with literal
// anchors and with the engine's own value names; the windows are built with null pointers, fed
// through parameterChanged(), and read back through their controls or through the pixels of
// grab(). A new value is carried to the controls by an idle tick or by pollParameters(), so one of
// these comes before the look at the result. Coordinates are window pixels of the 312 by 166
// faceplate, which ties these numbers to the pictures in the resources. Each test builds its own
// windows; only the application is shared.
class EffectEditors : public ::testing::Test {
protected:
    // No QWidget can be built before the application exists. The helper returns at once when there
    // already is one, so more than one suite can call it.
    static void SetUpTestSuite() { ensureEditorsApplication(); }
};

// Asks the storage for the text of a plain value directly, so the parameter itself is neither set
// nor changed.
std::string displayOf(KilnEditor& editor, std::int32_t index, float plain)
{
    // Zeroed and one byte longer than the limit passed on, so the text still ends in a zero when
    // all 255 characters are used.
    char text[256] = {};
    editor.storage()->getDisplayTextForPlain(index, plain, text, 255);
    return text;
}

TEST_F(EffectEditors, RateTablesRiseThroughTheirAnchors)
{
    struct Anchor {
        int index;
        const char* text;
    };
    const Anchor phaser[] = {{0, "0.100"},   {1, "0.103"},   {2, "0.105"},   {64, "0.334"},  {125, "1.000"},
                             {163, "2.000"}, {220, "5.636"}, {240, "8.075"}, {251, "9.841"}, {252, "10.00"}};
    for (const Anchor& a : phaser)
        EXPECT_STREQ(kPhaserRateTexts[a.index], a.text) << a.index;
    const Anchor flanger[] = {{0, "0.040"},   {1, "0.042"},   {23, "0.100"},  {50, "0.181"},
                              {117, "0.778"}, {150, "1.577"}, {200, "4.668"}, {235, "10.00"}};
    for (const Anchor& a : flanger)
        EXPECT_STREQ(kFlangerRateTexts[a.index], a.text) << a.index;
    // The anchors leave gaps, and this closes them: a swapped or repeated entry between two
    // anchors fails. The comparison is strict, so neighbours have to stay distinct even after
    // rounding to the printed digits.
    for (std::size_t i = 1; i < std::size(kPhaserRateTexts); ++i)
        EXPECT_LT(std::atof(kPhaserRateTexts[i - 1]), std::atof(kPhaserRateTexts[i])) << i;
    for (std::size_t i = 1; i < std::size(kFlangerRateTexts); ++i)
        EXPECT_LT(std::atof(kFlangerRateTexts[i - 1]), std::atof(kFlangerRateTexts[i])) << i;
}

TEST_F(EffectEditors, EveryRateTextIsTheEnginesValueNameWithoutItsUnit)
{
    // The engine's tables 64 (phaser) and 58 (flanger), ids from 1.
    const struct {
        int id;
        const char* const* texts;
        std::size_t count;
    } tables[] = {{64, kPhaserRateTexts, std::size(kPhaserRateTexts)},
                  {58, kFlangerRateTexts, std::size(kFlangerRateTexts)}};
    for (const auto& t : tables) {
        // The ids count from 1 and the array from 0, so table 64 is element 63.
        const CMA::EffectValueNameTable& engine = CMA::effectValueNameTables[t.id - 1];
        // The loop below uses one index for both tables, which is valid only if the engine's
        // values start at 0 and the counts agree. Its max is inclusive: a max of 252 means 253
        // texts. Both are asserted so that a mismatch stops the test before it reads past an end.
        ASSERT_EQ(engine.min, 0) << t.id;
        ASSERT_EQ(static_cast<std::size_t>(engine.max) + 1, t.count) << t.id;
        for (std::size_t v = 0; v < t.count; ++v)
            EXPECT_EQ(std::string(engine.names[v]), std::string(t.texts[v]) + "Hz") << t.id << " " << v;
    }
}

TEST_F(EffectEditors, ThePicturesHaveTheSizesTheLayoutsExpect)
{
    // The height of a strip carries its frame count, as the frames are stacked: 744 is 31 frames
    // of 24 pixels, 240 is 6 of 40, and 26 is 2 of 13. A changed height would shift every frame
    // cut from the strip. A picture that fails to load is a null QImage of size 0 by 0, so it
    // fails here under its path.
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {":/img/comn_knb_1.png", {24, 744}},     {":/img/comn_knb_dis.png", {24, 744}},
        {":/img/comn_lsw_1.png", {43, 240}},     {":/img/comn_lsw_2.png", {43, 120}},
        {":/img/phas_ssw_st.png", {27, 26}},     {":/img/phas_ssw_mo.png", {35, 39}},
        {":/img/phas_bak_col_st.png", {34, 47}}, {":/img/phas_bak_col_mo.png", {34, 47}},
        {":/img/flng_bak_mix.png", {32, 47}},    {":/img/phas_bak_st.png", {312, 166}},
        {":/img/phas_bak_mo.png", {312, 166}},   {":/img/flng_bak.png", {312, 166}},
        {":/img/dneq_bak.png", {312, 166}},      {":/img/vrev_bak.png", {312, 166}},
        {":/img/dneq_knb_q.png", {26, 744}},     {":/img/dneq_knb_f.png", {26, 744}},
        {":/img/dneq_knb_g.png", {26, 744}},     {":/img/dneq_knb_vol.png", {24, 744}},
        {":/img/vrev_bak_hal.png", {100, 12}},   {":/img/vrev_bak_rom.png", {100, 12}},
        {":/img/vrev_fon.png", {7, 119}},        {":/img/vrev_txt.png", {93, 90}},
        {":/img/vrev_led.png", {3, 24}},         {":/img/vrev_sld.png", {9, 14}},
    };
    for (const auto& p : pictures)
        EXPECT_EQ(QImage(QString::fromLatin1(p.path)).size(), p.size) << p.path;
}

TEST_F(EffectEditors, UnboundSpeedAndValueTextsComeFromTheTables)
{
    KilnPhaserStereoEditor phaser(nullptr, nullptr, {}, 0);
    // A fraction is cut, not rounded: 0.9 still shows the text of index 0. A value above the table
    // shows the last text, so 300 reads like 252.
    const struct {
        float plain;
        const char* text;
    } speeds[] = {{0, "0.100Hz"}, {0.9f, "0.100Hz"}, {125, "1.000Hz"}, {252, "10.00Hz"}, {300, "10.00Hz"}};
    for (const auto& row : speeds)
        EXPECT_EQ(displayOf(phaser, 0, row.plain), row.text) << row.plain;
    // A plain number is cut in the same way, 7.9 to 7, and padded on the left to three characters.
    EXPECT_EQ(displayOf(phaser, 1, 7.9f), "  7");

    KilnFlangerEditor flanger(nullptr, nullptr, {}, 0);
    EXPECT_EQ(displayOf(flanger, 0, 23), "0.100Hz");
    EXPECT_EQ(displayOf(flanger, 0, 235), "10.00Hz");
    EXPECT_EQ(displayOf(flanger, 0, 400), "10.00Hz");
}

// The lever's positions (4 to 10, mono to 16) and the switch's (1, 2, mono
// 1 to 3) are printed on the backgrounds beside where they are clicked:
// left of the lever's arc (pivot at (80, 119)) and below the switch.
// The frame of a strip (frames stacked top to bottom) drawn at `at`: the
// one whose every opaque pixel the picture shows there; -1 for none, -2
// when more than one fits.
int frameShown(const QImage& picture, const QString& strip, int frames, QPoint at)
{
    const QImage image = QImage(strip).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || frames <= 0)
        return -1;
    // The division drops a remainder, so the strip's height has to be a multiple of the frame
    // count, as with 240 / 6 = 40.
    const int h = image.height() / frames;
    int found = -1;
    for (int k = 0; k < frames; ++k) {
        bool fits = true;
        int opaque = 0;
        for (int y = 0; y < h && fits; ++y)
            for (int x = 0; x < image.width() && fits; ++x) {
                const QRgb source = image.pixel(x, k * h + y);
                // Pixels that are not fully opaque, and those of pure magenta (255, 0, 255), take
                // no part in the match; only the others can tell one frame from the next.
                if (qAlpha(source) != 255 || (qRed(source) == 255 && qGreen(source) == 0 && qBlue(source) == 255))
                    continue;
                ++opaque;
                // The first difference ends both inner loops through their conditions. The caller
                // has to choose a position where the whole frame lies inside the picture, since
                // pixel() gives no meaningful value outside it.
                fits = picture.pixel(at.x() + x, at.y() + y) == source;
            }
        // A frame without a single compared pixel would fit anywhere, so at least one is required.
        // The second fit turns the result into -2, and further fits leave it there, so an
        // ambiguous strip can't pass for a found frame.
        if (fits && opaque > 0)
            found = found == -1 ? k : -2;
    }
    return found;
}

TEST_F(EffectEditors, TheStageAndModePositionsArePrintedOnTheBackgrounds)
{
    // One pixel lighter than grey 110 is enough to call the box printed. QRect's bottom() and
    // right() are the last row and column inside the box, hence the inclusive loops.
    const auto inked = [](const QImage& picture, const QRect& box) {
        // The faceplate is dark; printed labels are light.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(picture.pixel(x, y)) > 110)
                    return true;
        return false;
    };
    // Each box is x, y, width, height. These four lever positions are common to both builds; the
    // stereo row adds two boxes for its modes, the mono row two more lever positions and three
    // modes.
    const QList<QRect> stage = {{63, 137, 10, 12}, {53, 127, 10, 12}, {49, 113, 10, 12}, {50, 100, 14, 12}};
    const struct {
        const char* path;
        QList<QRect> labels;
    } rows[] = {
        {":/img/phas_bak_st.png", stage + QList<QRect>{{121, 110, 9, 12}, {136, 110, 9, 12}}},
        {":/img/phas_bak_mo.png",
         stage +
             QList<QRect>{{60, 88, 14, 12}, {74, 84, 14, 12}, {116, 110, 9, 12}, {128, 110, 9, 12}, {141, 110, 9, 12}}},
    };
    for (const auto& row : rows) {
        const QImage picture = QImage(QString::fromLatin1(row.path)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << row.path;
        for (const QRect& box : row.labels)
            EXPECT_TRUE(inked(picture, box)) << row.path << " " << box.x() << "," << box.y();
    }
}

// A lever shows one mark per position it has, wherever it stands: the
// marks are the light spots on the arc 18 pixels around its pivot (the
// lever at (62, 99), its pivot 18.5 and 20.5 pixels in), counted around.
TEST_F(EffectEditors, EachLeverShowsOneMarkPerPosition)
{
    KilnPhaserStereoEditor stereo(nullptr, nullptr, {}, 0);
    KilnPhaserMonoEditor mono(nullptr, nullptr, {}, 0);
    KilnFlangerEditor flanger(nullptr, nullptr, {}, 0);
    const struct {
        KilnEditor* editor;
        const char* name;
        int positions;
    } rows[] = {{&stereo, "stereo STAGE", 4}, {&mono, "mono STAGE", 6}, {&flanger, "flanger TYPE", 3}};
    const QPointF pivot(62 + 18.5, 99 + 20.5);
    for (const auto& row : rows) {
        for (int position = 0; position < row.positions; ++position) {
            row.editor->parameterChanged(4, position);
            // The test runs no event loop, so the editor's timer can't fire by itself. An event
            // carrying the editor's own timer id takes its place, and has to come before the grab.
            QTimerEvent tick(row.editor->idleTimerId());
            QApplication::sendEvent(row.editor, &tick);
            const QImage picture = row.editor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const auto lit = [&](int halfDegrees) {
                // Half degrees become radians, with 0 straight up and angles growing clockwise,
                // because y grows downwards. For example, 180 is a quarter turn: the sine is 1 and
                // the cosine 0, so the point lies 18 pixels to the right of the pivot.
                const double a = halfDegrees * M_PI / 360.0;
                const QPoint at = (pivot + QPointF(std::sin(a), -std::cos(a)) * 18.0).toPoint();
                return qGray(picture.pixel(at)) > 64;
            };
            int marks = 0;
            // Counts the steps from dark to light around a closed circle. Position 0 looks back to
            // 719, so a mark lying across the top counts once. One step moves about 0.16 pixel
            // along the arc, too little to jump over a mark.
            for (int t = 0; t < 720; ++t)
                marks += lit(t) && !lit(t == 0 ? 719 : t - 1) ? 1 : 0;
            EXPECT_EQ(marks, row.positions) << row.name << " at position " << position;
        }
    }
}

// SPEED's widest text stays inside its rectangle (57, 61, 106, 71), and the
// background's value box spans that rectangle, in both phasers and the
// flanger.
TEST_F(EffectEditors, TheSpeedTextFitsItsRectangleOnItsValueBox)
{
    // QRect takes a width and a height, so the edges 57 to 106 and 61 to 71 become 49 by 10.
    const QRect rect(57, 61, 49, 10);
    KilnPhaserStereoEditor stereo(nullptr, nullptr, {}, 0);
    KilnPhaserMonoEditor mono(nullptr, nullptr, {}, 0);
    KilnFlangerEditor flanger(nullptr, nullptr, {}, 0);
    const struct {
        KilnEditor* editor;
        int widest;
        const char* background;
    } rows[] = {{&stereo, 252, ":/img/phas_bak_st.png"},
                {&mono, 252, ":/img/phas_bak_mo.png"},
                {&flanger, 235, ":/img/flng_bak.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.background);
        // The last index of each rate table, whose text is 10.00Hz in both.
        row.editor->parameterChanged(0, row.widest);
        QTimerEvent tick(row.editor->idleTimerId());
        QApplication::sendEvent(row.editor, &tick);
        const QImage picture = row.editor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QRect ink;
        // The search reaches 10 pixels beyond the rectangle at the sides and 4 above and below.
        // Searching only inside it would hide text that runs over, and the containment check could
        // then never fail.
        for (int y = rect.top() - 4; y <= rect.bottom() + 4; ++y)
            for (int x = rect.left() - 10; x <= rect.right() + 10; ++x)
                if (qGray(picture.pixel(x, y)) > 200)
                    ink |= QRect(x, y, 1, 1);
        // An empty ink rectangle would mean that no text was drawn bright enough to be measured,
        // so the test stops before it judges the position.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(rect.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        const QImage background = QImage(QString::fromLatin1(row.background)).convertToFormat(QImage::Format_ARGB32);
        const QRgb inside = background.pixel(rect.center());
        // The same colour near both ends of the middle row as at the centre shows that the box is
        // at least that wide.
        for (int x : {rect.left() + 2, rect.right() - 2})
            EXPECT_EQ(background.pixel(x, rect.center().y()), inside) << x;
    }
}

TEST_F(EffectEditors, ANewEditorShowsTheInitialProgram)
{
    KilnPhaserStereoEditor phaser(nullptr, nullptr, {}, 0);
    EXPECT_EQ(phaser.size(), QSize(312, 166));
    // Plain values by parameter index. The storage holds normalised floats, so each is converted
    // back and compared to within half a step.
    const float initial[] = {126, 63, 63, 63, 0, 0, 63, 63};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(phaser.storage()->toPlain(i, phaser.storage()->getValue(i)), initial[i], 0.5f) << i;
    // The cast is unchecked and relies on a phaser window having a phaser editor inside; for
    // another window the class named here has to change with it.
    auto* editor = static_cast<JKILN_PhaserEditor*>(phaser.guiEditor());
    ASSERT_NE(editor->colourKnob(), nullptr);
    EXPECT_FLOAT_EQ(editor->colourKnob()->getValue(), phaser.storage()->getValue(6));
    // STAGE 4 in MODE 1: no colour.
    EXPECT_FALSE(editor->colourKnob()->isEnabled());
    // The frame each strip shows, found by its opaque pixels in the
    // picture: knobs at 126/252 and 63/127 show frame 15 of 31, the STAGE
    // lever and the MODE switch their first frame.
    const QImage picture = phaser.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // On a scaled display grab() returns more pixels than the window's logical size, and every
    // coordinate below would point to the wrong place.
    ASSERT_EQ(picture.size(), QSize(312, 166));
    const struct {
        const char* strip;
        int frames;
        int x;
        int y;
        int frame;
    } shown[] = {{":/img/comn_knb_1.png", 31, 69, 33, 15},  {":/img/comn_knb_1.png", 31, 119, 33, 15},
                 {":/img/comn_knb_1.png", 31, 169, 33, 15}, {":/img/comn_knb_1.png", 31, 219, 33, 15},
                 {":/img/comn_knb_1.png", 31, 169, 89, 15}, {":/img/comn_lsw_1.png", 6, 62, 99, 0},
                 {":/img/phas_ssw_st.png", 2, 119, 99, 0}};
    for (const auto& s : shown)
        EXPECT_EQ(frameShown(picture, QString::fromLatin1(s.strip), s.frames, QPoint(s.x, s.y)), s.frame)
            << s.x << "," << s.y;
}

TEST_F(EffectEditors, ColourAvailabilityFollowsStageAndModeInBothBuilds)
{
    // Rows STAGE, columns MODE; the stereo build has two modes and four stages.
    const bool stereo[4][2] = {{false, false}, {false, true}, {false, true}, {true, false}};
    const bool mono[6][3] = {{false, false, false}, {false, true, false}, {false, true, true},
                             {true, false, true},   {false, true, false}, {false, true, false}};
    KilnPhaserStereoEditor stereoEditor(nullptr, nullptr, {}, 0);
    KilnPhaserMonoEditor monoEditor(nullptr, nullptr, {}, 0);
    // The table parameter is auto, so the array decays to a pointer to its first row. The number
    // of columns stays in the type, 2 or 3, but the number of rows is lost; that is why the counts
    // are passed along.
    const auto check = [](KilnEditor& window, int stages, int modes, auto table) {
        auto* editor = static_cast<JKILN_PhaserEditor*>(window.guiEditor());
        for (int s = 0; s < stages; ++s) {
            for (int m = 0; m < modes; ++m) {
                window.parameterChanged(4, s);
                window.parameterChanged(5, m);
                // Takes over both new positions directly, without a timer event. It comes after
                // the two calls, so the controls are judged on the pair and not on a half-changed
                // state.
                editor->pollParameters();
                const bool on = table[s][m];
                EXPECT_EQ(editor->colourKnob()->isEnabled(), on) << s << " " << m;
                EXPECT_EQ(editor->colourText()->isEnabled(), on) << s << " " << m;
                EXPECT_EQ(editor->colourCover()->isEnabled(), on) << s << " " << m;
            }
        }
    };
    check(stereoEditor, 4, 2, stereo);
    check(monoEditor, 6, 3, mono);
    // Positions outside the table are clamped into it.
    EXPECT_TRUE(JKILN_PhaserEditor::colourAvailable(true, 9, 0));
    // Here -1 becomes row 0 and 7 becomes the last column of the mono table, whose entry is false.
    // In the line before, stage 9 becomes row 3 of the stereo table, where mode 0 is true.
    EXPECT_FALSE(JKILN_PhaserEditor::colourAvailable(false, -1, 7));
}

TEST_F(EffectEditors, TheMonoBuildHasNoSpread)
{
    KilnPhaserMonoEditor mono(nullptr, nullptr, {}, 0);
    // One parameter fewer than the stereo build, so code that walks the parameters has to ask for
    // the count instead of assuming 8.
    EXPECT_EQ(mono.storage()->getParameterCount(), 7);
    KilnPhaserStereoEditor stereo(nullptr, nullptr, {}, 0);
    EXPECT_EQ(stereo.storage()->getParameterCount(), 8);
    // The SPREAD place shows the background in the mono build: the same
    // pixels as the picture behind it.
    const QImage picture = mono.grab().toImage();
    const QImage background(QStringLiteral(":/img/phas_bak_mo.png"));
    ASSERT_FALSE(background.isNull());
    // The stereo editor has a 24 by 24 knob at this place. Both cuts are converted to RGB32, so a
    // difference in alpha or pixel format alone can't fail the comparison.
    EXPECT_EQ(picture.copy(169, 89, 24, 24).convertToFormat(QImage::Format_RGB32),
              background.copy(169, 89, 24, 24).convertToFormat(QImage::Format_RGB32));
}

TEST_F(EffectEditors, TheFlangerHidesMixForTheChorusBlock)
{
    KilnFlangerEditor chorus(nullptr, nullptr, {}, 1);
    auto* editor = static_cast<JKILN_FlangerEditor*>(chorus.guiEditor());
    EXPECT_FALSE(editor->mixKnob()->isVisible());
    EXPECT_FALSE(editor->mixText()->isVisible());
    EXPECT_FALSE(editor->mixCover()->isEnabled());
    // Taken before the click, so that the check doesn't depend on what the starting value is.
    const float before = chorus.storage()->getValue(6);
    const QPointF at(231, 101);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chorus, &press);
    // A release names the button that went up but no longer lists it among those held, hence
    // NoButton as the second value.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chorus, &release);
    EXPECT_EQ(chorus.storage()->getValue(6), before);
    // A hidden control that had taken the press would still show up here or in the changed value.
    EXPECT_EQ(editor->getCapturePane(), nullptr);

    // Kind 3 is tried beside 0 to show that MIX isn't hidden for every kind other than 0.
    for (int kind : {0, 3}) {
        KilnFlangerEditor insertion(nullptr, nullptr, {}, kind);
        auto* shown = static_cast<JKILN_FlangerEditor*>(insertion.guiEditor());
        EXPECT_TRUE(shown->mixKnob()->isVisible()) << kind;
        EXPECT_TRUE(shown->mixText()->isVisible()) << kind;
        EXPECT_TRUE(shown->mixCover()->isEnabled()) << kind;
    }
}

} // namespace
