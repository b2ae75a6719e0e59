// The part mixers as the main window holds them: where each screen puts
// them and how wide, clicks that land where a user's would (the widget
// under the point takes them), the compare displays through the window's
// own commands, and, online, the instrument's part, note lamps and the
// master volume.
#include "tests/support/PageHarness.h"

#include "tests/support/AddressOracle.h"

#include "addons/maineditor/keyboard/Keyboard.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "widgets/CPluralButtons.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;
constexpr int kParts = MixerPartPanel::kParts;

class PartMixerWindow : public PageHarness {
protected:
    // The harness leaves the editor frame where pages show; the mixer
    // screen has it at the right of the stretched mixer.
    bool startOffline()
    {
        if (!bringUpOffline())
            return false;
        // The memory has no ports, so attaching veils the window with the
        // port error for a while; it goes before clicks land (the abort
        // would only put it up again while the ports stay missing).
        window->initialError();
        if (window->initialErrorOverlay() != nullptr)
            return false;
        window->editorFrame()->move(811, 3);
        return true;
    }
    bool startOnline()
    {
        if (!bringUpOnline())
            return false;
        window->editorFrame()->move(811, 3);
        return true;
    }
    MixerPartS* compact() const { return window->mixerPartS(); }
    MixerPartL* stretched() const { return window->mixerPartL(); }

    // The widget under a point of the panel, as the window's hit test finds it.
    QWidget* under(QWidget* panel, QPoint inPanel) const
    {
        return window->childAt(panel->mapTo(window.get(), inPanel));
    }
    // A click where a user would click: on whatever lies under the point.
    QWidget* clickAt(QWidget* panel, QPoint inPanel) const
    {
        const QPoint at = panel->mapTo(window.get(), inPanel);
        QWidget* hit = window->childAt(at);
        if (hit != nullptr)
            QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window.get(), at));
        return hit;
    }
    std::vector<int> mutes() const
    {
        std::vector<int> all;
        for (int part = 0; part < kParts; ++part)
            all.push_back(value(QString::number(part, 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                                QStringLiteral("kPartMuteParam8/kMuteSwitch")));
        return all;
    }
    void waitForSlideEnd() const
    {
        ASSERT_TRUE(pumpUntil([&] { return !window->isSliding(); }));
    }
};

