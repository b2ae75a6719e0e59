#pragma once

// ContSrv::ProjectFile reads and writes project bundles: for each content
// kind the catalogue entries and the bytes of each content's data file,
// plus wave images for waveforms. The bundle lives in a Data buffer that
// the caller supplies and keeps alive; a bundle on disk is read whole into
// a buffer first and written from one afterwards (Utility::readWholeFile,
// Utility::writeWholeFile).
//
// Layout (integers big-endian, texts NUL-terminated):
//   header, 64 bytes: "CORVEL-JSFC" (16, NUL-padded), version text (16),
//     directory size D (4), 28 bytes FF;
//   directory, D bytes: 8-byte items (chunk id, absolute offset), first the
//     entry chunk of every kind in ascending kind order, then the data
//     chunks in the same order;
//   entry chunk: "E" id, size - 8, count, records "Entr", L, user id (2),
//     group id (2), data size S, 0, data offset (relative to the kind's data
//     chunk), number, favourite (1), name, file name, related names;
//   data chunk: "D" id, size - 8, count, records "Data", S, S bytes.
//
// Opened for reading (OpenMode_Read) the whole bundle is parsed and checked
// at construction: every count, length and offset is checked against the
// bytes really there, and a bundle that fails gives ContRes_BadFileFormat
// (or ContRes_ReadError / ContRes_SeekError for a truncated one) without
// allocating for what it claims. Opened for writing (OpenMode_Write) it
// collects the kinds handed to saveContentData and writes the bundle into
// the buffer when destroyed (or earlier, by a subclass).
//
// A ProjectFile is used by one thread: the content server's save/load
// worker or the caller's thread. The server (borrowed) supplies
// directories, entry bookkeeping, progress, the cancel flag and the
// wave-memory hooks.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/MemFile.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ContSrv {

class Server;

class CVLCONTSRV_API ProjectFile : public MemFile {
public:
    struct _WaveInfo {
        std::uint64_t size = 0;   // image size in bytes
        std::uint32_t waveId = 0; // the image's id in the server's wave memory
        std::uint32_t waveAddress = 0;
        bool operator==(const _WaveInfo&) const = default;
    };

    struct EntryElement {
        std::string name;
        std::uint32_t number = 0;
        // The number the entry has in the bundle (number may be changed to a
        // destination); ContentNumber_Void for an entry not read from one.
        std::uint32_t bundleNumber = 0xFFFFFFFF;
        std::uint16_t userId = 0;
        std::uint16_t groupId = 0;
        std::uint32_t dataSize = 0;
        std::uint8_t favorite = 0;
        // After reading: the absolute offset of the entry's data record.
        std::uint32_t dataOffset = 0;
        // Older bundles: the word that ties the entry to its data record
        // (or what the reader keeps there for entries made from tables).
        std::uint32_t linkWord = 0;
        std::string fileName;
        std::vector<std::string> relatedFiles;
        std::vector<_WaveInfo> waveInfos; // filled for wave-image entries
    };

    struct _DataFileInfo {
        bool modified = false;
        std::uint32_t entryChunkOffset = 0;
        std::uint32_t dataChunkOffset = 0;
        std::vector<EntryElement> entries;
    };

    using Directory = std::map<std::uint32_t, _DataFileInfo>;

    static constexpr std::uint32_t HeaderSize = 64;
    static const unsigned char default_file_header[HeaderSize];
    static constexpr char formatVersion_100[16] = "1.0.0";
    static constexpr char formatVersion_101[16] = "1.0.1";
    static constexpr char formatVersion_102[16] = "1.0.2";
    static constexpr char formatVersion_200[16] = "2.0.0";
    static constexpr char formatVersion_300[16] = "3.0.0";
    // The version this writer writes.
    static constexpr char formatVersion_Written[16] = "3.0.1";

