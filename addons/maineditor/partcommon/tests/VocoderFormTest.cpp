// The vocoder parameter form: its widgets as a table, no widget on
// parameter 9, band texts without "dB", and the all-to-centre button (one
// undo step, ten gains at 64 reaching the instrument; nothing unbound).

#include "tests/support/PageHarness.h"

#include "addons/maineditor/partcommon/EffectParamVocoder.h"
#include "tests/support/FormTable.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"

#include <QTest>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

using VocoderForm = PageHarness;

// Bands count from 1 and lie on consecutive parameters: band 1 is kParameter15, band 10 is
// kParameter24.
QString gain(int band)
{
    return QStringLiteral("FEkVoiceInsertionParam16/kParameter%1").arg(14 + band);
}

TEST_F(VocoderForm, TheFormIsItsTable)
{
    ASSERT_TRUE(bringUpOffline());
    EffectParamVocoder form;
    EXPECT_EQ(form.objectName(), QStringLiteral("EffectParamVocoder"));
    EXPECT_EQ(form.size(), QSize(503, 194));
    // Taken once for the count and the search for parameter 9; the lambda below looks single rows
    // up by object name.
    const QList<FormTableRow> rows = TirnTesting::formTable(form);
    EXPECT_EQ(rows.size(), 53);
    const auto row = [&](const char* name) { return TirnTesting::formTableRow(form, QString::fromLatin1(name)); };
    // A sample across the widget classes and parents, each row compared as a whole. The regular
    // rows are covered by the two loops that follow.
    const FormTableRow expected[] = {
        {QStringLiteral("vocoderDialParam6"), QStringLiteral("CPopupDial"), QStringLiteral("vocoderParam"),
         QStringLiteral("FEkVoiceInsertionParam16/kParameter6"), QRect(223, 74, 23, 23)},
        {QStringLiteral("vocoderTextParam12"), QStringLiteral("CTextSlider"), QStringLiteral("vocoderParam"),
         QStringLiteral("FEkVoiceInsertionParam16/kParameter12"), QRect(36, 95, 66, 10)},
        {QStringLiteral("textVocoBPF03"), QStringLiteral("CTextSlider"), QStringLiteral("vocoderBPFBackground"),
         QStringLiteral("FEkVoiceInsertionParam16/kParameter17"), QRect(58, 51, 27, 10)},
        {QStringLiteral("vocoderBPFBackground"), QStringLiteral("QFrame"), QStringLiteral("vocoderParam"), QString(),
         QRect(169, 127, 331, 63)},
        {QStringLiteral("bpfGain"), QStringLiteral("CPluralSliders"), QStringLiteral("vocoderBPFBackground"),
         QStringLiteral("FEkVoiceInsertionParam16/kParameter15"), QRect(0, 0, 290, 43)},
        {QStringLiteral("templateAll0"), QStringLiteral("COnOffButton"), QStringLiteral("vocoderBPFBackground"),
         QString(), QRect(299, 13, 32, 17)},
        {QStringLiteral("vocoderTitleParam14"), QStringLiteral("CExpress"), QStringLiteral("vocoderParam"), QString(),
         QRect(12, 153, 90, 8)},
        {QStringLiteral("vocoderParam"), QStringLiteral("QFrame"), QStringLiteral("EffectParamVocoder"), QString(),
         QRect(0, 0, 503, 194)},
    };
    for (const FormTableRow& e : expected)
        EXPECT_EQ(row(qPrintable(e.name)), e);
    // Every knob at its title + (1, 10), its field at the knob + (23, 0).
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}) {
        // Title 14 at (12, 153), for example, puts its knob at (13, 163) and its field at (36,
        // 163). Only the title's position is taken as given, so a group moved as a whole passes
        // and a part moved alone fails.
        const QRect title = row(qPrintable(QStringLiteral("vocoderTitleParam%1").arg(n))).geometry;
        const QRect knob = row(qPrintable(QStringLiteral("vocoderDialParam%1").arg(n))).geometry;
        EXPECT_EQ(title.size(), QSize(90, 8)) << n;
        EXPECT_EQ(knob, QRect(title.topLeft() + QPoint(1, 10), QSize(23, 23))) << n;
        EXPECT_EQ(row(qPrintable(QStringLiteral("vocoderTextParam%1").arg(n))).geometry,
                  QRect(knob.topLeft() + QPoint(23, 0), QSize(66, 10)))
            << n;
    }
    for (int k = 1; k <= 10; ++k) {
        // The number is padded to two digits, giving textVocoBPF01 to textVocoBPF10; without the
        // padding the first nine would not be found.
        auto* field = form.findChild<CTextSlider*>(QStringLiteral("textVocoBPF%1").arg(k, 2, 10, QLatin1Char('0')));
        ASSERT_NE(field, nullptr);
        // Fields 27 wide at a pitch of 29 leave gaps of 2. Band 3 lands at x = 58, as in its table
        // row above, and band 10 ends at 288, within the 290 of the sliders.
        EXPECT_EQ(field->geometry(), QRect(29 * (k - 1), 51, 27, 10));
        EXPECT_EQ(field->namedAddress(), gain(k));
        EXPECT_EQ(field->formatLabel(), QStringLiteral("%.0f"));
        EXPECT_EQ(field->replaceBefore(), QStringLiteral("dB$"));
    }
    // The whole word is compared, so kParameter19 does not match: it ends in 9 but not in
    // "kParameter9".
    for (const FormTableRow& r : rows)
        EXPECT_FALSE(r.namedAddress.endsWith(QLatin1String("kParameter9"))) << qPrintable(r.name);
    EXPECT_EQ(form.bpfGain->sliderCount(), 10);
    EXPECT_TRUE(form.bpfGain->flipValues());
    // The label is the single character U+FB02, the fl ligature, given by its code to keep the
    // source plain ASCII.
    EXPECT_EQ(form.vocoderTitleParam3->trimLabel(), QString(QChar(0xFB02)));
    EXPECT_TRUE(TirnTesting::formPictureFaults(
                    form, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/partcommon/EffectParamVocoder.ui"))
                    .isEmpty());
}

