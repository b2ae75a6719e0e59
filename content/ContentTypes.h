#pragma once

// The content service's shared vocabulary: content kinds, content numbers,
// result codes, progress and open-mode values, port names and the names of
// data files, catalogues and project files.
//
// The values travel in requests, in project files and across library
// boundaries: they must never change.

#include "content/cvlcontsrv_export.h"
#include "eventports/ResultCodes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ContSrv {

// Kinds of content. Stored as a 32-bit value wherever it travels.
enum _ContType : std::uint32_t {
    ContType_Void = 0,
    ContType_Template = 1,
    ContType_Master = 2,
    ContType_Performance = 3,
    ContType_Voice = 4,
    ContType_Waveform = 5,
    ContType_Arpeggio = 6,
    ContType_Pattern = 7,
    ContType_Song = 8,
    ContType_Remote = 9,
    ContType_PresetWaveform = 10,
    ContType_PresetArpeggio = 11,
    ContType_PresetSong = 12,
    ContType_PresetPattern = 13,
    ContType_System = 14,
    ContType_Favorite = 15,
    ContType_SongChain = 16,
    ContType_SeqChain = 17,
    ContType_PatternChain = 18,
    ContType_PatternMixing = 19,
    ContType_SongMixing = 20,
    ContType_WaveImage = 21,
    ContType_PresetSongMixing = 22,
    ContType_PresetTemplate = 23,
    ContType_InitialTemplate = 24,
    // Kinds the content service stores and carries without interpreting
    // their data; other subsystems give them meaning.
    ContType_Extra25 = 25,
    ContType_Extra26,
    ContType_Extra27,
    ContType_Extra28,
    ContType_Extra29,
    ContType_Extra30,
    ContType_Extra31,
    ContType_Extra32,
    ContType_Extra33,
    ContType_Extra34,
    ContType_Extra35,
    ContType_Extra36,
    ContType_Extra37,
    ContType_Extra38,
    ContType_Extra39,
    ContType_Extra40,
    ContType_Extra41,
    ContType_Extra42 = 42,
};

enum _ContFavoriteFlag : std::uint32_t {
    ContFavoriteFlag_Off = 0,
    ContFavoriteFlag_On = 1,
};

// One content's catalogue data as clients read and write it.
struct _ContentInfo {
    std::uint32_t number = 0xFFFFFFFFu; // ContentNumber_Void: an empty slot
    std::string name;
    std::string fileName; // relative to the kind's subdirectory
    _ContFavoriteFlag favorite = ContFavoriteFlag_Off;
    std::vector<std::string> relatedFiles;

    bool operator==(const _ContentInfo&) const = default;
};

// Content numbers with a special meaning.
inline constexpr std::uint32_t ContentNumber_Void = 0xFFFFFFFF;
inline constexpr std::uint32_t ContentNumber_All = 0xFFFFFFFE;
inline constexpr std::uint32_t ContentNumber_Unused = 0xFFFFFFFD;
inline constexpr std::uint32_t ContentNumber_Bank1 = 0xFFFFFFFC;
inline constexpr std::uint32_t ContentNumber_Bank2 = 0xFFFFFFFB;
inline constexpr std::uint32_t ContentNumber_Bank3 = 0xFFFFFFFA;
inline constexpr std::uint32_t ContentNumber_Bank4 = 0xFFFFFFF9;
inline constexpr std::uint32_t ContentNumber_BankDrum = 0xFFFFFFF8;
inline constexpr std::uint32_t ContentNumber_DummyWaveform = 0;
inline constexpr std::uint32_t ContentNumber_Temporary = 0xFFFFFF;

// Result codes: 0x80150000 + n for the content service's own errors.
inline constexpr std::uint32_t ContSrv_ErrCategory = UtilSrv::UtilRes_ErrCategory + 1;
inline constexpr std::uint32_t ContRes_Void = EvtSrv::EvtRes_Void;
inline constexpr std::uint32_t ContRes_Success = EvtSrv::EvtRes_Success;
inline constexpr std::uint32_t ContRes_UnknownError = EvtSrv::EvtRes_UnknownError;
inline constexpr std::uint32_t ContRes_CanNotConnect = EvtSrv::EvtRes_CanNotConnect;
inline constexpr std::uint32_t ContRes_TimeOut = EvtSrv::EvtRes_TimeOut;
inline constexpr std::uint32_t ContRes_DoNothing = EvtSrv::EvtRes_DoNothing;

