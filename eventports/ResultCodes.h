#pragma once

// Result codes of the system services.
//
// Every service operation that can fail answers an unsigned 32-bit code and
// never throws. An error has bit 31 set:
//     0x80000000 | ((category & 0x7fff) << 16) | index
// The two non-errors, Void (0x00100000) and Success (0x00100001), and the
// generic UnknownError (0x80100000) are shared by every family, so a success
// of one service compares equal to any other service's Success constant.
// Test for success by comparing with Success, never by the sign bit alone.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>

namespace EvtSrv {

constexpr std::uint32_t makeErrorCode(std::uint32_t category, std::uint32_t index)
{
    return 0x80000000u | ((category & 0x7fffu) << 16) | (index & 0xffffu);
}

inline constexpr std::uint32_t EvtRes_ErrCategory = 16;
inline constexpr std::uint32_t EvtRes_Void = 0x00100000;
inline constexpr std::uint32_t EvtRes_Success = 0x00100001;
inline constexpr std::uint32_t EvtRes_UnknownError = 0x80100000;
inline constexpr std::uint32_t EvtRes_CanNotConnect = 0x8010000A;
inline constexpr std::uint32_t EvtRes_DenyConnect = 0x8010000B;
inline constexpr std::uint32_t EvtRes_AlreadyConnected = 0x8010000C;
inline constexpr std::uint32_t EvtRes_AlreadyDisconnected = 0x8010000D;
inline constexpr std::uint32_t EvtRes_AlreadyPublic = 0x8010000E;
inline constexpr std::uint32_t EvtRes_AlreadyLocal = 0x8010000F;
inline constexpr std::uint32_t EvtRes_LpcPortError = 0x80100014;
inline constexpr std::uint32_t EvtRes_ThreadPortError = 0x80100015;
inline constexpr std::uint32_t EvtRes_IpcPortError = 0x80100016;
inline constexpr std::uint32_t EvtRes_NetworkPortError = 0x80100017;
inline constexpr std::uint32_t EvtRes_CgcpPortError = 0x80100018;
inline constexpr std::uint32_t EvtRes_TimeOut = 0x8010001E;
inline constexpr std::uint32_t EvtRes_OutOfIndex = 0x80100028;
inline constexpr std::uint32_t EvtRes_InvalidName = 0x80100029;
inline constexpr std::uint32_t EvtRes_DoNothing = 0x80100032;
inline constexpr std::uint32_t EvtRes_InProgress = 0x80100033;
inline constexpr std::uint32_t EvtRes_Suspend = 0x80100034;
inline constexpr std::uint32_t EvtRes_Discard = 0x80100035;
inline constexpr std::uint32_t EvtRes_Delay = 0x80100036;
inline constexpr std::uint32_t EvtRes_Retry = 0x80100037;
inline constexpr std::uint32_t EvtRes_DiscardReturn = 0x80100038;
inline constexpr std::uint32_t EvtRes_ContinuousReceive = 0x8010003C;
inline constexpr std::uint32_t EvtRes_Terminated = 0x80100046;

// Largest port or client index; also the "no index" marker.
inline constexpr std::uint32_t EvtPortIndex_Max = 0xFFFFFFFF;

// The short name of an event-service code ("Success", "Retry", ...). A code
// of no event-service entry gives "" (never null). The text is static.
CVLSYSSRV_API const char* cvn_get_result_message(std::uint32_t code);

// Diagnostics print a code as its name and its value as a signed integer.
constexpr int resultAsInt(std::uint32_t code)
{
    return static_cast<int>(code);
}

} // namespace EvtSrv

