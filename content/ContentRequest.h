#pragma once

// The content request protocol: the event types between the content server
// and its clients, the load and save enumerations they carry, and one
// encoder and decoder for every payload.
//
// Every field sits in a 4-byte slot of an EvtSrv::MemoryHolder (u16, u8
// and bool included; u64 takes 8 bytes; a text is a u32 byte count and the
// characters padded to 4). A decoder checks every read: a payload that ends
// early, or a list without its terminator, answers ContRes_InvalidParameter
// and leaves the target as it was, so nothing read from a broken payload is
// acted on. Encoders append at the holder's position.
//
// A text list ends with an empty text, so it cannot carry one: the encoder
// leaves empty texts out. The same holds for the terminators of the number
// and element lists (ContentNumber_Void, kind 0), which the encoders leave
// out of the lists they are given.
//
// Plain functions of the caller's thread.

#include "content/ContentTypes.h"
#include "content/cvlcontsrv_export.h"
#include "eventports/MemoryHolder.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ContSrv {

// What a load request loads.
enum _LoadType : std::uint32_t {
    LoadType_Template = 1,
    LoadType_Master = 2,
    LoadType_Performance = 3,
    LoadType_Voice = 4,
    LoadType_Waveform = 5,
    LoadType_Arpeggio = 6,
    LoadType_Pattern = 7,
    LoadType_Song = 8,
    LoadType_AllWithSystem = 9,
    LoadType_All = 10,
    LoadType_Voice2 = 11,
    LoadType_Wave = 12,
    LoadType_Aiff = 13,
    LoadType_SampleVoice = 14,
    LoadType_Sequencer = 15,
    LoadType_SongUnchecked = 16,
    LoadType_PatternUnchecked = 17,
    LoadType_SeqChain = 18,
    LoadType_Remote = 19,
};

// Whether a load is the factory load (the internal storage formatted first)
// or an ordinary one; handed on to the work clients with the post-load
// events.
enum _LoadSystemType : std::uint32_t {
    LoadSystemType_Factory = 0,
    LoadSystemType_User = 1,
};

// What a save request saves.
enum _SaveType : std::uint32_t {
    SaveType_All = 1,
    SaveType_Voice = 2,
    SaveType_Arpeggio = 3,
    SaveType_Pattern = 4,
    SaveType_Song = 5,
    SaveType_Waveform = 6,
    SaveType_SongSmf = 7,
    SaveType_PatternSmf = 8,
    SaveType_Wave = 9,
    SaveType_Aiff = 10,
    SaveType_SeqChain = 11,
};

