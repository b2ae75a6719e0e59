/*
 * Resets chosen portions of the selected part's voice and plays notes from its drum keyboard over
 * MIDI. attachMemAPI() picks the panel for a drum or a normal voice and starts watching the voice
 * type; buttonChanged() then shows Start only while that type is unchanged and something is
 * chosen, and accept() does nothing without it. The keyboard slots track one held note in
 * m_keyHeld, m_heldKey and m_heldChannel, and hiding or closing the dialog releases it.
 */
#include "addons/sync/InitPart.h"

#include "addons/sync/DialogFrame.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QTimerEvent>

#include <cstdint>

namespace {

constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kMode = 1;
constexpr std::int16_t kSelectPart = 8;
// The part's receive channel (one channel per part).
constexpr std::int16_t kMultiPartBlock = 37;
constexpr std::int16_t kReceiveChannel = 2;

// Preferences: play the keyboard at a fixed velocity, and that velocity.
constexpr int kFixedVelocityPreference = 530;
constexpr int kVelocityPreference = 531;

// Sizes of the flag arrays given to the initialise calls. The kept selection is walked with the
// same limits, so its arrays must be at least this long.
constexpr int kElements = 8;
constexpr int kDrumKeys = 73;

} // namespace

InitPart::InitPart(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    connect(closeButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(btnStart, SIGNAL(clicked()), this, SLOT(accept()));

    btnWave->setChecked(true);
    btnCommon->setChecked(true);
    btnsElement->setAllButtonOn(true);
    drumkeySelectKeyboard->allOnOff(true);

    connect(btnClear, SIGNAL(clicked()), this, SLOT(clearClicked()));
    connect(btnAll, SIGNAL(clicked()), this, SLOT(allClicked()));
    connect(btnCommon, SIGNAL(toggled(bool)), this, SLOT(buttonChanged()));
    connect(btnWave, SIGNAL(toggled(bool)), this, SLOT(buttonChanged()));
    connect(btnsElement, SIGNAL(onOffChanged()), this, SLOT(buttonChanged()));
    connect(drumkeySelectKeyboard, SIGNAL(elementOnOffChanged()), this, SLOT(buttonChanged()));

    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Escape), this, SLOT(close()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(accept()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(accept()));

    m_timer = startTimer(EnterGlow::kStepMs);

    connect(drumkeySelectKeyboard, SIGNAL(keyOn(int, int)), this, SLOT(keyboardOn(int, int)));
    connect(drumkeySelectKeyboard, SIGNAL(keyOff(int, int)), this, SLOT(keyboardOff(int, int)));
}

InitPart::~InitPart()
{
    // The wrapper releases a held key while the memory is still known.
    delete m_voiceWatch;
}

void InitPart::attachMemAPI()
{
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    const bool voiceMode = memory->MAPI_getIndParam(kEditorStateBlock, kMode, 0) == 0;
    setupBackground->setBackgroundPixmap(QPixmap(voiceMode ? QStringLiteral(":/img/hurv_bak_voi_voi_init.png")
                                                           : QStringLiteral(":/img/hurv_bak_voi_mul_init.png")));
    const int part = memory->MAPI_getIndParam(kEditorStateBlock, kSelectPart, 0);
    // A repeated attach drops the earlier watch first, so that only one calls buttonChanged().
    delete m_voiceWatch;
    m_voiceWatch =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkVoiceCommon/kType"), part, SLOT(buttonChanged()));
    // The type at this moment is the reference for buttonChanged(), so it has to be stored before
    // the call at the end.
    m_voiceType = m_voiceWatch != nullptr ? m_voiceWatch->getValue() : 0;
    if (drumVoice())
        elementBackground->hide();
    else
        drumkeyBackground->hide();
    buttonChanged();
}

void InitPart::buttonChanged()
{
    // Start stays hidden without a watch, and also once the type differs from the one at attach,
    // because the visible panel was chosen for that type.
    bool start = false;
    if (m_voiceWatch != nullptr && m_voiceWatch->getValue() == m_voiceType) {
        start = btnCommon->isChecked();
        const QList<bool>& states =
            drumVoice() ? drumkeySelectKeyboard->getElementOnOffArray() : btnsElement->getBoolArray();
        const bool any = states.contains(true);
        start = start || any;
        // The wave switch cannot bring up Start by itself. With common on and no element chosen,
        // Start shows and the wave switch is hidden, though it keeps its checked state.
        btnWave->setVisible(any);
    }
    btnStart->setVisible(start);
    frameEnter->setVisible(start);
}

// Elements and drum keys are both switched, the hidden panel included, so saveSelection() keeps
// the change for either kind of voice.
void InitPart::setAll(bool on)
{
    btnWave->setChecked(on);
    btnCommon->setChecked(on);
    btnsElement->setAllButtonOn(on);
    drumkeySelectKeyboard->allOnOff(on);
}

void InitPart::allClicked()
{
    setAll(true);
}

void InitPart::clearClicked()
{
    setAll(false);
}

void InitPart::accept()
{
    if (!btnStart->isVisible())
        return;
    N4VIMemAPI* memory = memAPI();
    if (memory != nullptr && NS_Utilities::mainThreadRunning()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int part = memory->MAPI_getIndParam(kEditorStateBlock, kSelectPart, 0);
        const int wave = btnWave->isChecked() ? 1 : 0;
        const int common = btnCommon->isChecked() ? 1 : 0;
        if (drumVoice()) {
            // The flags start at 0, so a key for which the widget reports no state counts as not
            // chosen.
            char keys[kDrumKeys] = {};
            const QList<bool>& states = drumkeySelectKeyboard->getElementOnOffArray();
            for (int i = 0; i < kDrumKeys && i < states.size(); ++i)
                keys[i] = states.at(i) ? 1 : 0;
            memory->initializeDrumVoice(static_cast<std::uint32_t>(part), 0, wave, common, keys);
        } else {
            char elements[kElements] = {};
            const QList<bool>& states = btnsElement->getBoolArray();
            for (int i = 0; i < kElements && i < states.size(); ++i)
                elements[i] = states.at(i) ? 1 : 0;
            memory->initializeNormalVoice(static_cast<std::uint32_t>(part), 0, wave, common, elements);
        }
        QApplication::restoreOverrideCursor();
    }
    close();
}

// A nonzero preference 530 replaces the velocity by preference 531, for note-offs as well: a
// release with velocity 0 then carries the fixed value.
int InitPart::velocityOf(int velocity) const
{
    N4VIMemAPI* memory = memAPI();
    IPrefsQuery* prefs = memory != nullptr ? memory->MAPI_prefs() : nullptr;
    if (prefs != nullptr && prefs->value(kFixedVelocityPreference).toInt() != 0)
        return prefs->value(kVelocityPreference).toInt();
    return velocity;
}

void InitPart::keyboardOn(int key, int velocity)
{
    // The old note has to end before m_heldKey is overwritten, or its note-off would be lost.
    if (m_keyHeld)
        keyboardOff(m_heldKey, velocity);
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    const int part = memory->MAPI_getIndParam(kEditorStateBlock, kSelectPart, 0);
    const int channel = memory->MAPI_getIndParam(kMultiPartBlock, kReceiveChannel, static_cast<std::int16_t>(part));
    // 0x90 is note-on with the channel in the low four bits: channel 3 gives 0x93. Key and
    // velocity are masked to 0..127, as a set top bit would mark a status byte.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0x90 | (channel & 0x0F)),
                                   static_cast<std::uint8_t>(key & 0x7F),
                                   static_cast<std::uint8_t>(velocityOf(velocity) & 0x7F)};
    memory->MAPI_sendMIDI(bytes, 3);
    m_keyHeld = true;
    // The channel is kept so that the note-off goes where the note-on went, even if another part
    // is selected meanwhile.
    m_heldChannel = channel;
    m_heldKey = key;
}

