// The MIDI port setup panel against the virtual instrument on loopback
// ports: its form, the lists with the instrument's ports first, storing
// the editor port, missing and renamed ports, and what stays as built.

// First: the instrument's header must come before any Qt header.
#include "tests/support/online/OnlineRig.h"

#include "addons/sync/tests/SyncFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "addons/sync/SetupUpper.h"
#include "addons/sync/SubImage.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiPortNameManager.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/FormTree.h"
#include "widgets/CVPopup.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

using OnlineTesting::OnlineRig;
using TirnTesting::FormRow;

namespace {

// The port's own name, which is what the preferences store. The lists show the name manager's
// display name for it, so tests convert before choosing or comparing an entry.
const QString kPort4 = QStringLiteral("Corvel TIRN6/TIRN8 Port4");

// A popup keeps its entries as one string separated by semicolons. The position of an entry in the
// split list is the popup's value for it.
QStringList labelsOf(const CVPopup* list)
{
    return list->labels().split(QLatin1Char(';'));
}

// Gives a null string when the value lies outside the list, so a comparison fails cleanly instead
// of at() asserting.
QString shownLabel(const CVPopup* list)
{
    const QStringList labels = labelsOf(list);
    const int index = list->value();
    return index >= 0 && index < labels.size() ? labels.at(index) : QString();
}

// Holds one panel built on the rig's memory. Tests call bringUp() first, then set preferences or
// the host connection, and only then make(), which loads them.
class Panel : public OnlineRig {
protected:
    // An application that goes before the program's static objects do.
    static void SetUpTestSuite() { SyncTesting::ensureApplication(); }
    void TearDown() override
    {
        // The panel goes while the memory it was given still exists. The host connection is
        // detached next, because it is a member of this fixture and not of the rig.
        panel.reset();
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        OnlineRig::TearDown();
    }
    // Usable only after bringUp() has succeeded, since it dereferences the memory.
    IPrefsQuery& prefs() { return *memory->MAPI_prefs(); }
    SetupUpper& make()
    {
        // A second call destroys the previous panel, so a reference returned by an earlier make()
        // is no longer valid.
        panel = std::make_unique<SetupUpper>(nullptr, memory);
        panel->loadPreferences();
        return *panel;
    }
    // Chooses the entry of that label.
    static void choose(CVPopup* list, const QString& label)
    {
        // The match is exact and gives -1 when the label is absent. The assertion then leaves this
        // helper only, so the calling test continues with the list unchanged.
        const qsizetype index = labelsOf(list).indexOf(label);
        ASSERT_GE(index, 0) << label.toStdString();
        list->setValue(static_cast<int>(index));
    }

    std::unique_ptr<SetupUpper> panel;
    // A member and not a local variable, so that the pointer given to the memory stays valid until
    // TearDown() detaches it.
    FakeHostConnection connection;
};

} // namespace

