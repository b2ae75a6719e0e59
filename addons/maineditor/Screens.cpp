// The main editor window, its mode and sync strip and its veils for the
// screens tool, unbound or bound to a factory-made memory.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/ModeSync.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IEditorHost.h"
#include "tests/screens/ScreenRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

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

// The window shows again only a moment after a mode change (its updates
// restart on a timer); a picture taken earlier would be blank.
void waitForWindowUpdates(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!window->updatesEnabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The main window attached to a factory-made memory (not connected), in the
// instrument's mixing or voice mode, as a person first sees it.
class BoundWindowScreen final : public QWidget {
public:
    explicit BoundWindowScreen(bool voiceMode)
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        N4VIMemAPI* memory = nullptr;
        if (m_component->createMemAPI() == 0)
            memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window = new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags());
        if (memory != nullptr) {
            m_window->attach(memory);
            setMode(*memory, voiceMode ? 0 : 1);
            m_window->updateMode();
        }
        waitForWindowUpdates(m_window);
        m_window->move(0, 0);
        setFixedSize(m_window->size());
    }
    // The window goes before the memory it is bound to.
    ~BoundWindowScreen() override
    {
        delete m_window;
        m_component.reset();
    }

private:
    static void setMode(N4VIMemAPI& memory, int mode)
    {
        const QString name = QStringLiteral("00kEditorState/kMode");
        IMemAPI::TCompleteAddress address;
        if (memory.MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
            return;
        const IMemAPI::TSingleAddress& at = address.variants.first();
        memory.MAPI_setIndParam(at.block, at.param, at.channel, mode, memory.MAPI_dirtyAllFlags(nullptr),
                                IMemAPI::ePostNotify);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CompIMPInitialise> m_component;
    MainEditorIEditorExtensions* m_window = nullptr;
};

} // namespace

TIRN_SCREEN(MainWindowMixing, "main-window-mixing",
            [](Screens::Context&) -> QWidget* { return new BoundWindowScreen(false); });

TIRN_SCREEN(MainWindowVoice, "main-window-voice",
            [](Screens::Context&) -> QWidget* { return new BoundWindowScreen(true); });
