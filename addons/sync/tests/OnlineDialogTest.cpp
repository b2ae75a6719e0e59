// The synchronisation and data sync dialogs against the virtual instrument
// on loopback ports: keys start, stop and close them, completion closes
// them, errors show on the bar, and the core waits before it reopens the
// synchronisation dialog.

// First: the instrument's header must come before any Qt header.
#include "tests/support/online/OnlineRig.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "addons/sync/BulkDialog.h"
#include "addons/sync/InitMixing.h"
#include "addons/sync/InitPart.h"
#include "addons/sync/SetupUpper.h"
#include "addons/sync/SyncBar.h"
#include "addons/sync/SyncDialog.h"
#include "addons/sync/SyncInitAddOn.h"
#include "addons/sync/Utility.h"
#include "addons/sync/tests/SyncFixture.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <memory>

using OnlineTesting::OnlineRig;

namespace {

// Stands in for the editor's host. Only hostWidget() has a real answer, and the fixture decides it
// by setting the widget field; the other calls succeed without effect or report that there is
// nothing.
class Host final : public IEditorHost {
public:
    // The output is written even on failure, so a caller gets a null pointer together with the
    // error result.
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = widget;
        // The cast turns the unsigned constant into a negative 32-bit result, while 0 is the
        // success result.
        return widget != nullptr ? 0 : static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu** out) override
    {
        *out = nullptr;
        return static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t showManual(const QString&) override { return 0; }
    // Not owned here. start() makes it a child of the outer window, which deletes it.
    QWidget* widget = nullptr;
};

// Adds an editor window and the add-on to the online rig. A test calls start() once, then opens
// dialogs with open() or openSync(), which both need the add-on that start() creates.
class OnlineDialogs : public OnlineRig {
protected:
    // An application that goes before the program's static objects do.
    static void SetUpTestSuite() { SyncTesting::ensureApplication(); }
    void TearDown() override
    {
        // The window and its children go first, then the add-on, and the rig last, because the
        // add-on was initialised with the rig's memory.
        outer.reset();
        // The pointer is still null when start() failed before creating the add-on.
        if (addOn != nullptr)
            addOn->Release();
        OnlineRig::TearDown();
    }
    // The editor online, the add-on ready, the editor's window shown.
    bool start()
    {
        // Whole transfers run here: intervals that a loaded machine cannot
        // miss by accident.
        timingChange = [](CoreTiming& timing) {
            timing.bulkWatchdogMs = 10000;
            timing.identityReplyWaitMs = 3000;
        };
        // The order matters: nothing is pumped unless bringUp() succeeded. Any online level above
        // 0 is enough here; tests that need level 2 wait for it themselves.
        if (!bringUp() || !pumpUntil([&] { return online() > 0; }))
            return false;
        outer = std::make_unique<QWidget>();
        outer->resize(1014, 655);
        // The host's widget must be set before initialize() below, or the host would answer
        // hostWidget() with a failure.
        host.widget = new QWidget(outer.get());
        // The cast is not checked at run time. The reference obtained here is given back by
        // Release() in TearDown().
        addOn = static_cast<SyncInitAddOn*>(SyncInitAddOn::create());
        // The add-on gets the address of a fixture member, which outlives it because TearDown()
        // releases the add-on before the fixture is destroyed.
        addOn->initialize(memory, &host);
        outer->show();
        QApplication::setActiveWindow(outer.get());
        return true;
    }
    // Makes the window for an extension id, connects it to the memory and shows it. The result is
    // null both when the add-on makes no window and when the window is not a T, so callers assert
    // on it before going on.
    template <class T> T* open(std::uint32_t id)
    {
        QWidget* window = addOn->executeExtension(id, nullptr);
        if (window == nullptr)
            return nullptr;
        // Attached before show(), so the dialog already has its memory when it first becomes
        // visible.
        addOn->queryEditorExtensions(window, nullptr)->attach(memory);
        window->show();
        return dynamic_cast<T*>(window);
    }
    // The synchronisation dialog on the instrument's editor port, the
    // master data coming from the instrument.
    SyncDialog* openSync(bool masterFromInstrument = false)
    {
        // The preferences are written before the dialog is made, because its port panel takes its
        // state from them.
        IPrefsQuery* prefs = memory->MAPI_prefs();
        // Type 1 is the page with separate input and output lists; type 0 is the page that picks a
        // whole instrument.
        prefs->setValue(SetupUpper::kPortType, 1);
        prefs->setValue(SetupUpper::kMasterOn, true);
        // False, the default that the tests here use, sends the master data from the PC to the
        // instrument; true would fetch it from the instrument.
        prefs->setValue(SetupUpper::kMasterPC, masterFromInstrument);
        // With current and voice off, master is the only one of the three items switched on.
        prefs->setValue(SetupUpper::kCurrentOn, false);
        prefs->setValue(SetupUpper::kVoiceOn, false);
        return open<SyncDialog>(SyncInitAddOn::kSync);
    }
    // Tells whether a window has been deleted, and also carries out deletions that are due:
    // deleteLater() normally waits for the event loop, so the pending events are sent here. The
    // QPointer turns null by itself when its object dies. Checks that a window is still there thus
    // also catch a deletion that was merely scheduled.
    static bool gone(const QPointer<QWidget>& window)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    Host host;
    std::unique_ptr<QWidget> outer;
    // A counted reference, null until start() has created the add-on.
    SyncInitAddOn* addOn = nullptr;
};

} // namespace

