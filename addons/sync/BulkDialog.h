#pragma once

// The data sync dialog: moves chosen data groups one way between editor and instrument.

#include "addons/sync/Selections.h"

#include <QFrame>

class N4VIMemAPI;

class BulkDialog : public QFrame {
    Q_OBJECT
public:
    explicit BulkDialog(QWidget* parent);
    ~BulkDialog() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // Runs when the dialog hides.
    void onHide();
    // The kept selection, handed over before attach.
    void restoreSelection(const BulkSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(BulkSelection& selection) const;

private:
    BulkSelection m_selection;
    bool m_restored = false;
};
