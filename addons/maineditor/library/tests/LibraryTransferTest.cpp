// Voice transfers of the voice library window: the payload it writes, the
// clipboard paste, the drop tests and the drag image.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/VoicePayload.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <optional>

namespace {

using PageTesting::PageHarness;

// The parameter block of the part voices (bank select and program).
constexpr int PartVoice = 35;

// Works with two ways of naming a voice: memory takes a bank and a number, the list takes the
// position of a row. The helpers convert between the two and build payloads whose source window
// the test chooses, so one window can play both ends of a transfer. LibraryMoveTest below adds
// real drags on top of it.
class LibraryTransferTest : public PageHarness {
protected:
    // Returns null when the window opened something other than a LibraryVoice, so callers assert
    // on the result first. The bank view is chosen before its folders are opened. The pointer
    // doesn't own the window; a test that closes the library must keep it in a QPointer instead.
    LibraryVoice* openBankView()
    {
        window->voiceLibrary();
        settle();
        auto* library = qobject_cast<LibraryVoice*>(window->openLibrary());
        if (library != nullptr) {
            library->doBank();
            library->bankList()->allOpen();
        }
        return library;
    }
    // Gives -1 for a voice the bank list has no row for. Callers either assert that the result is
    // not negative or skip the bank, because a negative index is no valid target.
    static int index(const LibraryVoice& library, int bank, int number)
    {
        return static_cast<int>(library.bankRows().indexOf(LibraryVoice::VoiceRef{bank, number}));
    }
    // Returns the text as memory holds it, without passing it through displayName. That is exact
    // enough to show that a slot was left alone or took another slot's name; where the stored text
    // may differ in its prefix, the tests compare displayName of both sides.
    QString name(int bank, int number)
    {
        QString text;
        memory->voiceName(static_cast<std::uint32_t>(bank), number, &text);
        return text;
    }
    // Sets the library's own format and no other, so a paste or drop is judged by the payload
    // alone. The caller owns the result: drop tests lend it with get(), while clipboard tests hand
    // it over with release() because the clipboard takes ownership.
    static std::unique_ptr<QMimeData> mime(const QByteArray& bytes)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(VoicePayload::MimeType), bytes);
        return data;
    }
    // Builds what a copy in some library window would write. Mode 0 stands for single voices and 1
    // for a whole bank, as the whole-bank copy test confirms. Blocks and names come from this
    // memory, so the records are real voices even when the source id names another window.
    QByteArray payload(std::uint64_t source, int mode, int drum, const QList<std::pair<int, int>>& voices)
    {
        VoicePayload::VoicePayloadHeader header;
        header.sourceWindow = source;
        header.mode = static_cast<std::uint8_t>(mode);
        header.drum = drum;
        QList<VoicePayload::VoicePayloadRecord> records;
        for (const auto& [bank, number] : voices) {
            VoicePayload::VoicePayloadRecord record;
            record.bank = bank;
            record.number = number;
            memory->readVoice(&record.blockA, &record.blockB, bank, number);
            record.name = name(bank, number).toLatin1();
            records.append(record);
        }
        return VoicePayload::write(header, records);
    }
    // Reads the part's bank select from parameters 1 and 2 and its program from parameter 3, then
    // turns the bank select into the bank index the list uses. The bank starts at -1, so a
    // selection that maps to no bank can't compare equal to a real voice.
    std::pair<int, int> voiceOfPart(int part)
    {
        int bank = -1;
        memory->bankIndexFromBankSelect(
            memory->MAPI_getIndParam(PartVoice, 1, static_cast<std::int16_t>(part)),
            static_cast<std::uint32_t>(memory->MAPI_getIndParam(PartVoice, 2, static_cast<std::int16_t>(part))), &bank);
        return {bank, memory->MAPI_getIndParam(PartVoice, 3, static_cast<std::int16_t>(part))};
    }

    // Pastes well-framed records of another program whose voice data are
    // no voice the target can hold: none is stored, nothing is selected,
    // nothing reaches the instrument; a whole foreign voice is stored and
    // chosen, and Cancel puts the part's voice back.
    void foreignRecordsAreRefused(bool online)
    {
        // This routine closes the window at its end, and the window is deleted later by the event
        // loop. The QPointer turns null at that moment, which lets the checks tell a living window
        // from a deleted one.
        QPointer<LibraryVoice> library = openBankView();
        ASSERT_NE(library, nullptr);
        const int part = library->part();
        const std::pair<int, int> partBefore = voiceOfPart(part);
        QByteArray normalA, normalB, drumA, drumB;
        ASSERT_EQ(memory->readVoice(&normalA, &normalB, 0, 5), 0);
        // Takes voice 0 of the first of these banks that can be read. The isEmpty test keeps the
        // first hit, and the clear throws away whatever a failed read may have left, so the next
        // bank gets its turn.
        for (const auto& [bank, number] : {std::pair{13, 0}, {14, 0}, {15, 0}})
            if (drumA.isEmpty() && memory->readVoice(&drumA, &drumB, bank, number) != 0)
                drumA.clear();
        ASSERT_FALSE(normalA.isEmpty());
        ASSERT_FALSE(drumA.isEmpty());
        QByteArray noise(300, '\0');
        // A fixed pattern instead of random numbers, so a failure repeats exactly. It runs 7, 158,
        // 53 and so on; as 151 is odd, the first 256 bytes hold each byte value once, and 300
        // bytes cover them all.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 151 + 7) & 0xFF);
        // Only the first block is bad in these cases. The second block, name and header are the
        // same as for the voice accepted further down, so a refusal can only come from the check
        // of the first block. The cases cover too short, too long, very large and the wrong kind
        // of voice.
        const struct {
            const char* name;
            QByteArray blockA;
        } cases[] = {
            {"random bytes", noise},
            {"one byte", QByteArray(1, '\x01')},
            {"half a voice", normalA.left(normalA.size() / 2)},
            {"a voice and bytes behind it", normalA + QByteArray(16, '\0')},
            {"64 MiB", QByteArray(64 * 1024 * 1024, '\x7f')},
            {"a drum voice for a normal bank", drumA},
        };
        const int target = index(*library, 10, 3);
        ASSERT_GE(target, 0);
        const QString targetName = name(10, 3);
        QByteArray targetA, targetB;
        ASSERT_EQ(memory->readVoice(&targetA, &targetB, 10, 3), 0);
        VoicePayload::VoicePayloadHeader header;
        // Any id other than this window's own makes the payload foreign. The record names bank 0,
        // number 5, a voice that exists here too, so a paste that looked the voice up by its
        // reference instead of using the blocks would store something and fail the test.
        header.sourceWindow = window->voiceSourceId() + 7;
        header.mode = 0;
        header.drum = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            VoicePayload::VoicePayloadRecord record;
            record.bank = 0;
            record.number = 5;
            record.name = "Foreign";
            record.blockA = c.blockA;
            record.blockB = normalB;
            QGuiApplication::clipboard()->setMimeData(mime(VoicePayload::write(header, {record})).release());
            // The target has to be current before canPaste is asked, since the answer depends on
            // the current row. The selection is noted after this call, because showItem may change
            // it itself.
            library->bankList()->showItem(target);
            const QList<int> selected = library->bankList()->selectedItems();
            // The paste is offered for each of these payloads: their framing is sound, and the
            // voice data are judged only when doPaste tries to store them. The refusal must
            // therefore happen there.
            ASSERT_TRUE(library->canPaste());
            // Counted just before the paste, so that dumps from the bring-up or an earlier case
            // don't count against this one.
            const std::size_t dumps = received(vi::Kind::BulkDump);
            library->doPaste();
            // Lets queued work run first, so that a store, a selection or a voice change that
            // comes late is still seen by the checks below.
            settle();
            ASSERT_FALSE(library.isNull());
            EXPECT_EQ(name(10, 3), targetName);
            QByteArray a, b;
            ASSERT_EQ(memory->readVoice(&a, &b, 10, 3), 0);
            EXPECT_EQ(a, targetA);
            EXPECT_EQ(voiceOfPart(part), partBefore) << "nothing chosen";
            EXPECT_EQ(library->bankList()->selectedItems(), selected) << "nothing selected";
            if (online)
                EXPECT_EQ(received(vi::Kind::BulkDump), dumps) << describe();
        }

        // A whole voice from elsewhere is stored and chosen.
        VoicePayload::VoicePayloadRecord whole;
        whole.bank = 0;
        whole.number = 5;
        whole.name = "Foreign";
        whole.blockA = normalA;
        whole.blockB = normalB;
        // Uses the same foreign header as the refused cases. That this paste succeeds shows they
        // were turned down for their data and not for their source window.
        QGuiApplication::clipboard()->setMimeData(mime(VoicePayload::write(header, {whole})).release());
        library->bankList()->showItem(target);
        ASSERT_TRUE(library->canPaste());
        const std::size_t dumps = received(vi::Kind::BulkDump);
        library->doPaste();
        // The dump leaves asynchronously, so the test pumps events until the count has grown
        // rather than reading it once.
        if (online)
            EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > dumps; })) << describe();
        EXPECT_EQ(LibraryVoice::displayName(name(10, 3)), LibraryVoice::displayName(QStringLiteral("Foreign")));
        EXPECT_EQ(voiceOfPart(part), std::make_pair(10, 3));

        // Cancel must bring back the voice the part had before the first paste, which is why
        // partBefore was read at the very start. The stored slot is not checked here; only the
        // part's choice is.
        library->closeCancel->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return library.isNull(); }, 5000));
        EXPECT_EQ(voiceOfPart(part), partBefore);
    }
};

