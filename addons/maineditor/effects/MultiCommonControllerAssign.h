#pragma once

// The Controller Assign page: the control number of each physical
// controller (ribbon, foot controllers, foot switch, assign knobs,
// assignable function switches, breath controller) by knob, number and a
// list that names each number after its MIDI controller. Rebuilt at every
// selection (not kept). GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "ui_MultiCommonControllerAssign.h"

#include <span>

class CVPopup;

class MultiCommonControllerAssign : public CEditor, public Ui::MultiCommonControllerAssign {
    Q_OBJECT
public:
    explicit MultiCommonControllerAssign(MainEditorIEditorExtensions* mainWindow);

    // Binds the page, then fills the nine name lists from their ranges.
    void attachMemAPI(IMemAPI* memory) override;

    // Item i of the list names the value minimum + i: the table's entry
    // inside 0..100, "---" outside it.
    static void setControllerLabels(CVPopup* popup);

    // The names of the control numbers 0..95 and the foot switch's
    // functions 96..100.
    static std::span<const char* const> controllerNameTable();
};
