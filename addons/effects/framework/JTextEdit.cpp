/*
 * Shows a value as text and lets it be changed by a vertical drag or by typing. Outside an edit,
 * draw rebuilds the text from the value and the mouse methods run the drag; during one, drawing
 * and mouse input go to m_imp. A double-click passes formatted text to m_imp in onMouseDownHook,
 * and onEndEdit reads it back, checks it, parses it and reports the normalised result. The control
 * owns both m_imp and the optional analyzer, and isEditing has to be false while m_imp is null,
 * since the editing branches use it untested.
 */
#include "addons/effects/framework/JTextEdit.h"

#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JGuiEditor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Counts characters without the terminator, which is why the buffers below are declared one
// longer.
constexpr std::int32_t kTextLength = 255;

// Saturates at both ends and maps NaN to 0, since casting a double outside the integer's range is
// undefined behaviour.
std::int32_t truncated(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= -2147483648.0) {
        return -2147483647 - 1;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    return static_cast<std::int32_t>(v);
}

// Writes up to length + 1 bytes, as the terminator is not counted: "abcd" with length 3 stores
// "abc" and a zero. A null source gives an empty string.
void copyText(char* destination, const char* source, std::int32_t length)
{
    if (destination == nullptr || length < 0) {
        return;
    }
    std::int32_t i = 0;
    for (; source != nullptr && i < length && source[i] != '\0'; ++i) {
        destination[i] = source[i];
    }
    destination[i] = '\0';
}
} // namespace

JTextAnalyzer::~JTextAnalyzer() = default;
JTextAnalyzerReal::~JTextAnalyzerReal() = default;

// Rewrites the caller's buffer without spaces and tabs, so that parse later sees "1000k" for "1
// 000 k". It tests which characters occur; reading the number is left to strtod.
bool JTextAnalyzerReal::check(char* text)
{
    if (text == nullptr) {
        return false;
    }
    // Compacting in place works because out does not get ahead of in.
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in != ' ' && *in != '\t') {
            *out++ = *in;
        }
    }
    *out = '\0';
    const std::size_t length = std::strlen(text);
    if (length == 0) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // strchr would also match the terminator, but the loop stops before it.
        if (std::strchr("+-0123456789.", c) != nullptr) {
            continue;
        }
        // A suffix has to come last and follow something: "5k" passes, while "k" and "5kk" fail.
        if (i == length - 1 && i != 0 && std::strchr("nmkM", c) != nullptr) {
            continue;
        }
        return false;
    }
    return true;
}

// Expects text already compacted by check, because the factor is chosen from the very last
// character and a trailing blank would hide the suffix.
float JTextAnalyzerReal::parse(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return 0.0f;
    }
    double factor = 1.0;
    switch (text[std::strlen(text) - 1]) {
    case 'M':
        factor = 1000000.0;
        break;
    case 'k':
        factor = 1000.0;
        break;
    case 'm':
        factor = 0.001;
        break;
    case 'n':
        factor = 0.000001;
        break;
    default:
        break;
    }
    // strtod stops at the suffix, so "2.5k" becomes 2.5 * 1000 = 2500. Text without digits, such
    // as "+", gives 0.
    return static_cast<float>(std::strtod(text, nullptr) * factor);
}

JTextEditImp::~JTextEditImp() = default;

void JTextEditImp::setOwner(JTextEdit* owner)
{
    // A back reference that does not own: the JTextEdit deletes this object, not the other way
    // round.
    m_owner = owner;
}

