/*
 * Checks that registered parameter names lead to the right block, param and channel, and from
 * there to the right model value. The static tables are first compared with counts and end entries
 * written down by hand. The fixture tests then register those tables into a bare memory backed by
 * a live engine and work through that memory: parsing names, reading and writing values, then
 * display paths, host numbers, flags and mode twins. The last tests call the registration
 * functions directly. Where an engine and a memory are used together, the engine is declared
 * first, so the memory is released before the models go.
 */
#include "core/memory/HostParameterNumber.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/names/ParameterNameTables.h"
#include "core/names/ParameterRegistration.h"
#include "eventports/EventPortManager.h"
#include "modelservice/ModelServiceAssistant.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "tests/support/BareMemory.h"
#include "tests/support/CapturingSendBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace N4VNames;

// The parameter engine with the editor core's model sizes.
struct Engine {
    // UseNothing with the DisableSameAddressArea bit cleared; its other bits stay as they are.
    static constexpr std::uint32_t DirectCarrierOnly =
        EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;
    static constexpr CMA::CoreModelSpec Spec{
        {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
    };
    // Member order matters: the assistant is given the addresses of manager and bridge, so both
    // are declared before it. They are then constructed when it receives them and destroyed after
    // it.
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    CMA::Testing::CapturingSendBridge bridge;
    CMA::Assistant assistant{&manager, Spec, &bridge, nullptr, nullptr, nullptr, false};
};

// A bridge that needs only its memory, as the registration does.
class TestBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    // Left empty so that names enter a memory by an explicit registerParameterMaps call. The last
    // test relies on this when it expects its second memory to be empty before that call.
    void registerParameterNames() override {}
};

// A bare memory with a test bridge (which it owns).
struct Memory {
    // The bridge needs the memory to be constructed and the memory then takes the bridge, so the
    // order is fixed: make, build, hand over.
    Memory()
    {
        memory = TirnTesting::BareMemory::make();
        bridge = new TestBridge(memory);
        memory->setAssistant(bridge);
    }
    // Releases the memory only. The bridge belongs to it after setAssistant, so deleting the
    // bridge here as well would free it twice.
    ~Memory() { memory->Release(); }
    // Lets tests write memory->MAPI_parse(...); the raw pointers stay reachable as memory.memory
    // and memory.bridge for functions that take them.
    N4VIMemAPI* operator->() const { return memory; }
    N4VIMemAPI* memory = nullptr;
    TestBridge* bridge = nullptr;
};

