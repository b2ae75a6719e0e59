// The oscillator and pitch page on the page harness: its form, the
// visibility by voice type and tempo sync, the arrows, the wave texts
// and the spotlight wiring.

#include "tests/support/PageHarness.h"
#include "tests/support/online/OracleChecks.h"

#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "addons/maineditor/tree/TreePages.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/FormTable.h"
#include "widgets/CDial.h"
#include "widgets/CEnvelopeEdit.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSlider.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;
using OscillatorPitch = PageHarness;

// The preference that chooses how a drag turns a knob.
constexpr int kKnobModePreference = 517;
// The tests that turn a knob set this to 0 next to the knob mode, so the result of a drag does not
// depend on what the preferences held before.
constexpr int kKnobGuidePreference = 520;

TEST_F(OscillatorPitch, TheFormAnswersItsClassesAndHasNoNullPicture)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementOscillatorPitch(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    // Asking for the form class by name has to give the address of the form part inside the page,
    // which may differ from the page's own address.
    EXPECT_EQ(p->qt_metacast("Ui::ElementOscillatorPitch"),
              static_cast<void*>(static_cast<Ui::ElementOscillatorPitch*>(p)));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementOscillatorPitch.ui"))
                    .isEmpty());
    EXPECT_EQ(TirnTesting::formTableRow(*p, QStringLiteral("coarseTune")).namedAddress,
              QStringLiteral("FCkVoiceElementParam8/kCoarseTune"));
    // The frame spans the full page width of 515 and ends at 235 + 297 = 532, inside the page's
    // height of 540.
    EXPECT_EQ(p->PEGFrame->geometry(), QRect(0, 235, 515, 297));
    EXPECT_EQ(p->labelWaveLibrary->geometry(), QRect(10, 43, 343, 11));
    std::unique_ptr<CEditor> made(makePage(PageKind::ElementOscillatorPitch, window.get()));
    EXPECT_NE(dynamic_cast<ElementOscillatorPitch*>(made.get()), nullptr) << "the trees' page table makes the page";
    // The whole list is compared, so an added exclusion fails here just as a lost one does.
    EXPECT_EQ(p->pasteExcludeList(), QList<QString>{QStringLiteral("FCkVoiceElementParam8/kOutputSelect")});
}

// Every on/off switch of the page is one sub-image of its picture, as
// large as the area's others, so no picture is cut or padded.
TEST_F(OscillatorPitch, EachSwitchIsOneSubImageOfItsPicture)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementOscillatorPitch(window.get());
    page = p;
    // findChildren searches the whole tree below the page, so switches nested inside frames are
    // covered as well as direct children.
    const QList<COnOffButton*> switches = p->findChildren<COnOffButton*>();
    // An empty search result would let the loop pass without checking anything.
    ASSERT_FALSE(switches.isEmpty());
    for (COnOffButton* button : switches) {
        const QPixmap picture = button->combinedImage();
        ASSERT_FALSE(picture.isNull()) << button->objectName().toStdString();
        // Guards the division below; a count of zero would crash the test run instead of failing
        // this one test.
        ASSERT_GT(button->nSubImages(), 0) << button->objectName().toStdString();
        EXPECT_EQ(button->size(), QSize(picture.width(), picture.height() / button->nSubImages()))
            << button->objectName().toStdString();
    }
    EXPECT_EQ(p->tempoSyncButton->size(), QSize(28, 11));
    EXPECT_EQ(p->receiveNoteOffButton->size(), QSize(28, 11));
}

