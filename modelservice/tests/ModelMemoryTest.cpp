/*
 * A small model tree, an assistant and a memory are built for each fixture test, and the tests
 * drive the memory by block, param and channel numbers, as a client would. A write goes through
 * the address map to a leaf in the tree or to a value inside the memory, and the change comes back
 * to counting observers. The tests compare the value read back, the error code and the number of
 * reports. Teardown detaches the memory before the tree is destroyed. The life-cycle tests at the
 * end do without the fixture and cover reference counts and thread affinity.
 */
#include "modelservice/ModelServiceAssistant.h"
#include "modelservice/ModelServiceFactory.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "modelservice/ModelServiceQObject.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelNode.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ListParamSpec.h"
#include "parammodel/ModelParams.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

inline constexpr const char* switchNames[] = {"off", "on"};
// The order of the rows gives the leaf index: Level is 0, Switch 1 and Channel 2. The param
// numbers used in addresses are one higher, so a test must not mix the two.
inline constexpr CMA::ParamSpec<std::uint8_t> rows[] = {
    {"Level", 128, 127, 0, 0, 100, nullptr},
    {"Switch", 2, 1, 0, 0, 1, switchNames},
    {"Channel", 128, 127, 0, 0, 0, nullptr},
};
// The count 3 is written again in Spec, and SetUp initialises rows 0 to 2. A new row needs all of
// these changed together.
static_assert(std::size(rows) == 3);
inline constexpr std::uint8_t channelValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 127};
// This runs parallel to channelValues: position 9 stores the value 9 and shows "10", position 16
// stores 127. Both arrays must keep 17 entries in the same order.
inline constexpr const char* channelNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                               "10", "11", "12", "13", "14", "15", "16", "off"};
// The leading 2 is the index of the Channel row, and 17 is the length of both arrays.
inline constexpr CMA::ValueList lists[] = {{2, channelValues, 17, channelNames}};
using Spec = CMA::ListParamSpec<rows, 3, lists, 1>;

// A small tree on a local server root: "Multi" > "Part1" > "EQ" > a
// parameter block (a plain, a named and a channel-list row), and beside it
// a limit leaf, a 16-bit leaf and a 21-byte string leaf.
struct Tree : CMA::CustomModelRoot {
    Tree()
        : CMA::CustomModelRoot(nullptr)
    {
        // The root's name becomes the first word of the path that the Texts test expects.
        setName("Multi");
    }
    // Members are built in the order of declaration, so spec must stand before block, which takes
    // its address, and each node before the parts placed under it.
    Spec spec;
    ModelSrv::ModelNode part{this, "Part1"};
    ModelSrv::ModelNode eq{&part, "EQ"};
    CMA::ModelParams<std::uint8_t> block{&eq, nullptr, &spec};
    ModelSrv::ModelLeafLimit<std::uint8_t, 1, 16> limited{&part, "Limited", ModelSrv::ModelLimitPolicy_Limit};
    ModelSrv::ModelLeaf<std::uint16_t> wide{&part, "Wide"};
    CMA::ModelLeafStr<21> name{&part, "Name"};
};

void* leafOf(ModelSrv::ModelPart& part)
{
    // The parameter type has already turned the leaf into a ModelPart, so the void pointer holds
    // the address of that base. Casting a derived leaf straight to void* could give another
    // address if the base does not come first. Using this one helper keeps the pointers
    // comparable.
    return static_cast<void*>(&part);
}

constexpr std::int16_t kBlock = 37, kLevel = 1, kSwitch = 2, kChannel = 3;
constexpr std::int16_t kLeafBlock = 38, kLimited = 1, kWide = 2;
constexpr std::int16_t kNameBlock = 48, kName = 1;
constexpr std::int16_t kStateBlock = 202, kOnline = 3;

