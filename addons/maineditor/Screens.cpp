// The main editor window, its mode and sync strip and its veils for the
// screens tool, unbound or bound to a factory-made memory.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/ModeSync.h"
#include "platform/memapi/IEditorHost.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

namespace {

// The window inside a host widget of the plug-in page's size, which the
// host-wide veils cover.
class ScreenHost final : public QWidget, public IEditorHost {
public:
    ScreenHost()
    {
        resize(1014, 679);
        window = new MainEditorIEditorExtensions(false, nullptr, this, this, nullptr, Qt::WindowFlags());
    }
    // The window goes while its host is whole.
    ~ScreenHost() override { delete window; }
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = this;
        return 0;
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu** out) override
    {
        *out = nullptr;
        return static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t showManual(const QString&) override { return 0; }

    MainEditorIEditorExtensions* window;
};

} // namespace

TIRN_SCREEN(MainEditorWindow, "main-editor-window", [](Screens::Context&) -> QWidget* {
    return new MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
});

TIRN_SCREEN(ModeSyncPanel, "mode-sync", [](Screens::Context&) -> QWidget* { return new ModeSync(nullptr, nullptr); });

TIRN_SCREEN(MainEditorSyncOverlay, "main-editor-sync-overlay", [](Screens::Context&) -> QWidget* {
    auto* window = new MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    window->waitSync(true);
    window->progressSync(40);
    return window;
});

TIRN_SCREEN(MainEditorLockOverlay, "main-editor-lock-overlay", [](Screens::Context&) -> QWidget* {
    auto* host = new ScreenHost;
    host->window->selfLock(true);
    return host;
});

TIRN_SCREEN(MainEditorBulkOverlay, "main-editor-bulk-overlay", [](Screens::Context&) -> QWidget* {
    auto* host = new ScreenHost;
    host->window->waitBulk(true, false);
    return host;
});

namespace {

// The main window attached to a factory-made memory (not connected), in the
// instrument's mixing or voice mode, as a person first sees it; with a
// refusal id, the info panel telling of a bulk dump the editor refused.
class BoundWindowScreen final : public Screens::MemoryScreen {
public:
    explicit BoundWindowScreen(bool voiceMode, int refusal = 0)
    {
        auto* window = keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags()));
        if (memory() != nullptr) {
            window->attach(memory());
            setEditorMode(voiceMode ? 0 : 1);
            window->updateMode();
        }
        if (refusal != 0)
            window->showBulkRefusal(refusal);
        Screens::waitForWindowUpdates(window);
        fitTo(window);
    }
};

} // namespace

TIRN_SCREEN(MainWindowMixing, "main-window-mixing",
            [](Screens::Context&) -> QWidget* { return new BoundWindowScreen(false); });

TIRN_SCREEN(MainWindowVoice, "main-window-voice",
            [](Screens::Context&) -> QWidget* { return new BoundWindowScreen(true); });

TIRN_SCREEN(MainWindowBulkRefused, "main-window-bulk-refused",
            [](Screens::Context&) -> QWidget* { return new BoundWindowScreen(false, 44); });