TEST_F(OscillatorPitch, TheFormTableNamesEveryWidgetsClassParentAndAddress)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementOscillatorPitch(window.get());
    page = p;
    // These rows are looked up by name, so their order is free and widgets without a row, such as
    // the envelopes, do not fail the test. Parameter names have to match letter for letter,
    // kReciveNoteOff included. A twin slider is listed with its low limit, while the two texts
    // beside it name the low and the high one.
    const struct {
        const char* name;
        const char* className;
        const char* parent;
        const char* parameter;
    } expected[] = {
        {"labelWaveBank", "CExpress", "ElementOscillatorPitch", ""},
        {"labelCategory", "CExpress", "ElementOscillatorPitch", ""},
        {"labelWaveNumber", "CExpress", "ElementOscillatorPitch", ""},
        {"labelWaveName", "CExpress", "ElementOscillatorPitch", ""},
        {"labelWaveLibrary", "CLabelDisplay", "ElementOscillatorPitch", ""},
        {"saModePopup", "CVPopup", "ElementOscillatorPitch", "kSaMode"},
        {"elmGroup", "CVPopup", "ElementOscillatorPitch", "kElementGroupNumber"},
        {"keyOnDelay", "CPopupDial", "ElementOscillatorPitch", "kKeyOnDelay"},
        {"textKeyonDelay", "CTextSlider", "ElementOscillatorPitch", "kKeyOnDelay"},
        {"tempoSyncButton", "COnOffButton", "ElementOscillatorPitch", "kKeyOnDelayTempoSync"},
        {"tempoPopup", "CVPopup", "ElementOscillatorPitch", "kKeyOnDelayTempo"},
        {"pixmapTempo", "CPixmapSlider", "ElementOscillatorPitch", "kKeyOnDelayTempo"},
        {"assignMode", "CVPopup", "ElementOscillatorPitch", "kKeyAssignMode"},
        {"receiveNoteOffButton", "COnOffButton", "ElementOscillatorPitch", "kReciveNoteOff"},
        {"alternateGroup", "CPopupDial", "ElementOscillatorPitch", "kAlternateGroup"},
        {"textAlternateGroup", "CTextSlider", "ElementOscillatorPitch", "kAlternateGroup"},
        {"velocityLimit", "CTwinSlider", "ElementOscillatorPitch", "kVelocityLimitLow"},
        {"textLowVelocityLimit", "CTextSlider", "ElementOscillatorPitch", "kVelocityLimitLow"},
        {"textHighVelocityLimit", "CTextSlider", "ElementOscillatorPitch", "kVelocityLimitHigh"},
        {"noteLimit", "CTwinSlider", "ElementOscillatorPitch", "kNoteLimitLow"},
        {"textLowNoteLimit", "CTextSlider", "ElementOscillatorPitch", "kNoteLimitLow"},
        {"textHighNoteLimit", "CTextSlider", "ElementOscillatorPitch", "kNoteLimitHigh"},
        {"velocityCrossFade", "CPopupDial", "ElementOscillatorPitch", "kVelocityCrossFade"},
        {"textVeloCrossFade", "CTextSlider", "ElementOscillatorPitch", "kVelocityCrossFade"},
        {"btnElementOutA", "CRadioButton", "elementOutBtnGroup", "kInsertionEffectSwitch"},
        {"btnElementOutB", "CRadioButton", "elementOutBtnGroup", "kInsertionEffectSwitch"},
        {"btnElementOutThru", "CRadioButton", "elementOutBtnGroup", "kInsertionEffectSwitch"},
        {"dialChorusSend", "CPopupDial", "ElementOscillatorPitch", "kChorusSendLevel"},
        {"textChorusSend", "CTextSlider", "ElementOscillatorPitch", "kChorusSendLevel"},
        {"dialReverbSend", "CPopupDial", "ElementOscillatorPitch", "kReverbSendLevel"},
        {"textReverbSend", "CTextSlider", "ElementOscillatorPitch", "kReverbSendLevel"},
        {"coarseTune", "CPopupDial", "ElementOscillatorPitch", "kCoarseTune"},
        {"textCoarseTune", "CTextSlider", "ElementOscillatorPitch", "kCoarseTune"},
        {"fineTune", "CPopupDial", "ElementOscillatorPitch", "kFineTune"},
        {"textFineTune", "CTextSlider", "ElementOscillatorPitch", "kFineTune"},
        {"velocitySensitivity", "CPopupDial", "ElementOscillatorPitch", "kPitchVelocitySensitivity"},
        {"textVeloSenseTune", "CTextSlider", "ElementOscillatorPitch", "kPitchVelocitySensitivity"},
        {"fineScalingSensitivity", "CPopupDial", "ElementOscillatorPitch", "kPitchFineScalingSensitivity"},
        {"textFineScalingTune", "CTextSlider", "ElementOscillatorPitch", "kPitchFineScalingSensitivity"},
        {"randomPitchDepth", "CPopupDial", "ElementOscillatorPitch", "kRandomPitchDepth"},
        {"textRandomTune", "CTextSlider", "ElementOscillatorPitch", "kRandomPitchDepth"},
        {"pitchFollowGraph", "CFollow", "ElementOscillatorPitch", ""},
        {"pitchCenterKey", "CFader", "ElementOscillatorPitch", "kPitchKeyFollowCenterNote"},
        {"textCenterKey", "CTextSlider", "ElementOscillatorPitch", "kPitchKeyFollowCenterNote"},
        {"pitchKeyFollowSens", "CFader", "ElementOscillatorPitch", "kPitchKeyFollowSensitivity"},
        {"textKeyFollow", "CTextSlider", "ElementOscillatorPitch", "kPitchKeyFollowSensitivity"},
        {"PEGFrame", "CBgFrame", "ElementOscillatorPitch", ""},
        {"pegHoldTime", "CPopupDial", "PEGFrame", "kPegHoldTime"},
        {"textHoldTime", "CTextSlider", "PEGFrame", "kPegHoldTime"},
        {"pegAttackTime", "CPopupDial", "PEGFrame", "kPegAttackTime"},
        {"textAttackTime", "CTextSlider", "PEGFrame", "kPegAttackTime"},
        {"pegDecay1Time", "CPopupDial", "PEGFrame", "kPegDecay1Time"},
        {"textDecay1Time", "CTextSlider", "PEGFrame", "kPegDecay1Time"},
        {"pegDecay2Time", "CPopupDial", "PEGFrame", "kPegDecay2Time"},
        {"textDecay2Time", "CTextSlider", "PEGFrame", "kPegDecay2Time"},
        {"pegReleaseTime", "CPopupDial", "PEGFrame", "kPegReleaseTime"},
        {"textReleaseTime", "CTextSlider", "PEGFrame", "kPegReleaseTime"},
        {"pegHoldLevel", "CPopupDial", "PEGFrame", "kPegHoldLevel"},
        {"textPegHoldLevel", "CTextSlider", "PEGFrame", "kPegHoldLevel"},
        {"pegAttackLevel", "CPopupDial", "PEGFrame", "kPegAttackLevel"},
        {"textPegAttackLevel", "CTextSlider", "PEGFrame", "kPegAttackLevel"},
        {"pegDecay1Level", "CPopupDial", "PEGFrame", "kPegDecay1Level"},
        {"textPegDecay1Level", "CTextSlider", "PEGFrame", "kPegDecay1Level"},
        {"pegDecay2Level", "CPopupDial", "PEGFrame", "kPegDecay2Level"},
        {"textPegDecay2Level", "CTextSlider", "PEGFrame", "kPegDecay2Level"},
        {"pegReleaseLevel", "CPopupDial", "PEGFrame", "kPegReleaseLevel"},
        {"textPegReleaseLevel", "CTextSlider", "PEGFrame", "kPegReleaseLevel"},
        {"timeVelocitySensitivity", "CPopupDial", "PEGFrame", "kPegTimeVelocitySensitivity"},
        {"textTimeVelocitySensitivity", "CTextSlider", "PEGFrame", "kPegTimeVelocitySensitivity"},
        {"segment", "CVPopup", "PEGFrame", "kPegTimeVelocitySegment"},
        {"pegDepth", "CPopupDial", "PEGFrame", "kPegDepth"},
        {"textPegDepth", "CTextSlider", "PEGFrame", "kPegDepth"},
        {"pegLevelVelocitySensitivity", "CPopupDial", "PEGFrame", "kPegLevelVelocitySensitivity"},
        {"textPegLevelVelocitySensitivity", "CTextSlider", "PEGFrame", "kPegLevelVelocitySensitivity"},
        {"pegLevelSensVelocityCurve", "CPopupDial", "PEGFrame", "kPegLevelSensVelocityCurve"},
        {"textPegLevelSensVelocityCurve", "CTextSlider", "PEGFrame", "kPegLevelSensVelocityCurve"},
        {"pixmapPegLevelSensVelocityCurve", "CPixmapSlider", "PEGFrame", "kPegLevelSensVelocityCurve"},
        {"timeFollowGraph", "CFollow", "PEGFrame", ""},
        {"timeCenterKey", "CFader", "PEGFrame", "kPegTimeKeyFollowCenterNote"},
        {"textTimeKeyFollowCenterNote", "CTextSlider", "PEGFrame", "kPegTimeKeyFollowCenterNote"},
        {"timeKeyFollowSens", "CFader", "PEGFrame", "kPegTimeKeyFollowSensitivity"},
        {"textTimeKeyFollowSensitivity", "CTextSlider", "PEGFrame", "kPegTimeKeyFollowSensitivity"},
    };
    const QList<FormTableRow> form = TirnTesting::formTable(*p);
    for (const auto& e : expected) {
        const FormTableRow row = TirnTesting::formTableRow(*p, QString::fromLatin1(e.name));
        EXPECT_EQ(row.className, QString::fromLatin1(e.className)) << e.name;
        EXPECT_EQ(row.parent, QString::fromLatin1(e.parent)) << e.name;
        const QString parameter = QString::fromLatin1(e.parameter);
        // Widgets listed without a parameter, such as the wave labels and the frames, must report
        // no address. The null QString expected for them equals an empty one.
        EXPECT_EQ(row.namedAddress,
                  parameter.isEmpty() ? QString() : QStringLiteral("FCkVoiceElementParam8/") + parameter)
            << e.name;
    }
    // The three envelopes carry their ten addresses joined by ";".
    for (CEnvelopeEdit* graph : {p->filterEG, p->pitchEG}) {
        EXPECT_EQ(graph->parentWidget(), p->PEGFrame);
        EXPECT_EQ(graph->getNamedAddressList().size(), 10) << graph->objectName().toStdString();
    }
    EXPECT_EQ(p->pitchEG->getNamedAddressList().value(0), QStringLiteral("FCkVoiceElementParam8/kPegHoldTime"));
    EXPECT_EQ(p->voiceAmplitude->parentWidget(), p->PEGFrame);
    EXPECT_EQ(p->voiceAmplitude->getNamedAddressList().value(0), QStringLiteral("FCkVoiceElementParam8/kAegInitLevel"));
    // These are the numbers the element's insertion switch stores: 0 for Thru, 1 for A and 2 for
    // B. The visibility tests below write the same values to route a key.
    EXPECT_EQ(p->btnElementOutA->onValue(), 1);
    EXPECT_EQ(p->btnElementOutB->onValue(), 2);
    EXPECT_EQ(p->btnElementOutThru->onValue(), 0);
    EXPECT_EQ(p->pixmapTempo->combinedImage().size(), QSize(59, 527));
}