// The place, width and look of both part mixers for each screen.
TEST_F(PartMixerWindow, EachScreenPlacesThePartMixers)
{
    ASSERT_TRUE(startOffline());
    // A new window: the stretched mixer over the mixer screen.
    EXPECT_FALSE(stretched()->isHidden());
    EXPECT_TRUE(compact()->isHidden());
    EXPECT_EQ(stretched()->geometry(), QRect(0, 21, 805, 522));
    const QImage select(QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png"));
    ASSERT_FALSE(select.isNull());
    for (MixerPartPanel* panel : {static_cast<MixerPartPanel*>(compact()), static_cast<MixerPartPanel*>(stretched())})
        for (int part = 0; part < kParts; ++part) {
            EXPECT_EQ(panel->strip(part)->pos(), QPoint(2, 70 + 27 * part)) << part;
            EXPECT_EQ(panel->partButton(part)->geometry(),
                      QRect(3, 76 + 27 * part, select.width(), select.height() / 2))
                << part;
        }

    struct Screen {
        const char* name;
        bool editScreen;
        bool library;
        bool compactShown;
        QRect geometry;
        bool stretchedLook;
    };
    const Screen screens[] = {
        {"edit screen", true, false, true, QRect(0, 21, 290, 522), false},
        {"mixer screen with a library", false, true, false, QRect(0, 21, 493, 522), false},
        {"edit screen with a library", true, true, true, QRect(0, 21, 290, 522), false},
        {"mixer screen", false, false, false, QRect(0, 21, 805, 522), true},
    };
    for (const Screen& screen : screens) {
        window->screenShift(screen.editScreen, MainEditorIEditorExtensions::PageArea);
        window->screenShift(screen.library, MainEditorIEditorExtensions::LibraryArea);
        MixerPartPanel* shown =
            screen.compactShown ? static_cast<MixerPartPanel*>(compact()) : static_cast<MixerPartPanel*>(stretched());
        MixerPartPanel* other =
            screen.compactShown ? static_cast<MixerPartPanel*>(stretched()) : static_cast<MixerPartPanel*>(compact());
        EXPECT_FALSE(shown->isHidden()) << screen.name;
        EXPECT_TRUE(other->isHidden()) << screen.name;
        EXPECT_EQ(shown->geometry(), screen.geometry) << screen.name;
        EXPECT_EQ(shown->isStretched(), screen.stretchedLook) << screen.name;
        EXPECT_EQ(shown->strip(7)->isStretched(), screen.stretchedLook) << screen.name;
    }
    // The medium form drops the master effect type and the master level.
    window->screenShift(true, MainEditorIEditorExtensions::LibraryArea);
    EXPECT_TRUE(stretched()->masterEffectType->isHidden());
    EXPECT_TRUE(stretched()->sliderLevel->isHidden());
    EXPECT_TRUE(stretched()->textLevel->isHidden());
    window->screenShift(false, MainEditorIEditorExtensions::LibraryArea);
    EXPECT_FALSE(stretched()->sliderLevel->isHidden());

    // The input-part tab hides the part mixers; the part tab brings them back.
    window->selectADpNETTab(false);
    EXPECT_TRUE(stretched()->isHidden() && compact()->isHidden());
    window->selectPartTab(false);
    EXPECT_FALSE(stretched()->isHidden());
}

// A slide moves a picture of the mixer; the other mixer stands there once
// it ends.
TEST_F(PartMixerWindow, ASlideMovesTheMixersPictureAndEndsWithTheOtherMixer)
{
    ASSERT_TRUE(startOffline());
    auto* picture = window->findChild<QLabel*>(QStringLiteral("mixerSnapshot"));
    ASSERT_NE(picture, nullptr);
    window->editMode();
    ASSERT_TRUE(window->isSliding());
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->pixmap().width(), 805);
    EXPECT_TRUE(stretched()->isHidden() && compact()->isHidden());
    waitForSlideEnd();
    EXPECT_TRUE(picture->isHidden());
    EXPECT_FALSE(compact()->isHidden());
    EXPECT_EQ(compact()->geometry(), QRect(0, 21, 290, 522));
    EXPECT_FALSE(compact()->isStretched());

    // Back: the compact mixer's wide look grows to the full width.
    window->mixerMode();
    ASSERT_TRUE(window->isSliding());
    EXPECT_TRUE(compact()->isStretched());
    EXPECT_EQ(picture->pixmap().width(), 805);
    waitForSlideEnd();
    EXPECT_TRUE(compact()->isHidden());
    EXPECT_EQ(stretched()->geometry(), QRect(0, 21, 805, 522));
    EXPECT_TRUE(stretched()->isStretched());
}

TEST_F(PartMixerWindow, TheMixersFollowTheInstrumentsPartAndMode)
{
    ASSERT_TRUE(startOffline());
    window->selectMultiPart(1, false, false);
    write(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 9);
    ASSERT_TRUE(pumpUntil([&] { return window->currentPart() == 9; }));
    for (MixerPartPanel* panel : {static_cast<MixerPartPanel*>(compact()), static_cast<MixerPartPanel*>(stretched())}) {
        EXPECT_TRUE(panel->partButton(9)->isChecked());
        EXPECT_TRUE(panel->strip(9)->isSelected());
        EXPECT_FALSE(panel->strip(1)->isSelected());
    }

    // Voice mode shows the voice mixers instead; back in multi mode the
    // lamps start dark.
    stretched()->updateNoteOn(3, true);
    ASSERT_TRUE(stretched()->partButton(3)->isLampOn());
    write(QStringLiteral("00kEditorState/kMode"), 0);
    ASSERT_TRUE(pumpUntil([&] {
        window->updateMode();
        return window->isVoiceMode();
    }));
    EXPECT_TRUE(stretched()->isHidden() && compact()->isHidden());
    write(QStringLiteral("00kEditorState/kMode"), 1);
    ASSERT_TRUE(pumpUntil([&] {
        window->updateMode();
        return !window->isVoiceMode();
    }));
    EXPECT_FALSE(stretched()->isHidden());
    EXPECT_FALSE(stretched()->partButton(3)->isLampOn());
    EXPECT_TRUE(stretched()->partButton(9)->isChecked());
}

