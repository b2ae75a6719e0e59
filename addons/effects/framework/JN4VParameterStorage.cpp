/*
 * Connects effect parameters to memory addresses and picture identifiers to paths. Display texts
 * and ranges follow one chain: parameter and slot are matched through the binding table, the slot
 * gives a proxy, and the proxy gives the address to ask the memory about. If the memory or proxy
 * is missing, texts come from the base class and range updates report no change. Memory, proxies
 * and path strings are borrowed, so they must stay alive while they are in use here.
 */
#include "addons/effects/framework/JN4VParameterStorage.h"

#include "addons/effects/framework/JTextOut.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/TMemProxy.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// The address of a bound proxy as the memory takes it: block, parameter
// and the effective channel.
struct MemoryAddress {
    std::int16_t block;
    std::int16_t param;
    std::int16_t channel;
};

MemoryAddress addressOf(const TMemProxy& proxy)
{
    const IMemAPI::TSingleAddress address = proxy.currentAddress();
    // The memory expects an absolute channel: channel 2 with first channel 4 becomes 6.
    return {address.block, address.param, static_cast<std::int16_t>(address.channel + address.firstChannel)};
}

std::int32_t truncatedValue(float plain)
{
    // Converting NaN or an out-of-range float to an integer is undefined, so those cases are
    // settled first. The upper limit rounds to 2147483648 as a float, so the test catches exactly
    // the values that do not fit. Others lose their fraction toward zero: 3.9 gives 3 and -3.9
    // gives -3.
    if (std::isnan(plain)) {
        return 0;
    }
    if (plain >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (plain <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(plain);
}

} // namespace

JN4VParameterStorage::JN4VParameterStorage() = default;

JN4VParameterStorage::~JN4VParameterStorage() = default;

void JN4VParameterStorage::getDisplayTextForPlain(std::int32_t index, float plain, char* text,
                                                  std::int32_t length) const
{
    TMemProxy* proxy = m_memory != nullptr ? getBindingForParameter(index) : nullptr;
    if (proxy == nullptr) {
        JParameterStorageBase::getDisplayTextForPlain(index, plain, text, length);
        return;
    }
    if (text == nullptr || length <= 0) {
        return;
    }
    const std::int32_t value = truncatedValue(plain);
    const MemoryAddress address = addressOf(*proxy);
    // The raw value texts belong to the model-backed memory; any other
    // memory, like a failing query, shows the value in decimal.
    std::string raw;
    // Starting at a failure code sends any memory that is not model-backed to the decimal text
    // below.
    std::int32_t result = -1;
    if (const auto* models = dynamic_cast<const ModelServiceIMemAPI*>(m_memory)) {
        result = models->MAPI_getRawStringForValue(address.block, address.param, address.channel, value, &raw);
    }
    if (result == 0) {
        JText::copyOut(raw.c_str(), text, length);
        return;
    }
    // The longest value, -2147483648, needs 11 characters and a terminator, so 16 bytes are
    // enough.
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%d", static_cast<int>(value));
    JText::copyOut(decimal, text, length);
}

void JN4VParameterStorage::setMemory(IMemAPI* memory)
{
    m_memory = memory;
}

void JN4VParameterStorage::setBindingTable(const JBindingPair* table)
{
    m_bindings.clear();
    if (table == nullptr) {
        return;
    }
    // Parameter -2 ends the table, and the entry limit stops the scan if that marker is absent. No
    // stored pair can therefore hold -2, which leaves it free to mean an unbound slot in lookups.
    for (std::size_t i = 0; i < kMaxTableEntries && table[i].parameter != -2; ++i) {
        m_bindings.push_back(table[i]);
    }
}

void JN4VParameterStorage::setBitmapTable(const JBitmapEntry* table)
{
    m_bitmaps.clear();
    if (table == nullptr) {
        return;
    }
    // An identifier of 0 or a null path ends the list, so no lookup can match 0.
    for (std::size_t i = 0; i < kMaxTableEntries && table[i].identifier != 0 && table[i].path != nullptr; ++i) {
        m_bitmaps.push_back(table[i]);
    }
}

void JN4VParameterStorage::setBinding(std::int32_t slot, TMemProxy* proxy)
{
    // Passing null unbinds the slot; a slot outside the array is ignored.
    if (slot >= 0 && slot < kSlotCount) {
        m_proxies[static_cast<std::size_t>(slot)] = proxy;
    }
}

bool JN4VParameterStorage::updateRangeFromMemory(std::int32_t slot)
{
    TMemProxy* proxy = getBinding(slot);
    if (proxy == nullptr || m_memory == nullptr) {
        return false;
    }
    const std::int32_t index = getParameterForSlot(slot);
    // Also catches the -2 returned for a slot that has a proxy but no table entry.
    if (index < 0 || index >= getParameterCount()) {
        return false;
    }
    const MemoryAddress address = addressOf(*proxy);
    const auto lo =
        static_cast<float>(m_memory->MAPI_getIndParamMin(address.block, address.param, address.channel, nullptr));
    const auto hi =
        static_cast<float>(m_memory->MAPI_getIndParamMax(address.block, address.param, address.channel, nullptr));
    // Equal limits describe no usable range, so the stored limits and step stay as they are.
    if (lo == hi) {
        return false;
    }
    bool changed = false;
    if (getMinimum(index) != lo) {
        setMinimum(index, lo);
        changed = true;
    }
    if (getMaximum(index) != hi) {
        setMaximum(index, hi);
        changed = true;
    }
    // One step is a single memory value as a fraction of the number of values: limits 0 and 127
    // give 1/128.
    const float step = 1.0f / (hi - lo + 1.0f);
    if (getParameterInfos()[static_cast<std::size_t>(index)].step != step) {
        setStep(index, step);
        changed = true;
    }
    return changed;
}

std::int32_t JN4VParameterStorage::getParameterForSlot(std::int32_t slot) const
{
    // If a slot is listed twice, the first pair in table order wins.
    for (const JBindingPair& pair : m_bindings) {
        if (pair.slot == slot) {
            return pair.parameter;
        }
    }
    return -2;
}

std::int32_t JN4VParameterStorage::getSlotForParameter(std::int32_t index) const
{
    for (const JBindingPair& pair : m_bindings) {
        if (pair.parameter == index) {
            return pair.slot;
        }
    }
    return -1;
}

const char* JN4VParameterStorage::getBitmapPath(std::int32_t identifier) const
{
    for (const JBitmapEntry& entry : m_bitmaps) {
        if (entry.identifier == identifier) {
            return entry.path;
        }
    }
    return nullptr;
}

TMemProxy* JN4VParameterStorage::getBindingForParameter(std::int32_t index) const
{
    // An unbound parameter yields slot -1, which the range check turns into null, so no separate
    // test is needed.
    return getBinding(getSlotForParameter(index));
}

TMemProxy* JN4VParameterStorage::getBinding(std::int32_t slot) const
{
    if (slot < 0 || slot >= kSlotCount) {
        return nullptr;
    }
    return m_proxies[static_cast<std::size_t>(slot)];
}
