// The voice mixer on a real window over a factory-made memory (online
// against the virtual instrument where the instrument is part of it): the
// forms, the looks of both widths, the voice texts, the name box and the
// voice library, the level fader end to end, the voice lamp, drops and the
// two compare displays.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "core/memory/Vocabulary.h"
#include "platform/memapi/StdIMemAPI.h"
#include "widgets/CLabelDisplay.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

using PageTesting::PageHarness;

class VoiceMixer : public PageHarness {
protected:
    bool enterVoiceMode()
    {
        write(QStringLiteral("00kEditorState/kMode"), 0);
        return pumpUntil([&] { return window->isVoiceMode(); });
    }
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
    }
    // The widgets of the form that are not hidden themselves.
    static std::set<QString> shownWidgets(QWidget* form)
    {
        std::set<QString> names;
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (!widget->isHidden() && !widget->objectName().isEmpty())
                names.insert(widget->objectName());
        return names;
    }
};

TEST_F(VoiceMixer, NewFormsShowTheirBackgroundAndTheMultiCommonMark)
{
    ASSERT_TRUE(bringUpOffline());
    MixerVoiceS compact(window.get(), window.get());
    MixerVoiceL stretched(window.get(), window.get());
    EXPECT_EQ(compact.size(), QSize(805, 522));
    EXPECT_FALSE(compact.backgroundS->isHidden());
    EXPECT_FALSE(compact.selectMultiS->isHidden());
    for (CExpress* hidden : {compact.backgroundOP, compact.selectMultiOP, compact.selectVoiceS, compact.selectVoiceOP,
                             compact.openVoiceLibrary})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(stretched.backgroundL->isHidden());
    EXPECT_FALSE(stretched.selectMultiL->isHidden());
    for (CExpress* hidden : {stretched.backgroundM, stretched.selectMultiM, stretched.selectVoiceM,
                             stretched.selectVoiceL, stretched.openVoiceLibrary})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(stretched.multiCommonButton()->label(), QStringLiteral("G"));
    EXPECT_EQ(stretched.voiceButton()->label(), QStringLiteral("V"));
    EXPECT_EQ(stretched.voiceButton()->pos(), QPoint(3, 76));
    // Before binding: dashes, no lamp.
    EXPECT_EQ(stretched.labelCategory->text(), QStringLiteral("--"));
    EXPECT_EQ(stretched.labelBank->text(), QStringLiteral("---"));
    EXPECT_EQ(stretched.labelVoiceName->text(), QStringLiteral("---"));
    stretched.updateNoteOn(true);
    EXPECT_FALSE(stretched.voiceButton()->isLampOn());
    EXPECT_EQ(stretched.voiceButton()->heldNotes(), 0);
    // An existing object name stays through the set-up.
    QFrame named;
    named.setObjectName(QStringLiteral("kept"));
    Ui::MixerVoiceL form;
    form.setupUi(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("kept"));
}

TEST_F(VoiceMixer, TheCompactFormsControlsStayInItsNarrowWidth)
{
    ASSERT_TRUE(bringUpOffline());
    MixerVoiceS* compact = window->mixerVoiceS();
    ASSERT_NE(compact, nullptr);
    // Every control and text of both rows, in the panel's coordinates.
    for (const char* name : {"sliderMultiLevel", "textMultiLevel", "openVoiceLibrary", "labelCategory",
                             "labelVoiceName", "labelVoiceLibrary", "dialVoicePan", "sliderVoiceLevel",
                             "textVoiceLevel", "backgroundS", "selectMultiS", "selectVoiceS"}) {
        QObject* object = compact->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
        const QRect geometry = object->isWidgetType() ? static_cast<QWidget*>(object)->geometry()
                                                      : static_cast<CExpress*>(object)->geometry();
        const QWidget* row = object->isWidgetType() ? static_cast<QWidget*>(object)->parentWidget()
                                                    : static_cast<CExpress*>(object)->parentWidget();
        const int right = geometry.right() + (row == compact ? 0 : row->x());
        EXPECT_LE(right, 289) << name;
    }
    EXPECT_EQ(compact->dialVoicePan->property("namedAddress").toString(), QStringLiteral("00kMultiPartParam8/kPan"));
    EXPECT_EQ(compact->selectADpNET->geometry(), QRect(147, 507, 658, 15));
    // Its wide images span the whole panel.
    EXPECT_EQ(compact->backgroundOP->width(), 805);
    EXPECT_EQ(compact->selectVoiceOP->width(), 801);
}

