/*
 * Tests that an edit written as a document or a stream comes back the same, and that refused input
 * leaves models, user voices, mode and document status as they were. The Document fixture supplies
 * a fresh memory; DocumentFacade puts a facade on top and scripts the dialogs, so opening, saving
 * and closing run without a user. A typical test takes a snapshot with modelImages and userVoices,
 * acts, then compares with a later snapshot or with a second memory. Bad documents are made by
 * patching bytes of a good one or by subclasses of CEditorProjectFile that write one entry
 * wrongly. Before two memories are compared, the source loads its own document once, because the
 * models correct some values on their first write.
 */
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/ProjectFile.h"
#include "content/Work.h"
#include "core/assistants/BridgeToIMemAPI.h"
#include "core/assistants/EditorProjectFile.h"
#include "core/assistants/N4VAssistant.h"
#include "core/factory/FactoryContent.h"
#include "core/memory/DocumentFiles.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/memory/tests/support/DocumentMemory.h"
#include "core/memory/tests/support/SyncWindowServices.h"
#include "core/midi/BulkSender.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/DialogSeam.h"
#include "station/StationServer.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using CoreMemoryTesting::DocumentMemory;
using CoreMemoryTesting::MemoryRef;

// Block and parameter through which the tests set and read the editor's mode. It is the value a
// document carries in its "EditorData" byte, so a load is expected to change it when that entry is
// present and to leave it alone when it is not.
constexpr std::int16_t kModeBlock = 202;
constexpr std::int16_t kModeParam = 1;

// Answers the document dialogs and keeps the warnings.
class Seam : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override
    {
        // Counted whatever the answer is, so a test can tell "asked and discarded" from "never
        // asked". The tests read the count as well as the result of the call.
        ++questions;
        return answer;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openName; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return saveName; }
    // Only the text is kept. Tests that expect exactly one warning per step rely on the list being
    // cleared, or still empty, before that step.
    void warning(const QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }

    // With Discard as the default, opening over a dirty document goes ahead unless a test sets
    // Cancel first.
    Answer answer = Discard;
    QString openName;
    QString saveName;
    int questions = 0;
    std::vector<QString> warnings;
};

// Every model image the document carries, by kind and number.
std::map<std::pair<int, int>, QByteArray> modelImages(DocumentMemory& memory)
{
    // The key is the entry kind and the number within that kind, the same pair a document uses, so
    // a differing key tells directly which entry went wrong. The set of keys is fixed: each call
    // yields the same ones whatever the models hold.
    CMA::Assistant* model = memory.model();
    std::map<std::pair<int, int>, QByteArray> images;
    const auto take = [&](int type, int number, ModelSrv::ModelPart* part) {
        // The part gives its own size and the buffer starts as zeros, so a byte that serialize
        // might leave alone compares equal between two images instead of holding chance memory.
        QByteArray bytes(static_cast<qsizetype>(part->getMemorySize(ModelSrv::ModelPartIndex_All)), '\0');
        part->serialize(bytes.data(), ModelSrv::ModelPartIndex_All);
        images[{type, number}] = bytes;
    };
    take(25, 0, model->getMultiModel());
    take(26, 0, model->getArpeggioModel());
    // Kinds 27 and 42 have one entry for each of the sixteen parts, numbered 0 to 15. The tests on
    // the written bundle count on the same sixteen.
    for (std::uint16_t p = 0; p < 16; ++p) {
        take(27, p, model->getVoiceModel(p));
        take(42, p, &model->getAdditionalModel()->parts[p]);
    }
    take(28, 0, &model->getSystemModel()->system);
    take(34, 0, &model->getSystemModel()->masterEq);
    take(35, 0, &model->getSystemModel()->masterEffect);
    take(36, 0, &model->getSystemModel()->adInsertion);
    take(37, 0, &model->getSystemModel()->audioInputParts[0]);
    take(37, 1, &model->getSystemModel()->audioInputParts[1]);
    take(38, 0, &model->getAdditionalModel()->bypass);
    take(41, 0, &model->getAdditionalModel()->common);
    return images;
}

// The kinds and numbers whose images differ between two sets of images.
std::vector<std::pair<int, int>> changedImages(const std::map<std::pair<int, int>, QByteArray>& before,
                                               const std::map<std::pair<int, int>, QByteArray>& after)
{
    std::vector<std::pair<int, int>> changed;
    // Only the keys of the first set are walked, which is enough because both sets come from
    // modelImages and have the same keys. The count test comes first since at() throws on a
    // missing key. Returning keys instead of a bool makes a failed comparison print which entries
    // changed.
    for (const auto& [key, image] : before)
        if (after.count(key) == 0 || after.at(key) != image)
            changed.push_back(key);
    return changed;
}

// The kinds and numbers whose images differ between two memories.
std::vector<std::pair<int, int>> differingImages(DocumentMemory& one, DocumentMemory& other)
{
    // Both sets have the same keys, so at() below finds each one. The result lists keys in map
    // order, and an empty list means the two memories hold equal models.
    const auto a = modelImages(one);
    const auto b = modelImages(other);
    std::vector<std::pair<int, int>> differing;
    for (const auto& [key, image] : a)
        if (b.at(key) != image)
            differing.push_back(key);
    return differing;
}

std::vector<ContSrv::_ContentInfo> userVoices(DocumentMemory& memory)
{
    std::vector<ContSrv::_ContentInfo> voices;
    // Asks the station server instead of the models, so this covers stored voices, which
    // modelImages does not see. Callers compare whole vectors, so the order of the entries counts
    // as well as their contents.
    memory.bridge()->stationServer()->getContentInfoList(ContSrv::ContType_Voice, voices);
    return voices;
}

// The kinds a bundle holds, with their entry counts.
std::map<std::uint32_t, std::size_t> bundleKinds(const QByteArray& bytes)
{
    ContSrv::Data data;
    data.write(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint64_t>(bytes.size()));
    // Writing leaves the position at the end; without the rewind the reader would start behind the
    // last byte.
    data.rewind();
    std::uint32_t result = 0;
    ContSrv::ProjectFile file(&data, ContSrv::OpenMode_Read, nullptr, 1, result);
    std::map<std::uint32_t, std::size_t> kinds;
    // A bundle that cannot be opened gives an empty map, the same as one without entries. Tests
    // that only check for absent kinds should therefore also check for a present one.
    if (result != ContSrv::ContRes_Success)
        return kinds;
    // Kinds without entries are left out of the map, so count(type) is 0 for a kind the bundle
    // lacks, and reading such a kind with [] gives 0.
    for (std::uint32_t type = 1; type <= 42; ++type) {
        std::vector<ContSrv::ProjectFile::EntryElement> entries;
        file.getEntryList(entries, type, ContSrv::ContentNumber_All);
        if (!entries.empty())
            kinds[type] = entries.size();
    }
    return kinds;
}

