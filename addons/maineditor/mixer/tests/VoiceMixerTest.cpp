// The voice mixer on a real window over a factory-made memory (online
// against the virtual instrument where the instrument is part of it): the
// forms, the looks of both widths, the voice texts, the name box and the
// voice library, the level fader end to end, the voice lamp, drops and the
// two compare displays.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/ModeSync.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "tests/support/AddressOracle.h"

#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "core/memory/Vocabulary.h"
#include "platform/memapi/StdIMemAPI.h"
#include "widgets/CLabelDisplay.h"

#include <QBuffer>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>

namespace {

using PageTesting::PageHarness;
using TestSupport::Bytes;
using TestSupport::OracleAddress;

// Drives the voice panels as a user or the instrument would and compares three sides: what the
// widgets show, what the memory holds and, in the online tests, what the instrument's journal
// recorded. An online test clicks into voice mode, waits until the editor is online again, notes
// the journal's length as a mark, acts, and then looks only at entries from the mark on. Effects
// may arrive late, so most results are polled with pumpUntil rather than read once. Offline tests
// write named addresses into the memory and watch the panels. The window, memory and instrument
// come from the base harness.
class VoiceMixer : public PageHarness {
protected:
    // Switches by writing the editor state, without touching a mode button. It waits for the
    // window alone; clickMode also waits for the memory.
    bool enterVoiceMode()
    {
        write(QStringLiteral("00kEditorState/kMode"), 0);
        return pumpUntil([&] { return window->isVoiceMode(); });
    }
    // The mode buttons of the window's mode strip, as a musician clicks
    // them.
    bool clickMode(bool voice)
    {
        QTest::mouseClick(voice ? window->modeSync()->btnVoice : window->modeSync()->btnSong, Qt::LeftButton);
        // Both the window and the memory must have switched, since later steps read either one.
        return pumpUntil([&] { return window->isVoiceMode() == voice && memory->isVoiceMode() == voice; });
    }
    // What the instrument must take for a named address while it edits
    // its one voice (a normal voice, as its start image has).
    static OracleAddress inVoiceMode(const char* named)
    {
        // Built on the first call and reused by later ones; only the context is set up anew each
        // time.
        static const TestSupport::AddressOracle oracle;
        TestSupport::OracleContext context;
        context.mode = TestSupport::OracleMode::Voice;
        context.device = kDevice;
        return oracle.lookup(named, context);
    }
    // The instrument applied exactly these bytes after its journal's entry
    // `mark`.
    bool applied(const Bytes& bytes, std::size_t mark) const
    {
        // A snapshot, so entries that arrive later are not seen. Callers that wait must call this
        // again on each turn of pumpUntil, as the lambdas below do.
        const std::vector<vi::Entry> journal = instrument.journal();
        for (std::size_t i = mark; i < journal.size(); ++i)
            if (journal[i].dir == vi::Direction::In && journal[i].bytes == bytes &&
                journal[i].outcome == vi::Outcome::Applied)
                return true;
        return false;
    }
    // Changes and change requests the editor sent to these addresses after
    // `mark`.
    std::size_t changesTo(std::initializer_list<vi::Address> addresses, std::size_t mark) const
    {
        const std::vector<vi::Entry> journal = instrument.journal();
        std::size_t count = 0;
        for (std::size_t i = mark; i < journal.size(); ++i)
            for (const vi::Address& address : addresses)
                count += journal[i].dir == vi::Direction::In &&
                         (journal[i].parsed.kind == vi::Kind::ParameterChange ||
                          journal[i].parsed.kind == vi::Kind::ChangeRequest) &&
                         journal[i].parsed.address == address;
        return count;
    }
    // The value the instrument's voice-mode voice holds there.
    int instrumentValue(const OracleAddress& at)
    {
        std::vector<std::uint8_t> bytes;
        instrument.withMemory([&](vi::Memory& memory) {
            bytes = memory.read(vi::Address{at.hi, at.mid, at.lo}, static_cast<std::size_t>(at.width));
        });
        // An empty read becomes -1, so it cannot pass for a stored 0 in the callers' comparisons.
        return bytes.empty() ? -1 : static_cast<int>(vi::Codec::valueOf(bytes));
    }
    static void wheel(QWidget* widget, int notches)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        // Qt counts 120 units of angle to one wheel notch, so -1 notch is sent as -120. The event
        // can live on the stack because sendEvent returns only after it was handled.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Turns a control one notch (down from the top of its range) and
    // checks the instrument took the oracle's bytes for its value.
    void turnAndExpectVoiceBytes(QWidget* control, const char* named)
    {
        SCOPED_TRACE(named);
        const QString name = QString::fromLatin1(named);
        const OracleAddress expected = inVoiceMode(named);
        // An ASSERT in this helper leaves only the helper: the calling test goes on with its next
        // control.
        ASSERT_TRUE(expected.addressed);
        const int before = value(name);
        // Taken before the wheel turns. Taken afterwards, it could lie past the very message that
        // is looked for.
        const std::size_t mark = instrument.journal().size();
        // From 64 up the wheel turns back, below 64 forward: 100 gets -1, 10 gets +1. A control at
        // an end of its range thus still has room to move, and the wait below can succeed.
        wheel(control, before >= 64 ? -1 : 1);
        ASSERT_TRUE(pumpUntil([&] { return value(name) != before; }));
        // Read once, so the expected bytes and the instrument's memory are compared with the same
        // number.
        const int now = value(name);
        EXPECT_TRUE(pumpUntil([&] { return applied(expected.change(static_cast<std::uint32_t>(now)), mark); }))
            << describe();
        // Checks the result as well as the message: the instrument's memory must hold the value
        // after the bytes were applied.
        EXPECT_EQ(instrumentValue(expected), now);
    }
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
    }
    // The widgets of the form that are not hidden themselves.
    static std::set<QString> shownWidgets(QWidget* form)
    {
        std::set<QString> names;
        // isHidden tells whether the widget itself was hidden, not whether its parents are on
        // screen, so children of a form that is not shown still count. Unnamed widgets are left
        // out, and the CExpress images are not QWidgets, so tests must check those one by one.
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (!widget->isHidden() && !widget->objectName().isEmpty())
                names.insert(widget->objectName());
        return names;
    }
};

