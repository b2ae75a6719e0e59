/*
 * Checks the table of built-in factory files at three levels: the raw records, the same files once
 * registered with the content service, and the parameter models that their voice images fill. The
 * first tests read kFactoryFiles directly for counts, sizes, order, overlap and a digest. The
 * fixture then registers the content under a root, and its tests parse the catalogues there and
 * match them to the voice records. The last test registers two further roots, changes a template
 * in one and checks that the other keeps its bytes. Each registered root is removed at the end,
 * since the files are reached by path through the shared content service.
 */
#include "core/factory/FactoryContent.h"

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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace N4VCore;

namespace {

const std::string kPreset = "Preset/contents/";
const std::string kUser = "UserTemplate/contents/current/";

// A text shorter than the prefix gives false: compare clamps the range to the text's end, and the
// shorter string then differs.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Linear scan by exact path, without a root or a leading slash. The result points into
// kFactoryFiles itself, so it stays valid; nullptr means that no record has the path.
const FactoryFileRecord* find(const std::string& path)
{
    for (const FactoryFileRecord& r : kFactoryFiles)
        if (path == r.path)
            return &r;
    return nullptr;
}

// The content service's view of a catalogue registered under root.
std::vector<ContSrv::_ContentInfo> readCatalogue(const std::string& path)
{
    // The list is reached through a pointer got from this local object, so the function returns a
    // copy of it. The result check is an EXPECT because ASSERT can only be used in a function
    // returning void.
    ContSrv::Configuration catalogue(path.c_str(), ContSrv::OpenMode_Read);
    EXPECT_EQ(catalogue.getResult(), ContSrv::ContRes_Success) << path;
    std::vector<ContSrv::_ContentInfo>* list = nullptr;
    catalogue.getContentInfo(list);
    return *list;
}

// Registers the content under a root of its own for one test and removes
// it again.
class RegisteredContent : public ::testing::Test {
protected:
    // Runs once for the whole suite, not before each test, so the tests of this fixture share one
    // set of files and must leave them unchanged.
    static void SetUpTestSuite() { registerBuiltInContent(kRoot); }
    static void TearDownTestSuite() { ContSrv::File::remove((std::string(kRoot) + "/*").c_str()); }
    // Adds the slash that the record paths lack.
    static std::string at(const std::string& path) { return std::string(kRoot) + "/" + path; }
    static constexpr const char* kRoot = "/TIRN6_TIRN8 VST91";
};

} // namespace

