// The main editor window's commands and their predicates: undo and redo
// with their report, the initialise and store entries of the host's Edit
// menu, element switches, mute-all and solo as undo steps, MIDI reset,
// Copy and Paste of a whole part, the two compares and the bulk-edit guard.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "addons/maineditor/tree/TreeAndInfo.h"

#include "addons/maineditor/ModeSync.h"
#include "addons/maineditor/PartPayload.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/sysex/Address.h"
#include "platform/utilities/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDataStream>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kStandAloneHost = 1;
constexpr int kPartCount = 16;
constexpr int kOnlineSynchronised = 2;
constexpr int kCurrentEditBulk = 13;
constexpr int kInfoReportMs = 3000;
constexpr int kLabelMs = 500;

// Host Edit menu positions the commands rely on.
constexpr int kMultiInitializeEntry = 6;
// These positions index the host menu's action list from 0, and QMenu::actions() counts separators
// as well, so a row added or removed in the host's Edit menu shifts every number here.
constexpr int kVoiceInitializeEntry = 7;
constexpr int kGlobalStoreEntry = 9;
constexpr int kMultiStoreEntry = 10;
constexpr int kVoiceStoreEntry = 11;
// The two compare entries are never triggered from this side. checkHostEdit only sets their check
// marks to match the window's flags.
constexpr int kMixingCompareEntry = 13;
constexpr int kVoiceCompareEntry = 14;

// Numbered parameters of the commands.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr std::int16_t kEditFlagBlock = 201;
constexpr std::int16_t kEditFlagAll = 1;
constexpr std::int16_t kEditFlagVoice = 4;
constexpr std::int16_t kSoloBlock = 20;
constexpr std::int16_t kSoloPartParam = 1;
constexpr std::int16_t kSoloSwitchParam = 2;
constexpr std::int16_t kMuteBlock = 21;
constexpr std::int16_t kMuteParam = 1;
constexpr std::int16_t kElementBlockBefore = 53; // element N (1..8) in block 53 + N
constexpr std::int16_t kElementAssignParam = 1;
constexpr std::int16_t kMultiPartVoiceBlock = 35;
constexpr std::int16_t kMultiPartParam8Block = 37;
constexpr std::int16_t kPartModeParam = 3;
constexpr std::int16_t kPortamentoTimeParam = 22;
constexpr std::int16_t kPortamentoModeParam = 23;

// The two editor values the instrument is told before a bulk of the edit
// buffer.
constexpr N4VEditorMidi::Address kEditorValueA{0x64, 0x01, 0x00};
constexpr N4VEditorMidi::Address kEditorValueB{0x64, 0x00, 0x00};

// Takes block, param, index, while UndoStep::add takes block, index, param. All three are 16-bit
// integers, so the compiler accepts swapped arguments. The flags returned by MAPI_dirtyAllFlags go
// with the write, and ePostNotify asks for the notification.
void setParam(N4VIMemAPI& memory, std::int16_t block, std::int16_t param, std::int16_t index, int value)
{
    std::int32_t error = 0;
    const std::uint32_t dirty = memory.MAPI_dirtyAllFlags(&error);
    memory.MAPI_setIndParam(block, param, index, value, dirty, IMemAPI::ePostNotify);
}

// Records of one undo step, pushed as a whole before the first write.
class UndoStep {
public:
    // The stream is built on the buffer, so m_buffer has to stay declared before m_stream. Fixing
    // the stream version keeps the record's byte layout the same whichever Qt release the program
    // runs with.
    UndoStep()
        : m_buffer(new QBuffer)
        , m_stream(m_buffer)
    {
        m_buffer->open(QIODevice::WriteOnly);
        m_stream.setVersion(QDataStream::Qt_6_4);
    }
    // After push the pointer is null and the delete does nothing. Only a step that was never
    // pushed still frees its buffer here.
    ~UndoStep() { delete m_buffer; }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    // Appends one old value to the record. Read the value before the command writes the parameter,
    // or undo would bring back the new one.
    void add(std::int16_t block, std::int16_t index, std::int16_t param, int value)
    {
        TParamInfoWriter(TParamInfo{block, index, param, value, QVariant()}, &m_stream);
    }
    // Ends the step: the buffer is closed and the pointer given up, so the destructor cannot free
    // a record that was handed on. The stream still refers to that buffer, so add must not be
    // called afterwards.
    void push(N4VIMemAPI& memory)
    {
        m_buffer->close();
        QBuffer* record = std::exchange(m_buffer, nullptr);
        if (!memory.pushUndoRecord(record, true, true) && record->size() == 0)
            delete record; // an empty record stays the caller's
    }

private:
    QBuffer* m_buffer;
    QDataStream m_stream;
};

} // namespace

// --- the bulk-edit guard -----------------------------------------------------------------

