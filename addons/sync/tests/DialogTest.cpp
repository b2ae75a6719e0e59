// The setup, data sync and synchronisation dialogs on a factory-made
// memory without an instrument: keys, kept choices, what is offered when,
// the captions and the glow.

#include "addons/sync/BulkDialog.h"
#include "addons/sync/EnterGlow.h"
#include "addons/sync/Setup.h"
#include "addons/sync/SetupUpper.h"
#include "addons/sync/SetupVSTi.h"
#include "addons/sync/SyncBar.h"
#include "addons/sync/SyncDialog.h"
#include "addons/sync/SyncInitAddOn.h"
#include "addons/sync/Utility.h"
#include "addons/sync/tests/SyncFixture.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/InPlaceEdit.h"
#include "widgets/CVPopup.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>

using SyncTesting::SyncFixture;

namespace {

// Block and parameter numbers that setEditorState writes. The dialogs read the editor's mode and
// online state from this block, so a test puts them in a situation by writing here.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kModeParam = 1;
constexpr std::int16_t kModeOnHardwareParam = 2;
constexpr std::int16_t kOnlineParam = 3;

// Fixture for the three kinds of dialog. memory, host, connection, component and the widgets come
// from SyncFixture; this class adds the sync add-on under test and helpers to open its windows. An
// opened dialog deletes itself some time after it closes, so a test that looks at it after closing
// holds it in a QPointer.
class Dialogs : public SyncFixture {
protected:
    void SetUp() override
    {
        // The base goes first because initialize needs its memory and host.
        SyncFixture::SetUp();
        addOn = static_cast<SyncInitAddOn*>(SyncInitAddOn::create());
        addOn->initialize(memory, &host);
        showEditor();
    }
    void TearDown() override
    {
        // Tear down in reverse: the widget tree while the add-on still exists, then the add-on,
        // and last the base with the memory the add-on was initialised with.
        outer.reset();
        addOn->Release();
        SyncFixture::TearDown();
    }
    // Opens the add-on's window with this id and attaches it to the memory before showing it, so
    // that it is filled when it appears. A window of another class than T gives null through the
    // cast, which is why callers check the result.
    template <class T> T* open(std::uint32_t id)
    {
        QWidget* window = addOn->executeExtension(id, nullptr);
        // EXPECT and a plain return, because the ASSERT macros of gtest work only in functions
        // that return void.
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        addOn->queryEditorExtensions(window, nullptr)->attach(memory);
        window->show();
        return dynamic_cast<T*>(window);
    }
    // Writes one parameter of the editor state. The change is announced by a posted notification,
    // so the events are run here; without that a test would look at a dialog that has not followed
    // yet.
    void setEditorState(std::int16_t param, int value)
    {
        memory->MAPI_setIndParam(kEditorStateBlock, param, 0, value, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        QCoreApplication::processEvents();
    }
    // Carries out pending deleteLater calls. No event loop runs during a test to do it, so without
    // this a closed dialog would still look alive through its QPointer.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    IPrefsQuery& prefs() { return *memory->MAPI_prefs(); }
    // Types text into the velocity field as the musician does.
    static void typeVelocity(::Setup& dialog, const QString& text)
    {
        QTest::mouseDClick(dialog.txtVelocity, Qt::LeftButton);
        ASSERT_TRUE(dialog.txtVelocity->isEditing());
        dialog.txtVelocity->numberEditor()->lineEdit()->setText(text);
    }

    // Reference counted: TearDown gives it back with Release, not with delete.
    SyncInitAddOn* addOn = nullptr;
};

} // namespace

// --- the setup dialog ------------------------------------------------------------------------

TEST_F(Dialogs, ReturnWhileTypingTakesTheVelocityAndASecondReturnAccepts)
{
    // The QPointer turns null once the dialog is deleted, which is how the test tells a closed
    // dialog from an open one.
    QPointer<::Setup> dialog = open<::Setup>(SyncInitAddOn::kSetup);
    ASSERT_FALSE(dialog.isNull());
    ASSERT_NE(dialog->portPanel(), nullptr);
    EXPECT_EQ(dialog->portPanel()->pos(), QPoint(225, 81));
    typeVelocity(*dialog, QStringLiteral("90"));
    // The key goes to the dialog and not to the line edit, so the dialog itself has to tell
    // whether Return ends the typing or accepts.
    QTest::keyClick(dialog.data(), Qt::Key_Return);
    settle();
    ASSERT_FALSE(dialog.isNull()) << "the first Return only takes the typed value";
    EXPECT_FALSE(dialog->txtVelocity->isEditing());
    EXPECT_EQ(dialog->txtVelocity->value(), 90);
    QTest::keyClick(dialog.data(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(prefs().value(::Setup::kFixedVelocity).toInt(), 90);
}

TEST_F(Dialogs, EscapeWhileTypingDropsItAndASecondEscapeClosesWithoutStoring)
{
    // A value that differs from the typed 99, so the test can tell a dropped edit from a taken
    // one.
    prefs().setValue(::Setup::kFixedVelocity, 40);
    QPointer<::Setup> dialog = open<::Setup>(SyncInitAddOn::kSetup);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->txtVelocity->value(), 40);
    typeVelocity(*dialog, QStringLiteral("99"));
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    settle();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->txtVelocity->isEditing());
    EXPECT_EQ(dialog->txtVelocity->value(), 40);
    // A finished change in another control. It must be lost as well, so the knob mode, not set
    // before in this test, still has to read 0 after the dialog is gone.
    dialog->lstKnobMouseControl->setValue(2);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(prefs().value(::Setup::kKnobMode).toInt(), 0) << "closing stores nothing";
}

TEST_F(Dialogs, TheFixedVelocityIsStoredWithFreeVelocityChosen)
{
    ::Setup* dialog = open<::Setup>(SyncInitAddOn::kSetup);
    ASSERT_NE(dialog, nullptr);
    // The velocity is set while the switch stands on free. Both settings are stored independently,
    // so 64 is kept for the next time the fixed velocity is switched on.
    dialog->btnVelocityFree->click();
    dialog->txtVelocity->setValue(64);
    dialog->accept();
    EXPECT_FALSE(prefs().value(::Setup::kFixedVelocityOn).toBool());
    EXPECT_EQ(prefs().value(::Setup::kFixedVelocity).toInt(), 64);
}

TEST_F(Dialogs, AnUnknownStartupModeShowsSongAndIsStoredAsSong)
{
    // Neighbouring, too large and negative numbers, none of which the dialog takes for a startup
    // mode.
    for (int stored : {1, 7, -2}) {
        SCOPED_TRACE(stored);
        // Set ahead of open, since the dialog takes its values from the preferences when it is
        // opened.
        prefs().setValue(::Setup::kStartupMode, stored);
        ::Setup* dialog = open<::Setup>(SyncInitAddOn::kSetup);
        ASSERT_NE(dialog, nullptr);
        // The list's value and the stored number are two different scales. Song is value 1 in the
        // list and 3 in the preferences, while value 2 is stored as 2 in the restart test below. A
        // stored 1 is therefore unknown although the list has a value 1.
        EXPECT_EQ(dialog->lstStartupMode->value(), 1);
        dialog->accept();
        // The accepted dialog has to be gone before the next turn opens another one.
        settle();
        EXPECT_EQ(prefs().value(::Setup::kStartupMode).toInt(), 3);
    }
}

TEST_F(Dialogs, TheSevenPreferencesSurviveARestart)
{
    ::Setup* dialog = open<::Setup>(SyncInitAddOn::kSetup);
    ASSERT_NE(dialog, nullptr);
    dialog->btnKnobGuid->setChecked(true);
    // Knob and slider get different numbers, 2 and 3, so that two swapped preference keys would
    // show up.
    dialog->lstKnobMouseControl->setValue(2);
    dialog->lstSliderMouseControl->setValue(3);
    dialog->lstIncDecAction->setValue(1);
    dialog->btnVelocityFix->click();
    dialog->txtVelocity->setValue(101);
    dialog->lstStartupMode->setValue(2);
    dialog->accept();
    settle();

    // A new editor reads what was written.
    outer.reset();
    // The editor add-on goes before the component is replaced, and the pointer is cleared so that
    // nothing uses it afterwards.
    editorAddOn->Release();
    editorAddOn = nullptr;
    // The old memory lets go of the connection, which lives on and is handed to the new memory
    // below.
    memory->setHostConnection(nullptr);
    // The assignment destroys the old component, and memory points into it until it is fetched
    // anew. Nothing may use memory in between.
    component = std::make_unique<CompIMPInitialise>();
    ASSERT_EQ(component->createMemAPI(), 0);
    memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
    ASSERT_NE(memory, nullptr);
    memory->setHostConnection(&connection);
    struct Expected {
        int number;
        int value;
    };
    // The switches are compared as numbers too: a true preference reads as 1. The preference
    // number in the message tells which one was lost.
    for (const Expected& e :
         {Expected{::Setup::kKnobGuide, 1}, Expected{::Setup::kKnobMode, 2}, Expected{::Setup::kSliderMode, 3},
          Expected{::Setup::kIncDecAction, 1}, Expected{::Setup::kFixedVelocityOn, 1},
          Expected{::Setup::kFixedVelocity, 101}, Expected{::Setup::kStartupMode, 2}})
        EXPECT_EQ(memory->MAPI_prefs()->value(e.number).toInt(), e.value) << e.number;

    // The same add-on object is pointed at the new memory; it would otherwise go on with the one
    // destroyed above.
    addOn->initialize(memory, &host);
    outer = std::make_unique<QWidget>();
    // outer owns container through Qt parentage, so resetting outer in TearDown removes both. The
    // host must name the new widget, because the old tree is gone.
    container = new QWidget(outer.get());
    host.widget = container;
    ::Setup* again = open<::Setup>(SyncInitAddOn::kSetup);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->btnKnobGuid->isChecked());
    EXPECT_EQ(again->lstSliderMouseControl->value(), 3);
    EXPECT_TRUE(again->btnVelocityFix->isChecked());
    EXPECT_EQ(again->txtVelocity->value(), 101);
    EXPECT_EQ(again->lstStartupMode->value(), 2);
}

