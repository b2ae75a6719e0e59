/*
 * Checks the address maps from registration to lookup. A fixture registers a small set of tables
 * for each test; the tests then parse named addresses, count channels, register again with
 * conflicting or oversized numbers, and look up flags, names, inside values and model values. The
 * last one follows a changed model value out to the observers of its addresses. Expected numbers
 * in the tests come from the fixture's registrations, so a change there has to be carried into
 * them.
 */
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/TMemProxyBasic.h"

#include "tests/support/SettingsSandbox.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace {

// Stand-ins for model nodes: only their addresses matter here.
int g_systemNode, g_partNode, g_elementNode, g_quickNode, g_adNode;

// A memory whose protected hooks the tests can reach.
class Memory final : public ModelServiceIMemAPI {
public:
    using ModelServiceIMemAPI::addressFromLeaf;
    using ModelServiceIMemAPI::leafFromAddress;
    using ModelServiceIMemAPI::resetAddressCache;
    using ModelServiceIMemAPI::updateLeaf;
};

// Each test gets its own memory, filled by SetUp, so a registration or a cached parse made in one
// test is not seen by the next.
class AddressMaps : public ::testing::Test {
protected:
    // Test mode sends the standard paths to test locations. It is switched on once, before the
    // first fixture object and its memory are constructed.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // A few tables registered the way the editor core registers them.
    void SetUp() override
    {
        addAssistantMap(&m, "kSystemParam8", "kMasterVolume", 1, 1, 0, &g_systemNode, 0);
        // All 16 parts of a parameter share one node and one value index, so a single model value
        // ends up behind 16 addresses.
        for (int part = 0; part < 16; ++part) {
            addAssistantMap(&m, "kMultiPartParam8", "kPan", 37, 13, part, &g_partNode, 12);
            addAssistantMap(&m, "kMultiPartParam8", "kInsertionSwitch", 37, 55, part, &g_partNode, 54);
            for (int element = 0; element < 8; ++element) {
                const QString prefix = QString::asprintf("%02d", element);
                // The instance picks both the block and the value index: element 3 registers
                // "03kVoiceElementParam8" on block 57, with index 308 for kPan and 322 for
                // kControlBox1Sw.
                m.addAssistantMap(prefix + QStringLiteral("kVoiceElementParam8"), QStringLiteral("kPan"),
                                  static_cast<std::int16_t>(54 + element), 9, static_cast<std::int16_t>(part),
                                  &g_elementNode, element * 100 + 8);
                m.addAssistantMap(prefix + QStringLiteral("kVoiceElementParam8"), QStringLiteral("kControlBox1Sw"),
                                  static_cast<std::int16_t>(54 + element), 23, static_cast<std::int16_t>(part),
                                  &g_elementNode, element * 100 + 22);
            }
            // Repeated for each part with the same key and place, which leaves the same mapping.
            m.addNamedAddressMap(QStringLiteral("kVoiceElementParam8"), QStringLiteral("kPan"), 54, 9);
        }
        // Instances 00 to 03 take the blocks 5 to 8, on channel 0 only, so these blocks count one
        // channel.
        for (int quick = 0; quick < 4; ++quick)
            m.addAssistantMap(QString::asprintf("%02dkSystemQuickSetup", quick), QStringLiteral("kName"),
                              static_cast<std::int16_t>(5 + quick), 1, 0, &g_quickNode, quick);
        m.addNamedAddressMap(QStringLiteral("kSystemQuickSetup"), QStringLiteral("kName"), 5, 1);
        // Only channels 0 and 1, which gives a channel count that is neither 1 nor 16.
        for (int part = 0; part < 2; ++part)
            addAssistantMap(&m, "kADPartParam8", "kVolume", 42, 1, part, &g_adNode, part);
        // An inside value has no model node: the range is 0 to 2 and the default 0.
        addInsideValMap(&m, "kEditorState", "kOnline", 202, 3, 0, 0, 2, 0);
    }

    // Parses into a fresh address and checks on each call that success means exactly one variant
    // and failure none. On failure out keeps what the caller put there.
    std::int32_t parse(const QString& text, IMemAPI::TSingleAddress* out = nullptr)
    {
        IMemAPI::TCompleteAddress parsed;
        const std::int32_t result = m.MAPI_parse(parsed, &text);
        EXPECT_EQ(parsed.variants.size(), result == 0 ? 1 : 0) << qPrintable(text);
        if (out != nullptr && !parsed.variants.isEmpty())
            *out = parsed.variants.first();
        return result;
    }

