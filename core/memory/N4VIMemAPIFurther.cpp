// The memory's further operations: the undo stacks' emptying and query, the
// inside-value hook, the colour preference, a part imported from a document
// file, the re-initialisation, the wait for an idle transfer, the other
// mode's saved blocks, the note callbacks and leaving compare and audition.

#include "core/memory/N4VIMemAPI.h"

#include "content/ContentTypes.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/DocumentFiles.h"
#include "core/memory/FacadeCall.h"
#include "core/memory/InsideValues.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "platform/utilities/Utilities.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace {

using namespace N4VMemory::Inside;

constexpr int kColorHuePreference = 568;

// The project kinds of the part import: an editor document, anything else.
constexpr int kEditorDocumentKind = 1;
constexpr int kOtherFileKind = 0;

// Gives null both for no assistant and for one of another type, so each caller tests the result.
N4VAssistant* bridgeOf(ModelServiceAssistant* assistant)
{
    return dynamic_cast<N4VAssistant*>(assistant);
}

} // namespace

// --- undo ------------------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_clearUndoRedo()
{
    bool changed = false;
    {
        QMutexLocker lock(&memoryMutex());
        for (QList<QBuffer*>& stack : m_undoStacks) {
            // The stacks hold plain pointers, so the buffers are deleted first; clear() alone
            // would leak them.
            qDeleteAll(stack);
            stack.clear();
        }
        // Has to be read before the two flags are reset. The facade is told only if one of them
        // was on, and only after the mutex is released.
        changed = m_undoAvailable || m_redoAvailable;
        m_undoAvailable = false;
        m_redoAvailable = false;
    }
    if (changed)
        N4VMemory::callFacade(MAPI_qself(), "updateUndoRedoStatus");
    return 0;
}

// The result is a status, not a truth value: 0 means there is something to undo or redo, E_FAIL
// means the stack is empty.
std::int32_t N4VIMemAPI::MAPI_canUndoRedo(bool undo)
{
    QMutexLocker lock(&memoryMutex());
    return m_undoStacks[undo ? 0 : 1].isEmpty() ? E_FAIL : 0;
}

// --- inside values and preferences ----------------------------------------------

void N4VIMemAPI::updateInside(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    // Restoring a saved state does not count as an edit for the host.
    if (block == kEditFlagBlock && param == kEditFlagVst && channel == 0 && m_restoringState)
        return;
    // The base handles the update first, so the host is told only after it. The report is dropped
    // there when the change comes from the host's own write.
    ModelServiceIMemAPI::updateInside(block, param, channel);
    reportHostParameterChange(block, param, channel);
}

std::int32_t N4VIMemAPI::applyColorHuePreference()
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return E_FAIL;
    // The flags are read once, so both parameters are written with the same set.
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    MAPI_setIndParam(kEditorStateBlock, kColorHueParam, 0, prefs->value(kColorHuePreference).toInt(), dirty,
                     IMemAPI::ePostNotify);
    MAPI_setIndParam(kEditorStateBlock, kColorHueHandleParam, 0, prefs->value(kColorHuePreference).toInt(), dirty,
                     IMemAPI::ePostNotify);
    return 0;
}

// --- documents ----------------------------------------------------------------------

std::int32_t N4VIMemAPI::importPartFromDocument(QString path, int contentNumber, QByteArray* out)
{
    // Without a bridge the result is 0 and out stays as it was.
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return 0;
    QByteArray bytes;
    if (!N4VMemory::readDocumentFile(path, bytes))
        return E_FAIL;
    const int kind = N4VMemory::isEditorDocumentPath(path) ? kEditorDocumentKind : kOtherFileKind;
    // The part is collected in a local, so a failed import leaves the caller's bytes unchanged.
    QByteArray part;
    if (!bridge->importPart(kind, bytes, static_cast<std::uint32_t>(contentNumber), part))
        return E_FAIL;
    if (out != nullptr)
        *out = part;
    return 0;
}

