/*
 * Checks a started RemoteParameterModel with 12 controllers: its defaults, where a block write
 * ends up, and the transfer of its contents to a second model. Each test gets a fresh model from
 * the fixture, already started and initialised, so the defaults are the common starting point.
 * Strings are read through text() and blocks through values(), while a Recorder added to a block
 * shows what that block passes on.
 */
#include "parammodel/RemoteParameterModel.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/tests/BlockValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::values;

// Appends each typed update as value@index, both in decimal, so one string compare covers values,
// order and repeats.
class Recorder : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index) override
    {
        log += std::to_string(value) + "@" + std::to_string(index) + ";";
    }
    std::string log;
};

template <std::uint32_t N> std::string text(ModelLeafStr<N>& leaf, ModelSrv::ModelRoot& root)
{
    // Zero-filled, so the result is an empty string if the read writes nothing.
    char buffer[N] = {};
    leaf.getFromServer(buffer, ModelPartIndex_All, &root, false);
    return buffer;
}

class Remote : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp before initialize, and the test body is then not run.
        ASSERT_EQ(model.start(true), ModelRes_Success);
        model.initialize(false);
    }

    RemoteParameterModel model{nullptr, RemoteModelSpec{12}};
};

} // namespace

TEST_F(Remote, InitialiseWritesEveryDefault)
{
    EXPECT_EQ(model.getControllerSum(), 12);
    EXPECT_EQ(text(model.common.templateName, model), "init template");
    EXPECT_EQ(text(model.common.vstiName, model), "");
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0}));
    for (std::uint16_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(model.controllers[i].parameterName, model), "init");
        EXPECT_EQ(text(model.controllers[i].parameterId, model), "200000000");
        EXPECT_EQ(values(model.controllers[i].param8), (std::vector<std::uint8_t>{0, 0}));
    }
    EXPECT_EQ(model.common.spec8.getValueNameOf(0, 255, 0, 1), "CC");
    EXPECT_EQ(model.common.spec8.getValueNameOf(1, 255, 0, 1), "reverse");
}

TEST_F(Remote, ReflectPassesBlocksToTheirUpdaterWithoutStoring)
{
    auto* heard = new Recorder;
    model.controllers[3].param8.addUpdater(heard, false, ModelPartIndex_All);
    // With reflect on, the write succeeds and reaches the updater, yet the stored pair stays 0, 0
    // although updates are enabled too.
    model.enableReflect(true);
    model.enableUpdate(true);
    const std::uint8_t image[2] = {64, 1};
    EXPECT_EQ(model.controllers[3].param8.writeValue(image, ModelPartIndex_All, false), ModelRes_Success);
    EXPECT_EQ(heard->log, "64@0;1@1;");
    EXPECT_EQ(values(model.controllers[3].param8), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(model.common.param8.isForwardOnly());

    model.enableReflect(false);
    model.enableUpdate(false);
    model.controllers[3].param8.writeValue(image, ModelPartIndex_All, false);
    model.common.param8.writeValue(image, ModelPartIndex_All, false);
    EXPECT_EQ(values(model.controllers[3].param8), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(values(model.common.param8), (std::vector<std::uint8_t>{0, 0}));
    // The texts keep their own switch.
    model.controllers[3].parameterName.setString("Cutoff", false);
    EXPECT_EQ(text(model.controllers[3].parameterName, model), "Cutoff");

    // Updates on with reflect off stores the same image, so the zeros above came from the switches
    // and not from the values 64 and 1.
    model.enableUpdate(true);
    model.controllers[3].param8.writeValue(image, ModelPartIndex_All, false);
    EXPECT_EQ(values(model.controllers[3].param8), (std::vector<std::uint8_t>{64, 1}));
}

TEST_F(Remote, NodeImageReadsBackTheSame)
{
    // Differs from the default "200000000" and sits in the last controller, so the final check
    // reaches the far end of the array.
    model.controllers[11].parameterId.setString("123456789", false);
    RemoteParameterModel other(nullptr, RemoteModelSpec{12});
    EXPECT_TRUE(ParamTest::imageReadsBack(model, other));
    EXPECT_EQ(text(other.controllers[11].parameterId, other), "123456789");
}
