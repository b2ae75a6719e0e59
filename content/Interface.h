#pragma once

// ContSrv::Interface: the event port that the content server and each of
// its clients are made of.
//
// The server form publishes the port under PortName, creates the contents
// model and serves it under ModelName; the client form connects to that
// port, receives the twelve capacities, the eight preset-table sizes and
// the stand-alone flag in the handshake, and reaches the same model (the
// server's own root when both live in one port manager, else a client root
// of its own). On both sides the class knows how many contents of each kind
// exist, how voice numbers map to slots of the voice table, which offsets
// translate the "current" voice numbers, how data files are named, and
// reads and writes the model's records and single values.
//
// Without a model (construction failed, or a client whose connection
// failed) every operation on model data answers ContRes_ModelError,
// getContentId answers ModelPartId_Void and getVoiceContentNumber returns
// its argument.
//
// Threads: everything runs on the caller's thread; the model belongs to the
// port manager's thread and other threads take the manager's lock around
// calls that touch it. The voice number map is changed by the updater on
// whichever thread changes the model and is read by request threads, so it
// has a short lock of its own.

#include "content/ContentStore.h"
#include "content/ContentTypes.h"
#include "content/ContentsServiceModel.h"
#include "content/cvlcontsrv_export.h"
#include "eventports/EventPort.h"
#include "modeltree/ModelUpdater.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace EvtSrv {
class EventPortManager;
class MemoryHolder;
} // namespace EvtSrv

namespace ContSrv {

class CVLCONTSRV_API Interface : public EvtSrv::EventPort {
public:
    // The capacities, in this order: user multi templates, masters,
    // performances, normal voices, drum voices, mixing voices, sample
    // voices, user waveform slots (slot 0 is the dummy), arpeggios,
    // patterns, songs, remotes.
    using Capacities = std::array<std::uint16_t, 12>;
    enum CapacityIndex : int {
        Sum_Template = 0,
        Sum_Master,
        Sum_Performance,
        Sum_NormalVoice,
        Sum_DrumVoice,
        Sum_MixingVoice,
        Sum_SampleVoice,
        Sum_Waveform,
        Sum_Arpeggio,
        Sum_Pattern,
        Sum_Song,
        Sum_Remote,
    };
    // Entry counts of the preset catalogues: click voices, preset voices,
    // waveforms, arpeggios, patterns, songs, multi templates, initial multi
    // templates.
    using PresetSizes = std::array<std::uint16_t, 8>;

    // Sets of voice numbers that belong to one owner.
    enum _VoiceType : std::uint32_t {
        VoiceType_User = 1,
        VoiceType_Song = 2,
        VoiceType_Pattern = 3,
        VoiceType_Sequencer = 4,
        VoiceType_Multi = 5,
        VoiceType_PresetSong = 6,
        VoiceType_PresetMulti = 7,
        VoiceType_InitialMulti = 8,
    };

    // Keeps userVoiceIds in step with the ContentNumber leaf of every voice
    // slot it is registered on. Runs on the thread that changed the model.
    class CVLCONTSRV_API VoiceContentNumberUpdater : public ModelSrv::ModelUpdater<std::uint32_t> {
    public:
        explicit VoiceContentNumberUpdater(Interface* owner)
            : m_owner(owner)
        {
        }
        void update(ModelSrv::ModelPart* part, const std::uint32_t& value, std::uint16_t index) override;
        using ModelSrv::ModelUpdater<std::uint32_t>::update;

    private:
        Interface* m_owner;
    };

    // Server form. The preset sizes are the entry counts of the catalogues
    // presetRoot + "/contents/" + name in the file table (0 when one cannot
    // be read). Publishes the port and serves the model, inside the port
    // manager only when startLocal, else over shared memory.
    Interface(EvtSrv::EventPortManager* manager, const Capacities& capacities, const char* presetRoot, bool startLocal);
    // Client form: connects as clientName (null: a generated name).
    Interface(EvtSrv::EventPortManager* manager, const char* clientName);
    // A copy would share the model without holding a reference of its own.
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;
    ~Interface() override;

