// The received-message handler tree: its shape against the address table
// source, the lookup's refusals, received changes written into the models
// and requests answered through the blocks' updaters.

#include "parammodel/messaging/received/SysExHandlerTree.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/messages/SysExAddressMap.h"
#include "parammodel/messaging/received/ReceivedHandlerRows.h"
#include "parammodel/messaging/received/ReceivedOperations.h"
#include "parammodel/messaging/received/RecevedParameterHandlers.h"
#include "parammodel/messaging/updaters/UpdaterTemplates.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace {

using namespace CMA;
using Bytes = std::vector<std::uint8_t>;

// ---- the address table source

struct Row {
    // The address numbers come from hexadecimal text, while count and bytes stay text, because a
    // source row may hold something other than a plain number there. The middle bytes are reduced
    // to the two ends of a run, so a row is taken to cover each middle byte between them.
    unsigned high = 0, firstMid = 0, lastMid = 0;
    std::vector<unsigned> lows;
    std::string area, handler, table, count, bytes;
};

// Expands a comma-separated list of hexadecimal bytes and ranges in source order: "00-02,10" gives
// 0, 1, 2 and 16. Empty text gives an empty list. The "*" of the operation rows isn't a number and
// would make stoul throw, so callers test for it before they come here.
std::vector<unsigned> parseList(const std::string& text)
{
    std::vector<unsigned> values;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        // Without a dash, find gives npos, and substr(0, npos) then takes the whole item. One
        // expression for first therefore serves single bytes and ranges alike.
        const auto dash = item.find('-');
        const unsigned first = std::stoul(item.substr(0, dash), nullptr, 16);
        const unsigned last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1), nullptr, 16);
        // Both ends belong to the range, so "1E-1E" still yields one value. A range written
        // backwards yields none.
        for (unsigned v = first; v <= last; ++v)
            values.push_back(v);
    }
    return values;
}

// Turns the source rows whose handler name starts with "Receved" into parsed rows. The remaining
// rows describe operations, may use "*" for a byte, and are read straight from the source by the
// tests that need them.
std::vector<Row> parameterRows()
{
    std::vector<Row> rows;
    for (const Testing::ReceivedHandlerRow& source : Testing::receivedHandlerRows) {
        Row row;
        row.handler = source.handler;
        // The spelling "Receved" is the one the handler classes and the source rows carry.
        // Correcting it here alone would drop all the parameter rows.
        if (row.handler.rfind("Receved", 0) != 0)
            continue; // an operation row
        row.high = source.high;
        const std::vector<unsigned> mids = parseList(source.mids);
        // front and back need a list with at least one middle byte. Bytes between the two ends
        // aren't kept, so a list with a gap, such as "00,02", would later be walked as 00 to 02.
        row.firstMid = mids.front();
        row.lastMid = mids.back();
        row.lows = parseList(source.lows);
        row.area = source.area;
        row.table = source.table;
        row.count = source.count;
        row.bytes = source.bytes;
        rows.push_back(row);
    }
    return rows;
}

// Finds a table by the name the source row gives. An unknown name returns null, which the caller
// asserts against, so that a misspelt table shows up as a failed row and not as a crash.
const SysExAddressTableInfo* tableNamed(const std::string& name)
{
    for (const SysExAddressTableInfo& table : sysExAddressTables())
        if (name == table.name)
            return &table;
    return nullptr;
}

// The smallest index of the table at the address; the tables of runs that
// do not start at 00 hold middle byte 00.
bool smallestIndex(const SysExAddressTableInfo& table, unsigned high, unsigned mid, unsigned low, std::uint16_t& index)
{
    // The whole table is searched for the wanted middle byte before 00 is tried. Trying both in a
    // single pass could return a 00 entry that stands earlier in the table than the exact match.
    for (const unsigned wanted : {mid, 0u}) {
        for (std::uint32_t i = 0; i < table.count; ++i) {
            const SysExAddress* entry = table.addresses[i];
            // Table slots may be null for indices without an address. They are passed over, yet
            // they still count towards the index.
            if (entry != nullptr && entry->hi == high && entry->mid == wanted && entry->lo == low) {
                // Indices are walked upwards, so the first hit is the lowest parameter at that
                // address. This matters where several parameters are packed into one byte and the
                // handler is registered under the first of them.
                index = static_cast<std::uint16_t>(i);
                return true;
            }
        }
    }
    return false;
}

// What a handler class does with its bytes, by its name: a name character,
// the controller identifier, an effect word (the first address carries the
// bank select, requests run with the type link off), another 16-bit value, or
// an 8-bit value.
enum class Kind { Name, Identifier, Effect16, Plain16, Plain8, Other };

// The order of the questions decides: a name that contains "Name" or "ParameterId" is settled
// before the width is looked at. Whatever matches nothing falls to Plain8, and Other is never
// returned, so a handler of an unexpected class always fails the comparison with handlerKind.
Kind expectedKind(std::string_view name)
{
    const auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("Name"))
        return Kind::Name;
    if (has("ParameterId"))
        return Kind::Identifier;
    // A 16-bit handler counts as an effect word when its name mentions one of these four effect
    // blocks. A new effect block with 16-bit parameters has to be added here, or its handlers will
    // be expected as Plain16.
    if (has("Param16"))
        return has("Reverb") || has("Chorus") || has("Insertion") || has("MasterEff") ? Kind::Effect16 : Kind::Plain16;
    return Kind::Plain8;
}

// Classifies the object actually in the tree by its dynamic type, independently of its name in the
// source. The effect class is asked for ahead of the plain 16-bit class, so a handler that
// satisfies both casts counts as Effect16.
Kind handlerKind(SysExLowBase& handler)
{
    if (dynamic_cast<RecevedName*>(&handler) != nullptr)
        return Kind::Name;
    if (dynamic_cast<RecevedRemoteControllerParameterId*>(&handler) != nullptr)
        return Kind::Identifier;
    if (dynamic_cast<RecevedEffectParam16*>(&handler) != nullptr)
        return Kind::Effect16;
    if (dynamic_cast<RecevedParam16*>(&handler) != nullptr)
        return Kind::Plain16;
    return dynamic_cast<RecevedParam8*>(&handler) != nullptr ? Kind::Plain8 : Kind::Other;
}

// Checks the tree in two directions. The first part walks the rows and demands a matching handler
// at each address, collecting the addresses in listed; the second walks the addresses of the tree
// and reports a handler that no row accounts for.
TEST(SysExHandlerTreeTest, TreeEqualsTheTableSourceBothWays)
{
    Testing::Engine engine;
    const SystemExclusiveHolder& holder = *engine.assistant.getSystemExclusiveHolder();
    const std::vector<Row> rows = parameterRows();
    // Guards the loop below: if the row filter or the source shrank, few addresses would be
    // compared and the forward check would prove little. It is a lower bound, not the exact row
    // count.
    ASSERT_GT(rows.size(), 90u);

    std::set<std::tuple<unsigned, unsigned, unsigned>> listed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler + " " + row.table);
        const SysExAddressTableInfo* table = tableNamed(row.table);
        ASSERT_NE(table, nullptr);
        // The source's count is text, so the number of parsed low bytes is turned into decimal
        // text for the comparison. This catches a low-byte list that was shortened or extended
        // without its count.
        EXPECT_EQ(std::to_string(row.lows.size()), row.count);
        for (unsigned mid = row.firstMid; mid <= row.lastMid; ++mid) {
            for (unsigned low : row.lows) {
                SCOPED_TRACE(::testing::Message() << std::hex << row.high << " " << mid << " " << low);
                listed.insert({row.high, mid, low});
                // The cast of a null pointer is null again, so the one assertion covers both an
                // address without a handler and a node of some other type.
                auto* handler = dynamic_cast<SysExLowBase*>(holder.handlerAt(row.high, mid, low));
                ASSERT_NE(handler, nullptr);
                std::uint16_t index = 0;
                // The lookup uses the row's first middle byte and not the current one: the nodes
                // of a run are shared, so a handler has one index for the whole run, and the
                // middle byte received picks the part, element or zone.
                ASSERT_TRUE(smallestIndex(*table, row.high, row.firstMid, low, index));
                EXPECT_EQ(handler->getIndex(), index);
                EXPECT_EQ(handlerKind(*handler), expectedKind(row.handler));
                // A bytes field made of digits states the data length itself. Any other text means
                // that the length depends on the parameter, and it is then computed from the table
                // and the index.
                const bool fixed = row.bytes.find_first_not_of("0123456789") == std::string::npos;
                EXPECT_EQ(handler->getByteCount(), fixed ? std::stoul(row.bytes) : sysExDataBytes(*table, index));
                // A run shares the node of its first middle byte.
                EXPECT_EQ(holder.areaAt(row.high)->childAt(mid), holder.areaAt(row.high)->childAt(row.firstMid));
            }
        }
    }
    // The operation rows: their addresses may carry handlers too ("*" takes
    // every byte there).
    std::set<std::pair<unsigned, unsigned>> anyLow;
    // Two levels of wildcard are needed for the reverse check. A high byte in anyMid excuses its
    // whole area, and a high and middle pair in anyLow excuses one node with all its low bytes;
    // single addresses go into listed.
    std::set<unsigned> anyMid;
    for (const Testing::ReceivedHandlerRow& source : Testing::receivedHandlerRows) {
        // The addresses of the parameter rows are already in listed from the loop above, so just
        // the operation rows are added here.
        if (std::string_view(source.handler).rfind("Receved", 0) == 0)
            continue;
        if (std::string_view(source.mids) == "*") {
            anyMid.insert(source.high);
            continue;
        }
        for (unsigned mid : parseList(source.mids)) {
            if (std::string_view(source.lows) == "*")
                anyLow.insert({source.high, mid});
            else
                for (unsigned low : parseList(source.lows))
                    listed.insert({source.high, mid, low});
        }
    }
    // No other address has a handler.
    for (unsigned high = 0; high < 0x80; ++high) {
        MIDIBase* area = holder.areaAt(static_cast<std::uint8_t>(high));
        // A high byte without an area node has nothing to search. One whose row takes every middle
        // byte is passed over because the handler is the area node itself.
        if (area == nullptr || anyMid.count(high))
            continue;
        // The middle and low bytes run to FF although a MIDI data byte ends at 7F. A child hung by
        // mistake in a slot that no real message could address is reported as well.
        for (unsigned mid = 0; mid < 0x100; ++mid) {
            MIDIBase* node = area->childAt(static_cast<std::uint8_t>(mid));
            if (node == nullptr || anyLow.count({high, mid}))
                continue;
            for (unsigned low = 0; low < 0x100; ++low) {
                if (node->hasChild(static_cast<std::uint8_t>(low))) {
                    EXPECT_TRUE(listed.count({high, mid, low}))
                        << std::hex << high << " " << mid << " " << low << " has a handler";
                }
            }
        }
    }
}

