// The modelled EQ and the reverb editors unbound: their texts against the
// engine's value names, the response graph against the envelope arithmetic
// written out here, and the reverb's touch display.

#include "addons/effects/editors/EffectEditorTables.h"
#include "addons/effects/editors/KilnEq738Editor.h"
#include "addons/effects/editors/KilnReverbEditor.h"
#include "addons/effects/editors/KilnReverbGraph.h"
#include "addons/effects/editors/tests/EditorsApp.h"
#include "addons/effects/framework/JSlider.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the EQ and reverb editors against two independent sources: the engine's value name tables
// for the texts, and Reference, a second calculation of the decay curve, for the graph. The model
// is compared with Reference column by column, first at the initial records and then at other room
// sizes. TestHall then drives a whole hall window with parameter changes, mouse events and a clock
// moved by hand, and looks at the graph's rows, the drawn pixels and the touch display. A change
// to the curve's arithmetic has to be made in both the model and Reference, or the comparisons
// fail.
class EqReverb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureEditorsApplication(); }
};

// The unnamed namespace keeps this apart from the function of the same name in the phaser and
// flanger suite.
std::string displayOf(KilnEditor& editor, std::int32_t index, float plain)
{
    char text[256] = {};
    editor.storage()->getDisplayTextForPlain(index, plain, text, 255);
    return text;
}

// Removes the padding on the left only, so " 31.5Hz" becomes "31.5Hz". A text of nothing but
// spaces is handled first, because substr() throws when it is given npos.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The engine's value name of table id (1-based) for a value.
std::string engineName(int id, int value)
{
    // The value indexes the names directly, without subtracting a minimum or checking a limit, so
    // callers have to stay inside the table.
    return CMA::effectValueNameTables[id - 1].names[value];
}

TEST_F(EqReverb, EqTextsAtTheirEdgesAndAsTheEngineNamesThem)
{
    KilnEq738Editor eq(nullptr, nullptr, {}, 0);
    // Parameter 4 counts tenths of a dB around 180: 181 gives +0.1, 0 gives (0 - 180) * 0.1 =
    // -18.0, and 360 gives +18.0. The expected texts include their padding.
    const struct {
        int index;
        float plain;
        const char* text;
    } rows[] = {{1, 180, "   0.0dB"}, {4, 181, " +0.1dB"},  {4, 0, "-18.0dB"},   {4, 360, "+18.0dB"},
                {0, 12, " 31.5Hz"},   {0, 84, "2.00kHz"},   {3, 124, "20.0kHz"}, {3, 20, " 50.0Hz"},
                {11, 60, "  500Hz"},  {11, 120, "16.0kHz"}, {2, 12, " 1.00"},    {2, 60, "16.00"},
                {2, 0, " 0.50"}};
    for (const auto& row : rows) {
        float plain = row.plain;
        // The value goes to normalised and back, so the text is requested for a plain value that
        // the storage itself produces.
        if (row.index == 2) // a list: its position
            plain = eq.storage()->toPlain(2, eq.storage()->toNormalised(2, row.plain));
        EXPECT_EQ(displayOf(eq, row.index, plain), row.text) << row.index << " " << row.plain;
    }
    // Every value of each row against the engine's table for that row.
    const struct {
        int index;
        int table;
        int min;
        int max;
    } tables[] = {{0, 78, 12, 84}, {3, 25, 20, 124}, {11, 83, 60, 124}, {1, 10, 60, 300}, {4, 11, 0, 360}};
    // Both ends are included. The engine's names have no padding, so the editor's text is trimmed
    // before the comparison.
    for (const auto& t : tables) {
        for (int v = t.min; v <= t.max; ++v)
            EXPECT_EQ(trimmed(displayOf(eq, t.index, static_cast<float>(v))), engineName(t.table, v))
                << t.index << " " << v;
    }
    // EQ5 F spans what the instrument's memory holds, 60..124: the knob's
    // ends reach both.
    EXPECT_FLOAT_EQ(eq.storage()->toPlain(11, 0.0f), 60.0f);
    EXPECT_FLOAT_EQ(eq.storage()->toPlain(11, 1.0f), 124.0f);
    EXPECT_FLOAT_EQ(eq.storage()->toNormalised(11, 124.0f), 1.0f);
    for (int k = 0; k <= 60; ++k)
        EXPECT_EQ(trimmed(kEqQTexts[k]), engineName(19, k)) << k;
    // The entry after the 61 texts is null and ends the list; a text added to the table has to go
    // before it.
    EXPECT_EQ(kEqQTexts[61], nullptr);
}

