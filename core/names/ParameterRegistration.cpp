#include "core/names/ParameterRegistration.h"

#include "core/memory/HostParameterNumber.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/names/ModelNodes.h"
#include "core/names/ParameterNameTables.h"
#include "modelservice/ModelServiceAssistant.h"
#include "modeltree/ModelPart.h"
#include "platform/cvljstd/JDebug.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

bool fits16(int n)
{
    return n >= -32768 && n <= 32767;
}

// "%02d" of n in front of text. A memory registers some hundred thousand
// such names as it is made; the usual ones (instance 0 .. 99, a name of a
// table or parameter) are written on the stack.
class Prefixed {
public:
    Prefixed(int n, const char* text)
    {
        if (text == nullptr)
            text = "";
        const std::size_t length = std::strlen(text);
        if (n >= 0 && n <= 99 && length + 3 <= sizeof m_short) {
            m_short[0] = static_cast<char>('0' + n / 10);
            m_short[1] = static_cast<char>('0' + n % 10);
            std::memcpy(m_short + 2, text, length + 1);
            m_text = m_short;
        } else {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%02d", n);
            m_long = std::string(digits) + text;
            m_text = m_long.c_str();
        }
    }
    Prefixed(const Prefixed&) = delete;
    Prefixed& operator=(const Prefixed&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_short[64];
    std::string m_long;
    const char* m_text = m_short;
};

N4VIMemAPI* coreMemory(ModelServiceIMemAPI* mem)
{
    return dynamic_cast<N4VIMemAPI*>(mem);
}

// The first-instance entry (table, param) -> (block, param).
void firstInstance(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block, int param)
{
    if (!fits16(block) || !fits16(param)) {
        JSTD::JDebug::dumpError("addNamedAddressMap: (%d, %d) does not fit 16 bits; not registered\n", block, param);
        return;
    }
    mem->addNamedAddressMap(QString::fromLatin1(table), QString::fromLatin1(paramName),
                            static_cast<std::int16_t>(block), static_cast<std::int16_t>(param));
}

// The host-parameter number of an address that fits, else false.
bool hostNumber(int block, int param, int channel, std::uint32_t& number)
{
    if (!fits16(block) || !fits16(param) || !fits16(channel)) {
        JSTD::JDebug::dumpError("host parameter (%d, %d, %d) does not fit 16 bits; not registered\n", block, param,
                                channel);
        return false;
    }
    number = N4VMemory::hostParameterNumberOf(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                              static_cast<std::int16_t>(channel));
    return true;
}

void* leaf(ModelSrv::ModelPart* part)
{
    return static_cast<void*>(part);
}

} // namespace

void addAssistantMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock, int param,
                       int index1, int index2, int channel, void* node, int valueIndex)
{
    if (mem == nullptr)
        return;
    const Prefixed key(index1, table);
    const Prefixed name(index2, paramName);
    addAssistantMap(mem, key.c_str(), name.c_str(), baseBlock + index1, param + index2, channel, node, valueIndex);
    if (index1 == 0 && index2 == 0)
        firstInstance(mem, table, paramName, baseBlock, param);
    else if (index1 == 0)
        firstInstance(mem, table, name.c_str(), baseBlock, param + index2);
    else if (index2 == 0)
        firstInstance(mem, key.c_str(), paramName, baseBlock + index1, param);
}

void addAssistantMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock, int param,
                       int index, int channel, void* node, int valueIndex)
{
    if (mem == nullptr)
        return;
    const Prefixed key(index, table);
    addAssistantMap(mem, key.c_str(), paramName, baseBlock + index, param, channel, node, valueIndex);
    if (index == 0)
        firstInstance(mem, table, paramName, baseBlock, param);
}

void addInsideValMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock, int param,
                       int index, int channel, int min, int max, int def)
{
    if (mem == nullptr)
        return;
    const Prefixed key(index, table);
    addInsideValMap(mem, key.c_str(), paramName, baseBlock + index, param, channel, min, max, def);
    if (index == 0)
        firstInstance(mem, table, paramName, baseBlock, param);
}

void addAssistantTypeMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block, int param,
                         int channel, void* node, int valueIndex)
{
    N4VIMemAPI* core = coreMemory(mem);
    if (core == nullptr)
        return;
    addAssistantMap(mem, table, paramName, block, param, channel, node, valueIndex);
    if (fits16(block) && fits16(param) && fits16(channel))
        core->addTypeParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                           static_cast<std::int16_t>(channel), node, valueIndex);
}

void addAssistantTypeMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock, int param,
                           int index, int channel, void* node, int valueIndex)
{
    if (coreMemory(mem) == nullptr)
        return;
    const Prefixed key(index, table);
    addAssistantTypeMap(mem, key.c_str(), paramName, baseBlock + index, param, channel, node, valueIndex);
    if (index == 0)
        firstInstance(mem, table, paramName, baseBlock, param);
}

void addVSTAssistantMap(ModelServiceIMemAPI* mem, int block, int param, int channel, void* node, int valueIndex)
{
    N4VIMemAPI* core = coreMemory(mem);
    std::uint32_t number = 0;
    if (core != nullptr && hostNumber(block, param, channel, number))
        core->addHostModel(number, node, valueIndex);
}

void addVSTIndexUsedMap(ModelServiceIMemAPI* mem, int block, int param, int channel)
{
    N4VIMemAPI* core = coreMemory(mem);
    std::uint32_t number = 0;
    if (core != nullptr && hostNumber(block, param, channel, number))
        core->addHostIndexUsed(number);
}

void addVSTForceUpdateMap(ModelServiceIMemAPI* mem, int block, int param, int channel)
{
    N4VIMemAPI* core = coreMemory(mem);
    std::uint32_t number = 0;
    if (core != nullptr && hostNumber(block, param, channel, number))
        core->addHostForceUpdate(number);
}

