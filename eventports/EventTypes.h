#pragma once

// The vocabulary shared by event ports, their manager and the carriers:
// carrier kinds, execution limits, event and connection behaviour bits and
// the debug event types.

#include <cstdint>

namespace EvtSrv {

// The transport a carrier stands for.
enum _CarrierKind : int {
    CarrierKind_None = 0,
    CarrierKind_Direct = 1,
    CarrierKind_Thread = 2,
    CarrierKind_Mailslot = 3,
    CarrierKind_Socket = 4,
    CarrierKind_Cgcp = 5,
};

// What a carrier does with a connection or disconnection that reaches a
// port while the port's thread waits for a synchronous reply.
enum _ExecuteLimit : int {
    ExecuteLimit_Now = 0,    // handle it at once
    ExecuteLimit_Refuse = 1, // a connection is answered Retry, a disconnection dropped
    ExecuteLimit_Delay = 2,  // keep it and handle it after the wait
};

// Event behaviour bits: the last argument of every send, combined with OR.
inline constexpr std::uint32_t EvtBehave_Void = 0x00;
// The receiver's thread waits for a synchronous reply: throw the event away.
inline constexpr std::uint32_t EvtBehave_DiscardSync = 0x01;
// The receiver's thread waits for a synchronous reply: handle it anyway.
inline constexpr std::uint32_t EvtBehave_BypassSync = 0x02;
// The receiving port is held: throw the event away.
inline constexpr std::uint32_t EvtBehave_DiscardSuspend = 0x04;
// The receiving port is held: handle it anyway.
inline constexpr std::uint32_t EvtBehave_BypassSuspend = 0x08;
// An asynchronous event to another thread may wait until the next flush.
inline constexpr std::uint32_t EvtBehave_CanDelay = 0x10;

// Connection behaviour: the port manager's mask and the conBehave argument
// of EventPort::connect.
inline constexpr std::uint32_t ConBehave_Void = 0x000;
inline constexpr std::uint32_t ConBehave_DisableSameAddressArea = 0x001; // no direct carrier
inline constexpr std::uint32_t ConBehave_DisableOtherThread = 0x002;     // no thread carrier
inline constexpr std::uint32_t ConBehave_DisableOtherProcess = 0x004;    // no mailslot carrier
inline constexpr std::uint32_t ConBehave_DisableOverNetwork = 0x008;     // no socket carrier
inline constexpr std::uint32_t ConBehave_DisableCgcp = 0x010;            // no brokered carrier
inline constexpr std::uint32_t ConBehave_DisableTcp = 0x100;
inline constexpr std::uint32_t ConBehave_DisableUdp = 0x200;
inline constexpr std::uint32_t ConBehave_DisableIPv6 = 0x400;
inline constexpr std::uint32_t ConBehave_DisableIPv4 = 0x800;
inline constexpr std::uint32_t ConBehave_Default = 0x610;
inline constexpr std::uint32_t ConBehave_UseNothing = 0x01F;
inline constexpr std::uint32_t ConBehave_UseOverNetwork = 0x017;
inline constexpr std::uint32_t ConBehave_UseCgcp = 0x00F;

// Debug event types, sent to debug carriers only.
inline constexpr std::uint32_t EvtTyp_Debug_RegisteredPort = 0;
inline constexpr std::uint32_t EvtTyp_Debug_UnregisteredPort = 1;
inline constexpr std::uint32_t EvtTyp_Debug_ConnectedPort = 2;
inline constexpr std::uint32_t EvtTyp_Debug_DisconnectedPort = 3;
inline constexpr std::uint32_t EvtTyp_Debug_DisconnectedClientPort = 4;
inline constexpr std::uint32_t EvtTyp_Debug_PortReturn = 10;
inline constexpr std::uint32_t EvtTyp_Debug_SendRegisteredPort = 30;
inline constexpr std::uint32_t EvtTyp_Debug_SendRegisteredPortResult = 31;
inline constexpr std::uint32_t EvtTyp_Debug_SendRegisteredPortReturn = 34;
inline constexpr std::uint32_t EvtTyp_Debug_SendRegisteredPortReturnResult = 35;
inline constexpr std::uint32_t EvtTyp_Debug_SendConnectedPort = 40;
inline constexpr std::uint32_t EvtTyp_Debug_SendConnectedPortResult = 41;
inline constexpr std::uint32_t EvtTyp_Debug_Receive = 50;
inline constexpr std::uint32_t EvtTyp_Debug_ReceiveResult = 51;
inline constexpr std::uint32_t EvtTyp_Debug_Hold = 60;
inline constexpr std::uint32_t EvtTyp_Debug_Activate = 61;

// The name under which a debug port connects.
inline constexpr const char* DebugPortName = "DebugPort";

} // namespace EvtSrv
