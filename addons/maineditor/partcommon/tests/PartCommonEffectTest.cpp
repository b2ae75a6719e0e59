// The part common Effect page: what it builds and keeps, connect types set
// on the virtual instrument (the vocoder swap and the selection's way back
// to A), the show/hide rules as one table, drum keys chosen on the
// keyboard's state, the vocoder area and its titles, re-binding only on a
// change of insertion block, an element output pressed and the vocoder's
// band reset reaching the instrument, and the page replaced and shown again.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/tests/InstrumentAddress.h"

#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectElementOut.h"
#include "addons/maineditor/effects/EffectInsertion.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "addons/maineditor/partcommon/EffectParamVocoder.h"
#include "addons/maineditor/partcommon/PartCommonEffect.h"
#include "addons/maineditor/tree/TreePages.h"
#include "core/memory/N4VQObject.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CExpress.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CPopupDial.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"

#include <QMetaMethod>
#include <QStackedWidget>
#include <QTest>

namespace {

using PageTesting::PageHarness;

const QString kMode = QStringLiteral("00kEditorState/kMode");
const QString kConnect = QStringLiteral("FEkVoiceInsertionParam8/kConnectType");
const QString kSwitch = QStringLiteral("FEkMultiPartParam8/kInsertionSwitch");
const QString kVocoderType = QStringLiteral("FEkVoiceInsertionParam16/kTypeIndex");
const QString kSelectElement = QStringLiteral("00kEditorState/kSelectElement");
const QString kKeyOut = QStringLiteral("FCkVoiceElementParam8/kInsertionEffectSwitch");

class PartEffectPage : public PageHarness {
protected:
    PartCommonEffect* showPage(bool drumVoice = false)
    {
        return show(new PartCommonEffect(window.get()), 0, 0, drumVoice);
    }
    // Which of A, B and the vocoder's select buttons the page shows.
    static QString selectButtonsShown(PartCommonEffect* p)
    {
        QString shown;
        const EffectPartInsertion* insertion = p->partInsertion();
        if (insertion->selectInsertionEffectA->isVisibleTo(p))
            shown += QLatin1Char('A');
        if (insertion->selectInsertionEffectB->isVisibleTo(p))
            shown += QLatin1Char('B');
        if (insertion->selectVocoder->isVisibleTo(p))
            shown += QLatin1Char('V');
        return shown;
    }
    // The lit button among A, B, vocoder, chorus and reverb, as one letter.
    static QString lit(PartCommonEffect* p)
    {
        const std::pair<COnOffButton*, char> buttons[] = {{p->partInsertion()->selectInsertionEffectA, 'A'},
                                                          {p->partInsertion()->selectInsertionEffectB, 'B'},
                                                          {p->partInsertion()->selectVocoder, 'V'},
                                                          {p->selectChorus, 'C'},
                                                          {p->selectReverb, 'R'}};
        QString out;
        for (const auto& [button, letter] : buttons)
            if (button->currentImage() == 1)
                out += QLatin1Char(letter);
        return out;
    }
    bool instrumentAddress(const QString& name, vi::Address& address)
    {
        return EffectTesting::instrumentAddress(*this, name, address);
    }
};

TEST_F(PartEffectPage, TheConstructedPageHoldsItsFormsSlotsAndStartsOnInsertionA)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartCommonEffect(window.get());
    page = p;
    EXPECT_TRUE(p->inherits("PartCommonEffect"));
    EXPECT_TRUE(p->inherits("EffectSuperClass"));
    EXPECT_TRUE(p->keep());
    EXPECT_EQ(p->effectSelection(), EffectSelectA);
    EXPECT_EQ(lit(p), QStringLiteral("A"));
    EXPECT_EQ(p->currentInsertion(), 0);
    EXPECT_EQ(p->stackElementOut->count(), 2);
    EXPECT_EQ(p->stackElementOut->widget(0), p->elementOutNormal());
    EXPECT_EQ(p->stackElementOut->widget(1), p->elementOutDrum());
    EXPECT_EQ(p->stackElementOut->currentIndex(), 0);
    const QWidget* pages[] = {p->paramPartInsertion(), p->paramVocoder(), p->paramChorus(), p->paramReverb()};
    ASSERT_EQ(p->stackEffectParam->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p->stackEffectParam->widget(i), pages[i]) << i;
    EXPECT_EQ(p->stackEffectParam->currentIndex(), 0);
    EXPECT_EQ(p->partInsertion()->parentWidget(), p);
    EXPECT_EQ(p->partInsertion()->pos(), QPoint(82, 43));
    for (QWidget* lifted : {static_cast<QWidget*>(p->partInsertion()->selectInsertionEffectA),
                            static_cast<QWidget*>(p->partInsertion()->selectInsertionEffectB),
                            static_cast<QWidget*>(p->partInsertion()->selectVocoder)})
        EXPECT_EQ(lifted->parentWidget(), p) << lifted->objectName().toStdString();
    EXPECT_EQ(p->connection()->displayType(), EffectConnection::KindNormal);
    EXPECT_TRUE(p->drumEffectBackground->isHidden());
    for (QWidget* send : {static_cast<QWidget*>(p->dialInsChorusSend), static_cast<QWidget*>(p->textInsChorusSend),
                          static_cast<QWidget*>(p->dialInsReverbSend), static_cast<QWidget*>(p->textInsReverbSend)})
        EXPECT_TRUE(send->isHidden()) << send->objectName().toStdString();

