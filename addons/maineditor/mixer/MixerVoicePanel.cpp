/*
 * Runs a two-row mixer in which either the Multi Common row or the voice row is selected, and
 * keeps the voice's displayed data in step with the synth memory. A form's constructor sets up its
 * widgets and calls build(), which adds the select buttons and event filters; attachMemAPI() later
 * creates watchers whose slots re-read the values. User clicks go through partSelect() to the
 * editor window, while setMultiCommon() and setVoicePart() only change the panel. Category, bank,
 * program number and name are shown in labels and gathered into one info text, which the window
 * holds for the name box.
 */
#include "addons/maineditor/mixer/MixerVoicePanel.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"
#include "widgets/CLabelDisplay.h"

#include <QLabel>
#include <QPixmap>

namespace {

const QString kSelectImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png");
const QString kDash2 = QStringLiteral("--");
const QString kDash3 = QStringLiteral("---");

} // namespace

MixerVoicePanel::MixerVoicePanel(QWidget* parent, MainEditorIEditorExtensions* window, bool stretched)
    : QFrame(parent)
    , m_window(window)
    , m_stretched(stretched)
{
    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("compareOverlay"));
    m_overlay->hide();
}

MixerVoicePanel::~MixerVoicePanel()
{
    // The name box comes from m_infoWidget because voiceLibraryLabel() is pure virtual here and
    // the derived form is already destroyed. The QPointers turn null if the window or the label
    // went first.
    if (m_window != nullptr && m_infoWidget != nullptr)
        m_window->removeInfoText(m_infoWidget);
    // The filters go while the child widgets still exist; QWidget's destructor deletes those
    // later, so their teardown events no longer reach these filters.
    delete m_voiceFilter;
    delete m_multiFilter;
    delete m_voiceRadioFilter;
    delete m_multiRadioFilter;
}

void MixerVoicePanel::build()
{
    wideBackground()->setVisible(m_stretched);
    narrowBackground()->setVisible(!m_stretched);
    (m_stretched ? narrowMultiLook() : wideMultiLook())->hide();
    wideVoiceLook()->hide();
    narrowVoiceLook()->hide();

    QFrame* multi = multiCommonFrame();
    QFrame* voice = voiceFrame();
    // The offsets are added to the frame's own position, so these are not coordinates inside the
    // frame: a frame at (0, 40) gives a button at (1, 46).
    m_multiButton =
        new CMixerPartSelect(this, multi, QStringLiteral("G"), kSelectImage, multi->x() + 1, multi->y() + 6);
    m_multiButton->setEditMarkKind(0);
    // One full click runs partSelect() twice, on press and on click. It reads the check state
    // afresh each time, so the second run picks up a state that changed in between.
    connect(m_multiButton, &QAbstractButton::pressed, this, &MixerVoicePanel::partSelect);
    connect(m_multiButton, &QAbstractButton::clicked, this, &MixerVoicePanel::partSelect);
    m_voiceButton =
        new CMixerPartSelect(this, voice, QStringLiteral("V"), kSelectImage, voice->x() + 1, voice->y() + 6);
    m_voiceButton->setEditMarkKind(1);
    connect(m_voiceButton, &QAbstractButton::pressed, this, &MixerVoicePanel::partSelect);
    connect(m_voiceButton, &QAbstractButton::clicked, this, &MixerVoicePanel::partSelect);

    // The voice is selected before the window is asked for the library.
    connect(voiceLibraryLabel(), &CLabelDisplay::clicked, m_voiceButton, &QAbstractButton::click);
    // Qt calls direct slots in the order of their connection, so this connect must stay below the
    // one to click() for the voice to be selected first.
    if (m_window != nullptr)
        connect(voiceLibraryLabel(), &CLabelDisplay::clicked, m_window.data(),
                &MainEditorIEditorExtensions::voiceLibrary);

    m_voiceFilter = new CVoiceBarEventFilter(m_window, this);
    MainEditorIEditorExtensions::installEventFilterTree(voice, m_voiceFilter);
    m_voiceFilter->setStripFrame(voice);
    m_voiceRadioFilter = new CMixerRadioEventFilter(m_window, this);
    m_voiceButton->installEventFilter(m_voiceRadioFilter);
    m_multiFilter = new CMultiBarEventFilter(m_window, this);
    MainEditorIEditorExtensions::installEventFilterTree(multi, m_multiFilter);
    m_multiFilter->setStripFrame(multi);
    m_multiRadioFilter = new CMixerRadioEventFilter(m_window, this);
    m_multiButton->installEventFilter(m_multiRadioFilter);

    voiceLibraryMark()->hide();
    m_infoWidget = voiceLibraryLabel();
}