    // buffer: the whole bundle (OpenMode_Read, positioned at its start) or
    // where to write it (OpenMode_Write). result: ContRes_Success, the
    // reading's result, or ContRes_UnknownError for OpenMode_ReadWrite.
    ProjectFile(Data* const buffer, std::uint32_t mode, Server* const server, std::uint32_t projectId,
                std::uint32_t& result);
    // A container without buffer for subclasses that read bundles from
    // elsewhere; reads nothing and leaves result alone. It cannot be saved
    // into: saveContentData answers ContRes_InvalidParameter.
    ProjectFile(const char* path, std::uint32_t mode, Server* const server, std::uint32_t projectId,
                std::uint32_t& result);
    // The copy shares the buffer and the server but does not write the
    // bundle again when it is destroyed.
    ProjectFile(const ProjectFile& other);
    ProjectFile& operator=(const ProjectFile&) = delete;
    // Writes the bundle into the buffer when a write is pending; the result
    // reaches the client only through the progress events.
    virtual ~ProjectFile();

    void setPortIndex(std::uint32_t portIndex) { m_portIndex = portIndex; }
    std::uint32_t getProjectId() const { return m_projectId; }
    void clearUseUserVoiceFlag(bool check);
    void getUseUserVoiceFlag(bool& useUserVoice, bool& checkUseUserVoice) const;
    std::uint32_t getFormatVersion() const { return m_formatVersion; }

    // Queries append to list, never clear it. An absent kind answers
    // ContRes_Success with nothing appended; a number no entry has
    // ContRes_DoNothing; ContentNumber_All appends every entry of the kind.
    virtual std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number);
    virtual std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                                       std::uint32_t last);
    virtual std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                                       const std::set<std::uint32_t>& numbers);
    // The number of the kind's first entry whose file name is fileName;
    // ContentNumber_Void when there is none.
    virtual std::uint32_t getContentNumber(std::uint32_t type, const char* fileName);

    // Each stops at the first failing entry and answers its result.
    std::uint32_t loadContentData(std::uint32_t type, std::vector<EntryElement>& entries);
    std::uint32_t loadPerformanceData(std::vector<EntryElement>& entries);
    std::uint32_t loadVoiceData(std::vector<EntryElement>& entries,
                                const std::map<std::uint32_t, std::uint32_t>& waveformMap);
    // Waveforms and wave images are paired by content number (a wave
    // image carries the number of its waveform); the lists must be equally
    // long and every waveform must have its image entry, else
    // ContRes_BadFileFormat.
    std::uint32_t loadWaveData(std::vector<EntryElement>& waveforms, const std::vector<EntryElement>& waveImages);
    // Reads and checks, without changing anything, what the loads above
    // will extract from contents (entries by kind): every data record's tag
    // and size, every wave image's record, and that the waveforms pair with
    // their images. A load calls it before it removes anything, so a bundle
    // with one damaged entry changes nothing. Answers the first failure.
    // A container without buffer has nothing here to check.
    virtual std::uint32_t checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents);

    // Replaces one kind of the bundle being written. An empty list removes
    // the kind. Every content of the list is stored, or the call fails with
    // the first content's error and the kind is left out (never a partial
    // kind with a success). ContRes_PermissionDenied on a read container.
    virtual std::uint32_t saveContentData(std::uint32_t type, const std::vector<_ContentInfo>& list);

