// The document exchange and the voices of a connection with a factory-made
// memory: the host's state out and in (and what a broken one leaves), the
// stand-alone host's document by path, voice names, voice selection and
// user-voice data.

#include "bridge/CObserverManager.h"
#include "bridge/CVSTObserver.h"
#include "bridge/tests/BridgeFixture.h"
#include "core/memory/CoreTiming.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/SyncManager.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IClientServices.h"
#include "tests/support/PumpUntil.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include <cstring>
#include <functional>

namespace {

using namespace BridgeTesting;

// The parameter's address packed in decimal: block 201, parameter 5, channel 0 gives 201 * 1000000
// + 5 * 1000 + 0 = 201005000. The tests write the same flag as 201, 5, 0 in the memory.
constexpr ParamID kModified = 201005000;
// A user bank of the document and a voice number in it.
constexpr std::int32_t kUserBank = 9;

// Runs the event loop until the condition holds, for at most 20 seconds; false means that the time
// ran out.
template <class Done> bool pumpUntil(Done done)
{
    return TirnTesting::pumpUntil(done, std::chrono::milliseconds(20000));
}

// Initialising a variable at namespace scope registers the environment before main() runs the
// tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// Fixture around one connection with its memory and a recording controller. The observer and the
// second connection exist only in tests that ask for them, and are taken down before the first
// connection.
class State : public BridgeFixture {
protected:
    void SetUp() override
    {
        make();
        memory = connection->memory();
        ASSERT_NE(memory, nullptr);
        connection->setController(&controller);
    }
    void TearDown() override
    {
        // The observer is removed from the connection before it is destroyed, so the connection is
        // not left with a dangling pointer.
        if (modifiedObserver != nullptr) {
            connection->removeObserver(modifiedObserver);
            modifiedObserver->destroy();
        }
        if (second != nullptr)
            second->destroy();
        BridgeFixture::TearDown();
    }
    // Sets one parameter and requires the memory to accept it. The ASSERT ends only this helper;
    // the calling test runs on, marked as failed.
    void write(N4VIMemAPI* target, std::int16_t block, std::int16_t param, std::int16_t channel, int value)
    {
        ASSERT_EQ(target->MAPI_setIndParam(block, param, channel, value, target->MAPI_dirtyAllFlags(nullptr),
                                           IMemAPI::ePostNotify),
                  0);
    }
    // The plug-in's observer of the modified flag, with the address map.
    void observeModified()
    {
        modifiedObserver = getVSTObserverObject(nullptr, &log, kModified, 201, 5, 0, &HostLog::perform, 2,
                                                &HostLog::begin, &HostLog::end);
        connection->addObserver(modifiedObserver);
        connection->refreshObservers();
        // Registering and refreshing can already produce entries, so the log is emptied and later
        // checks see only what the test itself causes.
        log.take();
    }
    // Returns a copy, because the next getState() writes into the same buffer. Saving also has a
    // side effect: it clears the modified flag.
    QByteArray state()
    {
        const QByteArray* bytes = connection->getState();
        return bytes != nullptr ? *bytes : QByteArray();
    }
    // There is one slot for the second connection and TearDown() destroys what is in it, so call
    // this once per test.
    CVSTEditorConnect& makeSecond()
    {
        second = static_cast<CVSTEditorConnect*>(getVSTEditorConnectObject(nullptr));
        return *second;
    }
    static QString name(N4VIMemAPI* target, int bank, int number)
    {
        QString text;
        target->voiceName(bank, number, &text);
        return text;
    }

    N4VIMemAPI* memory = nullptr;
    RecordingController controller;
    HostLog log;
    VstIObserver* modifiedObserver = nullptr;
    CVSTEditorConnect* second = nullptr;
};

TEST_F(State, TwoStatesShareOneBufferAndTheSecondReplacesTheFirst)
{
    const QByteArray* first = connection->getState();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->size(), 8);
    // The bytes must be copied before the second call. Both calls return the same pointer, so
    // comparing through the pointers would compare the buffer with itself.
    const QByteArray firstBytes = *first;
    write(memory, 37, 12, 0, 17);
    const QByteArray* again = connection->getState();
    EXPECT_EQ(again, first);
    EXPECT_NE(*again, firstBytes);
}

TEST_F(State, AnInactiveConnectionGivesNoState)
{
    connection->deactivate();
    const QByteArray* bytes = connection->getState();
    // An inactive connection answers with an empty array and not with null, so a caller can tell
    // it from the size alone.
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(bytes->isEmpty());
}