void MixerVoicePanel::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    // Only the N4VIMemAPI core can bind the widgets; with another IMemAPI the watchers below are
    // still created, but category and bank show their placeholders.
    if (auto* core = dynamic_cast<N4VIMemAPI*>(m_memory))
        core->bindWidgetTree(this, 0, -1, -1);
    // Must follow the assignment of m_memory, which MixerVoiceL::attachExtras() passes on to its
    // popups.
    attachExtras();
    // SLOT() yields a plain string, so the compiler does not notice when a slot is renamed and its
    // entry here is not. The result may be null, which is why the users of a watcher test it
    // first.
    const auto watch = [&](const char* address, const char* slot) {
        return CSimpleNotifier::Create(*m_memory, this, QString::fromLatin1(address), 0, slot, nullptr, nullptr);
    };
    m_editFlagWatcher = watch("00kEditFlag/kAll", SLOT(updateEditFlag()));
    // The current value is read at once, so the mark is right before the first change is reported.
    if (m_editFlagWatcher != nullptr)
        m_multiButton->setEditFlag(m_editFlagWatcher->getValue() != 0);
    m_voiceEditFlagWatcher = watch("00kEditFlag/kVoice", SLOT(updateVoiceEditFlag()));
    if (m_voiceEditFlagWatcher != nullptr)
        m_voiceButton->setEditFlag(m_voiceEditFlagWatcher->getValue() != 0);
    m_categoryWatcher = watch("00kVoiceCommonParam8/kVoiceCategory1Main", SLOT(updateCategory()));
    updateCategory();
    // Both halves of the bank select lead to the same slot. updateBank() needs both watchers and
    // shows dashes without them, so its first call waits until the second one exists.
    m_bankMsbWatcher = watch("00kMultiPartVoice/kBankSelectMsb", SLOT(updateBank()));
    m_bankLsbWatcher = watch("00kMultiPartVoice/kBankSelectLsb", SLOT(updateBank()));
    updateBank();
    m_programWatcher = watch("00kMultiPartVoice/kProgramNumber", SLOT(updateProgramNumber()));
    updateProgramNumber();
    // Every report of the name repaints it, also one that reads the same.
    m_nameWatcher = watch("00kVoiceCommon/kName", SLOT(updateVoiceName()));
    if (m_nameWatcher != nullptr)
        m_nameWatcher->setAlwaysUpdate(true);
    updateVoiceName();
}

// Re-reads the four voice texts only; edit marks and selection are left alone. It may run before
// attachMemAPI(), since each update copes with a missing watcher.
void MixerVoicePanel::refresh()
{
    updateCategory();
    updateBank();
    updateProgramNumber();
    updateVoiceName();
}

// setChecked() emits neither pressed nor clicked, so partSelect() does not run and the window is
// not told. That makes this the way to follow a selection made elsewhere.
void MixerVoicePanel::setMultiCommon()
{
    if (!m_multiButton->isChecked())
        m_multiButton->setChecked(true);
    updateSelection();
}