    // Writes the capacities, the preset sizes and the stand-alone flag into
    // the connecting client's reply.
    std::uint32_t receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                    EvtSrv::MemoryHolder* reply) override;

    // ---- Virtual operations (after the event port's) -----------------------

    // The data file name of a content number: "%06X-Voice.vce" and the like
    // for kinds 1 to 9 and 18 to 21, the fixed names for kinds 14 to 17.
    // Other kinds: ContRes_DoNothing, name unchanged.
    virtual std::uint32_t createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name);
    // As createDataFilename with 999, 9999 (waveforms) or 0xFFFFFF
    // (voices); "tmp_" + the fixed name for kinds 14 to 17.
    virtual std::uint32_t createTemporaryFilename(std::uint32_t type, std::string& name);
    // The number at the start of a data file name: decimal digits, or for
    // voices exactly six hexadecimal digits (0-9, A-F); ContentNumber_Void
    // when the name carries none.
    virtual std::uint32_t getContentNumberFromFilename(std::uint32_t type, const char* name);
    // The voice slot id now holds number. An entry of number for another id
    // stays; an older number of this id is forgotten.
    virtual void updateVoiceIncrease(std::uint16_t id, std::uint32_t number);
    // The voice slot id was emptied: its entry goes when it is a mixing or
    // sample slot (normal and drum numbers are fixed).
    virtual void updateVoiceDecrease(std::uint16_t id);
    // Called for every client that connects; nothing here.
    virtual void setClientPortIndex(std::uint32_t index, const char* name);

    // The base forms of the two file-name slots, for subclasses and for
    // callers without a port.
    static std::uint32_t formatDataFilename(std::uint32_t type, std::uint32_t number, std::string& name);
    static std::uint32_t parseContentNumber(std::uint32_t type, const char* name);

    // ---- Plain operations -------------------------------------------------

    ContentsServiceModel* getModelRoot() const { return model; }
    void setStandAlone() { standAlone = true; }
    bool isStandAlone() const { return standAlone; }
    bool isServerPort() const { return isServer; }
    std::uint16_t getContentsSum(int index) const { return contentsSums[static_cast<std::size_t>(index)]; }
    std::uint16_t getPresetSum(int index) const { return presetSums[static_cast<std::size_t>(index)]; }

    // Registers the voice number updater on the ContentNumber leaf of every
    // voice slot, reporting the current numbers at once (the server and the
    // work client do this once). ContRes_ModelError without a model.
    std::uint32_t registerVoiceContentNumberUpdater();

    // The catalogue, subdirectory and extension of a kind; "" for none.
    static const char* getConfigurationName(std::uint32_t type);
    static const char* getSubDirectoryName(std::uint32_t type);
    static const char* getDataFileExtension(std::uint32_t type);
    // Replaces the first occurrence of from in path by to; ContRes_DoNothing
    // when from does not occur.
    static std::uint32_t exchangeExtension(std::string& path, const char* from, const char* to);
    // The name an emptied content gets.
    std::string getEmptyContnetName(std::uint32_t type, std::uint16_t id) const;

    // ---- Voice ids (slots of the voice table) -----------------------------

    std::uint16_t getNormalVoiceIdMin() const { return 0; }
    std::uint16_t getNormalVoiceIdMax() const;
    std::uint16_t getDrumVoiceIdMin() const;
    std::uint16_t getDrumVoiceIdMax() const;
    std::uint16_t getMixingVoiceIdMin() const;
    std::uint16_t getMixingVoiceIdMax() const;
    std::uint16_t getSampleVoiceIdMin() const;
    std::uint16_t getSampleVoiceIdMax() const;

    // The number range of a voice type for ContentNumber_All, a bank
    // selector or an owner number. ContRes_Success.
    static std::uint32_t getVoiceContentNumberLimit(std::uint32_t voiceType, std::uint32_t number, std::uint32_t& min,
                                                    std::uint32_t& max);
    static std::uint32_t getPerformanceContentNumberLimit(std::uint32_t number, std::uint32_t& min, std::uint32_t& max);

    // The offsets of the current owner's mixing and sample voices.
    std::uint32_t setCurrentPatternNumber(std::uint32_t number);
    std::uint32_t setCurrentSongNumber(std::uint32_t number);
    std::uint32_t setCurrentMultiNumber(std::uint32_t number);
    std::uint32_t setCurrentPresetSongNumber(std::uint32_t number);
    std::uint32_t setCurrentPresetMultiNumber(std::uint32_t number);
    std::uint32_t setCurrentInitialMultiNumber(std::uint32_t number);

    // ---- The voice number map ---------------------------------------------

    std::uint16_t getUserVoiceId(std::uint32_t number) const;
    // False when number is not mapped or its slot is no mixing or sample
    // slot; else the entry goes.
    bool removeUserVoiceId(std::uint32_t number);
    std::uint16_t getUserVoiceIdMin(std::uint32_t number) const;
    std::uint16_t getUserVoiceIdMax(std::uint32_t number) const;
    // The first slot for number that no map entry names and whose number is
    // ContentNumber_Void; ModelPartId_Void when there is none.
    std::uint16_t getVoiceUnusedContentId(UserContentsTable& voices, std::uint32_t number);
    // The first empty slot from first to last (inclusive; last
    // ModelPartId_Void: to the end); ModelPartId_Void when there is none.
    std::uint16_t getUnusedContentId(UserContentsTable& table, std::uint16_t first, std::uint16_t last);
    // The slot of a content number; ModelPartId_Void when there is none.
    std::uint16_t getContentId(std::uint32_t type, std::uint32_t number) const;

    // ---- Voice numbers of owners -------------------------------------------

    // A current mixing or sample voice number turned into the real one.
    std::uint32_t getVoiceContentNumber(std::uint32_t number) const;
    std::uint32_t getSampleVoiceNumber(std::uint32_t type, std::uint32_t owner, std::uint32_t k) const;
    std::uint32_t getMixingVoiceNumber(std::uint32_t type, std::uint32_t owner, std::uint32_t k) const;
    std::uint64_t getMixingVoiceCapacity(std::uint32_t type) const;
    std::uint64_t getSampleVoiceCapacity(std::uint32_t type) const;
    // Mixing and sample slots whose number lies in the owner's range (kind
    // 0: every sequencer owner).
    std::uint32_t getSequencerVoiceSum(std::uint64_t& mixingSum, std::uint64_t& sampleSum, std::uint32_t type,
                                       std::uint32_t owner);
    // Over every sequencer owner, not counting a slot numbered excluded.
    std::uint32_t getSequencerVoiceSum(std::uint64_t& mixingSum, std::uint64_t& sampleSum, std::uint32_t excluded);
    // The sample indexes (number & 0x7F) a pattern or song owner uses.
    std::uint32_t getSampleVoiceContainer(std::uint32_t type, std::uint32_t owner, std::set<std::uint32_t>& used);
    // Fills the vector (its size is the number of indexes wanted) with the
    // lowest sample indexes the owner does not use.
    std::uint32_t getUnusedSampleVoiceNumber(std::uint32_t type, std::uint32_t owner,
                                             std::vector<std::uint32_t>& numbers);

    // ---- Single values of the model ----------------------------------------

    std::uint32_t getWorkDirectory(std::string& out);
    std::uint32_t setWorkDirectory(const char* text);
    std::uint32_t getPresetDirectory(std::string& out);
    std::uint32_t setPresetDirectory(const char* text);
    std::uint32_t getStorageDirectory(std::string& out);
    std::uint32_t setStorageDirectory(const char* text);
    std::uint32_t getFirmwareVersion(std::string& out);
    std::uint32_t setFirmwareVersion(const char* text);
    std::uint32_t getKernelVersion(std::string& out);
    std::uint32_t setKernelVersion(const char* text);
    std::uint32_t getContentsVersion(std::string& out);
    std::uint32_t setContentsVersion(const char* text);
    std::uint32_t getIdentifyVersion(std::uint8_t& out);
    std::uint32_t setIdentifyVersion(std::uint8_t value);
    std::uint32_t setMessageId(std::uint16_t value);
    std::uint32_t getClavierType(std::uint8_t& out);
    // A value above 1 is stored as 1.
    std::uint32_t setClavierType(std::uint8_t value);
    std::uint32_t clearFavoriteEditFlag();
    // Voices set element 0, performances element 1, always reported.
    std::uint32_t overwriteFavoriteEditFlag(std::uint32_t type);

    // ---- Text lists in holders ---------------------------------------------

    // Every text (empty ones left out, since an empty text ends the list),
    // then an empty text.
    static void encodeStringList(EvtSrv::MemoryHolder& holder, const std::vector<std::string>& list);
    // Appends the texts up to the empty one; ContRes_InvalidParameter (and
    // nothing appended) when the holder ends before it.
    static std::uint32_t decodeStringList(EvtSrv::MemoryHolder& holder, std::vector<std::string>& list);

    // ---- Content records ---------------------------------------------------

    // The table of a user kind (1 to 9), else null.
    UserContentsTable* getContentsTable(std::uint32_t type) const;
    // The record of a kind and slot; null when it is missing (no model, no
    // table, id out of range, waveform slot 0).
    Content* getRecord(std::uint32_t type, std::uint16_t id) const;
    // Performances and user normal and drum voices keep their numbers.
    bool isRemovable(std::uint32_t type, std::uint16_t id) const;

    // Missing record: ContRes_ModelError; empty record: ContRes_EmptyContent.
    std::uint32_t getContentInformation(std::uint32_t type, std::uint16_t id, _ContentInfo& info);
    std::uint32_t getContentName(std::uint32_t type, std::uint16_t id, std::string& name);
    // Appends the record's file name to path.
    std::uint32_t getFilename(std::uint32_t type, std::uint16_t id, std::string& path);
    std::uint32_t getContentNumber(std::uint32_t type, std::uint16_t id, std::uint32_t& number);
    // Appends (without clearing) every non-empty record from first to last
    // (last ModelPartId_Void: to the end), or every record when withEmpty.
    std::uint32_t getContentInfoList(UserContentsTable& table, std::vector<_ContentInfo>& list, bool withEmpty,
                                     std::uint16_t first, std::uint16_t last);
    std::uint32_t getSampleVoiceInfoList(UserContentsTable& voices, std::vector<_ContentInfo>& list);
    // Normal and drum slots, then the current owner's mixing and sample
    // voices under their current numbers.
    std::uint32_t getVoiceInfoListForWork(UserContentsTable& voices, std::vector<_ContentInfo>& list);

    // Adds a record and answers its id, or ModelPartId_Void with the reason
    // in result (info.number stays as it was when no slot is free).
    std::uint16_t addContentInformation(std::uint32_t type, _ContentInfo& info, std::uint32_t& result);
    _ContType addSongPatternInformation(const _ContentInfo& info);
    std::uint32_t setContentInformation(std::uint32_t type, Content& record, _ContentInfo& info, std::uint16_t id);
    std::uint32_t setContentName(std::uint32_t type, std::uint16_t id, const char* name);
    std::uint32_t setContentFavoriteFlag(std::uint32_t type, std::uint16_t id, _ContFavoriteFlag flag);
    // rebuild false overwrites the related files in place (duplicates
    // kept); rebuild true removes them all and adds each text once.
    std::uint32_t setRelatedFiles(std::uint32_t type, std::uint16_t id, const std::vector<std::string>& files,
                                  bool rebuild);
    std::uint32_t addRelatedFile(Content& record, const std::string& file);
    std::uint32_t removeRelatedFiles(Content& record);
    std::uint32_t getRelatedFiles(Content& record, std::vector<std::string>& files);
    // Empties a record (id ModelPartId_Void: every record of the kind).
    std::uint32_t removeContent(std::uint32_t type, std::uint16_t id, bool clearFavorite);
    std::uint32_t removeContentFromModel(std::uint32_t type, std::uint16_t id, UserContentsTable& table,
                                         bool clearFavorite);

    // ---- Sizes (kilobytes unless said otherwise) ----------------------------

    // The store of this port's work and preset directories (table) and its
    // storage directory (disk). Virtual so that a test server can hand out
    // stores whose chosen moves fail.
    virtual ContentStore getContentStore();
    // Bytes: the size rounded up to 512; 0 when stand-alone.
    std::uint64_t getAlignmentFileSize(const ContentStore::Status& status) const;
    std::uint64_t getFileSize(const std::string& path);
    // With a song's mixing file and a pattern's chain and mixing files; path
    // is left with the last replacement made.
    std::uint64_t getContentSize(std::uint32_t type, std::string& path);
    // Everything below directory (ending with "/"); symbolic links are not
    // followed and a failed stat ends the walk.
    std::uint64_t getContentsFileSize(const std::string& directory);
    std::uint64_t getFixedDataFileSize(std::uint32_t type, const std::string& directory);
    std::uint64_t getContentsSize(std::uint32_t type, const std::string& directory);
    static std::uint64_t getContentsCapacity(std::uint32_t type);
    static std::uint16_t getPresetContentsSize(const std::string& path);

