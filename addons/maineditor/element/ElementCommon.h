#pragma once

// What the element pages share: the spotlight of a graph point that
// follows the control under the mouse or the dial whose value popup is
// open (Spotlight.h), drum-key names, the element heading and the wave
// texts. GUI thread only.

#include "addons/maineditor/effects/Spotlight.h"
#include "widgets/CPopupDial.h"

#include <QRect>
#include <QString>

#include <functional>

class N4VIMemAPI;
class QWidget;

namespace ElementPages {

// The section panel of the part of a page that a drum voice hides, drawn
// with that part's frame so that it goes when the frame does.
void makeFrameSection(QWidget* page, const char* frame, const char* heading, const QRect& rect);

// An envelope's knobs and value fields by their object names: the ten of
// its points, 0 (hold) to 4 (release), a time and a level each, are the
// knob "<prefix><Point>Time" or "<prefix><Point>Level" ("fegHoldTime") and
// the field "text<Point>Time" or "text<Prefix><Point>Level"
// ("textFegHoldLevel"); its depth and level sensitivities are
// "<prefix>Depth", "<prefix>LevelVelocitySensitivity" and
// "<prefix>LevelSensVelocityCurve". The filter and the pitch envelope
// ("feg", "peg") name theirs alike.
QString envelopeKnob(const char* prefix, int point, bool level);
QString envelopeField(const char* prefix, int point, bool level);

// Makes the captions of an envelope's ten point knobs and of its depth and
// level sensitivity knobs.
void makeEnvelopeCaptions(QWidget* page, const char* prefix);

// Maps an envelope's ten knobs and their fields to their points in the
// spotlight group, each knob with its popup notices to the page.
template <class Page>
void watchEnvelope(SpotlightGroup& group, Page* page, const char* prefix, void (Page::*opened)(CPopupDial*),
                   void (Page::*closed)(CPopupDial*))
{
    for (int point = 0; point < 5; ++point) {
        for (const bool level : {false, true}) {
            if (auto* knob = page->template findChild<CPopupDial*>(envelopeKnob(prefix, point, level)))
                group.watchDial(knob, point, page, opened, closed);
            group.watch(page->template findChild<QWidget*>(envelopeField(prefix, point, level)), point, page);
        }
    }
}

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
