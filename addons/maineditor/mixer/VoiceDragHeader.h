#pragma once

// What a part strip reads of a voice dragged from a voice library window:
// the source window's id, the mode, the voice count and the first voice's
// bank and number. A view of the one voice payload reader, so a drag is
// looked at only when the whole payload is well formed.

#include <QByteArray>

#include <cstdint>
#include <optional>

struct VoiceDragHeader {
    std::uint64_t sourceWindow = 0;
    int mode = 0; // 0 selected voices, 1 a whole bank
    int count = 0;
    int bank = 0;
    int number = 0;

    // nullopt for anything but a whole, well-formed voice payload.
    static std::optional<VoiceDragHeader> parse(const QByteArray& bytes);

    // One voice, chosen by hand (not a whole bank), from window source.
    bool isSingleVoiceFrom(std::uint64_t source) const { return sourceWindow == source && mode == 0 && count == 1; }
};
