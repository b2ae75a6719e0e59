/*
 * Holds one normalised parameter value per control and turns wheel, key and reset input into
 * reports. Input runs through stepBy or resetToDefault to report, which passes tag and value to
 * valueChanged and leaves m_value alone. The held value changes in setValue, where setValueByTag,
 * refreshFromSource and the plain, switch and position setters end. Conversions try m_converters
 * first, then the storage if the tag is a valid index, and otherwise hand the number back
 * unchanged.
 */
#include "addons/effects/framework/JControl.h"

#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JTextOut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// NaN fails both comparisons and comes back as NaN.
float clampUnit(float v)
{
    if (v <= 0.0f) {
        return 0.0f;
    }
    if (v >= 1.0f) {
        return 1.0f;
    }
    return v;
}

// Saturates first, because casting a float outside the int32 range is undefined behaviour.
std::int32_t truncated(float v)
{
    // The negated comparison is also true for NaN, which is then split off and becomes 0.
    if (!(v > -2147483648.0f)) {
        return std::isnan(v) ? 0 : -2147483647 - 1;
    }
    if (v >= 2147483647.0f) {
        return 2147483647;
    }
    return static_cast<std::int32_t>(v);
}
} // namespace

JControl::JControl(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JPane(editor, bounds, tag)
{
}

JControl::~JControl() = default;

// Must hold before m_storage is indexed; a null storage, a negative tag and a tag at or past the
// count all fail.
bool JControl::hasValidTag() const
{
    return m_storage != nullptr && getTag() >= 0 && getTag() < m_storage->getParameterCount();
}

void JControl::report(float value)
{
    valueChanged(getTag(), value);
}

bool JControl::stepBy(std::int32_t steps)
{
    const float v = getValue();
    // Clamping before the comparison means a step against the end of the range reports nothing: at
    // 1.0, one step up clamps back to 1.0 and the answer is false.
    const float x = clampUnit(stepValue(v, steps));
    if (x == v) {
        return false;
    }
    report(x);
    return true;
}

bool JControl::onMouseWheel(JEvent*, const JPoint&, std::int32_t steps, std::int32_t)
{
    return stepBy(steps);
}

bool JControl::onKeyDown(JEvent*, std::int32_t, std::int32_t, std::int32_t keyCode, std::uint32_t)
{
    std::int32_t steps = 0;
    switch (keyCode) {
    case JKey::End:
        // Leans on the clamp in stepBy: once the count carries the value past 1, exactly 1 is
        // reported.
        steps = 65535;
        break;
    case JKey::Home:
        steps = -65535;
        break;
    case JKey::PageDown:
        steps = -10;
        break;
    case JKey::PageUp:
        steps = 10;
        break;
    case JKey::Left:
    case JKey::Down:
        steps = -1;
        break;
    case JKey::Up:
    case JKey::Right:
        steps = 1;
        break;
    default:
        return false;
    }
    return stepBy(steps);
}

bool JControl::onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                        std::uint32_t time)
{
    return onKeyDown(event, character, modifiers, keyCode, time);
}

void JControl::setParameterSource(JParameterStorageBase* storage)
{
    // A null storage detaches the control, which then keeps its last value, step and range.
    m_storage = storage;
    if (storage != nullptr) {
        refreshFromSource(-1);
    }
}

void JControl::refreshFromSource(std::int32_t tag)
{
    if (!hasValidTag() || (tag != getTag() && tag != -1)) {
        return;
    }
    const std::int32_t index = getTag();
    // Step, range and default go in before the value, so an override of setValue already sees the
    // new limits.
    setStep(m_storage->getStep(index));
    setMinimum(m_storage->getMinimum(index));
    setMaximum(m_storage->getMaximum(index));
    setDefaultValue(m_storage->getDefaultValue(index));
    setValue(m_storage->getValue(index));
    // setValue marks the control dirty only if the number differs, yet a new range can change the
    // plain value shown for the same number.
    setDirty(true);
}

void JControl::setValue(float value)
{
    // Skips the repaint for an unchanged value. There is no clamp here, so callers must pass a
    // value in range.
    if (value == m_value) {
        return;
    }
    m_value = value;
    setDirty(true);
}

float JControl::getValue() const
{
    return m_value;
}

void JControl::setValueByTag(std::int32_t tag, float value)
{
    if (tag == getTag()) {
        setValue(value);
    }
}

bool JControl::resetEvent(JEvent* event, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t)
{
    if (!isVisible() || !isMouseEnabled()) {
        return false;
    }
    JEventStateSt state(event);
    (void)translate(event, point);
    return resetToDefault();
}

// Reports the default even if the control already holds it, without the comparison stepBy makes;
// the answer is false in every case.
bool JControl::resetToDefault()
{
    report(getDefaultValue());
    return false;
}

void JControl::setPlainValue(float plain)
{
    setValue(toNormalised(plain));
}

float JControl::getPlainValue() const
{
    return toPlain(getValue());
}

void JControl::setSwitch(bool on)
{
    setValue(on ? 1.0f : 0.0f);
}

bool JControl::getSwitch() const
{
    return getValue() >= 0.5f;
}

std::int32_t JControl::positionCount() const
{
    // Adding 0.5 rounds to the nearest count, so a step slightly off 1/n still gives n: 0.25 gives
    // 4.5, cut to 4.
    return truncated(1.0f / getStep() + 0.5f);
}

