#include "modeltree/ModelLeaf.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNodeArray.h"
#include "modeltree/ModelNodeVector.h"
#include "modeltree/tests/ModelTestTree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ModelSrv {
// Every instance the libraries rely on compiles.
template class ModelLeaf<unsigned char>;
template class ModelLeaf<unsigned short>;
template class ModelLeaf<std::uint32_t>;
template class ModelLeafLimit<unsigned char, 0, 1>;
template class ModelLeafString<9>;
template class ModelLeafString<10>;
template class ModelLeafString<13>;
template class ModelLeafString<14>;
template class ModelLeafString<16>;
template class ModelLeafString<21>;
template class ModelLeafString<32>;
template class ModelLeafString<64>;
template class ModelLeafString<256>;
template class ModelLeafString<257>;
template class ModelLeaves<unsigned char, 2>;
template class ModelLeaves<std::uint32_t, 2>;
template class ModelLeaves<unsigned char, 0>;
template class ModelNodeVector<ModelLeafString<32>>;
template class ModelUpdater<char*>;
} // namespace ModelSrv

using namespace ModelSrv;
using ModelTest::RecordingUpdater;

namespace {

std::string payload(const EvtSrv::MemoryHolder& holder)
{
    return std::string(reinterpret_cast<const char*>(holder.getPointer()), holder.getSize());
}

// A heap-backed server tree built in one line per test.
template <class Leaf> struct OneLeaf {
    template <class... Args>
    explicit OneLeaf(Args&&... args)
        : leaf(&root, "leaf", std::forward<Args>(args)...)
    {
        root.start(true);
    }
    ModelRoot root;
    Leaf leaf;
};

} // namespace

TEST(ModelLeafLimit, LimitPolicyClampsAndCutPolicyRefuses)
{
    using Flag = ModelLeafLimit<unsigned char, 0, 1>;
    OneLeaf<Flag> limited(ModelLimitPolicy_Limit);
    EXPECT_EQ(limited.leaf.set(5, false), ModelRes_Success);
    EXPECT_EQ(static_cast<unsigned char>(limited.leaf), 1);

    OneLeaf<Flag> cut(ModelLimitPolicy_Cut);
    auto* updater = new RecordingUpdater<unsigned char>;
    cut.leaf.addUpdater(updater, false, ModelPartIndex_All);
    ASSERT_EQ(cut.leaf.set(1, false), ModelRes_Success);
    EXPECT_EQ(cut.leaf.set(5, false), ModelRes_OutOfRange);
    EXPECT_EQ(static_cast<unsigned char>(cut.leaf), 1);
    // Stepping stops at the bound without telling anyone.
    updater->log.clear();
    cut.leaf.increase();
    EXPECT_EQ(static_cast<unsigned char>(cut.leaf), 1);
    EXPECT_EQ(updater->log, "");
    cut.leaf.decrease();
    EXPECT_EQ(updater->log, "0@fffe;");

    unsigned char bound = 9;
    EXPECT_TRUE(cut.leaf.getMaximum(bound));
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(cut.leaf.getMinimum(bound));
    EXPECT_EQ(bound, 0);
}

TEST(ModelLeaf, StepsWrapAtTheWidthAndTellTheUpdaters)
{
    OneLeaf<ModelLeaf<unsigned char>> tree;
    auto* updater = new RecordingUpdater<unsigned char>;
    tree.leaf.addUpdater(updater, false, ModelPartIndex_All);
    tree.leaf = 255;
    updater->log.clear();
    EXPECT_EQ(tree.leaf.increase(), ModelRes_Success);
    EXPECT_EQ(static_cast<unsigned char>(tree.leaf), 0);
    EXPECT_EQ(updater->log, "0@fffe;");
    tree.leaf.decrease();
    EXPECT_EQ(static_cast<unsigned char>(tree.leaf), 255);
    // Storing the same value again tells nobody; force does.
    updater->log.clear();
    tree.leaf = 255;
    EXPECT_EQ(updater->log, "");
    tree.leaf.set(255, true);
    EXPECT_EQ(updater->log, "255@fffe;");

    unsigned char bound = 0;
    EXPECT_FALSE(tree.leaf.getMaximum(bound));
}

