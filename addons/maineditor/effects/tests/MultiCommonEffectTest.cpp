// The effect page frame and the Multi Common effect page: the frame's form
// as a table, the pan texts' typed entry, the selection protocol on a test
// frame, the veil with the lifted select buttons, and the Multi Common page
// offline (what it removes, hides and maps) and online (connect types
// picturing vocoder parts, a dial reaching the instrument and the diagram,
// a value changed on the instrument).

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/tests/InstrumentAddress.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "addons/maineditor/effects/MultiCommonEffect.h"
#include "platform/utilities/InPlaceEdit.h"
#include "tests/support/FormTable.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"
#include "widgets/WidgetImages.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// Counts the show events a stack page receives: each one rebuilds an
// effect parameter page.
class ShowCounter : public QObject {
public:
    // The counter sees events from the moment it is created, so a test that wants to leave out the
    // first show creates it after the page is up. Qt drops the filter when either object is
    // destroyed, so the counter may go before or after the page.
    explicit ShowCounter(QWidget* watched) { watched->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false passes the event on. With true the watched page would not get its show
        // event, and the counter would suppress the very rebuild it is meant to count.
        return false;
    }
};

// A frame whose two insertion blocks share stack page 0, the chorus page 1
// and the reverb page 2.
class TestFrame : public EffectSuperClass {
public:
    explicit TestFrame(MainEditorIEditorExtensions* window)
        : EffectSuperClass(window)
    {
        // addWidget makes the stack the owner of each page; the array keeps plain pointers so that
        // tests can watch the pages.
        for (int i = 0; i < 3; ++i)
            stackEffectParam->addWidget(pages[i] = new QWidget);
    }
    void effectSelect(EffectSelect select) override
    {
        // Selecting the stored value again must not hide and show the stack, because that alone
        // would rebuild the page.
        if (select == m_currentSelect)
            return;
        m_currentSelect = select;
        // The locker lives until the method returns and holds painting back over the whole change.
        // The test below checks that the lock count is back at 0 afterwards.
        CEditorUpdateLocker locker(this);
        // The stack is hidden before the index changes. A page made current inside a hidden stack
        // gets no show event yet, so showing the stack later gives one. From A to B the index
        // stays 0, and without the hiding there would be no show event and no rebuild at all.
        stackEffectParam->hide();
        if (select == EffectSelectA || select == EffectSelectB) {
            // The last of A and B is remembered apart from the selection, so it outlasts a change
            // to chorus or reverb.
            m_currentInsertion = select;
            // With nullptr as the button to light, both go dark, since an insertion block has no
            // select button among the two.
            lightSelectButton({selectChorus, selectReverb}, nullptr);
            stackEffectParam->setCurrentIndex(0);
        } else if (select == EffectSelectChorus) {
            lightSelectButton({selectChorus, selectReverb}, selectChorus);
            stackEffectParam->setCurrentIndex(1);
        } else if (select == EffectSelectReverb) {
            lightSelectButton({selectChorus, selectReverb}, selectReverb);
            stackEffectParam->setCurrentIndex(2);
        }
        recoverTranslucent();
    }
    QWidget* pages[3] = {};
};

class EffectPages : public PageHarness {
protected:
    // The instrument's address of a named parameter: written once with
    // another value, read back from the instrument's journal.
    bool instrumentAddress(const QString& name, vi::Address& address, int part = 0)
    {
        return EffectTesting::instrumentAddress(*this, name, address, part);
    }
};

