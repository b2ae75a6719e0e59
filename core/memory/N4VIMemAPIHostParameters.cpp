/*
 * Connects the memory's parameters with the plug-in host in both directions: edits are reported to
 * the host by number, and the host reads and writes values by number. A number is looked up first
 * as a model leaf, through a cache of one entry, and then as an inside value; one found in neither
 * table fails. These operations call each other with the memory's mutex held, so that mutex has to
 * be recursive. A host write marks its thread in m_hostWriter while it runs, which keeps the
 * resulting update from being reported back.
 */
#include "core/memory/HostParameterNumber.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "modelservice/ModelServiceAssistant.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

// The plug-in connection's forwarding operations and the host parameters by
// number. The forwarding operations run on the caller's thread without the
// memory's lock: the connection is attached once and stays.

namespace {

// Lets callers that do not need the status pass null.
void setStatus(int* status, int value)
{
    if (status != nullptr)
        *status = value;
}

} // namespace

// --- numbers -------------------------------------------------------------------

std::uint32_t N4VIMemAPI::hostParameterNumber(std::int16_t block, std::int16_t param, std::int16_t channel, int* status)
{
    // A number is worked out for any address, published or not; only the status tells them apart.
    // With a null status the tables are not searched and the mutex is not taken.
    const std::uint32_t number = N4VMemory::hostParameterNumberOf(block, param, channel);
    if (status != nullptr) {
        QMutexLocker lock(&memoryMutex());
        const bool published = m_tables.hostModels.contains(number) || m_tables.hostInsides.contains(number);
        *status = published ? 0 : E_FAIL;
    }
    return number;
}

IMemAPI::TSingleBaseAddress N4VIMemAPI::addressFromHostParameterNumber(std::uint32_t number, int* status)
{
    if (status != nullptr) {
        QMutexLocker lock(&memoryMutex());
        const bool published = m_tables.hostModels.contains(number) || m_tables.hostInsides.contains(number);
        *status = published ? 0 : E_FAIL;
    }
    // The address is returned for an unpublished number too, so a caller that needs a published
    // one has to test the status.
    return N4VMemory::addressOfHostParameterNumber(number);
}

// --- the connection -------------------------------------------------------------

int N4VIMemAPI::hostKind()
{
    return m_hostConnection != nullptr ? m_hostConnection->getHostMode() : 2;
}

void N4VIMemAPI::waitBulk(bool on)
{
    // Without a facade of this type the notice is dropped.
    if (auto* facade = qobject_cast<N4VQObject*>(qObject()))
        facade->emitWaitBulk(on);
}

void N4VIMemAPI::restartHostComponent()
{
    if (m_hostConnection != nullptr)
        m_hostConnection->restartLatency();
}

HostPortList* N4VIMemAPI::hostAudioInputList()
{
    return m_hostConnection != nullptr ? m_hostConnection->getAudioInputPorts() : nullptr;
}

void N4VIMemAPI::setHostAudioInputs(const char* const* ids)
{
    if (m_hostConnection == nullptr || ids == nullptr)
        return;
    m_hostConnection->setAudioInputPorts(ids);
}

HostPortList* N4VIMemAPI::hostMidiPortList()
{
    return m_hostConnection != nullptr ? m_hostConnection->getMidiOutputPorts() : nullptr;
}

void N4VIMemAPI::setHostMidiPort(const char* id)
{
    if (m_hostConnection != nullptr)
        m_hostConnection->setMidiOutputPort(id);
}

void N4VIMemAPI::selectHostPart(int part)
{
    // Part numbers run from 0 to kParts - 1; others are dropped without a report.
    if (m_hostConnection != nullptr && part >= 0 && part < N4VMemory::kParts)
        m_hostConnection->selectHostChannel(part);
}

void N4VIMemAPI::saveVstPreset(int bank, int number)
{
    if (m_hostConnection != nullptr)
        m_hostConnection->saveVoicePreset(bank, number);
}

