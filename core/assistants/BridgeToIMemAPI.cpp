/*
 * Forwards requests to the parameter memory or, through callFacade, to its facade object, and
 * folds the outcomes into plain bools. The constructor narrows the given memory once with a
 * dynamic_cast, and that pointer is tested before use, so a memory of another kind yields false or
 * no action. Blocks cross as pointer and length on the caller's side and as QByteArray on the
 * memory's side, with copyOf and copyInto converting between them. Facade methods are named by
 * string, so the compiler does not check that a name or its arguments fit.
 */
#include "core/assistants/BridgeToIMemAPI.h"

#include "core/memory/FacadeCall.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/SyncManager.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cstring>

namespace Bulk {

int registerBulkTypeMetaType()
{
    // The function-local static runs the registration once, even if several threads make the first
    // call together; later calls return the stored id.
    static const int id = qRegisterMetaType<Bulk::BulkType>("Bulk::BulkType");
    return id;
}

namespace {
// Connections by signature string may come before anybody asks.
const int registeredAtLoad = registerBulkTypeMetaType();
} // namespace

} // namespace Bulk

namespace {

using namespace N4VMemory::Inside;

QByteArray copyOf(const unsigned char* bytes, unsigned length)
{
    // Null gives an empty array whatever the length says. Otherwise QByteArray makes its own copy,
    // so the caller's bytes need not outlive the call.
    if (bytes == nullptr)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
}

// Copies at most capacity bytes of block into buffer.
void copyInto(const QByteArray& block, unsigned char* buffer, unsigned capacity)
{
    if (buffer == nullptr)
        return;
    // The smaller size wins: a 300-byte block with capacity 256 copies 256 bytes, while a 100-byte
    // block copies 100 and leaves the other 156 bytes of buffer as the caller set them.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(block.size()), capacity);
    if (count > 0)
        std::memcpy(buffer, block.constData(), count);
}

QObject* facadeOf(N4VIMemAPI* memory)
{
    return memory != nullptr ? memory->MAPI_qself() : nullptr;
}

} // namespace

CBridgeToIMemAPI::CBridgeToIMemAPI(ModelServiceIMemAPI* memory)
    : m_memory(dynamic_cast<N4VIMemAPI*>(memory))
{
}

CBridgeToIMemAPI::~CBridgeToIMemAPI() = default;

bool CBridgeToIMemAPI::sendSysEx(const unsigned char* bytes, unsigned length)
{
    return m_memory != nullptr && m_memory->MAPI_sendMIDI(bytes, length) >= 0;
}

bool CBridgeToIMemAPI::isVoiceMode()
{
    return m_memory != nullptr && m_memory->isVoiceMode();
}

bool CBridgeToIMemAPI::otherModeSaved()
{
    return m_memory != nullptr && m_memory->otherModeSaved();
}

bool CBridgeToIMemAPI::setOtherModeMultiData(const unsigned char* bytes, unsigned length)
{
    return m_memory != nullptr && m_memory->setOtherModeMultiData(copyOf(bytes, length)) >= 0;
}

bool CBridgeToIMemAPI::setOtherModeArpeggioData(const unsigned char* bytes, unsigned length)
{
    return m_memory != nullptr && m_memory->setOtherModeArpeggioData(copyOf(bytes, length)) >= 0;
}

bool CBridgeToIMemAPI::setOtherModePartVoiceData(const unsigned char* bytes, unsigned length, int part)
{
    return m_memory != nullptr && m_memory->setOtherModePartVoiceData(copyOf(bytes, length), part) >= 0;
}

bool CBridgeToIMemAPI::getOtherModeMultiData(unsigned char* buffer, unsigned capacity)
{
    QByteArray block;
    // A negative result returns before copyInto, so the caller's buffer stays untouched on
    // failure.
    if (m_memory == nullptr || m_memory->getOtherModeMultiData(&block) < 0)
        return false;
    copyInto(block, buffer, capacity);
    return true;
}

bool CBridgeToIMemAPI::getOtherModeArpeggioData(unsigned char* buffer, unsigned capacity)
{
    QByteArray block;
    if (m_memory == nullptr || m_memory->getOtherModeArpeggioData(&block) < 0)
        return false;
    copyInto(block, buffer, capacity);
    return true;
}

bool CBridgeToIMemAPI::getOtherModePartVoiceData(unsigned char* buffer, unsigned capacity, int part)
{
    QByteArray block;
    if (m_memory == nullptr || m_memory->getOtherModePartVoiceData(&block, part) < 0)
        return false;
    copyInto(block, buffer, capacity);
    return true;
}

void CBridgeToIMemAPI::emitBulkError(Bulk::Error error)
{
    N4VMemory::callFacade(facadeOf(m_memory), "emitBulkError", Q_ARG(Bulk::Error, error));
}

void CBridgeToIMemAPI::emitBulkTypeChange(Bulk::BulkType type)
{
    N4VMemory::callFacade(facadeOf(m_memory), "emitBulkTypeChange", Q_ARG(Bulk::BulkType, type));
}

void CBridgeToIMemAPI::reportBulkRefusal(int messageId)
{
    if (m_memory == nullptr)
        return;
    // Either manager may be null, so each is tested before isRunning is asked; one that runs is
    // enough to suppress the report.
    const CSyncManager* syncs[] = {m_memory->autoSyncManager(), m_memory->dataSyncManager()};
    for (const CSyncManager* sync : syncs)
        if (sync != nullptr && sync->isRunning())
            return;
    N4VMemory::callFacade(facadeOf(m_memory), "emitBulkRefused", Q_ARG(int, messageId));
}

bool CBridgeToIMemAPI::isOnline()
{
    return m_memory != nullptr && m_memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnlineSynchronised;
}

bool CBridgeToIMemAPI::isBulkTransmitting()
{
    bool transmitting = false;
    // The answer arrives through the return argument; if the call itself fails, the variable is
    // ignored.
    if (!N4VMemory::callFacade(facadeOf(m_memory), "isBulkTransmitting", Q_RETURN_ARG(bool, transmitting)))
        return false;
    return transmitting;
}

bool CBridgeToIMemAPI::readFavoritesFile(QByteArray& bytes)
{
    return m_memory != nullptr && m_memory->readFavoritesFile(bytes);
}

bool CBridgeToIMemAPI::writeFavoritesFile(const QByteArray& bytes)
{
    return m_memory != nullptr && m_memory->writeFavoritesFile(bytes);
}
