#pragma once

// The filter type and filter envelope page of one element (or drum key):
// filter type, cutoff, resonance or width, distance, gain, the high-pass
// cutoff, both key follows and the filter envelope, with the amplitude
// and pitch envelopes drawn behind it. Two spotlight groups light the
// filter graph and the envelope independently. Rebuilt at every
// selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementCommon.h"
#include "ui_ElementFilterTypeFEG.h"

class ElementFilterTypeFEG : public CElementEditor, public Ui::ElementFilterTypeFEG {
    Q_OBJECT
public:
    explicit ElementFilterTypeFEG(MainEditorIEditorExtensions* mainWindow);
    ~ElementFilterTypeFEG() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void setPartElement(int part, int element) override;

    SpotlightGroup& filterSpotlight() { return m_filterSpotlight; }
    SpotlightGroup& fegSpotlight() { return m_fegSpotlight; }
    // The filter type the graph was last given.
    int graphType() const { return m_graphType; }

protected slots:
    void widgetShowHide() override;
    void updateVoiceType() override;

public slots:
    void targetTypePopupOpened(CPopupDial* pDial);
    void targetTypePopupClosed(CPopupDial* pDial);
    void targetFEGPopupOpened(CPopupDial* pDial);
    void targetFEGPopupClosed(CPopupDial* pDial);

private:
    SpotlightGroup m_filterSpotlight;
    SpotlightGroup m_fegSpotlight;
    int m_graphType = 0;
};
