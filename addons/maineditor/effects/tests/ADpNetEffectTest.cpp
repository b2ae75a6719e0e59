// The audio-input part effect page: the audio rule over online state,
// audio connection mode and the first part's vocoder insertion (set on the
// virtual instrument), the two input parts, voice mode, the A/D switch,
// the selection with its redirection, and the dry level reaching the
// instrument for input part 1.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/tests/InstrumentAddress.h"

#include "addons/maineditor/effects/ADpNetEffect.h"
#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectInsertion.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "platform/utilities/FontSubstitutes.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>

namespace {

using PageTesting::PageHarness;

// Counts the Show events that reach one widget, so a test can tell a page being hidden and shown
// again from one that simply stays up. Qt drops an event filter when its object dies, so a counter
// may live on the stack and go before the widget it watches.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* watched) { watched->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // False lets the event go on to the widget, so watching does not change what is watched.
        return false;
    }
};

class AudioInputPage : public PageHarness {
protected:
    // At most eight insertions run at once: a part's gives way first.
    void switchADInsertionOn()
    {
        // This switch has to go off before the next line turns the A/D input's on; with eight
        // parts already running, the new one would find no room.
        ASSERT_TRUE(write(QStringLiteral("07kMultiPartParam8/kInsertionSwitch"), 0));
        ASSERT_TRUE(write(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"), 1));
        // The value is read back because the limit is a rule about the stored state. A failed
        // ASSERT leaves this helper, not the test that called it; the test goes on with the
        // failure recorded.
        ASSERT_EQ(value(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch")), 1);
    }
    bool instrumentAddress(const QString& name, vi::Address& address, int part = 0)
    {
        return EffectTesting::instrumentAddress(*this, name, address, part);
    }
    // Takes the dry level dial as the reference and compares the other five widgets with it, so a
    // rule applied to some of them is reported by widget name. The answer returned is the dial's.
    // isVisibleTo(p) asks whether a widget would show if the page did, which does not depend on
    // the window being on screen.
    static bool audioShown(ADpNetEffect* p)
    {
        const bool shown = p->output()->dialDryLevel->isVisibleTo(p);
        // The casts give the braced list a single element type; the widgets are of different
        // classes.
        for (QWidget* w : {static_cast<QWidget*>(p->output()->textDryLevel), static_cast<QWidget*>(p->dialChorusSend),
                           static_cast<QWidget*>(p->textChorusSend), static_cast<QWidget*>(p->dialReverbSend),
                           static_cast<QWidget*>(p->textReverbSend)})
            if (w->isVisibleTo(p) != shown)
                ADD_FAILURE() << w->objectName().toStdString() << " differs";
        return shown;
    }
};

// The input diagrams carry the input's signal from its arrow or insertion
// wiring through to OUT: along the wire's row every column between the
// wiring and OUT is inked, unlike the row just below it.
TEST_F(AudioInputPage, TheInputDiagramsWireRunsThroughToTheOutput)
{
    for (const char* path : {":/img/editor/hurv_bak_lcd_adpnet.png", ":/img/editor/hurv_efc_bak_lcd_mul_com.png"}) {
        const QImage picture = QPixmap(QString::fromLatin1(path)).toImage();
        // The size is checked before any pixel is read, since the columns and rows below make
        // sense just in a picture of 502 x 94.
        ASSERT_EQ(picture.size(), QSize(502, 94)) << path;
        // Row 47 is the middle of the 94 rows and carries the wire; row 52 lies five below.
        // Comparing two rows of the same column needs no fixed ink colour, so both pictures can
        // share the check.
        for (const int x : {70, 120, 210, 240, 270, 380, 410})
            EXPECT_NE(picture.pixelColor(x, 47), picture.pixelColor(x, 52)) << path << " column " << x;
    }
}

// The words of the diagram's heading (its top-left line, 8, 8, 60 x 12): the
// widths of the runs of inked columns, a gap of three or more columns
// between two words.
QList<int> headingWords(const QImage& picture)
{
    QList<int> words;
    // While a word is open, run counts its columns including blank ones, and gap counts the blanks
    // at its end, so a word's width is run - gap. Three inked columns, one blank, two inked and
    // three blank give run 9 and gap 3: one word 6 wide, closed when the next inked column comes.
    int run = 0;
    int gap = 0;
    for (int x = 8; x < 68; ++x) {
        bool inked = false;
        // One bright pixel among the 12 rows is enough to make the column count as inked; bright
        // means an HSV value above 110.
        for (int y = 8; y < 20; ++y)
            inked = inked || picture.pixelColor(x, y).value() > 110;
        if (inked) {
            // A gap of one or two columns lies between letters and stays part of the word's width;
            // from three on, the word before it is finished.
            if (run > 0 && gap >= 3) {
                words << run - gap;
                run = 0;
            }
            run += 1;
            gap = 0;
        } else if (run > 0) {
            ++run;
            ++gap;
        }
    }
    // No further ink closes the last word, so it is added here, again without the blank columns
    // after it.
    if (run > 0)
        words << run - gap;
    return words;
}

// The network input's diagram is headed "NET IN", the audio input's "A/D
// IN": two words as wide as the page font draws them.
TEST_F(AudioInputPage, TheInputDiagramsAreHeadedByTheirInput)
{
    // Family, pixel size and weight all enter the measured widths, so they have to match the
    // lettering in the pictures.
    QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    font.setPixelSize(8);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const struct {
        const char* path;
        const char* first;
        const char* second;
    } cases[] = {
        {":/img/editor/hurv_efc_bak_lcd_mul_com.png", "NET", "IN"},
        {":/img/editor/hurv_bak_lcd_adpnet.png", "A/D", "IN"},
    };
    for (const auto& c : cases) {
        const QImage picture = QPixmap(QString::fromLatin1(c.path)).toImage();
        ASSERT_EQ(picture.size(), QSize(502, 94)) << c.path;
        const QList<int> words = headingWords(picture);
        // Two words must have been found before words[0] and words[1] are read.
        ASSERT_EQ(words.size(), 2) << c.path;
        // boundingRect() measures the drawn shape and not the advance to the next character, which
        // is what counting inked columns gives too. Two pixels of difference are allowed.
        EXPECT_NEAR(words[0], metrics.boundingRect(QString::fromLatin1(c.first)).width(), 2) << c.path;
        EXPECT_NEAR(words[1], metrics.boundingRect(QString::fromLatin1(c.second)).width(), 2) << c.path;
    }
}

TEST_F(AudioInputPage, OfflineTheDryLevelAndSendsAlwaysShow)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ADpNetEffect(window.get()));
    // Offline the mode has no say: all three values show the widgets, while the online cases
    // further down hide them for modes 0 and 1.
    for (int mode : {0, 1, 2}) {
        ASSERT_TRUE(write(QStringLiteral("00kSystemParam8/kAudioConnectionMode"), mode));
        settle();
        EXPECT_TRUE(audioShown(p)) << mode;
        EXPECT_TRUE(p->output()->monoStereo->isVisibleTo(p));
    }
    EXPECT_EQ(p->dialChorusSend->namedAddress(), QStringLiteral("FEkMultiAudioInputPartParam8/kChorusSend"));
    EXPECT_EQ(p->insertionEffectSwCurrent->namedAddress(),
              QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"));
    // Both pointers are null on this page, so code that reaches for them has to check first.
    EXPECT_EQ(p->drumEffectBackground, nullptr);
    EXPECT_EQ(p->textInsReverbSend, nullptr);
    EXPECT_EQ(p->insertion()->pos(), QPoint(82, 43));
    // The selector is a child of the page, not of the insertion widget. Hiding the insertion
    // therefore does not hide it, which is why later tests ask about both.
    EXPECT_EQ(p->insertion()->selectInsertionEffectA->parentWidget(), p);
    EXPECT_EQ(p->stackElementOut->currentWidget(), p->output());
    EXPECT_EQ(p->connection()->displayType(), EffectConnection::KindADInput);
}

TEST_F(AudioInputPage, OnlineTheAudioRuleFollowsModeAndTheFirstPartsVocoder)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString mode = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
    const QString connect = QStringLiteral("00kVoiceInsertionParam8/kConnectType");
    const QString sw = QStringLiteral("00kMultiPartParam8/kInsertionSwitch");
    vi::Address modeAddress{}, connectAddress{};
    ASSERT_TRUE(instrumentAddress(mode, modeAddress)) << describe();
    ASSERT_TRUE(instrumentAddress(connect, connectAddress)) << describe();
    auto* p = show(new ADpNetEffect(window.get()));
    ASSERT_TRUE(ensureOnline()) << describe();
    // Modes 0 and 1 hide the widgets. Mode 2 shows them unless connect type 3 meets a switched-on
    // insertion: the third and fourth cases differ in the switch alone and give opposite answers.
    const struct {
        std::uint8_t mode, connect, sw;
        bool shown;
    } cases[] = {{1, 0, 0, false}, {2, 0, 0, true}, {2, 3, 1, false}, {2, 3, 0, true}, {0, 3, 0, false}};
    for (const auto& c : cases) {
        // Each case sets all three values, because those of the case before are still in force.
        // Mode and connect type are changed at the instrument, so the test has to wait until they
        // arrive in the editor's memory.
        ASSERT_TRUE(instrument.panelEdit(modeAddress, std::vector<std::uint8_t>{c.mode}));
        ASSERT_TRUE(pumpUntil([&] { return value(mode) == c.mode; })) << value(mode) << " mode";
        ASSERT_TRUE(instrument.panelEdit(connectAddress, std::vector<std::uint8_t>{c.connect}));
        ASSERT_TRUE(pumpUntil([&] { return value(connect) == c.connect; })) << value(connect) << " connect";
        // The part's insertion switch comes back from the instrument under
        // another address than the one it is sent to: set in the editor.
        ASSERT_TRUE(write(sw, c.sw));
        ASSERT_TRUE(pumpUntil([&] { return value(sw) == c.sw; })) << value(sw) << " sw";
        // The waits end as soon as the stored values match; the page gets time to react to them
        // before it is looked at.
        settle();
        EXPECT_EQ(audioShown(p), c.shown) << int(c.mode) << " " << int(c.connect) << " " << int(c.sw);
    }
}

TEST_F(AudioInputPage, TheNetworkInputHasNoInsertionAndItsSelectionMovesToTheChorus)
{
    ASSERT_TRUE(bringUpOffline());
    // Without the insertion switched on, selecting B below would be redirected to the chorus at
    // once, and the move caused by setPart(1) could not be seen.
    switchADInsertionOn();
    auto* p = show(new ADpNetEffect(window.get()));
    ASSERT_TRUE(p->insertion()->isVisible());
    p->effectSelect(EffectSelectB);
    EXPECT_EQ(p->effectSelection(), EffectSelectB);

    p->setPart(1);
    EXPECT_FALSE(p->insertionEffectSwBackground->isVisibleTo(p));
    EXPECT_FALSE(p->insertion()->isVisibleTo(p));
    EXPECT_FALSE(p->insertion()->selectInsertionEffectA->isVisibleTo(p));
    EXPECT_EQ(p->connection()->displayType(), EffectConnection::KindNetInput);
    // B has nothing to show for this input, so the change of part itself moves the selection.
    // Asking for A afterwards is turned to the chorus in the same way.
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
    EXPECT_EQ(p->selectChorus->currentImage(), 1);
    p->effectSelect(EffectSelectA);
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);

    p->setPart(0);
    EXPECT_TRUE(p->insertion()->isVisibleTo(p));
    EXPECT_EQ(p->connection()->displayType(), EffectConnection::KindADInput);
    // The redirection replaced the stored selection: going back to the A/D input brings the
    // insertion back but not the earlier choice of B.
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
}

TEST_F(AudioInputPage, TheADSwitchOffHidesTheInsertionAndVoiceModeShowsIt)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"), 0));
    auto* p = show(new ADpNetEffect(window.get()));
    EXPECT_FALSE(p->insertion()->isVisibleTo(p));
    EXPECT_FALSE(p->insertion()->selectInsertionEffectA->isVisibleTo(p));
    EXPECT_FALSE(p->insertion()->selectInsertionEffectB->isVisibleTo(p));
    EXPECT_TRUE(p->insertionEffectSw3->isVisible());
    EXPECT_FALSE(p->connection()->insertionEffectSw());
    // The page started on A, which is hidden now: the chorus instead.
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
    p->effectSelect(EffectSelectA);
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);

    // The multi background is kept here to be compared once voice mode has been entered and left
    // again.
    const QImage multi = p->backgroundPixmap().toImage();
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 0));
    settle();
    EXPECT_TRUE(p->isVoiceMode());
    // The insertion switch is still 0 at this point; in voice mode the insertion shows regardless
    // of it.
    EXPECT_TRUE(p->insertion()->isVisibleTo(p));
    EXPECT_TRUE(p->insertion()->selectInsertionEffectA->isVisibleTo(p));
    EXPECT_FALSE(p->insertionEffectSwFrame->isVisibleTo(p));
    // Images of different formats compare as unequal even with the same picture in them, hence the
    // conversion to the page's own format.
    EXPECT_EQ(p->backgroundPixmap().toImage(), QImage(QStringLiteral(":/img/editor/hurv_bak_voi_ad.png"))
                                                   .convertToFormat(p->backgroundPixmap().toImage().format()));
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 1));
    settle();
    EXPECT_EQ(p->backgroundPixmap().toImage(), multi);
    EXPECT_TRUE(p->insertionEffectSwFrame->isVisibleTo(p));
}