QByteArray favoriteNode(DocumentMemory& memory)
{
    // Reads the node one byte at a time, index 0 to 3. In the tests the second byte follows the
    // bank, the third the program and the fourth the mark: marking bank 9, program 1 gives 3f 09
    // 01 01.
    QByteArray values;
    for (std::uint16_t i = 0; i < 4; ++i) {
        std::uint8_t value = 0;
        memory.model()->getAdditionalModel()->favorite.param8.readValue(&value, i, false);
        values.append(static_cast<char>(value));
    }
    return values;
}

// Base fixture: each test gets its own memory, so an edit in one test cannot reach the next.
class Document : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A process can hold only one QApplication, and this runs again for the derived fixture's
        // suite, hence the check. QApplication keeps references to argc and argv, so they are
        // static and live as long as the application object.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "core_memory_document_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }

    // Declared before the memory, so these settings are in place when the memory is built and are
    // taken down only after it is gone.
    ContentTest::PortSettings ports;
    MemoryRef memory{DocumentMemory::make()};
};

// --- names and favourites ----------------------------------------------------------

TEST_F(Document, FavouriteMarksReachTheContentsAndTheFavouriteNode)
{
    // The flag starts as the opposite of the expected answer, so the test sees that the call wrote
    // to it. The call that fails starts from true for the same reason: true afterwards means it
    // was left alone.
    bool marked = true;
    EXPECT_EQ(memory->isFavoriteVoice(9, 0, &marked), 0);
    EXPECT_FALSE(marked);
    marked = true;
    EXPECT_EQ(memory->isFavoriteVoice(17, 0, &marked), E_FAIL); // no such bank: output untouched
    EXPECT_TRUE(marked);
    EXPECT_EQ(memory->isFavoriteVoice(9, 0, nullptr), E_FAIL);

    // Two marks are set but the node holds just one at a time, so it must show the later: program
    // 1, not program 0.
    ASSERT_EQ(memory->setFavoriteVoice(9, 0, true), 0);
    ASSERT_EQ(memory->setFavoriteVoice(9, 1, true), 0);
    EXPECT_EQ(memory->isFavoriteVoice(9, 1, &marked), 0);
    EXPECT_TRUE(marked);
    EXPECT_EQ(favoriteNode(*memory), QByteArray::fromHex("3f090101"));
    EXPECT_EQ(memory->MAPI_getIndParam(201, 1, 0), 1); // the document is edited

    // With the bulk-edit bracket open the marks go in the contents only.
    memory->bracket = true;
    EXPECT_EQ(memory->clearFavoriteVoices(), 0);
    EXPECT_EQ(favoriteNode(*memory), QByteArray::fromHex("3f090101"));
    for (int program : {0, 1}) {
        EXPECT_EQ(memory->isFavoriteVoice(9, program, &marked), 0);
        EXPECT_FALSE(marked) << program;
    }
    memory->bracket = false;
    // With the bracket closed, the clear reaches the node again. The expected 3f 09 02 00 keeps
    // the program of the last mark, 2, while its final byte drops from 1 to 0.
    memory->setFavoriteVoice(9, 2, true);
    memory->clearFavoriteVoices();
    EXPECT_EQ(favoriteNode(*memory), QByteArray::fromHex("3f090200"));
}

TEST_F(Document, NamesAreTrimmedAndArpeggioNumbersSplitAtTheUserBase)
{
    ContSrv::Work* work = memory->bridge()->work();
    QByteArray voice, files;
    ASSERT_EQ(memory->readVoice(&voice, &files, 9, 0), 0);
    // Two blanks on each side go in and the name must come back without them. Bank 17 below is
    // refused, as it is for the favourites.
    ASSERT_EQ(memory->storeVoice("  Padded  ", &voice, &files, 9, 3), 0);
    QString name;
    EXPECT_EQ(memory->voiceName(9, 3, &name), 0);
    EXPECT_EQ(name, "Padded");
    EXPECT_EQ(memory->voiceName(17, 3, &name), E_FAIL);

    // 8191 is the last preset arpeggio number, 8192 user arpeggio 0; a
    // name the contents lack is the empty text.
    const auto held = [work](std::uint32_t type, std::uint32_t number) {
        // The expected name is looked up in the contents instead of being written here, so the
        // test holds whatever arpeggios exist. A user arpeggio is looked up by its number less
        // 8192: 8192 becomes user entry 0.
        std::string text;
        return work->getContentName(type, number, text) == ContSrv::ContRes_Success
                   ? QString::fromStdString(text).trimmed()
                   : QString();
    };
    ASSERT_EQ(memory->arpeggioName(8191, &name), 0);
    EXPECT_EQ(name, held(ContSrv::ContType_PresetArpeggio, 8191));
    ASSERT_EQ(memory->arpeggioName(8192, &name), 0);
    EXPECT_EQ(name, held(ContSrv::ContType_Arpeggio, 0));
    ASSERT_EQ(memory->arpeggioName(1, &name), 0);
    EXPECT_EQ(name, held(ContSrv::ContType_PresetArpeggio, 1));
    // A negative number is refused rather than treated as a preset. Waveform names are listed
    // under banks 0 and 1, so bank 2 is refused too.
    EXPECT_EQ(memory->arpeggioName(-1, &name), E_FAIL);
    EXPECT_EQ(memory->waveformName(2, 1, &name), E_FAIL);
}

TEST_F(Document, TheFavouritesFileAndTheUserTemplates)
{
    // Starts with text in it, so an empty result shows the read cleared the buffer and did not
    // just leave it alone.
    QByteArray bytes("left over");
    EXPECT_TRUE(memory->readFavoritesFile(bytes)); // missing: empty, true
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_TRUE(memory->writeFavoritesFile("marks"));
    memory->readFavoritesFile(bytes);
    EXPECT_EQ(bytes, "marks");

    // Put back: every template as built in, the favourites gone with the
    // rest of the user area.
    const N4VCore::FactoryFileRecord& first = N4VCore::userTemplateFiles().front();
    const std::string path = memory->rootFolder().toStdString() + "/" + first.path;
    // One template is deleted on purpose, so the size check after the restore can pass only if the
    // file was written again.
    ContSrv::File::remove(path.c_str());
    EXPECT_TRUE(memory->restore());
    EXPECT_EQ(ContSrv::File::filesize(path.c_str()), first.size);
    memory->readFavoritesFile(bytes);
    EXPECT_TRUE(bytes.isEmpty());

    // Without a root folder there is nowhere to write, and both calls must report that instead of
    // claiming success.
    memory->dropRootFolder();
    EXPECT_FALSE(memory->restore());
    EXPECT_FALSE(memory->writeFavoritesFile("marks"));
}

// --- lists ---------------------------------------------------------------------------

