#include "parammodel/messaging/ClientInterface.h"

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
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