TEST_F(AudioInputPage, AToBKeepsTheStackPageAndRebindsTheInsertionPageOnce)
{
    ASSERT_TRUE(bringUpOffline());
    switchADInsertionOn();
    auto* p = show(new ADpNetEffect(window.get()));
    p->effectSelect(EffectSelectA);
    ASSERT_EQ(p->effectSelection(), EffectSelectA);
    EXPECT_EQ(p->insertionPage()->block(), 0);
    // The counter starts after A has been selected, so shows made while the page came up are not
    // counted.
    ShowCounter rebuilt(p->insertionPage());
    p->effectSelect(EffectSelectB);
    EXPECT_EQ(p->stackEffectParam->currentIndex(), 0);
    EXPECT_EQ(p->insertionPage()->block(), 1);
    EXPECT_EQ(p->currentInsertion(), 1);
    // A and B share stack page 0 and differ in the block, 0 or 1. The stack does not turn, so the
    // one Show event comes from the page being hidden and shown again for its new block.
    EXPECT_EQ(rebuilt.shows, 1);
    EXPECT_EQ(p->insertion()->selectInsertionEffectB->currentImage(), 1);
    EXPECT_EQ(p->insertion()->selectInsertionEffectA->currentImage(), 0);
    // 4 has no block here: stored, nothing shown changes.
    p->effectSelect(EffectSelectVocoder);
    EXPECT_EQ(p->effectSelection(), EffectSelectVocoder);
    EXPECT_EQ(p->stackEffectParam->currentIndex(), 0);
    EXPECT_EQ(p->insertion()->selectInsertionEffectB->currentImage(), 1);
    EXPECT_EQ(p->insertionPage()->block(), 1);
    // The vocoder left block 1 in place, so selecting A next is a real change of block and must
    // add exactly one show to the number taken here.
    const int shows = rebuilt.shows;
    p->effectSelect(EffectSelectA);
    EXPECT_EQ(p->insertionPage()->block(), 0);
    EXPECT_EQ(rebuilt.shows, shows + 1);
    p->effectSelect(EffectSelectReverb);
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->reverbPage());
}