TEST_F(State, SavingClearsTheModifiedFlagAndTheControllersCopyWithoutAnEdit)
{
    observeModified();
    write(memory, 201, 5, 0, 1);
    // Log and controller are emptied after the flag is set, so what they hold below comes from the
    // save alone.
    log.take();
    controller.calls.clear();
    state();
    EXPECT_EQ(memory->MAPI_getIndParam(201, 5, 0), 0);
    // Exactly one call is expected: the controller's copy of the flag goes to 0. The empty host
    // log then shows that this did not pass through the observer as a user's edit would.
    EXPECT_EQ(controller.calls, std::vector<std::string>{"setParameterValue 201005000 0"});
    EXPECT_EQ(log.take(), std::vector<std::string>{}) << "no automation event";
}

TEST_F(State, AStateRestoredIntoASecondConnectionBringsItsValuesAndVoices)
{
    write(memory, 37, 12, 3, 99); // part 4's volume
    QByteArray voice;
    QByteArray files;
    ASSERT_EQ(memory->readVoice(&voice, &files, kUserBank, 0), 0);
    ASSERT_EQ(memory->storeVoice("Carried Over", &voice, &files, kUserBank, 5), 0);
    const QByteArray bytes = state();

    CVSTEditorConnect& other = makeSecond();
    RecordingController otherController;
    other.setController(&otherController);
    // Checks that the second connection does not have the voice beforehand; otherwise finding it
    // after the restore would prove nothing.
    ASSERT_NE(name(other.memory(), kUserBank, 5), "Carried Over");
    other.setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(other.memory()->MAPI_getIndParam(37, 12, 3), 99);
    EXPECT_EQ(name(other.memory(), kUserBank, 5), "Carried Over");
    // The controller hears of the loaded state before any other call that the restore makes.
    EXPECT_EQ(otherController.calls.front(), "setStateLoaded 1");
    EXPECT_TRUE(other.isFresh()) << "before the host integration started";
    otherController.integrationStarted = true;
    // The same bytes again, now with the integration started: this time the restore ends the fresh
    // condition.
    other.setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::int32_t>(bytes.size()));
    EXPECT_FALSE(other.isFresh());
}

TEST_F(State, DuringAVoiceCompareARestoreOnlyTellsTheController)
{
    const QByteArray bytes = state();
    // Written after the state was taken, so the document and the saved bytes differ; 55 at the end
    // shows that the restore did not get through.
    write(memory, 37, 12, 0, 55);
    ASSERT_EQ(memory->voiceCompare(0, true), 0);
    ASSERT_TRUE(memory->isComparing());
    // With the integration started, an ordinary restore would end the fresh condition. That
    // isFresh() still holds below therefore shows that the restore stopped early.
    controller.integrationStarted = true;
    controller.calls.clear();
    connection->setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(controller.calls, std::vector<std::string>{"setStateLoaded 1"});
    EXPECT_TRUE(connection->isFresh());
    ASSERT_EQ(memory->voiceCompare(0, false), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(37, 12, 0), 55);
}

