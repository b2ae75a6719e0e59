#pragma once

// Screens::MemoryScreen: the base of a screen that shows windows, pages or
// dialogs bound to a factory-made memory of its own (not connected). The
// memory is made first; the widgets kept with keep go before it, the last
// kept first.
//
// Header-only, for the screens sources of the subsystems that link the
// editor core and the generic editor.

#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace Screens {

class MemoryScreen : public QWidget {
public:
    MemoryScreen(const MemoryScreen&) = delete;
    MemoryScreen& operator=(const MemoryScreen&) = delete;
    ~MemoryScreen() override
    {
        for (auto widget = m_kept.rbegin(); widget != m_kept.rend(); ++widget)
            delete *widget;
    }

protected:
    MemoryScreen()
        : m_component(std::make_unique<CompIMPInitialise>(nullptr))
    {
        if (m_component->createMemAPI() == 0)
            m_memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
    }

    // Null where the memory could not be made.
    N4VIMemAPI* memory() const { return m_memory; }

    // widget (a child of this screen or a window of its own) is deleted
    // before the memory and before what was kept earlier.
    template <class W> W* keep(W* widget)
    {
        m_kept.push_back(widget);
        return widget;
    }

    // The screen takes the size of widget, placed at its corner.
    void fitTo(QWidget* widget)
    {
        widget->move(0, 0);
        setFixedSize(widget->size());
    }

    // Writes the editor's mode (0 voice, 1 mixing) as the instrument would
    // report it, then lets the window hear it.
    void setEditorMode(int mode, int settle = 1)
    {
        if (m_memory == nullptr)
            return;
        const QString name = QStringLiteral("00kEditorState/kMode");
        IMemAPI::TCompleteAddress address;
        if (m_memory->MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
            return;
        const IMemAPI::TSingleAddress& at = address.variants.first();
        m_memory->MAPI_setIndParam(at.block, at.param, at.channel, mode, m_memory->MAPI_dirtyAllFlags(nullptr),
                                   IMemAPI::ePostNotify);
        for (int i = 0; i < settle; ++i)
            QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<CompIMPInitialise> m_component;
    N4VIMemAPI* m_memory = nullptr;
    std::vector<QWidget*> m_kept;
};

// The window shows again only a moment after a mode change (its updates
// restart on a timer); a picture taken earlier would be blank.
inline void waitForWindowUpdates(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!window->updatesEnabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace Screens