TEST_F(AudioInputPage, TheDryLevelIsWrittenForTheShownInputPart)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // Online, the dry level shows with audio connection mode 2.
    ASSERT_TRUE(write(QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 2));
    auto* p = show(new ADpNetEffect(window.get()), 1);
    ASSERT_TRUE(ensureOnline()) << describe();
    const QString dry = QStringLiteral("FEkMultiAudioInputPartParam8/kDryLevel");
    CPopupDial* dial = p->output()->dialDryLevel;
    const auto drag = [&] {
        const int before = dial->value();
        const auto send = [&](QEvent::Type type, QPoint local) {
            // The move event names no button as its cause but the left one as held, and the
            // release has none held any more, as Qt reports a real drag. sendEvent() delivers
            // before it returns, so the event can be a local.
            QMouseEvent event(type, local, dial->mapToGlobal(local),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dial, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(11, 2));
        // The target depends on the present value: 100 drags to (0, 12), 64 or less to (22, 12). A
        // dial resting at one end of its range is thus not pushed further against it, which would
        // change nothing.
        const QPoint to = before > 64 ? QPoint(0, 12) : QPoint(22, 12);
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    };
    // Input part 2 (the network input): its own channel, the first's stays.
    ASSERT_TRUE(dial->isVisibleTo(p));
    const int before = value(dry, 1);
    // The other input's level is noted as well, so that a write to the wrong input part shows up.
    const int other = value(dry, 0);
    ASSERT_EQ(dial->value(), before);
    drag();
    ASSERT_TRUE(pumpUntil([&] { return value(dry, 1) != before; }));
    EXPECT_EQ(value(dry, 1), dial->value());
    EXPECT_EQ(value(dry, 0), other);

    // Input part 1 (the A/D input): re-bound, and the change reaches the
    // instrument.
    p->setPart(0);
    settle();
    ASSERT_EQ(dial->value(), value(dry, 0));
    // Counted after the change of part has settled, so messages belonging to that change are not
    // taken for the drag's.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    const int first = value(dry, 0);
    drag();
    ASSERT_TRUE(pumpUntil([&] { return value(dry, 0) != first; }));
    // One drag may send several messages, so any number above the earlier count will do.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
}

} // namespace
