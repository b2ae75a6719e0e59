// The main editor window with its keyboard panel for the screens tool,
// bound to a factory-made memory (not connected): a normal voice and a
// drum voice on part 1.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "tests/screens/ScreenRegistry.h"

#include <QWidget>

#include <memory>

namespace {

class KeyboardScreen final : public QWidget {
public:
    explicit KeyboardScreen(bool drumVoice)
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        N4VIMemAPI* memory = nullptr;
        if (m_component->createMemAPI() == 0)
            memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window = new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags());
        if (memory != nullptr) {
            m_window->attach(memory);
            // The voice type of part 1 (0 normal, else drum).
            memory->MAPI_setIndParam(48, 2, 0, drumVoice ? 1 : 0, memory->MAPI_dirtyAllFlags(nullptr),
                                     IMemAPI::ePostNotify);
            m_window->keyboard()->setPart(0);
        }
        setFixedSize(m_window->size());
    }
    // The window goes before its memory.
    ~KeyboardScreen() override
    {
        delete m_window;
        m_component.reset();
    }

private:
    std::unique_ptr<CompIMPInitialise> m_component;
    MainEditorIEditorExtensions* m_window = nullptr;
};

} // namespace

TIRN_SCREEN(KeyboardPanelNormal, "keyboard-panel",
            [](Screens::Context&) -> QWidget* { return new KeyboardScreen(false); });

TIRN_SCREEN(KeyboardPanelDrum, "keyboard-panel-drum",
            [](Screens::Context&) -> QWidget* { return new KeyboardScreen(true); });
