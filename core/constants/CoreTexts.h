#pragma once

// The constant texts the editor core's modules share: the editor document's
// entry names, the content folders, the document extension, the prefixes of
// effect value texts, the port texts and the total recall's status texts.
// Plain constexpr values: nothing here is built at load or ever changes.

#include <array>
#include <string_view>

namespace N4VCore {

// ---- The editor document

// The content entries an editor document is made of, one per model image or
// editor data block, in the order the document writes them.
inline constexpr std::array<std::string_view, 16> kDocumentEntryNames{
    "SystemModel",  "MasterEqModel",         "MasterEffectModel",      "AdInsertionModel",    "AudioInputModel",
    "BypassModel",  "AdditionalCommonModel", "AdditionalPartsModel",   "MultiModel",          "ArpeggioModel",
    "VoiceModel",   "VoiceModeMultiModel",   "VoiceModeArpeggioModel", "VoiceModeVoiceModel", "EditorData",
    "FavoriteData",
};
static_assert(kDocumentEntryNames.size() == 16);

// An entry's file name is this prefix followed by the entry's name.
inline constexpr std::string_view kDocumentEntryFilePrefix = "::";

// The document extension, registered with the document save and load
// service.
inline constexpr std::string_view kDocumentExtension = ".Q0E";

// ---- Content folders below a memory's content root

// Read-only built-in presets.
inline constexpr std::string_view kPresetFolderSuffix = "/Preset";
// The writable user area.
inline constexpr std::string_view kUserTemplateFolderSuffix = "/UserTemplate";

// ---- Effect destinations put in front of an effect parameter's value text

inline constexpr std::string_view kInsertionAPrefix = "InsA ";
inline constexpr std::string_view kInsertionBPrefix = "InsB ";
inline constexpr std::string_view kVocoderPrefix = "Voco ";

// ---- Ports

// What the transport's port accessor answers for a port identity it does
// not know: a configured port with this name is gone.
inline constexpr std::string_view kUnknownPortName = "<unknown port name>";

// ---- Total recall

// The scope text of a synchronised feature (CSyncManager::SyncFeature):
// features 4 and 5 are global; 6 and 7 the current voice while the editor
// is in voice mode (editor mode 0), else the current mix; 8 a voice. Each is
// followed by the transfer's direction. Other features have none (empty).
inline constexpr std::string_view kSyncScopeGlobal = " Global : ";
inline constexpr std::string_view kSyncScopeCurrentVoice = " Current Voice : ";
inline constexpr std::string_view kSyncScopeCurrentMix = " Current Mix : ";
inline constexpr std::string_view kSyncScopeVoice = " Voice : ";

constexpr std::string_view syncScopeText(int feature, int editorMode)
{
    switch (feature) {
    case 4:
    case 5:
        return kSyncScopeGlobal;
    case 6:
    case 7:
        return editorMode == 0 ? kSyncScopeCurrentVoice : kSyncScopeCurrentMix;
    case 8:
        return kSyncScopeVoice;
    default:
        return {};
    }
}

// A run's status: it starts as Canceled and keeps it unless it completes;
// Synchronizing is followed by the scope text while below 100 %.
inline constexpr std::string_view kSyncStatusCanceled = "Canceled";
inline constexpr std::string_view kSyncStatusFailedToStart = "Failed in the start";
inline constexpr std::string_view kSyncStatusSynchronizing = "Synchronizing";
inline constexpr std::string_view kSyncStatusComplete = "Complete";

// The text shown for a total recall error number (empty for numbers without
// one).
constexpr std::string_view syncErrorText(int error)
{
    switch (error) {
    case 1:
    case 2:
    case 3:
    case 5:
        return "Sync Error";
    case 4:
        return "Firmware Version Error";
    case 6:
        return "Incorrect Hardware";
    case 7:
        return "Sync Error - Busy";
    default:
        return {};
    }
}

} // namespace N4VCore