// ---- Requests to the server ----------------------------------------------
inline constexpr std::uint32_t EvtTyp_RequestHostList = 0;
inline constexpr std::uint32_t EvtTyp_RequestSharedDirectoryList = 1;
inline constexpr std::uint32_t EvtTyp_MountSharedDirectory = 2;
inline constexpr std::uint32_t EvtTyp_RemountSharedDirectory = 3;
inline constexpr std::uint32_t EvtTyp_RemountAllSharedDirectory = 4;
inline constexpr std::uint32_t EvtTyp_UnmountSharedDirectory = 5;
inline constexpr std::uint32_t EvtTyp_UnmountAllSharedDirectory = 6;
inline constexpr std::uint32_t EvtTyp_RequestStorageDeviceList = 7;
inline constexpr std::uint32_t EvtTyp_GetStorageDeviceCapacity = 8;
inline constexpr std::uint32_t EvtTyp_FormatStorageDevice = 9;
inline constexpr std::uint32_t EvtTyp_CheckDirectory = 10;
inline constexpr std::uint32_t EvtTyp_RequestFileList = 11;
inline constexpr std::uint32_t EvtTyp_MakeDirectory = 12;
inline constexpr std::uint32_t EvtTyp_RemoveDirectory = 13;
inline constexpr std::uint32_t EvtTyp_RenameDirectory = 14;
inline constexpr std::uint32_t EvtTyp_RemoveProject = 15;
inline constexpr std::uint32_t EvtTyp_RenameProject = 16;
inline constexpr std::uint32_t EvtTyp_CopyProject = 17;
inline constexpr std::uint32_t EvtTyp_OpenProject = 20;
inline constexpr std::uint32_t EvtTyp_RequestContentsList = 21;
inline constexpr std::uint32_t EvtTyp_LoadContent = 22;
inline constexpr std::uint32_t EvtTyp_CancelLoad = 23;
inline constexpr std::uint32_t EvtTyp_CloseProject = 24;
inline constexpr std::uint32_t EvtTyp_LoadGenericFormat = 25;
inline constexpr std::uint32_t EvtTyp_LoadFactoryData = 26;
inline constexpr std::uint32_t EvtTyp_LoadDemoData = 27;
inline constexpr std::uint32_t EvtTyp_SaveContent = 30;
inline constexpr std::uint32_t EvtTyp_CancelSave = 31;
inline constexpr std::uint32_t EvtTyp_SaveGenericFormat = 32;
inline constexpr std::uint32_t EvtTyp_CopyContent = 40;
inline constexpr std::uint32_t EvtTyp_RenameContent = 41;
inline constexpr std::uint32_t EvtTyp_RemoveContent = 42;
inline constexpr std::uint32_t EvtTyp_MoveContentToUndo = 43;
inline constexpr std::uint32_t EvtTyp_ExecuteUndoContent = 44;
inline constexpr std::uint32_t EvtTyp_DestroyUndoContent = 45;
inline constexpr std::uint32_t EvtTyp_OverwriteConfig = 46;
inline constexpr std::uint32_t EvtTyp_OverwriteFavoriteFile = 47;
inline constexpr std::uint32_t EvtTyp_RequestKeybankList = 48;
inline constexpr std::uint32_t EvtTyp_RequestContentsSize = 49;
inline constexpr std::uint32_t EvtTyp_ReflectNetworkSetup = 50;
inline constexpr std::uint32_t EvtTyp_FinishSmfSave = 51;
inline constexpr std::uint32_t EvtTyp_FinishSmfLoad = 52;
inline constexpr std::uint32_t EvtTyp_SetLastSampleVoice = 53;
inline constexpr std::uint32_t EvtTyp_RequestLastSampleVoice = 54;
inline constexpr std::uint32_t EvtTyp_RequestLoadSaveFlag = 55;
inline constexpr std::uint32_t EvtTyp_SetCurrentMultiNumber = 56;
inline constexpr std::uint32_t EvtTyp_GetSequencerVoiceSum = 57;
inline constexpr std::uint32_t EvtTyp_RemoveContents = 58;
inline constexpr std::uint32_t EvtTyp_ChangeStorageDevice = EvtTyp_ChangedStorageDevice; // 62, both ways
inline constexpr std::uint32_t EvtTyp_CheckCopyVoiceInMultiStore = 100;                  // both ways

// ---- Events to clients ---------------------------------------------------
inline constexpr std::uint32_t EvtTyp_LoadProgress = 60;
inline constexpr std::uint32_t EvtTyp_SaveProgress = 61;
inline constexpr std::uint32_t EvtTyp_HostList = 63;
inline constexpr std::uint32_t EvtTyp_SharedDirectoryList = 64;
inline constexpr std::uint32_t EvtTyp_FormatFinished = 65;
inline constexpr std::uint32_t EvtTyp_RemoveFinished = 66;
inline constexpr std::uint32_t EvtTyp_NetworkSetupFinished = 67;
inline constexpr std::uint32_t EvtTyp_MountFinished = 68;
inline constexpr std::uint32_t EvtTyp_UnmountFinished = 69;
inline constexpr std::uint32_t EvtTyp_CopyProjectFinished = 70;
inline constexpr std::uint32_t EvtTyp_LoadSongFromSmf = 80;
inline constexpr std::uint32_t EvtTyp_LoadPatternFromSmf = 81;
inline constexpr std::uint32_t EvtTyp_SaveSongToSmf = 82;
inline constexpr std::uint32_t EvtTyp_SavePatternToSmf = 83;
inline constexpr std::uint32_t EvtTyp_ConfigurationRewritten = 84;
inline constexpr std::uint32_t EvtTyp_PostLoadSystem = 85;
inline constexpr std::uint32_t EvtTyp_PostLoadSongChain = 86;
inline constexpr std::uint32_t EvtTyp_PostLoadSeqChain = 87;
inline constexpr std::uint32_t EvtTyp_PostLoadSongPattern = 88;
inline constexpr std::uint32_t EvtTyp_PostLoadWaveform = 89;
inline constexpr std::uint32_t EvtTyp_PostLoadArpeggio = 90;

