/*
 * Turns drawing calls in local coordinates into back-end calls in device coordinates by adding the
 * canvas origin on the way. Lines, shapes, text, clips and copy targets are all shifted, while
 * colours, styles and fonts pass unchanged. Without a back-end, drawing does nothing and the
 * queries return 0. On-screen and off-screen canvases share this code and differ in who owns the
 * back-end. JCanvasStateSt brackets drawing with begin and end and puts the origin back
 * afterwards.
 */
#include "addons/effects/framework/JCanvas.h"

#include "addons/effects/framework/JBitmap.h"

JCanvasImp::~JCanvasImp() = default;

JCanvas::JCanvas(JCanvasImp* imp)
    : m_imp(imp)
{
}

JCanvas::~JCanvas() = default;

JCanvasImp* JCanvas::getImp() const
{
    return m_imp;
}

// The rectangle goes on without the origin added. Null comes back when this canvas has no
// back-end, so an off-screen child of such a canvas draws nothing either.
JCanvasImp* JCanvas::createOffscreenImp(const JRect& rect)
{
    return m_imp != nullptr ? m_imp->createOffscreen(rect) : nullptr;
}

void JCanvas::setOrigin(const JPoint& origin)
{
    m_origin = origin;
}

JPoint JCanvas::getOrigin() const
{
    return m_origin;
}

// Inverse of toDevice. With origin (10, 5), device point (12, 9) is local (2, 4).
JPoint JCanvas::toLocal(const JPoint& point) const
{
    return {point.x - m_origin.x, point.y - m_origin.y};
}

JPoint JCanvas::toDevice(const JPoint& point) const
{
    return {point.x + m_origin.x, point.y + m_origin.y};
}

JRect JCanvas::rectToLocal(const JRect& rect) const
{
    return {rect.left - m_origin.x, rect.top - m_origin.y, rect.right - m_origin.x, rect.bottom - m_origin.y};
}

JRect JCanvas::rectToDevice(const JRect& rect) const
{
    return {rect.left + m_origin.x, rect.top + m_origin.y, rect.right + m_origin.x, rect.bottom + m_origin.y};
}

void JCanvas::setTransparentColour(const JColour& colour)
{
    m_key = colour;
    m_keyed = true;
}

JColour JCanvas::getTransparentColour() const
{
    return m_key;
}

void JCanvas::setTransparent(bool keyed)
{
    m_keyed = keyed;
}

bool JCanvas::hasTransparentColour() const
{
    return m_keyed;
}

void JCanvas::begin()
{
    if (m_imp != nullptr) {
        m_imp->begin();
    }
}

void JCanvas::end()
{
    if (m_imp != nullptr) {
        m_imp->end();
    }
}

// The clip is converted with the origin in force now; a later setOrigin does not move it.
void JCanvas::setClip(const JRect& rect)
{
    if (m_imp != nullptr) {
        m_imp->setClip(rectToDevice(rect));
    }
}

void JCanvas::clearClip()
{
    if (m_imp != nullptr) {
        m_imp->clearClip();
    }
}

void JCanvas::setColour(const JColour& colour)
{
    if (m_imp != nullptr) {
        m_imp->setColour(colour);
    }
}

void JCanvas::setStyle1(std::int32_t style)
{
    if (m_imp != nullptr) {
        m_imp->setStyle1(style);
    }
}

void JCanvas::setStyle2(std::int32_t style)
{
    if (m_imp != nullptr) {
        m_imp->setStyle2(style);
    }
}

// Delegates to moveTo, which adds the origin; adding it here too would shift the point twice.
void JCanvas::moveToXY(std::int32_t x, std::int32_t y)
{
    moveTo({x, y});
}

void JCanvas::moveTo(const JPoint& point)
{
    if (m_imp != nullptr) {
        m_imp->moveTo(toDevice(point));
    }
}

void JCanvas::lineToXY(std::int32_t x, std::int32_t y)
{
    lineTo({x, y});
}

void JCanvas::lineTo(const JPoint& point)
{
    if (m_imp != nullptr) {
        m_imp->lineTo(toDevice(point));
    }
}

void JCanvas::frameRect(const JRect& rect)
{
    if (m_imp != nullptr) {
        m_imp->frameRect(rectToDevice(rect));
    }
}

void JCanvas::fillRect(const JRect& rect)
{
    if (m_imp != nullptr) {
        m_imp->fillRect(rectToDevice(rect));
    }
}

namespace {
void shiftPoints(JPoint* points, std::int32_t count, JPoint by)
{
    for (std::int32_t i = 0; i < count; ++i) {
        points[i].x += by.x;
        points[i].y += by.y;
    }
}
} // namespace

// Shifts the caller's own array in place instead of copying it, so the array must be writable and
// nothing else may read it during the call.
void JCanvas::framePolygon(JPoint* points, std::int32_t count)
{
    if (m_imp == nullptr || points == nullptr || count <= 0) {
        return;
    }
    shiftPoints(points, count, m_origin);
    m_imp->framePolygon(points, count);
    // Undoes the first shift, which works only if the origin is still the one used before the
    // back-end call.
    shiftPoints(points, count, {-m_origin.x, -m_origin.y});
}

void JCanvas::fillPolygon(JPoint* points, std::int32_t count)
{
    if (m_imp == nullptr || points == nullptr || count <= 0) {
        return;
    }
    shiftPoints(points, count, m_origin);
    m_imp->fillPolygon(points, count);
    shiftPoints(points, count, {-m_origin.x, -m_origin.y});
}

void JCanvas::setFont(std::int32_t a, std::int32_t b)
{
    if (m_imp != nullptr) {
        m_imp->setFont(a, b);
    }
}