TEST_F(OscillatorPitch, ADrumKeyShowsItsOwnControlsAndTempoSyncSwapsKeyOnDelay)
{
    ASSERT_TRUE(bringUpOffline());
    // The last argument is the drum flag. With false the page opens for a normal element, so the
    // pitch envelope shows and the key assign mode, a drum key's control, does not.
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 0, false);
    EXPECT_TRUE(p->PEGFrame->isVisibleTo(p));
    EXPECT_FALSE(p->assignMode->isVisibleTo(p));
    // Sync is first set to off, so the state is known whatever the element held. Switching it on
    // then has to replace the delay knob with the tempo popup and its picture.
    p->tempoSyncButton->setChecked(false);
    EXPECT_TRUE(p->keyOnDelay->isVisibleTo(p));
    p->tempoSyncButton->setChecked(true);
    EXPECT_FALSE(p->keyOnDelay->isVisibleTo(p));
    EXPECT_TRUE(p->tempoPopup->isVisibleTo(p));
    EXPECT_TRUE(p->pixmapTempo->isVisibleTo(p));

    // Memory gets its drum voice before the page is switched, so whatever the page reads while it
    // changes over already belongs to a drum key.
    ASSERT_TRUE(putDrumVoice(0));
    p->setVoiceMode(true);
    // Tempo sync was just switched on, but the tempo popup has to be hidden here together with the
    // delay knob: the drum rule outranks the choice between the two.
    for (QWidget* w :
         {static_cast<QWidget*>(p->PEGFrame), static_cast<QWidget*>(p->noteLimit), static_cast<QWidget*>(p->keyOnDelay),
          static_cast<QWidget*>(p->tempoPopup), static_cast<QWidget*>(p->randomPitchDepth)})
        EXPECT_FALSE(w->isVisibleTo(p)) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(p->assignMode), static_cast<QWidget*>(p->receiveNoteOffButton),
                       static_cast<QWidget*>(p->alternateGroup), static_cast<QWidget*>(p->elementOutBtnGroup)})
        EXPECT_TRUE(w->isVisibleTo(p)) << w->objectName().toStdString();
    // Element out Thru (0): the sends show.
    p->elementOutChanged(1);
    p->elementOutChanged(0);
    EXPECT_TRUE(p->dialChorusSend->isVisibleTo(p));
}