// Builds both panels itself instead of taking the window's own, so that nothing has been bound to
// a memory or selected in them yet.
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
    // An unbound panel must not even count the note: held notes stay at 0, so no lamp can turn up
    // later from a note received too early.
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
        // Searched as a plain QObject because the list mixes widgets with CExpress images, which
        // share no common geometry call. The casts below pick the type by isWidgetType, so a name
        // added here must belong to one of these two kinds.
        QObject* object = compact->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
        const QRect geometry = object->isWidgetType() ? static_cast<QWidget*>(object)->geometry()
                                                      : static_cast<CExpress*>(object)->geometry();
        const QWidget* row = object->isWidgetType() ? static_cast<QWidget*>(object)->parentWidget()
                                                    : static_cast<CExpress*>(object)->parentWidget();
        // Geometry is relative to the parent, so the row's x is added for anything inside a row:
        // right edge 149 in a row at x 10 gives 159. Only one level of nesting is resolved.
        // QRect::right is the last pixel inside, so the limit of 289 means a width of 290.
        const int right = geometry.right() + (row == compact ? 0 : row->x());
        EXPECT_LE(right, 289) << name;
    }
    EXPECT_EQ(compact->dialVoicePan->property("namedAddress").toString(), QStringLiteral("00kMultiPartParam8/kPan"));
    // Ends exactly in the panel's lower right corner: 147 + 658 = 805 and 507 + 15 = 522.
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
    // Selects the voice row first, so that its mark is showing and the swap from the L image to
    // the M image can be seen. The common row stays unselected and serves as the counter-check.
    stretched.setVoicePart();
    EXPECT_FALSE(stretched.selectVoiceL->isHidden());
    EXPECT_TRUE(stretched.selectMultiL->isHidden());
    const std::set<QString> before = shownWidgets(&stretched);
    stretched.stretch(false);
    const std::set<QString> after = shownWidgets(&stretched);
    // Collects what was shown before and is not shown now. Widgets that newly appear do not end up
    // here; the size check below catches those.
    std::set<QString> gone;
    for (const QString& name : before)
        if (after.count(name) == 0)
            gone.insert(name);
    const std::set<QString> nine{"masterEffectType", "sliderMultiLevel", "textMultiLevel",
                                 "dialReverbSend",   "dialChorusSend",   "dialPan",
                                 "sliderVoiceLevel", "textVoiceLevel",   "buttonArpeggio"};
    EXPECT_EQ(gone, nine);
    // With exactly nine names gone, the sizes match only if nothing new appeared: 30 before must
    // leave 21, and one extra widget would make it 22.
    EXPECT_EQ(after.size() + 9, before.size());
    // The images are not in the name sets, so their swap is checked separately.
    EXPECT_TRUE(stretched.backgroundL->isHidden());
    EXPECT_FALSE(stretched.backgroundM->isHidden());
    EXPECT_TRUE(stretched.selectVoiceL->isHidden());
    EXPECT_FALSE(stretched.selectVoiceM->isHidden());
    // The unchecked row's marks are left alone.
    EXPECT_TRUE(stretched.selectMultiL->isHidden() && stretched.selectMultiM->isHidden());
    // A second call with the same width must change nothing, neither hide more widgets nor swap
    // the images back.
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
    // The third line of the info text, after the title and the category. It reads two spaces, the
    // bank name, " : " and the program number. at(2) needs a text of at least three lines.
    const auto bankLine = [&] { return window->infoText(stretched->labelVoiceLibrary).split(QLatin1Char('\n')).at(2); };
    // Goes through every bank of the vocabulary and takes the expected names from the memory's own
    // lookup, so the test holds no bank list of its own.
    for (std::uint32_t bank = 0; bank < N4VVocabulary::kBanks.size(); ++bank) {
        int m = 0;
        int l = 0;
        ASSERT_EQ(memory->bankSelectFromBankIndex(bank, &m, &l), 0);
        write(msb, m);
        // The two halves are written one after the other, so the pair may briefly name another
        // bank or none. Nothing is checked until both are in.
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
    // A pair that shows as no bank: the label falls back to dashes and the name is empty. The info
    // line keeps its frame, two spaces + nothing + " : ", hence the three spaces before the colon.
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
    // 16 is shown as a category, 17 already as none: the short text turns to dashes while the long
    // name reads "No Assign".
    write(category, 17);
    ASSERT_TRUE(pumpUntil([&] { return stretched->labelCategory->text() == QStringLiteral("--"); }));
    EXPECT_EQ(stretched->categoryName(), QStringLiteral("No Assign"));

    const QString program = QStringLiteral("00kMultiPartVoice/kProgramNumber");
    // The number is stored from 0 and shown from 1, padded to three digits: 127 reads 128 and 0
    // reads 001. Writing 127 first makes the following 0 a real change.
    for (const auto& [number, shown] : {std::pair{127, "128"}, std::pair{0, "001"}}) {
        write(program, number);
        ASSERT_TRUE(pumpUntil([&] { return stretched->labelProgramNumber->text() == QLatin1String(shown); })) << number;
        EXPECT_TRUE(pumpUntil([&] { return bankLine().endsWith(QLatin1String(shown)); })) << number;
    }
    // Read from the compact panel this time. The category is still the 17 written above, hence "No
    // Assign" in the second line.
    const QString info = window->infoText(compact->labelVoiceLibrary);
    EXPECT_TRUE(info.startsWith(QStringLiteral("Voice\n  No Assign\n"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("\nCtrl+L"))) << info.toStdString();

    // The name is shown again on every report, also of an unchanged name.
    const QString nameText = stretched->labelVoiceName->text();
    EXPECT_NE(nameText, QStringLiteral("---"));
    // Changes only the label, not the memory, so the old text can come back only if the panel
    // reads the name again.
    stretched->labelVoiceName->setText(QStringLiteral("stale"));
    const QString nameAddress = QStringLiteral("00kVoiceCommon/kName");
    IMemAPI::TCompleteAddress parsed;
    ASSERT_EQ(memory->MAPI_parse(parsed, &nameAddress), 0);
    const IMemAPI::TSingleAddress at = parsed.variants.first();
    // Tells the observers of the name's address directly, without writing a value. The key takes
    // the channel together with the variant's first channel; with a wrong key the report would not
    // reach the panel, and the stale text would stay.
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
    // Puts the selection on the common row, so that the voice button can become checked only
    // through the click below.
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
    // Asks again from both panels while a library is open. The window must keep the same object
    // rather than replace it or open a second one.
    click(window->mixerVoiceS()->labelVoiceLibrary);
    click(stretched->labelVoiceLibrary);
    settle();
    EXPECT_EQ(window->openLibrary(), library);
    EXPECT_TRUE(stretched->voiceButton()->isChecked());
    // Closes the library again, so the test does not end with it open.
    window->cancelLibrary();
    settle();
}

TEST_F(VoiceMixer, TheLevelFaderReachesTheInstrumentAndItsChangesComeBack)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_TRUE(clickMode(true));
    // The mode change synchronises the editor again; the fader moves once
    // it is online.
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_TRUE(memory->isVoiceMode());
    MixerVoiceL* stretched = window->mixerVoiceL();
    CFader* fader = stretched->sliderVoiceLevel;
    const QString volume = QStringLiteral("00kMultiPartParam8/kVolume");
    // The fader must have caught up with the memory first; otherwise "before" could be a stale
    // value, and the wait for a change would pass without any drag.
    ASSERT_TRUE(pumpUntil([&] { return fader->value() == value(volume); }));
    const int before = fader->value();
    const std::size_t mark = instrument.journal().size();
    const QPoint from(fader->width() / 2, 7);
    // Drags towards the end farther from the present value: from 100 to x = 4 on the left, from 20
    // to 3 pixels short of the right edge. The value is then sure to change.
    const QPoint to(before > 64 ? 4 : fader->width() - 3, 7);
    const auto send = [&](QEvent::Type type, QPoint local) {
        // Follows Qt's rules for mouse events: a move names no button but reports the left one as
        // held, and a release names the left button while none is held any more.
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
    // In voice mode the level is the voice's own: the instrument takes it
    // at the voice-mode address and holds it there.
    const OracleAddress level = inVoiceMode("FEkMultiPartParam8/kVolume");
    ASSERT_TRUE(level.addressed);
    // Kept as a number, since it is needed for the bytes, for the instrument's memory and for
    // choosing a different value below.
    const int moved = value(volume);
    EXPECT_TRUE(pumpUntil([&] { return applied(level.change(static_cast<std::uint32_t>(moved)), mark); }))
        << describe();
    EXPECT_EQ(instrumentValue(level), moved);

    // A change made on the instrument moves both faders and the text.
    const int edited = moved == 33 ? 34 : 33;
    // Edits on the instrument's side with a value that differs from the present one: 33, or 34 if
    // the fader already stands at 33. An equal value would prove nothing.
    ASSERT_TRUE(instrument.panelEdit(vi::Address{level.hi, level.mid, level.lo},
                                     level.dataBytes(static_cast<std::uint32_t>(edited))));
    // All three widgets are awaited in one condition, as they need not follow in the same turn of
    // the event loop.
    ASSERT_TRUE(pumpUntil([&] {
        return fader->value() == edited && stretched->textVoiceLevel->value() == edited &&
               window->mixerVoiceS()->sliderVoiceLevel->value() == edited;
    })) << describe();
}

TEST_F(VoiceMixer, InVoiceModeThePanSendsAndCutoffReachTheVoice)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_TRUE(clickMode(true));
    ASSERT_TRUE(ensureOnline()) << describe();
    MixerVoiceL* stretched = window->mixerVoiceL();
    // The cutoff dial sits on the keyboard and not on the mixer panel, so the keyboard must exist
    // before its dial is used below.
    ASSERT_NE(window->keyboard(), nullptr);
    turnAndExpectVoiceBytes(stretched->dialPan, "FEkMultiPartParam8/kPan");
    turnAndExpectVoiceBytes(stretched->dialReverbSend, "FEkMultiPartParam8/kReverbSend");
    turnAndExpectVoiceBytes(window->keyboard()->dialCutoff, "FEkMultiPartParam8/kFilterCutoffFrequency");
}

