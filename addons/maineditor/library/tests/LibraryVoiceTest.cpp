// The voice library window as the main editor window opens it, over a
// factory-made memory: its form, the base's views, search and close
// protocol, the bank texts, choosing voices, Cancel's restore, favourites,
// rename and presets.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "tests/support/FormTree.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

using PageTesting::PageHarness;

using TirnTesting::FormRow;
using TirnTesting::formRows;

// Parameter addresses the window works on.
constexpr int PartVoice = 35;
// Read as parameter 4 of a part before and after the Cancel test, which expects the same value
// again.
constexpr int EditFlag = 201;

// Opens the library through the main window, as a user would, and reads results back from the
// memory rather than from the window. The tests can so tell a voice that was really chosen for a
// part from one that is merely shown.
class LibraryVoiceTest : public PageHarness {
protected:
    // Returns null if another kind of library is open. The window owns the result; tests that
    // close the library hold it in a QPointer and pass that to gone().
    LibraryVoice* open()
    {
        window->voiceLibrary();
        // The window slides in (a picture moves, the window shows at the end).
        QTest::qWaitFor([&] { return !window->isSliding(); }, 5000);
        settle();
        return qobject_cast<LibraryVoice*>(window->openLibrary());
    }

    // Waits until the window has gone (slid out and deleted later).
    bool gone(QPointer<LibraryVoice>& library)
    {
        return QTest::qWaitFor([&] { return library.isNull(); }, 5000);
    }

    // The part's voice as bank and number.
    std::pair<int, int> partVoice(int part)
    {
        // Left at -1 if the bank select belongs to no known bank, so the pair can't be mistaken
        // for a voice from the list.
        int bank = -1;
        memory->bankIndexFromBankSelect(
            memory->MAPI_getIndParam(PartVoice, 1, static_cast<std::int16_t>(part)),
            static_cast<std::uint32_t>(memory->MAPI_getIndParam(PartVoice, 2, static_cast<std::int16_t>(part))), &bank);
        return {bank, memory->MAPI_getIndParam(PartVoice, 3, static_cast<std::int16_t>(part))};
    }

    // The memory's voice block does not come back byte for byte from its
    // own setter (one derived byte is recomputed), so the data are written
    // once before they are taken as the state to come back to.
    void normaliseVoiceData(int part)
    {
        QByteArray data;
        memory->getPartVoiceData(&data, part);
        memory->setPartVoiceData(data, part);
    }

    // The part mixer the window shows.
    MixerPartPanel* shownPartMixer() const
    {
        // Two part mixers can exist, and either may be null. isHidden looks at the panel's own
        // state and not at its parents', so the panel in use is found even while a window around
        // it isn't shown.
        for (MixerPartPanel* panel :
             {static_cast<MixerPartPanel*>(window->mixerPartS()), static_cast<MixerPartPanel*>(window->mixerPartL())})
            if (panel != nullptr && !panel->isHidden())
                return panel;
        return nullptr;
    }

    // Drops one voice of this window's library on the window's own strip
    // of a part, as a drag from the library ends there; whether the strip
    // took it.
    bool dropOnStrip(int part, int bank, int number)
    {
        MixerPartPanel* panel = shownPartMixer();
        MixerPartBar* strip = panel != nullptr ? panel->strip(part) : nullptr;
        if (strip == nullptr)
            return false;
        // The header carries this window's own source id and mode 0, a single voice, as a copy
        // from the open library would. The record is filled from memory, blocks included.
        VoicePayload::VoicePayloadHeader header;
        header.sourceWindow = window->voiceSourceId();
        header.mode = 0;
        VoicePayload::VoicePayloadRecord record;
        record.bank = bank;
        record.number = number;
        QString text;
        memory->voiceName(static_cast<std::uint32_t>(bank), number, &text);
        record.name = text.toLatin1();
        memory->readVoice(&record.blockA, &record.blockB, bank, number);
        QMimeData data;
        data.setData(QString::fromLatin1(VoicePayload::MimeType), VoicePayload::write(header, {record}));
        const QPoint at = strip->rect().center();
        // The strip gets an enter event before the drop, as in a real drag, so that it can examine
        // the payload first. sendEvent delivers each event before it returns, which is why the
        // mime data may live on the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &drop);
        return drop.isAccepted();
    }

    // The insertion index of bank/number in the bank rows, -1 when absent.
    static int bankIndex(const LibraryVoice& library, int bank, int number)
    {
        return static_cast<int>(library.bankRows().indexOf(LibraryVoice::VoiceRef{bank, number}));
    }
};

