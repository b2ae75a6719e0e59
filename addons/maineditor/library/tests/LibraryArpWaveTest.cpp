// The arpeggio and wave library windows as the main editor window opens
// them over a factory-made memory: current entries, "Off", commits, OK's
// undo history, Cancel's restore, a sub-function change, and the list
// refresh online.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/library/LibraryArpeggio.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/TParamInfo.h"

#include <QBuffer>
#include <QDataStream>
#include <QPointer>
#include <QTest>

namespace {

using PageTesting::PageHarness;

// Block whose parameter 4 the two Cancel tests read before opening and after closing. someUndoStep
// addresses the same parameter with plain numbers.
constexpr int EditFlag = 201;

class LibraryArpWaveTest : public PageHarness {
protected:
    // Runs the event loop until the QPointer clears, so it proves that the window object was
    // destroyed, not merely hidden. A test that closes a window has to hold it in a QPointer; a
    // raw pointer would be left dangling.
    template <class Window> bool gone(QPointer<Window>& library)
    {
        return QTest::qWaitFor([&] { return library.isNull(); }, 5000);
    }

    LibraryArpeggio* openArpeggio(int sf)
    {
        window->arpeggioLibrary(sf);
        settle();
        // The cast gives null when no library is open or when the open one is of another kind, so
        // callers assert on the result before they use it.
        return qobject_cast<LibraryArpeggio*>(window->openLibrary());
    }

    LibraryWave* openWave(int element)
    {
        window->waveLibrary(element);
        settle();
        return qobject_cast<LibraryWave*>(window->openLibrary());
    }

    // The part's arpeggio type of a sub-function.
    int arpType(int sf, int part = 0)
    {
        // The address of the type depends on the sub-function, so it is asked from the memory
        // instead of being computed here. setArpType looks it up the same way, which keeps the
        // reader and the writer on one parameter.
        std::int16_t block = 0, param = 0;
        memory->arpeggioTypeAddress(static_cast<std::uint32_t>(sf), &block, &param);
        return memory->MAPI_getIndParam(block, param, static_cast<std::int16_t>(part));
    }
    void setArpType(int sf, int type, int part = 0)
    {
        std::int16_t block = 0, param = 0;
        memory->arpeggioTypeAddress(static_cast<std::uint32_t>(sf), &block, &param);
        memory->MAPI_setIndParam(block, param, static_cast<std::int16_t>(part), type,
                                 memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }

    std::pair<int, int> wave(int element, int part = 0)
    {
        // The pair is bank, then number, each from its own block per element: element 1 reads
        // block 55 parameter 2 and block 128 parameter 1. The order matches LibraryWave::WaveRef,
        // so both can be compared field by field.
        return {memory->MAPI_getIndParam(static_cast<std::int16_t>(54 + element), 2, static_cast<std::int16_t>(part)),
                memory->MAPI_getIndParam(static_cast<std::int16_t>(127 + element), 1, static_cast<std::int16_t>(part))};
    }

    // One undo step of some other edit.
    void someUndoStep()
    {
        auto* buffer = new QBuffer;
        buffer->open(QIODevice::WriteOnly);
        {
            // The inner scope ends the stream before the buffer is closed and handed over.
            QDataStream stream(buffer);
            stream.setVersion(QDataStream::Qt_6_4);
            TParamInfo info;
            info.block = 201;
            info.parameter = 4;
            // The step carries the value that the parameter holds already; the tests need a step
            // to exist, not a visible edit.
            info.value = memory->MAPI_getIndParam(201, 4, 0);
            TParamInfoWriter(info, &stream);
        }
        buffer->close();
        // A failing ASSERT leaves this helper alone, not the test that called it.
        ASSERT_EQ(memory->MAPI_addUndoBuffer(buffer), 0);
    }

    void normaliseVoiceData(int part)
    {
        // Writes the part's own data back once. Cancel is later judged by comparing bytes, so
        // anything that setPartVoiceData itself alters on the way in has to be settled before the
        // snapshot is taken. Call it after seeding values and before reading the snapshot.
        QByteArray data;
        memory->getPartVoiceData(&data, part);
        memory->setPartVoiceData(data, part);
    }
};

// ---------------------------------------------------------------- arpeggio

TEST_F(LibraryArpWaveTest, AnArpeggioTypeOfZeroOpensWithOffLastByCategoryAndFirstByBank)
{
    ASSERT_TRUE(bringUpOffline());
    // Seeded before the window opens, because the test is about the entry the window picks on
    // opening.
    setArpType(2, 0);
    QPointer<LibraryArpeggio> library = openArpeggio(2);
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->frameFavorite->isVisible());
    EXPECT_EQ(library->sf(), 2);
    CLibraryList* list = library->categoryList();
    // Rows and list items run in parallel: row k holds the type number that item k stands for.
    // That is why the size of categoryRows gives the index of the last item.
    const int last = static_cast<int>(library->categoryRows().size()) - 1;
    ASSERT_GE(last, 0);
    EXPECT_EQ(library->categoryRows().last(), 0);
    EXPECT_EQ(list->currentItem(), last);
    EXPECT_EQ(list->item(last).name, QStringLiteral("Off"));
    EXPECT_EQ(list->folder(list->item(last).folder).name, QStringLiteral("---"));
    EXPECT_EQ(list->folder(list->folderCount() - 1).name, QStringLiteral("---"));