namespace detail {
constexpr std::uint32_t contError(std::uint32_t n)
{
    return EvtSrv::makeErrorCode(ContSrv_ErrCategory, n);
}
} // namespace detail

inline constexpr std::uint32_t ContRes_EmptyContent = detail::contError(0);
inline constexpr std::uint32_t ContRes_SequencerMemoryFull = detail::contError(1);
inline constexpr std::uint32_t ContRes_ArpeggioMemoryFull = detail::contError(2);
inline constexpr std::uint32_t ContRes_WaveMemoryFull = detail::contError(3);
inline constexpr std::uint32_t ContRes_KeybankFull = detail::contError(4);
inline constexpr std::uint32_t ContRes_WaveformFull = detail::contError(5);
inline constexpr std::uint32_t ContRes_MixingVoiceFull = detail::contError(6);
inline constexpr std::uint32_t ContRes_SampleVoiceFull = detail::contError(7);
inline constexpr std::uint32_t ContRes_BadFileFormat = detail::contError(8);
inline constexpr std::uint32_t ContRes_WmdReadError = detail::contError(9);
inline constexpr std::uint32_t ContRes_WmdWriteError = detail::contError(10);
inline constexpr std::uint32_t ContRes_CloseError = detail::contError(11);
inline constexpr std::uint32_t ContRes_ModelError = detail::contError(12);
inline constexpr std::uint32_t ContRes_NoEmptyNumber = detail::contError(13);
inline constexpr std::uint32_t ContRes_OpenError = detail::contError(14);
inline constexpr std::uint32_t ContRes_ReadError = detail::contError(15);
inline constexpr std::uint32_t ContRes_SeekError = detail::contError(16);
inline constexpr std::uint32_t ContRes_WriteError = detail::contError(17);
inline constexpr std::uint32_t ContRes_RemoveError = detail::contError(18);
inline constexpr std::uint32_t ContRes_RenameError = detail::contError(19);
inline constexpr std::uint32_t ContRes_MountError = detail::contError(20);
inline constexpr std::uint32_t ContRes_SymlinkError = detail::contError(21);
inline constexpr std::uint32_t ContRes_MakeDirError = detail::contError(22);
inline constexpr std::uint32_t ContRes_ChmodError = detail::contError(23);
inline constexpr std::uint32_t ContRes_StatError = detail::contError(24);
inline constexpr std::uint32_t ContRes_BadDisk = detail::contError(25);
inline constexpr std::uint32_t ContRes_DiskFull = detail::contError(26);
inline constexpr std::uint32_t ContRes_DiskWriteProtected = detail::contError(27);
inline constexpr std::uint32_t ContRes_FileNotFound = detail::contError(28);
inline constexpr std::uint32_t ContRes_NotDirectory = detail::contError(29);
inline constexpr std::uint32_t ContRes_IllegalFileName = detail::contError(30);
inline constexpr std::uint32_t ContRes_NotEmptyDirectory = detail::contError(31);
inline constexpr std::uint32_t ContRes_PermissionDenied = detail::contError(32);
inline constexpr std::uint32_t ContRes_FileNameTooLong = detail::contError(33);
inline constexpr std::uint32_t ContRes_InvalidParameter = detail::contError(34);
inline constexpr std::uint32_t ContRes_NoDimmInstalled = detail::contError(35);
inline constexpr std::uint32_t ContRes_LoginFailure = detail::contError(36);
inline constexpr std::uint32_t ContRes_WaveImageTooLong = detail::contError(37);
inline constexpr std::uint32_t ContRes_UseUserVoice = detail::contError(38);
inline constexpr std::uint32_t ContRes_FileAlreadyExist = detail::contError(41);

// Progress of a load or save, in thousandths.
inline constexpr std::uint32_t ProgressValue_End = 1000;
inline constexpr std::uint32_t ProgressValue_CancelEnd = 0xFFFFFFFF;
inline constexpr std::uint32_t ProgressValue_ErrorEnd = 0xFFFFFFFE;

