#pragma once

// What the receive path reads of a received message, shared by its threads,
// its dispatcher and its handlers (inside the library only).

#include "core/memory/N4VQObject.h"
#include "core/midi/ParameterChange.h"
#include "platform/sysex/Address.h"

#include <QObject>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace ReceiveMessages {

using N4VEditorMidi::Address;

inline constexpr Address kHeartBeat{0x70, 0x01, 0x00};
inline constexpr Address kHeartBeatAlternative{0x70, 0x00, 0x06};

// The kind template of a parameter change.
inline const N4VEditorMidi::CParameterChange& changeKind()
{
    static const N4VEditorMidi::CParameterChange kind;
    return kind;
}

// The address of a received parameter change (kind, whole address and the
// closing F7 checked, at least 10 bytes); nothing for anything else.
inline std::optional<Address> changeAddress(int length, const unsigned char* bytes)
{
    if (length < 10)
        return std::nullopt;
    return changeKind().readAddress(length, bytes);
}

inline bool isChangeTo(int length, const unsigned char* bytes, std::initializer_list<Address> addresses)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    return address && std::find(addresses.begin(), addresses.end(), *address) != addresses.end();
}

// Data byte i of a parameter change (0 = byte 9), when it is one.
inline std::optional<int> dataByte(int length, const unsigned char* bytes, int i)
{
    const std::optional<unsigned char> data = changeKind().readData(length, bytes, i);
    if (!data)
        return std::nullopt;
    return *data;
}

// The editor core's facade, when facade is one (null otherwise).
inline N4VQObject* facadeOf(QObject* facade)
{
    return qobject_cast<N4VQObject*>(facade);
}

// The facade reports a bulk transfer running.
inline bool facadeBulkTransmitting(QObject* facade)
{
    const N4VQObject* typed = facadeOf(facade);
    return typed != nullptr && typed->isBulkTransmitting();
}

} // namespace ReceiveMessages
