#pragma once

// A toolbox over a temporary model set that records its updater switches,
// with real send tools on a capturing bridge and state tools of its own.
// The set's models have no updaters of the engine, so a test can attach a
// value log as the first updater of any block and see what the toolbox
// sends there.

#include "modeltree/ModelUpdater.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ModelParams.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace JobTest {

// One switch call: its number (12 to 27 in the set's switch order) and
// value.
using SwitchCall = std::pair<int, bool>;

class RecordingCoreModel : public CMA::TemporaryCoreModel {
public:
    using CMA::TemporaryCoreModel::TemporaryCoreModel;

    void enableRemoteChangeUpdater(bool on) override { calls.emplace_back(12, on); }
    void enableMasterChangeUpdater(bool on) override { calls.emplace_back(13, on); }
    void enableMasterProgramChangeUpdater(bool on) override { calls.emplace_back(14, on); }
    void enablePerformanceChangeUpdater(bool on) override { calls.emplace_back(15, on); }
    void enableMultiChangeUpdater(bool on) override { calls.emplace_back(16, on); }
    void enableDemoChangeUpdater(bool on) override { calls.emplace_back(17, on); }
    void enableProgramChangeUpdater(bool on) override { calls.emplace_back(18, on); }
    void enableWaveformChangeUpdater(bool on) override { calls.emplace_back(19, on); }
    void enableVoiceTypeChangeUpdater(bool on) override
    {
        calls.emplace_back(20, on);
        CMA::TemporaryCoreModel::enableVoiceTypeChangeUpdater(on);
    }
    void enableMetronomeChangeUpdater(bool on) override { calls.emplace_back(21, on); }
    void enableMultiCommonCorrectUpdater(bool on) override { calls.emplace_back(22, on); }
    void enableMultiPartCorrectUpdater(bool on) override { calls.emplace_back(23, on); }
    void enableVoiceCommonCorrectUpdater(bool on) override { calls.emplace_back(24, on); }
    void enableVoiceElementCorrectUpdater(bool on) override { calls.emplace_back(25, on); }
    void enableMasterCorrectUpdater(bool on) override { calls.emplace_back(26, on); }
    void enableCurrentNumberCorrectUpdater(bool on) override { calls.emplace_back(27, on); }

    std::vector<SwitchCall> calls;
};

// (index, value) of every value an 8-bit block hands its updaters.
using ValueLog = std::vector<std::pair<std::uint16_t, int>>;

class LogUpdater : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    explicit LogUpdater(ValueLog* log)
        : log(log)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index) override
    {
        log->emplace_back(index, value);
    }
    using ModelSrv::ModelUpdater<std::uint8_t>::update;

private:
    ValueLog* log;
};

inline std::uint8_t read8(CMA::ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

inline void write8(CMA::ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

// Attaches a log as the block's next updater (the first on a set's block).
inline void logUpdates(CMA::ModelParams<std::uint8_t>& block, ValueLog& log)
{
    block.addUpdater(new LogUpdater(&log), false, ModelSrv::ModelPartIndex_All);
}

struct ToolBench {
    ToolBench()
    {
        set.getSystemModel()->initialize(false);
        set.getMultiModel()->initialize(false);
        set.getAdditionalModel()->initialize(false);
        for (std::uint16_t part = 0; part < 16; ++part)
            set.getVoiceModel(part)->initialize(0, false);
        set.calls.clear();
    }

    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{CMA::Testing::DirectCarrierOnly};
    RecordingCoreModel set{&manager, CMA::Testing::EditorCoreModelSpec};
    CMA::Testing::CapturingSendBridge bridge;
    CMA::GeneralStateManagementTool general;
    CMA::ActionStateManagementTool action;
    CMA::GroupIdManagementTool groups;
    CMA::RecevedMidiCtrlManagementTool received{16};
    CMA::DeviceIdManagementTool device{set.getSystemModel()};
    CMA::SendMessageTools send{&bridge, &action, &received, &device};
    CMA::JobTools tools{&set, &send, &general, &action, &groups, &received, nullptr, &manager};
};

} // namespace JobTest
