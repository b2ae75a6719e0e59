// The part mixer's channel strips on a real window over a factory-made
// memory: their forms, voice texts, info text, selection look, output
// select rule, solo, voice drops, and a fader drag reaching the instrument.
#include "tests/support/PageHarness.h"

#include "tests/support/FormTable.h"

#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/InPlaceEdit.h"
#include "widgets/CTextSlider.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;
using TirnTesting::formTable;
using TirnTesting::FormTableRow;

// The part index counts from zero, so 4 is the strip the info text calls "Part5", and both strips
// stand at y = 70 + 27 * 4 = 178.
constexpr int kPart = 4;

// Fixture that puts one compact and one stretched strip of the same part on the harness's window.
// makeStrips() uses the window and the memory, so a test has to bring the harness up first,
// offline or online.
class PartStrip : public PageHarness {
protected:
    // The strips go before the harness's own teardown, while the window and the memory they were
    // bound to are still in place. A test may have deleted a strip already: its QPointer is null
    // by then, and deleting null does nothing.
    void TearDown() override
    {
        delete compact;
        delete stretched;
        PageHarness::TearDown();
    }

    // Both strips of part 5 as the panels make and bind them.
    void makeStrips()
    {
        compact = new MixerPartSBar(window.get(), window.get(), 2, 70 + 27 * kPart);
        stretched = new MixerPartLBar(window.get(), window.get(), 2, 70 + 27 * kPart);
        // The tests compare the two strips with each other, so both get the same steps in the same
        // order: controls bound, memory attached, part set, shown. The settle() after the loop
        // lets the posted updates run, so the tests read texts that belong to this part.
        for (MixerPartBar* strip : {static_cast<MixerPartBar*>(compact), static_cast<MixerPartBar*>(stretched)}) {
            memory->bindWidgetTree(strip, 0, -1, -1);
            strip->attachMemAPI(memory);
            strip->setPart(kPart);
            strip->show();
        }
        settle();
    }

    // Finds the strip's own notifier for a named address, so a test can fire a report by hand. The
    // name is parsed to a block and a parameter, and the first variant is matched against the
    // notifiers; the part plays no role in the match. A name that does not parse or that nobody
    // watches gives nullptr.
    CSimpleNotifier* watcherOf(QObject* strip, const char* name)
    {
        const QString address = QString::fromLatin1(name);
        IMemAPI::TCompleteAddress parsed;
        if (memory->MAPI_parse(parsed, &address) != 0 || parsed.variants.isEmpty())
            return nullptr;
        // Direct children only, so a notifier deeper down, inside one of the strip's controls, is
        // not mistaken for the strip's own.
        for (CSimpleNotifier* watcher : strip->findChildren<CSimpleNotifier*>(Qt::FindDirectChildrenOnly))
            if (watcher->block == parsed.variants.first().block && watcher->param == parsed.variants.first().param)
                return watcher;
        return nullptr;
    }

    // QPointers, because CategoryProgramAndNameTexts deletes the compact strip in mid-test and
    // TearDown must then find null and not a dangling pointer.
    QPointer<MixerPartSBar> compact;
    QPointer<MixerPartLBar> stretched;
};

