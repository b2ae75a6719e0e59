// The element pages for the screens tool, bound to a factory-made memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "tests/screens/ScreenRegistry.h"

TIRN_SCREEN(OscillatorPitchPage, "page-element-oscillator-pitch", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementOscillatorPitch(window); });
});

TIRN_SCREEN(OscillatorPitchDrumPage, "page-element-oscillator-pitch-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) {
        auto* page = new ElementOscillatorPitch(window);
        page->setVoiceMode(true);
        return page;
    });
});