TEST_F(State, ABrokenStateChangesNeitherTheDocumentNorItsModifiedFlag)
{
    observeModified();
    const QByteArray good = state();
    // The damaged copies below read and write length fields from offset 8 on, the second at 12 or
    // later, so the state must be longer than 16 bytes.
    ASSERT_GT(good.size(), 16);
    // Saving has just cleared the flag, so the value and the flag are set afterwards. A broken
    // state that got through, even in part, could put either of them back.
    write(memory, 37, 12, 0, 41);
    write(memory, 201, 5, 0, 1);
    log.take();
    // Started on purpose: a restore that was accepted could now begin a synchronisation, which the
    // loop checks for.
    controller.integrationStarted = true;
    const auto truncated = [&] { return good.left(good.size() - 3); };
    const auto wrongMagic = [&] {
        QByteArray bytes = good;
        // The exclusive or with a non-zero mask changes the byte whatever its value was.
        bytes[0] = static_cast<char>(bytes[0] ^ 0x55);
        return bytes;
    };
    const auto overLong = [&] {
        // The state block's length claims more than the whole state.
        QByteArray bytes = good;
        // The length is 2147483632, just under the signed 32-bit limit. Adding 16 for the fields
        // around the block gives 2147483648, which no longer fits, so a check made in 32-bit
        // signed arithmetic would be caught out too.
        qToBigEndian<quint32>(0x7FFFFFF0u, bytes.data() + 8);
        return bytes;
    };
    const auto random = [&] {
        QByteArray bytes(4096, '\0');
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator generator(120);
        for (char& c : bytes)
            c = static_cast<char>(generator.bounded(256));
        return bytes;
    };
    const auto documentCut = [&] {
        // A whole frame whose document is cut: the memory refuses it.
        QByteArray bytes = good;
        const quint32 stateLength = qFromBigEndian<quint32>(bytes.constData() + 8);
        // Finds the document behind the state block. 0xFFFFFFFF is how QDataStream writes a null
        // byte array, and no bytes follow it. With a state length of 100 the document's length
        // field is at 112 and its data starts at 116.
        const qsizetype at = 12 + (stateLength == 0xFFFFFFFFu ? 0 : qsizetype(stateLength));
        const quint32 documentLength = qFromBigEndian<quint32>(bytes.constData() + at);
        bytes.truncate(at + 4 + documentLength / 2);
        // The length field is rewritten to match the cut, so the frame itself stays consistent. A
        // document of 1000 bytes starting at 116 leaves 616 bytes in all and a length of 500.
        qToBigEndian<quint32>(documentLength / 2, bytes.data() + at);
        return bytes;
    };
    const struct {
        const char* what;
        std::function<QByteArray()> bytes;
    } cases[] = {
        {"empty", [] { return QByteArray(); }}, {"truncated", truncated}, {"wrong magic", wrongMagic},
        {"over-long length", overLong},         {"random", random},       {"document cut", documentCut},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = c.bytes();
        controller.calls.clear();
        connection->setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(memory->MAPI_getIndParam(37, 12, 0), 41) << c.what;
        EXPECT_EQ(memory->MAPI_getIndParam(201, 5, 0), 1) << c.what;
        // The last call gives the controller the flag as the memory still holds it, 1, so the two
        // agree after a refused restore.
        EXPECT_EQ(controller.calls.back(), "setParameterValue 201005000 1") << c.what;
        ASSERT_NE(memory->autoSyncManager(), nullptr);
        EXPECT_EQ(memory->autoSyncManager()->state(), 4) << c.what << ": no synchronisation started";
    }
    // A null pointer with a negative length must be turned away before anything is read from it.
    connection->setState(nullptr, -5);
    EXPECT_EQ(memory->MAPI_getIndParam(37, 12, 0), 41);
    // The log was last emptied before the loop, so this covers all the cases and the null call
    // together.
    EXPECT_EQ(log.take(), std::vector<std::string>{}) << "the host heard nothing of it";
}

// --- a document by path -------------------------------------------------------------

class Document : public State {
protected:
    void SetUp() override
    {
        // Chosen before the connection is made and connected, because connectEditor() needs the
        // add-on to build the page.
        CompIMPInitialise::setAddOnModules({QStringLiteral("genericeditor_test_editor_addon")});
        State::SetUp();
        ASSERT_EQ(connection->connectEditor(), 0);
        host.resize(1100, 800);
        host.show();
        const Rect rect{0, 0, 1014, 679};
        ASSERT_EQ(connection->openPage(host.winId(), &rect), 0);
        // Mode 1 is the stand-alone host, the one mode used here in which a document may be opened
        // by path; the refusal test switches to 0 and back.
        connection->setHostMode(1);
        QByteArray document;
        ASSERT_TRUE(memory->getDocumentData(document));
        path = folder.filePath(QStringLiteral("song.Q0E"));
        // The file is closed, and so flushed, when this object goes out of scope at the end of
        // SetUp(), before a test opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
        // Kept in the fixture because openDocument() returns before the document is opened; the
        // pointer from c_str() stays valid for the whole test.
        utf16 = path.toStdU16String();
    }
    void TearDown() override
    {
        // The page goes before the connection that made it and before the host window, which is a
        // member and lives until the fixture is destroyed. The add-on list is reset last.
        connection->closePage();
        State::TearDown();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }
    // Looks the menu up by its title, including the ampersand that marks the shortcut letter. The
    // result is null if there is no such menu.
    QMenu* fileMenu()
    {
        QMenu* menu = nullptr;
        memory->MAPI_cs()->findHostMenu(QStringLiteral("&File"), &menu);
        return menu;
    }
    N4VQObject* facade() { return dynamic_cast<N4VQObject*>(memory->MAPI_qself()); }

    QWidget host;
    QTemporaryDir folder;
    QString path;
    std::u16string utf16;
};

