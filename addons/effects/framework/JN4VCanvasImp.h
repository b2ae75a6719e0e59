#pragma once

#include "addons/effects/framework/JCanvas.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

// The drawing back-end that paints with Qt into a pixmap of the size of the
// rectangle it was created for. Render hints are off, so bitmap copies are
// pixel-exact. Outlines, polygons, fonts and the keyed and alpha variants
// are not drawn differently: transparency comes from the pictures' alpha.
// GUI thread.
class JN4VCanvasImp : public JCanvasImp {
public:
    // The pen starts black, the font is "SARVO WUQ font 7 Mono" (a substitute
    // family registered at start-up stands in for it) at 9 pixels: without
    // smoothing, smaller digits lose their shapes ("8" and "3" read alike),
    // and 9 pixels still fit the value texts' 10-pixel rectangles.
    static constexpr const char* kFontFamily = NS_Utilities::kFontMono;
    static constexpr int kFontPixelSize = 9;

    explicit JN4VCanvasImp(const JRect& rect);
    ~JN4VCanvasImp() override;

    JCanvasImp* createOffscreen(const JRect& rect) override;
    void begin() override;
    void end() override;
    void setClip(const JRect& rect) override;
    void clearClip() override;
    void setColour(const JColour& colour) override;
    void setStyle1(std::int32_t style) override;
    void setStyle2(std::int32_t style) override;
    void moveTo(const JPoint& point) override;
    void lineTo(const JPoint& point) override;
    void frameRect(const JRect& rect) override;
    void fillRect(const JRect& rect) override;
    void framePolygon(const JPoint* points, std::int32_t count) override;
    void fillPolygon(const JPoint* points, std::int32_t count) override;
    void setFont(std::int32_t a, std::int32_t b) override;
    std::int32_t queryA() override;
    std::int32_t queryB(std::int32_t which) override;
    void drawText(const char* text, const JRect& rect, std::int32_t flags) override;
    void copyCanvas(JCanvasImp* source, const JRect& rect, const JPoint& offset) override;
    void copyCanvasKeyed(JCanvasImp* source, const JRect& rect, const JPoint& offset, const JColour& key) override;
    void copyCanvasAlpha(JCanvasImp* source, const JRect& rect, const JPoint& offset, std::uint8_t opacity) override;
    void copyBitmap(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset) override;
    void copyBitmapKeyed(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, const JColour& key) override;
    void copyBitmapAlpha(JBitmapImp* bitmap, const JRect& rect, const JPoint& offset, std::uint8_t opacity) override;

    // The picture drawn so far (the host copies it to the screen).
    const QPixmap& pixmap() const { return m_pixmap; }
    bool isActive() const { return m_painter.isActive(); }
    // The painter's font while a scope is open.
    QFont font() const { return m_painter.font(); }
    // The Qt alignment that drawText builds from JTextAlign flags.
    static Qt::Alignment alignmentFor(std::int32_t flags);

private:
    void copyPixmap(const QPixmap& source, const JRect& rect, const JPoint& offset);

    QPixmap m_pixmap;
    QPainter m_painter;
    JPoint m_pen;
};

// The host widget's back-end, as large as the editor.
class JN4VOnscreenCanvasImp : public JN4VCanvasImp {
public:
    explicit JN4VOnscreenCanvasImp(const JRect& rect);
    ~JN4VOnscreenCanvasImp() override;
};

// The back-end of an off-screen canvas.
class JN4VOffscreenCanvasImp : public JN4VCanvasImp {
public:
    explicit JN4VOffscreenCanvasImp(const JRect& rect);
    ~JN4VOffscreenCanvasImp() override;
};
