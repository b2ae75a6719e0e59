#pragma once

// ContSrv::YozProjectFile reads the bundles of the older SarvoYOZ, SarvoGYX
// and LudoYOZ instruments: a 512-byte header (model code, "JSFC", a chunk
// directory of up to 48 slots), and per content kind an entry chunk (32-byte
// records: name, number, size, offset, link word) and a data chunk (one
// record header per entry, then the kind's sub-records). Integers are
// big-endian. The whole bundle is read and checked at construction into the
// base's per-kind entry lists; the contents are converted into this
// instrument's format by the station server's converter when they are
// loaded. SarvoYOZ waveforms keep their samples in a companion file
// (YozWaveformFile), read in place.
//
// Nothing read from a bundle is trusted: every offset, size, count and
// address is checked against the bundle's bytes before anything is reserved
// or read, and a bundle that fails offers nothing. What a few bytes could
// multiply is refused: a sample-voice table numbered outside its kind's
// range or twice, a key table or companion waveform named by more than one
// entry, and more entries or key banks than the older instruments hold. The format is read-only.
// One thread at a time.

#include "content/BundleFile.h"
#include "content/ProjectFile.h"
#include "station/YozWaveformFile.h"
#include "station/cvlappcs_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace ContSrv {

class ContentStore;

class CVLAPPCS_API YozProjectFile : private detail::BundleBuffer, public ProjectFile {
public:
    enum _ModelType : std::uint32_t { Model_A0636 = 0, Model_SarvoYOZ = 1, Model_SarvoGYX = 2, Model_LudoYOZ = 3 };

    static constexpr std::uint32_t HeaderSize = 512;
    static constexpr std::uint32_t DirectoryOffset = 128;
    static constexpr std::uint32_t DirectorySize = 384;
    static constexpr std::uint32_t RecordSize = 32;
    static constexpr std::uint32_t SampleVoiceMarker = 0xFFFFFFFF;
    static constexpr std::uint32_t ArpeggioMarker = 0xFFFFFFFE;
    static constexpr std::uint32_t ArpeggioAddressBase = 0x8C6E1A48;
    static constexpr std::uint32_t ArpeggioRecords = 256;
    static constexpr std::uint32_t ArpeggioHeaderSize = 53;
    static constexpr std::uint32_t TemplateSize = 1507;
    static constexpr std::uint32_t TemplateCount = 32;
    // A sample-voice table numbers its voices base + key + 256 x table in
    // a range of 0x4000 numbers: 64 tables per kind.
    static constexpr std::uint32_t SampleVoiceTableLimit = 64;
    // The records of every entry chunk of a bundle together; more than the
    // older instruments hold (the table-made sample voices and the
    // arpeggios, bounded by their tables, come on top).
    static constexpr std::uint32_t EntryLimit = 32768;
    // The key banks of every waveform of a bundle together.
    static constexpr std::uint32_t WaveInfoLimit = 65536;

    // Reads the file at fileName (a path of the content store's table or on
    // disk) whole; its companion is found beside it.
    YozProjectFile(const char* fileName, std::uint32_t mode, Server* server, std::uint32_t projectId,
                   const ContentStore& store, std::uint32_t& result);
    // Reads the bundle in data (the caller keeps it alive); there is no
    // companion, so a bundle with waveforms fails.
    YozProjectFile(Data* data, std::uint32_t mode, Server* server, std::uint32_t projectId, std::uint32_t& result);
    ~YozProjectFile() override;

    _ModelType getModelType() const { return m_modelType; }
    const YozWaveformFile* getCompanion() const { return m_companion.get(); }

    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number) override;
    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                               std::uint32_t last) override;
    std::uint32_t getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                               const std::set<std::uint32_t>& numbers) override;
    std::uint32_t getContentNumber(std::uint32_t type, const char* fileName) override;
    // Refused: the format is read-only.
    std::uint32_t saveContentData(std::uint32_t type, const std::vector<_ContentInfo>& list) override;
    // Builds and converts every planned content into a scratch buffer that
    // is dropped, and walks every planned waveform's key banks.
    std::uint32_t checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents) override;

    // The companion's name: the digit of a ".H1?" extension (either case)
    // becomes 2; empty for any other name.
    static std::string companionName(const std::string& bundle);
    static std::uint32_t addBankSelect(std::uint32_t type, std::uint32_t raw);
    static std::uint32_t getVoiceType(const EntryElement& entry);
    // "E"/"D" and the kind's three letters; empty for a kind the format
    // does not have.
    static std::string getEntryChunkId(std::uint32_t type);
    static std::string getDataChunkId(std::uint32_t type);
    static std::uint32_t getContentType(const char* chunkId);
    static void getCategoryCode(unsigned char main, unsigned char sub, std::string& out);
    static void getWaveformCategoryName(std::string& out, const char* name);
    // The older arpeggio category as this instrument's main category.
    static unsigned char arpeggioCategory(unsigned char older);

