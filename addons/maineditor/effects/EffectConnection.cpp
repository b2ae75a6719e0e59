/*
 * Paints the routing picture into an off-screen canvas and hands that canvas to the frame as its
 * background. setDisplayType picks a row of kLooks, composes the base picture, copies it to the
 * canvas and draws the stored values on top. The value slots store first and then repaint just
 * their own spot if the current kind shows it, so values may arrive before the kind is chosen. The
 * insertion switch, the connection and the part together select one wire picture.
 */
#include "addons/maineditor/effects/EffectConnection.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/WidgetImages.h"

#include <QFont>
#include <QPainter>

namespace {

const QString kFolder = QStringLiteral(":/img/editor/");

QPixmap picture(const char* name)
{
    return NS_Widgets::widgetImage(kFolder + QLatin1String(name));
}

// Must equal the 21 in knobFrame: this one cuts the strip into frames, the other picks the frame.
constexpr int kKnobFrames = 21;
// Top left corners of the insertion wire: the first for the normal and drum voice kinds, the
// second for the A/D input kind.
const QPoint kVoiceWireAt(108, 13);
const QPoint kInputWireAt(64, 7);

struct KindLook {
    int kind;
    const char* background;
    const char* overlay;
    QPoint overlayAt;
};

const KindLook kLooks[] = {
    {EffectConnection::KindMulti, "hurv_bak_lcd_mul_com.png", "hurv_efc_lcd_wire_5.png", {28, 7}},
    {EffectConnection::KindNormal, "hurv_efc_bak_lcd_normal.png", "hurv_efc_arw_normal.png", {64, 11}},
    {EffectConnection::KindDrum, "hurv_efc_bak_lcd_drum.png", "hurv_efc_arw_normal.png", {64, 11}},
    {EffectConnection::KindADInput, "hurv_bak_lcd_adpnet.png", nullptr, {}},
    {EffectConnection::KindNetInput, "hurv_efc_bak_lcd_mul_com.png", "hurv_efc_arw_pnet.png", {8, 38}},
};

const KindLook* lookOf(int kind)
{
    for (const KindLook& look : kLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

} // namespace

EffectConnection::EffectConnection(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
    m_knobLeft = picture("hurv_efc_knb_left.png");
    m_knobCenter = picture("hurv_efc_knb_center.png");
    m_switchBox = picture("hurv_nsw_efc_lcd.png");
    const char* arrows[] = {"hurv_efc_arw_ore_off.png", "hurv_efc_arw_gre_off.png", "hurv_efc_arw_blu_off.png",
                            "hurv_efc_arw_ore_on.png",  "hurv_efc_arw_gre_on.png",  "hurv_efc_arw_blu_on.png"};
    for (std::size_t i = 0; i < m_arrows.size(); ++i)
        m_arrows[i] = picture(arrows[i]);
}

void EffectConnection::setDisplayType(int kind)
{
    const KindLook* look = lookOf(kind);
    if (look == nullptr)
        return;
    // Set before drawing, because drawSends reads m_kind to decide whether and where its knobs go.
    m_kind = kind;
    // The picture takes the widget's size at this moment. A width or height of 0 becomes 1, since
    // an empty QPixmap is null and cannot be painted on.
    QPixmap composed(size().expandedTo(QSize(1, 1)));
    composed.fill(Qt::transparent);
    {
        QPainter painter(&composed);
        painter.drawPixmap(0, 0, picture(look->background));
        if (look->overlay != nullptr)
            painter.drawPixmap(look->overlayAt, picture(look->overlay));
    }
    // Both must be in place before the first value is drawn: sprite restores from m_base and
    // paints on m_canvas.
    m_base = composed;
    m_canvas = composed.copy();
    if (kind == KindNormal) {
        for (int element = 0; element < 8; ++element)
            drawElementRow(element);
    } else if (kind == KindDrum) {
        drawDrumKeySwitchAndArrow();
        drawDrumKeyName();
        // These positions are repeated in the matching value slots. Moving a knob means changing
        // both places, or a value change would draw a second knob beside the first.
        knob(m_knobLeft, {217, 27}, m_drumKeySendChorus);
        knob(m_knobLeft, {217, 67}, m_drumKeySendReverb);
        knob(m_knobLeft, {230, 41}, m_insEfSendChorus);
        knob(m_knobLeft, {230, 81}, m_insEfSendReverb);
    }
    drawSends();
    drawSystemLevels();
    showCanvas();
}

void EffectConnection::setPart(int part)
{
    const int previous = m_part;
    m_part = part;
    // The wire changes only while the vocoder connection is showing and the part crosses between 0
    // and the rest: 0 to 3 swaps the picture, 3 to 5 does not.
    if (!isVoiceKind() || !m_insertionSw || m_connection != 3 || (previous == 0) == (part == 0))
        return;
    drawWire(part == 0 ? QStringLiteral("hurv_efc_lcd_wire_9.png") : QStringLiteral("hurv_efc_lcd_wire_9_off.png"),
             true);
    showCanvas();
}

// --- drawing ----------------------------------------------------------------

void EffectConnection::sprite(const QPixmap& image, const QRect& source, const QPoint& at)
{
    if (m_canvas.isNull())
        return;
    QPainter painter(&m_canvas);
    // Source mode copies the base pixels with their transparency, so the old value is wiped and
    // not blended under. The restored area is as big as the new picture, so pictures sharing a
    // spot need the same size to replace each other fully.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(QRect(at, source.size()), m_base, QRect(at, source.size()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!image.isNull())
        painter.drawPixmap(at, image, source);
}

void EffectConnection::half(const QPixmap& strip, const QPoint& at, bool on)
{
    if (m_canvas.isNull() || strip.isNull())
        return;
    // The strip holds two states, off above on. Nothing is restored first, so the half drawn must
    // itself cover what the other state painted.
    const int h = strip.height() / 2;
    QPainter painter(&m_canvas);
    painter.drawPixmap(at, strip, QRect(0, on ? h : 0, strip.width(), h));
}

void EffectConnection::knob(const QPixmap& strip, const QPoint& at, int value)
{
    // Frames are stacked from top to bottom. In a strip 420 high a frame is 20 high; level 64
    // gives 64 x 21 / 128 = 10, so the slice starts at y = 200.
    const int frameHeight = strip.height() / kKnobFrames;
    sprite(strip, QRect(0, knobFrame(value) * frameHeight, strip.width(), frameHeight), at);
}

void EffectConnection::showCanvas()
{
    if (!m_canvas.isNull())
        setBackgroundPixmap(m_canvas);
}

void EffectConnection::drawElementRow(int element)
{
    half(m_switchBox, {5, 4 + 11 * element}, m_elementSw[element]);
    // An element that is on with output 2 gives 3 + 2 = 5, the lit blue arrow. Rows are 11 pixels
    // apart, so element 7 has its switch box at y = 4 + 77 = 81.
    const QPixmap& arrow = m_arrows[(m_elementSw[element] ? 3 : 0) + m_elementOut[element]];
    half(arrow, {32, 5 + 11 * element}, true);
}

void EffectConnection::drawDrumKeySwitchAndArrow()
{
    half(m_switchBox, {5, 4}, m_drumKeySw);
    half(m_arrows[(m_drumKeySw ? 3 : 0) + m_drumKeyOut], {41, 5}, true);
}

void EffectConnection::drawDrumKeyName()
{
    // The name gets its own 18 x 8 picture so that sprite wipes that whole area, and a shorter
    // name leaves no letters of a longer one. Text beyond the 18 pixels is cut off.
    QPixmap name(18, 8);
    name.fill(Qt::transparent);
    {
        QPainter painter(&name);
        QFont font(QStringLiteral("SARVO WUQ font 7 Reg"));
        font.setPixelSize(7);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::NoAntialias));
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        painter.setFont(font);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QColor(255, 0, 30));
        const QRect box(0, 0, 18, 8);
        painter.setClipRect(box);
        NS_Utilities::drawText(painter, box, Qt::AlignLeft | Qt::AlignVCenter, m_drumKeyName);
    }
    sprite(name, {18, 5});
}