// One entry of a directory listing (reply of request 11).
struct _FileListElement {
    std::string name;
    std::uint32_t kind = 0;        // 1, 2, 7, 8 project files; 9 WAV; 10 AIFF; 11 MIDI; 12 directory
    std::uint32_t permissions = 0; // the owner's bits of the mode (mode & 0x1C0); 16 bits travel
    std::uint16_t userId = 0;
    std::uint16_t groupId = 0;
    std::uint32_t size = 0; // bytes, low 32 bits
    bool operator==(const _FileListElement&) const = default;
};

// One entry of an open project file (reply of request 21).
struct _ContentListElement {
    std::string name;
    std::uint32_t number = ContentNumber_Void;
    std::uint16_t userId = 0;
    std::uint16_t groupId = 0;
    std::uint32_t size = 0; // bytes
    bool operator==(const _ContentListElement&) const = default;
};

// One key bank of a waveform (reply of request 48).
struct _KeybankListElement {
    std::uint8_t noteLow = 0;
    std::uint8_t noteHigh = 0;
    std::uint8_t velocityLow = 0;
    std::uint8_t velocityHigh = 0;
    std::uint8_t centerNote = 0;
    std::uint8_t channelCount = 0;
    std::uint32_t sampleRate = 0;   // Hz
    std::uint32_t sampleLength = 0; // frames
    bool firstFlag = false;
    bool secondFlag = false;
    bool operator==(const _KeybankListElement&) const = default;
};

