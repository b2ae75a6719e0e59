#pragma once

// The part common LFO page: the voice's common LFO (speed or tempo speed,
// random speed, key-on reset, play mode, wave, the four times with their
// graph, phase and element offsets, three destination boxes) and the user
// wave (step count, slope, 16 steps, eight presets). The graph follows
// every setting; a drum voice leaves only the background; only the step
// fields in use are shown; the time under the pointer or with an open
// popup is spotlighted in the graph. Rebuilt at every selection (not
// kept). GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/effects/Spotlight.h"

#include "ui_PartCommonLFO.h"

#include <QList>

class CPopupDial;

class PartCommonLFO : public CPartEditor, public Ui::PartCommonLFO {
    Q_OBJECT
public:
    explicit PartCommonLFO(MainEditorIEditorExtensions* mainWindow);
    ~PartCommonLFO() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Binds through the base, then watches the three insertion types.
    void attachMemAPI(IMemAPI* memory) override;
    // Binds to the part, hands the steps and their count to the sliders
    // and the graph, then shows or hides.
    void setPart(int part) override;

    int spotlightHandle() const { return m_spotlight.shownIndex(); }
    // The eight preset buttons with their information texts.
    QList<QPair<QWidget*, QString>> presetInfoTexts() const;

protected slots:
    void widgetShowHide() override;
    void updateVoiceType() override;
    void updateInsertionParam();

private slots:
    void targetPopupOpened(CPopupDial* pDial);
    void targetPopupClosed(CPopupDial* pDial);

private:
    void refreshDestinations();

    QList<QWidget*> m_userStepFields;
    SpotlightGroup m_spotlight;
};
