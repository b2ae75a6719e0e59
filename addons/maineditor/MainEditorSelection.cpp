// The main editor window's one selection (Multi Common, a part, the voice
// part or the input part), the editor state it writes back, the two
// screens and their slides, and the library windows' slide-in.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/library/LibraryArpeggio.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/utilities/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

// Parts are numbered 0 to 15 throughout; kLastPart is the highest number the selection methods
// accept.
constexpr int kPartCount = 16;
constexpr int kLastPart = kPartCount - 1;
// Left edges of the editor frame and the library. Each lies 6 pixels right of the mixer width it
// goes with: 290 + 6 = 296, 493 + 6 = 499, 805 + 6 = 811. slideStep depends on that gap when it
// derives the mixer picture's width from x, so a change to one set needs the other changed too.
constexpr int kEditScreenX = 296;
constexpr int kLibraryScreenX = 499;
constexpr int kMixerScreenX = 811;
constexpr int kFrameY = 3;
constexpr int kMixerY = 21;
constexpr int kMixerHeight = 522;
constexpr int kStretchedWidth = 805;
constexpr int kMediumWidth = 493;
constexpr int kCompactWidth = 290;
// Milliseconds between the last resumeUpdates and the moment painting is switched on again.
constexpr int kUpdateRestartMs = 100;

// Host Edit menu entries that voice mode hides, and the initialise entry it
// renames.
constexpr int kVoiceHiddenEntries[] = {6, 10, 13};
// These entries are positions in the menu's action list, counted from 0, so an action inserted
// earlier in the host's Edit menu shifts what they refer to.
constexpr int kInitializeEntry = 7;

} // namespace

// --- named parameters --------------------------------------------------------------------

