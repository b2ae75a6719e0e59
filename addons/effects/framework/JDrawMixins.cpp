/*
 * Draws the looks a control can be composed of: a background, a film-strip frame, a line of text,
 * a knob picture and a bitmap-font string. Each class holds two independent states, and its normal
 * and disabled draw calls pass the matching one to a shared static routine, so both looks follow
 * the same rules. Setters that take a picture or style also switch that state on, while the on and
 * off calls change just the switch and keep the rest for later. A null canvas or a state that is
 * off draws nothing. Nothing here requests a redraw; a changed state shows at the next draw call.
 */
#include "addons/effects/framework/JDrawMixins.h"

#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JTextOut.h"

#include <algorithm>
#include <cstring>

// ---- JDrawBack

JDrawBack::~JDrawBack() = default;

// Leaves the stored colour alone, so a later useColour brings back the colour set before.
void JDrawBack::setBitmap(JBitmap* bitmap, const JPoint& offset)
{
    m_normal.mode = Bitmap;
    m_normal.bitmap = bitmap;
    m_normal.offset = offset;
}

void JDrawBack::setDisabledBitmap(JBitmap* bitmap, const JPoint& offset)
{
    m_disabled.mode = Bitmap;
    m_disabled.bitmap = bitmap;
    m_disabled.offset = offset;
}

// Keeps the bitmap and offset, so useBitmap can return to them without setting them again.
void JDrawBack::setColour(const JColour& colour)
{
    m_normal.mode = Colour;
    m_normal.colour = colour;
}

void JDrawBack::setDisabledColour(const JColour& colour)
{
    m_disabled.mode = Colour;
    m_disabled.colour = colour;
}

// Takes the mode as given, unlike setBitmap and setColour, so a state with mode Nothing hides the
// background even if it carries a bitmap.
void JDrawBack::setState(const State& state)
{
    m_normal = state;
}

void JDrawBack::setDisabledState(const State& state)
{
    m_disabled = state;
}

// Fills a copy: to alter a single field, change the copy and hand it back through setState.
void JDrawBack::getState(State& out) const
{
    out = m_normal;
}

void JDrawBack::getDisabledState(State& out) const
{
    out = m_disabled;
}

void JDrawBack::useNothing()
{
    m_normal.mode = Nothing;
}

// Selects whatever bitmap is already stored; if that is still null, the background draws nothing.
void JDrawBack::useBitmap()
{
    m_normal.mode = Bitmap;
}

void JDrawBack::useColour()
{
    m_normal.mode = Colour;
}

void JDrawBack::useNothingDisabled()
{
    m_disabled.mode = Nothing;
}

void JDrawBack::useBitmapDisabled()
{
    m_disabled.mode = Bitmap;
}

void JDrawBack::useColourDisabled()
{
    m_disabled.mode = Colour;
}

void JDrawBack::draw(const State& state, JCanvas* canvas, const JRect& rect)
{
    if (canvas == nullptr) {
        return;
    }
    // Bitmap mode with a null bitmap matches neither branch, so it leaves the canvas untouched and
    // does not fall back to the colour.
    if (state.mode == Bitmap && state.bitmap != nullptr) {
        canvas->drawBitmap(state.bitmap, rect, state.offset);
    } else if (state.mode == Colour) {
        // The fill takes its colour from the canvas, so the colour has to be set first. It is not
        // restored afterwards.
        canvas->setColour(state.colour);
        canvas->fillRect(rect);
    }
}

void JDrawBack::drawBack(JCanvas* canvas, std::uint32_t, const JRect& rect)
{
    draw(m_normal, canvas, rect);
}

// Does not fall back to the normal look: until a disabled bitmap, colour or state is set, the
// default mode Nothing draws no background.
void JDrawBack::drawBackDisabled(JCanvas* canvas, std::uint32_t, const JRect& rect)
{
    draw(m_disabled, canvas, rect);
}

// ---- JDrawAnim

JDrawAnim::~JDrawAnim() = default;

// Replaces the whole state and turns it on, even when the bitmap is null; draw then skips it.
void JDrawAnim::setStrip(JBitmap* bitmap, std::int32_t frameCount, std::int32_t frameHeight, const JPoint& offset)
{
    m_normal = {1, bitmap, frameCount, frameHeight, offset};
}

void JDrawAnim::setDisabledStrip(JBitmap* bitmap, std::int32_t frameCount, std::int32_t frameHeight,
                                 const JPoint& offset)
{
    m_disabled = {1, bitmap, frameCount, frameHeight, offset};
}

// Copies the used flag too, so a state filled by hand needs used set to non-zero before it shows.
void JDrawAnim::setStripState(const State& state)
{
    m_normal = state;
}

void JDrawAnim::setDisabledStripState(const State& state)
{
    m_disabled = state;
}

void JDrawAnim::getStripState(State& out) const
{
    out = m_normal;
}

void JDrawAnim::getDisabledStripState(State& out) const
{
    out = m_disabled;
}

void JDrawAnim::stripOff()
{
    m_normal.used = 0;
}

