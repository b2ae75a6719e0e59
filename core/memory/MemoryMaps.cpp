/*
 * Fills and queries the memory's lookup tables, which link host-parameter numbers, effect-type
 * addresses and the voice-mode twins to model leaves. Every member takes the memory's mutex itself
 * and hands back values rather than references into a table, so results stay usable after the lock
 * is gone. A failed lookup gives null, -1, false or a leaf made of null and -1. Node pointers are
 * only stored and compared here, never followed.
 */
#include "core/memory/N4VIMemAPI.h"

#include "modelservice/ModelServiceAssistant.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Each part goes through quint16 first, so a negative number cannot spread its sign bits over the
// others: (1, 2, -1) packs to 0x10002FFFF.
quint64 packed(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    return quint64(quint16(block)) << 32 | quint64(quint16(param)) << 16 | quint16(channel);
}

TMemLeaf leafOf(const QPair<void*, int>& pair)
{
    return {pair.first, pair.second};
}

} // namespace

// Several addresses may lead to one node, but a node keeps a single type index, so the last call
// for it wins.
void N4VIMemAPI::addTypeParam(std::int16_t block, std::int16_t param, std::int16_t channel, void* node, int valueIndex)
{
    QMutexLocker lock(&memoryMutex());
    m_tables.typeOfAddress.insert(packed(block, param, channel), node);
    m_tables.typeLeaves.insert(node, valueIndex);
}

void N4VIMemAPI::addHostModel(std::uint32_t number, void* node, int valueIndex)
{
    QMutexLocker lock(&memoryMutex());
    m_tables.hostModels.insert(number, TMemLeaf{node, valueIndex});
}

// Being in the table is what counts: the lookup tests for the key and does not read the stored
// true.
void N4VIMemAPI::addHostIndexUsed(std::uint32_t number)
{
    QMutexLocker lock(&memoryMutex());
    m_tables.hostIndexUsed.insert(number, true);
}

void N4VIMemAPI::addHostForceUpdate(std::uint32_t number)
{
    QMutexLocker lock(&memoryMutex());
    m_tables.hostForceUpdate.insert(number, true);
}

void N4VIMemAPI::addHostInside(std::uint32_t number, IMemAPI::TSingleBaseAddress address)
{
    QMutexLocker lock(&memoryMutex());
    m_tables.hostInsides.insert(number, address);
}

// Records the pair in both directions. The multi side's type must already be registered through
// addTypeParam, or the voice side is not marked as holding a type.
void N4VIMemAPI::addTwin(void* multiNode, int multiIndex, void* voiceNode, int voiceIndex)
{
    bool handOver = false;
    {
        QMutexLocker lock(&memoryMutex());
        m_tables.voiceTwins.insert({multiNode, multiIndex}, {voiceNode, voiceIndex});
        // Must be asked before the next line, whose operator[] creates the key. A second twin on
        // the same voice node, with another value index, therefore adds no second updater.
        handOver = !m_tables.multiTwins.contains(voiceNode);
        m_tables.multiTwins[voiceNode].insert(voiceIndex, {multiNode, multiIndex});
        // The voice side of an effect type holds the type too.
        if (m_tables.typeLeaves.value(multiNode, -1) == multiIndex)
            m_tables.typeLeaves.insert(voiceNode, voiceIndex);
    }
    // The voice-side leaf's changes must reach updateLeaf: its updater is
    // put on once (and taken off by the teardown).
    if (handOver)
        if (ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant())
            bridge->addUpdater(voiceNode);
}

void* N4VIMemAPI::typeNodeAt(std::int16_t block, std::int16_t param, std::int16_t channel) const
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.typeOfAddress.value(packed(block, param, channel), nullptr);
}

int N4VIMemAPI::typeIndexOf(void* node) const
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.typeLeaves.value(node, -1);
}

TMemLeaf N4VIMemAPI::hostModel(std::uint32_t number) const
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.hostModels.value(number, TMemLeaf{nullptr, -1});
}

bool N4VIMemAPI::isHostIndexUsed(std::uint32_t number) const
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.hostIndexUsed.contains(number);
}

bool N4VIMemAPI::isHostForceUpdate(std::uint32_t number) const
{
    QMutexLocker lock(&memoryMutex());
    return m_tables.hostForceUpdate.contains(number);
}

// A null address just asks whether the number is known.
bool N4VIMemAPI::hostInside(std::uint32_t number, IMemAPI::TSingleBaseAddress* address) const
{
    QMutexLocker lock(&memoryMutex());
    const auto found = m_tables.hostInsides.constFind(number);
    if (found == m_tables.hostInsides.cend())
        return false;
    if (address != nullptr)
        *address = *found;
    return true;
}

// A number found in both tables is listed once, in ascending order: models {7, 3} and insides {3,
// 5} give 3, 5, 7. Numbers that have only a flag are left out.
QList<std::uint32_t> N4VIMemAPI::hostParameterNumbers() const
{
    QMutexLocker lock(&memoryMutex());
    QList<std::uint32_t> numbers = m_tables.hostModels.keys();
    numbers += m_tables.hostInsides.keys();
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

TMemLeaf N4VIMemAPI::voiceTwinOf(TMemLeaf multi) const
{
    QMutexLocker lock(&memoryMutex());
    const auto found = m_tables.voiceTwins.constFind({multi.leaf, multi.index});
    return found == m_tables.voiceTwins.cend() ? TMemLeaf{nullptr, -1} : leafOf(*found);
}

// Looks up in two steps, since a voice node can be known while this value index has no twin.
TMemLeaf N4VIMemAPI::multiTwinOf(TMemLeaf voice) const
{
    QMutexLocker lock(&memoryMutex());
    const auto leaf = m_tables.multiTwins.constFind(voice.leaf);
    if (leaf == m_tables.multiTwins.cend())
        return {nullptr, -1};
    const auto found = leaf->constFind(voice.index);
    return found == leaf->cend() ? TMemLeaf{nullptr, -1} : leafOf(*found);
}
