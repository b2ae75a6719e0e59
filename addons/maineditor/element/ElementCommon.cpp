/*
 * Supplies the naming rules and texts that the element pages build on. Object names made from a
 * prefix and a point number let one routine caption or look up the controls of either the filter
 * or the pitch envelope. For waves, waveTexts queries the memory, splitWaveName separates category
 * from name, and waveInfoText lays the result out under a heading from elementHeading.
 */
#include "addons/maineditor/element/ElementCommon.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "core/memory/N4VIMemAPI.h"

#include <QByteArray>
#include <QStringList>

#include <array>

namespace ElementPages {

void makeFrameSection(QWidget* page, const char* frame, const char* heading, const QRect& rect)
{
    const ControlCaptions::Panel panel{frame, heading, rect, ControlCaptions::PanelLook::Section};
    ControlCaptions::makePanels(page, {&panel, 1});
}

namespace {

// The points' names in object names and in captions.
constexpr const char* kPointNames[] = {"Hold", "Attack", "Decay1", "Decay2", "Release"};
constexpr const char* kPointCaptions[] = {"Hold", "Attack", "Decay 1", "Decay 2", "Release"};

} // namespace

// The point indexes the name table unchecked, so it must be 0 to 4. Prefix "feg", point 2 and
// level true give "fegDecay2Level".
QString envelopeKnob(const char* prefix, int point, bool level)
{
    return QString::fromLatin1(prefix) + QString::fromLatin1(kPointNames[point]) +
           (level ? QStringLiteral("Level") : QStringLiteral("Time"));
}

QString envelopeField(const char* prefix, int point, bool level)
{
    // Time fields carry no envelope prefix, so both envelopes use names such as "textHoldTime";
    // the prefix matters for level fields alone.
    if (!level)
        return QStringLiteral("text") + QString::fromLatin1(kPointNames[point]) + QStringLiteral("Time");
    QString owner = QString::fromLatin1(prefix);
    if (!owner.isEmpty())
        owner[0] = owner[0].toUpper();
    return QStringLiteral("text") + owner + QString::fromLatin1(kPointNames[point]) + QStringLiteral("Level");
}

void makeEnvelopeCaptions(QWidget* page, const char* prefix)
{
    // The rows name their controls by pointer: the names live here while
    // the captions are made.
    std::array<QByteArray, 13> names;
    std::array<QByteArray, 13> texts;
    for (int point = 0; point < 5; ++point) {
        for (const bool level : {false, true}) {
            // Times fill entries 0 to 4 and levels 5 to 9: the level of point 2 lands in 7, and
            // entries 10 to 12 stay free for the sensitivities.
            const auto i = static_cast<std::size_t>(point + (level ? 5 : 0));
            names[i] = envelopeKnob(prefix, point, level).toLatin1();
            texts[i] = QByteArray(kPointCaptions[point]) + (level ? " Level" : " Time");
        }
    }
    const std::pair<const char*, const char*> sensitivities[] = {
        {"Depth", "Depth"}, {"LevelVelocitySensitivity", "Level Vel Sens"}, {"LevelSensVelocityCurve", "Vel Curve"}};
    for (std::size_t k = 0; k < std::size(sensitivities); ++k) {
        names[10 + k] = QByteArray(prefix) + sensitivities[k].first;
        texts[10 + k] = sensitivities[k].second;
    }
    // Rows hold raw pointers into the byte arrays, so they are filled after the last name is
    // assigned; a later assignment could leave a row dangling.
    std::array<ControlCaptions::Row, 13> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {names[i].constData(), texts[i].constData()};
    ControlCaptions::make(page, rows);
}

QString drumKeyName(int key)
{
    static const char* const kNotes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key < 0)
        key = 0;
    // Key 14 gives 14 % 12 = 2 and 14 / 12 = 1, hence "D1". Negative keys were raised to 0 because
    // their remainder would index before the table.
    return QString::fromLatin1(kNotes[key % 12]) + QString::number(key / 12);
}

QString elementHeading(bool voiceMode, bool drumVoice, int part, int element)
{
    const QString what =
        drumVoice ? QStringLiteral("Drum Key ") + drumKeyName(element) : QStringLiteral("Element%1").arg(element + 1);
    if (voiceMode)
        return what + QLatin1Char('\n');
    return QStringLiteral("Part%1 - ").arg(part + 1) + what + QLatin1Char('\n');
}

WaveTexts splitWaveName(const QString& fullName, const std::function<QString(unsigned)>& categoryName)
{
    WaveTexts texts;
    QStringList parts = fullName.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // Splitting an empty name with KeepEmptyParts still yields one empty part, so the name stays
    // empty and the category becomes "--".
    if (!parts.isEmpty())
        texts.name = parts.takeLast();
    if (parts.isEmpty()) {
        texts.category = QStringLiteral("--");
    } else {
        bool ok = false;
        unsigned code = parts.first().toUInt(&ok, 10);
        if (!ok)
            code = 0;
        // The low four bits of the code are dropped: code 33 gives index 2. A code that is not a
        // number counts as 0 and so asks for category 0.
        if (categoryName)
            texts.category = categoryName(code >> 4);
    }
    return texts;
}

WaveTexts waveTexts(N4VIMemAPI* memory, int bank, int number)
{
    QString full;
    QString bankName;
    if (memory != nullptr) {
        if (memory->waveformBankName(static_cast<std::uint32_t>(bank), &bankName) != 0)
            bankName.clear();
        if (memory->waveformName(static_cast<std::uint32_t>(bank), number, &full) != 0)
            full.clear();
    }
    WaveTexts texts = splitWaveName(full, [memory](unsigned index) {
        QString name;
        if (memory == nullptr || memory->waveformCategoryName(index, &name) != 0)
            return QString();
        return name;
    });
    // Set after the split, which returns a fresh record. With a null memory the number is still
    // shown, while bank and name stay empty.
    texts.bank = bankName;
    texts.number = QString::number(number);
    return texts;
}

QString waveInfoText(const QString& heading, const WaveTexts& texts)
{
    return heading + QStringLiteral("  ") + texts.category + QLatin1Char('\n') + QStringLiteral("  ") + texts.bank +
           QStringLiteral(" : ") + texts.number + QLatin1Char('\n') + QStringLiteral("  ") + texts.name +
           QLatin1Char('\n');
}

} // namespace ElementPages