TEST(ModelLeaf, HolderAndTextFormsPerWidth)
{
    OneLeaf<ModelLeaf<unsigned char>> byte;
    byte.leaf = 7;
    std::ostringstream text;
    byte.leaf.serialize(text, ModelPartIndex_All);
    EXPECT_EQ(text.str(), "7\n");
    EvtSrv::MemoryHolder holder;
    byte.leaf.serialize(holder, ModelPartIndex_All);
    EXPECT_EQ(payload(holder), std::string("\x07\0\0\0", 4));

    // An 8-bit leaf reads a 16-bit number and keeps its low byte.
    std::istringstream wide("258\n");
    EXPECT_EQ(byte.leaf.deserialize(wide, ModelPartIndex_All, &byte.root, false), ModelRes_Success);
    EXPECT_EQ(static_cast<unsigned char>(byte.leaf), 2);
    for (const char* bad : {"70000\n", "-1\n", "x\n", ""}) {
        std::istringstream in(bad);
        EXPECT_EQ(byte.leaf.deserialize(in, ModelPartIndex_All, &byte.root, false), ModelRes_OutOfRange) << bad;
        EXPECT_EQ(static_cast<unsigned char>(byte.leaf), 2) << bad;
    }

    OneLeaf<ModelLeaf<std::uint32_t>> word;
    word.leaf = 0x01020304;
    EvtSrv::MemoryHolder four;
    word.leaf.serialize(four, ModelPartIndex_All);
    EXPECT_EQ(payload(four), std::string("\x04\x03\x02\x01", 4));
    std::ostringstream decimal;
    word.leaf.serialize(decimal, ModelPartIndex_All);
    EXPECT_EQ(decimal.str(), "16909060\n");

    // A holder that runs short stores nothing.
    EvtSrv::MemoryHolder empty;
    EXPECT_EQ(word.leaf.deserialize(empty, ModelPartIndex_All, &word.root, false), ModelRes_OutOfRange);
    EXPECT_EQ(static_cast<std::uint32_t>(word.leaf), 0x01020304u);
}

