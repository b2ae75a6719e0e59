#include "parammodel/messaging/assistant/ClientInterface.h"

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using CMA::ClientInterface;
using CMA::ModelInterface;
namespace JOB = CMA::JOB;

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

// Quick connects, and only the direct carrier.
class DirectSettings : public PortTest::QuickSettings {
public:
    DirectSettings()
    {
        set("EVTSRV_STOP_THREAD", "1");
        set("EVTSRV_STOP_CGCP", "1");
    }
};

struct Delivery {
    std::uint32_t type;
    std::vector<unsigned char> payload;
    bool waited;
    std::uint32_t behave;
};

// Stands in for the engine's port: records every event and answers a job
// result (and, for the information events, the counts it is given).
class FakeEngine : public EvtSrv::EventPort {
public:
    explicit FakeEngine(EvtSrv::EventPortManager* manager)
        : EvtSrv::EventPort(manager)
    {
        makePublic("Port_CoreModelandAssistant", nullptr);
    }

    std::uint32_t receive(const char* sender, std::uint32_t type, EvtSrv::MemoryHolder* request,
                          EvtSrv::MemoryHolder* reply, std::uint32_t behave) override
    {
        lastBehave = behave;
        return EventPort::receive(sender, type, request, reply, behave);
    }

    std::uint32_t receiveMain(const char*, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override
    {
        Delivery d{type, {}, reply != nullptr, lastBehave};
        if (request != nullptr)
            d.payload.assign(request->getPointer(), request->getPointer() + request->getSize());
        deliveries.push_back(d);
        if (!takes)
            return EvtSrv::EvtRes_DoNothing;
        if (reply != nullptr) {
            EvtSrv::writeULong(*reply, jobResult);
            for (std::uint32_t cell : extraCells[type])
                EvtSrv::writeULong(*reply, cell);
        }
        return EvtSrv::EvtRes_Success;
    }

    bool takes = true;
    std::uint32_t jobResult = JOB::Result_EditCompareModeError; // any code the client cannot make itself
    std::map<std::uint32_t, std::vector<std::uint32_t>> extraCells;
    std::vector<Delivery> deliveries;
    std::uint32_t lastBehave = 0;
};

// Cells of a request as they lie in the buffer: each value little-endian
// at the start of its own 4-byte cell.
std::vector<unsigned char> cells(std::initializer_list<std::pair<int, std::uint32_t>> values)
{
    std::vector<unsigned char> out;
    for (auto [width, value] : values) {
        for (int i = 0; i < 4; ++i)
            out.push_back(i < width ? static_cast<unsigned char>(value >> (8 * i)) : 0);
    }
    return out;
}
constexpr int B = 1, W = 2, L = 4;

class ClientInterfaceTest : public ::testing::Test {
protected:
    DirectSettings settings;
    EvtSrv::EventPortManager manager{DirectOnly};
};

struct RequestCase {
    const char* name;
    std::function<std::uint32_t(ModelInterface&)> call;
    std::uint32_t event;
    bool waits;
    std::vector<unsigned char> payload;
};

TEST_F(ClientInterfaceTest, RequestsCarryTheirEventSubOperationAndCells)
{
    FakeEngine engine(&manager);
    ModelInterface client(&manager, nullptr);
    std::uint8_t current = 9;
    const RequestCase table[] = {
        {"storeVoice", [](auto& c) { return c.storeVoice(0x3F, 0x05, 7, true); }, 0x16, false,
         cells({{B, 1}, {B, 0x3F}, {B, 5}, {B, 7}, {B, 1}})},
        {"storeVoice bank 15", [](auto& c) { return c.storeVoice(15, 3, false); }, 0x16, false,
         cells({{B, 1}, {B, 0x7F}, {B, 0}, {B, 3}, {B, 0}})},
        {"jobVoiceRecall", [](auto& c) { return c.jobVoiceRecall(); }, 0x82, true, cells({{B, 2}})},
        {"jobVoiceInitNormal", [](auto& c) { return c.jobVoiceInitNormal(); }, 0x80, true,
         cells({{B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 0xFF}})},
        {"jobVoiceInitNormal flags",
         [](auto& c) { return c.jobVoiceInitNormal(true, false, true, false, false, false, false, false, false, true); },
         0x80, true, cells({{B, 1}, {B, 0}, {B, 1}, {B, 0}, {B, 0x81}})},
        {"jobVoiceInitDrum", [](auto& c) { return c.jobVoiceInitDrum(); }, 0x81, true,
         cells({{B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 0xFF}})},
        {"jobVoiceInitDrum flags", [](auto& c) { return c.jobVoiceInitDrum(false, true, false, 0x42); }, 0x81, true,
         cells({{B, 1}, {B, 0}, {B, 0}, {B, 1}, {B, 0}, {B, 0x42}})},
        {"beginComparisonOfVoice", [](auto& c) { return c.beginComparisonOfVoice(0x1234); }, 0x3A, true,
         cells({{B, 3}, {W, 0x1234}})},
        {"endComparisonOfVoice", [](auto& c) { return c.endComparisonOfVoice(5); }, 0x3A, true,
         cells({{B, 2}, {W, 5}})},
        {"reflectVoiceForComparison", [](auto& c) { return c.reflectVoiceForComparison(1, 2, 3, 0x0405); }, 0x3A,
         true, cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}, {W, 0x0405}, {B, 1}})},
        {"beginCategorySearch", [](auto& c) { return c.beginCategorySearch(true); }, 0x3C, true,
         cells({{B, 3}, {W, 0}, {B, 1}})},
        {"endCategorySearch", [](auto& c) { return c.endCategorySearch(false, true); }, 0x3C, true,
         cells({{B, 2}, {W, 0}, {B, 0}, {B, 1}})},
        {"storeMix", [](auto& c) { return c.storeMix(9, true); }, 0x14, true,
         cells({{B, 1}, {B, 9}, {B, 1}, {B, 1}, {B, 2}})},
        {"storeMixVoice", [](auto& c) { return c.storeMixVoice(0x0102, 3, 4, 5, true); }, 0x15, false,
         cells({{B, 1}, {W, 0x0102}, {B, 3}, {B, 4}, {B, 5}, {B, 1}})},
        {"storeMixVoice bank 16", [](auto& c) { return c.storeMixVoice(2, 16, 5, false); }, 0x15, false,
         cells({{B, 1}, {W, 2}, {B, 0x3F}, {B, 0x3C}, {B, 5}, {B, 0}})},
        {"jobMixRecall", [](auto& c) { return c.jobMixRecall(); }, 0x91, false, cells({{B, 2}})},
        {"jobMixBulk", [](auto& c) { return c.jobMixBulk(); }, 0xD1, false, cells({{B, 1}})},
        {"beginComparisonOfMixCopyPart", [](auto& c) { return c.beginComparisonOfMixCopyPart(); }, 0x93, true,
         cells({{B, 3}})},
        {"endComparisonOfMixCopyPart", [](auto& c) { return c.endComparisonOfMixCopyPart(); }, 0x93, true,
         cells({{B, 2}})},
        {"jobMixCopyPart", [](auto& c) { return c.jobMixCopyPart(1, 2, 3, 4); }, 0x93, true,
         cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}, {B, 4}})},
        {"beginComparisonOfMixCopyVoice", [](auto& c) { return c.beginComparisonOfMixCopyVoice(); }, 0x94, true,
         cells({{B, 3}})},
        {"endComparisonOfMixCopyVoice", [](auto& c) { return c.endComparisonOfMixCopyVoice(); }, 0x94, true,
         cells({{B, 2}})},
        {"jobMixCopyVoice", [](auto& c) { return c.jobMixCopyVoice(7, 8, true, false, false, true); }, 0x94, true,
         cells({{B, 1}, {B, 7}, {B, 8}, {B, 1}, {B, 0}, {B, 0}, {B, 1}})},
        {"beginComparisonOfMixCopyPerf", [](auto& c) { return c.beginComparisonOfMixCopyPerf(); }, 0x95, true,
         cells({{B, 3}})},
        {"endComparisonOfMixCopyPerf", [](auto& c) { return c.endComparisonOfMixCopyPerf(); }, 0x95, true,
         cells({{B, 2}})},
        {"jobMixCopyPerf",
         [](auto& c) { return c.jobMixCopyPerf(1, 2, true, false, true, false, true, false, 0xBEEF); }, 0x95, true,
         cells({{B, 1}, {B, 1}, {B, 2}, {B, 1}, {B, 0}, {B, 1}, {B, 0}, {B, 1}, {B, 0}, {W, 0xBEEF}})},
        {"jobMixInit", [](auto& c) { return c.jobMixInit(); }, 0x90, false,
         cells({{B, 1}, {B, 1}, {B, 0}, {B, 1}, {W, 0xFFFF}, {B, 0xFF}})},
        {"jobMixInit only f18",
         [](auto& c) {
             return c.jobMixInit(false, false, false, false, false, false, false, false, false, false, false, false,
                                 false, false, false, false, false, true);
         },
         0x90, false, cells({{B, 1}, {B, 0}, {B, 0}, {B, 0}, {W, 0x0000}, {B, 1}})},
        {"jobMixInit f1 f2 f17",
         [](auto& c) {
             return c.jobMixInit(true, true, false, false, false, false, false, false, false, false, false, false,
                                 false, false, false, false, true, false);
         },
         0x90, false, cells({{B, 1}, {B, 0}, {B, 0}, {B, 1}, {W, 0x8001}, {B, 0}})},
        {"jobMixInit packed", [](auto& c) { return c.jobMixInit(1, 0, 1, 0x00F0, 0x03); }, 0x90, false,
         cells({{B, 1}, {B, 1}, {B, 0}, {B, 1}, {W, 0x00F0}, {B, 3}})},
        {"changeComparisonOfMulti on", [](auto& c) { return c.changeComparisonOfMulti(1, true); }, 0x39, true,
         cells({{B, 3}})},
        {"changeComparisonOfMulti off", [](auto& c) { return c.changeComparisonOfMulti(0, false); }, 0x39, false,
         cells({{B, 2}})},
        {"reflectMultiForComparison", [](auto& c) { return c.reflectMultiForComparison(6); }, 0x39, true,
         cells({{B, 1}, {B, 6}})},
        {"beginCategorySearchOfMixVoice", [](auto& c) { return c.beginCategorySearchOfMixVoice(3, true); }, 0x3F,
         true, cells({{B, 3}, {W, 3}, {B, 1}})},
        {"endCategorySearchOfMixVoice", [](auto& c) { return c.endCategorySearchOfMixVoice(3, true, false); }, 0x3F,
         true, cells({{B, 2}, {W, 3}, {B, 1}, {B, 0}})},
        {"reflectMixVoiceForCategorySearch", [](auto& c) { return c.reflectMixVoiceForCategorySearch(1, 2, 3, 4); },
         0x3F, true, cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}, {W, 4}, {B, 1}})},
        {"storePerf", [](auto& c) { return c.storePerf(0x3F, 0x41, 9, true); }, 0x13, false,
         cells({{B, 1}, {B, 0x3F}, {B, 0x41}, {B, 9}, {B, 1}})},
        {"storePerf bank 3", [](auto& c) { return c.storePerf(3, 9, false); }, 0x13, false,
         cells({{B, 1}, {B, 0x3F}, {B, 0x43}, {B, 9}, {B, 0}})},
        {"jobPerfRecall", [](auto& c) { return c.jobPerfRecall(); }, 0xA1, false, cells({{B, 2}})},
        {"jobPerfBulk", [](auto& c) { return c.jobPerfBulk(); }, 0xD4, false, cells({{B, 1}})},
        {"beginComparisonOfPerfCopyPart", [](auto& c) { return c.beginComparisonOfPerfCopyPart(); }, 0xA2, true,
         cells({{B, 3}})},
        {"endComparisonOfPerfCopyPart", [](auto& c) { return c.endComparisonOfPerfCopyPart(); }, 0xA2, true,
         cells({{B, 2}})},
        {"jobPerfCopyPartCurrent", [](auto& c) { return c.jobPerfCopyPartCurrent(5, 6); }, 0xA2, false,
         cells({{B, 1}, {B, 1}, {B, 0}, {B, 0}, {B, 0}, {B, 5}, {B, 6}})},
        {"jobPerfCopyPartUser", [](auto& c) { return c.jobPerfCopyPartUser(0x3F, 0x42, 1, 2, 3); }, 0xA2, false,
         cells({{B, 1}, {B, 0}, {B, 0x3F}, {B, 0x42}, {B, 1}, {B, 2}, {B, 3}})},
        {"jobPerfCopyPartUser bank 1", [](auto& c) { return c.jobPerfCopyPartUser(1, 1, 2, 3); }, 0xA2, false,
         cells({{B, 1}, {B, 0}, {B, 0x3F}, {B, 0x41}, {B, 1}, {B, 2}, {B, 3}})},
        {"beginComparisonOfPerfCopyVoice", [](auto& c) { return c.beginComparisonOfPerfCopyVoice(); }, 0xA3, true,
         cells({{B, 3}})},
        {"endComparisonOfPerfCopyVoice", [](auto& c) { return c.endComparisonOfPerfCopyVoice(); }, 0xA3, true,
         cells({{B, 2}})},
        {"jobPerfCopyVoice", [](auto& c) { return c.jobPerfCopyVoice(0x3F, 1, 2, true, true, false, false); }, 0xA3,
         false, cells({{B, 1}, {B, 0x3F}, {B, 1}, {B, 2}, {B, 1}, {B, 1}, {B, 0}, {B, 0}})},
        {"jobPerfCopyVoice bank 12", [](auto& c) { return c.jobPerfCopyVoice(12, 2, false, false, false, true); },
         0xA3, false, cells({{B, 1}, {B, 0x3F}, {B, 0x20}, {B, 2}, {B, 0}, {B, 0}, {B, 0}, {B, 1}})},
        {"jobPerfInit", [](auto& c) { return c.jobPerfInit(); }, 0xA0, false,
         cells({{B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 1}})},
        {"jobPerfInit flags", [](auto& c) { return c.jobPerfInit(true, false, false, false, false, true); }, 0xA0,
         false, cells({{B, 1}, {B, 0}, {B, 1}, {B, 0}, {B, 0}, {B, 0}, {B, 0}, {B, 1}})},
        {"changeComparisonOfPerf on", [](auto& c) { return c.changeComparisonOfPerf(1, false); }, 0x3B, false,
         cells({{B, 3}})},
        {"changeComparisonOfPerf off", [](auto& c) { return c.changeComparisonOfPerf(0, true); }, 0x3B, true,
         cells({{B, 2}})},
        {"reflectPerfForComparison", [](auto& c) { return c.reflectPerfForComparison(1, 2, 3); }, 0x3B, true,
         cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}})},
        {"beginCategorySearchOfPerf", [](auto& c) { return c.beginCategorySearchOfPerf(true); }, 0x3D, true,
         cells({{B, 3}, {B, 1}})},
        {"endCategorySearchOfPerf", [](auto& c) { return c.endCategorySearchOfPerf(true, true); }, 0x3D, true,
         cells({{B, 2}, {B, 1}, {B, 1}})},
        {"beginCategorySearchOfPerfVoice c=1",
         [&current](auto& c) { return c.beginCategorySearchOfPerfVoice(0x0203, current, 4, 1); }, 0x3E, true,
         cells({{B, 3}, {B, 0}, {W, 0x0203}, {B, 4}, {B, 1}, {B, 9}})},
        {"endCategorySearchOfPerfVoice", [](auto& c) { return c.endCategorySearchOfPerfVoice(true); }, 0x3E, true,
         cells({{B, 2}, {B, 1}, {B, 1}})},
        {"reflectPerfVoiceForCategorySearch", [](auto& c) { return c.reflectPerfVoiceForCategorySearch(1, 2, 3, 4, 5); },
         0x3E, true, cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}, {B, 4}, {B, 5}})},
        {"storeMaster", [](auto& c) { return c.storeMaster(4, true); }, 0x11, false, cells({{B, 1}, {B, 4}, {B, 1}})},
        {"jobMasterBulk", [](auto& c) { return c.jobMasterBulk(); }, 0xD5, false, cells({{B, 1}})},
        {"jobMasterInit", [](auto& c) { return c.jobMasterInit(); }, 0xB0, false,
         cells({{B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 0}, {B, 0}, {B, 0}, {B, 0}})},
        {"jobMasterInit flags", [](auto& c) { return c.jobMasterInit(false, true, 1, 2, 3, 4); }, 0xB0, false,
         cells({{B, 1}, {B, 0}, {B, 0}, {B, 1}, {B, 1}, {B, 2}, {B, 3}, {B, 4}})},
        {"changeLockStateOfMasterModel", [](auto& c) { return c.changeLockStateOfMasterModel(true, true); }, 0x41,
         true, cells({{B, 1}, {B, 1}})},
        {"storeRemote", [](auto& c) { return c.storeRemote(3); }, 0x12, false, cells({{B, 1}, {B, 3}, {B, 1}})},
        {"storeUtility", [](auto& c) { return c.storeUtility(); }, 0x10, false, cells({{B, 1}})},
        {"reloadUserWaveform", [](auto& c) { return c.reloadUserWaveform(); }, 0x50, false, cells({{B, 1}})},
        {"jobAllBulk", [](auto& c) { return c.jobAllBulk(); }, 0xD7, false, cells({{B, 1}})},
        {"reflectMulti", [](auto& c) { return c.reflectMulti(0x01020304, true); }, 0x25, true,
         cells({{B, 1}, {L, 1}, {L, 0x01020304}, {B, 1}})},
        {"reflectPresetMulti", [](auto& c) { return c.reflectPresetMulti(7, false); }, 0x25, false,
         cells({{B, 1}, {L, 23}, {L, 7}, {B, 1}})},
        {"reflectInitialMulti", [](auto& c) { return c.reflectInitialMulti(8, false); }, 0x25, false,
         cells({{B, 1}, {L, 24}, {L, 8}, {B, 1}})},
        {"reflectMultiCommon", [](auto& c) { return c.reflectMultiCommon(5, true, true); }, 0x32, true,
         cells({{B, 1}, {L, 5}, {B, 1}, {B, 1}})},
        {"reflectMultiPart", [](auto& c) { return c.reflectMultiPart(4, false, false); }, 0x33, false,
         cells({{B, 1}, {B, 4}, {B, 0}})},
        {"reflectDemoCommon", [](auto& c) { return c.reflectDemoCommon(2, true); }, 0x34, true,
         cells({{B, 1}, {L, 2}, {B, 1}})},
        {"reflectDemoPart", [](auto& c) { return c.reflectDemoPart(3, false); }, 0x35, false,
         cells({{B, 1}, {B, 3}})},
        {"reflectPerformanceCommon", [](auto& c) { return c.reflectPerformanceCommon(1, 2, 3, true, false); }, 0x30,
         false, cells({{B, 1}, {B, 1}, {B, 2}, {B, 3}, {B, 1}, {B, 1}})},
        {"reflectPerformancePart", [](auto& c) { return c.reflectPerformancePart(2, true, true); }, 0x31, true,
         cells({{B, 1}, {B, 2}, {B, 1}})},
        {"voice init packed all", [](auto& c) { return c.jobVoiceInitNormal(1, 0, 0, 0); }, 0x80, true,
         cells({{B, 1}, {B, 1}, {B, 1}, {B, 1}, {B, 0xFF}})},
        {"voice init packed mask", [](auto& c) { return c.jobVoiceInitNormal(0, 1, 0, 0x81); }, 0x80, true,
         cells({{B, 1}, {B, 0}, {B, 1}, {B, 0}, {B, 0x81}})},
        {"drum init packed", [](auto& c) { return c.jobVoiceInitDrum(0, 1, 0, 1, 9); }, 0x81, true,
         cells({{B, 1}, {B, 0}, {B, 1}, {B, 0}, {B, 1}, {B, 9}})},
    };
    for (const RequestCase& row : table) {
        SCOPED_TRACE(row.name);
        engine.deliveries.clear();
        const std::uint32_t result = row.call(client);
        ASSERT_EQ(engine.deliveries.size(), 1u);
        const Delivery& d = engine.deliveries.front();
        EXPECT_EQ(d.type, row.event);
        EXPECT_EQ(d.waited, row.waits);
        EXPECT_EQ(d.behave, EvtSrv::EvtBehave_Void);
        EXPECT_EQ(d.payload, row.payload);
        EXPECT_EQ(result, row.waits ? engine.jobResult : EvtSrv::EvtRes_Success);
    }
}