    // The page's own 16 slots follow the frame's, in this order.
    const QMetaObject* meta = p->metaObject();
    QStringList methods;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(methods.join(QLatin1Char(' ')),
              QStringLiteral("effectSelect(EffectSelect) widgetShowHide() updateMode() updateVoiceType() "
                             "setEffectConnection(int) drumKeyChanged(int) elementOutCurrentChanged(int) "
                             "elementSwCurrentChanged(int) elementSwChanged1(int) elementSwChanged2(int) "
                             "elementSwChanged3(int) elementSwChanged4(int) elementSwChanged5(int) "
                             "elementSwChanged6(int) elementSwChanged7(int) elementSwChanged8(int)"));
    // The tree makes this page for a part's Effect entry.
    EXPECT_STREQ(pageClassName(PageKind::PartCommonEffect), "PartCommonEffect");
    ASSERT_NE(pageMaker(PageKind::PartCommonEffect), nullptr);
    CEditor* made = makePage(PageKind::PartCommonEffect, window.get());
    EXPECT_TRUE(made->inherits("PartCommonEffect"));
    delete made;
}

TEST_F(PartEffectPage, ConnectTypesOnTheInstrumentSwapTheInsertionsForTheVocoderAndComeBackToA)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    vi::Address connect{};
    ASSERT_TRUE(instrumentAddress(kConnect, connect)) << describe();
    const auto setConnect = [&](std::uint8_t type) {
        if (!instrument.panelEdit(connect, std::vector<std::uint8_t>{type}))
            return false;
        return pumpUntil([&] { return value(kConnect) == type; });
    };
    ASSERT_TRUE(setConnect(0)) << describe();
    // The mode stays the instrument's: a mode change would synchronise
    // again. With the part's insertion on, both modes show the sub-form.
    ASSERT_TRUE(write(kSwitch, 1));
    auto* p = showPage();
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_TRUE(p->partInsertion()->isVisibleTo(p));

    struct Step {
        EffectSelect select; // chosen before the change (None: keep)
        std::uint8_t type;
        const char* lit;
        const char* buttons;
        int stackPage;
    };
    const Step steps[] = {
        // A and B give way to the vocoder, which gives way to A, never B.
        {EffectSelectA, 3, "V", "V", 1},
        {EffectSelectNone, 1, "A", "AB", 0},
        {EffectSelectB, 3, "V", "V", 1},
        {EffectSelectNone, 2, "A", "AB", 0},
        // Among 0 to 2 the selection stays.
        {EffectSelectB, 0, "B", "AB", 0},
        {EffectSelectNone, 1, "B", "AB", 0},
        // The chorus and the reverb stay; only the buttons swap.
        {EffectSelectChorus, 3, "C", "V", 2},
        {EffectSelectNone, 0, "C", "AB", 2},
        {EffectSelectReverb, 3, "R", "V", 3},
        {EffectSelectNone, 2, "R", "AB", 3},
    };
    for (const Step& s : steps) {
        if (s.select != EffectSelectNone)
            p->effectSelect(s.select);
        ASSERT_TRUE(setConnect(s.type)) << describe();
        ASSERT_TRUE(pumpUntil([&] { return p->connectType() == s.type; })) << int(s.type);
        settle();
        const std::string name = std::to_string(s.select) + "->" + std::to_string(s.type);
        EXPECT_EQ(lit(p), QString::fromLatin1(s.lit)) << name;
        EXPECT_EQ(selectButtonsShown(p), QString::fromLatin1(s.buttons)) << name;
        EXPECT_EQ(p->stackEffectParam->currentIndex(), s.stackPage) << name;
        EXPECT_TRUE(p->stackEffectParam->isVisible()) << name;
        EXPECT_EQ(p->partInsertion()->stackInsertionVocoder->currentIndex(), s.type == 3 ? 1 : 0) << name;
        EXPECT_EQ(p->connection()->effectConnection(), s.type) << name;
        const QString image = s.type == 3 ? QStringLiteral(":/img/common/hurv_nsw_1_l_vco.png")
                                          : QStringLiteral(":/img/common/hurv_nsw_1_l.png");
        const QImage shown = p->insertionEffectSwCurrent->combinedImage().toImage();
        EXPECT_EQ(shown, QImage(image).convertToFormat(shown.format())) << name;
    }

    // Mixing mode with the part's insertion off: no select button shows
    // over the hidden sub-form, whatever the connect type does.
    ASSERT_FALSE(p->isVoiceMode()) << "the instrument starts in mixing mode";
    ASSERT_TRUE(write(kSwitch, 0));
    ASSERT_TRUE(pumpUntil([&] { return !p->partInsertion()->isVisibleTo(p); })) << describe();
    EXPECT_EQ(lit(p), QStringLiteral("R"));
    for (std::uint8_t type : {3, 0, 3, 1}) {
        ASSERT_TRUE(setConnect(type)) << describe();
        ASSERT_TRUE(pumpUntil([&] { return p->connectType() == type; })) << int(type);
        settle();
        EXPECT_EQ(selectButtonsShown(p), QString()) << int(type);
        EXPECT_FALSE(p->partInsertion()->isVisibleTo(p)) << int(type);
    }
}

