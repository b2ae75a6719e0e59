// The connection as a plug-in drives it, online against the virtual
// instrument: the add-ons load, the page opens in the host's window at its
// size, an edit reaches the instrument, and closing and destroying leave no
// thread behind. Host MIDI meets editor edits on two threads.
#include "tests/support/online/OnlineRig.h"

#include "bridge/CVSTEditorConnect.h"
#include "bridge/tests/BridgeFixture.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using OnlineTesting::OnlineRig;
using Bytes = std::vector<std::uint8_t>;

// Linux keeps one directory per thread under /proc/self/task, so the number of entries is the
// number of threads alive now. The two dot entries are filtered out because they would add 2 to
// the count.
int threadCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Puts a real connection behind the rig: the rig gets its component from the connection, while the
// fixture keeps the connection and has to end it. The pointer is null until the maker has run, so
// tests touch it only after bringUp().
class OnlineBridge : public OnlineRig {
protected:
    // The application of the suite, which its environment ends.
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps a reference to argc and the argv pointer for as long as it lives,
            // so all three are static and outlast this function.
            static int argc = 1;
            static char name[] = "bridge_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        // Only stored here; the connection is created when the maker is called. It captures this,
        // so the connection lands in the fixture's member and can be destroyed there.
        componentMaker = [this] {
            connection = new CVSTEditorConnect();
            return connection->component();
        };
    }
    void TearDown() override
    {
        // The order matters: the rig lets go of the component first, then the connection it came
        // from is destroyed, and the rig's own teardown runs last. The null check covers a test
        // that has already ended its connection or never created one.
        detachComponent();
        if (connection != nullptr)
            connection->destroy();
        connection = nullptr;
        OnlineRig::TearDown();
    }
    // Ends the connection as its holder does; the rig forgets the component.
    void destroyConnection()
    {
        detachComponent();
        connection->destroy();
        // Cleared so that TearDown() does not destroy the same connection a second time.
        connection = nullptr;
    }

    CVSTEditorConnect* connection = nullptr;
};

TEST_F(OnlineBridge, APluginOpensTheEditorAndAnEditReachesTheInstrument)
{
    // The list of add-ons is static and outlives the connection, so it is set before the editor
    // connects and put back to the default at the end of the test.
    CompIMPInitialise::setAddOnModules({QStringLiteral("genericeditor_test_editor_addon")});
    // The platform starts threads of its own with its first window; they
    // are counted before the editor's.
    {
        QWidget warmUp;
        warmUp.show();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // The baseline is taken before bringUp(), so the threads of the rig's connection and of the
    // editor are all above it and have to be gone again at the end.
    const int threadsBefore = threadCount();
    ASSERT_TRUE(bringUp());
    connection->setHostMode(0);
    ASSERT_EQ(connection->connectEditor(), 0);
    EXPECT_EQ(connection->component()->addOnCount(), 1);

    // The host's window: a native window of its own under X11, else a
    // window of this process as the stand-alone host passes.
    QWindow foreign;
    // Both candidate windows are larger than the page's rectangle, so the size checked below can
    // come only from the rectangle passed to openPage() and not from the window around it.
    foreign.resize(1100, 800);
    foreign.create();
    QWidget local;
    local.resize(1100, 800);
    local.show();
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    const Rect rect{0, 0, 1014, 679};
    // openPage() takes a native handle. Under xcb it is the bare QWindow, on other platforms the
    // handle of the QWidget; the wrapper must report the same handle back.
    ASSERT_EQ(connection->openPage(x11 ? foreign.winId() : local.winId(), &rect), 0);
    ASSERT_EQ(connection->showPage(), 0);
    CForeignWindowWrapper* wrapper = connection->component()->ui()->wrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->isVisible());
    EXPECT_EQ(wrapper->size(), QSize(1014, 679));
    EXPECT_EQ(wrapper->nativeHandle(), x11 ? foreign.winId() : local.winId());
    QWidget* window = nullptr;
    // The window comes back through the pointer argument and the return value is only a status, so
    // both are checked: 0, and then a window that is really visible.
    EXPECT_EQ(connection->component()->clientServices()->findExtensionWindow(
                  QUuid(QStringLiteral("{11111111-1111-4111-8111-111111111111}")), 1, &window),
              0);
    EXPECT_TRUE(window != nullptr && window->isVisible());

    // Online and synchronised, an edit travels to the instrument.
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; })) << describe();
    // The synchronisation is offered once the link has reached state 1; the edit further down
    // waits for state 2, so that what arrives is the edit and not part of the start-up.
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    constexpr vi::Address kMasterTune{0x00, 0x00, 0x02};
    // The instrument holds the value as four bytes of one hex digit each, highest first: 1000 is
    // 0x03E8, hence 0, 3, E, 8, or 3*256 + 14*16 + 8.
    const Bytes tune{0x00, 0x03, 0x0E, 0x08}; // 1000
    const auto instrumentBytes = [&] {
        Bytes bytes;
        // The bytes are copied out inside the callback, so the comparison works on a copy and
        // holds no reference into the instrument's memory.
        instrument.withMemory([&](vi::Memory& m) { bytes = m.read(kMasterTune, tune.size()); });
        return bytes;
    };
    // A return of 0 says that the memory took the value, not that it was sent; arrival is awaited
    // separately by pumping events and reading the instrument.
    ASSERT_EQ(memory->MAPI_setIndParam(2, 1, 0, 1000, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    ASSERT_TRUE(pumpUntil([&] { return instrumentBytes() == tune; })) << describe();

    EXPECT_EQ(connection->closePage(), 0);
    EXPECT_EQ(connection->page(), nullptr);
    // The connection is ended here and not in TearDown(), because its threads must be gone before
    // they are counted below.
    destroyConnection();
    CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    instrument.detach();
    // Threads may need a moment to finish, so the count is polled. It may also fall below the
    // baseline, as a thread of the platform can end meanwhile; more threads than before is the
    // failure.
    EXPECT_TRUE(pumpUntil([&] { return threadCount() <= threadsBefore; }))
        << threadCount() << " threads, " << threadsBefore << " before";
}

TEST_F(OnlineBridge, HostMidiOnTheAudioThreadMeetsEditsOnTheGuiThread)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; })) << describe();
    std::atomic<bool> stop{false};
    // Between here and join() nothing may return early: destroying a std::thread that is still
    // joinable terminates the process. That is why the loop below uses no ASSERT.
    std::thread audio([&] {
        const std::uint8_t on[] = {0x90, 60, 100};
        const std::uint8_t off[] = {0x80, 60, 0};
        // The flag is atomic because the GUI thread sets it while this thread reads it. The loop
        // sends note on and note off without a pause to make the two threads overlap as much as
        // possible.
        while (!stop.load()) {
            connection->sendMidiFromHost(on, 3);
            connection->sendMidiFromHost(off, 3);
            std::this_thread::yield();
        }
    });
    for (int k = 0; k < 200; ++k) {
        // The value alternates between 1000 for even k and 1001 for odd k, so each pass is a real
        // change and not a repeat of the value already held.
        memory->MAPI_setIndParam(2, 1, 0, 1000 + (k % 2), memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        QCoreApplication::processEvents();
    }
    stop = true;
    // The sender is joined before the value is read, so the check runs with no host MIDI coming
    // in.
    audio.join();
    const int tune = memory->MAPI_getIndParam(2, 1, 0);
    // Both values of the loop are accepted; anything else would mean that the MIDI traffic had
    // disturbed the parameter.
    EXPECT_TRUE(tune == 1000 || tune == 1001) << tune;
}

