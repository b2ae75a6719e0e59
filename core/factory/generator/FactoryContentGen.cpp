// Writes the editor core's built-in factory content: the preset voices and
// catalogues and the user voices a new edit starts with.
//
//   core_factory_content_gen <out dir> <categories.tsv> <names.tsv>
//
// writes, below <out dir>/core/factory/:
//   FactoryContent.bin        every file's bytes, one after the other
//   FactoryContentBlob.S      the bytes embedded into .rodata
//   FactoryContentTables.cpp  the two record tables over the embedded bytes
//
// The content is made, not copied: voices are default voice models with a
// category, a name and wave numbers set, written in the stored-voice layout;
// catalogues are written with the content service's own writer. Every file
// has the size the editor expects of it; the catalogues reach theirs through
// the character budgets below. The output depends on nothing but the two
// reviewed sources: no clock, no locale, no hash order.

#include "content/Configuration.h"
#include "content/File.h"
#include "eventports/EventPortManager.h"
#include "modeltree/ModelPart.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "platform/byteorder/ByteOrder.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- What the editor expects of the files

constexpr std::size_t kPresetFiles = 1356;
constexpr std::size_t kUserFiles = 417;
constexpr std::uint64_t kTotalBytes = 4'671'305;

constexpr std::uint64_t kArpeggioCatalogueSize = 470'885;
constexpr std::uint64_t kPresetVoiceCatalogueSize = 133'010;
constexpr std::uint64_t kWaveformCatalogueSize = 64'347;
constexpr std::uint64_t kUserVoiceCatalogueSize = 23'127;
constexpr std::uint32_t kArpeggioTypes = 7'981;
constexpr std::uint32_t kWaveforms = 3'978; // entry 0 is the never-listed dummy
constexpr std::uint32_t kWaveformCategories = 16;

constexpr std::uint64_t kPresetNormalVoiceSize = 1'676;
constexpr std::uint64_t kPresetDrumVoiceSize = 11'296;
constexpr std::uint64_t kUserNormalVoiceSize = 1'688;
constexpr std::uint64_t kUserDrumVoiceSize = 11'308;

// The contents model keeps 31 characters of each name; a voice name leaf 20.
constexpr std::size_t kNameLimit = 31;
constexpr std::size_t kVoiceNameLength = 20;
constexpr std::size_t kArpeggioDisplayLimit = 22;

// A catalogue: "PChd", value, count; per entry "Entr", length, number, two
// flag bytes and the NUL-terminated texts.
constexpr std::uint64_t kCatalogueHeader = 12;
constexpr std::uint64_t kEntryFixed = 16;

const char* const kPresetPrefix = "Preset/contents/";
const char* const kUserPrefix = "UserTemplate/contents/current/";

[[noreturn]] void fail(const std::string& why)
{
    throw std::runtime_error(why);
}

void check(bool ok, const std::string& why)
{
    if (!ok)
        fail(why);
}

