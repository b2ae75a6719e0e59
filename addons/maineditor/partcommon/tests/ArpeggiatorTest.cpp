// The Arpeggiator page: its form as a table, the type row's texts, the
// sub-function tabs re-addressing the controls, the external tempo, the
// sub-function clipboard with its undo step and its flash, the library
// click and the editor's context menu on the tabs.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/partcommon/ArpSfPayload.h"
#include "addons/maineditor/partcommon/PartCommonArpeggiator.h"
#include "tests/support/ContextMenuProbe.h"
#include "tests/support/FormTable.h"
#include "widgets/CExpress.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CTwinSlider.h"
#include "widgets/CVPopup.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <map>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;
using Arpeggiator = PageHarness;

// These two addresses are read and written without a part, as in value(kIndex), while the FEk
// addresses below take the part as last argument, as in value(typeOf(5), 3). kIndex counts
// sub-functions from 0.
const QString kIndex = QStringLiteral("00kArpeggioCommonParam8/kIndex");
const QString kMode = QStringLiteral("00kEditorState/kMode");

// The number appended here counts from 1, but kIndex and currentSf() count from 0. So currentSf()
// == 3 belongs to velocityOf(4), and mixing the two up checks the neighbouring sub-function.
QString sfAddress(const char* stem, int sf)
{
    return QString::fromLatin1(stem) + QString::number(sf);
}
QString typeOf(int sf)
{
    return sfAddress("FEkArpeggioPartParam16/kAssignTypeSf", sf);
}
QString velocityOf(int sf)
{
    return sfAddress("FEkArpeggioPartParam8/kAssignVelocityRateOffsetSf", sf);
}
QString gateOf(int sf)
{
    return sfAddress("FEkArpeggioPartParam8/kAssignGateTimeRateOffsetSf", sf);
}

// The bytes go in unchecked, so a test can offer payloads of a wrong length. The clipboard takes
// ownership of the QMimeData, which is why it is not deleted here.
void putOnClipboard(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ArpSfPayload::kMimeType), bytes);
    QApplication::clipboard()->setMimeData(data);
}

// A memory whose arpeggio names the test chooses.
class NamedArpeggios final : public N4VIMemAPI {
public:
    // Construction has two steps because virtual calls made from a base constructor would not
    // reach the overrides below; finishConstruction receives the complete object. The caller gives
    // the memory back with Release().
    static NamedArpeggios* make()
    {
        auto* memory = new NamedArpeggios;
        finishConstruction(memory);
        return memory;
    }
    // Goes straight to ModelServiceIMemAPI and so leaves out whatever N4VIMemAPI would do in its
    // own initialize.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    std::int32_t arpeggioBankName(std::uint32_t bank, QString* name) override
    {
        *name = bank == 1 ? QStringLiteral("User") : QStringLiteral("Preset");
        return 0;
    }
    // An unknown number fails with -1 and leaves *name untouched, while a known number with an
    // empty text succeeds with an empty name. The type row treats these two cases differently, so
    // they must stay apart.
    std::int32_t arpeggioName(int number, QString* name) override
    {
        if (!contents.contains(number))
            return -1;
        *name = contents.value(number);
        return 0;
    }
    std::int32_t arpeggioCategoryName(std::uint32_t category, QString* name) override
    {
        *name = QStringLiteral("Cat%1").arg(category);
        return 0;
    }
    std::int32_t arpeggioSubCategoryName(std::uint32_t category, std::uint32_t sub, QString* name) override
    {
        *name = QStringLiteral("Sub%1.%2").arg(category).arg(sub);
        return 0;
    }
    // Keyed by the whole type number, user bank included. A value may carry a number and a colon
    // before the name, as in "193:UpOct", from which the category texts are derived.
    QHash<int, QString> contents;
};

