/*
 * Lets the user pick what to reset and hands the choice to initializeMixing() as flags. The
 * constructor turns everything on, attachMemAPI() adds the templates to the list and may replace
 * the switches by the selected part or the kept selection, and accept() reads the widgets and
 * starts the reset. restoreSelection() only stores its data, so it has to run before
 * attachMemAPI(). Start's visibility, set by buttonChanged(), decides whether accept() does
 * anything, and m_partPreset tells saveSelection() that the switches were not the user's choice.
 */
#include "addons/sync/InitMixing.h"

#include "addons/sync/DialogFrame.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QMap>
#include <QTimerEvent>

namespace {

// The editor-state table: which tab and bar the main window shows.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kSelectTab = 5;
constexpr std::int16_t kSelectPartBar = 6;
constexpr std::int16_t kSelectPart = 8;

// The list's own entries before the templates.
constexpr int kNormal = 0;
constexpr int kGM = 1;

} // namespace

InitMixing::InitMixing(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    connect(closeButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(btnStart, SIGNAL(clicked()), this, SLOT(accept()));

    // These defaults are set before the signals are connected, so buttonChanged() does not run for
    // them.
    btnMaster->setChecked(true);
    btnAD->setChecked(true);
    btnsPart->setAllButtonOn(true);
    m_partPreset = false;

    connect(btnClear, SIGNAL(clicked()), this, SLOT(clearClicked()));
    connect(btnAll, SIGNAL(clicked()), this, SLOT(allClicked()));
    connect(btnMaster, SIGNAL(toggled(bool)), this, SLOT(buttonChanged()));
    connect(btnAD, SIGNAL(toggled(bool)), this, SLOT(buttonChanged()));
    connect(btnsPart, SIGNAL(onOffChanged()), this, SLOT(buttonChanged()));
    connect(lstTemplate, SIGNAL(valueChanged(int)), this, SLOT(changedInitializeTemplate()));

    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Escape), this, SLOT(close()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(accept()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(accept()));

    m_timer = startTimer(EnterGlow::kStepMs);
}

InitMixing::~InitMixing() = default;

void InitMixing::attachMemAPI()
{
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;

    QMap<int, QString> names;
    memory->getContentKind24Names(&names);
    QString labels = lstTemplate->labels();
    // New entries continue after the labels already there, and QMap yields them by ascending
    // template number. With two labels and templates 3 and 7, list index 2 maps to 3 and index 3
    // to 7.
    int index = static_cast<int>(labels.split(QLatin1Char(';')).size());
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        labels += QLatin1Char(';') + it.value();
        m_templates.insert(index++, it.key());
    }
    lstTemplate->setLabels(labels);

    // The kept index may point at a template, so it is set only after the list has its full
    // labels.
    if (m_restored)
        lstTemplate->setValue(m_selection.templateIndex);

    // Tab 0 with part bar 1 presets the selected part alone: part 4 turns on parts[4] and turns
    // off the other parts, the master and the audio input. A part outside 0..15 leaves everything
    // off.
    const int tab = memory->MAPI_getIndParam(kEditorStateBlock, kSelectTab, 0);
    const int partBar = memory->MAPI_getIndParam(kEditorStateBlock, kSelectPartBar, 0);
    if (tab == 0 && partBar == 1) {
        std::array<bool, 16> parts{};
        const int part = memory->MAPI_getIndParam(kEditorStateBlock, kSelectPart, 0);
        if (part >= 0 && part < static_cast<int>(parts.size()))
            parts[static_cast<std::size_t>(part)] = true;
        setSwitches(false, parts, false);
        // Set after the switches, whose changes clear it.
        m_partPreset = true;
    }

    if (!m_partPreset && m_restored)
        setSwitches(m_selection.master, m_selection.parts, m_selection.audioInput);
}

