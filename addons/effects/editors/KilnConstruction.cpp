/*
 * Supplies what the effect editors share: framework records copied from a parameter table, texts
 * for plain values, a ready-styled value text and an audio core. Both display functions send the
 * plain value through toInt16 first, so NaN and out-of-range input is settled before anything is
 * formatted or used as an index. The core passes samples on unchanged, whatever the knobs show.
 */
#include "addons/effects/editors/KilnConstruction.h"

#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JTextEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Kiln {

void copyParameters(const Tables& tables, JParameterDef* out)
{
    for (std::int32_t i = 0; i < tables.parameterCount; ++i) {
        const ParameterRecord& r = tables.parameters[i];
        out[i] = JParameterDef{static_cast<std::int32_t>(r.kind),
                               r.minimum,
                               r.maximum,
                               r.step,
                               r.name,
                               r.unit,
                               r.converters,
                               r.listTexts,
                               r.tag};
    }
}

std::int16_t toInt16(float plain)
{
    // NaN fails both comparisons below, so without this test it would reach the cast, whose result
    // is undefined for it.
    if (std::isnan(plain)) {
        return 0;
    }
    if (plain >= 32767.0f) {
        return std::numeric_limits<std::int16_t>::max();
    }
    if (plain <= -32768.0f) {
        return std::numeric_limits<std::int16_t>::min();
    }
    // Truncates towards zero: 12.9 gives 12 and -0.9 gives 0.
    return static_cast<std::int16_t>(plain);
}

int display3d(float plain, char* text)
{
    return std::snprintf(text, 256, "%3d", static_cast<int>(toInt16(plain)));
}

int displayRate(float plain, char* text, const char* const* rates, std::int32_t count)
{
    std::int32_t index = toInt16(plain);
    if (index < 1) {
        index = 0;
    }
    // With 253 entries, index 300 becomes 252. The count must be at least 1, since 0 would leave
    // the index at -1.
    if (index > count - 1) {
        index = count - 1;
    }
    return std::snprintf(text, 256, "%sHz", rates[index]);
}

JParameterConverters valueConverters(JDisplayFunction display)
{
    return JParameterConverters{display, JConverters::integerLinearToPlain, JConverters::linearToNormalised};
}

const JParameterConverters kListConverters{JConverters::displayFixed10x3, JConverters::linearToPlain,
                                           JConverters::linearToNormalised};

JDrawTextEdit* valueText(JOldGuiEditor* editor, const JRect& rect, std::int32_t tag)
{
    // The new control is in no layer yet; the caller has to add it.
    auto* text = new JDrawTextEdit(editor, rect, tag);
    text->setEditFlags(2);
    text->setMouseEnabled(true);
    text->setTextStyle(kTextColour, kTextAlignment, 4, 0);
    text->setBitmap(editor->getBitmap(500), JPoint{rect.left, rect.top});
    return text;
}

PassThroughCore::PassThroughCore(JEffect* effect)
    : JOldPluginCore(effect)
{
}

PassThroughCore::~PassThroughCore() = default;

void PassThroughCore::oldSetSampleRate(double rate)
{
    m_sampleRate = rate;
}

void PassThroughCore::process(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    if (inputs == nullptr || outputs == nullptr || sampleFrames <= 0) {
        return;
    }
    for (int channel = 0; channel < 2; ++channel) {
        // A missing channel is skipped and its output left as it was, while the other one is still
        // copied.
        if (inputs[channel] == nullptr || outputs[channel] == nullptr) {
            continue;
        }
        for (std::int32_t i = 0; i < sampleFrames; ++i) {
            outputs[channel][i] = inputs[channel][i];
        }
    }
}

} // namespace Kiln
