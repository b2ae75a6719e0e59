#pragma once

#include "addons/effects/editors/KilnConstruction.h"
#include "addons/effects/framework/JCollections.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JTextEdit.h"
#include "addons/effects/host/KilnEditor.h"

class JBitmapPicture;
class JKILN_ReverbGraph;

class JKILN_ReverbEffect : public JOldEffect {
public:
    using JOldEffect::JOldEffect;
};

class JKILN_ReverbStorage : public JN4VParameterStorage {};

// The reverb's value display: a glyph-font text that holds only digits,
// blank, point and "HKMSZ", so its text is kept in upper case.
class JKILN_ReverbTextEdit : public JFontTextEdit {
public:
    using JFontTextEdit::JFontTextEdit;
    void setText(const char* text) override;
    void updateText() override;
};

// The reverb's picture: name plate, response graph, nine knob sliders,
// and a display that names the touched parameter with its value for 1.5 s
// before the idle label returns.
class JKILN_ReverbEditor : public JOldGuiEditor {
public:
    static constexpr std::uint32_t kTouchShown = 1500; // ms

    // type: 0 hall, 1 room (the graph's model).
    JKILN_ReverbEditor(JEditorWrapper* wrapper, int type);
    ~JKILN_ReverbEditor() override;

    void buildGui() override;
    void onClose() override;
    void valueChanged(std::int32_t tag, float value) override;
    void idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
              std::uint32_t time) override;
    void onIdle() override;

    JKILN_ReverbGraph* graph() const { return m_graph; }
    JBitmapPicture* idleLabel() const { return m_idleLabel; }
    // The label and value display of parameter p (0..8); null outside.
    JControl* label(std::int32_t p) const { return m_labels.atOrNull(p); }
    JControl* display(std::int32_t p) const { return m_displays.atOrNull(p); }
    std::int32_t shownIndex() const { return m_shownIndex; }

private:
    int m_type;
    JTemplateObjectCollection<JControl> m_labels;
    JTemplateObjectCollection<JControl> m_displays;
    JBitmapPicture* m_patch = nullptr;
    JBitmapPicture* m_idleLabel = nullptr;
    JKILN_ReverbGraph* m_graph = nullptr;
    bool m_touched = false;
    std::int32_t m_touchedIndex = -2;
    std::int32_t m_shownIndex = -2;
    std::uint32_t m_touchTime = 0;
    std::uint32_t m_idleTime = 0;
};

class KILN_RevHall : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

class KILN_RevRoom : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

class KilnReverbHallEditor : public KilnEditor {
    Q_OBJECT
public:
    KilnReverbHallEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnReverbHallEditor() override;
};

class KilnReverbRoomEditor : public KilnEditor {
    Q_OBJECT
public:
    KilnReverbRoomEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnReverbRoomEditor() override;
};

namespace KilnReverb {
extern const Kiln::Tables kHallTables;
extern const Kiln::Tables kRoomTables;
} // namespace KilnReverb
