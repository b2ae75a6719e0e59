#pragma once

#include "addons/effects/framework/JGeometry.h"

#include <cstdint>

class JBitmap;
class JBitmapImp;

// Text alignment flags of drawText.
namespace JTextAlign {
enum : std::int32_t {
    Left = 0x01,
    HCentre = 0x02,
    Right = 0x04,
    Top = 0x08,
    VCentre = 0x10,
    Bottom = 0x20,
};
}

// The drawing back-end. Points and rectangles arrive in device
// coordinates (the canvas has added its origin).
class JCanvasImp {
public:
    virtual ~JCanvasImp();
    // A new off-screen back-end of the rectangle's width and height; owned by
    // the caller.
    virtual JCanvasImp* createOffscreen(const JRect& rect) = 0;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void setClip(const JRect& rect) = 0;
    virtual void clearClip() = 0;
    virtual void setColour(const JColour& colour) = 0;
    virtual void setStyle1(std::int32_t style) = 0;
    virtual void setStyle2(std::int32_t style) = 0;
    virtual void moveTo(const JPoint& point) = 0;
    virtual void lineTo(const JPoint& point) = 0;
    virtual void frameRect(const JRect& rect) = 0;
    virtual void fillRect(const JRect& rect) = 0;
    virtual void framePolygon(const JPoint* points, std::int32_t count) = 0;
    virtual void fillPolygon(const JPoint* points, std::int32_t count) = 0;
    virtual void setFont(std::int32_t a, std::int32_t b) = 0;
    virtual std::int32_t queryA() = 0;
    virtual std::int32_t queryB(std::int32_t which) = 0;
    virtual void drawText(const char* text, const JRect& rect, std::int32_t flags) = 0;
    virtual void copyCanvas(JCanvasImp* source, const JRect& rect, const JPoint& offset) = 0;
    virtual void copyCanvasKeyed(JCanvasImp* source, const JRect& rect, const JPoint& offset, const JColour& key) = 0;
    virtual void copyCanvasAlpha(JCanvasImp* source, const JRect& rect, const JPoint& offset, std::uint8_t opacity) = 0;
    virtual void copyBitmap(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset) = 0;
    virtual void copyBitmapKeyed(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, const JColour& key) = 0;
    virtual void copyBitmapAlpha(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, std::uint8_t opacity) = 0;
};

// The framework's drawing surface: a movable origin added to every
// coordinate before it reaches the back-end. Every draw runs inside a
// JCanvasStateSt. A canvas without back-end draws nothing.
class JCanvas {
public:
    JCanvas(const JCanvas&) = delete;
    JCanvas& operator=(const JCanvas&) = delete;
    virtual ~JCanvas();

    virtual bool isOffscreen() const = 0;
    virtual JCanvasImp* getImp() const;
    virtual JCanvasImp* createOffscreenImp(const JRect& rect);
    virtual void setOrigin(const JPoint& origin);
    virtual JPoint getOrigin() const;
    virtual JPoint toLocal(const JPoint& point) const;
    virtual JPoint toDevice(const JPoint& point) const;
    virtual JRect rectToLocal(const JRect& rect) const;
    virtual JRect rectToDevice(const JRect& rect) const;
    // Also sets the key flag.
    virtual void setTransparentColour(const JColour& colour);
    virtual JColour getTransparentColour() const;
    virtual void setTransparent(bool keyed);
    virtual bool hasTransparentColour() const;
    virtual void begin();
    virtual void end();
    virtual void setClip(const JRect& rect);
    virtual void clearClip();
    virtual void setColour(const JColour& colour);
    virtual void setStyle1(std::int32_t style);
    virtual void setStyle2(std::int32_t style);
    virtual void moveToXY(std::int32_t x, std::int32_t y);
    virtual void moveTo(const JPoint& point);
    virtual void lineToXY(std::int32_t x, std::int32_t y);
    virtual void lineTo(const JPoint& point);
    virtual void frameRect(const JRect& rect);
    virtual void fillRect(const JRect& rect);
    // The points are converted to device coordinates for the call and back.
    virtual void framePolygon(JPoint* points, std::int32_t count);
    virtual void fillPolygon(JPoint* points, std::int32_t count);
    virtual void setFont(std::int32_t a, std::int32_t b);
    virtual std::int32_t queryA();
    virtual std::int32_t queryB(std::int32_t which);
    // flags: JTextAlign bits.
    virtual void drawText(const char* text, const JRect& rect, std::int32_t flags);
    // Copies source's picture at offset (source coordinates) into rect.
    virtual void drawCanvas(JCanvas* source, const JRect& rect, const JPoint& offset);
    virtual void copyCanvas(JCanvas* source, const JRect& rect, const JPoint& offset);
    virtual void copyCanvasKeyed(JCanvas* source, const JRect& rect, const JPoint& offset, const JColour& key);
    virtual void copyCanvasAlpha(JCanvas* source, const JRect& rect, const JPoint& offset, std::uint8_t opacity);
    // Copies the bitmap's region at offset (bitmap pixels) into rect.
    virtual void drawBitmap(JBitmap* bitmap, const JRect& rect, const JPoint& offset);
    virtual void copyBitmap(JBitmap* bitmap, const JRect& rect, const JPoint& offset);
    virtual void copyBitmapKeyed(JBitmap* bitmap, const JRect& rect, const JPoint& offset, const JColour& key);
    virtual void copyBitmapAlpha(JBitmap* bitmap, const JRect& rect, const JPoint& offset, std::uint8_t opacity);

protected:
    explicit JCanvas(JCanvasImp* imp);
    JCanvasImp* m_imp;

private:
    JPoint m_origin;
    JColour m_key;
    bool m_keyed = false;
};

// A canvas around a back-end that its host owns (the host widget's
// on-screen pixmap); never deletes it.
class JOnscreenCanvas : public JCanvas {
public:
    explicit JOnscreenCanvas(JCanvasImp* imp);
    ~JOnscreenCanvas() override;
    bool isOffscreen() const override;
};

// A canvas that caches part of a picture: its own back-end of the
// rectangle's size, with the origin set so that drawing at the rectangle's
// own coordinates lands at pixel (0, 0).
class JOffscreenCanvas : public JCanvas {
public:
    JOffscreenCanvas(JCanvas* parent, const JRect& rect);
    ~JOffscreenCanvas() override;
    bool isOffscreen() const override;
};

// Opens a drawing scope: saves the origin and begins the canvas; the end
// of the scope ends it and restores the origin. Pen colour, clip and pen
// position do not survive a scope.
class JCanvasStateSt {
public:
    explicit JCanvasStateSt(JCanvas* canvas);
    ~JCanvasStateSt();
    JCanvasStateSt(const JCanvasStateSt&) = delete;
    JCanvasStateSt& operator=(const JCanvasStateSt&) = delete;

private:
    JCanvas* m_canvas;
    JPoint m_origin;
};