TEST_F(Panel, TheFormAsATable)
{
    ASSERT_TRUE(bringUp());
    SetupUpper& form = make();
    EXPECT_EQ(form.size(), QSize(564, 300));
    EXPECT_EQ(form.objectName(), QStringLiteral("setupUpper"));
    // Each rectangle is x, y, width and height within the parent. The three buttons of a direction
    // frame fill it exactly: 45 + 35 + 45 gives its width of 125, so a change to one shifts the
    // others.
    const QList<FormRow> expected = {
        {"setupUpperBackground", "CBgFrame", "", {0, 52, 564, 248}},
        {"stackPortTypeBackground", "QStackedWidget", "", {149, 12, 329, 112}},
        {"usbBackground", "CBgFrame", "", {0, 0, 329, 112}},
        {"lstUSBPort", "CVPopup", "", {61, 34, 124, 17}},
        {"usbDetailBackground", "CBgFrame", "", {0, 0, 329, 112}},
        {"lstInpPort1", "CVPopup", "", {61, 34, 124, 17}},
        {"lstInpPort4", "CVPopup", "", {61, 76, 124, 17}},
        {"lstOutPort1", "CVPopup", "", {200, 34, 124, 17}},
        {"lstOutPort4", "CVPopup", "", {200, 76, 124, 17}},
        {"btnUsbDetail", "COnOffButton", "", {101, 67, 41, 17}},
        {"btnMaster", "COnOffButton", "", {101, 146, 41, 17}},
        {"MasterBackground", "QFrame", "", {231, 145, 125, 19}},
        {"btnMasterPC", "CRadioButton", "", {0, 0, 45, 19}},
        {"btnMasterToggle", "COnOffButton", "", {45, 0, 35, 19}},
        {"btnMasterWUQ", "CRadioButton", "", {80, 0, 45, 19}},
        {"btnCurrent", "COnOffButton", "", {101, 188, 41, 17}},
        {"currentBackground", "QFrame", "", {231, 187, 125, 19}},
        {"btnCurrentPC", "CRadioButton", "", {0, 0, 45, 19}},
        {"btnCurrentToggle", "COnOffButton", "", {45, 0, 35, 19}},
        {"btnCurrentWUQ", "CRadioButton", "", {80, 0, 45, 19}},
        {"btnVoice", "COnOffButton", "", {101, 230, 41, 17}},
        {"voiceBackground", "QFrame", "", {231, 229, 125, 19}},
        {"btnVoicePC", "CRadioButton", "", {0, 0, 45, 19}},
        {"btnVoiceToggle", "COnOffButton", "", {45, 0, 35, 19}},
        {"btnVoiceWUQ", "CRadioButton", "", {80, 0, 45, 19}},
        {"lstDeviceNumber", "CVPopup", "", {489, 46, 54, 17}},
        {"textMasterDirection", "CLabelDisplay", "", {370, 150, 100, 10}},
        {"textCurrentDirection", "CLabelDisplay", "", {370, 192, 100, 10}},
        {"textVoiceDirection", "CLabelDisplay", "", {370, 234, 100, 10}},
        {"btnAutoStart", "COnOffButton", "", {489, 188, 41, 17}},
    };
    QList<FormRow> rows = TirnTesting::formRows(form);
    // The list windows and spins the popups make are not the form's.
    rows.removeIf([](const FormRow& row) { return row.className.startsWith(QLatin1String("CVPopupPrivate")); });
    // The stack keeps its shown page last among its children: by name.
    const auto byName = [](const FormRow& a, const FormRow& b) { return a.name < b.name; };
    // The table is const, so a copy is sorted. Names have to be unique in it, because std::sort
    // does not keep the order of equal elements.
    QList<FormRow> sortedExpected = expected;
    std::sort(rows.begin(), rows.end(), byName);
    std::sort(sortedExpected.begin(), sortedExpected.end(), byName);
    // Complete lists are compared, so an additional widget fails the test just like a missing or
    // moved one.
    EXPECT_EQ(rows, sortedExpected);
    // The labels are not part of the table, so two of them are checked on their own.
    EXPECT_EQ(form.lblMessage1->geometry(), QRect(78, 20, 406, 16));
    EXPECT_EQ(form.labelMasterDirection->geometry(), QRect(24, 1, 76, 17));
    EXPECT_EQ(labelsOf(form.lstDeviceNumber).size(), 16);
}