namespace Request {

// ---- Payloads with a fixed run of fields ----------------------------------
// Each lists its fields once, in wire order, for the encoder and decoder.

// The reply of many requests and the answer events 65 to 70.
struct Result {
    std::uint32_t result = ContRes_Success;
    template <class S, class V> static void fields(S& s, V& v) { v(s.result); }
    bool operator==(const Result&) const = default;
};
// One u32: a project id (23, 24, 31), a content kind (45, 49), a waveform
// (48) or voice number (53, reply of 54), an enumeration (events 84, 85, 88).
struct Number {
    std::uint32_t value = 0;
    template <class S, class V> static void fields(S& s, V& v) { v(s.value); }
    bool operator==(const Number&) const = default;
};
// One text: a mount name (3), device name (8), path (10, 11, 13, 15, 20).
struct Text {
    std::string text;
    template <class S, class V> static void fields(S& s, V& v) { v(s.text); }
    bool operator==(const Text&) const = default;
};
// Two texts: host and shared directory (5), old and new path (14, 16),
// source and destination (17).
struct TwoTexts {
    std::string first;
    std::string second;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.first);
        v(s.second);
    }
    bool operator==(const TwoTexts&) const = default;
};
// Request 1.
struct SharedDirectoryList {
    std::string host;
    std::string user;
    std::string password;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.host);
        v(s.user);
        v(s.password);
    }
    bool operator==(const SharedDirectoryList&) const = default;
};
// Request 2.
struct MountSharedDirectory {
    std::string host;
    std::string sharedDirectory;
    std::string user;
    std::string password;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.host);
        v(s.sharedDirectory);
        v(s.user);
        v(s.password);
    }
    bool operator==(const MountSharedDirectory&) const = default;
};
// Request 9; the third text is read and ignored by the server.
struct FormatStorageDevice {
    std::string device;
    std::string volume;
    std::string unused;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.device);
        v(s.volume);
        v(s.unused);
    }
    bool operator==(const FormatStorageDevice&) const = default;
};
// Request 12.
struct MakeDirectory {
    std::string path;
    std::uint32_t mode = 0;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.path);
        v(s.mode);
    }
    bool operator==(const MakeDirectory&) const = default;
};
// Reply of 8 (result, total, used), 49 (result, used, capacity) and 57
// (result, sample voices, mixing voices).
struct ResultAndTwoSizes {
    std::uint32_t result = ContRes_Success;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.result);
        v(s.first);
        v(s.second);
    }
    bool operator==(const ResultAndTwoSizes&) const = default;
};
// Reply of 20, 25, 27, 30 and 32.
struct ResultAndProjectId {
    std::uint32_t result = ContRes_Success;
    std::uint32_t projectId = ProjectId_Void;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.result);
        v(s.projectId);
    }
    bool operator==(const ResultAndProjectId&) const = default;
};
// Request 21.
struct ContentsList {
    std::uint32_t projectId = ProjectId_Void;
    std::uint32_t type = ContType_Void;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.projectId);
        v(s.type);
    }
    bool operator==(const ContentsList&) const = default;
};
// Request 22.
struct LoadContent {
    std::uint32_t projectId = ProjectId_Void;
    std::uint32_t loadType = 0;
    std::uint32_t source = ContentNumber_Void;
    std::uint32_t destination = ContentNumber_Void;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.projectId);
        v(s.loadType);
        v(s.source);
        v(s.destination);
    }
    bool operator==(const LoadContent&) const = default;
};
// Request 25.
struct LoadGenericFormat {
    std::string path;
    std::uint32_t loadType = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.path);
        v(s.loadType);
        v(s.a);
        v(s.b);
        v(s.c);
    }
    bool operator==(const LoadGenericFormat&) const = default;
};
// Request 30.
struct SaveContent {
    std::string path;
    std::uint32_t saveType = 0;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.path);
        v(s.saveType);
    }
    bool operator==(const SaveContent&) const = default;
};
// Request 32.
struct SaveGenericFormat {
    std::string path;
    std::uint32_t saveType = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.path);
        v(s.saveType);
        v(s.a);
        v(s.b);
    }
    bool operator==(const SaveGenericFormat&) const = default;
};
// Request 40.
struct CopyContent {
    std::uint32_t type = ContType_Void;
    std::uint32_t source = ContentNumber_Void;
    std::uint32_t destination = ContentNumber_Void;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.type);
        v(s.source);
        v(s.destination);
    }
    bool operator==(const CopyContent&) const = default;
};
// Request 41.
struct RenameContent {
    std::uint32_t type = ContType_Void;
    std::uint32_t number = ContentNumber_Void;
    std::string name;
    bool rewriteCatalogue = false;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.type);
        v(s.number);
        v(s.name);
        v(s.rewriteCatalogue);
    }
    bool operator==(const RenameContent&) const = default;
};
// Requests 42, 43, 44 and 56.
struct KindAndNumber {
    std::uint32_t type = ContType_Void;
    std::uint32_t number = ContentNumber_Void;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.type);
        v(s.number);
    }
    bool operator==(const KindAndNumber&) const = default;
};
// Request 46.
struct OverwriteConfig {
    std::uint32_t type = ContType_Void;
    std::uint8_t notify = 0; // 1: rewrite and tell every client
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.type);
        v(s.notify);
    }
    bool operator==(const OverwriteConfig&) const = default;
};
// Request 50.
struct Flag {
    bool flag = false;
    template <class S, class V> static void fields(S& s, V& v) { v(s.flag); }
    bool operator==(const Flag&) const = default;
};
// Reply of 55.
struct Busy {
    std::uint8_t busy = 0;
    template <class S, class V> static void fields(S& s, V& v) { v(s.busy); }
    bool operator==(const Busy&) const = default;
};
// Requests 51 and 52.
struct FinishSmf {
    std::uint32_t clientPortIndex = 0;
    std::uint32_t projectId = ProjectId_Void;
    std::uint32_t result = ContRes_Success;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.clientPortIndex);
        v(s.projectId);
        v(s.result);
    }
    bool operator==(const FinishSmf&) const = default;
};
// Reply of 7.
struct TextList {
    std::vector<std::string> texts;
    template <class S, class V> static void fields(S& s, V& v) { v(s.texts); }
    bool operator==(const TextList&) const = default;
};
// Events 63 and 64.
struct NamesAndResult {
    std::vector<std::string> names;
    std::uint32_t result = ContRes_Success;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.names);
        v(s.result);
    }
    bool operator==(const NamesAndResult&) const = default;
};
// Event 60.
struct LoadProgress {
    std::uint32_t projectId = ProjectId_Void;
    std::uint32_t progress = 0;
    std::uint32_t number = ContentNumber_Void;
    std::uint32_t result = ContRes_Success;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.projectId);
        v(s.progress);
        v(s.number);
        v(s.result);
    }
    bool operator==(const LoadProgress&) const = default;
};
// Event 61.
struct SaveProgress {
    std::uint32_t projectId = ProjectId_Void;
    std::uint32_t progress = 0;
    std::uint32_t result = ContRes_Success;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.projectId);
        v(s.progress);
        v(s.result);
    }
    bool operator==(const SaveProgress&) const = default;
};
// Events 80 to 83: for a song, a is its number and b 0xFFFFFFFF.
struct SmfJob {
    std::uint32_t clientPortIndex = 0;
    std::uint32_t projectId = ProjectId_Void;
    std::string path;
    std::uint32_t a = 0;
    std::uint32_t b = 0xFFFFFFFF;
    template <class S, class V> static void fields(S& s, V& v)
    {
        v(s.clientPortIndex);
        v(s.projectId);
        v(s.path);
        v(s.a);
        v(s.b);
    }
    bool operator==(const SmfJob&) const = default;
};

