// The effect editors in their windows, unbound (their "Init1" values).
#include "addons/effects/editors/KilnEq738Editor.h"
#include "addons/effects/editors/KilnFlangerEditor.h"
#include "addons/effects/editors/KilnPhaserEditor.h"
#include "addons/effects/editors/KilnReverbEditor.h"
#include "tests/screens/ScreenRegistry.h"

// Gives each effect editor a named screen: every entry pairs a string with a lambda that ignores
// its context and returns a new editor window. Both pointer arguments are null, so each window
// opens unbound and shows its own starting values. The last argument is the block kind: 0 here,
// except 1 for the chorus and 2 for the reverbs.
TIRN_SCREEN(KilnPhaserStereo, "effect-phaser-stereo", [](Screens::Context&) -> QWidget* {
    return new KilnPhaserStereoEditor(nullptr, nullptr, Qt::WindowFlags(), 0);
});
TIRN_SCREEN(KilnPhaserMono, "effect-phaser-mono", [](Screens::Context&) -> QWidget* {
    return new KilnPhaserMonoEditor(nullptr, nullptr, Qt::WindowFlags(), 0);
});
TIRN_SCREEN(KilnFlangerInsertion, "effect-flanger", [](Screens::Context&) -> QWidget* {
    return new KilnFlangerEditor(nullptr, nullptr, Qt::WindowFlags(), 0);
});
// Same window class as the entry above; kind 1 makes it hide MIX.
TIRN_SCREEN(KilnFlangerChorus, "effect-flanger-chorus", [](Screens::Context&) -> QWidget* {
    return new KilnFlangerEditor(nullptr, nullptr, Qt::WindowFlags(), 1);
});
TIRN_SCREEN(KilnEq738, "effect-eq738",
            [](Screens::Context&) -> QWidget* { return new KilnEq738Editor(nullptr, nullptr, Qt::WindowFlags(), 0); });
TIRN_SCREEN(KilnReverbHall, "effect-reverb-hall", [](Screens::Context&) -> QWidget* {
    return new KilnReverbHallEditor(nullptr, nullptr, Qt::WindowFlags(), 2);
});
TIRN_SCREEN(KilnReverbRoom, "effect-reverb-room", [](Screens::Context&) -> QWidget* {
    return new KilnReverbRoomEditor(nullptr, nullptr, Qt::WindowFlags(), 2);
});