class Assistant final : public ModelServiceAssistant {
public:
    Assistant(ModelServiceIMemAPI* memory, Tree& tree)
        : ModelServiceAssistant(memory)
        , m_tree(tree)
    {
    }
    // All 16 channels of a parameter lead to the same leaf and index. A value written on channel 3
    // is therefore also the value of channel 0, while each channel keeps its own address for
    // observers.
    void registerParameterNames() override
    {
        ModelServiceIMemAPI* m = memapi();
        for (int channel = 0; channel < 16; ++channel) {
            addAssistantMap(m, "kTestParam8", "kLevel", kBlock, kLevel, channel, leafOf(m_tree.block), 0);
            addAssistantMap(m, "kTestParam8", "kSwitch", kBlock, kSwitch, channel, leafOf(m_tree.block), 1);
            addAssistantMap(m, "kTestParam8", "kChannel", kBlock, kChannel, channel, leafOf(m_tree.block), 2);
            // Only the channel-list row is marked this way. Numbers at its address are positions 0
            // to 16, not the stored values up to 127.
            addIndexUsedMap(m, kBlock, kChannel, channel);
            addAssistantMap(m, "kTestLeaf", "kLimited", kLeafBlock, kLimited, channel, leafOf(m_tree.limited), 0);
            addAssistantMap(m, "kTestLeaf", "kWide", kLeafBlock, kWide, channel, leafOf(m_tree.wide), 0);
            addAssistantMap(m, "kVoiceCommon", "kName", kNameBlock, kName, channel, leafOf(m_tree.name), 0);
        }
        // No leaf stands behind this address: it exists for channel 0 only, ranges from 0 to 2 and
        // defaults to 0.
        addInsideValMap(m, "kEditorState", "kOnline", kStateBlock, kOnline, 0, 0, 2, 0);
    }

private:
    // Held by reference, so the tree has to be there whenever names are registered.
    Tree& m_tree;
};

// A memory whose hooks the tests watch and reach.
class Memory : public ModelServiceIMemAPI {
public:
    using ModelServiceIMemAPI::assignServerInit;
    using ModelServiceIMemAPI::getParamInfo;
    using ModelServiceIMemAPI::setParamInfo;
    using ModelServiceIMemAPI::updateTypeLeaf;

    void updateLeaf(void* leaf, int index) override
    {
        // The index is noted before the base does its own work, so leafChanges keeps the order in
        // which the changes arrived.
        leafChanges.push_back(index);
        ModelServiceIMemAPI::updateLeaf(leaf, index);
    }
    std::vector<int> leafChanges;
};

// The count is atomic because a write on a worker thread can report while the test thread reads
// it.
class Counter final : public TMemProxyBasic {
public:
    // Unregistering happens here and not in a base destructor: by then the process override would
    // be gone while a report could still arrive.
    ~Counter() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override { calls.fetch_add(1); }
    std::atomic<int> calls{0};
};

class ModelMemory : public ::testing::Test {
protected:
    // Qt's test mode moves the standard paths to test locations, so a run does not touch the
    // user's own files.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        // The tree has to be running and hold its defaults before the memory is attached, because
        // the tests start from values such as Level 100.
        ASSERT_EQ(tree.start(true), ModelSrv::ModelRes_Success);
        tree.block.initializeRange(&tree, 0, 2); // the rows' defaults, as the models' initialisers give them
        memory = std::make_unique<Memory>();
        auto* assistant = new Assistant(memory.get(), tree);
        memory->setAssistant(assistant);
        assistant->registerParameterNames();
    }
    // terminate takes the listeners off the leaves while memory and tree both exist. It also runs
    // after a test that has already called it, so a second call must do no harm.
    void TearDown() override
    {
        memory->terminate();
        memory.reset();
    }

    int read(std::int16_t block, std::int16_t param, std::int16_t channel = 0, std::int32_t* err = nullptr)
    {
        // With err left null the caller sees only the number, and a failed read also gives 0.
        // Tests that expect a failure pass err.
        return memory->MAPI_getIndParam(block, param, channel, false, err);
    }
    // The value travels as an int, so numbers beyond the leaf's own type, such as 300 for a byte,
    // reach the memory unshortened.
    std::int32_t write(std::int16_t block, std::int16_t param, std::int16_t channel, int value)
    {
        return memory->MAPI_setIndParam(block, param, channel, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }
    // An observer of one address; its report at registration is not counted.
    std::unique_ptr<Counter> watch(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        // The caller owns the observer, and dropping the pointer unregisters it. It must be
        // registered before the write whose reports are to be counted.
        auto counter = std::make_unique<Counter>();
        memory->MAPI_registerObserver(counter.get(), IMemAPI::observerKey(block, param, channel));
        counter->calls = 0;
        return counter;
    }

    // Destruction runs in reverse: the memory goes first, then the tree it points into, and the
    // settings sandbox last.
    SettingsSandbox settings;
    Tree tree;
    std::unique_ptr<Memory> memory;
};

} // namespace