// Works on a page that is built but neither bound to a part nor shown, so the values checked are
// those the form and the constructor leave behind.
TEST_F(Arpeggiator, TheFormIsTheTableOfSixtyFiveMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartCommonArpeggiator(window.get());
    page = p;
    QStringList names;
    std::map<QString, int> classes;
    // Only direct children of the page and of its two background containers count; widgets nested
    // deeper, such as the inner parts of a composite control, are left out of the table. The names
    // are compared in table order, so moving a widget within the form also breaks the test.
    for (const FormTableRow& row : TirnTesting::formTable(*p))
        if (row.parent == QLatin1String("PartCommonArpeggiator") ||
            row.parent == QLatin1String("selectArpBackground") || row.parent == QLatin1String("sfBackground")) {
            names << row.name;
            ++classes[row.className];
        }
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral(
                  "selectArpBackground btnArp1 btnArp2 btnArp3 btnArp4 btnArp5 btnArp6 listChangeTiming listHold "
                  "textTempo onoffArpSw onoffArpToVoiceSw velocityLimit noteLimit textVeloLimitLow textVeloLimitHigh "
                  "textNoteLimitLow textNoteLimitHigh dialTempo dialOutputOctaveShift textOutputOctaveShift "
                  "onoffArpCommonSw listSyncQuantizeValue dialStrength textStrength dialOctaveRange textOctaveRange "
                  "dialUnitMultiply textUnitMultiply dialVelocity textVelocity dialGateOffset textGateOffset dialSwing "
                  "textSwing dialAccentVeloThreshold textAccenVeloThreshold onoffKeyOnControl dialVeloOffset "
                  "textVeloOffset listVelocityMode sfBackground textVeloRate textGateTime dialVeloRate dialGateTime "
                  "openArpLibrary labelCategory labelBank labelSubCategory labelNumber labelName labelArpLibrary "
                  "onoffRandomSfx listTriggerMode onoffLoop onoffStartQuantize onoffArpPlayOnly onoffArpFixedSDBD "
                  "onoffMidiOut listKeyMode lstMidiOutCh listValue labelVoiceName labelTempoExternal"));
    EXPECT_EQ(names.size(), 65);
    // The class counts add up to 6 + 8 + 16 + 10 + 2 + 12 + 6 + 3 = 63; the two background
    // containers make the 65. A new control needs its class count, the total and the name list
    // changed together.
    EXPECT_EQ(classes[QStringLiteral("CRadioButton")], 6);
    EXPECT_EQ(classes[QStringLiteral("CVPopup")], 8);
    EXPECT_EQ(classes[QStringLiteral("CTextSlider")], 16);
    EXPECT_EQ(classes[QStringLiteral("COnOffButton")], 10);
    EXPECT_EQ(classes[QStringLiteral("CTwinSlider")], 2);
    EXPECT_EQ(classes[QStringLiteral("CPopupDial")], 12);
    EXPECT_EQ(classes[QStringLiteral("CExpress")], 6);
    EXPECT_EQ(classes[QStringLiteral("CLabelDisplay")], 3);

    const auto row = [&](const char* name) { return TirnTesting::formTableRow(*p, QString::fromLatin1(name)); };
    EXPECT_EQ(row("btnArp3"), (FormTableRow{QStringLiteral("btnArp3"), QStringLiteral("CRadioButton"),
                                            QStringLiteral("selectArpBackground"), kIndex, QRect(120, 0, 58, 15)}));
    // The on value is the zero-based sub-function index that a press writes to kIndex, hence 2 for
    // the third tab.
    EXPECT_EQ(p->btnArp3->onValue(), 2);
    EXPECT_EQ(row("selectArpBackground").geometry, QRect(157, 219, 352, 15));
    EXPECT_EQ(row("sfBackground").geometry, QRect(10, 248, 497, 82));
    EXPECT_EQ(row("labelName"), (FormTableRow{QStringLiteral("labelName"), QStringLiteral("CExpress"),
                                              QStringLiteral("sfBackground"), QString(), QRect(313, 7, 101, 10)}));
    EXPECT_EQ(row("labelArpLibrary").geometry, QRect(0, 6, 417, 11));
    // The tempo field and the "Ext." label share one rectangle on purpose: they stand in for each
    // other, so moving one means moving both.
    EXPECT_EQ(row("textTempo").geometry, QRect(39, 108, 29, 10));
    EXPECT_EQ(row("labelTempoExternal").geometry, QRect(39, 108, 29, 10));
    EXPECT_EQ(p->listKeyMode->popupGeometry(), QRect(-2, -78, 99, 173));
    EXPECT_EQ(p->listKeyMode->undoNamedAddressList(), QStringLiteral("FEkArpeggioPartParam8/kKeyMode"));
    EXPECT_TRUE(p->lstMidiOutCh->undoNamedAddressList().isEmpty());
    EXPECT_EQ(p->listTriggerMode->popupGeometry(), QRect(-2, -30, 77, 77));
    EXPECT_EQ(p->textNoteLimitLow->editStrRule(), QStringLiteral("[A-G# \\-0-8]*"));
    EXPECT_EQ(p->textNoteLimitLow->evaluateRemove(), QStringLiteral("[ ]"));
    EXPECT_EQ(p->velocityLimit->namedAddress(), QStringLiteral("FEkArpeggioPartParam8/kVelocityLimitLow"));
    EXPECT_EQ(p->velocityLimit->highAddress(), QStringLiteral("FEkArpeggioPartParam8/kVelocityLimitHigh"));
    EXPECT_EQ(p->textVeloRate->size(), QSize(31, 10));
    // Before a sub-function is selected the form's own addresses apply, and they name the first
    // one.
    EXPECT_EQ(p->dialVeloRate->namedAddress(), velocityOf(1));
    // "Ext." is the form's one text.
    EXPECT_EQ(p->labelTempoExternal->text(), QStringLiteral("Ext."));
    // isVisibleTo asks whether the label would show if the page did. The page is not shown here,
    // so isVisible would be false for every child and prove nothing.
    EXPECT_FALSE(p->labelTempoExternal->isVisibleTo(p));
    EXPECT_TRUE(p->openArpLibrary->isHidden());
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/partcommon/PartCommonArpeggiator.ui"))
                    .isEmpty());
    EXPECT_FALSE(p->keep());
    EXPECT_EQ(p->copyExcludeList(), QList<QString>{QStringLiteral("FEkVoiceCommon/kName")});
    EXPECT_EQ(p->pasteExcludeList(), QList<QString>{QStringLiteral("FEkMultiPartParam8/kArpTypeToVoiceSwitch")});
}