// Follows one run from the key press to the dialog's own closing, then looks at what the
// instrument received.
TEST_F(OnlineDialogs, ReturnStartsTheSyncAndCompletionClosesTheDialog)
{
    ASSERT_TRUE(start());
    SyncDialog* dialog = openSync();
    ASSERT_NE(dialog, nullptr);
    // A run needs a usable editor port. Asserting it first makes a port problem show up as such
    // and not as a run that fails to start.
    ASSERT_TRUE(dialog->portPanel()->portEnable()) << describe();
    ASSERT_FALSE(dialog->btnStart->isHidden());
    // The dialog deletes itself at the end of the run, so from the first pump on it is watched
    // through QPointers and the raw pointer is left alone.
    QPointer<QWidget> window = dialog;
    QPointer<SyncBar> bar = dialog->syncBar();

    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->state(), SyncDialog::kRunning) << describe();
    EXPECT_FALSE(dialog->btnStop->isHidden());
    EXPECT_FALSE(dialog->guiGurad->isHidden()) << "the veil covers the panel";
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->state(), SyncDialog::kRunning) << "Return during a run does nothing";

    // The null test comes first in each condition: if the dialog vanishes while events are pumped,
    // the wait ends instead of reading a deleted bar.
    ASSERT_TRUE(pumpUntil([&] { return bar.isNull() || bar->percent() > 0; })) << describe();
    // A whole synchronisation: the name lists alone are some hundred dumps.
    ASSERT_TRUE(pumpUntil([&] { return bar.isNull() || bar->percent() >= 100; }, std::chrono::seconds(120)))
        << describe();
    // Started only once 100 percent has been seen, so it begins a little after the dialog's own
    // delay. If the pump noticed completion 60 ms late, about 440 of the 500 ms would be measured,
    // hence the lower bound of 400.
    QElapsedTimer sinceComplete;
    sinceComplete.start();
    ASSERT_TRUE(pumpUntil([&] { return gone(window); })) << describe();
    EXPECT_GE(sinceComplete.elapsed(), 400) << "the dialog stays about 500 ms";
    // The whole list is compared, so a second end notice fails the test just as a value other than
    // 100 does.
    EXPECT_EQ(recorder.syncEnds(), std::vector<int>{100}) << describe();
    // The master data went to the instrument as system parameter changes,
    // each taken.
    std::size_t system = 0;
    // The journal holds traffic in both directions. Only incoming parameter changes whose high and
    // middle address bytes are both 0 are counted; the low byte may be anything.
    for (const vi::Entry& entry : instrument.journal()) {
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
            entry.parsed.address.hi == 0x00 && entry.parsed.address.mid == 0x00) {
            ++system;
            EXPECT_EQ(entry.outcome, vi::Outcome::Applied) << vi::toString(entry.parsed.address);
        }
    }
    // Without a match the loop above would check nothing and still pass, so at least one system
    // change is required.
    EXPECT_GT(system, 0u) << describe();
    EXPECT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
}