// --- the data sync dialog --------------------------------------------------------------------

TEST_F(Dialogs, DataSyncOffersStartOnlyOnlineWithSomethingChosen)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state(), BulkDialog::kReady);
    // isHidden asks for the widget's own flag, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(dialog->lblMessage1->isHidden()) << "offline";
    EXPECT_TRUE(dialog->btnStart->isHidden());
    // Return stands for Start, so with Start hidden it must not begin a transfer: the state stays
    // ready.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->state(), BulkDialog::kReady);

    setEditorState(kOnlineParam, 1);
    EXPECT_TRUE(dialog->lblMessage1->isHidden());
    EXPECT_TRUE(dialog->btnCurrentMix->isChecked());
    EXPECT_FALSE(dialog->btnStart->isHidden()) << "the current data is chosen from the start";
    // Start follows the selection at once: an empty one hides it, and a single user bank, here the
    // second since the index counts from 0, brings it back.
    dialog->clearClicked();
    EXPECT_TRUE(dialog->btnStart->isHidden());
    dialog->btnsNormalUserBank->setOn(true, 1);
    EXPECT_FALSE(dialog->btnStart->isHidden());
}

TEST_F(Dialogs, AllWithDifferentModesHidesCurrentAndMaster)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    setEditorState(kOnlineParam, 1);
    const int editorMode = memory->MAPI_getIndParam(kEditorStateBlock, kModeParam, 0);
    // Picks a hardware mode that differs whatever mode the editor starts in: 0 gives 3, and any
    // other mode gives 0.
    setEditorState(kModeOnHardwareParam, editorMode == 0 ? 3 : 0);
    EXPECT_FALSE(dialog->lblMessage2->isHidden());
    // Choosing all also checks the two hidden buttons. Checked and offered are separate states,
    // and Start must go by both.
    dialog->allClicked();
    for (COnOffButton* button :
         {dialog->btnCurrentMix, dialog->btnMaster, dialog->btnDrumUserBank, dialog->btnPresetFavorites})
        EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
    EXPECT_EQ(dialog->btnsNormalUserBank->getBoolArray(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(dialog->btnCurrentMix->isHidden());
    EXPECT_TRUE(dialog->btnMaster->isHidden());
    EXPECT_FALSE(dialog->btnStart->isHidden());

    // The reverse case: only the two hidden buttons are checked, so there is nothing that could be
    // sent and Start stays away.
    dialog->clearClicked();
    dialog->btnCurrentMix->setChecked(true);
    dialog->btnMaster->setChecked(true);
    EXPECT_TRUE(dialog->btnStart->isHidden()) << "hidden groups do not count";
}

TEST_F(Dialogs, EveryStartEmptiesTheUndoHistoryAlsoWhenTheManagerRefuses)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    setEditorState(kOnlineParam, 1);
    auto* record = new QBuffer;
    record->setData(QByteArray("undo step"));
    ASSERT_TRUE(memory->pushUndoRecord(record, true, true));
    // 0 means that an undo is possible. This is checked first because the nonzero answer after the
    // start would prove nothing if the history had been empty all along.
    ASSERT_EQ(memory->MAPI_canUndoRedo(true), 0);
    ASSERT_FALSE(dialog->btnStart->isHidden());
    // No MIDI ports: the manager refuses with "ports not assigned".
    dialog->startTransmit();
    // The history is emptied although nothing was transferred, so it does not wait for the
    // manager's answer.
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
    EXPECT_EQ(dialog->state(), BulkDialog::kFailed);
    EXPECT_EQ(dialog->syncBar()->error(), Bulk::PortsNotAssigned);
}

