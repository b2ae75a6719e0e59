// The main editor window with its keyboard panel for the screens tool,
// bound to a factory-made memory (not connected): a normal voice and a
// drum voice on part 1.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

namespace {

class KeyboardScreen final : public Screens::MemoryScreen {
public:
    explicit KeyboardScreen(bool drumVoice)
    {
        auto* window = keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags()));
        if (N4VIMemAPI* memory = this->memory()) {
            window->attach(memory);
            // The voice type of part 1 (0 normal, else drum).
            memory->MAPI_setIndParam(48, 2, 0, drumVoice ? 1 : 0, memory->MAPI_dirtyAllFlags(nullptr),
                                     IMemAPI::ePostNotify);
            window->keyboard()->setPart(0);
        }
        setFixedSize(window->size());
    }
};

} // namespace

TIRN_SCREEN(KeyboardPanelNormal, "keyboard-panel",
            [](Screens::Context&) -> QWidget* { return new KeyboardScreen(false); });

TIRN_SCREEN(KeyboardPanelDrum, "keyboard-panel-drum",
            [](Screens::Context&) -> QWidget* { return new KeyboardScreen(true); });