void EffectConnection::drawSends()
{
    if (!showsSends())
        return;
    // setSendChorus and setSendReverb choose the same x again, so the three must agree.
    const int x = m_kind == KindDrum ? 258 : 243;
    knob(m_knobLeft, {x, 34}, m_sendChorus);
    knob(m_knobLeft, {x, 74}, m_sendReverb);
}

void EffectConnection::drawSystemLevels()
{
    // These five knobs keep their places in every kind, which is why their slots only test that
    // some kind is set.
    knob(m_knobLeft, {346, 54}, m_chorusToReverb);
    knob(m_knobCenter, {387, 34}, m_chorusPan);
    knob(m_knobCenter, {387, 74}, m_reverbPan);
    knob(m_knobLeft, {363, 34}, m_chorusReturn);
    knob(m_knobLeft, {363, 74}, m_reverbReturn);
}

void EffectConnection::drawWire(const QString& image, bool voice)
{
    sprite(NS_Widgets::widgetImage(kFolder + image), voice ? kVoiceWireAt : kInputWireAt);
}

bool EffectConnection::storeLevel(int& field, int value)
{
    // A false result also keeps the slot from drawing: level 128 would give frame 21, one past the
    // last.
    if (!validLevel(value))
        return false;
    field = value;
    return true;
}