TEST_F(EffectPages, TheFrameFormIsTheTableOfFiftyThreeMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new TestFrame(window.get());
    page = p;
    // The name is the one the form sets, although the object is a TestFrame.
    EXPECT_EQ(p->objectName(), QStringLiteral("EffectSuperClass"));
    EXPECT_EQ(p->size(), QSize(515, 540));
    EXPECT_TRUE(p->inherits("EffectSuperClass"));
    QStringList names;
    // The three pages that TestFrame puts into the stack and the connection diagram are not
    // counted among the form's 53 members.
    for (const FormTableRow& r : TirnTesting::formTable(*p))
        if (r.parent != QStringLiteral("stackEffectParam") && r.name != QStringLiteral("EffectConnection"))
            names << r.name;
    EXPECT_EQ(names.size(), 53) << names.join(QLatin1Char(' ')).toStdString();
    const auto row = [&](const char* name) { return TirnTesting::formTableRow(*p, QString::fromLatin1(name)); };
    // From here on this local name hides the harness's page, which was set above and still refers
    // to the frame.
    const QString page = QStringLiteral("EffectSuperClass");
    // The part switches carry their part as two hex digits counted from 0: switch 7 has 06 and
    // switch 16 has 0F. The switch for the current part has FE in that place, as do the part
    // sends.
    const FormTableRow expected[] = {
        {QStringLiteral("insertionEffectSw7"), QStringLiteral("COnOffButton"), QStringLiteral("insertionEffectSwFrame"),
         QStringLiteral("06kMultiPartParam8/kInsertionSwitch"), QRect(75, 81, 28, 11)},
        {QStringLiteral("insertionEffectSw16"), QStringLiteral("COnOffButton"),
         QStringLiteral("insertionEffectSwFrame"), QStringLiteral("0FkMultiPartParam8/kInsertionSwitch"),
         QRect(110, 137, 28, 11)},
        {QStringLiteral("insertionEffectSwCurrent"), QStringLiteral("COnOffButton"),
         QStringLiteral("insertionEffectSwFrame"), QStringLiteral("FEkMultiPartParam8/kInsertionSwitch"),
         QRect(2, 14, 28, 11)},
        {QStringLiteral("insertionEffectSwAD"), QStringLiteral("COnOffButton"),
         QStringLiteral("insertionEffectSwFrame"), QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"),
         QRect(5, 175, 28, 11)},
        {QStringLiteral("chorusType"), QStringLiteral("CVPopup"), QStringLiteral("chorus"),
         QStringLiteral("00kMultiChorusParam16/kTypeIndex"), QRect(53, 44, 124, 17)},
        {QStringLiteral("reverbCategory"), QStringLiteral("CLabelDisplay"), QStringLiteral("reverb"),
         QStringLiteral("00kMultiReverbParam16/kCategoryIndex"), QRect(61, 25, 99, 12)},
        {QStringLiteral("dialChorusPan"), QStringLiteral("CPopupDial"), QStringLiteral("chorus2"),
         QStringLiteral("00kMultiChorusParam8/kPan"), QRect(61, 26, 23, 23)},
        {QStringLiteral("textInsReverbSend"), QStringLiteral("CTextSlider"), QStringLiteral("reverb"),
         QStringLiteral("FEkVoiceCommonParam8/kInsEfReverbSendLevel"), QRect(25, 61, 25, 10)},
        {QStringLiteral("drumEffectBackground"), QStringLiteral("CExpress"), QStringLiteral("upperRightBackground"),
         QString(), QRect(0, 26, 285, 195)},
        {QStringLiteral("selectChorus"), QStringLiteral("COnOffButton"), page, QString(), QRect(225, 45, 284, 13)},
        {QStringLiteral("selectReverb"), QStringLiteral("COnOffButton"), page, QString(), QRect(225, 152, 284, 13)},
        {QStringLiteral("stackEffectParam"), QStringLiteral("QStackedWidget"), page, QString(),
         QRect(6, 339, 503, 194)},
        {QStringLiteral("EffectConnection"), QStringLiteral("EffectConnection"), page, QString(),
         QRect(7, 240, 502, 94)},
    };
    for (const FormTableRow& e : expected)
        EXPECT_EQ(row(qPrintable(e.name)), e);
    // Member order: the 18 switches, then the system area.
    EXPECT_EQ(names.mid(0, 5),
              (QStringList{QStringLiteral("stackElementOut"), QStringLiteral("insertionEffectSwBackground"),
                           QStringLiteral("insertionEffectSwFrame"), QStringLiteral("insertionEffectSwCurrent"),
                           QStringLiteral("insertionEffectSw1")}));
    // The lists are counted by their semicolons. From category to type to preset each list is one
    // address shorter, and the reverb's are one shorter than the chorus's, as the checks below
    // find kTemplateNumber in the chorus type's list and not in the reverb's.
    EXPECT_EQ(p->chorusCategory->undoNamedAddressList().split(QLatin1Char(';')).size(), 18);
    EXPECT_EQ(p->chorusType->undoNamedAddressList().split(QLatin1Char(';')).size(), 17);
    EXPECT_EQ(p->chorusPreset->undoNamedAddressList().split(QLatin1Char(';')).size(), 16);
    EXPECT_EQ(p->reverbCategory->undoNamedAddressList().split(QLatin1Char(';')).size(), 17);
    EXPECT_EQ(p->reverbType->undoNamedAddressList().split(QLatin1Char(';')).size(), 16);
    EXPECT_FALSE(p->reverbType->undoNamedAddressList().contains(QStringLiteral("kTemplateNumber")));
    EXPECT_EQ(p->chorusType->undoNamedAddressList().section(QLatin1Char(';'), 0, 0),
              QStringLiteral("00kMultiChorusParam16/kTemplateNumber"));
    EXPECT_EQ(p->chorusType->categorySplit(), QStringLiteral(":"));
    EXPECT_EQ(p->reverbType->trimLabel(), QString(QChar(0xFB02)));
    EXPECT_EQ(p->textReverbPan->rangeOffset(), -64);
    EXPECT_FALSE(p->textChorusPan->useTableId());
    EXPECT_EQ(int(p->textChorusReturn->alignment()), 132);
    EXPECT_EQ(int(p->chorusCategory->alignment()), 129);
    // The form's pictures are the widgets' one decoded copy of each.
    EXPECT_EQ(p->dialReverbPan->combinedImage().cacheKey(),
              NS_Widgets::widgetImage(QStringLiteral(":/img/common/hurv_knb_s_center.png")).cacheKey());
    EXPECT_EQ(p->selectReverb->nImageCategories(), 2);
    EXPECT_EQ(p->selectReverb->focusPolicy(), Qt::NoFocus);
    // These are the widgets that move above the veil; the veil test below sees it with the two
    // select buttons.
    EXPECT_EQ(p->liftedWidgets().size(), 2);
    EXPECT_EQ(p->effectSelection(), EffectSelectNone);
    EXPECT_TRUE(p->keep());
    // Parts count from 0 and the switch names from 1, so part 15 must give insertionEffectSw16.
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(p->partInsertionSwitch(part)->objectName(), QStringLiteral("insertionEffectSw%1").arg(part + 1));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/effects/EffectSuperClass.ui"))
                    .isEmpty());
}