TEST_F(LibraryTransferTest, AWholeBankCopyHoldsOneRecordPerVoiceOfTheBank)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const int first = index(*library, 9, 0);
    ASSERT_GE(first, 0);
    // Selecting the folder, not its voices one by one, is what makes doCopy write mode 1. The same
    // voices selected as items would be a list of single voices.
    library->bankList()->selectFolderOf(first);
    library->doCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The mime data belong to the clipboard and may go with its next change, so they are parsed at
    // once into a value that the checks can keep using.
    const auto parsed = VoicePayload::parse(data->data(QString::fromLatin1(VoicePayload::MimeType)));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->header.mode, 1);
    EXPECT_EQ(parsed->header.sourceWindow, window->voiceSourceId());
    EXPECT_EQ(parsed->records.size(), library->bankList()->folderItemsOf(first).size());
    for (const auto& record : parsed->records)
        EXPECT_EQ(record.bank, 9);
}

TEST_F(LibraryTransferTest, AWholeBankIsPastedOntoABankFromItsStartAndNeverOntoAVoice)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const int first = index(*library, 9, 0);
    ASSERT_GE(first, 0);
    // The names of bank 9 in row order, taken before the copy. After the paste they are compared
    // with bank 10 position by position, which also catches voices stored in the wrong order.
    QStringList bank9;
    for (int item : library->bankList()->folderItemsOf(first))
        bank9 << name(library->bankRows()[item].bank, library->bankRows()[item].number);
    library->bankList()->selectFolderOf(first);
    library->doCopy();

    // A voice inside bank 10 is current: no place for a whole bank.
    const int inside = index(*library, 10, 3);
    ASSERT_GE(inside, 0);
    library->bankList()->showItem(inside);
    ASSERT_EQ(library->bankList()->currentItem(), inside);
    // Both gates are tested: canPaste says no, and doPaste called regardless must also change
    // nothing. A caller that forgets to ask first therefore does no harm to the voice.
    EXPECT_FALSE(library->canPaste());
    const QString before = name(10, 3);
    library->doPaste();
    EXPECT_EQ(name(10, 3), before);

    // Bank 10 itself is current: the bank is filled from its first voice.
    library->bankList()->selectFolderOf(inside);
    ASSERT_TRUE(library->canPaste());
    library->doPaste();
    const QList<int> bank10 = library->bankList()->folderItemsOf(inside);
    // Equal sizes are asserted before the loop, which indexes bank9 with positions of bank 10.
    ASSERT_EQ(bank10.size(), bank9.size());
    for (qsizetype k = 0; k < bank10.size(); ++k) {
        const auto ref = library->bankRows()[bank10[k]];
        EXPECT_EQ(name(ref.bank, ref.number), bank9[k]) << k;
    }
}