std::string format(const char* pattern, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::size_t digits(unsigned value)
{
    return std::to_string(value).size();
}

// ---- The reviewed sources

struct VoiceMain {
    unsigned index;
    std::string shortName;
    unsigned subs;
};

struct ArpeggioMain {
    unsigned index;
    std::string name;
    std::vector<std::string> subs;
};

struct Bank {
    std::string shortName;
    unsigned msb;
    unsigned lsb;
    unsigned voices;
    bool user;
    bool drum;
};

struct Sources {
    std::vector<VoiceMain> voiceMains;
    VoiceMain drumMain;
    std::vector<ArpeggioMain> arpeggioMains;
    std::vector<Bank> banks;
    std::string userVoiceName;
    std::string userDrumName;
    std::vector<std::string> fillers;
};

std::vector<std::vector<std::string>> readTsv(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    check(in.good(), "cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

unsigned number(const std::string& text)
{
    check(!text.empty() && text.find_first_not_of("0123456789") == std::string::npos, "not a number: " + text);
    return static_cast<unsigned>(std::stoul(text));
}

Sources readSources(const std::string& categories, const std::string& names)
{
    Sources s;
    bool drum = false;
    for (const auto& row : readTsv(categories)) {
        check(row.size() == 4, "categories: four fields per row");
        if (row[0] == "voice" || row[0] == "drum") {
            VoiceMain main{number(row[1]), row[2], number(row[3])};
            check(main.subs >= 1, "categories: a main needs a sub-category");
            if (row[0] == "drum") {
                s.drumMain = main;
                drum = true;
            } else {
                s.voiceMains.push_back(main);
            }
        } else if (row[0] == "arpeggio") {
            ArpeggioMain main{number(row[1]), row[2], {}};
            std::stringstream split(row[3]);
            std::string sub;
            while (std::getline(split, sub, ','))
                main.subs.push_back(sub);
            check(!main.subs.empty(), "categories: an arpeggio main needs a sub-category");
            s.arpeggioMains.push_back(main);
        } else {
            fail("categories: unknown table " + row[0]);
        }
    }
    check(drum && s.voiceMains.size() == 16 && s.arpeggioMains.size() == 17, "categories: incomplete plan");
    for (const auto& row : readTsv(names)) {
        if (row[0] == "bank") {
            check(row.size() == 7, "names: seven fields per bank");
            s.banks.push_back(
                {row[1], number(row[2]), number(row[3]), number(row[4]), row[5] == "user", row[6] == "drum"});
        } else if (row[0] == "user") {
            check(row.size() == 3, "names: three fields for user names");
            s.userVoiceName = row[1];
            s.userDrumName = row[2];
        } else if (row[0] == "filler") {
            check(row.size() == 2 && !row[1].empty(), "names: one filler word per row");
            s.fillers.push_back(" " + row[1]);
        } else {
            fail("names: unknown table " + row[0]);
        }
    }
    check(!s.fillers.empty() && !s.userVoiceName.empty(), "names: incomplete");
    return s;
}

// ---- Voices

struct Voice {
    std::uint32_t number; // MSB << 16 | LSB << 8 | program
    unsigned main;
    unsigned sub;
    std::string display;  // unpadded
    std::string fileName; // in the catalogue, below voice/
    bool drum;
    bool user;
    std::vector<std::uint16_t> waves; // one per element written
};

unsigned code(const Voice& v)
{
    return v.main * 16 + v.sub;
}

std::string safeFileName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '<' || c == '>' || c == '?')
            c = '_';
    return name;
}

// The wave of an element: a preset waveform picked by a fixed formula of
// the voice's number, so voices differ and every run gives the same.
std::uint16_t waveOf(std::uint32_t voiceNumber, unsigned element)
{
    return static_cast<std::uint16_t>(1 + (voiceNumber * 31u + element * 97u) % (kWaveforms - 1));
}

std::vector<Voice> planVoices(const Sources& s, bool user)
{
    std::vector<Voice> voices;
    unsigned userNormal = 0;
    unsigned userDrum = 0;
    unsigned mainSixCount = 0;
    for (const Bank& bank : s.banks) {
        if (bank.user != user)
            continue;
        for (unsigned program = 0; program < bank.voices; ++program) {
            Voice v{};
            v.number = (bank.msb << 16) | (bank.lsb << 8) | program;
            v.drum = bank.drum;
            v.user = user;
            if (bank.drum) {
                v.main = s.drumMain.index;
                v.sub = 0;
            } else {
                const unsigned j = user ? userNormal : program;
                const VoiceMain& main = s.voiceMains[j % 16];
                v.main = main.index;
                v.sub = (j / 16) % main.subs;
                // The user catalogue's size needs eleven more digits: the
                // first eleven user brass voices take sub-category 4.
                if (user && main.index == 6 && mainSixCount < 11) {
                    v.sub = 4;
                    ++mainSixCount;
                }
            }
            if (user) {
                v.display = bank.drum ? s.userDrumName + format(" %02u", ++userDrum)
                                      : s.userVoiceName + format(" %03u", ++userNormal);
                v.fileName = format("%06X-Voice.vce", v.number);
            } else {
                const std::string& category =
                    bank.drum ? s.drumMain.shortName
                              : std::find_if(s.voiceMains.begin(), s.voiceMains.end(), [&](const VoiceMain& m) {
                                    return m.index == v.main;
                                })->shortName;
                v.display = category + " " + bank.shortName + format(" %03u", program + 1);
                v.fileName = (bank.msb == 63 && bank.lsb == 8) ? format("%06X-Voice.vce", v.number)
                                                               : safeFileName(v.display) + ".vce";
            }
            check(v.display.size() <= kVoiceNameLength, "voice name too long: " + v.display);
            voices.push_back(v);
        }
    }
    std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) { return a.number < b.number; });
    return voices;
}