std::int32_t N4VIMemAPI::reinitialize()
{
    // A running transfer would go on writing into the new edit.
    if (!m_bulkIdle.load())
        cancelBulk();
    // The flag stays up for the whole rebuild and is lowered on the failing exit as well as at the
    // end.
    m_reinitializing = true;
    if (!restoreUserTemplates() || !initializeModeData()) {
        m_reinitializing = false;
        return E_FAIL;
    }
    resetControllerAssignments();
    resetParameter(1, 1, 0);
    clearSavedModeStates();
    if (auto* document = dynamic_cast<NS_Utilities::TDocuSaveLoad*>(MAPI_qself()))
        document->DSL_eraseCurrentDocument(0);
    // Comes after the resets, so records left by the steps above are dropped together with the
    // older ones.
    MAPI_clearUndoRedo();
    m_reinitializing = false;
    return 0;
}

// --- transfers ------------------------------------------------------------------------

bool N4VIMemAPI::waitUntilBulkIdle()
{
    // An idle transfer answers at once, without reading the clock or handling events.
    if (m_bulkIdle.load())
        return true;
    const std::int64_t start = m_timing.nowMs();
    while (!m_bulkIdle.load()) {
        // The limit is tested before each pause, so the wait can run over it by about one step
        // plus the time spent on events. With a limit of 100 ms, a check at exactly 100 goes on
        // and one at 101 gives up.
        if (m_timing.nowMs() - start > m_timing.bulkIdleLimitMs)
            return false;
        NS_Utilities::milisecondDelay(m_timing.bulkIdleStepMs);
        // On the GUI thread a plain wait would hold up the events queued for that thread, so they
        // are handled between the pauses. User input is left out, so no click or key can start
        // something new in the middle of the wait.
        if (QCoreApplication::instance() != nullptr &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

// --- the other mode's saved state --------------------------------------------------------

std::int32_t N4VIMemAPI::setOtherModeMultiData(const QByteArray& bytes)
{
    {
        // The block goes to the mode that is not active: in voice mode to the saved multi mode,
        // otherwise to the saved voice mode.
        QMutexLocker lock(&memoryMutex());
        (m_voiceMode ? m_savedMultiMode.multi : m_savedVoiceMode.multi) = bytes;
    }
    // The check runs again after each block, so the blocks may come in any order; the saved state
    // counts as complete once the last fitting one is in.
    validateSavedModeState();
    return 0;
}

std::int32_t N4VIMemAPI::setOtherModeArpeggioData(const QByteArray& bytes)
{
    {
        QMutexLocker lock(&memoryMutex());
        (m_voiceMode ? m_savedMultiMode.arpeggio : m_savedVoiceMode.arpeggio) = bytes;
    }
    validateSavedModeState();
    return 0;
}

std::int32_t N4VIMemAPI::setOtherModePartVoiceData(const QByteArray& bytes, int part)
{
    {
        QMutexLocker lock(&memoryMutex());
        // A saved multi mode has one voice for each part, a saved voice mode just one, taken as
        // part 0. Other part numbers are ignored and the result is still 0.
        if (m_voiceMode) {
            if (part >= 0 && part < N4VMemory::kParts)
                m_savedMultiMode.partVoices[part] = bytes;
        } else if (part == 0) {
            m_savedVoiceMode.voice = bytes;
        }
    }
    validateSavedModeState();
    return 0;
}

void N4VIMemAPI::clearSavedModeStates()
{
    QMutexLocker lock(&memoryMutex());
    m_savedMultiMode = N4VMemory::SavedMultiModeState{};
    m_savedVoiceMode = N4VMemory::SavedVoiceModeState{};
}

// Decides whether the inactive mode's saved state is complete, by comparing block sizes only; the
// contents are not looked at. Without a bridge there are no sizes to compare with and the flag
// keeps its value.
void N4VIMemAPI::validateSavedModeState()
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return;
    // The sizes are fetched before the mutex is taken, so the bridge is not called with it held.
    const int multiSize = bridge->multiModelSize();
    const int arpeggioSize = bridge->arpeggioModelSize();
    const int voiceSize = bridge->voiceModelSize();
    QMutexLocker lock(&memoryMutex());
    if (m_voiceMode) {
        bool valid = m_savedMultiMode.multi.size() == multiSize && m_savedMultiMode.arpeggio.size() == arpeggioSize;
        // One voice of the wrong size is enough to make the whole multi state invalid, even if all
        // the other blocks fit.
        for (const QByteArray& voice : m_savedMultiMode.partVoices)
            valid = valid && voice.size() == voiceSize;
        m_savedMultiMode.saved = valid;
    } else {
        m_savedVoiceMode.saved = m_savedVoiceMode.multi.size() == multiSize &&
                                 m_savedVoiceMode.arpeggio.size() == arpeggioSize &&
                                 m_savedVoiceMode.voice.size() == voiceSize;
    }
}

// --- notes --------------------------------------------------------------------------------

std::int32_t N4VIMemAPI::setNoteOnCallback(N4VMemory::NoteCallback callback, QObject* receiver)
{
    // A null argument is refused and leaves the present pair in place; removing it is the work of
    // clearNoteOnCallback.
    if (callback == nullptr || receiver == nullptr)
        return E_FAIL;
    // Callback and receiver change under one lock, so a note arriving meanwhile never meets the
    // new callback with the old receiver.
    const std::lock_guard lock(m_noteLock);
    m_noteOnCallback = callback;
    m_noteOnReceiver = receiver;
    return 0;
}

std::int32_t N4VIMemAPI::setNoteOffCallback(N4VMemory::NoteCallback callback, QObject* receiver)
{
    if (callback == nullptr || receiver == nullptr)
        return E_FAIL;
    const std::lock_guard lock(m_noteLock);
    m_noteOffCallback = callback;
    m_noteOffReceiver = receiver;
    return 0;
}

std::int32_t N4VIMemAPI::clearNoteOnCallback()
{
    const std::lock_guard lock(m_noteLock);
    m_noteOnCallback = nullptr;
    m_noteOnReceiver = nullptr;
    return 0;
}

std::int32_t N4VIMemAPI::clearNoteOffCallback()
{
    const std::lock_guard lock(m_noteLock);
    m_noteOffCallback = nullptr;
    m_noteOffReceiver = nullptr;
    return 0;
}

void N4VIMemAPI::dispatchNoteOn(int channel, int note, int velocity)
{
    if (m_noteOutputSuppressed.load())
        return;
    // The lock is held through the callback. A clearNoteOnCallback from another thread therefore
    // waits for a running call, and once it has returned the old callback is no longer called.
    const std::lock_guard lock(m_noteLock);
    if (m_noteOnCallback != nullptr && !m_noteOnReceiver.isNull())
        m_noteOnCallback(m_noteOnReceiver.data(), channel, note, velocity);
}

void N4VIMemAPI::dispatchNoteOff(int channel, int note, int velocity)
{
    if (m_noteOutputSuppressed.load())
        return;
    // As for note on, the lock covers the call itself, so the pair cannot be exchanged or cleared
    // by another thread while it is in use.
    const std::lock_guard lock(m_noteLock);
    if (m_noteOffCallback != nullptr && !m_noteOffReceiver.isNull())
        m_noteOffCallback(m_noteOffReceiver.data(), channel, note, velocity);
}

// --- compare and audition -----------------------------------------------------------------

std::int32_t N4VIMemAPI::leaveCompareAndAudition()
{
    // In any other online state nothing is touched, the two flags included, and the result is
    // still 0.
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return 0;
    MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kOnlineResync, MAPI_dirtyAllFlags(nullptr),
                     IMemAPI::ePostNotify);
    // The receive thread leaves compare for a mode the instrument switched
    // to while the window may leave it for its own switch: the flags are the
    // memory's, written under its mutex; the facade hears of it without it.
    {
        QMutexLocker lock(&memoryMutex());
        m_selfCompare = false;
        m_selfAudition = false;
    }
    QObject* facade = MAPI_qself();
    N4VMemory::callFacade(facade, "selfCompare", Q_ARG(bool, false));
    N4VMemory::callFacade(facade, "selfAudition", Q_ARG(bool, false));
    return 0;
}