TEST_F(LibraryTransferTest, PastingThreeVoicesOntoTheSecondToLastVoiceWritesTwo)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    // With two slots left from the target on, voice 9/0 goes to the second to last slot, 9/1 to
    // the last, and 9/2 is left out. The paste doesn't wrap round to the slot in front of the
    // target.
    library->bankList()->selectItems({index(*library, 9, 0), index(*library, 9, 1), index(*library, 9, 2)});
    library->doCopy();
    const QList<int> bank10 = library->bankList()->folderItemsOf(index(*library, 10, 0));
    // Three rows are needed because the row two places before the last is read below as the
    // neighbour that must stay as it was.
    ASSERT_GE(bank10.size(), 3);
    const int secondToLast = bank10[bank10.size() - 2];
    const auto lastRef = library->bankRows()[bank10.last()];
    const auto beforeRef = library->bankRows()[bank10[bank10.size() - 3]];
    const QString untouched = name(beforeRef.bank, beforeRef.number);
    library->bankList()->showItem(secondToLast);
    ASSERT_TRUE(library->canPaste());
    library->doPaste();
    const auto target = library->bankRows()[secondToLast];
    EXPECT_EQ(name(target.bank, target.number), name(9, 0));
    EXPECT_EQ(name(lastRef.bank, lastRef.number), name(9, 1));
    EXPECT_EQ(name(beforeRef.bank, beforeRef.number), untouched);
    // The new selection holds the two slots that were written and not a third for the voice that
    // found no room.
    EXPECT_EQ(library->bankList()->selectedItems(), (QList<int>{secondToLast, bank10.last()}));
}

