#include "addons/effects/framework/JParameterStorage.h"

#include "addons/effects/framework/JTextOut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const JValueList kNoValues;

std::string cutText(const char* text)
{
    return std::string(text, JText::boundedLength(text, JParameterStorageBase::kMaxText));
}

// Not above 0 -> 0, not below 1 -> 1; NaN stays as it is.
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

// A float truncated toward zero as an int32, saturating instead of
// overflowing; NaN gives 0.
std::int32_t truncToInt(float v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// The highest list position for step s: (1/s + 0.5 - 1) truncated.
float topPosition(float step)
{
    return std::trunc(1.0f / step + 0.5f - 1.0f);
}

} // namespace

JParameterStorageBase::~JParameterStorageBase()
{
    clear();
}

void JParameterStorageBase::initialise(const JParameterDef* parameters, const JProgramDef* programs,
                                       std::int32_t programCount, std::int32_t parameterCount)
{
    clear();
    programCount = std::max(programCount, 0);
    parameterCount = std::max(parameterCount, 0);
    if (parameters == nullptr) {
        parameterCount = 0;
    }
    if (programs == nullptr) {
        programCount = 0;
    }
    resize(programCount, parameterCount);
    for (std::int32_t i = 0; i < parameterCount; ++i) {
        setParameterInfo(i, parameters[i]);
    }
    for (std::int32_t p = 0; p < programCount; ++p) {
        setCurrentProgram(p);
        loadProgram(programs[p]);
    }
    setCurrentProgram(0);
}

void JParameterStorageBase::resize(std::int32_t programCount, std::int32_t parameterCount)
{
    const auto programs = static_cast<std::size_t>(std::max(programCount, 0));
    const auto parameters = static_cast<std::size_t>(std::max(parameterCount, 0));
    m_programs.resize(programs);
    for (JProgram& program : m_programs) {
        program.values.resize(parameters, 0.0f);
        program.defaultValues.resize(parameters, 0.0f);
    }
    m_parameters.resize(parameters);
}

void JParameterStorageBase::clear()
{
    m_currentProgram = 0;
    m_parameters.clear();
    m_programs.clear();
}

void JParameterStorageBase::loadProgram(const JProgramDef& program)
{
    setProgramName(program.name);
    if (program.values == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < getParameterCount(); ++i) {
        setPlainValue(i, program.values[i]);
        setDefaultPlainValue(i, program.values[i]);
    }
}

void JParameterStorageBase::setParameterInfo(std::int32_t index, const JParameterDef& definition)
{
    setKind(index, definition.kind);
    setMinimum(index, definition.minimum);
    setMaximum(index, definition.maximum);
    setStep(index, definition.step);
    setName(index, definition.name);
    setUnit(index, definition.unit);
    if (definition.converters != nullptr) {
        setConverters(index, *definition.converters);
    } else {
        setConverters(index, JParameterConverters{});
    }
    setListTexts(index, definition.listTexts);
    setTag(index, definition.tag);
}

void JParameterStorageBase::copyParameterInfos(JParameterInfoList& out) const
{
    out = m_parameters;
}

void JParameterStorageBase::copyPrograms(JProgramList& out) const
{
    out = m_programs;
}

void JParameterStorageBase::copyValues(JValueList& out) const
{
    out = getCurrentValues();
}

void JParameterStorageBase::copyDefaultValues(JValueList& out) const
{
    out = getCurrentDefaultValues();
}

namespace {
bool sameValues(const JValueList& a, const JValueList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

bool JParameterStorageBase::valuesEqual(const JValueList& values) const
{
    return sameValues(getCurrentValues(), values);
}

bool JParameterStorageBase::defaultValuesEqual(const JValueList& values) const
{
    return sameValues(getCurrentDefaultValues(), values);
}

const JParameterInfoList& JParameterStorageBase::getParameterInfos() const
{
    return m_parameters;
}

const JProgramList& JParameterStorageBase::getPrograms() const
{
    return m_programs;
}

const JValueList& JParameterStorageBase::getCurrentValues() const
{
    const JProgram* program = currentProgram();
    return program != nullptr ? program->values : kNoValues;
}

const JValueList& JParameterStorageBase::getCurrentDefaultValues() const
{
    const JProgram* program = currentProgram();
    return program != nullptr ? program->defaultValues : kNoValues;
}

std::int32_t JParameterStorageBase::getProgramCount() const
{
    return static_cast<std::int32_t>(m_programs.size());
}

std::int32_t JParameterStorageBase::getParameterCount() const
{
    return static_cast<std::int32_t>(m_parameters.size());
}

void JParameterStorageBase::setCurrentProgram(std::int32_t program)
{
    if (program < 0 || program >= getProgramCount()) {
        return;
    }
    m_currentProgram = program;
}

std::int32_t JParameterStorageBase::getCurrentProgram() const
{
    return m_currentProgram;
}

JProgram* JParameterStorageBase::currentProgram()
{
    if (m_currentProgram < 0 || m_currentProgram >= getProgramCount()) {
        return nullptr;
    }
    return &m_programs[static_cast<std::size_t>(m_currentProgram)];
}

const JProgram* JParameterStorageBase::currentProgram() const
{
    if (m_currentProgram < 0 || m_currentProgram >= getProgramCount()) {
        return nullptr;
    }
    return &m_programs[static_cast<std::size_t>(m_currentProgram)];
}

void JParameterStorageBase::setKind(std::int32_t index, std::int32_t kind)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].kind = kind;
    }
}