JN4VTextEditImp::~JN4VTextEditImp() = default;
// This implementation does nothing: its methods are empty or answer false, so it starts no edit
// and handles no input.
void JN4VTextEditImp::setEditText(const char*)
{
}
// The destination is left untouched. onEndEdit passes a zeroed buffer, so the default analyzer
// sees empty text, rejects it and no value is reported.
void JN4VTextEditImp::getEditText(char*, std::int32_t) const
{
}
bool JN4VTextEditImp::beginEdit(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::finishEdit(bool)
{
    return false;
}
bool JN4VTextEditImp::isEditing() const
{
    return false;
}
void JN4VTextEditImp::drawEdit(JCanvas*, std::uint32_t)
{
}
void JN4VTextEditImp::drawEditDisabled(JCanvas*, std::uint32_t)
{
}
bool JN4VTextEditImp::editMouseDown(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::editMouseMoved(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::editMouseUp(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::editKeyDown(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::editKeyAux(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
bool JN4VTextEditImp::editKeyUp(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}
void JN4VTextEditImp::editIdle()
{
}

// ---- JTextEdit

JTextEdit::JTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JControl(editor, bounds, tag)
{
    // Without an editor or wrapper m_imp stays as it was initialised, so the text entry paths test
    // it for null and decline.
    if (editor != nullptr && editor->getWrapper() != nullptr) {
        m_imp = editor->getWrapper()->createTextEditImp();
    }
    if (m_imp != nullptr) {
        m_imp->setOwner(this);
    }
}

JTextEdit::~JTextEdit()
{
    // Both were handed over to this control, the analyzer through setAnalyzer and m_imp by
    // createTextEditImp, so neither may be deleted elsewhere.
    delete m_analyzer;
    delete m_imp;
}

void JTextEdit::setEditFlags(std::int32_t flags)
{
    m_flags = flags;
}

std::int32_t JTextEdit::getEditFlags() const
{
    return m_flags;
}

// Cuts the text at 255 characters. Outside an edit it stays until the next draw, which rebuilds
// the text from the value.
void JTextEdit::setText(const char* text)
{
    copyText(m_text, text, kTextLength);
    setDirty(true);
}

void JTextEdit::getText(char* destination, std::int32_t length) const
{
    copyText(destination, m_text, length);
}

// Leaves the dirty flag alone, unlike setText, because draw calls this while it is already
// painting.
void JTextEdit::updateText()
{
    char buffer[kTextLength + 1] = {};
    getDisplayTextForValue(getValue(), buffer, kTextLength);
    copyText(m_text, buffer, kTextLength);
}

// Takes ownership. Passing the current analyzer again is ignored, as it would otherwise be deleted
// and kept; null goes back to the built-in JTextAnalyzerReal.
void JTextEdit::setAnalyzer(JTextAnalyzer* analyzer)
{
    if (analyzer != m_analyzer) {
        delete m_analyzer;
        m_analyzer = analyzer;
    }
}

void JTextEdit::setEditFormatter(EditFormatter formatter)
{
    m_formatter = formatter;
}

// Steps per pixel, lower for short ranges so that a few steps do not rush past: a range of 10
// gives 0.25, or four pixels a step. The limits are inclusive, so exactly 8 gives 0.125.
float JTextEdit::getDragScale() const
{
    const float range = getMaximum() - getMinimum();
    if (range <= 8.0f) {
        return 0.125f;
    }
    if (range <= 16.0f) {
        return 0.25f;
    }
    if (range <= 32.0f) {
        return 0.5f;
    }
    return 1.0f;
}

bool JTextEdit::checkText(char* text)
{
    if (m_analyzer != nullptr) {
        return m_analyzer->check(text);
    }
    JTextAnalyzerReal analyzer;
    return analyzer.check(text);
}

float JTextEdit::parseText(const char* text)
{
    if (m_analyzer != nullptr) {
        return m_analyzer->parse(text);
    }
    JTextAnalyzerReal analyzer;
    return analyzer.parse(text);
}

void JTextEdit::formatForEdit(float value, char* destination, std::int32_t length) const
{
    // The value is normalised, while the user edits plain units, so it is converted first;
    // onEndEdit makes the opposite conversion.
    editFormat(toPlain(value), destination, length);
}

void JTextEdit::editFormat(float plain, char* destination, std::int32_t length) const
{
    if (destination == nullptr || length < 0) {
        return;
    }
    if (m_formatter != nullptr) {
        // The formatter is not told a size, so it has to stay within these 1024 bytes. Its result
        // is then cut to the caller's length.
        char scratch[1024] = {};
        m_formatter(plain, scratch);
        scratch[sizeof scratch - 1] = '\0';
        copyText(destination, scratch, length);
        return;
    }
    getDisplayTextForPlain(plain, destination, length);
}

void JTextEdit::draw(JCanvas* canvas, std::uint32_t flags)
{
    // The text is refreshed here and not when the value changes, so it matches the value at each
    // ordinary draw.
    if (!isEditing()) {
        updateText();
        JControl::draw(canvas, flags);
        return;
    }
    if (isVisible() && canvas != nullptr) {
        // The clip keeps the editor's drawing inside the control and has to be cleared again
        // before other controls use the same canvas.
        canvas->setClip(getDrawRect());
        if (isEnabled()) {
            m_imp->drawEdit(canvas, flags);
        } else {
            m_imp->drawEditDisabled(canvas, flags);
        }
        canvas->clearClip();
    }
    setDirty(false);
}

bool JTextEdit::isMouseEnabled() const
{
    // With no flags set the control is a plain display and takes no mouse input.
    return JControl::isMouseEnabled() && m_flags != 0;
}

bool JTextEdit::onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time)
{
    if (isEditing()) {
        return m_imp->editMouseDown(event, point, buttons, modifiers, time);
    }
    // A double-click with text entry enabled is what onMouseDownHook uses to open the editor, so
    // no drag is started for it.
    if ((m_flags & VerticalDrag) == 0 || ((m_flags & TextEntry) != 0 && (buttons & JInput::DoubleClick) != 0)) {
        return false;
    }
    m_fine = isFineModifier(modifiers);
    m_startValue = getValue();
    m_lastPoint = point;
    m_pressPoint = point;
    m_accumulator = 0;
    if (event != nullptr) {
        event->hideCursor();
    }
    m_cursorShown = false;
    // The point has not moved, so no value is reported yet. If the left button is not down, the
    // call goes on to onMouseUp, which shows the cursor again.
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool JTextEdit::onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                             std::uint32_t time)
{
    if (isEditing()) {
        return m_imp->editMouseMoved(event, point, buttons, modifiers, time);
    }
    if ((buttons & JInput::Left) == 0) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool fine = isFineModifier(modifiers);
    // The drag restarts from the present value when the scale changes; otherwise the distance
    // already covered would be recounted at the new scale and the value would leap.
    if (fine != m_fine) {
        m_fine = fine;
        m_startValue = getValue();
        m_accumulator = 0;
    }
    const float x = verticalDrag(event, point);
    if (!(x == getValue())) {
        report(x);
    }
    if (!m_cursorShown && event != nullptr) {
        event->setCursorPosition(m_pressPoint);
        // The next difference starts from where the pointer really is after being put back, so the
        // return does not count as movement.
        event->getCursorPosition(m_lastPoint);
    } else {
        m_lastPoint = point;
    }
    return true;
}

bool JTextEdit::onMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time)
{
    if (isEditing()) {
        return m_imp->editMouseUp(event, point, buttons, modifiers, time);
    }
    // Restores a cursor hidden by onMouseDown once, at the place it was pressed; later calls with
    // the button up find nothing to do.
    if (!m_cursorShown) {
        if (event != nullptr) {
            event->setCursorPosition(m_pressPoint);
            event->showCursor();
        }
        m_cursorShown = true;
    }
    return false;
}

float JTextEdit::verticalDrag(JEvent*, const JPoint& point)
{
    if (point.y == m_lastPoint.y) {
        return getValue();
    }
    // Screen y grows downwards, so moving up counts as positive.
    m_accumulator += m_lastPoint.y - point.y;
    // The whole distance is kept and truncated afresh each time, so slow drags lose nothing: at
    // scale 0.125, 7 pixels give no step and 20 give 2.5, hence 2.
    const std::int32_t steps = truncated(static_cast<double>(m_accumulator) * getDragScale() *
                                         static_cast<double>(m_fine ? m_fineFactor : 1.0f));
    const float x = stepValue(m_startValue, steps);
    if (x <= 0.0f) {
        // Distance beyond the end is dropped so that turning back works at once. The sign test
        // matters: from 0, 3 pixels upwards are not yet a step, and clearing them on each move
        // would pin the value at 0.
        if (m_accumulator < 0) {
            m_startValue = 0.0f;
            m_accumulator = 0;
        }
        return 0.0f;
    }
    if (x >= 1.0f) {
        if (m_accumulator > 0) {
            m_startValue = 1.0f;
            m_accumulator = 0;
        }
        return 1.0f;
    }
    return x;
}

bool JTextEdit::onKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                          std::uint32_t time)
{
    // With text entry enabled, keys go to m_imp and not to the base control, even when no edit is
    // open; its answer says whether the key was used.
    if ((m_flags & TextEntry) != 0) {
        return m_imp != nullptr && m_imp->editKeyDown(event, character, modifiers, keyCode, time);
    }
    return JControl::onKeyDown(event, character, modifiers, keyCode, time);
}

bool JTextEdit::onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time)
{
    if ((m_flags & TextEntry) != 0) {
        return m_imp != nullptr && m_imp->editKeyAux(event, character, modifiers, keyCode, time);
    }
    return JControl::onKeyAux(event, character, modifiers, keyCode, time);
}

bool JTextEdit::onKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                        std::uint32_t time)
{
    if ((m_flags & TextEntry) != 0) {
        return m_imp != nullptr && m_imp->editKeyUp(event, character, modifiers, keyCode, time);
    }
    return false;
}

bool JTextEdit::onMouseDownHook(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                std::uint32_t time)
{
    if ((m_flags & TextEntry) == 0 || (buttons & JInput::DoubleClick) == 0 || m_imp == nullptr) {
        return false;
    }
    char buffer[kTextLength + 1] = {};
    formatForEdit(getValue(), buffer, kTextLength);
    // The text is handed over before beginEdit so that it is in place when the edit starts. It
    // comes from formatForEdit, which may differ from the text on display.
    m_imp->setEditText(buffer);
    const bool started = m_imp->beginEdit(event, point, buttons, modifiers, time);
    setDirty(true);
    return started;
}

void JTextEdit::onEndEdit(bool accept)
{
    if ((m_flags & TextEntry) == 0 || m_imp == nullptr) {
        return;
    }
    // The edit is closed first and its text read afterwards, so an implementation has to keep the
    // text available after finishEdit.
    m_imp->finishEdit(accept);
    if (accept) {
        char buffer[kTextLength + 1] = {};
        m_imp->getEditText(buffer, kTextLength);
        buffer[kTextLength] = '\0';
        // checkText may strip blanks from the buffer, so it has to run before parseText. Rejected
        // text leaves the value unchanged.
        if (checkText(buffer)) {
            // The parsed number is in plain units and report takes a normalised value, so "2k" is
            // read as 2000 and then converted.
            report(toNormalised(parseText(buffer)));
        }
    }
    // Runs after both accepting and cancelling, so the editor is repainted without the edit in
    // either case.
    if (getEditor() != nullptr) {
        getEditor()->invalidate(true);
    }
}

void JTextEdit::onIdle(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    if (isEditing()) {
        m_imp->editIdle();
    }
}

JDrawTextEdit::JDrawTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JTextEdit(editor, bounds, tag)
{
}

JDrawTextEdit::~JDrawTextEdit() = default;

void JDrawTextEdit::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    // Drawn before the text, which would otherwise be covered.
    drawBack(canvas, flags, getDrawRect());
    drawTextIn(canvas, flags, getDrawRect(), text());
}