void JControl::setPosition(std::int32_t position)
{
    // Aims at the middle of the position's band so that getPosition finds the same index despite
    // rounding: step 0.25 and position 2 give 0.625, and 0.625 / 0.25 = 2.5 is cut to 2.
    setValue(clampUnit(getStep() * (static_cast<float>(position) + 0.5f)));
}

std::int32_t JControl::getPosition() const
{
    const std::int32_t index = std::max(truncated(getValue() / getStep()), 0);
    // A value of 1.0 divides to one past the last index: with step 0.25 it gives 4, cut to 3.
    return std::min(index, positionCount() - 1);
}

void JControl::setDefaultValue(float value)
{
    m_default = value;
}

float JControl::getDefaultValue() const
{
    return m_default;
}

void JControl::setStep(float step)
{
    m_step = step;
}

float JControl::getStep() const
{
    // The substitute keeps positionCount and getPosition from dividing by zero.
    return m_step == 0.0f ? 0.01f : m_step;
}

void JControl::setMinimum(float minimum)
{
    m_minimum = minimum;
}

float JControl::getMinimum() const
{
    return m_minimum;
}

void JControl::setMaximum(float maximum)
{
    m_maximum = maximum;
}

float JControl::getMaximum() const
{
    return m_maximum;
}

void JControl::setConverters(const JParameterConverters& converters)
{
    m_converters = converters;
}

void JControl::setDisplayFunction(JDisplayFunction function)
{
    m_converters.display = function;
}

void JControl::setToPlainFunction(JToPlainFunction function)
{
    m_converters.toPlain = function;
}

void JControl::setToNormalisedFunction(JToNormalisedFunction function)
{
    m_converters.toNormalised = function;
}

void JControl::setResetModifierEnabled(bool enabled)
{
    m_resetEnabled = enabled;
}

bool JControl::isResetModifier(std::int32_t modifiers) const
{
    return m_resetEnabled && (modifiers & JInput::Control) != 0;
}

void JControl::setFineModifierEnabled(bool enabled)
{
    m_fineEnabled = enabled;
}

bool JControl::isFineModifier(std::int32_t modifiers) const
{
    return m_fineEnabled && (modifiers & JInput::Shift) != 0;
}

void JControl::getDisplayTextForValue(float value, char* destination, std::int32_t length) const
{
    getDisplayTextForPlain(toPlain(value), destination, length);
}

void JControl::getDisplayTextForPlain(float plain, char* destination, std::int32_t length) const
{
    if (destination == nullptr || length <= 0) {
        return;
    }
    if (m_converters.display != nullptr) {
        // The display function is told no length, so it writes into a local buffer of the size the
        // JConverters functions limit themselves to. Zeroing makes the text empty if nothing is
        // written, and the last byte is forced to end the string.
        char scratch[256];
        std::memset(scratch, 0, sizeof scratch);
        m_converters.display(plain, scratch);
        scratch[255] = '\0';
        JText::copyOut(scratch, destination, length);
        return;
    }
    // With neither a display function nor a valid tag, the destination is left untouched, so the
    // caller must have filled it beforehand.
    if (hasValidTag()) {
        m_storage->getDisplayTextForPlain(getTag(), plain, destination, length);
    }
}

float JControl::toPlain(float value) const
{
    if (m_converters.toPlain != nullptr) {
        return m_converters.toPlain(value, m_minimum, m_maximum);
    }
    return hasValidTag() ? m_storage->toPlain(getTag(), value) : value;
}

float JControl::toNormalised(float plain) const
{
    if (m_converters.toNormalised != nullptr) {
        return m_converters.toNormalised(plain, m_minimum, m_maximum);
    }
    return hasValidTag() ? m_storage->toNormalised(getTag(), plain) : plain;
}

float JControl::stepValue(float value, std::int32_t steps) const
{
    if (hasValidTag()) {
        return m_storage->stepValue(getTag(), value, steps);
    }
    // Without storage, one step is one plain unit: over a linear 0 to 10 range, 0.5 becomes 5,
    // then 6, then 0.6. Without converters as well, a step is a whole 1.0 and stepBy clamps it to
    // an end.
    return toNormalised(toPlain(value) + static_cast<float>(steps));
}

JPicture::JPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JControl(editor, bounds, tag)
{
    // This also makes resetEvent refuse, since it checks isMouseEnabled.
    setMouseEnabled(false);
}

JPicture::~JPicture() = default;

JBitmapPicture::JBitmapPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JPicture(editor, bounds, tag)
{
}

JBitmapPicture::~JBitmapPicture() = default;

void JBitmapPicture::drawNormal(JCanvas* canvas, std::uint32_t flags)
{
    // The value has no part in the drawing, so a value change repaints the same picture.
    drawBack(canvas, flags, getDrawRect());
}

void JBitmapPicture::drawDisabled(JCanvas* canvas, std::uint32_t flags)
{
    drawBackDisabled(canvas, flags, getDrawRect());
}

JBitmapPicture* newBitmapPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* bitmap,
                                 const JPoint& offset)
{
    auto* picture = new JBitmapPicture(editor, bounds, tag);
    picture->setBitmap(bitmap, offset);
    return picture;
}