TEST_F(Document, ListsNumberAsTheLibrariesShowThem)
{
    QMap<int, QMap<int, QString>> voices;
    ASSERT_EQ(memory->getVoiceNames(&voices), 0);
    EXPECT_TRUE(voices.contains(16)); // the mixing bank, multi mode only
    EXPECT_EQ(voices[9].size(), 128);
    memory->setVoiceMode(true);
    // The same map is passed again while it still holds bank 16, so the bank's absence afterwards
    // also shows that the call removes old entries and does not merely add to them.
    memory->getVoiceNames(&voices);
    EXPECT_FALSE(voices.contains(16));
    EXPECT_TRUE(voices.contains(9));

    ContSrv::Work* work = memory->bridge()->work();
    const auto count = [work](std::uint32_t type) {
        std::vector<ContSrv::_ContentInfo> list;
        work->getContentInfoList(type, list);
        return static_cast<int>(list.size());
    };
    QMap<int, QString> arpeggios;
    ASSERT_EQ(memory->getArpeggioNames(&arpeggios), 0);
    // The expected counts come from the contents, so the test needs no fixed number of arpeggios.
    // With 3 presets and 2 user arpeggios the keys would be 1, 2, 3, 8192 and 8193: presets count
    // from 1, user ones from 8192.
    const int presetArpeggios = count(ContSrv::ContType_PresetArpeggio);
    const int userArpeggios = count(ContSrv::ContType_Arpeggio);
    ASSERT_EQ(arpeggios.size(), presetArpeggios + userArpeggios);
    // With no presets the first key would be a user number, or there would be no key at all and
    // firstKey() must not be called on an empty map.
    if (presetArpeggios > 0) {
        EXPECT_EQ(arpeggios.firstKey(), 1);
        EXPECT_TRUE(arpeggios.contains(presetArpeggios));
    }
    for (int i = 0; i < userArpeggios; ++i)
        EXPECT_TRUE(arpeggios.contains(8192 + i)) << i;

    QMap<int, QMap<int, QString>> waveforms;
    ASSERT_EQ(memory->getWaveformNames(&waveforms), 0);
    const int presetWaveforms = count(ContSrv::ContType_PresetWaveform);
    const int userWaveforms = count(ContSrv::ContType_Waveform);
    // With 10 preset waveforms 9 are listed. The max keeps the expected size at 0, not -1, when
    // the contents have none.
    EXPECT_EQ(waveforms.value(0).size(), std::max(0, presetWaveforms - 1)); // the first is left out
    EXPECT_EQ(waveforms.value(1).size(), userWaveforms);
    if (userWaveforms > 0) {
        EXPECT_EQ(waveforms.value(1).firstKey(), 1);
    }
}

// --- voice transfer ------------------------------------------------------------------

TEST_F(Document, ARelatedFileListIsReadUpToItsEndAndCapped)
{
    // Writes the count apart from the names, so a list can claim more files than it holds or a
    // count that is impossible.
    const auto list = [](qint32 count, const QStringList& names) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixes how QDataStream encodes the list, so its bytes do not depend on the Qt release the
        // tests are built with.
        out.setVersion(QDataStream::Qt_6_4);
        out << count;
        for (const QString& name : names)
            out << name;
        return bytes;
    };
    QByteArray voice, ignored;
    ASSERT_EQ(memory->readVoice(&voice, &ignored, 9, 0), 0);

    // Claims three files but ends after two. This is accepted: reading stops at the end of the
    // data and yields the two names that are there.
    QByteArray short3 = list(3, {"a.wav", "b.wav"});
    ASSERT_EQ(memory->storeVoice("Short", &voice, &short3, 9, 10), 0);
    QByteArray bytes, files;
    ASSERT_EQ(memory->readVoice(&bytes, &files, 9, 10), 0);
    QStringList names;
    ASSERT_TRUE(N4VMemory::readRelatedFileList(&files, names));
    EXPECT_EQ(names, (QStringList{"a.wav", "b.wav"}));

    // A list claiming 100,000 files is refused: nothing is stored.
    QByteArray huge = list(100000, {"a.wav"});
    // A negative count must be refused like one that is too large, not taken as an empty list.
    QByteArray negative = list(-1, {});
    EXPECT_EQ(memory->storeVoice("Huge", &voice, &huge, 9, 11), E_FAIL);
    EXPECT_EQ(memory->storeVoice("Huge", &voice, &negative, 9, 11), E_FAIL);
    QString name;
    // Both refused stores aimed at bank 9, program 11. Its name must not have changed, so the list
    // has to be checked before the voice is written.
    memory->voiceName(9, 11, &name);
    EXPECT_NE(name, "Huge");
}

TEST_F(Document, StoringAVoiceQueuesItsTransferOnlyOnline)
{
    CSynchronousBulkSender* sender = memory->makeSender();
    QByteArray voice, files;
    ASSERT_EQ(memory->readVoice(&voice, &files, 9, 0), 0);

    // A memory starts offline here, so the store succeeds with nothing queued. Only after the
    // parameter below is set does the same call add a transfer.
    ASSERT_EQ(memory->storeVoice("Offline", &voice, &files, 9, 20), 0);
    EXPECT_EQ(sender->pendingCount(), 0);

    memory->MAPI_setIndParam(202, 3, 0, 2, 0, IMemAPI::ePostNotify); // online
    ASSERT_EQ(memory->storeVoice("Online", &voice, &files, 9, 21), 0);
    EXPECT_EQ(sender->pendingCount(), 1);
    EXPECT_EQ(memory->sentBlocks, 0); // nothing goes out before the sender runs

    // The bulk-idle token is held past the sender's limit: stored, not sent.
    memory->tokenHeld = true;
    // Short limits keep the test quick: polling each 5 ms, the wait for the token gives up after
    // about six tries at 30 ms.
    memory->timing().bulkSenderLimitMs = 30;
    memory->timing().bulkSenderPollMs = 5;
    // The result 1 differs from both 0 and E_FAIL: the voice is in the contents but its transfer
    // was not queued. The pending count stays at the 1 left by "Online".
    EXPECT_EQ(memory->storeVoice("Waiting", &voice, &files, 9, 22), 1);
    EXPECT_EQ(sender->pendingCount(), 1);
    QString name;
    memory->voiceName(9, 22, &name);
    EXPECT_EQ(name, "Waiting");
}

// --- the document ------------------------------------------------------------------