    library->doBank();
    CLibraryList* bank = library->bankList();
    // The same entry sits at the other end in this view: type 0 is row 0, item 0 and the first
    // child of folder 0.
    EXPECT_EQ(library->bankRows().first(), 0);
    EXPECT_EQ(bank->currentItem(), 0);
    EXPECT_EQ(bank->item(0).name, QStringLiteral("Off"));
    EXPECT_EQ(bank->item(0).texts, (QStringList{"-", "---", "---"}));
    EXPECT_EQ(bank->folder(0).children.first(), 0);
}

TEST_F(LibraryArpWaveTest, UserArpeggioTypesAreNumberedFromOneInTheirOwnFolder)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryArpeggio* library = openArpeggio(0);
    ASSERT_NE(library, nullptr);
    library->doBank();
    QString userBank, presetBank;
    ASSERT_EQ(memory->arpeggioBankName(1, &userBank), 0);
    ASSERT_EQ(memory->arpeggioBankName(0, &presetBank), 0);
    // indexOf gives -1 when the memory holds no user type, so the user half below is conditional.
    // Preset type 1 has to be there.
    const int user = static_cast<int>(library->bankRows().indexOf(LibraryArpeggio::FirstUserType));
    const int preset = static_cast<int>(library->bankRows().indexOf(1));
    ASSERT_GE(preset, 0);
    CLibraryList* list = library->bankList();
    EXPECT_EQ(list->folder(list->item(preset).folder).name, presetBank);
    EXPECT_EQ(list->item(preset).texts.first(), QStringLiteral("1"));
    if (user >= 0) {
        EXPECT_EQ(list->folder(list->item(user).folder).name, userBank);
        // The text is the number within the folder, not the type: FirstUserType shows "1" just as
        // preset type 1 does.
        EXPECT_EQ(list->item(user).texts.first(), QStringLiteral("1"));
    }
}

TEST_F(LibraryArpWaveTest, CommittedArpeggioTypesAreSelectedAndOkDropsTheHistoryOnlyAfterAChange)
{
    ASSERT_TRUE(bringUpOffline());
    // Type 1 is the starting point, so the later commits of 2 and 0 both differ from it. The extra
    // undo step gives the history something to lose.
    setArpType(0, 1);
    someUndoStep();
    QPointer<LibraryArpeggio> library = openArpeggio(0);
    ASSERT_NE(library, nullptr);
    library->closeOK->click();
    ASSERT_TRUE(gone(library));
    // An answer of 0 means that a step is available. The argument true asks about undo and false
    // about redo.
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0) << "OK without a commit leaves the history alone";

    library = openArpeggio(0);
    ASSERT_NE(library, nullptr);
    library->doBank();
    const int two = static_cast<int>(library->bankRows().indexOf(2));
    ASSERT_GE(two, 0);
    library->programChange(two);
    EXPECT_EQ(arpType(0), 2);
    // The last commit counts, not the first: the type goes 1, 2, 0, and 0 has to survive OK.
    library->programChange(0); // "Off"
    EXPECT_EQ(arpType(0), 0);
    EXPECT_TRUE(library->changed());
    library->closeOK->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(arpType(0), 0);
    // Both directions are empty now, so the unrelated step added at the start has gone as well.
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
    EXPECT_NE(memory->MAPI_canUndoRedo(false), 0);
}

