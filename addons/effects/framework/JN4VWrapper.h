#pragma once

#include "addons/effects/framework/JEffect.h"

#include <cstdint>

class JGuiEditor;
class JN4VParameterStorage;

// What the wrapper needs of the Qt widget that hosts an effect editor: the
// road of a bound parameter's new value into the instrument memory.
class JN4VWrapperHost {
public:
    virtual ~JN4VWrapperHost();
    // slot 0..15; value: the instrument's integer value.
    virtual void writeParameter(std::int32_t slot, std::int32_t value) = 0;
};

// Joins the effect, its parameter storage and the GUI editor of one effect
// editor to the Qt widget that hosts them. Toward the effect it forwards
// commands and queries to the GUI editor; toward the GUI editor it forwards
// them to the effect, routes a control's new value to the instrument memory
// (bound parameters) or to the effect (the rest) and creates the Qt
// back-ends. Owns the effect and the GUI editor; the storage belongs to the
// effect. GUI thread.
class JN4VWrapper : public JEffectWrapper, public JEditorWrapper {
public:
    explicit JN4VWrapper(JN4VWrapperHost* host);
    // Releases the GUI editor before the effect.
    ~JN4VWrapper() override;
    JN4VWrapper(const JN4VWrapper&) = delete;
    JN4VWrapper& operator=(const JN4VWrapper&) = delete;

    // JEffectWrapper
    bool editorCommand(std::int32_t number, void* data) override;
    bool editorQueryInterface(std::int32_t number, void* out) override;
    void parameterInfoChanged(std::int32_t index) override;
    // 84 zero bytes and the flags word 2.
    void fillTimeInfo(JTimeInfo* record) override;
    virtual void unusedEffectCall1();
    virtual void unusedEffectCall2();
    // Closes and deletes the previous effect.
    virtual void setEffect(JEffect* effect);
    virtual void setStorage(JN4VParameterStorage* storage);
    // Closes and deletes the previous GUI editor.
    virtual void setEditor(JGuiEditor* editor);

    // JEditorWrapper
    bool effectCommand(std::int32_t number, void* data) override;
    bool effectQueryInterface(std::int32_t number, void* out) override;
    void parameterChanged(std::int32_t index, float normalised) override;
    void hostCall4(std::int32_t width, std::int32_t height) override;
    void hostCall5() override;
    // Null when the bitmap table does not list the identifier.
    JBitmapImp* createBitmapImp(std::int32_t identifier) override;
    JMatrixMenuImp* createMatrixMenuImp() override;
    JTextEditImp* createTextEditImp() override;

    JN4VWrapperHost* host() const { return m_host; }
    JEffect* effect() const { return m_effect; }
    JN4VParameterStorage* storage() const { return m_storage; }
    JGuiEditor* editor() const { return m_editor; }

private:
    JN4VWrapperHost* m_host;
    JEffect* m_effect = nullptr;
    JN4VParameterStorage* m_storage = nullptr;
    JGuiEditor* m_editor = nullptr;
};