// Just above and just below each mute button lies its part's select area;
// the mute button itself mutes with one undo step; "mute all" is the
// window's.
TEST_F(PartMixerWindow, TheMuteColumnSelectsMutesAndMutesAll)
{
    ASSERT_TRUE(startOffline());
    MixerPartL* panel = stretched();
    CPluralButtons* column = panel->buttonsMute;
    const int muteHeight = column->buttonImage().height() / column->subImages();
    const int x = column->x() + column->width() / 2;
    for (int part : {0, 6, 15}) {
        const int top = panel->partButton(part)->y();
        for (int y : {top, top + muteHeight + 2}) {
            window->selectMultiCommon(false);
            QWidget* hit = clickAt(panel, QPoint(x, y));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->objectName(), QStringLiteral("muteFiller")) << part << " " << y;
            EXPECT_EQ(window->currentPart(), part) << y;
            EXPECT_EQ(window->selectionKind(), 1);
        }
    }

    const std::vector<int> before = mutes();
    const QPoint muteSix(x, column->y() + column->startButtonPoint().y() + 27 * 6 + muteHeight / 2);
    EXPECT_EQ(clickAt(panel, muteSix), column);
    std::vector<int> expected = before;
    expected[6] = before[6] != 0 ? 0 : 1;
    EXPECT_EQ(mutes(), expected);
    ASSERT_TRUE(window->canUndo());
    window->doUndo();
    EXPECT_EQ(mutes(), before);

    // None muted: mute all mutes the 16 parts.
    ASSERT_EQ(before, std::vector<int>(kParts, 0));
    EXPECT_EQ(clickAt(panel, panel->buttonMuteAll->geometry().center()), panel->buttonMuteAll);
    EXPECT_EQ(mutes(), std::vector<int>(kParts, 1));
}

// Mixing Compare leaves the twins and the bottom bar; Voice Compare
// leaves nothing.
TEST_F(PartMixerWindow, TheComparesLeaveOnlyWhatTheyMayLeave)
{
    ASSERT_TRUE(startOffline());
    MixerPartL* panel = stretched();
    window->selectMultiPart(2, false, false);
    write(QStringLiteral("00kEditFlag/kAll"), 1);
    window->doMultiCompare();
    ASSERT_TRUE(window->isMixingCompare());
    EXPECT_EQ(panel->compareOverlay()->geometry(), QRect(0, 0, 805, 507));
    EXPECT_TRUE(panel->partTwin(2)->isChecked());

    const QPoint twinSeven = panel->partTwin(6)->geometry().center();
    EXPECT_EQ(clickAt(panel, twinSeven), panel->partTwin(6));
    EXPECT_EQ(window->currentPart(), 6);
    EXPECT_TRUE(panel->partButton(6)->isChecked());

    // Clicks on the mute column land on the veil; keys on the master fader
    // and the mute column are swallowed.
    const std::vector<int> before = mutes();
    const int level = panel->sliderLevel->value();
    CPluralButtons* column = panel->buttonsMute;
    EXPECT_EQ(clickAt(panel, QPoint(column->x() + 7, column->y() + 15)), panel->compareOverlay());
    for (QWidget* target : {static_cast<QWidget*>(panel->sliderLevel), static_cast<QWidget*>(column)})
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right, Qt::Key_Space})
            QTest::keyClick(target, key);
    EXPECT_EQ(panel->sliderLevel->value(), level);
    EXPECT_EQ(mutes(), before);

    // The bar below the veil still switches to the input-part tab.
    EXPECT_EQ(clickAt(panel, panel->selectADpNET->geometry().center()), panel->selectADpNET);
    EXPECT_EQ(window->activeTab(), 2);
    window->selectPartTab(false);
    window->doMultiCompare();
    ASSERT_FALSE(window->isMixingCompare());
    EXPECT_TRUE(panel->compareOverlay()->isHidden());

    write(QStringLiteral("FEkEditFlag/kVoice"), 1, window->currentPart());
    window->doVoiceCompare();
    ASSERT_TRUE(window->isVoiceCompare());
    EXPECT_EQ(panel->compareOverlay()->geometry(), QRect(0, 0, 805, 522));
    const int part = window->currentPart();
    for (const QPoint& at : {panel->partButton(9)->geometry().center(), QPoint(column->x() + 7, column->y() + 15),
                             panel->selectADpNET->geometry().center(), panel->buttonMuteAll->geometry().center(),
                             panel->sliderLevel->geometry().center() + panel->frameMultiCommon->pos()}) {
        EXPECT_EQ(clickAt(panel, at), panel->compareOverlay()) << at.x() << "," << at.y();
    }
    QTest::keyClick(panel->sliderLevel, Qt::Key_Up);
    EXPECT_EQ(window->currentPart(), part);
    EXPECT_EQ(window->activeTab(), 1);
    EXPECT_EQ(mutes(), before);
    EXPECT_EQ(panel->sliderLevel->value(), level);
    window->doVoiceCompare();
    EXPECT_FALSE(window->isVoiceCompare());
}