void appendCount(std::vector<unsigned char>& out, std::uint32_t count)
{
    unsigned char bytes[4];
    ByteOrder::storeBE32(bytes, count);
    out.insert(out.end(), bytes, bytes + 4);
}

// Appends one node item: the image's length (big-endian) and the node's
// memory image for all its values.
void appendNode(std::vector<unsigned char>& out, ModelSrv::ModelPart& node)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    check(image != nullptr || size == 0, "no memory image");
    appendCount(out, size);
    const auto* bytes = static_cast<const unsigned char*>(image);
    out.insert(out.end(), bytes, bytes + size);
    ModelSrv::ModelPart::destroyMemoryImage(image);
}

// Writes the voice of `part` in the stored-voice layout: voice common,
// voice insertion, reverb, chorus, the element count E, elements 0 to E-1,
// part EQ, arpeggio common, arpeggio part and, with the audition, the voice
// audition node; every item carries a whole image (as a voice written from
// a scratch model set does). Kept in this one function so that the jobs'
// own writer of a scratch model's voice can take its place.
std::vector<unsigned char> serializeVoiceFromModels(CMA::TemporaryCoreModel& models, std::uint16_t part,
                                                    bool withAudition)
{
    CMA::VoiceParameterModel& voice = *models.getVoiceModel(part);
    CMA::MultiParameterModel& multi = *models.getMultiModel();
    CMA::ArpeggioParameterModel& arpeggio = *models.getArpeggioModel();
    constexpr std::uint16_t kNumberOfElement = 22;
    std::uint8_t elements = 0;
    check(voice.common.param8.readValue(&elements, kNumberOfElement, false) == ModelSrv::ModelRes_Success,
          "element count");
    check(elements <= voice.elements.getElementCount(), "element count beyond the model");

    std::vector<unsigned char> out;
    appendNode(out, voice.common);
    appendNode(out, voice.insertion);
    appendNode(out, multi.reverb);
    appendNode(out, multi.chorus);
    appendCount(out, elements);
    for (std::uint16_t e = 0; e < elements; ++e)
        appendNode(out, voice.elements[e]);
    appendNode(out, multi.parts[part].eq);
    appendNode(out, arpeggio.common);
    appendNode(out, arpeggio.parts[part]);
    if (withAudition)
        appendNode(out, voice.audition);
    return out;
}

