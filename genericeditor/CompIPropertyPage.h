#pragma once

// The page that shows a component's editor inside a host's window. Bound to
// a component (VST_SetObjects), Activate puts the component's window (the
// menus and the container with the main editor window) into the host's
// window, Show shows it, Deactivate hides it and takes it out again;
// Release at a count of 0 frees the page. GUI thread only.

#include "genericeditor/genericeditor_export.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Rect.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>

class CompIMPInitialise;
class CompUIServer;
class QWindow;

// The show command that shows a page.
inline constexpr std::int32_t SW_HIDE = 0;
inline constexpr std::int32_t SW_SHOW = 5;

class GENERICEDITOR_API CompIPropertyPage {
public:
    // outer: the aggregating object; this page takes none. Count 1.
    explicit CompIPropertyPage(IUnknown* outer = nullptr);
    CompIPropertyPage(const CompIPropertyPage&) = delete;
    CompIPropertyPage& operator=(const CompIPropertyPage&) = delete;

    // Binds the page to a component (null unbinds); 0.
    std::int32_t VST_SetObjects(CompIMPInitialise* component);
    // Shows the component's window in the host's window: parent 0 shows it
    // as a window of its own; a window of this process takes it as a child;
    // any other handle needs the X11 platform to embed it. The rectangle
    // gives place and size (1014 x 679 when it has none). E_FAIL without a
    // component or where it cannot be embedded; nothing is shown then.
    std::int32_t Activate(WId parent, const Rect* rect, std::int32_t modal = 0);
    // SW_SHOW shows, SW_HIDE hides; E_FAIL before Activate.
    std::int32_t Show(std::int32_t command);
    // Stores the windows' states, hides the window and takes it out of the
    // host's window; 0 (also when not active).
    std::int32_t Deactivate();
    std::int32_t VST_SetEditorPosition(std::int32_t x, std::int32_t y);

    std::uint32_t AddRef();
    // Frees the page at 0 (deactivating it first).
    std::uint32_t Release();

    // The bound component's user-interface server; null when unbound.
    CompUIServer* ui() const;
    bool isActive() const { return m_active; }

private:
    friend class CompIMPInitialise;
    ~CompIPropertyPage();
    // The component is being destroyed while bound.
    void componentGone();

    std::atomic<std::uint32_t> m_count{1};
    CompIMPInitialise* m_component = nullptr;
    QPointer<QWindow> m_foreign;
    bool m_active = false;
};
