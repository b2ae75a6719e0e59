// Compare: the baselines the edit is compared against, switching the multi
// or a part's voice between the edit and its baseline, and the signals that
// tell the windows to leave compare or the library.

#include "core/memory/N4VIMemAPI.h"

#include "core/memory/InsideValues.h"
#include "core/memory/N4VQObject.h"

#include <QMutexLocker>

namespace {

using namespace N4VMemory::Inside;

constexpr std::int16_t kModeParam = 1; // kEditorState/kMode
constexpr std::uint32_t kAnySender = 0xFFFFFFFFu;

// Guards the indexing of the per-part arrays, which has no check of its own. A part of -1 or of
// kParts is refused, while 0 to kParts - 1 pass.
bool validPart(int part)
{
    return part >= 0 && part < N4VMemory::kParts;
}

// Observer updates off for a scope; on again when it ends, also when a step
// failed half-way, so that the widgets go on hearing of changes.
class UpdatesOff {
public:
    // Keeps the pointer without owning it, so the memory has to outlive the scope.
    explicit UpdatesOff(ModelServiceIMemAPI* memory)
        : m_memory(memory)
    {
        m_memory->MAPI_setUpdatesEnabled(false);
    }
    // Turns updates on whatever they were before the scope, so these scopes must not be nested:
    // the inner one would end the quiet of the outer one.
    ~UpdatesOff() { m_memory->MAPI_setUpdatesEnabled(true); }
    // A copy would have a destructor of its own and turn updates on too early.
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    ModelServiceIMemAPI* m_memory;
};

} // namespace

// --- baselines ---------------------------------------------------------------------------

std::int32_t N4VIMemAPI::captureCompareBaselines()
{
    // Held over the whole capture so that all blocks come from one state. getMultiData and the
    // other readers lock the same mutex again, so it has to be a recursive one.
    QMutexLocker lock(&memoryMutex());
    if (!m_voiceMode) {
        // The blocks are read straight into the members. If the voice of part 1 cannot be read,
        // the multi, the arpeggio and the voice of part 0 are already replaced while later
        // baselines keep their old bytes.
        if (getMultiData(&m_compareMulti) != 0 || getArpeggioData(&m_compareArpeggio) != 0)
            return E_FAIL;
        for (int part = 0; part < N4VMemory::kParts; ++part)
            if (getPartVoiceData(&m_compareVoices[part], part) != 0)
                return E_FAIL;
        if (capturePartCompareBaseline(0) != 0)
            return E_FAIL;
        // The voice mode is not shown here, so its baselines come from its saved edit. Without one
        // they become empty instead of keeping bytes of an earlier capture, and setPartVoiceData
        // and its siblings refuse an empty block.
        const bool saved = m_savedVoiceMode.saved;
        m_compare.voiceBaseline = saved ? m_savedVoiceMode.voice : QByteArray();
        m_compare.voiceBaselineMulti = saved ? m_savedVoiceMode.multi : QByteArray();
        m_compare.voiceBaselineArpeggio = saved ? m_savedVoiceMode.arpeggio : QByteArray();
        return 0;
    }
    // The mirror case: in voice mode the model holds the voice mode's edit, so the multi's
    // baselines can only come from the saved multi mode, or are emptied.
    const bool saved = m_savedMultiMode.saved;
    m_compareMulti = saved ? m_savedMultiMode.multi : QByteArray();
    m_compareArpeggio = saved ? m_savedMultiMode.arpeggio : QByteArray();
    for (int part = 0; part < N4VMemory::kParts; ++part)
        m_compareVoices[part] = saved ? m_savedMultiMode.partVoices[part] : QByteArray();
    for (int part = 0; part < N4VMemory::kParts; ++part) {
        if (capturePartCompareBaseline(part) != 0)
            return E_FAIL;
        m_compare.partBaselines[part] = saved ? m_savedMultiMode.partVoices[part] : QByteArray();
    }
    return 0;
}

std::int32_t N4VIMemAPI::capturePartCompareBaseline(int part)
{
    if (!validPart(part))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    if (!m_voiceMode)
        return getPartVoiceData(&m_compare.partBaselines[part], part);
    // Voice mode has a single voice, held as part 0. Another valid part is accepted with nothing
    // to do, not treated as an error.
    if (part != 0)
        return 0;
    // A voice in voice mode is compared together with its multi and arpeggio, so the three are
    // captured as one set.
    if (getPartVoiceData(&m_compare.voiceBaseline, 0) != 0 || getMultiData(&m_compare.voiceBaselineMulti) != 0 ||
        getArpeggioData(&m_compare.voiceBaselineArpeggio) != 0)
        return E_FAIL;
    return 0;
}

std::int32_t N4VIMemAPI::getVoiceCompareBaseline(int part, QByteArray* out)
{
    if (out == nullptr || !validPart(part))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    // In voice mode a part such as 3 gives 0 and empty bytes, so a caller has to look at the
    // bytes, not just the result, to learn whether there is a baseline.
    if (m_voiceMode)
        *out = part == 0 ? m_compare.voiceBaseline : QByteArray();
    else
        *out = m_compare.partBaselines[part];
    return 0;
}