TEST_F(ModelMemory, WritesAreClampedIntoTheRowAndTellTheObserversOnce)
{
    auto level = watch(kBlock, kLevel, 3);
    EXPECT_EQ(read(kBlock, kLevel, 3), 100);
    ASSERT_EQ(write(kBlock, kLevel, 3, 200), 0);
    EXPECT_EQ(read(kBlock, kLevel, 3), 127);
    EXPECT_EQ(level->calls, 1);

    // Moving to 10 first makes the following 127 a real result and not the value left over from
    // the write of 200.
    ASSERT_EQ(write(kBlock, kLevel, 3, 10), 0);
    // 300 cut to a byte would be 44, which lies inside the range, so the clamp must come before
    // the narrowing.
    ASSERT_EQ(write(kBlock, kLevel, 3, 300), 0);
    EXPECT_EQ(read(kBlock, kLevel, 3), 127) << "never the wrapped 44";
    // In the same way -5 would become 251 in a byte and end at 127 instead of 0.
    ASSERT_EQ(write(kBlock, kLevel, 3, -5), 0);
    EXPECT_EQ(read(kBlock, kLevel, 3), 0);

    level->calls = 0;
    ASSERT_EQ(write(kBlock, kLevel, 3, 0), 0);
    EXPECT_EQ(level->calls, 0) << "an unchanged write tells nobody";
    // The value is already 0, so the report that follows can come only from the force-update
    // entry.
    addForceUpdateMap(memory.get(), kBlock, kLevel, 3);
    ASSERT_EQ(write(kBlock, kLevel, 3, 0), 0);
    EXPECT_EQ(level->calls, 1) << "a force-update address reaches the listener";
}

TEST_F(ModelMemory, RangesDefaultsAndIndexUsedRows)
{
    struct Case {
        std::int16_t block, param;
        int min, max, def;
    };
    const Case cases[] = {
        {kBlock, kLevel, 0, 127, 100},    {kBlock, kSwitch, 0, 1, 1},       {kBlock, kChannel, 0, 16, 0},
        {kLeafBlock, kLimited, 1, 16, 1}, {kLeafBlock, kWide, 0, 65535, 0}, {kStateBlock, kOnline, 0, 2, 0},
    };
    for (const Case& c : cases) {
        // Starting at 1 proves that the call itself sets err to 0.
        std::int32_t err = 1;
        EXPECT_EQ(memory->MAPI_getIndParamMin(c.block, c.param, 0, &err), c.min) << c.block << "/" << c.param;
        EXPECT_EQ(err, 0);
        EXPECT_EQ(memory->MAPI_getIndParamMax(c.block, c.param, 0, nullptr), c.max) << c.block << "/" << c.param;
        EXPECT_EQ(memory->MAPI_getIndParamDefault(c.block, c.param, 0, false, nullptr), c.def)
            << c.block << "/" << c.param;
    }
    std::int32_t err = 0;
    // The ordinary default 100 is still returned along with the error code, so a caller that
    // ignores err gets a usable number.
    EXPECT_EQ(memory->MAPI_getIndParamDefault(kBlock, kLevel, 0, true, &err), 100);
    EXPECT_EQ(err, E_NOTIMPL) << "no alternative default: the caller falls back";

    // The channel list shows positions: position 16 is the value 127, "off".
    ASSERT_EQ(write(kBlock, kChannel, 0, 16), 0);
    EXPECT_EQ(read(kBlock, kChannel), 16);
    std::uint8_t stored = 0;
    // Reading the leaf directly by row index 2 bypasses the memory and shows the stored value, not
    // the position.
    tree.block.readValue(&stored, 2, false);
    EXPECT_EQ(stored, 127);
    QString text;
    EXPECT_EQ(memory->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, 16, 0, kBlock, kChannel), 0);
    EXPECT_EQ(text, QStringLiteral("off"));

    // A limit leaf and a 16-bit leaf keep their own ranges.
    ASSERT_EQ(write(kLeafBlock, kLimited, 0, 40), 0);
    EXPECT_EQ(read(kLeafBlock, kLimited), 16);
    // 70000 cut to 16 bits would be 4464, so 65535 shows that the wide leaf is clamped before
    // narrowing too.
    ASSERT_EQ(write(kLeafBlock, kWide, 0, 70000), 0);
    EXPECT_EQ(read(kLeafBlock, kWide), 65535);
}