TEST_F(LibraryArpWaveTest, ArpeggioCancelRestoresTheVoiceDataAndEditFlag)
{
    ASSERT_TRUE(bringUpOffline());
    setArpType(1, 3);
    // Has to follow setArpType and precede the snapshots; otherwise the byte comparison at the end
    // would start from different data.
    normaliseVoiceData(0);
    const int flag = memory->MAPI_getIndParam(EditFlag, 4, 0);
    QByteArray voice, arpeggio;
    memory->getPartVoiceData(&voice, 0);
    memory->getArpeggioData(&arpeggio);
    QPointer<LibraryArpeggio> library = openArpeggio(1);
    ASSERT_NE(library, nullptr);
    library->doBank();
    library->programChange(static_cast<int>(library->bankRows().indexOf(5)));
    // Guards the rest of the test. Were type 5 not in the rows, indexOf would give -1, and without
    // this check Cancel could pass with nothing to restore.
    ASSERT_EQ(arpType(1), 5);
    library->closeCancel->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(arpType(1), 3);
    EXPECT_EQ(memory->MAPI_getIndParam(EditFlag, 4, 0), flag);
    QByteArray now;
    memory->getPartVoiceData(&now, 0);
    // Comparing the whole voice, and then the arpeggio data, catches a side effect that the single
    // type check above would miss.
    EXPECT_EQ(now, voice);
    memory->getArpeggioData(&now);
    EXPECT_EQ(now, arpeggio);
}

TEST_F(LibraryArpWaveTest, ChangingTheCurrentSubFunctionClosesTheArpeggioWindowAsOk)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryArpeggio> library = openArpeggio(0);
    ASSERT_NE(library, nullptr);
    // The new index is derived from the old one (0 becomes 1, anything else becomes 0), so the
    // write is a real change whatever the memory starts with.
    const int index = value(QStringLiteral("00kArpeggioCommonParam8/kIndex"));
    ASSERT_TRUE(write(QStringLiteral("00kArpeggioCommonParam8/kIndex"), index == 0 ? 1 : 0));
    EXPECT_TRUE(gone(library));
}

TEST_F(LibraryArpWaveTest, APartSelectionClosesAnOpenArpeggioOrWaveWindow)
{
    ASSERT_TRUE(bringUpOffline());
    QPointer<LibraryArpeggio> arpeggio = openArpeggio(0);
    ASSERT_NE(arpeggio, nullptr);
    window->selectMultiPart(3);
    EXPECT_TRUE(gone(arpeggio));
    QPointer<LibraryWave> wave = openWave(0);
    ASSERT_NE(wave, nullptr);
    // A library opens only with a part selected, so an unforced voice-part
    // selection changes nothing; the forced one (the voice mixers') closes.
    window->selectVoicePart(false);
    // Lets pending events run first. Without it the window could still be waiting for its
    // deletion, and the check below would pass for the wrong reason.
    settle();
    EXPECT_FALSE(wave.isNull());
    window->selectVoicePart(true);
    EXPECT_TRUE(gone(wave));
}

// ---------------------------------------------------------------- wave