TEST_F(OscillatorPitch, TheElementSwitchLightsAndDimsTheArrows)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementOscillatorPitch(window.get()));
    // Pictures are turned into QImage because QPixmap has no comparison of its contents, while
    // QImage compares pixel by pixel.
    const auto picture = [](const char* name) { return QPixmap(QString::fromLatin1(name)).toImage(); };
    // Reads the three buttons anew at each call, in the order A, B, Thru. The expected lists below
    // have to keep that order: green, blue, then the third colour.
    const auto arrows = [&] {
        return std::vector<QImage>{p->btnElementOutA->combinedImage().toImage(),
                                   p->btnElementOutB->combinedImage().toImage(),
                                   p->btnElementOutThru->combinedImage().toImage()};
    };
    const std::vector<QImage> off{picture(":/img/editor/hurv_efc_arw_gre_off.png"),
                                  picture(":/img/editor/hurv_efc_arw_blu_off.png"),
                                  picture(":/img/editor/hurv_efc_arw_ore_off.png")};
    const std::vector<QImage> on{picture(":/img/editor/hurv_efc_arw_gre_on.png"),
                                 picture(":/img/editor/hurv_efc_arw_blu_on.png"),
                                 picture(":/img/editor/hurv_efc_arw_ore_on.png")};
    // The page took the element's switch from its watcher when it was bound.
    const int assigned = value(QStringLiteral("FCkVoiceElementParam8/kElementAssign"));
    // The expected set is picked from the element's stored value, so the test works with an
    // element that starts switched on as well as one that starts off.
    EXPECT_EQ(arrows(), assigned != 0 ? on : off);
    // The slot is called directly and nothing is written to memory, so just the page's own swap of
    // pictures is tested here.
    p->elementSwChanged(1);
    EXPECT_EQ(arrows(), on);
    p->elementSwChanged(0);
    EXPECT_EQ(arrows(), off);
    // The same value a second time has to leave the dimmed pictures in place; a slot that toggled
    // would light them again.
    p->elementSwChanged(0);
    EXPECT_EQ(arrows(), off);
}