TEST_F(PartEffectPage, TheShowHideRulesAsOneTable)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kSelectElement, 0));
    ASSERT_TRUE(write(kConnect, 0));
    auto* p = showPage();
    // The online state is written by hand: no heart beat may find the
    // instrument missing and take it back.
    auto* facade = qobject_cast<N4VQObject*>(memory->qObject());
    ASSERT_NE(facade, nullptr);
    facade->stopHeartBeatTimer();
    const QString online = QStringLiteral("00kEditorState/kOnline");
    const QString audio = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
    const QString output = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
    struct Case {
        bool voice, drum;
        int keyOut;
        bool insertion;
        int online, audio, output;
        // What shows: the part's sends, the key's sends, the insertion's
        // sends, the sub-form, the 16-part switch frame.
        bool partSends, keySends, insSends, subForm, frame;
    };
    // A change of mode while "online" makes the memory synchronise again
    // (online 1): the row that changes the mode is offline.
    const Case cases[] = {
        // Mixing with the insertion off: no sub-form, the key's sends back.
        {false, false, 0, false, 0, 0, 0, true, true, false, false, true},
        {false, true, 1, false, 0, 0, 0, true, true, true, false, true},
        // Mixing: online, two stereo pairs recorded, output not 1: no sends.
        {false, false, 0, true, 2, 1, 0, false, false, false, true, true},
        {false, true, 1, true, 2, 1, 0, false, false, false, true, true},
        {false, true, 0, true, 2, 1, 0, false, false, false, true, true},
        // Output 1, offline or another audio mode bring the sends back.
        {false, true, 1, true, 2, 1, 1, true, false, true, true, true},
        {false, true, 0, true, 0, 1, 0, true, true, false, true, true},
        {false, true, 2, true, 2, 2, 0, true, false, true, true, true},
        {false, true, 2, true, 2, 0, 0, true, false, true, true, true},
        // Voice mode: the sends always apply, the sub-form always shows.
        {true, true, 2, true, 0, 1, 0, true, false, true, true, false},
        {true, false, 0, false, 2, 1, 0, true, true, false, true, false},
        {true, true, 1, false, 2, 1, 0, true, true, true, true, false},
        {true, true, 2, true, 2, 1, 0, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        // Start each case on insertion A with everything available.
        ASSERT_TRUE(write(online, 0));
        ASSERT_TRUE(write(kSwitch, 1));
        ASSERT_TRUE(pumpUntil([&] { return !p->partInsertion()->isHidden(); }));
        p->effectSelect(EffectSelectA);
        ASSERT_EQ(p->effectSelection(), EffectSelectA);

        p->setVoiceMode(c.drum);
        // 3 is the memory's own mixing mode: it answers any other by
        // switching again.
        const int mode = c.voice ? 0 : 3;
        if (value(kMode) != mode)
            ASSERT_TRUE(write(kMode, mode));
        ASSERT_TRUE(pumpUntil([&] { return p->isVoiceMode() == c.voice; }));
        ASSERT_TRUE(write(kKeyOut, c.keyOut));
        ASSERT_TRUE(write(kSwitch, c.insertion ? 1 : 0));
        ASSERT_TRUE(write(audio, c.audio));
        ASSERT_TRUE(write(output, c.output));
        ASSERT_TRUE(write(online, c.online));
        // The last reports to arrive: the key's output and the online state.
        pumpUntil([&] { return p->drumKeyOut() == c.keyOut && p->dialChorusSend->isHidden() != c.partSends; });
        settle();
        const std::string name = std::string(c.voice ? "voice" : "mixing") + (c.drum ? " drum" : " normal") + " key " +
                                 std::to_string(c.keyOut) + (c.insertion ? " on" : " off") + " online " +
                                 std::to_string(c.online) + " audio " + std::to_string(c.audio) + " out " +
                                 std::to_string(c.output);
        // The case really stands in the memory.
        ASSERT_EQ(value(online), c.online) << name;
        ASSERT_EQ(value(audio), c.audio) << name;
        ASSERT_EQ(value(output), c.output) << name;
        for (QWidget* send : {static_cast<QWidget*>(p->dialChorusSend), static_cast<QWidget*>(p->textChorusSend),
                              static_cast<QWidget*>(p->dialReverbSend), static_cast<QWidget*>(p->textReverbSend)})
            EXPECT_EQ(!send->isHidden(), c.partSends) << name << " " << send->objectName().toStdString();
        EffectElementOutDrum* drum = p->elementOutDrum();
        for (QWidget* send : {static_cast<QWidget*>(drum->dialChorusSend), static_cast<QWidget*>(drum->textChorusSend),
                              static_cast<QWidget*>(drum->dialReverbSend), static_cast<QWidget*>(drum->textReverbSend)})
            EXPECT_EQ(!send->isHidden(), c.keySends) << name << " key " << send->objectName().toStdString();
        for (QWidget* send : {static_cast<QWidget*>(p->dialInsChorusSend), static_cast<QWidget*>(p->textInsChorusSend),
                              static_cast<QWidget*>(p->dialInsReverbSend), static_cast<QWidget*>(p->textInsReverbSend)})
            EXPECT_EQ(!send->isHidden(), c.insSends) << name << " " << send->objectName().toStdString();
        EXPECT_EQ(p->partInsertion()->isVisibleTo(p), c.subForm) << name;
        EXPECT_EQ(selectButtonsShown(p), c.subForm ? QStringLiteral("AB") : QString()) << name;
        EXPECT_EQ(p->insertionEffectSwFrame->isVisibleTo(p), c.frame) << name;
        EXPECT_EQ(p->connection()->insertionEffectSw(), c.insertion) << name;
        EXPECT_EQ(p->effectSelection(), c.subForm ? EffectSelectA : EffectSelectChorus) << name;
        EXPECT_EQ(!p->drumEffectBackground->isHidden(), c.drum) << name;
        EXPECT_EQ(p->connection()->displayType(), c.drum ? EffectConnection::KindDrum : EffectConnection::KindNormal)
            << name;
        EXPECT_EQ(p->stackElementOut->currentIndex(), c.drum ? 1 : 0) << name;
        const QString background = c.voice ? QStringLiteral(":/img/editor/hurv_bak_voi_efc.png")
                                           : QStringLiteral(":/img/editor/hurv_bak_par_com_efc.png");
        const QImage shown = p->backgroundPixmap().toImage();
        EXPECT_EQ(shown, QImage(background).convertToFormat(shown.format())) << name;
    }
}