// Open modes of data buffers and files.
inline constexpr std::uint32_t OpenMode_Read = 0;
inline constexpr std::uint32_t OpenMode_ReadWrite = 1;
inline constexpr std::uint32_t OpenMode_Write = 2;

inline constexpr std::uint32_t ProjectId_Void = 0xFFFFFFFF;
inline constexpr std::uint32_t EvtTyp_ChangedStorageDevice = 62;
inline constexpr std::uint32_t WaveId_Void = 0xFFFFFFFF;
inline constexpr std::uint32_t WaveAddress_Void = 0xFFFFFFFF;

// Port and model names.
inline constexpr const char* PortName = "Port_ContentsService";
inline constexpr const char* cmsName = "Port_CmsWork";
inline constexpr const char* mmsName = "Port_MmsWork";

// Data file, directory and catalogue names.
inline constexpr const char* DataFileName_System = "system.sys";
inline constexpr const char* DataFileName_Favorite = "favorite.fvt";
inline constexpr const char* DataFileName_SongChain = "songchain.sch";
inline constexpr const char* DataFileName_SeqChain = "seqchain.sqc";
inline constexpr const char* SubdirName_Internal = "internal";
inline constexpr const char* SubdirName_Waveform = "waveform/";

// Project file extensions: the content service's own bundles, wave, AIFF
// and MIDI files, then the files of older instruments.
inline constexpr const char* ProjectExtension_All = ".Q6A";
inline constexpr const char* ProjectExtension_Voice = ".Q6V";
inline constexpr const char* ProjectExtension_SeqChain = ".Q6C";
inline constexpr const char* ProjectExtension_VoiceEditor = ".Q6E";
inline constexpr const char* ProjectExtension_Wave = ".wav";
inline constexpr const char* ProjectExtension_Aiff = ".aif";
inline constexpr const char* ProjectExtension_Smf = ".mid";
inline constexpr const char* ProjectExtension_LudoYozAll = ".D1A";
inline constexpr const char* ProjectExtension_LudoYozVoice = ".D1V";
inline constexpr const char* ProjectExtension_LudoYozSeqChain = ".D1C";
inline constexpr const char* ProjectExtension_LudoYozVoiceEditor = ".D1E";
inline constexpr const char* ProjectExtension_SarvoRackWuqVoiceEditor = ".Q5E";
inline constexpr const char* ProjectExtension_SarvoWuqAll = ".Q4A";
inline constexpr const char* ProjectExtension_SarvoWuqVoice = ".Q4V";
inline constexpr const char* ProjectExtension_SarvoWuqWaveform = ".Q4W";
inline constexpr const char* ProjectExtension_SarvoWuqArpeggio = ".Q4G";
inline constexpr const char* ProjectExtension_SarvoWuqPattern = ".Q4P";
inline constexpr const char* ProjectExtension_SarvoWuqSong = ".Q4S";
inline constexpr const char* ProjectExtension_SarvoWuqVoiceEditor = ".Q4E";
inline constexpr const char* ProjectExtension_SarvoGyxAll = ".V1A";
inline constexpr const char* ProjectExtension_SarvoYozAll = ".H1A";
inline constexpr const char* ProjectExtension_SarvoYozVoice = ".H1V";
inline constexpr const char* ProjectExtension_SarvoYozWaveform = ".H1W";
inline constexpr const char* ProjectExtension_SarvoYozArpeggio = ".H1G";
inline constexpr const char* ProjectExtension_SarvoYozPattern = ".H1P";
inline constexpr const char* ProjectExtension_SarvoYozSong = ".H1S";
inline constexpr const char* ProjectExtension_SarvoYozVoiceEditor = ".H1E";

// What the content service derives from a kind: the printf format of its
// data-file names (filled with the number and the extension), the data-file
// extension, the subdirectory under the work or preset directory and the
// catalogue file. An empty text means the kind has none; the fixed file
// name of kinds 14 to 17 is given in fixedFileName.
struct ContentTypeNames {
    const char* fileNameFormat;
    const char* extension;
    const char* subdirectory;
    const char* catalogue;
    const char* fixedFileName;
};

// The names of a kind; every field is "" for kinds without names (0 and
// 25 and above). Never null.
CVLCONTSRV_API const ContentTypeNames& getContentTypeNames(std::uint32_t type);

} // namespace ContSrv
