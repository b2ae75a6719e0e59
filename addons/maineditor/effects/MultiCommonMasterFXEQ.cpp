/*
 * Ties the knobs, fields and shape switches of a five-band EQ to the curve and to a small coloured
 * square that marks the active band. The constructor maps each knob and field to its band; the
 * event filter and the popup signals then maintain two lists, hovered widgets and open popups.
 * updateSpotlight derives one band from these lists and passes changes to the curve and the
 * square. The master effect page sits inside the background frame and is attached along with the
 * page.
 */
#include "addons/maineditor/effects/MultiCommonMasterFXEQ.h"

#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "widgets/CExpress.h"
#include "widgets/CMasterEqCurve.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/WidgetImages.h"

#include <QBrush>
#include <QEvent>
#include <QPalette>

#include <array>

StateHandleInfo::StateHandleInfo(const QPoint& at, const QSize& squareSize, const QColor& bandColor, int band)
    : pos(at)
    , size(squareSize)
    , color(bandColor)
    , pixmap(squareSize)
    , index(band)
{
    // A pixmap created from a size alone has undefined content until it is filled.
    pixmap.fill(bandColor);
}

std::span<const StateHandleInfo> MultiCommonMasterFXEQ::stateHandleTable()
{
    // Built once, on the first call, and shared from then on. The squares stand 66 pixels apart:
    // 189, 255, 321, 387, 453.
    static const std::array<StateHandleInfo, 5> table{{
        {QPoint(189, 381), QSize(5, 5), QColor(255, 0, 0), 0},
        {QPoint(255, 381), QSize(5, 5), QColor(255, 255, 0), 1},
        {QPoint(321, 381), QSize(5, 5), QColor(0, 255, 0), 2},
        {QPoint(387, 381), QSize(5, 5), QColor(0, 255, 255), 3},
        {QPoint(453, 381), QSize(5, 5), QColor(204, 0, 255), 4},
    }};
    return table;
}

MultiCommonMasterFXEQ::MultiCommonMasterFXEQ(MainEditorIEditorExtensions* mainWindow)
    : CEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
    // The effect area's picture is the frame's own window brush.
    QPalette palette = masterFXBackground->palette();
    // This changes a copy of the palette, so it has no effect until setPalette hands it back. The
    // frame also needs autoFillBackground, as a child widget does not otherwise paint its Window
    // brush.
    palette.setBrush(QPalette::Window,
                     QBrush(NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_efc_detail_mul_com.png"))));
    masterFXBackground->setPalette(palette);
    masterFXBackground->setAutoFillBackground(true);

    m_masterEffect = new EffectParamMaster(masterFXBackground);
    m_masterEffect->move(0, 0);

    m_handleIndicator = new CExpress(this);
    m_handleIndicator->setGeometry(0, 0, 5, 5);
    m_handleIndicator->hide();

    // The visibility of the Q controls is recomputed from the button states each time, so several
    // toggles for one change of shape do no harm.
    for (CRadioButton* shape : {lowShape1, highShape1, lowShape2, highShape2})
        connect(shape, &QAbstractButton::toggled, this, &MultiCommonMasterFXEQ::widgetShowHide);
    // The curve drives the square directly here; this path neither passes through updateSpotlight
    // nor changes m_currentBand.
    connect(masterEq, &CEqCurve::mouseOnHandle, this, &MultiCommonMasterFXEQ::showStateHandle);

    // The first index is the band, in the same numbering as stateHandleTable, and the second is
    // frequency, gain or Q: knobs[3][1] is highMidGain. The fields array must keep the same
    // layout, because one loop walks both.
    const std::array<std::array<CPopupDial*, 3>, 5> knobs{{{lowFreq, lowGain, lowQ},
                                                           {lowMidFreq, lowMidGain, lowMidQ},
                                                           {midFreq, midGain, midQ},
                                                           {highMidFreq, highMidGain, highMidQ},
                                                           {highFreq, highGain, highQ}}};
    const std::array<std::array<CTextSlider*, 3>, 5> fields{{{textLowFreq, textLowGain, textLowQ},
                                                             {textLowMidFreq, textLowMidGain, textLowMidQ},
                                                             {textMidFreq, textMidGain, textMidQ},
                                                             {textHighMidFreq, textHighMidGain, textHighMidQ},
                                                             {textHighFreq, textHighGain, textHighQ}}};
    for (int band = 0; band < 5; ++band)
        for (int row = 0; row < 3; ++row) {
            registerBandDial(knobs[band][row], band);
            CTextSlider* field = fields[band][row];
            // Fields take part by hover only; the dials also report their popups, which
            // registerBandDial connects.
            m_bandOfWidget.insert(field, band);
            field->installEventFilter(this);
        }
}

MultiCommonMasterFXEQ::~MultiCommonMasterFXEQ() = default;

void MultiCommonMasterFXEQ::registerBandDial(CPopupDial* dial, int band)
{
    m_bandOfWidget.insert(dial, band);
    dial->installEventFilter(this);
    connect(dial, &CPopupDial::popupOpened, this, &MultiCommonMasterFXEQ::targetPopupOpened);
    connect(dial, &CPopupDial::popupClosed, this, &MultiCommonMasterFXEQ::targetPopupClosed);
}

void MultiCommonMasterFXEQ::attachMemAPI(IMemAPI* memory)
{
    CEditor::attachMemAPI(memory);
    m_masterEffect->attachMemAPI(memory);
    // Needed even though the shape buttons are connected: toggled is emitted only on a change, so
    // a bound value equal to the button's present state would leave the Q controls unadjusted.
    widgetShowHide();
}

void MultiCommonMasterFXEQ::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    CEditor::widgetShowHide();
    const bool low = lowShape1->isChecked();
    const bool high = highShape1->isChecked();
    lowQ->setVisible(low);
    textLowQ->setVisible(low);
    highQ->setVisible(high);
    textHighQ->setVisible(high);
}