// In Mixing Compare the twins stand over the select buttons: a part's
// notes light its twin, and the select buttons alone keep their keys.
TEST_F(PartMixerWindow, InMixingCompareTheTwinsLightAndTheSelectButtonsKeepTheirKeys)
{
    ASSERT_TRUE(startOffline());
    MixerPartL* panel = stretched();
    window->selectMultiPart(2, false, false);
    write(QStringLiteral("00kEditFlag/kAll"), 1);
    window->doMultiCompare();
    ASSERT_TRUE(window->isMixingCompare());
    ASSERT_FALSE(panel->partTwin(5)->isHidden());

    const QString receive = QStringLiteral("FEkMultiPartParam8/kReceiveChannel");
    for (int part = 0; part < kParts; ++part)
        ASSERT_TRUE(write(receive, part == 5 ? 9 : 0, part));
    window->setNoteMonitor(true);
    window->noteOnReceive(9, 60, 100);
    ASSERT_TRUE(pumpUntil([&] { return panel->partTwin(5)->isLampOn(); })) << "the shown twin lights";
    EXPECT_FALSE(panel->partTwin(4)->isLampOn());
    window->noteOffReceive(9, 60, 0);

    // The arrow keys walk the checked twin to the next part; on the master
    // fader they do nothing.
    const int level = panel->sliderLevel->value();
    panel->partTwin(2)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(panel->partTwin(2), Qt::Key_Down);
    settle();
    EXPECT_EQ(window->currentPart(), 3);
    QTest::keyClick(panel->sliderLevel, Qt::Key_Up);
    EXPECT_EQ(panel->sliderLevel->value(), level);
    window->doMultiCompare();
    ASSERT_FALSE(window->isMixingCompare());
}

// --- online ---------------------------------------------------------------------------------

