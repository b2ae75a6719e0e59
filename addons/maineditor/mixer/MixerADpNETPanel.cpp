/*
 * Runs the two-row mixer panel: a template holds the logic, and the two forms supply their widgets
 * through virtual getters. A form's constructor calls setupUi and then build, which makes the
 * buttons, the strip and the event filters; attachMemAPI later binds them. The checked state of
 * the two buttons is the source of the selection, and updateSelection derives the looks of both
 * rows from it. A user's choice goes through doPartSelect, which also tells the window, while
 * doSetMultiCommon and doSetPart change the panel without calling the window.
 */
#include "addons/maineditor/mixer/MixerADpNETPanel.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"
#include "widgets/WidgetImages.h"

#include <QLabel>
#include <QPixmap>

namespace {

const QString kMultiSelectImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png");
const QString kInputSelectImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_l.png");
constexpr QPoint kStripPosition{2, 70};

} // namespace

// Makes nothing but the overlay, because the form's widgets do not exist yet and the getters are
// still pure virtual here.
template <class Frame, class Strip>
MixerADpNETPanel<Frame, Strip>::MixerADpNETPanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched)
    : Frame(parent)
    , m_window(window)
    , m_stretched(stretched)
{
    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("compareOverlay"));
    m_overlay->hide();
}

// The filters are deleted before the base destructor destroys the child widgets; Qt drops a
// destroyed filter from the objects it was installed on.
template <class Frame, class Strip> MixerADpNETPanel<Frame, Strip>::~MixerADpNETPanel()
{
    delete m_stripFilter;
    delete m_inputRadioFilter;
    delete m_multiFilter;
    delete m_multiRadioFilter;
}

