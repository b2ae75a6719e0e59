#pragma once

// The hardware utility dialog: the instrument's system settings, edited live.

#include <QFrame>

class N4VIMemAPI;

class Utility : public QFrame {
    Q_OBJECT
public:
    explicit Utility(QWidget* parent);
    ~Utility() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
};