CParamBulkGuard::CParamBulkGuard(MainEditorIEditorExtensions* window, bool wait)
    : m_window(window)
    , m_memory(window != nullptr ? window->memAPI() : nullptr)
{
    // With wait set, the overlay is up before the bracket opens, so it already covers the edits
    // made inside the guard's scope.
    if (wait && m_window != nullptr)
        m_window->waitBulk(true, true);
    if (m_memory != nullptr)
        m_memory->setBulkEditBracket(true);
}

// The work is done at scope end: the bracket closes and, if the guard is armed and the instrument
// synchronised, the whole edit buffer is sent. Writes that belong to the bulk must therefore
// happen while the guard is alive, and code that needs the bracket closed must come after its
// scope.
CParamBulkGuard::~CParamBulkGuard()
{
    if (m_memory == nullptr)
        return;
    m_memory->setBulkEditBracket(false);
    const bool online = m_memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnlineSynchronised;
    // No bulk will be sent, so no bulk end will come to take the overlay down. It has to be
    // removed here.
    if (!m_armed || !online) {
        if (m_window != nullptr)
            m_window->waitBulk(false, true);
        return;
    }
    // The overlay goes with the core's bulkEnd.
    if (m_window != nullptr)
        m_window->waitBulk(true, true);
    m_memory->answerParameterRequest(kEditorValueA);
    m_memory->answerParameterRequest(kEditorValueB);
    // Cancelling comes before queueing, so that the request added next is not cancelled along with
    // earlier ones. The last call starts the transfer.
    m_memory->cancelBulk();
    m_memory->queueBulk(kCurrentEditBulk);
    m_memory->transmitNextBulkBlock();
}

// --- predicates --------------------------------------------------------------------------

bool MainEditorIEditorExtensions::isOnline() const
{
    // Only the value 2 counts as online. Any other state, like a missing memory, gives false.
    return m_memory != nullptr && read(m_params.online) == kOnlineSynchronised;
}

// Tab 1 is always required. On it voice mode is enough by itself; outside voice mode the tab's
// kind must be 1 as well.
bool MainEditorIEditorExtensions::partSelectedOnPartTab() const
{
    return m_activeTab == 1 && (m_partTabKind == 1 || m_voiceMode);
}

// MAPI_canUndoRedo answers 0 when the step is possible, hence the comparison with zero. Its
// argument picks the direction: true for undo, false for redo.
bool MainEditorIEditorExtensions::canUndo()
{
    return m_memory != nullptr && !m_libraryShown && noCompare() && m_memory->MAPI_canUndoRedo(true) == 0;
}

bool MainEditorIEditorExtensions::canRedo()
{
    return m_memory != nullptr && !m_libraryShown && noCompare() && m_memory->MAPI_canUndoRedo(false) == 0;
}

// Unlike canMultiStore, this asks neither for a synchronised instrument nor for the compares to be
// off.
bool MainEditorIEditorExtensions::canMultiInitialize() const
{
    return !m_libraryShown && !m_voiceMode;
}

bool MainEditorIEditorExtensions::canVoiceInitialize() const
{
    return !m_libraryShown && partSelectedOnPartTab();
}

bool MainEditorIEditorExtensions::hostEditRunsExtension(int position) const
{
    // The host marks each entry that runs an extension with its add-on and
    // extension number; a placeholder carries nothing.
    QMenu* edit = hostEditMenu();
    // QList::value gives null for a position past the end, so a shorter host menu makes the
    // predicate false instead of reading out of bounds. An action without data yields an empty
    // list and fails the size test.
    QAction* action = edit != nullptr ? edit->actions().value(position) : nullptr;
    return action != nullptr && action->data().toList().size() == 2;
}

bool MainEditorIEditorExtensions::canGlobalStore() const
{
    return !m_libraryShown && noCompare() && isOnline() && hostEditRunsExtension(kGlobalStoreEntry);
}

bool MainEditorIEditorExtensions::canMultiStore() const
{
    return !m_libraryShown && noCompare() && !m_voiceMode && isOnline() && hostEditRunsExtension(kMultiStoreEntry);
}

// The only one of the three store predicates that does not ask isOnline. It needs a part selected
// on the part tab instead.
bool MainEditorIEditorExtensions::canVoiceStore() const
{
    return !m_libraryShown && noCompare() && partSelectedOnPartTab() && hostEditRunsExtension(kVoiceStoreEntry);
}

bool MainEditorIEditorExtensions::canEditMode() const
{
    return !m_editScreen;
}

bool MainEditorIEditorExtensions::canMixerMode() const
{
    // The arpeggio and wave libraries keep the edit screen once they exist.
    return m_editScreen;
}