TEST_F(OscillatorPitch, HoveringADecay2TextHighlightsPointThreeAndTheWaveTextGoesToTheBar)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementOscillatorPitch(window.get()), 2, 0);
    QEnterEvent enter{QPointF(), QPointF(), QPointF()};
    EXPECT_FALSE(p->eventFilter(p->textDecay2Time, &enter));
    // Counted from 0, the envelope's points run hold, attack, decay 1, decay 2, release, which
    // puts decay 2 at index 3 and hold at index 0.
    EXPECT_EQ(p->spotlight().shownIndex(), 3);
    // No leave event was sent, so the decay 2 text still counts as hovered. The popup on the hold
    // level nevertheless takes the highlight.
    p->targetPopupOpened(p->pegHoldLevel);
    EXPECT_EQ(p->spotlight().shownIndex(), 0);

    // The text in the window's info bar is kept per widget, so it is asked for with the label as
    // the key. It has to begin with the page's heading, which tells the reader which element the
    // wave belongs to.
    const QString info = window->infoText(p->labelWaveLibrary);
    EXPECT_TRUE(info.startsWith(p->heading())) << info.toStdString();
    // The wave number comes from another parameter group than the page's other controls. It is
    // read for the same part 2 and element 0, so a label left from another element would show up.
    EXPECT_EQ(p->labelWaveNumber->text(),
              QString::number(value(QStringLiteral("FCkVoiceElementParam16/kWaveNumber"), 2, 0)));
}