TEST_F(LibraryVoiceTest, TheFormHoldsTheBasesControlsAtTheirPlaces)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->size(), QSize(515, 540));
    EXPECT_EQ(library->objectName(), QStringLiteral("LibraryVoice"));
    // Places are relative to the parent widget: buttonCategory at 5, 12 lies inside its 126 by 31
    // frame. The order counts as well, since the lists are compared as a whole.
    const QList<FormRow> expected = {
        {"closeButton", "COnOffButton", "", {8, 5, 21, 21}},
        {"frameCategoryBankSelect", "CBgFrame", "", {194, 0, 126, 31}},
        {"buttonCategory", "CRadioButton", "", {5, 12, 57, 15}},
        {"buttonBank", "CRadioButton", "", {75, 12, 37, 15}},
        {"frameRefresh", "CBgFrame", "", {326, 0, 43, 31}},
        {"buttonRefresh", "COnOffButton", "", {1, 12, 41, 17}},
        {"buttonFolderUp", "COnOffButton", "", {490, 31, 13, 12}},
        {"scrollBar", "CScrollBar", "", {490, 43, 13, 433}},
        {"buttonFolderDown", "COnOffButton", "", {490, 476, 13, 12}},
        {"searchWord", "CNameEditor", "", {16, 507, 100, 11}},
        {"frameFavorite", "CBgFrame", "", {128, 505, 66, 15}},
        {"buttonFavorite", "COnOffButton", "", {3, 0, 60, 15}},
        {"closeOK", "COnOffButton", "", {412, 504, 41, 17}},
        {"closeCancel", "COnOffButton", "", {458, 504, 41, 17}},
    };
    QList<FormRow> rows;
    // Keeps the rows in the order of the form and drops names that aren't expected. Further
    // widgets may be added freely, while a missing, doubled, moved or reordered one from the list
    // makes the comparison fail.
    for (const FormRow& row : formRows(*library)) {
        for (const FormRow& want : expected) {
            if (want.name == row.name)
                rows.append(row);
        }
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(library->titleLabel()->geometry(), QRect(34, 12, 141, 7));
    EXPECT_EQ(library->okFlash()->geometry(), library->closeOK->geometry());
    // Both lists fill the same rectangle, so they must never be shown together. The view mode
    // decides which one is visible.
    EXPECT_EQ(library->categoryList()->geometry(), QRect(12, 31, 476, 461));
    EXPECT_EQ(library->bankList()->geometry(), QRect(12, 31, 476, 461));
    EXPECT_TRUE(library->bankList()->acceptDrops());
    EXPECT_TRUE(library->buttonCategory->isChecked());
    // Qt treats Return and the keypad's Enter as separate keys, so each needs an action. Exactly
    // one is required per key, because two with the same shortcut in one window would be ambiguous
    // and trigger neither.
    for (const char* key : {"Return", "Enter"}) {
        const auto actions = library->findChildren<QAction*>(QString::fromLatin1(key));
        ASSERT_EQ(actions.size(), 1) << key;
        EXPECT_EQ(actions.first()->shortcut(), QKeySequence(QString::fromLatin1(key)));
    }
}

TEST_F(LibraryVoiceTest, BankTextsNumberVoicesAndNameTheirCategories)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    // The number text counts from 1 and splits into groups of 16: number 17 gives 18, group 17 /
    // 16 = 1 for B, place 17 % 16 + 1 = 2, so "18  (B-02)". The name is what follows the last
    // colon, or "---" when nothing follows. A prefix that isn't a plain number gives no category.
    struct TextCase {
        QString text;
        int number;
        QString name;
        QString numberText;
        bool categorised;
    } const cases[] = {
        {"17:Grand", 0, "Grand", "1  (A-01)", true},
        {"17:Grand", 17, "Grand", "18  (B-02)", true},
        {"NoColon", 127, "NoColon", "128  (H-16)", false},
        {"33:", 5, "---", "6  (A-06)", true},
        {"x:1:Two Colons", 2, "Two Colons", "3  (A-03)", false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const LibraryVoice::BankRow row = library->bankRowTexts(c.text, c.number);
        EXPECT_EQ(row.name, c.name);
        ASSERT_EQ(row.columns.size(), 3);
        EXPECT_EQ(row.columns[0], c.numberText);
        // The names of the categories are not fixed here; it is enough that a known code gives
        // something other than the placeholder.
        if (c.categorised) {
            EXPECT_NE(row.columns[1], QStringLiteral("---"));
        } else {
            EXPECT_EQ(row.columns[1], QStringLiteral("---"));
            EXPECT_EQ(row.columns[2], QStringLiteral("---"));
        }
    }
    // Without a colon there is no code, and -1 says so. With one, the number in front of it is
    // returned, as in 35 for "35:Pad".
    EXPECT_EQ(LibraryVoice::categoryCode(QStringLiteral("NoColon")), -1);
    EXPECT_EQ(LibraryVoice::categoryCode(QStringLiteral("35:Pad")), 35);
}