TEST_F(EqReverb, ReverbTextsOfBothBuildsAsTheEngineNamesThem)
{
    KilnReverbHallEditor hall(nullptr, nullptr, {}, 2);
    KilnReverbRoomEditor room(nullptr, nullptr, {}, 2);
    // Index 69 has a different text in each build, so the two can't share one table of reverb
    // times.
    EXPECT_EQ(displayOf(room, 0, 69), "10.0s");
    EXPECT_EQ(displayOf(hall, 0, 69), "18.0s");
    EXPECT_EQ(displayOf(hall, 0, 23), " 2.6s");
    // An index below the range shows the text of index 0.
    EXPECT_EQ(displayOf(hall, 0, -3), " 0.3s");
    EXPECT_EQ(displayOf(hall, 2, 127), "200.0ms");
    EXPECT_EQ(displayOf(hall, 4, 60), "20.0kHz");
    EXPECT_EQ(displayOf(hall, 6, 8), "0.8");
    EXPECT_EQ(displayOf(hall, 1, 10), "10");
    for (int v = 0; v <= 69; ++v) {
        EXPECT_EQ(trimmed(displayOf(hall, 0, static_cast<float>(v))), engineName(68, v)) << v;
        EXPECT_EQ(trimmed(displayOf(room, 0, static_cast<float>(v))), engineName(67, v)) << v;
    }
    for (int v = 0; v <= 127; ++v)
        EXPECT_EQ(trimmed(displayOf(hall, 2, static_cast<float>(v))), engineName(32, v)) << v;
    for (int v = 0; v <= 52; ++v)
        EXPECT_EQ(trimmed(displayOf(hall, 3, static_cast<float>(v))), engineName(23, v)) << v;
    for (int v = 34; v <= 60; ++v)
        EXPECT_EQ(trimmed(displayOf(hall, 4, static_cast<float>(v))), engineName(7, v)) << v;
    // Graph Select belongs to no slot.
    EXPECT_EQ(hall.storage()->getSlotForParameter(9), -1);
    EXPECT_EQ(hall.storage()->getSlotForParameter(8), 8);
}

// The envelope arithmetic written out once more, from its description.
struct Reference {
    int type;
    // Levels in dB, one for each millisecond; the times and indices below are in milliseconds too.
    std::vector<double> levels;
    double onset;
    // The exponent of the last segment per millisecond, a natural logarithm that still has to be
    // converted to dB where it is used.
    double tail;
    double modelRt;

    // Steps of 0.1 s up to index 47 (5.0 s), 0.5 s up to 57 (10.0 s), 1 s up to 67 (20 s), then 25
    // and 30 s. These times belong to the curve and are separate from the displayed texts: index
    // 69 is 30 s here, while the hall shows 18.0s.
    static double rtSeconds(int i)
    {
        if (i <= 47)
            return 0.3 + 0.1 * i;
        if (i <= 57)
            return 5.5 + 0.5 * (i - 48);
        if (i <= 67)
            return 11.0 + (i - 58);
        return i == 68 ? 25.0 : 30.0;
    }
    // Spreads 0.1 to 200.0 ms over 128 indices, to the nearest tenth: index 1 is 0.1 + 1.574 =
    // 1.674, so 1.7.
    static double delayMs(int i) { return std::round((0.1 + i * 199.9 / 127.0) * 10.0) / 10.0; }