// Plain ints, so that -1 can mark a name that did not parse and the tables below stay readable.
// Tests cast down to 16 bits where they call the memory with these values.
struct Address {
    int block, param, channel;
    bool operator==(const Address&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It finds it by argument-dependent
// lookup, so it has to stay in the same namespace as Address.
std::ostream& operator<<(std::ostream& out, const Address& a)
{
    return out << '(' << a.block << ", " << a.param << ", " << a.channel << ')';
}

// The address a named address parses to; block -1 when it does not.
Address parse(const ModelServiceIMemAPI* memory, const QString& name)
{
    IMemAPI::TCompleteAddress parsed;
    // Zero is the success code. An empty variant list counts as a failure too, which also keeps
    // front() below from being called on an empty list.
    if (memory->MAPI_parse(parsed, &name) != 0 || parsed.variants.isEmpty())
        return {-1, -1, -1};
    // Only the first variant is compared; further variants of a name would go unnoticed here.
    const IMemAPI::TSingleAddress& v = parsed.variants.front();
    return {v.block, v.param, v.channel};
}

// Builds a full name: the channel as two upper-case hex digits, the instance as two decimal
// digits, then table/param. Channel 10 without an instance gives "0AkMultiPartParam8/kReverbSend";
// channel 3 with instance 72 gives "0372kVoiceElementParam16/kWaveNumber". A negative instance
// leaves its digits out.
QString named(int channel, int instance, const char* table, const char* param)
{
    QString text = QString::asprintf("%02X", channel);
    if (instance >= 0)
        text += QString::asprintf("%02d", instance);
    return text + QLatin1String(table) + QLatin1Char('/') + QLatin1String(param);
}

// Compares the text of the names, not the pointers, and gives nullptr for an unknown name, which
// the caller has to check before use.
const TableEntry* tableNamed(const char* name)
{
    for (const TableEntry& t : kTables)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

// Counts the notifications of the addresses it watches.
class Counter final : public TMemProxyBasic {
public:
    // Tests create a Counter on the stack while the memory lives on, so it must leave the memory's
    // observers before it goes; otherwise a later write would notify a destroyed object.
    ~Counter() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override { ++calls; }
    int calls = 0;
};

class Registered : public ::testing::Test {
protected:
    // Runs before each test of the fixture on a new engine and memory, so values written by one
    // test are not seen by the next.
    void SetUp() override { registerParameterMaps(memory.bridge, &engine.assistant); }
    // Declared before memory and therefore destroyed after it: the registered names refer to
    // models inside this engine.
    Engine engine;
    Memory memory;
};

} // namespace

TEST(ParameterNameTables, HoldTheTablesAsWrittenDown)
{
    // Counted by hand: 566 model parameters in 35 tables, 20 inside values
    // in kEditFlag and kEditorState.
    int names = 0;
    for (const TableEntry& t : kTables)
        names += t.count;
    // A set, because several inside values share a table; the 20 entries must come down to exactly
    // two table names.
    std::set<std::string> insideTables;
    for (const InsideEntry& inside : kInsides)
        insideTables.insert(inside.table);
    EXPECT_EQ(names, 566);
    EXPECT_EQ(std::size(kTables), 35u);
    EXPECT_EQ(std::size(kInsides), 20u);
    EXPECT_EQ(insideTables, (std::set<std::string>{"kEditFlag", "kEditorState"}));
    EXPECT_EQ(names + std::size(kInsides), 586u);

    // Seeded with 201 and 202 so that no entry of kTables may claim either block: inserting one of
    // them again would fail the check below.
    std::set<int> used = {201, 202};
    // An indexed table takes one block per instance, from block to block + lastInstance inclusive;
    // any other table takes one. insert().second is false when an earlier table already holds the
    // block, so an overlap is reported with its table and number.
    for (const TableEntry& t : kTables)
        for (int i = 0; i <= (t.indexed() ? t.lastInstance : 0); ++i)
            EXPECT_TRUE(used.insert(t.block + i).second) << t.name << " block " << t.block + i << " taken twice";
    // The gaps are pinned as well as the overlaps: a table that moves or grows into a free block
    // changes this set even if it collides with nothing.
    std::set<int> unused;
    for (int block = 1; block <= 202; ++block)
        if (!used.count(block))
            unused.insert(block);
    EXPECT_EQ(unused, (std::set<int>{17, 18, 22, 23, 24, 39, 40, 47, 200}));

    // For each table, the number of entries and the param and value index of its first and last
    // entry. The two numberings are separate: kSystemParam8 ends at param 22 but value 51. Params
    // may also skip numbers: kVoiceCommonParam8 has 88 entries and ends at param 90. Entries
    // between the two ends are not compared here.
    const struct {
        const char* table;
        int count, firstParam, firstValue, lastParam, lastValue;
    } rows[] = {
        {"kSystemParam8", 22, 1, 0, 22, 51},
        {"kSystemParam16", 1, 1, 0, 1, 0},
        {"kSystemSeqParam8", 2, 1, 4, 2, 5},
        {"kSystemVoicePartParam8", 2, 1, 8, 2, 7},
        {"kSystemQuickSetup", 1, 1, 0, 1, 0},
        {"kSystemQuickSetupParam8", 2, 0, 0, 1, 1},
        {"kAssignableSwitchParam8", 2, 1, 5, 2, 6},
        {"kPartSoloParam8", 2, 1, 0, 2, 3},
        {"kPartMuteParam8", 1, 1, 3, 1, 3},
        {"kMultiCommonParam8", 3, 3, 2, 30, 40},
        {"kMultiReverbParam8", 2, 1, 0, 2, 1},
        {"kMultiReverbParam16", 21, 1, 0, 21, 20},
        {"kMultiChorusParam8", 3, 1, 0, 3, 2},
        {"kMultiChorusParam16", 21, 1, 0, 21, 20},
        {"kMultiInsertionBlockParam16", 21, 1, 0, 21, 20},
        {"kMultiMasterEqParam8", 18, 1, 0, 18, 17},
        {"kMultiMasterEffectParam8", 1, 1, 0, 1, 0},
        {"kMultiMasterEffectParam16", 21, 1, 0, 21, 20},
        {"kMultiPartVoice", 3, 1, 0, 3, 2},
        {"kMultiPartEqParam8", 7, 1, 0, 7, 6},
        {"kMultiPartParam8", 57, 1, 0, 57, 57},
        {"kMultiAudioInputPartParam8", 8, 1, 0, 8, 7},
        {"kArpeggioCommonParam8", 7, 1, 0, 7, 6},
        {"kArpeggioCommonParam16", 1, 1, 0, 1, 0},
        {"kArpeggioPartParam8", 40, 1, 0, 40, 39},
        {"kArpeggioPartParam16", 6, 1, 0, 6, 5},
        {"kArpeggioCommonFlagParam8", 2, 1, 0, 2, 1},
        {"kArpeggioPartFlagParam8", 2, 1, 0, 2, 1},
        {"kVoiceCommon", 2, 1, 0, 2, 0},
        {"kVoiceCommonParam8", 88, 1, 0, 90, 92},
        {"kVoiceInsertionParam8", 1, 1, 0, 1, 0},
        {"kVoiceInsertionParam16", 37, 1, 0, 37, 36},
        {"kVoiceInsertionBlockParam16", 21, 1, 0, 21, 20},
        {"kVoiceElementParam8", 137, 1, 0, 137, 136},
        {"kVoiceElementParam16", 1, 1, 0, 1, 0},
    };
    // Ties the rows to the 35 tables expected above, so a new table needs a row here and a new
    // count there.
    static_assert(std::size(rows) == 35);
    for (const auto& row : rows) {
        const TableEntry* t = tableNamed(row.table);
        // An ASSERT, since the lines below dereference the pointer.
        ASSERT_NE(t, nullptr) << row.table;
        const ParamEntry& first = kParams[t->first];
        // A table is a slice of kParams starting at first, so its last entry is at first + count -
        // 1.
        const ParamEntry& last = kParams[t->first + t->count - 1];
        EXPECT_EQ(t->count, row.count) << row.table;
        EXPECT_EQ(first.param, row.firstParam) << row.table;
        EXPECT_EQ(first.valueIndex, row.firstValue) << row.table;
        EXPECT_EQ(last.param, row.lastParam) << row.table;
        EXPECT_EQ(last.valueIndex, row.lastValue) << row.table;
    }
}

TEST(DrumKeyName, NamesTheSeventyThreeKeysOnly)
{
    // Twelve keys to an octave: 71 is 5 * 12 + 11, hence "B  5", and 72 is 6 * 12, hence "C  6",
    // the last named key. The keys just outside, 73 and -1, give an empty string. Natural notes
    // carry an extra space so that they are as long as the sharps.
    const struct {
        int key;
        const char* name;
    } cases[] = {{0, "C  0"}, {1, "C# 0"}, {71, "B  5"}, {72, "C  6"}, {73, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(drumKeyName(c.key), c.name) << c.key;
}

TEST_F(Registered, EveryNameParsesBackToItsAddress)
{
    for (const TableEntry& t : kTables) {
        // A table without instances still gets one pass, with instance 0 for the block sum;
        // named() is then given -1 so that no instance digits are written.
        const int instances = t.indexed() ? t.lastInstance : 0;
        for (int instance = 0; instance <= instances; ++instance)
            for (int channel : {int(t.firstChannel), int(t.lastChannel)})
                for (int i = t.first; i < t.first + t.count; ++i) {
                    // Only the first and last channel of a table are tried, but all its instances
                    // and params.
                    const QString name = named(channel, t.indexed() ? instance : -1, t.name, kParams[i].name);
                    ASSERT_EQ(parse(memory.memory, name), (Address{t.block + instance, kParams[i].param, channel}))
                        << name.toStdString();
                }
    }
    // Inside values are listed apart from the tables and have no instance; they are tried on their
    // last channel only.
    for (const InsideEntry& inside : kInsides)
        EXPECT_EQ(parse(memory.memory, named(inside.lastChannel, -1, inside.table, inside.name)),
                  (Address{inside.block, inside.param, inside.lastChannel}))
            << inside.name;
}

TEST_F(Registered, AddressesReachTheirModelValues)
{
    // The block in an address already includes the instance: in "0372kVoiceElementParam16" the
    // digits are channel 3 and instance 72, and the table's first block 127 + 72 gives 199. The
    // neighbours differ in a single coordinate, so a write that lands one block, param or channel
    // off shows up.
    const struct {
        const char* name;
        Address address;
        Address neighbour; // the same parameter elsewhere: unchanged
        int value;
    } cases[] = {
        {"00kSystemParam8/kMasterVolume", {1, 1, 0}, {1, 2, 0}, 99},
        {"0AkMultiPartParam8/kReverbSend", {37, 15, 10}, {37, 15, 11}, 77},
        {"0002kSystemQuickSetupParam8/kConfigNumberMidi", {13, 1, 0}, {12, 1, 0}, 3},
        {"0372kVoiceElementParam16/kWaveNumber", {199, 1, 3}, {198, 1, 3}, 1234},
        {"0510kVoiceElementParam8/kPan", {64, 7, 5}, {64, 7, 6}, 20},
        {"03kMultiPartParam8/kVolume", {37, 12, 3}, {37, 12, 4}, 17},
        {"01kMultiAudioInputPartParam8/kPan", {38, 3, 1}, {38, 3, 0}, 33},
        {"00kMultiReverbParam8/kReturn", {26, 1, 0}, {26, 2, 0}, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(memory.memory, QString::fromLatin1(c.name)), c.address) << c.name;
        const auto block = static_cast<std::int16_t>(c.address.block);
        const auto param = static_cast<std::int16_t>(c.address.param);
        const auto channel = static_cast<std::int16_t>(c.address.channel);
        // Read before the write, to be compared with the same read afterwards.
        const int before = memory->MAPI_getIndParam(static_cast<std::int16_t>(c.neighbour.block),
                                                    static_cast<std::int16_t>(c.neighbour.param),
                                                    static_cast<std::int16_t>(c.neighbour.channel));
        // The value alone cannot tell a failed read from a real one, so the error code is fetched
        // and must be 0 before anything is written.
        std::int32_t err = 0;
        memory->MAPI_getIndParam(block, param, channel, false, &err);
        ASSERT_EQ(err, 0) << c.name;
        // Written through the model (the bridge's leaf write).
        ASSERT_EQ(memory->MAPI_setIndParam(block, param, channel, c.value, 0, IMemAPI::ePostNotify), 0) << c.name;
        EXPECT_EQ(memory->MAPI_getIndParam(block, param, channel), c.value) << c.name;
        EXPECT_EQ(memory->MAPI_getIndParam(static_cast<std::int16_t>(c.neighbour.block),
                                           static_cast<std::int16_t>(c.neighbour.param),
                                           static_cast<std::int16_t>(c.neighbour.channel)),
                  before)
            << c.name;
    }
}

TEST_F(Registered, NodesCarryTheirDisplayNames)
{
    // "Part1 " has a trailing space because "Part1" is also the start of "Part16". Display numbers
    // count from one, so channel 2 shows as Part3. Blocks 54 to 61 show Element1 to Element8,
    // while 62 and 126, from the same table, must show the part without an element.
    const struct {
        Address address;
        const char* contains;
        const char* lacks;
    } cases[] = {
        {{37, 12, 0}, "Multi Part1", nullptr},   {{37, 12, 15}, "Part16", "Part1 "},
        {{36, 1, 2}, "Part3 EQ", nullptr},       {{31, 1, 0}, "Effect B", nullptr},
        {{48, 1, 4}, "Part5", nullptr},          {{48, 1, 4}, "Voice Name", nullptr},
        {{54, 1, 0}, "Element1", nullptr},       {{61, 1, 0}, "Element8", nullptr},
        {{62, 1, 0}, "Part1", "Element"},        {{126, 1, 0}, "Part1", "Element"},
        {{52, 1, 0}, "Effect A", nullptr},       {{1, 1, 0}, "Global", nullptr},
        {{43, 1, 7}, "Arpeggio Part8", nullptr},
    };
    for (const auto& c : cases) {
        QString path;
        memory->MAPI_getParamPath(static_cast<std::int16_t>(c.address.block),
                                  static_cast<std::int16_t>(c.address.param),
                                  static_cast<std::int16_t>(c.address.channel), path);
        EXPECT_TRUE(path.contains(QLatin1String(c.contains))) << c.address << ": " << path.toStdString();
        // A null lacks means the row has no text to rule out.
        if (c.lacks != nullptr) {
            EXPECT_FALSE(path.contains(QLatin1String(c.lacks))) << c.address << ": " << path.toStdString();
        }
    }
}

TEST_F(Registered, PublishesTheHostParametersAndFlags)
{
    const QList<std::uint32_t> numbers = memory->hostParameterNumbers();
    EXPECT_EQ(numbers.size(), 225);
    // Twelve params of block 37 on sixteen parts make 192 of the 225 numbers.
    const int perPart[] = {12, 13, 15, 16, 44, 45, 46, 47, 53, 54, 56, 57};
    for (int part = 0; part < 16; ++part) {
        for (int param : perPart)
            EXPECT_TRUE(
                numbers.contains(N4VMemory::hostParameterNumberOf(37, std::int16_t(param), std::int16_t(part))));
        for (std::int16_t sw : {1, 2})
            EXPECT_NE(memory->hostModel(N4VMemory::hostParameterNumberOf(19, sw, std::int16_t(part))).leaf, nullptr);
    }
    // The digits are block, param and channel, the last two with three digits each: 201005000 is
    // block 201, param 5, channel 0. This one is found through hostInside, not as a model leaf.
    EXPECT_TRUE(memory->hostInside(201005000u, nullptr));
    // Block 37, param 12, channel 3. The index is the value's place in the model part, 11 here,
    // not the param number.
    EXPECT_EQ(memory->hostModel(37012003u).index, 11) << "kVolume of part 3";

    // Rows sit on both sides of a boundary, such as params 2 and 3 of block 37 or 70 and 71 of
    // block 49, so a flag set too widely fails as well as a missing one. Both flags are checked on
    // every row, including those that expect neither.
    const struct {
        Address address;
        bool indexUsed;
        bool forceUpdate;
    } flags[] = {
        {{1, 5, 0}, true, false},    {{1, 6, 0}, true, false},     {{1, 7, 0}, false, false},
        {{37, 2, 9}, true, false},   {{37, 24, 15}, true, false},  {{37, 3, 9}, false, false},
        {{49, 37, 4}, true, false},  {{49, 53, 4}, true, false},   {{49, 70, 4}, true, false},
        {{49, 71, 4}, false, false}, {{126, 22, 15}, true, false}, {{54, 85, 0}, true, false},
        {{38, 7, 1}, true, false},   {{35, 1, 0}, false, true},    {{35, 3, 15}, false, true},
        {{44, 6, 7}, false, true},   {{44, 7, 7}, false, false},   {{126, 2, 15}, false, true},
        {{199, 1, 0}, false, true},  {{54, 3, 0}, false, false},
    };
    for (const auto& f : flags) {
        const auto b = static_cast<std::int16_t>(f.address.block);
        const auto p = static_cast<std::int16_t>(f.address.param);
        const auto c = static_cast<std::int16_t>(f.address.channel);
        EXPECT_EQ(memory->isIndexUsed(b, p, c), f.indexUsed) << f.address;
        EXPECT_EQ(memory->isForceUpdate(b, p, c), f.forceUpdate) << f.address;
    }
}

TEST_F(Registered, AWriteOfTheCurrentValueReachesTheModelOnlyWhereForced)
{
    // The rows that expect one call are addresses whose force-update flag the test above finds
    // set; the other two must swallow the unchanged value.
    const struct {
        Address address;
        int calls;
    } cases[] = {{{35, 1, 0}, 1}, {{44, 6, 7}, 1}, {{199, 1, 2}, 1}, {{37, 12, 0}, 0}, {{43, 1, 7}, 0}};
    for (const auto& c : cases) {
        const auto b = static_cast<std::int16_t>(c.address.block);
        const auto p = static_cast<std::int16_t>(c.address.param);
        const auto ch = static_cast<std::int16_t>(c.address.channel);
        Counter counter;
        memory->MAPI_registerObserver(&counter, IMemAPI::observerKey(b, p, ch));
        // Drops anything counted while registering, so that only the write below is measured.
        counter.calls = 0;
        const int current = memory->MAPI_getIndParam(b, p, ch);
        // The write must report success even where the unchanged value is not passed on.
        ASSERT_EQ(memory->MAPI_setIndParam(b, p, ch, current, 0, IMemAPI::ePostNotify), 0) << c.address;
        EXPECT_EQ(counter.calls, c.calls) << c.address;
    }
}

TEST_F(Registered, KnowsTheEffectTypeParameters)
{
    // Param 3 of each effect block, whose value index is 2. Blocks 51 to 53 are also tried on
    // channels above 0, since their type nodes exist per channel.
    const Address types[] = {{27, 3, 0}, {29, 3, 0},  {30, 3, 0}, {31, 3, 0}, {34, 3, 0},
                             {51, 3, 0}, {51, 3, 15}, {52, 3, 4}, {53, 3, 15}};
    for (const Address& a : types) {
        void* node = memory->typeNodeAt(std::int16_t(a.block), std::int16_t(a.param), std::int16_t(a.channel));
        ASSERT_NE(node, nullptr) << a;
        EXPECT_EQ(memory->typeIndexOf(node), 2) << a;
    }
    // Param 2 of the same block is an ordinary parameter, so it has no type node.
    EXPECT_EQ(memory->typeNodeAt(27, 2, 0), nullptr);
}

TEST_F(Registered, PairsTheVoiceModeTwinsBothWays)
{
    CMA::Assistant& a = engine.assistant;
    auto* multi = a.getMultiModel();
    auto* system = a.getSystemModel();
    auto* voice0 = a.getVoiceModel(0);
    // The index often differs between the twins, as with 40 and 27 in the first row, so leaf and
    // index are both compared.
    const struct {
        const char* what;
        TMemLeaf multi;
        TMemLeaf voice;
    } pairs[] = {
        {"kAnalogInsertionConnectType", {&multi->common.param8, 40}, {&system->system.param8, 27}},
        {"kKnobFunctionSelect2", {&multi->common.param8, 33}, {&voice0->common.param8, 3}},
        {"insertion block B value 20",
         {&multi->adInsertion.blocks[1].param16, 20},
         {&system->adInsertion.blocks[1].param16, 20}},
        {"master EQ value 17", {&multi->masterEq.param8, 17}, {&system->masterEq.param8, 17}},
        {"kProgramNumber", {&multi->parts[0].voice, 2}, {&a.getAdditionalModel()->voice.param8, 2}},
        {"kPartMode", {&multi->parts[0].param8, 2}, {&voice0->common.param8, 25}},
        {"kFilterResonanceWidth", {&multi->parts[0].param8, 53}, {&voice0->common.param8, 16}},
        {"kAssignableKnob2Value", {&multi->parts[0].param8, 57}, {&voice0->common.param8, 18}},
        {"audio input 2 value 6", {&multi->audioInputParts[1].param8, 6}, {&system->audioInputParts[1].param8, 6}},
        {"kMidiOutChannel", {&a.getArpeggioModel()->parts[0].param8, 2}, {&system->system.param8, 29}},
    };
    for (const auto& p : pairs) {
        TMemLeaf m{static_cast<void*>(static_cast<ModelSrv::ModelPart*>(p.multi.leaf)), p.multi.index};
        const TMemLeaf voice = memory->voiceTwinOf(m);
        EXPECT_EQ(voice.leaf, p.voice.leaf) << p.what;
        EXPECT_EQ(voice.index, p.voice.index) << p.what;
        // Starts from the twin just found, not from the table's entry, so the two lookups have to
        // undo each other.
        const TMemLeaf back = memory->multiTwinOf(voice);
        EXPECT_EQ(back.leaf, m.leaf) << p.what;
        EXPECT_EQ(back.index, m.index) << p.what;
    }
    // Having no twin is a matter of the single value: indices 2, 53 and 57 of this same leaf are
    // paired above, while 49 gives a null leaf.
    EXPECT_EQ(memory->voiceTwinOf({static_cast<ModelSrv::ModelPart*>(&multi->parts[0].param8), 49}).leaf, nullptr)
        << "kFegSustainLevel";
    EXPECT_EQ(memory->voiceTwinOf({static_cast<ModelSrv::ModelPart*>(&multi->audioInputParts[0].param8), 7}).leaf,
              nullptr)
        << "kInsertionSwitch";
    // The voice-mode side stands for a single part, so a value of multi part 1 has no twin.
    EXPECT_EQ(memory->voiceTwinOf({static_cast<ModelSrv::ModelPart*>(&multi->parts[1].param8), 11}).leaf, nullptr)
        << "part 0 only";
}

// An instance number is written "%02d" in front of the table's name, also
// in front of a name longer than the tables' own; names that meet in the
// registration's cache of keys stay apart.
TEST(ParameterRegistration, InstanceNumbersAndLongNamesKeepTheirWholeName)
{
    ModelServiceIMemAPI memory;
    // Only names are parsed in this test, so the address of an int is enough as the node.
    int node = 0;
    const std::string longTable = "k" + std::string(70, 'T');
    // Base block 10 plus instance 42 gives block 52, under the name "0042kWide/kValue".
    addAssistantMapEx(&memory, "kWide", "kValue", 10, 1, 42, 0, &node, 0);
    addAssistantMapEx(&memory, longTable.c_str(), "kValue", 300, 2, 7, 0, &node, 1);
    // 600 names in one table, alike but for the channel and the number at the end, to make cache
    // entries meet. Instance 3 puts them all in block 403.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 300; ++i)
            addAssistantMapEx(&memory, "kMany", ("kParam" + std::to_string(i)).c_str(), 400, i, 3, channel, &node,
                              2 + i);
    EXPECT_EQ(parse(&memory, QStringLiteral("0042kWide/kValue")), (Address{52, 1, 0}));
    EXPECT_EQ(parse(&memory, QStringLiteral("0007") + QString::fromStdString(longTable) + "/kValue"),
              (Address{307, 2, 0}));
    // Looks up channel 1 after both channels are registered; an entry confused with its channel 0
    // namesake or with another number would give a wrong address.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(parse(&memory, QStringLiteral("0103kMany/kParam%1").arg(i)), (Address{403, i, 1})) << i;
}

TEST(ParameterRegistration, CoreMapsNeedTheCoreMemoryAndMemoriesStayApart)
{
    Engine engine;
    ModelServiceIMemAPI plain;
    int node = 0;
    // The three registrations a plain memory has to ignore. The parse below checks the first by
    // its name.
    addAssistantTypeMap(&plain, "kMultiReverbParam16", "kTypeIndex", 27, 3, 0, &node, 2);
    addVSTAssistantMap(&plain, 37, 12, 0, &node, 11);
    addVoiceModeParamMap(&plain, &node, 0, &node, 1);
    IMemAPI::TCompleteAddress parsed;
    const QString name = QStringLiteral("00kMultiReverbParam16/kTypeIndex");
    EXPECT_NE(plain.MAPI_parse(parsed, &name), 0) << "nothing registered in a memory that is not the core's";

    Memory first;
    // Both memories share one engine. Registering the first must leave this one empty, and its own
    // registration must then yield the full 225 again, so nothing kept from the first run may
    // shorten the second.
    Memory second;
    registerParameterMaps(first.bridge, &engine.assistant);
    EXPECT_EQ(first->hostParameterNumbers().size(), 225);
    EXPECT_TRUE(second->hostParameterNumbers().isEmpty());
    EXPECT_NE(second->MAPI_parse(parsed, &name), 0);
    registerParameterMaps(second.bridge, &engine.assistant);
    EXPECT_EQ(second->hostParameterNumbers().size(), 225);
    EXPECT_EQ(parse(second.memory, name), (Address{27, 3, 0}));
}