TEST_F(Document, TheStandAloneHostOpensADocumentOnTheGuiThread)
{
    ASSERT_NE(fileMenu(), nullptr);
    // A return of 0 means only that the opening is scheduled; the document changes when the event
    // loop runs, which the next two checks tell apart.
    EXPECT_EQ(connection->openDocument(utf16.c_str()), 0);
    EXPECT_NE(facade()->documentFile(), path) << "only scheduled";
    EXPECT_TRUE(pumpUntil([&] { return facade()->documentFile() == path; }));
}

TEST_F(Document, ADocumentIsRefusedOutsideTheStandAloneHostAndWhileTheMenusAreOff)
{
    // Each case sets up one obstacle and removes it again, so that a refusal has a single cause
    // and the next case starts from a state in which opening is allowed.
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> after;
    } cases[] = {
        {"host mode 0", [&] { connection->setHostMode(0); }, [&] { connection->setHostMode(1); }},
        {"menus locked", [&] { memory->lockMenuBar(true); }, [&] { memory->lockMenuBar(false); }},
        {"File menu disabled", [&] { fileMenu()->menuAction()->setEnabled(false); },
         [&] { fileMenu()->menuAction()->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        c.before();
        EXPECT_EQ(connection->openDocument(utf16.c_str()), E_FAIL) << c.what;
        c.after();
    }
    EXPECT_EQ(connection->openDocument(nullptr), E_FAIL);

    QDialog modal;
    modal.setModal(true);
    modal.show();
    // Lets the dialog really come up before the call, so that it counts as the active modal
    // window.
    QCoreApplication::processEvents();
    EXPECT_EQ(connection->openDocument(utf16.c_str()), E_FAIL) << "a modal dialog";
    modal.hide();
    QCoreApplication::processEvents();
    // A refused call must not have scheduled anything either. These rounds would run a leftover
    // opening, and the path check after them would show it.
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents();
    EXPECT_NE(facade()->documentFile(), path);
}

// --- voices -----------------------------------------------------------------------------

class Voices : public State {};

TEST_F(Voices, NamesOutsideTheEditorsRangesAreRefusedAndTheBufferLeftAlone)
{
    char buffer[30];
    // Filled without a terminator and compared over all 30 bytes, so even a single 0 written by a
    // refused call would be noticed.
    std::memset(buffer, 'x', sizeof buffer);
    // 17 is the first bank past the end, as bank 16 still exists in the voice list; the calls
    // below do the same for categories and include a negative number.
    EXPECT_EQ(connection->getVoiceName(17, 0, buffer), E_FAIL);
    EXPECT_EQ(connection->getMainCategoryName(18, buffer), E_FAIL);
    EXPECT_EQ(connection->getSubCategoryName(18, 0, buffer), E_FAIL);
    EXPECT_EQ(connection->getSubCategoryName(0, 6, buffer), E_FAIL);
    EXPECT_EQ(connection->getVoiceName(-1, 0, buffer), E_FAIL);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(30, 'x'));

    EXPECT_EQ(connection->getMainCategoryName(0, buffer), 0);
    EXPECT_STREQ(buffer, "Acoustic Piano");
}

TEST_F(Voices, ANameIsCutAtACharacterWithinTwentyNineBytes)
{
    QByteArray voice;
    QByteArray files;
    ASSERT_EQ(memory->readVoice(&voice, &files, kUserBank, 0), 0);
    // 28 ASCII bytes and a two-byte character: the character does not fit.
    const QString longName = QString(28, QChar('a')) + QChar(0x00E9) + QStringLiteral("zz");
    ASSERT_EQ(memory->storeVoice(longName.toUtf8().constData(), &voice, &files, kUserBank, 7), 0);
    const QString stored = name(memory, kUserBank, 7);
    char buffer[30];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(connection->getVoiceName(kUserBank, 7, buffer), 0);
    // The expectation starts from the name as stored, since storing may already have shortened it.
    // Only a stored name of more than 29 bytes is cut to 28; a shorter one must come back whole.
    const QByteArray expected = stored.toUtf8().size() > 29 ? stored.toUtf8().left(28) : stored.toUtf8();
    EXPECT_EQ(QByteArray(buffer), expected);
}

