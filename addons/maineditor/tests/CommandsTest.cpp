// The main editor window's commands on factory-made memories: mute-all and
// solo as undo steps, element switches, the predicates, a part copied in
// one editor and pasted in another, damaged part payloads, the compares
// and the bulk-edit guard offline.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/PartPayload.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/IMemAPI.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <tuple>

using AddOnTesting::AddOnFixture;

namespace {

using Address = std::tuple<int, int, int>; // block, parameter, index

// Each test gets an add-on and a window that share the inherited memory and host. The helpers
// address a value by block, parameter and index, and take the memory as an argument where a test
// needs to look at a second editor.
class Commands : public AddOnFixture {
protected:
    void SetUp() override
    {
        // The inherited set-up goes first because the lines below use its memory and host. The
        // add-on must exist before makeWindow runs, which hands it to the window's constructor.
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        addOn->initialize(memory, &host);
        window = makeWindow(memory);
    }
    void TearDown() override
    {
        // The window goes before the add-on it was built with. The clipboard belongs to the whole
        // process, so it is emptied to keep a part copied in one test from being pasted in the
        // next.
        window.reset();
        addOn->Release();
        QApplication::clipboard()->clear();
        AddOnFixture::TearDown();
    }
    // The add-on and host are the fixture's own even when the window is attached to another
    // memory. An attach result other than 0 is recorded as a failure, but the window is still
    // returned.
    std::unique_ptr<MainEditorIEditorExtensions> makeWindow(N4VIMemAPI* on)
    {
        auto made = std::make_unique<MainEditorIEditorExtensions>(false, static_cast<mainEditorAddOn*>(addOn), &host,
                                                                  nullptr, nullptr, Qt::WindowFlags());
        EXPECT_EQ(made->attach(on), 0);
        return made;
    }
    // The index is the part number for values kept per part, such as blocks 21 and 37, and 0 for
    // values that exist once, such as the solo switch in block 20.
    static int get(N4VIMemAPI* on, int block, int param, int index)
    {
        return on->MAPI_getIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                    static_cast<std::int16_t>(index));
    }
    static void put(N4VIMemAPI* on, int block, int param, int index, int value)
    {
        on->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                             static_cast<std::int16_t>(index), value, on->MAPI_dirtyAllFlags(nullptr),
                             IMemAPI::ePostNotify);
    }
    // One switch per part, with 1 for muted.
    int mute(int part) const { return get(memory, 21, 1, part); }
    // The switch alone. The number of the soloed part is a separate value, block 20 parameter 1.
    int solo() const { return get(memory, 20, 2, 0); }
    // The addresses the last undo or redo touched, in record order.
    std::vector<Address> undoOnce()
    {
        // The spy has to be connected before the undo, since it records only what is emitted
        // afterwards. If the signal did not come, the empty result makes the caller's comparison
        // fail.
        QSignalSpy performed(memory->MAPI_qself(), SIGNAL(performedUndoRedo(bool, QList<IMemAPI::TSingleBaseAddress>)));
        EXPECT_EQ(memory->MAPI_undoRedo(true), 0);
        std::vector<Address> out;
        if (performed.isEmpty())
            return out;
        // Argument 0 of the signal is the flag and argument 1 the address list. The channel of an
        // address becomes the index of the tuple.
        for (const IMemAPI::TSingleBaseAddress& at : performed.last().at(1).value<QList<IMemAPI::TSingleBaseAddress>>())
            out.emplace_back(at.block, at.param, at.channel);
        return out;
    }
    void setVoiceMode(bool on)
    {
        // The stored value is the reverse of the argument: voice mode is 0 and multi mode is 1.
        // Pending events are handled before updateMode, so the window is brought up to date after
        // the write has been announced.
        put(memory, 202, 1, 0, on ? 0 : 1);
        QCoreApplication::processEvents();
        window->updateMode();
    }
    static QByteArray item(const QByteArray& bytes)
    {
        // An item is a length in four bytes, lowest byte first, followed by the bytes themselves.
        // For "1x" the length is 2, which gives 02 00 00 00 and then the two characters.
        QByteArray out(4, '\0');
        const auto length = static_cast<std::uint32_t>(bytes.size());
        for (int k = 0; k < 4; ++k)
            out[k] = static_cast<char>((length >> (8 * k)) & 0xFF);
        return out + bytes;
    }
    static void toClipboard(const QByteArray& payload)
    {
        // Not deleted here, because the clipboard takes ownership of the data in setMimeData.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(PartPayload::kMimeType), payload);
        QApplication::clipboard()->setMimeData(data);
    }

    IGenericEditorPluginInterface* addOn = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