std::vector<unsigned char> makeVoiceFile(CMA::TemporaryCoreModel& models, Voice& v)
{
    using CMA::VoiceParameterModel;
    VoiceParameterModel& voice = *models.getVoiceModel(0);
    voice.initialize(v.drum ? VoiceParameterModel::VoiceType_Drum : VoiceParameterModel::VoiceType_Normal, true);
    std::string name = v.display;
    if (v.user)
        name.resize(kVoiceNameLength, ' ');
    check(voice.common.name.setString(name.c_str(), true) == ModelSrv::ModelRes_Success, "voice name");
    const std::uint8_t main = static_cast<std::uint8_t>(v.main);
    const std::uint8_t sub = static_cast<std::uint8_t>(v.sub);
    check(voice.common.param8.writeValue(&main, 0, true) == ModelSrv::ModelRes_Success, "main category");
    check(voice.common.param8.writeValue(&sub, 1, true) == ModelSrv::ModelRes_Success, "sub-category");

    const std::uint16_t elements = v.drum ? voice.elements.getElementCount() : VoiceParameterModel::NormalElementSum;
    for (std::uint16_t e = 0; e < elements; ++e) {
        const std::uint16_t wave = waveOf(v.number, e);
        check(voice.elements[e].param16.writeValue(&wave, 0, true) == ModelSrv::ModelRes_Success, "wave number");
        v.waves.push_back(wave);
    }
    std::vector<unsigned char> file = serializeVoiceFromModels(models, 0, v.user);
    const std::uint64_t expected = v.user ? (v.drum ? kUserDrumVoiceSize : kUserNormalVoiceSize)
                                          : (v.drum ? kPresetDrumVoiceSize : kPresetNormalVoiceSize);
    check(file.size() == expected,
          "voice " + v.display + ": " + std::to_string(file.size()) + " bytes, expected " + std::to_string(expected));
    return file;
}

// ---- Catalogues

std::uint64_t entryBytes(const ContSrv::_ContentInfo& e)
{
    std::uint64_t n = kEntryFixed + e.name.size() + e.fileName.size();
    for (const std::string& related : e.relatedFiles)
        n += related.size() + 1;
    return n;
}

std::uint64_t catalogueBytes(const std::vector<ContSrv::_ContentInfo>& list)
{
    std::uint64_t n = kCatalogueHeader;
    for (const auto& e : list)
        n += entryBytes(e);
    return n;
}

// The catalogue's file as the content service writes it.
std::vector<unsigned char> writeCatalogue(const std::vector<ContSrv::_ContentInfo>& list, std::uint64_t expected,
                                          const char* what)
{
    for (const auto& e : list) {
        check(e.name.size() <= kNameLimit && e.fileName.size() <= kNameLimit, std::string(what) + ": name too long");
        for (const auto& related : e.relatedFiles)
            check(related.size() <= kNameLimit, std::string(what) + ": related name too long");
    }
    const std::string path = std::string("/factory-content-generator/") + what;
    ContSrv::File::remove(path.c_str());
    {
        ContSrv::Configuration catalogue(path.c_str(), ContSrv::OpenMode_Write, &list);
        check(catalogue.setContentInfo(nullptr) == ContSrv::ContRes_Success, std::string(what) + ": write failed");
    }
    const std::uint64_t size = ContSrv::File::filesize(path.c_str());
    std::vector<unsigned char> bytes(size);
    ContSrv::File file(path.c_str(), ContSrv::OpenMode_Read);
    check(file.fread(bytes.data(), 1, size) == size, std::string(what) + ": read back failed");
    ContSrv::File::remove(path.c_str());
    check(size == expected,
          std::string(what) + ": " + std::to_string(size) + " bytes, expected " + std::to_string(expected));
    check(catalogueBytes(list) == expected, std::string(what) + ": budget arithmetic");
    return bytes;
}

// Preset voices: their names and file names leave room that the voices'
// related waveform names fill, spread evenly over the entries in order.
std::vector<ContSrv::_ContentInfo> presetVoiceCatalogue(const std::vector<Voice>& voices)
{
    std::vector<ContSrv::_ContentInfo> list;
    std::uint64_t used = kCatalogueHeader;
    for (const Voice& v : voices) {
        ContSrv::_ContentInfo e;
        e.number = v.number;
        e.name = std::to_string(code(v)) + ":" + v.display;
        e.fileName = v.fileName;
        used += entryBytes(e);
        list.push_back(e);
    }
    check(used <= kPresetVoiceCatalogueSize, "preset voice catalogue: names exceed the size");
    const std::uint64_t room = kPresetVoiceCatalogueSize - used;
    const std::uint64_t each = room / list.size();
    const std::uint64_t extra = room % list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::uint64_t budget = each + (i < extra ? 1 : 0); // bytes, terminators included
        const std::vector<std::uint16_t>& waves = voices[i].waves;
        for (std::size_t k = 0; budget > 0; ++k) {
            std::string related = format("PRE-%04u.wfm", waves[k % waves.size()]);
            if (related.size() + 1 > budget)
                related.resize(budget - 1);
            budget -= related.size() + 1;
            list[i].relatedFiles.push_back(related);
        }
    }
    return list;
}

