#pragma once

// One host parameter bound to one address of the editor's parameter memory.
// Its plain value (the memory's own integer) is kept beside the host's
// normalised value; texts come from the editor's value names when the range
// has them.
//
// Threads: made and refreshed on the host's UI thread; the plain value is
// read and written from any thread (the host's audio thread applies
// automation, the editor's receive threads report changes) under its lock.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/FLock.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tirnplugin {

// Turns a typed text into a number: 0 on success.
using TextParser = int (*)(const char* text, std::int32_t* value);

// An optional sign, then one or more decimal digits, within int32.
int parseIntegerText(const char* text, std::int32_t* value);
// "C"/"c" is 0; "L<n>"/"l<n>" is -n and "R<n>"/"r<n>" is n, for n > 0.
int parsePanText(const char* text, std::int32_t* value);

// The host id of an editor address: block, parameter and channel as
// "%d%03d%03d" (block 37, parameter 12, channel 15 gives 37012015). Kind 1
// puts 16 in place of the channel.
ParamID hostParameterId(std::int32_t block, std::int32_t param, std::int32_t channel, std::int32_t kind = 0);

class EditorParameter : public vst3::Parameter {
public:
    // Takes the range from the connection; names every value of it when
    // valueNames is set and the range is not empty.
    EditorParameter(VstIEditorConnect* connection, vst3::int32 flags, ParamID id, vst3::UnitID unit,
                    vst3::int32 stepCount, std::string_view title, bool valueNames, TextParser parser = nullptr,
                    std::int32_t textOffset = 0);

    // Host texts: the value's name, or "%.4f" of the normalised value.
    void toString(vst3::ParamValue valueNormalized, vst3::String128 string) const override;
    // Through the parser and the offset; false for a text that does not
    // parse or lies outside the range.
    bool fromString(const vst3::TChar* string, vst3::ParamValue& valueNormalized) const override;

    std::int32_t plain();
    // True when the value changed.
    bool exchangePlain(std::int32_t value);
    void setPlain(std::int32_t value);

    // Plain value of a normalised one (0..1; the nearest step).
    std::int32_t plainOf(double normalized) const;
    // Normalised value of a plain one; 0 for an empty range.
    double normalizedOf(std::int32_t plain) const;

    // Takes the editor's value as the plain and the default value.
    void refresh();

    std::int32_t minimum() const { return minimum_; }
    std::int32_t maximum() const { return maximum_; }
    const std::map<std::int32_t, std::string>& valueNames() const { return names_; }
    std::int32_t textOffset() const { return offset_; }

private:
    VstIEditorConnect* connection_;     // not owned
    vst3::FLock lock_{"ParameterFlag"}; // guards plain_
    std::int32_t plain_ = 0;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 0;
    bool hasNames_ = false;
    TextParser parser_ = nullptr;
    std::int32_t offset_ = 0;
    std::map<std::int32_t, std::string> names_; // plain value -> UTF-8 text; fixed after construction
};

} // namespace tirnplugin