// The size is not checked here. Bytes that do not fit the voice model are stored all the same and
// refused later, when voiceCompare writes them. In voice mode a part other than 0 is ignored with
// result 0.
std::int32_t N4VIMemAPI::setVoiceCompareBaseline(int part, const QByteArray& bytes)
{
    if (!validPart(part))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    if (!m_voiceMode)
        m_compare.partBaselines[part] = bytes;
    else if (part == 0)
        m_compare.voiceBaseline = bytes;
    return 0;
}

std::int32_t N4VIMemAPI::getVoiceModeCompareMulti(QByteArray* out)
{
    QMutexLocker lock(&memoryMutex());
    // Outside voice mode the call is refused and the output stays untouched, unlike
    // getVoiceCompareBaseline, which serves both modes.
    if (out == nullptr || !m_voiceMode)
        return E_FAIL;
    *out = m_compare.voiceBaselineMulti;
    return 0;
}

std::int32_t N4VIMemAPI::setVoiceModeCompareMulti(const QByteArray& bytes)
{
    QMutexLocker lock(&memoryMutex());
    if (!m_voiceMode)
        return E_FAIL;
    m_compare.voiceBaselineMulti = bytes;
    return 0;
}

std::int32_t N4VIMemAPI::getVoiceModeCompareArpeggio(QByteArray* out)
{
    QMutexLocker lock(&memoryMutex());
    if (out == nullptr || !m_voiceMode)
        return E_FAIL;
    *out = m_compare.voiceBaselineArpeggio;
    return 0;
}

std::int32_t N4VIMemAPI::setVoiceModeCompareArpeggio(const QByteArray& bytes)
{
    QMutexLocker lock(&memoryMutex());
    if (!m_voiceMode)
        return E_FAIL;
    m_compare.voiceBaselineArpeggio = bytes;
    return 0;
}

// --- switching compare -------------------------------------------------------------------

// A failing read or write ends the switch at once with E_FAIL: the blocks
// handled so far stay as they are and the switch keeps the value set at the
// start; the caller switches compare back with the opposite call.
bool N4VIMemAPI::isComparing()
{
    QMutexLocker lock(&memoryMutex());
    // The first two switches belong to multiCompare and voiceCompare below; each of the other
    // three makes the answer true by itself.
    return m_compare.multiOn || m_compare.voiceOn || m_selfCompare || m_selfAudition || m_compareFlag;
}

std::int32_t N4VIMemAPI::multiCompare(bool on)
{
    QMutexLocker lock(&memoryMutex());
    // Both compares write part voices. Starting this one during a voice compare would park the
    // baseline shown there as if it were the edit.
    if (m_compare.voiceOn)
        return E_FAIL;
    // A repeated call must do nothing: a second "on" would read the baseline back from the model
    // and overwrite the parked edit with it.
    if (on == m_compare.multiOn)
        return 0;
    // Set before the first block changes and cleared only after updates are on again, so whoever
    // asks isComparing() during the switch still gets true.
    if (on)
        m_compare.multiOn = true;
    {
        const UpdatesOff quiet(this);
        // The mode decides whether the edit goes back. If compare began in mode 1 and ends in mode
        // 0, the parked blocks belong to a mode no longer shown: nothing is written, but compare
        // still ends with 0.
        const std::int32_t mode = MAPI_getIndParam(kEditorStateBlock, kModeParam, 0);
        if (on) {
            m_compare.startMode = mode;
            // The whole edit, flags included, is parked before the first baseline is written,
            // since writing replaces the only other copy in the model.
            if (getMultiData(&m_compare.editMulti) != 0 || getArpeggioData(&m_compare.editArpeggio) != 0)
                return E_FAIL;
            for (int part = 0; part < N4VMemory::kParts; ++part) {
                if (getPartVoiceData(&m_compare.editVoices[part], part) != 0)
                    return E_FAIL;
                m_compare.editVoiceFlags[part] =
                    MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part));
            }
            if (setMultiData(m_compareMulti) != 0 || setArpeggioData(m_compareArpeggio) != 0)
                return E_FAIL;
            for (int part = 0; part < N4VMemory::kParts; ++part) {
                if (setPartVoiceData(m_compareVoices[part], part) != 0)
                    return E_FAIL;
                // The voice now in the model is the baseline, so it counts as unedited until the
                // parked flag returns.
                MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part), 0, kAnySender,
                                 IMemAPI::ePostNotify);
            }
        } else if (mode == m_compare.startMode) {
            if (setMultiData(m_compare.editMulti) != 0)
                return E_FAIL;
            // Each parked block is released only once the model has taken it.
            m_compare.editMulti.clear();
            if (setArpeggioData(m_compare.editArpeggio) != 0)
                return E_FAIL;
            m_compare.editArpeggio.clear();
            for (int part = 0; part < N4VMemory::kParts; ++part) {
                if (setPartVoiceData(m_compare.editVoices[part], part) != 0)
                    return E_FAIL;
                m_compare.editVoices[part].clear();
                MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part),
                                 m_compare.editVoiceFlags[part], kAnySender, IMemAPI::ePostNotify);
            }
        }
    }
    if (!on)
        m_compare.multiOn = false;
    return 0;
}

