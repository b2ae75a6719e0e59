// Host detection: the family by the host's name, the version, and the
// answers derived from them.

#include "plugin/DAWInfo.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

using namespace tirnplugin;
using namespace plugintest;

namespace {

// Checks how a host's name and version text become a kind and up to three numbers, and which
// answers about the host follow from them. The first tables feed plain strings to the parsing
// functions, while the host table builds a TestContext for a row and asks four free functions,
// which covers the path from the host's interface to the answer. The tables are walked with
// non-fatal expectations, so one wrong row doesn't hide the next.
struct KindCase {
    const char* name;
    vst3::int32 kind;
};

TEST(DAWInfo, KindFollowsTheFirstMatchingNameInAnyCase)
{
    // A known name may stand anywhere in the text and in any case, with words or digits around it:
    // "Big Treval 6" still gives 5. A name that matches nothing, the empty one included, gives 6,
    // the same as "Standalone".
    const KindCase cases[] = {
        {"marlow quib 11", 1},  {"Marlow Ostrel Pro", 3},
        {"Marlow Brendle", 3},  {"MARLOW SALDOR", 2},
        {"Marlow Veldra 9", 2}, {"Marlow Molv", 0},
        {"Marlow Studio", 4},   {"Big Treval 6", 5},
        {"Standalone", 6},      {"", 6},
        {"Ardour", 6},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(DAWInfo::kindOf(CharacterConvert(c.name)), c.kind) << c.name;
}

struct VersionCase {
    const char* text;
    vst3::int32 major, minor, patch;
};

TEST(DAWInfo, VersionTextGivesUpToThreeNumbers)
{
    // The dots decide how much is read: none gives nothing ("12" stays at -1, -1, -1), one gives
    // just the major ("7.5" is 7, -1, -1), two give all three. Text before the first digit is
    // skipped and a fourth number is ignored.
    const VersionCase cases[] = {
        {"Version 1.6.8", 1, 6, 8}, {"7.5", 7, -1, -1}, {"12", -1, -1, -1},           {"no digits", -1, -1, -1},
        {"v5.1.0 beta", 5, 1, 0},   {"6.4.9", 6, 4, 9}, {"Build 10.2.3.4", 10, 2, 3}, {"", -1, -1, -1},
    };
    for (const VersionCase& c : cases) {
        // A new object for each row, so a level that stays unread shows as -1 and not as the
        // number of the row before.
        DAWInfo info(nullptr);
        info.parseVersion(CharacterConvert(c.text));
        EXPECT_EQ(info.major(), c.major) << c.text;
        EXPECT_EQ(info.minor(), c.minor) << c.text;
        EXPECT_EQ(info.patch(), c.patch) << c.text;
    }
}

TEST(DAWInfo, CompareVersionStopsAtANegativeLevel)
{
    DAWInfo info(nullptr);
    info.parseVersion(CharacterConvert("5.1.3"));
    EXPECT_EQ(info.compareVersion(5, 1, 0), 1);
    EXPECT_EQ(info.compareVersion(5, 1, 3), 0);
    EXPECT_EQ(info.compareVersion(5, 1, 4), -1);
    EXPECT_EQ(info.compareVersion(5, 1, -1), 0); // the patch is not asked
    // The first level that differs decides: 5.1.3 against 5.0.9 is newer by its minor, although
    // its patch 3 is below 9.
    EXPECT_EQ(info.compareVersion(5, 0, 9), 1);
    EXPECT_EQ(info.compareVersion(6, 0, 0), -1);
    EXPECT_EQ(info.compareVersion(-1, 9, 9), -1); // no major asked: the minor decides
    EXPECT_EQ(info.compareVersion(-1, -1, -1), 0);

    DAWInfo unknown(nullptr);
    unknown.parseVersion(CharacterConvert("5.1")); // one dot: only the major
    EXPECT_EQ(unknown.compareVersion(5, 1, 0), -1) << "an unknown level is older than any";
    EXPECT_EQ(unknown.compareVersion(5, -1, -1), 0);
}

struct HostCase {
    const char* what;
    bool context;
    bool identified;
    bool legacyId;
    std::u16string name;
    std::u16string version;
    bool unicode;
    bool expectUnicode;
    vst3::int32 expectMode;
    bool expectLegacy;
    bool expectChannels;
};

TEST(DAWInfo, DerivedAnswersPerHost)
{
    // An unread level counts as older, which moves two rows: "5.1" is still legacy for kind 4
    // where "5.1.0" is not, and "7.5" gets no instrument channels where "7.5.0" does. Mode 1 needs
    // the exact stand-alone name; with another word behind it the mode is 2.
    const HostCase cases[] = {
        {"no context", false, false, false, u"", u"", true, false, 2, true, false},
        {"no identification", true, false, false, u"", u"", true, false, 2, true, false},
        {"older identification only", true, false, true, u"", u"", true, false, 0, true, false},
        {"the stand-alone host", true, true, false, u"Standalone", u"Version 1.6.8", true, true, 1, false, false},
        {"stand-alone with more words", true, true, false, u"Standalone Extra", u"1.0.0", true, true, 2, true, false},
        {"8-bit stand-alone", true, true, false, u"Standalone", u"1.6.8", false, false, 1, false, false},
        {"kind 4 at 5.0.3", true, true, false, u"Marlow Studio", u"5.0.3", true, true, 0, true, false},
        {"kind 4 at 5.1", true, true, false, u"Marlow Studio", u"5.1", true, true, 0, true, false},
        {"kind 4 at 5.1.0", true, true, false, u"Marlow Studio", u"5.1.0", true, true, 0, false, false},
        {"kind 4 at 7.5.0", true, true, false, u"Marlow Studio", u"7.5.0", true, true, 0, false, true},
        {"kind 4 at 7.5 (no minor read)", true, true, false, u"Marlow Studio", u"7.5", true, true, 0, false, false},
        {"kind 5 at 6.5.0", true, true, false, u"Treval", u"6.5.0", true, true, 0, false, true},
        {"kind 5 at 6.4.9", true, true, false, u"Treval", u"6.4.9", true, true, 0, false, false},
        {"kind 5 at 4.9.9", true, true, false, u"Treval", u"4.9.9", true, true, 0, true, false},
        {"kind 0 at 9.0.0", true, true, false, u"Marlow Molv", u"9.0.0", true, true, 0, false, false},
        {"an 8-bit kind 1", true, true, false, u"Marlow Quib", u"8.0.0", false, false, 0, false, true},
    };
    for (const HostCase& c : cases) {
        TestContext* context = nullptr;
        if (c.context) {
            context = c.identified ? new TestContext({c.name, c.version, c.unicode}) : new TestContext();
            context->legacyIdentification = c.legacyId;
        }
        // Without a context the functions get a null pointer and have to answer with their
        // defaults.
        vst3::FUnknown* face = context != nullptr ? static_cast<vst3::IHostApplication*>(context) : nullptr;
        EXPECT_EQ(isUnicodeHost(face), c.expectUnicode) << c.what;
        EXPECT_EQ(hostModeOf(face), c.expectMode) << c.what;
        EXPECT_EQ(isLegacyHostOf(face), c.expectLegacy) << c.what;
        EXPECT_EQ(acceptsInstrumentChannels(face), c.expectChannels) << c.what;
        if (context != nullptr) {
            // release() returns the count that is left, so 0 shows that the four calls above gave
            // back what they took. The context must not be used after this.
            EXPECT_EQ(context->release(), 0u) << c.what << ": a reference was kept";
        }
    }
}

TEST(CharacterConvert, ReadsUtf16OrTheHostsBytes)
{
    EXPECT_EQ(CharacterConvert(u"Tr\u00e9val", true).text(), "Tr\xc3\xa9val");
    const char bytes[] = "Marlow";
    // With false the pointer is read as single bytes in spite of its type, hence the cast. Read as
    // UTF-16, the same memory would pair up the letters.
    EXPECT_EQ(CharacterConvert(reinterpret_cast<const char16_t*>(bytes), false).text(), "Marlow");
    EXPECT_EQ(CharacterConvert(nullptr, true).text(), "");
    EXPECT_TRUE(CharacterConvert("Marlow Quib").contains("QUIB", true));
    EXPECT_FALSE(CharacterConvert("Marlow Quib").contains("QUIB", false));
    EXPECT_EQ(CharacterConvert("42abc").toInteger(10), 42);
}

} // namespace
