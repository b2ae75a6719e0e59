#pragma once

// The oscillator and pitch page of one element (or drum key): the wave,
// key and velocity ranges, key-on delay, tuning, pitch key follow and the
// pitch envelope; for a drum key its assign mode, note-off, alternate
// group, element out and sends. Rebuilt at every selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementCommon.h"
#include "ui_ElementOscillatorPitch.h"

#include <QPixmap>

#include <array>

class CPopupDial;

class ElementOscillatorPitch : public CElementEditor, public Ui::ElementOscillatorPitch {
    Q_OBJECT
public:
    explicit ElementOscillatorPitch(MainEditorIEditorExtensions* mainWindow);
    ~ElementOscillatorPitch() override;

    void attachMemAPI(IMemAPI* memory) override;
    void refresh() override;
    void setPartElement(int part, int element) override;
    QList<QString> pasteExcludeList() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    SpotlightGroup& spotlight() { return m_spotlight; }
    // The first line of the wave information text.
    QString heading() const;

protected slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;

public slots:
    void updateWave();
    void showWaveLibrary();
    void partOutputSelectChanged(int output);
    void elementOutChanged(int value);
    void elementSwChanged(int value);
    void targetPopupOpened(CPopupDial* pDial);
    void targetPopupClosed(CPopupDial* pDial);

private:
    CSimpleNotifier* watch(const char* address, int index, const char* slot, CSimpleNotifier* previous);
    // Feeds the kept values from the watchers after a binding.
    void takeWatchedValues();

    SpotlightGroup m_spotlight;
    CExpress* m_openWaveLibrary = nullptr;
    CSimpleNotifier* m_waveSelect = nullptr;
    CSimpleNotifier* m_waveNumber = nullptr;
    CSimpleNotifier* m_outputSelect = nullptr;
    CSimpleNotifier* m_elementOut = nullptr;
    CSimpleNotifier* m_elementAssign = nullptr;
    CSimpleNotifier* m_insertionSwitch = nullptr;
    CSimpleNotifier* m_online = nullptr;
    CSimpleNotifier* m_audioConnection = nullptr;
    int m_partOutputSelect = 0;
    int m_elementOutValue = 0;
    bool m_elementSwitchOn = false;
    // Green, blue, orange: off, then on.
    std::array<QPixmap, 6> m_arrows;
};
