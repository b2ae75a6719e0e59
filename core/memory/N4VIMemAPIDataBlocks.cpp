// The edit as byte blocks: the multi, the arpeggio, a part's multi, arpeggio
// and voice data, a part's voice settings; the saved edit of the mode not
// shown; and the mode data a mode starts with.

#include "core/memory/N4VIMemAPI.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/InsideValues.h"
#include "platform/byteorder/ByteOrder.h"

#include <QMutexLocker>

#include <array>

namespace {

using namespace N4VMemory::Inside;

// kMultiPartParam8: the parameters a part's voice settings hold, in the
// order of the block.
constexpr std::int16_t kMultiPartParam8Block = 37;
// The position in this list is the position in the block: kNoteShift is fourth, so it takes bytes
// 12 to 15. Reordering entries would make existing blocks load into the wrong parameters without
// any error.
constexpr std::array<std::int16_t, 18> kVoiceSettingParams{
    3,  // kPartMode
    8,  // kPitchBendRangeUpper
    9,  // kPitchBendRangeLower
    18, // kNoteShift
    21, // kPortamentoSwitch
    22, // kPortamentoTime
    23, // kPortamentoMode
    44, // kAegAttackTime
    45, // kAegDecayTime
    46, // kAegSustainLevel
    47, // kAegReleaseTime
    48, // kFegAttackTime
    49, // kFegDecayTime
    50, // kFegSustainLevel
    51, // kFegReleaseTime
    52, // kFegDepth
    53, // kFilterCutoffFrequency
    54, // kFilterResonanceWidth
};
// Eighteen settings of four bytes make a block of 72 bytes. Another count changes the only size
// setPartVoiceSettings accepts, so blocks made before would be refused.
static_assert(kVoiceSettingParams.size() == 18);
// Each setting as a signed 32-bit value, little-endian.
constexpr qsizetype kVoiceSettingsSize = static_cast<qsizetype>(kVoiceSettingParams.size() * 4);

// kMultiPartVoice: a part's bank select.
constexpr std::int16_t kMultiPartVoiceBlock = 35;
constexpr std::int16_t kBankSelectMsbParam = 1;
constexpr std::int16_t kBankSelectLsbParam = 2;
// Voice 1 of "PR1".
constexpr int kFirstPresetMsb = 63;
constexpr int kFirstPresetLsb = 0;
// Programs count from zero, so voice 1 is program 0.
constexpr int kFirstProgram = 0;

constexpr std::uint32_t kAnySender = 0xFFFFFFFFu;

bool validPart(int part)
{
    return part >= 0 && part < N4VMemory::kParts;
}

// A block read through the bridge: refused without an output or a model.
template <class Read> std::int32_t readBlock(QByteArray* out, int modelSize, Read read)
{
    // Tested before the read, so a null output is never dereferenced.
    if (out == nullptr || modelSize <= 0)
        return E_FAIL;
    // A read that succeeds with another size than the model's also fails, so a short block never
    // passes as whole. The bridge fills the caller's array directly, so after E_FAIL its contents
    // must not be used.
    return read(*out) && out->size() == modelSize ? 0 : E_FAIL;
}

// A block written through the bridge: refused whole unless its size is the
// model's.
template <class Write> std::int32_t writeBlock(const QByteArray& bytes, int modelSize, Write write)
{
    // The size is compared before the write is called, so a wrong block, an empty one included,
    // never reaches the model.
    if (modelSize <= 0 || bytes.size() != modelSize)
        return E_FAIL;
    return write() ? 0 : E_FAIL;
}

// Switches one of the model-write switches off for a scope and on again
// after it, whatever the write gave.
class SwitchedOff {
public:
    // Keeps a reference to the switch itself, which has to outlive the scope; the callers pass
    // members of the memory.
    explicit SwitchedOff(bool& on)
        : m_on(on)
    {
        m_on = false;
    }
    // Sets the switch to true instead of its earlier value. Two scopes on one switch must not be
    // nested, as the inner one would turn it on while the outer one still needs it off.
    ~SwitchedOff() { m_on = true; }
    // A second object on the same switch would turn it on when the first of the two ends.
    SwitchedOff(const SwitchedOff&) = delete;
    SwitchedOff& operator=(const SwitchedOff&) = delete;

private:
    bool& m_on;
};

} // namespace