// typeTexts is called directly with a memory, so no page or window is needed to check how a type
// number becomes the five texts.
TEST_F(Arpeggiator, TheTypeRowSpellsOutTheType)
{
    NamedArpeggios* memory = NamedArpeggios::make();
    // Entry 6 is present but empty and 7 is missing, which separates "named with nothing", shown
    // as dashes, from "the memory answers with an error", shown as blanks.
    memory->contents = {{193, QStringLiteral("193:UpOct")},
                        {5, QStringLiteral("Plain Name")},
                        {6, QString()},
                        {8193, QStringLiteral("0:Mine")}};
    // The user bank starts at 8192 and its numbers are shown from 1, so 8192 reads "1" and 8193
    // reads "2"; preset numbers are shown as they are. The category comes from the prefix of the
    // name, not from the type: 193 = 12 * 16 + 1 gives Cat12 and Sub12.1, while 8193 with the
    // prefix 0 gives Cat0 and Sub0.0. A name without a prefix gets dashes.
    const struct {
        int type;
        PartCommonArpeggiator::TypeTexts texts;
    } cases[] = {
        {0, {"Preset", "---", "---", "-", "Off"}},
        {193, {"Preset", "Cat12", "Sub12.1", "193", "UpOct"}},
        {5, {"Preset", "---", "---", "5", "Plain Name"}},
        {6, {"Preset", "---", "---", "6", "---"}},
        {7, {"Preset", "", "", "7", ""}}, // the memory names nothing
        {8191, {"Preset", "", "", "8191", ""}},
        {8192, {"User", "", "", "1", ""}},
        {8193, {"User", "Cat0", "Sub0.0", "2", "Mine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PartCommonArpeggiator::typeTexts(memory, c.type), c.texts);
    }
    memory->Release();
    // Without a memory the bank says so.
    EXPECT_EQ(PartCommonArpeggiator::typeTexts(nullptr, 3).bank, QStringLiteral("---"));
}

TEST_F(Arpeggiator, OpeningWritesNothingAndTabsReAddressTheSubFunction)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The instrument's own mixing mode: another one makes it answer with
    // its own, and each switch resynchronises.
    ASSERT_TRUE(write(kMode, 3));
    ASSERT_TRUE(ensureOnline()) << describe();
    // The instrument holds SF 4; the page opens once it has arrived.
    const std::size_t before = received(vi::Kind::ParameterChange);
    ASSERT_TRUE(write(kIndex, 3));
    // The change has to reach the instrument before the page opens; otherwise it would arrive
    // later and be counted as something the page sent.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > before; })) << describe();
    // Baseline for the check that opening sends nothing. It is read after the write above has
    // arrived and before the page exists.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    memory->MAPI_clearUndoRedo();
    auto* p = show(new PartCommonArpeggiator(window.get()), 4);
    settle();
    EXPECT_EQ(p->currentSf(), 3);
    EXPECT_EQ(value(kIndex), 3);
    EXPECT_TRUE(p->btnArp4->isChecked());
    EXPECT_EQ(p->dialVeloRate->namedAddress(), velocityOf(4));
    EXPECT_EQ(p->textGateTime->namedAddress(), gateOf(4));
    EXPECT_EQ(window->copyArea(), int(MainEditorIEditorExtensions::PageArea));
    // MAPI_canUndoRedo answers 0 when there is a step to undo, so a nonzero result means that
    // opening the page recorded none.
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
    // A second settling gives a message still under way the time to arrive, since a count taken
    // too early would pass without proving anything.
    settle();
    EXPECT_EQ(received(vi::Kind::ParameterChange), changes) << describe();
    // The fourth row of the tab picture.
    const QPixmap tabs(QStringLiteral(":/img/editor/hurv_bak_arp_tab.png"));
    // Each row of the picture is 15 high and belongs to one selected tab, so index 3 starts at 3 *
    // 15 = 45.
    EXPECT_EQ(p->selectArpBackground->backgroundPixmap().toImage(), tabs.copy(0, 45, 352, 15).toImage());
    // The info text names the part and the sub-function.
    EXPECT_TRUE(window->infoText(p->labelArpLibrary).startsWith(QStringLiteral("Part5 - ARP4\n")));

    // A press on the third tab writes 2 at once.
    QTest::mousePress(p->btnArp3, Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(value(kIndex), 2);
    QTest::mouseRelease(p->btnArp3, Qt::LeftButton, {}, QPoint(20, 7));
    // The memory holds the new index at once, but the page follows through the event loop, so its
    // state has to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return p->currentSf() == 2; }));
    EXPECT_EQ(p->dialGateTime->namedAddress(), gateOf(3));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();

    // The instrument selecting SF 4 moves the page.
    vi::Address address{};
    // The loop runs to the end without a break and so keeps the address of the last parameter
    // change received, the one the tab press caused. The instrument then edits that same address,
    // which saves spelling it out here.
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
            address = entry.parsed.address;
    // The data byte is the zero-based index again: 3 selects SF 4.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{3}));
    ASSERT_TRUE(pumpUntil([&] { return p->currentSf() == 3; })) << describe();
    EXPECT_EQ(p->dialVeloRate->namedAddress(), velocityOf(4));
    EXPECT_TRUE(p->btnArp4->isChecked());
    // The dial now shows SF 4's value of this part.
    ASSERT_TRUE(pumpUntil([&] { return p->dialVeloRate->value() == value(velocityOf(4), 4); }));
}

// The page is checked with the memory in voice mode, where the info text drops the part and the
// controls that only concern a part in a mixing are hidden.
TEST_F(Arpeggiator, VoiceModeInfoTextAndTheLibraryClick)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 0));
    // The mode is waited for before the page is built, so that the page finds voice mode in place
    // when it is bound.
    ASSERT_TRUE(pumpUntil([&] { return memory->isVoiceMode(); }));
    ASSERT_TRUE(write(kIndex, 2));
    auto* p = show(new PartCommonArpeggiator(window.get()), 0);
    settle();
    EXPECT_TRUE(window->infoText(p->labelArpLibrary).startsWith(QStringLiteral("ARP3\n")));
    EXPECT_FALSE(p->onoffArpToVoiceSw->isVisibleTo(p));
    EXPECT_FALSE(p->labelVoiceName->isVisibleTo(p));
    EXPECT_FALSE(p->onoffArpFixedSDBD->isVisibleTo(p));
    // Here true stands for a drum voice, as in the drum screens of these pages. It is a different
    // thing from the memory's isVoiceMode(), which already holds at this point.
    p->setVoiceMode(true);
    EXPECT_TRUE(p->onoffArpFixedSDBD->isVisibleTo(p));

    // The type row opens the arpeggio library for the current sub-function.
    QTest::mouseClick(p->labelArpLibrary, Qt::LeftButton, {}, QPoint(100, 5));
    settle();
    EXPECT_TRUE(window->isLibraryShown());
    EXPECT_NE(window->openLibrary(), nullptr);
}