TEST_F(EffectPages, APanTextEditsTheValueLessSixtyFour)
{
    ASSERT_TRUE(bringUpOffline());
    const QString pan = QStringLiteral("00kMultiChorusParam8/kPan");
    // The stored pan runs around 64, and the text has an offset of -64, so 64 is edited as 0.
    // Typing -10 must store -10 + 64 = 54.
    ASSERT_TRUE(write(pan, 64));
    auto* p = show(new MultiCommonEffect(window.get()));
    ASSERT_EQ(p->textChorusPan->value(), 64);
    QTest::mouseDClick(p->textChorusPan, Qt::LeftButton);
    ASSERT_NE(p->textChorusPan->numberEditor(), nullptr);
    EXPECT_EQ(p->textChorusPan->numberEditor()->lineEdit()->text(), QStringLiteral("0"));
    p->textChorusPan->numberEditor()->lineEdit()->setText(QStringLiteral("-10"));
    // setText merely fills the line; the value is taken over when the input is accepted.
    p->textChorusPan->numberEditor()->acceptInput();
    settle();
    EXPECT_EQ(value(pan), 54);
    // The expected text comes from the field itself, so this check holds whatever the display
    // format for 54 is.
    EXPECT_EQ(p->textChorusPan->shownText(), p->textChorusPan->stringForValue(54));
    // The diagram has to receive the stored 54, not the typed -10.
    EXPECT_EQ(p->connection()->chorusPan(), 54);
}

