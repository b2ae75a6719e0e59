#pragma once

// An editor page for the screens tool: a factory-made memory (not
// connected), a main window attached to it and the page prepared as the
// tree prepares it, shown on its own at the page's size. The holder owns
// them all and deletes the page before the window and the memory.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QWidget>

#include <functional>
#include <memory>

class PageScreen final : public QWidget {
public:
    // make builds the page for the window; prepare (optional) runs after
    // attach and part binding, before the page is shown.
    PageScreen(const std::function<CEditor*(MainEditorIEditorExtensions*)>& make, int part = 0, int element = 0,
               const std::function<void(CEditor*)>& prepare = {})
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        N4VIMemAPI* memory = nullptr;
        if (m_component->createMemAPI() == 0)
            memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (memory != nullptr)
            m_window->attach(memory);
        m_page = make(m_window.get());
        NS_Utilities::adjustFont(m_page);
        if (memory != nullptr) {
            m_page->attachMemAPI(memory);
            if (auto* elementPage = dynamic_cast<CElementEditor*>(m_page))
                elementPage->setPartElement(part, element);
            else if (auto* partPage = dynamic_cast<CPartEditor*>(m_page))
                partPage->setPart(part);
        }
        if (prepare)
            prepare(m_page);
        m_page->setParent(this);
        m_page->move(0, 0);
        setFixedSize(m_page->size());
    }
    ~PageScreen() override
    {
        delete m_page;
        m_window.reset();
        m_component.reset();
    }
    CEditor* page() const { return m_page; }

private:
    std::unique_ptr<CompIMPInitialise> m_component;
    std::unique_ptr<MainEditorIEditorExtensions> m_window;
    CEditor* m_page = nullptr;
};