protected:
    // Reports save progress (thousandths or an end value) to the server; a
    // subclass that stores the bundle itself holds the end value back until
    // the bundle is stored.
    virtual void sendProgress(std::uint32_t value, std::uint32_t result);
    virtual std::uint32_t extractDataFile(std::uint32_t type, EntryElement& entry);
    virtual std::uint32_t extractPerformance(EntryElement& entry);
    virtual std::uint32_t extractWave(EntryElement& waveform, const EntryElement& waveImage);
    virtual std::uint32_t extractVoice(EntryElement& entry, const std::map<std::uint32_t, std::uint32_t>& waveformMap);
    // Model-data kinds (25 to 42): the subclass's loader (base:
    // ContRes_UnknownError) and writer of an entry's S data bytes at the
    // buffer's position (base: ContRes_WriteError).
    virtual std::uint32_t extractModelData(std::uint32_t type, EntryElement& entry);
    virtual std::uint32_t writeModelDataChunk(std::uint32_t type, const EntryElement& entry);

    std::uint32_t readJSFCubeFile();
    std::uint32_t readJSFCubeChunkInformation(std::uint32_t directorySize);
    std::uint32_t readJSFCubeEntryInformation(std::uint32_t type, _DataFileInfo& info);
    std::uint32_t readJSFCubeWaveImageSize(EntryElement& entry);
    std::uint32_t writeJSFCubeFile(const Directory& directory);
    std::uint32_t writeJSFCubeChunkInformation(const Directory& directory, std::uint32_t directorySize,
                                               std::uint32_t firstChunkOffset);
    std::uint32_t writeJSFCubeEntryChunk(std::uint32_t type, const _DataFileInfo& info);
    std::uint32_t writeJSFCubeDataChunk(std::uint32_t type, const _DataFileInfo& info);
    // Chunk sizes in bytes, header included; 0 when they exceed 32 bits.
    static std::uint64_t getJSFCubeEntryChunkSize(const std::vector<EntryElement>& entries);
    static std::uint64_t getJSFCubeDataChunkSize(const std::vector<EntryElement>& entries);
    static std::uint32_t getContentType(const char* chunkId);
    static const char* getEntryChunkId(std::uint32_t type);
    static const char* getDataChunkId(std::uint32_t type);
    // Positions the buffer behind the entry's "Data" tag and size, checking
    // both.
    std::uint32_t seekToData(const EntryElement& entry);
    std::uint32_t setEntryInformation(std::uint32_t type, const std::string& path, EntryElement& entry);
    std::uint32_t makeDataFile(std::uint32_t type, EntryElement& entry, const Data& data);
    // The wave images of the waveform numbered waveformNumber in this
    // bundle: fills waveInfos and answers the wave-image record size
    // (4 + Σ (image size + 4)) in size.
    std::uint32_t getWaveImageDataChunkSize(std::uint32_t waveformNumber, std::vector<_WaveInfo>& waveInfos,
                                            std::uint64_t& size);
    std::uint32_t setSampleVoiceName(EntryElement& entry, Data& data);
    // Removes the kinds that lack an entry or a data chunk and clears the
    // others' flags: the end of a directory's reading.
    void dropIncompleteKinds();
    // The last steps of loading a performance or a voice whose content is
    // at hand (readers of other formats): the user-voice flag; the waveform
    // numbers and the sample-voice name; then the data file.
    std::uint32_t storePerformance(EntryElement& entry, Data& data);
    std::uint32_t storeVoice(EntryElement& entry, Data& data,
                             const std::map<std::uint32_t, std::uint32_t>& waveformMap);

    Directory m_directory;
    bool m_writeOnDestroy = false;
    Server* m_server;
    std::uint32_t m_portIndex = 0;
    std::uint32_t m_projectId;
    bool m_useUserVoice = false;
    bool m_checkUseUserVoice = false;
    std::uint32_t m_formatVersion = 5;

private:
    std::uint32_t checkWaveImage(const EntryElement& image);
    // The index in waveImages of the first unused image of waveform;
    // waveImages.size() when there is none.
    static std::size_t findWaveImage(const EntryElement& waveform, const std::vector<EntryElement>& waveImages,
                                     const std::vector<bool>& used);
    std::uint32_t readEntry(Data& chunk, std::uint32_t type, const _DataFileInfo& info, EntryElement& entry);
    template <typename Buffer> Buffer* readEditable(std::uint32_t size);
    // Walks count waves of a wave image from the first one's size (left:
    // the record's bytes from there): each size must fit what is left and
    // goes to wave(index, size), positioned at the wave's bytes, which reads
    // or skips them. The first failure.
    template <typename Wave> std::uint32_t walkWaves(std::uint64_t left, std::uint32_t count, Wave wave);
    std::uint32_t skipBytes(std::uint32_t size);
    // An entry's content read into an editable Buffer, changed by edit and
    // written as the kind's data file unless edit fails; an entry without
    // data is only recorded.
    template <typename Buffer, typename Edit>
    std::uint32_t extractContent(std::uint32_t type, EntryElement& entry, Edit edit);
    std::uint32_t copyDataFile(std::uint32_t type, const EntryElement& entry);
    std::uint32_t copyWaveImages(const EntryElement& entry);
    bool cancelled() const;
};

} // namespace ContSrv
