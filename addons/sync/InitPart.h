#pragma once

// The initialise-part-voice dialog: resets chosen elements (normal voice)
// or drum keys (drum voice) of the current part's voice, optionally with
// its common settings and waveforms. The drum keyboard also plays the
// part; a held note is always released on the way out. GUI thread.

#include "addons/sync/EnterGlow.h"
#include "addons/sync/Selections.h"
#include "ui_InitPart.h"

#include <QFrame>

class CSimpleNotifier;
class N4VIMemAPI;

class InitPart : public QFrame, public Ui::initPart {
    Q_OBJECT
public:
    explicit InitPart(QWidget* parent);
    ~InitPart() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach): background,
    // voice-type watcher and the panel of the voice type.
    void attachMemAPI();
    // Sends the note-off of a held key; runs when the dialog hides.
    void releaseHeldKey();
    // The kept selection, applied at once.
    void restoreSelection(const InitPartSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(InitPartSelection& selection) const;

    bool keyHeld() const { return m_keyHeld; }
    bool drumVoice() const { return m_voiceType != 0; }
    const EnterGlow& glow() const { return m_glow; }

public slots:
    void accept();
    void allClicked();
    void clearClicked();
    void buttonChanged();
    void keyboardOn(int key, int velocity);
    void keyboardOff(int key, int velocity);

protected:
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setAll(bool on);
    int velocityOf(int velocity) const;

    bool m_keyHeld = false;
    int m_heldChannel = 0;
    int m_heldKey = 0;
    int m_voiceType = 0;
    CSimpleNotifier* m_voiceWatch = nullptr;
    int m_timer = 0;
    EnterGlow m_glow;
};
