#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The three value forms of an effect parameter: normalised (float 0..1, what
// the storage keeps and the controls exchange), plain (the parameter's own
// units or list position, what the effect core and the instrument see) and
// display text (at most 255 characters).

// Writes the display text of a plain value into a 256-character buffer.
using JDisplayFunction = int (*)(float plain, char* text);
// (normalised, minimum, maximum) -> plain.
using JToPlainFunction = float (*)(float normalised, float minimum, float maximum);
// (plain, minimum, maximum) -> normalised.
using JToNormalisedFunction = float (*)(float plain, float minimum, float maximum);

struct JParameterConverters {
    JDisplayFunction display = nullptr;
    JToPlainFunction toPlain = nullptr;
    JToNormalisedFunction toNormalised = nullptr;
};

// Description records handed in by the per-effect tables.
struct JParameterDef {
    std::int32_t kind;
    float minimum;
    float maximum;
    float step;
    const char* name;
    const char* unit;
    const JParameterConverters* converters;
    // A null-terminated array, or null.
    const char* const* listTexts;
    std::int32_t tag;
};

struct JProgramDef {
    const char* name;
    // One plain value per parameter.
    const float* values;
};

// Binding tables end with an entry whose parameter index is -2.
struct JBindingPair {
    std::int32_t parameter;
    std::int32_t slot;
};

// Bitmap tables end with an entry whose identifier is 0 or whose path is null.
struct JBitmapEntry {
    std::int32_t identifier;
    const char* path; // borrowed
};

// One parameter's description.
struct JParameterInfo {
    enum Kind : std::int32_t { Blank = -1, Continuous = 0, List = 1, Switch = 2 };

    std::int32_t kind = Blank;
    float minimum = 0.0f;
    float maximum = 1.0f;
    // Normalised units; 0 means 0.01 is used.
    float step = 0.0f;
    std::string name; // at most 255 characters
    std::string unit; // at most 255 characters
    JParameterConverters converters;
    // Position n's text is entry n; each at most 255 characters.
    std::vector<std::string> listTexts;
    std::int32_t tag = 0;
};

struct JProgram {
    std::string name;                 // at most 255 characters
    std::vector<float> values;        // working values, normalised
    std::vector<float> defaultValues; // what controls reset to, normalised
};

using JParameterInfoList = std::vector<JParameterInfo>;
using JProgramList = std::vector<JProgram>;
using JValueList = std::vector<float>;

// The generic parameter storage: per parameter its description, per program
// a name and two sets of normalised values. Indices below 0 or not below the
// parameter count are out of range: setters then do nothing and getters
// answer their fixed defaults. Text-out operations take (destination,
// length): at most length characters, then a zero at position length.
// GUI thread.
class JParameterStorageBase {
public:
    static constexpr std::size_t kMaxText = 255;

    JParameterStorageBase() = default;
    virtual ~JParameterStorageBase();
    JParameterStorageBase(const JParameterStorageBase&) = delete;
    JParameterStorageBase& operator=(const JParameterStorageBase&) = delete;