// The tables are compared as whole lists, so a control that is added, dropped, reordered, moved or
// bound to another address fails the test. An empty address marks a control without a parameter of
// its own. The fader and the level text carry the same volume address.
TEST_F(PartStrip, FormsAsTables)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    // Prefix of the parameters in the multi part block. The EQ gains and the arpeggio switch
    // belong to other blocks, so their rows spell the address out.
    const QString p = QStringLiteral("FEkMultiPartParam8/");
    const QList<FormTableRow> small = {
        {"selectOP", "CExpress", "MixerPartSBar", "", {0, 0, 801, 27}},
        {"selectS", "CExpress", "MixerPartSBar", "", {0, 0, 286, 27}},
        {"buttonSolo", "COnOffButton", "MixerPartSBar", "", {51, 8, 15, 15}},
        {"openVoiceLibrary", "CExpress", "MixerPartSBar", "", {71, 10, 95, 11}},
        {"labelCategory", "CExpress", "MixerPartSBar", "", {82, 11, 16, 10}},
        {"labelVoiceName", "CExpress", "MixerPartSBar", "", {103, 11, 59, 10}},
        {"labelVoiceLibrary", "CLabelDisplay", "MixerPartSBar", "", {71, 10, 95, 11}},
        {"dialPan", "CPopupDial", "MixerPartSBar", p + "kPan", {173, 2, 23, 23}},
        {"sliderLevel", "CFader", "MixerPartSBar", p + "kVolume", {201, 7, 54, 15}},
        {"textLevel", "CTextSlider", "MixerPartSBar", p + "kVolume", {252, 11, 25, 10}},
        {"dropFrame", "QLabel", "MixerPartSBar", "", {0, 0, 801, 27}},
    };
    EXPECT_EQ(formTable(*compact), small);
    const QList<FormTableRow> large = {
        {"selectL", "CExpress", "MixerPartLBar", "", {0, 0, 801, 27}},
        {"selectM", "CExpress", "MixerPartLBar", "", {0, 0, 489, 27}},
        {"buttonSolo", "COnOffButton", "MixerPartLBar", "", {51, 8, 15, 15}},
        {"openVoiceLibrary", "CExpress", "MixerPartLBar", "", {71, 10, 260, 11}},
        {"labelCategory", "CExpress", "MixerPartLBar", "", {82, 11, 40, 10}},
        {"labelBank", "CExpress", "MixerPartLBar", "", {131, 11, 20, 10}},
        {"labelProgramNumber", "CExpress", "MixerPartLBar", "", {159, 11, 20, 10}},
        {"labelVoiceName", "CExpress", "MixerPartLBar", "", {187, 11, 139, 10}},
        {"labelVoiceLibrary", "CLabelDisplay", "MixerPartLBar", "", {71, 10, 260, 11}},
        {"dialEQLowGain", "CPopupDial", "MixerPartLBar", "FEkMultiPartEqParam8/kEqLowGain", {338, 2, 23, 23}},
        {"dialEQMidGain", "CPopupDial", "MixerPartLBar", "FEkMultiPartEqParam8/kEqMidGain", {364, 2, 23, 23}},
        {"dialEQHighGain", "CPopupDial", "MixerPartLBar", "FEkMultiPartEqParam8/kEqHighGain", {390, 2, 23, 23}},
        {"buttonInsertion", "COnOffButton", "MixerPartLBar", p + "kInsertionSwitch", {425, 10, 28, 11}},
        {"dialChorusSend", "CPopupDial", "MixerPartLBar", p + "kChorusSend", {464, 2, 23, 23}},
        {"dialReverbSend", "CPopupDial", "MixerPartLBar", p + "kReverbSend", {490, 2, 23, 23}},
        {"dialPan", "CPopupDial", "MixerPartLBar", p + "kPan", {521, 2, 23, 23}},
        {"sliderLevel", "CFader", "MixerPartLBar", p + "kVolume", {549, 7, 54, 15}},
        {"textLevel", "CTextSlider", "MixerPartLBar", p + "kVolume", {600, 11, 25, 10}},
        {"rcvChannel", "CVPopup", "MixerPartLBar", p + "kReceiveChannel", {631, 7, 54, 17}},
        {"popupOutputSelect", "CVPopup", "MixerPartLBar", p + "kOutputSelect", {688, 7, 72, 17}},
        {"buttonArpeggio", "COnOffButton", "MixerPartLBar", "FEkArpeggioPartParam8/kSwitch", {766, 10, 28, 11}},
        {"dropFrame", "QLabel", "MixerPartLBar", "", {0, 0, 801, 27}},
    };
    EXPECT_EQ(formTable(*stretched), large);
    const QString folder = QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/mixer/");
    // Every picture the forms name has loaded (before the buttons cut theirs).
    MixerPartSBar freshCompact(nullptr, window.get(), 0, 0);
    MixerPartLBar freshStretched(nullptr, window.get(), 0, 0);
    // The faults are joined into one string and compared with an empty one, so a failure prints
    // what is wrong and not just a count.
    EXPECT_EQ(TirnTesting::formPictureFaults(freshCompact, folder + "MixerPartSBar.ui").join(' ').toStdString(), "");
    EXPECT_EQ(TirnTesting::formPictureFaults(freshStretched, folder + "MixerPartLBar.ui").join(' ').toStdString(), "");
    EXPECT_EQ(compact->pos(), QPoint(2, 70 + 27 * kPart));
    // A new strip is not selected, so none of its selection pictures may show, whatever its width.
    EXPECT_TRUE(compact->selectOP->isHidden() && compact->selectS->isHidden());
    EXPECT_TRUE(stretched->selectL->isHidden() && stretched->selectM->isHidden());
}