TEST_F(LibraryArpWaveTest, TheWaveWindowOpensOnTheElementsWaveform)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryWave* library = openWave(1);
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->frameFavorite->isVisible());
    CLibraryList* list = library->categoryList();
    const int current = list->currentItem();
    ASSERT_GE(current, 0);
    const auto [bank, number] = wave(1);
    // The current item is matched through the rows by bank and number, so the test needs no fixed
    // index or wave name.
    EXPECT_EQ(library->categoryRows()[current], LibraryWave::WaveRef(bank, number));
    EXPECT_TRUE(list->folder(list->item(current).folder).open);
}

TEST_F(LibraryArpWaveTest, PresetWavesComeBeforeUserWavesInACategoryFolder)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryWave* library = openWave(0);
    ASSERT_NE(library, nullptr);
    CLibraryList* list = library->categoryList();
    for (int f = 0; f < list->folderCount(); ++f) {
        // Starts afresh for each folder, since the order holds within a folder and not across the
        // list. Banks 0, 0, 1 pass; 0, 1, 0 fail at the third child, where a preset follows a user
        // wave.
        bool seenUser = false;
        for (int child : list->folder(f).children) {
            const bool user = library->categoryRows()[child].first == 1;
            EXPECT_FALSE(seenUser && !user) << "folder " << f;
            seenUser = seenUser || user;
        }
    }
}

TEST_F(LibraryArpWaveTest, BrowsingThreeWavesAndOkKeepsTheThirdAsOneUndoStep)
{
    ASSERT_TRUE(bringUpOffline());
    // Starts from an empty history, so that the one step found after OK can come from this window
    // alone.
    memory->MAPI_clearUndoRedo();
    const auto before = wave(0);
    QPointer<LibraryWave> library = openWave(0);
    ASSERT_NE(library, nullptr);
    library->doBank();
    const auto& rows = library->bankRows();
    // Four rows leave three to pick even when one of them is the element's present wave.
    ASSERT_GE(rows.size(), 4);
    QList<int> picks;
    for (int i = 0; i < rows.size() && picks.size() < 3; ++i) {
        // Skips the wave in use, so that each pick differs from the starting value.
        if (rows[i] != LibraryWave::WaveRef(before.first, before.second))
            picks.append(i);
    }
    for (int index : picks)
        library->programChange(index);
    // A copy, because rows refers into the window and the value is still needed after the window
    // has gone.
    const auto third = rows[picks.last()];
    EXPECT_EQ(wave(0), std::make_pair(third.first, third.second));
    library->closeOK->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(wave(0), std::make_pair(third.first, third.second));
    ASSERT_EQ(memory->MAPI_canUndoRedo(true), 0);
    // One undo goes straight back to the wave from before the window opened, past the two waves in
    // between. The check after it finds nothing left to undo, so the three commits were folded
    // into one step.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(wave(0), before);
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0) << "one step";
}

TEST_F(LibraryArpWaveTest, WaveCancelRestoresTheVoiceAndAddsNoStep)
{
    ASSERT_TRUE(bringUpOffline());
    memory->MAPI_clearUndoRedo();
    normaliseVoiceData(0);
    const auto before = wave(2);
    const int flag = memory->MAPI_getIndParam(EditFlag, 4, 0);
    QByteArray voice;
    memory->getPartVoiceData(&voice, 0);
    QPointer<LibraryWave> library = openWave(2);
    ASSERT_NE(library, nullptr);
    library->doBank();
    // The user waveform numbered 1 is bank 1, number 1.
    const int user = static_cast<int>(library->bankRows().indexOf(LibraryWave::WaveRef(1, 1)));
    // Fallback for a memory without that user wave: row 0, or row 1 when the element already plays
    // bank 0, number 1.
    const int other = before == std::make_pair(0, 1) ? 1 : 0;
    library->programChange(user >= 0 ? user : other);
    if (user >= 0)
        EXPECT_EQ(wave(2), std::make_pair(1, 1));
    // Makes sure there is something to cancel before Cancel is clicked.
    EXPECT_NE(wave(2), before);
    library->closeCancel->click();
    ASSERT_TRUE(gone(library));
    EXPECT_EQ(wave(2), before);
    EXPECT_EQ(memory->MAPI_getIndParam(EditFlag, 4, 0), flag);
    QByteArray now;
    memory->getPartVoiceData(&now, 0);
    EXPECT_EQ(now, voice);
    // The history was cleared at the start, so a nonzero answer means that neither the commit nor
    // Cancel left a step behind.
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
}