TEST_F(VoiceMixer, TheInstrumentsVoiceModeIsFollowedAndNotAnswered)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // Set before the instrument reports its mode, so that an answer sent at once is counted too.
    const std::size_t mark = instrument.journal().size();
    instrument.reportMode(0);
    ASSERT_TRUE(pumpUntil([&] { return window->isVoiceMode() && memory->isVoiceMode(); })) << describe();
    // That nothing was sent cannot be waited for as a condition. The editor gets time to answer
    // first; counted too early, zero would mean little.
    settle();
    // Neither the mode nor a voice goes back: the instrument's voice stays
    // until a sync or an edit.
    EXPECT_EQ(changesTo({vi::Address{0x0A, 0x00, 0x01}}, mark), 0u) << describe();
    EXPECT_EQ(
        changesTo({vi::Address{0x65, 0x00, 0x00}, vi::Address{0x65, 0x00, 0x01}, vi::Address{0x65, 0x00, 0x02}}, mark),
        0u)
        << describe();
    // The instrument must still be in the mode it reported; nothing from the editor has put it
    // back.
    EXPECT_EQ(instrument.mode(), 0);

    // Following silently must not leave the editor cut off: once online, a turned dial has to
    // reach the voice as usual.
    ASSERT_TRUE(ensureOnline()) << describe();
    turnAndExpectVoiceBytes(window->mixerVoiceL()->dialPan, "FEkMultiPartParam8/kPan");
}