// Escape has two meanings that depend on the state: during a run it stops the run and keeps the
// dialog, and once stopped it closes the dialog.
TEST_F(OnlineDialogs, EscapeAbortsARunAndThenCloses)
{
    ASSERT_TRUE(start());
    SyncDialog* dialog = openSync();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> window = dialog;
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->state(), SyncDialog::kRunning);
    // close() has to be refused without even scheduling a deletion, since gone() would carry that
    // out and expose it.
    dialog->close();
    EXPECT_FALSE(gone(window)) << "closing is refused while running";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->state(), SyncDialog::kStopped);
    // No events are pumped between the key and this check, so the abort has to take effect within
    // the key handling itself.
    EXPECT_FALSE(syncRunning());
    EXPECT_FALSE(dialog->btnStart->isHidden()) << "offered again";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(gone(window));
}

TEST_F(OnlineDialogs, AnotherInstrumentEndsTheRunWithIncorrectHardware)
{
    ASSERT_TRUE(start());
    // Changed after start(), so the editor has already come online with the usual member code and
    // it is the run that meets the different one.
    instrument.configure([](vi::Config& config) { config.memberCode = {0x12, 0x34}; });
    SyncDialog* dialog = openSync();
    ASSERT_NE(dialog, nullptr);
    QPointer<SyncBar> bar = dialog->syncBar();
    QTest::keyClick(dialog, Qt::Key_Return);
    // The wait ends on an error or on the bar's deletion; the assertion after it tells the two
    // apart before the bar is used.
    ASSERT_TRUE(pumpUntil([&] { return bar.isNull() || bar->error() != 0; })) << describe();
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar->error(), Bulk::IncorrectHardware);
    // QPixmap has no equality operator, so the pixels are compared as QImage. The same is done
    // wherever pictures are compared in these tests.
    EXPECT_EQ(bar->lblFront->backgroundPixmap().toImage(),
              QPixmap(QStringLiteral(":/img/hurv_bar_alert_incorrect.png")).toImage());
    // An error leaves the dialog open in the stopped state, as Escape does, and does not close it
    // as completion does.
    EXPECT_EQ(dialog->state(), SyncDialog::kStopped);
}

TEST_F(OnlineDialogs, HidingDuringARunAbortsStoresAndHoldsOffTheCoreForTwoSeconds)
{
    ASSERT_TRUE(start());
    // Cleared beforehand, so that the result 1 from offerSync() further down can only come from
    // what happens to this dialog.
    memory->setPreventSyncDialog(false);
    SyncDialog* dialog = openSync();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> window = dialog;
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->state(), SyncDialog::kRunning);
    // Hiding sets off everything at once: the run stops, the preferences are written and the
    // dialog is deleted. The checks that follow do not pump events.
    dialog->hide();
    EXPECT_FALSE(syncRunning()) << "the run was aborted";
    ASSERT_TRUE(gone(window));
    QElapsedTimer sinceGone;
    sinceGone.start();
    {
        QSettings settings(QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        // An absent key gives an invalid QVariant, whose toBool() is false, so this also fails
        // when nothing was written. openSync() did not set key 560, so its presence shows that
        // more than the changed preferences are stored.
        EXPECT_TRUE(settings.value(QStringLiteral("Preferences/560")).toBool()) << "every preference was written";
    }
    EXPECT_EQ(memory->offerSync(false, false, false), 1) << "the core may not reopen the dialog";
    // offerSync() returns 1 while the core is held off and 0 once it accepts again, so it is
    // polled until the result changes.
    ASSERT_TRUE(pumpUntil([&] { return memory->offerSync(false, false, false) == 0; }));
    // Measured from a moment after the deletion.
    EXPECT_GE(sinceGone.elapsed(), 1800);
}

