#pragma once

// The setup dialog: the editor's own working preferences (how knobs and
// sliders follow the mouse, the knob guide, the increment and decrement
// action, a fixed velocity for the on-screen keyboards, the editor mode at
// start-up) with the MIDI port setup panel embedded. Only OK, Return and
// Enter store; closing never does. GUI thread.

#include "addons/sync/EnterGlow.h"

#include "ui_Setup.h"

#include <QFrame>

class N4VIMemAPI;
class SetupUpper;

class Setup : public QFrame, public Ui::setup {
    Q_OBJECT
public:
    // The dialog's preferences.
    enum Preference {
        kKnobMode = 517,
        kSliderMode = 518,
        kKnobGuide = 520,
        kFixedVelocityOn = 530,
        kFixedVelocity = 531,
        kIncDecAction = 540,
        kStartupMode = 567,
    };

    explicit Setup(QWidget* parent);
    ~Setup() override;

public slots:
    virtual void accept();

public:
    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Makes, places and loads the port panel (the wrapper's attach).
    void attachPortPanel();

    SetupUpper* portPanel() const { return m_panel; }
    const EnterGlow& glow() const { return m_glow; }

public slots:
    void enter();
    void cancel();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void loadPreferences();
    void savePreferences();

    SetupUpper* m_panel = nullptr;
    int m_timer = 0;
    EnterGlow m_glow;
};