TEST_F(LibraryVoiceTest, OpeningShowsThePartsVoiceInTheCategoryView)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->isVisible());
    // View mode 1 is the category view and 2 the bank view. A first opening starts with 1.
    EXPECT_EQ(library->viewMode(), 1);
    EXPECT_EQ(library->currentList(), library->categoryList());
    EXPECT_TRUE(library->categoryList()->isVisible());
    EXPECT_FALSE(library->bankList()->isVisible());
    EXPECT_GT(library->categoryRows().size(), 0);
    const auto [bank, number] = partVoice(0);
    const int current = library->categoryList()->currentItem();
    ASSERT_GE(current, 0) << "the part's voice is current";
    // The row number alone says nothing about the voice, so it is looked up in categoryRows and
    // compared with the selection the part holds in memory.
    EXPECT_EQ(library->categoryRows()[current], (LibraryVoice::VoiceRef{bank, number}));
    EXPECT_FALSE(library->buttonRefresh->isVisible()) << "offline";
}

TEST_F(LibraryVoiceTest, SwitchingViewsKeepsSearchAndFavouritesAndTheViewComesBack)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    // Set while the category list is shown. The bank list must take over the same word when the
    // view changes, without the text being entered again.
    library->searchWord->QLineEdit::setText(QStringLiteral("a"));
    library->doBank();
    EXPECT_EQ(library->viewMode(), 2);
    EXPECT_EQ(library->currentList(), library->bankList());
    EXPECT_EQ(library->bankList()->searchWord(), QStringLiteral("a"));
    EXPECT_GT(library->bankRows().size(), 0);
    library->buttonFavorite->setChecked(true);
    EXPECT_TRUE(library->bankList()->isNarrowed());
    library->doCategory();
    EXPECT_TRUE(library->categoryList()->isNarrowed());
    EXPECT_EQ(library->categoryList()->searchWord(), QStringLiteral("a"));
    // Leaves the window in the bank view on purpose. As a first opening starts in the category
    // view, finding mode 2 after reopening shows that the mode was remembered.
    library->doBank();

    library->decideClose();
    ASSERT_TRUE(gone(library));
    // The mode is kept by the main window, which outlives the library. The search text is not
    // carried over, as the new window's empty field shows.
    EXPECT_EQ(window->libraryViewMode(0), 2);
    QPointer<LibraryVoice> again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->viewMode(), 2) << "the remembered view";
    EXPECT_TRUE(again->searchWord->text().isEmpty());
}

TEST_F(LibraryVoiceTest, ReturnOpensAFolderAndDecidesOnAnItem)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    CLibraryList* list = library->categoryList();
    // All folders are closed first, so that the open state seen after the first decision can only
    // come from it.
    list->allClose();
    list->selectFolderOf(0);
    ASSERT_FALSE(list->folder(list->item(0).folder).open);
    // With a folder current, a decision opens the folder and leaves the window alone. Further down
    // the same call with a voice current closes the window, so what is current decides which of
    // the two happens.
    library->decision();
    EXPECT_TRUE(list->folder(list->item(0).folder).open);
    EXPECT_FALSE(library.isNull());
    list->showItem(0);
    library->decision();
    EXPECT_TRUE(gone(library));
    EXPECT_EQ(window->openLibrary(), nullptr);
}

TEST_F(LibraryVoiceTest, RefreshShowsOnlyWhileOnline)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    // Of the three states only 2 counts as online. The sequence enters it from 0 and from 1 and
    // leaves it to both, so the button is seen to follow each change and not just the first.
    for (const auto& [state, shown] : {std::pair{0, false}, {2, true}, {1, false}, {2, true}, {0, false}}) {
        library->updateOnlineState(state);
        EXPECT_EQ(library->buttonRefresh->isVisible(), shown) << state;
        EXPECT_EQ(library->isOnline(), shown) << state;
    }
}

