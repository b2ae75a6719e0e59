#include "content/Data.h"
#include "modeltree/ModelLeaf.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/tests/ParamTestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using ModelSrv::ModelPartIndex_All;

// A node whose image is 12 bytes: a 16-bit, a 32-bit and an 8-bit leaf,
// each in a 4-byte cell.
class RecordTree : public ParamTest::TestTree {
public:
    ModelSrv::ModelNode packed{this, "packed"};
    ModelSrv::ModelLeaf<std::uint16_t> word{&packed, "word"};
    ModelSrv::ModelLeaf<std::uint32_t> wide{&packed, "wide"};
    ModelSrv::ModelLeaf<std::uint8_t> byte{&packed, "byte"};
};

class NodeRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(tree.start(true), ModelSrv::ModelRes_Success);
        setPacked(0x0123, 0x89ABCDEF, 7);
    }

    void setPacked(std::uint16_t word, std::uint32_t wide, std::uint8_t byte)
    {
        tree.word.set(word, false);
        tree.wide.set(wide, false);
        tree.byte.set(byte, false);
    }
    std::vector<std::uint32_t> packedValues()
    {
        std::uint16_t word = 0;
        std::uint32_t wide = 0;
        std::uint8_t byte = 0;
        tree.word.get(word, false);
        tree.wide.get(wide, false);
        tree.byte.get(byte, false);
        return {word, wide, byte};
    }
    static std::vector<unsigned char> bytes(const ContSrv::Data& data)
    {
        return {data.getData(), data.getData() + data.getSize()};
    }

    RecordTree tree;
    CMA::JobTools tools{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(NodeRecordTest, RecordIsBigEndianLengthThenTheLittleEndianImage)
{
    ContSrv::Data data;
    tools.serializeDataFromOptionalNode(&data, tree.packed);
    const std::vector<unsigned char> expected = {0x00, 0x00, 0x00, 0x0C, 0x23, 0x01, 0x00, 0x00,
                                                 0xEF, 0xCD, 0xAB, 0x89, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes(data), expected);
    EXPECT_EQ(data.tell(), 16);
    EXPECT_EQ(tools.lastRecordLength(), 12u);

    // A placeholder keeps the layout: length and room, nothing copied.
    tools.skipData(&data, tree.packed);
    EXPECT_EQ(data.tell(), 32);
    EXPECT_EQ(data.getSize(), 32u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 4, data.getData() + 16));
}

TEST_F(NodeRecordTest, RecordsReadBackAndSkipEndAtTheSecondRecord)
{
    ContSrv::Data data;
    tools.serializeDataFromOptionalNode(&data, tree.packed);
    setPacked(0xFFFF, 1, 2);
    tools.serializeDataFromOptionalNode(&data, tree.packed);

    setPacked(0, 0, 0);
    data.rewind();
    tools.deserializeDataToOptionalNode(&data, tree.packed, false);
    EXPECT_EQ(packedValues(), (std::vector<std::uint32_t>{0x0123, 0x89ABCDEF, 7}));
    tools.skipData(&data);
    EXPECT_EQ(data.tell(), 32);
    EXPECT_TRUE(data.isEnd());
    EXPECT_FALSE(data.hasReadError());
}

TEST_F(NodeRecordTest, ForceReportsEveryParameterWithoutOnlyTheChangedOnes)
{
    auto* heard = new ParamTest::Recorder<std::uint8_t>();
    ASSERT_EQ(tree.param8.addUpdater(heard, false, ModelPartIndex_All), ModelSrv::ModelRes_Success);
    ContSrv::Data data;
    tools.serializeDataFromOptionalNode(&data, tree.node);
    // The first apply settles the fresh tree's values into their rows.
    data.rewind();
    tools.deserializeDataToOptionalNode(&data, tree.node, false);
    data.clear();
    tools.serializeDataFromOptionalNode(&data, tree.node);
    heard->log.clear();

    data.rewind();
    tools.deserializeDataToOptionalNode(&data, tree.node, false);
    EXPECT_EQ(heard->log, "");

    data.rewind();
    tools.deserializeDataToOptionalNode(&data, tree.node, true);
    EXPECT_EQ(std::count(heard->log.begin(), heard->log.end(), ';'), 7);
    EXPECT_FALSE(data.hasReadError());
}