TEST_F(EffectPages, EachSelectionChangeRebuildsTheShownPageOnceAlsoOnOneStackPage)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new TestFrame(window.get()));
    // Both counters are created after the page has been shown, so its first show is not in their
    // counts.
    ShowCounter insertion(p->pages[0]);
    ShowCounter chorus(p->pages[1]);
    // A fresh frame has EffectSelectNone stored, so this first selection is a real change and gets
    // past the early return.
    p->effectSelect(EffectSelectA);
    EXPECT_EQ(insertion.shows, 1);
    // A to B stays on stack page 0 and still rebuilds it once.
    p->effectSelect(EffectSelectB);
    EXPECT_EQ(insertion.shows, 2);
    EXPECT_EQ(p->currentInsertion(), 1);
    // The stored value again: nothing.
    p->effectSelect(EffectSelectB);
    EXPECT_EQ(insertion.shows, 2);
    p->effectSelect(EffectSelectChorus);
    EXPECT_EQ(chorus.shows, 1);
    // Leaving a page must not rebuild it, so the insertion count stays at 2 while the chorus page
    // goes from 0 to 1.
    EXPECT_EQ(insertion.shows, 2);
    EXPECT_EQ(p->selectChorus->currentImage(), 1);
    // A lock left behind would keep the page from repainting after the selection.
    EXPECT_EQ(p->updateLockCount(), 0);
    EXPECT_TRUE(p->stackEffectParam->isVisible());
}

TEST_F(EffectPages, DuringAMixingCompareTheSelectButtonsStayAboveTheVeil)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    ShowCounter reverb(p->reverbPage());
    window->setCompareKind(0);
    p->setTranslucent(true);
    EXPECT_TRUE(p->overlay()->isVisible());
    // The buttons stay usable because they become children of the overlay itself for as long as
    // the veil is up; as children of the page they would lie under it.
    for (QWidget* button : {static_cast<QWidget*>(p->selectChorus), static_cast<QWidget*>(p->selectReverb)}) {
        EXPECT_EQ(button->parentWidget(), p->overlay());
        EXPECT_TRUE(button->isVisible());
    }
    // The dials lie under the veil and take no keys.
    const QPoint dial = p->dialChorusReturn->mapTo(p, p->dialChorusReturn->rect().center());
    // childAt names the widget that a click at that point would reach. The position has been
    // mapped to the page, as childAt expects page coordinates.
    EXPECT_EQ(p->childAt(dial), p->overlay());
    // The key goes to the text field, and the dial serves as witness: both stand for the chorus
    // return, so a value that got through would move it.
    const int before = p->dialChorusReturn->value();
    p->textChorusReturn->setFocus();
    QTest::keyClick(p->textChorusReturn, Qt::Key_Up);
    settle();
    EXPECT_EQ(p->dialChorusReturn->value(), before);

    // The reverb's select button still switches the block, and stays up.
    EXPECT_EQ(p->childAt(QPoint(300, 158)), p->selectReverb);
    // The click point is local to the button. On the page the button covers y = 152 to 164, so the
    // probe at (300, 158) above hits it, just as (300, 51) below hits the chorus button at y = 45
    // to 57.
    QTest::mouseClick(p->selectReverb, Qt::LeftButton, {}, QPoint(50, 6));
    settle();
    EXPECT_EQ(p->effectSelection(), EffectSelectReverb);
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->reverbPage());
    // The veil must not cost or add a rebuild: switching under it shows the reverb page one time.
    EXPECT_EQ(reverb.shows, 1);
    EXPECT_EQ(p->selectReverb->parentWidget(), p->overlay());
    EXPECT_EQ(p->childAt(QPoint(300, 51)), p->selectChorus);

    p->setTranslucent(false);
    EXPECT_FALSE(p->overlay()->isVisible());
    EXPECT_EQ(p->selectChorus->parentWidget(), p);
    // Moving to another parent and back could lose a widget's place, so the rectangles are
    // compared with those in the form.
    EXPECT_EQ(p->selectChorus->geometry(), QRect(225, 45, 284, 13));
    EXPECT_EQ(p->selectReverb->parentWidget(), p);
    EXPECT_EQ(p->selectReverb->geometry(), QRect(225, 152, 284, 13));
    EXPECT_TRUE(p->selectReverb->isVisible());
}

