#pragma once

#include "addons/effects/editors/KilnConstruction.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/host/KilnEditor.h"

class JAnimDial;
class JBitmapPicture;
class JDrawTextEdit;

class JKILN_FlangerEffect : public JOldEffect {
public:
    using JOldEffect::JOldEffect;
};

class JKILN_FlangerStorage : public JN4VParameterStorage {};

// The flanger's picture: knobs, the TYPE lever and value texts; MIX is
// covered where the block has no mix (the multi's chorus).
class JKILN_FlangerEditor : public JOldGuiEditor {
public:
    explicit JKILN_FlangerEditor(JEditorWrapper* wrapper);
    ~JKILN_FlangerEditor() override;

    void buildGui() override;
    void onClose() override;
    // Shows MIX knob and text (the cover shows the background) or hides
    // them under the cover.
    virtual void setMixVisible(bool visible);

    JAnimDial* mixKnob() const { return m_mixKnob; }
    JDrawTextEdit* mixText() const { return m_mixText; }
    JBitmapPicture* mixCover() const { return m_mixCover; }

private:
    JAnimDial* m_mixKnob = nullptr;
    JDrawTextEdit* m_mixText = nullptr;
    JBitmapPicture* m_mixCover = nullptr;
};

class KILN_Flanger : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

class KilnFlangerEditor : public KilnEditor {
    Q_OBJECT
public:
    // Block kind 1 (the multi's chorus) hides MIX.
    KilnFlangerEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnFlangerEditor() override;
};

namespace KilnFlanger {
extern const Kiln::Tables kTables;
} // namespace KilnFlanger