TEST_F(LibraryTransferTest, DropTestsFollowDrumKindSearchAndOwnership)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const std::uint64_t own = window->voiceSourceId();
    // Marked as drum and taken from a drum bank, with a source id that is not this window's. Of
    // the banks tried, 15 is the one that accepts it; the others refuse, bank 0 included.
    const auto drum = mime(payload(own + 1, 0, 1, {{14, 0}}));
    for (const auto& [bank, accepted] :
         {std::pair{9, false}, {10, false}, {11, false}, {16, false}, {15, true}, {0, false}}) {
        // Not every bank need have a row for number 3. Such a bank is skipped, since there is no
        // item to drop on.
        const int target = index(*library, bank, 3);
        if (target < 0)
            continue;
        int action = 0;
        EXPECT_EQ(library->canDropOnItem(target, drum.get(), &action), accepted) << bank;
    }
    // With search text only one voice is accepted.
    const auto two = mime(payload(own + 1, 0, 0, {{0, 1}, {0, 2}}));
    const auto one = mime(payload(own + 1, 0, 0, {{0, 1}}));
    int action = 0;
    EXPECT_TRUE(library->canDropOnItem(index(*library, 10, 4), two.get(), &action));
    // The qualified call runs QLineEdit's own setText, whatever CNameEditor declares under that
    // name. It emits textChanged, which is how a search typed by a user would be noticed as well.
    library->searchWord->QLineEdit::setText(QStringLiteral("o"));
    EXPECT_FALSE(library->canDropOnItem(index(*library, 10, 4), two.get(), &action));
    EXPECT_TRUE(library->canDropOnItem(index(*library, 10, 4), one.get(), &action));
    // The search has to be cleared again: the last payload of this test holds two voices and would
    // be refused while a search text is set.
    library->searchWord->QLineEdit::setText(QString());

    // A bank onto its own folder is refused in its own window, not elsewhere.
    const auto bank9 = mime(payload(own, 1, 0, {{9, 0}, {9, 1}}));
    EXPECT_FALSE(library->canDropOnFolder(index(*library, 9, 0), bank9.get(), &action));
    EXPECT_TRUE(library->canDropOnFolder(index(*library, 10, 0), bank9.get(), &action));
    EXPECT_EQ(action, Qt::CopyAction);

    // A payload carrying this window's id but not made by its own drag is
    // copied, never moved.
    const auto forged = mime(payload(own, 0, 0, {{9, 0}, {9, 1}}));
    // Reset because the folder check above already left CopyAction in this variable. Without it, a
    // drop test that never wrote the action would pass unnoticed.
    action = 0;
    EXPECT_TRUE(library->canDropOnItem(index(*library, 9, 5), forged.get(), &action));
    EXPECT_EQ(action, Qt::CopyAction);
}