TEST_F(ModelMemory, InsideValuesStringsAndUnknownAddresses)
{
    auto online = watch(kStateBlock, kOnline, 0);
    // 5 is clamped to 2. Writing 2 afterwards changes nothing and so adds no report.
    ASSERT_EQ(write(kStateBlock, kOnline, 0, 5), 0);
    EXPECT_EQ(read(kStateBlock, kOnline), 2);
    EXPECT_EQ(online->calls, 1);
    ASSERT_EQ(write(kStateBlock, kOnline, 0, 2), 0);
    EXPECT_EQ(online->calls, 1) << "stored only when it changes";
    std::int32_t min = 0, max = 0, def = 0;
    ASSERT_TRUE(memory->insideValue(kStateBlock, kOnline, 0, &min, &max, &def, nullptr));
    EXPECT_EQ(max, 2);
    EXPECT_EQ(def, 0);

    std::int32_t err = 0;
    EXPECT_EQ(read(kNameBlock, kName, 0, &err), 0);
    EXPECT_EQ(err, E_FAIL) << "a string address has no number";
    EXPECT_EQ(write(kNameBlock, kName, 0, 1), E_FAIL);

    // An unknown param reads as 0, which is also a valid level. Only err tells the two apart.
    EXPECT_EQ(read(kBlock, 99, 0, &err), 0);
    EXPECT_EQ(err, E_FAIL);
    EXPECT_EQ(write(kBlock, 99, 0, 1), E_FAIL);
    EXPECT_EQ(write(kBlock, kLevel, 16, 1), E_FAIL) << "channel 16 was never registered";
}

TEST_F(ModelMemory, WritesWhileUpdatesAreOffGiveOneReportWhenTheyReturn)
{
    auto level = watch(kBlock, kLevel, 0);
    // Level goes from 100 to 1 and then to 2 while updates are off. The observer hears of neither
    // write until updates return, and then gets a single report for both.
    memory->MAPI_setUpdatesEnabled(false);
    write(kBlock, kLevel, 0, 1);
    write(kBlock, kLevel, 0, 2);
    EXPECT_EQ(level->calls, 0);
    memory->MAPI_setUpdatesEnabled(true);
    EXPECT_EQ(level->calls, 1);
}

