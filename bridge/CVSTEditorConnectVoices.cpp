// The connection's voices for the host's presets: names, categories, the
// selection of a voice and the user-voice data a preset carries.

#include "bridge/CUserVoiceSendBulk.h"
#include "bridge/CVSTEditorConnect.h"
#include "bridge/TextCut.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/cvljstd/JDebug.h"

#include <QMutexLocker>

namespace {

// kEditorState/kSelectPart: the current part.
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kSelectPart = 8;

// The caller's name buffers, bytes with the terminating zero.
constexpr qsizetype kNameBytes = 30;

// The highest bank index and main category the editor knows.
constexpr std::int32_t kLastBank = 16;
constexpr std::int32_t kLastMainCategory = 17;

// A negative result from the memory becomes E_FAIL and leaves the caller's buffer untouched; every
// other result becomes 0.
std::int32_t writeName(std::int32_t result, const QString& name, char* out)
{
    if (result < 0)
        return E_FAIL;
    VstBridgeText::copyToField(name.toUtf8(), out, kNameBytes);
    return 0;
}

} // namespace

// The table is a member rebuilt by each call, so the caller holds a pointer to contents that the
// next call replaces. Without a memory it is empty, not null.
const VoiceNameTable* CVSTEditorConnect::getVoiceNames()
{
    m_voiceNames.clear();
    if (m_memory == nullptr)
        return &m_voiceNames;
    QMap<int, QMap<int, QString>> names;
    m_memory->getVoiceNames(&names);
    for (auto bank = names.cbegin(); bank != names.cend(); ++bank) {
        // The index operator creates the row even for a bank without voices, so such a bank stays
        // in the table with an empty row.
        QMap<int, QByteArray>& row = m_voiceNames[bank.key()];
        for (auto voice = bank->cbegin(); voice != bank->cend(); ++voice)
            row.insert(voice.key(), voice->toUtf8());
    }
    return &m_voiceNames;
}

std::int32_t CVSTEditorConnect::getMainCategoryName(std::int32_t index, char out[30])
{
    if (m_memory == nullptr || out == nullptr || index < 0 || index > kLastMainCategory)
        return E_FAIL;
    QString name;
    // writeName takes name by reference and reads it in its body, after all arguments are
    // evaluated, so the name is already filled in whatever order the compiler evaluates them.
    return writeName(m_memory->voiceCategoryName(static_cast<std::uint32_t>(index), &name), name, out);
}

std::int32_t CVSTEditorConnect::getSubCategoryName(std::int32_t main, std::int32_t sub, char out[30])
{
    if (m_memory == nullptr || out == nullptr || main < 0 || sub < 0)
        return E_FAIL;
    QString name;
    return writeName(
        m_memory->voiceSubCategoryName(static_cast<std::uint32_t>(main), static_cast<std::uint32_t>(sub), &name), name,
        out);
}

std::int32_t CVSTEditorConnect::getVoiceName(std::int32_t bank, std::int32_t number, char out[30])
{
    if (m_memory == nullptr || out == nullptr || bank < 0 || bank > kLastBank)
        return E_FAIL;
    QString name;
    // A statement of its own, unlike in the category methods: trimmed() makes a new string, and as
    // an argument beside this call it could be evaluated before name is filled.
    const std::int32_t result = m_memory->voiceName(static_cast<std::uint32_t>(bank), number, &name);
    return writeName(result, name.trimmed(), out);
}

// Needs a memory, which both callers check first, and runs with m_lock held. Each call must be
// followed by leaveVoiceSelection, which takes the send suppression back.
void CVSTEditorConnect::enterVoiceSelection()
{
    m_memory->abortSync();
    m_memory->emitCancelLibrary();
    m_memory->setSendSuppressed(true);
    m_memory->setEditorMode(0);
}

void CVSTEditorConnect::leaveVoiceSelection()
{
    m_memory->setSendSuppressed(false);
    m_memory->setPreventSyncDialog(false);
    synchronisationDecision();
}

// The refusals come before the lock and change nothing. From enterVoiceSelection on, every path
// runs through leaveVoiceSelection, so a bank without a bank select also returns E_FAIL but does
// not leave sending suppressed.
std::int32_t CVSTEditorConnect::selectVoice(std::int32_t bank, std::int32_t number)
{
    if (m_memory == nullptr || memoryComparing() || !m_active)
        return E_FAIL;
    QMutexLocker lock(&m_lock);
    enterVoiceSelection();
    std::int32_t result = E_FAIL;
    int msb = 0;
    int lsb = 0;
    // The test for a negative bank must stand first: cast to unsigned, -1 would become bank
    // 4294967295.
    if (bank >= 0 && m_memory->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) >= 0) {
        const int part = m_memory->MAPI_getIndParam(kEditorState, kSelectPart, 0);
        result = m_memory->selectPartVoice(part, msb, lsb, number, false, false);
    }
    leaveVoiceSelection();
    return result;
}

// Returns a member that the next call overwrites. An empty array stands for no memory, a negative
// bank, a failed read and a voice without data alike.
const QByteArray* CVSTEditorConnect::getUserVoiceData(std::int32_t bank, std::int32_t number)
{
    m_userVoiceBytes.clear();
    if (m_memory == nullptr || bank < 0)
        return &m_userVoiceBytes;
    QByteArray bytes;
    QByteArray names;
    if (m_memory->readVoice(&bytes, &names, bank, number) >= 0 && !bytes.isEmpty())
        m_userVoiceBytes = bytes;
    return &m_userVoiceBytes;
}

void CVSTEditorConnect::setUserVoiceData(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length)
{
    if (m_memory == nullptr || memoryComparing() || !m_active || m_userVoiceSender == nullptr)
        return;
    // Damaged data change nothing: not the mode, not the selected voice.
    if (!m_userVoiceSender->accepts(bank, number, bytes, length)) {
        JSTD::JDebug::dumpError("editor bridge: the user voice of a preset (%d bytes) was refused\n",
                                static_cast<int>(length));
        return;
    }
    QMutexLocker lock(&m_lock);
    enterVoiceSelection();
    m_userVoiceSender->load(bank, number, bytes, length);
    leaveVoiceSelection();
}