TEST_F(Arpeggiator, CopyAndPasteOneSubFunctionWithOneUndoStep)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The instrument's own mixing mode: another one makes it answer with
    // its own, and each switch resynchronises.
    ASSERT_TRUE(write(kMode, 3));
    ASSERT_TRUE(write(kIndex, 1));
    ASSERT_TRUE(write(typeOf(2), 8193, 0));
    ASSERT_TRUE(write(velocityOf(2), 60, 0));
    ASSERT_TRUE(write(gateOf(2), 70, 0));
    auto* p = show(new PartCommonArpeggiator(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_EQ(p->currentSf(), 1);
    // The dials follow the memory through the event loop; waiting for 60 and 70 makes sure the
    // page is bound to SF 2 of part 0 before it is copied.
    ASSERT_TRUE(pumpUntil([&] { return p->dialVeloRate->value() == 60 && p->dialGateTime->value() == 70; }));
    // The window's Edit > Copy reaches the page it shows.
    window->edit(p);
    ASSERT_TRUE(window->canCopy());
    window->doCopy();
    const QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(ArpSfPayload::kMimeType));
    // The payload is three 32-bit values, lowest byte first: type 8193 = 0x2001 gives 01 20 00 00,
    // velocity 60 gives 3c 00 00 00 and gate time 70 gives 46 00 00 00.
    EXPECT_EQ(bytes.toHex(' '), QByteArray("01 20 00 00 3c 00 00 00 46 00 00 00"));
    ASSERT_NE(p->flashLabel(), nullptr);
    EXPECT_FALSE(p->flashLabel()->isHidden());
    // The flash lies over the copied tab. The tab row begins at (157, 219) and the tabs are 58
    // apart, so index 1 puts it at x = 215.
    EXPECT_EQ(p->flashLabel()->geometry(), QRect(157 + 58 * 1, 219, 62, 15));
    EXPECT_TRUE(p->flashRunning());
    ASSERT_TRUE(pumpUntil([&] { return p->flashLabel()->isHidden(); }, std::chrono::milliseconds(5000)));

    // Another part, SF 5.
    const int oldType = value(typeOf(5), 3);
    const int oldVelocity = value(velocityOf(5), 3);
    const int oldGate = value(gateOf(5), 3);
    // If the target already held the copied values, the paste would change nothing and the checks
    // after it would be empty. One differing value is enough.
    ASSERT_TRUE(oldType != 8193 || oldVelocity != 60 || oldGate != 70);
    p = show(new PartCommonArpeggiator(window.get()), 3);
    window->edit(p);
    QTest::mouseClick(p->btnArp5, Qt::LeftButton, {}, QPoint(20, 7));
    ASSERT_TRUE(pumpUntil([&] { return p->currentSf() == 4; }));
    EXPECT_TRUE(window->canPaste());
    // Taken after the tab click has reached the page and before the paste, as the baseline for the
    // three changes expected below.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    memory->MAPI_clearUndoRedo();
    window->doPaste();
    // Read without waiting: paste has written the memory by the time it returns, whereas the
    // instrument and the labels follow later and are waited for.
    EXPECT_EQ(value(typeOf(5), 3), 8193);
    EXPECT_EQ(value(velocityOf(5), 3), 60);
    EXPECT_EQ(value(gateOf(5), 3), 70);
    EXPECT_EQ(p->flashLabel()->geometry(), QRect(157 + 58 * 4, 219, 62, 15));
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0);
    // Type, velocity and gate time each go out as a change of their own, even though they form a
    // single undo step.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) >= changes + 3; })) << describe();
    ASSERT_TRUE(pumpUntil([&] { return p->labelNumber->text() == QStringLiteral("2"); }));
    EXPECT_EQ(p->labelBank->text(), QStringLiteral("User"));

    // One undo brings all three back.
    window->doUndo();
    settle();
    EXPECT_EQ(value(typeOf(5), 3), oldType);
    EXPECT_EQ(value(velocityOf(5), 3), oldVelocity);
    EXPECT_EQ(value(gateOf(5), 3), oldGate);
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0); // it was one step
}

