/*
 * Gives the popups of the Controller Assign page their item texts. A fixed table indexed by
 * control number supplies the names, and setControllerLabels walks a popup's own range and looks
 * up each value in it. The labels can only be built once the range is known, so attachMemAPI lets
 * CEditor bind the page before it labels the nine popups. The table and the labelling function are
 * static and use no page state.
 */
#include "addons/maineditor/effects/MultiCommonControllerAssign.h"

#include "widgets/CVPopup.h"

#include <QStringList>

#include <iterator>

namespace {

// Stands both for a gap inside the table and for a value beyond its end, so items after a gap keep
// their positions.
constexpr const char* kNone = "---";

// clang-format off
constexpr const char* kControllerNames[] = {
    "off", "Modulation Wheel", "Breath Controller", kNone, "Foot Controller",                       //   0
    "Portamento Time", "Data Entry MSB", "Channel Volume", kNone, kNone,                             //   5
    "Pan", "Expression Controller", kNone, kNone, kNone,                                            //  10
    kNone, "General Controller 1", "General Controller 2", "General Controller 3",                 //  15
    "General Controller 4",
    kNone, kNone, kNone, kNone, kNone,                                                              //  20
    kNone, kNone, kNone, kNone, kNone,                                                              //  25
    kNone, kNone, "off", kNone, kNone,                                                              //  30
    kNone, kNone, kNone, "Data Entry LSB", kNone,                                                   //  35
    kNone, kNone, kNone, kNone, kNone,                                                              //  40
    kNone, kNone, kNone, kNone, kNone,                                                              //  45
    kNone, kNone, kNone, kNone, kNone,                                                              //  50
    kNone, kNone, kNone, kNone, kNone,                                                              //  55
    kNone, kNone, kNone, kNone, "Sustain Pedal",                                                    //  60
    "Portamento Switch", "Sostenuto", "Soft Pedal", kNone, kNone,                                   //  65
    kNone, "Harmonic Content", "Release Time", "Attack Time", "Brightness",                         //  70
    "Decay Time", kNone, kNone, kNone, kNone,                                                       //  75
    "General Controller 5", "General Controller 6", "General Controller 7", "General Controller 8", //  80
    "Portamento Control",
    kNone, kNone, kNone, kNone, kNone,                                                              //  85
    kNone, "Effects 1 Depth", "Effects 2 Depth", "Effects 3 Depth", "Effects 4 Depth",              //  90
    "Effects 5 Depth", "ARP Switch", "Play/Stop", "Program Change Inc", "Program Change Dec",        //  95
    "Octave Reset",                                                                                 // 100
};
// clang-format on
static_assert(std::size(kControllerNames) == 101);

} // namespace

// The span refers to an array with static storage, so it stays valid for the whole run. The index
// is the control number: entry 64 is "Sustain Pedal".
std::span<const char* const> MultiCommonControllerAssign::controllerNameTable()
{
    return kControllerNames;
}

MultiCommonControllerAssign::MultiCommonControllerAssign(MainEditorIEditorExtensions* mainWindow)
    : CEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
}

void MultiCommonControllerAssign::attachMemAPI(IMemAPI* memory)
{
    CEditor::attachMemAPI(memory);
    // The lists read each popup's range, which the binding has just set.
    for (CVPopup* popup : {selectAssignKnob1, selectAssignKnob2, selectAssignSw1, selectAssignSw2, selectRB, selectFC1,
                           selectFC2, selectFS, selectBC})
        setControllerLabels(popup);
}

void MultiCommonControllerAssign::setControllerLabels(CVPopup* popup)
{
    if (popup == nullptr)
        return;
    const int minimum = popup->minimum();
    // Both ends count, so a range of 0 to 95 gives 96 items. With a maximum below the minimum the
    // loop does not run and the popup receives an empty string.
    const int count = popup->maximum() - minimum + 1;
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        const int value = minimum + i;
        // Guards the array access against ranges wider than the table. With minimum 1, item 0 is
        // value 1, "Modulation Wheel"; value 101 lies just past the last entry and gets the
        // placeholder.
        const bool known = value >= 0 && value < static_cast<int>(std::size(kControllerNames));
        labels << QString::fromLatin1(known ? kControllerNames[value] : kNone);
    }
    // No name in the table contains a semicolon, and a new one must not either, or the item
    // boundaries become ambiguous.
    popup->setLabels(labels.join(QLatin1Char(';')));
}
