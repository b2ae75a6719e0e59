/*
 * Checks the content service's model: its tree of children with ids, names and sizes, and the
 * records of its preset tables. A preset record is sent through three conversions, namely the
 * binary form in a MemoryHolder, the text form in a stream and the byte order swap in place. The
 * helper presetEntry supplies the records. Decoding runs from a rewound holder into a caller's
 * record, which must stay unchanged when the data is too short.
 */
#include "content/ContentsServiceModel.h"
#include "content/tests/ContentTestSupport.h"
#include "eventports/MemoryHolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

// The entry starts zeroed and strncpy stops one byte before the end of each field, so longer texts
// are cut and still terminated. The favourite flag is set in every entry, which gives the tests a
// non-zero word to look for.
_PresetContentInfo presetEntry(std::uint32_t number, const char* name, const char* fileName)
{
    _PresetContentInfo entry{};
    entry.number = number;
    entry.favorite = ContFavoriteFlag_On;
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    std::strncpy(entry.fileName, fileName, sizeof entry.fileName - 1);
    return entry;
}

} // namespace

TEST(ContentsServiceModel, ChildrenHaveFixedIdsNamesAndSizes)
{
    const auto& c = ContentTest::ProductCapacities;
    std::uint16_t sums[ContentsServiceModel::SumsCount] = {};
    // Slots that the capacities do not fill stay 0, which is why clickVoices reports no elements
    // below.
    std::copy(c.begin(), c.end(), sums);
    // The preset sums start at slot 12 in the order of the preset children: click voices 0, preset
    // voices 1, preset waveforms 2.
    sums[12 + 2] = 7; // preset waveforms
    ContentsServiceModel model(nullptr, sums);

    // The position in this list is also the child's id, so a child inserted in the middle shifts
    // the ids after it. Names are compared letter by letter, PresetWavefoms included.
    const std::vector<std::string> expected = {
        "ClickVoices",          "PresetVoices",    "PresetWavefoms",       "PresetArpeggios",
        "PresetPatterns",       "PresetSongs",     "PresetMultiTemplates", "InitialMultiTemplates",
        "UserMultiTemplates",   "UserMasters",     "UserPerformances",     "UserVoices",
        "UserWaveforms",        "UserArpeggios",   "UserPatterns",         "UserSongs",
        "UserRemotes",          "VoiceOffset",     "WorkDirectoryName",    "PresetDirectoryName",
        "StorageDirectoryName", "FirmwareVersion", "KernelVersion",        "ContentsVersion",
        "IdentifyVersion",      "MessageID",       "FavoriteEditFlag",     "ClavierType",
    };
    std::vector<std::string> names;
    model.getChildNames(names);
    EXPECT_EQ(names, expected);
    std::vector<std::uint16_t> ids;
    model.getChildIds(ids);
    ASSERT_EQ(ids.size(), 28u);
    for (std::uint16_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i);

    // User voices take up several capacities, added up to 672 elements.
    EXPECT_EQ(model.userVoices.getElementCount(), 384 + 32 + 256 + 0);
    EXPECT_EQ(model.userWaveforms.getElementCount(), 2049);
    EXPECT_EQ(model.userPerformances.getElementCount(), 512);
    EXPECT_EQ(model.presetWaveforms.getElementSum(), 7);
    EXPECT_EQ(model.clickVoices.getElementSum(), 0);
    // One record is 4 + 4 + 32 + 32 = 72 bytes; ModelPartIndex_All covers all 7, which makes 504.
    EXPECT_EQ(model.presetWaveforms.getMemorySize(ModelSrv::ModelPartIndex_All), 7u * 72u);
    EXPECT_EQ(model.presetWaveforms.getMemorySize(0), 72u);

    std::vector<std::string> record;
    model.userVoices[5].getChildNames(record);
    EXPECT_EQ(record,
              (std::vector<std::string>{"ContentName", "FileName", "FavoriteFlag", "ContentNumber", "RelatedFiles"}));
    EXPECT_EQ(model.userVoices[5].getId(), 5);
    // Elements of a table are told apart by their index alone; they have an id but no name.
    EXPECT_EQ(model.userVoices[5].getName(), nullptr);
}

