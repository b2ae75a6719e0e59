// The editor connection: construction with and without a memory, activate
// and deactivate, the page, parts, MIDI both ways, preferences.

#include "bridge/tests/BridgeFixture.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/DialogSeam.h"
#include "tests/support/PumpUntil.h"

#include <QBuffer>
#include <QDataStream>
#include <QDialog>
#include <QElapsedTimer>
#include <QVariant>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <tuple>

namespace {

using namespace BridgeTesting;

// Drives CVSTEditorConnect through the operations a plug-in or host calls and checks the outcome
// in its memory, on its page or in recording faces. The Connect tests take their connection from
// make(), and the fixture's TearDown destroys it unless the test has done so and cleared the
// pointer. Many tests walk a table of cases over one connection, so they put its state back
// between cases. The last test instead loads the bridge module from disk and looks up its exports
// by name.
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kModeParam = 1;
constexpr std::int16_t kOnlineParam = 3;
constexpr std::int16_t kSelectPartParam = 8;
constexpr std::int16_t kPartBlock = 20;
constexpr std::int16_t kEditFlags = 201;
constexpr std::int16_t kDocumentModified = 5;

// A failed ASSERT leaves this helper but not the test that called it: the test is marked as failed
// and goes on.
void set(N4VIMemAPI* memory, std::int16_t block, std::int16_t param, int value)
{
    ASSERT_EQ(
        memory->MAPI_setIndParam(block, param, 0, value, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
}

int get(N4VIMemAPI* memory, std::int16_t block, std::int16_t param)
{
    return memory->MAPI_getIndParam(block, param, 0);
}

// The limit of 20000 ms keeps a test from waiting for ever for something that does not come;
// callers assert on the result.
template <class Done> bool pumpUntil(Done done)
{
    return TirnTesting::pumpUntil(done, std::chrono::milliseconds(20000));
}

class Connect : public BridgeFixture {};

// The variable exists for its initialiser, which registers the environment before main runs.
// GoogleTest owns the object from then on, so nothing here may delete it.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

TEST_F(Connect, ANewConnectionHasItsMemoryConnectedAndStartsActiveAndFresh)
{
    CVSTEditorConnect& connect = make();
    ASSERT_NE(connect.memory(), nullptr);
    EXPECT_TRUE(connect.isActive());
    EXPECT_TRUE(connect.isFresh());
    EXPECT_EQ(connect.getHostMode(), 2);
    // The memory asks the connection for the host mode.
    connect.setHostMode(1);
    EXPECT_EQ(connect.memory()->hostKind(), 1);
    // The connection itself counts, so the number is at least 1; an exact number would depend on
    // what else is alive in the process.
    EXPECT_GE(connect.getInstanceCount(), 1);
    EXPECT_EQ(connect.getInstanceCount(), CompIMPInitialise::getInstanceCount());
}

TEST_F(Connect, WithoutAMemoryItStillAnswersWhatNeedsNone)
{
    // The path has to be wrong before make(), because the connection gets its memory while it is
    // constructed.
    CompIMPInitialise::setCoreLibraryPath(QStringLiteral("/nonexistent/libvst_tirn6_tirn8_console.so"));
    CVSTEditorConnect& connect = make();
    // Cleared at once: the path belongs to the class, not to this connection, and would otherwise
    // also apply to connections made by later tests.
    CompIMPInitialise::setCoreLibraryPath(QString());
    EXPECT_EQ(connect.memory(), nullptr);
    EXPECT_EQ(connect.getHostMode(), 2);
    connect.setHostMode(0);
    EXPECT_EQ(connect.getHostMode(), 0);
    EXPECT_TRUE(connect.matchPattern("TIRN[68].*", "TIRN6 Port1"));
    // Filled with 9 so that a field left unwritten shows up in the comparison with 0, 0, 1014,
    // 679.
    Rect rect{9, 9, 9, 9};
    EXPECT_EQ(connect.getPageRect(&rect), 0);
    EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom), std::make_tuple(0, 0, 1014, 679));
    EXPECT_EQ(connect.getPageRect(nullptr), E_FAIL);
    EXPECT_EQ(connect.getLatencyPreference(), 0);
    EXPECT_FALSE(connect.isInstrumentAudioPort("TIRN6 Audio"));
    EXPECT_EQ(connect.deactivate(), 0);
    EXPECT_EQ(connect.activate(), 0);
    // These three calls have no result to compare; the test asks that they return although there
    // is no memory.
    connect.selectPart(3);
    connect.startupSync();
    connect.sendMidiFromHost(nullptr, 0);
    // destroy in TearDown
}

TEST_F(Connect, PatternsMatchWholeTextsOnly)
{
    CVSTEditorConnect& connect = make();
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The null entries must give false rather than be read. The literal with \x9f is split before
    // the e because a hex escape takes every hex digit that follows, and e is one.
    const Case cases[] = {
        {"TIRN6.*", "TIRN6 Audio", true},
        {"TIRN6", "TIRN6 Audio", false},   // the whole text
        {"tirn6.*", "TIRN6 Audio", false}, // case counts
        {"([a-", "x", false},              // not a pattern
        {"Stra\xc3\x9f"
         "e",
         "Stra\xc3\x9f"
         "e",
         true},
        {nullptr, "x", false},
        {"x", nullptr, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(connect.matchPattern(each.pattern, each.text), each.matches)
            << (each.pattern ? each.pattern : "null") << " / " << (each.text ? each.text : "null");
}

// Brings the editor into a state that differs from the reset one in every value checked later:
// online 2, part 3, a filled window state and MIDI that is sent. After deactivate the same reads
// must give 1, 0, null values and a suppressed send.
TEST_F(Connect, DeactivateResetsTheEditorAndSuppressesSending)
{
    CVSTEditorConnect& connect = make();
    N4VIMemAPI* memory = connect.memory();
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(connect.connectEditor(), 0);
    set(memory, kEditorState, kOnlineParam, 2);
    set(memory, kPartBlock, 1, 3);
    set(memory, kEditorState, kSelectPartParam, 3);
    ASSERT_EQ(get(memory, kEditorState, kOnlineParam), 2);
    // Bytes that are not four null values, so that the check below passes only if deactivate
    // replaced them.
    connect.component()->ui()->setState(0, QByteArray(92, 'x'));
    const std::uint8_t noteOn[] = {0x90, 60, 100};
    // A result of 1 stands for suppressed sending. It is ruled out here first, so that the 1 after
    // deactivate is a change.
    ASSERT_NE(memory->MAPI_sendMIDI(noteOn, 3), 1) << "sending is not suppressed yet";

    EXPECT_EQ(connect.deactivate(), 0);
    EXPECT_FALSE(connect.isActive());
    EXPECT_TRUE(connect.isFresh());
    EXPECT_EQ(get(memory, kEditorState, kOnlineParam), 1);
    EXPECT_EQ(get(memory, kPartBlock, 1), 0);
    EXPECT_EQ(get(memory, kEditorState, kSelectPartParam), 0);
    // Four null values in the state device.
    QDataStream in(connect.component()->ui()->stateBytes());
    // Fixes the layout in which the values are read, whatever Qt version the test runs with.
    in.setVersion(QDataStream::Qt_6_4);
    for (int k = 0; k < 4; ++k) {
        // Starts as a valid value, so a read that left it alone would fail the check.
        QVariant value(42);
        in >> value;
        EXPECT_FALSE(value.isValid()) << k;
    }
    // Together with atEnd this shows that there are exactly four values: a fifth read would run
    // past the end, and nothing is left over.
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(memory->MAPI_sendMIDI(noteOn, 3), 1) << "sending is suppressed";
    EXPECT_FALSE(connect.component()->isConnected());

    // Active again: it sends again; a second activate changes nothing more.
    EXPECT_EQ(connect.activate(), 0);
    EXPECT_TRUE(connect.isActive());
    EXPECT_NE(memory->MAPI_sendMIDI(noteOn, 3), 1);
    EXPECT_EQ(connect.activate(), 0);
    EXPECT_TRUE(connect.isActive());
}

// Stands in for the real dialogs, which would wait for a user. It answers the save question with
// Cancel, which refuses the close, and counts how often it was asked.
class RefusingSeam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override
    {
        ++asked;
        return Cancel;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString&, const QString&) override {}
    int asked = 0;
};

TEST_F(Connect, ClosingThePageAsksOnlyInTheStandAloneHost)
{
    CVSTEditorConnect& connect = make();
    N4VIMemAPI* memory = connect.memory();
    ASSERT_NE(memory, nullptr);
    RefusingSeam seam;
    // The seam is a local object behind a global setting, so it must be taken out again before
    // this test ends.
    NS_Utilities::setDialogSeam(&seam);

    enum class Hold { Nothing, Transfer, ModalDialog, Modified };
    struct Case {
        const char* name;
        std::int32_t hostMode;
        Hold hold;
        bool closes;
    };
    // Host mode 1 is the stand-alone host. In modes 0 and 2 the page closes whatever holds it; in
    // mode 1 a transfer, a modal dialog or a refused save keeps it open.
    const Case cases[] = {
        {"DAW, modified", 0, Hold::Modified, true},
        {"no identification, transfer", 2, Hold::Transfer, true},
        {"stand-alone, nothing", 1, Hold::Nothing, true},
        {"stand-alone, transfer", 1, Hold::Transfer, false},
        {"stand-alone, modal dialog", 1, Hold::ModalDialog, false},
        {"stand-alone, modified and refused", 1, Hold::Modified, false},
    };
    for (const Case& each : cases) {
        connect.setHostMode(each.hostMode);
        ASSERT_EQ(connect.openPage(0, nullptr), 0) << each.name;
        ASSERT_NE(connect.page(), nullptr);
        QDialog dialog;
        seam.asked = 0;
        switch (each.hold) {
        case Hold::Nothing:
            break;
        case Hold::Transfer:
            ASSERT_TRUE(memory->beginBulk());
            break;
        case Hold::ModalDialog:
            dialog.setModal(true);
            dialog.show();
            break;
        case Hold::Modified:
            set(memory, kEditFlags, kDocumentModified, 1);
            // The modified state is given both as the flag in the memory and through the facade;
            // both are taken back at the end of the pass.
            qobject_cast<N4VQObject*>(memory->MAPI_qself())->DSL_documentDirty(true);
            break;
        }
        const std::int32_t closed = connect.closePage();
        if (each.closes) {
            EXPECT_EQ(closed, 0) << each.name;
            EXPECT_EQ(connect.page(), nullptr) << each.name;
        } else {
            EXPECT_NE(closed, 0) << each.name;
            EXPECT_NE(connect.page(), nullptr) << each.name;
        }
        // The question is expected once, for a modified document in the stand-alone host. A
        // transfer or a modal dialog must stop the close without asking.
        EXPECT_EQ(seam.asked, each.hostMode == 1 && each.hold == Hold::Modified ? 1 : 0) << each.name;
        // Every hold is released before the next case, and the bulk transfer must be ended by the
        // one that began it.
        if (each.hold == Hold::Transfer)
            memory->endBulk();
        dialog.hide();
        set(memory, kEditFlags, kDocumentModified, 0);
        qobject_cast<N4VQObject*>(memory->MAPI_qself())->DSL_documentDirty(false);
        // In mode 0 closing is not refused, so this ends the page that a refused case left open.
        // Where the page has already closed, closePage must still return 0.
        connect.setHostMode(0);
        EXPECT_EQ(connect.closePage(), 0);
    }
    NS_Utilities::setDialogSeam(nullptr);
    EXPECT_EQ(connect.showPage(), E_FAIL) << "no page";
}

TEST_F(Connect, APartIsSelectedOnlyInAMultiModeAndInRange)
{
    CVSTEditorConnect& connect = make();
    N4VIMemAPI* memory = connect.memory();
    ASSERT_NE(memory, nullptr);
    struct Case {
        int mode;
        std::int32_t part;
        int expected;
    };
    // Parts 3 and 15 are accepted in mode 3. Parts 16 and -1 lie outside 0..15, and mode 0 takes
    // no part, so those three leave the 0 written before the call.
    const Case cases[] = {{3, 3, 3}, {3, 15, 15}, {3, 16, 0}, {3, -1, 0}, {0, 3, 0}};
    for (const Case& each : cases) {
        set(memory, kEditorState, kModeParam, each.mode);
        set(memory, kPartBlock, 1, 0);
        connect.selectPart(each.part);
        EXPECT_EQ(get(memory, kPartBlock, 1), each.expected) << "mode " << each.mode << " part " << each.part;
    }
}

// The note callback is a plain function pointer and cannot capture anything, so what it receives
// goes into these globals. The lock allows it to run on a thread other than the test's.
std::mutex s_notesLock;
std::vector<std::tuple<int, int, int>> s_notes;
void noteOn(QObject*, int channel, int note, int velocity)
{
    std::lock_guard lock(s_notesLock);
    s_notes.emplace_back(channel, note, velocity);
}
// Returns a copy made under the lock, so that the caller can compare it while further notes
// arrive.
std::vector<std::tuple<int, int, int>> notes()
{
    std::lock_guard lock(s_notesLock);
    return s_notes;
}

TEST_F(Connect, AHostNoteReachesTheEditorAndAControlChangeDoesNot)
{
    CVSTEditorConnect& connect = make();
    N4VIMemAPI* memory = connect.memory();
    ASSERT_NE(memory, nullptr);
    QObject receiver;
    {
        std::lock_guard lock(s_notesLock);
        // Drops notes from an earlier run of the test in the same process.
        s_notes.clear();
    }
    ASSERT_EQ(memory->setNoteOnCallback(&noteOn, &receiver), 0);
    const std::uint8_t control[] = {0xB1, 7, 100};
    const std::uint8_t note[] = {0x92, 64, 90};
    connect.sendMidiFromHost(control, 3);
    connect.sendMidiFromHost(note, 2); // too short
    // The low four bits of the status byte are the channel: 0x92 gives channel 2, hence the
    // expected {2, 64, 90}. The comparison wants exactly one note, so anything the two messages
    // before it had produced would show.
    connect.sendMidiFromHost(note, 3);
    ASSERT_TRUE(pumpUntil([] { return !notes().empty(); }));
    EXPECT_EQ(notes(), (std::vector<std::tuple<int, int, int>>{{2, 64, 90}}));
    // The callback was registered with a receiver local to this test, so it is removed before the
    // receiver goes.
    memory->clearNoteOnCallback();
}

TEST_F(Connect, EditorNotesReachTheHostOnlyThroughAProcessorOfAFullHost)
{
    CVSTEditorConnect& connect = make();
    struct Case {
        bool effect;
        bool controller;
        bool legacy;
        bool inputsInUse;
        bool passes;
    };
    // A note passes when there is an effect and a controller, and the host is either not legacy or
    // has audio inputs in use. With both faces present, legacy alone blocks it, and legacy with
    // inputs in use lets it through.
    const Case cases[] = {
        {false, true, false, false, false}, {true, false, false, false, false}, {true, true, true, false, false},
        {true, true, true, true, true},     {true, true, false, false, true},   {true, true, false, true, true},
    };
    const std::uint8_t note[] = {0x90, 60, 100};
    for (const Case& each : cases) {
        RecordingEffect effect;
        RecordingController controller;
        controller.legacyHost = each.legacy;
        controller.audioInputsInUse = each.inputsInUse;
        connect.setEffect(each.effect ? &effect : nullptr);
        connect.setController(each.controller ? &controller : nullptr);
        static_cast<VstIVstConnect&>(connect).sendMidiToHost(note, 3);
        EXPECT_EQ(effect.sent().size(), each.passes ? 1u : 0u)
            << each.effect << each.controller << each.legacy << each.inputsInUse;
        // Both faces live for one pass of the loop, so the connection must let go of them before
        // they are destroyed.
        connect.setEffect(nullptr);
        connect.setController(nullptr);
    }
    // Without a controller the forwarding operations do nothing.
    EXPECT_TRUE(connect.isLegacyHost());
    EXPECT_EQ(connect.getAudioInputPorts(), nullptr);
    EXPECT_EQ(connect.getMidiOutputPorts(), nullptr);
    RecordingController controller;
    connect.setController(&controller);
    connect.selectHostChannel(4);
    connect.restartLatency();
    // The connection hands on the controller's own list, not a copy, so the addresses are
    // compared.
    EXPECT_EQ(connect.getAudioInputPorts(), &controller.audioInputs);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"selectHostChannel 4", "restartLatency"}));
    connect.setController(nullptr);
}

