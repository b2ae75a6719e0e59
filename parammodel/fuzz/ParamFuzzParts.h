#pragma once

// Parameter blocks for the model fuzzers: the same fuzz targets as the
// model tree's, built with TIRN_FUZZ_EXTRA_PARTS naming this header, so
// that images and events also reach blocks with clamping tables, value
// names, a type-selecting row, the update gates, limited arrays and
// effect blocks.

#include "modeltree/ModelLeavesLimit.h"
#include "modeltree/ModelNode.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/messaging/messages/EffectParameterSpecTableInterface.h"

#include <cstdint>
#include <iterator>

namespace FuzzSupport {

inline constexpr const char* fuzzSwitchNames[] = {"off", "on"};
inline constexpr const char* fuzzStartNames[] = {"-", "one", "two", "three"};

inline constexpr CMA::ParamSpec<std::uint8_t> fuzzRows8[] = {
    {"Type", 5, 4, 0, 0, 0, nullptr},
    {"Level", 128, 127, 0, 0, 100, nullptr},
    {"Switch", 2, 1, 0, 0, 1, fuzzSwitchNames},
    {"Start", 3, 3, 1, 1, 1, fuzzStartNames},
};
static_assert(std::size(fuzzRows8) == 4);
inline constexpr CMA::ParamSpec<std::uint16_t> fuzzRows16[] = {
    {"Time", 16383, 16383, 1, 1, 100, nullptr},
    {"Tune", 2049, 2048, 0, 1024, 1024, nullptr},
};
static_assert(std::size(fuzzRows16) == 2);
inline constexpr CMA::ParamSpec<std::uint32_t> fuzzRows32[] = {
    {"Start", 0x7FFFFFFF, 0x7FFFFFFE, 0, 0, 0, nullptr},
    {"End", 1001, 1000, 0, 0, 1000, nullptr},
};
static_assert(std::size(fuzzRows32) == 2);
inline constexpr ModelSrv::limit_t<std::uint8_t> fuzzLimits[] = {{0, 1, 0}, {2, 5, 3}};

// Row 0 selects a type: a new type resets the other rows.
class FuzzTypedSpec : public CMA::ParamSpecInterface<std::uint8_t, fuzzRows8, 4> {
public:
    bool isTypeParameter(std::uint16_t index) override { return index == 0; }
    bool applyTypeChange(const std::uint8_t&, std::uint16_t, Array*) override { return true; }
    std::uint16_t getFirstTypedParameter() override { return 1; }
};

class ExtraParts : public ModelSrv::ModelNode {
public:
    ExtraParts(ModelSrv::ModelPart* parent, const char* name)
        : ModelSrv::ModelNode(parent, name)
    {
        dropped.enableUpdate(false);
        forwarded.setForwardOnly(true);
    }

    FuzzTypedSpec spec8;
    CMA::ParamSpecInterface<std::uint16_t, fuzzRows16, 2> spec16;
    CMA::ParamSpecInterface<std::uint32_t, fuzzRows32, 2> spec32;
    CMA::ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    CMA::ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    CMA::ModelParams<std::uint32_t> param32{this, "param32", &spec32};
    CMA::ModelParams<std::uint8_t> dropped{this, "dropped", &spec8};
    CMA::ModelParams<std::uint8_t> forwarded{this, "forwarded", &spec8};
    CMA::ModelLeafStr<21> name{this, "name"};
    // An effect block: header writes select types, categories and presets.
    CMA::ChorusParameterSpec chorusSpec;
    CMA::ModelParams<std::uint16_t> chorus{this, "chorus", &chorusSpec};
    CMA::MasterEffectParameterSpec masterSpec;
    CMA::ModelParams<std::uint16_t> master{this, "master", &masterSpec};
    ModelSrv::ModelLeavesLimit<std::uint8_t, 2, &fuzzLimits> limited{this, "limited", ModelSrv::ModelLimitPolicy_Cut};
};

} // namespace FuzzSupport