// A running compare can be left whatever else holds, even if the library has opened or the edit
// flag has gone to 0 since. The conditions below apply only to starting one.
bool MainEditorIEditorExtensions::canMultiCompare() const
{
    if (m_mixingCompare)
        return true;
    return m_memory != nullptr && m_memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagAll, 0) != 0 && !m_libraryShown &&
           !m_voiceMode;
}

bool MainEditorIEditorExtensions::canVoiceCompare() const
{
    if (m_voiceCompare)
        return true;
    // Voice mode keeps its single voice at index 0. With m_part at 5, multi mode reads the flag at
    // index 5 and voice mode the one at index 0.
    const auto part = static_cast<std::int16_t>(m_voiceMode ? 0 : m_part);
    return m_memory != nullptr && m_memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, part) != 0 &&
           !m_libraryShown && partSelectedOnPartTab();
}

// More than a query: with the library shown it also makes the library the copy area, which is why
// it is not const. Outside the library it judges whichever area was chosen last. LibraryArea has
// no case in the switch, so once the library is hidden the answer stays false until another area
// is chosen.
bool MainEditorIEditorExtensions::canCopy()
{
    if (!noCompare())
        return false;
    if (m_libraryShown) {
        // The cast gives null both when no library is open and when the open one is of another
        // kind. Only a LibraryVoice offers copying.
        auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
        if (library == nullptr)
            return false;
        m_copyArea = LibraryArea;
        return library->canCopy();
    }
    switch (m_copyArea) {
    case MixerArea:
        return !m_voiceMode && m_activeTab == 1 && m_partTabKind == 1;
    case TreeArea:
        return m_treeAndInfo != nullptr && m_treeAndInfo->canCopy();
    case PageArea:
        return m_currentPage != nullptr && m_currentPage->canCopy();
    default:
        return false;
    }
}

// Follows canCopy area by area, including the choice of the library as copy area.
bool MainEditorIEditorExtensions::canPaste()
{
    if (!noCompare())
        return false;
    if (m_libraryShown) {
        auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
        if (library == nullptr)
            return false;
        m_copyArea = LibraryArea;
        return library->canPaste();
    }
    switch (m_copyArea) {
    case MixerArea: {
        // For a whole part only the clipboard's format is looked at here. The contents are checked
        // in pastePart, so a true answer does not promise that the paste will go through.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return !m_voiceMode && m_activeTab == 1 && m_partTabKind == 1 && data != nullptr &&
               data->hasFormat(QString::fromLatin1(PartPayload::kMimeType));
    }
    case TreeArea:
        return m_treeAndInfo != nullptr && m_treeAndInfo->canPaste();
    case PageArea:
        return m_currentPage != nullptr && m_currentPage->canPaste();
    default:
        return false;
    }
}

// Takes the area from the clicked point, not from the last choice, and remembers it in m_copyArea.
// The slot behind the menu row receives no point, so doCopy depends on that memory to act on the
// clicked area.
bool MainEditorIEditorExtensions::canCopyAt(const QPoint& global)
{
    // The row a context menu offers acts on the area that was clicked.
    if (!noCompare())
        return false;
    switch (areaAt(global)) {
    case LibraryArea: {
        auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
        if (library == nullptr)
            return false;
        m_copyArea = LibraryArea;
        return library->canCopy();
    }
    case MixerArea:
        if (m_libraryShown || m_voiceMode || m_activeTab != 1 || m_partTabKind != 1)
            return false;
        m_copyArea = MixerArea;
        return true;
    case PageArea:
        if (m_libraryShown || m_currentPage == nullptr)
            return false;
        // The area is set before asking whether there is something to copy. A click on a page with
        // nothing to copy still makes the page the target of a following paste.
        m_copyArea = PageArea;
        return m_currentPage->canCopy();
    case TreeArea:
        if (m_libraryShown || m_treeAndInfo == nullptr)
            return false;
        m_copyArea = TreeArea;
        return m_treeAndInfo->canCopy();
    default:
        return false;
    }
}

bool MainEditorIEditorExtensions::canPasteAt(const QPoint& global)
{
    // The menu asked its Copy row for the same point first; that chose the
    // area for the library and the mixer.
    if (!noCompare())
        return false;
    switch (areaAt(global)) {
    case LibraryArea: {
        auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
        return library != nullptr && library->canPaste();
    }
    case MixerArea: {
        if (m_libraryShown || m_voiceMode || m_activeTab != 1 || m_partTabKind != 1)
            return false;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data != nullptr && data->hasFormat(QString::fromLatin1(PartPayload::kMimeType));
    }
    case TreeArea:
        if (m_libraryShown || m_treeAndInfo == nullptr)
            return false;
        // Set again here, so for the tree and the page a paste does not depend on the Copy row
        // having been asked first.
        m_copyArea = TreeArea;
        return m_treeAndInfo->canPaste();
    case PageArea:
        if (m_libraryShown || m_currentPage == nullptr)
            return false;
        m_copyArea = PageArea;
        return m_currentPage->canPaste();
    default:
        return false;
    }
}

