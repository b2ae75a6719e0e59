// The effect sub-forms: the element output forms (normal and drum), the
// part and A/D insertion forms and the audio-input output form, read as
// tables; the output arrows following the switches; the select buttons'
// visibility by form visibility and stack page; focus and category clicks;
// an output press reaching the instrument.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/ADpNetEffect.h"
#include "addons/maineditor/effects/EffectElementOut.h"
#include "addons/maineditor/effects/EffectInsertion.h"
#include "tests/support/FormTable.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

// Loads a reference arrow by the middle of its file name, such as "gre_on". Comparing QImages
// takes the format into account as well as the pixels, so this and imageOf convert to the same
// one; without that, equal pictures could differ.
QImage arrow(const char* name)
{
    return QImage(QStringLiteral(":/img/editor/hurv_efc_arw_%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage imageOf(const CRadioButton* button)
{
    return button->combinedImage().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Fixture for the sub-form tests. It owns at most one host at a time, and a form made in that host
// lives and dies with it.
class SubForms : public PageHarness {
protected:
    // A host standing in for the page: the form inside it, its select
    // buttons lifted onto the host at the same place.
    template <class Form> Form* hosted(std::initializer_list<const char*> buttons)
    {
        // Assigning a new host destroys the previous one with its form and the buttons lifted out
        // of it, so pointers kept from an earlier call are dead after the next.
        host = std::make_unique<QWidget>();
        host->resize(400, 400);
        auto* form = new Form(host.get());
        form->move(82, 43);
        for (const char* name : buttons) {
            // The search goes through nested children by object name, and a wrong name gives null,
            // which the next line would dereference. The names passed in must be those of buttons
            // in the form.
            auto* button = form->template findChild<COnOffButton*>(QString::fromLatin1(name));
            // The position has to be taken while the button is still inside the form, because
            // setParent puts it at (0, 0) of the new parent. With the form at (82, 43), a button
            // at (10, 20) in it maps to (92, 63) on the host.
            const QPoint at = button->mapTo(host.get(), QPoint(0, 0));
            // Changing the parent also hides the button, and hiding the form no longer hides it.
            // From here on its visibility has to be set explicitly, which is what the visibility
            // test observes.
            button->setParent(host.get());
            button->move(at);
        }
        return form;
    }
    // At most eight insertions run at once: a part's gives way first.
    void switchADInsertionOn()
    {
        ASSERT_TRUE(write(QStringLiteral("07kMultiPartParam8/kInsertionSwitch"), 0));
        ASSERT_TRUE(write(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"), 1));
        // A failed ASSERT returns from this helper alone, not from the calling test, which
        // therefore checks for itself that the insertion form is visible.
        ASSERT_EQ(value(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch")), 1);
    }
    void TearDown() override
    {
        // The widgets go before the harness is torn down, since a form in the host may still be
        // bound to the harness's memory.
        host.reset();
        PageHarness::TearDown();
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(SubForms, TheFiveFormsAreTheirTables)
{
    ASSERT_TRUE(bringUpOffline());
    EffectElementOutNormal normal;
    EXPECT_EQ(normal.size(), QSize(71, 221));
    EXPECT_EQ(TirnTesting::formTable(normal).size(), 33);
    // A row holds the object name, class, parent name, parameter address and geometry. The element
    // in the address counts from zero: the buttons numbered 3 use FE02.
    EXPECT_EQ(TirnTesting::formTableRow(normal, QStringLiteral("btnElementOut3B")),
              (FormTableRow{QStringLiteral("btnElementOut3B"), QStringLiteral("CRadioButton"),
                            QStringLiteral("elementOutBtnGroup3"),
                            QStringLiteral("FE02kVoiceElementParam8/kInsertionEffectSwitch"), QRect(16, 1, 11, 13)}));
    // The three outputs of an element share one parameter: Thru is 0, A is 1 and B is 2. The press
    // test below relies on the same values.
    EXPECT_EQ(normal.btnElementOut3B->onValue(), 2);
    EXPECT_EQ(normal.btnElementOut3B->radioDrawWidgetRect(), QRect(0, 3, 11, 7));
    EXPECT_EQ(normal.btnElementOut5Thru->onValue(), 0);
    EXPECT_EQ(normal.btnElementOut8A->onValue(), 1);
    // The rows are 18 pixels apart, so the eighth starts at 50 + 7 * 18 = 176.
    EXPECT_EQ(normal.elementOutBtnGroup1->geometry(), QRect(27, 50, 47, 22));
    EXPECT_EQ(normal.elementOutBtnGroup8->geometry(), QRect(27, 176, 43, 22));
    EXPECT_EQ(normal.btnsElementSw->buttonCount(), 8);
    EXPECT_EQ(normal.btnsElementSw->buttonInterval(), 9);

    EffectElementOutDrum drum;
    EXPECT_EQ(TirnTesting::formTable(drum).size(), 10);
    EXPECT_EQ(drum.textDrumKey->editType(), CTextSlider::editString);
    // The rule admits the letters A to G, the sharp sign, a space, a minus and the digits 0 to 8.
    // The space is also what the evaluateRemove pattern matches.
    EXPECT_EQ(drum.textDrumKey->editStrRule(), QStringLiteral("[A-G# \\-0-8]*"));
    EXPECT_EQ(drum.textDrumKey->evaluateRemove(), QStringLiteral("[ ]"));
    EXPECT_EQ(drum.textDrumKey->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(drum.textDrumKey->namedAddress(), QStringLiteral("00kEditorState/kSelectElement"));
    EXPECT_EQ(drum.btnElementSw->widgetPicDrawPoint(), QPoint(3, 3));
    EXPECT_EQ(drum.dialReverbSend->geometry(), QRect(11, 161, 23, 23));

    EffectPartInsertion part;
    EXPECT_EQ(part.size(), QSize(139, 195));
    EXPECT_EQ(TirnTesting::formTableRow(part, QStringLiteral("insertionEffectConnectType")),
              (FormTableRow{QStringLiteral("insertionEffectConnectType"), QStringLiteral("CVPopup"),
                            QStringLiteral("EffectPartInsertion"),
                            QStringLiteral("FEkVoiceInsertionParam8/kConnectType"), QRect(45, 88, 94, 17)}));
    // Above the stack: made after it.
    EXPECT_GT(part.children().indexOf(part.insertionEffectConnectType),
              part.children().indexOf(part.stackInsertionVocoder));
    EXPECT_EQ(part.stackInsertionVocoder->currentIndex(), 0);
    // The undo addresses are one string joined with semicolons, so the size counts addresses: 32
    // of them means 31 separators.
    EXPECT_EQ(part.vocoderType->undoNamedAddressList().split(QLatin1Char(';')).size(), 32);
    EXPECT_EQ(part.insertionEffectBCategory->namedAddress(),
              QStringLiteral("FE01kVoiceInsertionBlockParam16/kCategoryIndex"));
    EXPECT_EQ(part.insertionEffectBCategory->undoNamedAddressList().split(QLatin1Char(';')).size(), 18);
    EXPECT_EQ(part.insertionEffectConnectType->popupItems(), 5);

    EffectADInsertion ad;
    // The A/D form's addresses begin with a fixed 00, where the part form's begin with FE and take
    // their part from outside, as the last test does by binding part 3.
    EXPECT_EQ(ad.insertionEffectBType->namedAddress(), QStringLiteral("0001kMultiInsertionBlockParam16/kTypeIndex"));
    EXPECT_EQ(ad.insertionEffectBType->undoNamedAddressList().split(QLatin1Char(';')).size(), 17);
    EXPECT_EQ(ad.insertionEffectConnectType->namedAddress(),
              QStringLiteral("00kMultiCommonParam8/kAnalogInsertionConnectType"));
    EXPECT_EQ(ad.insertionEffectB->geometry(), QRect(0, 109, 139, 86));

    EffectOutput output;
    EXPECT_EQ(output.size(), QSize(75, 221));
    EXPECT_EQ(TirnTesting::formTableRow(output, QStringLiteral("monoStereo")),
              (FormTableRow{QStringLiteral("monoStereo"), QStringLiteral("CVPopup"), QStringLiteral("EffectOutput"),
                            QStringLiteral("FEkMultiAudioInputPartParam8/kMode"), QRect(1, 95, 72, 17)}));
    EXPECT_EQ(output.monoStereo->popupItems(), 13);
    // The first pair is spelled out to fix the list's element type; the braced ones after it
    // convert to that. The file name is also the failure message, telling which form differs from
    // its .ui.
    for (auto [form, file] : {std::pair<QWidget*, const char*>{&normal, "EffectElementOutNormal"},
                              {&drum, "EffectElementOutDrum"},
                              {&part, "EffectPartInsertion"},
                              {&ad, "EffectADInsertion"},
                              {&output, "EffectOutput"}})
        EXPECT_TRUE(
            TirnTesting::formPictureFaults(*form, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/effects/") +
                                                      QLatin1String(file) + QStringLiteral(".ui"))
                .isEmpty())
            << file;
}

TEST_F(SubForms, TheArrowsOfARowFollowItsSwitchOnly)
{
    ASSERT_TRUE(bringUpOffline());
    EffectElementOutNormal normal;
    const char* off[] = {"gre_off", "blu_off", "ore_off"};
    const char* on[] = {"gre_on", "blu_on", "ore_on"};
    // All 24 arrows start unlit. Both indices count from zero, and the column picks the colour.
    for (int e = 0; e < 8; ++e)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(imageOf(normal.outputButton(e, c)), arrow(off[c])) << e << " " << c;
    // A pixmap's cacheKey stays the same as long as its contents are not replaced, so an equal key
    // shows that setting the state the row already has does not rebuild the picture. Comparing
    // images could not tell the two apart.
    const qint64 before = normal.outputButton(2, 0)->combinedImage().cacheKey();
    normal.setElementSw(2, false);
    EXPECT_EQ(normal.outputButton(2, 0)->combinedImage().cacheKey(), before);
    normal.setElementSw(2, true);
    for (int e = 0; e < 8; ++e)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(imageOf(normal.outputButton(e, c)), arrow(e == 2 ? on[c] : off[c])) << e << " " << c;
    // Elements outside the eight change nothing.
    normal.setElementSw(8, true);
    // Row 7 staying off also shows that an index of 8 is ignored rather than clamped to the last
    // element.
    normal.setElementSw(-1, true);
    EXPECT_FALSE(normal.elementSw(7));

    EffectElementOutDrum drum;
    EXPECT_EQ(imageOf(drum.btnElementOutThru), arrow("ore_off"));
    drum.setDrumKeySw(true);
    const qint64 lit = drum.btnElementOutB->combinedImage().cacheKey();
    drum.setDrumKeySw(true);
    EXPECT_EQ(drum.btnElementOutB->combinedImage().cacheKey(), lit);
    EXPECT_EQ(imageOf(drum.btnElementOutB), arrow("blu_on"));
    // isVisible is true only when the ancestors are shown too, so the form must be on screen for
    // the sends' own state to show in these checks.
    drum.show();
    drum.setSendVisible(false);
    for (QWidget* send : {static_cast<QWidget*>(drum.dialChorusSend), static_cast<QWidget*>(drum.textChorusSend),
                          static_cast<QWidget*>(drum.dialReverbSend), static_cast<QWidget*>(drum.textReverbSend)})
        EXPECT_FALSE(send->isVisible());
    drum.setSendVisible(true);
    EXPECT_TRUE(drum.textReverbSend->isVisible());
}

TEST_F(SubForms, TheSelectButtonsFollowTheFormAndItsStackPage)
{
    ASSERT_TRUE(bringUpOffline());
    auto* form = hosted<EffectPartInsertion>({"selectInsertionEffectA", "selectInsertionEffectB", "selectVocoder"});
    host->show();
    COnOffButton* a = form->selectInsertionEffectA;
    COnOffButton* b = form->selectInsertionEffectB;
    COnOffButton* v = form->selectVocoder;
    // Asks about visibility relative to the parent, so the answer reflects the button's own shown
    // or hidden state and not whether the host is on screen.
    const auto shown = [](COnOffButton* button) { return button->isVisibleTo(button->parentWidget()); };
    // Qt keeps sibling widgets in stacking order: raise moves one to the end of the parent's
    // children and lower to the front. The last child is thus the topmost.
    const auto last = [&] { return host->children().last(); };

    const struct {
        const char* name;
        int page;
        bool visible;
        bool a, b, v;
        QObject* raised;
    } cases[] = {
        {"page 1 shown", 1, true, false, false, true, v},
        {"page 1 hidden", 1, false, false, false, false, nullptr},
        {"page 0 shown", 0, true, true, true, false, b},
        {"page 0 hidden", 0, false, false, false, false, nullptr},
    };
    // The rows build on one another. After the second the form is hidden, so the third turns to
    // page 0 unseen and then shows the form: A and B must appear for the new page, with B raised
    // last and so on top.
    for (const auto& c : cases) {
        form->stackInsertionVocoder->setCurrentIndex(c.page);
        form->setVisible(c.visible);
        EXPECT_EQ(shown(a), c.a) << c.name;
        EXPECT_EQ(shown(b), c.b) << c.name;
        EXPECT_EQ(shown(v), c.v) << c.name;
        if (c.raised != nullptr)
            EXPECT_EQ(last(), c.raised) << c.name;
    }
    // A page change while hidden shows nothing.
    form->setVisible(false);
    form->stackInsertionVocoder->setCurrentIndex(1);
    EXPECT_FALSE(shown(a) || shown(b) || shown(v));
    form->stackInsertionVocoder->setCurrentIndex(0);
    EXPECT_FALSE(shown(a) || shown(b) || shown(v));
    // While shown, the new page's buttons appear without being raised.
    form->setVisible(true);
    // Lowering all three leaves the form as the host's last child. A button raised by the page
    // change would take that place and be noticed.
    a->lower();
    b->lower();
    v->lower();
    form->stackInsertionVocoder->setCurrentIndex(1);
    EXPECT_TRUE(shown(v));
    EXPECT_FALSE(shown(a) || shown(b));
    EXPECT_NE(last(), v);
    form->stackInsertionVocoder->setCurrentIndex(0);
    EXPECT_TRUE(shown(a) && shown(b));
    EXPECT_FALSE(shown(v));
    EXPECT_NE(last(), b);

    // Voice mode's vocoder background, and back.
    const QImage start = form->vocoderBackground->backgroundPixmap().toImage();
    form->setVoiceMode(true);
    EXPECT_NE(form->vocoderBackground->backgroundPixmap().toImage(), start);
    form->setVoiceMode(false);
    EXPECT_EQ(form->vocoderBackground->backgroundPixmap().toImage(), start);

    // The A/D form: both buttons with the form.
    auto* ad = hosted<EffectADInsertion>({"selectInsertionEffectA", "selectInsertionEffectB"});
    host->show();
    ad->setVisible(false);
    EXPECT_FALSE(shown(ad->selectInsertionEffectA) || shown(ad->selectInsertionEffectB));
    ad->setVisible(true);
    EXPECT_TRUE(shown(ad->selectInsertionEffectA) && shown(ad->selectInsertionEffectB));
    EXPECT_EQ(host->children().last(), ad->selectInsertionEffectB);
}

TEST_F(SubForms, FocusInABlockClicksItsSelectButtonEachTimeAndTheCategoryOpensTheTypes)
{
    ASSERT_TRUE(bringUpOffline());
    auto* form = hosted<EffectPartInsertion>({"selectInsertionEffectA", "selectInsertionEffectB", "selectVocoder"});
    host->show();
    host->activateWindow();
    // Focus events reach a widget only in the active window; without this wait the setFocus calls
    // might click nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // The spies start after activation, so a click caused by the window's first focus is not
    // counted.
    QSignalSpy clickedB(form->selectInsertionEffectB, &QAbstractButton::clicked);
    QSignalSpy clickedA(form->selectInsertionEffectA, &QAbstractButton::clicked);
    form->insertionEffectBType->setFocus();
    form->insertionEffectBPreset->setFocus();
    // Moving from the type to the preset stays within block B and still clicks again, hence two
    // clicks and not one. Going on to block A adds one there and leaves B at two.
    EXPECT_EQ(clickedB.size(), 2);
    form->insertionEffectAPreset->setFocus();
    EXPECT_EQ(clickedA.size(), 1);
    EXPECT_EQ(clickedB.size(), 2);

    // The page connects a category to its type list.
    auto* p = show(new ADpNetEffect(window.get()));
    switchADInsertionOn();
    settle();
    ASSERT_TRUE(p->insertion()->isVisible());
    // The list must be closed beforehand, or finding it open afterwards would not prove that the
    // click opened it.
    ASSERT_FALSE(p->insertion()->insertionEffectBType->isPopupOpened());
    QTest::mouseClick(p->insertion()->insertionEffectBCategory, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_TRUE(p->insertion()->insertionEffectBType->isPopupOpened());
}

TEST_F(SubForms, AnOutputPressWritesAtThePressAndReachesTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString output = QStringLiteral("FE02kVoiceElementParam8/kInsertionEffectSwitch");
    // Starts part 3 at 0, so that pressing A is a real change to 1. The part number must match the
    // one the form is bound to below.
    ASSERT_TRUE(write(output, 0, 3));
    host = std::make_unique<QWidget>();
    auto* form = new EffectElementOutNormal(host.get());
    host->show();
    memory->bindWidgetTreePart(form, 3);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    // Counted after binding and settling, so that messages from the setup are not taken for the
    // result of the press.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    QTest::mousePress(form->btnElementOut3A, Qt::LeftButton, {}, QPoint(5, 6));
    // Read between press and release, which proves that the value is written on the press and does
    // not wait for the click to complete.
    EXPECT_EQ(value(output, 3), 1);
    QTest::mouseRelease(form->btnElementOut3A, Qt::LeftButton, {}, QPoint(5, 6));
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    QTest::mousePress(form->btnElementOut3Thru, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(value(output, 3), 0);
    QTest::mouseRelease(form->btnElementOut3Thru, Qt::LeftButton, {}, QPoint(5, 6));
    // The limit moves up by one for the second press: from a starting count of 4, the first wait
    // ends at 5 and this one at 6.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes + 1; })) << describe();
}

} // namespace