TEST_F(OscillatorPitch, TheSendsOfADrumKeyFollowElementOutInsertionAndTheAudioRoute)
{
    ASSERT_TRUE(bringUpOffline());
    // The drum voice is put into memory before the page is made, because show() is told at once
    // that it opens a drum key.
    ASSERT_TRUE(putDrumVoice(0));
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 0, true);
    const QString insertion = QStringLiteral("FEkMultiPartParam8/kInsertionSwitch");
    const QString elementOut = QStringLiteral("FCkVoiceElementParam8/kInsertionEffectSwitch");
    const QString outputSelect = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
    const QString route = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
    const QString mode = QStringLiteral("00kEditorState/kMode");
    // The expectations in the table hold for multi mode. The mode is read once here, so the test
    // also works on a rig that starts in voice mode, where a simpler rule applies.
    const bool multiMode = value(mode) != 0;
    // In multi mode the sends disappear when the key goes out through A or B while the part's
    // insertion is on. {1, 1, 0, 0} hides them; {1, 0, 0, 0} shows them again, since the insertion
    // is off.
    const struct {
        int elementOut;
        int insertion;
        int route;
        int output;
        bool shown;
    } cases[] = {
        {0, 1, 0, 0, true},
        {1, 1, 0, 0, false},
        {2, 1, 0, 0, false},
        {1, 0, 0, 0, true},
        {2, 0, 0, 0, true},
        // Offline the route does not matter.
        {0, 0, 1, 0, true},
    };
    for (const auto& c : cases) {
        // Each row writes all four inputs, so no row depends on what the one before it left. A
        // single settle() follows, as just the final state is of interest.
        ASSERT_TRUE(write(elementOut, c.elementOut));
        ASSERT_TRUE(write(insertion, c.insertion));
        ASSERT_TRUE(write(route, c.route));
        ASSERT_TRUE(write(outputSelect, c.output));
        settle();
        // In voice mode the insertion switch counts as on.
        const bool expected = multiMode ? c.shown : c.elementOut == 0;
        EXPECT_EQ(p->dialChorusSend->isVisibleTo(p), expected) << c.elementOut << c.insertion << c.route << c.output;
        EXPECT_EQ(p->textReverbSend->isVisibleTo(p), expected) << c.elementOut << c.insertion << c.route << c.output;
    }
}

TEST_F(OscillatorPitch, TheWaveTextsOpenTheLibraryAndTheTextLeavesWithThePage)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementOscillatorPitch(window.get()), 1, 5);
    QPointer<QWidget> label = p->labelWaveLibrary;
    EXPECT_FALSE(window->infoText(label).isEmpty());
    // The press is sent straight to the label at (5, 5), which lies inside its 343 by 11 pixels.
    // The global position is mapped from the same point, so both agree if a handler uses either
    // one.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), p->labelWaveLibrary->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->labelWaveLibrary, &press);
    settle();
    // The library is looked for by object name first and by class name second. Comparing the class
    // name from the meta object spares the test from including the library's header.
    QWidget* library = window->findChild<QWidget*>(QStringLiteral("LibraryWave"));
    if (library == nullptr)
        for (QWidget* child : window->findChildren<QWidget*>())
            if (QString::fromLatin1(child->metaObject()->className()) == QStringLiteral("LibraryWave"))
                library = child;
    // Does not stop the test on failure, so the second half, about the text leaving with the page,
    // still runs if the library did not open.
    EXPECT_NE(library, nullptr);
    // Copied before the delete, because p cannot be read afterwards. From then on the pointer may
    // serve as a lookup key and must not be dereferenced.
    QWidget* key = p->labelWaveLibrary;
    // The page has to withdraw its text from the bar when it is destroyed. Otherwise the window
    // would keep an entry for a widget that no longer exists.
    delete p;
    EXPECT_TRUE(window->infoText(key).isEmpty());
}

