// The pages of the effects folder for the screens tool, bound to a
// factory-made memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "tests/screens/ScreenRegistry.h"

TIRN_SCREEN(ControllerAssignPage, "page-controller-assign", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonControllerAssign(window); });
});