// Has to run from the form's own constructor, after setupUi: by then the virtual getters reach the
// form, and the string-based connects find its partSelect slot. The template itself has no
// Q_OBJECT and so no slots of its own.
template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::build()
{
    (m_stretched ? narrowBackground() : wideBackground())->hide();
    (m_stretched ? narrowLook() : wideLook())->hide();

    QFrame* row = multiCommonFrame();
    // The button is a child of the panel, not of the row, so the row's position is added to its
    // offset.
    m_multiButton = new CMixerPartSelect(this, row, QStringLiteral("G"), kMultiSelectImage, row->x() + 1, row->y() + 6);
    m_multiButton->setEditMarkKind(0);
    QObject::connect(m_multiButton, SIGNAL(pressed()), this, SLOT(partSelect()));
    // Both signals are connected, so one click can run partSelect twice; doPartSelect has to bear
    // being repeated.
    QObject::connect(m_multiButton, SIGNAL(clicked()), this, SLOT(partSelect()));

    m_stripFilter = new CADpNetBarEventFilter(m_window, this);
    m_inputRadioFilter = new CMixerRadioEventFilter(m_window, this);
    m_strip = new Strip(this, m_window, kStripPosition.x(), kStripPosition.y());
    // With the strip at (2, 70) the button lands at (3, 76). It gets no edit mark kind, so it
    // draws no edit mark.
    m_inputButton = new CMixerPartSelect(this, m_strip, QStringLiteral("AD"), kInputSelectImage, m_strip->x() + 1,
                                         m_strip->y() + 6);
    QObject::connect(m_inputButton, SIGNAL(pressed()), this, SLOT(partSelect()));
    QObject::connect(m_inputButton, SIGNAL(clicked()), this, SLOT(partSelect()));
    // The button's constructor has just lowered its click area to the bottom of the strip.
    // Lowering a look now puts it beneath that area; in the other order the look would lie over
    // the area and could take its clicks.
    lowerStripLooks();
    // Installed after the button is made, so that the strip already contains the click area. The
    // button lies outside the strip's widget tree and gets its own filter on the next line.
    MainEditorIEditorExtensions::installEventFilterTree(m_strip, m_stripFilter);
    m_inputButton->installEventFilter(m_inputRadioFilter);

    // A context menu inside the row selects Multi Common first.
    m_multiFilter = new CMultiBarEventFilter(m_window, this);
    MainEditorIEditorExtensions::installEventFilterTree(row, m_multiFilter);
    m_multiFilter->setStripFrame(row);
    m_multiRadioFilter = new CMixerRadioEventFilter(m_window, this);
    m_multiButton->installEventFilter(m_multiRadioFilter);
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    bindControls();
    // The strip needs its memory first, since setPart binds through the stored pointer and would
    // bind nothing without it.
    m_strip->attachMemAPI(m_memory);
    m_strip->setPart(0);
    m_editFlagWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkEditFlag/kAll"), 0,
                                                SLOT(updateEditFlag()), nullptr, nullptr);
    // Shows the present state at once instead of waiting for the first change.
    if (m_editFlagWatcher != nullptr)
        m_multiButton->setEditFlag(m_editFlagWatcher->getValue() != 0);
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doSetMultiCommon()
{
    // setChecked() emits neither pressed nor clicked, so partSelect does not run and the window is
    // not called back.
    if (!m_multiButton->isChecked())
        m_multiButton->setChecked(true);
    updateSelection();
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doSetPart(int part)
{
    if (part != 0)
        return;
    if (!m_inputButton->isChecked())
        m_inputButton->setChecked(true);
    updateSelection();
}

// Brings both rows in line with the buttons. With "G" checked the row shows the look of the
// current width and the strip is deselected; otherwise the row's looks are hidden and the strip
// follows "AD". With neither checked, both rows are plain. Repeated calls change nothing, as looks
// already in the right state are left alone.
template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::updateSelection()
{
    QFrame* row = multiCommonFrame();
    if (m_multiButton->isChecked()) {
        if (wideLook()->isHidden() && narrowLook()->isHidden()) {
            (m_stretched ? wideLook() : narrowLook())->show();
            row->repaint();
        }
        m_strip->select(false);
        return;
    }
    if (!wideLook()->isHidden() || !narrowLook()->isHidden()) {
        wideLook()->hide();
        narrowLook()->hide();
        row->repaint();
    }
    m_strip->select(m_inputButton->isChecked());
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doPartSelect()
{
    // The window pointer is a QPointer and turns null once the window is destroyed; the looks are
    // still updated then.
    if (m_window != nullptr) {
        if (m_multiButton->isChecked())
            m_window->selectMultiCommon(false);
        else if (m_inputButton->isChecked())
            m_window->selectADpNET(0, false);
    }
    // Comes after the window's call, so the looks follow the buttons as that call leaves them.
    updateSelection();
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doStretch(bool on)
{
    if (on == m_stretched)
        return;
    m_stretched = on;
    wideBackground()->setVisible(on);
    narrowBackground()->setVisible(!on);
    // The looks change only while "G" is checked; otherwise both stay hidden and updateSelection
    // picks one by m_stretched later.
    if (m_multiButton->isChecked()) {
        wideLook()->setVisible(on);
        narrowLook()->setVisible(!on);
    }
    stretchControls(on);
    m_strip->stretch(on);
    this->update();
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doVoiceMode(bool on)
{
    m_voiceMode = on;
    voiceModeLooks(on);
    this->update();
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doMultiCompareMode(bool on)
{
    // Hidden first in either case, so a repeated switch-on builds the veil anew with the current
    // hue.
    m_overlay->hide();
    if (on) {
        // The area has the full width of 805 pixels for both forms; Qt clips it to the panel when
        // that is narrower.
        m_overlay->setGeometry(kMixingCompareArea);
        m_overlay->raise();
        m_multiButton->compareMode(true);
        m_inputButton->compareMode(true);
        // Raised after the veil, the two buttons stay above it and can still be clicked.
        m_multiButton->raise();
        m_inputButton->raise();
        QPixmap veil(kMixingCompareArea.size());
        // An alpha of 128 out of 255 lets about half of the covered controls show through.
        veil.fill(
            NS_Utilities::createConversionColor(QColor(255, 255, 255, 128), hueBackground()->colorConversionHue()));
        m_overlay->setPixmap(veil);
        m_overlay->show();
    } else {
        m_multiButton->compareMode(false);
        m_inputButton->compareMode(false);
    }
    // The window is told in both directions, so that switching compare off also ends the filtering
    // of this area.
    if (m_window != nullptr)
        m_window->setEventFilterInArea(this, on, kMixingCompareArea);
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doUpdateEditFlag()
{
    if (m_editFlagWatcher != nullptr)
        m_multiButton->setEditFlag(m_editFlagWatcher->getValue() != 0);
}

template <class Frame, class Strip> void MixerADpNETPanel<Frame, Strip>::doSetFocusSelect()
{
    // If neither button is checked the focus stays where it is.
    if (m_multiButton->isChecked())
        m_multiButton->setFocus(Qt::OtherFocusReason);
    else if (m_inputButton->isChecked())
        m_inputButton->setFocus(Qt::OtherFocusReason);
}

// The template's members are defined in this source file, so other sources can link only against
// the combinations instantiated here. A form with another frame or strip type needs its own line.
template class MixerADpNETPanel<QFrame, MixerADpNETSBar>;
template class MixerADpNETPanel<CBgFrame, MixerADpNETLBar>;

// --- the compact form ----------------------------------------------------------------------

MixerADpNETS::MixerADpNETS(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerADpNETPanel(parent, window, false)
{
    // The order matters: build uses the frames and looks that setupUi creates.
    setupUi(this);
    build();
}

void MixerADpNETS::lowerStripLooks()
{
    m_strip->selectOP->lower();
    m_strip->selectS->lower();
}

void MixerADpNETS::bindControls()
{
    // This binds from the panel down; the strip's setPart runs after it in attachMemAPI and so has
    // the last word on the strip's part.
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTree(this, 0, -1, -1);
}

void MixerADpNETS::voiceModeLooks(bool on)
{
    // Both backgrounds are changed, the hidden one too, so a later stretch only has to switch
    // visibility.
    backgroundOP->setBackgroundPixmap(
        NS_Widgets::widgetImage(on ? QStringLiteral(":/img/mixer/hurv_bak_voi_adpnet_mix_op.png")
                                   : QStringLiteral(":/img/mixer/hurv_bak_adpnet_mix_op.png")));
    backgroundS->setBackgroundPixmap(
        NS_Widgets::widgetImage(on ? QStringLiteral(":/img/mixer/hurv_bak_voi_adpnet_mix_s.png")
                                   : QStringLiteral(":/img/mixer/hurv_bak_adpnet_mix_s.png")));
}

// --- the large form ------------------------------------------------------------------------

MixerADpNETL::MixerADpNETL(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerADpNETPanel(parent, window, true)
{
    setupUi(this);
    build();
}

void MixerADpNETL::lowerStripLooks()
{
    m_strip->selectL->lower();
}

void MixerADpNETL::bindControls()
{
    // Binds the Multi Common row alone; the strip is bound by its own setPart.
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTree(frameMultiCommon, -1, -1, -1);
    setPopupValueLabels(chorusType, m_memory, 0);
    setPopupValueLabels(reverbType, m_memory, 0);
    setPopupValueLabels(masterEffectType, m_memory, 0);
}

// Covers the panel's own controls; doStretch passes the width on to the strip, which handles its
// dials and level itself.
void MixerADpNETL::stretchControls(bool on)
{
    masterEffectType->setVisible(on);
    sliderLevel->setVisible(on);
    textLevel->setVisible(on);
}

void MixerADpNETL::voiceModeLooks(bool on)
{
    backgroundL->setBackgroundPixmap(
        NS_Widgets::widgetImage(on ? QStringLiteral(":/img/mixer/hurv_bak_voi_adpnet_mix_l.png")
                                   : QStringLiteral(":/img/mixer/hurv_bak_adpnet_mix_l.png")));
    backgroundM->setBackgroundPixmap(
        NS_Widgets::widgetImage(on ? QStringLiteral(":/img/mixer/hurv_bak_voi_adpnet_mix_m.png")
                                   : QStringLiteral(":/img/mixer/hurv_bak_adpnet_mix_m.png")));
    // The strip hides its insertion button in voice mode and shows it again afterwards for part 0.
    m_strip->voiceMode(on);
}
