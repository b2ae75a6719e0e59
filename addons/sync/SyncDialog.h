#pragma once

// The synchronisation dialog: the port setup panel and the automatic synchronisation's run.

#include <QFrame>

class N4VIMemAPI;

class SyncDialog : public QFrame {
    Q_OBJECT
public:
    explicit SyncDialog(QWidget* parent);
    ~SyncDialog() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // Runs when the dialog hides.
    void onHide();
};