TEST_F(PartEffectPage, DrumKeysChosenOnTheKeyboardMoveTheDrumFormItsWatchersAndTheDiagramName)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kSelectElement, 0));
    const QString send = QStringLiteral("FCkVoiceElementParam8/kChorusSendLevel");
    // A drum voice in the memory too: a normal voice's keys keep their sends.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 1));
    auto* p = showPage(true);
    struct Case {
        int key;
        const char* name;
    };
    for (const Case& c : {Case{14, "D1"}, Case{72, "C6"}, Case{0, "C0"}}) {
        // Each key gets values of its own, so the bound widgets tell which.
        ASSERT_TRUE(write(send, 20 + c.key, 0, c.key));
        ASSERT_TRUE(write(kKeyOut, c.key == 14 ? 1 : 2, 0, c.key));
        ASSERT_TRUE(write(kSelectElement, c.key));
        ASSERT_TRUE(pumpUntil([&] { return p->drumKey() == c.key; })) << c.key;
        ASSERT_TRUE(pumpUntil([&] { return p->drumKeyOut() == (c.key == 14 ? 1 : 2); })) << c.key;
        settle();
        EXPECT_EQ(p->connection()->drumKeyName(), QString::fromLatin1(c.name)) << c.key;
        EXPECT_EQ(p->elementOutDrum()->dialChorusSend->value(), 20 + c.key) << c.key;
        EXPECT_EQ(p->connection()->drumKeyOut(), c.key == 14 ? 1 : 2) << c.key;
        EXPECT_EQ(p->drumKeyOutWatcher()->getValue(), c.key == 14 ? 1 : 2) << c.key;
        // A change of the key's switch reaches the drum form and the diagram.
        const QString assign = QStringLiteral("FCkVoiceElementParam8/kElementAssign");
        const int on = value(assign, 0, c.key);
        ASSERT_TRUE(write(assign, on == 0 ? 1 : 0, 0, c.key));
        ASSERT_TRUE(pumpUntil([&] { return p->connection()->drumKeySw() == (on == 0); })) << c.key;
        EXPECT_EQ(p->elementOutDrum()->drumKeySw(), on == 0) << c.key;
        // Another key's change is not this key's.
        const int other = c.key == 0 ? 1 : 0;
        ASSERT_TRUE(write(kKeyOut, 0, 0, other));
        settle();
        EXPECT_EQ(p->drumKeyOut(), c.key == 14 ? 1 : 2) << c.key;
    }
}

