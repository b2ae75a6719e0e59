// The part common pages for the screens tool, bound to a factory-made
// memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/partcommon/PartCommonControlSet.h"
#include "tests/screens/ScreenRegistry.h"

TIRN_SCREEN(ControlSetPage, "page-control-set", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new PartCommonControlSet(window); });
});