std::vector<ContSrv::_ContentInfo> userVoiceCatalogue(const std::vector<Voice>& voices)
{
    std::vector<ContSrv::_ContentInfo> list;
    for (const Voice& v : voices) {
        ContSrv::_ContentInfo e;
        e.number = v.number;
        std::string display = v.display;
        display.resize(kVoiceNameLength, ' ');
        e.name = std::to_string(code(v)) + ":" + display;
        e.fileName = v.fileName;
        list.push_back(e);
    }
    return list;
}

// Arpeggio types 1 to 7,981: "<code>:<display>", file "NNNN_<display>.arp".
// The display names are lengthened with filler words, spread evenly in type
// order, until the catalogue has its size.
std::vector<ContSrv::_ContentInfo> arpeggioCatalogue(const Sources& s)
{
    struct Type {
        unsigned main;
        unsigned sub;
        std::string display;
    };
    std::vector<Type> types;
    std::uint64_t codeDigits = 0;
    std::uint64_t baseLength = 0;
    for (unsigned t = 1; t <= kArpeggioTypes; ++t) {
        const ArpeggioMain& main = s.arpeggioMains[(t - 1) % s.arpeggioMains.size()];
        const unsigned sub = static_cast<unsigned>(((t - 1) / s.arpeggioMains.size()) % main.subs.size());
        types.push_back({main.index, sub, main.name + " " + main.subs[sub] + format(" %04u", t)});
    }
    auto countDigits = [&] {
        codeDigits = 0;
        for (const Type& t : types)
            codeDigits += digits(t.main * 16 + t.sub);
    };
    countDigits();
    // Per entry: 16 fixed bytes, the code's digits, ":", twice the display,
    // "NNNN_" and ".arp".
    const std::uint64_t room = kArpeggioCatalogueSize - kCatalogueHeader - types.size() * (kEntryFixed + 1 + 5 + 4);
    if ((room - codeDigits) % 2 != 0) {
        // Twice the display lengths is even: one more code digit evens it
        // out. The first type moves to a two-digit sub-category of its main.
        const ArpeggioMain& main = s.arpeggioMains[0];
        check(types[0].main * 16 + types[0].sub < 10 && main.subs.size() > 10, "arpeggio: cannot even the digits");
        types[0].sub = 10;
        types[0].display = main.name + " " + main.subs[10] + format(" %04u", 1);
        countDigits();
    }
    check((room - codeDigits) % 2 == 0, "arpeggio: odd character budget");
    const std::uint64_t displayTotal = (room - codeDigits) / 2;
    for (const Type& t : types)
        baseLength += t.display.size();
    check(baseLength <= displayTotal, "arpeggio: names exceed the size");
    const std::uint64_t extra = displayTotal - baseLength;
    std::uint64_t added = 0;
    std::size_t word = 0;
    for (std::size_t i = 0; i < types.size() && added < extra; ++i) {
        // Evenly spread: type i may reach the share of the first i + 1 types.
        const std::uint64_t share = extra * (i + 1) / types.size();
        std::string filler = s.fillers[word % s.fillers.size()];
        const bool last = i + 1 == types.size();
        if (added + filler.size() > share && !last)
            continue;
        if (last)
            filler.resize(std::min<std::uint64_t>(filler.size(), extra - added));
        types[i].display += filler;
        added += filler.size();
        ++word;
    }
    // What is left is less than one word: the last types take it a
    // character at a time from their own filler.
    for (std::size_t i = types.size(); added < extra && i-- > 0;) {
        const std::size_t take = std::min<std::uint64_t>(
            extra - added, kArpeggioDisplayLimit - std::min(kArpeggioDisplayLimit, types[i].display.size()));
        types[i].display += std::string(s.fillers[0], 0, std::min(take, s.fillers[0].size()));
        added += std::min(take, s.fillers[0].size());
    }
    check(added == extra, "arpeggio: budget not reached");

    std::vector<ContSrv::_ContentInfo> list;
    for (unsigned t = 1; t <= kArpeggioTypes; ++t) {
        const Type& type = types[t - 1];
        check(type.display.size() <= kArpeggioDisplayLimit, "arpeggio name too long: " + type.display);
        ContSrv::_ContentInfo e;
        e.number = t;
        e.name = std::to_string(type.main * 16 + type.sub) + ":" + type.display;
        e.fileName = format("%04u_", t) + type.display + ".arp";
        list.push_back(e);
    }
    return list;
}

