#pragma once

// The channel strips of the input-part mixer: one 801 x 27 row for the
// audio input's part with its level and pan, and in the large strip the
// insertion switch and the two sends. The large strip hides the sends
// while the instrument's audio connection does not let them act. GUI
// thread.

#include "platform/memapi/IMemAPI.h"

#include "ui_MixerADpNETLBar.h"
#include "ui_MixerADpNETSBar.h"

#include <QFrame>

class CSimpleNotifier;
class MainEditorIEditorExtensions;

class MixerADpNETSBar : public QFrame, public Ui::MixerADpNETSBar {
    Q_OBJECT
public:
    MixerADpNETSBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y);

    void attachMemAPI(IMemAPI* memory);
    int part() const { return m_part; }
    bool isSelected() const { return m_selected; }
    bool isStretched() const { return m_stretched; }

public slots:
    void setPart(int part);
    void select(bool on);
    void select() { select(true); }
    void stretch(bool on);

private:
    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    int m_part = 0;
    bool m_selected = false;
    bool m_stretched = false;
};

class MixerADpNETLBar : public QFrame, public Ui::MixerADpNETLBar {
    Q_OBJECT
public:
    MixerADpNETLBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y);

    void attachMemAPI(IMemAPI* memory);
    int part() const { return m_part; }
    bool isSelected() const { return m_selected; }
    bool isStretched() const { return m_stretched; }
    bool sendsAllowed() const { return m_sendsAllowed; }

public slots:
    void setPart(int part);
    void voiceMode(bool on);
    void select(bool on);
    void select() { select(true); }
    void stretch(bool on);

protected slots:
    void updateAudio();

private:
    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    int m_part = 0;
    bool m_voiceMode = false;
    bool m_selected = false;
    bool m_stretched = true;
    CSimpleNotifier* m_onlineWatcher = nullptr;
    CSimpleNotifier* m_audioConnectionWatcher = nullptr;
    CSimpleNotifier* m_connectTypeWatcher = nullptr;
    CSimpleNotifier* m_insertionSwitchWatcher = nullptr;
    bool m_sendsAllowed = true;
};