    // Declared before the memory, so the sandbox is set up first and outlives it.
    SettingsSandbox m_settings;
    Memory m;
};

// The order here is block, channel, param, unlike the registration calls, which take the param
// before the channel.
struct Expected {
    std::int16_t block, channel, param, first, count;
};

} // namespace

TEST_F(AddressMaps, NamedAddressesParseIntoOneVariant)
{
    struct Case {
        const char* text;
        Expected expected;
    };
    // In "FE03kVoiceElementParam8/kControlBox1Sw" FE gives channel -2, prefix 03 selects block 54
    // + 3 = 57, and the parameter is 23 with 16 channels. The later rows cover lower-case codes,
    // surrounding blanks, and a list of which only the first key counts.
    const Case cases[] = {
        {"0AkMultiPartParam8/kInsertionSwitch", {37, 10, 55, 0, 16}},
        {"FE03kVoiceElementParam8/kControlBox1Sw", {57, -2, 23, 0, 16}},
        {"FDkSystemQuickSetup/kName", {5, -3, 1, 0, 1}},
        {"FCkVoiceElementParam8/kPan", {54, -4, 9, 0, 16}},
        {"FEkMultiPartParam8/kPan", {37, -2, 13, 0, 16}},
        {"00kSystemParam8/kMasterVolume", {1, 0, 1, 0, 1}},
        {"FD02kSystemQuickSetup/kName", {7, -3, 1, 0, 1}},
        {"01kADPartParam8/kVolume", {42, 1, 1, 0, 2}},
        {"00kEditorState/kOnline", {202, 0, 3, 0, 1}},
        {"fekMultiPartParam8/kPan", {37, -2, 13, 0, 16}},
        {"0akMultiPartParam8/kInsertionSwitch", {37, 10, 55, 0, 16}},
        {"  FEkMultiPartParam8/kPan  ", {37, -2, 13, 0, 16}},
        {"FEkMultiPartParam8/kPan;00kSystemParam8/kMasterVolume", {37, -2, 13, 0, 16}},
    };
    for (const Case& c : cases) {
        IMemAPI::TSingleAddress a{};
        ASSERT_EQ(parse(QString::fromLatin1(c.text), &a), 0) << c.text;
        EXPECT_EQ(a.block, c.expected.block) << c.text;
        EXPECT_EQ(a.channel, c.expected.channel) << c.text;
        EXPECT_EQ(a.param, c.expected.param) << c.text;
        EXPECT_EQ(a.firstChannel, c.expected.first) << c.text;
        EXPECT_EQ(a.channelCount, c.expected.count) << c.text;
    }
    // A second parse comes from the cache and answers the same.
    IMemAPI::TSingleAddress again{};
    ASSERT_EQ(parse(QStringLiteral("FE03kVoiceElementParam8/kControlBox1Sw"), &again), 0);
    EXPECT_EQ(again.block, 57);
}

TEST_F(AddressMaps, MalformedAndUnknownTextsFail)
{
    // Most rows break one part of the grammar or name something unregistered. Some are well formed
    // but out of range: "10" lies past the last channel code 0F, and "01" asks for a second
    // channel of kSystemParam8, which has one. The row starting with ";" fails because its first
    // key is empty, although a valid key follows.
    for (const char* text :
         {"", "F", "FE", "FEkMultiPartParam8", "FE/kPan", "FEkMultiPartParam8/", "XXkMultiPartParam8/kPan",
          "10kMultiPartParam8/kPan", "FEMultiPartParam8/kPan", "FEkMultiPartParam8/Pan", "FEkMultiPartParam8/kNothing",
          "FEkNoTable/kPan", "FEkMultiPartParam8/kPan/kX", "FE99kVoiceElementParam8/kPan",
          "01kSystemParam8/kMasterVolume", ";FEkMultiPartParam8/kPan", "FE\xc3\xa9kMultiPartParam8/kPan"}) {
        EXPECT_EQ(parse(QString::fromUtf8(text)), E_FAIL) << text;
        // The second parse has to fail as the first did, now that the text has been seen.
        EXPECT_EQ(parse(QString::fromUtf8(text)), E_FAIL) << text << " (remembered)";
    }
    IMemAPI::TCompleteAddress none;
    EXPECT_EQ(m.MAPI_parse(none, nullptr), E_POINTER);

    IMemAPI::TSymbolQuery query{QStringLiteral("FEkMultiPartParam8/kPan"), {}};
    ASSERT_EQ(m.MAPI_translateSymbolicNames(&query), 0);
    ASSERT_EQ(query.address.variants.size(), 1);
    EXPECT_EQ(query.address.variants.first().param, 13);
    // The query is used again while it still holds the variant of the successful call, so the
    // empty list checked below shows that a failure clears it.
    query.name = QStringLiteral("FEkMultiPartParam8/kNothing");
    EXPECT_EQ(m.MAPI_translateSymbolicNames(&query), E_FAIL);
    EXPECT_TRUE(query.address.variants.isEmpty());
}