std::int32_t JParameterStorageBase::getKind(std::int32_t index) const
{
    return inRange(index) ? m_parameters[static_cast<std::size_t>(index)].kind : -1;
}

namespace {
void storeValue(std::vector<float>* list, std::int32_t index, float value)
{
    if (list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->size()) {
        (*list)[static_cast<std::size_t>(index)] = value;
    }
}

float loadValue(const std::vector<float>& list, std::int32_t index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
        return list[static_cast<std::size_t>(index)];
    }
    return 0.0f;
}
} // namespace

void JParameterStorageBase::setValue(std::int32_t index, float normalised)
{
    JProgram* program = currentProgram();
    storeValue(program != nullptr ? &program->values : nullptr, index, normalised);
}

void JParameterStorageBase::setDefaultValue(std::int32_t index, float normalised)
{
    JProgram* program = currentProgram();
    storeValue(program != nullptr ? &program->defaultValues : nullptr, index, normalised);
}

float JParameterStorageBase::getValue(std::int32_t index) const
{
    return loadValue(getCurrentValues(), index);
}

float JParameterStorageBase::getDefaultValue(std::int32_t index) const
{
    return loadValue(getCurrentDefaultValues(), index);
}

void JParameterStorageBase::setPlainValue(std::int32_t index, float plain)
{
    setValue(index, toNormalised(index, plain));
}

void JParameterStorageBase::setDefaultPlainValue(std::int32_t index, float plain)
{
    setDefaultValue(index, toNormalised(index, plain));
}

float JParameterStorageBase::getPlainValue(std::int32_t index) const
{
    return toPlain(index, getValue(index));
}

float JParameterStorageBase::getDefaultPlainValue(std::int32_t index) const
{
    return toPlain(index, getDefaultValue(index));
}

void JParameterStorageBase::setSwitch(std::int32_t index, bool on)
{
    setValue(index, on ? 1.0f : 0.0f);
}

void JParameterStorageBase::setDefaultSwitch(std::int32_t index, bool on)
{
    setDefaultValue(index, on ? 1.0f : 0.0f);
}

bool JParameterStorageBase::getSwitch(std::int32_t index) const
{
    return getValue(index) >= 0.5f;
}

bool JParameterStorageBase::getDefaultSwitch(std::int32_t index) const
{
    return getDefaultValue(index) >= 0.5f;
}

void JParameterStorageBase::setPosition(std::int32_t index, std::int32_t position)
{
    setValue(index, clampUnit(getStep(index) * (static_cast<float>(position) + 0.5f)));
}

void JParameterStorageBase::setDefaultPosition(std::int32_t index, std::int32_t position)
{
    setDefaultValue(index, clampUnit(getStep(index) * (static_cast<float>(position) + 0.5f)));
}

namespace {
std::int32_t positionOf(float value, float step)
{
    const float n = std::max(std::trunc(value / step), 0.0f);
    return truncToInt(std::min(n, topPosition(step)));
}
} // namespace

std::int32_t JParameterStorageBase::getPosition(std::int32_t index) const
{
    return positionOf(getValue(index), getStep(index));
}

std::int32_t JParameterStorageBase::getDefaultPosition(std::int32_t index) const
{
    return positionOf(getDefaultValue(index), getStep(index));
}

void JParameterStorageBase::setMinimum(std::int32_t index, float minimum)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].minimum = minimum;
    }
}

void JParameterStorageBase::setMaximum(std::int32_t index, float maximum)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].maximum = maximum;
    }
}