// ---- Payloads with lists and optional fields --------------------------------

// Reply of 11: the elements, then a kind of 0.
struct FileList {
    std::vector<_FileListElement> elements;
    bool operator==(const FileList&) const = default;
};
// Reply of 21: the elements, then ContentNumber_Void.
struct ContentList {
    std::vector<_ContentListElement> elements;
    bool operator==(const ContentList&) const = default;
};
// Reply of 48: result, the key bank count (u16), the pitch-offset table
// number (u16), then one element per key bank.
struct KeybankList {
    std::uint32_t result = ContRes_Success;
    std::uint16_t pitchTable = 0;
    std::vector<_KeybankListElement> elements;
    bool operator==(const KeybankList&) const = default;
};
// Request 58: kind, flag, the numbers, then ContentNumber_Void.
struct RemoveContents {
    std::uint32_t type = ContType_Void;
    std::uint8_t flag = 0;
    std::vector<std::uint32_t> numbers;
    bool operator==(const RemoveContents&) const = default;
};
// Request 62: the mount point, and the file-system text with the volume
// label, travel only when present.
struct ChangeStorageDevice {
    std::string action; // "connect" or another word
    std::string device;
    bool hasMountPoint = false;
    std::string mountPoint;
    bool hasVolume = false; // needs hasMountPoint
    std::string fileSystem;
    std::string label;
    bool operator==(const ChangeStorageDevice&) const = default;
};

// ---- The codec -----------------------------------------------------------