    virtual void initialise(const JParameterDef* parameters, const JProgramDef* programs, std::int32_t programCount,
                            std::int32_t parameterCount);
    virtual void resize(std::int32_t programCount, std::int32_t parameterCount);
    virtual void clear();
    virtual void loadProgram(const JProgramDef& program);
    virtual void setParameterInfo(std::int32_t index, const JParameterDef& definition);
    virtual void copyParameterInfos(JParameterInfoList& out) const;
    virtual void copyPrograms(JProgramList& out) const;
    virtual void copyValues(JValueList& out) const;
    virtual void copyDefaultValues(JValueList& out) const;
    virtual bool valuesEqual(const JValueList& values) const;
    virtual bool defaultValuesEqual(const JValueList& values) const;
    virtual const JParameterInfoList& getParameterInfos() const;
    virtual const JProgramList& getPrograms() const;
    virtual const JValueList& getCurrentValues() const;
    virtual const JValueList& getCurrentDefaultValues() const;
    virtual std::int32_t getProgramCount() const;
    virtual std::int32_t getParameterCount() const;
    virtual void setCurrentProgram(std::int32_t program);
    virtual std::int32_t getCurrentProgram() const;
    virtual void setKind(std::int32_t index, std::int32_t kind);
    virtual std::int32_t getKind(std::int32_t index) const;
    virtual void setValue(std::int32_t index, float normalised);
    virtual void setDefaultValue(std::int32_t index, float normalised);
    virtual float getValue(std::int32_t index) const;
    virtual float getDefaultValue(std::int32_t index) const;
    virtual void setPlainValue(std::int32_t index, float plain);
    virtual void setDefaultPlainValue(std::int32_t index, float plain);
    virtual float getPlainValue(std::int32_t index) const;
    virtual float getDefaultPlainValue(std::int32_t index) const;
    virtual void setSwitch(std::int32_t index, bool on);
    virtual void setDefaultSwitch(std::int32_t index, bool on);
    virtual bool getSwitch(std::int32_t index) const;
    virtual bool getDefaultSwitch(std::int32_t index) const;
    virtual void setPosition(std::int32_t index, std::int32_t position);
    virtual void setDefaultPosition(std::int32_t index, std::int32_t position);
    virtual std::int32_t getPosition(std::int32_t index) const;
    virtual std::int32_t getDefaultPosition(std::int32_t index) const;
    virtual void setMinimum(std::int32_t index, float minimum);
    virtual void setMaximum(std::int32_t index, float maximum);
    virtual float getMinimum(std::int32_t index) const;
    virtual float getMaximum(std::int32_t index) const;
    virtual void setStep(std::int32_t index, float step);
    virtual float getStep(std::int32_t index) const;
    virtual void setTag(std::int32_t index, std::int32_t tag);
    virtual std::int32_t getTag(std::int32_t index) const;
    virtual void setProgramName(const char* name);
    virtual void setName(std::int32_t index, const char* name);
    virtual void setUnit(std::int32_t index, const char* unit);
    virtual void getProgramName(char* text, std::int32_t length) const;
    virtual void getName(std::int32_t index, char* text, std::int32_t length) const;
    virtual void getDisplayText(std::int32_t index, char* text, std::int32_t length) const;
    virtual void getUnit(std::int32_t index, char* text, std::int32_t length) const;
    virtual void setConverters(std::int32_t index, const JParameterConverters& converters);
    virtual void setDisplayFunction(std::int32_t index, JDisplayFunction function);
    virtual void setToPlainFunction(std::int32_t index, JToPlainFunction function);
    virtual void setToNormalisedFunction(std::int32_t index, JToNormalisedFunction function);
    virtual void getConverters(std::int32_t index, JParameterConverters& out) const;
    virtual void getDisplayFunction(std::int32_t index, JDisplayFunction* out) const;
    virtual void getToPlainFunction(std::int32_t index, JToPlainFunction* out) const;
    virtual void getToNormalisedFunction(std::int32_t index, JToNormalisedFunction* out) const;
    virtual void setListTexts(std::int32_t index, const char* const* texts);
    virtual void getListText(std::int32_t index, std::int32_t n, char* text, std::int32_t length) const;
    virtual std::int32_t getListTextCount(std::int32_t index) const;
    virtual void getDisplayTextForValue(std::int32_t index, float normalised, char* text, std::int32_t length) const;
    virtual void getDisplayTextForPlain(std::int32_t index, float plain, char* text, std::int32_t length) const;
    virtual float toPlain(std::int32_t index, float normalised) const;
    virtual float toNormalised(std::int32_t index, float plain) const;
    // The value moved by delta steps, always inside [0, 1].
    virtual float stepValue(std::int32_t index, float normalised, std::int32_t delta) const;

protected:
    bool inRange(std::int32_t index) const { return index >= 0 && index < getParameterCount(); }
    JProgram* currentProgram();
    const JProgram* currentProgram() const;

private:
    // The list position of a normalised value for step s (toPlain of kind 1).
    static float listPosition(float normalised, float step);

    std::int32_t m_currentProgram = 0;
    JParameterInfoList m_parameters;
    JProgramList m_programs;
};