// Online and synchronised in multi mode, with the audio routed through the
// editor's connection, a drum key's sends show only for a part that plays
// out of output 1.
TEST_F(OscillatorPitch, OnlineWithTheAudioConnectionADrumKeysSendsNeedOutputOne)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The rule about output 1 belongs to multi mode. In voice mode the rows below would be judged
    // by the wrong rule, so the test stops here instead.
    ASSERT_NE(value(QStringLiteral("00kEditorState/kMode")), 0) << "the rig starts in multi mode";
    ASSERT_TRUE(putDrumVoice(0));
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 0, true);
    // Offline the route does not matter, so the rows mean something only while connected. The
    // connection is confirmed once more after the voice in memory was replaced and the page was
    // shown.
    ASSERT_TRUE(ensureOnline()) << describe();
    const QString route = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
    const QString outputSelect = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
    // With the element output at Thru the sends would show by that rule alone. It stays fixed for
    // all rows, so when the sends are hidden the route and the output are the cause.
    ASSERT_TRUE(write(QStringLiteral("FCkVoiceElementParam8/kInsertionEffectSwitch"), 0));
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kInsertionSwitch"), 1));
    // With route 1 the output decides: 0 hides the sends and 1 shows them. With route 0 both
    // outputs show them. The first row comes back at the end, so hiding is also tested after a row
    // that showed the sends.
    const struct {
        int route;
        int output;
        bool shown;
    } cases[] = {
        {1, 0, false}, {1, 1, true}, {0, 0, true}, {0, 1, true}, {1, 0, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(route, c.route));
        ASSERT_TRUE(write(outputSelect, c.output));
        // Waits until both values read back as written before the page is judged; otherwise a row
        // could be checked against the state of the row before it.
        ASSERT_TRUE(pumpUntil([&] { return value(route) == c.route && value(outputSelect) == c.output; }))
            << "route " << value(route) << " output " << value(outputSelect) << " for " << c.route << " " << c.output;
        settle();
        // Checked in each row, because a lost connection would bring back the offline rule. The
        // sends would then show regardless, and rows that expect them to be shown would pass for
        // the wrong reason.
        ASSERT_EQ(online(), 2) << describe();
        EXPECT_EQ(p->dialChorusSend->isVisibleTo(p), c.shown) << "route " << c.route << " output " << c.output;
        EXPECT_EQ(p->dialReverbSend->isVisibleTo(p), c.shown) << "route " << c.route << " output " << c.output;
        EXPECT_EQ(p->textChorusSend->isVisibleTo(p), c.shown) << "route " << c.route << " output " << c.output;
    }
}

// A drum voice in memory, not only the page's drum flag: a drag on drum key
// 72's coarse tune sends to that key's own address (47 48 in multi mode).
TEST_F(OscillatorPitch, ADrumKeyOfADrumVoiceSendsToTheKeysOwnAddress)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString coarse = QStringLiteral("FCkVoiceElementParam8/kCoarseTune");
    // turnReachesExactly turns the knob with the mouse, and how a drag changes the value depends
    // on this preference. It is set before the page is made.
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    ASSERT_TRUE(putDrumVoice(0));
    ASSERT_TRUE(ensureOnline()) << describe();
    // For a drum voice the element index carries the key number, so 72 here means drum key 72 and
    // not a normal element of that number.
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 72, true);
    EXPECT_TRUE(PageTesting::turnReachesExactly(*this, p->coarseTune, coarse, 0, 72, 1)) << describe();
    // The context is built from the same numbers that were passed to the turn above, so the
    // address checked below is the one for the key that was turned.
    const TestSupport::OracleAddress expected =
        PageTesting::oracleAddress(coarse, PageTesting::oracleContext(*this, 0, 72, 1));
    EXPECT_EQ(expected.hi, 0x47);
    // The middle byte is the key number itself: 0x48 is 4 * 16 + 8 = 72. Another key would change
    // this byte.
    EXPECT_EQ(expected.mid, 0x48);
}

