#pragma once

#include "addons/effects/editors/KilnConstruction.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/host/KilnEditor.h"

class JKILN_EQ738Effect : public JOldEffect {
public:
    using JOldEffect::JOldEffect;
};

class JKILN_EQ738Storage : public JN4VParameterStorage {};

// The modelled five-band EQ: rows of Q, frequency and gain knobs with
// their value texts, and the output level.
class JKILN_EQ738Editor : public JOldGuiEditor {
public:
    explicit JKILN_EQ738Editor(JEditorWrapper* wrapper);
    ~JKILN_EQ738Editor() override;
    void buildGui() override;
};

class KILN_EQ738 : public Kiln::PassThroughCore {
public:
    using PassThroughCore::PassThroughCore;
};

class KilnEq738Editor : public KilnEditor {
    Q_OBJECT
public:
    KilnEq738Editor(QWidget* parent, const char* name, Qt::WindowFlags flags, int blockKind);
    ~KilnEq738Editor() override;
};

namespace KilnEq738 {
extern const Kiln::Tables kTables;
// The unbound texts: "<R40>Hz" and the gain in dB.
int displayFrequency(float plain, char* text);
int displayGain(float plain, char* text);
} // namespace KilnEq738