TEST_F(Document, SavedAndLoadedIntoAFreshMemoryTheEditIsTheSame)
{
    // Edits the new memory does not have.
    ASSERT_EQ(memory->MAPI_setIndParam(1, 1, 0, 77, 0, IMemAPI::ePostNotify), 0);
    memory->MAPI_setStringParam(48, 1, 5, QStringLiteral("DocVoice"));
    memory->setFavoriteVoice(10, 4, true); // a user voice: marked in its entry
    memory->setFavoriteVoice(0, 4, true);  // a preset voice: marked in the favourites file
    QByteArray voice, files;
    memory->readVoice(&voice, &files, 9, 0);
    memory->storeVoice("Stored", &voice, &files, 11, 7);
    memory->MAPI_setIndParam(kModeBlock, kModeParam, 0, 2, 0, IMemAPI::ePostNotify);
    QByteArray favourites;
    memory->readFavoritesFile(favourites);
    // Without this check two empty favourites files would compare equal below and prove nothing.
    ASSERT_FALSE(favourites.isEmpty());

    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    EXPECT_EQ(bundleKinds(document).count(31), 0u); // voice mode never visited
    // The engine corrects a new voice model's unset element values on its
    // first write: the edit as the models keep it once written.
    ASSERT_TRUE(memory->setDocumentData(document));
    // Taken a second time, after the memory has loaded its own document, so the bytes hold the
    // corrected values. Comparing the fresh memory with the first document's source state would
    // report differences that are no error of the load.
    ASSERT_TRUE(memory->getDocumentData(document));

    MemoryRef fresh{DocumentMemory::make()};
    // The two memories must differ beforehand; otherwise the equality after the load would hold
    // even if the load did nothing.
    ASSERT_FALSE(differingImages(*fresh, *memory).empty());
    ASSERT_TRUE(fresh->setDocumentData(document));
    EXPECT_EQ(differingImages(*fresh, *memory), (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(userVoices(*fresh).size(), userVoices(*memory).size());
    EXPECT_TRUE(userVoices(*fresh) == userVoices(*memory));
    EXPECT_EQ(fresh->MAPI_getIndParam(kModeBlock, kModeParam, 0), 2);
    QByteArray loadedFavourites;
    fresh->readFavoritesFile(loadedFavourites);
    EXPECT_EQ(loadedFavourites, favourites);
    // The two banks take different ways through the document: bank 10's mark travels in the
    // voice's entry, bank 0's in the favourites data. Checking one would leave the other untested.
    for (int bank : {10, 0}) {
        bool marked = false;
        EXPECT_EQ(fresh->isFavoriteVoice(static_cast<std::uint32_t>(bank), 4, &marked), 0) << bank;
        EXPECT_TRUE(marked) << bank;
    }
}

TEST_F(Document, TheOtherModesEntriesFollowItsSavedState)
{
    QByteArray document;
    // Keeping the voice mode's state is what makes its entries appear. The test before this one,
    // which never keeps it, finds no entry of kind 31.
    memory->keepVoiceModeState();
    ASSERT_TRUE(memory->getDocumentData(document));
    std::map<std::uint32_t, std::size_t> kinds = bundleKinds(document);
    for (std::uint32_t type : {25u, 26u, 31u, 32u, 33u, 28u, 29u, 40u})
        EXPECT_EQ(kinds[type], 1u) << type;
    // One entry for each of the sixteen parts, and two for the audio inputs, matching the numbers
    // modelImages uses.
    EXPECT_EQ(kinds[27], 16u);
    EXPECT_EQ(kinds[37], 2u);

    // Saved in voice mode, loaded in multi mode: the voice mode's entries
    // wait in the saved state until the loaded mode switches the editor.
    memory->setVoiceMode(true);
    memory->MAPI_setIndParam(kModeBlock, kModeParam, 0, 0, 0, IMemAPI::ePostNotify);
    // Gives the voice mode's voice a name of its own, so the comparison further down cannot be met
    // by a voice left at its initial values.
    memory->MAPI_setStringParam(48, 1, 0, QStringLiteral("VoiceSide"));
    ASSERT_TRUE(memory->getDocumentData(document));
    kinds = bundleKinds(document);
    EXPECT_EQ(kinds.count(25), 0u); // no multi mode state kept
    EXPECT_EQ(kinds[33], 1u);

    MemoryRef fresh{DocumentMemory::make()};
    ASSERT_TRUE(fresh->setDocumentData(document));
    // The fresh memory is in multi mode, so the loaded voice may not go into part 0 yet. It has to
    // be found in the saved state, byte for byte equal to the source's part 0 voice.
    EXPECT_TRUE(fresh->otherModeSaved());
    EXPECT_EQ(fresh->savedVoice().voice, (modelImages(*memory)[{27, 0}]));
    EXPECT_EQ(fresh->MAPI_getIndParam(kModeBlock, kModeParam, 0), 0);
}

TEST_F(Document, WithoutEditorDataTheModeStaysAndEmptyFavouritesDeleteTheFile)
{
    // A document of the edit without its "EditorData" entry.
    ContSrv::Data data;
    {
        // The writer lives in its own scope and is gone before the bytes are taken from the data
        // below. The adapter is declared before the file that points to it, so it outlives the
        // file.
        std::uint32_t result = 0;
        CBridgeToIMemAPI adapter(memory.get());
        CEditorProjectFile file(data, ContSrv::OpenMode_Write, memory->bridge()->stationServer(), 1, result,
                                memory->model(), &adapter);
        ASSERT_EQ(result, ContSrv::ContRes_Success);
        // These are the kinds modelImages covers, without the entries of the other mode. The order
        // of calls is add the entries, set the extra data, then write the bundle.
        for (std::uint32_t type : {25u, 26u, 27u, 28u, 34u, 35u, 36u, 37u, 38u, 41u, 42u})
            ASSERT_EQ(file.addModelEntries(type), ContSrv::ContRes_Success) << type;
        // Empty favourites are set explicitly, while the editor data is left out altogether. The
        // first must delete the file on load; the second must leave the mode alone.
        file.setFavoriteData({});
        ASSERT_EQ(file.writeBundle(), ContSrv::ContRes_Success);
    }
    const QByteArray document(reinterpret_cast<const char*>(data.getData()), static_cast<qsizetype>(data.getSize()));

    MemoryRef other{DocumentMemory::make()};
    // Mode and favourites file are given values first, so that "stays" and "deleted" are both
    // visible after the load.
    other->MAPI_setIndParam(kModeBlock, kModeParam, 0, 2, 0, IMemAPI::ePostNotify);
    other->writeFavoritesFile("marks");
    ASSERT_TRUE(other->setDocumentData(document));
    EXPECT_EQ(other->MAPI_getIndParam(kModeBlock, kModeParam, 0), 2);
    QByteArray favourites("x");
    other->readFavoritesFile(favourites);
    EXPECT_TRUE(favourites.isEmpty());
    // Reading a missing favourites file also succeeds with empty bytes, so the read above cannot
    // tell a deleted file from an empty one. This check can.
    EXPECT_FALSE(ContSrv::File::exists(other->favoritesFilePath().toLocal8Bit().constData()));
}

// Writes one model entry one byte short of its model, consistently.
class ShortEntryFile : public CEditorProjectFile {
public:
    using CEditorProjectFile::CEditorProjectFile;
    std::uint32_t addModelEntries(std::uint32_t type) override
    {
        // The base class fills the directory first; only then is there an entry to shorten.
        // Directory and chunk both use the reduced size, so the file agrees with itself and only a
        // comparison with the model's size can find the fault.
        const std::uint32_t result = CEditorProjectFile::addModelEntries(type);
        if (type == 28)
            --m_directory[type].entries.front().dataSize;
        return result;
    }

protected:
    std::uint32_t writeModelDataChunk(std::uint32_t type, const EntryElement& entry) override
    {
        if (type != 28)
            return CEditorProjectFile::writeModelDataChunk(type, entry);
        // The base class is bypassed for this kind, and a block of exactly entry.dataSize zeros is
        // written instead. A short write is passed on as an error so that writeBundle does not
        // report success.
        const QByteArray zeros(static_cast<qsizetype>(entry.dataSize), '\0');
        return tmpwrite(zeros.constData(), 1, entry.dataSize) == entry.dataSize ? ContSrv::ContRes_Success
                                                                                : ContSrv::ContRes_WriteError;
    }
};

TEST_F(Document, ADamagedOrForeignDocumentChangesNothing)
{
    QByteArray good;
    ASSERT_TRUE(memory->getDocumentData(good));
    ContSrv::Data data;
    {
        std::uint32_t result = 0;
        CBridgeToIMemAPI adapter(memory.get());
        ShortEntryFile file(data, ContSrv::OpenMode_Write, memory->bridge()->stationServer(), 1, result,
                            memory->model(), &adapter);
        for (std::uint32_t type : {25u, 26u, 27u, 28u})
            ASSERT_EQ(file.addModelEntries(type), ContSrv::ContRes_Success);
        file.setEditorData(QByteArray(1, '\2'));
        ASSERT_EQ(file.writeBundle(), ContSrv::ContRes_Success);
    }
    // The constructor copies the bytes, so this document does not depend on the data object
    // afterwards.
    const QByteArray shortEntry(reinterpret_cast<const char*>(data.getData()), static_cast<qsizetype>(data.getSize()));
    QByteArray badMode = good;
    // "EditorData" holds the last data record of kind 29: find its one byte.
    const qsizetype editor = badMode.lastIndexOf("DEDT");
    // lastIndexOf gives -1 when the tag is missing. Without this check the next line would then
    // patch byte 19 of the document, and the case would test something else.
    ASSERT_GT(editor, 0);
    badMode[editor + 12 + 8] = 9;

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case breaks a different property: length, entry size, mode range, file type and
    // presence of any data. The foreign header is given its length of 16 because it holds zero
    // bytes, at which a plain string would end.
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"entry size not the model's", shortEntry},
        {"mode byte out of range", badMode},
        {"foreign", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16).repeated(8)},
        {"empty", QByteArray()},
    };
    // Mode 3 is set after the good document was taken. The short document carries mode 2, so a
    // load that applied the mode before finding the fault would show here.
    memory->MAPI_setIndParam(kModeBlock, kModeParam, 0, 3, 0, IMemAPI::ePostNotify);
    const auto images = modelImages(*memory);
    const auto voices = userVoices(*memory);
    for (const Case& c : cases) {
        // The check and the load are both asked, since a caller may load without checking first.
        // The snapshots are taken once before the loop, so damage done by any case stays visible
        // in the later ones.
        EXPECT_FALSE(memory->checkDocumentData(c.bytes)) << c.name;
        EXPECT_FALSE(memory->setDocumentData(c.bytes)) << c.name;
        EXPECT_EQ(modelImages(*memory), images) << c.name;
        EXPECT_EQ(userVoices(*memory), voices) << c.name;
        EXPECT_EQ(memory->MAPI_getIndParam(kModeBlock, kModeParam, 0), 3) << c.name;
    }
}

