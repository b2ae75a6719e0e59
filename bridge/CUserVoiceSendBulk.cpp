/*
 * Translates a bank index into its bank select pair, has the memory check the voice data, then
 * selects that voice on the current part and stores the data there.
 */
#include "bridge/CUserVoiceSendBulk.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/com/Com.h"

#include <QByteArray>

namespace {

// kEditorState/kSelectPart: the current part.
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kSelectPart = 8;

// Program numbers of a bank.
constexpr std::int32_t kProgramsPerBank = 128;

} // namespace

CUserVoiceSendBulk::CUserVoiceSendBulk(N4VIMemAPI* memory)
    : m_memory(memory)
{
}

bool CUserVoiceSendBulk::accepts(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length) const
{
    if (m_memory == nullptr || bank < 0 || number < 0 || number >= kProgramsPerBank || bytes == nullptr || length <= 0)
        return false;
    // The pair is not used here; the conversion only shows whether the bank is known.
    int msb = 0;
    int lsb = 0;
    if (m_memory->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) < 0)
        return false;
    // fromRawData wraps the bytes without copying them, so they must stay valid during the call.
    return m_memory->isExactVoiceFor(QByteArray::fromRawData(bytes, length), bank);
}

std::int32_t CUserVoiceSendBulk::load(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length)
{
    if (!accepts(bank, number, bytes, length))
        return E_FAIL;
    int msb = 0;
    int lsb = 0;
    if (m_memory->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) < 0)
        return E_FAIL;
    const int part = m_memory->MAPI_getIndParam(kEditorState, kSelectPart, 0);
    // The selection comes before the data, which go to the current part.
    if (m_memory->selectPartVoice(part, msb, lsb, number, false, false) < 0)
        return E_FAIL;
    return m_memory->loadUserVoiceToCurrentPart(static_cast<std::uint32_t>(bank), 0, bytes, length, false);
}