TEST_F(ModelMemory, HooksSeeChangesAndRecordsRoundTrip)
{
    memory->leafChanges.clear();
    // Both writes differ from the defaults (Switch 1 to 0, Level 100 to 5), so each reaches the
    // hook. The recorded numbers are leaf indexes, hence 1 before 0.
    write(kBlock, kSwitch, 4, 0);
    write(kBlock, kLevel, 4, 5);
    EXPECT_EQ(memory->leafChanges, (std::vector<int>{1, 0}));

    auto level = watch(kBlock, kLevel, 0);
    auto sw = watch(kBlock, kSwitch, 0);
    auto channel = watch(kBlock, kChannel, 0);
    memory->leafChanges.clear();
    // No value changes here: the call reports every row of the leaf in index order, which gives
    // the three observers three reports in total.
    memory->updateTypeLeaf(leafOf(tree.block));
    EXPECT_EQ(memory->leafChanges, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(level->calls + sw->calls + channel->calls, 3);

    TParamInfo number{kBlock, 0, kLevel, 77, {}};
    memory->setParamInfo(number);
    // The record starts with value 0, so 77 can come only from the memory.
    TParamInfo readBack{kBlock, 0, kLevel, 0, {}};
    memory->getParamInfo(readBack);
    EXPECT_EQ(readBack.value, 77);
    // Text travels in the extra field, and the number field plays no part.
    TParamInfo text{kNameBlock, 0, kName, 0, QStringLiteral("Grand Piano")};
    memory->setParamInfo(text);
    TParamInfo textBack{kNameBlock, 0, kName, 0, {}};
    memory->getParamInfo(textBack);
    EXPECT_EQ(textBack.extra, QVariant(QStringLiteral("Grand Piano")));
}

namespace {
// A proxy that ignores reports, for tests that need only its address fields or its identity.
class PlainProxy final : public TMemProxy {
public:
    ~PlainProxy() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override {}
};
} // namespace

TEST_F(ModelMemory, AssignServerInitGivesTheProxyItsParse)
{
    PlainProxy proxy;
    // The name is resolved through the names the assistant registered: kTestParam8 with kSwitch
    // leads to block 37, param 2.
    proxy.setNamedAddress(QStringLiteral("FEkTestParam8/kSwitch"));
    memory->assignServerInit(&proxy);
    ASSERT_EQ(proxy.addressVariants().size(), 1);
    EXPECT_EQ(proxy.block, kBlock);
    EXPECT_EQ(proxy.param, kSwitch);
    EXPECT_EQ(proxy.channel, -2);

    proxy.setNamedAddress(QString());
    memory->assignServerInit(&proxy);
    EXPECT_EQ(proxy.addressVariants().size(), 1) << "an empty name keeps the variants";

    // Unlike an empty name, an unknown one drops the earlier result, so the proxy does not stay
    // bound to kSwitch.
    proxy.setNamedAddress(QStringLiteral("FEkTestParam8/kNothing"));
    memory->assignServerInit(&proxy);
    EXPECT_TRUE(proxy.addressVariants().isEmpty());
    EXPECT_EQ(proxy.block, -1);
    EXPECT_FALSE(proxy.isAddressBound());
}

TEST_F(ModelMemory, Texts)
{
    QString text;
    struct Case {
        int tableId;
        std::int16_t block, param;
        int value;
        const char* expected;
    };
    // A listed row gives its name, other rows give the number. The entries with table 5 and 7 have
    // no registered address and still give the plain number.
    const Case cases[] = {
        {0, kBlock, kSwitch, 1, "on"},     {0, kBlock, kLevel, 64, "64"}, {5, 0, 0, -12, "-12"},
        {0, kStateBlock, kOnline, 2, "2"}, {7, kBlock, 99, 3, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory->MAPI_getDisplayStringForValue(0, c.tableId, &text, nullptr, c.value, 0, c.block, c.param), 0);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.block << "/" << c.param;
    }
    // The same unknown param as in the last case fails once the table number is 0.
    EXPECT_EQ(memory->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, 3, 0, kBlock, 99), E_FAIL);
    std::string raw;
    EXPECT_EQ(memory->MAPI_getRawStringForValue(kBlock, kSwitch, 0, 0, &raw), 0);
    EXPECT_EQ(raw, "off");

    QString path;
    // The path names the nodes from the root down to the block's parent, joined by spaces.
    ASSERT_EQ(memory->MAPI_getParamPath(kBlock, kLevel, 0, path), 0);
    EXPECT_EQ(path, QStringLiteral("Multi Part1 EQ"));

    bool ok = false;
    QString name;
    EXPECT_EQ(memory->MAPI_getParamName(kBlock, kLevel, 0, name, &ok), 0);
    EXPECT_EQ(name, QStringLiteral("Level"));
    EXPECT_TRUE(ok);
    addParamNameMap(memory.get(), kBlock, kLevel, "Part Level");
    memory->MAPI_getParamName(kBlock, kLevel, 0, name, &ok);
    EXPECT_EQ(name, QStringLiteral("Part Level")) << "a fixed name comes first";

    // 30 characters on a 21-byte leaf: 20 stay.
    const QString thirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    ASSERT_EQ(thirty.size(), 30);
    auto voiceName = watch(kNameBlock, kName, 2);
    EXPECT_TRUE(memory->MAPI_isStringParam(kNameBlock, kName, 2));
    EXPECT_FALSE(memory->MAPI_isStringParam(kBlock, kLevel, 2));
    ASSERT_EQ(memory->MAPI_setStringParam(kNameBlock, kName, 2, thirty), 0);
    QString back;
    ASSERT_EQ(memory->MAPI_getStringParam(kNameBlock, kName, 2, back), 0);
    EXPECT_EQ(back, thirty.left(20));
    EXPECT_EQ(voiceName->calls, 1);
    // For a string address the stored text is shown, and the number 0 passed as the value is
    // ignored.
    EXPECT_EQ(memory->MAPI_getDisplayStringForValue(2, 0, &text, nullptr, 0, 0, kNameBlock, kName), 0);
    EXPECT_EQ(text, thirty.left(20));
}