// --- slots ------------------------------------------------------------------

void EffectConnection::setElementSw(int element, bool on)
{
    // An element outside the eight would be written past the rows.
    if (!validElement(element))
        return;
    m_elementSw[element] = on;
    if (m_kind != KindNormal)
        return;
    drawElementRow(element);
    showCanvas();
}

// The eight numbered slots turn the one-based number in their name into a zero-based element, so a
// signal that carries just an int can be connected to a single element.
void EffectConnection::setElementOut1(int value)
{
    setElementOut(0, value);
}

void EffectConnection::setElementOut2(int value)
{
    setElementOut(1, value);
}

void EffectConnection::setElementOut3(int value)
{
    setElementOut(2, value);
}

void EffectConnection::setElementOut4(int value)
{
    setElementOut(3, value);
}

void EffectConnection::setElementOut5(int value)
{
    setElementOut(4, value);
}

void EffectConnection::setElementOut6(int value)
{
    setElementOut(5, value);
}

void EffectConnection::setElementOut7(int value)
{
    setElementOut(6, value);
}

void EffectConnection::setElementOut8(int value)
{
    setElementOut(7, value);
}

void EffectConnection::setElementOut(int element, int value)
{
    // Both checks guard array indexes: the element picks the row, and an output of 0 to 2 keeps
    // switch x 3 + output within the six arrows.
    if (!validElement(element) || !validOutput(value))
        return;
    m_elementOut[element] = value;
    if (m_kind != KindNormal)
        return;
    drawElementRow(element);
    showCanvas();
}

void EffectConnection::setDrumKeySw(bool on)
{
    m_drumKeySw = on;
    if (m_kind != KindDrum)
        return;
    drawDrumKeySwitchAndArrow();
    showCanvas();
}

void EffectConnection::setDrumKeyName(const QString& name)
{
    m_drumKeyName = name;
    if (m_kind != KindDrum)
        return;
    drawDrumKeyName();
    showCanvas();
}

void EffectConnection::setDrumKeyOut(int value)
{
    if (!validOutput(value))
        return;
    m_drumKeyOut = value;
    if (m_kind != KindDrum)
        return;
    drawDrumKeySwitchAndArrow();
    showCanvas();
}

void EffectConnection::setInsertionEffectSw(bool on)
{
    // Stored before the call, since setEffectConnection reads it: with the old value it would come
    // back here with false and draw the off wire. The off branch never calls back, so the two
    // slots cannot loop.
    m_insertionSw = on;
    if (on) {
        setEffectConnection(m_connection);
        return;
    }
    if (isVoiceKind())
        drawWire(QStringLiteral("hurv_efc_lcd_wire_4.png"), true);
    else if (m_kind == KindADInput)
        drawWire(QStringLiteral("hurv_efc_lcd_wire_8.png"), false);
    else
        return;
    showCanvas();
}

