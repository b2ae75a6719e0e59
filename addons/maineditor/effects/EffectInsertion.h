#pragma once

// The insertion sub-forms of the effect pages: a part's insertion blocks A
// and B, or the vocoder that replaces them, on the two pages of a stack,
// with the connect type above it; and the A/D input part's blocks A and B.
// The owning page lifts the select buttons onto itself, binds the widgets
// and decides the selection; these forms keep the buttons' visibility in
// step with their own. GUI thread.

#include "ui_EffectADInsertion.h"
#include "ui_EffectPartInsertion.h"
#include "widgets/CBgFrame.h"

class EffectPartInsertion : public CBgFrame, public Ui::EffectPartInsertion {
    Q_OBJECT
public:
    explicit EffectPartInsertion(QWidget* parent = nullptr);

    // Also shows (and raises) the current stack page's select buttons, or
    // hides all three.
    void setVisible(bool visible) override;
    // The vocoder's background of voice mode or of a part.
    void setVoiceMode(bool voice);

private slots:
    // The stack turned: the new page's buttons follow the form's
    // visibility, the other page's hide.
    void updateInsertionVocoder();
};

class EffectADInsertion : public CBgFrame, public Ui::EffectADInsertion {
    Q_OBJECT
public:
    explicit EffectADInsertion(QWidget* parent = nullptr);

    // Also shows (and raises) or hides both select buttons.
    void setVisible(bool visible) override;
};