TEST_F(VocoderForm, AllToCentreIsOneUndoStepOfTenGainsReachingTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    QWidget host;
    auto* form = new EffectParamVocoder;
    // The host now owns the form and deletes it when it leaves the scope, so the form must not be
    // deleted here.
    form->setParent(&host);
    host.show();

    // Part 1 runs the vocoder, so the band gains are live parameters.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceInsertionParam8/kConnectType"), 3));
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceInsertionParam16/kTypeIndex"), 1));
    settle();
    // Unbound, the button changes nothing.
    for (int band = 1; band <= 10; ++band)
        ASSERT_TRUE(write(gain(band), 50 + band));
    settle();
    // The bands hold 51 to 60, all different and none of them 64, so a band that is swapped,
    // skipped or already centred would show. The type index is printed on failure because the
    // gains depend on it.
    ASSERT_EQ(value(gain(3)), 53) << value(QStringLiteral("FEkVoiceInsertionParam16/kTypeIndex"));
    // The point lies inside the button, which is 32 by 17. The click comes before the form is
    // bound, so the gains must stay as written.
    QTest::mouseClick(form->templateAll0, Qt::LeftButton, {}, QPoint(10, 8));
    settle();
    for (int band = 1; band <= 10; ++band)
        EXPECT_EQ(value(gain(band)), 50 + band);

    memory->bindWidgetTreePart(form, 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    // Binding and reconnecting come first; what is left in the history after this line is the
    // click's own doing.
    memory->MAPI_clearUndoRedo();
    // Taken right before the click as the base for counting. Ten gains must add at least ten
    // changes; more are allowed, since other changes may arrive meanwhile.
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // A click (two mouse clicks in a row would make a double click).
    form->templateAll0->click();
    settle();
    for (int band = 1; band <= 10; ++band)
        EXPECT_EQ(value(gain(band)), 64) << band;
    // The memory already holds the new gains at this point; this waits for them to arrive at the
    // instrument.
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) >= changes + 10; })) << describe();
    // One step takes all ten back.
    ASSERT_EQ(memory->MAPI_canUndoRedo(true), 0);
    // Called once on purpose: with a step for each band, nine gains would still be at 64 below.
    memory->MAPI_undoRedo(true);
    settle();
    for (int band = 1; band <= 10; ++band)
        EXPECT_EQ(value(gain(band)), 50 + band) << band;
    // Nothing may be left after that one undo, which rules out a second, empty step.
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0);

    // A band text ending in "dB" shows without it.
    CTextSlider* field = form->textVocoBPF01;
    // The pattern is taken away just long enough to read the text in full. It has to be back
    // before shownText is asked, or both texts would be the same and the stripping untested.
    const QString pattern = field->replaceBefore();
    field->setReplaceBefore(QString());
    const QString raw = field->stringForValue(field->value());
    field->setReplaceBefore(pattern);
    // Whether the text ends in "dB" depends on the value, so both outcomes are covered: two
    // characters less, or no change.
    if (raw.endsWith(QLatin1String("dB")))
        EXPECT_EQ(field->shownText(), raw.chopped(2));
    else
        EXPECT_EQ(field->shownText(), raw);
}

} // namespace
