#include "core/memory/N4VIMemAPI.h"

// The memory's own operations whose behaviour has not joined the core yet:
// each answers its failure result (E_NOTIMPL, false, null, 0 or nothing),
// and the overridden inherited ones keep the base's behaviour. Each moves
// to the file of its aspect when its behaviour lands.

int N4VIMemAPI::effectCategoryOfType(std::int16_t, std::int16_t, std::int16_t, int)
{
    return 0;
}

std::int32_t N4VIMemAPI::loadUserData(QByteArray*, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::initializeMixing(bool, bool, bool, const char*, const char*, bool, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::initializeNormalVoice(std::uint32_t, int, int, int, const char*)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::initializeDrumVoice(std::uint32_t, int, int, int, const char*)
{
    return E_NOTIMPL;
}

bool N4VIMemAPI::beginBulk()
{
    return false;
}

void N4VIMemAPI::endBulk()
{
}

void N4VIMemAPI::setSyncAfterBulk()
{
}

std::int32_t N4VIMemAPI::offerSync(bool, bool, bool)
{
    return E_NOTIMPL;
}

void N4VIMemAPI::setPreventSyncDialog(bool)
{
}

void N4VIMemAPI::sendQueuedBulks()
{
}

std::int32_t N4VIMemAPI::queueBulkBlock(int, int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::queueBulk(int)
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::transmitNextBulkBlock()
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::requestNextBulkBlock()
{
    return E_NOTIMPL;
}

std::int32_t N4VIMemAPI::cancelBulk()
{
    return E_NOTIMPL;
}

void N4VIMemAPI::setBulkEditBracket(bool)
{
}

bool N4VIMemAPI::abortSync()
{
    return false;
}

std::int32_t N4VIMemAPI::autoSyncAtStart()
{
    return E_NOTIMPL;
}

// --- inherited operations the core overrides (the base's behaviour till then)

std::int32_t N4VIMemAPI::MAPI_totalRecallSettings(int* port, char16_t** text, int* a, bool* b, int* c)
{
    return ModelServiceIMemAPI::MAPI_totalRecallSettings(port, text, a, b, c);
}