TEST_F(Commands, MuteAllMutesUnmutesOrEndsSoloAsOneUndoStep)
{
    // What one step is expected to record: the 16 mute switches in part order, then the solo
    // switch, 17 addresses in all. The same list is expected whether the command changed the mutes
    // or only solo.
    std::vector<Address> snapshot;
    for (int part = 0; part < 16; ++part)
        snapshot.emplace_back(21, 1, part);
    snapshot.emplace_back(20, 2, 0);

    // None muted: all muted; the undo brings them back.
    for (int part = 0; part < 16; ++part)
        ASSERT_EQ(mute(part), 0);
    window->muteAll();
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(mute(part), 1) << part;
    EXPECT_EQ(undoOnce(), snapshot);
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(mute(part), 0) << part;

    // One muted: all unmuted.
    put(memory, 21, 1, 7, 1);
    // A single muted part is enough to turn the command round: part 7 is at 1 and the other 15 at
    // 0, and all 16 must end at 0.
    window->muteAll();
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(mute(part), 0) << part;

    // Solo on: only solo goes off; the undo step still holds everything.
    put(memory, 21, 1, 3, 1);
    put(memory, 20, 2, 0, 1);
    window->muteAll();
    EXPECT_EQ(solo(), 0);
    EXPECT_EQ(mute(3), 1);
    EXPECT_EQ(mute(4), 0);
    EXPECT_EQ(undoOnce(), snapshot);
    EXPECT_EQ(solo(), 1);
}

TEST_F(Commands, SoloChangeWritesThePartThenTheSwitchAsOneStep)
{
    // Both values start at 0, so the undo below can be seen to bring back the part number as well
    // as the switch.
    put(memory, 20, 1, 0, 0);
    put(memory, 20, 2, 0, 0);
    window->soloChange(3, true);
    EXPECT_EQ(get(memory, 20, 1, 0), 3);
    EXPECT_EQ(solo(), 1);
    // The order matters: with the part number written first, the switch comes on when the number
    // already names part 3.
    EXPECT_EQ(undoOnce(), (std::vector<Address>{{20, 1, 0}, {20, 2, 0}}));
    EXPECT_EQ(get(memory, 20, 1, 0), 0);
    EXPECT_EQ(solo(), 0);
    // Parts run from 0 to 15, so 16 is the first number past the end. The part number must keep
    // the 0 that the undo restored.
    window->soloChange(16, true); // no such part
    EXPECT_EQ(get(memory, 20, 1, 0), 0);
}

TEST_F(Commands, ElementSwitchesActOnlyOnANormalVoiceOfAPart)
{
    window->selectMultiPart(2, true, false);
    // The address is fixed to part 2, whatever is selected later, so the checks below also notice
    // a switch that was thrown while another strip was current.
    const auto element3 = [&] { return get(memory, 56, 1, 2); };
    // The starting value is read, not assumed. Two toggles lead back to it, which makes it the
    // reference for all the refused cases that follow.
    const int before = element3();
    window->element3OnOff();
    EXPECT_EQ(element3(), before == 0 ? 1 : 0) << "a part with a normal voice";
    window->element3OnOff();
    EXPECT_EQ(element3(), before);

    window->selectMultiCommon(false);
    window->element3OnOff();
    EXPECT_EQ(element3(), before) << "Multi Common";
    window->selectADpNETTab(false);
    window->element3OnOff();
    EXPECT_EQ(element3(), before) << "the input part";
    window->selectPartTab(false);
    window->selectMultiPart(2, true, false);

    put(memory, 201, 1, 0, 1); // something edited: Mixing Compare can start
    // The command is a toggle: this call starts the compare and the next one ends it. Both results
    // are asserted, because a compare left running would hide the reason for the refusal in the
    // drum voice case.
    window->doMultiCompare();
    ASSERT_TRUE(window->isMixingCompare());
    window->element3OnOff();
    EXPECT_EQ(element3(), before) << "during a compare";
    window->doMultiCompare();
    ASSERT_FALSE(window->isMixingCompare());

    IMemAPI::TCompleteAddress type;
    const QString name = QStringLiteral("FEkVoiceCommon/kType");
    ASSERT_EQ(memory->MAPI_parse(type, &name), 0);
    // The parsed name supplies the block and parameter; the index is given separately as 2, the
    // selected part.
    const IMemAPI::TSingleAddress at = type.variants.first();
    put(memory, at.block, at.param, 2, 1); // a drum voice
    QCoreApplication::processEvents();
    window->updateVoiceType();
    ASSERT_TRUE(window->isDrumVoice());
    window->element3OnOff();
    EXPECT_EQ(element3(), before) << "a drum voice";
}