// The instrument holds 7-bit characters: a name beyond ASCII is refused
// whole, keeps what was stored and tells nobody.
TEST_F(ModelMemory, ANameBeyondAsciiIsRefusedWhole)
{
    // The stored name is set before the observer registers, so the count starts at zero and each
    // refusal has a text to preserve.
    ASSERT_EQ(memory->MAPI_setStringParam(kNameBlock, kName, 2, QStringLiteral("Grand")), 0);
    auto voiceName = watch(kNameBlock, kName, 2);
    // The samples put the foreign character at the start, in the middle, at the end and alone, so
    // checking only one place would not be enough. U+0080 is the first code beyond ASCII.
    const QString refused[] = {
        QString::fromUtf8("\u00c9t\u00e9"), QStringLiteral("A") + QChar(0x0080) + QStringLiteral("B"),
        QStringLiteral("Pad") + QChar(0x00A0), QString(QChar(0x2028)), QStringLiteral("Keys ") + QChar(0x00FF)};
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(memory->MAPI_setStringParam(kNameBlock, kName, 2, text), E_FAIL);
        QString back;
        ASSERT_EQ(memory->MAPI_getStringParam(kNameBlock, kName, 2, back), 0);
        EXPECT_EQ(back, QStringLiteral("Grand"));
    }
    EXPECT_EQ(voiceName->calls, 0);
    // The last ASCII character is still taken.
    const QString ascii = QStringLiteral("Az 09~");
    ASSERT_EQ(memory->MAPI_setStringParam(kNameBlock, kName, 2, ascii), 0);
    QString back;
    ASSERT_EQ(memory->MAPI_getStringParam(kNameBlock, kName, 2, back), 0);
    EXPECT_EQ(back, ascii);
}

TEST_F(ModelMemory, WidgetFacingOperations)
{
    // Blocks 39 and 40 are two instances of one table.
    addAssistantMap(memory.get(), "00kPairParam8", "kDepth", 39, 1, 0, leafOf(tree.wide), 0);
    // The two table names differ only in their leading digits, which is what makes the blocks
    // instances of one table.
    addAssistantMap(memory.get(), "01kPairParam8", "kDepth", 40, 1, 0, leafOf(tree.limited), 0);
    struct Case {
        std::int16_t block, param, recordBlock;
        bool expected;
    };
    // The match works in both directions. A block of another table, a param that is not registered
    // and block -1 all give false.
    const Case cases[] = {
        {39, 1, 40, true}, {40, 1, 39, true}, {39, 1, kBlock, false}, {39, 2, 40, false}, {-1, 1, 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memory->MAPI_identicalElements(c.block, c.param, c.recordBlock, nullptr), c.expected)
            << c.block << " <- " << c.recordBlock;

    // 63.6 is rounded to 64, where plain truncation would give 63.
    EXPECT_EQ(memory->MAPI_getIndFloatParam(5, 63.6f, 0), 64);
    int io = 100;
    EXPECT_EQ(memory->MAPI_faderConvertLinearToNonLinear(io, kBlock, kLevel, 5), E_NOTIMPL);
    EXPECT_EQ(memory->MAPI_faderConvertNonLinearToLinear(io, kBlock, kLevel, 5), E_NOTIMPL);
    EXPECT_EQ(io, 100);
    bool registered = false, editable = false;
    EXPECT_EQ(memory->MAPI_getIndParamEditState(kBlock, kLevel, 0, registered, editable), 0);
    EXPECT_TRUE(registered);
    EXPECT_TRUE(editable);
    // registered is still true from the call before, so the failing call has to reset it itself.
    EXPECT_EQ(memory->MAPI_getIndParamEditState(kBlock, 99, 0, registered, editable), E_FAIL);
    EXPECT_FALSE(registered);
}

TEST_F(ModelMemory, AfterTerminateAModelWriteReachesNobody)
{
    auto level = watch(kBlock, kLevel, 0);
    memory->terminate();
    EXPECT_EQ(tree.block.getUpdaterSum(), 0u) << "the listeners are off the leaves";
    const std::uint8_t value = 9;
    // Writing to the leaf directly goes past the memory, so only a listener still attached to the
    // leaf could raise the count.
    tree.block.writeValue(&value, 0, false);
    EXPECT_EQ(level->calls, 0);
}

TEST_F(ModelMemory, ListenersOutlivingTheMemoryCallNobody)
{
    auto level = watch(kBlock, kLevel, 0);
    memory.reset(); // destroyed without terminate: the listeners stay on the leaves
    const std::uint8_t value = 9;
    // The leaf still calls its listener, which must notice that its memory is gone. The write
    // itself has to succeed all the same.
    EXPECT_EQ(tree.block.writeValue(&value, 0, false), ModelSrv::ModelRes_Success);
    EXPECT_EQ(level->calls, 0);
    memory = std::make_unique<Memory>(); // for TearDown
}

TEST_F(ModelMemory, WritesOnAWorkerWhileProxiesComeAndGo)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        int value = 0;
        while (!stop.load()) {
            write(kBlock, kLevel, 1, value);
            // The step 7 shares no factor with 128, so the value passes through all of 0 to 127
            // and no two neighbouring writes are equal. Each write is thus a real change that
            // reports.
            value = (value + 7) % 128;
        }
    });
    for (int round = 0; round < 2000; ++round) {
        // The observer lives for one round, so registering and unregistering both overlap with
        // reports from the writer.
        auto counter = std::make_unique<Counter>();
        memory->MAPI_registerObserver(counter.get(), IMemAPI::observerKey(kBlock, kLevel, 1));
        // Registration reports at least once, and the writer may add more, so an exact count
        // cannot be asked for. EXPECT also keeps the test going to the join below.
        EXPECT_GE(counter->calls.load(), 1);
    }
    stop = true;
    // The writer uses the fixture and the local flag by reference, so it must end before either
    // goes away.
    writer.join();
}

