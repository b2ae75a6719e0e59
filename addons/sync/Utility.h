#pragma once

// The hardware utility dialog: the instrument's own system settings (master
// tune with its frequency, note shift, power-on mode, basic channels, MIDI
// sync and clock, bank select and program change reception, local control,
// controller reset), each a widget bound to its system parameter, so every
// change is live. Store asks the instrument to keep them; the dialog closes
// when the instrument stops being online. GUI thread.

#include "ui_Utility.h"

#include <QFrame>
#include <QString>

class CSimpleNotifier;
class N4VIMemAPI;

class Utility : public QFrame, public Ui::utility {
    Q_OBJECT
public:
    explicit Utility(QWidget* parent);
    ~Utility() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Watches the online state (the wrapper's attach).
    void attachMemAPI();

    // The frequency a master tune value stands for, as the label shows it:
    // value in tenths of a cent around 1024.
    static QString tuneText(int value);

protected slots:
    void updateTune();
    void onlineChanged(int state);

private:
    CSimpleNotifier* m_onlineWatch = nullptr;
};
