#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/VoiceExecuters.h"
#include "bulkdump/tests/BulkFrames.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

// One voice block: creator index, address, block id and block number.
struct Block {
    const char* what;
    std::uint32_t index;
    Address address;
    std::uint32_t id;
    std::uint8_t number;
};

const Block kNormalBlocks[] = {
    {"common", 3, Address(0x40, 0x00, 0x00), 61, 0},        {"insertion A", 6, Address(0x40, 0x03, 0x00), 64, 0},
    {"insertion B", 7, Address(0x40, 0x04, 0x00), 65, 0},   {"insertion L", 8, Address(0x40, 0x05, 0x00), 66, 0},
    {"controller", 9, Address(0x40, 0x06, 0x00), 67, 0},    {"arpeggio", 10, Address(0x40, 0x30, 0x00), 68, 0},
    {"oscillator 0", 11, Address(0x41, 0x00, 0x00), 69, 0}, {"oscillator 7", 11, Address(0x41, 0x07, 0x00), 69, 7},
    {"filter 0", 12, Address(0x42, 0x00, 0x00), 70, 0},     {"filter 7", 12, Address(0x42, 0x07, 0x00), 70, 7},
};

const Block kDrumBlocks[] = {
    {"common", 13, Address(0x46, 0x00, 0x00), 72, 0},      {"insertion A", 16, Address(0x46, 0x03, 0x00), 75, 0},
    {"insertion B", 17, Address(0x46, 0x04, 0x00), 76, 0}, {"insertion L", 18, Address(0x46, 0x05, 0x00), 77, 0},
    {"controller", 19, Address(0x46, 0x08, 0x00), 78, 0},  {"arpeggio", 20, Address(0x46, 0x30, 0x00), 79, 0},
    {"key 0", 21, Address(0x47, 0x00, 0x00), 80, 0},       {"key 36", 21, Address(0x47, 0x24, 0x00), 80, 36},
    {"key 72", 21, Address(0x47, 0x48, 0x00), 80, 72},
};

const Block kCommon{"common", 3, Address(0x40, 0x00, 0x00), 61, 0};
const Block kDrumCommon{"drum common", 13, Address(0x46, 0x00, 0x00), 72, 0};
const Block kController{"controller", 9, Address(0x40, 0x06, 0x00), 67, 0};
const Block kOscillator{"oscillator 2", 11, Address(0x41, 0x02, 0x00), 69, 2};
const Block kFilter{"filter 2", 12, Address(0x42, 0x02, 0x00), 70, 2};

// An engine's models and executers; the executers work on part part.
struct Side {
    explicit Side(std::uint8_t voiceType = CMA::VoiceParameterModel::VoiceType_Normal, std::uint8_t part = 0)
    {
        for (std::uint16_t p = 0; p < 16; ++p)
            settings.models.getVoiceModel(p)->initialize(voiceType, true);
        settings.models.getMultiModel()->initialize(false);
        settings.models.getArpeggioModel()->initialize(false, true, false);
        creator.getExecuter(1)->setPartNumber(part);
    }

    CMA::VoiceParameterModel& voice()
    {
        return *settings.models.getVoiceModel(creator.getExecuter(1)->getPartNumber());
    }
    CMA::MultiParameterModel& multi() { return *settings.models.getMultiModel(); }
    CMA::ArpeggioParameterModel& arpeggio() { return *settings.models.getArpeggioModel(); }

    BulkExecuter& executer(const Block& b)
    {
        BulkExecuter& e = *creator.getExecuter(b.index);
        e.setBlockInfo(b.address, b.id, b.number);
        return e;
    }
    Bytes request(const Block& b)
    {
        BulkExecuter& e = executer(b);
        Bytes data(e.getDataLength(), 0x00);
        EXPECT_EQ(e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Request), Result_Success) << b.what;
        return data;
    }
    std::uint32_t receive(const Block& b, Bytes data)
    {
        return executer(b).setBulkDumpMessage(data.data(), static_cast<std::uint32_t>(data.size()));
    }

    BulkTest::SystemSettings settings;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

std::uint8_t read8(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index)
{
    std::uint8_t value = 0;
    readParam(group, index, value);
    return value;
}

