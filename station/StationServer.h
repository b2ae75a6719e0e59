#pragma once

// ContSrv::StationServer: the content server this product runs, one per
// editor document. It answers the content server's platform hooks for the
// PC: data-file names of the voice kinds, the readers of project files,
// the conversion of older instruments' contents (through its content
// converter), the entries of file lists, a wave memory that keeps nothing,
// WAV/AIFF import into a key bank and export from one, and the network and
// storage requests, which change nothing on the PC.
//
// Threads: the editor core's requests (in the caller's thread) and the
// content server's save/load worker. The converter serialises its own
// routines; the browser's remembered logins are used on the request path
// only.

#include "content/Server.h"
#include "station/ContentConverter.h"
#include "station/cvlappcs_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace UtilSrv {
class ApplicationManager;
} // namespace UtilSrv

namespace ContSrv {

class NetBrowser;
class GenericWaveSaveLoader;

// What the station server owns. A base listed before the content server,
// so it goes after it: the content server's destructor joins its worker,
// which may still be inside a hook that uses these.
struct CVLAPPCS_API StationParts {
    StationParts();
    ~StationParts();
    StationParts(const StationParts&) = delete;
    StationParts& operator=(const StationParts&) = delete;

    std::unique_ptr<ContentConverter> converter;
    std::unique_ptr<NetBrowser> netBrowser;
    std::unique_ptr<GenericWaveSaveLoader> waveSaveLoader;
};

class CVLAPPCS_API StationServer : private StationParts, public Server {
public:
    // What one content type of an older series becomes.
    enum class Dispatch : std::uint8_t {
        Nothing, // ContRes_DoNothing
        Copy,    // already in this instrument's layout: copied unchanged
        Success, // ContRes_Success, nothing written
        Convert, // the converter routine's result
    };
    struct DispatchRow {
        std::uint32_t type;
        Dispatch action;
        ContentConverter::Routine routine;
    };
    // The dispatch tables of the series; a type not listed is Nothing.
    static std::span<const DispatchRow> sarvoYozDispatch();
    static std::span<const DispatchRow> ludoYozDispatch();
    static std::span<const DispatchRow> sarvoWuqDispatch();
    static std::span<const DispatchRow> sarvoRackWuqDispatch();

    // The twelve capacities in the order of Interface::Capacities; model is
    // the instrument's keyboard type (1 keeps the content server's own).
    StationServer(EvtSrv::EventPortManager* manager, std::uint16_t userMultiTemplates, std::uint16_t userMasters,
                  std::uint16_t userPerformances, std::uint16_t normalVoices, std::uint16_t drumVoices,
                  std::uint16_t mixingVoices, std::uint16_t sampleVoices, std::uint16_t userWaveforms,
                  std::uint16_t userArpeggios, std::uint16_t userPatterns, std::uint16_t userSongs,
                  std::uint16_t userRemotes, const char* presetRoot, const char* userRoot, bool startLocal,
                  std::uint8_t model);
    ~StationServer() override;
    StationServer(const StationServer&) = delete;
    StationServer& operator=(const StationServer&) = delete;

    // The system counts the converter's scratch system model is built with:
    // those of the served model set, so a converted system reads back there.
    static constexpr CMA::SystemModelSpec converterSystemSpec{0, 2, 2, 0, 6};

    // The two families of older project files: SarvoYOZ, LudoYOZ and
    // SarvoGYX files, and SarvoWUQ and SarvoRackWUQ files.
    enum class OlderSeries { Yoz, Wuq };

    // ---- names: every voice kind shares the voice files

    std::uint32_t createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name) override;
    std::uint32_t getContentNumberFromFilename(std::uint32_t type, const char* name) override;

    // ---- conversion of older contents (out is rewound afterwards)