// Writes every model entry at its model's size, the system's filled with
// 0xFF: the document is sound as a file but the model refuses the values.
class FilledEntryFile : public CEditorProjectFile {
public:
    using CEditorProjectFile::CEditorProjectFile;

protected:
    std::uint32_t writeModelDataChunk(std::uint32_t type, const EntryElement& entry) override
    {
        if (type != 28)
            return CEditorProjectFile::writeModelDataChunk(type, entry);
        // The entry keeps its full size, unlike in ShortEntryFile, so a size check passes and the
        // refusal has to come from the values themselves.
        const QByteArray filled(static_cast<qsizetype>(entry.dataSize), '\xFF');
        return tmpwrite(filled.constData(), 1, entry.dataSize) == entry.dataSize ? ContSrv::ContRes_Success
                                                                                 : ContSrv::ContRes_WriteError;
    }
};

// A document whole in its structure whose system block holds values no
// parameter takes: the check refuses it before anything changes, and a load
// changes nothing.
TEST_F(Document, ADocumentWithValuesOutsideTheirRangesChangesNothing)
{
    ContSrv::Data data;
    {
        std::uint32_t result = 0;
        CBridgeToIMemAPI adapter(memory.get());
        FilledEntryFile file(data, ContSrv::OpenMode_Write, memory->bridge()->stationServer(), 1, result,
                             memory->model(), &adapter);
        for (std::uint32_t type : {25u, 26u, 27u, 28u})
            ASSERT_EQ(file.addModelEntries(type), ContSrv::ContRes_Success);
        file.setEditorData(QByteArray(1, '\2'));
        ASSERT_EQ(file.writeBundle(), ContSrv::ContRes_Success);
    }
    const QByteArray filled(reinterpret_cast<const char*>(data.getData()), static_cast<qsizetype>(data.getSize()));
    EXPECT_FALSE(memory->checkDocumentData(filled));

    // The edit now differs from the document in its multi, its voices and
    // its user voices, so a load that stopped halfway would show.
    memory->MAPI_setIndParam(kModeBlock, kModeParam, 0, 3, 0, IMemAPI::ePostNotify);
    // Chooses a value that differs from the present one: 77 normally, 78 if it already is 77.
    // Writing the same value would leave nothing for a half-finished load to spoil.
    const int volume = memory->MAPI_getIndParam(1, 1, 0, false, nullptr);
    memory->MAPI_setIndParam(1, 1, 0, volume == 77 ? 78 : 77, 0, IMemAPI::ePostNotify);
    memory->MAPI_setStringParam(48, 1, 5, QStringLiteral("Edited"));
    QByteArray voice, files;
    memory->readVoice(&voice, &files, 9, 0);
    memory->storeVoice("Kept", &voice, &files, 11, 3);
    // The edit as the models keep it once written (see the document test):
    // the rollback writes it back that way.
    QByteArray edited;
    ASSERT_TRUE(memory->getDocumentData(edited));
    ASSERT_TRUE(memory->setDocumentData(edited));
    const auto images = modelImages(*memory);
    const auto voices = userVoices(*memory);
    // Makes sure there are user voices to lose; two empty lists would compare equal even if the
    // load had wiped them.
    ASSERT_FALSE(voices.empty());

    EXPECT_FALSE(memory->setDocumentData(filled));
    // Compared as a list of changed entries, so a failure names the kind and number that was not
    // brought back.
    EXPECT_EQ(changedImages(images, modelImages(*memory)), (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(userVoices(*memory), voices);
    EXPECT_EQ(memory->MAPI_getIndParam(kModeBlock, kModeParam, 0), 3);
}

TEST_F(Document, TheEditorModeByteAcceptsTheModesUpToFourOnly)
{
    QByteArray good;
    ASSERT_TRUE(memory->getDocumentData(good));
    const qsizetype editor = good.lastIndexOf("DEDT");
    ASSERT_GT(editor, 0);
    // The values sit on both sides of the limit, 4 accepted and 5 refused. 255 also shows that the
    // byte is not read as a signed -1 and let through.
    const struct {
        unsigned char mode;
        bool sound;
    } cases[] = {{0, true}, {3, true}, {4, true}, {5, false}, {255, false}};
    for (const auto& c : cases) {
        // Each round patches a new copy, so the only difference between the cases is this one
        // byte.
        QByteArray bytes = good;
        bytes[editor + 12 + 8] = static_cast<char>(c.mode);
        EXPECT_EQ(memory->checkDocumentData(bytes), c.sound) << int(c.mode);
    }
}

TEST_F(Document, ListingTheVoicesOfADocumentFile)
{
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    QTemporaryDir folder;
    QMap<int, QString> voices{{1, "stale"}};
    // All four files hold the same sound document, so only the name can decide. "d.Q0E.bin"
    // contains the extension but does not end with it, and must be refused.
    for (const char* name : {"a.Q0E", "b.q0e", "c.bin", "d.Q0E.bin"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    QString path = folder.filePath("c.bin");
    EXPECT_EQ(memory->listDocumentVoices(&path, &voices), E_FAIL);
    // A refused file still empties the map, so the stale entry must be gone. listProjectEntries
    // below behaves the other way: on failure its list keeps "kept".
    EXPECT_TRUE(voices.isEmpty());
    path = folder.filePath("d.Q0E.bin");
    EXPECT_EQ(memory->listDocumentVoices(&path, &voices), E_FAIL);
    // Listing accepts the extension in either case, whereas opening a file by path takes only the
    // upper case form.
    for (const char* name : {"a.Q0E", "b.q0e"}) {
        path = folder.filePath(name);
        ASSERT_EQ(memory->listDocumentVoices(&path, &voices), 0) << name;
        EXPECT_EQ(voices.size(), static_cast<qsizetype>(userVoices(*memory).size())) << name;
    }

    QStringList entries{"kept"};
    QByteArray garbage("not a project file");
    EXPECT_EQ(memory->listProjectEntries(&garbage, &entries), E_FAIL);
    EXPECT_EQ(entries, QStringList{"kept"});
    EXPECT_EQ(memory->listProjectEntries(&document, &entries), 0);
    EXPECT_TRUE(entries.isEmpty()); // a document carries no mixings
}

// --- the facade's document hooks ----------------------------------------------------------

class DocumentFacade : public Document {
protected:
    DocumentFacade()
    {
        // Runs after all members are built, so the facade, services and seam whose addresses are
        // handed out here exist already.
        memory->setQObject(facade);
        memory->setClientServices(&services);
        NS_Utilities::setDialogSeam(&seam);
    }
    ~DocumentFacade() override
    {
        // The services and the seam are members of this class and are destroyed before the base
        // fixture's memory. Both pointers are withdrawn here so that nothing can call them while
        // the memory is torn down.
        NS_Utilities::setDialogSeam(nullptr);
        memory->setClientServices(nullptr);
    }

    int get(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return memory->MAPI_getIndParam(block, param, channel);
    }
    void set(std::int16_t block, std::int16_t param, std::int16_t channel, int value)
    {
        // An ASSERT inside a helper ends only the helper. A failed write is recorded, but the
        // calling test goes on.
        ASSERT_EQ(memory->MAPI_setIndParam(block, param, channel, value, 0, IMemAPI::ePostNotify), 0);
    }

    N4VQObject* facade = new N4VQObject(memory.get()); // the memory owns it
    CoreMemoryTesting::SyncWindowServices services;
    Seam seam;
    QTemporaryDir folder;
};

TEST_F(DocumentFacade, OpeningAFileByPathNeedsTheStandAloneHostAndTheExactExtension)
{
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    for (const char* name : {"doc.Q0E", "doc.q0e"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    // The document is made dirty so that a question would be asked if a refused open got that far.
    // The count of 0 below shows that host and extension are checked before the user is bothered.
    facade->DSL_documentDirty(true);
    QString lower = folder.filePath("doc.q0e");
    EXPECT_EQ(facade->loadEditorFileFromPath(lower), E_FAIL);
    memory->host = 2; // inside a DAW
    QString exact = folder.filePath("doc.Q0E");
    EXPECT_EQ(facade->loadEditorFileFromPath(exact), E_FAIL);
    EXPECT_EQ(facade->postLoadEditorFileFromPath(exact), E_FAIL);
    EXPECT_EQ(seam.questions, 0);
    EXPECT_TRUE(facade->isDocumentDirty());

    memory->host = 1;
    EXPECT_EQ(facade->loadEditorFileFromPath(exact), 0);
    EXPECT_EQ(seam.questions, 1); // "save changes?" of the dirty document
    EXPECT_FALSE(facade->isDocumentDirty());
    EXPECT_EQ(facade->documentFile(), exact);
    EXPECT_TRUE(seam.warnings.empty()) << "a load that worked reports no error";
    EXPECT_EQ(services.opens, 1) << "and offers the sync";

    // Another thread only posts the load; the GUI thread runs it.
    QString second = folder.filePath("second.Q0E");
    QFile::copy(exact, second);
    std::int32_t posted = E_FAIL;
    // Posting must return at once with 0 and load nothing itself. The join makes the result
    // readable here, and the file is still the first one because this thread has not yet processed
    // events.
    std::thread poster([&] { posted = facade->postLoadEditorFileFromPath(second); });
    poster.join();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(facade->documentFile(), exact);
    // Processing events is what lets the posted load run on this thread. The limit of a minute
    // only bounds a hang; the wait ends as soon as the file changes.
    TirnTesting::pumpUntil([&] { return facade->documentFile() == second; }, std::chrono::seconds(60));
    EXPECT_EQ(facade->documentFile(), second);
}

TEST_F(DocumentFacade, AFailedOpenShowsTheErrorAndLeavesTheDocumentAsItWas)
{
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    memory->host = 1;
    QString kept = folder.filePath("kept.Q0E");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    // Gives the document a file without going through a save, so the test can see that a failed
    // open keeps this name and the saved state.
    facade->DSL_updateDocumentStatus(kept);
    // An edit after the save: a value, its undo step, the edit flags.
    const int volume = get(1, 1, 0);
    set(1, 1, 0, volume == 77 ? 78 : 77);
    auto* record = new QBuffer;
    record->setData("undo step");
    ASSERT_EQ(memory->MAPI_addUndoBuffer(record), 0);
    set(201, 5, 0, 1);
    set(201, 1, 0, 1);
    facade->DSL_documentDirty(true);
    // Taken after the last edit, so the comparison in the loop covers the edited value and not
    // just the saved document.
    const auto images = modelImages(*memory);
    const auto voices = userVoices(*memory);

    // Each refusal names what is wrong.
    const struct {
        const char* name;
        QByteArray bytes;
        std::int32_t error;
    } cases[] = {{"half.Q0E", document.left(document.size() / 2), N4VMemory::kDamagedDocument},
                 {"short.Q0E", document.left(document.size() - 100), N4VMemory::kDamagedDocument},
                 {"empty.Q0E", QByteArray(), N4VMemory::kNotADocument}};
    for (const auto& c : cases) {
        QString path = folder.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Each file is opened twice, by path and through the dialog, which makes six failed opens
        // of the same edit. State is not set up again between them, so whatever one open damages
        // shows in the rest.
        for (const bool dialog : {false, true}) {
            // Cleared on each pass, so the count of 1 belongs to this open alone.
            seam.warnings.clear();
            if (dialog) {
                seam.openName = path;
                EXPECT_EQ(facade->DSL_load(nullptr, 0), c.error) << c.name;
            } else {
                EXPECT_EQ(facade->loadEditorFileFromPath(path), c.error) << c.name;
                ASSERT_EQ(seam.warnings.size(), 1u) << c.name;
                EXPECT_TRUE(seam.warnings.front().startsWith("Load operation not complete due to an error."));
            }
            // The user's answer is Discard, yet the edit may be given up only once the new
            // document is accepted. So file name, dirty and saved state, undo, edit flags, models
            // and voices must all be as before.
            EXPECT_EQ(facade->documentFile(), kept) << c.name << dialog;
            EXPECT_TRUE(facade->isDocumentDirty()) << c.name << dialog;
            EXPECT_TRUE(facade->isDocumentSaved()) << c.name << dialog;
            EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0) << c.name << dialog;
            EXPECT_EQ(get(201, 5, 0), 1) << c.name << dialog;
            EXPECT_EQ(get(201, 1, 0), 1) << c.name << dialog;
            EXPECT_EQ(modelImages(*memory), images) << c.name << dialog;
            EXPECT_EQ(userVoices(*memory), voices) << c.name << dialog;
        }
    }

    // Closing afterwards still asks about the edit.
    SettingsSandbox settings;
    // The failed opens may have asked questions of their own, so the close is measured against the
    // count so far and not against 0.
    const int questions = seam.questions;
    seam.answer = NS_Utilities::DialogSeam::Cancel;
    EXPECT_EQ(facade->closeConfirm(), -1);
    EXPECT_EQ(seam.questions, questions + 1);
}

TEST_F(DocumentFacade, ALoadCancelsATransferThatDoesNotEnd)
{
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    // The memory is set to not idle and nothing in this test changes that. With steps of 5 ms the
    // load waits about four of them, up to 20 ms, then cancels the transfer once and still
    // succeeds.
    memory->timing().bulkIdleLimitMs = 20;
    memory->timing().bulkIdleStepMs = 5;
    memory->setBulkIdle(false);
    QBuffer device(&document);
    device.open(QIODevice::ReadOnly);
    QDataStream stream(&device);
    EXPECT_EQ(facade->DSL_loadViaStream(stream, 0), 0);
    EXPECT_EQ(memory->cancels, 1);
}

TEST_F(DocumentFacade, SavingWritesTheDocumentAndClosingAsksOnlyAfterAnEdit)
{
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    QDataStream stream(&device);
    // The second argument picks the extension; 1 is refused before a byte is written. The same
    // stream is used again below, so the refusal must leave it usable.
    EXPECT_EQ(facade->DSL_saveViaStream(stream, 1), E_FAIL); // no such extension
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(facade->DSL_saveViaStream(stream, 0), 0);
    EXPECT_TRUE(memory->checkDocumentData(written));

    SettingsSandbox settings;
    memory->MAPI_prefs()->setValue(537, QStringLiteral("/somewhere"));
    // With this flag at 0, closing returns without asking. The working folder, which would come
    // from the preference set above, is still empty and shows that the call left early.
    memory->MAPI_setIndParam(201, 5, 0, 0, 0, IMemAPI::ePostNotify);
    EXPECT_EQ(facade->closeConfirm(), 0);
    EXPECT_EQ(seam.questions, 0);
    EXPECT_TRUE(facade->DSL_getWorkingDirectry().isEmpty()); // the preference was not read

    // Now the flag is set and the document dirty, so closing reads the preference and asks. Cancel
    // turns into -1, which tells the caller not to close.
    memory->MAPI_setIndParam(201, 5, 0, 1, 0, IMemAPI::ePostNotify);
    seam.answer = NS_Utilities::DialogSeam::Cancel;
    facade->DSL_documentDirty(true);
    EXPECT_EQ(facade->closeConfirm(), -1); // the user kept the document
    EXPECT_EQ(seam.questions, 1);
    EXPECT_EQ(facade->DSL_getWorkingDirectry(), "/somewhere");
}

// A device may take less than it is given without failing: the save writes
// on until the device has taken the whole document or fails, and then the
// device tells why.
TEST_F(DocumentFacade, ASaveWritesOnUntilTheDeviceTakesAllOrFails)
{
    class Pieces final : public QIODevice {
    public:
        // A negative limit means the device never fails; otherwise it fails once at least that
        // many bytes have been taken.
        explicit Pieces(qint64 failAt)
            : m_failAt(failAt)
        {
            // Opened here because a stream can only write to an open device. Unbuffered, so the
            // writes reach writeData directly and the short counts it returns are what the save
            // has to deal with.
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
        QByteArray taken;

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override
        {
            // Tested before anything is taken, so the total can pass the limit by less than one
            // piece. With a limit of 2500 the device takes 1000, 2000, then 3000 bytes in total
            // and fails on the next call.
            if (m_failAt >= 0 && taken.size() >= m_failAt) {
                setErrorString(QStringLiteral("No space left on device"));
                return -1;
            }
            // Takes at most 1000 bytes a call and returns that count. A document of 2500 bytes
            // needs three calls, 1000, 1000 and 500; a save that wrote once and ignored the count
            // would lose 1500.
            const qint64 piece = std::min<qint64>(size, 1000);
            taken.append(data, piece);
            return piece;
        }

    private:
        qint64 m_failAt;
    };
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    {
        Pieces whole(-1);
        QDataStream stream(&whole);
        EXPECT_EQ(facade->DSL_saveViaStream(stream, 0), 0);
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole
        // documents.
        EXPECT_TRUE(whole.taken == document) << whole.taken.size() << " of " << document.size() << " bytes";
    }
    {
        Pieces full(document.size() / 2);
        QDataStream stream(&full);
        EXPECT_EQ(facade->DSL_saveViaStream(stream, 0), E_FAIL);
        EXPECT_EQ(full.errorString().toStdString(), "No space left on device");
    }
}

// In the stand-alone host the window's title names the document's own
// file, once for each save or open that put it there; a save that failed
// leaves the title as it was.
TEST_F(DocumentFacade, TheTitleNamesTheDocumentsOwnFileAfterEachSaveAndOpen)
{
    memory->host = 1;
    // takeFirst() removes each signal as it is checked, so every count() of 1 below stands for the
    // one step before it, and a second signal from the same step would be noticed.
    QSignalSpy titles(facade, &N4VQObject::setWindowTitleWithFileName);
    const QString song = folder.filePath("Song.Q0E");
    seam.saveName = song;
    ASSERT_EQ(facade->DSL_saveAs(nullptr, 0), 0);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.takeFirst().at(0).toString().toStdString(), song.toStdString());
    ASSERT_EQ(facade->DSL_save(nullptr, 0), 0);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.takeFirst().at(0).toString().toStdString(), song.toStdString());

    const QString taken = folder.filePath("Taken.Q0E");
    // A folder with the file's name stands in the way, so the save cannot open its target. This
    // fails alike for any user, without relying on access rights.
    ASSERT_TRUE(QDir().mkpath(taken));
    seam.saveName = taken;
    EXPECT_EQ(facade->DSL_saveAs(nullptr, 0), E_FAIL);
    EXPECT_EQ(seam.warnings.size(), 1u);
    EXPECT_EQ(titles.count(), 0);

    QString copy = folder.filePath("Copy.Q0E");
    // The same document under another name, so a title that still showed the song's path after the
    // load would be caught.
    ASSERT_TRUE(QFile::copy(song, copy));
    EXPECT_EQ(facade->loadEditorFileFromPath(copy), 0);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.takeFirst().at(0).toString().toStdString(), copy.toStdString());
    seam.openName = song;
    EXPECT_EQ(facade->DSL_load(nullptr, 0), 0);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.takeFirst().at(0).toString().toStdString(), song.toStdString());
}

TEST_F(DocumentFacade, TheStateSavedIntoAStreamLoadsBackIntoAnotherMemory)
{
    set(1, 1, 0, 77);
    memory->MAPI_setStringParam(48, 1, 5, QStringLiteral("StreamVoice"));
    QByteArray voice, files;
    memory->readVoice(&voice, &files, 9, 0);
    memory->storeVoice("Kept", &voice, &files, 11, 3);
    // A preference is set as well, since the stream carries preferences next to the document. It
    // later shows whether both parts were applied, or neither.
    memory->MAPI_prefs()->setValue(537, QStringLiteral("/stream/folder"));
    // The edit as the models keep it once written (see the document test).
    QByteArray document;
    ASSERT_TRUE(memory->getDocumentData(document));
    ASSERT_TRUE(memory->setDocumentData(document));
    set(201, 1, 0, 1);

    QByteArray state;
    {
        QBuffer device(&state);
        device.open(QIODevice::WriteOnly);
        QDataStream out(&device);
        ASSERT_EQ(memory->MAPI_saveDataStream(out), 0);
    }
    EXPECT_EQ(get(201, 1, 0), 0) << "saving the state clears the edit flags";

    MemoryRef fresh{DocumentMemory::make()};
    auto* freshFacade = new N4VQObject(fresh.get()); // the memory owns it
    fresh->setQObject(freshFacade);
    ASSERT_FALSE(differingImages(*fresh, *memory).empty());
    // The preferences' device number is applied to the system model by
    // every restore, loaded or not.
    static_cast<void>(fresh->MAPI_applyMidiPorts());
    // The baseline is taken after the device number is applied; otherwise that change would look
    // like an effect of the failed load.
    const auto freshImages = modelImages(*fresh);
    // A stream cut inside the document changes neither the edit nor the
    // preferences.
    fresh->MAPI_prefs()->setValue(537, QStringLiteral("/before"));
    // The last 100 bytes are missing, so the load finds the fault only late in the stream. Models
    // and preference must still be untouched, which means nothing may be applied until all of it
    // has been read and accepted.
    QByteArray cut = state.left(state.size() - 100);
    {
        QBuffer device(&cut);
        device.open(QIODevice::ReadOnly);
        QDataStream in(&device);
        EXPECT_NE(fresh->MAPI_loadDataStream(&in), 0);
    }
    EXPECT_EQ(modelImages(*fresh), freshImages);
    EXPECT_EQ(fresh->MAPI_prefs()->value(537).toString(), QStringLiteral("/before"));

    QBuffer device(&state);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    // The same memory then takes the whole stream, which also shows that the failed attempt left
    // nothing behind that blocks a later load.
    ASSERT_EQ(fresh->MAPI_loadDataStream(&in), 0);
    EXPECT_EQ(differingImages(*fresh, *memory), (std::vector<std::pair<int, int>>{}));
    EXPECT_TRUE(userVoices(*fresh) == userVoices(*memory));
    EXPECT_EQ(fresh->MAPI_prefs()->value(537).toString(), QStringLiteral("/stream/folder"));
    EXPECT_FALSE(freshFacade->isDocumentDirty());
}

TEST_F(DocumentFacade, NewStartsAFreshEditAndOffersTheSync)
{
    const int channel = get(37, 2, 4);
    // The default is asked for, not the present value, because a new session must return to it.
    // The edit below picks 77, or 78 when the default is 77, so the reset is visible in either
    // case.
    const int volume = memory->MAPI_getIndParamDefault(1, 1, 0, false, nullptr);
    set(1, 1, 0, volume == 77 ? 78 : 77);
    set(37, 2, 4, channel == 9 ? 10 : 9);
    set(201, 1, 0, 1);
    facade->DSL_documentDirty(true);

    // The user keeps the edited document: nothing changes.
    seam.answer = NS_Utilities::DialogSeam::Cancel;
    facade->DSL_newSession();
    EXPECT_EQ(seam.questions, 1);
    // After Cancel the edited values must still be there and the sync window unopened: the
    // question comes before any reset.
    EXPECT_NE(get(1, 1, 0), volume);
    EXPECT_NE(get(37, 2, 4), channel);
    EXPECT_EQ(services.opens, 0);

    seam.answer = NS_Utilities::DialogSeam::Discard;
    // Created after the cancelled attempt, so the single title counted below belongs to the
    // session that really started.
    QSignalSpy titles(facade, &N4VQObject::setWindowTitleWithFileName);
    facade->DSL_newSession();
    EXPECT_EQ(get(1, 1, 0), volume) << "the master volume is reset";
    EXPECT_EQ(get(37, 2, 4), channel) << "mixing 0 is the edit again";
    EXPECT_EQ(get(201, 1, 0), 0);
    EXPECT_TRUE(facade->isNewDocument());
    EXPECT_FALSE(facade->isDocumentDirty());
    ASSERT_EQ(titles.count(), 1);
    // A new document has no file yet, so the title signal carries an empty name rather than the
    // previous one.
    EXPECT_TRUE(titles.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(services.opens, 1) << "the sync window is offered";
    EXPECT_TRUE(seam.warnings.empty());
}

} // namespace