bool MultiCommonMasterFXEQ::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !m_bandOfWidget.contains(widget))
        return false;
    if (event->type() == QEvent::Enter) {
        // A widget is listed at most once, so a single Leave is enough to remove it.
        if (!m_hoveredWidgets.contains(widget)) {
            m_hoveredWidgets.append(widget);
            updateSpotlight();
        }
    } else if (event->type() == QEvent::Leave) {
        if (m_hoveredWidgets.removeOne(widget))
            updateSpotlight();
    }
    return false;
}

void MultiCommonMasterFXEQ::targetPopupOpened(CPopupDial* pDial)
{
    if (!m_bandOfWidget.contains(pDial) || m_openPopups.contains(pDial))
        return;
    m_openPopups.append(pDial);
    updateSpotlight();
}

void MultiCommonMasterFXEQ::targetPopupClosed(CPopupDial* pDial)
{
    if (!m_bandOfWidget.contains(pDial) || !m_openPopups.removeOne(pDial))
        return;
    updateSpotlight();
}

// An open popup outranks the pointer, and the newest entry of a list wins. With the popup of
// lowGain open and the pointer over midQ the band is 0; when the popup closes it becomes 2, and
// when the pointer leaves as well it becomes -1.
void MultiCommonMasterFXEQ::updateSpotlight()
{
    int band = -1;
    if (!m_openPopups.isEmpty())
        band = m_bandOfWidget.value(m_openPopups.last(), -1);
    else if (!m_hoveredWidgets.isEmpty())
        band = m_bandOfWidget.value(m_hoveredWidgets.last(), -1);
    if (band == m_currentBand)
        return;
    // Stored before the curve and the square are told, so a nested call would compare against the
    // new band.
    m_currentBand = band;
    masterEq->setSpotlight(band);
    showStateHandle(band);
}

void MultiCommonMasterFXEQ::showStateHandle(int band)
{
    if (band < 0 || band > 4) {
        m_handleIndicator->hide();
        return;
    }
    // Records are matched by their index member, not by their position in the table.
    for (const StateHandleInfo& record : stateHandleTable()) {
        if (record.index != band)
            continue;
        m_handleIndicator->setColorConversionHue(colorConversionHue());
        m_handleIndicator->setBackgroundPixmap(record.pixmap);
        m_handleIndicator->move(record.pos);
        // isVisible is also false while the page itself is hidden; show then just marks the square
        // to appear together with the page.
        if (!m_handleIndicator->isVisible())
            m_handleIndicator->show();
        return;
    }
}