TEST_F(ClientInterfaceTest, ArgumentChecksSendNothing)
{
    FakeEngine engine(&manager);
    ClientInterface client(&manager, nullptr);
    const std::function<std::uint32_t()> refused[] = {
        [&] { return client.storeVoice(16, 0, false); },
        [&] { return client.storeMixVoice(0, 17, 0, false); },
        [&] { return client.storePerf(4, 0, false); },
        [&] { return client.jobPerfCopyPartUser(4, 0, 0, 0); },
        [&] { return client.jobPerfCopyVoice(16, 0, false, false, false, false); },
        [&] { return client.changeComparisonOfMulti(2, true); },
        [&] { return client.changeComparisonOfPerf(255, false); },
        [&] { return client.reflectVoice(16, 0); },
        [&] { return client.reflectPerf(4, 0); },
        [&] { return client.reflectMixVoice(0, 17, 0); },
        [&] { return client.reflectPerfVoice(0, 16, 0); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refused[i](), JOB::Result_ArgumentError);
    }
    EXPECT_TRUE(engine.deliveries.empty());
    EXPECT_EQ(client.reflectUtility(), JOB::Result_Void);
    EXPECT_TRUE(engine.deliveries.empty());
}

TEST_F(ClientInterfaceTest, DeliveryFailuresComeBackAsDeliveryCodes)
{
    {
        // No engine at all.
        ClientInterface lonely(&manager, nullptr);
        std::uint32_t content = 0;
        EXPECT_EQ(lonely.jobVoiceRecall(), EvtSrv::EvtRes_DoNothing);
        EXPECT_EQ(lonely.storeVoice(0, 0, false), EvtSrv::EvtRes_DoNothing);
        EXPECT_EQ(lonely.getVoiceContentsNumber(1, 2, content), EvtSrv::EvtRes_DoNothing);
        EXPECT_EQ(content, 0xFFFFFFFFu);
    }
    FakeEngine engine(&manager);
    ClientInterface client(&manager, nullptr);

    // No receiver takes the event.
    engine.takes = false;
    EXPECT_EQ(client.storeMix(1, false), EvtSrv::EvtRes_DoNothing);
    EXPECT_EQ(client.jobMixRecall(), EvtSrv::EvtRes_DoNothing);
    engine.takes = true;
    engine.deliveries.clear();

    // A held engine port: waiting requests are refused after the retries,
    // others are queued and run on release.
    engine.enableSuspend();
    manager.suspend(nullptr);
    EXPECT_EQ(client.jobVoiceRecall(), EvtSrv::EvtRes_Retry);
    EXPECT_EQ(client.storeUtility(), EvtSrv::EvtRes_Success);
    EXPECT_TRUE(engine.deliveries.empty());
    manager.resume();
    ASSERT_EQ(engine.deliveries.size(), 1u);
    EXPECT_EQ(engine.deliveries[0].type, CMA::EvtTyp_StoreOfSystem);

    // The look-up returns the reply's second cell.
    engine.extraCells[CMA::EvtTyp_GetProgramNumberForAppointPart] = {0x3F0A05};
    std::uint32_t content = 0;
    EXPECT_EQ(client.getVoiceContentsNumber(7, 0x0102, content), engine.jobResult);
    EXPECT_EQ(content, 0x3F0A05u);
    EXPECT_EQ(engine.deliveries.back().payload, cells({{B, 1}, {L, 1}, {L, 7}, {W, 0x0102}}));
}