TEST_F(Dialogs, ASecondErrorWhileFailedIsIgnoredAndZeroClears)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    // The first error is the one that stays on the bar; the checksum error that follows must not
    // replace the cause the user has to see.
    dialog->setError(Bulk::TimeOut);
    dialog->setError(Bulk::ChecksumError);
    EXPECT_EQ(dialog->syncBar()->error(), Bulk::TimeOut);
    // 0 stands for no error. It clears the bar, but the dialog stays in the failed state.
    dialog->setError(static_cast<Bulk::Error>(0));
    EXPECT_EQ(dialog->syncBar()->error(), 0);
    EXPECT_EQ(dialog->state(), BulkDialog::kFailed);
}

TEST_F(Dialogs, TheDirectionSwitchesArrowsAndCaptionAtOnce)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->syncBar()->caption(), QStringLiteral("Sending"));
    dialog->btnReceive->click();
    EXPECT_EQ(dialog->syncBar()->caption(), QStringLiteral("Receiving"));
    // The picture holds its states as rows 7 pixels high. The copy takes the second row, y 7 to
    // 13, 23 pixels wide. Images are compared because QPixmap has no comparison of its own.
    const QPixmap receive(QStringLiteral(":/img/hurv_arw_l_set.png"));
    EXPECT_EQ(dialog->labelReceive->backgroundPixmap().toImage(), receive.copy(0, 7, 23, 7).toImage());
}

