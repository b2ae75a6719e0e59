// The main editor window for the screens tool, not yet bound to a document.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "tests/screens/ScreenRegistry.h"

TIRN_SCREEN(MainEditorWindow, "main-editor-window", [](Screens::Context&) -> QWidget* {
    return new MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
});