TEST_F(Commands, PredicatesFollowOnlineStateModeAndCompare)
{
    // The host's Edit menu, each entry running an add-on's extension.
    QMenu edit;
    // The data of an entry pairs a fresh id with a number one above its position, so the entry at
    // 9 carries 10. The entries at 9, 10 and 11 lose their data further down.
    for (int k = 0; k < 15; ++k)
        edit.addAction(QStringLiteral("entry %1").arg(k))->setData(QVariantList{QUuid::createUuid(), k + 1});
    host.editMenu = &edit;
    window->selectMultiPart(1, true, false);
    put(memory, 201, 1, 0, 1);
    put(memory, 201, 4, 1, 1);
    struct Row {
        const char* what;
        bool online, voiceMode, mixingCompare;
        bool globalStore, multiStore, voiceStore, multiInit, voiceInit, editMode;
    };
    // The first three flags are the state to enter and the other six the expected answers. Offline
    // closes all three stores, voice mode closes the Multi store and initialise, and a Mixing
    // Compare closes the stores but leaves both initialise commands open.
    const Row rows[] = {
        {"offline", false, false, false, false, false, true, true, true, true},
        {"online", true, false, false, true, true, true, true, true, true},
        {"online, voice mode", true, true, false, true, false, true, false, true, true},
        {"online, Mixing Compare", true, false, true, false, false, false, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setVoiceMode(row.voiceMode);
        // 2 stands for online and 0 for offline.
        put(memory, 202, 3, 0, row.online ? 2 : 0);
        if (row.mixingCompare != window->isMixingCompare())
            window->doMultiCompare();
        ASSERT_EQ(window->isMixingCompare(), row.mixingCompare);
        EXPECT_EQ(window->canGlobalStore(), row.globalStore);
        EXPECT_EQ(window->canMultiStore(), row.multiStore);
        EXPECT_EQ(window->canVoiceStore(), row.voiceStore);
        EXPECT_EQ(window->canMultiInitialize(), row.multiInit);
        EXPECT_EQ(window->canVoiceInitialize(), row.voiceInit);
        EXPECT_EQ(window->canEditMode(), row.editMode);
        EXPECT_FALSE(window->canMixerMode()) << "on the mixer screen";
        if (window->isMixingCompare())
            window->doMultiCompare();
    }
    // Store entries that run nothing are never offered.
    put(memory, 202, 3, 0, 2);
    for (int k : {9, 10, 11})
        edit.actions().at(k)->setData(QVariant());
    EXPECT_FALSE(window->canGlobalStore());
    EXPECT_FALSE(window->canMultiStore());
    EXPECT_FALSE(window->canVoiceStore());
    host.editMenu = nullptr;
    EXPECT_FALSE(window->canVoiceStore()) << "no host menu";
    put(memory, 202, 3, 0, 0);
    // Undo while a compare runs is refused.
    window->muteAll();
    // The step just recorded by muteAll makes this true, so the refusal that follows comes from
    // the compare and not from an empty history.
    EXPECT_TRUE(window->canUndo());
    window->doMultiCompare();
    EXPECT_FALSE(window->canUndo());
    window->doMultiCompare();
}

TEST_F(Commands, APartTravelsThroughTheClipboardToAnotherEditor)
{
    CompIMPInitialise otherComponent;
    ASSERT_EQ(otherComponent.createMemAPI(), 0);
    auto* other = dynamic_cast<N4VIMemAPI*>(otherComponent.memAPI());
    ASSERT_NE(other, nullptr);
    // Declared after the component whose memory it is attached to, so it is destroyed before that
    // component.
    std::unique_ptr<MainEditorIEditorExtensions> target = makeWindow(other);

    // Part 2 of this editor differs from part 5 of the other.
    put(memory, 37, 23, 2, 1);
    put(memory, 37, 22, 2, 77);
    put(memory, 37, 3, 2, 2);
    QByteArray voice;
    ASSERT_EQ(memory->getPartVoiceData(&voice, 2), 0);
    QByteArray otherVoice;
    ASSERT_EQ(other->getPartVoiceData(&otherVoice, 5), 0);
    // Flipping the lowest bit guarantees that the two voices differ in byte 10; a value of 0x40
    // there would become 0x41. The last check of this test relies on that difference.
    voice[10] = static_cast<char>(otherVoice.at(10) ^ 1);
    ASSERT_EQ(memory->setPartVoiceData(voice, 2), 0);

    window->selectMultiPart(2, true, false);
    ASSERT_TRUE(window->canCopy());
    window->doCopy();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(PartPayload::kMimeType)));

    target->selectMultiPart(5, true, false);
    ASSERT_TRUE(target->canPaste());
    target->doPaste();
    EXPECT_EQ(get(other, 37, 23, 5), 1);
    EXPECT_EQ(get(other, 37, 22, 5), 77);
    EXPECT_EQ(get(other, 37, 3, 5), get(memory, 37, 3, 2));
    QByteArray a;
    QByteArray b;
    // Reads part 2 here and part 5 there through the given getter. Both arrays are cleared first
    // and must not be empty afterwards, since two reads that delivered nothing would otherwise
    // count as equal.
    const auto same = [&](std::int32_t (N4VIMemAPI::*read)(QByteArray*, int)) {
        a.clear();
        b.clear();
        (memory->*read)(&a, 2);
        (other->*read)(&b, 5);
        return !a.isEmpty() && a == b;
    };
    EXPECT_TRUE(same(&N4VIMemAPI::getMultiPartData));
    EXPECT_TRUE(same(&N4VIMemAPI::getArpeggioPartData));
    EXPECT_TRUE(same(&N4VIMemAPI::getArpeggioPartFlagData));
    EXPECT_TRUE(same(&N4VIMemAPI::getPartVoiceData));

    // A voice item of length 0 imports the rest; the part keeps the voice
    // its bank and program select, not the clipboard's.
    std::optional<PartPayload> payload =
        PartPayload::parse(QApplication::clipboard()->mimeData()->data(QString::fromLatin1(PartPayload::kMimeType)));
    ASSERT_TRUE(payload);
    payload->voice.clear();
    payload->portamentoTime = 12;
    // The first paste replaced this voice, so the original is put back before the second. Byte 10
    // then shows whether the voice of part 2 was brought in again, while the time of 12 in place
    // of 77 shows that the rest was.
    ASSERT_EQ(other->setPartVoiceData(otherVoice, 5), 0);
    toClipboard(payload->serialize());
    target->doPaste();
    EXPECT_EQ(get(other, 37, 22, 5), 12);
    QByteArray kept;
    other->getPartVoiceData(&kept, 5);
    ASSERT_EQ(kept.size(), voice.size());
    EXPECT_NE(kept.at(10), voice.at(10));
}