// updateSelection() judges by the Multi button alone, so the voice row lights up only if checking
// this button has unchecked that one.
void MixerVoicePanel::setVoicePart()
{
    if (!m_voiceButton->isChecked())
        m_voiceButton->setChecked(true);
    updateSelection();
}

void MixerVoicePanel::updateSelection()
{
    // A row counts as lit when either width of its look is not hidden, so a repeated call skips
    // the immediate repaint. isVisible() would not do here: it is false for both looks whenever
    // the panel itself is hidden.
    const auto showLook = [this](CExpress* wide, CExpress* narrow, QFrame* row) {
        if (wide->isHidden() && narrow->isHidden()) {
            (m_stretched ? wide : narrow)->show();
            row->repaint();
        }
    };
    const auto hideLooks = [](CExpress* wide, CExpress* narrow, QFrame* row) {
        if (!wide->isHidden() || !narrow->isHidden()) {
            wide->hide();
            narrow->hide();
            row->repaint();
        }
    };
    if (m_multiButton->isChecked()) {
        showLook(wideMultiLook(), narrowMultiLook(), multiCommonFrame());
        hideLooks(wideVoiceLook(), narrowVoiceLook(), voiceFrame());
    } else {
        hideLooks(wideMultiLook(), narrowMultiLook(), multiCommonFrame());
        showLook(wideVoiceLook(), narrowVoiceLook(), voiceFrame());
    }
}

void MixerVoicePanel::partSelect()
{
    if (m_window != nullptr) {
        if (m_multiButton->isChecked())
            m_window->selectMultiCommon(false);
        else
            m_window->selectVoicePart(false);
    }
    updateSelection();
}

void MixerVoicePanel::stretch(bool on)
{
    // From here on updateSelection() picks looks by m_stretched, so the flag changes together with
    // the visible widgets. Only the checked row swaps its look: stretch(true) with the voice
    // selected shows the wide voice look and leaves both Multi looks hidden.
    if (on == m_stretched)
        return;
    m_stretched = on;
    wideBackground()->setVisible(on);
    narrowBackground()->setVisible(!on);
    if (m_multiButton->isChecked()) {
        wideMultiLook()->setVisible(on);
        narrowMultiLook()->setVisible(!on);
    }
    if (m_voiceButton->isChecked()) {
        wideVoiceLook()->setVisible(on);
        narrowVoiceLook()->setVisible(!on);
    }
    stretchControls(on);
    update();
}

void MixerVoicePanel::setOverlay(const QColor& colour)
{
    m_overlay->setGeometry(kCompareArea);
    // The overlay is created before the form's widgets and so starts beneath them; raise() lifts
    // it over them. It takes the full 805 by 522 area at any panel width, and the panel clips the
    // rest.
    m_overlay->raise();
    QPixmap veil(kCompareArea.size());
    veil.fill(NS_Utilities::createConversionColor(colour, hueBackground()->colorConversionHue()));
    m_overlay->setPixmap(veil);
}

void MixerVoicePanel::multiCompareMode(bool on)
{
    m_overlay->hide();
    if (on) {
        setOverlay(QColor(255, 255, 255, 128));
        // setOverlay() has just raised the veil over everything, so the buttons have to be raised
        // after it to stay on top.
        for (CMixerPartSelect* button : {m_multiButton, m_voiceButton}) {
            button->compareMode(true);
            button->raise();
        }
        m_overlay->show();
    } else {
        m_multiButton->compareMode(false);
        m_voiceButton->compareMode(false);
    }
    if (m_window == nullptr)
        return;
    m_window->setEventFilterInArea(this, on, kCompareArea);
    // Both select buttons stay usable while the mixings are compared.
    m_window->setEventFilterInArea(m_multiButton, false, QRect());
    m_window->setEventFilterInArea(m_voiceButton, false, QRect());
}