// A release for a key other than the held one ends the held note first: with 60 held, a release of
// 64 sends note-off 60, then 64. The inner call passes the held key itself, so it goes no deeper.
void InitPart::keyboardOff(int key, int velocity)
{
    if (m_keyHeld && key != m_heldKey)
        keyboardOff(m_heldKey, 0);
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0x80 | (m_heldChannel & 0x0F)),
                                   static_cast<std::uint8_t>(key & 0x7F),
                                   static_cast<std::uint8_t>(velocityOf(velocity) & 0x7F)};
    memory->MAPI_sendMIDI(bytes, 3);
    m_keyHeld = false;
}

// Closing a visible dialog leads to both closeEvent() and hideEvent(); once the first has sent the
// note-off, the second finds m_keyHeld cleared and sends nothing.
void InitPart::releaseHeldKey()
{
    if (m_keyHeld)
        keyboardOff(m_heldKey, 0);
}

void InitPart::hideEvent(QHideEvent* event)
{
    releaseHeldKey();
    QFrame::hideEvent(event);
}

void InitPart::closeEvent(QCloseEvent* event)
{
    releaseHeldKey();
    QFrame::closeEvent(event);
}

// The values go straight into the widgets, for both kinds of voice, and no memory is needed.
void InitPart::restoreSelection(const InitPartSelection& selection)
{
    btnCommon->setChecked(selection.common);
    btnWave->setChecked(selection.wave);
    for (int i = 0; i < kElements; ++i)
        btnsElement->setOn(selection.elements[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < kDrumKeys; ++i)
        drumkeySelectKeyboard->setElementOnOff(i, selection.drumKeys[static_cast<std::size_t>(i)]);
}

void InitPart::saveSelection(InitPartSelection& selection) const
{
    selection.common = btnCommon->isChecked();
    selection.wave = btnWave->isChecked();
    const QList<bool>& elements = btnsElement->getBoolArray();
    // A state the widget does not report is saved as off.
    for (int i = 0; i < kElements; ++i)
        selection.elements[static_cast<std::size_t>(i)] = i < elements.size() && elements.at(i);
    const QList<bool>& keys = drumkeySelectKeyboard->getElementOnOffArray();
    for (int i = 0; i < kDrumKeys; ++i)
        selection.drumKeys[static_cast<std::size_t>(i)] = i < keys.size() && keys.at(i);
}

void InitPart::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}