TEST_F(Commands, ADamagedPayloadChangesNothingAndSaysWhy)
{
    window->selectMultiPart(5, true, false);
    window->muteAll(); // an undo history to keep
    ASSERT_EQ(memory->MAPI_canUndoRedo(true), 0);
    window->doCopy();
    const QByteArray good = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(PartPayload::kMimeType));
    std::optional<PartPayload> parsed = PartPayload::parse(good);
    ASSERT_TRUE(parsed);
    // Changed after the copy, so the payload still carries the earlier time and a paste that got
    // through would overwrite the 33.
    put(memory, 37, 22, 5, 33);
    QByteArray before;
    memory->getMultiPartData(&before, 5);

    PartPayload letters = *parsed;
    QByteArray withLetters = letters.serialize();
    const QByteArray time = item(QByteArray::number(parsed->portamentoTime));
    // The search starts behind the first item, its four length bytes and the multi part section,
    // so equal bytes inside that section are not hit. The replacement brings its own length, which
    // leaves the letters as the only damage.
    withLetters.replace(withLetters.indexOf(time, 4 + parsed->multiPart.size()), time.size(), item("1x"));
    QByteArray negative = good;
    // The length is stored lowest byte first, so byte 3 holds the sign bit.
    negative[3] = static_cast<char>(0x80);
    QByteArray pastEnd = good;
    // The first item now claims one byte of its neighbour, and the lengths after it are read from
    // shifted positions.
    pastEnd[0] = static_cast<char>(pastEnd.at(0) + 1);
    PartPayload wrongSize = *parsed;
    // The lengths still add up after serialising; only the section is a byte shorter than the one
    // copied from the memory.
    wrongSize.arpeggio.chop(1);
    PartPayload outOfRange = *parsed;
    // One above the largest part mode the memory allows for part 5, so the payload is well formed
    // and just the value is wrong.
    outOfRange.partMode = memory->MAPI_getIndParamMax(37, 3, 5, nullptr) + 1;
    const struct {
        const char* what;
        QByteArray bytes;
    } rows[] = {
        {"short header", good.left(3)},
        {"negative length", negative},
        {"length past the end", pastEnd},
        {"trailing bytes", good + QByteArray(1, '\0')},
        {"letters in a decimal item", withLetters},
        {"a model section of another size", wrongSize.serialize()},
        {"a value out of range", outOfRange.serialize()},
        {"nothing at all", QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        toClipboard(row.bytes);
        window->doPaste();
        QByteArray after;
        memory->getMultiPartData(&after, 5);
        EXPECT_EQ(after, before);
        EXPECT_EQ(get(memory, 37, 22, 5), 33);
        EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0) << "the undo history stays";
        EXPECT_FALSE(window->infoMessage().isEmpty());
    }
}

