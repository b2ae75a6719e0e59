#include "addons/maineditor/element/ElementCommon.h"

#include "core/memory/N4VIMemAPI.h"

#include <QStringList>

namespace ElementPages {

QString drumKeyName(int key)
{
    static const char* const kNotes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key < 0)
        key = 0;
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
    if (!parts.isEmpty())
        texts.name = parts.takeLast();
    if (parts.isEmpty()) {
        texts.category = QStringLiteral("--");
    } else {
        bool ok = false;
        unsigned code = parts.first().toUInt(&ok, 10);
        if (!ok)
            code = 0;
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