// Hidden panels are passed over, so only mixers on screen are asked to take the focus. The two
// input panels may be missing; the lists must not contain null entries.
void MainEditorIEditorExtensions::focusMixerSelect()
{
    for (MixerPartPanel* panel : partMixers())
        if (panel->isVisible())
            panel->setFocusSelect();
    for (MixerVoicePanel* panel : voiceMixers())
        if (panel->isVisible())
            panel->setFocusSelect();
    if (m_mixerInputS != nullptr && m_mixerInputS->isVisible())
        m_mixerInputS->setFocusSelect();
    if (m_mixerInputL != nullptr && m_mixerInputL->isVisible())
        m_mixerInputL->setFocusSelect();
}

// --- undo and redo -----------------------------------------------------------------------

void MainEditorIEditorExtensions::doUndo()
{
    // canUndo also covers a missing memory, so the pointer needs no test of its own.
    if (canUndo())
        m_memory->MAPI_undoRedo(true);
}

void MainEditorIEditorExtensions::doRedo()
{
    if (canRedo())
        m_memory->MAPI_undoRedo(false);
}

// Changes no parameter: it builds a text from the values as they are at the call. Two addresses
// under path P, named A and B and displaying 3 and 4, give the heading, P, A, an indented 3, B and
// an indented 4, each on its own line.
void MainEditorIEditorExtensions::performUndoRedo(bool undo, QList<IMemAPI::TSingleBaseAddress> addresses)
{
    if (m_memory == nullptr)
        return;
    QString text = undo ? QStringLiteral("Undo\n") : QStringLiteral("Redo\n");
    QString lastPath;
    for (const IMemAPI::TSingleBaseAddress& at : addresses) {
        QString path;
        m_memory->MAPI_getParamPath(at.block, at.param, at.channel, path);
        // A run of one path is named once.
        if (path != lastPath) {
            text += path + QLatin1Char('\n');
            lastPath = path;
        }
        QString name;
        m_memory->MAPI_getParamName(at.block, at.param, at.channel, name, nullptr);
        if (!name.isEmpty())
            text += name + QLatin1Char('\n');
        const int value = m_memory->MAPI_getIndParam(at.block, at.param, at.channel);
        QString shown;
        m_memory->MAPI_getDisplayStringForValue(at.channel, 0, &shown, nullptr, value, 0, at.block, at.param);
        text += QStringLiteral("  ") + shown + QLatin1Char('\n');
    }
    // The report stands for a while, then the panel shows what it showed.
    killTimerId(m_infoTimer);
    showInfoText(text);
    // The previous timer has been stopped first. A second report 2 seconds after the first thus
    // stays its full 3000 ms, instead of being cleared by the old timer after 1000.
    m_infoTimer = startTimer(kInfoReportMs);
}

// --- host Edit menu entries --------------------------------------------------------------

void MainEditorIEditorExtensions::triggerHostEdit(int position)
{
    // The host lays out its Edit menu; a missing menu or entry does nothing.
    if (QMenu* edit = hostEditMenu()) {
        if (QAction* action = edit->actions().value(position))
            action->trigger();
    }
}

