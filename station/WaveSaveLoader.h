#pragma once

// ContSrv::GenericWaveSaveLoader: moves a WAV or AIFF file's sample data
// into wave memory (load) or out of it into a file (save), piece by piece,
// polling the transfer's cancel flag before each piece and reporting
// progress after it. Stereo data travels as two channels in wave memory,
// split from and interleaved into the file by its bytes per sample.
//
// Runs on the content server's save/load worker; the cancel flag is set
// from other threads through the server.

#include "station/cvlappcs_export.h"

#include <cstdint>

namespace ContSrv {

class GenericWaveFile;
class Server;

class CVLAPPCS_API GenericWaveSaveLoader {
public:
    static constexpr std::uint32_t Mode_Idle = 0;
    static constexpr std::uint32_t Mode_Save = 1;
    static constexpr std::uint32_t Mode_Load = 2;
    static constexpr std::uint32_t PieceSize = 4096;
    // Files of this many samples or more are refused.
    static constexpr std::uint32_t MaxSampleLength = 0x1000000;

    explicit GenericWaveSaveLoader(Server* server);

    // Success also when the transfer was cancelled (wasCancelled tells);
    // ContRes_WaveImageTooLong for a file too long; a read, write or memory
    // failure ends the transfer with its result.
    std::uint32_t load(std::uint32_t clientIndex, GenericWaveFile& file, std::uint32_t leftWaveId,
                       std::uint32_t rightWaveId, std::uint32_t progressMaximum);
    std::uint32_t save(std::uint32_t clientIndex, std::uint32_t leftWaveId, std::uint32_t rightWaveId,
                       GenericWaveFile& file, std::uint32_t progressMaximum);

    bool wasCancelled() const { return cancelled; }
    std::uint32_t getMode() const { return mode; }

private:
    bool cancelRequested(const GenericWaveFile& file);
    void reportProgress(std::uint32_t clientIndex, const GenericWaveFile& file);

    Server* server;
    std::uint32_t mode = Mode_Idle;
    std::uint32_t progressMaximum = 1000;
    bool cancelled = false;
};

} // namespace ContSrv