    explicit Reference(int t)
        : type(t)
    {
        // Each pair is the amplitude at the start of a segment and its exponent per sample; a
        // segment lasts 4000 samples.
        const std::vector<std::array<double, 2>> hall = {
            {21268, -8.58591084e-05}, {15086, -5.56160885e-05}, {12077, -3.67500288e-05}, {10426, -2.85989499e-05},
            {9299, -9.6546908e-05},   {6320, -0.000102337297},  {4197, -7.41342519e-05},  {3120, -0.000141996003},
            {1768, -0.000144470294},  {992, -3.19468891e-05},   {873, -8.71721495e-05},   {616, -3.38471e-05},
            {538, -6.97613432e-05},   {407, -6.09055205e-05},   {319, -2.29669604e-05},   {291, -5.45005387e-05},
            {234, -1.77065103e-05},   {218, -8.15923158e-06},   {211, -2.62085196e-05}};
        const std::vector<std::array<double, 2>> room = {
            {24015, -0.000244}, {9051, -0.000323}, {2489, -0.00032}, {691, -0.000324}, {189, -0.000318}};
        const auto& seg = type == 0 ? hall : room;
        const int start = type == 0 ? 8199 : 2808;
        // The rise in amplitude per sample up to the onset. It has to meet the first segment: 8199
        // * 2.593975 is about 21268, the first hall amplitude, and changing one without the other
        // would put a step into the curve.
        const double slope = type == 0 ? 2.593975 : 8.55235;
        // 0.022675 is the length of a sample in ms, and 90.7 that of 4000 samples. The hall gets
        // 185.9 + 19 * 90.7 = 1909.2, cut to 1909 levels.
        const int n = static_cast<int>(start * 0.022675 + seg.size() * 90.7);
        levels.assign(n, 0.0);
        for (int i = 1; i < n; ++i) {
            const int c = static_cast<int>(i * 0.001 * 44100);
            double d = 0;
            if (c <= start) {
                d = c * slope;
            } else {
                // Multiplying by 0.00025 divides by 4000: 9000 samples after the onset lie in
                // segment 2. The limit below lets the last segment run on past its 4000 samples.
                int e = static_cast<int>((c - start) * 0.00025);
                if (e > static_cast<int>(seg.size()) - 1)
                    e = static_cast<int>(seg.size()) - 1;
                // The exponent counts from the start of its own segment, hence the 4000 * e taken
                // off.
                d = seg[e][0] * std::exp((c - start - 4000.0 * e) * seg[e][1]);
            }
            levels[i] = d > 0 ? 20 * std::log10(d) : -100;
        }
        // Millisecond 0 has amplitude 0 and no logarithm, so the loop starts at 1 and this level
        // continues the line through the next two backwards.
        levels[0] = levels[1] - (levels[2] - levels[1]);
        onset = start * 0.022675;
        tail = seg.back()[1] * 0.001 * 44100;
        const int refRt = type == 0 ? 26 : 2;
        // Whole milliseconds, rounded by adding a half: 2900 for the hall's index 26 and 500 for
        // the room's index 2.
        modelRt = std::floor(rtSeconds(refRt) * 1000 + 0.5);
    }

