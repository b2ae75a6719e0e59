#pragma once

// The initialise-mixing dialog: resets chosen parts, the master and the audio input of the current mixing.

#include "addons/sync/Selections.h"

#include <QFrame>

class N4VIMemAPI;

class InitMixing : public QFrame {
    Q_OBJECT
public:
    explicit InitMixing(QWidget* parent);
    ~InitMixing() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // The kept selection, handed over before attach.
    void restoreSelection(const InitMixingSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(InitMixingSelection& selection) const;

private:
    InitMixingSelection m_selection;
    bool m_restored = false;
};