// Chooses the editor port on the detail page, then follows it into the preferences and from there
// into the ports the memory uses.
TEST_F(Panel, TheInstrumentsPortsComeFirstAndStoringChoosesThem)
{
    ASSERT_TRUE(bringUp());
    SetupUpper& form = make();
    // The button switches the stack from page 0, the instrument list, to page 1, the separate
    // ports. The shown page is also what gets stored as the port type.
    form.btnUsbDetail->click();
    ASSERT_TRUE(form.btnUsbDetail->isChecked());
    EXPECT_EQ(form.stackPortTypeBackground->currentIndex(), 1);
    const QStringList inputs = labelsOf(form.lstInpPort4);
    ASSERT_GE(inputs.size(), 2);
    EXPECT_EQ(inputs.at(0), QStringLiteral("Not Assigned"));
    const QString port1 = memory->portNameManager()->displayName(QStringLiteral("Corvel TIRN6/TIRN8 Port1"));
    const QString port4 = memory->portNameManager()->displayName(kPort4);
    ASSERT_GE(inputs.size(), 3);
    // The instrument's two ports take positions 1 and 2, right after "Not Assigned", but their
    // order between themselves is left open. Ports of the machine running the test may follow,
    // which is why the size is only bounded from below.
    EXPECT_TRUE(inputs.mid(1, 2) == (QStringList{port1, port4}) || inputs.mid(1, 2) == (QStringList{port4, port1}))
        << inputs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form.lstInpPort1->isHidden()) << "port 1 input is the host's inside a DAW";

    choose(form.lstInpPort4, memory->portNameManager()->displayName(kPort4));
    choose(form.lstOutPort4, memory->portNameManager()->displayName(kPort4));
    EXPECT_TRUE(form.portEnable());
    EXPECT_TRUE(form.lblMessage2->isHidden());
    EXPECT_TRUE(form.savePreferences());
    EXPECT_EQ(prefs().value(SetupUpper::kPortType).toInt(), 1);
    // The port's own name is stored, although the list offered its display name.
    EXPECT_EQ(prefs().value(SetupUpper::kPort4InName).toString(), kPort4);
    EXPECT_EQ(prefs().value(SetupUpper::kPort4OutName).toString(), kPort4);
    // fromString() gives a null id for text it cannot read, so this also proves that something
    // readable was stored.
    const QUuid stored = QUuid::fromString(prefs().value(SetupUpper::kPort4InId).toString());
    EXPECT_FALSE(stored.isNull());
    // Saving does more than write preferences: the memory's port 2 must now have the id that was
    // just stored for the editor input.
    EXPECT_EQ(memory->portIdentity(2), stored) << "the ports were applied again";
    EXPECT_TRUE(memory->portsAssigned());
}

// Saves twice, first with the ports already in use and then with another input. Only the second
// may produce an offline report.
TEST_F(Panel, OnlyAChangedEditorPortTakesTheEditorOffline)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() > 0; })) << describe();
    SetupUpper& form = make();
    form.btnUsbDetail->click();
    // The ports the editor uses now, stored again: it stays online.
    ASSERT_EQ(shownLabel(form.lstInpPort4), memory->portNameManager()->displayName(kPort4));
    // Reports made while coming online are not of interest, so only entries from this position on
    // are examined.
    const std::size_t before = recorder.onlineValues().size();
    ASSERT_TRUE(form.savePreferences());
    EXPECT_GT(online(), 0);
    // Lets reports that are still queued arrive before the list is read; otherwise a late 0 would
    // be missed.
    QCoreApplication::processEvents();
    const std::vector<int> after = recorder.onlineValues();
    // No report at all also passes, since the loop then has nothing to check.
    for (std::size_t i = before; i < after.size(); ++i)
        EXPECT_NE(after[i], 0) << "unchanged ports keep the editor online";

    // Another editor input: the editor goes offline.
    choose(form.lstInpPort4, memory->portNameManager()->displayName(QStringLiteral("Corvel TIRN6/TIRN8 Port1")));
    const QString storedBefore = prefs().value(SetupUpper::kPort4InId).toString();
    const std::size_t beforeChange = recorder.onlineValues().size();
    form.savePreferences();
    EXPECT_NE(prefs().value(SetupUpper::kPort4InId).toString(), storedBefore);
    // Offline is reported as it happens; the instrument may answer on the
    // new port soon after, so the report is looked for, not the state now.
    EXPECT_TRUE(pumpUntil([&] {
        // One copy supplies both ends of the search, as iterators from two separate calls need not
        // belong to the same vector. Starting at beforeChange keeps an earlier 0 from counting.
        const std::vector<int> values = recorder.onlineValues();
        return std::find(values.begin() + static_cast<std::ptrdiff_t>(beforeChange), values.end(), 0) != values.end();
    })) << describe();
}