TEST(ContentsServiceModel, PresetEntriesInHolderAndTextForms)
{
    PresetContentsTable table(nullptr, "t", 2);
    const _PresetContentInfo entry = presetEntry(0x3F0A01, "Grand Piano", "0001-Voice.vce");

    // Holder form: number, favourite, then each text as a block of 32 bytes.
    EvtSrv::MemoryHolder holder;
    table.encodeElement(holder, &entry);
    // 80 bytes against 72 in memory: each text block carries a 4-byte length in front of its 32
    // bytes.
    ASSERT_EQ(holder.getSize(), 4u + 4u + 36u + 36u);
    holder.rewind();
    std::uint32_t word = 0;
    EvtSrv::readULong(holder, word);
    EXPECT_EQ(word, 0x3F0A01u);
    EvtSrv::readULong(holder, word);
    EXPECT_EQ(word, 1u);
    EvtSrv::readULong(holder, word);
    // The length is that of the whole field, not of the 11 characters in "Grand Piano".
    EXPECT_EQ(word, 32u);
    // Three words have been read by now, and decodeElement starts at the current position.
    holder.rewind();
    _PresetContentInfo back{};
    ASSERT_EQ(table.decodeElement(holder, &back), ModelSrv::ModelRes_Success);
    EXPECT_EQ(back.number, entry.number);
    EXPECT_STREQ(back.name, "Grand Piano"); // the blank survives

    // Text form: a name is one word, so the blank does not survive.
    std::stringstream text;
    table.toStringElement(text, &entry, 0);
    // Numbers are written in decimal: 0x3F0A01 is 4131329. Each value ends with a line break.
    EXPECT_EQ(text.str(), "4131329\n1\nGrand Piano\n0001-Voice.vce\n");
    _PresetContentInfo fromText{};
    ASSERT_EQ(table.fromStringElement(text, &fromText, 0), ModelSrv::ModelRes_Success);
    EXPECT_EQ(fromText.number, 0x3F0A01u);
    EXPECT_STREQ(fromText.name, "Grand");
    // The second word of the name is taken for the next field, so just texts without blanks come
    // back unchanged.
    EXPECT_STREQ(fromText.fileName, "Piano");
}

TEST(ContentsServiceModel, PresetEntryDecodingCutsLongBlocksAndRefusesShortOnes)
{
    PresetContentsTable table(nullptr, "t", 1);
    // A 40-byte name block is cut to the 32-byte field (31 characters kept).
    EvtSrv::MemoryHolder holder;
    EvtSrv::writeULong(holder, 9);
    EvtSrv::writeULong(holder, 0);
    const std::string longName(40, 'n');
    EvtSrv::writeBlock(holder, longName.data(), 40);
    // A block shorter than its field is accepted. That "f" is found at all shows that the 8
    // surplus bytes of the name block were skipped.
    EvtSrv::writeBlock(holder, "f", 1);
    holder.rewind();
    _PresetContentInfo entry{};
    ASSERT_EQ(table.decodeElement(holder, &entry), ModelSrv::ModelRes_Success);
    EXPECT_EQ(std::string(entry.name), std::string(31, 'n'));
    EXPECT_STREQ(entry.fileName, "f");

    // Cut short anywhere: refused, and the element keeps what it had.
    EvtSrv::MemoryHolder full;
    const _PresetContentInfo source = presetEntry(5, "a", "b");
    table.encodeElement(full, &source);
    // The full payload has 80 bytes, so the cuts run from 0 to 76 and fall between fields as well
    // as inside both text blocks.
    for (std::uint32_t size = 0; size < full.getSize(); size += 4) {
        EvtSrv::MemoryHolder cut;
        cut.concatenate(full);
        cut.setCurrentOffset(EvtSrv::MemoryHolder::HeaderSize + size);
        cut.rewind();
        // Differs from source in number and name, so a field stored before the cut was noticed
        // would show.
        _PresetContentInfo kept = presetEntry(77, "kept", "kept");
        EXPECT_NE(table.decodeElement(cut, &kept), ModelSrv::ModelRes_Success) << size;
        EXPECT_EQ(kept.number, 77u);
        EXPECT_STREQ(kept.name, "kept");
    }
}

TEST(ContentsServiceModel, PresetEntriesInvertOnlyTheirNumbers)
{
    PresetContentsTable table(nullptr, "t", 2);
    _PresetContentInfo entries[2] = {presetEntry(0x01020304, "ab", "cd"), presetEntry(0x0A0B0C0D, "ef", "gh")};
    // The return value is the number of bytes covered: 2 records of 72 bytes.
    EXPECT_EQ(table.invert(entries, ModelSrv::ModelPartIndex_All), 144u);
    EXPECT_EQ(entries[0].number, 0x04030201u);
    // The flag is a 32-bit number as well, so 1 becomes 0x01000000; the texts are single bytes and
    // have no order to swap.
    EXPECT_EQ(entries[0].favorite, 0x01000000u);
    EXPECT_EQ(entries[1].number, 0x0D0C0B0Au);
    EXPECT_STREQ(entries[1].name, "ef");
}