N4VAssistant* N4VIMemAPI::modelBridge() const
{
    // Null when no assistant is set or when it is of another class; the block methods below turn
    // that into E_FAIL.
    return dynamic_cast<N4VAssistant*>(ModelServiceIMemAPI::assistant());
}

// --- the current edit ----------------------------------------------------------------

std::int32_t N4VIMemAPI::getMultiData(QByteArray* out)
{
    // Held until the block is copied, so that the mode handed to the bridge and the bytes belong
    // to the same moment.
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr)
        return E_FAIL;
    return readBlock(out, bridge->multiModelSize(),
                     [&](QByteArray& bytes) { return bridge->readMultiModel(bytes, m_voiceMode); });
}

std::int32_t N4VIMemAPI::setMultiData(const QByteArray& bytes)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr)
        return E_FAIL;
    // The bridge is told the mode on writing just as on reading.
    return writeBlock(bytes, bridge->multiModelSize(), [&] { return bridge->writeMultiModel(bytes, m_voiceMode); });
}

std::int32_t N4VIMemAPI::getMultiPartData(QByteArray* out, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    // The part is checked here because readBlock knows only the output and the size, and the
    // bridge would get the number as it came.
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return readBlock(out, bridge->multiPartModelSize(),
                     [&](QByteArray& bytes) { return bridge->readMultiPartModel(bytes, part); });
}

std::int32_t N4VIMemAPI::setMultiPartData(const QByteArray& bytes, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return writeBlock(bytes, bridge->multiPartModelSize(), [&] { return bridge->writeMultiPartModel(bytes, part); });
}

std::int32_t N4VIMemAPI::getPartVoiceSettings(QByteArray* out, std::uint32_t part)
{
    // One comparison is enough for the unsigned part: a converted -1 is far above kParts.
    if (out == nullptr || part >= static_cast<std::uint32_t>(N4VMemory::kParts))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    if (modelBridge() == nullptr)
        return E_FAIL;
    // Sized in full before the loop, so the array is not reallocated and the write pointer stays
    // valid through all 72 bytes.
    QByteArray bytes(kVoiceSettingsSize, '\0');
    auto* at = reinterpret_cast<unsigned char*>(bytes.data());
    for (const std::int16_t param : kVoiceSettingParams) {
        std::int32_t err = 0;
        // The error comes back apart from the value, because a setting may itself be negative and
        // no value could serve as an error mark.
        const int value = MAPI_getIndParam(kMultiPartParam8Block, param, static_cast<std::int16_t>(part), false, &err);
        // The output is assigned only after the last setting, so a failure here leaves the
        // caller's bytes as they were.
        if (err != 0)
            return E_FAIL;
        // The byte order is fixed whatever the machine's own: -2 is stored as FE FF FF FF.
        ByteOrder::storeLE32(at, static_cast<std::uint32_t>(value));
        at += 4;
    }
    *out = bytes;
    return 0;
}

std::int32_t N4VIMemAPI::setPartVoiceSettings(const QByteArray& bytes, std::uint32_t part)
{
    // The loop below moves through the bytes without a bounds check and relies on this exact size.
    if (bytes.size() != kVoiceSettingsSize || part >= static_cast<std::uint32_t>(N4VMemory::kParts))
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    if (modelBridge() == nullptr)
        return E_FAIL;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::int32_t result = 0;
    // A refused setting does not stop the others: the rest are still written and the result is
    // E_FAIL. After a failure the part can therefore hold a mix of old and new settings.
    for (const std::int16_t param : kVoiceSettingParams) {
        // The way back from storeLE32: FE FF FF FF is loaded as 4294967294 and becomes -2 again as
        // a signed value.
        const auto value = static_cast<std::int32_t>(ByteOrder::loadLE32(at));
        at += 4;
        if (MAPI_setIndParam(kMultiPartParam8Block, param, static_cast<std::int16_t>(part), value, kAnySender,
                             IMemAPI::ePostNotify) != 0)
            result = E_FAIL;
    }
    return result;
}