// Waveforms 0 to 3,977, no files. The size leaves 687 characters for all
// names: waveforms 1, 2, ... are named "<category code>:W<n>" while they
// last, the rest of them goes into the never-listed dummy entry 0, and the
// remaining waveforms stay nameless.
std::vector<ContSrv::_ContentInfo> waveformCatalogue()
{
    std::vector<ContSrv::_ContentInfo> list(kWaveforms);
    for (std::uint32_t n = 0; n < kWaveforms; ++n)
        list[n].number = n;
    std::uint64_t room = kWaveformCatalogueSize - kCatalogueHeader - kWaveforms * kEntryFixed;
    for (std::uint32_t n = 1; n < kWaveforms; ++n) {
        const std::string name = std::to_string(16 * ((n - 1) % kWaveformCategories)) + ":W" + std::to_string(n);
        if (name.size() > room)
            break;
        list[n].name = name;
        room -= name.size();
    }
    check(room <= kNameLimit, "waveform: the dummy entry cannot take the rest");
    // Named like the others where it can be ("0:---"), though never listed.
    list[0].name = room >= 2 ? "0:" + std::string(room - 2, '-') : std::string(room, '-');
    return list;
}

// ---- Output

struct Record {
    std::string path;
    std::vector<unsigned char> bytes;
};

void writeFile(const std::string& path, const void* bytes, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "cannot write " + path);
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    check(std::fclose(f) == 0 && ok, "cannot write " + path);
}

void writeText(const std::string& path, const std::string& text)
{
    writeFile(path, text.data(), text.size());
}

std::string cString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        check(c >= 0x20 && c < 0x7F, "path outside printable ASCII: " + text);
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