TEST_F(LibraryTransferTest, ARecordWithoutContentFromAnotherWindowLeavesTheTargetAlone)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    VoicePayload::VoicePayloadHeader header;
    // The foreign id matters: the record names voice 9/0, which exists in this memory, but its
    // blocks are empty. Nothing may be fetched from here in place of the missing content.
    header.sourceWindow = window->voiceSourceId() + 7;
    VoicePayload::VoicePayloadRecord empty;
    empty.bank = 9;
    empty.number = 0;
    empty.name = "1:Empty";
    const auto data = mime(VoicePayload::write(header, {empty}));
    const QString before = name(10, 2);
    // Calls pasteVoices directly, so neither the clipboard nor canPaste can stop the record
    // earlier. The empty content must be turned down in the paste itself.
    library->pasteVoices(data.get(), index(*library, 10, 2), false);
    EXPECT_EQ(name(10, 2), before);
}

TEST_F(LibraryTransferTest, ForeignRecordsThatAreNoWholeVoiceOfTheBankAreRefused)
{
    ASSERT_TRUE(bringUpOffline());
    foreignRecordsAreRefused(false);
}

// Runs the same cases with an instrument attached, which adds the dump counts: none may be sent
// for a refused record, and at least one must follow for the whole voice.
TEST_F(LibraryTransferTest, OnlineForeignRecordsThatAreNoWholeVoiceOfTheBankAreRefused)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    foreignRecordsAreRefused(true);
}

// Needs no window, as moveOrder is a static function on plain lists. For voices 0 and 1 dropped at
// 5, the others in front of the drop point are 2, 3 and 4, so the moved pair starts at position 3,
// and that position is returned in k. For 1 and 4 dropped at 7, five others stay in front, giving
// 5.
TEST(LibraryVoiceMove, MovedVoicesLandAtTheDropPointAndTheOthersClose)
{
    const QList<int> bank = {0, 1, 2, 3, 4, 5, 6, 7};
    struct MoveCase {
        QList<int> moved;
        int at;
        QList<int> order;
        int k;
    } const cases[] = {
        {{0, 1}, 5, {2, 3, 4, 0, 1, 5, 6, 7}, 3},
        {{6, 7}, 2, {0, 1, 6, 7, 2, 3, 4, 5}, 2},
        {{3}, 0, {3, 0, 1, 2, 4, 5, 6, 7}, 0},
        {{1, 4}, 7, {0, 2, 3, 5, 6, 1, 4, 7}, 5},
    };
    for (const MoveCase& c : cases) {
        // Starts outside the range of positions, so a call that leaves k unwritten fails even in
        // the case where 0 is expected.
        int k = -1;
        EXPECT_EQ(LibraryVoice::moveOrder(bank, c.moved, c.at, &k), c.order) << c.at;
        EXPECT_EQ(k, c.k) << c.at;
    }
}