namespace ModelSrv {
inline constexpr std::uint32_t ModelRes_ErrCategory = EvtSrv::EvtRes_ErrCategory + 1;
inline constexpr std::uint32_t ModelRes_Void = EvtSrv::EvtRes_Void;
inline constexpr std::uint32_t ModelRes_Success = EvtSrv::EvtRes_Success;
inline constexpr std::uint32_t ModelRes_UnknownError = EvtSrv::EvtRes_UnknownError;
inline constexpr std::uint32_t ModelRes_DoNothing = EvtSrv::EvtRes_DoNothing;
inline constexpr std::uint32_t ModelRes_StructureFailed = EvtSrv::makeErrorCode(ModelRes_ErrCategory, 0);
inline constexpr std::uint32_t ModelRes_NoId = EvtSrv::makeErrorCode(ModelRes_ErrCategory, 1);
inline constexpr std::uint32_t ModelRes_OutOfRange = EvtSrv::makeErrorCode(ModelRes_ErrCategory, 2);
inline constexpr std::uint32_t ModelRes_IsNotServer = EvtSrv::makeErrorCode(ModelRes_ErrCategory, 10);
} // namespace ModelSrv

namespace StmcSrv {
inline constexpr std::uint32_t StateRes_ErrCategory = EvtSrv::EvtRes_ErrCategory + 2;
inline constexpr std::uint32_t StateRes_Void = EvtSrv::EvtRes_Void;
inline constexpr std::uint32_t StateRes_Success = EvtSrv::EvtRes_Success;
inline constexpr std::uint32_t StateRes_UnknownError = EvtSrv::EvtRes_UnknownError;
inline constexpr std::uint32_t StateRes_DoNothing = EvtSrv::EvtRes_DoNothing;
inline constexpr std::uint32_t StateRes_InProgress = EvtSrv::EvtRes_InProgress;
inline constexpr std::uint32_t StateRes_DenyTransition = EvtSrv::makeErrorCode(StateRes_ErrCategory, 0);
inline constexpr std::uint32_t StateRes_InTransition = EvtSrv::makeErrorCode(StateRes_ErrCategory, 1);
inline constexpr std::uint32_t StateRes_ResumedAlready = EvtSrv::makeErrorCode(StateRes_ErrCategory, 2);
inline constexpr std::uint32_t MachineId_Max = EvtSrv::EvtPortIndex_Max;
} // namespace StmcSrv

namespace StrmSrv {
inline constexpr std::uint32_t StrmRes_ErrCategory = EvtSrv::EvtRes_ErrCategory + 3;
inline constexpr std::uint32_t StrmRes_Void = EvtSrv::EvtRes_Void;
inline constexpr std::uint32_t StrmRes_Success = EvtSrv::EvtRes_Success;
inline constexpr std::uint32_t StrmRes_UnknownError = EvtSrv::EvtRes_UnknownError;
inline constexpr std::uint32_t StrmRes_CanNotConnect = EvtSrv::EvtRes_CanNotConnect;
inline constexpr std::uint32_t StrmRes_AlreadyConnected = EvtSrv::EvtRes_AlreadyConnected;
inline constexpr std::uint32_t StrmRes_AlreadyDisconnected = EvtSrv::EvtRes_AlreadyDisconnected;
inline constexpr std::uint32_t StrmRes_DoNothing = EvtSrv::EvtRes_DoNothing;
inline constexpr std::uint32_t StrmRes_InvalidId = EvtSrv::makeErrorCode(StrmRes_ErrCategory, 0);
inline constexpr std::uint32_t StrmRes_Filtered = EvtSrv::makeErrorCode(StrmRes_ErrCategory, 1);
} // namespace StrmSrv

namespace UtilSrv {
inline constexpr std::uint32_t UtilRes_ErrCategory = EvtSrv::EvtRes_ErrCategory + 4;
inline constexpr std::uint32_t UtilRes_Void = EvtSrv::EvtRes_Void;
inline constexpr std::uint32_t UtilRes_Success = EvtSrv::EvtRes_Success;
inline constexpr std::uint32_t UtilRes_UnknownError = EvtSrv::EvtRes_UnknownError;
inline constexpr std::uint32_t UtilRes_ExecuteError = EvtSrv::makeErrorCode(UtilRes_ErrCategory, 0);
inline constexpr std::uint32_t UtilRes_UnexecuteError = EvtSrv::makeErrorCode(UtilRes_ErrCategory, 1);
inline constexpr std::uint32_t UtilRes_NoCommand = EvtSrv::makeErrorCode(UtilRes_ErrCategory, 2);
} // namespace UtilSrv
