// The oscillator and pitch page on the page harness: its form, the
// visibility by voice type and tempo sync, the arrows, the wave texts
// and the spotlight wiring.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "tests/support/FormTable.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"

#include <QEnterEvent>

namespace {

using PageTesting::PageHarness;
using OscillatorPitch = PageHarness;

TEST_F(OscillatorPitch, TheFormAnswersItsClassesAndHasNoNullPicture)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new ElementOscillatorPitch(window.get());
    page = p;
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_FALSE(p->keep());
    EXPECT_EQ(p->qt_metacast("Ui::ElementOscillatorPitch"),
              static_cast<void*>(static_cast<Ui::ElementOscillatorPitch*>(p)));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/element/ElementOscillatorPitch.ui"))
                    .isEmpty());
    EXPECT_EQ(TirnTesting::formTableRow(*p, QStringLiteral("coarseTune")).namedAddress,
              QStringLiteral("FCkVoiceElementParam8/kCoarseTune"));
    EXPECT_EQ(p->PEGFrame->geometry(), QRect(0, 235, 515, 297));
    EXPECT_EQ(p->labelWaveLibrary->geometry(), QRect(10, 43, 343, 11));
    EXPECT_EQ(p->pasteExcludeList(), QList<QString>{QStringLiteral("FCkVoiceElementParam8/kOutputSelect")});
}

TEST_F(OscillatorPitch, ADrumKeyShowsItsOwnControlsAndTempoSyncSwapsKeyOnDelay)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementOscillatorPitch(window.get()), 0, 0, false);
    EXPECT_TRUE(p->PEGFrame->isVisibleTo(p));
    EXPECT_FALSE(p->assignMode->isVisibleTo(p));
    p->tempoSyncButton->setChecked(false);
    EXPECT_TRUE(p->keyOnDelay->isVisibleTo(p));
    p->tempoSyncButton->setChecked(true);
    EXPECT_FALSE(p->keyOnDelay->isVisibleTo(p));
    EXPECT_TRUE(p->tempoPopup->isVisibleTo(p));
    EXPECT_TRUE(p->pixmapTempo->isVisibleTo(p));

    p->setVoiceMode(true);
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
    const auto picture = [](const char* name) { return QPixmap(QString::fromLatin1(name)).toImage(); };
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
    EXPECT_EQ(arrows(), assigned != 0 ? on : off);
    p->elementSwChanged(1);
    EXPECT_EQ(arrows(), on);
    p->elementSwChanged(0);
    EXPECT_EQ(arrows(), off);
    p->elementSwChanged(0);
    EXPECT_EQ(arrows(), off);
}

TEST_F(OscillatorPitch, HoveringADecay2TextHighlightsPointThreeAndTheWaveTextGoesToTheBar)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementOscillatorPitch(window.get()), 2, 0);
    QEnterEvent enter{QPointF(), QPointF(), QPointF()};
    EXPECT_FALSE(p->eventFilter(p->textDecay2Time, &enter));
    EXPECT_EQ(p->spotlight().shownIndex(), 3);
    p->targetPopupOpened(p->pegHoldLevel);
    EXPECT_EQ(p->spotlight().shownIndex(), 0);

    const QString info = window->infoText(p->labelWaveLibrary);
    EXPECT_TRUE(info.startsWith(p->heading())) << info.toStdString();
    EXPECT_EQ(p->labelWaveNumber->text(),
              QString::number(value(QStringLiteral("FCkVoiceElementParam16/kWaveNumber"), 2, 0)));
}

} // namespace