// A drag started in the window and dropped on its own bank list, with the
// platform's drag loop replaced by one that drops on a chosen voice.
class LibraryMoveTest : public LibraryTransferTest {
protected:
    // The drag runner is static and so is shared by all library windows. It is taken out here,
    // which also happens after a failed assertion, so that no later test runs a lambda that refers
    // to locals of this one.
    void TearDown() override
    {
        LibraryVoice::setDragRunner(nullptr);
        LibraryTransferTest::TearDown();
    }

    // Drags the voices of bank 9 (numbers) onto voice `at` of bank 9; the
    // action the drop test offered.
    int dragInsideBank9(LibraryVoice& library, const QList<int>& numbers, int at)
    {
        QList<int> items;
        for (int n : numbers)
            items << index(library, 9, n);
        library.bankList()->selectItems(items);
        // Stays -1 when the drop test refuses or the runner is never called. No Qt drop action
        // used here has that value, so the caller's comparison with MoveAction fails.
        int offered = -1;
        // Stands in for the platform's drag loop and keeps its order: ask the drop test, drop,
        // then return the action to startDrag. The payload is the one the library itself made for
        // the drag, which is what allows a move; a payload that merely carries the same id is
        // copied.
        LibraryVoice::setDragRunner([&](QDrag* drag) {
            const int target = index(library, 9, at);
            int action = 0;
            if (!library.canDropOnItem(target, drag->mimeData(), &action))
                return Qt::IgnoreAction;
            offered = action;
            library.doItemDrop(target, drag->mimeData());
            return static_cast<Qt::DropAction>(action);
        });
        library.startDrag();
        return offered;
    }

    // The first eight names in slot order. Moves are read from names alone, so they show up only
    // where the names differ.
    QStringList bank9()
    {
        QStringList names;
        for (int n = 0; n < 8; ++n)
            names << name(9, n);
        return names;
    }

    std::pair<int, int> partVoice(int part)
    {
        int bank = -1;
        memory->bankIndexFromBankSelect(
            memory->MAPI_getIndParam(PartVoice, 1, static_cast<std::int16_t>(part)),
            static_cast<std::uint32_t>(memory->MAPI_getIndParam(PartVoice, 2, static_cast<std::int16_t>(part))), &bank);
        return {bank, memory->MAPI_getIndParam(PartVoice, 3, static_cast<std::int16_t>(part))};
    }
};

TEST_F(LibraryMoveTest, TwoVoicesDraggedOntoTheSixthMoveBehindTheOthers)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const QStringList v = bank9();
    // With a repeated name, a wrong order could still compare equal, so the test first makes sure
    // that all eight differ.
    ASSERT_EQ(QSet<QString>(v.begin(), v.end()).size(), 8) << "eight distinct voices";

    EXPECT_EQ(dragInsideBank9(*library, {0, 1}, 5), int(Qt::MoveAction));
    // Voices 2, 3 and 4 close up to the first three slots, the dragged pair takes slots 3 and 4,
    // and voice 5, on which they were dropped, stays where it was along with those behind it.
    EXPECT_EQ(bank9(), (QStringList{v[2], v[3], v[4], v[0], v[1], v[5], v[6], v[7]}));
    EXPECT_EQ(library->bankList()->selectedItems(), (QList<int>{index(*library, 9, 3), index(*library, 9, 4)}));
    // The part ends up on the first of the moved voices in its new slot, number 3, and not on the
    // slot it was dragged from.
    EXPECT_EQ(partVoice(library->part()), std::make_pair(9, 3));
}

TEST_F(LibraryMoveTest, TwoVoicesDraggedOntoTheThirdMoveInFrontOfIt)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const QStringList v = bank9();
    // The upward move: voices 0 and 1 stay in front, the dragged pair lands on slots 2 and 3, and
    // voices 2 to 5 are pushed down by two.
    EXPECT_EQ(dragInsideBank9(*library, {6, 7}, 2), int(Qt::MoveAction));
    EXPECT_EQ(bank9(), (QStringList{v[0], v[1], v[6], v[7], v[2], v[3], v[4], v[5]}));
    EXPECT_EQ(library->bankList()->selectedItems(), (QList<int>{index(*library, 9, 2), index(*library, 9, 3)}));
}