TEST_F(Connect, TheStartUpSyncRunsOnlyInADawForAFreshDocumentWhenAskedFor)
{
    CVSTEditorConnect& connect = make();
    N4VIMemAPI* memory = connect.memory();
    ASSERT_NE(memory, nullptr);
    auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
    ASSERT_NE(facade, nullptr);
    std::atomic<int> started{0};
    // With a direct connection the lambda runs in whichever thread emits the signal, hence the
    // atomic counter.
    QObject::connect(
        facade, &N4VQObject::translucentScreenSync, facade, [&started] { ++started; }, Qt::DirectConnection);
    RecordingController controller; // a full host: its inputs count as configured
    connect.setController(&controller);
    IPrefsQuery* prefs = memory->MAPI_prefs();
    ASSERT_NE(prefs, nullptr);

    struct Case {
        std::int32_t hostMode;
        int autoSync;
        bool syncs;
    };
    // Modes 1 and 2 do not sync even with the preference on, and mode 0 does not with it off; mode
    // 0 with preference 566 at 1 is the one case that does.
    const Case cases[] = {{1, 1, false}, {2, 1, false}, {0, 0, false}, {0, 1, true}};
    for (const Case& each : cases) {
        started = 0;
        connect.setHostMode(each.hostMode);
        prefs->setValue(566, each.autoSync);
        connect.startupSync();
        QCoreApplication::processEvents();
        EXPECT_EQ(started.load(), each.syncs ? 1 : 0) << "mode " << each.hostMode << " pref " << each.autoSync;
        // Ends a sync that the case started, so that it runs neither into the next case nor into
        // the destruction of the connection.
        memory->abortSync();
    }
    connect.setController(nullptr);
}