// The operation rows: each address holds the named handler class, behind
// the named area node; "*" means the handler stands above that byte and
// takes every value of it.
TEST(SysExHandlerTreeTest, OperationRowsHoldTheirHandlers)
{
    using Check = std::function<bool(MIDIBase*)>;
    // Builds a check for one handler class. The argument is a typed null pointer that is never
    // dereferenced and serves only to deduce T, which lets the map below name each class once. A
    // missing node fails the check, since dynamic_cast of null is null.
    const auto is = []<class T>(T*) { return Check([](MIDIBase* node) { return dynamic_cast<T*>(node) != nullptr; }); };
    // Maps the names used in the source rows to type checks, for area nodes and handlers alike.
    // SysExHigh compares typeid instead of casting, because a cast would also accept classes
    // derived from it. That check dereferences its node, so the node must not be null.
    const std::map<std::string, Check> classes = {
        {"SysExHigh", [](MIDIBase* node) { return typeid(*node) == typeid(SysExHigh); }},
        {"SysExHighRemote", is((SysExHighRemote*)nullptr)},
        {"SysExHighMulti", is((SysExHighMulti*)nullptr)},
        {"SysExHighVoice", is((SysExHighVoice*)nullptr)},
        {"ReceiveModeChange", is((ReceiveModeChange*)nullptr)},
        {"ReceivePartSetControl", is((ReceivePartSetControl*)nullptr)},
        {"ReceiveRemoteTemplateNumber", is((ReceiveRemoteTemplateNumber*)nullptr)},
        {"ReceiveMultiOperateMute", is((ReceiveMultiOperateMute*)nullptr)},
        {"ReceiveMultiOperateSolo", is((ReceiveMultiOperateSolo*)nullptr)},
        {"ReceiveMultiOperateSetup", is((ReceiveMultiOperateSetup*)nullptr)},
        {"ReceiveMultiOperateSelectedPart", is((ReceiveMultiOperateSelectedPart*)nullptr)},
        {"ReceiveMultiOperateMultiChange", is((ReceiveMultiOperateMultiChange*)nullptr)},
        {"ReceiveVoiceOperateVoiceChange", is((ReceiveVoiceOperateVoiceChange*)nullptr)},
        {"ReceiveGeneralOperateStoreInformationMessage", is((ReceiveGeneralOperateStoreInformationMessage*)nullptr)},
        {"ReceiveGeneralOperateStoreSystem", is((ReceiveGeneralOperateStoreSystem*)nullptr)},
        {"ReceiveGeneralOperateStoreMultiNumber", is((ReceiveGeneralOperateStoreMultiNumber*)nullptr)},
        {"ReceiveGeneralOperateCopyMixVoice", is((ReceiveGeneralOperateCopyMixVoice*)nullptr)},
        {"ReceiveGeneralOperateChangeMix", is((ReceiveGeneralOperateChangeMix*)nullptr)},
        {"ReceiveGeneralOperateSequencerTempo", is((ReceiveGeneralOperateSequencerTempo*)nullptr)},
        {"ReceiveGeneralOperateQuickSetupNumber", is((ReceiveGeneralOperateQuickSetupNumber*)nullptr)},
        {"ReceiveGeneralOperateFxBypassSw", is((ReceiveGeneralOperateFxBypassSw*)nullptr)},
        {"ReceiveGeneralOperateAsgnFuncSw", is((ReceiveGeneralOperateAsgnFuncSw*)nullptr)},
        {"ReceiveFavoriteOperateTempoIntExt", is((ReceiveFavoriteOperateTempoIntExt*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre1", is((ReceiveFvrtOperateNormalVoicePre1*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre2", is((ReceiveFvrtOperateNormalVoicePre2*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre3", is((ReceiveFvrtOperateNormalVoicePre3*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre4", is((ReceiveFvrtOperateNormalVoicePre4*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre5", is((ReceiveFvrtOperateNormalVoicePre5*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre6", is((ReceiveFvrtOperateNormalVoicePre6*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre7", is((ReceiveFvrtOperateNormalVoicePre7*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre8", is((ReceiveFvrtOperateNormalVoicePre8*)nullptr)},
        {"ReceiveFvrtOperateNormalVoicePre9", is((ReceiveFvrtOperateNormalVoicePre9*)nullptr)},
        {"ReceiveFvrtOperateNormalVoiceGm", is((ReceiveFvrtOperateNormalVoiceGm*)nullptr)},
        {"ReceiveFvrtOperateNormalVoiceUser1", is((ReceiveFvrtOperateNormalVoiceUser1*)nullptr)},
        {"ReceiveFvrtOperateNormalVoiceUser2", is((ReceiveFvrtOperateNormalVoiceUser2*)nullptr)},
        {"ReceiveFvrtOperateNormalVoiceUser3", is((ReceiveFvrtOperateNormalVoiceUser3*)nullptr)},
        {"ReceiveFvrtOperateDrumVoicePre", is((ReceiveFvrtOperateDrumVoicePre*)nullptr)},
        {"ReceiveFvrtOperateDrumVoiceGm", is((ReceiveFvrtOperateDrumVoiceGm*)nullptr)},
        {"ReceiveFvrtOperateDrumVoiceUser", is((ReceiveFvrtOperateDrumVoiceUser*)nullptr)},
    };
    Testing::Engine engine;
    const SystemExclusiveHolder& holder = *engine.assistant.getSystemExclusiveHolder();
    int operationRows = 0;
    for (const Testing::ReceivedHandlerRow& source : Testing::receivedHandlerRows) {
        const std::string handler = source.handler;
        if (handler.rfind("Receved", 0) == 0)
            continue;
        // Counted so that the test can't pass without having looked at an operation row, which
        // would happen if the name filter above started to swallow them.
        ++operationRows;
        SCOPED_TRACE(::testing::Message() << std::hex << unsigned(source.high) << " " << source.mids << " "
                                          << source.lows << " " << handler);
        // A handler name that the map doesn't know stops the test here with the row in the trace.
        // Without this, at() would throw further down. A new operation handler therefore needs an
        // entry in the map.
        ASSERT_TRUE(classes.count(handler));
        MIDIBase* area = holder.areaAt(source.high);
        ASSERT_NE(area, nullptr);
        // An area given as "-" names no class, so for such a row only the existence of the area
        // node is checked.
        if (std::string_view(source.area) != "-") {
            ASSERT_TRUE(classes.count(source.area));
            EXPECT_TRUE(classes.at(source.area)(area));
        }
        // With "*" for the middle byte the handler stands in the place of the area node. With "*"
        // for the low byte it stands one level lower, in the place of the middle node.
        if (std::string_view(source.mids) == "*") {
            EXPECT_TRUE(classes.at(handler)(area));
            continue;
        }
        for (unsigned mid : parseList(source.mids)) {
            MIDIBase* node = area->childAt(static_cast<std::uint8_t>(mid));
            ASSERT_NE(node, nullptr);
            if (std::string_view(source.lows) == "*") {
                EXPECT_TRUE(classes.at(handler)(node));
                continue;
            }
            const std::vector<unsigned> lows = parseList(source.lows);
            // The count is optional for operation rows, where "-" leaves it out. Otherwise it is
            // compared as decimal text, as for the parameter rows.
            if (std::string_view(source.count) != "-")
                EXPECT_EQ(std::to_string(lows.size()), source.count);
            for (unsigned low : lows)
                EXPECT_TRUE(classes.at(handler)(node->childAt(static_cast<std::uint8_t>(low)))) << std::hex << low;
        }
    }
    EXPECT_GT(operationRows, 0);
}

TEST(SysExHandlerTreeTest, RepeatedConstructionAndDestruction)
{
    // The general state tool outlives the three holders, each of which is destroyed at the end of
    // its pass. A second or third tree must come up complete beside the same tool, so building one
    // may not depend on nodes left by an earlier one.
    GeneralStateManagementTool general{StmcSrv::StateTyp_GeneralMain};
    for (int i = 0; i < 3; ++i) {
        SystemExclusiveHolder holder(&general);
        EXPECT_NE(holder.handlerAt(0x37, 0x0F, 0x04), nullptr);
    }
}

// ---- an updater that records what reaches it and under which group id

template <class T> class Recorder : public ModelSrv::ModelUpdater<T> {
public:
    explicit Recorder(Assistant* assistant)
        : assistant(assistant)
    {
    }
    // The group id is read inside the call, while the write is still in progress. Afterwards it
    // would be too late, since change() ends the sender's group before it returns.
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        // The value is widened to unsigned so that 8-bit values are compared and printed as
        // numbers and not as characters.
        calls.push_back({index, static_cast<unsigned>(value), assistant->currentGroupId()});
    }
    struct Call {
        std::uint16_t index;
        unsigned value;
        std::uint16_t group;
        // Member-wise equality lets a test compare the whole list of calls at once, so order,
        // number, value and group id are all checked together.
        bool operator==(const Call&) const = default;
    };
    // Borrowed, not owned. The recorder itself is equally borrowed by the block it is added to, so
    // a test must remove it from the block before the recorder goes out of scope.
    Assistant* assistant;
    std::vector<Call> calls;
};

class ReceivedTest : public ::testing::Test {
protected:
    // Has to stay the first member, because the two references below are bound to objects inside
    // it. GoogleTest builds a fresh fixture for each test, so what one test writes into the models
    // can't reach the next.
    Testing::Engine engine;
    Assistant& assistant = engine.assistant;
    SystemExclusiveHolder& holder = *engine.assistant.getSystemExclusiveHolder();

    // A change as the dispatch hands it over: under the sender's group.
    std::uint32_t change(const Bytes& addressAndData, std::uint16_t group = 7)
    {
        // The sender's group must be in force before the tree is called, because the updaters look
        // at the current group while the values are written. The default 7 stands for a sender
        // whose change isn't sent on; tests that want the change to leave pass 38.
        assistant.suspendOutputMidi(group);
        const std::uint32_t result =
            holder.receivedParameterChange(&assistant, addressAndData.data(), addressAndData.size());
        assistant.resumeOutputMidi();
        return result;
    }
    std::uint32_t request(const Bytes& address)
    {
        // The same bracket as for a change, but under the group of parameter requests. The address
        // has to include the closing F7, which the holder checks.
        assistant.suspendOutputMidi(GroupIdManagementTool::GroupId_ParameterRequest);
        const std::uint32_t result = holder.receivedRequest(&assistant, address.data(), address.size());
        assistant.resumeOutputMidi();
        return result;
    }
    // The performance areas write into this model too, which is why tests in the performance state
    // read their results from here as well.
    MultiParameterModel& multi() { return *assistant.getMultiModel(); }
    // Returns unsigned rather than the stored byte, so that failures print numbers and comparisons
    // with unsigned literals don't mix signs.
    unsigned read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
    {
        std::uint8_t value = 0;
        block.readValue(&value, index, false);
        return value;
    }
    unsigned read16(ModelParams<std::uint16_t>& block, std::uint16_t index)
    {
        std::uint16_t value = 0;
        block.readValue(&value, index, false);
        return value;
    }
    // The editor's "Mode Edit/Compare" marks: the common one and each
    // part's (voice mode).
    void clearEditMarks()
    {
        // The marks have to be cleared ahead of a check, since they may be left over from the
        // test's own writes or from an earlier change and would then be blamed on the request
        // under test.
        AdditionalParameterModel& editor = *assistant.getAdditionalModel();
        storeWithoutNotice(&editor.common.param8, EditorIndex_ModeEditCompare, 0);
        for (std::uint16_t part = 0; part < editor.parts.getElementCount(); ++part)
            storeWithoutNotice(&editor.parts[part].param8, EditorIndex_ModeEditCompare, 0);
    }
    // True if the common mark or the mark of at least one part is set. Looking at the common one
    // alone would miss an edit noted for a part in voice mode.
    bool editMarked()
    {
        AdditionalParameterModel& editor = *assistant.getAdditionalModel();
        bool marked = read8(editor.common.param8, EditorIndex_ModeEditCompare) != 0;
        for (std::uint16_t part = 0; part < editor.parts.getElementCount(); ++part)
            marked = marked || read8(editor.parts[part].param8, EditorIndex_ModeEditCompare) != 0;
        return marked;
    }
};

TEST_F(ReceivedTest, LookupRefusals)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes message; // address, data, F7
        std::uint32_t result;
    };
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    using StmcSrv::StateTyp_GeneralVoice;
    // The address 36 00 1E takes one data byte, so the byte after it must be F7: 01 02 F7 has one
    // too many, a bare F7 has none, and a message that stops at 01 has no end. Elements run over
    // the middle bytes 00 to 07, so 07 is accepted and 08 finds no handler. The drum key case
    // relies on voice 0 still being a normal voice.
    const Case cases[] = {
        {"multi common in multi", StateTyp_GeneralMulti, {0x36, 0x00, 0x1E, 0x01, 0xF7}, JOB::Result_Success},
        {"multi common in performance",
         StateTyp_GeneralPerformance,
         {0x36, 0x00, 0x1E, 0x01, 0xF7},
         JOB::Result_CurrentStateError},
        {"two bytes for one", StateTyp_GeneralMulti, {0x36, 0x00, 0x1E, 0x01, 0x02, 0xF7}, JOB::Result_DoNothing},
        {"no data", StateTyp_GeneralMulti, {0x36, 0x00, 0x1E, 0xF7}, JOB::Result_DoNothing},
        {"message ends before F7", StateTyp_GeneralMulti, {0x36, 0x00, 0x1E, 0x01}, JOB::Result_DoNothing},
        {"address only", StateTyp_GeneralMulti, {0x36, 0x00}, JOB::Result_DoNothing},
        {"no handler: 00 00 03", StateTyp_GeneralMulti, {0x00, 0x00, 0x03, 0x01, 0xF7}, JOB::Result_DoNothing},
        {"no handler: 36 00 18", StateTyp_GeneralMulti, {0x36, 0x00, 0x18, 0x01, 0xF7}, JOB::Result_DoNothing},
        {"no handler: 36 30 01", StateTyp_GeneralMulti, {0x36, 0x30, 0x01, 0x01, 0x00, 0xF7}, JOB::Result_DoNothing},
        {"no handler: panel lock", StateTyp_GeneralMulti, {0x00, 0x00, 0x1A, 0x01, 0xF7}, JOB::Result_DoNothing},
        {"element 7", StateTyp_GeneralVoice, {0x41, 0x07, 0x00, 0x01, 0xF7}, JOB::Result_Success},
        {"element 8", StateTyp_GeneralVoice, {0x41, 0x08, 0x00, 0x01, 0xF7}, JOB::Result_DoNothing},
        {"drum key on a normal voice",
         StateTyp_GeneralVoice,
         {0x47, 0x48, 0x00, 0x01, 0xF7},
         JOB::Result_VoiceTypeError},
        {"voice area in performance",
         StateTyp_GeneralPerformance,
         {0x40, 0x00, 0x18, 0x01, 0xF7},
         JOB::Result_CurrentStateError},
        {"voice reverb in multi", StateTyp_GeneralMulti, {0x40, 0x01, 0x24, 0x01, 0xF7}, JOB::Result_CurrentStateError},
        {"master area with master off",
         StateTyp_GeneralMulti,
         {0x33, 0x00, 0x19, 0x01, 0xF7},
         JOB::Result_CurrentStateError},
        {"system in any state", StateTyp_GeneralPerformance, {0x00, 0x00, 0x00, 0x01, 0xF7}, JOB::Result_Success},
        {"performance insertion B",
         StateTyp_GeneralPerformance,
         {0x30, 0x04, 0x04, 0x01, 0x00, 0xF7},
         JOB::Result_Success},
        {"unknown high byte", StateTyp_GeneralMulti, {0x7F, 0x00, 0x00, 0x01, 0xF7}, JOB::Result_DoNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is entered anew for each case, so the table may list the states in any order
        // and a case doesn't inherit the one before it.
        engine.enterState(c.state);
        EXPECT_EQ(change(c.message), c.result);
    }
}

// A request carries no data, so the byte behind the three address bytes has to be F7. An extra 00
// or a missing F7 gives DoNothing, while a well-formed request in the wrong state gives
// CurrentStateError.
TEST_F(ReceivedTest, RequestsNeedF7RightAfterTheAddress)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    engine.bridge.commonMessages.clear();
    // The well-formed request is answered once, at its own address.
    EXPECT_EQ(request({0x36, 0x00, 0x1E, 0xF7}), JOB::Result_Success);
    ASSERT_EQ(engine.bridge.commonMessages.size(), 1u);
    const Bytes& answer = engine.bridge.commonMessages[0].bytes;
    // Eleven bytes are six of header, three of address, one data byte and F7. The address
    // therefore starts at offset 6, the offset the other tests use as well.
    ASSERT_EQ(answer.size(), 11u);
    EXPECT_EQ(Bytes(answer.begin() + 6, answer.begin() + 9), (Bytes{0x36, 0x00, 0x1E}));
    EXPECT_EQ(answer.back(), 0xF7);
    // The malformed ones answer nothing.
    engine.bridge.commonMessages.clear();
    EXPECT_EQ(request({0x36, 0x00, 0x1E, 0x00, 0xF7}), JOB::Result_DoNothing);
    EXPECT_EQ(request({0x36, 0x00, 0x1E}), JOB::Result_DoNothing);
    // This one is well formed and its handler exists, but multi is the current state: the refusal
    // comes from the state and not from the lookup.
    EXPECT_EQ(request({0x40, 0x01, 0x24, 0xF7}), JOB::Result_CurrentStateError);
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
}

// The counterpart of the drum key refusal on a normal voice: once the type is 1, the normal
// voice's element address is refused and the drum key address is accepted.
TEST_F(ReceivedTest, DrumVoiceRefusesNormalVoiceAddresses)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    VoiceParameterModel& voice = *assistant.getVoiceModel(0);
    voice.common.type.writeValue(1, true);
    // Kept to show that a refused change leaves the model alone and doesn't merely return an error
    // after writing.
    const unsigned before = read8(voice.elements[0].param8, 0);
    EXPECT_EQ(change({0x41, 0x00, 0x00, 0x01, 0xF7}), JOB::Result_VoiceTypeError);
    EXPECT_EQ(read8(voice.elements[0].param8, 0), before);
    // 48 is accepted as a middle byte in the drum area and 49 has no handler. The voice type is
    // right for both, so the second result is a failed lookup and not a type error.
    EXPECT_EQ(change({0x47, 0x48, 0x00, 0x01, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(change({0x47, 0x49, 0x00, 0x01, 0xF7}), JOB::Result_DoNothing);
}

TEST_F(ReceivedTest, PackedByteWritesBothUnderOneMessage)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    Recorder<std::uint8_t> recorder(&assistant);
    auto& block = multi().common.param8;
    block.addUpdater(&recorder, false, ModelSrv::ModelPartIndex_All);
    // 5A splits into a low nibble of 10 for parameter 2 and a high part of 5 for parameter 33.
    // Both lie above the limit of 3, so 3 is what gets stored and what the recorder sees.
    EXPECT_EQ(change({0x36, 0x00, 0x1E, 0x5A, 0xF7}), JOB::Result_Success);
    // The recorder is a local object and the block belongs to the engine, which lives on until the
    // fixture is torn down. It has to be taken out here, or the block would keep a dangling
    // pointer.
    block.removeUpdater(&recorder, false);
    // Both are 0-3 parameters: the model's limit holds for received values.
    EXPECT_EQ(read8(block, 2), 3u);
    EXPECT_EQ(read8(block, 33), 3u);
    // Only the last write runs under the sender's group.
    const std::vector<Recorder<std::uint8_t>::Call> expected = {{2, 3, 39}, {33, 3, 7}};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
}

TEST_F(ReceivedTest, PartRunReachesTheAddressedPart)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // Middle bytes 00 and 05 lead to the same handler object. The handler thus can't know the part
    // from its place in the tree and has to take it from the message.
    EXPECT_EQ(holder.handlerAt(0x37, 0x05, 0x04), holder.handlerAt(0x37, 0x00, 0x04));
    // The value of part 0 is remembered because a handler that ignored the middle byte would write
    // there. The change for 05 must end in part 5 and leave part 0 as it was.
    const unsigned part0 = read8(multi().parts[0].param8, 1);
    EXPECT_EQ(change({0x37, 0x05, 0x04, 0x02, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(multi().parts[5].param8, 1), 2u);
    EXPECT_EQ(read8(multi().parts[0].param8, 1), part0);
}

TEST_F(ReceivedTest, ReceiveSwitchesAreForcedOnInPerformance)
{
    // Receive switches 25 and 26 (bits 3 and 4 of the first byte) and 30
    // (bit 1 of the second): kept in multi, forced to 1 in performance; the
    // other bits are taken as they come.
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    struct Case {
        std::uint32_t state;
        Bytes message;
        std::vector<std::pair<std::uint16_t, unsigned>> stored;
    };
    // In performance the same switch bytes lie one address higher than in multi: 20 and 21 instead
    // of 1F and 20. A 00 there still stores 1 for parameters 25, 26 and 30. In the last case 41
    // has just its lowest and highest bits set, so 35 and 41, the two ends of the packed range,
    // are on, and 36 and 40 between them are off.
    const Case cases[] = {
        {StateTyp_GeneralMulti, {0x37, 0x02, 0x1F, 0x00, 0xF7}, {{24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}}},
        {StateTyp_GeneralMulti, {0x37, 0x02, 0x1F, 0x7F, 0xF7}, {{24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 1}}},
        {StateTyp_GeneralPerformance, {0x31, 0x02, 0x20, 0x00, 0xF7}, {{24, 0}, {25, 1}, {26, 1}, {27, 0}, {28, 0}}},
        {StateTyp_GeneralMulti, {0x37, 0x02, 0x20, 0x00, 0xF7}, {{29, 0}, {30, 0}, {31, 0}}},
        {StateTyp_GeneralMulti, {0x37, 0x02, 0x20, 0x6F, 0xF7}, {{29, 1}, {30, 1}, {32, 1}, {33, 1}, {34, 1}}},
        {StateTyp_GeneralPerformance, {0x31, 0x02, 0x21, 0x00, 0xF7}, {{29, 0}, {30, 1}, {31, 0}}},
        {StateTyp_GeneralPerformance, {0x31, 0x02, 0x22, 0x41, 0xF7}, {{35, 1}, {36, 0}, {40, 0}, {41, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << unsigned(c.message[2]) << " " << unsigned(c.message[3]));
        engine.enterState(c.state);
        ASSERT_EQ(change(c.message), JOB::Result_Success);
        // Lists only the parameters that matter to the case, so one that isn't named, such as 31
        // in the 6F case, isn't checked.
        for (const auto& [parameter, value] : c.stored)
            EXPECT_EQ(read8(multi().parts[2].param8, parameter), value) << "parameter " << parameter;
    }
}

// A byte that packs several parameters, received from a sender whose
// changes are sent on (group 38), leaves as one message at its address.
TEST_F(ReceivedTest, PackedBytesSendOneMessage)
{
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    using StmcSrv::StateTyp_GeneralVoice;
    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes message;
    };
    // Covers bytes that pack nibbles, single bits or both, and two longer forms: the insertion
    // switches, spread over four data bytes, and the element switches, sent as two bytes with a
    // leading 00.
    const Case cases[] = {
        {"multi common 2 and 33", StateTyp_GeneralMulti, {0x36, 0x00, 0x1E, 0x21, 0xF7}},
        {"performance common 2 and 33", StateTyp_GeneralPerformance, {0x30, 0x00, 0x1E, 0x12, 0xF7}},
        {"part receive switches 24-28", StateTyp_GeneralMulti, {0x37, 0x02, 0x1F, 0x55, 0xF7}},
        {"part receive switches 29-34", StateTyp_GeneralMulti, {0x37, 0x02, 0x20, 0x2A, 0xF7}},
        {"part receive switches 35-41", StateTyp_GeneralPerformance, {0x31, 0x02, 0x22, 0x33, 0xF7}},
        {"insertion switches", StateTyp_GeneralMulti, {0x36, 0x00, 0x4C, 0x00, 0x20, 0x00, 0x05, 0xF7}},
        {"zone channel and switches", StateTyp_GeneralMulti, {0x32, 0x01, 0x00, 0x23, 0xF7}},
        {"zone transmit switches", StateTyp_GeneralMulti, {0x32, 0x01, 0x0B, 0x15, 0xF7}},
        {"zone flags 17-23", StateTyp_GeneralMulti, {0x32, 0x01, 0x0C, 0x6A, 0xF7}},
        {"zone flags 24-30", StateTyp_GeneralMulti, {0x32, 0x01, 0x0D, 0x15, 0xF7}},
        {"master common 5 and 6", StateTyp_GeneralMulti, {0x33, 0x00, 0x1E, 0x11, 0xF7}},
        {"voice knob functions", StateTyp_GeneralVoice, {0x40, 0x00, 0x1E, 0x21, 0xF7}},
        {"element switches 22-27", StateTyp_GeneralVoice, {0x41, 0x01, 0x12, 0x00, 0x2B, 0xF7}},
        {"element switches 28-30", StateTyp_GeneralVoice, {0x41, 0x01, 0x14, 0x00, 0x05, 0xF7}},
    };
    // Needed for the zone and master cases at high bytes 32 and 33. With the master state off, the
    // master area refuses a change with CurrentStateError, and the assertion on the result would
    // stop the test.
    assistant.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        engine.bridge.commonMessages.clear();
        ASSERT_EQ(change(c.message, 38), JOB::Result_Success);
        const Bytes address(c.message.begin(), c.message.begin() + 3);
        // Messages are counted by address, so an unrelated message sent along the way doesn't
        // disturb the result. Zero would mean that the change wasn't passed on, and more than one
        // that the packed parameters were sent separately. The size test comes first, so that
        // bytes 6 to 8 are there to be read.
        unsigned sent = 0;
        for (const Testing::CapturedMessage& message : engine.bridge.commonMessages)
            sent += message.bytes.size() > 9 && Bytes(message.bytes.begin() + 6, message.bytes.begin() + 9) == address;
        EXPECT_EQ(sent, 1u);
    }
}

TEST_F(ReceivedTest, InsertionSwitchesStayUnderTheModelsLimit)
{
    // Parts 0-6 in d3, 7-13 in d2, 14-15 and the audio input (bit 5) in d1;
    // parts and audio input share the model's limit of 8 switches on.
    struct Case {
        Bytes message;
        unsigned partsOn;
        unsigned audioOn;
    };
    // In the first case 20 in d1 turns on the audio input and 03 in d3 turns on parts 0 and 1,
    // three in total. The second asks for all sixteen parts and the audio input, 17 switches:
    // eight parts stay on and nothing is left for the audio input.
    const Case cases[] = {
        {{0x36, 0x00, 0x4C, 0x00, 0x20, 0x00, 0x03, 0xF7}, 2, 1},
        {{0x36, 0x00, 0x4C, 0x00, 0x23, 0x7F, 0x7F, 0xF7}, 8, 0},
    };
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    for (const Case& c : cases) {
        // Everything is switched off first, because switches left on by the case before would use
        // up part of the shared limit and change the outcome.
        ASSERT_EQ(change({0x36, 0x00, 0x4C, 0x00, 0x00, 0x00, 0x00, 0xF7}), JOB::Result_Success);
        ASSERT_EQ(change(c.message), JOB::Result_Success);
        unsigned on = 0;
        for (std::uint16_t part = 0; part < 16; ++part)
            on += read8(multi().parts[part].param8, 54);
        EXPECT_EQ(on, c.partsOn);
        EXPECT_EQ(read8(multi().audioInputParts[0].param8, 7), c.audioOn);
        // The model's own count is compared with the sum of the stored switches, so a counter that
        // drifts from the parameters is noticed even when the switches themselves are right.
        EXPECT_EQ(multi().getInsertionSwitchCount(), c.partsOn + c.audioOn);
    }
}

TEST_F(ReceivedTest, WaveNumberOfAUserWaveformIsLimited)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    auto& element = assistant.getVoiceModel(0)->elements[0];
    // 4000 as a 7-bit pair: 31 * 128 + 32.
    for (const auto& [select, stored] : {std::pair{1u, 2048u}, std::pair{0u, 4000u}}) {
        const std::uint8_t value = static_cast<std::uint8_t>(select);
        // The select has to be in the model before the wave number arrives, since the limit is
        // applied to the number as it is received.
        element.param8.writeValue(&value, 1, true);
        ASSERT_EQ(change({0x41, 0x00, 0x02, 0x1F, 0x20, 0xF7}), JOB::Result_Success);
        EXPECT_EQ(read16(element.param16, 0), stored) << "wave select " << select;
    }
}

TEST_F(ReceivedTest, NamesReplaceOneCharacter)
{
    // The multi, performance, voice, master, template and host-instrument
    // names turn ':' into a blank; the quick-setup and controller names keep
    // it. A character past the end keeps the blanks before it; a zero ends
    // the name.
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    using StmcSrv::StateTyp_GeneralVoice;
    RemoteParameterModel& remote = *assistant.getRemoteModel();
    struct Case {
        const char* what;
        std::uint32_t state;
        // The name part that the case writes and reads back. Holding it as the common base type
        // lets names from five different models share one table and one loop.
        ModelSrv::ModelPart* leaf;
        const char* before;
        Bytes message;
        const char* after;
    };
    // The position in the name is the low byte minus the name's first address: 0E is position 1 of
    // the host-instrument name, which starts at 0D, and 0A is position 1 of a controller name,
    // which follows nine identifier bytes. Middle byte 52 is quick setup 2 and 13 is controller 3.
    // Writing X at position 5 of "Ab" fills positions 2 to 4 with blanks, and 13 hex is position
    // 19, the last one.
    const Case cases[] = {
        {"multi", StateTyp_GeneralMulti, &multi().common.name, "Abc", {0x36, 0x00, 0x01, ':', 0xF7}, "A c"},
        {"performance", StateTyp_GeneralPerformance, &multi().common.name, "Abc", {0x30, 0x00, 0x02, ':', 0xF7}, "Ab "},
        {"voice",
         StateTyp_GeneralVoice,
         &assistant.getVoiceModel(0)->common.name,
         "Abc",
         {0x40, 0x00, 0x00, ':', 0xF7},
         " bc"},
        {"master",
         StateTyp_GeneralMulti,
         &assistant.getMasterModel()->common.name,
         "Abc",
         {0x33, 0x00, 0x01, ':', 0xF7},
         "A c"},
        {"template", StateTyp_GeneralMulti, &remote.common.templateName, "Abc", {0x01, 0x00, 0x01, ':', 0xF7}, "A c"},
        {"host instrument",
         StateTyp_GeneralMulti,
         &remote.common.vstiName,
         "Abc",
         {0x01, 0x00, 0x0E, ':', 0xF7},
         "A c"},
        {"quick setup",
         StateTyp_GeneralMulti,
         &assistant.getSystemModel()->quickSetups[2].name,
         "Abc",
         {0x00, 0x52, 0x01, ':', 0xF7},
         "A:c"},
        {"controller",
         StateTyp_GeneralMulti,
         &remote.controllers[3].parameterName,
         "Abc",
         {0x01, 0x13, 0x0A, ':', 0xF7},
         "A:c"},
        {"past the end", StateTyp_GeneralMulti, &multi().common.name, "Ab", {0x36, 0x00, 0x05, 'X', 0xF7}, "Ab   X"},
        {"last position",
         StateTyp_GeneralMulti,
         &multi().common.name,
         "Ab",
         {0x36, 0x00, 0x13, 'Z', 0xF7},
         "Ab                 Z"},
        {"zero past the end", StateTyp_GeneralMulti, &multi().common.name, "Ab", {0x36, 0x00, 0x05, 0x00, 0xF7}, "Ab"},
        {"zero inside", StateTyp_GeneralMulti, &multi().common.name, "Abc", {0x36, 0x00, 0x01, 0x00, 0xF7}, "A"},
    };
    // The master name lies in an area that is refused while the master state is off.
    assistant.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        // Zero-filled, so the text copied in is terminated without copying its terminator.
        char text[32] = {};
        std::copy(c.before, c.before + std::strlen(c.before), text);
        // The starting name is written back for each case, because several cases use the same
        // multi name and the one before has changed it.
        c.leaf->setToServer(text, ModelSrv::ModelPartIndex_All, c.leaf->getRoot(), true);
        ASSERT_EQ(change(c.message), JOB::Result_Success);
        char stored[32] = {};
        c.leaf->getFromServer(stored, ModelSrv::ModelPartIndex_All, c.leaf->getRoot(), false);
        EXPECT_STREQ(stored, c.after);
    }
}

TEST_F(ReceivedTest, NameRequestsAnswerOneCharacter)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // C1 is chosen because it has the top bit set, which no data byte of a MIDI message may have.
    // Masked to 7 bits it becomes 41. It ends the literal, so no further character can be drawn
    // into the hexadecimal escape.
    multi().common.name = "Ab\xC1";
    struct Case {
        std::uint8_t low;
        std::uint8_t character;
    };
    // Past the end: 00; a character above 7 bits: masked.
    for (const Case c : {Case{0x05, 0x00}, Case{0x01, 'b'}, Case{0x02, 0x41}}) {
        engine.bridge.commonMessages.clear();
        ASSERT_EQ(request({0x36, 0x00, c.low, 0xF7}), JOB::Result_Success);
        ASSERT_EQ(engine.bridge.commonMessages.size(), 1u);
        const Bytes& bytes = engine.bridge.commonMessages[0].bytes;
        ASSERT_GE(bytes.size(), 5u);
        // Compared from the end, so the check covers address, character and F7 without depending
        // on the header in front of them.
        EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{0x36, 0x00, c.low, c.character, 0xF7}));
    }
}

TEST_F(ReceivedTest, ProgramNumberIsClampedToTheBank)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // Part 3 has received no bank bytes yet, so the number is measured against the bank the part
    // already has, which lets 127 through unchanged.
    ASSERT_EQ(change({0x37, 0x03, 0x03, 0x7F, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(multi().parts[3].voice, 2), 0x7Fu);
    // A bank waits for its program number.
    ASSERT_EQ(change({0x37, 0x03, 0x01, 0x3F, 0xF7}), JOB::Result_Success);
    // The received MSB is held in the part's bank-select tool and not lost while the program
    // number is outstanding. The program number ends the wait, and the tool must then be empty, or
    // a later program number would pick up an old bank.
    EXPECT_TRUE(assistant.getSysExPartBankSelectTool(3)->hasMsb());
    ASSERT_EQ(change({0x37, 0x03, 0x03, 0x05, 0xF7}), JOB::Result_Success);
    EXPECT_FALSE(assistant.getSysExPartBankSelectTool(3)->hasMsb());
}

// An edit of a part's EQ that the instrument answers with the value it was
// sent leaves the model as the user set it, whatever the common EQ offset:
// outside voice mode the value goes out with the offset and comes back
// without it; in voice mode it goes out and comes back as it is.
TEST_F(ReceivedTest, PartEqAnswersKeepTheEditedValue)
{
    // offset tells whether the common EQ offset applies to values sent and received in this state.
    // high is the address byte by which the outgoing message is recognised.
    struct Area {
        const char* what;
        std::uint32_t state;
        std::uint8_t high;
        std::uint16_t part;
        bool offset;
    };
    const Area areas[] = {
        {"multi", StmcSrv::StateTyp_GeneralMulti, 0x37, 5, true},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, 0x31, 2, true},
        {"voice", StmcSrv::StateTyp_GeneralVoice, 0x40, 0, false},
    };
    // The highest value each EQ parameter goes out with.
    constexpr int sendMaxima[7] = {182, 127, 241, 127, 127, 255, 127};
    for (const Area& area : areas) {
        engine.enterState(area.state);
        for (const int offset : {-64, 0, 10, 63}) {
            for (std::uint16_t eq = 0; eq < 7; ++eq) {
                SCOPED_TRACE(::testing::Message() << area.what << " offset " << offset << " parameter " << eq);
                // The common parameter holds the offset around 64, so -64 is stored as 0, 0 as 64
                // and 63 as 127. The seven offsets stand at indices 14 to 20, in the order of the
                // part's own EQ parameters.
                const auto common = static_cast<std::uint8_t>(64 + offset);
                multi().common.param8.writeValue(&common, static_cast<std::uint16_t>(14 + eq), true);
                auto& block = multi().parts[area.part].eq.param8;
                const int low = block.getSpec()->getMin(eq);
                const int high = block.getSpec()->getMax(eq);
                // The shift the test expects on the wire. In voice mode it is 0 although the
                // common offset is still written, which shows that the offset is ignored there.
                const int shift = area.offset ? offset : 0;
                std::vector<int> values{low, (low + high) / 2, high};
                // And one the offset leaves inside what goes out, where
                // there is one.
                const int from = std::max(low, -shift);
                const int to = std::min(high, sendMaxima[eq] - shift);
                if (from <= to)
                    values.push_back((from + to) / 2);
                for (const int edited : values) {
                    SCOPED_TRACE(edited);
                    const auto value = static_cast<std::uint8_t>(edited);
                    engine.bridge.commonMessages.clear();
                    block.writeValue(&value, eq, true);
                    std::vector<Bytes> sent;
                    // Picks the edit's own message by its high byte. Exactly one is needed below,
                    // because that one is returned as the instrument's answer.
                    for (const Testing::CapturedMessage& message : engine.bridge.commonMessages)
                        if (message.bytes.size() >= 11 && message.bytes[6] == area.high)
                            sent.push_back(message.bytes);
                    ASSERT_EQ(sent.size(), 1u);
                    // The instrument answers with what it was sent. Only a
                    // value the offset pushed past what goes out comes back
                    // as the nearest one that does.
                    EXPECT_EQ(change(Bytes(sent[0].begin() + 6, sent[0].end())), JOB::Result_Success);
                    // For parameter 1 with offset 63, an edited 100 would make 163, goes out as
                    // 127 and comes back as 127 - 63 = 64, before the part's own limits are
                    // applied. An edited 50 goes out as 113 and comes back as 50.
                    const int out = std::clamp(edited + shift, 0, sendMaxima[eq]);
                    EXPECT_EQ(read8(block, eq), static_cast<unsigned>(std::clamp(out - shift, low, high)));
                    // States the main promise on its own: if the send limits didn't touch the
                    // value, the round trip has to give exactly the edited one, whatever the
                    // model's range is.
                    if (out == edited + shift) {
                        EXPECT_EQ(read8(block, eq), static_cast<unsigned>(edited));
                    }
                }
            }
        }
        // Neutral offsets for the next area.
        for (std::uint16_t eq = 0; eq < 7; ++eq) {
            const std::uint8_t neutral = 64;
            multi().common.param8.writeValue(&neutral, static_cast<std::uint16_t>(14 + eq), true);
        }
    }
}

// A received program number never leaves its bank: the part's bank bytes
// wait for it and are taken only when they name a bank; the system's program
// numbers follow the bank parameter beside them.
TEST_F(ReceivedTest, ProgramNumbersStayInTheirBank)
{
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    auto& system = assistant.getSystemModel()->system.param8;
    const auto part = [this](std::uint16_t p) {
        // Returns a function instead of the values, because the table is built before a message
        // has been received. The three bytes are read when the loop calls it after the case's last
        // message.
        return std::function<std::vector<unsigned>()>([this, p] {
            auto& voice = multi().parts[p].voice;
            return std::vector<unsigned>{read8(voice, 0), read8(voice, 1), read8(voice, 2)};
        });
    };
    const auto systemAt = [&](std::uint16_t bank, std::uint16_t program) {
        // The parameter indices are captured by value because they end with the outer call. The
        // rest is captured by reference and outlives the table.
        return std::function<std::vector<unsigned>()>([&, bank, program] {
            return std::vector<unsigned>{read8(system, bank), read8(system, program)};
        });
    };
    struct Case {
        const char* what;
        std::uint32_t state;
        std::vector<Bytes> messages;
        std::function<std::vector<unsigned>()> read;
        std::vector<unsigned> expected;
    };
    // Order matters: the cases named "the last" send just a program number and rely on the bank
    // the case before left in the same part. Bank 63/32 has 72 programs, so 127 and 72 both become
    // 71. Bank 63/40 has 32, so 32 becomes 31. In the case without a bank, 63/99 names none, the
    // part keeps 63/40, and 127 becomes 31.
    const Case cases[] = {
        {"72 programs",
         StateTyp_GeneralMulti,
         {{0x37, 0x03, 0x01, 0x3F, 0xF7}, {0x37, 0x03, 0x02, 0x20, 0xF7}, {0x37, 0x03, 0x03, 0x7F, 0xF7}},
         part(3),
         {63, 32, 71}},
        {"72 programs: the count itself",
         StateTyp_GeneralMulti,
         {{0x37, 0x07, 0x01, 0x3F, 0xF7}, {0x37, 0x07, 0x02, 0x20, 0xF7}, {0x37, 0x07, 0x03, 72, 0xF7}},
         part(7),
         {63, 32, 71}},
        {"72 programs: the last", StateTyp_GeneralMulti, {{0x37, 0x07, 0x03, 71, 0xF7}}, part(7), {63, 32, 71}},
        {"32 programs: the count itself",
         StateTyp_GeneralMulti,
         {{0x37, 0x08, 0x01, 0x3F, 0xF7}, {0x37, 0x08, 0x02, 0x28, 0xF7}, {0x37, 0x08, 0x03, 32, 0xF7}},
         part(8),
         {63, 40, 31}},
        {"32 programs: the last", StateTyp_GeneralMulti, {{0x37, 0x08, 0x03, 31, 0xF7}}, part(8), {63, 40, 31}},
        {"one program",
         StateTyp_GeneralMulti,
         {{0x37, 0x04, 0x01, 0x7F, 0xF7}, {0x37, 0x04, 0x02, 0x00, 0xF7}, {0x37, 0x04, 0x03, 0x05, 0xF7}},
         part(4),
         {127, 0, 0}},
        {"no bank: the part's own, 32 programs",
         StateTyp_GeneralMulti,
         {{0x37, 0x05, 0x01, 0x3F, 0xF7},
          {0x37, 0x05, 0x02, 0x28, 0xF7},
          {0x37, 0x05, 0x03, 0x00, 0xF7},
          {0x37, 0x05, 0x01, 0x3F, 0xF7},
          {0x37, 0x05, 0x02, 0x63, 0xF7},
          {0x37, 0x05, 0x03, 0x7F, 0xF7}},
         part(5),
         {63, 40, 31}},
        {"performance part",
         StateTyp_GeneralPerformance,
         {{0x31, 0x01, 0x01, 0x3F, 0xF7}, {0x31, 0x01, 0x02, 0x0B, 0xF7}, {0x31, 0x01, 0x03, 0x7F, 0xF7}},
         part(1),
         {63, 11, 127}},
        {"a stored bank no row names: the first row's count",
         StateTyp_GeneralMulti,
         {{0x37, 0x06, 0x03, 0x7F, 0xF7}},
         part(6),
         {5, 5, 127}},
        {"system 42 with bank 13",
         StateTyp_GeneralMulti,
         {{0x00, 0x00, 0x35, 0x0D, 0xF7}, {0x00, 0x00, 0x37, 0x7F, 0xF7}},
         systemAt(41, 42),
         {13, 31}},
        {"system 45 with bank 15",
         StateTyp_GeneralMulti,
         {{0x00, 0x00, 0x39, 0x0F, 0xF7}, {0x00, 0x00, 0x3B, 0x7F, 0xF7}},
         systemAt(44, 45),
         {15, 0}},
        {"system 49 with bank 0",
         StateTyp_GeneralMulti,
         {{0x00, 0x00, 0x3E, 0x00, 0xF7}, {0x00, 0x00, 0x40, 0x7F, 0xF7}},
         systemAt(48, 49),
         {0, 127}},
    };
    // Written directly into the model, since a received bank that no row names wouldn't be taken.
    // Part 6 then holds 5/5, and its program number is measured by the first row's count, which
    // lets 127 through.
    const std::uint8_t unknownBank = 5;
    multi().parts[6].voice.writeValue(&unknownBank, 0, true);
    multi().parts[6].voice.writeValue(&unknownBank, 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        for (const Bytes& message : c.messages)
            ASSERT_EQ(change(message), JOB::Result_Success);
        EXPECT_EQ(c.read(), c.expected);
    }
}

// Requests to the multi and performance areas are answered by the engine's
// multi and arpeggio updaters with the stored value, in the instrument's
// parameter-change format.
TEST_F(ReceivedTest, MixRequestsAnswerTheStoredValue)
{
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    // Takes the value by copy because writeValue wants the address of an object, which a literal
    // in the table couldn't give.
    const auto set8 = [](ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value) {
        block.writeValue(&value, index, true);
    };
    // Runs while the table is being built, before a state is entered or a store function is
    // called. The expected reverb type is therefore the one the model starts with, and a case
    // placed ahead of it must not change these two words.
    const auto reverbWord = [this](std::uint16_t index) {
        return static_cast<std::uint8_t>(read16(multi().reverb.param16, index));
    };
    struct Case {
        const char* what;
        std::uint32_t state;
        std::function<void()> store;
        Bytes answer; // address, data, F7
    };
    // The packed byte is built from 1 in parameter 2 as the low nibble and 2 in parameter 33 as
    // the high one, giving 21. For the insertion switches, parts 0 and 2 are on, which sets bits 0
    // and 2 of the last data byte, giving 05.
    const Case cases[] = {
        {"multi part 3 USB output",
         StateTyp_GeneralMulti,
         [&] { set8(multi().parts[3].param8, 23, 0); },
         {0x37, 0x03, 0x1E, 0x00, 0xF7}},
        {"multi common packed byte",
         StateTyp_GeneralMulti,
         [&] {
             set8(multi().common.param8, 2, 1);
             set8(multi().common.param8, 33, 2);
         },
         {0x36, 0x00, 0x1E, 0x21, 0xF7}},
        {"multi reverb return",
         StateTyp_GeneralMulti,
         [&] { set8(multi().reverb.param8, 0, 3); },
         {0x36, 0x01, 0x24, 0x03, 0xF7}},
        {"performance reverb type: both words",
         StateTyp_GeneralPerformance,
         [] {},
         {0x30, 0x01, 0x00, reverbWord(0), reverbWord(1), 0xF7}},
        {"multi insertion switches",
         StateTyp_GeneralMulti,
         [&] {
             // All sixteen parts are written, not just the two that are to be on, because a switch
             // left on elsewhere would show up as another bit in the answer.
             for (std::uint16_t p = 0; p < 16; ++p)
                 set8(multi().parts[p].param8, 54, p == 0 || p == 2);
         },
         {0x36, 0x00, 0x4C, 0x00, 0x00, 0x00, 0x05, 0xF7}},
        {"multi audio input volume",
         StateTyp_GeneralMulti,
         [&] { set8(multi().audioInputParts[0].param8, 1, 90); },
         {0x39, 0x40, 0x01, 90, 0xF7}},
        {"performance part reverb send",
         StateTyp_GeneralPerformance,
         [&] { set8(multi().parts[2].param8, 14, 30); },
         {0x31, 0x02, 0x13, 30, 0xF7}},
        {"performance name",
         StateTyp_GeneralPerformance,
         [&] { multi().common.name = "Perf"; },
         {0x30, 0x00, 0x03, 'f', 0xF7}},
        {"performance audio input",
         StateTyp_GeneralPerformance,
         [&] { set8(multi().audioInputParts[0].param8, 1, 91); },
         {0x35, 0x40, 0x01, 91, 0xF7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        c.store();
        engine.bridge.commonMessages.clear();
        // The request is made from the address of the expected answer, so a case can't ask for one
        // address and check another.
        ASSERT_EQ(request({c.answer[0], c.answer[1], c.answer[2], 0xF7}), JOB::Result_Success);
        // The six bytes that stand in front of the address in an outgoing change, beginning with
        // F0, the MIDI start of a system exclusive message. With them the comparison covers the
        // whole message and not just its tail.
        Bytes expected{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00};
        expected.insert(expected.end(), c.answer.begin(), c.answer.end());
        std::vector<Bytes> sent;
        for (const Testing::CapturedMessage& message : engine.bridge.commonMessages)
            if (message.bytes.size() > 9 &&
                std::equal(c.answer.begin(), c.answer.begin() + 3, message.bytes.begin() + 6))
                sent.push_back(message.bytes);
        // Comparing with a list of one demands that the answer is there, that it is right and that
        // it isn't repeated. Messages to other addresses were left out above.
        EXPECT_EQ(sent, std::vector<Bytes>{expected});
    }
}

// Outside the state its area opens, a request answers nothing; the voice
// blocks that only voice mode has refuse multi mode, where the voice area
// is open.
TEST_F(ReceivedTest, RefusalsOutsideTheAreasState)
{
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralPerformance;
    using StmcSrv::StateTyp_GeneralVoice;
    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes address;
        std::uint32_t result;
    };
    // The master case depends on the master state being off, and nothing in this test turns it on.
    // The drum key case needs voice 0 to be a normal voice, so it has to come before the loop
    // below, which changes the type.
    const Case cases[] = {
        {"multi in performance", StateTyp_GeneralPerformance, {0x37, 0x00, 0x04}, JOB::Result_CurrentStateError},
        {"performance in multi", StateTyp_GeneralMulti, {0x31, 0x00, 0x04}, JOB::Result_CurrentStateError},
        {"multi in voice", StateTyp_GeneralVoice, {0x36, 0x00, 0x1E}, JOB::Result_CurrentStateError},
        {"voice in performance", StateTyp_GeneralPerformance, {0x40, 0x00, 0x18}, JOB::Result_CurrentStateError},
        {"master with master off", StateTyp_GeneralMulti, {0x33, 0x00, 0x19}, JOB::Result_CurrentStateError},
        {"drum key of a normal voice", StateTyp_GeneralVoice, {0x47, 0x10, 0x00}, JOB::Result_VoiceTypeError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        engine.bridge.commonMessages.clear();
        EXPECT_EQ(request({c.address[0], c.address[1], c.address[2], 0xF7}), c.result);
        EXPECT_TRUE(engine.bridge.commonMessages.empty());
    }

    // Every voice-mode-only handler, change and request, by the table.
    for (const Row& row : parameterRows()) {
        if (!row.handler.ends_with("ForVoiceMode"))
            continue;
        SCOPED_TRACE(row.handler);
        // The voice type is matched to the row's area first. With the wrong type a drum row would
        // be refused with VoiceTypeError, and the state, which is what is being tested, would
        // never show.
        assistant.getVoiceModel(0)->common.type.writeValue(row.area == "SysExHighDrumVoice" ? 1 : 0, true);
        auto* handler = dynamic_cast<SysExLowBase*>(holder.handlerAt(row.high, row.firstMid, row.lows[0]));
        ASSERT_NE(handler, nullptr);
        Bytes message{static_cast<std::uint8_t>(row.high), static_cast<std::uint8_t>(row.firstMid),
                      static_cast<std::uint8_t>(row.lows[0])};
        // The number of data bytes is taken from the handler, so the change has the length it
        // expects. A fixed length would be refused as DoNothing for some rows.
        message.insert(message.end(), handler->getByteCount(), 0);
        message.push_back(0xF7);
        for (const auto& [state, result] : {std::pair{StateTyp_GeneralMulti, JOB::Result_CurrentStateError},
                                            std::pair{StateTyp_GeneralVoice, JOB::Result_Success}}) {
            engine.enterState(state);
            engine.bridge.commonMessages.clear();
            EXPECT_EQ(request({message[0], message[1], message[2], 0xF7}), result);
            // Ties the two observations together: a refused request must be silent, and an
            // accepted one must have sent something.
            EXPECT_EQ(engine.bridge.commonMessages.empty(), result != JOB::Result_Success);
            EXPECT_EQ(change(message), result);
        }
    }
}

// The bank-select tools remember a bank until the program number that ends
// it changes; the Assistant holds one row for the edit buffer's parts and
// one for the received messages.
TEST_F(ReceivedTest, BankSelectToolsForgetOnTheProgramNumber)
{
    // Part 15 is the last with a tool, and 16 is refused with null in both rows. The tools for
    // edits and for received messages have to be different objects, or a bank half received from
    // outside would be completed by a program change made locally.
    PartBankSelectManagementTool& tool = *assistant.getPartBankSelectTool(15);
    EXPECT_NE(&tool, assistant.getSysExPartBankSelectTool(15));
    EXPECT_EQ(assistant.getPartBankSelectTool(16), nullptr);
    EXPECT_EQ(assistant.getSysExPartBankSelectTool(16), nullptr);
    EXPECT_NE(assistant.getVoiceBankSelectTool(), assistant.getSysExVoiceBankSelectTool());
    tool.setMsb(63);
    tool.setLsb(9);
    const std::uint8_t value = 5;
    // The tool is called directly, as an updater of the part's bank and program block would be.
    // Changes of index 0 and 1, the two bank bytes, must not clear it; only the program number
    // does.
    for (std::uint16_t index : {0, 1}) {
        tool.update(nullptr, value, index);
        EXPECT_TRUE(tool.hasMsb() && tool.hasLsb());
    }
    EXPECT_EQ(tool.getMsb(), 63);
    EXPECT_EQ(tool.getLsb(), 9);
    tool.update(nullptr, value, BankSelectManagementTool::ProgramNumberIndex);
    EXPECT_FALSE(tool.hasMsb() || tool.hasLsb());
}

// The answer goes out through the block's first updater, the multi send
// updater, under the request group: it marks nothing as edited.
TEST_F(ReceivedTest, RequestsAnswerThroughTheFirstUpdaterWithoutEditMarks)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    auto& block = multi().parts[3].eq.param8;
    const std::uint8_t value = 70;
    block.writeValue(&value, 1, true);
    // The part's value goes out with the common offset on it: centred here.
    const std::uint8_t centre = 64;
    // Index 15 is the common offset for EQ parameter 1, as the offsets start at 14. With 64 there
    // the shift is 0 and the stored 70 is expected unchanged in the answer.
    multi().common.param8.writeValue(&centre, 15, false);
    auto& editorCommon = assistant.getAdditionalModel()->common.param8;
    const std::uint8_t unedited = 0;
    // Cleared after the writes above and not before, because those writes could set the mark
    // themselves.
    editorCommon.writeValue(&unedited, EditorIndex_ModeEditCompare, false);
    engine.bridge.commonMessages.clear();
    EXPECT_EQ(request({0x37, 0x03, 0x32, 0xF7}), JOB::Result_Success);
    ASSERT_FALSE(engine.bridge.commonMessages.empty());
    // The last message is the one examined, which allows others to have been sent ahead of the
    // answer.
    const Bytes& bytes = engine.bridge.commonMessages.back().bytes;
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{0x37, 0x03, 0x32, value, 0xF7}));
    EXPECT_EQ(read8(editorCommon, EditorIndex_ModeEditCompare), unedited);
}

TEST_F(ReceivedTest, EffectRequestsAnswerWithTheTypeLinkOff)
{
    // The link that lets a type change rewrite the type's parameters is off
    // while the answer is made, and on again after it.
    struct LinkRecorder : ModelSrv::ModelUpdater<std::uint16_t> {
        void update(ModelSrv::ModelPart* part, const std::uint16_t&, std::uint16_t index) override
        {
            // Both casts are unchecked and hold because this recorder is attached to the reverb's
            // 16-bit block alone. On another block the spec would be of a different class.
            auto* block = static_cast<ModelParams<std::uint16_t>*>(part);
            links.push_back({index, static_cast<ReverbParameterSpec*>(block->getSpec())->isTypeLink()});
        }
        std::vector<std::pair<std::uint16_t, bool>> links;
    } recorder;
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    auto& block = multi().reverb.param16;
    auto& spec = *static_cast<ReverbParameterSpec*>(block.getSpec());
    // The recorder takes the place of the send updaters (their set keeps
    // them), so that it is the first updater the answer goes through.
    block.removeUpdater(nullptr, false);
    block.addUpdater(&recorder, false, ModelSrv::ModelPartIndex_All);
    EXPECT_EQ(request({0x36, 0x01, 0x00, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(change({0x36, 0x01, 0x02, 0x01, 0xF7}), JOB::Result_Success);
    block.removeUpdater(&recorder, false);
    // The request for the type address, which carries two words, reaches the updater once, at
    // index 1 and with the link off. The change that follows writes index 4 with the link on,
    // which shows that the request restored it and that received changes run with it.
    const std::vector<std::pair<std::uint16_t, bool>> expected = {{1, false}, {4, true}};
    EXPECT_EQ(recorder.links, expected);
    EXPECT_TRUE(spec.isTypeLink());
}

TEST_F(ReceivedTest, MasterZoneBytesUnpackIntoFlags)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // Zones are part of the master data, so the state has to be on before the changes below are
    // accepted.
    assistant.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
    auto& zone = assistant.getMasterModel()->zone[2].param8;
    Recorder<std::uint8_t> recorder(&assistant);
    zone.addUpdater(&recorder, false, ModelSrv::ModelPartIndex_All);
    // Channel 5 in the low nibble, MIDI switch (bit 4) off, TG switch (bit 5) on.
    ASSERT_EQ(change({0x32, 0x02, 0x00, 0x25, 0xF7}), JOB::Result_Success);
    // Bits 0, 1, 3, 4 and (for parameter 16) 2.
    ASSERT_EQ(change({0x32, 0x02, 0x0B, 0x05, 0xF7}), JOB::Result_Success);
    zone.removeUpdater(&recorder, false);
    // 25 splits into channel 5, bit 4 clear and bit 5 set, giving 5, 0 and 1 for parameters 0 to
    // 2. 05 has bits 0 and 2 set: parameter 12 is on, 13 to 15 are off, and 16, which takes bit 2,
    // is written last. In both messages only the last write has the sender's group 7; the ones
    // before it run under 39.
    const std::vector<Recorder<std::uint8_t>::Call> expected = {
        {0, 5, 39}, {1, 0, 39}, {2, 1, 7}, {12, 1, 39}, {13, 0, 39}, {14, 0, 39}, {15, 0, 39}, {16, 1, 7},
    };
    EXPECT_EQ(recorder.calls, expected);

    // The master name turns ':' into a blank.
    auto& name = assistant.getMasterModel()->common.name;
    name = "Mx";
    ASSERT_EQ(change({0x33, 0x00, 0x01, ':', 0xF7}), JOB::Result_Success);
    char text[21] = {};
    name.getFromServer(text, ModelSrv::ModelPartIndex_All, name.getRoot(), false);
    EXPECT_STREQ(text, "M ");
}

TEST_F(ReceivedTest, RemoteControllerTexts)
{
    auto& controller = assistant.getRemoteModel()->controllers[3];
    // The identifier: nine bytes, kept up to the first zero.
    ASSERT_EQ(change({0x01, 0x13, 0x00, 'C', 'u', 't', 0, 'x', 'x', 'x', 'x', 'x', 0xF7}), JOB::Result_Success);
    char id[10] = {};
    controller.parameterId.getFromServer(id, ModelSrv::ModelPartIndex_All, controller.parameterId.getRoot(), false);
    EXPECT_STREQ(id, "Cut");
    // The controller name keeps ':'; 1C is past the controllers' run.
    controller.parameterName = "Lo";
    ASSERT_EQ(change({0x01, 0x13, 0x0A, ':', 0xF7}), JOB::Result_Success);
    char name[16] = {};
    controller.parameterName.getFromServer(name, ModelSrv::ModelPartIndex_All, controller.parameterName.getRoot(),
                                           false);
    EXPECT_STREQ(name, "L:");
    // Controllers start at middle byte 10, so 13 is controller 3.
    EXPECT_EQ(change({0x01, 0x1C, 0x0A, 'a', 0xF7}), JOB::Result_DoNothing);
    // The host-instrument name answers its character at AL - 0D.
    assistant.getRemoteModel()->common.vstiName = "Qz";
    engine.bridge.commonMessages.clear();
    ASSERT_EQ(request({0x01, 0x00, 0x0E, 0xF7}), JOB::Result_Success);
    ASSERT_EQ(engine.bridge.commonMessages.size(), 1u);
    const Bytes& bytes = engine.bridge.commonMessages[0].bytes;
    EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{0x01, 0x00, 0x0E, 'z', 0xF7}));
}

TEST_F(ReceivedTest, VoiceRequestsReadPartZero)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    // Part 4 is made the received part so that the two directions can be told apart: with part 0
    // as the received part, a request and a change would touch the same voice.
    assistant.getReceivedControlTool()->setReceivedCurrentPart(4);
    // "Note Shift" (40-88): part 0's value is answered, after the part
    // select of part 0; a change goes to the received part.
    const std::uint8_t zero = 50;
    const std::uint8_t four = 70;
    assistant.getVoiceModel(0)->audition.param8.writeValue(&zero, 0, true);
    assistant.getVoiceModel(4)->audition.param8.writeValue(&four, 0, true);
    engine.bridge.commonMessages.clear();
    ASSERT_EQ(request({0x40, 0x07, 0x02, 0xF7}), JOB::Result_Success);
    ASSERT_FALSE(engine.bridge.commonMessages.empty());
    const Bytes& bytes = engine.bridge.commonMessages.back().bytes;
    EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{0x40, 0x07, 0x02, zero, 0xF7}));
    // 45 hex is 69, which differs from both stored values, 50 and 70. Finding it in voice 4 with
    // voice 0 still at 50 proves where the change went.
    EXPECT_EQ(change({0x40, 0x07, 0x02, 0x45, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(assistant.getVoiceModel(4)->audition.param8, 0), 0x45u);
    EXPECT_EQ(read8(assistant.getVoiceModel(0)->audition.param8, 0), zero);
}

// For every parameter address, in the state its area opens: a request is
// answered once, at its address, without an edit mark; the answer received
// back as the instrument's change sends nothing, and a second request gives
// the same bytes.
TEST_F(ReceivedTest, RoundTripOverEveryAnsweredAddress)
{
    // The answer to a request is the one parameter change to its address
    // (an updater may send a part select ahead of it).
    const auto answers = [this](const Bytes& address) {
        // Collects the messages to exactly this address and drops the others, so the caller can
        // count the answers without being misled by a part select.
        std::vector<Bytes> found;
        for (const Testing::CapturedMessage& message : engine.bridge.commonMessages)
            if (message.bytes.size() >= 11 && Bytes(message.bytes.begin() + 6, message.bytes.begin() + 9) == address)
                found.push_back(message.bytes);
        return found;
    };
    // One complete request: old messages and marks are cleared, the request must succeed without
    // marking an edit, and the answers are returned. The order counts, since anything cleared
    // later would include the request's own effects.
    const auto ask = [&](const Bytes& address) {
        engine.bridge.commonMessages.clear();
        clearEditMarks();
        EXPECT_EQ(request({address[0], address[1], address[2], 0xF7}), JOB::Result_Success);
        EXPECT_FALSE(editMarked());
        return answers(address);
    };
    for (const Row& row : parameterRows()) {
        SCOPED_TRACE(row.handler + " " + row.table);
        const bool drum = row.area == "SysExHighDrumVoice";
        // The row's area decides the state, because a request outside it would be refused. The
        // drum and normal voice areas share the voice state and are told apart by the voice type
        // written below.
        if (row.area == "SysExHighNormalVoice" || drum)
            engine.enterState(StmcSrv::StateTyp_GeneralVoice);
        else if (row.area == "SysExHighPerformance")
            engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
        else
            engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        assistant.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
        assistant.getVoiceModel(0)->common.type.writeValue(drum ? 1 : 0, true);
        // Only the two ends of a run are tried, as the middle bytes between them share the same
        // handlers. A row with a single middle byte is simply tested twice.
        for (unsigned mid : {row.firstMid, row.lastMid}) {
            for (unsigned low : row.lows) {
                const Bytes address{static_cast<std::uint8_t>(row.high), static_cast<std::uint8_t>(mid),
                                    static_cast<std::uint8_t>(low)};
                SCOPED_TRACE(::testing::Message() << std::hex << row.high << " " << mid << " " << low);
                std::vector<Bytes> found = ask(address);
                // The second audio-input part of a performance has no
                // updater: its block answers nothing.
                if (row.high == 0x35 && mid == 0x41) {
                    EXPECT_TRUE(found.empty());
                    continue;
                }
                ASSERT_EQ(found.size(), 1u);
                // The models start unset: the first value received back is
                // brought into its range, and from then on it stays.
                for (int pass = 0; pass < 2; ++pass) {
                    // A copy is needed because found is replaced by the second request further
                    // down, and the comparison is with the answer before the change.
                    const Bytes answer = found[0];
                    engine.bridge.commonMessages.clear();
                    EXPECT_EQ(change(Bytes(answer.begin() + 6, answer.end())), JOB::Result_Success);
                    // The change runs under group 7, so it must not be echoed. An instrument that
                    // got its own value back could otherwise start an endless exchange.
                    EXPECT_TRUE(engine.bridge.commonMessages.empty());
                    found = ask(address);
                    ASSERT_EQ(found.size(), 1u);
                    if (pass == 1) {
                        EXPECT_EQ(found[0], answer);
                    }
                }
            }
        }
    }
}

TEST_F(ReceivedTest, DataBytesBecomeValues)
{
    using StmcSrv::StateTyp_GeneralMulti;
    using StmcSrv::StateTyp_GeneralVoice;
    auto& system = *assistant.getSystemModel();
    auto& voice = *assistant.getVoiceModel(0);
    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes message;
        std::function<unsigned()> read;
        unsigned expected;
    };
    // Shows the different codings with numbers. Tune 00 04 00 01 joins four nibbles to 0401, and
    // detune 04 02 joins two to 42. The EQ frequency 01 20 is a 7-bit pair, 128 + 32 = 160. Knob
    // byte 21 stores 2 at index 3 and 1 at index 4. For the element switches the first byte, 7F,
    // is ignored and 05 sets 22 and 24 but not 23.
    const Case cases[] = {
        {"master tune: one nibble per byte",
         StateTyp_GeneralMulti,
         {0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0xF7},
         [&] { return read16(system.system.param16, 0); },
         0x0401},
        {"part detune nibbles",
         StateTyp_GeneralMulti,
         {0x37, 0x01, 0x10, 0x04, 0x02, 0xF7},
         [&] { return read8(multi().parts[1].param8, 13); },
         0x42},
        {"effect type: MSB",
         StateTyp_GeneralMulti,
         {0x36, 0x01, 0x00, 0x01, 0x00, 0xF7},
         [&] { return read16(multi().reverb.param16, 0); },
         1},
        {"effect index 4: one byte",
         StateTyp_GeneralMulti,
         {0x36, 0x01, 0x02, 0x01, 0xF7},
         [&] { return read16(multi().reverb.param16, 4); },
         1},
        {"effect parameter: 7-bit pair",
         StateTyp_GeneralMulti,
         {0x36, 0x01, 0x04, 0x00, 0x03, 0xF7},
         [&] { return read16(multi().reverb.param16, 5); },
         3},
        {"part EQ frequency: pair",
         StateTyp_GeneralMulti,
         {0x37, 0x02, 0x30, 0x01, 0x20, 0xF7},
         [&] { return read8(multi().parts[2].eq.param8, 0); },
         160},
        {"program number within its bank's count",
         StateTyp_GeneralMulti,
         {0x00, 0x00, 0x40, 0x7F, 0xF7},
         [&] { return read8(system.system.param8, 49); },
         71},
        {"knob functions share a byte",
         StateTyp_GeneralVoice,
         {0x40, 0x00, 0x1E, 0x21, 0xF7},
         [&] { return read8(voice.common.param8, 4) * 10 + read8(voice.common.param8, 3); },
         12},
        {"element switches from the second byte",
         StateTyp_GeneralVoice,
         {0x41, 0x00, 0x12, 0x7F, 0x05, 0xF7},
         [&] {
             auto& element = voice.elements[0].param8;
             // Packs three switches into one decimal number, so that 101 reads as on, off, on and
             // a single expected value covers them all.
             return read8(element, 22) * 100 + read8(element, 23) * 10 + read8(element, 24);
         },
         101},
        {"controller destination: second byte",
         StateTyp_GeneralVoice,
         {0x40, 0x06, 0x02, 0x01, 0x05, 0xF7},
         [&] { return read8(voice.common.param8, 40); },
         5},
        {"voice reverb goes to the multi's",
         StateTyp_GeneralVoice,
         {0x40, 0x01, 0x24, 0x03, 0xF7},
         [&] { return read8(multi().reverb.param8, 0); },
         3},
    };
    // Neutral common EQ offsets: a part's EQ value is stored as it came.
    for (std::uint16_t eq = 0; eq < 7; ++eq) {
        const std::uint8_t neutral = 64;
        // A part's EQ frequency is among the cases, and in multi the common offset would be taken
        // off the received 160 before it is stored.
        multi().common.param8.writeValue(&neutral, static_cast<std::uint16_t>(14 + eq), true);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        ASSERT_EQ(change(c.message), JOB::Result_Success);
        // The reader runs after the change, so it sees the value as stored in the model, with its
        // limits applied. That is why 7F comes back as 71 in the program number case.
        EXPECT_EQ(c.read(), c.expected);
    }
}

} // namespace
