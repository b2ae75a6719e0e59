// Voice presets: the category converter, the files the plug-in writes for
// user voices, and the controller loading them as a host does.

#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/PresetFile.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/presets/VSTN4vCvlSynthConverter.h"
#include "plugin/presets/VoicePresets.h"
#include "plugin/tests/PluginTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

using namespace tirnplugin;
using namespace plugintest;

// Checks voice presets from three sides: the table that turns a voice's name and categories into
// metadata texts, the preset files written for user voices, and the way a processor and a
// controller take such a file back. The file tests share a fixture whose recording connection
// supplies the voice name, categories and data, and whose temporary directory receives the output.
// A test sets up the connection, writes a preset, then reads the file or the connection's call log
// to see what happened. The load and save tests drive the real controller, so the connection has
// to be handed to it before any state or save call.
extern char** environ;

namespace {

// Runs a program to its end and gives its exit code (-1: it did not start
// or ended by a signal). Not through QProcess: Qt starts a child with a
// vfork-like clone whose child side passes through a thread checker's
// interceptors in this process's memory, which leaves the checker's
// records corrupt for the rest of the process (false reports in later
// tests). posix_spawn's child runs only the C library's own code.
int runToEnd(const QString& program, const QStringList& arguments)
{
    // The byte arrays own the argument texts and have to outlive the spawn call, because argv
    // holds bare pointers into them. The program comes first, as argv[0].
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    // Pointers are taken once texts is complete, so no later push_back can move what they point
    // into. The loop uses a non-const reference because posix_spawn wants writable char pointers.
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    // posix_spawn finds the end of the arguments by this null pointer. For the xmllint call the
    // array is program, "--noout", file path, null.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Unlike posix_spawnp this does not search PATH, so the program has to be given as a path. The
    // child gets this process's environment.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait before the child has ended; that case waits again, while
    // another error gives up with -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // The exit code is defined only for a child that exited by itself, hence the WIFEXITED test
    // before it is extracted.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One row of the converter table: a voice name, its main and sub category and the keyword switch
// go in, and the three metadata texts are expected back. An empty character means the voice gets
// none.
struct ConvertCase {
    const char* voice;
    const char* main;
    const char* sub;
    bool keywords;
    const char* category;
    const char* instrument;
    const char* character;
};

TEST(VoiceConverter, KeywordEntriesWinOnlyWhenKeywordsAreUsed)
{
    // Pairs of rows that differ in one input show what decides the result. "CP Grand" gives "A.
    // Piano" with keywords and "E. Grand" without; "Harmonica" is named as the instrument under
    // "Reed / Pipe" but becomes "Other" under "Woodwind". The expected texts contain "&amp;"
    // because the converter returns them already escaped for XML, and several characters are
    // joined by a bar, as in "Electric|Clean".
    const ConvertCase cases[] = {
        {"CP Grand", "Acoustic Piano", "Vintage", true, "Piano", "A. Piano", "Acoustic"},
        {"CP Grand", "Acoustic Piano", "Vintage", false, "Piano", "E. Grand", ""},
        {"Clavinet", "Keyboard", "Clavi", true, "Keyboard", "Clavi", ""},
        {"Harpsicohord", "Keyboard", "Clavi", true, "Keyboard", "Harpsichord", ""},
        {"Accordion 1", "Organ", "Pipe", true, "Accordion", "Accordion", ""},
        {"Accordion 1", "Organ", "Pipe", false, "Organ", "Pipe", ""},
        {"Big Harp", "Strings", "Pizzicato", true, "Guitar/Plucked", "Harp", ""},
        {"Solo Cello", "Strings", "Solo", true, "Strings", "Cello", "Acoustic"},
        {"Viola", "Strings", "Solo", true, "Strings", "Viola", "Acoustic"},
        {"Violin", "Strings", "Solo", true, "Strings", "Violin", "Acoustic"},
        {"Bass Section", "Strings", "Solo", true, "Strings", "Bass", "Acoustic"},
        {"Horns", "Brass", "Solo", true, "Brass", "French Horn", ""},
        {"Tb Solo", "Brass", "Solo", true, "Brass", "Trombone", ""},
        {"Trombone", "Brass", "Solo", true, "Brass", "Trombone", ""},
        {"Tp", "Brass", "Solo", true, "Brass", "Trumpet", ""},
        {"Tuba", "Brass", "Solo", true, "Brass", "Tuba", ""},
        {"Oboe", "Sax / Woodwind", "Woodwind", true, "Woodwinds", "Oboe", ""},
        {"Fagotto", "Sax / Woodwind", "Woodwind", true, "Woodwinds", "Bassoon", ""},
        {"Clarinet", "Sax / Woodwind", "Reed / Pipe", true, "Woodwinds", "Clarinet", ""},
        {"English Horn", "Sax / Woodwind", "Woodwind", true, "Woodwinds", "Engl. Horn", ""},
        {"Harmonica", "Sax / Woodwind", "Reed / Pipe", true, "Accordion", "Harmonica", ""},
        {"Harmonica", "Sax / Woodwind", "Woodwind", true, "Accordion", "Other", ""},
        {"Timpani", "Chromatic Percussion", "Pitched Drum", true, "Chromatic Perc", "Timpani", ""},
        {"GM Kit", "Drum / Percussion", "Drums", true, "Drum&amp;Perc", "GM Drum", ""},
        {"Rock Kit", "Drum / Percussion", "Drums", true, "Drum&amp;Perc", "Drumset", ""},
        {"Snare", "Drum / Percussion", "Drums", true, "Drum&amp;Perc", "Snare Drum", ""},
        {"Tom Roll", "Drum / Percussion", "Drums", true, "Drum&amp;Perc", "Toms", ""},
        {"Orch Hit", "Musical Effect", "Hit", true, "Musical FX", "Hits&amp;Stabs", ""},
        {"Fiddle", "Ethnic", "Bowed", true, "Ethnic", "European", ""},
        {"Kawala", "Ethnic", "Bowed", true, "Ethnic", "Asian", ""},
        {"Banjo", "Ethnic", "Plucked", true, "Ethnic", "European", ""},
        {"Sitar MW", "Ethnic", "Plucked", true, "Ethnic", "Asian", ""},
        {"Mbira", "Ethnic", "Plucked", true, "Ethnic", "African", ""},
        {"Dhol", "Ethnic", "Struck", true, "Ethnic", "Asian", ""},
        {"Djembe", "Ethnic", "Struck", true, "Ethnic", "African", ""},
        {"Snake Charmer", "Ethnic", "Blown", true, "Ethnic", "Asian", ""},
        {"Clean", "Guitar", "Electric Clean", true, "Guitar/Plucked", "E. Guitar", "Electric|Clean"},
        {"Bright Pad", "SynthPad/Choir", "Bright", true, "Synth Pad", "Other", "Bright"},
        {"Vocoder", "Vocoder", "", true, "Other", "Other", ""},
        {"cello", "Strings", "Solo", true, "Strings", "Other", "Acoustic"}, // keywords are case-sensitive
    };
    for (const ConvertCase& c : cases) {
        // The result is optional, so ASSERT_TRUE has to come before the dereferences below; a row
        // without a result ends the test there.
        const auto texts = VSTN4vCvlSynthConverter::convert(c.voice, c.main, c.sub, c.keywords);
        ASSERT_TRUE(texts) << c.voice << " / " << c.main << " / " << c.sub;
        EXPECT_EQ(texts->category, c.category) << c.voice;
        EXPECT_EQ(texts->instrument, c.instrument) << c.voice;
        EXPECT_EQ(texts->character, c.character) << c.voice;
    }
}

TEST(VoiceConverter, EveryMainAndSubCategoryConvertsExceptThoseWithoutAList)
{
    // Index 17 is the last main category and 18 gives null. The loop below builds a std::string
    // from each name, which is undefined for a null pointer, so its bound must not pass the last
    // name.
    ASSERT_EQ(VSTN4vCvlSynthConverter::mainCategoryName(17), std::string("No Assign"));
    ASSERT_EQ(VSTN4vCvlSynthConverter::mainCategoryName(18), nullptr);
    // These pairs exist as names but have no conversion list, so convert must return nothing for
    // them. An empty sub category is not a failure in itself: "Vocoder" with "" converts in the
    // table above.
    const std::vector<std::pair<std::string, std::string>> noList = {
        {"Organ", "No Assign"}, {"Bass", ""}, {"Strings", "No Assign"}, {"No Assign", ""}};
    for (int main = 0; main < VSTN4vCvlSynthConverter::kMainCategories; ++main) {
        const std::string mainName = VSTN4vCvlSynthConverter::mainCategoryName(main);
        for (int sub = 0; sub < VSTN4vCvlSynthConverter::kSubCategories; ++sub) {
            const std::string subName = VSTN4vCvlSynthConverter::subCategoryName(main, sub);
            const bool expectList =
                std::find(noList.begin(), noList.end(), std::make_pair(mainName, subName)) == noList.end();
            // "Plain" is a neutral voice name, so the outcome hangs on the category pair. The
            // check works both ways: a pair that loses its list fails, and so does a listed
            // exception that gains one.
            const auto texts = VSTN4vCvlSynthConverter::convert("Plain", mainName, subName, true);
            EXPECT_EQ(texts.has_value(), expectList) << mainName << " / " << subName;
            if (texts) {
                EXPECT_FALSE(texts->category.empty());
                EXPECT_FALSE(texts->instrument.empty());
            }
        }
    }
    // "Piano" is one of the converter's result categories, not a main category name; the input
    // name is "Acoustic Piano".
    EXPECT_FALSE(VSTN4vCvlSynthConverter::convert("x", "Piano", "Acoustic", true)) << "unknown main category";
    EXPECT_FALSE(VSTN4vCvlSynthConverter::convert("x", "Acoustic Piano", "Vintage ", true)) << "names match exactly";
}

TEST(VoicePresets, BankKindsAndFileSafeNames)
{
    // Known banks map to distinct single bits, but the bits do not follow the bank numbers: bank
    // 11 gives 0x40000 while bank 12 gives 0x200. A shift by the bank number therefore cannot
    // replace the mapping. Banks outside it, such as 16 and -1, give 0.
    const std::pair<int, std::uint32_t> kinds[] = {{0, 1},         {8, 0x100},  {9, 0x10000}, {10, 0x20000},
                                                   {11, 0x40000},  {12, 0x200}, {13, 0x400},  {14, 0x800},
                                                   {15, 0x100000}, {16, 0},     {-1, 0}};
    for (const auto& [bank, kind] : kinds)
        EXPECT_EQ(bankKind(bank), kind) << bank;
    EXPECT_EQ(fileSafe("TIRN6/TIRN8 VST"), "TIRN6_TIRN8 VST");
    // Ten separators or reserved characters sit between the letters, and each turns into one
    // underscore, so the length of the name is unchanged.
    EXPECT_EQ(fileSafe(R"(a\b/c,d:e*f?g"h<i>j|k)"), "a_b_c_d_e_f_g_h_i_j_k");
    // Only the end is compared because the start depends on the user's home directory. Folder 0 is
    // a fixed system path, and an unknown selector gives an empty string instead of a default.
    EXPECT_TRUE(presetFolder(1).endsWith("/.vst3/presets/Corvel Corporation/TIRN6_TIRN8 VST"));
    EXPECT_EQ(presetFolder(0), "/usr/share/vst3/presets/Corvel Corporation/TIRN6_TIRN8 VST");
    EXPECT_TRUE(presetFolder(2).isEmpty());
}

// Gives each test a fresh directory and a connection that describes a valid user voice. Tests
// change single fields of the connection to see how the writer reacts.
class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text has three parts split by colons: a numeric category part, a second part, and
        // the voice name. The slash in the name is there on purpose, since it must not reach the
        // file system as a path separator.
        connection.voiceText = "96:x:Drum Kit/One";
        connection.mainCategory = "Drum / Percussion";
        connection.subCategory = "Drums";
        connection.userVoice = QByteArray("VOICEDATA");
    }
    // Writes voice 5 of the given bank with the request's default flags and passes the result code
    // on. The tests pin the codes: 0 written, 1 name already there and overwriting off, 2 name
    // excluded, 3 nothing could be written.
    int write(std::int32_t bank)
    {
        PresetRequest request;
        request.bank = bank;
        request.number = 5;
        return writeVoicePreset(connection, request, dir.path());
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Hidden entries are listed too, so a temporary file left under a dot name would show up in
    // the comparisons.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    RecordingConnection connection;
};

TEST_F(PresetFiles, AUserVoiceIsWrittenAsAFileTheReaderAccepts)
{
    ASSERT_EQ(write(9), 0);
    EXPECT_EQ(files(), QStringList{"Drum Kit_One.vstpreset"}) << "a slash becomes _, no temporary left";
    QFile f(file("Drum Kit_One.vstpreset"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is read into memory because the reader parses a buffer with a length. bytes
    // stays alive through the checks that follow.
    const QByteArray bytes = f.readAll();
    std::string error;
    const auto preset = vst3::readPresetFile(bytes.constData(), static_cast<std::size_t>(bytes.size()), &error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->classId, kProcessorUid);
    // An assertion that stops the test, because the lines below index the three chunks by
    // position.
    ASSERT_EQ(preset->chunks.size(), 3u);
    EXPECT_EQ(preset->chunks[0].id, vst3::kComponentStateChunk);
    // The component chunk is present but empty: a voice preset has nothing for the processor, and
    // the loading test shows that it leaves the processor's document alone.
    EXPECT_TRUE(preset->chunks[0].data.empty());
    EXPECT_EQ(preset->chunks[1].id, vst3::kControllerStateChunk);
    EXPECT_EQ(preset->chunks[1].data, VstN4vUserBank::controllerChunk(9, 5, connection.userVoice));
    EXPECT_EQ(preset->chunks[2].id, vst3::kMetaInfoChunk);
    const std::string meta(preset->chunks[2].data.begin(), preset->chunks[2].data.end());
    // Compared byte for byte, so attribute order, tabs and the lack of a final newline all count.
    // "Drum&amp;Perc" appears escaped once, as the converter delivers it; escaping it again on
    // writing would give "&amp;amp;" and fail here.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<MetaInfo>\n"
        "\t<Attr id=\"FileType\" value=\"VST3 Preset\" type=\"string\" flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"MediaRating\" value=\"3\" type=\"int\" flags=\"\"/>\n"
        "\t<Attr id=\"MediaType\" value=\"VstPreset\" type=\"string\" flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"PlugInCategory\" value=\"Instrument|External|OnlyRT|DSPBased\" "
        "type=\"string\" flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"PlugInName\" value=\"TIRN6/TIRN8 VST\" type=\"string\" "
        "flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"MusicalInstrument\" value=\"Drum&amp;Perc|Other\" type=\"string\" "
        "flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"MusicalCharacter\" value=\"\" type=\"string\" flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"PlugInVendor\" value=\"Corvel Corporation\" type=\"string\" "
        "flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"MusicalCategory\" value=\"Drum&amp;Perc\" type=\"string\" "
        "flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"MusicalMidiInstrument\" value=\"TIRN6/TIRN8 VST\" type=\"string\" "
        "flags=\"writeProtected\"/>\n"
        "\t<Attr id=\"VST3UniqueID\" value=\"A1E43FCBF50A4906BCBDFED12647F23B\" "
        "type=\"string\" flags=\"writeProtected\"/>\n"
        "</MetaInfo>";
    EXPECT_EQ(meta, expected) << "user banks convert without keywords: 'Kit' does not pick Drumset";

    // Being well-formed is checked by an outside parser when one is installed; without xmllint
    // this step is left out and the test still passes on the text comparison.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (!xmllint.isEmpty()) {
        const QString metaFile = dir.filePath("meta.xml");
        QFile m(metaFile);
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(meta.data(), static_cast<qint64>(meta.size()));
        // Closing flushes QFile's buffer, so the child process reads the complete text.
        m.close();
        EXPECT_EQ(runToEnd(xmllint, {"--noout", metaFile}), 0);
    }
}

TEST_F(PresetFiles, ASecondSaveOverwrites)
{
    ASSERT_EQ(write(9), 0);
    // The new data is one byte longer than the first, 10 against 9, so the second save cannot pass
    // by leaving the old contents in place. The search in the raw file works because the voice
    // data is stored as it is.
    connection.userVoice = QByteArray("OTHERDATA!");
    ASSERT_EQ(write(9), 0);
    QFile f(file("Drum Kit_One.vstpreset"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("OTHERDATA!"));
    EXPECT_EQ(files().size(), 1);
}

TEST_F(PresetFiles, NothingIsWrittenForWhatCannotBeAUserVoicePreset)
{
    // Rows break one condition each and keep the others valid, so a refusal can be traced to that
    // condition. All of them share one directory, which has to stay empty from row to row.
    struct Case {
        const char* what;
        std::int32_t bank;
        std::string voiceText;
        QByteArray userVoice;
    } cases[] = {
        {"a voice bank", 3, "96:x:Drum Kit", "DATA"},   {"a category part with a letter", 9, "9a:x:Drum Kit", "DATA"},
        {"no category part", 9, ":x:Drum Kit", "DATA"}, {"no colon at all", 9, "Drum Kit", "DATA"},
        {"a name of blanks", 9, "96:x:   ", "DATA"},    {"no user-voice data", 9, "96:x:Drum Kit", ""},
        {"the voice name call fails", 9, "", "DATA"},
    };
    for (const Case& c : cases) {
        connection.voiceText = c.voiceText;
        connection.userVoice = c.userVoice;
        EXPECT_EQ(write(c.bank), 3) << c.what;
        EXPECT_TRUE(files().isEmpty()) << c.what;
    }
}

TEST_F(PresetFiles, ExcludedAndExistingNamesAreKept)
{
    PresetRequest request;
    request.bank = 10;
    // Exclusion is matched against the file-safe name without its extension, "Drum Kit_One", not
    // against the voice name "Drum Kit/One".
    request.excluded = QStringList{"Drum Kit_One"};
    EXPECT_EQ(writeVoicePreset(connection, request, dir.path()), 2);
    request.excluded.clear();
    request.overwrite = false;
    // This write has to succeed, because the same request repeated below must then meet its file
    // and return 1 with overwriting off.
    ASSERT_EQ(writeVoicePreset(connection, request, dir.path()), 0);
    EXPECT_EQ(writeVoicePreset(connection, request, dir.path()), 1);
}

TEST_F(PresetFiles, AnUnwritableFolderLeavesNoFile)
{
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and execute stay on so the folder can still be entered and listed; only creating files
    // in it is denied.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    PresetRequest request;
    request.bank = 9;
    const int result = writeVoicePreset(connection, request, locked);
    // Write permission comes back before any check can end the test, so the temporary directory
    // can be cleared afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root is not held back by permission bits, so for root the write may succeed and the result
    // code is not checked. The listing below accepts either nothing or the finished file, but no
    // temporary in both cases.
    if (::geteuid() != 0) {
        EXPECT_EQ(result, 3);
    }
    const QStringList left = QDir(locked).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty() || left == QStringList{"Drum Kit_One.vstpreset"}) << left.join(",").toStdString();
}

// A preset loaded as a host loads one: the empty component chunk to the
// processor, the controller chunk to the controller.
TEST_F(PresetFiles, LoadingAPresetLoadsItsVoiceIntoTheEditor)
{
    ASSERT_EQ(write(9), 0);
    QFile f(file("Drum Kit_One.vstpreset"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto preset = vst3::readPresetFile(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(preset);

    // The pointer from create() is taken as IComponent first and then cast down to the class. With
    // several base classes the down-cast may shift the address, so a direct cast from another
    // pointer type would not be equivalent.
    auto* processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
    // Registration comes before the connect message, because the processor accepts only addresses
    // that the registry holds.
    ConnectionRegistry::instance().add(&connection);
    processor->notify(connectMessage(&connection).get());
    const auto& comp = preset->find(vst3::kComponentStateChunk)->data;
    auto* compStream = new vst3::MemoryStream(comp.data(), static_cast<vst3::int64>(comp.size()));
    EXPECT_EQ(processor->setState(compStream), vst3::kResultOk) << "an empty component chunk is not an error";
    compStream->release();
    // Success alone would not show that the empty chunk was skipped; the counter proves that no
    // document was passed to the connection.
    EXPECT_EQ(connection.setStateCalls, 0);

    auto* controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
    // The controller forwards a loaded voice to this connection, so it has to be set before
    // setState.
    controller->setEditorConnection(&connection, nullptr);
    const auto& cont = preset->find(vst3::kControllerStateChunk)->data;
    auto* contStream = new vst3::MemoryStream(cont.data(), static_cast<vst3::int64>(cont.size()));
    EXPECT_EQ(controller->setState(contStream), vst3::kResultOk);
    contStream->release();
    const auto log = connection.log();
    // The whole log is searched, since linking the processor has already recorded calls of its
    // own. The entry shows bank 9, number 5 and the data coming back just as they were written.
    EXPECT_NE(std::find(log.begin(), log.end(), "setUserVoiceData 9 5 VOICEDATA"), log.end());

    // Apart from the first row these chunks carry nothing loadable: no data, a count larger than
    // the data, an unknown kind, or too few bytes. The controller still answers kResultOk for them
    // and makes no call, so a host sees no error.
    const struct {
        const char* what;
        std::vector<char> chunk;
        const char* call; // nullptr: nothing
    } cases[] = {
        {"a voice preset", VstN4vPreset::controllerChunk(3, 7), "selectVoice 3 7"},
        {"user bank with n = 0", VstN4vUserBank::controllerChunk(9, 1, QByteArray()), nullptr},
        {"n beyond the stream",
         [] {
             auto c = VstN4vUserBank::controllerChunk(9, 1, QByteArray("abc"));
             // Byte 12 is the low byte of the data count n, which follows three 32-bit words. It
             // changes n from 3 to 100 while three data bytes remain.
             c[12] = 100;
             return c;
         }(),
         nullptr},
        {"n of 2 GiB",
         [] {
             auto c = VstN4vUserBank::controllerChunk(9, 1, QByteArray("abc"));
             // Byte 15 is the high byte of n, so n becomes 0x7F000003, or 2130706435. The count
             // has to be refused before it is used as a size.
             c[15] = 0x7F;
             return c;
         }(),
         nullptr},
        {"kind 3", {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, nullptr},
        {"two bytes", {1, 0}, nullptr},
        {"empty", {}, nullptr},
    };
    for (const auto& c : cases) {
        // The connection's log grows over all rows, so each row is judged by the growth from this
        // point, not by the total.
        const std::size_t before = connection.log().size();
        auto* stream = new vst3::MemoryStream(c.chunk.data(), static_cast<vst3::int64>(c.chunk.size()));
        EXPECT_EQ(controller->setState(stream), vst3::kResultOk) << c.what;
        stream->release();
        const auto now = connection.log();
        if (c.call == nullptr) {
            EXPECT_EQ(now.size(), before) << c.what;
        } else {
            ASSERT_EQ(now.size(), before + 1) << c.what;
            EXPECT_EQ(now.back(), c.call) << c.what;
        }
    }
    // The connection leaves the registry while the processor still exists, because removal unlinks
    // the processor from it. The processor is released last.
    controller->release();
    ConnectionRegistry::instance().remove(&connection);
    processor->release();
}

// The editor's voice library saves through the controller: user banks only,
// into the user's preset folder, replacing an earlier file.
TEST_F(PresetFiles, TheControllerSavesUserVoicesIntoTheUsersFolder)
{
    const QByteArray oldHome = qgetenv("HOME");
    // The user's preset folder is derived from HOME, so pointing it at the temporary directory
    // keeps the test out of the real one. It has to be set before the first save.
    ASSERT_TRUE(qputenv("HOME", dir.path().toLocal8Bit()));
    auto* controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
    controller->setEditorConnection(&connection, nullptr);

    const QString folder = dir.filePath(".vst3/presets/Corvel Corporation/TIRN6_TIRN8 VST");
    const QString saved = folder + "/Drum Kit_One.vstpreset";
    // The save result is read from the disk: bank 3 must leave no file, while bank 9 with the same
    // number creates one.
    controller->saveVoicePreset(3, 5);
    EXPECT_FALSE(QFile::exists(saved)) << "a voice bank is not saved";
    controller->saveVoicePreset(9, 5);
    ASSERT_TRUE(QFile::exists(saved));
    connection.userVoice = QByteArray("OTHERVOICE");
    controller->saveVoicePreset(9, 5);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("OTHERVOICE")) << "a second save replaces the file";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Drum Kit_One.vstpreset"});
    EXPECT_TRUE(QFileInfo(saved).isWritable());

    controller->release();
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that run later.
    qputenv("HOME", oldHome);
}

} // namespace
