#pragma once

// What the element pages share: the spotlight of a graph point that
// follows the control under the mouse or the dial whose value popup is
// open (Spotlight.h), drum-key names, the element heading and the wave
// texts. GUI thread only.

#include "addons/maineditor/effects/Spotlight.h"

#include <QString>

#include <functional>

class N4VIMemAPI;

namespace ElementPages {

// "C0" for key 0, "D1" for key 14, "C6" for key 72.
QString drumKeyName(int key);
// One line ending in a line feed: "Element1", "Drum Key C0",
// "Part3 - Element1", "Part3 - Drum Key D1".
QString elementHeading(bool voiceMode, bool drumVoice, int part, int element);

struct WaveTexts {
    QString bank;
    QString category;
    QString number;
    QString name;
};

// The texts of a wave from the memory's names: a full name
// "<category code>:<name>" splits at its last colon; a name without a
// colon has the category "--". Failed queries leave a text empty.
WaveTexts waveTexts(N4VIMemAPI* memory, int bank, int number);
// The category code of the first part, shifted to its category index.
WaveTexts splitWaveName(const QString& fullName, const std::function<QString(unsigned)>& categoryName);
// The information text: the heading, then category, bank : number, name.
QString waveInfoText(const QString& heading, const WaveTexts& texts);

} // namespace ElementPages
