#pragma once

// The initialise-part-voice dialog: resets chosen elements or drum keys of the current part's voice.

#include "addons/sync/Selections.h"

#include <QFrame>

class N4VIMemAPI;

class InitPart : public QFrame {
    Q_OBJECT
public:
    explicit InitPart(QWidget* parent);
    ~InitPart() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // Runs when the dialog hides.
    void releaseHeldKey();
    // The kept selection, handed over before attach.
    void restoreSelection(const InitPartSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(InitPartSelection& selection) const;

private:
    InitPartSelection m_selection;
    bool m_restored = false;
};
