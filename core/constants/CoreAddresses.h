#pragma once

// The addresses and bulk blocks the editor core names on its own.

#include "core/midi/BulkBlockAddress.h"
#include "platform/sysex/Address.h"

#include <array>

namespace N4VCore {

// The parameters the receive handlers take apart from the model, the extra
// parameters that accompany a bulk transmission.
namespace ReceiveAddresses {
inline constexpr N4VEditorMidi::Address kMultiOperateSolo{0x64, 0x01, 0x00};
inline constexpr N4VEditorMidi::Address kMultiOperateMute{0x64, 0x00, 0x00};
inline constexpr N4VEditorMidi::Address kSequencerTempo{0x70, 0x00, 0x0B};
inline constexpr N4VEditorMidi::Address kAssignableSwitches{0x70, 0x05, 0x00};
inline constexpr N4VEditorMidi::Address kVoiceBankSelectMsb{0x65, 0x00, 0x00};
inline constexpr N4VEditorMidi::Address kVoiceBankSelectLsb{0x65, 0x00, 0x01};
inline constexpr N4VEditorMidi::Address kVoiceProgramNumber{0x65, 0x00, 0x02};
} // namespace ReceiveAddresses

// The seven in the order the receive handlers list them.
inline constexpr std::array<N4VEditorMidi::Address, 7> kReceiveHandlerAddresses{
    ReceiveAddresses::kMultiOperateSolo,   ReceiveAddresses::kMultiOperateMute,   ReceiveAddresses::kSequencerTempo,
    ReceiveAddresses::kAssignableSwitches, ReceiveAddresses::kVoiceBankSelectMsb, ReceiveAddresses::kVoiceBankSelectLsb,
    ReceiveAddresses::kVoiceProgramNumber,
};
static_assert(kReceiveHandlerAddresses.size() == 7);

// The bulk assistant's blocks (defined once, in BulkBlocks): the multi, the
// normal voice, the drum voice, and the end block.
inline constexpr std::array<BulkBlockAddress, 4> kBulkBlocks{
    BulkBlocks::kMulti,
    BulkBlocks::kNormalVoice,
    BulkBlocks::kDrumVoice,
    BulkBlocks::kEnd,
};
static_assert(kBulkBlocks.size() == 4);

} // namespace N4VCore