TEST_F(Commands, OneCompareEndsTheOtherAndAHeldButtonOnlyResyncsTheMenu)
{
    QMenu edit;
    for (int k = 0; k < 15; ++k)
        edit.addAction(QStringLiteral("entry %1").arg(k));
    host.editMenu = &edit;
    window->selectMultiPart(4, true, false);
    put(memory, 201, 1, 0, 1);
    put(memory, 201, 4, 4, 1);

    window->doVoiceCompare();
    ASSERT_TRUE(window->isVoiceCompare());
    EXPECT_EQ(window->comparePart(), 4);
    // In this menu position 14 is the Voice Compare entry and position 13 the Mixing Compare
    // entry.
    EXPECT_TRUE(edit.actions().at(14)->isChecked());
    window->doMultiCompare();
    EXPECT_FALSE(window->isVoiceCompare()) << "Voice Compare ended first";
    EXPECT_TRUE(window->isMixingCompare());
    EXPECT_EQ(window->compareKind(), 0);
    EXPECT_FALSE(edit.actions().at(14)->isChecked());
    EXPECT_TRUE(edit.actions().at(13)->isChecked());

    // A drag in progress: the toggle changes nothing, the check mark follows
    // the window.
    window->show();
    // The mark is taken off by hand to make it disagree with the running compare. The refused
    // toggles must then put it back.
    edit.actions().at(13)->setChecked(false);
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    window->doMultiCompare();
    window->doVoiceCompare();
    EXPECT_TRUE(window->isMixingCompare());
    EXPECT_FALSE(window->isVoiceCompare());
    EXPECT_TRUE(edit.actions().at(13)->isChecked());
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    window->cancelCompare();
    EXPECT_FALSE(window->isMixingCompare());
}

TEST_F(Commands, AGuardClosedOfflineSendsNothingAndLeavesNoOverlay)
{
    {
        // The inner braces matter: the guard does its closing work in its destructor, so the
        // overlay can be checked as gone only after the block.
        CParamBulkGuard guard(window.get(), true);
        EXPECT_TRUE(window->isBulkOverlay());
        put(memory, 37, 22, 0, 10);
    }
    EXPECT_FALSE(window->isBulkOverlay());
    EXPECT_TRUE(memory->isBulkIdle());
    {
        CParamBulkGuard guard(window.get(), false);
        guard.cancelRequest();
    }
    EXPECT_FALSE(window->isBulkOverlay());
    EXPECT_TRUE(memory->isBulkIdle());
}

} // namespace
