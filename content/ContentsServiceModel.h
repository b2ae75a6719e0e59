#pragma once

// ContSrv::ContentsServiceModel: the model tree that mirrors the content
// server's catalogues. One table per user content kind with a record per
// content, one table per preset catalogue, and the single values that every
// client shares (directories, versions, the message id, the voice offsets,
// the favourite edit flags, the clavier type).
//
// The server's interface port creates it and serves it under ModelName;
// client ports reach the same root (in one port manager) or a client root
// of their own. The classes here only hold data: reading and writing go
// through ContSrv::Interface and the model-tree protocol.
//
// Child ids are fixed by the order of the members below; they travel in
// model addresses, so the order must never change. Like every model tree,
// the model belongs to the thread of its port manager; other threads take
// the manager's lock around every access.

#include "content/cvlcontsrv_export.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "modeltree/ModelNodeVector.h"
#include "modeltree/ModelRoot.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ContSrv {

// The name under which the contents model is served and found.
inline constexpr const char* ModelName = "Model_ContentsService";

// Texts of the model: at most 31 characters in 32 bytes.
using ContentText = ModelSrv::ModelLeafString<32>;

// One content of a user table. An empty record has ContentNumber_Void as
// its number; its id is its slot index in the table.
class CVLCONTSRV_API Content : public ModelSrv::ModelNode {
public:
    Content(ModelSrv::ModelPart* parent, const char* name);
    ~Content() override;

    ContentText contentName{this, "ContentName"};                            // id 0
    ContentText fileName{this, "FileName"};                                  // id 1: within the kind's subdirectory
    ModelSrv::ModelLeaf<unsigned char> favoriteFlag{this, "FavoriteFlag"};   // id 2: _ContFavoriteFlag
    ModelSrv::ModelLeaf<std::uint32_t> contentNumber{this, "ContentNumber"}; // id 3
    // id 4: one text leaf per related file, made and removed on demand.
    ModelSrv::ModelNodeVector<ContentText> relatedFiles{this, "RelatedFiles"};
};

class CVLCONTSRV_API UserContentsTable : public ModelSrv::ModelNodeArray<Content, 1> {
public:
    UserContentsTable(ModelSrv::ModelPart* parent, const char* name, std::uint16_t count);
    ~UserContentsTable() override;
};

// One entry of a preset catalogue, 72 bytes in the model's memory.
struct _PresetContentInfo {
    std::uint32_t number;
    std::uint32_t favorite; // _ContFavoriteFlag
    char name[32];          // zero-terminated, at most 31 characters
    char fileName[32];      // within the kind's subdirectory of the preset directory
};
static_assert(sizeof(_PresetContentInfo) == 72, "a preset entry is 72 bytes in the model");

// A preset catalogue as an array of _PresetContentInfo. Holder form of an
// element: number, favorite (u32 each), then name and fileName as blocks of
// all 32 bytes. Text form: number, favorite, name, fileName, each followed
// by the delimiter; a name is read back as one word, so a blank does not
// survive it (the holder form keeps it).
class CVLCONTSRV_API PresetContentsTable : public ModelSrv::ModelLeavesBase<_PresetContentInfo> {
public:
    PresetContentsTable(ModelSrv::ModelPart* parent, const char* name, std::uint16_t count);
    ~PresetContentsTable() override;

    std::uint32_t encodeElement(EvtSrv::MemoryHolder& holder, const _PresetContentInfo* element) override;
    std::uint32_t decodeElement(EvtSrv::MemoryHolder& holder, _PresetContentInfo* element) override;
    std::uint32_t toStringElement(std::ostream& stream, const _PresetContentInfo* element,
                                  std::uint16_t index) override;
    std::uint32_t fromStringElement(std::istream& stream, _PresetContentInfo* element, std::uint16_t index) override;
    // Turns the two numbers of each element into the other byte order; the
    // texts have none.
    std::uint32_t invert(void* image, std::uint16_t index) override;
};

class CVLCONTSRV_API ContentsServiceModel : public ModelSrv::ModelRoot {
public:
    // The number of values in sums: the twelve capacities, then the eight
    // preset sizes.
    static constexpr int SumsCount = 20;

    // sums: SumsCount values (capacities, then preset sizes), as the
    // interface port exchanges them.
    ContentsServiceModel(EvtSrv::EventPortManager* manager, const std::uint16_t* sums);
    ~ContentsServiceModel() override;

    PresetContentsTable clickVoices;           // 0
    PresetContentsTable presetVoices;          // 1
    PresetContentsTable presetWaveforms;       // 2
    PresetContentsTable presetArpeggios;       // 3
    PresetContentsTable presetPatterns;        // 4
    PresetContentsTable presetSongs;           // 5
    PresetContentsTable presetMultiTemplates;  // 6
    PresetContentsTable initialMultiTemplates; // 7
    UserContentsTable userMultiTemplates;      // 8
    UserContentsTable userMasters;             // 9
    UserContentsTable userPerformances;        // 10
    UserContentsTable userVoices;              // 11: normal, drum, mixing, sample slots
    UserContentsTable userWaveforms;           // 12: slot 0 is the dummy waveform
    UserContentsTable userArpeggios;           // 13
    UserContentsTable userPatterns;            // 14
    UserContentsTable userSongs;               // 15
    UserContentsTable userRemotes;             // 16
    // [0] mixing-voice offset, [1] sample-voice offset.
    ModelSrv::ModelLeaves<std::uint32_t, 2> voiceOffset;       // 17
    ModelSrv::ModelLeafString<256> workDirectoryName;          // 18
    ModelSrv::ModelLeafString<256> presetDirectoryName;        // 19
    ModelSrv::ModelLeafString<256> storageDirectoryName;       // 20
    ModelSrv::ModelLeafString<64> firmwareVersion;             // 21
    ModelSrv::ModelLeafString<64> kernelVersion;               // 22
    ModelSrv::ModelLeafString<64> contentsVersion;             // 23
    ModelSrv::ModelLeaf<unsigned char> identifyVersion;        // 24
    ModelSrv::ModelLeaf<unsigned short> messageId;             // 25
    ModelSrv::ModelLeaves<unsigned char, 2> favoriteEditFlag;  // 26: [0] voices, [1] performances
    ModelSrv::ModelLeafLimit<unsigned char, 0, 1> clavierType; // 27
};

} // namespace ContSrv