TEST_F(Dialogs, TheKeptSelectionShowsInTheNextDataSyncDialog)
{
    BulkDialog* first = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(first, nullptr);
    // The choices are the opposite of what a fresh dialog shows, which is sending with the current
    // data chosen, so defaults cannot pass for kept values.
    first->btnReceive->click();
    first->clearClicked();
    first->btnsNormalUserBank->setOn(true, 2);
    first->btnPresetFavorites->setChecked(true);
    // Closing is enough to keep the selection; no transfer has been started.
    first->close();
    // Deletes the first dialog, so the second cannot be the same object with its buttons still
    // set.
    settle();
    BulkDialog* second = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->btnReceive->isChecked());
    EXPECT_FALSE(second->btnCurrentMix->isChecked());
    EXPECT_TRUE(second->btnPresetFavorites->isChecked());
    EXPECT_EQ(second->btnsNormalUserBank->getBoolArray(), (QList<bool>{false, false, true}));
}

TEST_F(Dialogs, DataSyncCaptionsFollowTheFeature)
{
    BulkDialog* dialog = open<BulkDialog>(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    // 4 and 5 share one caption, 9 to 11 are the three user banks, and numbers this dialog has no
    // name for give an empty text. 8 is one of them here, while the synchronisation dialog names
    // it.
    const std::pair<int, const char*> cases[] = {
        {4, "Global"},
        {5, "Global"},
        {9, "Normal User 1"},
        {10, "Normal User 2"},
        {11, "Normal User 3"},
        {12, "Drum User"},
        {13, "Preset(Favorites)"},
        {8, ""},
        {0, ""},
    };
    for (const auto& [feature, caption] : cases)
        EXPECT_EQ(dialog->featureCaption(feature), QString::fromLatin1(caption)) << feature;
}

// --- the synchronisation dialog --------------------------------------------------------------

TEST_F(Dialogs, SyncCaptionsFollowTheFeatureAndTheEditorMode)
{
    SyncDialog* dialog = open<SyncDialog>(SyncInitAddOn::kSync);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int mode;
        int feature;
        const char* caption;
    };
    // 6 and 7 follow the editor mode: voice in mode 0, mix in modes 2 and 3. 4 and 5 read Global
    // in whichever mode they are tried. 3 and 9 lie just outside the range and give an empty text.
    const Case cases[] = {
        {0, 6, "Current Voice"},
        {0, 7, "Current Voice"},
        {3, 6, "Current Mix"},
        {2, 7, "Current Mix"},
        {0, 4, "Global"},
        {3, 5, "Global"},
        {0, 8, "Voice"},
        {0, 3, ""},
        {0, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        setEditorState(kModeParam, c.mode);
        // Reads the mode back: had the memory not taken the value, the caption below would be
        // checked against the wrong mode.
        ASSERT_EQ(memory->MAPI_getIndParam(kEditorStateBlock, kModeParam, 0), c.mode);
        EXPECT_EQ(dialog->featureCaption(c.feature), QString::fromLatin1(c.caption));
    }
    // Outside 4 to 8 the bar reads the prefix alone.
    dialog->syncBar()->setPercent(30);
    // The cast makes a feature number that has no caption, to show that the bar then adds nothing
    // behind the prefix.
    dialog->setNext(static_cast<CSyncManager::SyncFeature>(9), N4VEditorMidi::SyncDirection(1));
    EXPECT_EQ(dialog->syncBar()->lblText->text(), QStringLiteral("Synchronizing"));
}

// Progress reports count only while a synchronisation runs: a late
// report after a stop, or one before a start, leaves the bar alone.
TEST_F(Dialogs, ProgressOutsideARunLeavesTheBar)
{
    SyncDialog* dialog = open<SyncDialog>(SyncInitAddOn::kSync);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->state(), SyncDialog::kReady);
    dialog->setProgress(40);
    EXPECT_EQ(dialog->syncBar()->percent(), 0) << "ready";
    // Stopping works from the ready state too, which gives a stopped dialog without any port or
    // running transfer.
    dialog->abortSync();
    ASSERT_EQ(dialog->state(), SyncDialog::kStopped);
    dialog->setProgress(60);
    EXPECT_EQ(dialog->syncBar()->percent(), 0) << "stopped";
}