TEST_F(Panel, AMissingPortIsMarkedAndDisablesTheEditorPort)
{
    ASSERT_TRUE(bringUp());
    prefs().setValue(SetupUpper::kPortType, 1);
    // Neither this random id nor the name below belongs to a present port, so both ways of finding
    // the port fail.
    prefs().setValue(SetupUpper::kPort4InId, QUuid::createUuid().toString());
    prefs().setValue(SetupUpper::kPort4InName, QStringLiteral("Gone Port"));
    SetupUpper& form = make();
    EXPECT_EQ(shownLabel(form.lstInpPort4), QStringLiteral("! Gone Port"));
    // The missing port is added at the end of the list, behind the present ones, and it is
    // selected.
    EXPECT_EQ(labelsOf(form.lstInpPort4).last(), QStringLiteral("! Gone Port"));
    EXPECT_EQ(form.lstInpPort4->foregroundColor(), QColor(255, 255, 51));
    EXPECT_EQ(form.lstOutPort4->foregroundColor(), QColor(255, 102, 102));
    EXPECT_FALSE(form.portEnable());
    // The two messages separate the cases: the first is for a port that is missing, the second for
    // one that is not assigned.
    EXPECT_FALSE(form.lblMessage1->isHidden());
    EXPECT_TRUE(form.lblMessage2->isHidden());

    // Stored again, the marked entry keeps the earlier preferences.
    const QString before = prefs().value(SetupUpper::kPort4InId).toString();
    // The "! " mark exists only in the list. Saving must not write it into the name or replace the
    // id, so the port can be found again once it is back.
    form.savePreferences();
    EXPECT_EQ(prefs().value(SetupUpper::kPort4InId).toString(), before);
    EXPECT_EQ(prefs().value(SetupUpper::kPort4InName).toString(), QStringLiteral("Gone Port"));
}

TEST_F(Panel, AStoredIdWhoseNameStillMatchesSelectsThePresentPort)
{
    ASSERT_TRUE(bringUp());
    prefs().setValue(SetupUpper::kPortType, 1);
    // The id is unknown but the name is that of a present port, so the panel has to fall back on
    // the name.
    prefs().setValue(SetupUpper::kPort4InId, QUuid::createUuid().toString());
    prefs().setValue(SetupUpper::kPort4InName, kPort4);
    SetupUpper& form = make();
    EXPECT_EQ(shownLabel(form.lstInpPort4), memory->portNameManager()->displayName(kPort4));
    form.savePreferences();
    const QUuid id = QUuid::fromString(prefs().value(SetupUpper::kPort4InId).toString());
    // The position found for the stored id equals the list's value, which shows that the random id
    // was replaced by that of the port selected by name.
    EXPECT_EQ(memory->portNameManager()->indexOfPrimaryPort(id, false), form.lstInpPort4->value())
        << "storing writes the present port's id";
}

TEST_F(Panel, AnUnknownPortTypeLeavesThePanelAsBuilt)
{
    ASSERT_TRUE(bringUp());
    prefs().setValue(SetupUpper::kPortType, 2);
    // Switched on in the preferences, so the unchecked button below shows that loading stopped
    // before it reached the items.
    prefs().setValue(SetupUpper::kMasterOn, true);
    SetupUpper& form = make();
    EXPECT_FALSE(form.btnUsbDetail->isChecked());
    EXPECT_FALSE(form.btnMaster->isChecked());
    // "No Assign" is the text the lists are built with. Loading replaces it by "Not Assigned" and
    // the ports, so the old text proves that the lists were never filled.
    for (const CVPopup* list : {form.lstUSBPort, form.lstInpPort4, form.lstOutPort1, form.lstOutPort4})
        EXPECT_EQ(list->labels(), QStringLiteral("No Assign")) << list->objectName().toStdString();
    // The unloaded panel still shows page 0, and saving stores the page shown, so the unknown 2 is
    // overwritten.
    form.savePreferences();
    EXPECT_EQ(prefs().value(SetupUpper::kPortType).toInt(), 0) << "the type shown is stored over it";
}

