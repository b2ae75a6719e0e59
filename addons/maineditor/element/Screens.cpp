// The element pages for the screens tool, bound to a factory-made memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/element/ElementAll.h"
#include "addons/maineditor/element/ElementAmplitudeLevelPanAEG.h"
#include "addons/maineditor/element/ElementAmplitudeScale.h"
#include "addons/maineditor/element/ElementFilterScale.h"
#include "addons/maineditor/element/ElementFilterTypeFEG.h"
#include "addons/maineditor/element/ElementLFOEQ.h"
#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "tests/screens/ScreenRegistry.h"

// The registered lambda ignores its context and returns a PageScreen built around a factory rather
// than around a finished page. The page can therefore only be constructed once PageScreen supplies
// the window that the page's constructor needs.
TIRN_SCREEN(OscillatorPitchPage, "page-element-oscillator-pitch", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementOscillatorPitch(window); });
});

TIRN_SCREEN(OscillatorPitchDrumPage, "page-element-oscillator-pitch-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) {
        auto* page = new ElementOscillatorPitch(window);
        // Despite its name, setVoiceMode(true) selects the drum layout: the amplitude tests pass
        // their drum flag through the same call. It runs inside the factory, so PageScreen
        // receives a page that is already in its drum form. The ids ending in -drum differ from
        // their plain twins by this call alone.
        page->setVoiceMode(true);
        return page;
    });
});

TIRN_SCREEN(FilterTypeFEGPage, "page-element-filter-type-feg", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementFilterTypeFEG(window); });
});

TIRN_SCREEN(FilterTypeFEGDrumPage, "page-element-filter-type-feg-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) {
        auto* page = new ElementFilterTypeFEG(window);
        page->setVoiceMode(true);
        return page;
    });
});

// The filter scale and amplitude scale pages are registered in one form each, with no drum twin,
// and keep whatever voice type their constructors set.
TIRN_SCREEN(FilterScalePage, "page-element-filter-scale", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementFilterScale(window); });
});

TIRN_SCREEN(AmplitudeScalePage, "page-element-amplitude-scale", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementAmplitudeScale(window); });
});

TIRN_SCREEN(AmplitudeLevelPanAEGPage, "page-element-amplitude", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementAmplitudeLevelPanAEG(window); });
});

// Same class as the screen before it, but as a drum page it hides controls such as the release
// time, the half-damper and the key follow graphs, so both layouts need a screen of their own.
TIRN_SCREEN(AmplitudeLevelPanAEGDrumPage, "page-element-amplitude-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) {
        auto* page = new ElementAmplitudeLevelPanAEG(window);
        page->setVoiceMode(true);
        return page;
    });
});

TIRN_SCREEN(LfoEqPage, "page-element-lfo-eq", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementLFOEQ(window); });
});

TIRN_SCREEN(LfoEqDrumPage, "page-element-lfo-eq-drum", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) {
        auto* page = new ElementLFOEQ(window);
        page->setVoiceMode(true);
        return page;
    });
});

// ElementAll also goes through the one-argument factory, without a setVoiceMode call.
TIRN_SCREEN(ElementAllPage, "page-element-all", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ElementAll(window); });
});
