#pragma once

// The parameter engine as the editor core builds it, for tests: a port
// manager with only the direct carrier and quick failing connects, the
// editor core's model sizes, a capturing send bridge (owned here) and one
// Assistant; given capacities, also a content server on the manager, built
// before the Assistant so that its contents work connects to it.
//
//   CMA::Testing::Engine engine;                       // in Main, no server
//   CMA::Testing::Engine engine(ContentTest::SmallCapacities);
//   engine.enterState(StmcSrv::StateTyp_GeneralVoice); // no transition work
//   engine.enterMaster();                              // master mode too
//   CMA::Testing::EngineIn engine(state);              // sending, nothing captured

#include "content/Data.h"
#include "content/File.h"
#include "content/Server.h"
#include "eventports/EventPortManager.h"
#include "modeltree/StateTypes.h"
#include "parammodel/CoreModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/Bytes.h"
#include "tests/support/CapturingSendBridge.h"
#include "tests/support/ContentServerFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CMA::Testing {

// Only the direct carrier: every port lives in this process and thread.
inline constexpr std::uint32_t DirectCarrierOnly =
    EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

// The model sizes the editor core passes.
inline constexpr CoreModelSpec EditorCoreModelSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

struct Engine {
    // Dropped: the bridge says, as the editor core's does, that tone-
    // generator commands lead nowhere, so the engine builds none.
    enum class TgCommands { Carried, Dropped };

    Engine()
        : Engine(TgCommands::Carried)
    {
    }
    explicit Engine(TgCommands tg)
        : bridge(tg == TgCommands::Carried)
        , assistant(&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false)
    {
        watchBuffers();
    }
    // With a content server of these capacities, its tables below root in
    // the file table (root + "/preset/contents/" holds its catalogues).
    explicit Engine(const ContSrv::Interface::Capacities& capacities,
                    const std::string& root = ContentTest::uniqueRoot("engine"))
        : Engine(capacities, TgCommands::Carried, root)
    {
    }
    Engine(const ContSrv::Interface::Capacities& capacities, TgCommands tg,
           const std::string& root = ContentTest::uniqueRoot("engine"))
        : contentRoot(root)
        , contentServer(std::make_unique<ContSrv::Server>(&manager, capacities, contentRoot + "/preset",
                                                          contentRoot + "/user", true))
        , bridge(tg == TgCommands::Carried)
        , assistant(&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false)
    {
        watchBuffers();
    }

    void watchBuffers()
    {
        bridge.watchTgBuffer(assistant.getTgiBuffer());
        bridge.watchTgBuffer(assistant.getVoiceTgiBuffer());
        bridge.watchTgBuffer(assistant.getWaveformTgiBuffer());
    }

    // Stores the general state as a mode change does, without its
    // transition work.
    void enterState(std::uint32_t state) { assistant.getGeneralStateTool()->setGeneralState(state); }
    // Master mode on or off beside the general state, likewise without
    // transition work.
    void enterMaster(bool on = true)
    {
        assistant.getGeneralStateTool()->setMasterState(on ? StmcSrv::StateTyp_MasterOn
                                                           : StmcSrv::StateTyp_GeneralMain);
    }
    // Device number 0: parameter changes go out with device byte 10.
    void useDeviceZero()
    {
        const std::uint8_t device = 0;
        assistant.getSystemModel()->system.param8.writeValue(&device, SystemParameterModel::Param_DeviceNumber, false);
    }
    // The system-exclusive messages captured so far, in order.
    std::vector<TestSupport::Bytes> sent() const
    {
        std::vector<TestSupport::Bytes> out;
        for (const auto& m : bridge.commonMessages)
            out.push_back(m.bytes);
        return out;
    }
    // The stored bytes of a content; empty when it has none (or there is no
    // content server).
    std::vector<unsigned char> storedContent(std::uint32_t type, std::uint32_t number)
    {
        JobTools& tools = *assistant.getJobTools();
        std::vector<unsigned char> bytes;
        ContSrv::DataFile* file = tools.openContentDataFile(type, number, ContSrv::OpenMode_Read);
        if (ContSrv::Data* data = tools.catchContentData(file)) {
            bytes.assign(data->getData(), data->getData() + data->getSize());
            tools.releaseContentData(file, data);
        }
        tools.closeContentDataFile(file);
        return bytes;
    }
    // Forgets the captured messages and tone-generator commands.
    void clear()
    {
        bridge.commonMessages.clear();
        bridge.channelMessages.clear();
        bridge.tgCommands.clear();
    }

    ContentTest::PortSettings settings; // before the manager reads them
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    std::string contentRoot;
    std::unique_ptr<ContSrv::Server> contentServer; // null: connects fail at once
    CapturingSendBridge bridge;
    Assistant assistant;
};

// The engine in state with device number 0, nothing captured yet.
struct EngineIn : Engine {
    explicit EngineIn(std::uint32_t state = StmcSrv::StateTyp_GeneralMulti)
    {
        enterState(state);
        useDeviceZero();
        clear();
    }
};

} // namespace CMA::Testing