TEST_F(EffectPages, MultiCommonShowsTheSystemEffectsAndNothingOfAPart)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    // Nothing has been clicked yet: the page selects the chorus by itself when it is built and
    // shown.
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
    EXPECT_EQ(p->selectChorus->currentImage(), 1);
    EXPECT_EQ(p->selectReverb->currentImage(), 0);
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->chorusPage());
    EXPECT_EQ(p->stackEffectParam->indexOf(p->reverbPage()), 1);
    EXPECT_TRUE(p->chorusPage()->isVisible());
    EXPECT_EQ(p->connection()->displayType(), EffectConnection::KindMulti);
    // Two treatments are told apart here. These five widgets still exist and are merely hidden,
    // while the ones checked next are removed altogether.
    for (QWidget* hidden : {static_cast<QWidget*>(p->insertionEffectSwCurrent),
                            static_cast<QWidget*>(p->dialChorusSend), static_cast<QWidget*>(p->textChorusSend),
                            static_cast<QWidget*>(p->dialReverbSend), static_cast<QWidget*>(p->textReverbSend)})
        EXPECT_FALSE(hidden->isVisibleTo(p)) << hidden->objectName().toStdString();
    // The members of removed widgets are set to null, so frame code that uses one of these five
    // has to check it first when it runs for this page.
    EXPECT_EQ(p->drumEffectBackground, nullptr);
    EXPECT_EQ(p->dialInsChorusSend, nullptr);
    EXPECT_EQ(p->textInsChorusSend, nullptr);
    EXPECT_EQ(p->dialInsReverbSend, nullptr);
    EXPECT_EQ(p->textInsReverbSend, nullptr);
    // A null member alone would not show that the widget is gone from the page, so the form is
    // searched too. A name that is not found gives a row with an empty name.
    for (const char* gone :
         {"drumEffectBackground", "dialInsChorusSend", "textInsChorusSend", "dialInsReverbSend", "textInsReverbSend"})
        EXPECT_TRUE(TirnTesting::formTableRow(*p, QString::fromLatin1(gone)).name.isEmpty()) << gone;
    EXPECT_TRUE(p->keep());

    // Values it does not map are stored and change nothing shown.
    ShowCounter chorus(p->chorusPage());
    ShowCounter reverb(p->reverbPage());
    // The new value is stored even though the picture stays on the chorus. That matters for the
    // click that follows.
    for (EffectSelect other : {EffectSelectA, EffectSelectB, EffectSelectVocoder}) {
        p->effectSelect(other);
        EXPECT_EQ(p->effectSelection(), other);
        EXPECT_EQ(p->selectChorus->currentImage(), 1);
        EXPECT_EQ(p->stackEffectParam->currentWidget(), p->chorusPage());
    }
    // The count so far is noted instead of being assumed. The stored selection is now the vocoder,
    // so the click on chorus is a change and rebuilds the page once, although that page is already
    // the one on view.
    const int shown = chorus.shows;
    QTest::mouseClick(p->selectChorus, Qt::LeftButton, {}, QPoint(50, 6));
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
    EXPECT_EQ(chorus.shows, shown + 1);
    p->effectSelect(EffectSelectReverb);
    EXPECT_EQ(reverb.shows, 1);
    // The same value a second time stops at the comparison with the stored one, so the count stays
    // at 1.
    p->effectSelect(EffectSelectReverb);
    EXPECT_EQ(reverb.shows, 1);
    EXPECT_EQ(p->selectReverb->currentImage(), 1);
    EXPECT_EQ(p->selectChorus->currentImage(), 0);

    // The tree's part changes reach nothing.
    p->setPart(5);
    EXPECT_EQ(p->part(), 0);
    EXPECT_EQ(p->connection()->part(), 0);
    EXPECT_EQ(p->effectSelection(), EffectSelectReverb);

    // Voice mode hides the whole switch area.
    const QString mode = QStringLiteral("00kEditorState/kMode");
    ASSERT_TRUE(write(mode, 0));
    settle();
    // isVisibleTo tells whether the background itself is hidden. For the switches isVisible is
    // enough, as it is also false when a widget around them is hidden.
    EXPECT_FALSE(p->insertionEffectSwBackground->isVisibleTo(p));
    EXPECT_FALSE(p->insertionEffectSwAD->isVisible());
    for (int part = 0; part < 16; ++part)
        EXPECT_FALSE(p->partInsertionSwitch(part)->isVisible());
    // Going back to mode 1 shows that the area was hidden and not removed.
    ASSERT_TRUE(write(mode, 1));
    settle();
    EXPECT_TRUE(p->insertionEffectSwBackground->isVisible());
    EXPECT_TRUE(p->insertionEffectSw16->isVisible());
    EXPECT_TRUE(p->insertionEffectSwAD->isVisible());

    // A click on the reverb category opens the reverb type list.
    ASSERT_FALSE(p->reverbType->isPopupOpened());
    QTest::mouseClick(p->reverbCategory, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_TRUE(p->reverbType->isPopupOpened());
}

