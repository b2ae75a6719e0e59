#include "addons/effects/framework/JGuiEditor.h"

#include "addons/effects/framework/JEffect.h"

JGuiEditor::JGuiEditor(JEditorWrapper* wrapper)
    : m_wrapper(wrapper)
{
}

JGuiEditor::~JGuiEditor()
{
    close();
}

JEditorWrapper* JGuiEditor::getWrapper() const
{
    return m_wrapper;
}

void JGuiEditor::close()
{
    m_open = false;
}

bool JGuiEditor::isOpen() const
{
    return m_open;
}

bool JGuiEditor::command(std::int32_t, void*)
{
    return false;
}

bool JGuiEditor::queryInterface(std::int32_t id, void* out)
{
    if (id != JEffectQuery::GuiEditor || out == nullptr) {
        return false;
    }
    *static_cast<JGuiEditor**>(out) = this;
    return true;
}