void MainEditorIEditorExtensions::checkHostEdit(int position, bool checked)
{
    if (QMenu* edit = hostEditMenu()) {
        if (QAction* action = edit->actions().value(position)) {
            // An action that is not checkable shows no mark, so this comes before setChecked.
            // Setting the mark emits toggled but not triggered, so a command connected to
            // triggered does not run again.
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
}

// The initialising itself belongs to the host's entry. This slot and the four after it only test
// their predicate and trigger that entry.
void MainEditorIEditorExtensions::doMultiInitialize()
{
    if (canMultiInitialize())
        triggerHostEdit(kMultiInitializeEntry);
}

void MainEditorIEditorExtensions::doVoiceInitialize()
{
    if (canVoiceInitialize())
        triggerHostEdit(kVoiceInitializeEntry);
}

void MainEditorIEditorExtensions::doGlobalStore()
{
    if (canGlobalStore())
        triggerHostEdit(kGlobalStoreEntry);
}

void MainEditorIEditorExtensions::doMultiStore()
{
    if (canMultiStore())
        triggerHostEdit(kMultiStoreEntry);
}

void MainEditorIEditorExtensions::doVoiceStore()
{
    if (canVoiceStore())
        triggerHostEdit(kVoiceStoreEntry);
}

// --- drum keys, elements -----------------------------------------------------------------

void MainEditorIEditorExtensions::doDrumInitializekey()
{
    if (m_keyboard != nullptr)
        m_keyboard->initializeDrumKey(false);
}

void MainEditorIEditorExtensions::doDrumInitializeKeyWithWav()
{
    if (m_keyboard != nullptr)
        m_keyboard->initializeDrumKey(true);
}

bool MainEditorIEditorExtensions::canDrumInitialize(QPoint global)
{
    if (!noCompare() || m_keyboard == nullptr)
        return false;
    return m_keyboard->canDrumInitialize(global);
}

// Expects element 1 to 8, which selects blocks 54 to 61; element 3 gives 53 + 3 = 56. The range is
// not checked, so callers must keep to it. Any non-zero value counts as on and becomes 0. Nothing
// happens for a drum voice, during a compare or when the selection kind is not 1.
void MainEditorIEditorExtensions::toggleElement(int element)
{
    if (m_memory == nullptr || !noCompare() || m_drumVoice || m_selectionKind != 1)
        return;
    const auto index = static_cast<std::int16_t>(m_voiceMode ? 0 : m_part);
    const auto block = static_cast<std::int16_t>(kElementBlockBefore + element);
    const int value = m_memory->MAPI_getIndParam(block, kElementAssignParam, index);
    setParam(*m_memory, block, kElementAssignParam, index, value == 0 ? 1 : 0);
}

void MainEditorIEditorExtensions::element1OnOff()
{
    toggleElement(1);
}
void MainEditorIEditorExtensions::element2OnOff()
{
    toggleElement(2);
}
void MainEditorIEditorExtensions::element3OnOff()
{
    toggleElement(3);
}
void MainEditorIEditorExtensions::element4OnOff()
{
    toggleElement(4);
}
void MainEditorIEditorExtensions::element5OnOff()
{
    toggleElement(5);
}
void MainEditorIEditorExtensions::element6OnOff()
{
    toggleElement(6);
}
void MainEditorIEditorExtensions::element7OnOff()
{
    toggleElement(7);
}
void MainEditorIEditorExtensions::element8OnOff()
{
    toggleElement(8);
}

// --- mute, solo, MIDI reset --------------------------------------------------------------

void MainEditorIEditorExtensions::muteAll()
{
    if (m_memory == nullptr)
        return;
    // All sixteen mutes and the solo switch are recorded before anything is written, so the one
    // step covers both outcomes below.
    UndoStep step;
    bool noneMuted = true;
    for (int part = 0; part < kPartCount; ++part) {
        const auto index = static_cast<std::int16_t>(part);
        const int value = m_memory->MAPI_getIndParam(kMuteBlock, kMuteParam, index);
        step.add(kMuteBlock, index, kMuteParam, value);
        noneMuted = noneMuted && value < 1;
    }
    const int solo = m_memory->MAPI_getIndParam(kSoloBlock, kSoloSwitchParam, 0);
    step.add(kSoloBlock, 0, kSoloSwitchParam, solo);
    step.push(*m_memory);

    // With solo on, the command only switches solo off. The mutes keep their values, and it takes
    // another call to change them.
    if (solo >= 1) {
        setParam(*m_memory, kSoloBlock, kSoloSwitchParam, 0, 0);
        return;
    }
    // All parts get the same value. If parts 3 and 7 are muted, noneMuted is false and all sixteen
    // are written 0; the next call finds none muted and writes 1 to all.
    for (int part = 0; part < kPartCount; ++part)
        setParam(*m_memory, kMuteBlock, kMuteParam, static_cast<std::int16_t>(part), noneMuted ? 1 : 0);
}

// One part number and one switch hold the solo state for the whole mix, so choosing another part
// replaces the former one. Switching off stores the part too: part 4 with on false leaves part 4
// and switch 0. A part outside 0..15 is ignored.
void MainEditorIEditorExtensions::soloChange(int part, bool on)
{
    if (m_memory == nullptr || part < 0 || part >= kPartCount)
        return;
    UndoStep step;
    step.add(kSoloBlock, 0, kSoloPartParam, m_memory->MAPI_getIndParam(kSoloBlock, kSoloPartParam, 0));
    step.add(kSoloBlock, 0, kSoloSwitchParam, m_memory->MAPI_getIndParam(kSoloBlock, kSoloSwitchParam, 0));
    step.push(*m_memory);
    // Updates are held across the two writes, because between them the new part number stands
    // beside the old switch value. They must be enabled again on every way out.
    m_memory->MAPI_setUpdatesEnabled(false);
    setParam(*m_memory, kSoloBlock, kSoloPartParam, 0, part);
    setParam(*m_memory, kSoloBlock, kSoloSwitchParam, 0, on ? 1 : 0);
    m_memory->MAPI_setUpdatesEnabled(true);
}

void MainEditorIEditorExtensions::doMIDIReset()
{
    if (m_memory == nullptr || m_memory->hostKind() != kStandAloneHost)
        return;
    // Voice mode sounds on channel 0 alone; otherwise all sixteen channels are silenced one by
    // one.
    if (m_voiceMode) {
        m_memory->sendAllSoundOff(0);
        return;
    }
    for (int channel = 0; channel < kPartCount; ++channel)
        m_memory->sendAllSoundOff(channel);
}

// --- copy and paste ----------------------------------------------------------------------

void MainEditorIEditorExtensions::showCopyFeedback()
{
    const int width = m_editScreen ? 286 : (m_libraryShown ? 489 : 801);
    QPixmap frame(width, 22);
    frame.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the label; a pixmap
        // should not be used elsewhere while it is being painted on.
        QPainter painter(&frame);
        painter.setPen(NS_Utilities::createConversionColor(QColor(Qt::white), colorHue()));
        // A one-pixel outline covers one pixel more than the size given. At width 801 it runs over
        // columns 0 to 799 and so stays inside the pixmap.
        painter.drawRect(0, 0, width - 2, frame.height() - 2);
    }
    m_messageLabel->setPixmap(frame);
    // Strips lie 27 pixels apart: part 0 puts the frame at y 96, part 5 at 96 + 135 = 231.
    m_messageLabel->setGeometry(2, 96 + 27 * m_part, width, frame.height());
    m_messageLabel->lower();
    m_messageLabel->show();
    m_messageLabel->raise();
    // Paints at once. A mere update would wait for the event loop, which gets no turn until the
    // copy or paste after this call is finished.
    m_messageLabel->repaint();
}

// Relies on doCopy having checked the memory, the mode and the tab. The portamento and part mode
// values are read one by one and travel in the payload beside the data blocks.
void MainEditorIEditorExtensions::copyPart()
{
    showCopyFeedback();
    PartPayload payload;
    const auto part = static_cast<std::int16_t>(m_part);
    m_memory->getMultiPartData(&payload.multiPart, m_part);
    payload.portamentoMode = m_memory->MAPI_getIndParam(kMultiPartParam8Block, kPortamentoModeParam, part);
    payload.portamentoTime = m_memory->MAPI_getIndParam(kMultiPartParam8Block, kPortamentoTimeParam, part);
    payload.partMode = m_memory->MAPI_getIndParam(kMultiPartParam8Block, kPartModeParam, part);
    m_memory->getArpeggioPartData(&payload.arpeggio, m_part);
    m_memory->getArpeggioPartFlagData(&payload.arpeggioFlags, m_part);
    m_memory->getPartVoiceData(&payload.voice, m_part);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(PartPayload::kMimeType), payload.serialize());
    // The clipboard takes ownership of the data object, so it must not be deleted here. The menus
    // are refreshed afterwards because the paste predicates read the clipboard.
    QApplication::clipboard()->setMimeData(data);
    updateMenuEnable(false);
    killTimerId(m_labelTimer);
    m_labelTimer = startTimer(kLabelMs);
}