TEST_F(VoiceMixer, StretchFalseHidesExactlyNineWidgetsOnce)
{
    ASSERT_TRUE(bringUpOffline());
    MixerVoiceL stretched(window.get(), window.get());
    stretched.attachMemAPI(memory);
    stretched.move(0, 21);
    stretched.show();
    stretched.raise();
    stretched.setVoicePart();
    EXPECT_FALSE(stretched.selectVoiceL->isHidden());
    EXPECT_TRUE(stretched.selectMultiL->isHidden());
    const std::set<QString> before = shownWidgets(&stretched);
    stretched.stretch(false);
    const std::set<QString> after = shownWidgets(&stretched);
    std::set<QString> gone;
    for (const QString& name : before)
        if (after.count(name) == 0)
            gone.insert(name);
    const std::set<QString> nine{"masterEffectType", "sliderMultiLevel", "textMultiLevel",
                                 "dialReverbSend",   "dialChorusSend",   "dialPan",
                                 "sliderVoiceLevel", "textVoiceLevel",   "buttonArpeggio"};
    EXPECT_EQ(gone, nine);
    EXPECT_EQ(after.size() + 9, before.size());
    EXPECT_TRUE(stretched.backgroundL->isHidden());
    EXPECT_FALSE(stretched.backgroundM->isHidden());
    EXPECT_TRUE(stretched.selectVoiceL->isHidden());
    EXPECT_FALSE(stretched.selectVoiceM->isHidden());
    // The unchecked row's marks are left alone.
    EXPECT_TRUE(stretched.selectMultiL->isHidden() && stretched.selectMultiM->isHidden());
    stretched.stretch(false);
    EXPECT_EQ(shownWidgets(&stretched), after);
    EXPECT_FALSE(stretched.backgroundM->isHidden());
}