void MixerVoicePanel::voiceCompareMode(bool on)
{
    // Both compare modes share this one overlay, so switching either mode off also removes the
    // veil of the other. Here the select buttons are not raised and lie under the veil.
    m_overlay->hide();
    if (on) {
        setOverlay(QColor(125, 170, 255, 128));
        m_overlay->show();
    }
    if (m_window != nullptr)
        m_window->setEventFilterInArea(this, on, kCompareArea);
}

void MixerVoicePanel::voiceLibraryOpen(bool on)
{
    voiceLibraryMark()->setVisible(on);
    // repaint() draws the mark immediately instead of at the next pass of the event loop; hiding
    // it can wait for the normal update.
    if (on)
        voiceLibraryMark()->repaint();
}

void MixerVoicePanel::updateEditFlag()
{
    if (m_editFlagWatcher != nullptr)
        m_multiButton->setEditFlag(m_editFlagWatcher->getValue() != 0);
}

void MixerVoicePanel::updateVoiceEditFlag()
{
    if (m_voiceEditFlagWatcher != nullptr)
        m_voiceButton->setEditFlag(m_voiceEditFlagWatcher->getValue() != 0);
}

void MixerVoicePanel::updateNoteOn(bool on)
{
    // Notes that arrive before a memory is attached are dropped. As this can run outside the GUI
    // thread, no other widget may be touched here.
    if (m_memory != nullptr)
        m_voiceButton->setNoteOn(on);
}

void MixerVoicePanel::noteStatusClear()
{
    if (m_memory != nullptr)
        m_voiceButton->clearNoteState();
}

void MixerVoicePanel::setFocusSelect()
{
    (m_multiButton->isChecked() ? m_multiButton : m_voiceButton)->setFocus(Qt::OtherFocusReason);
}

void MixerVoicePanel::updateCategory()
{
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    // A null m_memory also ends here, because dynamic_cast of null gives null.
    if (core == nullptr || m_categoryWatcher == nullptr) {
        categoryLabel()->setText(kDash2);
        m_categoryName.clear();
        updateInfoText();
        return;
    }
    const int category = m_categoryWatcher->getValue();
    QString code;
    QString name;
    // The lookups return 0 on success and are judged separately, so a category can have a name but
    // show "--" as its code. Negative values are caught before the cast, which would turn -1 into
    // 4294967295.
    if (category < 0 || core->voiceCategoryCode(static_cast<std::uint32_t>(category), &code) != 0)
        code.clear();
    if (category < 0 || core->voiceCategoryName(static_cast<std::uint32_t>(category), &name) != 0)
        name = QStringLiteral("No Assign");
    categoryLabel()->setText(code.isEmpty() ? kDash2 : code);
    m_categoryName = name;
    updateInfoText();
}

void MixerVoicePanel::updateBank()
{
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    // Starting at -1 lets the bank >= 0 test reject a lookup that reports success without setting
    // an index.
    int bank = -1;
    if (core != nullptr && m_bankMsbWatcher != nullptr && m_bankLsbWatcher != nullptr &&
        core->bankIndexFromBankSelect(m_bankMsbWatcher->getValue(),
                                      static_cast<std::uint32_t>(m_bankLsbWatcher->getValue()), &bank) == 0 &&
        bank >= 0) {
        QString shortName;
        showBank(core->bankShortName(static_cast<std::uint32_t>(bank), &shortName) == 0 ? shortName : kDash3);
        QString name;
        if (core->bankName(static_cast<std::uint32_t>(bank), &name) != 0)
            name.clear();
        m_bankName = name;
    } else {
        m_bankName.clear();
        showBank(kDash3);
    }
    updateInfoText();
}

void MixerVoicePanel::updateProgramNumber()
{
    if (m_memory != nullptr && m_programWatcher != nullptr) {
        // The core formats the number; the call also wants a pixmap, which is not used. Each form
        // decides in takeProgramText() what a failed call means.
        QString text;
        QPixmap unused;
        const std::int32_t result = m_memory->MAPI_getDisplayStringForValue(
            0, 0, &text, &unused, m_programWatcher->getValue(), 0, m_programWatcher->block, m_programWatcher->param);
        takeProgramText(text, result == 0);
    }
    updateInfoText();
}