float JParameterStorageBase::getMinimum(std::int32_t index) const
{
    return inRange(index) ? m_parameters[static_cast<std::size_t>(index)].minimum : 0.0f;
}

float JParameterStorageBase::getMaximum(std::int32_t index) const
{
    return inRange(index) ? m_parameters[static_cast<std::size_t>(index)].maximum : 1.0f;
}

void JParameterStorageBase::setStep(std::int32_t index, float step)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].step = step;
    }
}

float JParameterStorageBase::getStep(std::int32_t index) const
{
    if (!inRange(index)) {
        return 0.0f;
    }
    const float step = m_parameters[static_cast<std::size_t>(index)].step;
    return step == 0.0f ? 0.01f : step;
}

void JParameterStorageBase::setTag(std::int32_t index, std::int32_t tag)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].tag = tag;
    }
}

std::int32_t JParameterStorageBase::getTag(std::int32_t index) const
{
    return inRange(index) ? m_parameters[static_cast<std::size_t>(index)].tag : 0;
}

void JParameterStorageBase::setProgramName(const char* name)
{
    JProgram* program = currentProgram();
    if (name != nullptr && program != nullptr) {
        program->name = cutText(name);
    }
}

void JParameterStorageBase::setName(std::int32_t index, const char* name)
{
    if (name != nullptr && inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].name = cutText(name);
    }
}

void JParameterStorageBase::setUnit(std::int32_t index, const char* unit)
{
    if (unit != nullptr && inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].unit = cutText(unit);
    }
}

void JParameterStorageBase::getProgramName(char* text, std::int32_t length) const
{
    const JProgram* program = currentProgram();
    if (program != nullptr) {
        JText::copyOut(program->name.c_str(), text, length);
    }
}

void JParameterStorageBase::getName(std::int32_t index, char* text, std::int32_t length) const
{
    if (inRange(index)) {
        JText::copyOut(m_parameters[static_cast<std::size_t>(index)].name.c_str(), text, length);
    }
}

void JParameterStorageBase::getDisplayText(std::int32_t index, char* text, std::int32_t length) const
{
    getDisplayTextForPlain(index, getPlainValue(index), text, length);
}

void JParameterStorageBase::getUnit(std::int32_t index, char* text, std::int32_t length) const
{
    if (inRange(index)) {
        JText::copyOut(m_parameters[static_cast<std::size_t>(index)].unit.c_str(), text, length);
    }
}

void JParameterStorageBase::setConverters(std::int32_t index, const JParameterConverters& converters)
{
    setDisplayFunction(index, converters.display);
    setToPlainFunction(index, converters.toPlain);
    setToNormalisedFunction(index, converters.toNormalised);
}

void JParameterStorageBase::setDisplayFunction(std::int32_t index, JDisplayFunction function)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].converters.display = function;
    }
}

void JParameterStorageBase::setToPlainFunction(std::int32_t index, JToPlainFunction function)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].converters.toPlain = function;
    }
}

void JParameterStorageBase::setToNormalisedFunction(std::int32_t index, JToNormalisedFunction function)
{
    if (inRange(index)) {
        m_parameters[static_cast<std::size_t>(index)].converters.toNormalised = function;
    }
}

void JParameterStorageBase::getConverters(std::int32_t index, JParameterConverters& out) const
{
    getDisplayFunction(index, &out.display);
    getToPlainFunction(index, &out.toPlain);
    getToNormalisedFunction(index, &out.toNormalised);
}

void JParameterStorageBase::getDisplayFunction(std::int32_t index, JDisplayFunction* out) const
{
    if (out != nullptr && inRange(index)) {
        *out = m_parameters[static_cast<std::size_t>(index)].converters.display;
    }
}

void JParameterStorageBase::getToPlainFunction(std::int32_t index, JToPlainFunction* out) const
{
    if (out != nullptr && inRange(index)) {
        *out = m_parameters[static_cast<std::size_t>(index)].converters.toPlain;
    }
}

void JParameterStorageBase::getToNormalisedFunction(std::int32_t index, JToNormalisedFunction* out) const
{
    if (out != nullptr && inRange(index)) {
        *out = m_parameters[static_cast<std::size_t>(index)].converters.toNormalised;
    }
}

void JParameterStorageBase::setListTexts(std::int32_t index, const char* const* texts)
{
    if (texts == nullptr || !inRange(index)) {
        return;
    }
    JParameterInfo& info = m_parameters[static_cast<std::size_t>(index)];
    info.listTexts.clear();
    for (std::size_t n = 0; texts[n] != nullptr; ++n) {
        info.listTexts.push_back(cutText(texts[n]));
    }
    const auto count = static_cast<float>(info.listTexts.size());
    info.minimum = 0.0f;
    info.maximum = count - 1.0f;
    // An empty list keeps an infinite step, as the list formulas expect.
    info.step = count > 0.0f ? 1.0f / count : std::numeric_limits<float>::infinity();
}