TEST_F(PartEffectPage, TheVocoderAreaShowsOnlyForATypeWithTitlesNamedForIt)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kConnect, 3));
    ASSERT_TRUE(write(kVocoderType, 0));
    auto* p = showPage();
    p->effectSelect(EffectSelectVocoder);
    ASSERT_EQ(p->effectSelection(), EffectSelectVocoder);
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->paramVocoder());
    EXPECT_FALSE(p->paramVocoder()->vocoderParam->isVisibleTo(p->paramVocoder()));

    const auto* names = dynamic_cast<const ModelServiceIMemAPI*>(memory);
    ASSERT_NE(names, nullptr);
    const int types =
        memory->MAPI_getIndParamMax(p->vocoderTypeWatcher()->block, p->vocoderTypeWatcher()->param, 0, nullptr);
    ASSERT_GE(types, 1);
    for (int type : {1, types, 0}) {
        ASSERT_TRUE(write(kVocoderType, type));
        ASSERT_TRUE(pumpUntil([&] { return p->vocoderTypeWatcher()->getValue() == type; })) << type;
        settle();
        EXPECT_EQ(p->paramVocoder()->vocoderParam->isVisibleTo(p->paramVocoder()), type != 0) << type;
        int named = 0;
        for (int i = 0; i < PartCommonEffect::kVocoderTitles; ++i) {
            const QString address =
                QStringLiteral("FEkVoiceInsertionParam16/kParameter%1").arg(PartCommonEffect::vocoderTitleParameter(i));
            IMemAPI::TCompleteAddress parsed;
            ASSERT_EQ(memory->MAPI_parse(parsed, &address), 0);
            QString name;
            bool ok = false;
            names->MAPI_getParamName(parsed.variants.first().block, parsed.variants.first().param, 0, name, &ok);
            EXPECT_EQ(p->vocoderTitle(i)->text(), ok ? name : QString()) << type << " " << i;
            named += ok ? 1 : 0;
        }
        if (type != 0) {
            EXPECT_GT(named, 0) << type;
        }
    }
}

