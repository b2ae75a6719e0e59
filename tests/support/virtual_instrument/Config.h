#pragma once

// How a virtual instrument behaves. Every field starts at the instrument's
// ordinary behaviour; tests change one to provoke the editor.

#include "tests/support/virtual_instrument/Address.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace vi {

struct Config {
    // The instrument's Device Number: 0-15 = device 1-16, 16 = all, 17 = off.
    std::uint8_t deviceSetting = 0;

    // The identity reply: the template's bytes 8-9 take the member code and
    // byte 10 the firmware version; a template of another length is sent as
    // it stands (a faulty reply).
    std::uint8_t firmwareVersion = 2;
    std::array<std::uint8_t, 2> memberCode{0x4D, 0x06};
    std::vector<std::uint8_t> identityTemplate{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xF7};

    // The mode at start.
    Mode mode = Mode::Song;

    // Bulk Receive Switch (false = protect) and Bulk Interval, the gap
    // between the blocks of a dump.
    bool bulkReceive = true;
    std::chrono::milliseconds bulkInterval{0};
    // Time before an answer leaves.
    std::chrono::milliseconds replyLatency{0};
    // Unsolicited heart beats (70 01 00) at this interval; 0 sends none.
    std::chrono::milliseconds heartBeatInterval{0};

    // The data byte of the heart-beat answer at 70 00 06; the editor does
    // not read it.
    std::uint8_t heartBeatValue = 0x00;
    // Where the instrument reports its mode: 0A 00 01 or 70 06 00.
    Address modeReportAddress{0x0A, 0x00, 0x01};

    // Refuse parameter changes and requests to areas that the current mode
    // does not hold (the multi in voice mode, voice-only blocks in multi).
    bool strictAreas = true;

    // Acknowledge an empty mixing-voice pair; false follows the receive
    // path that ends after the deletion without a handshake.
    bool ackEmptyMixingVoice = true;

    // The order of the part blocks in a multi dump: all 37 blocks, then all
    // 38 blocks (table), or 37 pp and 38 pp in turn (interleaved).
    enum class MultiBlockOrder { Table, Interleaved };
    MultiBlockOrder multiBlockOrder = MultiBlockOrder::Table;

    // Answer a change request (4n) that has no echo of its own with a
    // parameter change carrying the value now in force.
    bool echoChangeRequests = true;

    // Echo a voice selection (37 pp 01-03, 65 00 00-02) once its program
    // byte arrived, as bank MSB, bank LSB, program; false echoes each of the
    // three on its own, as it arrives.
    bool echoSelectionAfterProgram = true;

    // How 0A 00 01 numbers the modes: as the editor's core does (0 voice,
    // 2 pattern, 3 song), or as its parameter engine does (0 voice,
    // 1 performance, 4 master, 5 multi, 6 demo).
    enum class ModeNumbering { Core, Engine };
    ModeNumbering modeNumbering = ModeNumbering::Core;

    // Answer the waveform name requests 70 20 40-7F too.
    bool answerUpperWaveformNames = true;

    // Check that a bulk request for an edit buffer suits the current mode.
    bool checkEditBufferMode = true;

    // Write the master volume message's value to the system's master volume.
    bool masterVolumeWrites = true;
};

} // namespace vi