protected:
    std::uint32_t extractDataFile(std::uint32_t type, EntryElement& entry) override;
    std::uint32_t extractPerformance(EntryElement& entry) override;
    std::uint32_t extractWave(EntryElement& waveform, const EntryElement& waveImage) override;
    std::uint32_t extractVoice(EntryElement& entry, const std::map<std::uint32_t, std::uint32_t>& waveformMap) override;

    Data* makeSampleVoiceData(const EntryElement& entry);
    Data* makeArpeggioData(const EntryElement& entry);

private:
    std::uint32_t readJSFCubeFile(const std::string& fileName);
    std::uint32_t checkSarvoFileHeader(_ModelType& model);
    std::uint32_t readJSFCubeChunkInformation();
    std::uint32_t readJSFCubeEntryInformation(std::uint32_t type, _DataFileInfo& info);
    std::uint32_t readJSFCubeDataInformation(std::uint32_t type, _DataFileInfo& info);
    std::uint32_t readJSFCubeSampleVoiceTable(std::uint32_t type, _DataFileInfo& info, std::uint32_t base);
    std::uint32_t readJSFCubeArpeggioTable(_DataFileInfo& info);
    std::uint32_t readJSFCubeSystemData(_DataFileInfo& system, _DataFileInfo& templates);
    std::uint32_t readJSFCubeWaveformInfo(_DataFileInfo& waveforms, YozWaveformFile* companion,
                                          _DataFileInfo& waveImages);
    // query(type), and for the voice kind also query of the kinds 25 to 28:
    // the voice kind's result, or success when one of those succeeds.
    template <typename Query> std::uint32_t withVoiceKinds(std::uint32_t type, Query query);
    std::string getContentFileName(std::uint32_t type, std::uint32_t linkWord, std::uint32_t index) const;
    std::string getContentFileName(std::uint32_t type, std::uint32_t number) const;
    void getVoiceCategoryName(std::uint64_t offset, std::string& out) const;
    void getPerformanceCategoryName(std::uint64_t offset, std::string& out) const;
    void getArpeggioCategoryName(std::uint64_t offset, std::string& out) const;
    // The chunk's id at offset checked, answering the chunk's offset + 32.
    std::uint32_t checkChunk(std::uint32_t offset, const std::string& id, std::uint64_t& position) const;
    // A new entry of kind type with the server's file name for number.
    EntryElement makeEntry(std::uint32_t type, std::uint32_t number);
    // The address of an arpeggio table (tableStart) as a file offset; false
    // outside the bundle.
    bool arpeggioOffset(std::uint32_t tableStart, std::uint32_t address, std::uint64_t& offset) const;
    // The arpeggio record's five addresses and its four track lengths,
    // checked: every address inside the bundle, every track ending before
    // the next address.
    bool arpeggioRecord(std::uint32_t tableStart, std::uint32_t number, std::uint32_t (&p)[5],
                        std::uint32_t (&lengths)[4]) const;
    // The input of a content (read or built), converted for the bundle's
    // model as kind; result and output, nothing written.
    std::uint32_t convertEntry(std::uint32_t type, const EntryElement& entry, Data& out);
    // The content's bytes in a new buffer; null (ContRes_BadFileFormat)
    // when they do not lie inside the bundle.
    Data* readContent(const EntryElement& entry, std::uint32_t& result) const;

    bool has(std::uint64_t offset, std::uint64_t length) const;
    std::uint32_t u32(std::uint64_t offset) const;
    std::uint16_t u16(std::uint64_t offset) const;
    const unsigned char* bytes() const;
    std::uint64_t size() const;

    // Where the first entry of a kind with a link word or a number lies,
    // built when first asked; the walk over the kinds forgets it whenever
    // it has changed a kind's entries.
    struct EntryIndex {
        std::unordered_map<std::uint32_t, std::size_t> byLinkWord;
        std::unordered_map<std::uint32_t, std::size_t> byNumber;
    };
    const EntryIndex* entryIndex(std::uint32_t type) const;

    Data* m_bytes = nullptr;
    mutable std::map<std::uint32_t, EntryIndex> m_entryIndex;
    // Entry-chunk records read so far (bounded by EntryLimit).
    std::uint64_t m_entryRecords = 0;
    _ModelType m_modelType = Model_A0636;
    std::unique_ptr<YozWaveformFile> m_companion;
    FileStore m_companionStore = FileStore::Disk;
};

} // namespace ContSrv