void MainEditorIEditorExtensions::pastePart()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString format = QString::fromLatin1(PartPayload::kMimeType);
    if (data == nullptr || !data->hasFormat(format))
        return;

    // The whole payload is checked before anything changes: a bad one
    // leaves the part and the undo history as they are.
    QString error;
    std::optional<PartPayload> payload = PartPayload::parse(data->data(format), &error);
    const int part = m_part;
    const auto index = static_cast<std::int16_t>(part);
    if (payload) {
        QByteArray current;
        // Reads the part's present item with the given getter and compares only its size with the
        // clipboard's. A getter that fails counts as a mismatch.
        const auto sameSize = [&](std::int32_t (N4VIMemAPI::*get)(QByteArray*, int), const QByteArray& item) {
            current.clear();
            return (m_memory->*get)(&current, part) == 0 && current.size() == item.size();
        };
        // Both limits are inclusive and are asked for this very part.
        const auto inRange = [&](std::int16_t param, int value) {
            return value >= m_memory->MAPI_getIndParamMin(kMultiPartParam8Block, param, index, nullptr) &&
                   value <= m_memory->MAPI_getIndParamMax(kMultiPartParam8Block, param, index, nullptr);
        };
        // An empty voice item is allowed and skips its size test. The other three items must match
        // in size.
        if (!sameSize(&N4VIMemAPI::getMultiPartData, payload->multiPart) ||
            !sameSize(&N4VIMemAPI::getArpeggioPartData, payload->arpeggio) ||
            !sameSize(&N4VIMemAPI::getArpeggioPartFlagData, payload->arpeggioFlags) ||
            (!payload->voice.isEmpty() && !sameSize(&N4VIMemAPI::getPartVoiceData, payload->voice)))
            error = QCoreApplication::translate("PartPayload", "The clipboard's part data is not of this editor.");
        else if (!inRange(kPortamentoModeParam, payload->portamentoMode) ||
                 !inRange(kPortamentoTimeParam, payload->portamentoTime) || !inRange(kPartModeParam, payload->partMode))
            error = QCoreApplication::translate("PartPayload", "The clipboard's part data holds a value out of range.");
        // The error text doubles as the verdict: any text discards the payload, so a successful
        // parse has to leave it empty.
        if (!error.isEmpty())
            payload.reset();
    }
    if (!payload) {
        showInfoMessage(error);
        return;
    }

    showCopyFeedback();
    {
        // The guard's scope is kept to the writes, so the bracket is closed before the compare
        // baseline is taken further down.
        CParamBulkGuard guard(this, false);
        m_memory->setMultiPartData(payload->multiPart, part);
        // Bank and program are read back from the part data just written, so the voice selected is
        // the pasted part's. Reading them before setMultiPartData would select the old voice
        // again.
        const int msb = m_memory->MAPI_getIndParam(kMultiPartVoiceBlock, 1, index);
        const int lsb = m_memory->MAPI_getIndParam(kMultiPartVoiceBlock, 2, index);
        const int program = m_memory->MAPI_getIndParam(kMultiPartVoiceBlock, 3, index);
        m_memory->selectPartVoice(part, msb, lsb, program, true, false);
        setParam(*m_memory, kMultiPartParam8Block, kPortamentoModeParam, index, payload->portamentoMode);
        setParam(*m_memory, kMultiPartParam8Block, kPortamentoTimeParam, index, payload->portamentoTime);
        setParam(*m_memory, kMultiPartParam8Block, kPartModeParam, index, payload->partMode);
        m_memory->setArpeggioPartData(payload->arpeggio, part);
        m_memory->setArpeggioPartFlagData(payload->arpeggioFlags, part);
        setParam(*m_memory, kEditFlagBlock, kEditFlagVoice, index, 0);
        // Without voice data in the payload, the part keeps the voice that selectPartVoice has
        // just set.
        if (!payload->voice.isEmpty())
            m_memory->setPartVoiceData(payload->voice, part);
    }
    killTimerId(m_labelTimer);
    m_labelTimer = startTimer(kLabelMs);
    // Taken after all writes, so a later compare measures edits against the pasted state and not
    // against the part as it was before.
    m_memory->capturePartCompareBaseline(part);
    // The paste cannot be undone. Older steps go as well, since their records hold values from
    // before it. The menu refresh follows, so that its undo and redo rows see the emptied history.
    m_memory->MAPI_clearUndoRedo();
    updateMenuEnable(false);
}