void randomizeVoice(Side& side, unsigned seed)
{
    std::mt19937 random(seed);
    BulkTest::randomizeVoice(side.voice(), side.multi(), side.arpeggio(), side.creator.getExecuter(1)->getPartNumber(),
                             random, "Random Pad");
}

bool dataBytesOnly(const Bytes& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c <= 0x7F; });
}

TEST(VoiceBlocks, WorkedExamples)
{
    {
        Side side;
        Bytes data = side.request(kCommon);
        data[30] = 0x12;
        ASSERT_EQ(side.receive(kCommon, data), Result_Success);
        EXPECT_EQ(read8(side.voice().common.param8, 4), 2) << "Knob Function Select 1";
        EXPECT_EQ(read8(side.voice().common.param8, 3), 1) << "Knob Function Select 2";
    }
    {
        Side side;
        Bytes data = side.request(kController);
        data[35] = 10;
        data[36] = 3;
        ASSERT_EQ(side.receive(kController, data), Result_Success);
        EXPECT_EQ(read8(side.voice().common.param8, 69), 10) << "LFO Set1 Depth";
        EXPECT_EQ(read8(side.voice().common.param8, 68), 3) << "LFO Set1 Destination";
    }
    {
        Side side(CMA::VoiceParameterModel::VoiceType_Drum);
        const Block key{"key 72", 21, Address(0x47, 0x48, 0x00), 80, 72};
        Bytes data = side.request(key);
        data[14] = 0x21; // "Key Level"
        data[2] = 0x01;  // "Wave Number" 0x85
        data[3] = 0x05;
        ASSERT_EQ(side.receive(key, data), Result_Success);
        EXPECT_EQ(read8(side.voice().elements[72].param8, 33), 0x21);
        std::uint16_t wave = 0;
        readParam(side.voice().elements[72].param16, 0, wave);
        EXPECT_EQ(wave, 0x85);
        EXPECT_NE(read8(side.voice().elements[71].param8, 33), 0x21);
    }
}

TEST(VoiceBlocks, CommonTailFollowsTheBlockId)
{
    const struct {
        const char* what;
        std::uint8_t type;
        Block block;
        std::size_t connectAt;
    } cases[] = {
        {"normal", CMA::VoiceParameterModel::VoiceType_Normal, kCommon, 77},
        {"drum", CMA::VoiceParameterModel::VoiceType_Drum, kDrumCommon, 69},
    };
    for (const auto& c : cases) {
        Side side(c.type);
        Bytes data = side.request(c.block);
        data[c.connectAt] = 1;
        if (c.type == CMA::VoiceParameterModel::VoiceType_Drum)
            data[70] = 0x33;
        ASSERT_EQ(side.receive(c.block, data), Result_Success) << c.what;
        EXPECT_EQ(read8(side.voice().insertion.param8, 0), 1) << c.what << ": Insertion Connect Type";
        if (c.type == CMA::VoiceParameterModel::VoiceType_Drum)
            EXPECT_EQ(read8(side.voice().common.param8, 37), 0x33) << "Ins-EF Reverb Send Level";
        EXPECT_EQ(side.request(c.block), data) << c.what;
    }
}

TEST(VoiceBlocks, PartEqIsThatOfTheVoicesOwnPart)
{
    Side side(CMA::VoiceParameterModel::VoiceType_Normal, 5);
    auto& part1 = side.multi().parts[0].eq.param8;
    auto& part6 = side.multi().parts[5].eq.param8;
    const std::uint8_t gain1 = 0x30;
    const std::uint8_t gain6 = 0x50;
    writeParam(part1, 1, gain1);
    writeParam(part6, 1, gain6);
    Bytes data = side.request(kCommon);
    EXPECT_EQ(data[46], gain6) << "EQ Low Gain of the block's part";
    data[46] = 0x44;
    ASSERT_EQ(side.receive(kCommon, data), Result_Success);
    EXPECT_EQ(read8(part6, 1), 0x44);
    EXPECT_EQ(read8(part1, 1), gain1);
}