    std::array<double, 60> columns(int rtIndex, int roomSize, int decay, int delayIndex) const
    {
        const int refRoom = type == 0 ? 30 : 19;
        const int refDecay = type == 0 ? 51 : 26;
        const int k = refRoom - roomSize;
        // The exponent is positive in both branches. Hall size 25 is 5 steps below 30: 0.965 to
        // the 5th is 0.837, which turns 2900 ms into 2427.
        const double factor = k > 0 ? std::pow(0.965, k) : std::pow(1.035, -k);
        const double rt = std::floor(rtSeconds(rtIndex) * factor * 1000 + 0.5);
        const double ratio = onset / modelRt;
        // At the reference decay the exponential is 1 and the knee keeps its original share of the
        // reverb time. The cap matters for the room: at decay 63 the share would be 5.09 * 0.127 =
        // 0.65, and it becomes 0.4. This also keeps the divisor 1 - kk at 0.6 or more.
        const double kk = std::min(std::exp((decay - refDecay) * 0.044) * ratio, 0.4);
        const double knee = kk * rt;
        const double late = (modelRt / rt) * (1 - ratio) / (1 - kk);
        const double early = onset / knee;
        // Makes the two halves meet: at the knee, both formulas give the onset. With the late
        // factor above, the set reverb time itself lands on modelRt in the stored envelope.
        const double lateOffset = onset - late * knee;
        const int n = static_cast<int>(levels.size());
        const auto at = [&](double t) {
            const double x = t <= knee ? t * early : t * late + lateOffset;
            const int j = static_cast<int>(x);
            // Interpolates between neighbours while j + 1 exists. Past the end the last level goes
            // on falling along the tail; 8.685889638 is 20 / ln 10, which turns the exponent into
            // dB.
            const double l = j < n - 1 ? levels[j] + (x - j) * (levels[j + 1] - levels[j])
                                       : levels[n - 1] + (x - n) * tail * 8.685889638;
            // Up to and including the knee the value is an amplitude relative to the onset; after
            // it, the range from 30 to 90 dB is spread over 0 to 1, so 60 dB gives 0.5.
            if (t <= knee)
                return std::pow(10, l / 20) / std::pow(10, levels[static_cast<int>(onset)] / 20);
            return std::min(std::max((l - 30) / 60, 0.0), 1.0);
        };
        const double delay = delayMs(delayIndex);
        const double pitch = 66.666664;
        // Shifts the columns so that one falls exactly on the knee and the peak isn't missed. For
        // the initial hall, 185.912 + 0.1 leaves a remainder of 52.679, and column 2 is at 133.333
        // - 0.1 + 52.679 = 185.912 ms.
        const double offset = (knee + delay) - std::trunc((knee + delay) / pitch) * pitch;
        std::array<double, 60> out{};
        for (int i = 0; i < 60; ++i) {
            const double c = i * pitch - delay + offset;
            out[i] = c < 0 ? 0 : at(c);
        }
        return out;
    }
};

TEST_F(EqReverb, TheGraphAtEachInitialProgramFollowsTheEnvelopeArithmetic)
{
    for (int type : {0, 1}) {
        const JKILN_ReverbModel model(type == 0 ? JKILN_ReverbModel::kHallInitial : JKILN_ReverbModel::kRoomInitial);
        const Reference reference(type);
        // Asserted first, because both curves switch to the falling tail at the end of their
        // levels.
        ASSERT_EQ(model.envelopeLength(), static_cast<int>(reference.levels.size()));
        const auto& r = model.record();
        const auto expected = reference.columns(r.reverbTime, r.roomSize, r.decay, r.initialDelay);
        const auto columns = model.columns();
        for (int i = 0; i < 60; ++i)
            EXPECT_NEAR(columns[i], expected[i], 1e-9) << type << " column " << i;
    }
    // Room sizes off the reference: 3.5 % per step longer or shorter.
    for (int type : {0, 1}) {
        // Covers sizes on both sides of each reference, 30 for the hall and 19 for the room, so
        // both branches of the factor are used.
        for (int roomSize : {0, 12, 25, 31}) {
            JKILN_ReverbModel model(type == 0 ? JKILN_ReverbModel::kHallInitial : JKILN_ReverbModel::kRoomInitial);
            model.setRoomSize(roomSize);
            const Reference reference(type);
            const auto& r = model.record();
            const auto expected = reference.columns(r.reverbTime, roomSize, r.decay, r.initialDelay);
            const auto columns = model.columns();
            for (int i = 0; i < 60; ++i)
                EXPECT_NEAR(columns[i], expected[i], 1e-9) << type << " room " << roomSize << " column " << i;
        }
    }
    // A larger room lengthens the hall's decay; less Decay moves the knee earlier.
    JKILN_ReverbModel hall(JKILN_ReverbModel::kHallInitial);
    const double knee = hall.knee();
    const double time = hall.reverbTime();
    hall.setRoomSize(31);
    EXPECT_GT(hall.reverbTime(), time);
    // The size goes back to 30 first, so that only Decay can explain the earlier knee. Eleven
    // steps less scale it by exp(-0.484), from about 186 to 115 ms.
    hall.setRoomSize(30);
    hall.setDecay(40);
    EXPECT_LT(hall.knee(), knee);
}

