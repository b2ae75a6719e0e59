/*
 * Checks parameter blocks, limited leaves, a text leaf and their spec tables, mostly on a small
 * test tree that is started first. A written value can be dropped or passed on by the part's
 * switches; otherwise it is brought within its row or refused, stored, and reported to updaters if
 * it changed or the write was forced. Recorders note each report as value@index, so the log
 * strings prove both the order and the absence of reports. Return codes alone are not enough,
 * since dropped and clamped writes also answer success.
 */
#include "parammodel/ModelParams.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/tests/ParamTestTree.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

using namespace ModelSrv;
using ParamTest::Recorder;
using ParamTest::TestTree;

namespace {

class ServedModel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(tree.start(true), ModelRes_Success); }

    std::uint8_t read(std::uint16_t index)
    {
        std::uint8_t value = 0;
        EXPECT_EQ(tree.param8.readValue(&value, index, false), ModelRes_Success);
        return value;
    }
    // Gives the recorder the fixture's shared log besides its own. The returned pointer serves for
    // reading one recorder's log, while the shared one shows what all of them received together.
    // The block deletes the recorder if it is still attached at the end, so callers don't.
    Recorder<std::uint8_t>* attach(CMA::ModelParams<std::uint8_t>& block)
    {
        auto* recorder = new Recorder<std::uint8_t>(&log);
        EXPECT_EQ(block.addUpdater(recorder, false, ModelPartIndex_All), ModelRes_Success);
        return recorder;
    }

    TestTree tree;
    std::string log;
};

} // namespace

TEST_F(ServedModel, WriteIsClampedIntoItsRowAndReportedOnlyWhenItChangesOrIsForced)
{
    Recorder<std::uint8_t>* recorder = attach(tree.param8);
    const std::uint8_t tooHigh = 200;

    // Row 0 ends at 127, so 200 is stored and reported as 127.
    EXPECT_EQ(tree.param8.writeValue(&tooHigh, 0, false), ModelRes_Success);
    EXPECT_EQ(read(0), 127);
    EXPECT_EQ(recorder->log, "127@0;");

    // The comparison is made with the corrected value: 200 becomes 127 again, equals the store and
    // is not reported. Passing true as the last argument reports it all the same.
    EXPECT_EQ(tree.param8.writeValue(&tooHigh, 0, false), ModelRes_Success);
    EXPECT_EQ(recorder->log, "127@0;");
    EXPECT_EQ(tree.param8.writeValue(&tooHigh, 0, true), ModelRes_Success);
    EXPECT_EQ(recorder->log, "127@0;127@0;");

    // Below the minimum of a row that starts at 1.
    const std::uint8_t zero = 0;
    EXPECT_EQ(tree.param8.writeValue(&zero, 6, false), ModelRes_Success);
    EXPECT_EQ(read(6), 1);
}

TEST_F(ServedModel, WholeImageReportsEachChangedElementOnceInIndexOrder)
{
    // Stored before the recorder is attached, so these values leave no trace in the log.
    const std::array<std::uint8_t, 7> first{10, 20, 1, 2, 30, 40, 5};
    ASSERT_EQ(tree.param8.writeValue(first.data(), ModelPartIndex_All, false), ModelRes_Success);
    attach(tree.param8);

    // Differs from the first image at indexes 1, 3 and 5 only. The four equal elements must stay
    // out of the log.
    const std::array<std::uint8_t, 7> second{10, 21, 1, 9, 30, 41, 5};
    EXPECT_EQ(tree.param8.writeValue(second.data(), ModelPartIndex_All, false), ModelRes_Success);
    // 9 is above the row's maximum 3.
    EXPECT_EQ(log, "21@1;3@3;41@5;");
    std::array<std::uint8_t, 7> stored{};
    ASSERT_EQ(tree.param8.readValue(stored.data(), ModelPartIndex_All, false), ModelRes_Success);
    EXPECT_EQ(stored, (std::array<std::uint8_t, 7>{10, 21, 1, 3, 30, 41, 5}));
}