TEST_F(Dialogs, WithoutAnEditorPortStartIsHiddenAndReturnDoesNothing)
{
    SyncDialog* dialog = open<SyncDialog>(SyncInitAddOn::kSync);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->portPanel(), nullptr);
    // The fixture provides no usable editor port, and that alone keeps Start hidden and Return
    // without effect.
    EXPECT_FALSE(dialog->portPanel()->portEnable());
    EXPECT_TRUE(dialog->btnStart->isHidden());
    EXPECT_EQ(dialog->guiGurad->parentWidget(), dialog->portPanel());
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->state(), SyncDialog::kReady);
    // Taken before the key, as the plain pointer dangles once settle has deleted the dialog.
    QPointer<SyncDialog> guard = dialog;
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(guard.isNull()) << "Escape when ready closes";
}

TEST(EnterGlow, TwentyStepsOfAHundredMilliseconds)
{
    // This test has no fixture, and a QPixmap needs a running application object.
    SyncTesting::ensureApplication();
    EnterGlow glow;
    ASSERT_FALSE(glow.image().isNull());
    // One known format, so that the alpha read from a pixel is its plain opacity and compares
    // directly with the later pictures.
    const QImage full = glow.image().toImage().convertToFormat(QImage::Format_ARGB32);
    // The most opaque pixel of the picture: each fade multiplies its
    // opacity by the fade's grey.
    QPoint at(-1, -1);
    int opacity = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (qAlpha(full.pixel(x, y)) > opacity) {
                // A strict comparison keeps the first of several equally opaque pixels. A fully
                // transparent picture would leave the point at -1, -1, and the check below stops
                // the test before it is used.
                opacity = qAlpha(full.pixel(x, y));
                at = QPoint(x, y);
            }
    // Also keeps the fades apart: at opacity 128 the greys 23 and 46 give 12 and 23, far more than
    // the tolerance of 1 used below.
    ASSERT_GE(opacity, 128) << "a picture that shows";
    // A null picture counts as opacity 0, so the step that shows nothing needs no special case.
    const auto alphaAt = [&](const QPixmap& picture) {
        return picture.isNull() ? 0 : qAlpha(picture.toImage().convertToFormat(QImage::Format_ARGB32).pixel(at));
    };
    const int grey[] = {23, 46, 69, 93, 116, 139, 162, 186, 209};
    std::vector<int> seen;
    // Each call of step advances the glow by one, so the order of the calls is the order of the
    // animation.
    for (int step = 0; step < EnterGlow::kSteps; ++step)
        seen.push_back(alphaAt(glow.step()));
    // Steps 1 .. 19 then 0: strongest fade down to the weakest, nothing,
    // weakest up to the strongest, the full picture.
    std::vector<int> expected;
    // Adding 127 rounds to the nearest number instead of down: opacity 200 with grey 209 gives
    // 41800 / 255 = 163.9, so 164 and not 163.
    const auto scaled = [&](int g) { return (opacity * g + 127) / 255; };
    // Nine fades down, one empty step, nine fades up and the full picture make the 20 steps.
    for (int i = 8; i >= 0; --i)
        expected.push_back(scaled(grey[i]));
    expected.push_back(0);
    for (int i = 0; i <= 8; ++i)
        expected.push_back(scaled(grey[i]));
    expected.push_back(opacity);
    // ASSERT, since the loop below indexes both lists with the size of the first.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1) << "step " << i + 1;
    // With 20 steps one full cycle takes two seconds.
    EXPECT_EQ(EnterGlow::kStepMs, 100);
}

