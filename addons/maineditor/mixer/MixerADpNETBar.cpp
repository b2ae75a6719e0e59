/*
 * Switches the two channel strips between selected and plain and between wide and narrow, and
 * binds their controls to a part. Selection and width are stored separately, so either may change
 * first and the look follows from both. attachMemAPI stores the memory and has to come before
 * setPart, which does the binding. The large strip also watches four document values, from which
 * updateAudio works out whether the sends may show.
 */
#include "addons/maineditor/mixer/MixerADpNETBar.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"

namespace {

// Shows the look of the stored width when a selected strip has none.
template <class Look>
void selectLooks(QWidget* strip, bool& selected, bool on, bool stretched, Look* wide, Look* narrow)
{
    if (on == selected)
        return;
    selected = on;
    if (on) {
        // isHidden() reports an explicit hide, not whether the look is on screen, so the test also
        // holds while the parent panel is not shown.
        if (wide->isHidden() && narrow->isHidden()) {
            (stretched ? wide : narrow)->show();
            strip->repaint();
        }
    } else if (!wide->isHidden() || !narrow->isHidden()) {
        wide->hide();
        narrow->hide();
        strip->repaint();
    }
}

void rebind(IMemAPI* memory, QObject* strip, int part)
{
    // A null memory also fails the cast: a part set before attachMemAPI is remembered but not
    // bound.
    if (auto* core = dynamic_cast<N4VIMemAPI*>(memory))
        core->bindWidgetTreePart(strip, part);
}

} // namespace

// --- the compact strip ---------------------------------------------------------------------

MixerADpNETSBar::MixerADpNETSBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y)
    : QFrame(parent)
    , m_window(window)
{
    setupUi(this);
    selectOP->hide();
    selectS->hide();
    move(x, y);
}

void MixerADpNETSBar::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
}

void MixerADpNETSBar::setPart(int part)
{
    m_part = part;
    rebind(m_memory, this, part);
}

void MixerADpNETSBar::select(bool on)
{
    selectLooks(this, m_selected, on, m_stretched, selectOP, selectS);
}

void MixerADpNETSBar::stretch(bool on)
{
    m_stretched = on;
    // An unselected strip keeps both looks hidden; the stored width then takes effect at the next
    // select(true).
    if (m_selected) {
        selectOP->setVisible(on);
        selectS->setVisible(!on);
    }
}

// --- the large strip -----------------------------------------------------------------------

MixerADpNETLBar::MixerADpNETLBar(QWidget* parent, MainEditorIEditorExtensions* window, int x, int y)
    : QFrame(parent)
    , m_window(window)
{
    setupUi(this);
    selectL->hide();
    selectM->hide();
    move(x, y);
}

void MixerADpNETLBar::attachMemAPI(IMemAPI* memory)
{
    m_memory = memory;
    if (m_memory == nullptr)
        return;
    const auto watch = [&](const char* address) {
        // The leading 1 is what Qt's SLOT() macro puts before a slot's signature; without it the
        // string would not name a slot.
        return CSimpleNotifier::Create(*m_memory, this, QString::fromLatin1(address), 0, "1updateAudio()");
    };
    m_onlineWatcher = watch("00kEditorState/kOnline");
    m_audioConnectionWatcher = watch("00kSystemParam8/kAudioConnectionMode");
    m_connectTypeWatcher = watch("00kVoiceInsertionParam8/kConnectType");
    m_insertionSwitchWatcher = watch("00kMultiPartParam8/kInsertionSwitch");
    updateAudio();
}

void MixerADpNETLBar::setPart(int part)
{
    m_part = part;
    rebind(m_memory, this, part);
    updateAudio();
    buttonInsertion->setVisible(part <= 0 && !m_voiceMode);
}

void MixerADpNETLBar::voiceMode(bool on)
{
    m_voiceMode = on;
    buttonInsertion->setVisible(m_part <= 0 && !on);
}

void MixerADpNETLBar::select(bool on)
{
    selectLooks(this, m_selected, on, m_stretched, selectL, selectM);
}

void MixerADpNETLBar::stretch(bool on)
{
    m_stretched = on;
    if (m_selected) {
        selectL->setVisible(on);
        selectM->setVisible(!on);
    }
    // The sends need both the wide form and a connection that allows them; the other controls
    // depend on the width alone.
    dialReverbSend->setVisible(on && m_sendsAllowed);
    dialChorusSend->setVisible(on && m_sendsAllowed);
    dialPan->setVisible(on);
    sliderLevel->setVisible(on);
    textLevel->setVisible(on);
}

void MixerADpNETLBar::updateAudio()
{
    // Until all four watchers exist the last answer stands, which is true at the start.
    if (m_onlineWatcher != nullptr && m_audioConnectionWatcher != nullptr && m_connectTypeWatcher != nullptr &&
        m_insertionSwitchWatcher != nullptr) {
        // With online 2, connection mode 2, connect type 3 and insertion switch 1 the sends are
        // hidden; switch 0 or another connect type brings them back. Any online value other than 2
        // allows them whatever the rest say.
        m_sendsAllowed = m_onlineWatcher->getValue() != 2 ||
                         (m_audioConnectionWatcher->getValue() == 2 &&
                          (m_connectTypeWatcher->getValue() != 3 || m_insertionSwitchWatcher->getValue() == 0));
    }
    dialReverbSend->setVisible(m_stretched && m_sendsAllowed);
    dialChorusSend->setVisible(m_stretched && m_sendsAllowed);
}