// A host closing the view deletes the dialog without hiding it first: the
// run is aborted all the same.
TEST_F(OnlineDialogs, DeletingTheDialogDuringARunAbortsIt)
{
    ASSERT_TRUE(start());
    memory->setPreventSyncDialog(false);
    SyncDialog* dialog = openSync();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->state(), SyncDialog::kRunning);
    // Confirms that a run is in progress, because the later check for no run would otherwise prove
    // nothing.
    ASSERT_TRUE(syncRunning());
    // No hide comes first, so destruction alone has to abort the run. The pointer is invalid from
    // here on, and only the memory and the instrument are consulted.
    delete dialog;
    EXPECT_FALSE(syncRunning()) << "the run was aborted";
    EXPECT_EQ(memory->offerSync(false, false, false), 1) << "the core may not reopen the dialog at once";
    // The transfer's threads wind down with the dialog gone.
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle(); })) << describe();
}

// Plants a recognisable voice name in the instrument, receives the one bank that holds it, and
// looks for the name in the editor's memory.
TEST_F(OnlineDialogs, ReceivingTheFirstNormalUserBankFillsTheEditorsBank)
{
    ASSERT_TRUE(start());
    const std::string name = "From The Dialog";
    // An ASSERT inside this lambda returns from the lambda only. The test body carries on, and a
    // failure here then shows again at the name check at the end.
    instrument.withMemory([&](vi::Memory& m) {
        // This is a local copy: editing its blocks changes nothing in the instrument until
        // setVoice() writes it back.
        std::optional<vi::VoiceImage> voice = m.voice(0x3F, 0x09, 0);
        ASSERT_TRUE(voice.has_value());
        std::vector<std::uint8_t>& common = voice->blocks.at(vi::blockKey(0x40, 0x00));
        // The name field is 20 bytes, padded with spaces. The 15 letters of the name fill bytes 0
        // to 14, and bytes 15 to 19 become blanks.
        for (std::size_t i = 0; i < 20; ++i)
            common.at(i) = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
        ASSERT_TRUE(m.setVoice(0x3F, 0x09, 0, *voice));
    });
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> window = dialog;
    dialog->btnReceive->click();
    // Clearing before switching on bank 0 ensures that nothing preselected is transferred along
    // with it.
    dialog->clearClicked();
    dialog->btnsNormalUserBank->setOn(true, 0);
    ASSERT_FALSE(dialog->btnStart->isHidden());
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->state(), BulkDialog::kTransferring) << describe();
    // Closing while the transfer runs is refused: the dialog stays.
    EXPECT_FALSE(dialog->close());
    EXPECT_FALSE(gone(window));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(dialog->state(), BulkDialog::kTransferring);
    // The dialog closes itself when the transfer ends, so its deletion serves as the sign of
    // completion; gone() carries out the deletion while polling.
    ASSERT_TRUE(pumpUntil([&] { return gone(window); }, std::chrono::seconds(60))) << describe();
    QString shown;
    // Bank 9 and voice 0 are the same place as the 0x09 and 0 used to plant the name.
    ASSERT_EQ(memory->voiceName(9, 0, &shown), 0);
    // Only the end is compared, so text in front of the name is allowed. trimmed() removes the
    // five padding blanks, which would otherwise defeat endsWith().
    EXPECT_TRUE(shown.trimmed().endsWith(QString::fromStdString(name))) << shown.toStdString();
}