TEST_F(ClientInterfaceTest, ReflectForwardsOnlyAPackedVoiceReflect)
{
    FakeEngine engine(&manager);
    ClientInterface client(&manager, nullptr);
    EXPECT_EQ(client.reflect(nullptr), JOB::Result_NoneArgumentBufferError);
    EvtSrv::MemoryHolder empty;
    EXPECT_EQ(client.reflect(&empty), JOB::Result_NoneArgumentBufferError);

    EvtSrv::MemoryHolder foreign;
    EvtSrv::writeULong(foreign, CMA::EvtTyp_ReflectOfMulti);
    EXPECT_EQ(client.reflect(&foreign), JOB::Result_Void);

    EvtSrv::MemoryHolder cut;
    EvtSrv::writeULong(cut, CMA::EvtTyp_ReflectOfVoice);
    EvtSrv::writeULong(cut, 0x3F0102);
    EXPECT_EQ(client.reflect(&cut), JOB::Result_ArgumentError);
    EXPECT_TRUE(engine.deliveries.empty());

    // Big-endian packing is honoured.
    EvtSrv::MemoryHolder packed(EvtSrv::MemoryHolder::Endian_Swapped, 64);
    const unsigned char bytes[] = {0, 0, 0, 0x23, 0, 0x3F, 0x01, 0x02, 0, 5, 0, 0, 7, 0, 0, 0};
    std::memcpy(packed.getCurrentPointer(sizeof bytes), bytes, sizeof bytes);
    EXPECT_EQ(client.reflect(&packed), EvtSrv::EvtRes_Success);
    ASSERT_EQ(engine.deliveries.size(), 1u);
    EXPECT_EQ(engine.deliveries[0].type, CMA::EvtTyp_ReflectOfVoice);
    EXPECT_FALSE(engine.deliveries[0].waited);
    EXPECT_EQ(engine.deliveries[0].payload, cells({{B, 1}, {L, 0x3F0102}, {W, 5}, {B, 1}}));
}

} // namespace

