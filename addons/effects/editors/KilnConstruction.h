#pragma once

// What the six effect editors share: the record format of their parameter
// tables, the construction of a whole framework effect from the tables of
// one library, the display functions of the unbound texts and the layout
// conventions (backgrounds cut from bitmap 500, knob strips keyed on
// magenta, white value texts dragged vertically).

#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JParameterStorage.h"
#include "addons/effects/framework/JPluginCore.h"

#include <cstdint>

class JBitmap;
class JControl;
class JDrawTextEdit;
class JEffect;
class JN4VParameterStorage;
class JN4VWrapper;

namespace Kiln {

// One parameter of a library's table.
struct ParameterRecord {
    std::int16_t kind; // 0 value, 1 list of texts
    float minimum;
    float maximum;
    float step;
    char name[32];
    char unit[16];
    const JParameterConverters* converters;
    const char* const* listTexts;
    std::int32_t tag;
};

// The constant tables of one library.
struct Tables {
    const ParameterRecord* parameters;
    std::int32_t parameterCount;
    const float* initialValues; // program "Init1", one plain value a parameter
    const JBindingPair* bindings;
    const JBitmapEntry* bitmaps;
};

// The objects a construction made; the wrapper owns them.
struct Built {
    JEffect* effect = nullptr;
    JN4VParameterStorage* storage = nullptr;
    JGuiEditor* editor = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Builds the effect on the wrapper from the tables: storage with binding
// and bitmap tables, the wrapper's three objects, the parameters and the
// one program, VU buffer and MIDI event, the core (made by makeCore on
// the effect) and the opened GUI editor.
template <class Effect, class Storage, class Core, class Editor, class... EditorArgs>
Built construct(JN4VWrapper& wrapper, const Tables& tables, EditorArgs... editorArgs);

// The framework's records of a table (the texts stay the table's).
void copyParameters(const Tables& tables, JParameterDef* out);

// The editor's edge colour of knob strips.
inline constexpr JColour kKeyColour{255, 0, 255};
inline constexpr JColour kTextColour{255, 255, 255};
inline constexpr std::int32_t kTextAlignment = 18;

// The plain value as the instrument's signed 16-bit integer (saturating;
// NaN is 0).
std::int16_t toInt16(float plain);
// "%3d" of the plain value truncated to 16 bits.
int display3d(float plain, char* text);
// "<rate>Hz" from a rate table of count entries (index clamped).
int displayRate(float plain, char* text, const char* const* rates, std::int32_t count);

// The converters of a value parameter with this display, and of a list.
JParameterConverters valueConverters(JDisplayFunction display);
extern const JParameterConverters kListConverters;

// A value text of the house style at rect (edit flags 2, mouse on, white
// (18, 4, 0), background from bitmap 500 at its top-left).
JDrawTextEdit* valueText(JOldGuiEditor* editor, const JRect& rect, std::int32_t tag);

// The processing core of every editor: keeps its sample rate and copies
// its two inputs to its two outputs.
class PassThroughCore : public JOldPluginCore {
public:
    explicit PassThroughCore(JEffect* effect);
    ~PassThroughCore() override;
    void oldSetSampleRate(double rate) override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    double sampleRate() const { return m_sampleRate; }

private:
    double m_sampleRate = 44100.0;
};

} // namespace Kiln

#include "addons/effects/editors/KilnConstruction.inl"