TEST_F(LibraryVoiceTest, ChoosingAVoiceSelectsItForThePartAndOkKeepsIt)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int index = bankIndex(*library, 9, 3);
    ASSERT_GE(index, 0);
    library->bankList()->showItem(index);
    // Commits the row at once, so the part can be checked on the next line without waiting.
    library->bankList()->commitCurrent();
    EXPECT_EQ(partVoice(0), std::make_pair(9, 3));
    EXPECT_TRUE(library->voiceChanged());
    // OK ends the window without a restore, so the part still holds 9/3 after the window has gone.
    library->closeOK->click();
    EXPECT_TRUE(gone(library));
    EXPECT_EQ(partVoice(0), std::make_pair(9, 3));
}

TEST_F(LibraryVoiceTest, CancelRestoresThePartsVoiceDataAndEditFlagByteForByte)
{
    ASSERT_TRUE(bringUpOffline());
    // Both modes run on one bring-up, so each pass also starts from what the restore of the pass
    // before left behind. The mode is written only when it differs; 0 is voice mode and 1 is multi
    // mode.
    for (bool voiceMode : {false, true}) {
        SCOPED_TRACE(voiceMode ? "voice mode" : "multi mode");
        if (memory->isVoiceMode() != voiceMode) {
            ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), voiceMode ? 0 : 1));
            settle();
        }
        const int part = 0;
        // An edited voice: the flag set and a changed voice parameter.
        ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommonParam8/kPan"), 20, part));
        normaliseVoiceData(part);
        // Everything Cancel has to restore is noted before the window opens: the selection, the
        // edit flag, the voice data, the part settings, the arpeggio data and the compare
        // baseline. Taken later, the notes might already hold a chosen voice.
        const auto before = partVoice(part);
        const int flag = memory->MAPI_getIndParam(EditFlag, 4, static_cast<std::int16_t>(part));
        QByteArray voice, settings, arpeggio, compare;
        memory->getPartVoiceData(&voice, part);
        memory->getPartVoiceSettings(&settings, static_cast<std::uint32_t>(part));
        memory->getArpeggioPartData(&arpeggio, part);
        memory->getVoiceCompareBaseline(part, &compare);

        QPointer<LibraryVoice> library = open();
        ASSERT_NE(library, nullptr);
        library->doBank();
        // Three choices in a row, so that Cancel has to go back to the state at opening and not
        // just one step. Each is waited for before the next, which makes sure that all three
        // really took effect.
        for (const auto& [bank, number] : {std::pair{0, 5}, {9, 2}, {1, 7}}) {
            const int index = bankIndex(*library, bank, number);
            ASSERT_GE(index, 0);
            library->programChange(index);
            ASSERT_TRUE(QTest::qWaitFor([&] { return partVoice(part) == std::make_pair(bank, number); }, 5000));
        }
        // The part's settings moved meanwhile (as a voice with settings of
        // its own moves them): Cancel puts them back as well.
        if (!voiceMode) {
            // Writes 70 if the value is 64 and 64 otherwise, so the setting changes whatever it
            // was. Otherwise the comparison after Cancel could pass without anything having been
            // restored.
            const QString shift = QStringLiteral("FEkMultiPartParam8/kNoteShift");
            ASSERT_TRUE(write(shift, value(shift, part) == 64 ? 70 : 64, part));
        }
        library->closeCancel->click();
        ASSERT_TRUE(gone(library));
        EXPECT_EQ(partVoice(part), before);
        EXPECT_EQ(memory->MAPI_getIndParam(EditFlag, 4, static_cast<std::int16_t>(part)), flag);
        QByteArray now;
        memory->getPartVoiceData(&now, part);
        EXPECT_EQ(now, voice);
        memory->getPartVoiceSettings(&now, static_cast<std::uint32_t>(part));
        EXPECT_EQ(now, settings);
        memory->getArpeggioPartData(&now, part);
        EXPECT_EQ(now, arpeggio);
        memory->getVoiceCompareBaseline(part, &now);
        EXPECT_EQ(now, compare);
    }
}