protected:
    // The voice type of a kind's owners (multi templates, patterns, songs);
    // 0 for any other kind.
    static std::uint32_t getOwnerVoiceType(std::uint32_t type);

    // A port that neither publishes nor connects and has no model (the
    // capacities are kept): the base of a server without port manager.
    Interface(EvtSrv::EventPortManager* manager, const Capacities& capacities);
    // The client form, connecting now or later through connectClient.
    Interface(EvtSrv::EventPortManager* manager, const char* clientName, bool connectNow);
    // The client form's handshake and model; ContRes_CanNotConnect or
    // ContRes_ModelError when it fails, ContRes_DoNothing when done before.
    std::uint32_t connectClient(const char* clientName);

    ContentsServiceModel* model = nullptr;
    Capacities contentsSums{};
    PresetSizes presetSums{};
    VoiceContentNumberUpdater voiceContentNumberUpdater{this};
    bool isServer = false;
    bool standAlone = false;

private:
    std::uint64_t getContentsFileSize(ContentStore& store, const std::string& directory);
    std::uint32_t replaceRelatedFiles(Content& record, const std::vector<std::string>& files, bool rebuild);
    std::uint32_t setOffsets(std::uint32_t mixing, std::uint32_t sample);
    // Mixing and sample slots whose number lies in the range of a voice
    // type's owner, not counting a slot numbered excluded.
    std::uint32_t sumOwnerVoices(std::uint64_t& mixingSum, std::uint64_t& sampleSum, std::uint32_t voiceType,
                                 std::uint32_t owner, std::uint32_t excluded);
    std::uint32_t getText(ModelSrv::ModelPart& leaf, std::uint32_t size, std::string& out);
    void releaseModelReference();

    bool voiceUpdaterRegistered = false;
    // Guards userVoiceIds and voiceNumbersById; never held while calling out.
    mutable std::mutex userVoiceIdsLock;
    std::map<std::uint32_t, std::uint16_t> userVoiceIds;
    // The number each mapped slot holds, so a slot's older number can go.
    std::map<std::uint16_t, std::uint32_t> voiceNumbersById;
};

} // namespace ContSrv