void JDrawAnim::stripOn()
{
    m_normal.used = 1;
}

void JDrawAnim::disabledStripOff()
{
    m_disabled.used = 0;
}

void JDrawAnim::disabledStripOn()
{
    m_disabled.used = 1;
}

void JDrawAnim::draw(const State& state, JCanvas* canvas, const JRect& rect, std::int32_t index)
{
    if (canvas == nullptr || state.used == 0 || state.bitmap == nullptr) {
        return;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A frame
    // count of 0 therefore still draws frame 0.
    index = std::clamp(index, 0, std::max(state.frameCount - 1, 0));
    const std::int32_t height = state.frameHeight != 0 ? state.frameHeight : rect.height();
    // Only the vertical source offset depends on the frame. With 31 frames of height 40 and offset
    // y 5, index 35 is clamped to 30 and reads from y = 30 x 40 + 5 = 1205.
    canvas->drawBitmap(state.bitmap, rect, {state.offset.x, index * height + state.offset.y});
}

void JDrawAnim::drawFrame(JCanvas* canvas, std::uint32_t, const JRect& rect, std::int32_t index)
{
    draw(m_normal, canvas, rect, index);
}

void JDrawAnim::drawDisabledFrame(JCanvas* canvas, std::uint32_t, const JRect& rect, std::int32_t index)
{
    draw(m_disabled, canvas, rect, index);
}

// ---- JDrawText

JDrawText::~JDrawText() = default;

// Stores the look alone; the string itself is passed in at each draw, so one style can serve
// changing text.
void JDrawText::setTextStyle(const JColour& colour, std::int32_t alignment, std::int32_t font1, std::int32_t font2)
{
    m_normal = {1, colour, alignment, font1, font2};
}

void JDrawText::setDisabledTextStyle(const JColour& colour, std::int32_t alignment, std::int32_t font1,
                                     std::int32_t font2)
{
    m_disabled = {1, colour, alignment, font1, font2};
}

void JDrawText::setTextState(const State& state)
{
    m_normal = state;
}

void JDrawText::setDisabledTextState(const State& state)
{
    m_disabled = state;
}

void JDrawText::getTextState(State& out) const
{
    out = m_normal;
}

void JDrawText::getDisabledTextState(State& out) const
{
    out = m_disabled;
}

void JDrawText::textOff()
{
    m_normal.used = 0;
}

void JDrawText::textOn()
{
    m_normal.used = 1;
}

void JDrawText::disabledTextOff()
{
    m_disabled.used = 0;
}

void JDrawText::disabledTextOn()
{
    m_disabled.used = 1;
}

void JDrawText::draw(const State& state, JCanvas* canvas, const JRect& rect, const char* text)
{
    if (canvas == nullptr || state.used == 0 || text == nullptr) {
        return;
    }
    // Colour and font are canvas state that drawText relies on, so both come before it, and both
    // stay changed for whatever is drawn next.
    canvas->setColour(state.colour);
    canvas->setFont(state.font1, state.font2);
    canvas->drawText(text, rect, state.alignment);
}

void JDrawText::drawTextIn(JCanvas* canvas, std::uint32_t, const JRect& rect, const char* text)
{
    draw(m_normal, canvas, rect, text);
}

void JDrawText::drawDisabledTextIn(JCanvas* canvas, std::uint32_t, const JRect& rect, const char* text)
{
    draw(m_disabled, canvas, rect, text);
}

// ---- JDrawKnob

JDrawKnob::~JDrawKnob() = default;

void JDrawKnob::setKnob(JBitmap* bitmap, const JPoint& offset)
{
    m_normal = {1, bitmap, offset};
}

void JDrawKnob::setDisabledKnob(JBitmap* bitmap, const JPoint& offset)
{
    m_disabled = {1, bitmap, offset};
}

void JDrawKnob::setKnobState(const State& state)
{
    m_normal = state;
}

void JDrawKnob::setDisabledKnobState(const State& state)
{
    m_disabled = state;
}

void JDrawKnob::getKnobState(State& out) const
{
    out = m_normal;
}

void JDrawKnob::getDisabledKnobState(State& out) const
{
    out = m_disabled;
}

void JDrawKnob::knobOff()
{
    m_normal.used = 0;
}

void JDrawKnob::knobOn()
{
    m_normal.used = 1;
}

void JDrawKnob::disabledKnobOff()
{
    m_disabled.used = 0;
}

void JDrawKnob::disabledKnobOn()
{
    m_disabled.used = 1;
}

void JDrawKnob::draw(const State& state, JCanvas* canvas, const JRect& rect)
{
    // The rectangle is used as passed in, so the caller moves the knob by moving the rectangle;
    // the offset only picks the region of the bitmap.
    if (canvas != nullptr && state.used != 0 && state.bitmap != nullptr) {
        canvas->drawBitmap(state.bitmap, rect, state.offset);
    }
}

void JDrawKnob::drawKnob(JCanvas* canvas, std::uint32_t, const JRect& rect)
{
    draw(m_normal, canvas, rect);
}

void JDrawKnob::drawDisabledKnob(JCanvas* canvas, std::uint32_t, const JRect& rect)
{
    draw(m_disabled, canvas, rect);
}

// ---- JDrawFont

JDrawFont::~JDrawFont() = default;

// Shared by both glyph setters. The character set is copied into the state, so the caller's string
// need not outlive the call.
void JDrawFont::fill(State& state, JBitmap* bitmap, const char* characters, std::int32_t glyphWidth,
                     std::int32_t glyphHeight, std::int32_t alignment, const JPoint& origin)
{
    state.used = 1;
    state.bitmap = bitmap;
    // The limit of 255 leaves the last of the 256 bytes for the terminator that strchr needs in
    // draw.
    const std::size_t n = JText::boundedLength(characters, 255);
    // Clearing first ends a shorter new set with zeros and removes the tail of a longer old one.
    std::memset(state.characters, 0, sizeof state.characters);
    if (n > 0) {
        std::memcpy(state.characters, characters, n);
    }
    state.glyphWidth = glyphWidth;
    state.glyphHeight = glyphHeight;
    state.alignment = alignment;
    state.origin = origin;
}

void JDrawFont::setGlyphFont(JBitmap* bitmap, const char* characters, std::int32_t glyphWidth, std::int32_t glyphHeight,
                             std::int32_t alignment, const JPoint& origin)
{
    fill(m_normal, bitmap, characters, glyphWidth, glyphHeight, alignment, origin);
}

void JDrawFont::setDisabledGlyphFont(JBitmap* bitmap, const char* characters, std::int32_t glyphWidth,
                                     std::int32_t glyphHeight, std::int32_t alignment, const JPoint& origin)
{
    fill(m_disabled, bitmap, characters, glyphWidth, glyphHeight, alignment, origin);
}

void JDrawFont::setFontState(const State& state)
{
    m_normal = state;
    // A state handed in may fill all 256 bytes; forcing the last to zero stops the strchr in draw
    // from running past the array.
    m_normal.characters[255] = '\0';
}

void JDrawFont::setDisabledFontState(const State& state)
{
    m_disabled = state;
    m_disabled.characters[255] = '\0';
}

void JDrawFont::getFontState(State& out) const
{
    out = m_normal;
}

void JDrawFont::getDisabledFontState(State& out) const
{
    out = m_disabled;
}

void JDrawFont::glyphsOff()
{
    m_normal.used = 0;
}

void JDrawFont::glyphsOn()
{
    m_normal.used = 1;
}

void JDrawFont::disabledGlyphsOff()
{
    m_disabled.used = 0;
}

void JDrawFont::disabledGlyphsOn()
{
    m_disabled.used = 1;
}

void JDrawFont::draw(const State& state, JCanvas* canvas, const JRect& rect, const char* text)
{
    if (canvas == nullptr || state.used == 0 || state.bitmap == nullptr || text == nullptr) {
        return;
    }
    const std::int32_t w = state.glyphWidth;
    const std::int32_t h = state.glyphHeight;
    // Text is cut at 255 characters, and the alignment below uses the cut length.
    const auto n = static_cast<std::int32_t>(JText::boundedLength(text, 255));
    std::int32_t x;
    // Left wins if both horizontal bits are set. For a rectangle from 10 to 110 and five glyphs 8
    // wide, left starts at 10, centre at (110 + 10 - 40) / 2 = 40 and right at 110 - 40 = 70. Text
    // wider than the rectangle is neither shortened nor wrapped here.
    if (state.alignment & Left) {
        x = rect.left;
    } else if (state.alignment & HCentre) {
        x = (rect.right + rect.left - w * n) / 2;
    } else {
        x = rect.right - w * n;
    }
    std::int32_t y;
    // Same scheme vertically, with Top winning over VCentre: glyphs 12 high in a rectangle from 0
    // to 20 start at 0, 4 or 8.
    if (state.alignment & Top) {
        y = rect.top;
    } else if (state.alignment & VCentre) {
        y = (rect.bottom + rect.top - h) / 2;
    } else {
        y = rect.bottom - h;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        // strchr returns the first match, so a character listed twice uses its earlier glyph. It
        // also matches the terminator when asked for zero, hence the extra test below.
        const char* found = std::strchr(state.characters, text[i]);
        const std::int32_t k =
            (found != nullptr && text[i] != '\0') ? static_cast<std::int32_t>(found - state.characters) : 0;
        // The position in the set selects the row: with the set "0123456789", height 12 and origin
        // y 4, '7' gives k = 7 and reads from y = 7 x 12 + 4 = 88.
        canvas->drawBitmap(state.bitmap, {x, y, x + w, y + h}, {state.origin.x, k * h + state.origin.y});
        x += w;
    }
}

void JDrawFont::drawGlyphs(JCanvas* canvas, std::uint32_t, const JRect& rect, const char* text)
{
    draw(m_normal, canvas, rect, text);
}

void JDrawFont::drawDisabledGlyphs(JCanvas* canvas, std::uint32_t, const JRect& rect, const char* text)
{
    draw(m_disabled, canvas, rect, text);
}
