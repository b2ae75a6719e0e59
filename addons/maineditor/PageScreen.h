#pragma once

// An editor page for the screens tool: a factory-made memory (not
// connected), a main window attached to it and the page prepared as the
// tree prepares it, shown on its own at the page's size. The holder owns
// them all and deletes the page before the window and the memory.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "platform/utilities/WidgetHelpers.h"
#include "tests/screens/MemoryScreen.h"

#include <functional>

class PageScreen final : public Screens::MemoryScreen {
public:
    // make builds the page for the window; prepare (optional) runs after
    // attach and part binding, before the page is shown.
    PageScreen(const std::function<CEditor*(MainEditorIEditorExtensions*)>& make, int part = 0, int element = 0,
               const std::function<void(CEditor*)>& prepare = {})
    {
        N4VIMemAPI* memory = this->memory();
        auto* window =
            keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags()));
        if (memory != nullptr)
            window->attach(memory);
        m_page = keep(make(window));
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
        fitTo(m_page);
    }
    CEditor* page() const { return m_page; }

private:
    CEditor* m_page = nullptr;
};