std::int32_t N4VIMemAPI::voiceCompare(std::uint32_t part, bool on)
{
    QMutexLocker lock(&memoryMutex());
    // The part is unsigned, so a negative number converted by the caller becomes very large and is
    // refused by this one test.
    if (m_compare.multiOn || part >= static_cast<std::uint32_t>(N4VMemory::kParts))
        return E_FAIL;
    if (on == m_compare.voiceOn)
        return 0;
    if (on)
        m_compare.voiceOn = true;
    // In voice mode any valid part means part 0. In multi mode the part is not remembered between
    // calls, so switching off has to name the part that was switched on; otherwise another part's
    // parked bytes would be written.
    const int p = m_voiceMode ? 0 : static_cast<int>(part);
    const auto channel = static_cast<std::int16_t>(p);
    {
        const UpdatesOff quiet(this);
        const std::int32_t mode = MAPI_getIndParam(kEditorStateBlock, kModeParam, 0);
        if (on) {
            m_compare.startMode = mode;
            if (m_voiceMode) {
                if (getPartVoiceData(&m_compare.voiceEdit, 0) != 0 || getMultiData(&m_compare.voiceEditMulti) != 0 ||
                    getArpeggioData(&m_compare.voiceEditArpeggio) != 0)
                    return E_FAIL;
                // Read before the flag is set to 0 further down, or the edit's own flag would be
                // lost.
                m_compare.voiceEditFlag = MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, 0);
                if (setPartVoiceData(m_compare.voiceBaseline, 0) != 0 ||
                    setMultiData(m_compare.voiceBaselineMulti) != 0 ||
                    setArpeggioData(m_compare.voiceBaselineArpeggio) != 0)
                    return E_FAIL;
            } else {
                if (getPartVoiceData(&m_compare.partEdits[p], p) != 0)
                    return E_FAIL;
                m_compare.partEditFlags[p] = MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, channel);
                if (setPartVoiceData(m_compare.partBaselines[p], p) != 0)
                    return E_FAIL;
            }
            // Shared by both modes: channel is 0 in voice mode and the part's number in multi
            // mode.
            MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, channel, 0, kAnySender, IMemAPI::ePostNotify);
        } else if (mode == m_compare.startMode) {
            std::int32_t flag = 0;
            if (m_voiceMode) {
                if (setPartVoiceData(m_compare.voiceEdit, 0) != 0)
                    return E_FAIL;
                m_compare.voiceEdit.clear();
                if (setMultiData(m_compare.voiceEditMulti) != 0)
                    return E_FAIL;
                m_compare.voiceEditMulti.clear();
                if (setArpeggioData(m_compare.voiceEditArpeggio) != 0)
                    return E_FAIL;
                m_compare.voiceEditArpeggio.clear();
                flag = m_compare.voiceEditFlag;
            } else {
                if (setPartVoiceData(m_compare.partEdits[p], p) != 0)
                    return E_FAIL;
                m_compare.partEdits[p].clear();
                flag = m_compare.partEditFlags[p];
            }
            MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, channel, flag, kAnySender, IMemAPI::ePostNotify);
        }
    }
    if (!on)
        m_compare.voiceOn = false;
    return 0;
}

// Ends a voice compare without bringing the edit back: the baseline stays in the model and becomes
// the edit, and its edit flag is left alone.
std::int32_t N4VIMemAPI::dropVoiceCompare(int part)
{
    QMutexLocker lock(&memoryMutex());
    // 1 tells the caller that no voice compare was on; nothing has changed.
    if (!m_compare.voiceOn)
        return 1;
    m_compare.voiceOn = false;
    if (m_voiceMode) {
        m_compare.voiceEdit.clear();
        m_compare.voiceEditMulti.clear();
        m_compare.voiceEditArpeggio.clear();
    } else if (validPart(part)) {
        // In multi mode only the named part's parked voice is released. An invalid part still ends
        // compare with 0.
        m_compare.partEdits[part].clear();
    }
    return 0;
}

// --- signals -----------------------------------------------------------------------------

std::int32_t N4VIMemAPI::emitCancelCompare()
{
    // No lock is taken here, so a slot called directly by the signal does not run under a lock of
    // this method. The cast gives null when the object is missing or is of another type.
    auto* facade = qobject_cast<N4VQObject*>(MAPI_qself());
    if (facade == nullptr)
        return E_FAIL;
    facade->emitCancelCompare();
    return 0;
}

std::int32_t N4VIMemAPI::emitCancelLibrary()
{
    // The same path as emitCancelCompare: without the facade nobody can be told, and the caller
    // gets E_FAIL.
    auto* facade = qobject_cast<N4VQObject*>(MAPI_qself());
    if (facade == nullptr)
        return E_FAIL;
    facade->emitCancelLibrary();
    return 0;
}
