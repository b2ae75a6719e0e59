/*
 * Pins down what the creator builds for each index: the data length, the concrete class and the
 * state shared between executers. The tables are written out by hand and not derived from the
 * creator, so a shifted or swapped index shows up as a mismatch. No block is transferred; the
 * tests only look at executers through their base class. Indices run from 1 to 77, and anything
 * just outside that range gives a null pointer.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/EditorExecuters.h"
#include "bulkdump/FileDumpExecuter.h"
#include "bulkdump/MasterRemoteExecuters.h"
#include "bulkdump/MultiExecuters.h"
#include "bulkdump/SystemExecuters.h"
#include "bulkdump/VoiceExecuters.h"
#include "bulkdump/tests/SystemSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <typeinfo>

namespace {

using namespace BDA;

// Works without an engine: the creator gets a null manager and a null work pointer, which is
// enough to build the executers and query them. Settings and jobs are declared before the creator
// because it is given their addresses.
struct Creator : ::testing::Test {
    BulkTest::SystemSettings settings;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

TEST_F(Creator, EveryIndexHasItsOwnExecuterWithItsDataLength)
{
    // Runs of indices with one data length, in index order.
    const struct {
        // Both ends are inclusive. Neighbouring indices share a run only if their length is the
        // same.
        std::uint32_t first, last, length;
    } runs[] = {
        {1, 2, 0},    {3, 3, 80},    {4, 4, 38},     {5, 5, 40},   {6, 7, 36},      {8, 8, 68},    {9, 9, 60},
        {10, 10, 86}, {11, 11, 88},  {12, 12, 74},   {13, 13, 72}, {14, 14, 38},    {15, 15, 40},  {16, 17, 36},
        {18, 18, 68}, {19, 19, 24},  {20, 20, 86},   {21, 21, 46}, {22, 22, 80},    {23, 23, 38},  {24, 24, 40},
        {25, 26, 36}, {27, 27, 20},  {28, 28, 38},   {29, 29, 14}, {30, 30, 62},    {31, 31, 72},  {32, 32, 8},
        {33, 33, 81}, {34, 34, 38},  {35, 35, 40},   {36, 37, 36}, {38, 38, 20},    {39, 39, 38},  {40, 40, 13},
        {41, 41, 63}, {42, 42, 72},  {43, 43, 8},    {44, 44, 32}, {45, 45, 16},    {46, 46, 27},  {47, 47, 26},
        {48, 48, 68}, {49, 49, 8},   {50, 51, 36},   {52, 52, 20}, {53, 53, 38},    {54, 54, 10},  {55, 55, 22},
        {56, 56, 5},  {57, 58, 448}, {59, 59, 2560}, {60, 60, 0},  {61, 61, 10240}, {62, 74, 128}, {75, 75, 72},
        {76, 76, 32}, {77, 77, 1},
    };
    // Collects the addresses seen so far. An insert that reports false means two indices returned
    // the same object.
    std::set<BulkExecuter*> seen;
    // The first index not yet covered. After the run 1 to 2 it is 3, which the next row has to
    // start with, so a gap or an overlap in the table stops the test.
    std::uint32_t next = 1;
    for (const auto& run : runs) {
        ASSERT_EQ(run.first, next);
        for (std::uint32_t i = run.first; i <= run.last; ++i) {
            BulkExecuter* executer = creator.getExecuter(i);
            // Has to be fatal, since the lines below dereference the pointer.
            ASSERT_NE(executer, nullptr) << i;
            EXPECT_EQ(executer->getDataLength(), run.length) << "index " << i;
            EXPECT_TRUE(seen.insert(executer).second) << "index " << i << " shares its object";
        }
        next = run.last + 1;
    }
    // The last run ends at 77, so 78 proves that the table reaches the final index.
    EXPECT_EQ(next, 78u);
    // Index 0 stands for no executer; numbering starts at 1. Callers have to check for null at
    // both ends of the range.
    EXPECT_EQ(creator.getExecuter(0), nullptr);
    EXPECT_EQ(creator.getExecuter(78), nullptr);
}

TEST_F(Creator, EachIndexHoldsItsClassOrTheFailingBase)
{
    // Rows are looked up by index, so their order is free. The type is kept as a reference because
    // type_info cannot be copied, and the objects typeid refers to last as long as the program.
    const struct {
        std::uint32_t index;
        const std::type_info& type;
    } built[] = {
        {4, typeid(BulkExecuterVoiceCommonRev)},
        {5, typeid(BulkExecuterVoiceCommonCho)},
        {14, typeid(BulkExecuterVoiceCommonRev)},
        {15, typeid(BulkExecuterVoiceCommonCho)},
        {22, typeid(BulkExecuterMultiCommon)},
        {23, typeid(BulkExecuterVoiceCommonRev)},
        {24, typeid(BulkExecuterVoiceCommonCho)},
        {25, typeid(BulkExecuterMultiCommonInsAB)},
        {26, typeid(BulkExecuterMultiCommonInsAB)},
        {27, typeid(BulkExecuterMultiCommonMeq)},
        {28, typeid(BulkExecuterMultiCommonMef)},
        {29, typeid(BulkExecuterMultiCommonArp)},
        {30, typeid(BulkExecuterMultiPart)},
        {31, typeid(BulkExecuterMultiPartArp)},
        {32, typeid(BulkExecuterMultiPartAd)},
        {33, typeid(BulkExecuterPerfCommon)},
        {34, typeid(BulkExecuterVoiceCommonRev)},
        {35, typeid(BulkExecuterVoiceCommonCho)},
        {36, typeid(BulkExecuterMultiCommonInsAB)},
        {37, typeid(BulkExecuterMultiCommonInsAB)},
        {38, typeid(BulkExecuterMultiCommonMeq)},
        {39, typeid(BulkExecuterMultiCommonMef)},
        {40, typeid(BulkExecuterMultiCommonArp)},
        {41, typeid(BulkExecuterPerfPart)},
        {42, typeid(BulkExecuterMultiPartArp)},
        {43, typeid(BulkExecuterMultiPartAd)},
        {44, typeid(BulkExecuterMasterCommon)},
        {45, typeid(BulkExecuterMasterZone)},
        {46, typeid(BulkExecuterRemoteCommon)},
        {47, typeid(BulkExecuterRemoteController)},
        {48, typeid(BulkExecuterSystemCommon)},
        {49, typeid(BulkExecuterSystemAd)},
        {50, typeid(BulkExecuterSystemAdInsAB)},
        {51, typeid(BulkExecuterSystemAdInsAB)},
        {52, typeid(BulkExecuterSystemMeq)},
        {53, typeid(BulkExecuterSystemMef)},
        {54, typeid(BulkExecuterSystemUserQuickSetup)},
        {55, typeid(BulkExecuterSystemSeq)},
        {56, typeid(BulkExecuterSystemRemote)},
        {57, typeid(BulkExecuterEditorWaveName)},
        {58, typeid(BulkExecuterEditorArpName)},
        {59, typeid(BulkExecuterEditorMultiName)},
        {60, typeid(BulkExecuterFileDump)},
        {3, typeid(BulkExecuterVoiceCommon)},
        {6, typeid(BulkExecuterVoiceCommonInsAB)},
        {7, typeid(BulkExecuterVoiceCommonInsAB)},
        {8, typeid(BulkExecuterVoiceCommonInsL)},
        {9, typeid(BulkExecuterVoiceCommonCtrl)},
        {10, typeid(BulkExecuterVoiceCommonArp)},
        {11, typeid(BulkExecuterNormalVoiceElmOsc)},
        {12, typeid(BulkExecuterNormalVoiceElmFilter)},
        {13, typeid(BulkExecuterVoiceCommon)},
        {16, typeid(BulkExecuterVoiceCommonInsAB)},
        {17, typeid(BulkExecuterVoiceCommonInsAB)},
        {18, typeid(BulkExecuterVoiceCommonInsL)},
        {19, typeid(BulkExecuterVoiceCommonCtrl)},
        {20, typeid(BulkExecuterDrumVoiceCommonArp)},
        {21, typeid(BulkExecuterDrumVoiceKey)},
        {61, typeid(BulkExecuterScreenCap)},
    };
    for (const auto& b : built) {
        BulkExecuter* executer = creator.getExecuter(b.index);
        // Applied to the dereferenced pointer, typeid gives the class of the object itself, and
        // the comparison is exact: a class derived from the expected one would fail too. A null
        // pointer would throw std::bad_typeid.
        EXPECT_EQ(typeid(*executer), b.type) << b.index;
    }
    // These sixteen indices share one class and differ in their bank, so 72, 32 and 1 appear among
    // their lengths besides 128.
    for (std::uint32_t i = 62; i <= 77; ++i)
        EXPECT_EQ(typeid(*creator.getExecuter(i)), typeid(BulkExecuterFavorite)) << i;
    // An index in this range without a row above is expected to hold the plain base class, so
    // removing a row changes what is demanded of that index. Indices 1 and 2 are not checked in
    // this test.
    for (std::uint32_t i = 3; i <= 61; ++i) {
        if (std::any_of(std::begin(built), std::end(built), [i](const auto& b) { return b.index == i; }))
            continue;
        BulkExecuter* executer = creator.getExecuter(i);
        EXPECT_EQ(typeid(*executer), typeid(BulkExecuter)) << i;
    }
}

TEST_F(Creator, AllExecutersShareOneState)
{
    // The state is set through index 1 and read through 30 and 77, which are different objects of
    // different classes.
    BulkExecuter* header = creator.getExecuter(1);
    BulkExecuter* multiPart = creator.getExecuter(30);
    // The starting values, read before anything is set: part 0, and no edit buffer.
    EXPECT_EQ(multiPart->getPartNumber(), 0);
    EXPECT_FALSE(multiPart->isUseEditBuffer());
    // A part number or edit buffer flag set through one executer stays in force for the others
    // until it is set again, so a caller cannot treat it as private to one block.
    header->setPartNumber(9);
    header->setUseEditBuffer(true);
    EXPECT_EQ(multiPart->getPartNumber(), 9);
    EXPECT_TRUE(creator.getExecuter(77)->isUseEditBuffer());
}

} // namespace