TEST(UtilityTune, TheFrequencyOfATuneValue)
{
    // The texts fit a tenth of a cent per unit around 1024. 1124 is 10 cents up: 440 * 2^(10/1200)
    // = 442.55, shown as 442.5Hz. 0 and 2047 are the ends of the range tried, a little over a
    // semitone away.
    const std::pair<int, const char*> cases[] = {
        {1024, "440.0Hz"}, {1124, "442.5Hz"}, {924, "437.5Hz"}, {1034, "440.3Hz"}, {0, "414.7Hz"}, {2047, "466.8Hz"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Utility::tuneText(value), QString::fromLatin1(text)) << value;
}

// --- the VSTi setup dialog -------------------------------------------------------------------

namespace {

// Adds a host with four audio inputs. Each has a name for the list and an identifier, and it is
// the identifier that is stored.
class Vsti : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        connection.hostMode = 0;
        connection.audioInputs = {{"In A", "dev|a"}, {"In B", "dev|b"}, {"In C", "dev|c"}, {"In D", "dev|d"}};
    }
    SetupVSTi* openVsti() { return open<SetupVSTi>(SyncInitAddOn::kSetupVSTi); }
    // The labels are one text with semicolons between them. The position after the split equals
    // the list's value, so at(1) is the first input behind Not Assigned.
    static QStringList labelsOf(const CVPopup* list) { return list->labels().split(QLatin1Char(';')); }
    // The four ports use consecutive preference numbers. port counts from 0, while the names of
    // the dialog's lists count from 1.
    QString stored(int port) { return prefs().value(SetupVSTi::kFirstInputPreference + port).toString(); }
};

} // namespace

