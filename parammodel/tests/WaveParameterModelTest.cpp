/*
 * Checks that a wave parameter model builds its tree of parts, elements and keybanks from the
 * three counts in its spec, and that calls on the model reach the leaves. Each test builds its own
 * model and needs start(true) to succeed before it touches the tree.
 */
#include "parammodel/WaveParameterModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

TEST(WaveModel, TreeCountsAndCurrentLeaves)
{
    WaveParameterModel model(nullptr, WaveformModelSpec{1, 1, 1});
    ASSERT_EQ(model.start(true), ModelRes_Success);
    EXPECT_EQ(model.parts.getElementCount(), 1);
    EXPECT_EQ(model.parts[0].elements.getElementCount(), 1);
    EXPECT_EQ(model.parts[0].elements[0].keybanks.getElementCount(), 1);
    EXPECT_EQ(model.getElementSum(), 1);
    // This reference is used again after initialize(), so the test relies on that call leaving the
    // keybank in place.
    auto& keybank = model.parts[0].elements[0].keybanks[0];
    EXPECT_EQ(keybank.param32.getMemorySize(ModelPartIndex_All), 36u);

    std::vector<unsigned char> before(model.getMemorySize(ModelPartIndex_All));
    model.serialize(before.data(), ModelPartIndex_All);
    model.initialize();
    std::vector<unsigned char> after(before.size());
    model.serialize(after.data(), ModelPartIndex_All);
    EXPECT_EQ(after, before);

    // Part and element indices are expected to wrap at 8 bits: 300 - 256 = 44 and 257 - 256 = 1.
    // The keybank index is wider and keeps 300.
    model.setCurrentPart(300);
    model.setCurrentElement(257);
    model.setCurrentKeybank(300);
    EXPECT_EQ(model.getCurrentPart(), 44);
    EXPECT_EQ(model.getCurrentElement(), 1);
    EXPECT_EQ(model.getCurrentKeybank(), 300);

    const std::uint32_t length = 0xFFFFFFF0u;
    EXPECT_EQ(keybank.param32.writeValue(&length, 4, false), ModelRes_Success);
    std::uint32_t stored = 0;
    keybank.param32.readValue(&stored, 4, false);
    EXPECT_EQ(stored, length);
}

TEST(WaveModel, SwitchesReachEveryKeybankOfEveryElement)
{
    WaveParameterModel model(nullptr, WaveformModelSpec{2, 3, 4});
    ASSERT_EQ(model.start(true), ModelRes_Success);
    ASSERT_EQ(model.parts[1].elements[2].keybanks.getElementCount(), 4);
    model.enableUpdate(false);
    model.enableReflect(true);
    for (std::uint16_t p = 0; p < 2; ++p)
        for (std::uint16_t e = 0; e < 3; ++e) {
            auto& element = model.parts[p].elements[e];
            EXPECT_FALSE(element.common.param16.isUpdateEnabled());
            EXPECT_TRUE(element.common.param16.isForwardOnly());
            for (std::uint16_t k = 0; k < 4; ++k) {
                auto& keybank = element.keybanks[k];
                EXPECT_FALSE(keybank.param8.isUpdateEnabled());
                EXPECT_FALSE(keybank.param16.isUpdateEnabled());
                EXPECT_FALSE(keybank.param32.isUpdateEnabled());
                EXPECT_TRUE(keybank.param8.isForwardOnly());
                EXPECT_TRUE(keybank.param16.isForwardOnly());
                EXPECT_TRUE(keybank.param32.isForwardOnly());
            }
        }
    // Indices 1, 2, 3 are the last leaf of the 2 x 3 x 4 tree. With updates off, the 99 must not
    // be stored; starting stored at 1 proves that readValue delivered the 0.
    const std::uint8_t volume = 99;
    model.parts[1].elements[2].keybanks[3].param8.writeValue(&volume, 4, false);
    std::uint8_t stored = 1;
    model.parts[1].elements[2].keybanks[3].param8.readValue(&stored, 4, false);
    EXPECT_EQ(stored, 0);
}