TEST(VoiceBlocks, RefusedBlocksChangeNothing)
{
    const struct {
        const char* what;
        Block block;
        std::uint32_t length;
        std::uint32_t result;
    } cases[] = {
        {"common of 79", kCommon, 79, Result_WrongLength},
        {"common with another id", {"", 3, Address(0x40, 0x00, 0x00), 72, 0}, 80, Result_Error},
        {"insertion with another id", {"", 6, Address(0x40, 0x03, 0x00), 66, 0}, 36, Result_Error},
        {"insertion L of 67", {"", 8, Address(0x40, 0x05, 0x00), 66, 0}, 67, Result_WrongLength},
        {"controller of 59", kController, 59, Result_WrongLength},
        {"arpeggio of 85", {"", 10, Address(0x40, 0x30, 0x00), 68, 0}, 85, Result_Error},
        {"drum arpeggio of 85", {"", 20, Address(0x46, 0x30, 0x00), 79, 0}, 85, Result_Error},
        {"oscillator of 87", kOscillator, 87, Result_WrongLength},
        {"oscillator beyond the elements", {"", 11, Address(0x41, 0x49, 0x00), 69, 73}, 88, Result_Error},
        {"filter of 75", kFilter, 75, Result_WrongLength},
        {"key beyond the keys", {"", 21, Address(0x47, 0x49, 0x00), 80, 73}, 46, Result_Error},
    };
    Side side;
    for (const auto& c : cases) {
        const Bytes before = side.request(kCommon);
        const Bytes elementBefore = side.request(kOscillator);
        Bytes data(c.length, 0x11);
        EXPECT_EQ(side.receive(c.block, data), c.result) << c.what;
        EXPECT_EQ(side.request(kCommon), before) << c.what;
        EXPECT_EQ(side.request(kOscillator), elementBefore) << c.what;
        EXPECT_TRUE(side.voice().elements[2].param8.isCorrectType()) << c.what;
    }
}

TEST(VoiceBlocks, MissingModelsFailTheBlock)
{
    BulkTest::SystemSettings settings;
    JobHolder jobs;
    CMA::JobTools tools{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, nullptr, nullptr};
    for (const Block& b : kNormalBlocks) {
        BulkExecuter& e = *creator.getExecuter(b.index);
        e.setBlockInfo(b.address, b.id, b.number);
        Bytes data(e.getDataLength(), 0);
        EXPECT_EQ(e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Receive), Result_Error) << b.what;
    }
}

TEST(VoiceBlocks, ElementBlocksKeepEveryValueAsSent)
{
    Side side;
    auto& element = side.voice().elements[2].param8;
    // Break points out of order, which the model would otherwise sort.
    Bytes osc = side.request(kOscillator);
    osc[44] = 90;
    osc[45] = 60;
    osc[46] = 30;
    osc[47] = 10;
    Bytes filter = side.request(kFilter);
    filter[37] = 100;
    filter[38] = 20;
    ASSERT_EQ(side.receive(kOscillator, osc), Result_Success);
    EXPECT_TRUE(element.isCorrectType());
    ASSERT_EQ(side.receive(kFilter, filter), Result_Success);
    EXPECT_TRUE(element.isCorrectType());
    EXPECT_EQ(read8(element, 51), 90);
    EXPECT_EQ(read8(element, 52), 60);
    EXPECT_EQ(read8(element, 53), 30);
    EXPECT_EQ(read8(element, 54), 10);
    EXPECT_EQ(read8(element, 109), 100);
    EXPECT_EQ(read8(element, 110), 20);
    EXPECT_EQ(side.request(kOscillator), osc);
    EXPECT_EQ(side.request(kFilter), filter);
}

TEST(VoiceBlocks, EveryBlockRoundTripsIntoASecondEngine)
{
    const struct {
        const char* what;
        std::uint8_t type;
        const Block* first;
        const Block* last;
    } voices[] = {
        {"normal", CMA::VoiceParameterModel::VoiceType_Normal, std::begin(kNormalBlocks), std::end(kNormalBlocks)},
        {"drum", CMA::VoiceParameterModel::VoiceType_Drum, std::begin(kDrumBlocks), std::end(kDrumBlocks)},
    };
    for (const auto& v : voices) {
        for (unsigned seed : {1U, 2U}) {
            Side first(v.type, 3);
            Side second(v.type, 3);
            randomizeVoice(first, seed);
            for (const Block* b = v.first; b != v.last; ++b) {
                const Bytes sent = first.request(*b);
                EXPECT_TRUE(dataBytesOnly(sent)) << v.what << " " << b->what;
                EXPECT_EQ(second.receive(*b, sent), Result_Success) << v.what << " " << b->what;
                EXPECT_EQ(second.request(*b), sent) << v.what << " " << b->what << ": " << hex(sent);
            }
        }
    }
}

