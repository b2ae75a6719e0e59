#pragma once

// The plug-in's names, class ids and message names, kept in one place: the
// factory, the processor, the controller and the tests read them here.

#include "platform/vst3/Vst3Base.h"

namespace tirnplugin {

inline constexpr char kVendor[] = "Corvel Corporation";
inline constexpr char kModelName[] = "TIRN6/TIRN8";
inline constexpr char kProcessorName[] = "TIRN6/TIRN8 VST";
inline constexpr char kControllerName[] = "TIRN6/TIRN8 VST Controller";
inline constexpr char kSubCategories[] = "Instrument|External|OnlyRT|DSPBased";
inline constexpr char kVersion[] = "1.6.8";
inline constexpr char kSdkVersion[] = "VST 3.6.5";
inline constexpr vst3::uint32 kProcessorClassFlags = 2;

inline constexpr vst3::Uid kProcessorUid = vst3::makeUid(0xA1E43FCB, 0xF50A4906, 0xBCBDFED1, 0x2647F23B);
inline constexpr vst3::Uid kControllerUid = vst3::makeUid(0xDC431DBC, 0x25CC49B5, 0x8A8739D5, 0x7185168D);
// The service module's getter class, which the controller asks the host's
// kit for by its "UID" attribute.
inline constexpr vst3::Uid kServiceGetterUid = vst3::makeUid(0x40EC5B27, 0x5A344EE8, 0x9CF6DA97, 0x232D3A8C);

// Connection-point messages from the controller to the processor.
inline constexpr char kConnectMessage[] = "VST_CONNECT_MESSAGE_ID";
inline constexpr char kConnectBinary[] = "VST_CONNECT_BINARY_ID";
inline constexpr char kDisconnectMessage[] = "VST_DISCONNECT_MESSAGE_ID";
inline constexpr char kDisconnectBinary[] = "VST_DISCONNECT_BINARY_ID";
inline constexpr char kUnicodeHostMessage[] = "VST_ISUNICODE_HOST_MESSAGE_ID";
inline constexpr char kUnicodeHostBinary[] = "VST_ISUNICODE_HOST_BINARY_ID";

// Host modes the connection is told.
inline constexpr vst3::int32 kHostModeKnownDaw = 0;
inline constexpr vst3::int32 kHostModeStandalone = 1;
inline constexpr vst3::int32 kHostModeUnidentified = 2;

} // namespace tirnplugin