TEST_F(AddressMaps, ChannelsPerBlock)
{
    struct Case {
        std::int16_t block;
        std::int16_t channels;
        std::int32_t err;
    };
    // The count is the highest registered channel plus 1: block 42 has channels 0 and 1, hence 2.
    // Block 99 was never registered.
    const Case cases[] = {{37, 16, 0}, {42, 2, 0}, {1, 1, 0}, {99, 0, E_FAIL}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so the check also proves that err is written on
        // success.
        std::int32_t err = 12345;
        EXPECT_EQ(m.MAPI_getNumChannels(c.block, &err), c.channels) << c.block;
        EXPECT_EQ(err, c.err) << c.block;
    }
}

TEST_F(AddressMaps, DuplicatesAndRefusedRegistrations)
{
    // Collects the log lines; each take() must also empty the capture, or the count of 3 further
    // down would include the earlier conflict line.
    JSTD::JDebug::Capture log;
    // The same address with the same value again: silent.
    addAssistantMap(&m, "kMultiPartParam8", "kPan", 37, 13, 3, &g_partNode, 12);
    EXPECT_EQ(log.take(), "");
    // The same address with another value: the first stays, one line.
    addAssistantMap(&m, "kOtherTable", "kPan", 37, 13, 3, &g_systemNode, 99);
    EXPECT_EQ(m.leafFromAddress(37, 13, 3).leaf, &g_partNode);
    EXPECT_NE(log.take().find("(37, 13, 3)"), std::string::npos);
    // A key registered again moves to the new address.
    addAssistantMap(&m, "kSystemParam8", "kMasterVolume", 2, 4, 0, &g_systemNode, 3);
    IMemAPI::TSingleAddress a{};
    ASSERT_EQ(parse(QStringLiteral("00kSystemParam8/kMasterVolume"), &a), 0);
    EXPECT_EQ(a.block, 2);
    EXPECT_EQ(a.param, 4);

    // Numbers outside 16 bits are refused, never wrapped.
    addAssistantMap(&m, "kWide", "kParam", 40000, 1, 0, &g_systemNode, 0);
    addInsideValMap(&m, "kWide", "kInside", 1, 70000, 0, 0, 1, 0);
    addIndexUsedMap(&m, 1, 1, -40000);
    // One line for each of the three refused calls.
    const std::string lines = log.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    EXPECT_FALSE(m.isRegistered(static_cast<std::int16_t>(40000 - 65536), 1, 0));
    EXPECT_EQ(parse(QStringLiteral("00kWide/kParam")), E_FAIL);
    EXPECT_EQ(parse(QStringLiteral("00kWide/kInside")), E_FAIL);
    EXPECT_FALSE(m.isIndexUsed(1, 1, static_cast<std::int16_t>(-40000 + 65536)));
}