TEST_F(VoiceMixer, AVoiceModeDocumentSwitchesTheEditorWhenLoaded)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    ASSERT_TRUE(clickMode(true));
    ASSERT_TRUE(ensureOnline()) << describe();
    // Saving and loading go through the memory's QObject side. The cast gives null if that object
    // is of another class, hence the check before use.
    auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
    ASSERT_NE(facade, nullptr);
    QByteArray document;
    {
        // Writes straight into the byte array. The block ends the stream and the buffer before the
        // same array is opened for reading below.
        QBuffer buffer(&document);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QDataStream stream(&buffer);
        ASSERT_EQ(facade->DSL_saveViaStream(stream, 0), 0);
    }
    // Leaves voice mode before loading, so that only the loaded document can bring it back.
    ASSERT_TRUE(clickMode(false));
    ASSERT_TRUE(ensureOnline()) << describe();
    {
        QBuffer buffer(&document);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QDataStream stream(&buffer);
        ASSERT_EQ(facade->DSL_loadViaStream(stream, 0), 0);
    }
    ASSERT_TRUE(pumpUntil([&] { return window->isVoiceMode() && memory->isVoiceMode(); }));
    ASSERT_TRUE(ensureOnline()) << describe();
    // The switch must be complete, not just displayed: a dial now has to send to the voice's
    // address.
    turnAndExpectVoiceBytes(window->mixerVoiceL()->dialReverbSend, "FEkMultiPartParam8/kReverbSend");
}