TEST_F(EqReverb, ASilentOnsetShowsNothingEarlyInsteadOfDividingByZero)
{
    JKILN_ReverbModel model(JKILN_ReverbModel::kHallInitial);
    // Early values are divided by the level at the onset, which is element 185, as 185.9 is cut.
    // The index has to be formed in the same way here, or a neighbouring level would be silenced
    // instead.
    model.overrideLevel(static_cast<int>(8199 * 0.022675), -100.0);
    for (double t : {0.0, model.knee() / 2, model.knee()})
        EXPECT_EQ(model.levelAt(t), 0.0) << t;
    EXPECT_TRUE(std::isfinite(model.levelAt(model.knee() + 100)));
}

// A hall window that a test can drive by hand. set() changes a parameter and ticks; drag() only
// sends the mouse events, so the caller ticks afterwards to see the display follow.
class TestHall : public KilnReverbHallEditor {
public:
    TestHall()
        : KilnReverbHallEditor(nullptr, nullptr, {}, 2)
    {
    }
    using KilnEditor::advanceClock;
    JKILN_ReverbEditor* reverb() const { return static_cast<JKILN_ReverbEditor*>(guiEditor()); }
    void tick()
    {
        QTimerEvent event(idleTimerId());
        QApplication::sendEvent(this, &event);
    }
    void set(int slot, int value)
    {
        parameterChanged(slot, value);
        tick();
    }
    void drag(QPoint from, QPoint to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(this, &press);
        // A move has no button of its own, but it lists the left one as still held, which is what
        // makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(this, &release);
    }
    std::string shownText(int p) const
    {
        // The text is made when the display is drawn (it may be hidden).
        auto* display = static_cast<JKILN_ReverbTextEdit*>(reverb()->display(p));
        display->updateText();
        char text[256] = {};
        display->getText(text, 255);
        return text;
    }
};

TEST_F(EqReverb, InitialDelayAndTheFiltersMoveTheGraphOrLeaveIt)
{
    TestHall hall;
    JKILN_ReverbGraph* graph = hall.reverb()->graph();
    ASSERT_NE(graph, nullptr);
    (void)hall.grab();
    // The rows are filled by drawing, so the grab has to come before they are copied.
    const auto before = graph->model().columns();
    const auto rowsBefore = graph->rows();
    // HPF, LPF, the ratios and Diffusion: redrawn, unchanged.
    for (const auto& [slot, value] : std::vector<std::pair<int, int>>{{3, 20}, {4, 50}, {6, 3}, {7, 5}, {1, 2}}) {
        // The changes add up over the loop, as none is taken back. The dirty flag is read before
        // the grab, which draws the graph.
        hall.set(slot, value);
        EXPECT_TRUE(graph->isDirty()) << slot;
        (void)hall.grab();
        EXPECT_EQ(graph->model().columns(), before) << slot;
        EXPECT_EQ(graph->rows(), rowsBefore) << slot;
    }
    // 200 ms of delay: the first three columns stay on row 0.
    hall.set(2, 127);
    (void)hall.grab();
    EXPECT_DOUBLE_EQ(graph->model().initialDelayMs(), 200.0);
    // With the knee at 185.9 ms the column offset is 52.6, so columns 0 to 2 lie at -147, -81 and
    // -14 ms, before the sound starts. Column 3, at +53 ms, is the first that can rise.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(graph->rows()[i], 0) << i;
    EXPECT_NE(graph->rows(), rowsBefore);
}