MainEditorIEditorExtensions::Param MainEditorIEditorExtensions::lookup(const QString& name) const
{
    // Without memory or a usable address the caller gets a default Param back. read and write both
    // test valid() before they touch the memory, so a failed lookup needs no handling of its own.
    Param at;
    if (m_memory == nullptr)
        return at;
    IMemAPI::TCompleteAddress address;
    // MAPI_parse reports success as zero. A name may resolve to several variants; the first one is
    // taken.
    if (m_memory->MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
        return at;
    const IMemAPI::TSingleAddress& first = address.variants.first();
    at.block = first.block;
    at.param = first.param;
    at.channel = first.channel;
    return at;
}

// Returns -1 when there is no memory or the parameter was not resolved, so callers that use the
// result as a part or channel have to allow for a negative value.
int MainEditorIEditorExtensions::read(const Param& at, int index) const
{
    if (m_memory == nullptr || !at.valid())
        return -1;
    // A fixed channel stays itself; the part placeholder takes the index.
    const int channel = at.channel >= 0 ? at.channel : index;
    return m_memory->MAPI_getIndParam(at.block, at.param, static_cast<std::int16_t>(channel));
}

// Does nothing without memory or a resolved parameter. The index counts only when the address has
// no fixed channel: with channel 0 in the address, index 5 still writes channel 0.
void MainEditorIEditorExtensions::write(const Param& at, int value, int index)
{
    if (m_memory == nullptr || !at.valid())
        return;
    const int channel = at.channel >= 0 ? at.channel : index;
    std::int32_t error = 0;
    const std::uint32_t dirty = m_memory->MAPI_dirtyAllFlags(&error);
    m_memory->MAPI_setIndParam(at.block, at.param, static_cast<std::int16_t>(channel), value, dirty,
                               IMemAPI::ePostNotify);
}

// Looks the names up once and keeps the addresses for read and write. It needs m_memory set
// beforehand, since lookup gives back a default Param otherwise, and it has to run again if the
// memory is replaced.
void MainEditorIEditorExtensions::resolveParams()
{
    const auto state = [this](const char* name) {
        return lookup(QStringLiteral("00kEditorState/") + QString::fromLatin1(name));
    };
    m_params.selectTab = state("kSelectTab");
    m_params.selectPartBar = state("kSelectPartBar");
    m_params.selectInputPartBar = state("kSelectAudioInputPartBar");
    m_params.selectPart = state("kSelectPart");
    m_params.selectInputPart = state("kSelectAudioInputPart");
    m_params.online = state("kOnline");
    m_params.currentSelectPart = lookup(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"));
    m_params.basicReceiveChannel = lookup(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"));
    m_params.receiveChannel = lookup(QStringLiteral("FEkMultiPartParam8/kReceiveChannel"));
}

// --- update suspension -------------------------------------------------------------------

void MainEditorIEditorExtensions::suspendUpdates()
{
    // Suspensions nest. The first one turns painting off and later ones just count, so a method
    // that suspends can call another that does the same: updateMode goes to 1, selectPartTab
    // inside it to 2 and back to 1, and painting stays off until updateMode resumes.
    if (m_updateSuspendCount > 0) {
        ++m_updateSuspendCount;
        return;
    }
    m_updateSuspendCount = 1;
    setUpdatesEnabled(false);
}

void MainEditorIEditorExtensions::resumeUpdates()
{
    // An inner resume just counts down. The outermost one sets the count to 0, and an extra call
    // with no suspension open also ends at 0, so the count cannot go negative.
    if (m_updateSuspendCount > 1) {
        --m_updateSuspendCount;
        return;
    }
    m_updateSuspendCount = 0;
    // Painting returns after a delay instead of at once. If another suspension starts within it,
    // restartUpdate finds a count above 0 and does nothing; the resume of that later suspension
    // starts its own timer.
    QTimer::singleShot(kUpdateRestartMs, this, &MainEditorIEditorExtensions::restartUpdate);
}

void MainEditorIEditorExtensions::restartUpdate()
{
    // A suspension that began meanwhile keeps the screen still.
    if (m_updateSuspendCount == 0)
        setUpdatesEnabled(true);
}

// Each call with true needs a matching call with false, or the count stays above 0 and
// restartUpdate never turns painting on again.
void MainEditorIEditorExtensions::modeChanging(bool on)
{
    if (on)
        suspendUpdates();
    else
        resumeUpdates();
}

// --- the selection -----------------------------------------------------------------------

void MainEditorIEditorExtensions::rebindPartWatchers(int part)
{
    if (m_memory == nullptr)
        return;
    // The three watchers follow the part together, so that voice type and both bank values are
    // observed for the same part. A watcher that does not exist is skipped.
    for (CSimpleNotifier* watcher : {m_voiceTypeWatcher, m_bankMsbWatcher, m_bankLsbWatcher}) {
        if (watcher != nullptr)
            m_memory->bindWidgetTreePart(watcher, part);
    }
}

// Moves the keyboard, the watchers and the stored part number, but leaves m_part, the tree and the
// mixers to the caller. updateMode uses this to pass part 0 in voice mode while m_part still holds
// the part to return to.
void MainEditorIEditorExtensions::setStatePart(int part)
{
    if (m_keyboard != nullptr)
        m_keyboard->setPart(part);
    rebindPartWatchers(part);
    write(m_params.selectPart, part);
}

void MainEditorIEditorExtensions::closeOpenLibrary()
{
    // A library window decides what it had in hand and slides out itself.
    if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
        library->externalClose();
    else if (m_openLibrary != nullptr && m_libraryShown)
        screenShift(false, LibraryArea);
}

// Takes the library window out of use: its view mode is saved, its filter deleted and the window
// closed. Safe to reach with no library open, in which case just the two members are reset.
void MainEditorIEditorExtensions::libraryClosed()
{
    // The member is cleared before the window is closed, so that code reached from close() already
    // sees no open library and does not try to close it a second time.
    QPointer<QWidget> library = m_openLibrary;
    m_openLibrary = nullptr;
    m_libraryShown = false;
    if (library == nullptr)
        return;
    if (auto* program = qobject_cast<LibraryProgram*>(library.data())) {
        // The same numbers index m_libraryView and libraryFilterOf: 0 voice, 1 arpeggio, 2
        // everything else, which here means wave.
        const int kind = qobject_cast<LibraryVoice*>(program) != nullptr      ? 0
                         : qobject_cast<LibraryArpeggio*>(program) != nullptr ? 1
                                                                              : 2;
        // showLibrary hands this view mode to the next window of the same kind, which is created
        // from scratch each time.
        m_libraryView[static_cast<size_t>(kind)] = program->viewMode();
        // The filter goes with its window; a menu of it still running is
        // closed by the filter itself.
        CLibraryEventFilter*& filter = libraryFilterOf(kind);
        delete filter;
        filter = nullptr;
    }
    library->close();
    // A library slot may still be on the stack (a nested wait inside it).
    library->deleteLater();
}

// Selection kind 0. When it is selected already and force is false, the state, the tree and the
// library are left alone, but the mixers and the menu are still refreshed.
void MainEditorIEditorExtensions::selectMultiCommon(bool force)
{
    if (force || m_selectionKind != 0) {
        m_selectionKind = 0;
        // Each tab remembers its own last selection, in m_partTabKind or m_inputTabKind, and
        // selectPartTab and selectADpNETTab restore it. Tab 1 holds the parts; otherwise the
        // choice is stored for the input tab.
        if (m_activeTab == 1) {
            m_partTabKind = 0;
            write(m_params.selectPartBar, 0);
        } else {
            m_inputTabKind = 0;
            write(m_params.selectInputPartBar, 0);
        }
        if (m_treeAndInfo != nullptr)
            m_treeAndInfo->setMultiCommon();
        if (!m_keepLibraryOpen)
            closeOpenLibrary();
    }
    // Just the mixers of the active tab and mode are told; selectPartTab and updateMode set the
    // others when they come into view.
    if (m_activeTab != 1) {
        if (m_mixerInputS != nullptr)
            m_mixerInputS->setMultiCommon();
        if (m_mixerInputL != nullptr)
            m_mixerInputL->setMultiCommon();
    } else if (m_voiceMode) {
        for (MixerVoicePanel* panel : voiceMixers())
            panel->setMultiCommon();
    } else {
        for (MixerPartPanel* panel : partMixers())
            panel->setMultiCommon();
    }
    m_copyArea = MixerArea;
    updateMenuEnable(false);
}

// Selection kind 1 outside voice mode. A part outside 0 to 15 is ignored. The first block makes a
// new choice known to the tree, voice library, keyboard, watchers and stored state; what follows
// it also runs when the same part is chosen again.
void MainEditorIEditorExtensions::selectMultiPart(int part, bool force, bool silent)
{
    if (part < 0 || part > kLastPart)
        return;
    if (force || (!m_voiceMode && (m_selectionKind != 1 || part != m_part))) {
        m_selectionKind = 1;
        m_partTabKind = 1;
        m_part = part;
        if (m_treeAndInfo != nullptr)
            m_treeAndInfo->setPart(part);
        // An open voice library moves along to the new part and stays open, whereas the test
        // further down closes a library of another kind unless m_keepLibraryOpen is set.
        if (auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data()))
            library->setPart(part, silent);
        if (m_keyboard != nullptr)
            m_keyboard->setPart(part);
        rebindPartWatchers(part);
        write(m_params.selectPartBar, 1);
        write(m_params.selectPart, part);
        if (!m_keepLibraryOpen && m_openLibrary != nullptr &&
            qobject_cast<LibraryVoice*>(m_openLibrary.data()) == nullptr)
            closeOpenLibrary();
    }
    // Writes m_part and not the argument: in voice mode without force the block above is skipped,
    // and the stored value then keeps the part remembered for multi mode.
    write(m_params.currentSelectPart, m_part);
    if (!m_voiceMode)
        for (MixerPartPanel* panel : partMixers())
            panel->setPart(m_part);
    m_copyArea = MixerArea;
    updateMenuEnable(false);
    updateInfo(true);
}

// Selection kind 1 as for a multi part; m_voiceMode tells the two apart. The tree is shown part 0,
// while m_part is left as it was so that leaving voice mode returns to the earlier part.
void MainEditorIEditorExtensions::selectVoicePart(bool force)
{
    if (force || (m_voiceMode && m_selectionKind != 1)) {
        m_selectionKind = 1;
        m_partTabKind = 1;
        for (MixerVoicePanel* panel : voiceMixers())
            panel->setVoicePart();
        if (m_treeAndInfo != nullptr)
            m_treeAndInfo->setPart(0);
        write(m_params.selectPartBar, 1);
        if (!m_keepLibraryOpen)
            closeArpeggioOrWaveLibrary();
    }
    m_copyArea = MixerArea;
    updateMenuEnable(false);
    updateInfo(true);
}

// Selection kind 2. The part is taken as given, without a range check, so the caller has to pass a
// valid one. m_partTabKind is not touched, which lets the part tab come back with its own
// selection.
void MainEditorIEditorExtensions::selectADpNET(int part, bool force)
{
    if (force || m_selectionKind != 2 || part != m_inputPart) {
        m_selectionKind = 2;
        m_inputTabKind = 2;
        m_inputPart = part;
        if (m_mixerInputS != nullptr)
            m_mixerInputS->setPart(part);
        if (m_mixerInputL != nullptr)
            m_mixerInputL->setPart(part);
        if (m_treeAndInfo != nullptr)
            m_treeAndInfo->setADpNET(part);
        write(m_params.selectInputPartBar, 1);
        write(m_params.selectInputPart, part);
    }
    m_copyArea = MixerArea;
    updateMenuEnable(false);
    updateInfo(true);
}

void MainEditorIEditorExtensions::selectVoice(int part, int bank, int number)
{
    // Only with the voice library open, which shows the dropped voice.
    auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
    if (library == nullptr)
        return;
    // The part comes first, so that the library already shows the target part when the voice is
    // changed. The silent flag travels through to the library's setPart.
    selectMultiPart(part, false, true);
    library->voiceChange(bank, number);
    library->updateListView();
}

// Adopts the part number held in the memory, for changes made elsewhere as well as in this window.
// It is ignored while voice compare runs or a library is shown, since both work on the part that
// was current when they began.
void MainEditorIEditorExtensions::updateSelectPart(bool checkSubWindow)
{
    if (m_voiceCompare || (m_openLibrary != nullptr && m_libraryShown))
        return;
    if (checkSubWindow && m_host != nullptr) {
        // Another add-on window (a dialog) in front keeps the selection.
        QWidget* container = nullptr;
        // hostWidget returns zero on success. Add-on windows are recognised among the container's
        // direct children by interface name, so this class needs no knowledge of their types.
        if (m_host->hostWidget(&container) == 0 && container != nullptr) {
            const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* child : children) {
                if (child != this && child->isVisible() && child->qt_metacast("IEditorExtensions") != nullptr)
                    return;
            }
        }
    }
    const int part = read(m_params.currentSelectPart);
    // Also catches the -1 that read returns without memory or a resolved parameter.
    if (part < 0 || part > kLastPart)
        return;
    // Stored before the voice mode test: nothing on screen changes in voice mode, but updateMode
    // will use the new part when multi mode returns.
    m_part = part;
    if (m_voiceMode)
        return;
    if (m_selectionKind == 1)
        for (MixerPartPanel* panel : partMixers())
            panel->setPart(m_part);
    // The watcher also brings back the window's own choice: the tree, the
    // keyboard and the editor state are bound to a part again only when they
    // do not show it already (each binding re-binds and repaints a panel).
    if (m_selectionKind == 1 && m_treeAndInfo != nullptr && !m_treeAndInfo->showsPart(m_part))
        m_treeAndInfo->setPart(m_part);
    if (m_keyboard == nullptr || m_keyboard->part() != m_part || read(m_params.selectPart) != m_part)
        setStatePart(m_part);
}

// Brings the part tab forward in two steps: the panels first show the current selection, then the
// tab's remembered one is restored if it differs.
void MainEditorIEditorExtensions::selectPartTab(bool force)
{
    if (!force && m_activeTab == 1)
        return;
    suspendUpdates();
    // Has to be set before placeScreen, because compactMixer and stretchedMixer pick the panel by
    // the active tab.
    m_activeTab = 1;
    placeScreen();
    if (m_selectionKind == 1) {
        if (m_voiceMode) {
            for (MixerVoicePanel* panel : voiceMixers())
                panel->setVoicePart();
        } else {
            for (MixerPartPanel* panel : partMixers())
                panel->setPart(m_part);
        }
    } else {
        // Also reached with kind 2, when coming from an input part. The panels then show Multi
        // Common for the moment, and with m_partTabKind at 1 the block below selects the
        // remembered part again.
        for (MixerPartPanel* panel : partMixers())
            panel->setMultiCommon();
        if (m_voiceMode)
            for (MixerVoicePanel* panel : voiceMixers())
                panel->setMultiCommon();
    }
    if (m_treeAndInfo != nullptr) {
        if (m_selectionKind == 1)
            m_treeAndInfo->setPart(m_voiceMode ? 0 : m_part);
        else
            m_treeAndInfo->setMultiCommon();
    }
    // Compares the tab's remembered kind with the current one. Coming from input part kind 2 with
    // part kind 1 remembered, 1 differs from 2 and the part is selected again; with Multi Common
    // on both sides nothing needs doing.
    if (force || m_partTabKind != m_selectionKind) {
        if (m_partTabKind == 0)
            selectMultiCommon(force);
        else if (m_partTabKind == 1 && m_voiceMode)
            selectVoicePart(force);
        else if (m_partTabKind == 1)
            selectMultiPart(m_part, force, false);
        if (m_voiceMode)
            updateMenuEnable(false);
    }
    // The stored tab number is one less than m_activeTab: 0 for tab 1, 1 for tab 2.
    write(m_params.selectTab, 0);
    resumeUpdates();
}

// Counterpart of selectPartTab. Unless m_keepLibraryOpen is set, an open library is closed here in
// any case, since selectADpNET itself does not close one.
void MainEditorIEditorExtensions::selectADpNETTab(bool force)
{
    if (!force && m_activeTab == 2)
        return;
    suspendUpdates();
    m_activeTab = 2;
    placeScreen();
    if (!m_keepLibraryOpen)
        closeOpenLibrary();
    if (force || m_inputTabKind != m_selectionKind) {
        if (m_inputTabKind == 0)
            selectMultiCommon(force);
        else if (m_inputTabKind == 2)
            selectADpNET(m_inputPart, force);
        if (m_voiceMode)
            updateMenuEnable(false);
    }
    write(m_params.selectTab, 1);
    resumeUpdates();
}

// Steps towards Multi Common, which sits above the first part. Part 3 goes to part 2, part 0 to
// Multi Common; in voice mode the single voice part goes straight there. Without force, each call
// leaves the tab as it is.
void MainEditorIEditorExtensions::partUp()
{
    if (m_voiceCompare)
        return;
    switch (m_selectionKind) {
    case 1:
        if (!m_voiceMode && m_part > 0)
            selectMultiPart(m_part - 1, false, false);
        else
            selectMultiCommon(false);
        break;
    case 2:
        if (m_inputPart > 0)
            selectADpNET(m_inputPart - 1, false);
        else
            selectMultiCommon(false);
        break;
    default: // Multi Common is the top; nothing selected yet stays so
        break;
    }
}

void MainEditorIEditorExtensions::partDown()
{
    if (m_voiceCompare)
        return;
    switch (m_selectionKind) {
    // Below Multi Common comes the first entry of the active tab: input part 0, the voice part in
    // voice mode, or part 0.
    case 0:
        if (m_activeTab == 2)
            selectADpNET(0, false);
        else if (m_voiceMode)
            selectVoicePart(false);
        else
            selectMultiPart(0, false, false);
        break;
    case 1:
        // Part 15 is the end of the list and the step does not wrap; the voice part has nothing
        // below it.
        if (!m_voiceMode && m_part < kLastPart)
            selectMultiPart(m_part + 1, false, false);
        break;
    case 2:
        // The input mixers offer input part 0 only; kept for more.
        if (m_inputPart < 0)
            selectADpNET(m_inputPart + 1, false);
        break;
    default:
        break;
    }
}

// --- mode, online state ------------------------------------------------------------------

QMenu* MainEditorIEditorExtensions::hostEditMenu() const
{
    // The menu is found by its translated title, so the translation of "&Edit" in this context
    // must match the host's own. The result is null without a host or a match, and callers have to
    // test it.
    QMenu* edit = nullptr;
    if (m_host == nullptr || m_host->findHostMenu(QCoreApplication::translate("mainEditorAddOn", "&Edit"), &edit) != 0)
        return nullptr;
    return edit;
}

void MainEditorIEditorExtensions::updateMode()
{
    if (m_modeWatcher == nullptr)
        return;
    // A watcher value of 0 means voice mode; other values mean multi mode. A notification that
    // does not change the mode ends here, before anything is rebuilt or a library closed.
    const bool voiceMode = m_modeWatcher->getValue() == 0;
    if (voiceMode == m_voiceMode)
        return;
    suspendUpdates();
    // The lamps of the mixers about to be shown start dark.
    if (voiceMode) {
        for (MixerVoicePanel* panel : voiceMixers())
            panel->noteStatusClear();
    } else {
        for (MixerPartPanel* panel : partMixers())
            for (int part = 0; part < kPartCount; ++part)
                panel->noteStatusClear(part);
    }
    // The flag changes before the calls below, because selectPartTab, the mixer getters and the
    // selection methods all branch on it.
    m_voiceMode = voiceMode;
    // Forced, since the tab is already active and would return at once otherwise. On the input tab
    // this is skipped and the part tab catches up when it is next selected.
    if (m_activeTab == 1)
        selectPartTab(true);
    if (m_mixerInputS != nullptr)
        m_mixerInputS->voiceMode(m_voiceMode);
    if (m_mixerInputL != nullptr)
        m_mixerInputL->voiceMode(m_voiceMode);
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->voiceMode(m_voiceMode);
    if (m_keyboard != nullptr)
        m_keyboard->voiceMode(m_voiceMode);
    // Voice mode works on part 0. m_part is not overwritten: with part 5 selected, entering voice
    // mode binds part 0 and leaving it binds part 5 again.
    const int part = m_voiceMode ? 0 : m_part;
    if (m_selectionKind == 1) {
        if (m_voiceMode) {
            for (MixerVoicePanel* panel : voiceMixers())
                panel->setVoicePart();
        } else {
            for (MixerPartPanel* panel : partMixers())
                panel->setPart(part);
        }
    }
    if (m_selectionKind == 1 && m_treeAndInfo != nullptr)
        m_treeAndInfo->setPart(part);
    setStatePart(part);
    closeOpenLibrary();

    if (QMenu* edit = hostEditMenu()) {
        const QList<QAction*> actions = edit->actions();
        for (int entry : kVoiceHiddenEntries) {
            // QList::value gives a null pointer for a position past the end, so a shorter Edit
            // menu is skipped and not read out of bounds.
            if (QAction* action = actions.value(entry))
                action->setVisible(!m_voiceMode);
        }
        if (QAction* action = actions.value(kInitializeEntry))
            action->setText(m_voiceMode
                                ? QCoreApplication::translate("CEventFilter", "I&nitialize Current Voice...")
                                : QCoreApplication::translate("CEventFilter", "I&nitialize Current Part Voice..."));
    }
    updateMenuEnable(false);
    resumeUpdates();
}

// Each flag is cleared before selfLock is called with the other one. With both set, the first call
// passes true because audition is still on, and the second passes false; the last call therefore
// reflects that neither is left.
void MainEditorIEditorExtensions::endInstrumentCompare()
{
    if (m_instrumentCompare) {
        m_instrumentCompare = false;
        selfLock(m_instrumentAudition);
    }
    if (m_instrumentAudition) {
        m_instrumentAudition = false;
        selfLock(m_instrumentCompare);
    }
}

void MainEditorIEditorExtensions::updateOnline()
{
    // Any state but 2 ends the comparison, including the -1 that read returns when the value
    // cannot be read.
    if (!m_notAttached && read(m_params.online) != 2)
        endInstrumentCompare();
    // With false the check for other add-on windows is left out, so a dialog in front does not
    // stop the part from being adopted.
    updateSelectPart(false);
    updateMenuEnable(false);
}

// --- screens -----------------------------------------------------------------------------

int MainEditorIEditorExtensions::frameX() const
{
    // The edit screen decides first: the frame is at 296 there, with or without a library. On the
    // mixer screen it is at 499 with a library and at 811 without.
    if (m_editScreen)
        return kEditScreenX;
    return m_libraryShown ? kLibraryScreenX : kMixerScreenX;
}

namespace {

// stretch(bool) of whichever mixer panel this is.
void stretchMixer(QWidget* mixer, bool on)
{
    // The panel types are tried in turn, and a widget of none of these types is left as it is. A
    // new mixer type has to be added here to be stretched.
    if (auto* part = qobject_cast<MixerPartPanel*>(mixer))
        part->stretch(on);
    else if (auto* voice = qobject_cast<MixerVoicePanel*>(mixer))
        voice->stretch(on);
    else if (auto* compactInput = qobject_cast<MixerADpNETS*>(mixer))
        compactInput->stretch(on);
    else if (auto* largeInput = qobject_cast<MixerADpNETL*>(mixer))
        largeInput->stretch(on);
}

// Mixers all share the left edge, top and height; just the look and the width vary with the
// screen.
void placeMixer(QWidget* mixer, bool stretched, int width)
{
    stretchMixer(mixer, stretched);
    mixer->setGeometry(0, kMixerY, width, kMixerHeight);
}

} // namespace

// Leaves at most one mixer visible: the compact one at 290 on the edit screen, or the stretched
// one on the mixer screen, at 805 alone and 493 beside a library.
void MainEditorIEditorExtensions::placeMixers()
{
    QWidget* const compact = compactMixer();
    QWidget* const stretched = stretchedMixer();
    for (QWidget* mixer : allMixers())
        if (mixer != compact && mixer != stretched)
            mixer->hide();
    if (m_editScreen) {
        if (stretched != nullptr)
            stretched->hide();
        if (compact != nullptr) {
            placeMixer(compact, false, kCompactWidth);
            compact->show();
        }
    } else {
        if (compact != nullptr)
            compact->hide();
        if (stretched != nullptr) {
            placeMixer(stretched, !m_libraryShown, m_libraryShown ? kMediumWidth : kStretchedWidth);
            stretched->show();
        }
    }
}

// Chooses the mixer whose picture will move and gives it the width it has at the start of the
// slide. Going to the edit screen with a library shown starts at 493, coming back starts at 290.
// It expects m_editScreen and m_libraryShown to hold the target state already.
void MainEditorIEditorExtensions::prepareSlidingMixer(bool open, Area area)
{
    QWidget* const compact = compactMixer();
    QWidget* const stretched = stretchedMixer();
    // Stays null when the chosen panel does not exist; screenSlide then takes no mixer picture.
    m_slidingMixer = nullptr;
    if (area == PageArea) {
        if (m_libraryShown) {
            if (compact != nullptr)
                compact->hide();
            if (stretched != nullptr)
                placeMixer(stretched, false, open ? kMediumWidth : kCompactWidth);
            m_slidingMixer = stretched;
        } else if (open) {
            if (stretched != nullptr)
                placeMixer(stretched, true, kStretchedWidth);
            m_slidingMixer = stretched;
        } else {
            if (stretched != nullptr)
                stretched->hide();
            if (compact != nullptr)
                placeMixer(compact, true, kCompactWidth);
            m_slidingMixer = compact;
        }
    } else if (m_editScreen) {
        if (compact != nullptr)
            placeMixer(compact, false, kCompactWidth);
        m_slidingMixer = compact;
    } else {
        // Its width before the library comes or goes.
        if (stretched != nullptr)
            placeMixer(stretched, true, open ? kStretchedWidth : kMediumWidth);
        m_slidingMixer = stretched;
    }
}

// Makes the real widgets match m_editScreen and m_libraryShown and removes the slide pictures.
// Both flags must be final before the call, and the three picture labels and the frame must exist,
// as they are used without a null test.
void MainEditorIEditorExtensions::placeScreen()
{
    placeMixers();
    m_mixerSnapshot->hide();
    m_frameSnapshot->hide();
    m_librarySnapshot->hide();
    // The frame is hidden in one case, the mixer screen with a library shown. The page within it
    // needs the edit screen and no library.
    m_editorFrame->setVisible(m_editScreen || !m_libraryShown);
    if (m_currentPage != nullptr)
        m_currentPage->setVisible(m_editScreen && !m_libraryShown);
}

// Switches to the target screen at once, without pictures, and also finishes a slide that is under
// way.
void MainEditorIEditorExtensions::screenShift(bool open, Area area)
{
    // A slide sets its flag to the target when it starts, so during one m_editScreen or
    // m_libraryShown may already equal open with the widgets not there yet. Remembering that a
    // slide was running keeps the early returns below from leaving them half way.
    const bool wasSliding = m_slideTimer != 0;
    killTimerId(m_slideTimer);
    if (area == PageArea) {
        if (!wasSliding && (open == m_editScreen || m_contextMenuClick))
            return;
        m_editScreen = m_slideOpen = open;
        setUpdatesEnabled(false);
        if (m_treeAndInfo != nullptr) {
            m_treeAndInfo->slideScreenButton->setChecked(open);
            m_treeAndInfo->slideScreenButton->setCurrentImage(0);
        }
        // frameX reads m_editScreen, so the move has to follow the assignment above.
        m_editorFrame->move(frameX(), kFrameY);
    } else if (area == LibraryArea) {
        if (!wasSliding && open == m_libraryShown)
            return;
        m_libraryShown = m_slideOpen = open;
        setUpdatesEnabled(false);
        if (open) {
            // The marks are cleared while m_openLibrary still names the window, because
            // clearOpeningMarks chooses what to clear by the window's type.
            markVoiceLibraryOpening(false);
            clearOpeningMarks();
            if (m_openLibrary != nullptr) {
                m_openLibrary->move(kLibraryScreenX, m_openLibrary->y());
                m_openLibrary->show();
            }
        } else {
            finishLibraryClose();
        }
        m_editorFrame->move(m_editScreen ? kEditScreenX : kMixerScreenX, kFrameY);
    } else {
        return;
    }
    placeScreen();
    setUpdatesEnabled(true);
    setFocus(Qt::OtherFocusReason);
}

void MainEditorIEditorExtensions::finishLibraryClose()
{
    // The window keeps the library's view mode; the window goes with its
    // slide-out.
    const bool shown = m_libraryShown;
    // libraryClosed resets m_libraryShown for its other callers, so the value the slide or shift
    // has set is put back afterwards.
    libraryClosed();
    m_libraryShown = shown;
}

// The source is pictured before it is hidden, and the picture is shown and raised over it first,
// so that no empty area appears between the two.
void MainEditorIEditorExtensions::grabSnapshot(QLabel* snapshot, QWidget* source, const QRect& geometry)
{
    snapshot->setPixmap(source->grab(QRect(QPoint(0, 0), geometry.size())));
    snapshot->setGeometry(geometry);
    snapshot->show();
    snapshot->raise();
    source->hide();
}

// Starts an animated change: it sets the target flag, places the widgets at their starting
// positions, replaces them with pictures and starts the timer that drives slideStep.
void MainEditorIEditorExtensions::screenSlide(bool open, Area area)
{
    // A nonzero timer id means a slide is running. The remembered close is carried out at the end
    // of slideStep.
    if (m_slideTimer != 0) {
        // One library close is remembered; everything else waits for no one.
        if (area == LibraryArea && !open)
            m_pendingLibraryClose = true;
        return;
    }
    // The library windows keep their own state through a slide of their
    // window (name editing, focus) only once they expect it; until then
    // they come and go at once.
    if (area == LibraryArea && qobject_cast<LibrarySuperClass*>(m_openLibrary.data()) != nullptr) {
        screenShift(open, LibraryArea);
        return;
    }
    m_slideArea = area;
    if (area == PageArea) {
        // The arpeggio and wave libraries keep the edit screen.
        QWidget* library = m_openLibrary.data();
        // With one of these open the page slide is refused, and the switch is set back to the edit
        // position in case the click has already changed it.
        if (qobject_cast<LibraryArpeggio*>(library) != nullptr || qobject_cast<LibraryWave*>(library) != nullptr) {
            if (m_treeAndInfo != nullptr)
                m_treeAndInfo->slideScreenButton->setChecked(true);
            return;
        }
        if (open == m_editScreen || m_contextMenuClick)
            return;
        // The flag names the target from the first moment of the slide; the widgets follow when
        // slideStep calls placeScreen at the end.
        m_editScreen = m_slideOpen = open;
        if (m_treeAndInfo != nullptr) {
            COnOffButton* slide = m_treeAndInfo->slideScreenButton;
            slide->setChecked(open);
            slide->setCurrentImage(1);
            slide->repaint();
            setInfoText(slide, QStringLiteral("Edit Mode Switch\n  ") +
                                   (open ? QStringLiteral("Part Edit Mode\n  ") : QStringLiteral("Mix Edit Mode\n  ")) +
                                   QStringLiteral("Ctrl") +
                                   (open ? QStringLiteral("+Right") : QStringLiteral("+Left")));
        }
        setUpdatesEnabled(false);
        prepareSlidingMixer(open, PageArea);
        // These are the left and right ends of the travel, not start and finish: opening runs from
        // m_slideTo down to m_slideFrom, closing the other way. Without a library the frame covers
        // 811 - 296 = 515 pixels, with one 499 - 296 = 203.
        m_slideFrom = kEditScreenX;
        m_slideTo = m_libraryShown ? kLibraryScreenX : kMixerScreenX;
        setUpdatesEnabled(true);
        // Shown now so that it is part of the frame's picture taken below.
        if (open && m_currentPage != nullptr)
            m_currentPage->show();
    } else if (area == LibraryArea) {
        if (open == m_libraryShown)
            return;
        m_libraryShown = m_slideOpen = open;
        updateMenuEnable(false);
        setUpdatesEnabled(false);
        if (!open && m_currentPage != nullptr)
            m_currentPage->show();
        prepareSlidingMixer(open, LibraryArea);
        m_editorFrame->move(m_editScreen ? kEditScreenX : kMixerScreenX, kFrameY);
        m_slideFrom = kLibraryScreenX;
        m_slideTo = width();
        if (m_openLibrary != nullptr) {
            // An opening library starts just past the right edge of the window, a closing one from
            // its resting place.
            m_openLibrary->move(open ? width() : kLibraryScreenX, m_openLibrary->y());
            m_openLibrary->show();
        }
        setUpdatesEnabled(true);
        if (!open && QApplication::focusWidget() != nullptr)
            setFocus(Qt::OtherFocusReason);
    } else {
        return;
    }

    // Pictures move instead of the panels. The mixer's picture is taken at
    // its widest so that a growing picture shows the wide look; the mixer
    // is hidden behind it and placed anew when the slide ends.
    if (m_slidingMixer != nullptr) {
        // Read before the resize below, because the picture starts in the mixer's present place
        // although its pixmap is drawn at full width.
        const QRect place = m_slidingMixer->geometry();
        m_slidingMixer->resize(kStretchedWidth, kMixerHeight);
        m_mixerSnapshot->setPixmap(m_slidingMixer->grab());
        m_mixerSnapshot->setGeometry(place);
        m_mixerSnapshot->show();
        m_mixerSnapshot->raise();
        m_slidingMixer->hide();
    }
    grabSnapshot(m_frameSnapshot, m_editorFrame, m_editorFrame->geometry());
    if (m_openLibrary != nullptr)
        grabSnapshot(m_librarySnapshot, m_openLibrary, m_openLibrary->geometry());
    // Paints the pictures immediately, before the clock starts, so that the time spent grabbing
    // them is not counted as travel.
    repaint();
    m_slideClock.start();
    m_slideTimer = startTimer(kSlideTickMs, Qt::PreciseTimer);
}

// Moves the pictures by elapsed time, not by number of ticks, so a late tick jumps further and the
// slide still ends on time. The last step swaps the real widgets back in.
void MainEditorIEditorExtensions::slideStep()
{
    const qint64 travelled = kSlideSpeed * m_slideClock.elapsed();
    int x = 0;
    bool moving = false;
    if (m_slideOpen) {
        // Opening moves left and stops at m_slideFrom. For a page slide from 811 to 296, 100
        // pixels travelled gives x = 711, and from 515 on x stays 296 and moving turns false.
        x = static_cast<int>(std::max<qint64>(m_slideFrom, m_slideTo - travelled));
        moving = m_slideFrom < m_slideTo - travelled;
    } else {
        x = static_cast<int>(std::min<qint64>(m_slideFrom + travelled, m_slideTo));
        moving = m_slideFrom + travelled < m_slideTo;
    }
    if (m_slideArea == PageArea) {
        m_frameSnapshot->move(x, m_frameSnapshot->y());
        // The 6 pixels are the gap between mixer and frame. At x = 296 the picture is 290 wide and
        // at 811 it is 805, the widths of the resting mixers, so nothing jumps when the widgets
        // return.
        m_mixerSnapshot->setGeometry(0, kMixerY, std::max(0, x - 6), kMixerHeight);
    } else {
        m_librarySnapshot->move(x, m_librarySnapshot->y());
        // On the edit screen the compact mixer keeps its width while a library moves. On the mixer
        // screen the picture stays at 805 until the library's edge passes 811, then shrinks with
        // it to 493 at x = 499.
        if (!m_editScreen)
            m_mixerSnapshot->setGeometry(0, kMixerY, x > kMixerScreenX - 1 ? kStretchedWidth : std::max(0, x - 6),
                                         kMixerHeight);
    }
    // From here on is the end of the slide and runs once.
    if (moving)
        return;

    // Draws the final position before painting is turned off for the exchange of pictures and
    // widgets.
    repaint();
    setUpdatesEnabled(false);
    // Kept for the focus test at the end, where focus is left alone after a library has opened.
    const bool libraryOpening = m_slideArea == LibraryArea && m_slideOpen;
    if (m_slideArea == LibraryArea && !m_slideOpen)
        finishLibraryClose();
    if (libraryOpening) {
        markVoiceLibraryOpening(false);
        clearOpeningMarks();
    }
    m_slidingMixer = nullptr;
    if (m_slideArea == PageArea && m_treeAndInfo != nullptr)
        m_treeAndInfo->slideScreenButton->setCurrentImage(0);
    if (m_slideArea == PageArea)
        m_editorFrame->move(x, m_editorFrame->y());
    // After a closing slide the pointer is already null, because finishLibraryClose cleared it, so
    // this does not show the closed window again.
    if (m_openLibrary != nullptr) {
        if (m_slideArea == LibraryArea)
            m_openLibrary->move(x, m_openLibrary->y());
        m_openLibrary->show();
    }
    placeScreen();
    setUpdatesEnabled(true);
    if (!libraryOpening && QApplication::focusWidget() != nullptr)
        setFocus(Qt::OtherFocusReason);
    // Comes before the pending close below: while the timer id is nonzero, screenSlide would
    // merely record that close again.
    killTimerId(m_slideTimer);

    if (m_pendingLibraryClose) {
        // Cleared before the call, so the close is not repeated at the end of the next slide. The
        // library may have gone in the meantime, hence the test.
        m_pendingLibraryClose = false;
        if (m_openLibrary != nullptr)
            screenSlide(false, LibraryArea);
    }
}

void MainEditorIEditorExtensions::editMode()
{
    if (m_editScreen)
        return;
    // screenSlide refuses a page change while this flag is set, so an explicit request clears it
    // first.
    m_contextMenuClick = false;
    screenSlide(true, PageArea);
}

void MainEditorIEditorExtensions::mixerMode()
{
    if (!m_editScreen)
        return;
    // Cleared for the same reason as in editMode.
    m_contextMenuClick = false;
    screenSlide(false, PageArea);
}

// --- the page area ----------------------------------------------------------------------

namespace {

// In the frame's own coordinates, so the page travels with the frame and needs no move of its own.
constexpr QPoint kPagePosition{203, 0};

} // namespace

// Puts a page into the editor frame in place of the present one. Null leaves the area empty. The
// library is closed even when the same page is asked for again, as the page stays hidden while a
// library is shown.
void MainEditorIEditorExtensions::edit(CEditor* page)
{
    if (!m_keepLibraryOpen)
        closeOpenLibrary();
    if (page == m_currentPage)
        return;
    if (CEditor* shown = m_currentPage.data()) {
        // The info text is withdrawn first if its source lies inside the outgoing page, which may
        // be deleted a few lines further on.
        if (m_currentInfoSource != nullptr && shown->isAncestorOf(m_currentInfoSource))
            hideInfo();
        shown->hide();
        // A kept page belongs to its tree, which shows it again later.
        if (shown->keep())
            shown->setParent(nullptr);
        else
            delete shown;
    }
    m_currentPage = page;
    if (page == nullptr)
        return;
    if (m_hueWatcher != nullptr) {
        applyColorConversionHue(page, m_hueWatcher->getValue());
        if (m_mixingCompare || m_voiceCompare)
            page->setTranslucent(true);
    }
    // Qt hides a widget when its parent changes, so visibility has to be set again afterwards; the
    // condition below is the one placeScreen uses.
    page->setParent(m_editorFrame);
    page->move(kPagePosition);
    // Placed beneath the frame's other children, which stay on top where they overlap the page.
    page->lower();
    page->setVisible(m_editScreen && !m_libraryShown);
    page->setUpdatesEnabled(true);
    page->repaint();
}

// --- library windows ---------------------------------------------------------------------

bool MainEditorIEditorExtensions::mayOpenLibrary()
{
    // One library at a time, none during a comparison, and a selected part or voice part (kind 1)
    // to work on.
    if (m_openLibrary != nullptr || m_mixingCompare || m_voiceCompare || m_selectionKind != 1 || m_memory == nullptr)
        return false;
    if (!hasGuiResources()) {
        checkGuiResources();
        return false;
    }
    return true;
}

// Returns a reference to the member itself, so callers can delete the filter and store a new or
// null pointer in its place.
CLibraryEventFilter*& MainEditorIEditorExtensions::libraryFilterOf(int kind)
{
    return kind == 0 ? m_voiceLibraryFilter : kind == 1 ? m_arpeggioLibraryFilter : m_waveLibraryFilter;
}

// Goes by the type of the open window; null when no library is open or it is of another type.
CLibraryEventFilter* MainEditorIEditorExtensions::libraryFilter() const
{
    QWidget* library = m_openLibrary.data();
    if (qobject_cast<LibraryVoice*>(library) != nullptr)
        return m_voiceLibraryFilter;
    if (qobject_cast<LibraryArpeggio*>(library) != nullptr)
        return m_arpeggioLibraryFilter;
    if (qobject_cast<LibraryWave*>(library) != nullptr)
        return m_waveLibraryFilter;
    return nullptr;
}

void MainEditorIEditorExtensions::installLibraryFilter(LibraryProgram* library, int kind)
{
    CLibraryEventFilter*& filter = libraryFilterOf(kind);
    // Deleting a null pointer is harmless, so the first window of a kind needs no test. Qt drops a
    // deleted object from the event filters of other objects.
    delete filter;
    if (kind == 0)
        filter = new CVoiceLibraryEventFilter(m_memory, library, this);
    else
        filter = new CWaveARPLibraryEventFilter(m_memory, library, this);
    applyColorConversionHue(filter, colorHue());
    library->installEventFilter(filter);
}

void MainEditorIEditorExtensions::showLibrary(LibraryProgram* library, int kind)
{
    library->setViewMode(m_libraryView[static_cast<size_t>(kind)]);
    applyColorConversionHue(library, colorHue());
    library->raise();
    // Must be set before screenSlide, which reaches the window through this pointer to show and
    // place it and to decide whether it slides or appears at once.
    m_openLibrary = library;
    screenSlide(true, LibraryArea);
}

// The voice library is left open, since it also serves the voice part that selectVoicePart has
// just chosen.
void MainEditorIEditorExtensions::closeArpeggioOrWaveLibrary()
{
    QWidget* library = m_openLibrary.data();
    // The cast is made after one of the two library types has been confirmed.
    if (qobject_cast<LibraryArpeggio*>(library) != nullptr || qobject_cast<LibraryWave*>(library) != nullptr)
        static_cast<LibrarySuperClass*>(library)->externalClose();
}

void MainEditorIEditorExtensions::voiceLibrary()
{
    if (!mayOpenLibrary())
        return;
    // Remembered on its own because the selected part may move on; markVoiceLibraryOpening has to
    // clear the mark on the part it was set for.
    m_voiceLibraryPart = m_voiceMode ? 0 : m_part;
    markVoiceLibraryOpening(true);
    auto* library = new LibraryVoice(this, this);
    // Created hidden and past the right edge; showLibrary brings it in once filter, memory and
    // part are set.
    library->move(width(), 3);
    library->hide();
    installLibraryFilter(library, 0);
    library->attachMemAPI(m_memory);
    library->setPart(m_voiceLibraryPart, false);
    showLibrary(library, 0);
}

// Takes back the mark that arpeggioLibrary or waveLibrary set in the tree. It needs m_openLibrary
// still set; the voice library has its marks in the mixers instead.
void MainEditorIEditorExtensions::clearOpeningMarks()
{
    QWidget* library = m_openLibrary.data();
    if (m_treeAndInfo == nullptr)
        return;
    if (qobject_cast<LibraryArpeggio*>(library) != nullptr)
        m_treeAndInfo->arpeggioLibraryOpen(false);
    else if (qobject_cast<LibraryWave*>(library) != nullptr)
        m_treeAndInfo->waveLibraryOpen(false, -1);
}

void MainEditorIEditorExtensions::arpeggioLibrary(int view)
{
    if (!mayOpenLibrary())
        return;
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->arpeggioLibraryOpen(true);
    auto* library = new LibraryArpeggio(this, this);
    library->move(width(), 3);
    library->hide();
    installLibraryFilter(library, 1);
    library->attachMemAPI(m_memory);
    // Voice mode uses part 0, whatever m_part remembers for multi mode; the wave library does the
    // same.
    library->setPartSF(m_voiceMode ? 0 : m_part, view);
    showLibrary(library, 1);
}

void MainEditorIEditorExtensions::waveLibrary(int view)
{
    if (!mayOpenLibrary())
        return;
    // Set before the window is built and cleared by clearOpeningMarks once it is in place, as for
    // the arpeggio library.
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->waveLibraryOpen(true, view);
    auto* library = new LibraryWave(this, this);
    library->move(width(), 3);
    library->hide();
    installLibraryFilter(library, 2);
    library->attachMemAPI(m_memory);
    library->setPartElement(m_voiceMode ? 0 : m_part, view);
    showLibrary(library, 2);
}

// Takes the window away directly, without the externalClose that closeOpenLibrary uses to let the
// library settle its own state.
void MainEditorIEditorExtensions::cancelLibrary()
{
    if (m_libraryShown)
        screenShift(false, LibraryArea);
}

// Running comparisons are ended first, then a shown library is told to cancel; the library is not
// removed here.
void MainEditorIEditorExtensions::cancel()
{
    if (m_mixingCompare)
        doMultiCompare();
    if (m_voiceCompare)
        doVoiceCompare();
    if (m_libraryShown) {
        if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
            library->cancel();
    }
}

// --- note monitor ------------------------------------------------------------------------

namespace {

// Both ends are included. The note handlers compute a table position from the note, so this test
// also keeps that position within the key entries.
bool playable(int note)
{
    return note >= MainEditorIEditorExtensions::kLowestNote && note <= MainEditorIEditorExtensions::kHighestNote;
}

} // namespace

void MainEditorIEditorExtensions::noteOnReceive(int channel, int note, int velocity)
{
    if (!playable(note))
        return;
    // In MIDI a note-on with velocity 0 stands for a note-off.
    if (velocity == 0) {
        noteOffReceive(channel, note, 0);
        return;
    }
    // m_noteTable holds the channel last heard for each part, for the voice and for each key. Keys
    // start at kFirstKeyEntry, so the lowest note uses that entry and the next one the entry after
    // it.
    const int key = kFirstKeyEntry + note - kLowestNote;
    if (m_voiceMode) {
        const int basic = read(m_params.basicReceiveChannel);
        // A basic channel of 16 accepts notes from all channels; otherwise the channels must
        // match.
        if (channel != basic && basic != 16)
            return;
        for (MixerVoicePanel* panel : voiceMixers())
            panel->updateNoteOn(true);
        m_noteTable[kVoiceNoteEntry] = channel;
        if (m_keyboard != nullptr)
            m_keyboard->receiveNoteOn(channel, note, velocity);
        m_noteTable[static_cast<std::size_t>(key)] = channel;
        return;
    }
    for (int part = 0; part < kPartCount; ++part) {
        // Several parts may listen to one channel, so the loop does not stop at the first. With
        // parts 2 and 5 both on channel 2, a note there lights both lamps, while the keyboard
        // shows it just for the selected part.
        if (read(m_params.receiveChannel, part) != channel)
            continue;
        for (MixerPartPanel* panel : partMixers())
            panel->updateNoteOn(part, true);
        m_noteTable[static_cast<std::size_t>(part)] = channel;
        if (part == m_part) {
            if (m_keyboard != nullptr)
                m_keyboard->receiveNoteOn(channel, note, velocity);
            m_noteTable[static_cast<std::size_t>(key)] = channel;
        }
    }
}

void MainEditorIEditorExtensions::noteOffReceive(int channel, int note, int velocity)
{
    // The table keeps its channels.
    if (!playable(note))
        return;
    const auto key = static_cast<std::size_t>(kFirstKeyEntry + note - kLowestNote);
    if (m_voiceMode) {
        // The lamp goes out for an off on the channel last heard, whichever note it carries.
        if (m_noteTable[kVoiceNoteEntry] == channel)
            for (MixerVoicePanel* panel : voiceMixers())
                panel->updateNoteOn(false);
    } else {
        for (int part = 0; part < kPartCount; ++part)
            if (read(m_params.receiveChannel, part) == channel)
                for (MixerPartPanel* panel : partMixers())
                    panel->updateNoteOn(part, false);
    }
    // A key is released by the channel that last pressed it. If channel 1 and then channel 3
    // played the key, an off from channel 1 leaves it down.
    if (m_noteTable[key] == channel && m_keyboard != nullptr)
        m_keyboard->receiveNoteOff(channel, note, velocity);
}

// Lists the part mixers that exist at the moment, so callers can loop without null tests and an
// empty list simply does nothing.
QList<MixerPartPanel*> MainEditorIEditorExtensions::partMixers() const
{
    QList<MixerPartPanel*> panels;
    if (m_mixerPartS != nullptr)
        panels.append(m_mixerPartS.data());
    if (m_mixerPartL != nullptr)
        panels.append(m_mixerPartL.data());
    return panels;
}

// Turns off the lamps of the current mode and the keyboard's keys; the channels in m_noteTable are
// kept.
void MainEditorIEditorExtensions::allNoteOff()
{
    if (m_voiceMode) {
        for (MixerVoicePanel* panel : voiceMixers())
            panel->updateNoteOn(false);
    } else {
        for (MixerPartPanel* panel : partMixers())
            for (int part = 0; part < kPartCount; ++part)
                panel->updateNoteOn(part, false);
    }
    if (m_keyboard != nullptr)
        m_keyboard->allNoteOff();
}

QList<MixerVoicePanel*> MainEditorIEditorExtensions::voiceMixers() const
{
    QList<MixerVoicePanel*> panels;
    if (m_mixerVoiceS != nullptr)
        panels.append(m_mixerVoiceS.data());
    if (m_mixerVoiceL != nullptr)
        panels.append(m_mixerVoiceL.data());
    return panels;
}

QList<QWidget*> MainEditorIEditorExtensions::allMixers() const
{
    QList<QWidget*> mixers;
    for (QWidget* mixer :
         std::initializer_list<QWidget*>{m_mixerPartS.data(), m_mixerPartL.data(), m_mixerVoiceS.data(),
                                         m_mixerVoiceL.data(), m_mixerInputS.data(), m_mixerInputL.data()})
        if (mixer != nullptr)
            mixers.append(mixer);
    return mixers;
}

// The mixer for the edit screen, chosen by tab first and mode second, because the input mixers
// serve both modes. The result may be null.
QWidget* MainEditorIEditorExtensions::compactMixer() const
{
    if (m_activeTab == 2)
        return m_mixerInputS.data();
    return m_voiceMode ? static_cast<QWidget*>(m_mixerVoiceS.data()) : static_cast<QWidget*>(m_mixerPartS.data());
}

// Same choice for the mixer screen. "Stretched" names the panel, which is also shown at 493 beside
// a library.
QWidget* MainEditorIEditorExtensions::stretchedMixer() const
{
    if (m_activeTab == 2)
        return m_mixerInputL.data();
    return m_voiceMode ? static_cast<QWidget*>(m_mixerVoiceL.data()) : static_cast<QWidget*>(m_mixerPartL.data());
}

// Setting marks touches the panels of the current mode; clearing goes through both kinds, so a
// mode change in between leaves no mark behind.
void MainEditorIEditorExtensions::markVoiceLibraryOpening(bool on)
{
    if (on) {
        if (m_voiceMode) {
            for (MixerVoicePanel* panel : voiceMixers())
                panel->voiceLibraryOpen(true);
        } else {
            for (MixerPartPanel* panel : partMixers())
                panel->voiceLibraryOpen(m_voiceLibraryPart, true);
        }
        return;
    }
    for (MixerPartPanel* panel : partMixers())
        panel->voiceLibraryOpen(m_voiceLibraryPart, false);
    for (MixerVoicePanel* panel : voiceMixers())
        panel->voiceLibraryOpen(false);
}