namespace {

// The served set: models started as servers in the manager under their
// names, as the engine serves them.
class ModelAccessTest : public ClientInterfaceTest {
protected:
    template <class Model> Model* serve(Model* model, const char* name)
    {
        model->startAsLocalServer(name, true);
        served.emplace_back(model);
        return model;
    }

    std::vector<std::unique_ptr<ModelSrv::ModelRoot>> served;
};

TEST_F(ModelAccessTest, ServedModelsAreSharedAndOutliveTheirRelease)
{
    auto* multi = serve(new CMA::MultiParameterModel(&manager, {16, 2, 2}), "Model_MultiParameter");
    auto* additional = serve(new CMA::AdditionalParameterModel(&manager), "Model_AdditionalParameter");
    auto* voice = serve(new CMA::VoiceParameterModel(&manager, 3, {1, 2, 4}), "Model_VoiceParameterPart4");
    FakeEngine engine(&manager);
    {
        ClientInterface client(&manager, nullptr);
        CMA::MultiParameterModel* sharedMulti = nullptr;
        EXPECT_EQ(client.createClientMultiParameterModel(sharedMulti), CMA::CreateResult_Existing);
        EXPECT_EQ(sharedMulti, multi);
        CMA::AdditionalParameterModel* sharedAdditional = nullptr;
        EXPECT_EQ(client.createClientAdditionalParameterModel(sharedAdditional), CMA::CreateResult_Existing);
        EXPECT_EQ(sharedAdditional, additional);
        CMA::VoiceParameterModel* sharedVoice = nullptr;
        EXPECT_EQ(client.createClientVoiceParameterModel(sharedVoice, 3), CMA::CreateResult_Existing);
        EXPECT_EQ(sharedVoice, voice);
        EXPECT_EQ(multi->getReferenceCount(), 2);
        client.destroyClientMultiParameterModel(sharedMulti);
        client.destroyClientAdditionalParameterModel(sharedAdditional);
        client.destroyClientVoiceParameterModel(sharedVoice, 3);
        EXPECT_EQ(multi->getReferenceCount(), 1);

        // The cache creates once and hands out the same model.
        EXPECT_EQ(client.getVceModel(3), voice);
        EXPECT_EQ(client.getVceModel(3), voice);
        EXPECT_EQ(client.getMltModel(), multi);
        EXPECT_EQ(voice->getReferenceCount(), 2);
    }
    // The destructor released what the cache held; no information event
    // was needed.
    EXPECT_EQ(voice->getReferenceCount(), 1);
    EXPECT_EQ(multi->getReferenceCount(), 1);
    EXPECT_TRUE(engine.deliveries.empty());
}

TEST_F(ModelAccessTest, ClientCopiesTakeTheirSizesFromTheEngineOrTheDefaults)
{
    {
        ClientInterface lonely(&manager, nullptr);
        CMA::MultiParameterModel* multi = nullptr;
        EXPECT_EQ(lonely.createClientMultiParameterModel(multi), CMA::CreateResult_NewWithSpec);
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(multi->getPartSum(), 1);
        EXPECT_EQ(multi->getAudioInputPartSum(), 1);
        EXPECT_EQ(multi->getInsertionEffectSum(), 2);
        lonely.destroyClientMultiParameterModel(multi);
    }
    FakeEngine engine(&manager);
    engine.jobResult = JOB::Result_Success;
    // Each count is a 16-bit value in its own cell.
    engine.extraCells[CMA::EvtTyp_GetInfoFromMultiModel] = {16, 2, 3};
    engine.extraCells[CMA::EvtTyp_GetInfoFromVoiceModel] = {1, 5, 2}; // parts, elements, insertion blocks
    engine.extraCells[CMA::EvtTyp_GetInfoFromSystemModel] = {2, 4, 6};
    ClientInterface client(&manager, nullptr);
    engine.enableSuspend();
    manager.suspend(nullptr); // the information events pass a held port

    CMA::MultiParameterModel* multi = nullptr;
    EXPECT_EQ(client.createClientMultiParameterModel(multi), CMA::CreateResult_NewWithSpec);
    EXPECT_EQ(multi->getPartSum(), 16);
    EXPECT_EQ(multi->getAudioInputPartSum(), 2);
    EXPECT_EQ(multi->getInsertionEffectSum(), 3);
    CMA::SystemParameterModel* system = nullptr;
    EXPECT_EQ(client.createClientSystemParameterModel(system), CMA::CreateResult_NewWithSpec);
    EXPECT_EQ(system->getAudioInputPartSum(), 2);
    EXPECT_EQ(system->getMicroTuningSum(), 4);
    EXPECT_EQ(system->getQuickSetupSum(), 6);
    ASSERT_EQ(engine.deliveries.size(), 2u);
    EXPECT_EQ(engine.deliveries[0].behave, EvtSrv::EvtBehave_BypassSuspend);
    EXPECT_EQ(engine.deliveries[0].payload, cells({{B, 1}}));
    manager.resume();

    // The vector form stops at 16 parts and asks once.
    std::vector<CMA::VoiceParameterModel*> voices;
    EXPECT_EQ(client.createClientVoiceParameterModel(voices, 20), 16);
    ASSERT_EQ(voices.size(), 16u);
    EXPECT_EQ(voices[15]->getElementSum(), 5);
    EXPECT_EQ(voices[15]->getInsertionBlockSum(), 2);
    EXPECT_EQ(engine.deliveries.size(), 3u);
    client.destroyClientVoiceParameterModel(voices);
    EXPECT_TRUE(voices.empty());
    client.destroyClientMultiParameterModel(multi);
    client.destroyClientSystemParameterModel(system);

    CMA::ArpeggioParameterModel* arpeggio = nullptr;
    EXPECT_EQ(client.createClientArpeggioParameterModel(arpeggio), CMA::CreateResult_New);
    client.destroyClientArpeggioParameterModel(arpeggio);
    CMA::VoiceParameterModel* metronome = client.createClientMetronomeParameterModel();
    ASSERT_NE(metronome, nullptr);
    EXPECT_EQ(metronome->getElementSum(), 8);
    client.destroyClientMetronomeParameterModel(metronome);
}

class EditorStateTest : public ModelAccessTest {
protected:
    void SetUp() override
    {
        additional = serve(new CMA::AdditionalParameterModel(&manager), "Model_AdditionalParameter");
        multi = serve(new CMA::MultiParameterModel(&manager, {16, 2, 2}), "Model_MultiParameter");
        additional->initialize(true);
    }
    static std::uint8_t read(CMA::ModelParams<std::uint8_t>& block, std::uint16_t index)
    {
        std::uint8_t value = 0;
        block.readValue(&value, index, false);
        return value;
    }