// Covers both ways a payload can be wrong: a length other than 12 bytes is refused as a whole,
// while a complete payload with wild numbers is accepted and each value is brought into its range.
TEST_F(Arpeggiator, OnlyAWholePayloadIsPastedAndValuesAreHeldInRange)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    ASSERT_TRUE(write(kIndex, 0));
    auto* p = show(new PartCommonArpeggiator(window.get()), 1);
    settle();
    const int type = value(typeOf(1), 1);
    const int velocity = value(velocityOf(1), 1);
    memory->MAPI_clearUndoRedo();
    // 11 and 13 are the direct neighbours of the valid size 12, so neither a minimum length nor a
    // maximum length alone would pass.
    for (int size : {0, 5, 11, 13, 100}) {
        SCOPED_TRACE(size);
        putOnClipboard(QByteArray(size, '\x7f'));
        EXPECT_FALSE(p->canPaste());
        EXPECT_FALSE(window->canPaste());
        window->doPaste();
        // paste() is also called directly, past the window's own canPaste check, because the page
        // has to refuse such a payload by itself. A refusal writes nothing and records no undo
        // step.
        p->paste();
        EXPECT_EQ(value(typeOf(1), 1), type);
        EXPECT_EQ(value(velocityOf(1), 1), velocity);
        EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
    }
    // The flash confirms a paste, so a refused one must not start it. The check has to stand
    // before the valid paste below.
    ASSERT_FALSE(p->flashRunning());

    // Out of range values are held to each parameter's range.
    ArpSfPayload wild;
    wild.type = 1 << 30;
    wild.velocityRateOffset = -100000;
    wild.gateTimeRateOffset = 100000;
    putOnClipboard(wild.serialize());
    ASSERT_TRUE(p->canPaste());
    p->paste();
    IMemAPI::TCompleteAddress parsed;
    const QString typeAddress = typeOf(1);
    // The type is shown in labels and has no dial to ask for its range, so the address is parsed
    // and the memory gives the maximum. The other two limits are read from their dials.
    ASSERT_EQ(memory->MAPI_parse(parsed, &typeAddress), 0);
    const IMemAPI::TSingleAddress at = parsed.variants.first();
    EXPECT_EQ(value(typeOf(1), 1), memory->MAPI_getIndParamMax(at.block, at.param, 1, nullptr));
    EXPECT_EQ(value(velocityOf(1), 1), p->dialVeloRate->minimum());
    EXPECT_EQ(value(gateOf(1), 1), p->dialGateTime->maximum());
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0);
}