TEST_F(VoiceMixer, VoiceTextsFollowBankCategoryProgramAndName)
{
    ASSERT_TRUE(bringUpOffline());
    MixerVoiceL* stretched = window->mixerVoiceL();
    MixerVoiceS* compact = window->mixerVoiceS();
    const QString msb = QStringLiteral("00kMultiPartVoice/kBankSelectMsb");
    const QString lsb = QStringLiteral("00kMultiPartVoice/kBankSelectLsb");
    const auto bankLine = [&] { return window->infoText(stretched->labelVoiceLibrary).split(QLatin1Char('\n')).at(2); };
    for (std::uint32_t bank = 0; bank < N4VVocabulary::kBanks.size(); ++bank) {
        int m = 0;
        int l = 0;
        ASSERT_EQ(memory->bankSelectFromBankIndex(bank, &m, &l), 0);
        write(msb, m);
        write(lsb, l);
        QString shortName;
        QString name;
        ASSERT_EQ(memory->bankShortName(bank, &shortName), 0);
        ASSERT_EQ(memory->bankName(bank, &name), 0);
        ASSERT_TRUE(pumpUntil([&] { return stretched->labelBank->text() == shortName; })) << m << "/" << l;
        EXPECT_EQ(stretched->bankName(), name);
        EXPECT_TRUE(pumpUntil([&] { return compact->bankName() == name; })) << bank;
        EXPECT_TRUE(bankLine().startsWith(QStringLiteral("  ") + name + QStringLiteral(" : "))) << bank;
    }
    write(msb, 63);
    write(lsb, 12);
    ASSERT_TRUE(pumpUntil([&] { return stretched->labelBank->text() == QStringLiteral("---"); }));
    EXPECT_TRUE(stretched->bankName().isEmpty());
    EXPECT_TRUE(bankLine().startsWith(QStringLiteral("   : ")));

    const QString category = QStringLiteral("00kVoiceCommonParam8/kVoiceCategory1Main");
    write(category, 16);
    ASSERT_TRUE(pumpUntil([&] { return stretched->labelCategory->text() == QStringLiteral("Vc"); }));
    EXPECT_EQ(compact->labelCategory->text(), QStringLiteral("Vc"));
    EXPECT_EQ(stretched->categoryName(), QStringLiteral("Vocoder"));
    write(category, 17);
    ASSERT_TRUE(pumpUntil([&] { return stretched->labelCategory->text() == QStringLiteral("--"); }));
    EXPECT_EQ(stretched->categoryName(), QStringLiteral("No Assign"));

    const QString program = QStringLiteral("00kMultiPartVoice/kProgramNumber");
    for (const auto& [number, shown] : {std::pair{127, "128"}, std::pair{0, "001"}}) {
        write(program, number);
        ASSERT_TRUE(pumpUntil([&] { return stretched->labelProgramNumber->text() == QLatin1String(shown); })) << number;
        EXPECT_TRUE(pumpUntil([&] { return bankLine().endsWith(QLatin1String(shown)); })) << number;
    }
    const QString info = window->infoText(compact->labelVoiceLibrary);
    EXPECT_TRUE(info.startsWith(QStringLiteral("Voice\n  No Assign\n"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("\nCtrl+L"))) << info.toStdString();

    // The name is shown again on every report, also of an unchanged name.
    const QString nameText = stretched->labelVoiceName->text();
    EXPECT_NE(nameText, QStringLiteral("---"));
    stretched->labelVoiceName->setText(QStringLiteral("stale"));
    const QString nameAddress = QStringLiteral("00kVoiceCommon/kName");
    IMemAPI::TCompleteAddress parsed;
    ASSERT_EQ(memory->MAPI_parse(parsed, &nameAddress), 0);
    const IMemAPI::TSingleAddress at = parsed.variants.first();
    memory->notifyObservers(
        IMemAPI::observerKey(at.block, at.param, static_cast<std::int16_t>(at.channel + at.firstChannel)));
    EXPECT_TRUE(pumpUntil([&] { return stretched->labelVoiceName->text() == nameText; }));
}

TEST_F(VoiceMixer, TheNameBoxSelectsTheVoiceBeforeTheLibraryOpensAndOpensOnlyOne)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(enterVoiceMode());
    MixerVoiceL* stretched = window->mixerVoiceL();
    ASSERT_FALSE(stretched->isHidden());
    window->selectMultiCommon(false);
    ASSERT_TRUE(stretched->multiCommonButton()->isChecked());
    // The window opens a library only with a part selected: that the click
    // opened one shows the voice was selected first.
    click(stretched->labelVoiceLibrary);
    settle();
    EXPECT_TRUE(stretched->voiceButton()->isChecked());
    EXPECT_EQ(window->selectionKind(), 1);
    ASSERT_NE(window->openLibrary(), nullptr);
    QWidget* library = window->openLibrary();
    click(window->mixerVoiceS()->labelVoiceLibrary);
    click(stretched->labelVoiceLibrary);
    settle();
    EXPECT_EQ(window->openLibrary(), library);
    EXPECT_TRUE(stretched->voiceButton()->isChecked());
    window->cancelLibrary();
    settle();
}

TEST_F(VoiceMixer, TheLevelFaderReachesTheInstrumentAndItsChangesComeBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_TRUE(enterVoiceMode());
    // The mode change synchronises the editor again; the fader moves once
    // it is online.
    ASSERT_TRUE(ensureOnline()) << describe();
    MixerVoiceL* stretched = window->mixerVoiceL();
    CFader* fader = stretched->sliderVoiceLevel;
    const QString volume = QStringLiteral("00kMultiPartParam8/kVolume");
    ASSERT_TRUE(pumpUntil([&] { return fader->value() == value(volume); }));
    const int before = fader->value();
    const std::size_t changes = received(vi::Kind::ParameterChange);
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
    EXPECT_EQ(value(volume), fader->value());
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
    vi::Address address{};
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
            address = entry.parsed.address;
    EXPECT_EQ(address, (vi::Address{0x37, 0x00, 0x0E})) << describe();

    // In voice mode the multi part area is closed on both sides: the
    // instrument edits nothing there and the editor's receiver takes no 37
    // message. A new value in the memory (as any report writes it) moves
    // both faders and the text.
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kVolume"), 33, 0));
    ASSERT_TRUE(pumpUntil([&] {
        return fader->value() == 33 && stretched->textVoiceLevel->value() == 33 &&
               window->mixerVoiceS()->sliderVoiceLevel->value() == 33;
    })) << describe();
}