TEST_F(Panel, TheItemsLoadAndToggleTheirDirection)
{
    ASSERT_TRUE(bringUp());
    // Built without loadPreferences(), so this shows the defaults of the constructor alone.
    SetupUpper fresh(nullptr, memory);
    EXPECT_TRUE(fresh.btnMasterPC->isChecked()) << "instrument to PC until loaded";
    EXPECT_EQ(fresh.textVoiceDirection->text(), QStringLiteral("TIRN6/TIRN8 > PC"));

    prefs().setValue(SetupUpper::kMasterOn, true);
    // False means from the PC to the instrument, the opposite of the default just checked, so the
    // buttons and the text have to change on loading.
    prefs().setValue(SetupUpper::kMasterPC, false);
    prefs().setValue(SetupUpper::kCurrentPC, true);
    prefs().setValue(SetupUpper::kAutoStart, true);
    prefs().setValue(SetupUpper::kDeviceNumber, 5);
    SetupUpper& form = make();
    EXPECT_TRUE(form.btnMaster->isChecked());
    EXPECT_TRUE(form.btnMasterWUQ->isChecked());
    EXPECT_EQ(form.textMasterDirection->text(), QStringLiteral("PC > TIRN6/TIRN8"));
    const QPixmap right(QStringLiteral(":/img/hurv_nsw_set_icon_r.png"));
    // The label shows one piece of the picture, so the expected piece is cut out by the same
    // helper before the pixels are compared.
    EXPECT_EQ(form.labelMasterDirection->backgroundPixmap().toImage(), subImage(right, 1, 2).toImage());
    EXPECT_TRUE(form.btnCurrentPC->isChecked());
    EXPECT_TRUE(form.btnAutoStart->isChecked());
    EXPECT_EQ(form.lstDeviceNumber->value(), 5);

    // The signal is emitted directly, which runs the connected toggle without a mouse event.
    form.btnMasterToggle->pressed();
    EXPECT_TRUE(form.btnMasterPC->isChecked());
    EXPECT_EQ(form.textMasterDirection->text(), QStringLiteral("TIRN6/TIRN8 > PC"));
    // The second toggle undoes the first, so the save below is expected to write false again, the
    // value that was loaded.
    form.toggleMasterDirection();
    EXPECT_TRUE(form.btnMasterWUQ->isChecked());

    form.savePreferences();
    EXPECT_EQ(prefs().value(SetupUpper::kMasterPC).toBool(), false);
    EXPECT_EQ(prefs().value(SetupUpper::kCurrentPC).toBool(), true);
    EXPECT_EQ(prefs().value(SetupUpper::kDeviceNumber).toInt(), 5);
}

TEST_F(Panel, TheUsbPageStoresTheInstrumentsPorts)
{
    ASSERT_TRUE(bringUp());
    // Mode 1 is the standalone host. It is set before the panel is made, so the panel is built and
    // loaded for that mode.
    connection.hostMode = 1;
    memory->setHostConnection(&connection);
    SetupUpper& form = make();
    // Created after loading, so it counts only the changes made by this test.
    QSignalSpy enable(&form, &SetupUpper::updatePortEnable);
    const QStringList instruments = labelsOf(form.lstUSBPort);
    ASSERT_EQ(instruments, (QStringList{QStringLiteral("Not Assigned"), QStringLiteral("TIRN6/TIRN8")}));
    // One choice here stands for the whole connection: the panel finds the input and output of
    // both port 1 and port 4 by itself.
    form.lstUSBPort->setValue(1);
    EXPECT_TRUE(form.portEnable());
    EXPECT_TRUE(form.savePreferences());
    // Standalone has preference keys of its own for the instrument and port 4, so these choices do
    // not overwrite those made inside a DAW. Port 1 is read from the keys without that suffix.
    EXPECT_EQ(prefs().value(SetupUpper::kUsbNameStandalone).toString(), QStringLiteral("TIRN6/TIRN8"));
    EXPECT_EQ(prefs().value(SetupUpper::kPort4InNameStandalone).toString(), kPort4);
    EXPECT_EQ(prefs().value(SetupUpper::kPort4OutNameStandalone).toString(), kPort4);
    EXPECT_EQ(prefs().value(SetupUpper::kPort1InName).toString(), QStringLiteral("Corvel TIRN6/TIRN8 Port1"));
    EXPECT_EQ(prefs().value(SetupUpper::kPort1OutName).toString(), QStringLiteral("Corvel TIRN6/TIRN8 Port1"));

    // "Not Assigned" unassigns every port.
    form.lstUSBPort->setValue(0);
    EXPECT_FALSE(form.portEnable());
    EXPECT_FALSE(form.lblMessage2->isHidden());
    // One signal for each change of the list. The save in between must not send another.
    EXPECT_EQ(enable.count(), 2) << "on with the instrument, off again";
    form.savePreferences();
    // An unassigned port is stored as this text together with a null id, and not as an empty name.
    EXPECT_EQ(prefs().value(SetupUpper::kPort4InNameStandalone).toString(), QStringLiteral("Not Assigned"));
    EXPECT_TRUE(QUuid::fromString(prefs().value(SetupUpper::kPort4InIdStandalone).toString()).isNull());
}

