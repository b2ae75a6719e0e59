#pragma once

// The extension-window wrapper every dialog of the sync add-on is made in:
// it gives the dialog T its IEditorExtensions face, binds it to the
// document on attach, and makes it modal in effect over the editor while
// it is shown: nothing of the editor's window behind it takes a click,
// drag or wheel, the other extension windows lose their keys and actions,
// the menu bar is locked, the note monitor is suspended and a running
// compare or library operation is cancelled. Every hiding undoes that,
// runs T's hook and closes the dialog, which then deletes itself; a dialog
// deleted while shown does the same. GUI thread.

#include "addons/common/AddOnEntry.h"
#include "addons/sync/ColorHue.h"
#include "addons/sync/SyncInitAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/threadcheck/HandOver.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include <concepts>

namespace SyncWindows {

// Dialog kinds that have a hook to run when they hide.
template <class T>
concept HasReleaseHeldKey = requires(T& t)
{
    t.releaseHeldKey();
};
template <class T>
concept HasClearLists = requires(T& t)
{
    t.clearLists();
};
template <class T>
concept HasOnHide = requires(T& t)
{
    t.onHide();
};
template <class T>
concept HasAttachMemAPI = requires(T& t)
{
    t.attachMemAPI();
};
template <class T>
concept HasAttachPortPanel = requires(T& t)
{
    t.attachPortPanel();
};
template <class T>
concept HasLoadAssignment = requires(T& t)
{
    t.loadAssignment();
};

// The editor-state table's colour hue (block 202, parameter 14).
inline constexpr std::int16_t kEditorStateBlock = 202;
inline constexpr std::int16_t kColorHueParam = 14;

// The link between a window and the add-on that keeps its selection, so
// the add-on can let go of a window that outlives it.
class OwnedWindow {
public:
    virtual void forgetOwner() = 0;

protected:
    ~OwnedWindow() = default;
};

} // namespace SyncWindows

template <class T>
class SyncInitIEditorExtensions final : public T, public IEditorExtensions, public SyncWindows::OwnedWindow {
public:
    SyncInitIEditorExtensions(QWidget* parent, IEditorHost* host, SyncInitAddOn* owner)
        : T(parent)
        , m_host(host)
        , m_owner(owner)
    {
        // A closed dialog is deleted: the editor core relies on it being
        // gone once it closed.
        this->setAttribute(Qt::WA_DeleteOnClose);
    }

    ~SyncInitIEditorExtensions() override
    {
        // A dialog deleted without hiding first still releases its held key.
        if constexpr (SyncWindows::HasReleaseHeldKey<T>)
            this->releaseHeldKey();
        // Deleted while still shown (its parent went, or it was deleted
        // outright): the editor must not stay locked.
        // The hide hook runs too, so a run the dialog started (a host that
        // closes the view mid-run) is aborted as when it hides.
        if (m_shown) {
            m_shown = false;
            leaveModalState();
            if constexpr (!SyncWindows::HasReleaseHeldKey<T>)
                if (memoryAlive())
                    runHideHook();
        }
        if (m_owner != nullptr)
            m_owner->keepSelection(this);
        m_disabledActions.clear();
    }

    std::int32_t saveState(QVariant*) override { return AddOns::kOk; }
    std::int32_t restoreState(const QVariant*) override { return AddOns::kOk; }

    std::int32_t attach(IMemAPI* memory) override
    {
        this->setFixedSize(this->size());
        if (QLayout* layout = this->layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        this->setAcceptDrops(true);
        m_memory = dynamic_cast<N4VIMemAPI*>(memory);
        m_facade = m_memory != nullptr ? m_memory->MAPI_qself() : nullptr;
        bind();
        if (m_memory != nullptr) {
            applyColorHue(this,
                          m_memory->MAPI_getIndParam(SyncWindows::kEditorStateBlock, SyncWindows::kColorHueParam, 0));
            m_memory->bindWidgetTree(this, -1, -1, -1);
        }
        return AddOns::kOk;
    }

    std::int32_t reserved() override { return AddOns::kNotImplemented; }

    std::int32_t getAddOn(IGenericEditorPluginInterface** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return AddOns::kFail;
    }

    N4VIMemAPI* memAPI() const override { return m_memory; }

    // While shown: consumes the keys of the editor windows it filters, and
    // every click, drag and wheel turn meant for a widget of the editor's
    // window behind the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An event another thread posted (its marshalled calls) reaches this
        // filter before its receiver.
        ThreadCheck::takeOver(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            for (const QPointer<QWidget>& window : std::as_const(m_filtered))
                if (window.data() == watched)
                    return true;
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return m_shown && behindDialog(watched);
        default:
            return false;
        }
    }

    void forgetOwner() override { m_owner = nullptr; }