TEST_F(VoiceMixer, NotesOnAnyChannelLightTheVoiceLampAndDropsAreRefused)
{
    ASSERT_TRUE(bringUpOffline());
    write(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"), 16);
    ASSERT_TRUE(enterVoiceMode());
    for (MixerVoicePanel* panel :
         {static_cast<MixerVoicePanel*>(window->mixerVoiceS()), static_cast<MixerVoicePanel*>(window->mixerVoiceL())})
        EXPECT_FALSE(panel->voiceButton()->isLampOn());
    for (int channel : {0, 7, 15}) {
        window->noteOnReceive(channel, 60, 100);
        EXPECT_TRUE(window->mixerVoiceL()->voiceButton()->isLampOn()) << channel;
        EXPECT_TRUE(window->mixerVoiceS()->voiceButton()->isLampOn()) << channel;
        window->noteOffReceive(channel, 60, 0);
        EXPECT_TRUE(pumpUntil([&] { return !window->mixerVoiceL()->voiceButton()->isLampOn(); })) << channel;
    }

    QMimeData data;
    data.setData(QString::fromLatin1(VoicePayload::MimeType), QByteArray(64, '\0'));
    for (QWidget* target : std::initializer_list<QWidget*>{window->mixerVoiceL(), window->mixerVoiceL()->frameVoicePart,
                                                           window->mixerVoiceL()->labelVoiceLibrary}) {
        EXPECT_FALSE(target->acceptDrops()) << target->objectName().toStdString();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted()) << target->objectName().toStdString();
    }
}

TEST_F(VoiceMixer, VoiceCompareCoversEverythingAndMixingCompareLeavesBothButtons)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(enterVoiceMode());
    MixerVoiceL* stretched = window->mixerVoiceL();
    stretched->setMultiCommon();
    const QLabel* overlay = stretched->compareOverlay();

    stretched->voiceCompareMode(true);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 805, 522));
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(stretched->childAt(stretched->voiceButton()->geometry().center()), overlay);
    EXPECT_EQ(stretched->childAt(QPoint(300, 514)), overlay);
    QTest::mouseClick(const_cast<QLabel*>(overlay), Qt::LeftButton, Qt::NoModifier,
                      stretched->voiceButton()->geometry().center());
    settle();
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
    const int level = stretched->sliderVoiceLevel->value();
    for (QWidget* target : std::initializer_list<QWidget*>{stretched->sliderVoiceLevel, stretched->voiceButton()}) {
        QTest::keyClick(target, Qt::Key_Down);
        QTest::keyClick(target, Qt::Key_Up);
    }
    EXPECT_EQ(stretched->sliderVoiceLevel->value(), level);
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
    EXPECT_FALSE(stretched->voiceButton()->isCompareMode());
    stretched->voiceCompareMode(false);
    EXPECT_TRUE(overlay->isHidden());

    stretched->multiCompareMode(true);
    EXPECT_FALSE(overlay->isHidden());
    for (CMixerPartSelect* button : {stretched->multiCommonButton(), stretched->voiceButton()}) {
        EXPECT_TRUE(button->isCompareMode());
        EXPECT_EQ(stretched->childAt(button->geometry().center()), button);
    }
    click(stretched->voiceButton());
    settle();
    EXPECT_TRUE(stretched->voiceButton()->isChecked());
    EXPECT_EQ(window->selectionKind(), 1);
    QTest::keyClick(stretched->sliderVoiceLevel, Qt::Key_Down);
    EXPECT_EQ(stretched->sliderVoiceLevel->value(), level);
    stretched->multiCompareMode(false);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(stretched->voiceButton()->isCompareMode());
}

} // namespace