namespace {
// The flag is set in the destructor and shows when the last Release deletes the factory. It must
// outlive the object.
class Factory final : public ModelServiceFactory {
public:
    explicit Factory(bool* deleted)
        : m_deleted(deleted)
    {
    }
    ~Factory() override { *m_deleted = true; }
    ModelServiceIMemAPI* createModelServiceIMemAPI() override { return new ModelServiceIMemAPI; }

private:
    bool* m_deleted;
};
} // namespace

TEST(ModelServiceLifeCycle, FactoryQueryInterfaceAndLastRelease)
{
    bool deleted = false;
    auto* factory = new Factory(&deleted);
    void* face = nullptr;
    // The successful query adds a reference, making two. The refused one adds none and clears the
    // pointer, so the two Release calls below answer 1 and then 0.
    ASSERT_EQ(factory->QueryInterface(IID_ModelServiceFactory, &face), S_OK);
    EXPECT_EQ(face, static_cast<IUnknown*>(factory));
    EXPECT_EQ(factory->QueryInterface(IID_IMemAPI, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    ModelServiceIMemAPI* memory =
        static_cast<ModelServiceFactory*>(static_cast<IUnknown*>(factory))->createModelServiceIMemAPI();
    memory->Release();
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(ModelServiceLifeCycle, AFacadeMadeOnAWorkerLivesOnTheGuiThread)
{
    SettingsSandbox settings;
    int argc = 1;
    char name[] = "modelservice_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ModelServiceIMemAPI memory;
    ModelServiceQObject* facade = nullptr;
    // Joining at once makes the facade pointer visible here, although it was created on the other
    // thread.
    std::thread([&] { facade = new ModelServiceQObject(&memory); }).join();
    memory.setQObject(facade);
    EXPECT_EQ(facade->thread(), QThread::currentThread());

    ModelServiceIMemAPI* found = nullptr;
    QThread* ranOn = nullptr;
    std::thread([&] {
        // The post must return without waiting: this thread is blocked in join and handles no
        // events until the pump below. The lambda writes to locals by reference, so they have to
        // live until it has run.
        CAppServer::post(new TMarshallEvent(facade, [&](QObject* target) {
            found = qobject_cast<ModelServiceQObject*>(target)->memory();
            ranOn = QThread::currentThread();
        }));
    }).join();
    TirnTesting::pumpUntil([&] { return found != nullptr; }, std::chrono::seconds(30));
    EXPECT_EQ(found, &memory);
    EXPECT_EQ(ranOn, QThread::currentThread());

    std::vector<TMemProxy*> shown;
    // Both signals fill one list, so the test checks their order too. Hiding passes a null proxy.
    QObject::connect(facade, &ModelServiceQObject::showInformation, [&](TMemProxy* p) { shown.push_back(p); });
    QObject::connect(facade, &ModelServiceQObject::hideInformation, [&](TMemProxy* p) { shown.push_back(p); });
    PlainProxy proxy;
    EXPECT_EQ(memory.MAPI_showInformation(&proxy), 0);
    EXPECT_EQ(memory.MAPI_hideInformation(), 0);
    EXPECT_EQ(shown, (std::vector<TMemProxy*>{&proxy, nullptr}));
    memory.terminate();
}