TEST_F(PartStrip, BankLabelAndInfoTextForEveryBankOfTheCoreAndPairsOutsideIt)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    const QString msb = QStringLiteral("FEkMultiPartVoice/kBankSelectMsb");
    const QString lsb = QStringLiteral("FEkMultiPartVoice/kBankSelectLsb");
    // The pair is written in two steps, and between them the memory holds the new MSB with the old
    // LSB. Settling only after both keeps the checks from reading texts made for that mixed pair.
    const auto show = [&](int m, int l) {
        write(msb, m, kPart);
        write(lsb, l, kPart);
        settle();
    };
    int banks = 0;
    // The loop has no upper limit of its own: it ends at the first index for which the memory
    // reports an error. With no banks at all it would check nothing and still pass, which is why
    // the count is tested afterwards.
    for (std::uint32_t bank = 0;; ++bank) {
        int m = 0;
        int l = 0;
        if (memory->bankSelectFromBankIndex(bank, &m, &l) != 0)
            break;
        ++banks;
        QString shortName;
        QString name;
        ASSERT_EQ(memory->bankShortName(bank, &shortName), 0);
        ASSERT_EQ(memory->bankName(bank, &name), 0);
        show(m, l);
        EXPECT_EQ(stretched->labelBank->text(), shortName) << bank;
        for (MixerPartBar* strip : {static_cast<MixerPartBar*>(compact), static_cast<MixerPartBar*>(stretched)})
            EXPECT_EQ(strip->infoText().section(QLatin1Char('\n'), 2, 2).section(QStringLiteral(" : "), 0, 0),
                      QStringLiteral("  ") + name)
                << bank;
    }
    EXPECT_GT(banks, 0);
    struct Case {
        int msb, lsb;
        const char* shortName;
        const char* name;
    };
    // Fixed pairs with their expected texts, independent of what the memory reports about its
    // banks. For 5/0 and 127/127 the label shows dashes and the info text has an empty bank name,
    // which leaves just the two spaces of indent.
    for (const Case& c : {Case{0, 0, "GM", "Normal GM"}, Case{63, 40, "UD", "Drum User"}, Case{5, 0, "---", ""},
                          Case{127, 127, "---", ""}}) {
        show(c.msb, c.lsb);
        EXPECT_EQ(stretched->labelBank->text(), QString::fromLatin1(c.shortName)) << c.msb << "/" << c.lsb;
        EXPECT_EQ(compact->infoText().section(QLatin1Char('\n'), 2, 2).section(QStringLiteral(" : "), 0, 0),
                  QStringLiteral("  ") + QString::fromLatin1(c.name))
            << c.msb << "/" << c.lsb;
    }
}

// Main category 16 still has a short name, 17 has none: the label then shows "--" while the info
// text says "No Assign".
TEST_F(PartStrip, CategoryProgramAndNameTexts)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    const QString category = QStringLiteral("FEkVoiceCommonParam8/kVoiceCategory1Main");
    write(category, 16, kPart);
    settle();
    EXPECT_EQ(compact->labelCategory->text(), QStringLiteral("Vc"));
    EXPECT_EQ(stretched->labelCategory->text(), QStringLiteral("Vc"));
    write(category, 17, kPart);
    settle();
    for (MixerPartBar* strip : {static_cast<MixerPartBar*>(compact), static_cast<MixerPartBar*>(stretched)}) {
        // The loop holds base class pointers, so the label is looked up by the object name that
        // both forms give it.
        EXPECT_EQ(strip->findChild<CExpress*>(QStringLiteral("labelCategory"))->text(), QStringLiteral("--"));
        EXPECT_EQ(strip->infoText().section(QLatin1Char('\n'), 1, 1), QStringLiteral("  No Assign"));
    }

    // Program numbers are stored from zero and shown from one with three digits, so 0 reads "001"
    // in the label and at the end of the bank line.
    write(QStringLiteral("FEkMultiPartVoice/kProgramNumber"), 0, kPart);
    settle();
    EXPECT_EQ(stretched->labelProgramNumber->text(), QStringLiteral("001"));
    EXPECT_TRUE(compact->infoText().section(QLatin1Char('\n'), 2, 2).endsWith(QStringLiteral(" : 001")));

    // The info text's shape, registered with the window for the voice label.
    const QStringList lines = stretched->infoText().split(QLatin1Char('\n'));
    // The five lines are part, category, bank with program, voice name and shortcut. The checks
    // below go by these positions, so the count is asserted first to keep the indexing within the
    // list.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Part5"));
    EXPECT_EQ(lines[3], QStringLiteral("  ") + stretched->labelVoiceName->text());
    EXPECT_EQ(lines[4], QStringLiteral("Ctrl+L"));
    EXPECT_EQ(window->infoText(stretched->labelVoiceLibrary), stretched->infoText());

    // Every report of the name watcher refreshes the name, also when the
    // name itself did not change.
    const QString name = stretched->labelVoiceName->text();
    EXPECT_FALSE(name.isEmpty());
    CSimpleNotifier* watcher = watcherOf(stretched, "FEkVoiceCommon/kName");
    ASSERT_NE(watcher, nullptr);
    // Only the label is changed here, not the memory. If the old name comes back, the strip must
    // have read it again on the report, even though the report brought no new value.
    stretched->labelVoiceName->setText(QStringLiteral("stale"));
    watcher->process(nullptr, 0, 0);
    settle();
    EXPECT_EQ(stretched->labelVoiceName->text(), name);

    // A strip going away takes its info text back.
    QWidget* label = compact->labelVoiceLibrary;
    delete compact;
    EXPECT_TRUE(window->infoText(label).isEmpty());
}