void EffectConnection::setEffectConnection(int value)
{
    m_connection = value;
    // With the insertions off the connection is only remembered and the off wire drawn again.
    // Switching on passes the remembered value back in here.
    if (!m_insertionSw) {
        setInsertionEffectSw(false);
        return;
    }
    if (isVoiceKind()) {
        switch (value) {
        case 0:
            drawWire(QStringLiteral("hurv_efc_lcd_wire_3.png"), true);
            break;
        case 1:
            drawWire(QStringLiteral("hurv_efc_lcd_wire_1.png"), true);
            break;
        case 2:
            drawWire(QStringLiteral("hurv_efc_lcd_wire_2.png"), true);
            break;
        case 3:
            drawWire(m_part == 0 ? QStringLiteral("hurv_efc_lcd_wire_9.png")
                                 : QStringLiteral("hurv_efc_lcd_wire_9_off.png"),
                     true);
            break;
        default:
            break;
        }
    } else if (m_kind == KindADInput) {
        if (value == 1)
            drawWire(QStringLiteral("hurv_efc_lcd_wire_6.png"), false);
        else if (value == 2)
            drawWire(QStringLiteral("hurv_efc_lcd_wire_7.png"), false);
    } else {
        return;
    }
    showCanvas();
}

void EffectConnection::setDrumKeySendChorus(int value)
{
    // storeLevel stands first so that the level is kept even when the drum kind is not shown; the
    // kind then decides only the drawing. The level slots below work the same way.
    if (storeLevel(m_drumKeySendChorus, value) && m_kind == KindDrum) {
        knob(m_knobLeft, {217, 27}, value);
        showCanvas();
    }
}

void EffectConnection::setDrumKeySendReverb(int value)
{
    if (storeLevel(m_drumKeySendReverb, value) && m_kind == KindDrum) {
        knob(m_knobLeft, {217, 67}, value);
        showCanvas();
    }
}

void EffectConnection::setInsEfSendChorus(int value)
{
    if (storeLevel(m_insEfSendChorus, value) && m_kind == KindDrum) {
        knob(m_knobLeft, {230, 41}, value);
        showCanvas();
    }
}

void EffectConnection::setInsEfSendReverb(int value)
{
    if (storeLevel(m_insEfSendReverb, value) && m_kind == KindDrum) {
        knob(m_knobLeft, {230, 81}, value);
        showCanvas();
    }
}

void EffectConnection::setSendChorus(int value)
{
    if (storeLevel(m_sendChorus, value) && showsSends()) {
        knob(m_knobLeft, {m_kind == KindDrum ? 258 : 243, 34}, value);
        showCanvas();
    }
}

void EffectConnection::setSendReverb(int value)
{
    if (storeLevel(m_sendReverb, value) && showsSends()) {
        knob(m_knobLeft, {m_kind == KindDrum ? 258 : 243, 74}, value);
        showCanvas();
    }
}

void EffectConnection::setChorusToReverb(int value)
{
    if (storeLevel(m_chorusToReverb, value) && m_kind != KindNone) {
        knob(m_knobLeft, {346, 54}, value);
        showCanvas();
    }
}

void EffectConnection::setChorusPan(int value)
{
    // Pans use the centre strip with the same 21 frames. The initial 63 gives 63 x 21 / 128 = 10,
    // the middle frame.
    if (storeLevel(m_chorusPan, value) && m_kind != KindNone) {
        knob(m_knobCenter, {387, 34}, value);
        showCanvas();
    }
}

void EffectConnection::setReverbPan(int value)
{
    if (storeLevel(m_reverbPan, value) && m_kind != KindNone) {
        knob(m_knobCenter, {387, 74}, value);
        showCanvas();
    }
}

void EffectConnection::setChorusReturn(int value)
{
    if (storeLevel(m_chorusReturn, value) && m_kind != KindNone) {
        knob(m_knobLeft, {363, 34}, value);
        showCanvas();
    }
}

void EffectConnection::setReverbReturn(int value)
{
    if (storeLevel(m_reverbReturn, value) && m_kind != KindNone) {
        knob(m_knobLeft, {363, 74}, value);
        showCanvas();
    }
}