TEST_F(LibraryArpWaveTest, IndicesOutsideTheRowsChangeNothing)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryWave* wave = openWave(0);
    ASSERT_NE(wave, nullptr);
    // One below the range, the first index past its end, and one far beyond (1048576).
    for (int bad : {-1, static_cast<int>(wave->categoryRows().size()), 1 << 20})
        wave->programChange(bad);
    EXPECT_FALSE(wave->changed());
}

TEST_F(LibraryArpWaveTest, ARefreshThatCannotStartLeavesTheWindowAsItWas)
{
    ASSERT_TRUE(bringUpOffline());
    LibraryWave* library = openWave(0);
    ASSERT_NE(library, nullptr);
    const int rows = static_cast<int>(library->categoryRows().size());
    library->refreshList(); // offline: nothing can be requested
    EXPECT_EQ(library->buttonRefresh->isVisible(), library->isOnline());
    // Sends the end-of-bulk signal by hand, to show that a window with no refresh under way does
    // not rebuild or empty its rows on it. The settle below lets queued reactions run before the
    // rows are counted.
    if (auto* facade = qobject_cast<N4VQObject*>(memory->qObject()))
        emit facade->bulkEnd(true);
    settle();
    EXPECT_EQ(static_cast<int>(library->categoryRows().size()), rows);
}

// ---------------------------------------------------------------- online

TEST_F(LibraryArpWaveTest, OnlineCommitsReachTheInstrumentAndRefreshRequestsTheLists)
{
    ASSERT_TRUE(bringUpOnline());
    // A commit may reach the instrument as either kind of message, so the two counts are added.
    // Being a lambda, it is counted anew on every poll.
    const auto changes = [&] { return received(vi::Kind::ParameterChange) + received(vi::Kind::ChangeRequest); };
    QPointer<LibraryArpeggio> arpeggio = openArpeggio(0);
    ASSERT_NE(arpeggio, nullptr);
    EXPECT_TRUE(arpeggio->buttonRefresh->isVisible());
    arpeggio->doBank();
    // Taken before the commit; read afterwards, it might already include the message that the test
    // waits for.
    std::size_t before = changes();
    arpeggio->programChange(static_cast<int>(arpeggio->bankRows().indexOf(4)));
    EXPECT_TRUE(pumpUntil([&] { return changes() > before; })) << "the arpeggio type";

    std::size_t requests = received(vi::Kind::BulkRequest);
    arpeggio->refreshList();
    // Checked without pumping events, so refreshList itself must hide the button. It comes back
    // only while events are pumped below, after the request has gone out.
    EXPECT_FALSE(arpeggio->buttonRefresh->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkRequest) > requests; })) << "kind 12";
    EXPECT_TRUE(pumpUntil([&] { return arpeggio->buttonRefresh->isVisible(); })) << "bulkEnd came";
    // More than one row means that the list holds more than "Off" after the refresh.
    EXPECT_GT(arpeggio->bankRows().size(), 1);
    arpeggio->closeOK->click();
    ASSERT_TRUE(gone(arpeggio));

    QPointer<LibraryWave> wave = openWave(0);
    ASSERT_NE(wave, nullptr);
    wave->doBank();
    before = changes();
    wave->programChange(2);
    EXPECT_TRUE(pumpUntil([&] { return changes() > before; })) << "the waveform";
    // Both counters are read again here, since the arpeggio half has already raised them.
    requests = received(vi::Kind::BulkRequest);
    wave->refreshList();
    EXPECT_FALSE(wave->buttonRefresh->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return received(vi::Kind::BulkRequest) > requests; })) << "kind 11";
    EXPECT_TRUE(pumpUntil([&] { return wave->buttonRefresh->isVisible(); })) << "bulkEnd came";
    EXPECT_GT(wave->bankRows().size(), 1);
}

} // namespace