void JDrawTextEdit::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    drawDisabledTextIn(canvas, flags, getDrawRect(), text());
}

JFontTextEdit::JFontTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JTextEdit(editor, bounds, tag)
{
}

JFontTextEdit::~JFontTextEdit() = default;

void JFontTextEdit::setTextRect(const JRect& rect)
{
    m_textRect = rect;
    setDirty(true);
}

JRect JFontTextEdit::getTextRect() const
{
    // A rectangle equal to the default one means none was set, and the text then gets the whole
    // draw area.
    if (m_textRect == JRect{}) {
        return getDrawRect();
    }
    const JPoint topLeft = getTopLeft();
    // Moves the stored rectangle from the control's frame into its parent's: {5, 2, 45, 14} with
    // the top-left at (100, 50) becomes {105, 52, 145, 64}.
    return {m_textRect.left + topLeft.x, m_textRect.top + topLeft.y, m_textRect.right + topLeft.x,
            m_textRect.bottom + topLeft.y};
}

void JFontTextEdit::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    drawBack(canvas, flags, getDrawRect());
    // The background fills the whole control while the glyphs keep to the text rectangle, so a
    // margin can be set without changing the bounds.
    drawGlyphs(canvas, flags, getTextRect(), text());
}

void JFontTextEdit::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
    drawDisabledGlyphs(canvas, flags, getTextRect(), text());
}