TEST_F(Panel, AnIncompleteConnectionIsMissingOnTheUsbPage)
{
    // Inside a DAW without the host's port 1 the instrument is listed as
    // "! " and its name: the editor port cannot be reached.
    ASSERT_TRUE(bringUp());
    SetupUpper& form = make();
    // choose() asserts that the marked label is present, so this line also checks how the
    // instrument is listed.
    choose(form.lstUSBPort, QStringLiteral("! TIRN6/TIRN8"));
    EXPECT_FALSE(form.portEnable());
    EXPECT_FALSE(form.lblMessage1->isHidden());
    EXPECT_EQ(form.lstUSBPort->foregroundColor(), QColor(255, 255, 51));
    // Read after the choice but before saving, so any difference afterwards comes from
    // savePreferences().
    const QString before = prefs().value(SetupUpper::kUsbName).toString();
    form.savePreferences();
    EXPECT_EQ(prefs().value(SetupUpper::kUsbName).toString(), before) << "a missing connection is not stored";
}

// Only the mark in front names a missing connection: a name holding "! "
// further on is an instrument like any other.
TEST_F(Panel, OnlyTheMarkInFrontMeansMissing)
{
    ASSERT_TRUE(bringUp());
    SetupUpper& form = make();
    const QString odd = QStringLiteral("Stage ! Rig");
    // The mark stands at position 6 of this name. A search anywhere in the label would take it for
    // missing; a test of the beginning does not.
    form.lstUSBPort->setLabels(labelsOf(form.lstUSBPort).join(QLatin1Char(';')) + QLatin1Char(';') + odd);
    choose(form.lstUSBPort, odd);
    EXPECT_TRUE(form.lblMessage1->isHidden()) << "not marked missing";
}

TEST_F(Panel, WithoutPortsThePanelShowsNotAssigned)
{
    // No instrument plugged in, no machine ports: the lists hold only
    // "Not Assigned".
    CompIMPInitialise component(nullptr);
    // A component of its own is used, and the rig's bringUp() is not called, so no virtual
    // instrument supplies ports.
    ASSERT_EQ(component.createMemAPI(), 0);
    auto* plain = dynamic_cast<N4VIMemAPI*>(component.memAPI());
    ASSERT_NE(plain, nullptr);
    // Declared after the component that owns its memory, so the panel is destroyed first.
    SetupUpper form(nullptr, plain);
    form.loadPreferences();
    EXPECT_EQ(labelsOf(form.lstUSBPort), QStringList{QStringLiteral("Not Assigned")});
    EXPECT_EQ(shownLabel(form.lstUSBPort), QStringLiteral("Not Assigned"));
    EXPECT_FALSE(form.portEnable());
    // Nothing assigned is not the same as missing, so the second message shows and the first stays
    // hidden.
    EXPECT_FALSE(form.lblMessage2->isHidden());
    EXPECT_TRUE(form.lblMessage1->isHidden());
}

TEST_F(Panel, TheStandaloneHostChoosesPortOneHereAndAVstHostMovesTheList)
{
    ASSERT_TRUE(bringUp());
    connection.hostMode = 1;
    memory->setHostConnection(&connection);
    SetupUpper& standalone = make();
    EXPECT_FALSE(standalone.lstInpPort1->isHidden());
    EXPECT_TRUE(standalone.isStandalone());

    // The mode is changed on the connection already in place. The second panel never loads
    // preferences, so what follows is decided by its constructor.
    connection.hostMode = 0;
    SetupUpper daw(nullptr, memory);
    // The list moves down from y 34, its place in the form table, to y 76. The table was taken
    // without a host connection set, so that case and mode 0 are laid out differently.
    EXPECT_EQ(daw.lstUSBPort->geometry(), QRect(61, 76, 124, 17));
    EXPECT_EQ(daw.setupUpperBackground->backgroundPixmap().toImage(),
              QPixmap(QStringLiteral(":/img/hurv_vst_bak_set_and_sync.png")).toImage());
}