// The library stays open on the part a voice was chosen for, whether the
// voice comes by a drop on another part's strip or the part by its select
// button.
TEST_F(LibraryVoiceTest, ADropOnAnotherPartsStripChoosesTheVoiceThereAndTheLibraryStays)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_FALSE(memory->isVoiceMode());
    // Starts from part 0, so the later changes to 3, 6 and 5 are real changes of part.
    window->selectMultiPart(0, true, false);
    settle();
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->part(), 0);
    library->doBank();

    ASSERT_TRUE(dropOnStrip(3, 9, 4));
    settle();
    ASSERT_FALSE(library.isNull());
    // The same object is still open: the library moved on to the other part and was not closed and
    // opened again.
    EXPECT_EQ(window->openLibrary(), library.data());
    EXPECT_TRUE(library->isVisible());
    // The library and the main window each keep a part. Both must follow the drop, or the next
    // choice would go to a part other than the one shown.
    EXPECT_EQ(library->part(), 3);
    EXPECT_EQ(window->currentPart(), 3);
    EXPECT_EQ(partVoice(3), std::make_pair(9, 4));
    EXPECT_EQ(library->bankList()->currentItem(), bankIndex(*library, 9, 4)) << "the library shows the voice";

    // A drum voice on another part: the part's voice type changes too.
    ASSERT_TRUE(dropOnStrip(6, 13, 2));
    settle();
    ASSERT_FALSE(library.isNull());
    EXPECT_EQ(window->openLibrary(), library.data());
    EXPECT_EQ(library->part(), 6);
    EXPECT_EQ(partVoice(6), std::make_pair(13, 2));

    // Another part's select button.
    MixerPartPanel* panel = shownPartMixer();
    ASSERT_NE(panel, nullptr);
    // Here a part is chosen without any voice. The library must change over to part 5 just as it
    // did after a drop.
    QTest::mouseClick(panel->partButton(5), Qt::LeftButton, Qt::NoModifier, panel->partButton(5)->rect().center());
    settle();
    ASSERT_FALSE(library.isNull());
    EXPECT_EQ(window->openLibrary(), library.data());
    EXPECT_EQ(library->part(), 5);
    EXPECT_EQ(window->currentPart(), 5);

    library->closeOK->click();
    EXPECT_TRUE(gone(library));
    // Going on to other parts and closing with OK leaves the voice dropped on part 3 in place.
    EXPECT_EQ(partVoice(3), std::make_pair(9, 4));
}

TEST_F(LibraryVoiceTest, OnlineADropOnAnotherPartsStripSelectsTheVoiceOnTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_FALSE(memory->isVoiceMode());
    window->selectMultiPart(0, true, false);
    settle();
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    // The middle byte of the address is the part, here 3, and the last one picks the value: 1 and
    // 2 for the bank select, 3 for the program. Both message kinds are added up because a
    // selection may travel as either.
    const auto sentTo = [&](std::uint8_t lo) {
        const vi::Address address{0x37, 0x03, lo};
        return received(vi::Kind::ParameterChange, address) + received(vi::Kind::ChangeRequest, address);
    };
    const std::size_t msb = sentTo(1), lsb = sentTo(2), program = sentTo(3);
    ASSERT_TRUE(dropOnStrip(3, 1, 9));
    // All three values must go out. A program without its bank select would choose a voice from
    // whatever bank the part had before.
    EXPECT_TRUE(pumpUntil([&] { return sentTo(1) > msb && sentTo(2) > lsb && sentTo(3) > program; })) << describe();
    settle();
    ASSERT_FALSE(library.isNull());
    EXPECT_EQ(window->openLibrary(), library.data());
    EXPECT_EQ(library->part(), 3);
    EXPECT_TRUE(pumpUntil([&] { return partVoice(3) == std::make_pair(1, 9); })) << describe();
    int wantMsb = 0, wantLsb = 0;
    ASSERT_EQ(memory->bankSelectFromBankIndex(1, &wantMsb, &wantLsb), 0);
    // Reads the three bytes from the instrument's memory in one go, bank select first, then
    // program 9. The check therefore covers what the instrument holds and not just what was sent
    // to it.
    EXPECT_TRUE(pumpUntil([&] {
        std::vector<std::uint8_t> held;
        instrument.withMemory([&](vi::Memory& m) { held = m.read({0x37, 0x03, 0x01}, 3); });
        return held ==
               std::vector<std::uint8_t>{static_cast<std::uint8_t>(wantMsb), static_cast<std::uint8_t>(wantLsb), 9};
    })) << describe();
}

