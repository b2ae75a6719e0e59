#pragma once

// The amplitude page of one element (or drum key): level, pan, level key
// follow and the amplitude envelope, with the filter and pitch envelopes
// drawn behind it, its time velocity settings and its time key follow
// with the release adjustment. Rebuilt at every selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementCommon.h"
#include "ui_ElementAmplitudeLevelPanAEG.h"

class CSimpleNotifier;

class ElementAmplitudeLevelPanAEG : public CElementEditor, public Ui::ElementAmplitudeLevelPanAEG {
    Q_OBJECT
public:
    // The middle of the release adjustment fader's travel.
    static constexpr int kReleaseAdjustmentMiddle = 38;

    explicit ElementAmplitudeLevelPanAEG(MainEditorIEditorExtensions* mainWindow);
    ~ElementAmplitudeLevelPanAEG() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void attachMemAPI(IMemAPI* memory) override;
    void setPartElement(int part, int element) override;

    SpotlightGroup& spotlight() { return m_spotlight; }
    int timeSensitivityPosition() const { return m_timeSensitivityPosition; }
    int releaseAdjustmentPosition() const { return m_releaseAdjustmentPosition; }
    // The sensitivity the release graph was last given.
    int releaseSensitivity() const { return m_releaseSensitivity; }

public slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;
    void targetPopupOpened(CPopupDial* pDial);
    void targetPopupClosed(CPopupDial* pDial);
    void timeKeyFollowSensitivityChanged(int position);
    void timeKeyFollowReleaseAdjChanged(int position);

private:
    void updateReleaseGraph();

    CSimpleNotifier* m_panSwitch = nullptr;
    SpotlightGroup m_spotlight;
    int m_timeSensitivityPosition = 0;
    int m_releaseAdjustmentPosition = kReleaseAdjustmentMiddle;
    int m_releaseSensitivity = 0;
};
