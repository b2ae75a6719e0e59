#pragma once

// Small parameter models for the tests: an updater that writes down what it
// hears, a seven-row 8-bit table (with names, a row starting at 1 and a
// bipolar row), a description whose first row selects a type, and a tree holding
// one block of each kind.

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeavesLimit.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace ParamTest {

// Writes "value@index;" (index in hex) for each update, "initialize;" for
// the initialise event, and counts itself out when deleted.
template <class T> class Recorder : public ModelSrv::ModelUpdater<T> {
public:
    explicit Recorder(std::string* log = nullptr, int* deleted = nullptr)
        : shared(log)
        , deleted(deleted)
    {
    }
    ~Recorder() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    void update(ModelSrv::ModelPart*, const char* value, std::uint16_t index) override
    {
        write(std::string(value) + "@" + hex(index) + ";");
    }
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        if constexpr (std::is_arithmetic_v<T>)
            write(std::to_string(value) + "@" + hex(index) + ";");
    }
    void initialize(ModelSrv::ModelPart*) override { write("initialize;"); }

    std::string log;

private:
    static std::string hex(std::uint16_t index)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        do {
            text.insert(text.begin(), digits[index & 0xF]);
            index = static_cast<std::uint16_t>(index >> 4);
        } while (index != 0);
        return text;
    }
    void write(const std::string& text)
    {
        log += text;
        if (shared != nullptr)
            *shared += text;
    }
    std::string* shared;
    int* deleted;
};

inline constexpr const char* switchNames[] = {"off", "on"};
// Indexed by value: entry 0 is never used, the row starts at 1.
inline constexpr const char* startNames[] = {"unused", "one", "two", "three"};

inline constexpr CMA::ParamSpec<std::uint8_t> testRows[] = {
    {"Level", 128, 127, 0, 0, 100, nullptr}, {"Pan", 128, 127, 0, 64, 64, nullptr},
    {"Switch", 2, 1, 0, 0, 1, switchNames},  {"Start", 3, 3, 1, 1, 1, startNames},
    {"Depth", 128, 127, 0, 0, 0, nullptr},   {"Offset", 128, 127, 0, 64, 64, nullptr},
    {"Count", 16, 16, 1, 1, 8, nullptr},
};
static_assert(std::size(testRows) == 7);
using TestSpec = CMA::ParamSpecInterface<std::uint8_t, testRows, 7>;

// Row 0 selects a type; whenever it changes, rows 1 on go back to their
// defaults.
class TypedSpec : public TestSpec {
public:
    bool isTypeParameter(std::uint16_t index) override { return index == 0; }
    bool applyTypeChange(const std::uint8_t& value, std::uint16_t, Array*) override
    {
        changes += std::to_string(value) + ";";
        return true;
    }
    std::uint16_t getFirstTypedParameter() override { return 1; }
    std::string changes;
};

inline constexpr ModelSrv::limit_t<std::uint8_t> pairLimits[] = {{0, 1, 0}, {2, 5, 3}};

class TestTree : public CMA::CustomModelRoot {
public:
    explicit TestTree(EvtSrv::EventPortManager* manager = nullptr)
        : CMA::CustomModelRoot(manager)
    {
    }

    TestSpec spec;
    TypedSpec typedSpec;
    ModelSrv::ModelNode node{this, "node"};
    CMA::ModelParams<std::uint8_t> param8{&node, "param8", &spec};
    CMA::ModelParams<std::uint8_t> typed{&node, "typed", &typedSpec};
    CMA::ModelLeafStr<21> name{&node, "name"};
    ModelSrv::ModelLeaf<std::uint8_t> counter{&node, "counter"};
    ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1> limited{&node, "limited", ModelSrv::ModelLimitPolicy_Limit};
    ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1> cut{&node, "cut", ModelSrv::ModelLimitPolicy_Cut};
    ModelSrv::ModelLeavesLimit<std::uint8_t, 2, &pairLimits> pairLimited{&node, "pairLimited",
                                                                         ModelSrv::ModelLimitPolicy_Limit};
    ModelSrv::ModelLeavesLimit<std::uint8_t, 2, &pairLimits> pairCut{&node, "pairCut", ModelSrv::ModelLimitPolicy_Cut};
};

} // namespace ParamTest