// A screen image source of size bytes counting up.
struct CountingSource : ScreenImageSource {
    explicit CountingSource(std::size_t size_)
        : size(size_)
    {
    }
    std::uint32_t getScreenImage(std::vector<unsigned char>& image) override
    {
        image.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            image[i] = static_cast<unsigned char>(i % 0x80);
        return result;
    }
    std::size_t size;
    std::uint32_t result = Result_Success;
};

struct ScreenCap : ::testing::Test {
    BulkExecuterScreenCap& executer()
    {
        auto& e = dynamic_cast<BulkExecuterScreenCap&>(*side.creator.getExecuter(61));
        e.setBlockInfo(Address(0x51, 0x00, 0x00), 116, 0);
        return e;
    }
    Side side;
    BulkMessageList messages;
};

TEST_F(ScreenCap, DefaultSourceAnswersTheStartMessageAlone)
{
    side.settings.setDevice(3);
    EXPECT_EQ(executer().getBulkDumpMessage(messages), Result_Success);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(hex(messages[0]), hex(Bytes{0xF0, 0x43, 0x03, 0x7F, 0x1C, 0x00, 0x0B, 0x00, 0x51, 0x00,
                                          0x00, 0x00, 0x00, 0x01, 0x20, 0x00, 0x40, 0x00, 0x4E, 0xF7}));
}

TEST_F(ScreenCap, AnImageGoesOutInNumberedChunks)
{
    CountingSource source(2500);
    executer().setScreenImageSource(&source);
    EXPECT_EQ(executer().getBulkDumpMessage(messages), Result_Success);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], BulkTest::dump(0, {0x51, 0x00, 0x00}, {0x00, 0x03, 0x01, 0x20, 0x00, 0x40, 0x00}));
    const std::size_t sizes[] = {1024, 1024, 452};
    for (std::size_t i = 0; i < 3; ++i) {
        Bytes data = {0x00, static_cast<unsigned char>(i)};
        for (std::size_t b = 0; b < sizes[i]; ++b)
            data.push_back(static_cast<unsigned char>((i * 1024 + b) % 0x80));
        EXPECT_EQ(messages[i + 1], BulkTest::dump(0, {0x51, 0x00, 0x01}, data)) << "chunk " << i;
    }
    EXPECT_EQ(executer().getAddress().getLo(), 0x00);
}

TEST_F(ScreenCap, NothingIsBuiltWithoutADeviceOrAnImage)
{
    CountingSource source(100);
    executer().setScreenImageSource(&source);
    side.settings.setDevice(CMA::DeviceNumber_Off);
    EXPECT_TRUE(isFailure(executer().getBulkDumpMessage(messages)));
    EXPECT_TRUE(messages.empty());
    side.settings.setDevice(0);
    source.result = Result_Error;
    EXPECT_EQ(executer().getBulkDumpMessage(messages), Result_Error);
    EXPECT_TRUE(messages.empty());
    const struct {
        const char* what;
        std::size_t size;
        unsigned char poke;
    } unsendable[] = {{"larger than the block", 10241, 0x00}, {"a byte above 7F", 100, 0x80}};
    for (const auto& u : unsendable) {
        struct Poked : CountingSource {
            using CountingSource::CountingSource;
            unsigned char poke = 0;
            std::uint32_t getScreenImage(std::vector<unsigned char>& image) override
            {
                CountingSource::getScreenImage(image);
                image[0] = poke;
                return Result_Success;
            }
        } poked(u.size);
        poked.poke = u.poke;
        executer().setScreenImageSource(&poked);
        EXPECT_EQ(executer().getBulkDumpMessage(messages), Result_Error) << u.what;
        EXPECT_TRUE(messages.empty()) << u.what;
    }
    executer().setScreenImageSource(nullptr);
    EXPECT_EQ(executer().getBulkDumpMessage(messages), Result_Success);
    EXPECT_EQ(messages.size(), 1u);
    // A received screen capture block is refused.
    Bytes block(10240, 0);
    EXPECT_EQ(executer().setBulkDumpMessage(block.data(), 10240), Result_Error);
}

} // namespace