void writeOutputs(const std::string& outDir, const std::vector<Record>& records)
{
    check(records.size() == kPresetFiles + kUserFiles, "record count");
    std::vector<unsigned char> blob;
    std::vector<std::uint64_t> offsets;
    for (const Record& r : records) {
        offsets.push_back(blob.size());
        blob.insert(blob.end(), r.bytes.begin(), r.bytes.end());
    }
    check(blob.size() == kTotalBytes, "total size " + std::to_string(blob.size()));
    const std::string digest =
        QCryptographicHash::hash(QByteArrayView(blob.data(), static_cast<qsizetype>(blob.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();

    const std::string dir = outDir + "/core/factory/";
    const std::string blobPath = dir + "FactoryContent.bin";
    writeFile(blobPath, blob.data(), blob.size());

    // The digest is assembled too, so that a changed blob changes the
    // assembler source (a compiler cache keys on the source, not on what
    // .incbin reads).
    std::ostringstream s;
    s << "/* Generated by core_factory_content_gen: the built-in factory content. */\n"
      << "    .section .rodata.tirn_factory_content,\"a\",@progbits\n"
      << "    .globl tirnFactoryContentBlob\n"
      << "    .hidden tirnFactoryContentBlob\n"
      << "    .type tirnFactoryContentBlob, @object\n"
      << "    .balign 16\n"
      << "tirnFactoryContentBlob:\n"
      << "    .incbin " << cString(blobPath) << "\n"
      << "    .size tirnFactoryContentBlob, " << blob.size() << "\n"
      << "    .globl tirnFactoryContentDigest\n"
      << "    .hidden tirnFactoryContentDigest\n"
      << "    .type tirnFactoryContentDigest, @object\n"
      << "tirnFactoryContentDigest:\n"
      << "    .asciz \"" << digest << "\"\n"
      << "    .size tirnFactoryContentDigest, " << digest.size() + 1 << "\n"
      << "    .section .note.GNU-stack,\"\",@progbits\n";
    writeText(dir + "FactoryContentBlob.S", s.str());

    std::ostringstream t;
    t << "// Generated by core_factory_content_gen: the record tables of the built-in\n"
      << "// factory content over the embedded bytes.\n\n"
      << "#include \"core/factory/FactoryContent.h\"\n\n"
      << "#include <iterator>\n\n"
      << "extern \"C\" const unsigned char tirnFactoryContentBlob[" << blob.size() << "];\n"
      << "extern \"C\" const char tirnFactoryContentDigest[" << digest.size() + 1 << "];\n\n"
      << "namespace N4VCore {\n\n"
      << "const FactoryFileRecord kFactoryFiles[] = {\n";
    for (std::size_t i = 0; i < records.size(); ++i)
        t << "    {" << cString(records[i].path) << ", tirnFactoryContentBlob + " << offsets[i] << ", "
          << records[i].bytes.size() << "u},\n";
    t << "};\n"
      << "static_assert(std::size(kFactoryFiles) == kPresetFileCount + kUserTemplateFileCount);\n\n"
      << "const char* factoryContentDigest()\n{\n    return tirnFactoryContentDigest;\n}\n\n"
      << "} // namespace N4VCore\n";
    writeText(dir + "FactoryContentTables.cpp", t.str());
}

void generate(const std::string& outDir, const Sources& s)
{
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea};
    // One scratch voice (part 0) with default multi and arpeggio settings.
    const CMA::CoreModelSpec sizes{
        {16, 2, 2}, {1, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, false,
    };
    CMA::TemporaryCoreModel models{&manager, sizes};
    models.getMultiModel()->initialize(true);
    models.getArpeggioModel()->initialize(false, true, true);

    std::vector<Voice> presets = planVoices(s, false);
    std::vector<Voice> users = planVoices(s, true);
    check(presets.size() == kPresetFiles - 3 && users.size() == kUserFiles - 1, "voice counts");

    std::vector<Record> records;
    records.push_back({std::string(kPresetPrefix) + "arpeggio.cfg",
                       writeCatalogue(arpeggioCatalogue(s), kArpeggioCatalogueSize, "arpeggio.cfg")});
    for (Voice& v : presets)
        records.push_back({std::string(kPresetPrefix) + "voice/" + v.fileName, makeVoiceFile(models, v)});
    records.push_back({std::string(kPresetPrefix) + "voice.cfg",
                       writeCatalogue(presetVoiceCatalogue(presets), kPresetVoiceCatalogueSize, "voice.cfg")});
    records.push_back({std::string(kPresetPrefix) + "waveform.cfg",
                       writeCatalogue(waveformCatalogue(), kWaveformCatalogueSize, "waveform.cfg")});
    for (Voice& v : users)
        records.push_back({std::string(kUserPrefix) + "voice/" + v.fileName, makeVoiceFile(models, v)});
    records.push_back({std::string(kUserPrefix) + "voice.cfg",
                       writeCatalogue(userVoiceCatalogue(users), kUserVoiceCatalogueSize, "user voice.cfg")});
    writeOutputs(outDir, records);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <out dir> <categories.tsv> <names.tsv>\n", argv[0]);
        return 2;
    }
    try {
        generate(argv[1], readSources(argv[2], argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "factory content: %s\n", e.what());
        return 1;
    }
    return 0;
}
