/*
 * Turns effect parameters, controller sources, tuning and program numbers into display strings,
 * mostly by bounds-checked lookups in constant name tables. The functions keep no state, so they
 * can be called in any order. Where a function returns an optional, an empty one means that no
 * text exists for the input. postProcessBaseText instead edits a finished string in place, with
 * usesDisplayFont deciding whether its characters are mapped.
 */
#include "core/memory/ValueTexts.h"

#include "core/memory/Vocabulary.h"

namespace N4VValueTexts {

namespace {

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

template <class Table>
std::optional<QString> lookUp(const Table& table, int typeIndex, int param, int first, std::string_view prefix)
{
    if (typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= table.size())
        return std::nullopt;
    const auto& names = table[static_cast<std::size_t>(typeIndex)];
    // Testing param < first before the cast matters: a negative difference would wrap to a huge
    // unsigned index.
    if (param < first || static_cast<std::size_t>(param - first) >= names.size())
        return std::nullopt;
    const std::string_view name = names[static_cast<std::size_t>(param - first)];
    // An unnamed slot still yields text. Its number is param - 5 whatever first is, so param 8
    // shows "--- (prm 3)" after the prefix.
    if (name.empty())
        return text(prefix) + QStringLiteral("--- (prm %1)").arg(param - 5);
    return text(prefix) + text(name);
}

} // namespace

std::optional<QString> destinationText(EffectTable table, int typeIndex, int param)
{
    switch (table) {
    case EffectTable::InsertionA:
        return lookUp(kInsertionDestinations, typeIndex, param, kInsertionFirstParam, kInsertionAPrefix);
    case EffectTable::InsertionB:
        return lookUp(kInsertionDestinations, typeIndex, param, kInsertionFirstParam, kInsertionBPrefix);
    case EffectTable::Vocoder:
        return lookUp(kVocoderDestinations, typeIndex, param, kVocoderFirstParam, kVocoderPrefix);
    }
    return std::nullopt;
}

// -1 means the source takes no control number; controllerSourceText relies on this range check
// before indexing its own table.
int controlNumberParam(int source)
{
    if (source < kFirstNumberedSource || source > kLastNumberedSource)
        return -1;
    return kSourceControlNumberParams[static_cast<std::size_t>(source - kFirstNumberedSource)];
}

std::optional<QString> controllerSourceText(int source, int controlNumber)
{
    if (controlNumberParam(source) < 0)
        return std::nullopt;
    const QString name = text(kControllerSources[static_cast<std::size_t>(source)]);
    if (source == kFootSwitchSource && controlNumber > kFootSwitchLastControl)
        return name + QStringLiteral("(--)");
    return name + QStringLiteral("(%1)").arg(controlNumber, 2, 10, QLatin1Char('0'));
}

std::optional<QString> masterTuneText(int value)
{
    if (value > 2047)
        return std::nullopt;
    // 1024 is the centre, in tenths. Sign and magnitude are split because -5 / 10 is 0 and would
    // lose the minus: 1019 gives "-0.5", 1024 "+0.0".
    const int d = value - 1024;
    const int magnitude = d < 0 ? -d : d;
    return QStringLiteral("%1%2.%3").arg(d < 0 ? '-' : '+').arg(magnitude / 10).arg(magnitude % 10);
}

QString programNumberText(int value)
{
    // Stored from zero, shown from one: 0 becomes "001".
    return QStringLiteral("%1").arg(value + 1, 3, 10, QLatin1Char('0'));
}

bool usesDisplayFont(int block, int param, int typeIndex)
{
    struct Address {
        int block, param;
    };
    constexpr Address kConverted[] = {{25, 30}, {41, 2}, {43, 14}, {49, 55}, {50, 1}};
    for (const Address& a : kConverted) {
        if (a.block == block && a.param == param)
            return true;
    }
    // The element blocks' LFO phase offset.
    if (block >= 54 && block <= 126 && param == 134)
        return true;
    // typeIndex counts only for the blocks below, and its numbering depends on the block:
    // parameter 6 matches type 2 in block 34 but type 32 in block 30.
    const bool typeSix = param == 6 || param == 7;
    const bool typeNine = param == 9 || param == 13 || param == 17;
    if (block == 34)
        return (typeIndex == 2 && typeSix) || (typeIndex == 3 && typeNine);
    if (block == 30 || block == 31 || block == 52 || block == 53)
        return (typeIndex == 32 && typeSix) || (typeIndex == 34 && typeNine);
    return false;
}

// Value 0 keeps a plain "L&R"; only higher values sharing that text get the suffix.
void postProcessBaseText(int block, int param, int value, int typeIndex, QString& text)
{
    if (usesDisplayFont(block, param, typeIndex))
        mapDisplayCharacters(text);
    // The multi part's output select (block 37, parameter 24).
    if (block == 37 && param == 24 && value > 0 && text == QLatin1String("L&R"))
        text = QStringLiteral("L&R(dr)");
}

} // namespace N4VValueTexts