void N4VIMemAPI::reportHostParameterChange(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    // No change reaches the host while a compare shows its baseline.
    QMutexLocker lock(&memoryMutex());
    // The compare flags are read under the same lock that is held for the report below.
    if (m_hostConnection == nullptr || m_compare.multiOn || m_compare.voiceOn)
        return;
    // The host's own write is not echoed back to it.
    if (m_hostWriter.load() == QThread::currentThread())
        return;
    int status = E_FAIL;
    // Takes the mutex a second time on this thread. Unpublished addresses leave the status at
    // E_FAIL and are not reported.
    const std::uint32_t number = hostParameterNumber(block, param, channel, &status);
    if (status == 0)
        m_hostConnection->parameterChanged(number);
}

// --- host parameters by number -----------------------------------------------

void N4VIMemAPI::forgetHostParameterCache()
{
    // The cached leaf reflects the tables and the mode at the time it was looked up. After a
    // change of either, the cache has to be emptied, or the same number would go on giving the old
    // leaf.
    QMutexLocker lock(&memoryMutex());
    m_hostCacheNumber = 0;
    m_hostCacheLeaf = {nullptr, -1};
}

// Gives {nullptr, -1} for a number that is no model leaf; the callers then try the inside values.
// Misses are cached too, so asking again for the same number does not search the tables.
TMemLeaf N4VIMemAPI::hostParameterLeaf(std::uint32_t number)
{
    QMutexLocker lock(&memoryMutex());
    // Number 0 is never published, so the empty cache never answers for it
    // wrongly: its look-up finds nothing either way.
    if (number != m_hostCacheNumber || number == 0) {
        m_hostCacheNumber = number;
        const auto found = m_tables.hostModels.constFind(number);
        if (found == m_tables.hostModels.cend()) {
            m_hostCacheLeaf = {nullptr, -1};
        } else {
            m_hostCacheLeaf = *found;
            if (m_voiceMode) {
                // In voice mode a leaf is replaced by its twin if it has one; a leaf without a
                // twin is used as it is.
                const auto twin = m_tables.voiceTwins.constFind({found->leaf, found->index});
                if (twin != m_tables.voiceTwins.cend())
                    m_hostCacheLeaf = {twin->first, twin->second};
            }
        }
    }
    return m_hostCacheLeaf;
}

namespace {

enum class HostValue { Default, Minimum, Maximum, Current };

int modelValue(ModelServiceAssistant& bridge, const TMemLeaf& leaf, HostValue which)
{
    switch (which) {
    case HostValue::Default:
        return bridge.getDefault(leaf);
    case HostValue::Minimum:
        return bridge.getMinimum(leaf);
    case HostValue::Maximum:
        return bridge.getMaximum(leaf);
    case HostValue::Current:
        return bridge.getCurrent(leaf);
    }
    return 0;
}

int insideField(HostValue which, std::int32_t min, std::int32_t max, std::int32_t def, std::int32_t cur)
{
    switch (which) {
    case HostValue::Default:
        return def;
    case HostValue::Minimum:
        return min;
    case HostValue::Maximum:
        return max;
    case HostValue::Current:
        return cur;
    }
    return 0;
}

} // namespace

namespace {

// One of the four getters: the model value of a published leaf (as its
// position when the number is index-used), else the inside value of a
// published address (0 when its table has no entry).
int readHostParameter(N4VIMemAPI& memory, std::uint32_t number, int* status, HostValue which)
{
    // Held from the look-up to the reading, so the leaf and its value belong to the same state.
    // The calls below take the mutex again.
    QMutexLocker lock(&memory.memoryMutex());
    const TMemLeaf leaf = memory.hostParameterLeaf(number);
    if (leaf.leaf != nullptr) {
        ModelServiceAssistant* bridge = memory.ModelServiceIMemAPI::assistant();
        if (bridge == nullptr) {
            setStatus(status, E_FAIL);
            return 0;
        }
        setStatus(status, 0);
        const int value = modelValue(*bridge, leaf, which);
        // For an index-used number the default and both limits are turned into positions as well,
        // not just the current value. If the value 40 has position 3, the host reads 3, and
        // setHostParameter turns 3 back into 40.
        return memory.isHostIndexUsed(number) ? bridge->getIndexFromValue(leaf, value) : value;
    }
    IMemAPI::TSingleBaseAddress address{};
    if (!memory.hostInside(number, &address)) {
        setStatus(status, E_FAIL);
        return 0;
    }
    setStatus(status, 0);
    std::int32_t min = 0, max = 0, def = 0, cur = 0;
    if (!memory.insideValue(address.block, address.param, address.channel, &min, &max, &def, &cur))
        return 0;
    return insideField(which, min, max, def, cur);
}

} // namespace

