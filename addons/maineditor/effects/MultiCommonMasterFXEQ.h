#pragma once

// The Master FX/EQ page: the master effect's on/off switch and its
// parameter page, and the five-band master EQ as a response curve with a
// handle per band, the shape switches of the outer bands and a grid of
// frequency, gain and Q knobs with value fields. The band under the
// pointer (or of the newest open knob popup) is the spotlight band: lit on
// the curve and as a coloured square above its column. The outer bands' Q
// controls hide while their band is a shelf. Deleted when replaced.

#include "addons/maineditor/effects/CEditor.h"
#include "ui_MultiCommonMasterFXEQ.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <span>

class CExpress;
class CPopupDial;
class EffectParamMaster;

// One band's indicator: a square of the band's colour over the dim square
// the background paints before the band's column caption.
struct StateHandleInfo {
    StateHandleInfo() = default;
    StateHandleInfo(const QPoint& at, const QSize& squareSize, const QColor& bandColor, int band);

    QPoint pos;
    QSize size;
    QColor color;
    QPixmap pixmap;
    int index = -1;
};

class MultiCommonMasterFXEQ : public CEditor, public Ui::MultiCommonMasterFXEQ {
    Q_OBJECT
public:
    explicit MultiCommonMasterFXEQ(MainEditorIEditorExtensions* mainWindow);
    ~MultiCommonMasterFXEQ() override;

    // Binds the page, attaches the master effect page and applies the
    // outer bands' shapes.
    void attachMemAPI(IMemAPI* memory) override;
    // Follows the pointer entering and leaving the grid's knobs and fields;
    // every event goes on.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The five indicator records, shared by every page (made at first use:
    // a picture needs the application).
    static std::span<const StateHandleInfo> stateHandleTable();

    EffectParamMaster* masterEffect() const { return m_masterEffect; }
    CExpress* handleIndicator() const { return m_handleIndicator; }
    int currentBand() const { return m_currentBand; }
    int bandOf(QWidget* widget) const { return m_bandOfWidget.value(widget, -1); }
    const QList<QWidget*>& hoveredWidgets() const { return m_hoveredWidgets; }
    const QList<CPopupDial*>& openPopups() const { return m_openPopups; }

protected slots:
    // Shows the outer bands' Q controls only while their shape is 1.
    void widgetShowHide() override;

private slots:
    // Lights band 0..4's square; any other value hides it.
    void showStateHandle(int band);
    void targetPopupOpened(CPopupDial* pDial);
    void targetPopupClosed(CPopupDial* pDial);

private:
    void registerBandDial(CPopupDial* dial, int band);
    void updateSpotlight();

    EffectParamMaster* m_masterEffect = nullptr;
    CExpress* m_handleIndicator = nullptr;
    int m_currentBand = -1;
    QHash<QWidget*, int> m_bandOfWidget;
    QList<QWidget*> m_hoveredWidgets;
    QList<CPopupDial*> m_openPopups;
};
