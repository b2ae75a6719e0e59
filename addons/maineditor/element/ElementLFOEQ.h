#pragma once

// The LFO and EQ page of one element: the element LFO (wave, key-on sync,
// speed, delay, fade-in and three modulation depths) on an LFO graph and
// the two-band element EQ on a curve whose hovered or lit band shows a
// coloured marker beside its knobs. Rebuilt at every selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementCommon.h"
#include "ui_ElementLFOEQ.h"

#include <QColor>
#include <QPoint>
#include <QSize>

class CExpress;

class ElementLFOEQ : public CElementEditor, public Ui::ElementLFOEQ {
    Q_OBJECT
public:
    // Where the marker of an EQ band sits and how it looks.
    struct StateHandle {
        QPoint position;
        QSize size;
        QColor color;
        int handle;
    };
    static const StateHandle& stateHandle(int handle);

    explicit ElementLFOEQ(MainEditorIEditorExtensions* mainWindow);
    ~ElementLFOEQ() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void setPartElement(int part, int element) override;

    SpotlightGroup& lfoSpotlight() { return m_lfoSpotlight; }
    SpotlightGroup& eqSpotlight() { return m_eqSpotlight; }
    CExpress* marker() const { return m_marker; }

public slots:
    void widgetShowHide() override;
    void updateVoiceType() override;
    void showStateHandle(int handle);
    void targetLFOPopupOpened(CPopupDial* pDial);
    void targetLFOPopupClosed(CPopupDial* pDial);
    void targetEQPopupOpened(CPopupDial* pDial);
    void targetEQPopupClosed(CPopupDial* pDial);

private:
    CExpress* m_marker = nullptr;
    SpotlightGroup m_lfoSpotlight;
    SpotlightGroup m_eqSpotlight;
};