// A jump of more than one row between two columns is bridged by LEDs in the
// earlier column; above the jump that column shows the background.
TEST_F(EqReverb, AJumpBetweenColumnsIsFilledInTheEarlierColumn)
{
    TestHall hall;
    JKILN_ReverbGraph* graph = hall.reverb()->graph();
    ASSERT_NE(graph, nullptr);
    hall.set(2, 127); // 200 ms of delay: the line starts late, from row 0
    const QImage picture = hall.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const auto& rows = graph->rows();
    int jump = -1;
    for (int j = 1; j < 60 && jump < 0; ++j)
        if (std::abs(rows[j] - rows[j - 1]) > 1)
            jump = j;
    ASSERT_GT(jump, 0) << "a jump of two rows or more";
    const QImage background = QImage(QStringLiteral(":/img/vrev_bak.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(background.isNull());
    // The cell of column 0, row 0 is (40, 47, 43, 50); cells are 4 pixels apart.
    const auto cell = [](int column, int row) { return QRect(40 + 4 * column, 47 - 4 * row, 4, 4); };
    const auto showsBackground = [&](int column, int row) {
        const QRect r = cell(column, row);
        return picture.copy(r) == background.copy(r);
    };
    // Ordered by size, so the checks work for a rising jump as well as a falling one.
    const int low = std::min(rows[jump - 1], rows[jump]);
    const int high = std::max(rows[jump - 1], rows[jump]);
    // Only the rows strictly between the two are checked; a jump of exactly two rows leaves one.
    for (int r = low + 1; r < high; ++r)
        EXPECT_FALSE(showsBackground(jump - 1, r)) << "row " << r << " of column " << jump - 1;
    for (int r = high + 1; r <= 8; ++r)
        EXPECT_TRUE(showsBackground(jump - 1, r)) << "row " << r << " of column " << jump - 1;
}

TEST_F(EqReverb, TouchingASliderNamesItForOneAndAHalfSeconds)
{
    TestHall hall;
    hall.advanceClock(100);
    JKILN_ReverbEditor* reverb = hall.reverb();
    hall.tick();
    EXPECT_TRUE(reverb->idleLabel()->isVisible());
    // Decay: its label and value replace the idle label.
    hall.drag({240, 146}, {275, 146});
    hall.tick();
    EXPECT_EQ(reverb->shownIndex(), 8);
    EXPECT_TRUE(reverb->label(8)->isVisible());
    EXPECT_TRUE(reverb->display(8)->isVisible());
    EXPECT_FALSE(reverb->idleLabel()->isVisible());
    // A second slider within the time switches at once.
    hall.advanceClock(700);
    hall.drag({110, 132}, {140, 132}); // LPF
    hall.tick();
    EXPECT_EQ(reverb->shownIndex(), 4);
    EXPECT_TRUE(reverb->label(4)->isVisible());
    EXPECT_FALSE(reverb->label(8)->isVisible());
    EXPECT_FALSE(reverb->display(8)->isVisible());
    // 1.5 s after the last change the idle label returns.
    hall.advanceClock(1400);
    // 1400 ms after the LPF drag, but 2100 after the Decay drag: the display is still there only
    // because the second touch started the time anew. The next 200 ms bring it to 1600, past the
    // limit.
    hall.tick();
    EXPECT_TRUE(reverb->display(4)->isVisible());
    hall.advanceClock(200);
    hall.tick();
    EXPECT_TRUE(reverb->idleLabel()->isVisible());
    EXPECT_FALSE(reverb->display(4)->isVisible());
    // While nothing is touched the index is -2, which is no parameter, so it must not be used to
    // look up a label or display.
    EXPECT_EQ(reverb->shownIndex(), -2);
}

TEST_F(EqReverb, TheValueDisplayShowsUpperCaseUnits)
{
    TestHall hall;
    hall.set(0, 23);
    hall.set(4, 60);
    // Only the case differs from the storage's text " 2.6s"; the padding stays.
    EXPECT_EQ(hall.shownText(0), " 2.6S");
    EXPECT_EQ(hall.shownText(4), "20.0KHZ");
    // Set from outside, the text is upper case too.
    auto* display = static_cast<JKILN_ReverbTextEdit*>(hall.reverb()->display(2));
    display->setText("  0.1ms");
    char text[256] = {};
    display->getText(text, 255);
    EXPECT_STREQ(text, "  0.1MS");
    EXPECT_EQ(hall.grab().size(), QSize(312, 166));
}

} // namespace