TEST_F(PartMixerWindow, AClickOnAPartButtonSelectsItOnPressAndTheInstrumentFollows)
{
    ASSERT_TRUE(startOnline()) << describe();
    MixerPartL* panel = stretched();
    ASSERT_TRUE(ensureOnline()) << describe();
    CMixerPartSelect* five = panel->partButton(4);
    const QPoint at = five->rect().center();
    // The press alone selects.
    QTest::mousePress(five, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(window->currentPart(), 4);
    QTest::mouseRelease(five, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectPart")), 4);
    for (MixerPartPanel* each : {static_cast<MixerPartPanel*>(compact()), static_cast<MixerPartPanel*>(panel)})
        for (int part = 0; part < kParts; ++part)
            EXPECT_EQ(each->strip(part)->isSelected(), part == 4) << part;
    EXPECT_EQ(window->keyboard()->part(), 4);
    // The selection reaches the instrument as the multi's selected part
    // (64 03 00); its part set control (0D 00 00) only leads voice edits.
    ASSERT_TRUE(pumpUntil([&] { return instrument.selectedPart() == 4; })) << describe();
}

TEST_F(PartMixerWindow, TheInstrumentsCurrentPartIsAnsweredOnlyWhereTheEditorHoldsAnother)
{
    ASSERT_TRUE(startOnline()) << describe();
    ASSERT_TRUE(ensureOnline()) << describe();
    // The data of the part set controls (0D 00 00) the editor sent after
    // the journal's entry `mark`.
    const auto partControls = [&](std::size_t mark) {
        std::vector<int> parts;
        const std::vector<vi::Entry> journal = instrument.journal();
        for (std::size_t i = mark; i < journal.size(); ++i) {
            const vi::Entry& entry = journal[i];
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address == vi::Address{0x0D, 0x00, 0x00} && entry.parsed.data.size() == 1)
                parts.push_back(entry.parsed.data[0]);
        }
        return parts;
    };

    // A panel edit of part 5's voice comes after the instrument's part.
    TestSupport::OracleContext part5;
    part5.mode = TestSupport::OracleMode::Multi;
    part5.part = 4;
    part5.device = kDevice;
    const TestSupport::OracleAddress level = TestSupport::AddressOracle().lookup("FEkVoiceCommonParam8/kVolume", part5);
    ASSERT_TRUE(level.addressed && level.partSelect);
    const QString named = QStringLiteral("FEkVoiceCommonParam8/kVolume");
    const int edited = value(named, 4) == 90 ? 91 : 90;
    instrument.setCurrentPartSilently(4);
    std::size_t mark = instrument.journal().size();
    ASSERT_TRUE(instrument.panelEdit(vi::Address{level.hi, level.mid, level.lo},
                                     level.dataBytes(static_cast<std::uint32_t>(edited))));
    ASSERT_TRUE(pumpUntil([&] { return value(named, 4) == edited; })) << describe();
    // A request behind it is answered: once that answer is in, an echo of
    // the edit's part would be too.
    instrument.requestParameter(vi::Address{0x0D, 0x00, 0x00});
    ASSERT_TRUE(pumpUntil([&] { return !partControls(mark).empty(); })) << describe();
    EXPECT_EQ(partControls(mark), std::vector<int>{4}) << describe();

    // A part beyond the instrument's parts gets the editor's part back.
    mark = instrument.journal().size();
    const std::uint8_t beyond[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x0D, 0x00, 0x00, 0x20, 0xF7};
    instrument.sendRaw(beyond);
    ASSERT_TRUE(pumpUntil([&] { return !partControls(mark).empty(); })) << describe();
    EXPECT_EQ(partControls(mark), std::vector<int>{4}) << describe();
}

TEST_F(PartMixerWindow, NotesLightTheirPartsLampsAndTheMasterFaderReachesTheInstrument)
{
    ASSERT_TRUE(startOnline()) << describe();
    window->setNoteMonitor(true);
    const QString receive = QStringLiteral("FEkMultiPartParam8/kReceiveChannel");
    ASSERT_TRUE(write(receive, 2, 2));
    ASSERT_NE(value(receive, 3), 2);
    instrument.playNote(2, 60, 100);
    ASSERT_TRUE(pumpUntil([&] {
        return compact()->partButton(2)->isLampOn() && stretched()->partButton(2)->isLampOn();
    })) << describe();
    EXPECT_FALSE(stretched()->partButton(3)->isLampOn());

    QElapsedTimer sinceOff;
    sinceOff.start();
    instrument.playNote(2, 60, 0);
    ASSERT_TRUE(pumpUntil([&] { return !stretched()->partButton(2)->isLampOn(); }));
    // A coarse Qt timer may fire up to 5 % early, and both clocks count
    // whole milliseconds.
    EXPECT_GE(sinceOff.elapsed(), 90);
    ASSERT_TRUE(pumpUntil([&] { return !compact()->partButton(2)->isLampOn(); }));

    // The master fader of the stretched mixer.
    const QString volume = QStringLiteral("00kSystemParam8/kMasterVolume");
    CFader* fader = stretched()->sliderLevel;
    ASSERT_TRUE(pumpUntil([&] { return fader->value() == value(volume); }));
    ASSERT_TRUE(ensureOnline()) << describe();
    const int before = fader->value();
    const QPoint from(fader->width() / 2, 7);
    const QPoint to(before > 64 ? 4 : fader->width() - 3, 7);
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, fader->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fader, &event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(pumpUntil([&] { return value(volume) != before; }));
    const int written = value(volume);
    EXPECT_EQ(fader->value(), written);
    const auto held = [&] {
        std::vector<std::uint8_t> bytes;
        instrument.withMemory([&](vi::Memory& memory) { bytes = memory.read(vi::Address{0x00, 0x00, 0x00}, 1); });
        return bytes.empty() ? -1 : bytes.front();
    };
    ASSERT_TRUE(pumpUntil([&] { return held() == written; })) << describe();
}

} // namespace