TEST_F(NodeRecordTest, ReadOnlyBufferStaysUnchanged)
{
    ContSrv::Data data(ContSrv::OpenMode_Read, 8);
    tools.serializeDataFromOptionalNode(&data, tree.packed);
    tools.skipData(&data, tree.packed);
    EXPECT_EQ(bytes(data), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(data.tell(), 0);
}

// Malformed records: the node keeps its values, the data reports a read
// error and the position never passes the used end.
TEST_F(NodeRecordTest, MalformedRecordsLeaveTheNodeUnchanged)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::int32_t positionAfterRead; // -1: the used end
        bool skipReads;                 // skipData(data) accepts the framing
    };
    const std::vector<unsigned char> image(12, 0x55);
    auto record = [&](std::uint32_t length, std::size_t imageBytes) {
        std::vector<unsigned char> out = {static_cast<unsigned char>(length >> 24),
                                          static_cast<unsigned char>(length >> 16),
                                          static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
        out.insert(out.end(), imageBytes, 0x55);
        return out;
    };
    const Case cases[] = {
        {"empty", {}, 0, false},
        {"three length bytes", {0x00, 0x00, 0x0C}, 0, false},
        {"image cut short", record(12, 8), 0, false},
        {"length past 4 GiB of data", record(0xFFFFFFFF, 12), 0, false},
        {"length one past the data", record(13, 12), 0, false},
        {"image smaller than the node", record(8, 8), -1, true},
        {"image larger than the node", record(16, 16), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::uint32_t mode : {ContSrv::OpenMode_Write, ContSrv::OpenMode_Read}) {
            SCOPED_TRACE(mode);
            ContSrv::Data data(mode, mode == ContSrv::OpenMode_Write ? 992 : c.bytes.size());
            if (mode == ContSrv::OpenMode_Write)
                data.write(c.bytes.data(), c.bytes.size());
            else if (!c.bytes.empty())
                std::memcpy(data.getData(), c.bytes.data(), c.bytes.size());
            const std::uint64_t size = data.getSize();
            const std::int32_t end = static_cast<std::int32_t>(size);

            data.rewind();
            tools.deserializeDataToOptionalNode(&data, tree.packed, true);
            EXPECT_EQ(packedValues(), (std::vector<std::uint32_t>{0x0123, 0x89ABCDEF, 7}));
            EXPECT_TRUE(data.hasReadError());
            EXPECT_EQ(data.tell(), c.positionAfterRead < 0 ? end : c.positionAfterRead);
            EXPECT_EQ(data.getSize(), size);

            data.rewind();
            tools.skipData(&data);
            EXPECT_EQ(data.hasReadError(), !c.skipReads);
            EXPECT_EQ(data.tell(), c.skipReads ? end : 0);
            EXPECT_EQ(data.getSize(), size);
        }
    }
}

TEST_F(NodeRecordTest, CompareBuffersRewindOnRequest)
{
    for (std::uint16_t part : {0, 15}) {
        ContSrv::Data* buffer = tools.getVoiceCompareBuffer(part, false);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->getMode(), ContSrv::OpenMode_Write);
        tools.serializeDataFromOptionalNode(buffer, tree.packed);
        EXPECT_EQ(tools.getVoiceCompareBuffer(part, false)->tell(), 16);
        EXPECT_EQ(tools.getVoiceCompareBuffer(part, true)->tell(), 0);
        EXPECT_EQ(buffer->getSize(), 16u);
    }
    EXPECT_NE(tools.getVoiceCompareBuffer(0, false), tools.getVoiceCompareBuffer(15, false));
    EXPECT_EQ(tools.getVoiceCompareBuffer(16, true), nullptr);

    ContSrv::Data* multi = tools.getMultiCompareBuffer(false);
    tools.serializeDataFromOptionalNode(multi, tree.packed);
    EXPECT_EQ(tools.getMultiCompareBuffer(false)->tell(), 16);
    EXPECT_EQ(tools.getMultiCompareBuffer(true)->tell(), 0);
    EXPECT_EQ(multi->getSize(), 16u);
}

} // namespace
