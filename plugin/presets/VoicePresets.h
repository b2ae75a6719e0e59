#pragma once

// Preset files of instrument voices (".vstpreset"): the bank kinds, the
// two controller chunks, the meta information, the folders, and the writer
// that the editor's voice library reaches through the controller.
//
// Threads: the caller's (the editor's GUI thread).

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/PresetFile.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace tirnplugin {

// The kind bit of a bank index; 0 for an index without one.
std::uint32_t bankKind(std::int32_t bank);
inline constexpr std::uint32_t kVoiceBanks = 0xFFF;
inline constexpr std::uint32_t kUserBanks = 0x170000;

// A name with each of \ / , : * ? " < > | replaced by "_".
std::string fileSafe(std::string name);

// 1 the user's folder, 0 the common one; empty for any other kind.
QString presetFolder(int kind);

// The meta-information chunk's text.
std::string presetMetaInfo(const std::string& category, const std::string& instrument, const std::string& character);

// A preset that selects a voice.
class VstN4vPreset {
public:
    static std::vector<char> controllerChunk(std::int32_t bank, std::int32_t number);
    static std::vector<char> file(std::int32_t bank, std::int32_t number, const std::string& metaInfo);
};

// A preset that carries a user voice's data.
class VstN4vUserBank {
public:
    static std::vector<char> controllerChunk(std::int32_t bank, std::int32_t number, const QByteArray& data);
    static std::vector<char> file(std::int32_t bank, std::int32_t number, const QByteArray& data,
                                  const std::string& metaInfo);
};

struct PresetRequest {
    std::int32_t bank = 0;
    std::int32_t number = 0;
    std::uint32_t allowedBanks = kUserBanks;
    int folderKind = 1;
    bool overwrite = true;
    bool readOnly = false;
    QStringList excluded; // file names without folder and extension
};

// Writes one voice's preset through the connection's voice operations:
// 0 written, 1 exists and not overwritten, 2 excluded, 3 failed or nothing
// to write. The file appears whole or not at all. folder overrides the
// folder of the request's kind when not empty.
int writeVoicePreset(VstIEditorConnect& connection, const PresetRequest& request, const QString& folder = {});

} // namespace tirnplugin