TEST_F(PartStrip, WithoutMemoryTheTextsShowDashes)
{
    ASSERT_TRUE(bringUpOffline());
    // On the stack with the window as parent: the strip is destroyed when the test body ends,
    // before the harness takes the window down, and Qt then removes it from the parent's children,
    // so it is not deleted twice.
    MixerPartLBar strip(window.get(), window.get(), 2, 70);
    strip.attachMemAPI(nullptr);
    strip.refresh();
    EXPECT_EQ(strip.labelCategory->text(), QStringLiteral("--"));
    EXPECT_EQ(strip.labelBank->text(), QStringLiteral("---"));
    EXPECT_EQ(strip.labelVoiceName->text(), QStringLiteral("---"));
}

TEST_F(PartStrip, SelectionLookFollowsTheWidthAndRepaintsOnlyOnChange)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    int paints = 0;
    // Counts the paint events of the strip it is installed on and returns false, so that the
    // events still reach the strip. Qt drops the filter when the counter goes out of scope, while
    // the strip lives on until TearDown.
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c)
            : count(c)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    stretched->installEventFilter(&counter);
    stretched->select(true);
    // The count is read without running the event loop, so the first select(true) has to paint
    // within the call. Selecting again in the same state must leave the count as it is.
    const int once = paints;
    EXPECT_GE(once, 1);
    stretched->select(true);
    EXPECT_EQ(paints, once);
    EXPECT_FALSE(stretched->selectL->isHidden());
    EXPECT_TRUE(stretched->selectM->isHidden());
    // Changing the width while selected swaps the picture: selectL belongs to the stretched form,
    // selectM to the medium one, and an unselected strip shows neither.
    stretched->stretch(false);
    EXPECT_TRUE(stretched->selectL->isHidden());
    EXPECT_FALSE(stretched->selectM->isHidden());
    stretched->select(false);
    EXPECT_TRUE(stretched->selectL->isHidden() && stretched->selectM->isHidden());

    // Not selected, the stretched strip still switches its controls.
    stretched->stretch(true);
    EXPECT_TRUE(stretched->selectL->isHidden() && stretched->selectM->isHidden());
    EXPECT_FALSE(stretched->dialPan->isHidden());
    stretched->stretch(false);
    // The medium look is 489 wide. The controls that start to the right of it go, from the reverb
    // send at 490 to the arpeggio switch at 766. The chorus send would still fit, ending at 464 +
    // 23 = 487, but goes along with the reverb send. The insertion switch ends at 425 + 28 = 453
    // and stays.
    for (QWidget* control :
         {static_cast<QWidget*>(stretched->dialPan), static_cast<QWidget*>(stretched->sliderLevel),
          static_cast<QWidget*>(stretched->textLevel), static_cast<QWidget*>(stretched->rcvChannel),
          static_cast<QWidget*>(stretched->popupOutputSelect), static_cast<QWidget*>(stretched->buttonArpeggio),
          static_cast<QWidget*>(stretched->dialChorusSend), static_cast<QWidget*>(stretched->dialReverbSend)})
        EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
    EXPECT_FALSE(stretched->buttonInsertion->isHidden());
    EXPECT_FALSE(stretched->dialEQHighGain->isHidden());

    // The compact strip's look.
    compact->select(true);
    EXPECT_FALSE(compact->selectS->isHidden());
    // The compact strip has a wide look too: stretched, it trades the 286 wide selectS for the 801
    // wide selectOP and stays selected.
    compact->stretch(true);
    EXPECT_FALSE(compact->selectOP->isHidden());
    EXPECT_TRUE(compact->selectS->isHidden());
}