TEST_F(Vsti, TheListChangedLastKeepsAnInputTheOtherGivesItUp)
{
    SetupVSTi* dialog = openVsti();
    ASSERT_NE(dialog, nullptr);
    // The four inputs of the host and the Not Assigned entry in front of them.
    ASSERT_EQ(dialog->inputs().size(), 5);
    EXPECT_EQ(labelsOf(dialog->lstAudioInputPort1).first(), QStringLiteral("Not Assigned"));
    dialog->lstAudioInputPort1->setValue(1);
    dialog->lstAudioInputPort2->setValue(1);
    // The colours tell who has the input: 255, 102, 102 is the list that keeps it and 255, 255, 51
    // the one that has lost it. The loser still shows its choice until accept stores Not Assigned
    // for it.
    EXPECT_EQ(dialog->lstAudioInputPort2->foregroundColor(), QColor(255, 102, 102));
    EXPECT_EQ(dialog->lstAudioInputPort1->foregroundColor(), QColor(255, 255, 51));
    EXPECT_TRUE(labelsOf(dialog->lstAudioInputPort1).at(1).startsWith(QLatin1String("! ")));
    EXPECT_FALSE(labelsOf(dialog->lstAudioInputPort2).at(1).startsWith(QLatin1String("! ")))
        << "a list never marks its own input";
    dialog->accept();
    EXPECT_EQ(stored(0), QStringLiteral("Not Assigned"));
    EXPECT_EQ(stored(1), QStringLiteral("dev|a"));
    // Accepting also passes the result on to the host connection, with the same texts as in the
    // preferences.
    EXPECT_EQ(connection.audioInputsSet[0], "Not Assigned");
    EXPECT_EQ(connection.audioInputsSet[1], "dev|a");
}

TEST_F(Vsti, AChangedDeviceIsFoundByThePartBehindTheLastBar)
{
    // No input has this identifier, but the part behind the bar, c, matches dev|c. The second port
    // matches in full, and the third has neither a match nor a bar, so it falls back to entry 0.
    prefs().setValue(SetupVSTi::kFirstInputPreference, QStringLiteral("olddevice|c"));
    prefs().setValue(SetupVSTi::kFirstInputPreference + 1, QStringLiteral("dev|b"));
    prefs().setValue(SetupVSTi::kFirstInputPreference + 2, QStringLiteral("gone"));
    SetupVSTi* dialog = openVsti();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputs().at(dialog->lstAudioInputPort1->value()).identifier, QByteArray("dev|c"));
    EXPECT_EQ(dialog->inputs().at(dialog->lstAudioInputPort2->value()).identifier, QByteArray("dev|b"));
    EXPECT_EQ(dialog->lstAudioInputPort3->value(), 0);
}

TEST_F(Vsti, ClearThenAcceptStoresNotAssignedFourTimes)
{
    for (int port = 0; port < 4; ++port)
        prefs().setValue(SetupVSTi::kFirstInputPreference + port, QStringLiteral("dev|a"));
    SetupVSTi* dialog = openVsti();
    ASSERT_NE(dialog, nullptr);
    dialog->clearPort();
    dialog->accept();
    for (int port = 0; port < 4; ++port)
        EXPECT_EQ(stored(port), QStringLiteral("Not Assigned")) << port;
}

TEST_F(Vsti, RePickingTheSelectedInputTakesItOver)
{
    SetupVSTi* dialog = openVsti();
    ASSERT_NE(dialog, nullptr);
    dialog->lstAudioInputPort1->setValue(2);
    dialog->lstAudioInputPort3->setValue(2);
    EXPECT_EQ(dialog->lstAudioInputPort1->foregroundColor(), QColor(255, 255, 51));
    // The list already stands at 2, so setting that value again would change nothing. The signal
    // is sent by hand to act as the user picking the same entry once more, and that pick counts as
    // the latest change.
    emit dialog->lstAudioInputPort1->selected(2);
    EXPECT_EQ(dialog->lstAudioInputPort1->foregroundColor(), QColor(255, 102, 102));
    EXPECT_EQ(dialog->lstAudioInputPort3->foregroundColor(), QColor(255, 255, 51));
    dialog->accept();
    EXPECT_EQ(stored(0), QStringLiteral("dev|b"));
    EXPECT_EQ(stored(2), QStringLiteral("Not Assigned"));
}