TEST_F(Connect, TheLatencyPreferenceDependsOnTheHost)
{
    CVSTEditorConnect& connect = make();
    IPrefsQuery* prefs = connect.memory()->MAPI_prefs();
    ASSERT_NE(prefs, nullptr);
    // The two preferences get opposite values, so the answer tells which one was read: mode 1
    // gives the 1 of preference 573, mode 0 the 0 of preference 521.
    prefs->setValue(573, 1);
    prefs->setValue(521, 0);
    connect.setHostMode(1);
    EXPECT_EQ(connect.getLatencyPreference(), 1);
    connect.setHostMode(0);
    EXPECT_EQ(connect.getLatencyPreference(), 0);
    prefs->setValue(521, 1);
    connect.setHostMode(2);
    EXPECT_EQ(connect.getLatencyPreference(), 1);
}

TEST_F(Connect, DestroyClosesAnOpenPageFirst)
{
    CVSTEditorConnect& connect = make();
    ASSERT_EQ(connect.connectEditor(), 0);
    ASSERT_EQ(connect.openPage(0, nullptr), 0);
    ASSERT_EQ(connect.showPage(), 0);
    const std::int32_t before = CompIMPInitialise::getInstanceCount();
    connection->destroy();
    // destroy may be called once, so the pointer is cleared to keep TearDown from calling it
    // again.
    connection = nullptr;
    EXPECT_EQ(CompIMPInitialise::getInstanceCount(), before - 1);
    QCoreApplication::processEvents();
}

