/*
 * Places a component's wrapper window in a host window and takes it back out. A component is bound
 * first, Activate then places the wrapper by one of three routes, and Show works only until
 * Deactivate. The wrapper belongs to the component's CompUIServer, so the page only reparents it;
 * what the page owns is the QWindow made around an X11 handle. Rebinding to another component, a
 * repeated Activate and destruction all go through Deactivate.
 */
#include "genericeditor/CompIPropertyPage.h"

#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

constexpr int kPageWidth = 1014;
constexpr int kPageHeight = 679;

QRect placeOf(const Rect* rect)
{
    // An empty or inverted rectangle keeps its corner but takes the default size: left 10, right
    // 10 gives x 10, width 1014.
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return QRect(rect != nullptr ? rect->left : 0, rect != nullptr ? rect->top : 0, kPageWidth, kPageHeight);
    return QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

} // namespace

CompIPropertyPage::CompIPropertyPage(IUnknown*)
{
}

CompIPropertyPage::~CompIPropertyPage()
{
    Deactivate();
    if (m_component != nullptr)
        m_component->unbindPage(this);
}

void CompIPropertyPage::componentGone()
{
    // Must run while m_component is still set, or the states would not be stored nor the wrapper
    // detached.
    Deactivate();
    m_component = nullptr;
}

std::int32_t CompIPropertyPage::VST_SetObjects(CompIMPInitialise* component)
{
    if (component == m_component)
        return S_OK;
    // Acts on the old component, so it comes before the pointer changes.
    Deactivate();
    if (m_component != nullptr)
        m_component->unbindPage(this);
    m_component = component;
    if (component != nullptr)
        component->bindPage(this);
    return S_OK;
}

CompUIServer* CompIPropertyPage::ui() const
{
    return m_component != nullptr ? m_component->ui() : nullptr;
}

std::int32_t CompIPropertyPage::Activate(WId parent, const Rect* rect, std::int32_t)
{
    if (m_component == nullptr)
        return E_FAIL;
    if (m_active)
        Deactivate();
    CompUIServer* server = m_component->ui();
    server->ensureWindow();
    CForeignWindowWrapper* wrapper = server->wrapper();
    const QRect place = placeOf(rect);

    if (parent == 0) {
        wrapper->setParent(nullptr, Qt::Window);
        wrapper->setGeometry(place);
        wrapper->show();
        wrapper->setNativeHandle(wrapper->winId());
    } else if (QWidget* host = QWidget::find(parent)) {
        // A window of this process, as the stand-alone host passes.
        wrapper->setParent(host, Qt::Widget);
        wrapper->setGeometry(place);
        wrapper->setNativeHandle(parent);
        wrapper->show();
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QWindow* foreign = QWindow::fromWinId(parent);
        if (foreign == nullptr)
            return E_FAIL;
        wrapper->setParent(nullptr, Qt::Window);
        // Forces the native window into being; windowHandle() could be null on the next line
        // otherwise.
        wrapper->winId();
        wrapper->windowHandle()->setParent(foreign);
        wrapper->setGeometry(place);
        wrapper->setNativeHandle(parent);
        m_foreign = foreign;
        wrapper->show();
    } else {
        return E_FAIL;
    }
    m_active = true;
    return S_OK;
}

std::int32_t CompIPropertyPage::Show(std::int32_t command)
{
    CompUIServer* server = ui();
    if (!m_active || server == nullptr || server->wrapper() == nullptr)
        return E_FAIL;
    if (command == SW_HIDE)
        server->wrapper()->hide();
    else
        server->wrapper()->show();
    return S_OK;
}

std::int32_t CompIPropertyPage::Deactivate()
{
    if (!m_active)
        return S_OK;
    m_active = false;
    if (m_component != nullptr) {
        m_component->storeWindowStates();
        if (CForeignWindowWrapper* wrapper = m_component->ui()->wrapper()) {
            wrapper->hide();
            // The wrapper's window leaves the foreign one before that is deleted below, since a
            // QWindow deletes its children with it.
            if (m_foreign != nullptr && wrapper->windowHandle() != nullptr)
                wrapper->windowHandle()->setParent(nullptr);
            wrapper->setParent(nullptr, Qt::Window);
            wrapper->setNativeHandle(0);
        }
    }
    delete m_foreign.data();
    m_foreign = nullptr;
    return S_OK;
}

// Needs a wrapper but no Activate; once embedded, x and y count from the parent's corner.
std::int32_t CompIPropertyPage::VST_SetEditorPosition(std::int32_t x, std::int32_t y)
{
    CompUIServer* server = ui();
    if (server == nullptr || server->wrapper() == nullptr)
        return E_FAIL;
    server->wrapper()->move(x, y);
    return S_OK;
}

std::uint32_t CompIPropertyPage::AddRef()
{
    return m_count.fetch_add(1) + 1;
}

std::uint32_t CompIPropertyPage::Release()
{
    // Kept in a local because m_count is gone after the delete.
    const std::uint32_t left = m_count.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}