    // Whether the dialog holds the editor in its modal state now.
    bool isModalShown() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override
    {
        T::showEvent(event);
        if (m_shown)
            return;
        m_shown = true;
        if (QWidget* hostWidget = hostWidgetNow()) {
            if (memoryAlive()) {
                m_memory->suspendNoteForwarding(true);
                m_noteForwardingSuspended = true;
            }
            if (QApplication::focusWidget() != nullptr) {
                this->activateWindow();
                this->setFocus(Qt::OtherFocusReason);
            }
            for (QWidget* window : editorWindows(hostWidget)) {
                window->installEventFilter(this);
                m_filtered.append(window);
                const QList<QAction*> actions = window->actions();
                for (QAction* action : actions) {
                    if (action->isEnabled()) {
                        action->setEnabled(false);
                        m_disabledActions.append(action);
                    }
                }
            }
            if (memoryAlive()) {
                m_memory->lockMenuBar(true);
                m_menuLocked = true;
            }
            m_blockedWindow = hostWidget->window();
            qApp->installEventFilter(this);
            m_pointerBlocked = true;
        }
        if (memoryAlive()) {
            m_memory->emitCancelCompare();
            m_memory->emitCancelLibrary();
        }
    }

    void hideEvent(QHideEvent* event) override
    {
        T::hideEvent(event);
        if (!m_shown)
            return;
        m_shown = false;
        leaveModalState();
        if (QWidget* hostWidget = hostWidgetNow()) {
            if (QApplication::focusWidget() != nullptr)
                hostWidget->setFocus(Qt::OtherFocusReason);
        }
        runHideHook();
        this->close();
    }

private:
    // The host's widget now, or null.
    QWidget* hostWidgetNow() const
    {
        if (m_host == nullptr)
            return nullptr;
        QWidget* widget = nullptr;
        if (m_host->hostWidget(&widget) != 0)
            return nullptr;
        return widget;
    }

    // The other extension windows inside the host's widget.
    QList<QWidget*> editorWindows(QWidget* hostWidget) const
    {
        QList<QWidget*> windows;
        const QObjectList children = hostWidget->children();
        for (QObject* child : children) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget == this || dynamic_cast<IEditorExtensions*>(widget) == nullptr)
                continue;
            windows.append(widget);
        }
        return windows;
    }

    // The memory is still there: its facade goes with it.
    bool memoryAlive() const { return m_memory != nullptr && !m_facade.isNull(); }

    // Gives back exactly what showing took, whatever is still there: the
    // filters, the actions this dialog disabled, the menu lock and the
    // note monitor.
    // A widget of the editor's window that is not this dialog or inside it.
    bool behindDialog(QObject* watched) const
    {
        if (watched == nullptr || !watched->isWidgetType() || m_blockedWindow.isNull())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        return widget != this && !this->isAncestorOf(widget) && widget->window() == m_blockedWindow.data();
    }

    void leaveModalState()
    {
        if (m_pointerBlocked) {
            m_pointerBlocked = false;
            qApp->removeEventFilter(this);
        }
        m_blockedWindow.clear();
        for (const QPointer<QWidget>& window : std::as_const(m_filtered)) {
            if (!window.isNull())
                window->removeEventFilter(this);
        }
        m_filtered.clear();
        for (const QPointer<QAction>& action : std::as_const(m_disabledActions)) {
            if (!action.isNull())
                action->setEnabled(true);
        }
        m_disabledActions.clear();
        if (m_menuLocked) {
            m_menuLocked = false;
            if (memoryAlive())
                m_memory->lockMenuBar(false);
        }
        if (m_noteForwardingSuspended) {
            m_noteForwardingSuspended = false;
            if (memoryAlive())
                m_memory->suspendNoteForwarding(false);
        }
    }

    void bind()
    {
        if constexpr (SyncWindows::HasAttachPortPanel<T>)
            this->attachPortPanel();
        else if constexpr (SyncWindows::HasLoadAssignment<T>)
            this->loadAssignment();
        else if constexpr (SyncWindows::HasAttachMemAPI<T>)
            this->attachMemAPI();
    }

    void runHideHook()
    {
        if constexpr (SyncWindows::HasReleaseHeldKey<T>)
            this->releaseHeldKey();
        else if constexpr (SyncWindows::HasClearLists<T>)
            this->clearLists();
        else if constexpr (SyncWindows::HasOnHide<T>)
            this->onHide();
    }

    N4VIMemAPI* m_memory = nullptr;
    // The memory's Qt facade: null once the memory is gone.
    QPointer<QObject> m_facade;
    IEditorHost* m_host;
    // Keeps the selection of the three kinds that have one; null for the
    // others and once the add-on went first.
    SyncInitAddOn* m_owner;
    bool m_shown = false;
    bool m_menuLocked = false;
    bool m_noteForwardingSuspended = false;
    bool m_pointerBlocked = false;
    // The window whose widgets take no pointer input while this is shown.
    QPointer<QWidget> m_blockedWindow;
    QList<QPointer<QWidget>> m_filtered;
    QList<QPointer<QAction>> m_disabledActions;
};