    CMA::AdditionalParameterModel* additional = nullptr;
    CMA::MultiParameterModel* multi = nullptr;
};

TEST_F(EditorStateTest, SelectionsWriteTheirParameters)
{
    ClientInterface client(&manager, nullptr);
    EXPECT_EQ(client.reflectVoice(12, 5), JOB::Result_Success);
    EXPECT_EQ(read(additional->voice.param8, 0), 0x3F);
    EXPECT_EQ(read(additional->voice.param8, 1), 0x20);
    EXPECT_EQ(read(additional->voice.param8, 2), 5);

    EXPECT_EQ(client.reflectPerf(2, 9), JOB::Result_Success);
    EXPECT_EQ(read(additional->performance.param8, 1), 0x42);
    EXPECT_EQ(read(additional->performance.param8, 2), 9);
    EXPECT_EQ(read(additional->performance.param8, 3), 9);

    EXPECT_EQ(client.reflectMix(7), JOB::Result_Success);
    EXPECT_EQ(read(additional->multi.param8, 0), 7);
    EXPECT_EQ(read(additional->multi.param8, 2), 7);

    EXPECT_EQ(client.reflectMixVoice(4, 16, 3), JOB::Result_Success);
    EXPECT_EQ(read(multi->parts[4].voice, 0), 0x3F);
    EXPECT_EQ(read(multi->parts[4].voice, 1), 0x3C);
    EXPECT_EQ(read(multi->parts[4].voice, 2), 3);
    EXPECT_EQ(client.reflectPerfVoice(5, 0, 0, 1), JOB::Result_Success);
    EXPECT_EQ(read(multi->parts[5].voice, 2), 1);
    EXPECT_EQ(client.reflectMixVoice(16, 0x3F, 0, 0), JOB::Result_ArgumentError); // no such part
}

TEST_F(EditorStateTest, ComparisonsFollowTheCompareStateFlag)
{
    ClientInterface client(&manager, nullptr);
    // The leaves start at (multi, performance) = start; after the call
    // they must hold after.
    struct Case {
        std::uint8_t flag;
        std::function<std::uint32_t()> call;
        std::uint32_t result;
        std::pair<std::uint8_t, std::uint8_t> start, after;
    };
    const Case cases[] = {
        {0, [&] { return client.beginComparisonOfMulti(); }, JOB::Result_Success, {0, 0}, {1, 0}},
        {1, [&] { return client.beginComparisonOfMulti(); }, JOB::Result_DoNothing, {0, 0}, {0, 0}},
        {1, [&] { return client.endComparisonOfMulti(); }, JOB::Result_Success, {1, 1}, {0, 1}},
        {0, [&] { return client.endComparisonOfMulti(); }, JOB::Result_DoNothing, {1, 0}, {1, 0}},
        {0, [&] { return client.beginComparisonOfPerf(); }, JOB::Result_Success, {0, 0}, {0, 1}},
        {1, [&] { return client.beginComparisonOfPerf(); }, JOB::Result_DoNothing, {0, 0}, {0, 0}},
        {1, [&] { return client.endComparisonOfPerf(); }, JOB::Result_Success, {1, 1}, {1, 0}},
        {0, [&] { return client.endComparisonOfPerf(); }, JOB::Result_DoNothing, {0, 1}, {0, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        additional->multi.tryComparison.set(c.start.first, false);
        additional->performance.tryComparison.set(c.start.second, false);
        additional->common.param8.writeValue(&c.flag, 6, true);
        EXPECT_EQ(c.call(), c.result);
        std::uint8_t multiTry = 0, perfTry = 0;
        additional->multi.tryComparison.get(multiTry, false);
        additional->performance.tryComparison.get(perfTry, false);
        EXPECT_EQ(std::make_pair(multiTry, perfTry), c.after);
        EXPECT_EQ(client.checkModeCompare(), c.flag == 1);
    }
}

TEST_F(EditorStateTest, SequencerPlayIsStoppedOrSwitchedOff)
{
    ClientInterface client(&manager, nullptr);
    struct Case {
        std::uint8_t enable, playStop;
        bool stopped;
    };
    const Case cases[] = {{0, 250, true}, {0, 251, true}, {1, 252, true}, {1, 250, false}, {1, 251, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.enable) * 1000 + c.playStop);
        additional->multi.param8.writeValue(&c.enable, 3, true);
        additional->multi.param8.writeValue(&c.playStop, 4, true);
        EXPECT_EQ(client.checkSequencerPlay(), c.stopped);
    }
}

} // namespace

namespace {

TEST_F(EditorStateTest, RequestsThatReadTheModels)
{
    auto* voice = serve(new CMA::VoiceParameterModel(&manager, 0, {1, 2, 4}), "Model_VoiceParameterPart1");
    FakeEngine engine(&manager);
    ClientInterface client(&manager, nullptr);

    // The bulk follows part 0's voice type.
    for (const auto& [type, event] :
         {std::pair{0, CMA::EvtTyp_JobNormalVoiceBulk}, {1, CMA::EvtTyp_JobDrumVoiceBulk}}) {
        SCOPED_TRACE(type);
        voice->common.type.set(static_cast<std::uint8_t>(type), true);
        engine.deliveries.clear();
        EXPECT_EQ(client.jobVoiceBulk(), EvtSrv::EvtRes_Success);
        ASSERT_EQ(engine.deliveries.size(), 1u);
        EXPECT_EQ(engine.deliveries[0].type, event);
        EXPECT_EQ(engine.deliveries[0].payload, cells({{B, 1}}));
    }

    // The category search hands back the editor state's current part.
    const std::uint8_t part = 11;
    additional->common.param8.writeValue(&part, 0, true);
    std::uint8_t current = 3;
    EXPECT_EQ(client.beginCategorySearchOfPerfVoice(2, current, 0, 0), engine.jobResult);
    EXPECT_EQ(engine.deliveries.back().payload, cells({{B, 3}, {B, 1}, {W, 2}, {B, 0}, {B, 0}, {B, 3}}));
    EXPECT_EQ(current, part);
}

} // namespace