// canCopy runs first because it may move the copy area to the library. After that the shown
// library takes precedence over the tree, the page and the mixer.
void MainEditorIEditorExtensions::doCopy()
{
    if (!canCopy())
        return;
    if (auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data()); library != nullptr && m_libraryShown) {
        library->doCopy();
        return;
    }
    if (m_copyArea == TreeArea && m_treeAndInfo != nullptr) {
        m_treeAndInfo->copy();
        return;
    }
    if (m_copyArea == PageArea && m_currentPage != nullptr) {
        m_currentPage->copy();
        return;
    }
    // canCopy does not test the memory for the mixer area, and copyPart uses it unchecked, so the
    // test belongs here.
    if (m_copyArea == MixerArea && m_memory != nullptr && !m_voiceMode && m_activeTab == 1 && m_partTabKind == 1)
        copyPart();
}

void MainEditorIEditorExtensions::doPaste()
{
    if (!canPaste())
        return;
    if (auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data()); library != nullptr && m_libraryShown) {
        library->doPaste();
        return;
    }
    if (m_copyArea == TreeArea && m_treeAndInfo != nullptr) {
        m_treeAndInfo->paste();
        return;
    }
    if (m_copyArea == PageArea && m_currentPage != nullptr) {
        m_currentPage->paste();
        return;
    }
    if (m_copyArea == MixerArea && m_memory != nullptr && !m_libraryShown && !m_voiceMode && m_activeTab == 1 &&
        m_partTabKind == 1)
        pastePart();
}

// --- compares ----------------------------------------------------------------------------