TEST_F(OnlineDialogs, TheUtilityEditsLiveStoresAndClosesWhenOffline)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    Utility* dialog = open<Utility>(SyncInitAddOn::kUtility);
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> window = dialog;

    // A tune value from the instrument: 0x464 = 1124.
    constexpr vi::Address kMasterTune{0x00, 0x00, 0x02};
    // Each data byte carries one hexadecimal digit, highest first: 0, 4, 6, 4 gives 4 * 256 + 6 *
    // 16 + 4 = 1124.
    ASSERT_TRUE(instrument.panelEdit(kMasterTune, std::vector<std::uint8_t>{0x00, 0x04, 0x06, 0x04}));
    // Each widget bound to the address is told by an event of its own: wait
    // for both, not for the first.
    ASSERT_TRUE(pumpUntil([&] { return dialog->tune->value() == 1124 && dialog->textTune->value() == 1124; }))
        << describe() << " dial " << dialog->tune->value() << ", field " << dialog->textTune->value();
    EXPECT_EQ(dialog->labelTuneFreq->text(), QStringLiteral("442.5Hz"));

    // One note-shift widget moves the other.
    const int shift = dialog->noteShift->value();
    // Relative to the current value, so the test does not depend on where the shift starts,
    // provided two more steps are within range. From 0, for example, both widgets must reach 2.
    dialog->textNoteShift->setValue(shift + 2);
    ASSERT_TRUE(pumpUntil([&] { return dialog->noteShift->value() == shift + 2; })) << describe();

    // An online notice of 2 keeps the dialog.
    QMetaObject::invokeMethod(dialog, "onlineChanged", Q_ARG(int, 2));
    EXPECT_FALSE(gone(window));

    // Counted before the click, so that only a further message at this address satisfies the wait
    // below.
    const std::size_t stores = received(vi::Kind::ParameterChange, vi::Address{0x70, 0x00, 0x07});
    dialog->btnStore->click();
    EXPECT_TRUE(gone(window)) << "Store closes the dialog";
    // The dialog goes at once, but the message still has to travel over the ports, so its arrival
    // is pumped for separately.
    EXPECT_TRUE(pumpUntil([&] {
        return received(vi::Kind::ParameterChange, vi::Address{0x70, 0x00, 0x07}) > stores;
    })) << describe();

    // Offline: a new utility dialog closes by itself.
    Utility* again = open<Utility>(SyncInitAddOn::kUtility);
    ASSERT_NE(again, nullptr);
    QPointer<QWidget> second = again;
    // The dialog is already open when the online parameter becomes 0, so what closes it is the
    // change reaching an open window.
    ASSERT_EQ(memory->MAPI_setIndParam(202, 3, 0, 0, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    EXPECT_TRUE(pumpUntil([&] { return gone(second); }));
}

namespace {

// The channel messages the instrument has received, in order.
std::vector<std::vector<std::uint8_t>> notesAt(const vi::VirtualInstrument& instrument)
{
    // Copies the raw bytes of each incoming channel message. Earlier messages are included, so
    // callers note the size first and look only at what lies beyond it.
    std::vector<std::vector<std::uint8_t>> notes;
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::Channel)
            notes.push_back(entry.bytes);
    return notes;
}

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST_F(OnlineDialogs, InitialisingTheMixingNeedsAChoiceAndTakesThePartBarAsAPreset)
{
    ASSERT_TRUE(start());
    // Part 5's bar selected in the main window (parts count from 0).
    const std::uint32_t dirty = memory->MAPI_dirtyAllFlags(nullptr);
    // The selection is made before the dialog opens, because the dialog reads it when the memory
    // is attached.
    ASSERT_EQ(memory->MAPI_setIndParam(202, 5, 0, 0, dirty, IMemAPI::ePostNotify), 0);
    ASSERT_EQ(memory->MAPI_setIndParam(202, 6, 0, 1, dirty, IMemAPI::ePostNotify), 0);
    ASSERT_EQ(memory->MAPI_setIndParam(202, 8, 0, 4, dirty, IMemAPI::ePostNotify), 0);

    // The earlier choice: master and parts 1 and 2.
    InitMixingSelection kept;
    kept.master = true;
    kept.parts[0] = kept.parts[1] = true;
    InitMixing* dialog = open<InitMixing>(SyncInitAddOn::kInitMixing);
    ASSERT_NE(dialog, nullptr);
    // open() has already attached the memory once. Attaching again after the restore lets the
    // selected part bar override the restored choice, which is the case under test.
    dialog->restoreSelection(kept);
    dialog->attachMemAPI();

    EXPECT_FALSE(dialog->btnMaster->isChecked());
    EXPECT_FALSE(dialog->btnAD->isChecked());
    const QList<bool>& parts = dialog->btnsPart->getBoolArray();
    ASSERT_EQ(parts.size(), 16);
    // Only index 4, the fifth part, may be on. The restored parts 1 and 2 must have given way to
    // the preset.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(parts.at(i), i == 4) << "part " << i + 1;
    EXPECT_TRUE(dialog->btnStart->isVisible());

    // Closing unchanged keeps the earlier choice, not part 5 alone.
    InitMixingSelection saved;
    // The switches show part 5 alone, yet nothing has been changed by hand, so the restored choice
    // is what gets saved.
    dialog->saveSelection(saved);
    EXPECT_TRUE(saved.master);
    EXPECT_EQ(saved.parts, kept.parts);

    // Nothing chosen: no Start, and Return does nothing.
    QPointer<QWidget> window = dialog;
    // From this click on the choice counts as changed, so the next saveSelection() writes what the
    // switches show.
    QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
    EXPECT_FALSE(dialog->btnStart->isVisible());
    EXPECT_FALSE(dialog->frameEnter->isVisible());
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(gone(window));
    dialog->btnsPart->setOn(true, 2);
    EXPECT_TRUE(dialog->btnStart->isVisible());
    dialog->saveSelection(saved);
    EXPECT_FALSE(saved.master);
    EXPECT_TRUE(saved.parts[2]);

    // A template hides the switches and always allows Start.
    dialog->clearClicked();
    // The labels form one string separated by semicolons, so this appends an entry and gives value
    // 2 something to select.
    dialog->lstTemplate->setLabels(dialog->lstTemplate->labels() + QStringLiteral(";Template"));
    dialog->lstTemplate->setValue(2);
    EXPECT_TRUE(dialog->btnsPart->isHidden());
    EXPECT_TRUE(dialog->btnMaster->isHidden());
    EXPECT_TRUE(dialog->btnAD->isHidden());
    EXPECT_TRUE(dialog->btnAll->isHidden());
    EXPECT_TRUE(dialog->btnStart->isVisible());
    // Back on an entry that uses the switches, they return. As clearClicked() left them all off,
    // Start disappears again.
    dialog->lstTemplate->setValue(1);
    EXPECT_FALSE(dialog->btnsPart->isHidden());
    EXPECT_FALSE(dialog->btnStart->isVisible());

    // GM with part 3: the initialisation runs and the dialog closes.
    dialog->btnsPart->setOn(true, 2);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(pumpUntil([&] { return gone(window); }));
}

TEST_F(OnlineDialogs, TheStartFramePulsesEveryTwoSeconds)
{
    ASSERT_TRUE(start());
    InitMixing* dialog = open<InitMixing>(SyncInitAddOn::kInitMixing);
    ASSERT_NE(dialog, nullptr);
    EnterGlow glow;
    // Full picture at step 0 of each cycle, nothing ten steps (1 s) later.
    EXPECT_EQ(glow.pictureAt(0).toImage(), dialog->glow().image().toImage());
    EXPECT_TRUE(glow.pictureAt(10).isNull());
    // The second half of the cycle mirrors the first: step 3 looks like step 17. With steps of 100
    // ms, 20 steps make the two seconds. Steps 0 and 10 are left out because each mirrors itself.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(glow.pictureAt(k).toImage(), glow.pictureAt(20 - k).toImage()) << k;
}

TEST_F(OnlineDialogs, TheDrumKeyboardPlaysThePartAndNoKeyIsLeftHanging)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    const std::uint32_t dirty = memory->MAPI_dirtyAllFlags(nullptr);
    ASSERT_EQ(memory->MAPI_setIndParam(202, 8, 0, 0, dirty, IMemAPI::ePostNotify), 0);
    // The part selected above gets channel value 2, which appears as the low digit of the status
    // bytes expected below.
    ASSERT_EQ(memory->MAPI_setIndParam(37, 2, 0, 2, dirty, IMemAPI::ePostNotify), 0);
    IPrefsQuery* prefs = memory->MAPI_prefs();
    // With 0 here the velocity passed to keyboardOn() is used as it is; 1 replaces it by the value
    // of preference 531.
    prefs->setValue(530, 0);

    InitPart* dialog = open<InitPart>(SyncInitAddOn::kInitPart);
    ASSERT_NE(dialog, nullptr);
    // Exactly one of the two areas is shown. The next check ties the choice to the voice, so the
    // test holds for a drum voice and for any other.
    EXPECT_NE(dialog->drumkeyBackground->isHidden(), dialog->elementBackground->isHidden());
    EXPECT_EQ(dialog->drumkeyBackground->isHidden(), !dialog->drumVoice());

    // Only the common settings: Start without the waveform switch.
    dialog->clearClicked();
    EXPECT_FALSE(dialog->btnStart->isVisible());
    EXPECT_FALSE(dialog->btnWave->isVisible());
    dialog->btnCommon->setChecked(true);
    EXPECT_TRUE(dialog->btnStart->isVisible());
    EXPECT_FALSE(dialog->btnWave->isVisible());

    const std::size_t before = notesAt(instrument).size();
    // Key 36 is never released by the caller. Pressing 38 has to end it first, so three calls
    // produce four messages.
    dialog->keyboardOn(36, 100);
    dialog->keyboardOn(38, 100);
    dialog->keyboardOff(38, 64);
    ASSERT_TRUE(pumpUntil([&] { return notesAt(instrument).size() >= before + 4; })) << describe();
    std::vector<Bytes> notes = notesAt(instrument);
    notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(before));
    // 0x92 is note-on and 0x82 note-off on channel index 2. The implied release of 36 carries 100,
    // while the explicit release of 38 carries the 64 passed in.
    const std::vector<Bytes> played{{0x92, 36, 100}, {0x82, 36, 100}, {0x92, 38, 100}, {0x82, 38, 64}};
    EXPECT_EQ(notes, played);

    // A fixed velocity replaces the keyboard's on both messages.
    prefs->setValue(530, 1);
    prefs->setValue(531, 90);
    dialog->keyboardOn(40, 100);
    EXPECT_TRUE(dialog->keyHeld());
    // Hiding with the key held sends its note-off.
    QPointer<QWidget> window = dialog;
    // keyboardOff() is not called for key 40, so hiding is the only thing that can release it.
    dialog->hide();
    EXPECT_FALSE(dialog->keyHeld());
    // Four messages from the first part and two from this one. The comparison below skips the
    // first four.
    ASSERT_TRUE(pumpUntil([&] { return notesAt(instrument).size() >= before + 6; })) << describe();
    notes = notesAt(instrument);
    const std::vector<Bytes> fixed{{0x92, 40, 90}, {0x82, 40, 90}};
    EXPECT_EQ(std::vector<Bytes>(notes.begin() + static_cast<std::ptrdiff_t>(before) + 4, notes.end()), fixed);
    prefs->setValue(530, 0);
}