TEST(FactoryTables, CountsSizesAndOrder)
{
    ASSERT_EQ(presetFiles().size(), 1356u);
    ASSERT_EQ(userTemplateFiles().size(), 417u);
    // Both views lie in one table, with the templates directly behind the presets. The index tests
    // below depend on this: records 0 to 1355 are presets, 1356 to 1772 are templates.
    EXPECT_EQ(userTemplateFiles().data(), presetFiles().data() + presetFiles().size());

    struct Fixed {
        std::size_t index;
        const char* path;
        std::uint64_t size;
    };
    const Fixed fixed[] = {
        {0, "Preset/contents/arpeggio.cfg", 470'885},
        {1354, "Preset/contents/voice.cfg", 133'010},
        {1355, "Preset/contents/waveform.cfg", 64'347},
        {1772, "UserTemplate/contents/current/voice.cfg", 23'127},
    };
    for (const Fixed& f : fixed) {
        EXPECT_STREQ(kFactoryFiles[f.index].path, f.path);
        EXPECT_EQ(kFactoryFiles[f.index].size, f.size) << f.path;
    }

    // Voice files by size: {prefix, size} -> count.
    std::map<std::pair<std::string, std::uint64_t>, int> voices;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < std::size(kFactoryFiles); ++i) {
        const FactoryFileRecord& r = kFactoryFiles[i];
        const std::string path = r.path;
        total += r.size;
        EXPECT_FALSE(startsWith(path, "/")) << path;
        EXPECT_TRUE(startsWith(path, i < 1356 ? kPreset : kUser)) << path;
        const bool voice = startsWith(path, kPreset + "voice/") || startsWith(path, kUser + "voice/");
        // The four catalogues are the only records outside the voice directories, so every other
        // index has to be a voice file.
        EXPECT_EQ(voice, i != 0 && i != 1354 && i != 1355 && i != 1772) << path;
        if (voice) {
            ++voices[{i < 1356 ? kPreset : kUser, r.size}];
            // One ".vce", as the catalogue's file name has it.
            EXPECT_EQ(path.find(".vce"), path.size() - 4) << path;
        }
    }
    // The counts agree with the table sizes: 1280 + 73 voices and 3 catalogues make 1356 presets,
    // 384 + 32 voices and 1 catalogue make 417 templates.
    const std::map<std::pair<std::string, std::uint64_t>, int> expected = {
        {{kPreset, 1'676}, 1'280},
        {{kPreset, 11'296}, 73},
        {{kUser, 1'688}, 384},
        {{kUser, 11'308}, 32},
    };
    EXPECT_EQ(voices, expected);
    EXPECT_EQ(total, 4'671'305u);

    // No two records share or overlap bytes.
    std::vector<const FactoryFileRecord*> byData;
    for (const FactoryFileRecord& r : kFactoryFiles)
        byData.push_back(&r);
    // Once the records are in address order, comparing each with its predecessor is enough to find
    // any overlap. Records may touch, hence "less or equal" below.
    std::sort(byData.begin(), byData.end(), [](auto* a, auto* b) { return a->data < b->data; });
    for (std::size_t i = 1; i < byData.size(); ++i)
        EXPECT_LE(byData[i - 1]->data + byData[i - 1]->size, byData[i]->data) << byData[i]->path;
}

// Hashes the data in table order, so reordering records changes the digest too. Paths and record
// boundaries are not hashed; the test above covers those. The text form is lower-case hex without
// separators.
TEST(FactoryTables, DigestOfTheGeneratedBytesIsPinned)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const FactoryFileRecord& r : kFactoryFiles)
        hash.addData(QByteArrayView(r.data, static_cast<qsizetype>(r.size)));
    const std::string digest = hash.result().toHex().toStdString();
    EXPECT_EQ(digest, factoryContentDigest());
    // Changes only when the generator or its reviewed sources change.
    EXPECT_EQ(digest, "ae7da411277525650176ecaceacb7d71f87831c9b8651f26ed8c9847fda1f36c");
}

TEST_F(RegisteredContent, CataloguesReadBackWithTheirNumbering)
{
    struct Expect {
        const char* path;
        std::size_t count;
        std::uint32_t first;
        std::uint32_t last;
    };
    // For arpeggios and waveforms the count equals last - first + 1, which together with the
    // strictly rising order leaves no gaps. Voice numbers do have gaps, as they hold a bank in the
    // upper bytes: 0x3F281F is MSB 63, LSB 40, program 31.
    const Expect cases[] = {
        {"Preset/contents/arpeggio.cfg", 7'981, 1, 7'981},
        {"Preset/contents/voice.cfg", 1'353, 0x000000, 0x7F0000},
        {"Preset/contents/waveform.cfg", 3'978, 0, 3'977},
        {"UserTemplate/contents/current/voice.cfg", 416, 0x3F0900, 0x3F281F},
    };
    const std::regex named("^[0-9]+:.*");
    for (const Expect& c : cases) {
        const std::vector<ContSrv::_ContentInfo> list = readCatalogue(at(c.path));
        // Has to end the test on a mismatch, because front() and back() are undefined on an empty
        // list.
        ASSERT_EQ(list.size(), c.count) << c.path;
        EXPECT_EQ(list.front().number, c.first) << c.path;
        EXPECT_EQ(list.back().number, c.last) << c.path;
        std::uint16_t sum = 0;
        // Asks for the entry count by path, apart from the list parsed above, so the two ways of
        // counting are checked against each other.
        ContSrv::ConfigurationEntrySum(at(c.path).c_str(), &sum);
        EXPECT_EQ(sum, c.count) << c.path;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ContSrv::_ContentInfo& e = list[i];
            if (i > 0) {
                // Strictly rising numbers also rule out duplicates.
                EXPECT_LT(list[i - 1].number, e.number) << c.path;
            }
            EXPECT_EQ(e.favorite, ContSrv::ContFavoriteFlag_Off) << e.name;
            EXPECT_LE(e.name.size(), 31u) << e.name;
            EXPECT_LE(e.fileName.size(), 31u) << e.fileName;
            // An empty name is accepted; any other must start with digits and a colon, such as
            // "0:W1".
            if (!e.name.empty()) {
                EXPECT_TRUE(std::regex_match(e.name, named)) << e.name;
            }
        }
    }

    // Arpeggio types are consecutive and name their files "NNNN_<name>.arp".
    const auto arpeggios = readCatalogue(at("Preset/contents/arpeggio.cfg"));
    for (std::uint32_t t = 1; t <= arpeggios.size(); ++t) {
        const ContSrv::_ContentInfo& e = arpeggios[t - 1];
        ASSERT_EQ(e.number, t);
        // Takes the text after the first colon. Without a colon, npos + 1 wraps to 0 and the whole
        // name is kept.
        const std::string display = e.name.substr(e.name.find(':') + 1);
        char prefix[8];
        // Pads to at least four digits: type 7 gives "0007_", type 7981 gives "7981_". Both fit
        // the buffer with their terminating zero.
        std::snprintf(prefix, sizeof prefix, "%04u_", t);
        EXPECT_EQ(e.fileName, prefix + display + ".arp");
        EXPECT_TRUE(e.relatedFiles.empty());
    }
    // Waveforms name no file; the first entry is the dummy.
    const auto waves = readCatalogue(at("Preset/contents/waveform.cfg"));
    for (std::uint32_t n = 0; n < waves.size(); ++n) {
        ASSERT_EQ(waves[n].number, n);
        EXPECT_TRUE(waves[n].fileName.empty());
    }
    EXPECT_EQ(waves[1].name, "0:W1");
}

// Proves the match from both sides: file names are unique and exist, each voice record is found
// among them, and the two totals agree.
TEST_F(RegisteredContent, VoiceCataloguesMatchTheirFilesOneToOne)
{
    struct Catalogue {
        std::string path;
        std::string voiceDir;
        bool user;
    };
    const Catalogue catalogues[] = {
        {kPreset + "voice.cfg", kPreset + "voice/", false},
        {kUser + "voice.cfg", kUser + "voice/", true},
    };
    // The voice banks: MSB, LSB -> number of voices.
    const std::map<std::pair<unsigned, unsigned>, unsigned> presetBanks = {
        {{0, 0}, 128},  {{63, 0}, 128}, {{63, 1}, 128}, {{63, 2}, 128}, {{63, 3}, 128}, {{63, 4}, 128},
        {{63, 5}, 128}, {{63, 6}, 128}, {{63, 7}, 128}, {{63, 8}, 128}, {{63, 32}, 72}, {{127, 0}, 1}};
    const std::map<std::pair<unsigned, unsigned>, unsigned> userBanks = {
        {{63, 9}, 128}, {{63, 10}, 128}, {{63, 11}, 128}, {{63, 40}, 32}};

    for (const Catalogue& c : catalogues) {
        const std::vector<ContSrv::_ContentInfo> list = readCatalogue(at(c.path));
        std::set<std::string> files;
        std::map<std::pair<unsigned, unsigned>, unsigned> banks;
        for (const ContSrv::_ContentInfo& e : list) {
            // Splits the number into MSB, LSB and program. For example, 0x3F2805 is MSB 63, LSB
            // 40, program 5.
            const unsigned msb = e.number >> 16;
            const unsigned lsb = (e.number >> 8) & 0xFF;
            ++banks[{msb, lsb}];
            EXPECT_LT(e.number & 0xFF, 128u);
            EXPECT_TRUE(files.insert(e.fileName).second) << e.fileName;
            EXPECT_TRUE(ContSrv::File::exists(at(c.voiceDir + e.fileName).c_str())) << e.fileName;
            char hex[32];
            std::snprintf(hex, sizeof hex, "%06X-Voice.vce", e.number);
            // Template voices and preset bank 63/8 name their files by number, so 0x3F0800 gives
            // "3F0800-Voice.vce". The other preset banks name them by display name.
            if (c.user || (msb == 63 && lsb == 8)) {
                EXPECT_EQ(e.fileName, hex);
            } else {
                EXPECT_EQ(e.fileName.find_first_of("/<>?"), std::string::npos) << e.fileName;
            }
            const std::string display = e.name.substr(e.name.find(':') + 1);
            // Template names fill all 20 characters, while preset names may be shorter and must
            // not end in a blank.
            if (c.user) {
                EXPECT_EQ(display.size(), 20u) << e.name;
                EXPECT_TRUE(e.relatedFiles.empty());
            } else {
                EXPECT_LE(display.size(), 20u) << e.name;
                EXPECT_NE(display.back(), ' ') << e.name;
                // The file is the display name, "/" made "_", or the hex form.
                if (!(msb == 63 && lsb == 8)) {
                    std::string file = display;
                    std::replace(file.begin(), file.end(), '/', '_');
                    EXPECT_EQ(e.fileName, file + ".vce");
                }
            }
        }
        EXPECT_EQ(banks, c.user ? userBanks : presetBanks) << c.path;
        // Every voice file of the table has its entry.
        std::size_t voiceFiles = 0;
        for (const FactoryFileRecord& r : kFactoryFiles) {
            const std::string path = r.path;
            if (startsWith(path, c.voiceDir)) {
                ++voiceFiles;
                EXPECT_EQ(files.count(path.substr(c.voiceDir.size())), 1u) << path;
            }
        }
        EXPECT_EQ(voiceFiles, list.size()) << c.path;
    }
    // The "/" of "Dr/Pc" becomes "_" in the file name.
    EXPECT_TRUE(ContSrv::File::exists(at(kPreset + "voice/Dr_Pc PD 001.vce").c_str()));
    EXPECT_NE(find(kPreset + "voice/3F0800-Voice.vce"), nullptr);
    EXPECT_NE(find(kUser + "voice/3F0900-Voice.vce"), nullptr);
}

// Reads every voice file item by item into a scratch voice, multi and
// arpeggio model: each image has the length of its node and sets it whole.
TEST_F(RegisteredContent, EveryVoiceFileReadsBackIntoTheModels)
{
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea};
    const CMA::CoreModelSpec sizes{
        {16, 2, 2}, {1, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, false,
    };
    // The same models serve all the files, so each voice overwrites what the one before it left.
    CMA::TemporaryCoreModel models{&manager, sizes};
    CMA::VoiceParameterModel& voice = *models.getVoiceModel(0);
    CMA::MultiParameterModel& multi = *models.getMultiModel();
    CMA::ArpeggioParameterModel& arpeggio = *models.getArpeggioModel();

    for (const std::string& catalogue : {kPreset + "voice.cfg", kUser + "voice.cfg"}) {
        const bool user = startsWith(catalogue, kUser);
        // Cuts ".cfg" off to get the voice directory: "Preset/contents/voice.cfg" becomes
        // "Preset/contents/voice/".
        const std::string dir = catalogue.substr(0, catalogue.size() - 4) + "/";
        for (const ContSrv::_ContentInfo& e : readCatalogue(at(catalogue))) {
            const FactoryFileRecord* r = find(dir + e.fileName);
            ASSERT_NE(r, nullptr) << e.fileName;
            // Read position within the record. The name hides the fixture's at() for the rest of
            // the loop body; the call in the loop header lies outside that scope.
            std::size_t at = 0;
            int items = 0;
            // Consumes one item: a big-endian 32-bit length, then that many bytes for the node.
            // Bounds are tested before each read so that a wrong length can't lead past the
            // record. A failing ASSERT leaves only this lambda, and the loop body carries on.
            auto take = [&](ModelSrv::ModelPart& node) {
                ASSERT_LE(at + 4, r->size) << e.fileName;
                const std::uint32_t length = ByteOrder::loadBE32(r->data + at);
                at += 4;
                // The stored length must equal the node's full size, so a change to the model's
                // layout shows up here.
                ASSERT_EQ(length, node.getMemorySize(ModelSrv::ModelPartIndex_All)) << e.fileName << " item " << items;
                ASSERT_LE(at + length, r->size) << e.fileName;
                EXPECT_EQ(node.setMemoryImage(r->data + at, length, true, ModelSrv::ModelPartIndex_All),
                          ModelSrv::ModelRes_Success)
                    << e.fileName << " item " << items;
                at += length;
                ++items;
            };
            // These calls follow the order of items in the file, which carries no tags; swapping
            // two would read the wrong image.
            take(voice.common);
            take(voice.insertion);
            take(multi.reverb);
            take(multi.chorus);
            ASSERT_LE(at + 4, r->size);
            // A bare count without a length word in front, so it is read here and not through
            // take().
            const std::uint32_t elements = ByteOrder::loadBE32(r->data + at);
            at += 4;
            ++items;
            // Drum voices sit at LSB 32 in the presets, at LSB 40 in the templates, or under MSB
            // 127. 0x3F2000 has LSB 32 and therefore 73 elements; 0x3F0000 has 8.
            const bool drum =
                ((e.number >> 8) & 0xFF) == 32 || ((e.number >> 8) & 0xFF) == 40 || (e.number >> 16) == 127;
            ASSERT_EQ(elements, drum ? 73u : 8u) << e.fileName;
            for (std::uint16_t i = 0; i < elements; ++i)
                take(voice.elements[i]);
            ++items; // the elements count as one item
            take(multi.parts[0].eq);
            take(arpeggio.common);
            take(arpeggio.parts[0]);
            // Only template files end with this item. It accounts for their 12 extra bytes (1688
            // against 1676): a 4-byte length and an 8-byte image.
            if (user)
                take(voice.audition);
            // The items must use up the record exactly, with no bytes left over.
            EXPECT_EQ(at, r->size) << e.fileName;
            // A preset drum voice counts 82 items; less its 73 elements that leaves 9. The
            // audition item makes it 10 for templates.
            EXPECT_EQ(items - static_cast<int>(elements), user ? 10 : 9) << e.fileName;

            // The voice's own name and category are the catalogue's.
            EXPECT_EQ(voice.getVoiceType(), drum ? 1 : 0) << e.fileName;
            std::uint32_t size = 0;
            // The image is allocated for the caller and must go back through destroyMemoryImage,
            // so the name is copied out first. strnlen limits the search because a name may fill
            // the image without a terminating zero.
            void* image = voice.common.name.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
            ASSERT_NE(image, nullptr);
            const std::string name(static_cast<const char*>(image), ::strnlen(static_cast<const char*>(image), size));
            ModelSrv::ModelPart::destroyMemoryImage(image);
            EXPECT_EQ(name, e.name.substr(e.name.find(':') + 1)) << e.fileName;
            std::uint8_t main = 0;
            std::uint8_t sub = 0;
            voice.common.param8.readValue(&main, 0, false);
            voice.common.param8.readValue(&sub, 1, false);
            // The number before the colon is main * 16 + sub: main 2 and sub 3 read "35".
            EXPECT_EQ(std::to_string(main * 16 + sub), e.name.substr(0, e.name.find(':'))) << e.fileName;
        }
    }
}

TEST(FactoryRegistration, TwoRootsAreIndependent)
{
    const std::string one = "/TIRN6_TIRN8 VST1";
    const std::string two = "/TIRN6_TIRN8 VST2";
    registerBuiltInContent(one);
    registerBuiltInContent(two);
    const std::string arpeggio = "/Preset/contents/arpeggio.cfg";
    const std::string userCatalogue = "/UserTemplate/contents/current/voice.cfg";
    for (const std::string& root : {one, two}) {
        EXPECT_EQ(ContSrv::File::filesize((root + arpeggio).c_str()), 470'885u);
        EXPECT_EQ(ContSrv::File::filesize((root + userCatalogue).c_str()), 23'127u);
    }

    // A preset refuses writes; its bytes stay the built-in ones.
    {
        ContSrv::File preset((one + arpeggio).c_str(), ContSrv::OpenMode_Read);
        ASSERT_TRUE(preset.isOpened());
        const char junk[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(preset.fwrite(junk, 1, sizeof junk), 0u);
        unsigned char head[4] = {};
        // Sets the position explicitly, so the read starts at the first byte whatever the refused
        // write did.
        preset.fseek(0, 0);
        EXPECT_EQ(preset.fread(head, 1, 4), 4u);
        EXPECT_EQ(std::memcmp(head, "PChd", 4), 0);
    }
    // A template is writable, and only that root's copy changes.
    {
        // The inner block ends this object's life before head() opens the same path again.
        ContSrv::File user((one + userCatalogue).c_str(), ContSrv::OpenMode_ReadWrite);
        ASSERT_TRUE(user.isOpened());
        EXPECT_FALSE(user.isNewFile());
        const char junk[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(user.fwrite(junk, 1, sizeof junk), 4u);
    }
    // Opens the file anew on each call, so it sees what is stored at that moment. After a short
    // read the remaining bytes are zero, and the explicit length keeps them in the string.
    auto head = [](const std::string& path) {
        char bytes[4] = {};
        ContSrv::File file(path.c_str(), ContSrv::OpenMode_Read);
        file.fread(bytes, 1, 4);
        return std::string(bytes, 4);
    };
    EXPECT_EQ(head(one + userCatalogue), "xxxx");
    EXPECT_EQ(head(two + userCatalogue), "PChd");

    // Rewriting the templates brings the built-in bytes back.
    rewriteUserTemplates(one);
    EXPECT_EQ(head(one + userCatalogue), "PChd");
    // The last template record is the user voice catalogue, the very file overwritten above, so
    // this compares all of its restored bytes and not just the first four.
    const FactoryFileRecord& last = userTemplateFiles().back();
    std::vector<unsigned char> bytes(last.size);
    ContSrv::File file((one + "/" + last.path).c_str(), ContSrv::OpenMode_Read);
    ASSERT_EQ(file.fread(bytes.data(), 1, bytes.size()), bytes.size());
    EXPECT_EQ(std::memcmp(bytes.data(), last.data, last.size), 0);

    // Removing one root's files leaves the other's.
    EXPECT_TRUE(ContSrv::File::remove((one + "/*").c_str()));
    EXPECT_FALSE(ContSrv::File::exists((one + arpeggio).c_str()));
    EXPECT_FALSE(ContSrv::File::exists((one + userCatalogue).c_str()));
    // Goes through the whole table, presets and templates alike, to show that the wildcard stayed
    // within the first root.
    for (const FactoryFileRecord& r : kFactoryFiles)
        EXPECT_TRUE(ContSrv::File::exists((two + "/" + r.path).c_str())) << r.path;
    ContSrv::File::remove((two + "/*").c_str());
}
