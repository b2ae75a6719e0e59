/*
 * Converts between a parameter's three forms: the plain integer, the host's 0..1 value and the
 * text shown or typed. The constructor reads the range and any value names from the connection;
 * later conversions use those copies, and refresh fetches the current value but not the range.
 * Typed text goes through a parser, the offset and a range check before normalizedOf. The plain
 * value has its own lock and is stored apart from the base class's normalised value, so setPlain
 * and exchangePlain do not move the latter.
 */
#include "plugin/EditorParameter.h"

#include "platform/vst3/Vst3Text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace vst3;

namespace tirnplugin {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits only (at least one), read within int32 with the sign.
bool readDigits(const char* digits, bool negative, std::int32_t* value)
{
    if (*digits == 0)
        return false;
    // Checking each character first matters because strtoll itself would accept leading spaces and
    // a second sign, as in "+-5".
    for (const char* p = digits; *p != 0; ++p)
        if (!isDigit(*p))
            return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(digits, &end, 10);
    // The negative side reaches one further: "-2147483648" is accepted, while "2147483648" without
    // the sign is refused.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                     : std::numeric_limits<std::int32_t>::max();
    if (errno == ERANGE || n > limit)
        return false;
    *value = static_cast<std::int32_t>(negative ? -n : n);
    return true;
}

} // namespace

int parseIntegerText(const char* text, std::int32_t* value)
{
    if (text == nullptr || value == nullptr)
        return -1;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    return readDigits(text, negative, value) ? 0 : -1;
}

int parsePanText(const char* text, std::int32_t* value)
{
    if (text == nullptr || value == nullptr)
        return -1;
    if ((text[0] == 'C' || text[0] == 'c') && text[1] == 0) {
        *value = 0;
        return 0;
    }
    const char side = text[0];
    if (side != 'L' && side != 'l' && side != 'R' && side != 'r')
        return -1;
    std::int32_t n = 0;
    // The side letter supplies the sign, so "L5" gives -5. "L0" and "R0" are refused, leaving "C"
    // as the one text for the centre.
    if (!readDigits(text + 1, side == 'L' || side == 'l', &n) || n == 0)
        return -1;
    *value = n;
    return 0;
}

ParamID hostParameterId(std::int32_t block, std::int32_t param, std::int32_t channel, std::int32_t kind)
{
    char text[48];
    // The widths pad but do not cut, so param and channel must stay within 0..999 for ids to
    // remain distinct. The joined number must also fit an int, as atoi is undefined beyond it.
    // Block 37, parameter 12, kind 1 gives 37012016.
    std::snprintf(text, sizeof text, "%d%03d%03d", block, param, kind == 1 ? 16 : channel);
    return static_cast<ParamID>(std::atoi(text));
}

EditorParameter::EditorParameter(VstIEditorConnect* connection, int32 flags, ParamID id, UnitID unit, int32 stepCount,
                                 std::string_view title, bool valueNames, TextParser parser, std::int32_t textOffset)
    : Parameter([&] {
        ParameterInfo info{};
        info.id = id;
        copyUtf8ToUtf16(info.title, 128, title);
        info.stepCount = stepCount;
        info.unitId = unit;
        info.flags = flags;
        return info;
    }())
    , connection_(connection)
    , hasNames_(valueNames)
    , parser_(parser)
    , offset_(textOffset)
{
    if (connection_ == nullptr)
        return;
    // The range is read before the names because the loop below runs over it. The connection is
    // not owned and must still be alive whenever refresh is called.
    minimum_ = connection_->getParamMin(id);
    maximum_ = connection_->getParamMax(id);
    if (!hasNames_ || maximum_ <= minimum_)
        return;
    QByteArray text;
    // The counter is 64-bit so that a maximum of 2147483647 can still be passed and end the loop.
    // Values come in ascending order, which makes the end the right insertion hint.
    for (std::int64_t v = minimum_; v <= maximum_; ++v) {
        text.clear();
        connection_->getParamValueText(id, static_cast<std::int32_t>(v), text);
        names_.emplace_hint(names_.end(), static_cast<std::int32_t>(v), text.toStdString());
    }
}

void EditorParameter::toString(ParamValue valueNormalized, String128 string) const
{
    if (string == nullptr)
        return;
    if (!hasNames_) {
        Parameter::toString(valueNormalized, string);
        return;
    }
    // A value without a stored name gives an empty text, as happens when names were asked for but
    // the range was empty.
    const auto name = names_.find(plainOf(valueNormalized));
    copyUtf8ToUtf16(string, 128, name != names_.end() ? std::string_view(name->second) : std::string_view());
}

bool EditorParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    if (parser_ == nullptr || string == nullptr)
        return false;
    const std::string text = utf16ToUtf8(std::u16string_view(string, utf16Length(string, 128)));
    std::int32_t number = 0;
    if (parser_(text.c_str(), &number) != 0)
        return false;
    // Added in 64 bits so that a large typed number cannot overflow. With offset 64 and range
    // 0..127, "L64" gives 0, "C" 64 and "R63" 127, while "R64" gives 128 and is refused.
    const std::int64_t plain = static_cast<std::int64_t>(offset_) + number;
    if (plain < minimum_ || plain > maximum_)
        return false;
    valueNormalized = normalizedOf(static_cast<std::int32_t>(plain));
    return true;
}

std::int32_t EditorParameter::plain()
{
    FGuard guard(lock_);
    return plain_;
}

bool EditorParameter::exchangePlain(std::int32_t value)
{
    // Comparing and storing under one lock means that, of two threads bringing the same new value,
    // one gets true and the other false.
    FGuard guard(lock_);
    if (plain_ == value)
        return false;
    plain_ = value;
    return true;
}

void EditorParameter::setPlain(std::int32_t value)
{
    FGuard guard(lock_);
    plain_ = value;
}

std::int32_t EditorParameter::plainOf(double normalized) const
{
    // Rounded to the nearest step (floor, so a negative minimum rounds the
    // same way as a positive one). A host's value outside 0..1 (or not a
    // number) is held to the range.
    if (!(normalized >= 0.0))
        normalized = 0.0;
    normalized = std::min(normalized, 1.0);
    // Taken in double, as the difference of two int32 values may not fit an int32. For -64..63,
    // 0.5 gives 63.5 + 0.5 = 64, and adding the minimum gives plain 0.
    const double span = static_cast<double>(maximum_) - static_cast<double>(minimum_);
    return static_cast<std::int32_t>(std::floor(normalized * span + 0.5) + minimum_);
}

double EditorParameter::normalizedOf(std::int32_t plain) const
{
    // Avoids a division by zero. The plain value is not clamped here, so one outside the range
    // gives a result outside 0..1.
    if (maximum_ == minimum_)
        return 0.0;
    return (static_cast<double>(plain) - minimum_) / (static_cast<double>(maximum_) - minimum_);
}

void EditorParameter::refresh()
{
    if (connection_ == nullptr)
        return;
    double normalized = 0;
    // Fetched before the lock is taken, so a slow connection does not hold up threads that want
    // the plain value.
    const std::int32_t value = connection_->getParamValue(info_.id);
    {
        FGuard guard(lock_);
        plain_ = value;
        normalized = normalizedOf(plain_);
        info_.defaultNormalizedValue = normalized;
    }
    // Called after the lock is released, with the local copy made under it.
    setNormalized(normalized);
}

} // namespace tirnplugin
