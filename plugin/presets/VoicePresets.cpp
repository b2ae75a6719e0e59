/*
 * Builds ".vstpreset" files for instrument voices and writes them to disk. writeVoicePreset drives
 * the rest: it checks the folder and bank, asks the connection for the voice's text and category
 * names, and turns these into meta information. It then picks a controller chunk that either
 * selects a voice by bank and number or also carries a user voice's data. Only when the bytes are
 * complete is the target file opened, so an earlier refusal leaves an existing preset as it was.
 */
#include "plugin/presets/VoicePresets.h"

#include "platform/vst3/Vst3Text.h"
#include "plugin/PluginIds.h"
#include "plugin/presets/VSTN4vCvlSynthConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cctype>
#include <cstring>

namespace tirnplugin {

namespace {

// Appends four bytes, lowest first, whatever the machine's byte order: 0x01020304 becomes 04 03 02
// 01. The cast to unsigned makes the shifts well defined for negative values, so -1 becomes four
// FF bytes.
void putInt(std::vector<char>& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The component state chunk is left empty on purpose here: the voice travels in the controller
// chunk alone, for both kinds of preset.
std::vector<char> presetFile(const std::vector<char>& controller, const std::string& metaInfo)
{
    return vst3::buildPresetFile(kProcessorUid, {{vst3::kComponentStateChunk, {}},
                                                 {vst3::kControllerStateChunk, controller},
                                                 {vst3::kMetaInfoChunk, {metaInfo.begin(), metaInfo.end()}}});
}

struct MetaLine {
    const char* id;
    const char* type;
    const char* flags;
};

std::string metaLine(const MetaLine& line, const std::string& value)
{
    // The marker is looked up before the value goes in, so a value that itself contains the marker
    // text is not replaced again.
    std::string text = std::string("\t<Attr id=\"") + line.id + "\" value=\"REPLACE_CHARACTER\" type=\"" + line.type +
                       "\" flags=\"" + line.flags + "\"/>\n";
    // The value goes in as it stands: the stored texts carry their escapes.
    const std::size_t at = text.find("REPLACE_CHARACTER");
    text.replace(at, std::strlen("REPLACE_CHARACTER"), value);
    return text;
}

} // namespace

// Banks 0 to 8 and 12 to 14 fill bits 0 to 11, which together are kVoiceBanks (0xFFF). Banks 9,
// 10, 11 and 15 give the four bits of kUserBanks (0x170000). Keep both masks in step with this
// mapping, since writeVoicePreset tests against them.
std::uint32_t bankKind(std::int32_t bank)
{
    if (bank >= 0 && bank <= 8)
        return 1u << bank;
    switch (bank) {
    case 9:
        return 0x10000;
    case 10:
        return 0x20000;
    case 11:
        return 0x40000;
    case 12:
        return 0x200;
    case 13:
        return 0x400;
    case 14:
        return 0x800;
    case 15:
        return 0x100000;
    default:
        return 0;
    }
}

std::string fileSafe(std::string name)
{
    // strchr also finds the terminating zero of its list, so the second test keeps a zero
    // character in the name from being replaced. "A/B: Pad" becomes "A_B_ Pad"; the length never
    // changes.
    for (char& c : name)
        if (std::strchr("\\/,:*?\"<>|", c) != nullptr && c != 0)
            c = '_';
    return name;
}

QString presetFolder(int kind)
{
    // The processor name passes through fileSafe so that a slash in it cannot add a folder level.
    const QString tail = QStringLiteral("/Corvel Corporation/") + QString::fromStdString(fileSafe(kProcessorName));
    if (kind == 1)
        return QDir::homePath() + QStringLiteral("/.vst3/presets") + tail;
    if (kind == 0)
        return QStringLiteral("/usr/share/vst3/presets") + tail;
    // An empty path makes writeVoicePreset return 3 unless the caller gave a folder of its own.
    return {};
}

std::string presetMetaInfo(const std::string& category, const std::string& instrument, const std::string& character)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<MetaInfo>\n";
    text += metaLine({"FileType", "string", "writeProtected"}, "VST3 Preset");
    text += metaLine({"MediaRating", "int", ""}, "3");
    text += metaLine({"MediaType", "string", "writeProtected"}, "VstPreset");
    text += metaLine({"PlugInCategory", "string", "writeProtected"}, kSubCategories);
    text += metaLine({"PlugInName", "string", "writeProtected"}, kProcessorName);
    // Category and instrument share one attribute, joined by a bar: "Piano" and "Grand" give
    // "Piano|Grand". The category is repeated alone under MusicalCategory below.
    text += metaLine({"MusicalInstrument", "string", "writeProtected"}, category + "|" + instrument);
    text += metaLine({"MusicalCharacter", "string", "writeProtected"}, character);
    text += metaLine({"PlugInVendor", "string", "writeProtected"}, kVendor);
    text += metaLine({"MusicalCategory", "string", "writeProtected"}, category);
    text += metaLine({"MusicalMidiInstrument", "string", "writeProtected"}, kProcessorName);
    text += metaLine({"VST3UniqueID", "string", "writeProtected"}, vst3::uidToString(kProcessorUid));
    text += "</MetaInfo>";
    return text;
}

// Twelve bytes: the leading 1 marks a chunk that only selects a voice, followed by bank and
// number. The user bank's chunk starts with 2 instead.
std::vector<char> VstN4vPreset::controllerChunk(std::int32_t bank, std::int32_t number)
{
    std::vector<char> out;
    putInt(out, 1);
    putInt(out, bank);
    putInt(out, number);
    return out;
}

std::vector<char> VstN4vPreset::file(std::int32_t bank, std::int32_t number, const std::string& metaInfo)
{
    return presetFile(controllerChunk(bank, number), metaInfo);
}

// A 16-byte header of 2, bank, number and data length, then the data unchanged. 100 bytes of voice
// data give a chunk of 116.
std::vector<char> VstN4vUserBank::controllerChunk(std::int32_t bank, std::int32_t number, const QByteArray& data)
{
    std::vector<char> out;
    putInt(out, 2);
    putInt(out, bank);
    putInt(out, number);
    putInt(out, static_cast<std::int32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<char> VstN4vUserBank::file(std::int32_t bank, std::int32_t number, const QByteArray& data,
                                       const std::string& metaInfo)
{
    return presetFile(controllerChunk(bank, number, data), metaInfo);
}

int writeVoicePreset(VstIEditorConnect& connection, const PresetRequest& request, const QString& folderOverride)
{
    const QString folder = folderOverride.isEmpty() ? presetFolder(request.folderKind) : folderOverride;
    // The folder is created before the voice is looked at, so it can exist even when a later check
    // returns without writing a file.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return 3;
    // A bank without a kind gives 0, which matches no mask and is refused here as well.
    const std::uint32_t kind = bankKind(request.bank);
    if ((kind & request.allowedBanks) == 0)
        return 3;

    // Room for 30 characters and a terminator. The last byte is set to zero again after the call,
    // so the text ends inside the array even if all of it was filled.
    char text[31] = {};
    if (connection.getVoiceName(request.bank, request.number, text) != 0)
        return 3;
    text[30] = 0;
    const std::string voiceText(text);
    // The text is read as a category number up to the first colon and a name after the last one.
    // "35:x:Warm Pad" gives 35 and "Warm Pad"; with a single colon both positions are the same.
    const std::size_t firstColon = voiceText.find(':');
    const std::size_t lastColon = voiceText.rfind(':');
    if (firstColon == std::string::npos || firstColon == 0)
        return 3;
    const std::string number = voiceText.substr(0, firstColon);
    for (char c : number)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 3;
    // Six digits at most keep std::stoi within int, and the checks above leave it a non-empty run
    // of digits, so it cannot throw.
    if (number.size() > 6)
        return 3;
    const int category = std::stoi(number);
    // The number packs both categories, sixteen sub values to a main one: 35 is main 2, sub 3.
    const int main = category / 16;
    const int sub = category % 16;
    char mainName[31] = {};
    char subName[31] = {};
    if (connection.getMainCategoryName(main, mainName) != 0 || connection.getSubCategoryName(main, sub, subName) != 0)
        return 3;
    mainName[30] = 0;
    subName[30] = 0;

    const std::string voiceName = voiceText.substr(lastColon + 1);
    // An empty name would make the hidden file ".vstpreset".
    if (QString::fromLatin1(voiceName.c_str()).trimmed().isEmpty())
        return 3;
    // Exclusions are compared with the name after replacement, so the list must hold "A_B" for a
    // voice called "A/B".
    const std::string stem = fileSafe(voiceName);
    if (request.excluded.contains(QString::fromLatin1(stem.c_str())))
        return 2;
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(stem.c_str()) + QStringLiteral(".vstpreset");
    if (!request.overwrite && QFileInfo::exists(path))
        return 1;

    const bool userBank = (kind & kUserBanks) != 0;
    // Keywords in the voice's name count only for banks outside kUserBanks. If no texts are found,
    // the preset is still written, with empty ones.
    const auto texts = VSTN4vCvlSynthConverter::convert(voiceName, mainName, subName, !userBank);
    const std::string meta =
        texts ? presetMetaInfo(texts->category, texts->instrument, texts->character) : presetMetaInfo("", "", "");
    std::vector<char> bytes;
    if (userBank) {
        const QByteArray* data = connection.getUserVoiceData(request.bank, request.number);
        if (data == nullptr || data->isEmpty())
            return 3;
        bytes = VstN4vUserBank::file(request.bank, request.number, *data, meta);
    } else {
        bytes = VstN4vPreset::file(request.bank, request.number, meta);
    }

    // Written beside the target and renamed over it: a failed write leaves
    // neither a half file nor the temporary one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return 3;
    }
    if (!file.commit())
        return 3;
    // Permissions come after the commit, because only then does the new file stand under its final
    // name.
    if (request.readOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return 0;
}

} // namespace tirnplugin