// The blocks' return, pan and send knobs and the insertion switches carry
// captions that show and hide with them; a knob the page removes takes its
// caption along.
TEST_F(EffectPages, TheKnobsAndSwitchesCaptionsFollowThem)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    // Widgets given up with deleteLater exist until their deferred deletion is handled, which
    // plain event pumping in a test may not do. Flushing it here keeps the loop from meeting
    // captions that are still waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    QSet<const QWidget*> captioned;
    for (const CExpress* caption : ControlCaptions::captionsOf(p)) {
        const QWidget* control = ControlCaptions::controlOf(caption);
        // A caption without a control has outlived it. The test has to stop here, because the
        // pointer is used a few lines on.
        ASSERT_NE(control, nullptr) << caption->text().toStdString() << " outlived its control";
        // Hidden captions are left out of the set, so the set answers one question: which controls
        // have a caption that can be seen.
        if (!caption->isVisible())
            continue;
        EXPECT_TRUE(control->isVisible()) << caption->text().toStdString();
        captioned.insert(control);
    }
    QList<QWidget*> controls{p->dialChorusReturn, p->dialChorusPan, p->dialChorusSendToReverb,
                             p->dialReverbReturn, p->dialReverbPan, p->insertionEffectSwAD};
    // The pattern asks for digits at the end, so it finds the 16 part switches and passes over the
    // current-part and A/D ones. The A/D switch is already in the list: 6 + 16 = 22.
    for (QWidget* w : p->findChildren<COnOffButton*>(QRegularExpression(QStringLiteral("^insertionEffectSw\\d+$"))))
        controls.append(w);
    EXPECT_EQ(controls.size(), 22);
    // The comparison works both ways: a visible control without a visible caption fails, and so
    // does a hidden control whose caption still shows.
    for (const QWidget* w : controls)
        EXPECT_EQ(captioned.contains(w), w->isVisible()) << w->objectName().toStdString();
    // If the whole page were hidden, the loop above would agree on nothing being visible. This
    // line rules that out.
    EXPECT_TRUE(p->dialChorusReturn->isVisible());
}