std::int32_t JCanvas::queryA()
{
    return m_imp != nullptr ? m_imp->queryA() : 0;
}

std::int32_t JCanvas::queryB(std::int32_t which)
{
    return m_imp != nullptr ? m_imp->queryB(which) : 0;
}

void JCanvas::drawText(const char* text, const JRect& rect, std::int32_t flags)
{
    if (m_imp != nullptr && text != nullptr) {
        m_imp->drawText(text, rectToDevice(rect), flags);
    }
}

// The source's flag, not this canvas's own, chooses between keyed and plain copy. Null is caught
// here because the flag is read before the copy methods make their own checks.
void JCanvas::drawCanvas(JCanvas* source, const JRect& rect, const JPoint& offset)
{
    if (source == nullptr) {
        return;
    }
    if (source->hasTransparentColour()) {
        copyCanvasKeyed(source, rect, offset, source->getTransparentColour());
    } else {
        copyCanvas(source, rect, offset);
    }
}

// Two origins are at work: rect is shifted by this canvas's, offset by the source's. For a source
// with origin (-40, -30), offset (45, 32) reads from its pixel (5, 2).
void JCanvas::copyCanvas(JCanvas* source, const JRect& rect, const JPoint& offset)
{
    if (m_imp != nullptr && source != nullptr && source->getImp() != nullptr) {
        m_imp->copyCanvas(source->getImp(), rectToDevice(rect), source->toDevice(offset));
    }
}

void JCanvas::copyCanvasKeyed(JCanvas* source, const JRect& rect, const JPoint& offset, const JColour& key)
{
    if (m_imp != nullptr && source != nullptr && source->getImp() != nullptr) {
        m_imp->copyCanvasKeyed(source->getImp(), rectToDevice(rect), source->toDevice(offset), key);
    }
}

void JCanvas::copyCanvasAlpha(JCanvas* source, const JRect& rect, const JPoint& offset, std::uint8_t opacity)
{
    if (m_imp != nullptr && source != nullptr && source->getImp() != nullptr) {
        m_imp->copyCanvasAlpha(source->getImp(), rectToDevice(rect), source->toDevice(offset), opacity);
    }
}

void JCanvas::drawBitmap(JBitmap* bitmap, const JRect& rect, const JPoint& offset)
{
    if (bitmap == nullptr) {
        return;
    }
    if (bitmap->hasTransparentColour()) {
        copyBitmapKeyed(bitmap, rect, offset, bitmap->getTransparentColour());
    } else {
        copyBitmap(bitmap, rect, offset);
    }
}

// A bitmap has no origin, so offset passes through unshifted, unlike in copyCanvas.
void JCanvas::copyBitmap(JBitmap* bitmap, const JRect& rect, const JPoint& offset)
{
    if (m_imp != nullptr && bitmap != nullptr && bitmap->getImp() != nullptr) {
        m_imp->copyBitmap(bitmap->getImp(), rectToDevice(rect), offset);
    }
}

// Uses the key given by the caller; the bitmap's stored colour and flag are not consulted.
void JCanvas::copyBitmapKeyed(JBitmap* bitmap, const JRect& rect, const JPoint& offset, const JColour& key)
{
    if (m_imp != nullptr && bitmap != nullptr && bitmap->getImp() != nullptr) {
        m_imp->copyBitmapKeyed(bitmap->getImp(), rectToDevice(rect), offset, key);
    }
}

void JCanvas::copyBitmapAlpha(JBitmap* bitmap, const JRect& rect, const JPoint& offset, std::uint8_t opacity)
{
    if (m_imp != nullptr && bitmap != nullptr && bitmap->getImp() != nullptr) {
        m_imp->copyBitmapAlpha(bitmap->getImp(), rectToDevice(rect), offset, opacity);
    }
}

JOnscreenCanvas::JOnscreenCanvas(JCanvasImp* imp)
    : JCanvas(imp)
{
}

JOnscreenCanvas::~JOnscreenCanvas() = default;

bool JOnscreenCanvas::isOffscreen() const
{
    return false;
}

namespace {
// A free function because its result is needed for the base constructor, before the canvas itself
// exists. The area is moved to (0, 0), keeping only its size.
JCanvasImp* offscreenImpFor(JCanvas* parent, const JRect& rect)
{
    if (parent == nullptr) {
        return nullptr;
    }
    return parent->createOffscreenImp({0, 0, rect.width(), rect.height()});
}
} // namespace

JOffscreenCanvas::JOffscreenCanvas(JCanvas* parent, const JRect& rect)
    : JCanvas(offscreenImpFor(parent, rect))
{
    // For a rectangle starting at (40, 30) the origin becomes (-40, -30), so local (40, 30) lands
    // on pixel (0, 0).
    setOrigin({-rect.left, -rect.top});
}

JOffscreenCanvas::~JOffscreenCanvas()
{
    // This class got the back-end from createOffscreenImp and must free it; the base destructor
    // does not. Deleting null is harmless.
    delete m_imp;
}

bool JOffscreenCanvas::isOffscreen() const
{
    return true;
}

// A null canvas makes the scope a no-op. Otherwise the canvas must outlive this object, whose
// destructor calls it again.
JCanvasStateSt::JCanvasStateSt(JCanvas* canvas)
    : m_canvas(canvas)
{
    if (m_canvas != nullptr) {
        m_origin = m_canvas->getOrigin();
        m_canvas->begin();
    }
}

JCanvasStateSt::~JCanvasStateSt()
{
    if (m_canvas != nullptr) {
        // Only the origin is put back here; a transparent colour or flag changed inside the scope
        // stays changed.
        m_canvas->end();
        m_canvas->setOrigin(m_origin);
    }
}