TEST_F(AddressMaps, FlagsNamesAndInsideValues)
{
    addIndexUsedMap(&m, 37, 13, 2);
    addForceUpdateMap(&m, 37, 55, 2);
    addParamNameMap(&m, 37, 13, "Pan");
    // The lambda captures nothing, so it converts to the plain function pointer that the memory
    // stores.
    addInsideValNameMap(&m, 202, 3, [](int v) { return std::string(v == 2 ? "Online" : "Offline"); });
    EXPECT_TRUE(m.isIndexUsed(37, 13, 2));
    EXPECT_FALSE(m.isIndexUsed(37, 13, 3));
    EXPECT_TRUE(m.isForceUpdate(37, 55, 2));
    EXPECT_EQ(m.paramDisplayName(37, 13), QStringLiteral("Pan"));
    ASSERT_NE(m.insideValueName(202, 3), nullptr);
    EXPECT_EQ(m.insideValueName(202, 3)(2), "Online");
    // Block 57 was registered as "03kVoiceElementParam8".
    EXPECT_EQ(m.tableName(57), QStringLiteral("kVoiceElementParam8")) << "without the instance prefix";
    EXPECT_EQ(m.tableName(202), QStringLiteral("kEditorState"));

    std::int32_t min = 0, max = 0, def = 0, cur = 0;
    ASSERT_TRUE(m.insideValue(202, 3, 0, &min, &max, &def, &cur));
    EXPECT_EQ((std::vector<int>{min, max, def, cur}), (std::vector<int>{0, 2, 0, 0}));
    // Changes the current value alone: the four numbers go from 0, 2, 0, 0 to 0, 2, 0, 2.
    m.setInsideCurrent(202, 3, 0, 2);
    ASSERT_TRUE(m.insideValue(202, 3, 0, &min, &max, &def, &cur));
    EXPECT_EQ((std::vector<int>{min, max, def, cur}), (std::vector<int>{0, 2, 0, 2})) << "range and default kept";
    EXPECT_FALSE(m.insideValue(202, 4, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(AddressMaps, ModelValuesAndTheirAddressesBothWays)
{
    const TMemLeaf leaf = m.leafFromAddress(37, 13, 5);
    EXPECT_EQ(leaf.leaf, &g_partNode);
    EXPECT_EQ(leaf.index, 12);
    EXPECT_EQ(m.leafFromAddress(37, 13, 5).index, 12) << "from the last-address cache";
    // Drops the remembered address, so the next lookup has to go to the map. Parameter 14 was
    // never registered and gives the null leaf with index -1.
    m.resetAddressCache();
    EXPECT_EQ(m.leafFromAddress(37, 14, 5).leaf, nullptr);
    EXPECT_EQ(m.leafFromAddress(37, 14, 5).index, -1);

    // One model value behind all 16 part addresses.
    EXPECT_EQ(m.addressesOf(TMemLeaf{&g_partNode, 12}).size(), 16);
    // With 16 addresses behind the value, the reverse lookup answers with the one on channel 0.
    const IMemAPI::TSingleBaseAddress first = m.addressFromLeaf(TMemLeaf{&g_partNode, 12});
    EXPECT_EQ(first.block, 37);
    EXPECT_EQ(first.param, 13);
    EXPECT_EQ(first.channel, 0);
    // Index 77 of the same node is bound to no address, which the result shows as block -1.
    EXPECT_EQ(m.addressFromLeaf(TMemLeaf{&g_partNode, 77}).block, -1);

    // A changed value tells the observers of each of its addresses.
    struct Counter final : TMemProxyBasic {
        // The counters are locals and die before the fixture's memory, so they must take
        // themselves off it.
        ~Counter() override { unregisterEverywhere(); }
        void process(const Q_UINT8*, int, Q_UINT32) override { ++calls; }
        int calls = 0;
    } part3, part9;
    m.MAPI_registerObserver(&part3, IMemAPI::observerKey(37, 13, 3));
    m.MAPI_registerObserver(&part9, IMemAPI::observerKey(37, 13, 9));
    // One update of the shared value has to reach observers on two different channels, 3 and 9.
    m.updateLeaf(&g_partNode, 12);
    EXPECT_EQ(part3.calls, 2);
    EXPECT_EQ(part9.calls, 2);
    // While updates are off the changed addresses are only noted. Switching them on again tells
    // each once, so the count goes from 2 to 3 and not to 4.
    m.MAPI_setUpdatesEnabled(false);
    EXPECT_FALSE(m.MAPI_isUpdatesEnabled());
    m.updateLeaf(&g_partNode, 12);
    m.updateLeaf(&g_partNode, 12);
    m.MAPI_setUpdatesEnabled(true);
    EXPECT_EQ(part3.calls, 3) << "two changes while off, one report";
}