TEST_F(EffectPages, TheTypePopupsListCategoryAndTypeForEveryType)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    for (CVPopup* popup : {p->chorusType, p->reverbType, p->chorusPage()->effectType, p->reverbPage()->effectType}) {
        // Entries are separated by semicolons and each joins category and type with one colon. A
        // name that held either character would upset one of the two counts below.
        const QStringList items = popup->labels().split(QLatin1Char(';'));
        // Both limits are included, hence the + 1: a range from 0 to 9 means ten types.
        const int types = memory->MAPI_getIndParamMax(popup->block, 3, 0, nullptr) -
                          memory->MAPI_getIndParamMin(popup->block, 3, 0, nullptr) + 1;
        EXPECT_EQ(items.size(), types) << popup->objectName().toStdString();
        for (const QString& item : items)
            EXPECT_EQ(item.count(QLatin1Char(':')), 1) << item.toStdString();
    }
}

TEST_F(EffectPages, ASecondAttachReplacesTheConnectTypeWatchers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    // A QPointer turns null when its object is destroyed, which lets the test see the first
    // notifier go without touching freed memory.
    QPointer<CSimpleNotifier> first = p->connectTypeNotifier(4);
    ASSERT_NE(first, nullptr);
    p->attachMemAPI(memory);
    settle();
    // A notifier released with deleteLater would still exist at this point, so deferred deletions
    // are carried out before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the first notifier is gone, its pointer reads as null, and this line then asks that a
    // new notifier is in place. If it were still there, the next line would fail.
    EXPECT_NE(p->connectTypeNotifier(4), first.data());
    EXPECT_TRUE(first.isNull());
    // One picture swap per change.
    ASSERT_TRUE(write(QStringLiteral("04kVoiceInsertionParam8/kConnectType"), 3));
    settle();
    // The address begins with 04 and the mark is asked for part 4, as both count from 0. Type 3
    // sets the mark and type 0 below clears it.
    EXPECT_TRUE(p->vocoderMark(4));
    ASSERT_TRUE(write(QStringLiteral("04kVoiceInsertionParam8/kConnectType"), 0));
    settle();
    EXPECT_FALSE(p->vocoderMark(4));
}

TEST_F(EffectPages, FocusInABlockLightsItsSelectButton)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new MultiCommonEffect(window.get()));
    // Focus changes reach widgets when their window is the active one, so the test waits for that
    // before it calls setFocus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    p->dialReverbReturn->setFocus();
    settle();
    EXPECT_EQ(p->effectSelection(), EffectSelectReverb);
    EXPECT_EQ(p->selectReverb->currentImage(), 1);
    // The first half sets the focus by code, this half by a real click in the middle of a 23 pixel
    // dial. Both ways must lead to the selection of the block around the control.
    QTest::mouseClick(p->dialChorusPan, Qt::LeftButton, {}, QPoint(11, 11));
    settle();
    EXPECT_EQ(p->effectSelection(), EffectSelectChorus);
    EXPECT_EQ(p->selectChorus->currentImage(), 1);
}