void MixerVoicePanel::updateVoiceName()
{
    if (m_memory != nullptr && m_nameWatcher != nullptr) {
        QString text;
        QPixmap unused;
        // If the call fails, the previous name stays; the dashes appear only without memory or
        // watcher.
        if (m_memory->MAPI_getDisplayStringForValue(0, 0, &text, &unused, m_nameWatcher->getValue(), 0,
                                                    m_nameWatcher->block, m_nameWatcher->param) == 0)
            voiceNameLabel()->setText(text);
    } else {
        voiceNameLabel()->setText(kDash3);
    }
    updateInfoText();
}

void MixerVoicePanel::updateInfoText()
{
    // Built from the stored names and the label texts, so an update method must store its result
    // before calling this. Category "Piano", bank "Preset 1", program "001" and name "Grand" give
    // the lines "Voice", "  Piano", "  Preset 1 : 001", "  Grand" and "Ctrl+L".
    QString text = QStringLiteral("Voice\n");
    text += QStringLiteral("  ") + m_categoryName + QLatin1Char('\n');
    text += QStringLiteral("  ") + m_bankName + QStringLiteral(" : ") + programText() + QLatin1Char('\n');
    text += QStringLiteral("  ") + voiceNameLabel()->text() + QLatin1Char('\n');
    text += QStringLiteral("Ctrl+L");
    if (m_window != nullptr)
        m_window->setInfoText(voiceLibraryLabel(), text);
    voiceLibraryLabel()->update();
}

// --- the two forms -----------------------------------------------------------------------------

MixerVoiceS::MixerVoiceS(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerVoicePanel(parent, window, false)
{
    // setupUi() must come before build(), which reaches the form's widgets through the virtual
    // accessors. The base constructor cannot call build() itself, as those are still pure virtual
    // there.
    setupUi(this);
    build();
    labelCategory->setText(QStringLiteral("--"));
    labelVoiceName->setText(QStringLiteral("---"));
}

void MixerVoiceS::takeProgramText(const QString& text, bool ok)
{
    // The compact form keeps whatever the call wrote.
    (void)ok;
    m_programText = text;
}

MixerVoiceL::MixerVoiceL(QWidget* parent, MainEditorIEditorExtensions* window)
    : MixerVoicePanel(parent, window, true)
{
    setupUi(this);
    build();
    labelCategory->setText(QStringLiteral("--"));
    labelBank->setText(QStringLiteral("---"));
    labelVoiceName->setText(QStringLiteral("---"));
}

void MixerVoiceL::showBank(const QString& shortName)
{
    labelBank->setText(shortName);
}

QString MixerVoiceL::programText() const
{
    // The label is the only store of the program number in this form; MixerVoiceS keeps a string
    // instead.
    return labelProgramNumber->text();
}

void MixerVoiceL::takeProgramText(const QString& text, bool ok)
{
    // After a failed call the last good number stays in the label and in the info text.
    if (ok)
        labelProgramNumber->setText(text);
}

void MixerVoiceL::stretchControls(bool on)
{
    // The element type is spelled out because the controls have different classes and no common
    // type could be deduced from the braces.
    for (QWidget* control :
         std::initializer_list<QWidget*>{masterEffectType, sliderMultiLevel, textMultiLevel, dialReverbSend,
                                         dialChorusSend, dialPan, sliderVoiceLevel, textVoiceLevel, buttonArpeggio})
        control->setVisible(on);
}

void MixerVoiceL::attachExtras()
{
    setPopupValueLabels(chorusType, m_memory, 0);
    setPopupValueLabels(reverbType, m_memory, 0);
    setPopupValueLabels(masterEffectType, m_memory, 0);
}