// A voice preset is written from the name the connection gives: a voice
// of the factory content names its category number before a colon.
TEST_F(Voices, AFactoryVoiceNameLeadsWithItsCategoryNumber)
{
    char buffer[30];
    ASSERT_EQ(connection->getVoiceName(kUserBank, 0, buffer), 0);
    const QString name = QString::fromUtf8(buffer);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // Greater than 0 and not merely found: at least one character has to stand before the colon
    // for the number to be read from.
    ASSERT_GT(colon, 0) << name.toStdString();
    bool number = false;
    const int category = name.left(colon).toInt(&number);
    EXPECT_TRUE(number) << name.toStdString();
    EXPECT_GE(category, 0);
    EXPECT_FALSE(name.mid(colon + 1).isEmpty()) << name.toStdString();
}

TEST_F(Voices, TheVoiceListOfVoiceModeHasNoMixingBank)
{
    const VoiceNameTable* table = connection->getVoiceNames();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->contains(16));
    EXPECT_EQ(table->value(kUserBank).size(), 128);
    ASSERT_TRUE(memory->setEditorMode(0));
    // The table is the same object as before with new contents, so a caller that keeps the pointer
    // sees bank 16 disappear after the change to voice mode.
    EXPECT_EQ(connection->getVoiceNames(), table);
    EXPECT_FALSE(table->contains(16));
}

TEST_F(Voices, SelectingAVoiceSwitchesToVoiceModeAndSetsTheCurrentPartsVoice)
{
    // Makes part 0 the current one, so the voice is expected in channel 0 of block 35 below.
    write(memory, 202, 8, 0, 0);
    EXPECT_EQ(connection->selectVoice(kUserBank, 12), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 1, 0), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(35, 1, 0), 63);
    // The bank and the number arrive unchanged in parameters 2 and 3, here 9 and 12.
    EXPECT_EQ(memory->MAPI_getIndParam(35, 2, 0), kUserBank);
    EXPECT_EQ(memory->MAPI_getIndParam(35, 3, 0), 12);
    EXPECT_EQ(connection->selectVoice(17, 0), E_FAIL);
    // The refused bank 17 came with number 0; finding 12 still in place shows that no part of the
    // request was applied.
    EXPECT_EQ(memory->MAPI_getIndParam(35, 3, 0), 12);
}

TEST_F(Voices, SelectingAVoiceDuringACompareChangesNothing)
{
    ASSERT_EQ(memory->voiceCompare(0, true), 0);
    // Read after the compare has begun, so that a change made by the compare itself is not blamed
    // on the selection.
    const int mode = memory->MAPI_getIndParam(202, 1, 0);
    const int program = memory->MAPI_getIndParam(35, 3, 0);
    EXPECT_EQ(connection->selectVoice(kUserBank, 12), E_FAIL);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 1, 0), mode);
    EXPECT_EQ(memory->MAPI_getIndParam(35, 3, 0), program);
    // Ends the compare so that the connection is not torn down in the middle of it.
    memory->voiceCompare(0, false);
}

TEST_F(Voices, UserVoiceBytesOfOneDocumentLoadThatVoiceIntoAnother)
{
    QByteArray voice;
    QByteArray files;
    ASSERT_EQ(memory->readVoice(&voice, &files, kUserBank, 0), 0);
    ASSERT_EQ(memory->storeVoice("Given Away", &voice, &files, kUserBank, 9), 0);
    const QByteArray* bytes = connection->getUserVoiceData(kUserBank, 9);
    ASSERT_NE(bytes, nullptr);
    ASSERT_FALSE(bytes->isEmpty());
    // A bank out of range gives an empty array and not a null pointer, so the result can be used
    // without a null check.
    EXPECT_TRUE(connection->getUserVoiceData(17, 0)->isEmpty());

    // Fetched again and copied: the call for bank 17 came in between, and the earlier pointer is
    // not relied on after it.
    const QByteArray carried = *connection->getUserVoiceData(kUserBank, 9);
    CVSTEditorConnect& other = makeSecond();
    other.setUserVoiceData(kUserBank, 9, carried.constData(), static_cast<std::int32_t>(carried.size()));
    EXPECT_EQ(other.memory()->MAPI_getIndParam(202, 1, 0), 0) << "voice mode";
    // The second connection selects the loaded voice as well: its part 0 now points at number 9.
    EXPECT_EQ(other.memory()->MAPI_getIndParam(35, 3, 0), 9);
    QByteArray part;
    ASSERT_EQ(other.memory()->getPartVoiceData(&part, 0), 0);
    QByteArray original;
    ASSERT_EQ(memory->getPartVoiceData(&original, 0), 0);
    // The first memory only stored the voice in the bank and did not select it, so its part 0
    // serves as the comparison for a part that has not received the carried voice.
    EXPECT_NE(part, original) << "the part holds the carried voice, not its own";
}

} // namespace
