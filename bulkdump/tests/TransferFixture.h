#pragma once

// The bulk dump assistant behind the editor-core stand-in, on the engine
// with a content server: requests answered into the recording bridge, and
// those answers sent back, as they are or under another header.

#include "bulkdump/Utility.h"
#include "bulkdump/tests/BulkFrames.h"
#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "tests/support/BulkDumpStandIn.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace BulkTest {

using Messages = std::vector<TestSupport::Bytes>;

// The address bytes (AH AM AL) of a bulk dump block.
inline TestSupport::Bytes addressOf(const TestSupport::Bytes& message)
{
    return message.size() < 13 ? TestSupport::Bytes{} : TestSupport::Bytes(message.begin() + 8, message.begin() + 11);
}

// The data bytes of a bulk dump block.
inline TestSupport::Bytes dataOf(const TestSupport::Bytes& message)
{
    return message.size() < 13 ? TestSupport::Bytes{} : TestSupport::Bytes(message.begin() + 11, message.end() - 2);
}

// A block with another address and the same data.
inline TestSupport::Bytes readdressed(const TestSupport::Bytes& message, const TestSupport::Bytes& address)
{
    return dump(0, address, dataOf(message));
}

// A transfer with its header and footer moved to another target (AM AL).
inline Messages retargeted(Messages transfer, std::uint8_t mid, std::uint8_t low)
{
    if (transfer.size() >= 2) {
        transfer.front() = dump(0, {0x0E, mid, low});
        transfer.back() = dump(0, {0x0F, mid, low});
    }
    return transfer;
}

// One engine with its content server and the bulk dump assistant behind
// the editor-core stand-in, in multi state with device number 0 and the
// bulk receive switch on.
struct Side {
    Side()
        : Side(ContentTest::SmallCapacities)
    {
    }
    // With a content server of these capacities.
    explicit Side(const ContSrv::Interface::Capacities& capacities,
                  CMA::Testing::Engine::TgCommands tg = CMA::Testing::Engine::TgCommands::Carried)
        : engine(capacities, tg)
    {
        // The models as the editor starts them: every value in its range.
        CMA::Assistant& a = engine.assistant;
        a.getMultiModel()->initialize(false);
        a.getArpeggioModel()->initialize(false, false, true);
        a.getMasterModel()->initialize(false);
        a.getRemoteModel()->initialize(false);
        for (std::uint16_t part = 0; part < 16; ++part)
            a.getVoiceModel(part)->initialize(0, false);
        enter(StmcSrv::StateTyp_GeneralMulti);
        setSystem(BDA::Utility::Param_DeviceNumber, 0);
        setSystem(BDA::Utility::Param_BulkReceiveSwitch, 1);
    }

    void enter(std::uint32_t state, bool master = false)
    {
        engine.enterState(state);
        engine.assistant.getGeneralStateTool()->setMasterState(master ? StmcSrv::StateTyp_MasterOn
                                                                      : StmcSrv::StateTyp_MasterOff);
    }
    void setSystem(std::uint16_t index, std::uint8_t value)
    {
        engine.assistant.getSystemModel()->system.param8.writeValue(&value, index, false);
    }
    // The editor's answer to its own request, as the instrument would get it.
    Messages ask(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
    {
        core.bridge->sent.clear();
        core.request(hi, mid, lo);
        Messages answer = core.bridge->messages();
        core.bridge->sent.clear();
        return answer;
    }
    // Each message as the instrument sends it; the classification of each.
    std::vector<BDA::BulkMsgType> send(const Messages& messages)
    {
        std::vector<BDA::BulkMsgType> types;
        for (const TestSupport::Bytes& m : messages)
            types.push_back(core.receive(m));
        return types;
    }
    // Straight into the assistant, whatever its classification.
    BDA::BulkMsgType receive(const TestSupport::Bytes& message, BDA::DevicePortNum port = BDA::DevicePort_Editor)
    {
        std::lock_guard<std::recursive_mutex> hold(core.lock);
        return core.assistant.receiveBulkDump(message.data(), static_cast<std::uint32_t>(message.size()), port);
    }
    std::vector<unsigned char> stored(std::uint32_t type, std::uint32_t number)
    {
        return engine.storedContent(type, number);
    }

    CMA::Testing::Engine engine;
    BDA::Testing::EditorCoreStandIn core{&engine.manager, engine.assistant};
};

} // namespace BulkTest