TEST(ModelLeafString, KeepsAtMostNMinusOneCharactersAndItsHolderForm)
{
    OneLeaf<ModelLeafString<32>> tree;
    auto* updater = new RecordingUpdater<char*>;
    tree.leaf.addUpdater(updater, false, ModelPartIndex_All);
    const std::string forty(40, 'x');
    EXPECT_EQ(tree.leaf.setString(forty.c_str(), false), ModelRes_Success);
    char buffer[32];
    ASSERT_EQ(tree.leaf.getFromServer(buffer, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    EXPECT_EQ(std::string(buffer), std::string(31, 'x'));
    EXPECT_EQ(updater->log, std::string(31, 'x') + "@fffe;");

    tree.leaf = "abc";
    EvtSrv::MemoryHolder holder;
    tree.leaf.serialize(holder, ModelPartIndex_All);
    EXPECT_EQ(payload(holder), std::string("\x04\0\0\0abc\0", 8));
    std::ostringstream text;
    tree.leaf.serialize(text, ModelPartIndex_All);
    EXPECT_EQ(text.str(), "3\nabc\n");

    std::istringstream in("5\n  hello\n");
    EXPECT_EQ(tree.leaf.deserialize(in, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    tree.leaf.getFromServer(buffer, ModelPartIndex_All, &tree.root, false);
    EXPECT_STREQ(buffer, "hello");
}

TEST(ModelLeafString, LengthsBeyondTheLeafAreRefusedAndNothingIsStored)
{
    OneLeaf<ModelLeafString<9>> tree;
    tree.leaf = "keep";
    char buffer[9];

    // Holder form: a block of 10 bytes for a 9-byte leaf.
    EvtSrv::MemoryHolder tooLong;
    EvtSrv::writeBlock(tooLong, "0123456789", 10);
    tooLong.rewind();
    EXPECT_EQ(tree.leaf.deserialize(tooLong, ModelPartIndex_All, &tree.root, false), ModelRes_OutOfRange);
    // A length that promises more bytes than the holder has.
    EvtSrv::MemoryHolder cutShort;
    EvtSrv::writeULong(cutShort, 8);
    EvtSrv::writeULong(cutShort, 0x41414141);
    cutShort.rewind();
    EXPECT_EQ(tree.leaf.deserialize(cutShort, ModelPartIndex_All, &tree.root, false), ModelRes_OutOfRange);
    // Text form: 9 characters do not fit beside the terminator.
    std::istringstream text("9\nabcdefghi\n");
    EXPECT_EQ(tree.leaf.deserialize(text, ModelPartIndex_All, &tree.root, false), ModelRes_OutOfRange);

    tree.leaf.getFromServer(buffer, ModelPartIndex_All, &tree.root, false);
    EXPECT_STREQ(buffer, "keep");

    // A full block without its terminator is cut to N - 1 characters.
    EvtSrv::MemoryHolder full;
    EvtSrv::writeBlock(full, "ABCDEFGHI", 9);
    full.rewind();
    EXPECT_EQ(tree.leaf.deserialize(full, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    tree.leaf.getFromServer(buffer, ModelPartIndex_All, &tree.root, false);
    EXPECT_STREQ(buffer, "ABCDEFGH");
}

TEST(ModelLeaves, SelectedElementChangesAloneAndOverwriteAlwaysReports)
{
    static const char* const names[] = {"left", "right"};
    OneLeaf<ModelLeaves<unsigned char, 2>> tree(names, std::uint16_t{2});
    auto* updater = new RecordingUpdater<unsigned char>;
    tree.leaf.addUpdater(updater, false, ModelPartIndex_All);

    EXPECT_EQ(tree.leaf[1] = 3, ModelRes_Success);
    unsigned char values[2] = {9, 9};
    ASSERT_EQ(tree.leaf.get(values, ModelPartIndex_All, false), ModelRes_Success);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(updater->log, "3@1;");
    tree.leaf[1] = 3;
    EXPECT_EQ(updater->log, "3@1;");
    tree.leaf[1].overwrite(3);
    EXPECT_EQ(updater->log, "3@1;3@1;");

    // The whole array is reported element by element.
    updater->log.clear();
    unsigned char image[] = {4, 5};
    tree.leaf.set(image, ModelPartIndex_All, true);
    EXPECT_EQ(updater->log, "4@0;5@1;");

    std::vector<std::string> elementNames;
    EXPECT_EQ(tree.leaf.getElementNames(elementNames), ModelRes_Success);
    EXPECT_EQ(elementNames, (std::vector<std::string>{"left", "right"}));
    std::ostringstream text;
    tree.leaf.serialize(text, ModelPartIndex_All);
    EXPECT_EQ(text.str(), "4\n5\n");
}

// Writes its number for every update and runs its hook once.
class NumberedUpdater : public ModelUpdater<unsigned char> {
public:
    NumberedUpdater(std::string& heard, std::size_t number)
        : heard(heard)
        , number(number)
    {
    }
    void update(ModelPart*, const unsigned char&, std::uint16_t) override
    {
        heard += std::to_string(number) + ",";
        if (hook)
            std::exchange(hook, nullptr)();
    }
    std::function<void()> hook;

private:
    std::string& heard;
    std::size_t number;
};

// A change is told to the updaters as they stood when it began, in attach
// order, though the first of them attaches one and detaches the last
// meanwhile; the next change goes to the list as it is then. Lists short
// enough to be copied in place and longer ones alike.
TEST(ModelLeaves, UpdatersHearAChangeAsTheyStoodWhenItBegan)
{
    for (const std::size_t count : {std::size_t{1}, std::size_t{32}, std::size_t{40}}) {
        SCOPED_TRACE(count);
        OneLeaf<ModelLeaves<unsigned char, 2>> tree(nullptr, std::uint16_t{2});
        std::string heard;
        std::vector<NumberedUpdater*> updaters;
        for (std::size_t i = 0; i < count; ++i) {
            updaters.push_back(new NumberedUpdater(heard, i));
            tree.leaf.addUpdater(updaters.back(), false, ModelPartIndex_All);
        }
        std::unique_ptr<NumberedUpdater> detached;
        updaters.front()->hook = [&] {
            tree.leaf.addUpdater(new NumberedUpdater(heard, 99), false, ModelPartIndex_All);
            if (count > 1) {
                detached.reset(updaters.back());
                tree.leaf.removeUpdater(updaters.back(), false);
            }
        };
        std::string all;
        for (std::size_t i = 0; i < count; ++i)
            all += std::to_string(i) + ",";

        tree.leaf[1] = 5;
        EXPECT_EQ(heard, all);
        heard.clear();
        tree.leaf[1] = 6;
        const std::string kept = count > 1 ? all.substr(0, all.size() - std::to_string(count - 1).size() - 1) : all;
        EXPECT_EQ(heard, kept + "99,");
    }
}

TEST(ModelLeaves, IndexesAtOrBeyondTheCountNameNoMemory)
{
    OneLeaf<ModelLeaves<unsigned char, 2>> tree(nullptr, std::uint16_t{2});
    const unsigned char value = 7;
    EXPECT_NE(tree.leaf.set(&value, 2, false), ModelRes_Success);
    EXPECT_NE(tree.leaf.set(&value, 0xFFFD, false), ModelRes_Success);
    EXPECT_EQ(tree.leaf.getMemory(2), nullptr);
    EXPECT_EQ(tree.leaf.getMemorySize(2), 0u);
    EvtSrv::MemoryHolder holder;
    EvtSrv::writeByte(holder, 7);
    holder.rewind();
    EXPECT_NE(tree.leaf.deserialize(holder, 5, &tree.root, false), ModelRes_Success);
    unsigned char values[2] = {9, 9};
    tree.leaf.get(values, ModelPartIndex_All, false);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);

    // A whole-array image that runs short changes no element.
    EvtSrv::MemoryHolder half;
    EvtSrv::writeByte(half, 1);
    half.rewind();
    EXPECT_EQ(tree.leaf.deserialize(half, ModelPartIndex_All, &tree.root, false), ModelRes_OutOfRange);
    tree.leaf.get(values, ModelPartIndex_All, false);
    EXPECT_EQ(values[0], 0);
}

TEST(ModelNodeArray, ElementsGetIndexIdsAndGoFromTheLast)
{
    struct Tracked : ModelLeaf<unsigned char> {
        Tracked(ModelPart* parent, const char* name)
            : ModelLeaf<unsigned char>(parent, name)
        {
        }
        ~Tracked() override { order() += std::to_string(getId()) + ";"; }
        static std::string& order()
        {
            static std::string text;
            return text;
        }
    };
    Tracked::order().clear();
    {
        ModelRoot root;
        ModelNodeArray<Tracked, 8> array(&root, "array", 3);
        for (std::uint16_t i = 0; i < 3; ++i)
            EXPECT_EQ(array[i].getId(), i);
        std::vector<std::uint16_t> ids;
        array.getChildIds(ids);
        EXPECT_EQ(ids, (std::vector<std::uint16_t>{0, 1, 2}));
        EXPECT_EQ(array.getMemorySize(ModelPartIndex_All), 12u);
    }
    EXPECT_EQ(Tracked::order(), "2;1;0;");
}
