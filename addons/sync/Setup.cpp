/*
 * Fills the dialog from the document's preferences when the port panel is attached, and writes
 * them back from accept(). Since memAPI() is pure virtual, the constructor only wires widgets,
 * keys and the glow timer; whatever needs the memory waits for attachPortPanel(). Without a memory
 * or preferences, loading and saving do nothing and the widgets keep their values.
 */
#include "addons/sync/Setup.h"

#include "addons/sync/DialogFrame.h"
#include "addons/sync/SetupUpper.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QSettings>
#include <QTimerEvent>

namespace {

// lstStartupMode's entries: Voice, Song, Pattern, and the editor modes.
constexpr int kVoiceIndex = 0;
constexpr int kSongIndex = 1;
constexpr int kPatternIndex = 2;
// The stored mode numbers differ from the list's positions, so loading and saving each translate:
// Song is entry 1 but is stored as 3.
constexpr int kVoiceMode = 0;
constexpr int kPatternMode = 2;
constexpr int kSongMode = 3;

} // namespace

Setup::Setup(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    txtVelocity->setRange(1, 127);
    txtVelocity->setValue(1);
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Escape), this, SLOT(cancel()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(enter()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(enter()));
    m_timer = startTimer(EnterGlow::kStepMs);
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnCancel, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnOK, &QAbstractButton::clicked, this, &Setup::accept);
}

Setup::~Setup() = default;

void Setup::attachPortPanel()
{
    // When this test fails, m_panel stays null and no preferences are loaded, which is why
    // accept() checks the pointer.
    if (!NS_Utilities::mainThreadRunning())
        return;
    m_panel = new SetupUpper(this, memAPI());
    m_panel->move(225, 81);
    m_panel->show();
    loadPreferences();
    m_panel->loadPreferences();
}

void Setup::loadPreferences()
{
    N4VIMemAPI* memory = memAPI();
    IPrefsQuery* prefs = memory != nullptr ? memory->MAPI_prefs() : nullptr;
    if (prefs == nullptr)
        return;
    btnKnobGuid->setChecked(prefs->value(kKnobGuide).toInt() != 0);
    lstKnobMouseControl->setValue(prefs->value(kKnobMode).toInt());
    lstSliderMouseControl->setValue(prefs->value(kSliderMode).toInt());
    lstIncDecAction->setValue(prefs->value(kIncDecAction).toInt());
    if (prefs->value(kFixedVelocityOn).toInt() != 0)
        btnVelocityFix->click();
    else
        btnVelocityFree->click();
    txtVelocity->setValue(prefs->value(kFixedVelocity).toInt());
    const int mode = prefs->value(kStartupMode).toInt();
    // Any stored mode other than 0 or 2 shows as Song: 3 gives index 1, and so would 1. Saving
    // index 1 writes 3.
    lstStartupMode->setValue(mode == kVoiceMode ? kVoiceIndex : (mode == kPatternMode ? kPatternIndex : kSongIndex));
}

void Setup::savePreferences()
{
    N4VIMemAPI* memory = memAPI();
    IPrefsQuery* prefs = memory != nullptr ? memory->MAPI_prefs() : nullptr;
    if (prefs == nullptr)
        return;
    prefs->setValue(kKnobGuide, btnKnobGuid->isChecked());
    prefs->setValue(kKnobMode, lstKnobMouseControl->value());
    prefs->setValue(kSliderMode, lstSliderMouseControl->value());
    prefs->setValue(kIncDecAction, lstIncDecAction->value());
    prefs->setValue(kFixedVelocityOn, btnVelocityFix->isChecked());
    prefs->setValue(kFixedVelocity, txtVelocity->value());
    const int index = lstStartupMode->value();
    prefs->setValue(kStartupMode,
                    index == kVoiceIndex ? kVoiceMode : (index == kPatternIndex ? kPatternMode : kSongMode));
}

void Setup::accept()
{
    // Both saves come before prefs->save(), which writes out what they have put into the
    // preferences. The restart follows, so the host component comes back to the new values. The
    // dialog closes even when there is no memory.
    savePreferences();
    if (m_panel != nullptr)
        m_panel->savePreferences();
    N4VIMemAPI* memory = memAPI();
    if (memory != nullptr) {
        if (IPrefsQuery* prefs = memory->MAPI_prefs()) {
            QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
            prefs->save(settings);
        }
        memory->restartHostComponent();
    }
    close();
}

void Setup::enter()
{
    // While a velocity is being typed, Return only commits the number; it takes another press to
    // reach OK.
    if (txtVelocity->isEditing())
        txtVelocity->acceptEditing();
    else
        btnOK->click();
}

void Setup::cancel()
{
    // Escape likewise drops a running edit first, and the next press closes without storing.
    if (txtVelocity->isEditing())
        txtVelocity->abortEditing();
    else
        btnCancel->click();
}

void Setup::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}