void addVSTInsideValMap(ModelServiceIMemAPI* mem, int block, int param, int channel)
{
    N4VIMemAPI* core = coreMemory(mem);
    std::uint32_t number = 0;
    if (core != nullptr && hostNumber(block, param, channel, number))
        core->addHostInside(number, {static_cast<std::int16_t>(block), static_cast<std::int16_t>(channel),
                                     static_cast<std::int16_t>(param)});
}

void addVoiceModeParamMap(ModelServiceIMemAPI* mem, void* multiNode, int multiIndex, void* voiceNode, int voiceIndex)
{
    if (N4VIMemAPI* core = coreMemory(mem); core != nullptr && multiNode != nullptr && voiceNode != nullptr)
        core->addTwin(multiNode, multiIndex, voiceNode, voiceIndex);
}

std::string drumKeyName(int key)
{
    static constexpr const char* notes[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
    static_assert(std::size(notes) == 12);
    if (key < 0 || key > 72)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "%s %d", notes[key % 12], key / 12);
    return text;
}

namespace {

using namespace N4VNames;

enum Flag : std::uint8_t { IndexUsed = 1, ForceUpdate = 2, Type = 4, Host = 8 };

// The flags of a table's parameters, by parameter number.
template <std::size_t N>
void mark(std::uint8_t (&flags)[256], const TableParam (&list)[N], const TableEntry& table, Flag flag)
{
    for (const TableParam& entry : list)
        if (entry.param >= 0 && entry.param < 256 && std::strcmp(entry.table, table.name) == 0)
            flags[entry.param] |= flag;
}

// One table over its instances and channels, with the flags, effect types
// and host parameters that concern it.
void registerTable(ModelServiceIMemAPI* mem, CMA::Assistant& engine, const TableEntry& table)
{
    const bool indexed = table.indexed();
    const int firstInstance = indexed ? table.firstInstance : 0;
    const int lastInstance = indexed ? table.lastInstance : 0;
    const std::string_view node = table.node;
    std::uint8_t flags[256] = {};
    mark(flags, kIndexUsed, table, IndexUsed);
    mark(flags, kForceUpdate, table, ForceUpdate);
    mark(flags, kTypeParams, table, Type);
    mark(flags, kHostParams, table, Host);
    for (int instance = firstInstance; instance <= lastInstance; ++instance) {
        const int block = table.block + instance;
        for (int channel = table.firstChannel; channel <= table.lastChannel; ++channel) {
            ModelSrv::ModelPart* values = nodeOf(engine, node, channel, instance);
            for (int i = table.first; i < table.first + table.count; ++i) {
                const ParamEntry& p = kParams[i];
                ModelSrv::ModelPart* part = node == "voice.common" ? nodeOf(engine, node, channel, 0, p.param) : values;
                if (part == nullptr)
                    continue;
                const std::uint8_t f = p.param >= 0 && p.param < 256 ? flags[p.param] : 0;
                const bool type = (f & Type) != 0;
                if (indexed && type)
                    addAssistantTypeMapEx(mem, table.name, p.name, table.block, p.param, instance, channel, leaf(part),
                                          p.valueIndex);
                else if (indexed)
                    addAssistantMapEx(mem, table.name, p.name, table.block, p.param, instance, channel, leaf(part),
                                      p.valueIndex);
                else if (type)
                    addAssistantTypeMap(mem, table.name, p.name, block, p.param, channel, leaf(part), p.valueIndex);
                else
                    addAssistantMap(mem, table.name, p.name, block, p.param, channel, leaf(part), p.valueIndex);
                if (f & IndexUsed)
                    addIndexUsedMap(mem, block, p.param, channel);
                if (f & ForceUpdate)
                    addForceUpdateMap(mem, block, p.param, channel);
                if (f & Host)
                    addVSTAssistantMap(mem, block, p.param, channel, leaf(part), p.valueIndex);
            }
        }
    }
}

} // namespace

void registerParameterMaps(ModelServiceAssistant* bridge, CMA::Assistant* engine)
{
    ModelServiceIMemAPI* mem = bridge != nullptr ? bridge->memapi() : nullptr;
    if (mem == nullptr || engine == nullptr)
        return;
    nameNodes(*engine);
    qsizetype addresses = 0;
    for (const TableEntry& table : kTables)
        addresses += qsizetype(table.count) * (table.lastChannel - table.firstChannel + 1) *
                     (table.indexed() ? table.lastInstance - table.firstInstance + 1 : 1);
    mem->reserveAddresses(addresses);
    for (const TableEntry& table : kTables)
        registerTable(mem, *engine, table);
    for (const InsideEntry& inside : kInsides)
        for (int channel = inside.firstChannel; channel <= inside.lastChannel; ++channel)
            addInsideValMap(mem, inside.table, inside.name, inside.block, inside.param, channel, inside.min, inside.max,
                            inside.def);
    addInsideValNameMap(mem, 202, 10, drumKeyName);
    addParamNameMap(mem, 202, 10, "Drum Key");
    for (const InsideAddress& host : kHostInsides)
        addVSTInsideValMap(mem, host.block, host.param, host.channel);
    for (const TwinRun& run : kTwins) {
        void* multi = leaf(nodeOf(*engine, run.multiNode, run.multiIndex, run.multiIndex));
        void* voice = leaf(nodeOf(*engine, run.voiceNode, run.voiceIndex, run.voiceIndex));
        for (int i = 0; i < run.count; ++i)
            addVoiceModeParamMap(mem, multi, run.multiFirst + i, voice, run.voiceFirst + i);
    }
}