// The instrument answers nothing while its outgoing messages are held: the
// choices made meanwhile come down to the newest, sent once the core's
// wait for the first has passed.
TEST_F(LibraryVoiceTest, OnlineQuickChoicesToASilentInstrumentSendTheFirstAndTheLast)
{
    // A wait for the instrument's report long enough that the three clicks
    // fall inside it on a loaded machine.
    timingChange = [](CoreTiming& timing) {
        timing.heartBeatMs = 5000;
        timing.voiceChangeWaitMs = 800;
    };
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_FALSE(memory->isVoiceMode());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int part = library->part();
    // The part becomes a byte of the address below, so a negative value must not get that far.
    ASSERT_GE(part, 0);
    const vi::Address programAddress{0x37, static_cast<std::uint8_t>(part), 0x03};
    const auto programsSent = [&] {
        return received(vi::Kind::ParameterChange, programAddress) + received(vi::Kind::ChangeRequest, programAddress);
    };
    // What the instrument holds for the part, in the same three-byte layout that selectionOf
    // builds from a bank and number, so that the two compare directly.
    const auto held = [&] {
        std::vector<std::uint8_t> bytes;
        instrument.withMemory([&](vi::Memory& m) { bytes = m.read({0x37, static_cast<std::uint8_t>(part), 0x01}, 3); });
        return bytes;
    };
    const auto selectionOf = [&](int bank, int number) {
        int msb = 0, lsb = 0;
        memory->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb);
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(msb), static_cast<std::uint8_t>(lsb),
                                         static_cast<std::uint8_t>(number)};
    };
    // Checked before the instrument is silenced, so a missing row is reported as such and not as a
    // choice that was never sent.
    for (const auto& [bank, number] : {std::pair{1, 2}, {1, 3}, {1, 4}})
        ASSERT_GE(bankIndex(*library, bank, number), 0);

    // From here on the first choice stays unconfirmed, so the two that follow meet a change still
    // pending.
    instrument.setStepMode(true);
    const std::size_t before = programsSent();
    // The choice of 1/2 is sent, 1/3 waits and is replaced by 1/4, which goes out after the wait.
    // The program count therefore rises by two for three clicks.
    for (const auto& [bank, number] : {std::pair{1, 2}, {1, 3}, {1, 4}}) {
        library->programChange(bankIndex(*library, bank, number));
        EXPECT_TRUE(memory->isVoiceChangePending(part)) << "the click returned before any confirmation";
    }
    EXPECT_TRUE(pumpUntil([&] { return programsSent() >= before + 2; })) << describe();
    // Waits until the library has no change left to send before counting exactly. Checked right
    // after the second program, the count would miss a third one that came late.
    EXPECT_TRUE(pumpUntil([&] { return !library->isChangeBusy(); })) << describe();
    settle();
    EXPECT_EQ(programsSent(), before + 2) << "the middle choice was never sent";
    // The instrument has taken the last choice although its answers are still held. The editor's
    // part follows only after step mode is switched off and the held messages are flushed.
    EXPECT_EQ(held(), selectionOf(1, 4));
    instrument.setStepMode(false);
    instrument.flush();
    EXPECT_TRUE(pumpUntil([&] { return partVoice(part) == std::make_pair(1, 4); })) << describe();

    library->closeOK->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(partVoice(part), std::make_pair(1, 4));

    // Cancel after two quick choices puts the voice back, here and there.
    library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    // The window was opened again with 1/4 as the part's voice, so that is now the state Cancel
    // must return to, and no longer the one from the start of the test.
    instrument.setStepMode(true);
    library->programChange(bankIndex(*library, 1, 2));
    library->programChange(bankIndex(*library, 1, 3));
    // Cancel comes while the first choice is still unconfirmed. The window may go only after the
    // restore has been sent, which takes longer than a usual close and is why the limit is 20
    // seconds.
    library->closeCancel->click();
    // The first choice's wait, then the restore's own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.isNull(); }, 20000));
    instrument.setStepMode(false);
    instrument.flush();
    // The instrument carries out the held choices in order, the restore last.
    EXPECT_TRUE(pumpUntil([&] { return held() == selectionOf(1, 4); })) << describe();
    // Held answers to the earlier choices may still change the part for a moment. The flag is set
    // once the instrument is idle and the part shows 1/4, and the final check makes sure it stayed
    // there.
    bool settled = false;
    EXPECT_TRUE(pumpUntil([&] {
        settled = settled || (instrument.idle() && partVoice(part) == std::make_pair(1, 4));
        return settled;
    })) << describe();
    EXPECT_EQ(partVoice(part), std::make_pair(1, 4));
}

