#pragma once

#include "addons/effects/framework/JGeometry.h"

#include <cstdint>

class JBitmap;
class JCanvas;

// Small appearance objects that a control class inherits next to its
// behaviour class. Each keeps a normal and a disabled appearance; the
// control draws the normal one from drawNormal and the disabled one from
// drawDisabled. Bitmaps are borrowed from the GUI editor.

// A background: nothing, a bitmap region or a colour.
class JDrawBack {
public:
    enum Mode : std::int32_t { Nothing = 0, Bitmap = 1, Colour = 2 };
    struct State {
        std::int32_t mode = Nothing;
        JBitmap* bitmap = nullptr;
        JPoint offset;
        JColour colour;
    };

    JDrawBack() = default;
    virtual ~JDrawBack();

    virtual void setBitmap(JBitmap* bitmap, const JPoint& offset);
    virtual void setDisabledBitmap(JBitmap* bitmap, const JPoint& offset);
    virtual void setColour(const JColour& colour);
    virtual void setDisabledColour(const JColour& colour);
    virtual void setState(const State& state);
    virtual void setDisabledState(const State& state);
    virtual void getState(State& out) const;
    virtual void getDisabledState(State& out) const;
    virtual void useNothing();
    virtual void useBitmap();
    virtual void useColour();
    virtual void useNothingDisabled();
    virtual void useBitmapDisabled();
    virtual void useColourDisabled();
    virtual void drawBack(JCanvas* canvas, std::uint32_t flags, const JRect& rect);
    virtual void drawBackDisabled(JCanvas* canvas, std::uint32_t flags, const JRect& rect);

private:
    static void draw(const State& state, JCanvas* canvas, const JRect& rect);
    State m_normal;
    State m_disabled;
};

// One frame of a vertical film strip: frame i lies i x height below the offset.
class JDrawAnim {
public:
    struct State {
        std::int32_t used = 0;
        JBitmap* bitmap = nullptr;
        std::int32_t frameCount = 0;
        // 0: the height of the target rectangle.
        std::int32_t frameHeight = 0;
        JPoint offset;
    };

    JDrawAnim() = default;
    virtual ~JDrawAnim();

    virtual void setStrip(JBitmap* bitmap, std::int32_t frameCount, std::int32_t frameHeight, const JPoint& offset);
    virtual void setDisabledStrip(JBitmap* bitmap, std::int32_t frameCount, std::int32_t frameHeight,
                                  const JPoint& offset);
    virtual void setStripState(const State& state);
    virtual void setDisabledStripState(const State& state);
    virtual void getStripState(State& out) const;
    virtual void getDisabledStripState(State& out) const;
    virtual void stripOff();
    virtual void stripOn();
    virtual void disabledStripOff();
    virtual void disabledStripOn();
    // The index is clamped into the strip.
    virtual void drawFrame(JCanvas* canvas, std::uint32_t flags, const JRect& rect, std::int32_t index);
    virtual void drawDisabledFrame(JCanvas* canvas, std::uint32_t flags, const JRect& rect, std::int32_t index);

private:
    static void draw(const State& state, JCanvas* canvas, const JRect& rect, std::int32_t index);
    State m_normal;
    State m_disabled;
};

// A string in the canvas's font.
class JDrawText {
public:
    struct State {
        std::int32_t used = 0;
        JColour colour;
        // JTextAlign bits.
        std::int32_t alignment = 0;
        std::int32_t font1 = 0;
        std::int32_t font2 = 0;
    };

    JDrawText() = default;
    virtual ~JDrawText();

    virtual void setTextStyle(const JColour& colour, std::int32_t alignment, std::int32_t font1, std::int32_t font2);
    virtual void setDisabledTextStyle(const JColour& colour, std::int32_t alignment, std::int32_t font1,
                                      std::int32_t font2);
    virtual void setTextState(const State& state);
    virtual void setDisabledTextState(const State& state);
    virtual void getTextState(State& out) const;
    virtual void getDisabledTextState(State& out) const;
    virtual void textOff();
    virtual void textOn();
    virtual void disabledTextOff();
    virtual void disabledTextOn();
    virtual void drawTextIn(JCanvas* canvas, std::uint32_t flags, const JRect& rect, const char* text);
    virtual void drawDisabledTextIn(JCanvas* canvas, std::uint32_t flags, const JRect& rect, const char* text);

private:
    static void draw(const State& state, JCanvas* canvas, const JRect& rect, const char* text);
    State m_normal;
    State m_disabled;
};

// A knob picture drawn at the thumb.
class JDrawKnob {
public:
    struct State {
        std::int32_t used = 0;
        JBitmap* bitmap = nullptr;
        JPoint offset;
    };

    JDrawKnob() = default;
    virtual ~JDrawKnob();

    virtual void setKnob(JBitmap* bitmap, const JPoint& offset);
    virtual void setDisabledKnob(JBitmap* bitmap, const JPoint& offset);
    virtual void setKnobState(const State& state);
    virtual void setDisabledKnobState(const State& state);
    virtual void getKnobState(State& out) const;
    virtual void getDisabledKnobState(State& out) const;
    virtual void knobOff();
    virtual void knobOn();
    virtual void disabledKnobOff();
    virtual void disabledKnobOn();
    virtual void drawKnob(JCanvas* canvas, std::uint32_t flags, const JRect& rect);
    virtual void drawDisabledKnob(JCanvas* canvas, std::uint32_t flags, const JRect& rect);

private:
    static void draw(const State& state, JCanvas* canvas, const JRect& rect);
    State m_normal;
    State m_disabled;
};

// A string drawn glyph by glyph from a bitmap font: glyph k of the
// character set lies k x glyph height below the origin.
class JDrawFont {
public:
    enum Align : std::int32_t { Left = 0x01, HCentre = 0x02, Top = 0x08, VCentre = 0x10 };
    struct State {
        std::int32_t used = 0;
        JBitmap* bitmap = nullptr;
        char characters[256] = {};
        std::int32_t glyphWidth = 0;
        std::int32_t glyphHeight = 0;
        // Left or HCentre, else right; Top or VCentre, else bottom.
        std::int32_t alignment = 0;
        JPoint origin;
    };

    JDrawFont() = default;
    virtual ~JDrawFont();

    virtual void setGlyphFont(JBitmap* bitmap, const char* characters, std::int32_t glyphWidth,
                              std::int32_t glyphHeight, std::int32_t alignment, const JPoint& origin);
    virtual void setDisabledGlyphFont(JBitmap* bitmap, const char* characters, std::int32_t glyphWidth,
                                      std::int32_t glyphHeight, std::int32_t alignment, const JPoint& origin);
    virtual void setFontState(const State& state);
    virtual void setDisabledFontState(const State& state);
    virtual void getFontState(State& out) const;
    virtual void getDisabledFontState(State& out) const;
    virtual void glyphsOff();
    virtual void glyphsOn();
    virtual void disabledGlyphsOff();
    virtual void disabledGlyphsOn();
    // A character missing from the set is drawn as the set's first glyph.
    virtual void drawGlyphs(JCanvas* canvas, std::uint32_t flags, const JRect& rect, const char* text);
    virtual void drawDisabledGlyphs(JCanvas* canvas, std::uint32_t flags, const JRect& rect, const char* text);

private:
    static void fill(State& state, JBitmap* bitmap, const char* characters, std::int32_t glyphWidth,
                     std::int32_t glyphHeight, std::int32_t alignment, const JPoint& origin);
    static void draw(const State& state, JCanvas* canvas, const JRect& rect, const char* text);
    State m_normal;
    State m_disabled;
};
