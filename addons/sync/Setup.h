#pragma once

// The setup dialog: the MIDI ports and the editor's own working preferences.

#include <QFrame>

class N4VIMemAPI;

class Setup : public QFrame {
    Q_OBJECT
public:
    explicit Setup(QWidget* parent);
    ~Setup() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachPortPanel();
};