TEST(BridgeModule, ExportsTheConnectionAndTheObserverFactories)
{
    Dl_info info{};
    // Asks the loader which file holds a known function of the bridge's code. The part of its path
    // before the last slash is the folder in which the module is looked for.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&CompIMPInitialise::getInstanceCount), &info), 0);
    const std::string folder = std::string(info.dli_fname).substr(0, std::string(info.dli_fname).rfind('/'));
    // RTLD_NOW resolves all functions at load time, so an unresolved one fails here with a message
    // instead of at a later call. RTLD_LOCAL keeps the module's symbols out of the global scope;
    // they are reached through the handle.
    void* module = dlopen((folder + "/" + kVstServerModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, kGetVSTEditorConnectObject), nullptr);
    auto observer = reinterpret_cast<GetVSTObserverObjectFunction>(dlsym(module, kGetVSTObserverObject));
    ASSERT_NE(observer, nullptr);
    VstIObserver* made = nullptr;
    // The id agrees with the numbers beside it: 37 * 1000000 + 12 * 1000 + 15 = 37012015. The
    // callbacks may be null here because no edit is made through this observer.
    VstIObserver* returned = observer(&made, nullptr, 37012015, 37, 12, 15, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(returned, nullptr);
    // The factory hands the observer out twice, through the out pointer and as its result. It is
    // one object, so it is destroyed once.
    EXPECT_EQ(made, returned);
    EXPECT_EQ(returned->getId(), 37012015u);
    EXPECT_EQ(returned->getChannel(), 15);
    returned->destroy();
    // The module stays loaded: its code is the same as the suite's.
}

} // namespace
