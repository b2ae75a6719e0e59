#include "modeltree/tests/ModelTestTree.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace ModelTest;

namespace {

// A server tree: a node "block" with two leaves, A (named "alpha") and B
// (no name).
struct Tree {
    ServerRoot root;
    ModelNode block{&root, "block"};
    NumberLeaf a{&block, "alpha"};
    NumberLeaf b{&block, nullptr};
    Tree(std::uint32_t va = 0, std::uint32_t vb = 0)
    {
        root.start();
        a.setLocal(va);
        b.setLocal(vb);
    }
};

std::string bytesOf(const EvtSrv::MemoryHolder& holder)
{
    return std::string(reinterpret_cast<const char*>(holder.getPointer()), holder.getSize());
}

EvtSrv::MemoryHolder holderOf(std::initializer_list<std::uint32_t> words)
{
    EvtSrv::MemoryHolder holder;
    for (std::uint32_t w : words)
        EvtSrv::writeULong(holder, w);
    holder.rewind();
    return holder;
}

} // namespace

TEST(ModelNode, NodeImageHoldsEachChildIdThenItsImageThenTheEndMark)
{
    Tree tree(5, 7);
    EvtSrv::MemoryHolder holder;
    EXPECT_EQ(tree.block.save(holder, ModelPartIndex_All), ModelRes_Success);
    const std::string expected("\x00\x00\x00\x00"
                               "\x05\x00\x00\x00"
                               "\x01\x00\x00\x00"
                               "\x07\x00\x00\x00"
                               "\xFF\xFF\x00\x00",
                               20);
    EXPECT_EQ(bytesOf(holder), expected);

    Tree copy;
    copy.a.subscribeToServer(&copy.root, SubscribeBehave_Void, nullptr, ModelPartIndex_All);
    EXPECT_EQ(copy.block.load(holder, false, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(copy.a.value(), 5u);
    EXPECT_EQ(copy.b.value(), 7u);
    EXPECT_EQ(copy.a.updates, 1);
}

TEST(ModelNode, TextImageNamesNamedChildrenAndNumbersTheOthers)
{
    Tree tree(5, 7);
    std::ostringstream text;
    EXPECT_EQ(tree.block.save(text, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(text.str(), std::string("\x01\nalpha\n5\n\x02\n1\n7\n\x00\n", 18));

    std::ostringstream whole;
    tree.root.save(whole, ModelPartIndex_All);
    EXPECT_EQ(whole.str(), "\x01\nblock\n" + text.str() + std::string("\x00\n", 2));

    Tree copy;
    std::istringstream in(whole.str());
    EXPECT_EQ(copy.root.load(in, false, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(copy.a.value(), 5u);
    EXPECT_EQ(copy.b.value(), 7u);
}

TEST(ModelNode, NodeImageMustNameEveryChildExactlyOnce)
{
    struct Case {
        const char* what;
        std::initializer_list<std::uint32_t> words;
        std::uint32_t result;
        const char* message;
        std::uint32_t a, b;
    };
    const Case cases[] = {
        {"A twice",
         {0, 5, 0, 6, 0xFFFF},
         ModelRes_NoId,
         "ModelNode::deserialize :: don't have a child part. / id [0]\n",
         5,
         0},
        {"unknown id",
         {9, 5, 0xFFFF},
         ModelRes_NoId,
         "ModelNode::deserialize :: don't have a child part. / id [9]\n",
         0,
         0},
        {"only A",
         {0, 5, 0xFFFF},
         ModelRes_StructureFailed,
         "ModelNode::deserialize :: couldn't decode some child parts / remain [1].\n",
         5,
         0},
        {"no end mark", {1, 7, 0, 5}, ModelRes_Success, "", 5, 7},
        {"child cut short", {0}, ModelRes_OutOfRange, "", 0, 0},
    };
    for (const Case& c : cases) {
        Tree tree;
        EvtSrv::MemoryHolder holder = holderOf(c.words);
        JSTD::JDebug::Capture capture;
        EXPECT_EQ(tree.block.deserialize(holder, ModelPartIndex_All, &tree.root, false), c.result) << c.what;
        EXPECT_EQ(capture.text(), c.message) << c.what;
        EXPECT_EQ(tree.a.value(), c.a) << c.what;
        EXPECT_EQ(tree.b.value(), c.b) << c.what;
    }
}

TEST(ModelNode, TextImageIsStrictToo)
{
    struct Case {
        std::string text;
        std::uint32_t result;
        const char* message;
    };
    const Case cases[] = {
        {std::string("\x01\nbeta\n5\n\x00\n", 11), ModelRes_NoId,
         "ModelNode::deserialize :: don't have a child part. / name [beta]\n"},
        {std::string("\x01\nalpha\n5\n\x01\nalpha\n6\n", 20), ModelRes_NoId,
         "ModelNode::deserialize :: don't have a child part. / name [alpha]\n"},
        {std::string("\x02\n5\n5\n\x00\n", 9), ModelRes_NoId,
         "ModelNode::deserialize :: don't have a child part. / id [5]\n"},
        {std::string("\x07\n", 2), ModelRes_UnknownError,
         "ModelNode::deserialize :: can't understand a part tag. / type [7]\n"},
        {std::string("\x02\n1\n7\n\x00\n", 9), ModelRes_StructureFailed,
         "ModelNode::deserialize :: couldn't decode some child parts. / remain [1]\n"},
        {std::string("\x02\n1\n7\n\x01\nalpha\n5\n", 17), ModelRes_Success, ""},
    };
    for (const Case& c : cases) {
        Tree tree;
        std::istringstream in(c.text);
        JSTD::JDebug::Capture capture;
        EXPECT_EQ(tree.block.deserialize(in, ModelPartIndex_All, &tree.root, false), c.result) << c.message;
        EXPECT_EQ(capture.text(), c.message);
    }
}

TEST(ModelNode, IdsFollowTheOrderOfAddingAndAreNeverReused)
{
    ModelNode node;
    auto first = std::make_unique<NumberLeaf>(&node, "1");
    NumberLeaf second(&node, "2"), third(&node, "3");
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(node.getChildPart(2), &third);
    first.reset(); // leaves its parent
    NumberLeaf fourth(&node, nullptr);
    EXPECT_EQ(fourth.getId(), 3);
    std::vector<std::uint16_t> ids;
    EXPECT_EQ(node.getChildIds(ids), ModelRes_Success);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3}));
    std::vector<std::string> names;
    node.getChildNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"2", "3", ""}));
    EXPECT_EQ(node.getChildPart(0), nullptr);

    NumberLeaf stranger(nullptr, "s");
    EXPECT_EQ(node.remove(&stranger), ModelRes_StructureFailed);
    EXPECT_EQ(node.remove(&second), ModelRes_Success);
    EXPECT_EQ(second.getId(), ModelPartId_Void);
    EXPECT_EQ(second.getParentNode(), nullptr);
}