TEST_F(ServedModel, DisabledUpdatesAcceptAndDropEveryWrite)
{
    attach(tree.param8);
    const std::uint8_t value = 50;
    // Gives index 4 a known 50 before updates go off, and the log is cleared so that any later
    // entry would come from a dropped write.
    ASSERT_EQ(tree.param8.writeValue(&value, 4, false), ModelRes_Success);
    log.clear();
    tree.param8.enableUpdate(false);

    const std::uint8_t other = 60;
    // Forcing does not get past the switch: nothing is stored or reported, yet the caller sees
    // success.
    EXPECT_EQ(tree.param8.writeValue(&other, 4, true), ModelRes_Success);
    const std::array<std::uint8_t, 7> image{1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(tree.param8.writeValue(image.data(), ModelPartIndex_All, true), ModelRes_Success);

    // A holder write is read whole and discarded, leaving the holder past it.
    EvtSrv::MemoryHolder holder;
    tree.param8.encode(holder, image.data(), ModelPartIndex_All);
    // A marker right behind the seven elements. Had deserialize returned without reading them, the
    // next read would give the first element, 1, and not 0xABCD.
    EvtSrv::writeULong(holder, 0xABCD);
    holder.rewind();
    EXPECT_EQ(tree.param8.deserialize(holder, ModelPartIndex_All, &tree, true), ModelRes_Success);
    std::uint32_t after = 0;
    EXPECT_TRUE(EvtSrv::readULong(holder, after));
    EXPECT_EQ(after, 0xABCDu);

    EXPECT_EQ(read(4), 50);
    EXPECT_EQ(log, "");

    // Writes dropped in the meantime are not made up for later; the log holds just the write that
    // follows.
    tree.param8.enableUpdate(true);
    EXPECT_EQ(tree.param8.writeValue(&other, 4, false), ModelRes_Success);
    EXPECT_EQ(log, "60@4;");
}

TEST_F(ServedModel, ForwardOnlyHandsValuesToTheFirstUpdaterAndStoresNothing)
{
    Recorder<std::uint8_t>* first = attach(tree.param8);
    Recorder<std::uint8_t>* second = attach(tree.param8);
    // From here the order of attaching matters, since only the recorder attached first is served.
    tree.param8.setForwardOnly(true);

    // The 200 arrives as sent, without a limit applied. There is no comparison with the store
    // either, so all seven elements are reported, in index order.
    const std::array<std::uint8_t, 7> image{1, 2, 1, 2, 3, 4, 200};
    EXPECT_EQ(tree.param8.writeValue(image.data(), ModelPartIndex_All, false), ModelRes_Success);
    EXPECT_EQ(first->log, "1@0;2@1;1@2;2@3;3@4;4@5;200@6;");
    const std::uint8_t single = 77;
    EXPECT_EQ(tree.param8.writeValue(&single, 1, false), ModelRes_Success);
    EXPECT_EQ(first->log, "1@0;2@1;1@2;2@3;3@4;4@5;200@6;77@1;");
    EXPECT_EQ(second->log, "");
    // Index 1 was sent 2 and then 77, but the store still has its 0.
    EXPECT_EQ(read(1), 0);

    // Without updaters the values simply go nowhere.
    tree.typed.setForwardOnly(true);
    EXPECT_EQ(tree.typed.writeValue(image.data(), ModelPartIndex_All, false), ModelRes_Success);
}

TEST_F(ServedModel, NotifyUpdatersResendsTheCurrentParameterToTheFirstOrToAll)
{
    tree.param8.notifyUpdaters(true); // no updater: nothing happens
    // Written before the recorders exist, so that each entry below comes from notifyUpdaters and
    // not from the write.
    const std::uint8_t value = 33;
    ASSERT_EQ(tree.param8.writeValue(&value, 5, false), ModelRes_Success);
    Recorder<std::uint8_t>* first = attach(tree.param8);
    Recorder<std::uint8_t>* second = attach(tree.param8);
    // notifyUpdaters takes no index; it resends the parameter selected here.
    tree.param8.setCurrentIndex(5);

    tree.param8.notifyUpdaters(false);
    EXPECT_EQ(first->log, "33@5;");
    EXPECT_EQ(second->log, "");
    log.clear();
    tree.param8.notifyUpdaters(true);
    // Both recorders write to the shared log, hence the same entry twice.
    EXPECT_EQ(log, "33@5;33@5;");
}

TEST_F(ServedModel, TypeChangeResetsTheTypedParametersAndAsksUpdatersToInitialise)
{
    // Index 0 is the type. The other six elements all differ from what type 4 will give them (64,
    // 1, 1, 0, 64, 8), so each reset has to appear in the log.
    const std::array<std::uint8_t, 7> image{0, 1, 0, 2, 99, 1, 3};
    ASSERT_EQ(tree.typed.writeValue(image.data(), ModelPartIndex_All, false), ModelRes_Success);
    attach(tree.typed);
    // Cleared so that the string counts only the type change made below.
    tree.typedSpec.changes.clear();

    const std::uint8_t type = 4;
    // A single one-byte write sets off the whole chain: the type is stored and reported, the six
    // dependent parameters follow in index order, and the initialise event comes last, when the
    // new values are in place.
    EXPECT_EQ(tree.typed.writeValue(&type, 0, false), ModelRes_Success);
    EXPECT_EQ(tree.typedSpec.changes, "4;");
    // Only the defaults that differ are reported, then the initialise event.
    EXPECT_EQ(log, "4@0;64@1;1@2;1@3;0@4;64@5;8@6;initialize;");

    // Writing another parameter selects nothing.
    log.clear();
    const std::uint8_t depth = 5;
    // Index 4 depends on the type but does not choose it, so neither a reset nor an initialise
    // event follows.
    EXPECT_EQ(tree.typed.writeValue(&depth, 4, false), ModelRes_Success);
    EXPECT_EQ(log, "5@4;");
    EXPECT_EQ(tree.typedSpec.changes, "4;");
}

TEST_F(ServedModel, ValueNamesOfARowStartingAtOne)
{
    // Row 3 runs from 1 to 3, so its positions 0 to 2 are one less than its values. getValueNameOf
    // takes the value and getValueName the position; mixing them up would give the neighbouring
    // name.
    auto& spec = tree.spec;
    EXPECT_EQ(spec.getValueNameOf(3, 255, StringFormat_Void, 1), "one");
    EXPECT_EQ(spec.getValueNameOf(3, 255, StringFormat_Void, 3), "three");
    EXPECT_EQ(spec.getValueName(3, 255, StringFormat_Void, 0), "one");
    // Entry 0 of the table is never reached; past the count is empty.
    EXPECT_EQ(spec.getValueNameOf(3, 255, StringFormat_Void, 0), "");
    EXPECT_EQ(spec.getValueName(3, 255, StringFormat_Void, 3), "");
    EXPECT_EQ(spec.getValueNameOf(3, 255, StringFormat_Void, 4), "");
    EXPECT_EQ(spec.getValueName(0, 255, StringFormat_Void, 0), "");

    // A number no lookup below would produce. It shows that a failed search leaves the output
    // untouched.
    std::uint32_t position = 42;
    EXPECT_FALSE(spec.indexOfName(3, 255, StringFormat_Void, "unused", position));
    EXPECT_FALSE(spec.indexOfName(3, 255, StringFormat_Void, "four", position));
    // Row 0 has no value names, so a name that row 3 knows is not found here.
    EXPECT_FALSE(spec.indexOfName(0, 255, StringFormat_Void, "one", position));
    EXPECT_EQ(position, 42u);
    EXPECT_TRUE(spec.indexOfName(3, 255, StringFormat_Void, "two", position));
    // "two" is value 2 but position 1. valueOfName below returns the value and not the position.
    EXPECT_EQ(position, 1u);
    std::uint8_t value = 0;
    EXPECT_TRUE(spec.valueOfName(3, 255, StringFormat_Void, "three", value));
    EXPECT_EQ(value, 3);

    // The same through the block's current parameter.
    tree.param8.setCurrentIndex(3);
    EXPECT_EQ(tree.param8.getCurrentValueSum(), 3u);
    EXPECT_EQ(tree.param8.getCurrentDefault(), 1);
    EXPECT_TRUE(tree.param8.valueOfName("two", value));
    EXPECT_EQ(value, 2);
    // Position 2 counts from the row's minimum of 1, which gives 3.
    EXPECT_EQ(tree.param8.valueOfIndex(2), 3);
    std::uint8_t bound = 0;
    EXPECT_TRUE(tree.param8.getCurrentMax(bound));
    EXPECT_EQ(bound, 3);
    EXPECT_TRUE(tree.param8.getCurrentMin(bound));
    EXPECT_EQ(bound, 1);
}

TEST_F(ServedModel, AnIndexBeyondTheTableIsNoParameter)
{
    auto& spec = tree.spec;
    // The table has seven rows, so 7 is the first index past it. The index that stands for the
    // whole block elsewhere is no row either and must not be taken for one.
    for (std::uint16_t index : {std::uint16_t{7}, std::uint16_t{300}, ModelPartIndex_All}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(spec.getParameterName(index), "");
        EXPECT_EQ(spec.getValueSum(index), 0u);
        EXPECT_FALSE(spec.hasValueNames(index));
        EXPECT_FALSE(spec.isPublished(index));
        EXPECT_EQ(spec.getValueName(index, 255, StringFormat_Void, 0), "");
        std::uint8_t value = 9;
        EXPECT_FALSE(spec.correctValue(nullptr, index, value));
    }
    attach(tree.param8);
    const std::uint8_t value = 1;
    // The exact code is left open; what counts is that a single write past the table is not
    // answered with success.
    EXPECT_NE(tree.param8.writeValue(&value, 7, false), ModelRes_Success);
    EXPECT_NE(tree.param8.incrementValue(7, false), ModelRes_Success);
    // Selecting an index past the table raises no error here. The queries that depend on it then
    // answer false or 0.
    tree.param8.setCurrentIndex(7);
    std::uint8_t bound = 0;
    EXPECT_FALSE(tree.param8.getCurrentMax(bound));
    EXPECT_EQ(tree.param8.getCurrentValueSum(), 0u);
    EXPECT_EQ(log, "");
}

TEST_F(ServedModel, ParameterStepsStopAtTheRowsBounds)
{
    struct Case {
        std::uint16_t index;
        std::uint8_t start;
        bool up;
        std::uint8_t expected;
    };
    // Row 0 covers 0 to 127 and row 3 covers 1 to 3. A step at a bound keeps the value and still
    // returns success, unlike the limited leaves, which answer ModelRes_DoNothing.
    const Case cases[] = {
        {0, 126, true, 127}, {0, 127, true, 127}, {0, 1, false, 0}, {0, 0, false, 0}, {3, 3, true, 3}, {3, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " from " << int(c.start) << (c.up ? " up" : " down"));
        // Each case sets its own start value, so the cases do not depend on the order in which
        // they run.
        ASSERT_EQ(tree.param8.writeValue(&c.start, c.index, false), ModelRes_Success);
        EXPECT_EQ(c.up ? tree.param8.incrementValue(c.index, false) : tree.param8.decrementValue(c.index, false),
                  ModelRes_Success);
        EXPECT_EQ(read(c.index), c.expected);
    }
}

TEST_F(ServedModel, LimitedLeavesStepAndStoreByTheirPolicy)
{
    // A plain leaf wraps.
    ASSERT_EQ(tree.counter.writeValue(255, false), ModelRes_Success);
    EXPECT_EQ(tree.counter.incrementValue(), ModelRes_Success);
    EXPECT_EQ(static_cast<std::uint8_t>(tree.counter), 0);

    auto* heard = new Recorder<std::uint8_t>;
    tree.limited.addUpdater(heard, false, ModelPartIndex_All);
    ASSERT_EQ(tree.limited.writeValue(1, false), ModelRes_Success);
    heard->log.clear();
    // The leaf already holds its maximum of 1. Even with true as the argument nothing is reported.
    EXPECT_EQ(tree.limited.incrementValue(true), ModelRes_DoNothing);
    EXPECT_EQ(heard->log, "");
    EXPECT_EQ(tree.limited.writeValue(7, false), ModelRes_Success); // clamped to 1, unchanged
    EXPECT_EQ(static_cast<std::uint8_t>(tree.limited), 1);
    ASSERT_EQ(tree.limited.decrementValue(false), ModelRes_Success);
    EXPECT_EQ(tree.limited.decrementValue(false), ModelRes_DoNothing);
    // One entry stands for the whole sequence: neither the refused steps nor the clamped write of
    // 7 changed anything. A leaf reports with index fffe and not with 0.
    EXPECT_EQ(heard->log, "0@fffe;");
    std::uint8_t bound = 9;
    EXPECT_TRUE(tree.limited.getLeafMax(bound));
    EXPECT_EQ(bound, 1);

    // This leaf refuses a value beyond its limit where the one above pulls it in, so the earlier 1
    // stays.
    EXPECT_EQ(tree.cut.writeValue(1, false), ModelRes_Success);
    EXPECT_EQ(tree.cut.writeValue(2, false), ModelRes_OutOfRange);
    EXPECT_EQ(static_cast<std::uint8_t>(tree.cut), 1);

    // Arrays: each element by its own row (0..1 and 2..5).
    const std::array<std::uint8_t, 2> wild{9, 0};
    EXPECT_EQ(tree.pairLimited.writeValue(wild.data(), ModelPartIndex_All, false), ModelRes_Success);
    std::array<std::uint8_t, 2> stored{};
    tree.pairLimited.readValue(stored.data(), ModelPartIndex_All, false);
    EXPECT_EQ(stored, (std::array<std::uint8_t, 2>{1, 2}));
    // After the clamped write, element 1 sits at its minimum and element 0 at its maximum, so
    // neither step has anywhere to go.
    EXPECT_EQ(tree.pairLimited.decrementValue(1, false), ModelRes_DoNothing);
    EXPECT_EQ(tree.pairLimited.incrementValue(0, false), ModelRes_DoNothing);
    ASSERT_EQ(tree.pairLimited.incrementValue(1, false), ModelRes_Success);
    tree.pairLimited.readValue(stored.data(), ModelPartIndex_All, false);
    EXPECT_EQ(stored[1], 3);
    // The bounds belong to the selected element: 2 and 5 here, where element 0 would give 0 and 1.
    tree.pairLimited.setCurrentIndex(1);
    EXPECT_TRUE(tree.pairLimited.getCurrentMax(bound));
    EXPECT_EQ(bound, 5);
    EXPECT_TRUE(tree.pairLimited.getCurrentMin(bound));
    EXPECT_EQ(bound, 2);

    const std::array<std::uint8_t, 2> good{1, 4};
    EXPECT_EQ(tree.pairCut.writeValue(good.data(), ModelPartIndex_All, false), ModelRes_Success);
    // The refused image leaves the earlier pair as it was, and so does the single 6, one above the
    // second row's maximum.
    EXPECT_EQ(tree.pairCut.writeValue(wild.data(), ModelPartIndex_All, false), ModelRes_OutOfRange);
    const std::uint8_t six = 6;
    EXPECT_EQ(tree.pairCut.writeValue(&six, 1, false), ModelRes_OutOfRange);
    tree.pairCut.readValue(stored.data(), ModelPartIndex_All, false);
    EXPECT_EQ(stored, good);
}

TEST_F(ServedModel, HolderAndTextForms)
{
    const std::array<std::uint8_t, 7> image{10, 20, 1, 2, 30, 40, 5};
    ASSERT_EQ(tree.param8.writeValue(image.data(), ModelPartIndex_All, false), ModelRes_Success);
    EvtSrv::MemoryHolder holder;
    ASSERT_EQ(tree.param8.serialize(holder, ModelPartIndex_All), ModelRes_Success);
    // Elements are one byte in memory but take four in the holder: 7 times 4 is 28.
    EXPECT_EQ(holder.getSize(), 28u);

    // Exactly 20 characters, the most this leaf keeps. They take up 28 bytes in the holder.
    tree.name.setString("Twenty characters...", false);
    EvtSrv::MemoryHolder text;
    ASSERT_EQ(tree.name.serialize(text, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(text.getSize(), 4u + 24u);

    // Longer text is cut and not refused: the first 20 characters remain, and the buffer has one
    // more place for the terminator.
    tree.name.setString("Thirty characters of name text", false);
    char stored[21] = {};
    ASSERT_EQ(tree.name.getFromServer(stored, ModelPartIndex_All, &tree, false), ModelRes_Success);
    EXPECT_STREQ(stored, "Thirty characters of");

    // The text form names values that have names and reads either form.
    std::ostringstream out;
    ASSERT_EQ(tree.param8.toString(out, image.data(), ModelPartIndex_All), ModelRes_Success);
    // Row 2 prints its 1 as "on" and row 3 its 2 as "two"; the rows without names print plain
    // numbers, one element to a line.
    EXPECT_EQ(out.str(), "10\n20\non\ntwo\n30\n40\n5\n");
    std::istringstream in("11\n21\noff\nthree\n31\n41\n6\n");
    ASSERT_EQ(tree.param8.deserialize(in, ModelPartIndex_All, &tree, false), ModelRes_Success);
    std::array<std::uint8_t, 7> back{};
    tree.param8.readValue(back.data(), ModelPartIndex_All, false);
    EXPECT_EQ(back, (std::array<std::uint8_t, 7>{11, 21, 0, 3, 31, 41, 6}));
    // The third line is for the switch row, and "maybe" is neither one of its names nor a number.
    std::istringstream bad("11\n21\nmaybe\n");
    EXPECT_NE(tree.param8.deserialize(bad, ModelPartIndex_All, &tree, false), ModelRes_Success);

    std::vector<std::string> names;
    ASSERT_EQ(tree.param8.getElementNames(names), ModelRes_Success);
    EXPECT_EQ(names, (std::vector<std::string>{"Level", "Pan", "Switch", "Start", "Depth", "Offset", "Count"}));
}

TEST_F(ServedModel, TextLeafGatesLikeTheBlocks)
{
    auto* first = new Recorder<char*>;
    auto* second = new Recorder<char*>;
    tree.name.addUpdater(first, false, ModelPartIndex_All);
    tree.name.addUpdater(second, false, ModelPartIndex_All);
    tree.name.setString("Init", false);
    // Only the first log is cleared. The second keeps its "Init" entry, so the check at the end
    // shows that nothing reached it afterwards.
    first->log.clear();

    tree.name.enableUpdate(false);
    EXPECT_EQ(tree.name.setString("Dropped", false), ModelRes_Success);
    tree.name.enableUpdate(true);
    tree.name.setForwardOnly(true);
    EXPECT_EQ(tree.name.setString("Passed on", false), ModelRes_Success);
    char stored[21] = {};
    ASSERT_EQ(tree.name.getFromServer(stored, ModelPartIndex_All, &tree, false), ModelRes_Success);
    EXPECT_STREQ(stored, "Init");
    // Text that is passed on arrives with index 0, while the stored "Init" was reported with fffe.
    EXPECT_EQ(first->log, "Passed on@0;");
    EXPECT_EQ(second->log, "Init@fffe;");
}

TEST(ParameterParts, DestroyedPartDeletesTheUpdatersStillAttached)
{
    // Each recorder is given the address of this counter, which goes up when the recorder is
    // destroyed.
    int deleted = 0;
    {
        TestTree tree;
        ASSERT_EQ(tree.start(true), ModelRes_Success);
        tree.param8.addUpdater(new Recorder<std::uint8_t>(nullptr, &deleted), false, ModelPartIndex_All);
        tree.name.addUpdater(new Recorder<char*>(nullptr, &deleted), false, ModelPartIndex_All);
        auto* kept = new Recorder<std::uint8_t>(nullptr, &deleted);
        tree.typed.addUpdater(kept, false, ModelPartIndex_All);
        // With false the part lets go of the recorder without deleting it, so the caller has to.
        // That makes one; the two still attached follow when the tree leaves its scope, for three
        // in total.
        tree.typed.removeUpdater(kept, false);
        delete kept;
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(ParameterParts, BlockSizesFollowTheirTables)
{
    static_assert(sizeof(std::uint32_t) == 4);
    // Static because the array is used as a template argument, which needs an object with static
    // storage duration.
    static constexpr CMA::ParamSpec<std::uint32_t> wideRows[] = {
        {"A", 1, 0, 0, 0, 0, nullptr}, {"B", 1, 0, 0, 0, 0, nullptr}, {"C", 1, 0, 0, 0, 0, nullptr},
        {"D", 1, 0, 0, 0, 0, nullptr}, {"E", 1, 0, 0, 0, 0, nullptr}, {"F", 1, 0, 0, 0, 0, nullptr},
        {"G", 1, 0, 0, 0, 0, nullptr}, {"H", 1, 0, 0, 0, 0, nullptr}, {"I", 1, 0, 0, 0, 0, nullptr},
    };
    CMA::ParamSpecInterface<std::uint32_t, wideRows, 9> spec;
    CMA::ModelParams<std::uint32_t> block(nullptr, "param32", &spec);
    // The size follows from the table: nine rows of four bytes make 36.
    EXPECT_EQ(block.getMemorySize(ModelPartIndex_All), 36u);
    EXPECT_EQ(block.getElementSum(), 9);
    // A block without a spec is allowed and has no elements, so it takes no memory.
    CMA::ModelParams<std::uint8_t> empty(nullptr, "none", nullptr);
    EXPECT_EQ(empty.getMemorySize(ModelPartIndex_All), 0u);
}