namespace detail {

struct Writer {
    EvtSrv::MemoryHolder& holder;
    void operator()(std::uint32_t value) { EvtSrv::writeULong(holder, value); }
    void operator()(std::uint16_t value) { EvtSrv::writeUShort(holder, value); }
    void operator()(std::uint8_t value) { EvtSrv::writeByte(holder, value); }
    void operator()(bool value) { EvtSrv::writeByte(holder, value ? 1 : 0); }
    void operator()(std::uint64_t value) { EvtSrv::writeULongLong(holder, value); }
    void operator()(const std::string& text) { EvtSrv::writeString(holder, text); }
    CVLCONTSRV_API void operator()(const std::vector<std::string>& texts);
};

struct Reader {
    EvtSrv::MemoryHolder& holder;
    bool ok = true;
    void operator()(std::uint32_t& value) { ok = ok && EvtSrv::readULong(holder, value); }
    void operator()(std::uint16_t& value) { ok = ok && EvtSrv::readUShort(holder, value); }
    void operator()(std::uint8_t& value) { ok = ok && EvtSrv::readByte(holder, value); }
    void operator()(bool& value)
    {
        std::uint8_t byte = 0;
        ok = ok && EvtSrv::readByte(holder, byte);
        value = byte != 0;
    }
    void operator()(std::uint64_t& value) { ok = ok && EvtSrv::readULongLong(holder, value); }
    void operator()(std::string& text) { ok = ok && EvtSrv::readString(holder, text); }
    CVLCONTSRV_API void operator()(std::vector<std::string>& texts);
};

template <class P, class = void> struct HasFields : std::false_type {
};
template <class P>
struct HasFields<P, std::void_t<decltype(P::fields(std::declval<P&>(), std::declval<Reader&>()))>> : std::true_type {
};

} // namespace detail

template <class P, std::enable_if_t<detail::HasFields<P>::value, int> = 0>
void encode(EvtSrv::MemoryHolder& holder, const P& payload)
{
    detail::Writer writer{holder};
    P::fields(payload, writer);
}

// ContRes_Success, or ContRes_InvalidParameter with out unchanged.
template <class P, std::enable_if_t<detail::HasFields<P>::value, int> = 0>
std::uint32_t decode(EvtSrv::MemoryHolder& holder, P& out)
{
    P value{};
    detail::Reader reader{holder};
    P::fields(value, reader);
    if (!reader.ok)
        return ContRes_InvalidParameter;
    out = std::move(value);
    return ContRes_Success;
}

CVLCONTSRV_API void encode(EvtSrv::MemoryHolder& holder, const FileList& payload);
CVLCONTSRV_API std::uint32_t decode(EvtSrv::MemoryHolder& holder, FileList& out);
CVLCONTSRV_API void encode(EvtSrv::MemoryHolder& holder, const ContentList& payload);
CVLCONTSRV_API std::uint32_t decode(EvtSrv::MemoryHolder& holder, ContentList& out);
CVLCONTSRV_API void encode(EvtSrv::MemoryHolder& holder, const KeybankList& payload);
CVLCONTSRV_API std::uint32_t decode(EvtSrv::MemoryHolder& holder, KeybankList& out);
CVLCONTSRV_API void encode(EvtSrv::MemoryHolder& holder, const RemoveContents& payload);
CVLCONTSRV_API std::uint32_t decode(EvtSrv::MemoryHolder& holder, RemoveContents& out);
CVLCONTSRV_API void encode(EvtSrv::MemoryHolder& holder, const ChangeStorageDevice& payload);
CVLCONTSRV_API std::uint32_t decode(EvtSrv::MemoryHolder& holder, ChangeStorageDevice& out);

// One element of a file list, as the server writes it (the permissions
// zero-extended from 16 bits, the ids sign-extended from 16 bits).
CVLCONTSRV_API void encodeFileListElement(EvtSrv::MemoryHolder& holder, const _FileListElement& element);

} // namespace Request
} // namespace ContSrv