TEST_F(VoiceMixer, VoiceThenMultiThenVoiceBringsBackEachModesEdits)
{
    ASSERT_TRUE(bringUpOffline());
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    // The same name leads to different stores by mode. Part 3 holds 11, the voice then gets 22,
    // and back in song mode part 3 must still read 11. It is changed to 12, the voice must still
    // read 22, and at the end part 3 reads 12.
    ASSERT_TRUE(write(volume, 11, 3));
    ASSERT_TRUE(clickMode(true));
    ASSERT_TRUE(write(volume, 22, 0));
    // Read under the voice's own name to show that the part address, written in voice mode, landed
    // in the voice.
    EXPECT_EQ(value(QStringLiteral("FEkVoiceCommonParam8/kVolume")), 22) << "the voice's own level";
    ASSERT_TRUE(clickMode(false));
    EXPECT_EQ(value(volume, 3), 11);
    ASSERT_TRUE(write(volume, 12, 3));
    ASSERT_TRUE(clickMode(true));
    EXPECT_EQ(value(volume, 0), 22);
    // Read without a further wait: the fader must be up to date by the time clickMode returns.
    EXPECT_EQ(window->mixerVoiceL()->sliderVoiceLevel->value(), 22);
    ASSERT_TRUE(clickMode(false));
    EXPECT_EQ(value(volume, 3), 12);
}