TEST_F(LibraryVoiceTest, PresetsAreHandedToThePluginOnlyFromBanks9To11And15)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    CLibraryList* list = library->bankList();
    list->allOpen();
    // Empties the log, so the comparison at the end sees just the calls made by the two saves.
    connection.clear();
    QList<int> normal;
    // Normal and drum voices are saved in two separate selections. From the first, banks 9, 10 and
    // 11 get through and 0, 12 and 16 do not; from the second, 15 gets through and 13 and 14 do
    // not.
    for (int bank : {0, 9, 10, 11, 12, 16})
        normal.append(bankIndex(*library, bank, 1));
    list->selectItems(normal);
    library->doSaveVSTPreset();
    QList<int> drum;
    for (int bank : {13, 14, 15})
        drum.append(bankIndex(*library, bank, 1));
    list->selectItems(drum);
    library->doSaveVSTPreset();
    // Compared as a whole, so the calls must also come in the order of the rows, with no extra one
    // for a bank that was passed over.
    EXPECT_EQ(connection.log(), (std::vector<std::string>{"saveVoicePreset 9 1", "saveVoicePreset 10 1",
                                                          "saveVoicePreset 11 1", "saveVoicePreset 15 1"}));
}

TEST_F(LibraryVoiceTest, AModeChangeClosesTheWindowAsOk)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    // Writes the mode that is not active, so there is a change whichever mode the bring-up started
    // in. updateMode then tells the main window to act on it, and the library has to close.
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), memory->isVoiceMode() ? 1 : 0));
    settle();
    window->updateMode();
    EXPECT_TRUE(gone(library));
}

TEST_F(LibraryVoiceTest, FavouritesAreMarkedOutsideTheMixingBankAndReportedOnceOnClose)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int index = bankIndex(*library, 9, 1);
    ASSERT_GE(index, 0);
    library->favoriteChangeBank(index, true);
    bool favourite = false;
    memory->isFavoriteVoice(9, 1, &favourite);
    EXPECT_TRUE(favourite);
    EXPECT_TRUE(library->favoritesChanged());
    const int mixing = bankIndex(*library, 16, 0);
    // The mixing bank may have no rows, in which case this part is skipped.
    if (mixing >= 0) {
        EXPECT_FALSE(library->bankList()->item(mixing).checkable);
        // The row can't be ticked by a user, but the method is called directly all the same: it
        // must refuse the bank itself and not rely on the missing check box.
        library->favoriteChangeBank(mixing, true);
        // Still true from the voice in bank 9, so it is cleared before the next query can be taken
        // as an answer.
        favourite = false;
        memory->isFavoriteVoice(16, 0, &favourite);
        EXPECT_FALSE(favourite);
    }
    library->decideClose();
    // The report is made when the closing starts, which clears the flag. The object can still be
    // asked because it is deleted later, once it has slid out.
    EXPECT_FALSE(library->favoritesChanged());
    ASSERT_TRUE(gone(library));
}

TEST_F(LibraryVoiceTest, ARenamedUserVoiceIsStoredInItsSlotAndCancelPutsThePartsVoiceBack)
{
    ASSERT_TRUE(bringUpOffline());
    // Brings the part's data into the form the setter produces before they are noted. Otherwise
    // the byte for byte comparison after Cancel would fail on the recomputed byte.
    normaliseVoiceData(0);
    const auto before = partVoice(0);
    QByteArray voice;
    memory->getPartVoiceData(&voice, 0);
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int index = bankIndex(*library, 9, 4);
    ASSERT_GE(index, 0);
    library->doRename(index);
    // The name editor may not exist before a rename, so the pointer is checked before it is used.
    ASSERT_NE(library->nameEditor(), nullptr);
    EXPECT_TRUE(library->nameEditor()->isVisible());
    EXPECT_TRUE(library->overlay()->isVisible());
    library->nameEditor()->QLineEdit::setText(QStringLiteral("Renamed Pad"));
    library->nameEditorAccept();
    EXPECT_FALSE(library->nameEditor()->isVisible());
    EXPECT_FALSE(library->overlay()->isVisible());
    QString text;
    // The name is read back from the slot in memory, and through displayName, because the stored
    // text may carry a category in front. The list row is checked apart from it, since it holds a
    // copy of its own.
    ASSERT_EQ(memory->voiceName(9, 4, &text), 0);
    EXPECT_EQ(LibraryVoice::displayName(text), QStringLiteral("Renamed Pad"));
    EXPECT_EQ(library->bankList()->item(index).name, QStringLiteral("Renamed Pad"));
    // A rename counts as a change of voice, so the Cancel that follows has something to put back.
    EXPECT_TRUE(library->voiceChanged());

    // Cancel restores the part and nothing else. What was written into slot 9/4 stays, so a rename
    // can't be undone by closing the window this way.
    library->closeCancel->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(partVoice(0), before);
    QByteArray now;
    memory->getPartVoiceData(&now, 0);
    EXPECT_EQ(now, voice);
    ASSERT_EQ(memory->voiceName(9, 4, &text), 0);
    EXPECT_EQ(LibraryVoice::displayName(text), QStringLiteral("Renamed Pad")) << "the stored voice stays renamed";
}