void MainEditorIEditorExtensions::doMultiCompare()
{
    // Nothing is switched while the left mouse button is down, so values are not exchanged in the
    // middle of a drag.
    if (m_memory != nullptr && canMultiCompare() && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        // The two compares exclude each other. The mixing flag is still false at this point, so
        // doVoiceCompare does not call back into this method, and its own guard has finished
        // before the one below is made.
        if (m_voiceCompare)
            doVoiceCompare();
        QWidget* hostWidget = nullptr;
        if (m_host == nullptr || m_host->hostWidget(&hostWidget) != 0)
            hostWidget = nullptr;
        // The flag turns before the panels, the memory and the menus are told, because each of
        // them is given the new state.
        m_mixingCompare = !m_mixingCompare;
        m_compareKind = 0;
        CParamBulkGuard guard(this, true);
        // The host's painting is held so that panels and values change in one repaint. A return
        // added between here and the matching call would leave the host window frozen.
        if (hostWidget != nullptr)
            hostWidget->setUpdatesEnabled(false);
        panelsCompareMode(m_mixingCompare);
        m_memory->multiCompare(m_mixingCompare);
        setInfoHideMessage(m_mixingCompare ? tr("Mixing Compare") : QString());
        updateMenuEnable(true);
        if (hostWidget != nullptr)
            hostWidget->setUpdatesEnabled(true);
        setFocus(Qt::OtherFocusReason);
    }
    // Runs even when the compare was refused: triggering a checkable action has already flipped
    // its mark, and this puts it back in line with the flag.
    checkHostEdit(kMixingCompareEntry, m_mixingCompare);
}

void MainEditorIEditorExtensions::doVoiceCompare()
{
    if (m_memory != nullptr && canVoiceCompare() && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        if (m_mixingCompare)
            doMultiCompare();
        QWidget* hostWidget = nullptr;
        if (m_host == nullptr || m_host->hostWidget(&hostWidget) != 0)
            hostWidget = nullptr;
        m_voiceCompare = !m_voiceCompare;
        m_compareKind = 1;
        // The part is stored only on the way in. If a compare starts on part 3 and part 5 is
        // selected meanwhile, ending it still passes 3 to the memory.
        if (m_voiceCompare)
            m_comparePart = m_voiceMode ? 0 : m_part;
        CParamBulkGuard guard(this, true);
        if (hostWidget != nullptr)
            hostWidget->setUpdatesEnabled(false);
        panelsCompareMode(m_voiceCompare, true);
        m_memory->voiceCompare(static_cast<std::uint32_t>(m_comparePart), m_voiceCompare);
        setInfoHideMessage(m_voiceCompare ? tr("Voice Compare") : QString());
        updateMenuEnable(true);
        if (hostWidget != nullptr)
            hostWidget->setUpdatesEnabled(true);
        setFocus(Qt::OtherFocusReason);
    }
    checkHostEdit(kVoiceCompareEntry, m_voiceCompare);
}

// Ends a voice compare without the tests of doVoiceCompare, so it also works while a mouse button
// is down. It uses no bulk guard and calls dropVoiceCompare instead of voiceCompare. The order of
// the remaining steps is the same, and the host's check mark is cleared at the end.
void MainEditorIEditorExtensions::abortVoiceCompare()
{
    if (m_memory == nullptr || !m_voiceCompare)
        return;
    m_voiceCompare = false;
    QWidget* hostWidget = nullptr;
    if (m_host == nullptr || m_host->hostWidget(&hostWidget) != 0)
        hostWidget = nullptr;
    if (hostWidget != nullptr)
        hostWidget->setUpdatesEnabled(false);
    panelsCompareMode(false, true);
    m_memory->dropVoiceCompare(m_comparePart);
    setInfoHideMessage(QString());
    updateMenuEnable(true);
    if (hostWidget != nullptr)
        hostWidget->setUpdatesEnabled(true);
    setFocus(Qt::OtherFocusReason);
    checkHostEdit(kVoiceCompareEntry, false);
}

// The voice argument decides which of its two compare modes a mixer panel enters. The mode sync,
// the tree and the keyboard make no such distinction and get only on or off.
void MainEditorIEditorExtensions::panelsCompareMode(bool on, bool voice)
{
    if (m_modeSync != nullptr)
        m_modeSync->compareMode(on);
    for (MixerPartPanel* panel : partMixers()) {
        if (voice)
            panel->voiceCompareMode(on);
        else
            panel->multiCompareMode(on);
    }
    // The input panels take part in the mixing compare only; a voice compare leaves them as they
    // are.
    if (!voice) {
        if (m_mixerInputS != nullptr)
            m_mixerInputS->multiCompareMode(on);
        if (m_mixerInputL != nullptr)
            m_mixerInputL->multiCompareMode(on);
    }
    for (MixerVoicePanel* panel : voiceMixers()) {
        if (voice)
            panel->voiceCompareMode(on);
        else
            panel->multiCompareMode(on);
    }
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->compareMode(on);
    if (m_keyboard != nullptr)
        m_keyboard->compareMode(on);
}

// Both commands are toggles, so each flag is tested first; calling one without its compare running
// could start it.
void MainEditorIEditorExtensions::cancelCompare()
{
    if (m_mixingCompare)
        doMultiCompare();
    if (m_voiceCompare)
        doVoiceCompare();
}