TEST_F(VoiceMixer, NotesOnAnyChannelLightTheVoiceLampAndDropsAreRefused)
{
    ASSERT_TRUE(bringUpOffline());
    write(QStringLiteral("00kSystemParam8/kBasicReceiveChannel"), 16);
    ASSERT_TRUE(enterVoiceMode());
    for (MixerVoicePanel* panel :
         {static_cast<MixerVoicePanel*>(window->mixerVoiceS()), static_cast<MixerVoicePanel*>(window->mixerVoiceL())})
        EXPECT_FALSE(panel->voiceButton()->isLampOn());
    // The first, one in between and the last of the sixteen MIDI channels, counted from 0. The
    // lamp must be on as soon as the note call returns, whereas its going out is waited for.
    for (int channel : {0, 7, 15}) {
        window->noteOnReceive(channel, 60, 100);
        EXPECT_TRUE(window->mixerVoiceL()->voiceButton()->isLampOn()) << channel;
        EXPECT_TRUE(window->mixerVoiceS()->voiceButton()->isLampOn()) << channel;
        window->noteOffReceive(channel, 60, 0);
        EXPECT_TRUE(pumpUntil([&] { return !window->mixerVoiceL()->voiceButton()->isLampOn(); })) << channel;
    }

    QMimeData data;
    // Carries the voice library's own MIME type, so a refusal cannot be put down to a foreign kind
    // of data.
    data.setData(QString::fromLatin1(VoicePayload::MimeType), QByteArray(64, '\0'));
    // The element type is spelled out because the three targets have different classes, from which
    // the loop could not deduce a common one.
    for (QWidget* target : std::initializer_list<QWidget*>{window->mixerVoiceL(), window->mixerVoiceL()->frameVoicePart,
                                                           window->mixerVoiceL()->labelVoiceLibrary}) {
        EXPECT_FALSE(target->acceptDrops()) << target->objectName().toStdString();
        // A fresh event for each target, since the accepted state is stored in the event and would
        // carry over. The label and the frame are tried as well as the panel, because a child
        // could take a drop for itself.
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
    // Starts from the common row, so that a click getting through to the voice button would show
    // as a changed selection.
    stretched->setMultiCommon();
    const QLabel* overlay = stretched->compareOverlay();

    stretched->voiceCompareMode(true);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 805, 522));
    EXPECT_FALSE(overlay->isHidden());
    // childAt returns the topmost visible child at a point, so getting the overlay here means that
    // it lies above the button.
    EXPECT_EQ(stretched->childAt(stretched->voiceButton()->geometry().center()), overlay);
    EXPECT_EQ(stretched->childAt(QPoint(300, 514)), overlay);
    // The click goes to the overlay at the button's place. The overlay starts at 0, 0, so the
    // panel's coordinates hold for it unchanged. The const_cast is needed because mouseClick takes
    // a non-const widget.
    QTest::mouseClick(const_cast<QLabel*>(overlay), Qt::LeftButton, Qt::NoModifier,
                      stretched->voiceButton()->geometry().center());
    settle();
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
    const int level = stretched->sliderVoiceLevel->value();
    // Keys are sent to the widgets themselves, so lying underneath the overlay does not keep them
    // away.
    for (QWidget* target : std::initializer_list<QWidget*>{stretched->sliderVoiceLevel, stretched->voiceButton()}) {
        QTest::keyClick(target, Qt::Key_Down);
        QTest::keyClick(target, Qt::Key_Up);
    }
    EXPECT_EQ(stretched->sliderVoiceLevel->value(), level);
    EXPECT_TRUE(stretched->multiCommonButton()->isChecked());
    // The voice compare leaves the buttons' own compare state off; only the mixing compare below
    // turns it on.
    EXPECT_FALSE(stretched->voiceButton()->isCompareMode());
    stretched->voiceCompareMode(false);
    EXPECT_TRUE(overlay->isHidden());

    stretched->multiCompareMode(true);
    EXPECT_FALSE(overlay->isHidden());
    // The counterpart to the voice compare: the overlay is shown, yet at both buttons childAt
    // finds the button, so they lie above it and stay clickable.
    for (CMixerPartSelect* button : {stretched->multiCommonButton(), stretched->voiceButton()}) {
        EXPECT_TRUE(button->isCompareMode());
        EXPECT_EQ(stretched->childAt(button->geometry().center()), button);
    }
    // The selection still works during a mixing compare: it moves from the common row to the
    // voice, and the window reports the same kind, 1, as after the name box click.
    click(stretched->voiceButton());
    settle();
    EXPECT_TRUE(stretched->voiceButton()->isChecked());
    EXPECT_EQ(window->selectionKind(), 1);
    // Live buttons do not free the rest of the panel: the fader must go on ignoring keys and keep
    // the level noted before either compare.
    QTest::keyClick(stretched->sliderVoiceLevel, Qt::Key_Down);
    EXPECT_EQ(stretched->sliderVoiceLevel->value(), level);
    // Leaving must undo both effects, the overlay and the buttons' compare state.
    stretched->multiCompareMode(false);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(stretched->voiceButton()->isCompareMode());
}

} // namespace
