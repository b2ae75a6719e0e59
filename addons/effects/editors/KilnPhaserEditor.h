#pragma once

#include "addons/effects/editors/KilnConstruction.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/host/KilnEditor.h"

class JAnimDial;
class JBitmapPicture;
class JDrawTextEdit;

class JKILN_PhaserEffect : public JOldEffect {
public:
    using JOldEffect::JOldEffect;
};

class JKILN_PhaserStorage : public JN4VParameterStorage {};

// The phaser's picture: knobs, the STAGE lever, the MODE switch and value
// texts; the COLOR knob, text and cover take the disabled look where the
// STAGE and MODE positions leave the effect no colour.
class JKILN_PhaserEditor : public JOldGuiEditor {
public:
    JKILN_PhaserEditor(JEditorWrapper* wrapper, bool stereo);
    ~JKILN_PhaserEditor() override;

    void buildGui() override;
    void onClose() override;
    void showValue(std::int32_t index, float value) override;

    // COLOR's availability at STAGE position s and MODE position m, each
    // clamped into the build's table.
    static bool colourAvailable(bool stereo, std::int32_t stage, std::int32_t mode);

    JAnimDial* colourKnob() const { return m_colourKnob; }
    JDrawTextEdit* colourText() const { return m_colourText; }
    JBitmapPicture* colourCover() const { return m_colourCover; }

private:
    void buildCover();
    void buildKnobs();
    void buildModeSwitch();
    void buildTexts();

    bool m_stereo;
    JAnimDial* m_colourKnob = nullptr;
    JDrawTextEdit* m_colourText = nullptr;
    JBitmapPicture* m_colourCover = nullptr;
};

class KILN_PhaserS : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

class KILN_PhaserM : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

// The stereo phaser's window: eight parameters, SPREAD included.
class KilnPhaserStereoEditor : public KilnEditor {
    Q_OBJECT
public:
    KilnPhaserStereoEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnPhaserStereoEditor() override;
};

// The mono phaser's window: seven parameters, no SPREAD.
class KilnPhaserMonoEditor : public KilnEditor {
    Q_OBJECT
public:
    KilnPhaserMonoEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnPhaserMonoEditor() override;
};

namespace KilnPhaser {
extern const Kiln::Tables kStereoTables;
extern const Kiln::Tables kMonoTables;
} // namespace KilnPhaser