// In voice mode the element's coarse tune goes to the voice's own element
// area, exactly as the address map gives it (no part selection first).
TEST_F(OscillatorPitch, InVoiceModeADragSendsTheVoiceElementsAddress)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString coarse = QStringLiteral("FCkVoiceElementParam8/kCoarseTune");
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    // Mode 0 is voice mode. It is written before the page is made, so the page opens in that mode;
    // the assertion after show() confirms it.
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 0));
    ASSERT_TRUE(ensureOnline()) << describe();
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 2);
    ASSERT_TRUE(p->isVoiceMode());
    // The dial has to show the stored value before it is noted as the starting point. A value
    // arriving later could otherwise pass for the effect of the drag.
    ASSERT_TRUE(pumpUntil([&] { return p->coarseTune->value() == value(coarse, 0, 2); }));
    const int before = p->coarseTune->value();
    // The count is taken before the drag, so messages that arrived while connecting or binding are
    // left out of the comparison at the end.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // Follows Qt's rules for mouse events. A move names no button as its cause but reports the
    // left one as held; a release names the left button and reports none as held. A dial that
    // looks at buttons() would ignore a move without it.
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, p->coarseTune->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p->coarseTune, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(15, 3));
    // The direction leads away from the nearer end of the range, so the value has room to change.
    // A start of 100 turns towards the left and a start of 64 towards the right; at the upper
    // limit, a turn to the right could change nothing.
    const QPoint to = before > 64 ? QPoint(2, 15) : QPoint(28, 15);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    // Memory has to change first and a message has to arrive second. Both waits are needed,
    // because the final check compares what was sent with the value now stored.
    ASSERT_TRUE(pumpUntil([&] { return value(coarse, 0, 2) != before; }));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0, 2);
    // Makes sure the expected address is worked out for voice mode. In multi mode the map may give
    // another address, and the comparison would then test the wrong case.
    ASSERT_EQ(context.mode, TestSupport::OracleMode::Voice);
    const TestSupport::OracleAddress expected = PageTesting::oracleAddress(coarse, context);
    EXPECT_FALSE(expected.partSelect);
    EXPECT_TRUE(
        PageTesting::sentExactly(*this, changes, coarse, context, static_cast<std::uint32_t>(value(coarse, 0, 2))))
        << describe();
}

// Follows one parameter both ways: from the mouse through the dial and memory to the instrument,
// then from the instrument's panel back to the widgets. Last, the page moves to another element to
// show that its bindings follow.
TEST_F(OscillatorPitch, ADragOnCoarseTuneReachesTheInstrumentAndItsChangesComeBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString coarse = QStringLiteral("FCkVoiceElementParam8/kCoarseTune");
    memory->MAPI_prefs()->setValue(kKnobModePreference, CDial::Circular);
    memory->MAPI_prefs()->setValue(kKnobGuidePreference, 0);
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 1);
    // Waits for binding to finish, so that the value noted next is the element's own and the later
    // comparison measures the drag alone.
    ASSERT_TRUE(pumpUntil([&] { return p->coarseTune->value() == value(coarse, 0, 1); }));
    const int before = p->coarseTune->value();
    const std::size_t changes = received(vi::Kind::ParameterChange);
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, p->coarseTune->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p->coarseTune, &event);
    };
    // From twelve o'clock towards three (or nine) o'clock.
    send(QEvent::MouseButtonPress, QPoint(15, 3));
    // Turns down from above 64 and up otherwise, so a dial that starts at either end can still
    // move.
    const QPoint to = before > 64 ? QPoint(2, 15) : QPoint(28, 15);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    // No waiting is needed for the dial itself: sendEvent delivers each mouse event before it
    // returns. Memory is given time to follow in the next step.
    EXPECT_NE(p->coarseTune->value(), before);
    ASSERT_TRUE(pumpUntil([&] { return value(coarse, 0, 1) != before; }));
    EXPECT_EQ(value(coarse, 0, 1), p->coarseTune->value());
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    // Exactly what the address map gives the element's coarse tune.
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0, 1);
    EXPECT_TRUE(
        PageTesting::sentExactly(*this, changes, coarse, context, static_cast<std::uint32_t>(value(coarse, 0, 1))));
    // The address used for the outgoing check is converted for the simulated instrument, so the
    // panel edit below reaches the very parameter the drag changed.
    const vi::Address address = PageTesting::viAddress(PageTesting::oracleAddress(coarse, context));

    // The instrument's panel moves the dial and its text.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{70}));
    // The dial and its text are separate widgets on the same parameter, so the wait ends only when
    // both show 70.
    ASSERT_TRUE(pumpUntil([&] { return p->coarseTune->value() == 70 && p->textCoarseTune->value() == 70; }))
        << describe();

    // Another element re-binds the dial and the watchers.
    p->setPartElement(0, 2);
    settle();
    EXPECT_EQ(p->coarseTune->value(), value(coarse, 0, 2));
    EXPECT_EQ(p->labelWaveNumber->text(),
              QString::number(value(QStringLiteral("FCkVoiceElementParam16/kWaveNumber"), 0, 2)));
}

} // namespace
