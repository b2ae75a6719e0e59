#pragma once

// The VSTi setup dialog: the host's audio inputs that carry the instrument's audio ports.

#include <QFrame>

class N4VIMemAPI;

class SetupVSTi : public QFrame {
    Q_OBJECT
public:
    explicit SetupVSTi(QWidget* parent);
    ~SetupVSTi() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void loadAssignment();
    // Runs when the dialog hides.
    void clearLists();
};