int N4VIMemAPI::getHostParameterDefault(std::uint32_t number, int* status)
{
    return readHostParameter(*this, number, status, HostValue::Default);
}

int N4VIMemAPI::getHostParameterMinimum(std::uint32_t number, int* status)
{
    return readHostParameter(*this, number, status, HostValue::Minimum);
}

int N4VIMemAPI::getHostParameterMaximum(std::uint32_t number, int* status)
{
    return readHostParameter(*this, number, status, HostValue::Maximum);
}

int N4VIMemAPI::getHostParameterValue(std::uint32_t number, int* status)
{
    return readHostParameter(*this, number, status, HostValue::Current);
}

// The mutex is held for the whole write, including the update it sets off.
std::int32_t N4VIMemAPI::setHostParameter(std::uint32_t number, int value)
{
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf leaf = hostParameterLeaf(number);
    if (leaf.leaf != nullptr) {
        ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant();
        if (bridge == nullptr)
            return E_FAIL;
        if (m_tables.hostIndexUsed.value(number, false))
            value = bridge->getValueFromIndex(leaf, value);
        // A number without an entry is written without force.
        const bool force = m_tables.hostForceUpdate.value(number, false);
        // The change this write causes comes back through the update hook on
        // this thread: the marker keeps it from being reported to the host.
        QThread* const previous = m_hostWriter.exchange(QThread::currentThread());
        bridge->setCurrent(leaf, value, force);
        // The earlier marker is put back instead of null, so a write nested in another one does
        // not end the outer one's marking.
        m_hostWriter.store(previous);
        return 0;
    }
    const auto inside = m_tables.hostInsides.constFind(number);
    if (inside == m_tables.hostInsides.cend())
        return E_FAIL;
    const IMemAPI::TSingleBaseAddress address = *inside;
    std::int32_t min = 0, max = 0, def = 0, cur = 0;
    // A published address without an entry is accepted with result 0, and nothing is written.
    if (!insideValue(address.block, address.param, address.channel, &min, &max, &def, &cur))
        return 0;
    // Tested before the limits are applied, so writing back the present value does nothing even if
    // that value lies outside them.
    if (value == cur)
        return 0;
    // std::clamp needs its lower bound first, so the limits are put in order: a minimum of 64 with
    // a maximum of -64 works as -64 to 64.
    value = std::clamp(value, std::min(min, max), std::max(min, max));
    // Tested again because the limits may have brought the value back to the present one: with
    // limits 0 and 127 and 127 set, a write of 200 becomes 127 and causes no update.
    if (value != cur) {
        // The value is stored before the update is announced, so whoever reads it in answer to the
        // update finds the new one.
        setInsideCurrent(address.block, address.param, address.channel, value);
        QThread* const previous = m_hostWriter.exchange(QThread::currentThread());
        updateInside(address.block, address.param, address.channel);
        m_hostWriter.store(previous);
    }
    return 0;
}

// Gives the text for the value passed in, which need not be the current one; nothing is written to
// the parameter.
std::int32_t N4VIMemAPI::getHostParameterText(std::uint32_t number, QString* text, int value)
{
    if (text == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    const TMemLeaf leaf = hostParameterLeaf(number);
    if (leaf.leaf != nullptr) {
        ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant();
        if (bridge == nullptr)
            return E_FAIL;
        QString name;
        // For an index-used number the value is a position and is named as such. If the bridge has
        // no name, the text is the number as passed in, so 3 gives "3".
        const bool named = m_tables.hostIndexUsed.value(number, false) ? bridge->getNameFromIndex(leaf, value, name)
                                                                       : bridge->getNameFromValue(leaf, value, name);
        *text = named ? name : QString::number(value);
        return 0;
    }
    const auto inside = m_tables.hostInsides.constFind(number);
    if (inside == m_tables.hostInsides.cend())
        return E_FAIL;
    // Inside values have no fallback to digits: without a naming function the call fails and the
    // text stays unchanged.
    std::string (*name)(int) = insideValueName(inside->block, inside->param);
    if (name == nullptr)
        return E_FAIL;
    *text = QString::fromStdString(name(value));
    return 0;
}