std::int32_t N4VIMemAPI::getArpeggioData(QByteArray* out)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr)
        return E_FAIL;
    return readBlock(out, bridge->arpeggioModelSize(),
                     [&](QByteArray& bytes) { return bridge->readArpeggioModel(bytes); });
}

std::int32_t N4VIMemAPI::setArpeggioData(const QByteArray& bytes)
{
    QMutexLocker lock(&memoryMutex());
    // The arpeggio types written here are not followed by voices.
    const SwitchedOff follow(m_arpeggioFollow);
    // The switch is already off at this point, and the guard turns it on again on this early
    // return too.
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr)
        return E_FAIL;
    return writeBlock(bytes, bridge->arpeggioModelSize(), [&] { return bridge->writeArpeggioModel(bytes); });
}

std::int32_t N4VIMemAPI::getArpeggioPartData(QByteArray* out, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return readBlock(out, bridge->arpeggioPartModelSize(),
                     [&](QByteArray& bytes) { return bridge->readArpeggioPartModel(bytes, part); });
}

std::int32_t N4VIMemAPI::setArpeggioPartData(const QByteArray& bytes, int part)
{
    QMutexLocker lock(&memoryMutex());
    // As in setArpeggioData, voices do not follow the types written here. The guard comes after
    // the lock and so ends before it: another thread that takes the mutex finds the switch on
    // again.
    const SwitchedOff follow(m_arpeggioFollow);
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return writeBlock(bytes, bridge->arpeggioPartModelSize(),
                      [&] { return bridge->writeArpeggioPartModel(bytes, part); });
}

std::int32_t N4VIMemAPI::getArpeggioPartFlagData(QByteArray* out, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    // The flags are a block with a size of their own, apart from the part's arpeggio data, and
    // have to be read and written with their own pair of methods.
    return readBlock(out, bridge->arpeggioPartFlagModelSize(),
                     [&](QByteArray& bytes) { return bridge->readArpeggioPartFlagModel(bytes, part); });
}

std::int32_t N4VIMemAPI::setArpeggioPartFlagData(const QByteArray& bytes, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return writeBlock(bytes, bridge->arpeggioPartFlagModelSize(),
                      [&] { return bridge->writeArpeggioPartFlagModel(bytes, part); });
}

std::int32_t N4VIMemAPI::getPartVoiceData(QByteArray* out, int part)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    // Unlike the multi, the voice is read without telling the bridge the mode; callers working in
    // voice mode pass part 0.
    return readBlock(out, bridge->voiceModelSize(),
                     [&](QByteArray& bytes) { return bridge->readVoiceModel(bytes, part); });
}

std::int32_t N4VIMemAPI::setPartVoiceData(const QByteArray& bytes, int part)
{
    QMutexLocker lock(&memoryMutex());
    // Loading a voice is no effect-type change for the pages.
    const SwitchedOff detection(m_typeChangeDetection);
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr || !validPart(part))
        return E_FAIL;
    return writeBlock(bytes, bridge->voiceModelSize(), [&] { return bridge->writeVoiceModel(bytes, part); });
}

// --- the other mode's saved edit ------------------------------------------------------

bool N4VIMemAPI::isVoiceMode()
{
    QMutexLocker lock(&memoryMutex());
    return m_voiceMode;
}

bool N4VIMemAPI::otherModeSaved()
{
    QMutexLocker lock(&memoryMutex());
    // Saved edits are looked up crosswise: while voice mode is shown the answer concerns the multi
    // mode, and the reverse.
    return m_voiceMode ? m_savedMultiMode.saved : m_savedVoiceMode.saved;
}