TEST_F(LibraryVoiceTest, AnExternalCloseGivesUpARenameAndDecides)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int index = bankIndex(*library, 10, 2);
    ASSERT_GE(index, 0);
    QString before;
    ASSERT_EQ(memory->voiceName(10, 2, &before), 0);
    library->doRename(index);
    ASSERT_NE(library->nameEditor(), nullptr);
    library->nameEditor()->QLineEdit::setText(QStringLiteral("Never Kept"));
    // While a name is being edited, Cancel must not close the window. An external close can't wait
    // for the user: it drops the edit first and then closes.
    library->cancel();
    EXPECT_FALSE(library.isNull()) << "Cancel waits while the name is edited";
    library->externalClose();
    ASSERT_TRUE(gone(library));
    QString after;
    ASSERT_EQ(memory->voiceName(10, 2, &after), 0);
    // Compares the raw stored text, category included, so the slot must be exactly as it was
    // before the rename began.
    EXPECT_EQ(after, before);
}

TEST_F(LibraryVoiceTest, OnlyUserVoicesCanBeRenamed)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int preset = bankIndex(*library, 0, 0);
    ASSERT_GE(preset, 0);
    library->doRename(preset);
    // Both outcomes are fine: the editor was never created, or it exists and stays hidden. The
    // overlay must not appear either, as it would cover a window with nothing to edit.
    EXPECT_TRUE(library->nameEditor() == nullptr || !library->nameEditor()->isVisible());
    EXPECT_FALSE(library->overlay()->isVisible());
}

TEST_F(LibraryVoiceTest, PresetsAreSavedOnlyFromTheUserBanksThatHoldThem)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = open();
    ASSERT_NE(library, nullptr);
    library->doBank();
    CLibraryList* list = library->bankList();
    const int preset = bankIndex(*library, 0, 0);
    const int user = bankIndex(*library, 9, 0);
    ASSERT_GE(preset, 0);
    ASSERT_GE(user, 0);
    list->selectItems({user});
    EXPECT_TRUE(library->canSaveVSTPreset());
    list->selectItems({preset});
    EXPECT_FALSE(library->canSaveVSTPreset());
    // Clears the selection. With nothing selected there is nothing to save, so the answer must be
    // no, as it is for a preset voice.
    list->release();
    EXPECT_FALSE(library->canSaveVSTPreset());
}

TEST_F(LibraryVoiceTest, OnlineAChosenVoiceAndClearedFavouritesReachTheInstrument)
{
    ASSERT_TRUE(bringUpOnline());
    QPointer<LibraryVoice> library = open();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->buttonRefresh->isVisible());
    library->doBank();
    const int index = bankIndex(*library, 1, 9);
    ASSERT_GE(index, 0);
    // The selection travels as parameter changes (voice mode) or change
    // requests (multi mode).
    const auto sent = [&] { return received(vi::Kind::ParameterChange) + received(vi::Kind::ChangeRequest); };
    // A count of all selection messages, whatever their address, taken just before the choice. It
    // need only grow; the part's voice is checked separately below.
    const std::size_t before = sent();
    library->programChange(index);
    EXPECT_TRUE(pumpUntil([&] { return sent() > before; })) << "the voice selection";
    // The choice goes out without waiting; the part shows it once the
    // instrument has carried it out.
    EXPECT_TRUE(pumpUntil([&] { return partVoice(0) == std::make_pair(1, 9); })) << describe();

    // The favourites go out as bulk dumps, unlike the voice choice, so their count starts here.
    const std::size_t bulkBefore = received(vi::Kind::BulkDump);
    library->doClearAllFavorites();
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > bulkBefore; })) << "the favourites";

    // Cancel puts the former voice back and sends it whole.
    const std::size_t bulkAfterFavourites = received(vi::Kind::BulkDump);
    // The count was taken anew after the favourites, or their dumps could pass for the restored
    // voice.
    library->cancelClose();
    EXPECT_TRUE(gone(library));
    // Waited for after the window has gone, because the dump may still be under way at that point.
    // Sending it must not depend on the window being alive.
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > bulkAfterFavourites; })) << "the voice";
}

} // namespace