TEST_F(LibraryMoveTest, ADragDroppedNowhereCommitsThePressedItem)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    const QStringList v = bank9();
    // Makes voice 9/6 both the selected and the current row, the state a mouse press leaves before
    // a drag starts.
    library->bankList()->selectItems({index(*library, 9, 6)});
    library->bankList()->showItem(index(*library, 9, 6));
    // Returning IgnoreAction is what a real drag reports when nothing took the drop. The library
    // must then treat the press as a plain choice of the voice.
    LibraryVoice::setDragRunner([](QDrag*) { return Qt::IgnoreAction; });
    library->startDrag();
    EXPECT_EQ(bank9(), v) << "nothing moved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return partVoice(library->part()) == std::make_pair(9, 6); }, 5000));
}

TEST_F(LibraryTransferTest, TheDragImageOfFiveNamesFadesFrom192To140)
{
    ASSERT_TRUE(bringUpOffline());
    const QImage image = LibraryVoice::dragImage({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                                  QStringLiteral("Four"), QStringLiteral("Five")});
    ASSERT_FALSE(image.isNull());
    const int bandHeight = image.height() / 5;
    // Evenly spaced over the names: the range from 192 to 140 is 52, split into four steps of 13.
    // With five names the third band therefore has 192 - 2 * 13 = 166.
    const int expected[] = {192, 179, 166, 153, 140};
    for (int i = 0; i < 5; ++i) {
        // The band's left edge holds no text (names start 2 pixels in).
        const QColor pixel = image.pixelColor(0, i * bandHeight + bandHeight / 2);
        EXPECT_EQ(pixel.alpha(), expected[i]) << i;
    }
}

TEST_F(LibraryTransferTest, OnlineAPastedVoiceReachesTheInstrument)
{
    ASSERT_TRUE(bringUpOnline());
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    library->bankList()->selectItems({index(*library, 0, 5)});
    library->doCopy();
    const int target = index(*library, 9, 6);
    ASSERT_GE(target, 0);
    library->bankList()->showItem(target);
    ASSERT_TRUE(library->canPaste());
    const std::size_t before = received(vi::Kind::BulkDump);
    // The paste waits for the sender with the event loop running (without
    // user input): a timer looks at the overlay while the voice arrives.
    bool arrivedWhileUp = false;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the timer gets its
    // look inside doPaste. The flag latches because the overlay is gone again by the time doPaste
    // returns.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (received(vi::Kind::BulkDump) > before && library->overlay()->isVisible())
            arrivedWhileUp = true;
    });
    look.start(0);
    library->doPaste();
    look.stop();
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkDump) > before; })) << "the stored voice";
    EXPECT_TRUE(arrivedWhileUp) << "the voice reached the instrument while the overlay was up";
    EXPECT_EQ(LibraryVoice::displayName(name(9, 6)), LibraryVoice::displayName(name(0, 5)));
    EXPECT_FALSE(library->overlay()->isVisible()) << "the overlay goes when the paste is done";
}