TEST_F(PartEffectPage, OnlyAChangeOfInsertionBlockRebindsTheInsertionPage)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kConnect, 0));
    ASSERT_TRUE(write(kMode, 0));
    auto* p = showPage();
    EffectParamPartInsertion* insertion = p->paramPartInsertion();
    CPopupDial* knob = insertion->knob(1);
    ASSERT_EQ(insertion->block(), 0);
    const int blockA = knob->block;
    // Moved behind the page's back: only a re-binding brings it back.
    const auto tamper = [&] { memory->bindWidgetTreePartBlock(insertion, 0, 0); };

    p->effectSelect(EffectSelectB);
    EXPECT_EQ(insertion->block(), 1);
    const int blockB = knob->block;
    ASSERT_NE(blockA, blockB);
    p->effectSelect(EffectSelectReverb);
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->paramReverb());
    tamper();
    p->effectSelect(EffectSelectB);
    EXPECT_EQ(knob->block, blockA) << "B again re-bound the insertion page";
    EXPECT_EQ(lit(p), QStringLiteral("B"));
    EXPECT_EQ(p->stackEffectParam->currentIndex(), 0);

    // A press on the selected button changes nothing.
    QTest::mouseClick(p->partInsertion()->selectInsertionEffectB, Qt::LeftButton);
    settle();
    EXPECT_EQ(knob->block, blockA);
    EXPECT_EQ(p->effectSelection(), EffectSelectB);

    // A press on A does re-bind.
    QTest::mouseClick(p->partInsertion()->selectInsertionEffectA, Qt::LeftButton);
    settle();
    EXPECT_EQ(p->effectSelection(), EffectSelectA);
    EXPECT_EQ(insertion->block(), 0);
    EXPECT_EQ(knob->block, blockA);
    EXPECT_EQ(lit(p), QStringLiteral("A"));

    // A value outside the five blocks is stored and nothing shown changes.
    p->effectSelect(static_cast<EffectSelect>(7));
    EXPECT_EQ(p->effectSelection(), 7);
    EXPECT_EQ(lit(p), QStringLiteral("A"));
    EXPECT_EQ(p->stackEffectParam->currentIndex(), 0);
    EXPECT_TRUE(p->stackEffectParam->isVisible());
    EXPECT_EQ(p->currentInsertion(), 0);
}