    std::uint32_t convertFromSarvoGYX(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertFromSarvoYOZ(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertFromLudoYOZ(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertFromSarvoWUQV100(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertFromSarvoWUQV110(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertFromSarvoRackWUQ(std::uint32_t type, Data& in, Data& out) override;
    std::uint32_t convertWaveformFromSarvoYOZ(Data& in, WaveformData& out) override;
    std::uint32_t exchangeWaveformNumber(Data& data, const std::map<std::uint32_t, std::uint32_t>& map) override;
    std::uint32_t exchangeVoiceName(Data& data, const char* name) override;
    std::uint32_t exchangeMultiName(Data& data, const char* name) override;
    bool isUserVoiceInPerformance(Data& data) override;

    // ---- key banks and wave infos (one info per channel, left first)

    std::uint32_t setWaveInfoToKeybank(WaveformData& waveform,
                                       const std::vector<ProjectFile::_WaveInfo>& waveInfos) override;
    std::uint32_t getWaveInfoFromKeybank(WaveformData& waveform,
                                         std::vector<ProjectFile::_WaveInfo>& waveInfos) override;

    // ---- the PC's wave memory: large, empty, keeps nothing

    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override;
    std::uint32_t receiveWaveImageFromMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                             std::uint64_t offset) override;
    static constexpr std::uint64_t DimmSize = 0x40000000;

    // What the launcher pair reads: its arguments (the last model option
    // wins) and the two roots (empty when unset or longer than 259
    // characters).
    struct LauncherOptions {
        bool startLocal = false;
        std::uint8_t model = 0;
    };
    static LauncherOptions parseLauncherOptions(int argc, char** argv);

    // The fields of a mount point's name ("__smb", a separator letter and
    // user, password field, host and share): false for another name. A
    // password field in a name is never used and not handed out.
    static bool parseMountPointName(const std::string& name, std::string& user, std::string& host, std::string& share);
    static std::string launcherRoot(const char* variable);

    ContentConverter* getConverter() const { return converter.get(); }
    NetBrowser* getNetBrowser() const { return netBrowser.get(); }

protected:
    // ---- network and storage (nothing runs on the PC)

    std::uint32_t mountSharedDirectory(const std::string& host, const std::string& share, const std::string& mountRoot,
                                       const std::string& user, const std::string& password) override;
    std::uint32_t remountSharedDirectory(const std::string& mountPoint) override;
    std::uint32_t unmountSharedDirectory(const std::string& host, const std::string& share,
                                         const std::string& mountRoot) override;
    std::uint32_t getStorageDeviceCapacity(const std::string& device, std::uint64_t& total,
                                           std::uint64_t& free) override;
    std::uint32_t getHostList(std::vector<std::string>& hosts) override;
    std::uint32_t getSharedDirectoryList(const std::string& host, const std::string& user, const std::string& password,
                                         std::vector<std::string>& shares) override;
    std::uint32_t executeStorageDeviceFormat(const std::string& device, const std::string& mountPoint,
                                             const std::string& label, std::uint32_t fileSystem) override;

    // ---- file lists, projects, the rest of the wave memory

    std::uint32_t encodeFileListElement(EvtSrv::MemoryHolder& holder, const std::string& directory,
                                        const char* name) override;
    ProjectFile* createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                   std::uint32_t& result) override;
    // The reader of an older instrument's project file (by the series of
    // its extension); null when it cannot be read (result says why).
    virtual ProjectFile* createOlderProjectFile(OlderSeries series, const std::string& path, std::uint32_t mode,
                                                std::uint32_t projectId, std::uint32_t& result);
    std::uint64_t getDimmSize() override;
    std::uint64_t getUnusedDimmSize() override;
    void clearDimm() override;
    std::uint32_t getWaveId(std::uint64_t size) override;
    std::uint32_t getWaveAddress(std::uint32_t waveId) override;
    // getWaveSize (0), releaseWaveId (nothing) and initializePNetDriver
    // (success, nothing done) keep the content server's answers.

    // ---- WAV/AIFF import and export (worker thread)

    std::uint32_t loadWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveIdLeft,
                                std::uint32_t waveIdRight, std::uint32_t waveformNumber, std::uint32_t key,
                                std::uint32_t unused) override;
    std::uint32_t saveWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveformNumber,
                                std::uint32_t keybankIndex, std::uint32_t& progress) override;

public:
    // A user waveform entry named name (bytes above 0x7F give an empty
    // name): the number the server gave it, or ContentNumber_Void.
    std::uint32_t createWaveform(std::uint32_t number, const char* name);
    std::uint32_t removeWaveform(std::uint32_t number);
    // The key bank of a loaded file, inserted as the waveform's first.
    std::uint32_t createKeybankFromWaveFile(const GenericWaveFile& file, std::uint32_t leftWaveId,
                                            std::uint32_t rightWaveId, WaveformData& waveform, std::uint32_t key);
    // The wave ids of a key bank, and its properties set on file.
    std::uint32_t getWaveFileInfoFromKeybank(WaveformData& waveform, std::uint32_t keybankIndex, GenericWaveFile& file,
                                             std::uint32_t& leftWaveId, std::uint32_t& rightWaveId);

private:
    std::uint32_t dispatch(std::span<const DispatchRow> table, std::uint32_t type, Data& in, Data& out);
};

} // namespace ContSrv

// The launcher's pair: creates a station server on the application's
// event-port manager from "--start-local", "--t31p"/"--t41p" and the
// SARVO_WUQ_EDITOR_PRESET and SARVO_WUQ_EDITOR_USER roots; deletes it.
extern "C" {
CVLAPPCS_API void* libcvlappcs_init(int argc, char** argv, UtilSrv::ApplicationManager* application);
CVLAPPCS_API void libcvlappcs_fin(void* server);
}