// The instrument's slot receives the source voice whole: the name the
// editor lists for it, and the same blocks by a paste and by a drop, for
// preset, GM, user and drum sources.
TEST_F(LibraryTransferTest, OnlineACopiedVoiceArrivesWholeInTheInstrumentsSlot)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    LibraryVoice* library = openBankView();
    ASSERT_NE(library, nullptr);
    // Reads the instrument's own memory, not the editor's copy, so the result shows what really
    // arrived. It is empty when the bank has no bank select or the instrument holds no voice
    // there.
    const auto heldAt = [&](int bank, int number) {
        int msb = 0, lsb = 0;
        std::optional<vi::VoiceImage> image;
        if (memory->bankSelectFromBankIndex(static_cast<std::uint32_t>(bank), &msb, &lsb) == 0)
            instrument.withMemory([&](vi::Memory& m) {
                image = m.voice(static_cast<std::uint8_t>(msb), static_cast<std::uint8_t>(lsb),
                                static_cast<std::uint8_t>(number));
            });
        return image;
    };
    // Cuts the name at its first zero byte, then strips blanks at both ends, since the
    // instrument's name may be padded while the listed one is not.
    const auto trimmed = [](const std::string& text) {
        return QString::fromLatin1(text.c_str(), static_cast<qsizetype>(std::strlen(text.c_str()))).trimmed();
    };
    // Copies the source and pastes it on (or drops it onto) the target;
    // what the instrument then holds there.
    const auto copyOnto = [&](int source, int target, bool drop) -> std::optional<vi::VoiceImage> {
        // The part's voice chosen by the last paste may still be arriving:
        // a store waits only so long for a quiet moment to send in.
        bool quiet = false;
        // Beginning a bulk transfer and ending it at once tests whether the sender is free. The
        // instrument must be idle as well. Once both held, the flag stays set and the sender is
        // not tried again.
        EXPECT_TRUE(pumpUntil([&] {
            if (!quiet && memory->beginBulk()) {
                memory->endBulk();
                quiet = instrument.idle();
            }
            return quiet;
        })) << describe();
        library->bankList()->selectItems({source});
        library->doCopy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr)
            return std::nullopt;
        const std::size_t dumps = received(vi::Kind::BulkDump);
        if (drop) {
            int action = 0;
            // A refused drop or paste returns an empty value, which the caller's has_value check
            // reports under the name of the case.
            if (!library->canDropOnItem(target, data, &action))
                return std::nullopt;
            library->doItemDrop(target, data);
        } else {
            library->bankList()->showItem(target);
            if (!library->canPaste())
                return std::nullopt;
            library->doPaste();
        }
        // Latched: the instrument may start sending again right after.
        bool arrived = false;
        EXPECT_TRUE(pumpUntil([&] {
            arrived = arrived || (received(vi::Kind::BulkDump) > dumps && instrument.idle());
            return arrived;
        })) << describe();
        const LibraryVoice::VoiceRef ref = library->bankRows()[target];
        return heldAt(ref.bank, ref.number);
    };
    int drumBank = -1;
    for (int bank : {13, 14})
        if (drumBank < 0 && index(*library, bank, 0) >= 0)
            drumBank = bank;
    ASSERT_GE(drumBank, 0);
    // Each source gets two different target slots, so the drop can't overwrite what the paste
    // stored before both are compared. The targets follow the drop rules: normal voices go to
    // banks 9 to 11, drums to 15. The user source 9/2 is itself no target, so it stays intact
    // throughout.
    const struct {
        const char* name;
        int bank, number;
        int targetBank, pasted, dropped;
    } cases[] = {
        {"preset", 0, 5, 9, 6, 9},
        {"GM", 12, 3, 10, 7, 11},
        {"user", 9, 2, 11, 4, 12},
        {"drum", drumBank, 0, 15, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int source = index(*library, c.bank, c.number);
        ASSERT_GE(source, 0);
        const QString listed = LibraryVoice::displayName(name(c.bank, c.number));
        const std::optional<vi::VoiceImage> pasted = copyOnto(source, index(*library, c.targetBank, c.pasted), false);
        const std::optional<vi::VoiceImage> dropped = copyOnto(source, index(*library, c.targetBank, c.dropped), true);
        ASSERT_TRUE(pasted.has_value());
        ASSERT_TRUE(dropped.has_value());
        EXPECT_EQ(LibraryVoice::displayName(trimmed(pasted->name())), listed);
        EXPECT_EQ(LibraryVoice::displayName(trimmed(dropped->name())), listed);
        EXPECT_TRUE(*pasted == *dropped) << "one voice by both ways";
        // Two empty slots would be equal too, so the blocks are also compared with a blank voice
        // of the same type.
        EXPECT_NE(pasted->blocks, vi::VoiceImage::blank(pasted->type).blocks);
    }
}

} // namespace