void InitMixing::setSwitches(bool master, const std::array<bool, 16>& parts, bool audioInput)
{
    btnMaster->setChecked(master);
    for (int i = 0; i < static_cast<int>(parts.size()); ++i)
        btnsPart->setOn(parts[static_cast<std::size_t>(i)], i);
    btnAD->setChecked(audioInput);
}

void InitMixing::restoreSelection(const InitMixingSelection& selection)
{
    m_selection = selection;
    m_restored = true;
}

// The list index is saved in either case. A preset without an earlier selection has nothing to
// preserve, so its switches are saved as they stand.
void InitMixing::saveSelection(InitMixingSelection& selection) const
{
    selection.templateIndex = lstTemplate->value();
    if (m_partPreset && m_restored) {
        // The automatic preset does not replace the user's last choice.
        selection.master = m_selection.master;
        selection.parts = m_selection.parts;
        selection.audioInput = m_selection.audioInput;
        return;
    }
    selection.master = btnMaster->isChecked();
    const QList<bool>& states = btnsPart->getBoolArray();
    for (int i = 0; i < static_cast<int>(selection.parts.size()); ++i)
        selection.parts[static_cast<std::size_t>(i)] = i < states.size() && states.at(i);
    selection.audioInput = btnAD->isChecked();
}

// Hiding the switches leaves their states alone, so they come back unchanged for Normal or GM.
// Start is worked out again because its rule depends on the list value.
void InitMixing::changedInitializeTemplate()
{
    const int value = lstTemplate->value();
    const bool fromTemplate = value != kNormal && value != kGM;
    for (QWidget* widget :
         {static_cast<QWidget*>(btnClear), static_cast<QWidget*>(btnAll), static_cast<QWidget*>(btnsPart),
          static_cast<QWidget*>(btnMaster), static_cast<QWidget*>(btnAD)})
        widget->setVisible(!fromTemplate);
    buttonChanged();
}

// A template can start at once; Normal and GM need at least one switch on. With master and audio
// input off, part 3 alone keeps Start visible.
void InitMixing::buttonChanged()
{
    bool start = true;
    const int value = lstTemplate->value();
    if ((value == kNormal || value == kGM) && !btnMaster->isChecked() && !btnAD->isChecked())
        start = btnsPart->getBoolArray().contains(true);
    btnStart->setVisible(start);
    frameEnter->setVisible(start);
    m_partPreset = false;
}

// m_partPreset is cleared here too, since a click that changes no switch may bring no signal to
// buttonChanged().
void InitMixing::allClicked()
{
    btnMaster->setChecked(true);
    btnAD->setChecked(true);
    btnsPart->setAllButtonOn(true);
    m_partPreset = false;
}

void InitMixing::clearClicked()
{
    btnMaster->setChecked(false);
    btnAD->setChecked(false);
    btnsPart->setAllButtonOn(false);
    m_partPreset = false;
}

void InitMixing::accept()
{
    // Without a visible Start, Return and Enter do nothing either.
    if (!btnStart->isVisible())
        return;
    const int value = lstTemplate->value();
    const bool fromTemplate = value != kNormal && value != kGM;

    // The second byte stays 0. A template sets the first one whatever the hidden switch says.
    char inputs[2] = {static_cast<char>(fromTemplate ? 1 : (btnAD->isChecked() ? 1 : 0)), 0};
    char parts[16] = {};
    const QList<bool>& states = btnsPart->getBoolArray();
    if (states.size() == 16) {
        for (int i = 0; i < 16; ++i)
            parts[i] = static_cast<char>(fromTemplate || states.at(i) ? 1 : 0);
    }

    N4VIMemAPI* memory = memAPI();
    if (memory != nullptr && NS_Utilities::mainThreadRunning()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Updates and the cursor must both be restored after the reset, so no return may come in
        // between.
        memory->MAPI_setUpdatesEnabled(false);
        const int number = fromTemplate ? m_templates.value(value, 0) : 0;
        memory->initializeMixing(false, value == kGM, btnMaster->isChecked(), parts, inputs, fromTemplate, number);
        memory->MAPI_setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    close();
}

void InitMixing::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}