TEST(ModelNode, ChildSlicesStartAtMultiplesOfFour)
{
    ModelNode node;
    NumberLeaf one(&node, "1", 1), two(&node, "2", 2), four(&node, "4", 4);
    EXPECT_EQ(node.getMemorySize(ModelPartIndex_All), 12u);
    unsigned char memory[12] = {};
    EXPECT_EQ(node.init(memory), 12u);
    EXPECT_EQ(one.getMemory(ModelPartIndex_All), memory);
    EXPECT_EQ(two.getMemory(ModelPartIndex_All), memory + 4);
    EXPECT_EQ(four.getMemory(ModelPartIndex_All), memory + 8);
    node.fin();
    EXPECT_EQ(two.getMemory(ModelPartIndex_All), nullptr);
    EXPECT_EQ(node.init(nullptr), 0u);
}

// Regression: a child that outlived its node reached back into it when it
// was destroyed.
TEST(ModelNode, ChildThatOutlivesItsNodeLeavesItAlone)
{
    NumberLeaf survivor(nullptr, "s");
    {
        auto node = std::make_unique<ModelNode>();
        node->add(&survivor);
        EXPECT_EQ(survivor.getParentNode(), node.get());
    }
    EXPECT_EQ(survivor.getParentNode(), nullptr);
}