std::int32_t N4VIMemAPI::getOtherModeMultiData(QByteArray* out)
{
    QMutexLocker lock(&memoryMutex());
    // otherModeSaved() locks again on the same thread. It is asked under this lock so that neither
    // the mode nor the saved edit can change before the copy below.
    if (out == nullptr || !otherModeSaved())
        return E_FAIL;
    *out = m_voiceMode ? m_savedMultiMode.multi : m_savedVoiceMode.multi;
    return 0;
}

std::int32_t N4VIMemAPI::getOtherModeArpeggioData(QByteArray* out)
{
    QMutexLocker lock(&memoryMutex());
    if (out == nullptr || !otherModeSaved())
        return E_FAIL;
    *out = m_voiceMode ? m_savedMultiMode.arpeggio : m_savedVoiceMode.arpeggio;
    return 0;
}

std::int32_t N4VIMemAPI::getOtherModePartVoiceData(QByteArray* out, int part)
{
    QMutexLocker lock(&memoryMutex());
    if (out == nullptr || !validPart(part) || !otherModeSaved())
        return E_FAIL;
    // A saved multi mode has a voice for each part, a saved voice mode just one. For part 2 of the
    // latter the result is 0 with empty bytes.
    if (m_voiceMode)
        *out = m_savedMultiMode.partVoices[part];
    else
        *out = part == 0 ? m_savedVoiceMode.voice : QByteArray();
    return 0;
}

// --- mode data ------------------------------------------------------------------------

bool N4VIMemAPI::initializeModeData()
{
    // Both results are kept outside the locked scope because the return value is worked out after
    // the lock is gone.
    bool withBridge = false;
    bool prepared = true;
    {
        QMutexLocker lock(&memoryMutex());
        N4VAssistant* bridge = modelBridge();
        withBridge = bridge != nullptr;
        // Outside voice mode only the mixing is reset and no voice is selected. Without a bridge
        // there is nothing to reset, which counts as success.
        if (!m_voiceMode)
            return bridge == nullptr || bridge->resetMixing(0);
        if (bridge != nullptr)
            prepared = bridge->initializeSystemEffects();
    }
    // Outside the lock of this scope: a selection that waits for the
    // instrument lets go of the memory's mutex meanwhile.
    const bool selected = selectPartVoice(0, kFirstPresetMsb, kFirstPresetLsb, kFirstProgram, true, false) == 0;
    // Without a bridge the answer is true even if the selection failed. With one, both steps must
    // succeed, and the voice is selected even after the effects could not be prepared.
    return !withBridge || (prepared && selected);
}

// Runs after setDocumentData has loaded a document or put the old edit back, while updates are
// still off. It takes no lock over the loop, since selecting a voice may wait for the instrument.
void N4VIMemAPI::replaceUnknownBanks()
{
    // In voice mode only part 0 holds a voice, so the other parts are not looked at.
    const int parts = isVoiceMode() ? 1 : N4VMemory::kParts;
    for (int part = 0; part < parts; ++part) {
        const auto channel = static_cast<std::int16_t>(part);
        std::int32_t msbErr = 0;
        std::int32_t lsbErr = 0;
        const int msb = MAPI_getIndParam(kMultiPartVoiceBlock, kBankSelectMsbParam, channel, false, &msbErr);
        const int lsb = MAPI_getIndParam(kMultiPartVoiceBlock, kBankSelectLsbParam, channel, false, &lsbErr);
        // A bank select that cannot be read is left as it is.
        if (msbErr != 0 || lsbErr != 0 || lsb < 0)
            continue;
        int bank = 0;
        // A result other than 0 means that no bank matches, and the part then gets the first
        // preset voice. A negative LSB was skipped above, because the cast would turn -1 into
        // 4294967295 and make an unreadable bank look like an unknown one.
        if (bankIndexFromBankSelect(msb, static_cast<std::uint32_t>(lsb), &bank) != 0)
            selectPartVoice(part, kFirstPresetMsb, kFirstPresetLsb, kFirstProgram, true, false);
    }
}
