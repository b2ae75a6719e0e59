#include "eventports/ResultCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace EvtSrv;

TEST(ResultCodes, LookupGivesTheShortNameOfEveryCode)
{
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x00100000, "Void"},
        {0x00100001, "Success"},
        {0x80100000, "UnknownError"},
        {0x8010000A, "CanNotConnect"},
        {0x8010000B, "DenyConnect"},
        {0x8010000C, "AlreadyConnected"},
        {0x8010000D, "AlreadyDisconnected"},
        {0x8010000E, "AlreadyPublic"},
        {0x8010000F, "AlreadyLocal"},
        {0x80100014, "LpcPortError"},
        {0x80100015, "ThreadPortError"},
        {0x80100016, "IpcPortError"},
        {0x80100017, "NetworkPortError"},
        {0x80100018, "CgcpPortError"},
        {0x8010001E, "TimeOut"},
        {0x80100028, "OutOfIndex"},
        {0x80100029, "InvalidName"},
        {0x80100032, "DoNothing"},
        {0x80100033, "InProgress"},
        {0x80100034, "Suspend"},
        {0x80100035, "Discard"},
        {0x80100036, "Delay"},
        {0x80100037, "Retry"},
        {0x80100038, "DiscardReturn"},
        {0x8010003C, "ContinuousReceive"},
        {0x80100046, "Terminated"},
        // Not event-service values.
        {0x80110000, ""}, // ModelRes_StructureFailed
        {0x80140000, ""},
        {0x80100001, ""},
        {0, ""},
    };
    for (const auto& c : cases) {
        const char* name = cvn_get_result_message(c.code);
        ASSERT_NE(name, nullptr) << std::hex << c.code;
        EXPECT_EQ(std::string(name), c.name) << std::hex << c.code;
    }
}

TEST(ResultCodes, SharedCodesAreEqualInEveryFamily)
{
    for (std::uint32_t unknown : {ModelSrv::ModelRes_UnknownError, StmcSrv::StateRes_UnknownError,
                                  StrmSrv::StrmRes_UnknownError, UtilSrv::UtilRes_UnknownError})
        EXPECT_EQ(unknown, 0x80100000u);
    for (std::uint32_t success : {EvtRes_Success, ModelSrv::ModelRes_Success, StmcSrv::StateRes_Success,
                                  StrmSrv::StrmRes_Success, UtilSrv::UtilRes_Success})
        EXPECT_EQ(success, 0x00100001u);
    EXPECT_EQ(ModelSrv::ModelRes_DoNothing, 0x80100032u);
    EXPECT_EQ(std::string(cvn_get_result_message(StmcSrv::StateRes_InProgress)), "InProgress");
}

TEST(ResultCodes, FamilyCodesFollowTheLayout)
{
    EXPECT_EQ(ModelSrv::ModelRes_ErrCategory, 17u);
    EXPECT_EQ(StmcSrv::StateRes_ErrCategory, 18u);
    EXPECT_EQ(StrmSrv::StrmRes_ErrCategory, 19u);
    EXPECT_EQ(UtilSrv::UtilRes_ErrCategory, 20u);
    EXPECT_EQ(ModelSrv::ModelRes_StructureFailed, 0x80110000u);
    EXPECT_EQ(ModelSrv::ModelRes_NoId, 0x80110001u);
    EXPECT_EQ(ModelSrv::ModelRes_OutOfRange, 0x80110002u);
    EXPECT_EQ(ModelSrv::ModelRes_IsNotServer, 0x8011000Au);
    EXPECT_EQ(StmcSrv::StateRes_DenyTransition, 0x80120000u);
    EXPECT_EQ(StmcSrv::StateRes_ResumedAlready, 0x80120002u);
    EXPECT_EQ(StmcSrv::MachineId_Max, 0xFFFFFFFFu);
    EXPECT_EQ(StrmSrv::StrmRes_InvalidId, 0x80130000u);
    EXPECT_EQ(StrmSrv::StrmRes_Filtered, 0x80130001u);
    EXPECT_EQ(UtilSrv::UtilRes_ExecuteError, 0x80140000u);
    EXPECT_EQ(UtilSrv::UtilRes_NoCommand, 0x80140002u);
    EXPECT_EQ(resultAsInt(EvtRes_CanNotConnect), -2146435062);
}