void JParameterStorageBase::getListText(std::int32_t index, std::int32_t n, char* text, std::int32_t length) const
{
    if (!inRange(index)) {
        return;
    }
    const JParameterInfo& info = m_parameters[static_cast<std::size_t>(index)];
    if (n < 0 || static_cast<std::size_t>(n) >= info.listTexts.size()) {
        return;
    }
    JText::copyOut(info.listTexts[static_cast<std::size_t>(n)].c_str(), text, length);
}

std::int32_t JParameterStorageBase::getListTextCount(std::int32_t index) const
{
    return inRange(index) ? static_cast<std::int32_t>(m_parameters[static_cast<std::size_t>(index)].listTexts.size())
                          : 0;
}

void JParameterStorageBase::getDisplayTextForValue(std::int32_t index, float normalised, char* text,
                                                   std::int32_t length) const
{
    getDisplayTextForPlain(index, toPlain(index, normalised), text, length);
}

void JParameterStorageBase::getDisplayTextForPlain(std::int32_t index, float plain, char* text,
                                                   std::int32_t length) const
{
    if (text == nullptr || length <= 0 || !inRange(index)) {
        return;
    }
    const JParameterInfo& info = m_parameters[static_cast<std::size_t>(index)];
    switch (info.kind) {
    case JParameterInfo::List: {
        const float position = std::trunc(plain);
        if (!(position >= 0.0f) || position >= static_cast<float>(info.listTexts.size())) {
            return;
        }
        getListText(index, truncToInt(position), text, length);
        return;
    }
    case JParameterInfo::Switch:
        getListText(index, plain == 0.0f ? 0 : 1, text, length);
        return;
    default:
        if (info.converters.display != nullptr) {
            char buffer[kMaxText + 1];
            std::memset(buffer, 0, sizeof buffer);
            info.converters.display(plain, buffer);
            buffer[kMaxText] = '\0';
            JText::copyOut(buffer, text, length);
        }
        return;
    }
}

float JParameterStorageBase::listPosition(float normalised, float step)
{
    float n = std::trunc(normalised / step);
    if (!(n >= 1.0f)) {
        n = 0.0f;
    }
    return std::min(n, topPosition(step));
}

float JParameterStorageBase::toPlain(std::int32_t index, float normalised) const
{
    if (!inRange(index)) {
        return normalised;
    }
    const JParameterInfo& info = m_parameters[static_cast<std::size_t>(index)];
    switch (info.kind) {
    case JParameterInfo::List:
        return listPosition(normalised, getStep(index));
    case JParameterInfo::Switch:
        return normalised < 0.5f ? 0.0f : 1.0f;
    default:
        return info.converters.toPlain != nullptr ? info.converters.toPlain(normalised, info.minimum, info.maximum)
                                                  : normalised;
    }
}

float JParameterStorageBase::toNormalised(std::int32_t index, float plain) const
{
    if (!inRange(index)) {
        return plain;
    }
    const JParameterInfo& info = m_parameters[static_cast<std::size_t>(index)];
    switch (info.kind) {
    case JParameterInfo::List:
        return clampUnit(getStep(index) * (std::trunc(plain) + 0.5f));
    case JParameterInfo::Switch:
        return plain == 0.0f ? 0.0f : 1.0f;
    default:
        return info.converters.toNormalised != nullptr ? info.converters.toNormalised(plain, info.minimum, info.maximum)
                                                       : plain;
    }
}

float JParameterStorageBase::stepValue(std::int32_t index, float normalised, std::int32_t delta) const
{
    const float step = getStep(index);
    float v = normalised;
    if (inRange(index)) {
        switch (m_parameters[static_cast<std::size_t>(index)].kind) {
        case JParameterInfo::List: {
            const float n = listPosition(normalised, step);
            v = clampUnit((n + static_cast<float>(delta) + 0.5f) * step);
            break;
        }
        case JParameterInfo::Switch:
            return delta > 0 ? 1.0f : 0.0f;
        default:
            if (step != 0.0f) {
                v = normalised + static_cast<float>(delta) * step;
            } else {
                v = toNormalised(index, toPlain(index, normalised) + static_cast<float>(delta));
            }
            break;
        }
    }
    return clampUnit(v);
}
