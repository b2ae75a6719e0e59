#pragma once

#include <cstdint>

class JEditorWrapper;

// The root of one effect editor's picture. This is the face the wrapper
// uses: its lifetime, commands and queries.
class JGuiEditor {
public:
    explicit JGuiEditor(JEditorWrapper* wrapper);
    virtual ~JGuiEditor();
    JGuiEditor(const JGuiEditor&) = delete;
    JGuiEditor& operator=(const JGuiEditor&) = delete;

    virtual JEditorWrapper* getWrapper() const;
    virtual void close();
    virtual bool isOpen() const;
    // Commands of the effect; true when the number is handled.
    virtual bool command(std::int32_t number, void* data);
    // Id 5000 answers the editor itself.
    virtual bool queryInterface(std::int32_t id, void* out);

protected:
    bool m_open = false;

private:
    JEditorWrapper* m_wrapper;
};