TEST_F(PartStrip, OutputSelectHidesTheSendsAndTheAudioConnectionThePopup)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    // Two separate tests instead of one and its negation: "not both hidden" would also hold with
    // just one of the sends showing.
    const auto sendsHidden = [&] {
        return stretched->dialChorusSend->isHidden() && stretched->dialReverbSend->isHidden();
    };
    const auto sendsShown = [&] {
        return !stretched->dialChorusSend->isHidden() && !stretched->dialReverbSend->isHidden();
    };
    // The sends act only on output 1: any other output hides them at once.
    for (int output : {2, 0, 3}) {
        // Called by name on the strip's own thread, the slot runs at once, so no settle() is
        // needed. This way outputs 2 and 3 can be tried although the voice does not offer them.
        // Going back to 1 after each makes the next one start with the sends shown.
        QMetaObject::invokeMethod(stretched, "outputSelectChanged", Q_ARG(int, output));
        EXPECT_TRUE(sendsHidden()) << output;
        QMetaObject::invokeMethod(stretched, "outputSelectChanged", Q_ARG(int, 1));
        EXPECT_TRUE(sendsShown()) << output;
    }
    // The same through the memory (this voice offers outputs 0 and 1).
    const QString output = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
    write(output, 0, kPart);
    settle();
    EXPECT_EQ(stretched->popupOutputSelect->value(), 0);
    EXPECT_TRUE(sendsHidden());
    // The popup itself has to stay while the sends are hidden, as it is the control with which the
    // user gets back to output 1.
    EXPECT_FALSE(stretched->popupOutputSelect->isHidden());
    write(output, 1, kPart);
    settle();
    EXPECT_TRUE(sendsShown());

    // Output 0 is set again first, so the sends are hidden when the audio connection goes. Their
    // return is then the work of setAudioConnection(false), and with the connection back the
    // stored output 0 hides them once more.
    write(output, 0, kPart);
    settle();
    stretched->setAudioConnection(false);
    EXPECT_TRUE(stretched->popupOutputSelect->isHidden());
    // Without the output select the sends always act.
    EXPECT_TRUE(sendsShown());
    stretched->setAudioConnection(true);
    EXPECT_FALSE(stretched->popupOutputSelect->isHidden());
    EXPECT_TRUE(sendsHidden());
}