// Two things decide whether the tempo is external: the MIDI sync setting and the tempo source the
// instrument reports.
TEST_F(Arpeggiator, AnExternalClockShowsExtInsteadOfTheTempo)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The instrument's own mixing mode: another one makes it answer with
    // its own, and each switch resynchronises.
    ASSERT_TRUE(write(kMode, 3));
    auto* p = show(new PartCommonArpeggiator(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    const QString sync = QStringLiteral("00kSystemSeqParam8/kMidiSync");
    // With sync 2 the reported source decides: source 1 shows "Ext." and source 0 brings the tempo
    // back. With sync 1, tried at the end while the source is still 0, the tempo is external
    // regardless.
    ASSERT_TRUE(write(sync, 2));
    instrument.setTempoSource(1);
    ASSERT_TRUE(pumpUntil([&] { return p->externalTempo(); })) << describe();
    EXPECT_TRUE(p->labelTempoExternal->isVisibleTo(p));
    EXPECT_FALSE(p->dialTempo->isVisibleTo(p));
    EXPECT_FALSE(p->textTempo->isVisibleTo(p));
    instrument.setTempoSource(0);
    ASSERT_TRUE(pumpUntil([&] { return !p->externalTempo(); })) << describe();
    EXPECT_TRUE(p->dialTempo->isVisibleTo(p));
    EXPECT_FALSE(p->labelTempoExternal->isVisibleTo(p));
    // MIDI sync external follows the clock whatever the source says.
    ASSERT_TRUE(write(sync, 1));
    ASSERT_TRUE(pumpUntil([&] { return p->externalTempo(); })) << describe();
}

TEST_F(Arpeggiator, ARightClickOnATabSelectsItAndOffersTheEditorsCopyAndPaste)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    ASSERT_TRUE(write(kIndex, 0));
    // Only SF 6 is given this type, while SF 1 is the one selected. Finding 8193 in the copied
    // payload therefore shows that the copy came from the clicked tab.
    ASSERT_TRUE(write(typeOf(6), 8193, 0));
    auto* p = show(new PartCommonArpeggiator(window.get()), 0);
    // The window's shown page, on the open edit screen, as a tree selection
    // leaves it: the menu's rows answer for the page under the pointer.
    window->screenShift(true, MainEditorIEditorExtensions::PageArea);
    window->edit(p);
    settle();
    ASSERT_TRUE(p->isVisible());
    ASSERT_NE(dynamic_cast<CEditCopyableEventFilter*>(p->sfButtonFilter()), nullptr);
    // An empty clipboard is what makes the first menu show Paste as off.
    QApplication::clipboard()->clear();
    // The copy area is set to the mixer on purpose, so that finding it on the page afterwards
    // proves the right click moved it.
    window->setCopyArea(MainEditorIEditorExtensions::MixerArea);

    // The tab is selected before the menu opens; the menu's Copy reaches
    // the page.
    int sfAtMenu = -1;
    const TirnTesting::ContextMenuSeen first = TirnTesting::rightClickMenu(p->btnArp6, QPoint(20, 7), [&](QMenu* menu) {
        // Read while the menu is open, because a value read after it closes could not tell whether
        // the tab was selected before or after. The initial -1 remains if the callback never runs.
        sfAtMenu = value(kIndex);
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("&Copy"))
                action->trigger();
    });
    ASSERT_TRUE(first.shown);
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(sfAtMenu, 5);
    EXPECT_TRUE(first.rows.contains(QStringLiteral("&Copy")));
    // The rows are compared as whole texts and a disabled one ends in "(off)", so "&Copy" above
    // also means that the row is enabled.
    EXPECT_TRUE(first.rows.contains(QStringLiteral("&Paste (off)")));
    EXPECT_TRUE(first.rows.filter(QStringLiteral("Initialize Current Mixing")).isEmpty());
    EXPECT_EQ(window->copyArea(), int(MainEditorIEditorExtensions::PageArea));
    ASSERT_TRUE(pumpUntil([&] { return p->currentSf() == 5; }));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const std::optional<ArpSfPayload> copied =
        ArpSfPayload::parse(data->data(QString::fromLatin1(ArpSfPayload::kMimeType)));
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->type, 8193);

    // With a sub-function on the clipboard the same menu offers Paste.
    const TirnTesting::ContextMenuSeen second = TirnTesting::rightClickMenu(p->btnArp2, QPoint(20, 7));
    EXPECT_EQ(value(kIndex), 1);
    EXPECT_TRUE(second.rows.contains(QStringLiteral("&Copy")));
    EXPECT_TRUE(second.rows.contains(QStringLiteral("&Paste")));
}

TEST_F(Arpeggiator, APageDeletedWhileItsFlashRunsLeavesNothing)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    auto* p = show(new PartCommonArpeggiator(window.get()), 0);
    QWidget* label = p->labelArpLibrary;
    // The text must exist beforehand, or finding it empty at the end would not show that the
    // deletion removed it.
    ASSERT_FALSE(window->infoText(label).isEmpty());
    p->copy();
    // Makes sure the deletion below really happens in the middle of a flash.
    ASSERT_TRUE(p->flashRunning());
    delete page.data();
    // Running the event loop after the deletion gives anything left over from the flash a chance
    // to fire and be noticed.
    settle();
    EXPECT_TRUE(window->infoText(label).isEmpty());
}

} // namespace
