/*
 * Draws lines, filled rectangles, text and picture copies into a pixmap through one QPainter.
 * Clip, colour, fill and text calls need a scope opened by begin and closed by end, and do nothing
 * outside one. Picture copies also work without a scope, opening the painter for just that copy.
 * Canvas and bitmap copies, including the keyed and alpha forms, all end in the same pixmap copy.
 */
#include "addons/effects/framework/JN4VCanvasImp.h"

#include "addons/effects/framework/JN4VBitmapImp.h"

#include <QFont>
#include <QPen>
#include <QTextOption>

#include <algorithm>

namespace {
QPixmap pixmapFor(const JRect& rect)
{
    // A negative width or height counts as zero, which gives a null pixmap that begin later
    // refuses. A new QPixmap has undefined pixels, so it is cleared to transparent before anything
    // is drawn.
    QPixmap pixmap(std::max(rect.width(), 0), std::max(rect.height(), 0));
    if (!pixmap.isNull()) {
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}
} // namespace

// Only the rectangle's size matters: drawing coordinates start at the pixmap's own (0, 0),
// whatever left and top are.
JN4VCanvasImp::JN4VCanvasImp(const JRect& rect)
    : m_pixmap(pixmapFor(rect))
{
}

JN4VCanvasImp::~JN4VCanvasImp()
{
    // Ends a scope left open, so the painter lets go of the pixmap before the members are
    // destroyed.
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

JCanvasImp* JN4VCanvasImp::createOffscreen(const JRect& rect)
{
    // The caller receives a newly allocated object that this canvas does not keep track of.
    return new JN4VOffscreenCanvasImp(rect);
}

void JN4VCanvasImp::begin()
{
    // A second begin inside an open scope returns early and so keeps the current colour, font and
    // clip.
    if (m_painter.isActive() || m_pixmap.isNull()) {
        return;
    }
    if (!m_painter.begin(&m_pixmap)) {
        return;
    }
    // QPainter resets its state whenever it begins, so hints, pen, brush and font are set again
    // for each scope. A colour or clip from the previous scope does not carry over.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QPen pen(QColor(0, 0, 0, 255));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    m_painter.setPen(pen);
    m_painter.setBrush(QBrush(QColor(0, 0, 0), Qt::SolidPattern));
    QFont font = m_painter.font();
    font.setPixelSize(kFontPixelSize);
    font.setFamily(QString::fromLatin1(kFontFamily));
    font.setStyleStrategy(QFont::NoAntialias);
    m_painter.setFont(font);
}

void JN4VCanvasImp::end()
{
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

void JN4VCanvasImp::setClip(const JRect& rect)
{
    if (!m_painter.isActive()) {
        return;
    }
    m_painter.setClipping(true);
    // A QRect built from two points includes both of them, while JRect excludes right and bottom,
    // hence the -1. Left 10 and right 20 clip to columns 10 to 19. The new clip replaces the old
    // one instead of being intersected with it.
    m_painter.setClipRect(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), Qt::ReplaceClip);
}

void JN4VCanvasImp::clearClip()
{
    if (m_painter.isActive()) {
        m_painter.setClipping(false);
    }
}

void JN4VCanvasImp::setColour(const JColour& colour)
{
    if (!m_painter.isActive()) {
        return;
    }
    // Pen and brush change together because a fill draws its border with the pen and its inside
    // with the brush. Editing copies keeps the pen's width, caps and joins.
    const QColor c(colour.red, colour.green, colour.blue, 255);
    QPen pen = m_painter.pen();
    pen.setColor(c);
    m_painter.setPen(pen);
    QBrush brush = m_painter.brush();
    brush.setColor(c);
    m_painter.setBrush(brush);
}

void JN4VCanvasImp::setStyle1(std::int32_t)
{
}

void JN4VCanvasImp::setStyle2(std::int32_t)
{
}

void JN4VCanvasImp::moveTo(const JPoint& point)
{
    m_pen = point;
}

void JN4VCanvasImp::lineTo(const JPoint& point)
{
    if (m_painter.isActive()) {
        m_painter.drawLine(QPoint(m_pen.x, m_pen.y), QPoint(point.x, point.y));
    }
    // The position moves even when nothing is drawn, so consecutive calls form a connected line
    // and a position set before begin still counts.
    m_pen = point;
}

void JN4VCanvasImp::frameRect(const JRect&)
{
}

void JN4VCanvasImp::fillRect(const JRect& rect)
{
    if (!m_painter.isActive()) {
        return;
    }
    // Only the style is forced to solid, so the fill keeps the colour set last. For a rectangle
    // from 0 to 10, the drawn width of 9 plus the pen's extra column covers ten pixels.
    QBrush brush = m_painter.brush();
    brush.setStyle(Qt::SolidPattern);
    m_painter.setBrush(brush);
    // The outlined rectangle from (left, top) to (right - 1, bottom - 1):
    // the one-pixel pen adds the last column and row, so exactly the
    // rectangle's pixels are covered.
    m_painter.drawRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
}

void JN4VCanvasImp::framePolygon(const JPoint*, std::int32_t)
{
}

void JN4VCanvasImp::fillPolygon(const JPoint*, std::int32_t)
{
}

void JN4VCanvasImp::setFont(std::int32_t, std::int32_t)
{
}

std::int32_t JN4VCanvasImp::queryA()
{
    return 0;
}

std::int32_t JN4VCanvasImp::queryB(std::int32_t)
{
    return 0;
}

Qt::Alignment JN4VCanvasImp::alignmentFor(std::int32_t flags)
{
    // The hexadecimal values are Qt's own alignment bits, from AlignLeft 0x01 to AlignVCenter
    // 0x80. Flags are tested one by one and combined, so HCentre with VCentre gives 0x84.
    int value = 0;
    if (flags & JTextAlign::Left) {
        value |= 0x01;
    }
    if (flags & JTextAlign::Right) {
        value |= 0x02;
    }
    if (flags & JTextAlign::HCentre) {
        value |= 0x04;
    }
    if (flags & JTextAlign::Top) {
        value |= 0x20;
    }
    if (flags & JTextAlign::Bottom) {
        value |= 0x40;
    }
    if (flags & JTextAlign::VCentre) {
        value |= 0x80;
    }
    return Qt::Alignment(value);
}

void JN4VCanvasImp::drawText(const char* text, const JRect& rect, std::int32_t flags)
{
    if (!m_painter.isActive() || text == nullptr) {
        return;
    }
    QTextOption option;
    option.setAlignment(alignmentFor(flags));
    m_painter.drawText(QRectF(rect.left, rect.top, rect.width(), rect.height()), QString::fromLatin1(text), option);
}

void JN4VCanvasImp::copyPixmap(const QPixmap& source, const JRect& rect, const JPoint& offset)
{
    // A pixmap cannot be painted onto itself, so the canvas's own picture is refused as a source,
    // as are null pixmaps and empty rectangles.
    if (source.isNull() || m_pixmap.isNull() || rect.width() <= 0 || rect.height() <= 0 || &source == &m_pixmap) {
        return;
    }
    // Remembers whether the painter was opened here, because ending a scope that the caller opened
    // would silently stop the rest of its drawing.
    const bool ownScope = !m_painter.isActive();
    if (ownScope && !m_painter.begin(&m_pixmap)) {
        return;
    }
    // Source and target areas have the same size, so pixels are copied without scaling. A
    // rectangle 20 wide with offset x 40 reads source columns 40 to 59.
    m_painter.drawPixmap(QRect(rect.left, rect.top, rect.width(), rect.height()), source,
                         QRect(offset.x, offset.y, rect.width(), rect.height()));
    if (ownScope) {
        m_painter.end();
    }
}

void JN4VCanvasImp::copyCanvas(JCanvasImp* source, const JRect& rect, const JPoint& offset)
{
    auto* qtSource = dynamic_cast<JN4VCanvasImp*>(source);
    // Null or a canvas of another back-end fails the cast. A source still being painted is refused
    // too, so its end must come before this copy.
    if (qtSource == nullptr || qtSource->isActive()) {
        return;
    }
    copyPixmap(qtSource->pixmap(), rect, offset);
}

void JN4VCanvasImp::copyCanvasKeyed(JCanvasImp* source, const JRect& rect, const JPoint& offset, const JColour&)
{
    copyCanvas(source, rect, offset);
}

void JN4VCanvasImp::copyCanvasAlpha(JCanvasImp* source, const JRect& rect, const JPoint& offset, std::uint8_t)
{
    copyCanvas(source, rect, offset);
}

void JN4VCanvasImp::copyBitmap(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset)
{
    auto* qtBitmap = dynamic_cast<JN4VBitmapImp*>(bitmap);
    // A null bitmap or one from another back-end draws nothing.
    if (qtBitmap != nullptr) {
        copyPixmap(qtBitmap->pixmap(), rect, offset);
    }
}

void JN4VCanvasImp::copyBitmapKeyed(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, const JColour&)
{
    copyBitmap(bitmap, rect, offset);
}

void JN4VCanvasImp::copyBitmapAlpha(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, std::uint8_t)
{
    copyBitmap(bitmap, rect, offset);
}

JN4VOnscreenCanvasImp::JN4VOnscreenCanvasImp(const JRect& rect)
    : JN4VCanvasImp(rect)
{
}

JN4VOnscreenCanvasImp::~JN4VOnscreenCanvasImp() = default;

JN4VOffscreenCanvasImp::JN4VOffscreenCanvasImp(const JRect& rect)
    : JN4VCanvasImp(rect)
{
}

JN4VOffscreenCanvasImp::~JN4VOffscreenCanvasImp() = default;