// --- the host's project and presets, online ---------------------------------------

class OnlineDocument : public OnlineBridge {
protected:
    // A state made by a connection of its own, offline: part 4's volume 99
    // and user voice 9:5 named "Carried Over"; the preferences it carries
    // synchronise at the start of the host integration, master data chosen.
    QByteArray projectState()
    {
        // The state comes from a separate connection that is gone before the restore, so whatever
        // the tests find afterwards travelled in the bytes alone.
        auto* maker = static_cast<CVSTEditorConnect*>(getVSTEditorConnectObject(nullptr));
        N4VIMemAPI* other = maker->memory();
        other->MAPI_prefs()->setValue(566, 1);
        other->MAPI_prefs()->setValue(560, 1);
        // Channels count from 0, so channel 3 is part 4.
        other->MAPI_setIndParam(37, 12, 3, 99, other->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        QByteArray voice;
        QByteArray files;
        // Voice 0 of the bank serves as a template: its data is stored again under a new name as
        // number 5.
        other->readVoice(&voice, &files, 9, 0);
        other->storeVoice("Carried Over", &voice, &files, 9, 5);
        // getState() returns a pointer to a buffer of the connection, so the bytes are copied
        // before destroy() takes the buffer away.
        const QByteArray bytes = *maker->getState();
        maker->destroy();
        return bytes;
    }
    void restore(const QByteArray& bytes)
    {
        connection->setState(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::int32_t>(bytes.size()));
    }
    // Takes the link from state 1 to state 2 and returns false at the first step that fails. It
    // also waits until no synchronisation is running, so that message counts taken afterwards do
    // not include its traffic.
    bool synchronised()
    {
        if (!pumpUntil([&] { return online() == 1; }))
            return false;
        if (memory->offerSync(true, true, true) != 0)
            return false;
        return pumpUntil([&] { return online() == 2 && !syncRunning(); });
    }
    // The object behind MAPI_qself() whose signals the spies watch. The cast gives null if it is
    // of another type.
    N4VQObject* facade() { return dynamic_cast<N4VQObject*>(memory->MAPI_qself()); }

    // A member of the fixture, so it is destroyed after TearDown() has ended the connection that
    // was given its address.
    BridgeTesting::RecordingController controller;
};

TEST_F(OnlineDocument, ARestoreLoadsSilentlyAndOnlyMarksTheConnectionFreshBeforeTheIntegration)
{
    const QByteArray bytes = projectState();
    ASSERT_TRUE(bringUp());
    connection->setController(&controller);
    ASSERT_TRUE(synchronised()) << describe();
    // Counted after the synchronisation, which sends messages itself; from here on, any increase
    // would come from the restore.
    const std::size_t changesBefore = received(vi::Kind::ParameterChange);
    const std::size_t dumpsBefore = received(vi::Kind::BulkDump);
    QSignalSpy automatic(facade(), &N4VQObject::translucentScreenSync);
    restore(bytes);
    EXPECT_EQ(memory->MAPI_getIndParam(37, 12, 3), 99);
    QString name;
    memory->voiceName(9, 5, &name);
    EXPECT_EQ(name, "Carried Over");
    // Gives queued work a chance to run before the counts are compared; otherwise a send that was
    // merely delayed would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(received(vi::Kind::ParameterChange), changesBefore) << describe();
    EXPECT_EQ(received(vi::Kind::BulkDump), dumpsBefore) << describe();
    // The controller has not reported the start of the integration, so the restore leaves the
    // connection fresh and starts no synchronisation.
    EXPECT_TRUE(connection->isFresh());
    EXPECT_EQ(automatic.count(), 0) << "the integration's start decides";
}

TEST_F(OnlineDocument, AfterTheIntegrationAClosedMainWindowSynchronisesByItself)
{
    const QByteArray bytes = projectState();
    ASSERT_TRUE(bringUp());
    connection->setController(&controller);
    ASSERT_TRUE(synchronised()) << describe();
    // Set after the first synchronisation and before the restore, because the restore behaves
    // differently once the integration has started.
    controller.integrationStarted = true;
    QSignalSpy automatic(facade(), &N4VQObject::translucentScreenSync);
    QSignalSpy offered(facade(), &N4VQObject::syncDialogStart);
    restore(bytes);
    EXPECT_FALSE(connection->isFresh());
    // No add-on with a main window is loaded here, so there is nobody to ask: one automatic
    // synchronisation is signalled and no dialog is offered.
    EXPECT_EQ(automatic.count(), 1);
    EXPECT_EQ(offered.count(), 0);
    // Lets the synchronisation finish before TearDown() destroys the connection under it.
    EXPECT_TRUE(pumpUntil([&] { return !syncRunning(); }));
}

TEST_F(OnlineDocument, AfterTheIntegrationAnOpenMainWindowOffersTheSynchronisation)
{
    CompIMPInitialise::setAddOnModules({QStringLiteral("genericeditor_test_main_addon")});
    const QByteArray bytes = projectState();
    ASSERT_TRUE(bringUp());
    connection->setController(&controller);
    // Connecting the editor loads the add-on chosen above, whose main window turns the automatic
    // synchronisation into an offer.
    ASSERT_EQ(connection->connectEditor(), 0);
    ASSERT_TRUE(synchronised()) << describe();
    controller.integrationStarted = true;
    QSignalSpy automatic(facade(), &N4VQObject::translucentScreenSync);
    QSignalSpy offered(facade(), &N4VQObject::syncDialogStart);
    restore(bytes);
    EXPECT_EQ(automatic.count(), 0);
    EXPECT_EQ(offered.count(), 1);
    CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
}

TEST_F(OnlineDocument, AUserVoiceFromAPresetReachesTheInstrument)
{
    ASSERT_TRUE(bringUp());
    connection->setController(&controller);
    ASSERT_TRUE(synchronised()) << describe();
    QByteArray voice;
    QByteArray files;
    ASSERT_EQ(memory->readVoice(&voice, &files, 9, 0), 0);
    ASSERT_EQ(memory->storeVoice("Preset Voice", &voice, &files, 9, 4), 0);
    // Copied at once, as the pointer leads to a buffer of the connection. These bytes stand for
    // the content of a preset file.
    const QByteArray carried = *connection->getUserVoiceData(9, 4);
    ASSERT_FALSE(carried.isEmpty());
    // The voice goes in with sending held back; the synchronisation that
    // follows (the current data, from the editor) brings the instrument in
    // line.
    memory->MAPI_prefs()->setValue(566, 1);
    memory->MAPI_prefs()->setValue(562, 1);
    memory->MAPI_prefs()->setValue(563, 0);
    controller.integrationStarted = true;
    // The synchronisation above has already sent dumps, so only an increase over this count shows
    // that setting the voice caused new ones.
    const std::size_t dumpsBefore = received(vi::Kind::BulkDump);
    connection->setUserVoiceData(9, 4, carried.constData(), static_cast<std::int32_t>(carried.size()));
    EXPECT_EQ(memory->MAPI_getIndParam(202, 1, 0), 0) << "voice mode";
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > dumpsBefore; })) << describe();
    EXPECT_TRUE(pumpUntil([&] { return !syncRunning(); }));
}

} // namespace