TEST_F(PartEffectPage, AnElementOutputAndTheVocoderBandResetReachTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    const QString out2 = QStringLiteral("FE01kVoiceElementParam8/kInsertionEffectSwitch");
    ASSERT_TRUE(write(kSwitch, 1));
    ASSERT_TRUE(write(out2, 1));
    ASSERT_TRUE(write(kConnect, 3));
    ASSERT_TRUE(write(kVocoderType, 1));
    auto* p = showPage();
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_TRUE(pumpUntil([&] { return p->connection()->elementOut(1) == 1; })) << describe();

    // Thru of element 2.
    CRadioButton* thru = p->elementOutNormal()->outputButton(1, 2);
    ASSERT_TRUE(thru->isVisible());
    std::size_t changes = received(vi::Kind::ParameterChange);
    QTest::mouseClick(thru, Qt::LeftButton, {}, thru->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return value(out2) == 0; })) << describe();
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    ASSERT_TRUE(pumpUntil([&] { return p->connection()->elementOut(1) == 0; }));

    // The vocoder's ten gains to the centre, one undo step.
    ASSERT_TRUE(pumpUntil([&] { return p->connectType() == 3; }));
    p->effectSelect(EffectSelectVocoder);
    ASSERT_EQ(p->stackEffectParam->currentWidget(), p->paramVocoder());
    EffectParamVocoder* vocoder = p->paramVocoder();
    const auto gain = [](int band) { return QStringLiteral("FEkVoiceInsertionParam16/kParameter%1").arg(14 + band); };
    for (int band = 1; band <= 10; ++band)
        ASSERT_TRUE(write(gain(band), 50 + band));
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    memory->MAPI_clearUndoRedo();
    changes = received(vi::Kind::ParameterChange);
    vocoder->templateAll0->click();
    settle();
    for (int band = 1; band <= 10; ++band)
        EXPECT_EQ(value(gain(band)), 64) << band;
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) >= changes + 10; })) << describe();
    ASSERT_EQ(memory->MAPI_canUndoRedo(true), 0);
    memory->MAPI_undoRedo(true);
    settle();
    for (int band = 1; band <= 10; ++band)
        EXPECT_EQ(value(gain(band)), 50 + band) << band;
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);
}

TEST_F(PartEffectPage, ReplacedAndShownAgainThePageKeepsSelectionBindingsAndWatchers)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 0));
    ASSERT_TRUE(write(kConnect, 0));
    auto* p = showPage();
    window->screenShift(true, MainEditorIEditorExtensions::PageArea);
    window->edit(p);
    ASSERT_TRUE(p->isVisible());
    p->effectSelect(EffectSelectReverb);

    // Replaced: the window only detaches a kept page.
    window->edit(nullptr);
    settle();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(p->parentWidget(), nullptr);
    // Changes while it is away still reach it, and a connect-type change
    // does not hide its sub-form for being off screen.
    ASSERT_TRUE(write(kConnect, 3));
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kReverbSend"), 33));
    ASSERT_TRUE(pumpUntil([&] { return p->connectType() == 3; }));

    window->edit(p);
    settle();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->effectSelection(), EffectSelectReverb);
    EXPECT_EQ(lit(p), QStringLiteral("R"));
    EXPECT_EQ(p->stackEffectParam->currentWidget(), p->paramReverb());
    EXPECT_TRUE(p->stackEffectParam->isVisible());
    EXPECT_TRUE(p->partInsertion()->isVisible());
    EXPECT_EQ(selectButtonsShown(p), QStringLiteral("V"));
    EXPECT_EQ(p->dialReverbSend->value(), 33);
    ASSERT_TRUE(pumpUntil([&] { return p->connection()->sendReverb() == 33; }));
    QTest::mouseClick(p->partInsertion()->selectVocoder, Qt::LeftButton);
    EXPECT_EQ(p->effectSelection(), EffectSelectVocoder);
}

} // namespace