TEST_F(PartStrip, SoloReachesTheWindowAndTheEditFlagThePanel)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    // One click has to store two values: which part is soloed and that solo is on. Checking the
    // switch alone would miss a solo that went to another part.
    QTest::mouseClick(stretched->buttonSolo, Qt::LeftButton, Qt::NoModifier, QPoint(7, 7));
    settle();
    EXPECT_EQ(value(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart")), kPart);
    EXPECT_EQ(value(QStringLiteral("00kPartSoloParam8/kSoloSwitch")), 1);

    QSignalSpy flags(stretched.data(), &MixerPartBar::editFlagChanged);
    // The part does not change here, yet setPart() must still report the edit flag, exactly once
    // and with its part number.
    stretched->setPart(kPart);
    ASSERT_EQ(flags.count(), 1);
    EXPECT_EQ(flags.at(0).at(0).toInt(), kPart);
}

// --- voice drops ----------------------------------------------------------------------------

struct DropCase {
    const char* name;
    QByteArray bytes;
    QString format;
    bool taken;
};

// The refused payloads each differ from the good one in a single respect, so every refusal can be
// put down to one rule. The good one comes last, after the strip has handled all the bad ones.
TEST_F(PartStrip, OnlyOneVoiceOfThisWindowsLibraryIsTakenAndDrawsTheFrame)
{
    ASSERT_TRUE(bringUpOffline());
    makeStrips();
    const QString format = QString::fromLatin1(VoicePayload::MimeType);
    const auto payload = [&](std::uint64_t source, std::uint8_t mode, int voices) {
        VoicePayload::VoicePayloadHeader header;
        header.sourceWindow = source;
        header.mode = mode;
        QList<VoicePayload::VoicePayloadRecord> records;
        for (int i = 0; i < voices; ++i)
            records.append({3, 17 + i, QByteArray("Voice"), QByteArray(4, 'a'), QByteArray(2, 'b')});
        return VoicePayload::write(header, records);
    };
    // The payload carries the id of the window it was dragged from. own + 1 therefore stands for a
    // drag out of another window and has to be refused, although its voice is as valid as the good
    // one.
    const std::uint64_t own = window->voiceSourceId();
    const QByteArray good = payload(own, 0, 1);
    const DropCase cases[] = {
        {"wrong type", good, QStringLiteral("text/plain"), false},
        {"other window", payload(own + 1, 0, 1), format, false},
        {"whole bank", payload(own, 1, 1), format, false},
        {"two voices", payload(own, 0, 2), format, false},
        {"31 bytes", good.left(31), format, false},
        {"the good one", good, format, true},
    };
    for (const DropCase& c : cases) {
        auto* data = new QMimeData;
        data->setData(c.format, c.bytes);
        // The drag offers copy and move together. The strip has to settle on copy, as the check of
        // dropAction() below demands, so that the source keeps its voice.
        QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers the event within the call and outside a real drag, so the frame can
        // be checked on the next line.
        QCoreApplication::sendEvent(stretched, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken) << c.name;
        EXPECT_EQ(!stretched->dropFrame()->isHidden(), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
            EXPECT_FALSE(stretched->dropFrame()->pixmap().isNull());
        }
        // The drop is sent even where the enter was refused, which Qt would not do in a real drag.
        // So the drop handler has to refuse bad data by itself and not rely on the enter. Either
        // way the frame is hidden afterwards, ready for the next case.
        QDropEvent drop(QPointF(100, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stretched, &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken) << c.name;
        EXPECT_TRUE(stretched->dropFrame()->isHidden()) << c.name;
        // The events only point to the mime data and do not own it, so it is deleted here, after
        // the drop has been handled.
        delete data;
    }

    // Leaving hides the frame.
    auto* data = new QMimeData;
    data->setData(format, good);
    QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(compact, &enter);
    EXPECT_FALSE(compact->dropFrame()->isHidden());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(compact, &leave);
    EXPECT_TRUE(compact->dropFrame()->isHidden());
    delete data;
}

// --- online ---------------------------------------------------------------------------------

TEST_F(PartStrip, AFaderDragReachesTheInstrumentAndItsChangesComeBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    makeStrips();
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    CFader* fader = compact->sliderLevel;
    // The fader must show the stored volume before the drag starts; otherwise "before" could be a
    // value from before the strip was filled.
    ASSERT_TRUE(pumpUntil([&] { return fader->value() == value(volume, kPart); }));
    const int before = fader->value();
    const std::size_t changes = received(vi::Kind::ParameterChange);
    const QPoint from(fader->width() / 2, 7);
    // The target lies at the far end from the current level, so the drag is sure to change it. The
    // fader is 54 wide: a level of 100 drags from x = 27 to x = 4, a level of 20 from 27 to 54 - 3
    // = 51.
    const QPoint to(before > 64 ? 4 : fader->width() - 3, 7);
    const auto send = [&](QEvent::Type type, QPoint local) {
        // Follows Qt's rules for mouse events: a move names no button as its cause but reports the
        // left one as held, and a release names the left one but no longer reports it as held.
        QMouseEvent event(type, local, fader->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fader, &event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(pumpUntil([&] { return value(volume, kPart) != before; }));
    EXPECT_EQ(value(volume, kPart), fader->value());
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    vi::Address address{};
    // A drag may send several changes. The loop runs through the whole journal, so the address
    // left at the end is that of the last change the instrument received.
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
            address = entry.parsed.address;
    EXPECT_EQ(address, (vi::Address{0x37, 0x04, 0x0E})) << describe();

    // The instrument's own change moves the fader and the value text.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{33}));
    // The stretched strip was never touched, yet it has to follow as well, since both strips show
    // the same parameter.
    ASSERT_TRUE(pumpUntil([&] {
        return compact->sliderLevel->value() == 33 && compact->textLevel->value() == 33 &&
               stretched->sliderLevel->value() == 33;
    })) << describe();
}

// Typing into the level field as a musician does: a double-click, the
// keys, Return. A fraction takes the nearest step, a half going up; a number
// out of range the nearest end; a text that is no number sends nothing.
TEST_F(PartStrip, ATypedLevelTakesTheNearestStepAndATextThatIsNoNumberSendsNothing)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    makeStrips();
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    const vi::Address address{0x37, 0x04, 0x0E}; // part 5's volume
    CTextSlider* field = compact->textLevel;
    ASSERT_TRUE(pumpUntil([&] { return field->value() == value(volume, kPart); }));
    // Types a text into the field and tells whether the whole gesture worked: the editor opened,
    // took the text unaltered and closed on Return. It says nothing about whether the number was
    // accepted, so it returns true for "abc" too.
    const auto type = [&](const QString& text) {
        QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        NS_Utilities::CNumEdit* editor = field->numberEditor();
        if (editor == nullptr || !editor->isEditing())
            return false;
        editor->lineEdit()->selectAll();
        QTest::keyClicks(editor->lineEdit(), text);
        // If the editor dropped or changed a key, Return would test another text than the one
        // meant, so the attempt counts as failed.
        if (editor->lineEdit()->text() != text)
            return false;
        QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
        return !field->isEditing();
    };
    // The data bytes of every change of that address the instrument took.
    const auto sent = [&] {
        // Kept in the order of arrival, so back() is the latest value and a growing size means a
        // new change.
        std::vector<std::vector<std::uint8_t>> changes;
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address == address)
                changes.push_back(entry.parsed.data);
        return changes;
    };
    // 64.5 rounds up to 65 and 64.4 down to 64; 300 and -7 end at the limits 127 and 0; 1.27
    // becomes 1, so the point is read as a decimal point and not skipped to give 127.
    const struct {
        const char* typed;
        int level;
    } cases[] = {{"64.5", 65}, {"64.4", 64}, {"300", 127}, {"-7", 0}, {"1.27", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typing the level that is already set would change nothing, and the wait for a new
        // message could run out. So the level is first moved to 0, or to 1 if 0 is the one to be
        // typed. The expected levels differ from one case to the next, so this matters for the
        // level the test starts with.
        if (value(volume, kPart) == c.level) {
            ASSERT_TRUE(write(volume, c.level == 0 ? 1 : 0, kPart));
            ASSERT_TRUE(pumpUntil([&] { return field->value() != c.level; }));
        }
        const std::size_t before = sent().size();
        ASSERT_TRUE(type(QString::fromLatin1(c.typed)));
        EXPECT_EQ(value(volume, kPart), c.level);
        ASSERT_TRUE(pumpUntil([&] { return sent().size() > before; })) << describe();
        EXPECT_EQ(sent().back(), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.level)})) << describe();
    }

    // Refused texts leave the level; the next accepted one is the only
    // change the instrument sees.
    ASSERT_TRUE(write(volume, 40, kPart));
    // Waits for the instrument as well as the field, so the message for 40 is already counted when
    // "before" is taken and cannot be mistaken for one caused by a refused text.
    ASSERT_TRUE(pumpUntil([&] {
        return field->value() == 40 && !sent().empty() && sent().back() == std::vector<std::uint8_t>{40};
    })) << describe();
    const std::size_t before = sent().size();
    for (const char* refused : {"12,5", "abc"}) {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(type(QString::fromLatin1(refused)));
        EXPECT_EQ(value(volume, kPart), 40);
        EXPECT_EQ(field->value(), 40);
    }
    // That nothing was sent cannot be waited for, so an accepted number follows the refused ones.
    // Once 33 has arrived, anything sent earlier should be in the journal too, and exactly one new
    // entry means the refused texts sent nothing. The settle() gives a late extra message time to
    // show up.
    ASSERT_TRUE(type(QStringLiteral("33")));
    ASSERT_TRUE(pumpUntil([&] { return sent().size() > before; })) << describe();
    settle();
    EXPECT_EQ(sent().size(), before + 1);
    EXPECT_EQ(sent().back(), (std::vector<std::uint8_t>{33}));
}

} // namespace