TEST_F(EffectPages, ConnectTypesOnTheInstrumentSwapTheOverviewPictures)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString connect = QStringLiteral("02kVoiceInsertionParam8/kConnectType");
    vi::Address address{};
    ASSERT_TRUE(instrumentAddress(connect, address)) << describe();
    // Finding the address has written another value to the parameter, so it is put to 0 again
    // before the page is built and read for the first time.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(pumpUntil([&] { return value(connect) == 0; })) << describe();
    auto* p = show(new MultiCommonEffect(window.get()));
    // Switch 3 belongs to part 2 counted from 0, which is the 02 in the address and the index
    // given to vocoderMark.
    COnOffButton* sw = p->insertionEffectSw3;
    // The checked state is kept for comparison: exchanging the picture must not switch the
    // insertion on or off.
    const bool on = sw->isChecked();
    const qint64 plain = sw->combinedImage().cacheKey();
    EXPECT_FALSE(p->vocoderMark(2));

    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{3}));
    ASSERT_TRUE(pumpUntil([&] { return p->vocoderMark(2); })) << describe();
    // Images are equal when their pixel formats match too, so the picture loaded from the resource
    // is first converted to the format the button uses.
    EXPECT_EQ(sw->combinedImage().toImage(), QImage(QStringLiteral(":/img/common/hurv_nsw_1_l_vco.png"))
                                                 .convertToFormat(sw->combinedImage().toImage().format()));
    EXPECT_EQ(sw->isChecked(), on);
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(pumpUntil([&] { return !p->vocoderMark(2); })) << describe();
    EXPECT_EQ(sw->combinedImage().toImage(), QImage(QStringLiteral(":/img/common/hurv_nsw_1_l.png"))
                                                 .convertToFormat(sw->combinedImage().toImage().format()));
    EXPECT_EQ(sw->isChecked(), on);
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{1}));
    ASSERT_TRUE(pumpUntil([&] { return value(connect) == 1; })) << describe();
    // Types 1 and 2 both show the plain picture. Comparing cache keys asks for more than equal
    // pixels: going from one to the other must not set a new picture at all.
    const qint64 one = sw->combinedImage().cacheKey();
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{2}));
    ASSERT_TRUE(pumpUntil([&] { return value(connect) == 2; })) << describe();
    // The wait above ends when the value arrives. Settling gives a picture change that might
    // follow it time to happen before the keys are compared.
    settle();
    EXPECT_EQ(sw->combinedImage().cacheKey(), one);
    EXPECT_FALSE(p->vocoderMark(2));
    (void)plain;
}

TEST_F(EffectPages, TheChorusReturnReachesTheInstrumentAndComesBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString ret = QStringLiteral("00kMultiChorusParam8/kReturn");
    auto* p = show(new MultiCommonEffect(window.get()));
    ASSERT_TRUE(ensureOnline()) << describe();
    const int before = value(ret);
    ASSERT_EQ(p->dialChorusReturn->value(), before);
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // Qt separates the button that caused an event from the buttons held after it. A move is
    // caused by none while the left one is held, and a release is caused by the left one with none
    // held any more. The dial could not take this for a drag otherwise.
    const auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent event(type, local, p->dialChorusReturn->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p->dialChorusReturn, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(11, 2));
    // The side depends on the starting value, so that the drag has room to change it: from 127 it
    // goes to the left edge and from 0 to the right edge.
    const QPoint to = before > 64 ? QPoint(0, 12) : QPoint(22, 12);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(pumpUntil([&] { return value(ret) != before; }));
    const int dragged = value(ret);
    EXPECT_EQ(p->dialChorusReturn->value(), dragged);
    // The diagram is waited for by itself, since a dial that already shows the new value does not
    // prove that the diagram was told.
    ASSERT_TRUE(pumpUntil([&] { return p->connection()->chorusReturn() == dragged; }));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    const TestSupport::OracleContext context = PageTesting::oracleContext(*this, 0);
    EXPECT_TRUE(PageTesting::sentExactly(*this, changes, ret, context, static_cast<std::uint32_t>(dragged)));
    // The address is taken from the oracle directly. The lookup helper would write the parameter
    // once more and so undo the dragged value.
    const vi::Address address = PageTesting::viAddress(PageTesting::oracleAddress(ret, context));

    // Changed on the instrument: knob, text and diagram follow.
    const std::uint8_t panel = dragged == 20 ? 21 : 20;
    // The panel value is 20, or 21 if the drag ended on 20, so it differs from what is shown and
    // the wait cannot be met before the edit arrives.
    ASSERT_TRUE(instrument.panelEdit(address, std::vector<std::uint8_t>{panel}));
    ASSERT_TRUE(pumpUntil([&] {
        return p->dialChorusReturn->value() == panel && p->textChorusReturn->value() == panel &&
               p->connection()->chorusReturn() == panel;
    })) << describe();
}

} // namespace
