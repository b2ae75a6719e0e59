// The General page: its form as a table, what it shows by editor mode,
// voice type, online state, audio connection and output, the micro-tuning
// labels, root and name, the EQ band spotlight, typed limits and names
// reaching the instrument, and rebuilds leaving nothing behind.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "parammodel/ModelValueNames.h"
#include "platform/utilities/InPlaceEdit.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/FormTable.h"
#include "widgets/C3BandEqCurve.h"
#include "widgets/CExpress.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CNameEditor.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CTwinSlider.h"
#include "widgets/CVPopup.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace {

using PageTesting::PageHarness;
using TirnTesting::FormTableRow;

using General = PageHarness;

// Value 0 is voice mode. The tests also write 1 and 3, and both give the part's view.
const QString kMode = QStringLiteral("00kEditorState/kMode");
const QString kOnline = QStringLiteral("00kEditorState/kOnline");
const QString kAudioMode = QStringLiteral("00kSystemParam8/kAudioConnectionMode");
// This address and the scale below belong to a part, which the caller passes to write() as the
// third argument: write(kOutput, 1, 1) sets part 1.
const QString kOutput = QStringLiteral("FEkMultiPartParam8/kOutputSelect");
const QString kScale = QStringLiteral("FEkVoiceCommonParam8/kMicroTuningScale");

// The widgets of each group frame, in page pixels.
struct Group {
    // Each member must lie wholly inside this rectangle, not just touch it.
    QRect frame;
    QStringList members;
};

// The nine groups hold 82 names in all: every widget of the form table except noteVelocityLimit,
// whose own rectangle is the frame of the fourth group.
QList<Group> groups()
{
    // The lists are written as text with spaces between the names; empty parts are skipped, so a
    // stray double space adds no nameless member.
    const auto names = [](const char* list) {
        return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    return {
        {QRect(30, 16, 479, 71), names("voiceNameEdit category1 subCategory1 partMode keyAssign rcvChannel "
                                       "voiceToArpTypeSwitch microTuning labelMicroTuningName microTuningRoot")},
        {QRect(11, 122, 246, 42),
         names("detune textDetune noteShift textNoteShift pitchBend textPitchBendLower textPitchBendUpper")},
        {QRect(264, 122, 246, 45), names("portamentSwitch portamentMode portamentoTime textPortamentoTime "
                                         "portamentTimeMode portamentTimeSlopeDial portamentTimeSlopeText")},
        {QRect(6, 175, 252, 138),
         names("velocitySenseGraph senseDepthSlider senseOffsetSlider textSenseDepth textSenseOffset noteLimit "
               "textNoteLimitLower textNoteLimitUpper velocityLimit textVelocityLimitHigh textVelocityLimitLow")},
        {QRect(267, 195, 242, 250),
         names("band3Equalizer dialLowFreq textLowFreq dialMidFreq textMidFreq dialHighFreq textHighFreq dialLowGain "
               "textLowGain dialMidGain textMidGain dialHighGain textHighGain dialMidQ textMidQ")},
        {QRect(11, 346, 243, 31), names("aegAttackTime textAegAttackTime aegDecay textAegDecay aegSustainLevel "
                                        "textAegSustainLevel aegRelease textAegRelease")},
        {QRect(11, 425, 243, 31), names("filterAttackTime textFilterAttackTime filterDecay textFilterDecay "
                                        "filterSustainLevel textFilterSustainLevel filterRelease textFilterRelease")},
        {QRect(11, 487, 181, 31),
         names("filterCutoff textFilterCutoff filterResonance textFilterResonance filterDepth textFilterDepth")},
        {QRect(267, 472, 237, 56), names("outputSelect voiceELPan volume textVolume dryLevel textDryLevel choSend "
                                         "textChoSend revSend textRevSend")},
    };
}

TEST_F(General, TheFormIsTheTableOfEightyThreeMembers)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartCommonGeneral(window.get());
    page = p;
    const QList<FormTableRow> all = TirnTesting::formTable(*p);
    QList<FormTableRow> rows;
    // The table is cut down to the widgets placed directly on the page or in noteVelocityLimit, so
    // anything nested deeper does not disturb the order and the counts below.
    for (const FormTableRow& row : all)
        if (row.parent == QLatin1String("PartCommonGeneral") || row.parent == QLatin1String("noteVelocityLimit"))
            rows << row;
    QStringList names;
    QHash<QString, int> classes;
    for (const FormTableRow& row : rows) {
        names << row.name;
        ++classes[row.className];
    }
    const QString expectedOrder = QStringLiteral(
        "voiceNameEdit category1 subCategory1 partMode keyAssign rcvChannel voiceToArpTypeSwitch microTuning "
        "labelMicroTuningName microTuningRoot detune textDetune noteShift textNoteShift pitchBend textPitchBendLower "
        "textPitchBendUpper band3Equalizer dialLowFreq textLowFreq dialMidFreq textMidFreq dialHighFreq textHighFreq "
        "dialLowGain textLowGain dialMidGain textMidGain dialHighGain textHighGain dialMidQ textMidQ "
        "noteVelocityLimit velocitySenseGraph senseDepthSlider senseOffsetSlider textSenseDepth textSenseOffset "
        "noteLimit textNoteLimitLower textNoteLimitUpper velocityLimit textVelocityLimitHigh textVelocityLimitLow "
        "portamentSwitch portamentMode portamentoTime textPortamentoTime portamentTimeMode portamentTimeSlopeDial "
        "portamentTimeSlopeText aegAttackTime textAegAttackTime aegDecay textAegDecay aegSustainLevel "
        "textAegSustainLevel aegRelease textAegRelease filterAttackTime textFilterAttackTime filterDecay "
        "textFilterDecay filterSustainLevel textFilterSustainLevel filterRelease textFilterRelease filterCutoff "
        "textFilterCutoff filterResonance textFilterResonance filterDepth textFilterDepth outputSelect voiceELPan "
        "volume textVolume dryLevel textDryLevel choSend textChoSend revSend textRevSend");
    EXPECT_EQ(names.join(QLatin1Char(' ')), expectedOrder);
    // The six counts add up to 78. The other five of the 83 are one of a kind: the name editor,
    // the micro-tuning label, the EQ curve, the velocity graph and the noteVelocityLimit frame.
    EXPECT_EQ(classes.value(QStringLiteral("CPopupDial")), 26);
    EXPECT_EQ(classes.value(QStringLiteral("CTextSlider")), 34);
    EXPECT_EQ(classes.value(QStringLiteral("CVPopup")), 10);
    EXPECT_EQ(classes.value(QStringLiteral("COnOffButton")), 3);
    EXPECT_EQ(classes.value(QStringLiteral("CTwinSlider")), 3);
    EXPECT_EQ(classes.value(QStringLiteral("CFader")), 2);

    const auto row = [&](const char* name) { return TirnTesting::formTableRow(*p, QString::fromLatin1(name)); };
    // The two velocity fields cross names and addresses: the one called High carries the Low
    // address, and the one called Low the High address. To find which limit a field edits, follow
    // its address.
    EXPECT_EQ(row("textVelocityLimitHigh"),
              (FormTableRow{QStringLiteral("textVelocityLimitHigh"), QStringLiteral("CTextSlider"),
                            QStringLiteral("noteVelocityLimit"), QStringLiteral("FEkMultiPartParam8/kVelocityLimitLow"),
                            QRect(130, 104, 52, 10)}));
    EXPECT_EQ(row("textVelocityLimitLow").namedAddress, QStringLiteral("FEkMultiPartParam8/kVelocityLimitHigh"));
    EXPECT_EQ(row("noteVelocityLimit").geometry, QRect(6, 175, 252, 138));
    EXPECT_EQ(p->pitchBend->size(), QSize(123, 17));
    // A twin slider has a low and a high address, and its named address is the upper one;
    // noteLimit below follows the same rule.
    EXPECT_EQ(p->pitchBend->namedAddress(), QStringLiteral("FEkMultiPartParam8/kPitchBendRangeUpper"));
    EXPECT_EQ(p->pitchBend->lowAddress(), QStringLiteral("FEkMultiPartParam8/kPitchBendRangeLower"));
    EXPECT_EQ(p->pitchBend->highAddress(), QStringLiteral("FEkMultiPartParam8/kPitchBendRangeUpper"));
    EXPECT_EQ(p->noteLimit->namedAddress(), QStringLiteral("FEkMultiPartParam8/kNoteLimitHigh"));
    EXPECT_EQ(p->dialLowGain->replaceBefore(), QStringLiteral("dB$"));
    EXPECT_EQ(p->textLowGain->formatLabel(), QStringLiteral("%.2f"));
    EXPECT_EQ(p->textMidFreq->replaceBefore(), QStringLiteral("Hz$"));
    EXPECT_TRUE(p->textHighFreq->convertK());
    EXPECT_EQ(p->textMidQ->formatLabel(), QStringLiteral("%.1f"));
    EXPECT_EQ(p->textDetune->formatLabel(), QStringLiteral("%.1f"));
    EXPECT_EQ(p->textNoteLimitUpper->editType(), CTextSlider::editString);
    // The rule lists the characters allowed: A to G, the sharp, a space, a minus and 0 to 8. As
    // case is ignored, "f#2" fits, while neither character of "H9" does; a later test types both.
    EXPECT_EQ(p->textNoteLimitUpper->editStrRule(), QStringLiteral("[A-G# \\-0-8]*"));
    EXPECT_EQ(p->textNoteLimitUpper->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(p->category1->trimLabel(), QString(QChar(0xFB02)));
    EXPECT_EQ(p->voiceNameEdit->maxLength(), 20);
    EXPECT_EQ(p->volume->size(), QSize(23, 23));
    // The dial is 23 pixels wide and its field starts at 21, so the two overlap by two pixels.
    // This is why the overlap check further down lets a dial meet its own field.
    EXPECT_EQ(p->textVolume->pos(), QPoint(p->volume->x() + 21, p->volume->y()));
    EXPECT_EQ(p->textNoteShift->pos(), QPoint(p->noteShift->x() + 29, p->noteShift->y() + 1));
    EXPECT_EQ(p->outputSelect->size(), QSize(72, 17));
    EXPECT_EQ(p->category1->size(), QSize(124, 17));

    // The curve is found under its form name and must be the same object as the member
    // c3BandEqCurve, since the page code reaches it through the member.
    auto* curve = p->findChild<C3BandEqCurve*>(QStringLiteral("band3Equalizer"));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve, p->c3BandEqCurve);
    // Seven addresses, the mid band's Q first and kept as the curve's own.
    EXPECT_EQ(curve->namedAddress(), QStringLiteral("FEkMultiPartEqParam8/kEqMidResonance"));
    // Index 1 is the mid band, the one band with a Q dial on this page.
    ASSERT_NE(curve->getQIndex(1), nullptr);
    EXPECT_EQ(curve->getQIndex(1)->namedAddress(), QStringLiteral("FEkMultiPartEqParam8/kEqMidResonance"));
    // The position in this array is the band index the curve uses: 0 low, 1 mid, 2 high. The
    // spotlight test relies on the same numbers.
    const char* bands[] = {"Low", "Mid", "High"};
    for (int band = 0; band < 3; ++band) {
        ASSERT_NE(curve->getFreqIndex(band), nullptr);
        ASSERT_NE(curve->getGainIndex(band), nullptr);
        EXPECT_EQ(curve->getFreqIndex(band)->namedAddress(),
                  QStringLiteral("FEkMultiPartEqParam8/kEq%1Frequency").arg(QLatin1String(bands[band])));
        EXPECT_EQ(curve->getGainIndex(band)->namedAddress(),
                  QStringLiteral("FEkMultiPartEqParam8/kEq%1Gain").arg(QLatin1String(bands[band])));
    }
    EXPECT_EQ(curve->size(), QSize(242, 103));

    // Each widget inside its group frame; no two overlap but a dial and
    // its value field.
    QHash<QString, QRect> onPage;
    for (QWidget* widget : p->findChildren<QWidget*>()) {
        // Positions are mapped to the page because the children of noteVelocityLimit are placed
        // relative to it: textVelocityLimitHigh at (130, 104) inside the frame at (6, 175) becomes
        // (136, 279).
        if (names.contains(widget->objectName()) && widget != p->noteVelocityLimit)
            onPage.insert(widget->objectName(), QRect(widget->mapTo(p, QPoint(0, 0)), widget->size()));
    }
    // That is the 83 members less noteVelocityLimit, which is left out because it lies under its
    // own children and would overlap them all.
    ASSERT_EQ(onPage.size(), 82);
    int grouped = 0;
    for (const Group& group : groups())
        for (const QString& member : group.members) {
            // A name that is not on the page yields a null rectangle, which contains() rejects, so
            // a misspelt member fails here and does not slip through. The total shows a widget
            // left out of the groups.
            ++grouped;
            EXPECT_TRUE(group.frame.contains(onPage.value(member))) << member.toStdString();
        }
    EXPECT_EQ(grouped, 82);
    const auto isPair = [](const QString& a, const QString& b) {
        // Derives the field's name from the dial's: dialLowFreq becomes textLowFreq and volume
        // becomes textVolume. The slope dial fits neither pattern and is handled by name.
        const auto field = [](const QString& dial) {
            if (dial.startsWith(QLatin1String("dial")))
                return QStringLiteral("text") + dial.mid(4);
            if (dial == QLatin1String("portamentTimeSlopeDial"))
                return QStringLiteral("portamentTimeSlopeText");
            return QStringLiteral("text") + dial.at(0).toUpper() + dial.mid(1);
        };
        // Both directions are tried because the keys come from a hash, whose order is not fixed,
        // so either one of a pair may come first.
        return field(a) == b || field(b) == a;
    };
    const QStringList keys = onPage.keys();
    for (int i = 0; i < keys.size(); ++i)
        for (int j = i + 1; j < keys.size(); ++j)
            if (onPage[keys[i]].intersects(onPage[keys[j]]))
                EXPECT_TRUE(isPair(keys[i], keys[j])) << keys[i].toStdString() << " " << keys[j].toStdString();

    QStringList faults = TirnTesting::formPictureFaults(
        *p, QStringLiteral(TIRN_SOURCE_DIR "/addons/maineditor/partcommon/PartCommonGeneral.ui"));
    faults.removeAll(QStringLiteral("c3BandEqCurve")); // renamed after set-up
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(p->keep());
    EXPECT_FALSE(!p->bandMarker()->isHidden());
    EXPECT_EQ(p->spotlightBand(), -1);
}

TEST_F(General, WhatIsShownOfflineFollowsModeVoiceAndOutput)
{
    ASSERT_TRUE(bringUpOffline());
    const struct {
        bool voiceMode;
        bool drum;
        int audioMode;
        int output;
        // The rules behind the columns: outputSelect, dryLevel and rcvChannel follow the mode
        // alone, and partMode the drum flag alone. filterSustain needs a normal voice outside
        // voice mode, while noteShift goes only when both voice mode and a drum voice apply. The
        // sends show in every row.
        bool outputSelect, dryLevel, sends, noteShift, rcvChannel, filterSustain, partMode;
    } cases[] = {
        // voice mode hides the part's own settings, keeps pitch and sends
        {true, false, 0, 0, false, false, true, true, false, false, true},
        // a drum voice in mixing mode
        {false, true, 0, 0, true, true, true, true, true, false, false},
        // a drum voice in voice mode also hides the note shift
        {true, true, 0, 0, false, false, true, false, false, false, false},
        // offline shows the output whatever the audio mode
        {false, false, 0, 0, true, true, true, true, true, true, true},
        {false, false, 1, 0, true, true, true, true, true, true, true},
        {false, false, 2, 1, true, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voiceMode << c.drum << " audio " << c.audioMode << " output " << c.output);
        ASSERT_TRUE(write(kMode, c.voiceMode ? 0 : 1));
        ASSERT_TRUE(write(kAudioMode, c.audioMode));
        ASSERT_TRUE(write(kOutput, c.output, 1));
        ASSERT_TRUE(putVoiceType(1, c.drum));
        auto* p = show(new PartCommonGeneral(window.get()), 1, 0, c.drum);
        settle();
        ASSERT_EQ(p->isVoiceMode(), c.voiceMode);
        // The table holds only while kOnline is not 2. Once connected, the audio mode decides
        // about the output too, which TheInstrumentsAudioModeAndOutputShowAndHide tests.
        ASSERT_NE(value(kOnline), 2);
        EXPECT_EQ(p->outputSelect->isVisibleTo(p), c.outputSelect);
        EXPECT_EQ(p->dryLevel->isVisibleTo(p), c.dryLevel);
        EXPECT_EQ(p->textDryLevel->isVisibleTo(p), c.dryLevel);
        for (QWidget* send : std::initializer_list<QWidget*>{p->choSend, p->textChoSend, p->revSend, p->textRevSend})
            EXPECT_EQ(send->isVisibleTo(p), c.sends) << send->objectName().toStdString();
        EXPECT_EQ(p->noteShift->isVisibleTo(p), c.noteShift);
        EXPECT_EQ(p->textNoteShift->isVisibleTo(p), c.noteShift);
        // The rcvChannel column stands for all six widgets of this loop, which belong to the part
        // and go in voice mode.
        for (QWidget* part : std::initializer_list<QWidget*>{p->rcvChannel, p->voiceToArpTypeSwitch, p->voiceELPan,
                                                             p->noteVelocityLimit, p->detune, p->textDetune})
            EXPECT_EQ(part->isVisibleTo(p), c.rcvChannel) << part->objectName().toStdString();
        EXPECT_EQ(p->filterSustainLevel->isVisibleTo(p), c.filterSustain);
        // The partMode column stands for these eight, which go for a drum voice in either mode.
        for (QWidget* normal :
             std::initializer_list<QWidget*>{p->partMode, p->keyAssign, p->microTuning, p->labelMicroTuningName,
                                             p->portamentoTime, p->aegRelease, p->filterDepth, p->textFilterDepth})
            EXPECT_EQ(normal->isVisibleTo(p), c.partMode) << normal->objectName().toStdString();
        if (c.drum) {
            // The root must be hidden and the scale list empty as well; setVoiceMode in the
            // micro-tuning test checks the way back.
            EXPECT_FALSE(p->microTuningRoot->isVisibleTo(p));
            EXPECT_TRUE(p->microTuning->labels().isEmpty());
        }
        EXPECT_EQ(p->backgroundPixmap().cacheKey() != 0, true);
    }
    // The background follows the mode.
    ASSERT_TRUE(write(kMode, 0));
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    // The picture is kept as an image, so that it can be compared with the page's background after
    // the switch.
    const QImage voice = p->backgroundPixmap().toImage();
    ASSERT_TRUE(write(kMode, 1));
    // This time the same page stays open across the mode change, so it must notice the change
    // itself; the loop above made a new page for every state.
    ASSERT_TRUE(pumpUntil([&] { return !p->isVoiceMode(); }));
    EXPECT_NE(p->backgroundPixmap().toImage(), voice);
    EXPECT_EQ(p->backgroundPixmap().toImage(), QPixmap(QStringLiteral(":/img/editor/hurv_bak_general.png")).toImage());
}

// The page in part and voice mode, for a normal and a drum voice, with the
// background of the mode.
constexpr struct {
    // Mode 0 is voice mode and takes the voice picture. The drum flag does not change the
    // background, so both voices of a mode name the same file.
    int mode;
    bool drum;
    const char* picture;
} kVoiceStates[] = {
    {1, false, ":/img/editor/hurv_bak_general.png"},
    {1, true, ":/img/editor/hurv_bak_general.png"},
    {0, false, ":/img/editor/hurv_bak_voi_general.png"},
    {0, true, ":/img/editor/hurv_bak_voi_general.png"},
};

// A drum voice hides the portamento controls, the mono/poly, key assign and
// micro tuning selectors and the envelope knobs it lacks, and voice mode the
// filter sustain: their captions go with them, and no text the background
// paints lies under a shown control, in part and in voice mode.
TEST_F(General, CaptionsOfControlsThatHideGoWithThem)
{
    ASSERT_TRUE(bringUpOffline());
    // The manifest gives the texts and fields painted into each background picture, with their
    // positions, so painted and drawn items can be checked without reading pixels.
    const QString manifest = QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv");
    for (const auto& c : kVoiceStates) {
        ASSERT_TRUE(write(kMode, c.mode));
        ASSERT_TRUE(putVoiceType(0, c.drum));
        auto* p = show(new PartCommonGeneral(window.get()), 0, 0, c.drum);
        settle();
        const QString picture = QString::fromLatin1(c.picture);
        // The EQ's scale stands behind the curve's graph area.
        QStringList faults = TirnTesting::paintedTextFaults(*p, manifest, picture, {QStringLiteral("band3Equalizer")});
        int captions = 0;
        // Hidden captions are visited too, so this loop checks both directions: a caption left
        // behind by its control and a control that shows without its caption.
        for (const CExpress* caption : ControlCaptions::captionsOf(p)) {
            const QWidget* control = ControlCaptions::controlOf(caption);
            ASSERT_NE(control, nullptr);
            ++captions;
            if (caption->isVisible() != control->isVisible())
                faults << caption->text() + QStringLiteral(" does not follow ") + control->objectName();
        }
        // The count is the same in all four states, because a caption that goes is hidden, not
        // removed. It also stops the loop from passing with nothing to check.
        EXPECT_EQ(captions, 18);
        EXPECT_TRUE(faults.isEmpty()) << c.mode << c.drum << "\n" << faults.join(QLatin1Char('\n')).toStdString();
        QStringList painted;
        for (const TirnTesting::PaintedText& text : TirnTesting::pageTexts(manifest, picture))
            painted << text.text;
        // These captions belong to controls that can hide. Text painted into the background could
        // not go with them, so none of it may be found there.
        for (const char* moved : {"Mono/Poly", "Key Assign", "Micro Tuning", "Legato Slope", "Time Mode"})
            EXPECT_FALSE(painted.contains(QLatin1String(moved))) << c.picture << " " << moved;
        // Makes sure that the voice type has reached the page; otherwise the drum rows would only
        // repeat the normal ones.
        EXPECT_EQ(p->portamentSwitch->isVisibleTo(p), !c.drum);
    }
}

// A drum voice in memory leaves no empty field or panel: the fields and
// panels of the controls that can hide are drawn with them, and every value
// the page shows still stands in its field. Also in voice mode, and with a
// scale that has no root.
TEST_F(General, NoFieldOrPanelShowsWithoutItsControls)
{
    ASSERT_TRUE(bringUpOffline());
    const QString manifest = QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv");
    for (const auto& c : kVoiceStates) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.drum ? " drum" : " normal"));
        ASSERT_TRUE(write(kMode, c.mode));
        // The equal-tempered scale takes no root: its selector hides.
        ASSERT_TRUE(write(kScale, 0));
        ASSERT_TRUE(putVoiceType(0, c.drum));
        auto* p = show(new PartCommonGeneral(window.get()), 0, 0, c.drum);
        settle();
        // A precondition for the check that follows: with the root selector still visible, its
        // field would rightly be drawn and the case would test nothing.
        ASSERT_FALSE(p->microTuningRoot->isVisibleTo(p));
        const QString picture = QString::fromLatin1(c.picture);
        const QStringList faults = TirnTesting::emptyPlaceFaults(*p, manifest, picture);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Every shown value stands in a field, painted or drawn.
        QList<QRect> fields = TirnTesting::pageFields(manifest, picture);
        for (const CExpress* field : ControlCaptions::fieldsOf(p)) {
            // Only visible fields count, so a value whose field has been hidden is reported as
            // standing in none. The geometry is relative to the field's parent and is mapped to
            // page pixels, like the painted ones.
            if (field->isVisible())
                fields << QRect(field->parentWidget()->mapTo(p, field->geometry().topLeft()), field->size());
        }
        for (const QWidget* widget : p->findChildren<QWidget*>()) {
            // inherits() matches by class name and accepts derived classes as well, so a subclass
            // of one of these four is checked too.
            if (!widget->isVisible() || !(widget->inherits("CPopupDial") || widget->inherits("CVPopup") ||
                                          widget->inherits("CTextSlider") || widget->inherits("CLabelDisplay")))
                continue;
            const QRect area(widget->mapTo(p, QPoint(0, 0)), widget->size());
            // One single field must hold the whole widget; two that cover half of it each do not
            // count.
            EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [&](const QRect& f) { return f.contains(area); }))
                << widget->objectName().toStdString() << " stands in no field";
        }
        EXPECT_EQ(p->portamentSwitch->isVisibleTo(p), !c.drum);
    }
}

// The Part EQ's scale stands where its curve draws those values: each
// frequency label's left edge a few pixels before the column of its
// frequency (20 Hz and 20 kHz a decade's share beyond the table's 100 Hz and
// 10 kHz), and the gain labels on the rows of +20, 0 and -20 dB of the real
// gain range -32 to +32.
TEST_F(General, ThePartEqScaleStandsWhereTheCurveDrawsItsValues)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    const QString manifest = QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv");
    // Keyed by the text itself. emplace keeps the first entry, so if a text is painted twice, the
    // first one listed is the one measured.
    std::map<QString, QRect> labels;
    for (const TirnTesting::PaintedText& text :
         TirnTesting::pageTexts(manifest, QStringLiteral(":/img/editor/hurv_bak_general.png")))
        labels.emplace(text.text, text.rect);
    const auto hzOf = [](const QString& name) {
        if (name.endsWith(QLatin1String("kHz")))
            return name.chopped(3).toDouble() * 1000.0;
        return name.endsWith(QLatin1String("Hz")) ? name.chopped(2).toDouble() : 0.0;
    };
    // Finds the table index whose frequency is nearest to hz.
    const auto valueOf = [&](double hz) {
        int best = 0;
        for (int v = 0; v < static_cast<int>(std::size(CMA::eqFrequencyNames)); ++v) {
            const double at = hzOf(QString::fromLatin1(CMA::eqFrequencyNames[v]));
            const double bestAt = hzOf(QString::fromLatin1(CMA::eqFrequencyNames[best]));
            // The distance is the logarithm of the ratio, so 50 and 200 are equally far from 100.
            // Entries without a frequency are skipped; if index 0 is one, its distance is infinite
            // and the first real entry replaces it.
            if (at > 0 && std::abs(std::log(at / hz)) < std::abs(std::log(bestAt / hz)))
                best = v;
        }
        return static_cast<double>(best);
    };
    const double v100 = valueOf(100);
    const double v10k = valueOf(10000);
    // From 100 Hz to 10 kHz is two decades, so half the distance in table steps is one decade.
    const double perDecade = (v10k - v100) / 2.0;
    C3BandEqCurve* curve = p->c3BandEqCurve;
    // The outer labels are placed by extending the steps per decade: 20 Hz is 100 / 5, log10(5) or
    // about 0.7 of a decade below 100 Hz, and 20 kHz is twice 10 kHz, about 0.3 of a decade above
    // it.
    const struct {
        const char* label;
        double value;
    } scale[] = {
        {"20", v100 - perDecade * std::log10(5.0)},  {"100", v100}, {"1k", valueOf(1000)}, {"10k", v10k},
        {"20k", v10k + perDecade * std::log10(2.0)},
    };
    for (const auto& tick : scale) {
        const auto found = labels.find(QString::fromLatin1(tick.label));
        ASSERT_NE(found, labels.end()) << tick.label;
        // The table value goes through the curve's own conversions, first to its frequency unit
        // and then to a column, so the labels are measured against what the curve draws. The
        // curve's x turns that column into page pixels.
        const int at = curve->x() + curve->FreqMemToXPos(curve->freqUnit(static_cast<int>(std::lround(tick.value))));
        // The label must begin 2 to 9 pixels left of its column. The lower bound also catches a
        // label that starts on or after it.
        EXPECT_GE(at - found->second.left(), 2) << tick.label << " column " << at;
        EXPECT_LE(at - found->second.left(), 9) << tick.label << " column " << at;
    }
    const QRect area = curve->graphArea().translated(curve->pos());
    // The distance from the middle row to the outermost one: h rows span h - 1 steps, half of them
    // on either side.
    const double half = (area.height() - 1) / 2.0;
    const int centre = curve->y() + curve->centreY();
    for (const auto& [label, db] : {std::pair{"+20", 20.0}, std::pair{"0", 0.0}, std::pair{"-20", -20.0}}) {
        const auto found = labels.find(QString::fromLatin1(label));
        ASSERT_NE(found, labels.end()) << label;
        // Rows grow downwards, so a positive gain is subtracted: +20 dB lies 20 / 32 = 0.625 of
        // the half height above the centre.
        const double row = centre - db / 32.0 * half;
        EXPECT_LE(std::abs(found->second.center().y() - row), 3.0) << label << " row " << row;
        // Allows the label to reach one pixel into the graph area, and no further.
        EXPECT_LT(found->second.right(), area.left() + 2) << label << " stands left of the graph";
    }
}

TEST_F(General, MicroTuningLabelsRootAndName)
{
    QStringList texts;
    for (const char* name : {"Equal", "PureMajor", "PureMinor", "Werckmeist", "Kirnberger", "Vallot&Yng", "1/4 Shift",
                             "1/4 tone", "1/8 tone", "Indian", "Arabic 1", "Arabic 2", "Arabic 3"})
        texts << QString::fromLatin1(name);
    QStringList expected;
    for (int n = 1; n <= 13; ++n)
        expected << QStringLiteral("Pre%1").arg(n);
    for (int n = 1; n <= 8; ++n) {
        texts << QStringLiteral("User%1").arg(n);
        expected << QStringLiteral("User%1").arg(n);
    }
    // Every text except an exact User1 to User8 takes the next preset number, here Pre1 to Pre13.
    // The call below shows how strict the match is: User9, a lower-case user1, User3 after a space
    // and an empty text are all numbered as presets.
    EXPECT_EQ(PartCommonGeneral::microTuningLabels(texts), expected.join(QLatin1Char(';')));
    // A user text that does not match takes the next preset number.
    EXPECT_EQ(
        PartCommonGeneral::microTuningLabels({QStringLiteral("Equal"), QStringLiteral("User9"), QStringLiteral("user1"),
                                              QStringLiteral("User2"), QStringLiteral(" User3"), QString()}),
        QStringLiteral("Pre1;Pre2;Pre3;User2;Pre4;Pre5"));

    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    auto* p = show(new PartCommonGeneral(window.get()), 2);
    settle();
    // The memory's own scale list: the thirteen presets.
    const QString presets = expected.mid(0, 13).join(QLatin1Char(';'));
    EXPECT_EQ(p->microTuning->labels(), presets);

    IMemAPI::TCompleteAddress parsed;
    // Parsing gives the block and parameter numbers that the range and display calls below need in
    // place of the text address.
    ASSERT_EQ(memory->MAPI_parse(parsed, &kScale), 0);
    const IMemAPI::TSingleAddress at = parsed.variants.first();
    const int lo = memory->MAPI_getIndParamMin(at.block, at.param, 2, nullptr);
    const int hi = memory->MAPI_getIndParamMax(at.block, at.param, 2, nullptr);
    // A range of 12 means thirteen values, one for each preset. The positions below count from lo,
    // because the parameter need not start at zero.
    ASSERT_EQ(hi - lo, 12);
    // Zero-based positions in the list of names above: 1 to 5 are PureMajor to Vallot&Yng and 10
    // to 12 the three Arabic scales. Equal, the quarter and eighth tone scales and Indian take no
    // root.
    const QSet<int> rooted{1, 2, 3, 4, 5, 10, 11, 12};
    for (int position = 0; position <= hi - lo; ++position) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(write(kScale, lo + position, 2));
        // The label and the root are updated with the selector, so they are read only after it
        // shows the new value.
        ASSERT_TRUE(pumpUntil([&] { return p->microTuning->value() == lo + position; }));
        settle();
        EXPECT_EQ(p->microTuningRoot->isVisibleTo(p), rooted.contains(position));
        QString text;
        // The expected name comes from the memory's own display text for the value, so the test
        // needs no second list of names that would have to be kept in step.
        memory->MAPI_getDisplayStringForValue(2, 0, &text, nullptr, lo + position, 0, at.block, at.param);
        EXPECT_EQ(p->labelMicroTuningName->text(), text);
        EXPECT_EQ(window->infoText(p->labelMicroTuningName), QStringLiteral("Micro Tuning Name\n  ") + text);
    }
    // Positions past the presets (the user scales) and outside the 21 take
    // no root.
    for (int position : {-1, 13, 16, 20, 21})
        EXPECT_FALSE(PartCommonGeneral::scaleHasRoot(position)) << position;

    // A drum voice empties the labels and hides the root.
    ASSERT_TRUE(write(kScale, lo + 1, 2));
    settle();
    // The argument means a drum voice, not the voice mode of kMode. The scale set before, lo + 1,
    // has a root, so its selector can only have been hidden by this call and must return after the
    // opposite one.
    p->setVoiceMode(true);
    EXPECT_TRUE(p->microTuning->labels().isEmpty());
    EXPECT_FALSE(p->microTuningRoot->isVisibleTo(p));
    p->setVoiceMode(false);
    EXPECT_EQ(p->microTuning->labels(), presets);
    EXPECT_TRUE(p->microTuningRoot->isVisibleTo(p));
}

TEST_F(General, TheBandUnderThePointerOrWithAnOpenPopupIsSpotlighted)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    CExpress* marker = p->bandMarker();
    // The event is sent straight to the widget, so the test does not depend on where the real
    // pointer is. sendEvent() returns after the handling, which is why the checks follow without a
    // wait.
    const auto enter = [](QWidget* widget) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto leave = [](QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    };
    // The marker is 5 by 5 pixels, so (2, 2) is its centre.
    const auto markerColour = [&] { return marker->backgroundPixmap().toImage().pixelColor(2, 2); };

    enter(p->dialMidQ);
    EXPECT_EQ(p->spotlightBand(), 1);
    EXPECT_EQ(p->c3BandEqCurve->spotlight(), 1);
    EXPECT_TRUE(!marker->isHidden());
    // The markers stand in one row, 71 pixels apart: x is 304 for the low band, 375 for the mid
    // and 446 for the high band.
    EXPECT_EQ(marker->geometry(), QRect(375, 302, 5, 5));
    EXPECT_EQ(markerColour(), QColor(0, 255, 0));
    leave(p->dialMidQ);
    EXPECT_EQ(p->spotlightBand(), -1);
    EXPECT_EQ(p->c3BandEqCurve->spotlight(), -1);
    EXPECT_FALSE(!marker->isHidden());

    // An open popup holds its band while the pointer visits another band.
    emit p->dialLowFreq->popupOpened(p->dialLowFreq);
    // No widget is hovered at this moment, so the band comes from the open popup alone.
    EXPECT_EQ(p->spotlightBand(), 0);
    EXPECT_EQ(marker->pos(), QPoint(304, 302));
    EXPECT_EQ(markerColour(), QColor(255, 0, 0));
    // Two widgets of the high band are entered, and neither may take the spotlight while the popup
    // is open. Both must still be remembered, as the next steps show.
    enter(p->dialHighGain);
    enter(p->textHighFreq);
    EXPECT_EQ(p->spotlightBand(), 0);
    emit p->dialLowFreq->popupClosed(p->dialLowFreq);
    // Closing the popup falls back to the widgets still hovered, so the spotlight goes to band 2
    // with no new enter event.
    EXPECT_EQ(p->spotlightBand(), 2);
    EXPECT_EQ(marker->pos(), QPoint(446, 302));
    EXPECT_EQ(markerColour(), QColor(204, 0, 255));
    // A popup closed twice, or of a dial outside the bands, changes nothing.
    emit p->dialLowFreq->popupClosed(p->dialLowFreq);
    emit p->volume->popupOpened(p->volume);
    EXPECT_EQ(p->spotlightBand(), 2);
    leave(p->textHighFreq);
    EXPECT_EQ(p->spotlightBand(), 2); // the dial is still hovered
    leave(p->dialHighGain);
    EXPECT_EQ(p->spotlightBand(), -1);

    // Two enters without a leave record the widget once.
    enter(p->textLowGain);
    enter(p->textLowGain);
    EXPECT_EQ(p->spotlightBand(), 0);
    // One leave has to be enough. If the second enter had added the widget again, band 0 would
    // stay lit.
    leave(p->textLowGain);
    EXPECT_EQ(p->spotlightBand(), -1);
    EXPECT_FALSE(!marker->isHidden());
    // Widgets outside the bands are ignored.
    enter(p->volume);
    EXPECT_EQ(p->spotlightBand(), -1);

    // The curve's own handle report moves the marker; out-of-range hides it.
    emit p->c3BandEqCurve->mouseOnHandle(1);
    // The report comes from the curve, with no dial hovered, and still shows the marker at the mid
    // band's place. Index 3 is one past the last band.
    EXPECT_TRUE(!marker->isHidden());
    EXPECT_EQ(marker->pos(), QPoint(375, 302));
    emit p->c3BandEqCurve->mouseOnHandle(3);
    EXPECT_FALSE(!marker->isHidden());
}

TEST_F(General, TypedLimitsAndNamesReachTheInstrument)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    const QString low = QStringLiteral("FEkMultiPartParam8/kNoteLimitLow");
    // Stays at -1 if no value of the field is named F#2, and the assertion after the loop then
    // stops the test before it types anything.
    int target = -1;
    for (int v = p->textNoteLimitLower->minimum(); v <= p->textNoteLimitLower->maximum(); ++v)
        if (p->textNoteLimitLower->stringForValue(v).remove(QLatin1Char(' ')) == QLatin1String("F#2")) {
            target = v;
            break;
        }
    ASSERT_GE(target, 0);
    if (value(low) == target) {
        // If the limit already is F#2, typing it would change nothing and the wait for a message
        // would fail, so it is moved away first. This has to happen before the message count is
        // taken.
        ASSERT_TRUE(write(low, 0));
        ASSERT_TRUE(pumpUntil([&] { return p->textNoteLimitLower->value() == 0; }));
    }
    const std::size_t changes = received(vi::Kind::ParameterChange);
    // The double click opens the editor on the field; it does not exist before, hence the check
    // for null that follows.
    QTest::mouseDClick(p->textNoteLimitLower, Qt::LeftButton);
    ASSERT_NE(p->textNoteLimitLower->stringEditor(), nullptr);
    // Typed in lower case on purpose, to show that the match ignores case.
    p->textNoteLimitLower->stringEditor()->lineEdit()->setText(QStringLiteral("f#2"));
    p->textNoteLimitLower->stringEditor()->acceptInput();
    // The memory already holds the value when acceptInput() returns; only the message to the
    // instrument needs a wait.
    EXPECT_EQ(value(low), target);
    ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();

    // A note that names no value leaves the limit alone.
    QTest::mouseDClick(p->textNoteLimitLower, Qt::LeftButton);
    ASSERT_NE(p->textNoteLimitLower->stringEditor(), nullptr);
    p->textNoteLimitLower->stringEditor()->lineEdit()->setText(QStringLiteral("H9"));
    p->textNoteLimitLower->stringEditor()->acceptInput();
    EXPECT_EQ(value(low), target);

    // The voice name takes twenty characters.
    p->voiceNameEdit->setFocus();
    // Selects the old name, so that typing replaces it and the length limit applies to the typed
    // letters alone.
    p->voiceNameEdit->selectAll();
    // Twenty-one letters are typed; the last, U, must be dropped and not push out an earlier one.
    QTest::keyClicks(p->voiceNameEdit, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(p->voiceNameEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));

    // The thirteen settings that a paste leaves out are all kept with the part and not with the
    // voice, as their addresses show. The order is compared too.
    EXPECT_EQ(p->pasteExcludeList(), (QList<QString>{
                                         QStringLiteral("FEkMultiPartParam8/kReceiveChannel"),
                                         QStringLiteral("FEkMultiPartParam8/kVoiceToArpTypeSwitch"),
                                         QStringLiteral("FEkMultiPartParam8/kOutputSelect"),
                                         QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff"),
                                         QStringLiteral("FEkMultiPartParam8/kVelocitySenseDepth"),
                                         QStringLiteral("FEkMultiPartParam8/kVelocitySenseOffset"),
                                         QStringLiteral("FEkMultiPartParam8/kNoteLimitLow"),
                                         QStringLiteral("FEkMultiPartParam8/kNoteLimitHigh"),
                                         QStringLiteral("FEkMultiPartParam8/kVelocityLimitLow"),
                                         QStringLiteral("FEkMultiPartParam8/kVelocityLimitHigh"),
                                         QStringLiteral("FEkMultiPartParam8/kDetune"),
                                         QStringLiteral("FEkMultiPartParam8/kFegSustainLevel"),
                                         QStringLiteral("FEkMultiPartParam8/kDryLevel"),
                                     }));
    EXPECT_TRUE(p->copyExcludeList().isEmpty());
}

// A click on an EQ handle, even one that jitters by a pixel, leaves the
// band as stored and sends nothing; the drag that follows is all the
// instrument hears of it.
TEST_F(General, AClickOnAnEqHandleSendsNothing)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    C3BandEqCurve* curve = p->c3BandEqCurve;
    // Builds the event by hand to get the button state right: during a move no button is the cause
    // but the left one is held, and on release the left one is the cause and none is held. A move
    // without the held button would not be a drag.
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), curve->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(curve, &event);
    };
    const struct {
        int band;
        const char* frequency;
        const char* gain;
    } bands[] = {{0, "FEkMultiPartEqParam8/kEqLowFrequency", "FEkMultiPartEqParam8/kEqLowGain"},
                 {2, "FEkMultiPartEqParam8/kEqHighFrequency", "FEkMultiPartEqParam8/kEqHighGain"}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.frequency);
        const QString frequency = QString::fromLatin1(b.frequency);
        const QString gain = QString::fromLatin1(b.gain);
        // The stored values are the reference for the whole round: the click must leave both
        // alone, and the drag may change only the frequency.
        const int f0 = value(frequency);
        const int g0 = value(gain);
        curve->setDoubleBufferUpdate(true);
        curve->flushErasePixmap(true);
        // The handle is taken from the curve's current layout, so it is found wherever the stored
        // frequency and gain have put it.
        const QPoint at = curve->rectArray().value(b.band).center();
        const std::size_t changes = received(vi::Kind::ParameterChange);
        // Both marks are set before the first click, so anything that a click sends is still in
        // the range searched after the drag.
        const std::size_t journal = instrument.journal().size();
        mouse(QEvent::MouseButtonPress, at);
        // Makes sure that the press hit the handle of the intended band; a miss would make the
        // check for no change pass for the wrong reason.
        ASSERT_EQ(curve->getCurrentBand(), b.band);
        mouse(QEvent::MouseButtonRelease, at);
        // The second press moves one pixel to each side and ends where it began, as an unsteady
        // hand would do.
        mouse(QEvent::MouseButtonPress, at);
        for (const QPoint by : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 1), QPoint(0, 0)})
            mouse(QEvent::MouseMove, at + by);
        mouse(QEvent::MouseButtonRelease, at);
        settle();
        EXPECT_EQ(value(frequency), f0);
        EXPECT_EQ(value(gain), g0);

        // Then a real drag sideways: the instrument gets the new frequency,
        // and nothing else of this band.
        const int dx = f0 > 120 ? -12 : 12;
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseMove, at + QPoint(dx, 0));
        mouse(QEvent::MouseButtonRelease, at + QPoint(dx, 0));
        // Read right after the release, so this is the value that the drag ended on and that the
        // instrument must hear last.
        const int moved = value(frequency);
        EXPECT_NE(moved, f0);
        EXPECT_EQ(value(gain), g0);
        ASSERT_TRUE(pumpUntil([&] { return received(vi::Kind::ParameterChange) > changes; })) << describe();
        settle();
        // Collects the values of all parameter changes that reached the instrument since the mark,
        // clicks included.
        std::vector<std::uint32_t> sent;
        const auto& entries = instrument.journal();
        for (std::size_t i = journal; i < entries.size(); ++i)
            if (entries[i].dir == vi::Direction::In && entries[i].parsed.kind == vi::Kind::ParameterChange)
                sent.push_back(vi::Codec::valueOf(entries[i].parsed.data));
        ASSERT_FALSE(sent.empty());
        // The last message must carry the final frequency; otherwise the instrument would be left
        // on another value than the page.
        EXPECT_EQ(sent.back(), static_cast<std::uint32_t>(moved)) << describe();
        // The gain may be sent along unchanged, so g0 is accepted. A value that the jitter had
        // produced would be neither of the two.
        for (const std::uint32_t v : sent)
            EXPECT_TRUE(v == static_cast<std::uint32_t>(moved) || v == static_cast<std::uint32_t>(g0))
                << v << " " << describe();
    }
}

// The instrument holds names of 7-bit characters: a name beyond ASCII,
// as a document or a paste record could bring, is refused whole, keeps
// the stored name and sends nothing.
TEST_F(General, AVoiceNameBeyondAsciiIsRefusedAndNothingIsSent)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    IMemAPI::TSingleAddress name{};
    // The name is written through the memory and not typed, because the case is about text that
    // comes in past the editor.
    ASSERT_TRUE(resolve(QStringLiteral("FEkVoiceCommon/kName"), 0, 0, name));
    QString before;
    ASSERT_EQ(memory->MAPI_getStringParam(name.block, name.param, name.channel, before), 0);
    // Marked before the refused writes, so that anything they sent would turn up in the search at
    // the end.
    const std::size_t journal = instrument.journal().size();
    for (const QString& text :
         {QString::fromUtf8("\u00c9t\u00e9"), QStringLiteral("Pad") + QChar(0x0080) + QStringLiteral("X")}) {
        // Refused whole: the second text begins with plain letters, and not even these may be
        // stored. 0x80 is the first code beyond seven bits, so it tests the exact limit.
        EXPECT_EQ(memory->MAPI_setStringParam(name.block, name.param, name.channel, text), E_FAIL);
        QString after;
        ASSERT_EQ(memory->MAPI_getStringParam(name.block, name.param, name.channel, after), 0);
        EXPECT_EQ(after, before);
    }
    settle();
    // Both sides are trimmed, since a stored name may be padded with blanks that the editor does
    // not show.
    EXPECT_EQ(p->voiceNameEdit->text().trimmed(), before.trimmed());
    // An ASCII name afterwards is the first thing the instrument hears.
    const QString ascii = before.startsWith(QLatin1Char('Z')) ? QStringLiteral("Ambient") : QStringLiteral("Zither");
    // The new name starts with another letter than the stored one, so at least one character
    // changes and something has to be sent.
    ASSERT_EQ(memory->MAPI_setStringParam(name.block, name.param, name.channel, ascii), 0);
    // Waits for the first message of any kind to arrive; the settle after it lets the remaining
    // characters follow before the journal is read.
    ASSERT_TRUE(pumpUntil([&] {
        for (std::size_t i = journal; i < instrument.journal().size(); ++i)
            if (instrument.journal()[i].dir == vi::Direction::In)
                return true;
        return false;
    })) << describe();
    settle();
    const auto& entries = instrument.journal();
    for (std::size_t i = journal; i < entries.size(); ++i) {
        // The name goes a character an address, each after the current part.
        if (entries[i].dir != vi::Direction::In || entries[i].parsed.kind != vi::Kind::ParameterChange ||
            entries[i].parsed.address == vi::Address{0x0D, 0x00, 0x00})
            continue;
        // Each byte must be a letter of the new name, a blank or zero. The P of a partly accepted
        // "Pad" is in neither Zither nor Ambient, so it would be caught here.
        for (const std::uint8_t byte : entries[i].parsed.data)
            EXPECT_TRUE(ascii.contains(QChar(byte)) || byte == ' ' || byte == 0) << int(byte);
    }
}

TEST_F(General, TheInstrumentsAudioModeAndOutputShowAndHide)
{
    ASSERT_TRUE(bringUpOnline()) << describe();
    // The instrument's own mixing mode: another one makes it answer with
    // its own, and each switch resynchronises.
    ASSERT_TRUE(write(kMode, 3));
    auto* p = show(new PartCommonGeneral(window.get()), 0);
    settle();
    ASSERT_TRUE(ensureOnline()) << describe();
    ASSERT_FALSE(p->isVoiceMode());
    // The instrument edits on its own: an editor write of the audio mode
    // would make the keyboard ask the instrument for it again, and that
    // answer could cross the edits below.
    const vi::Address audio{0x00, 0x00, 0x0E};
    // The instrument's own addresses for the audio mode and for part 0's output. The first wait
    // below confirms the match, as kAudioMode and kOutput must both follow the edits.
    const vi::Address output{0x37, 0x00, 0x1E};
    // A panel edit changes the value on the instrument's side and lets it travel to the memory, so
    // this also tests the way from the instrument to the page.
    ASSERT_TRUE(instrument.panelEdit(audio, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(instrument.panelEdit(output, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(pumpUntil([&] { return value(kAudioMode) == 0 && value(kOutput) == 0; })) << describe();
    // With audio mode 0 the output selector is hidden while the sends show, although the output is
    // 0. This is the starting point for the steps that follow.
    ASSERT_TRUE(pumpUntil([&] { return !p->outputSelect->isVisibleTo(p) && p->choSend->isVisibleTo(p); }));

    ASSERT_TRUE(instrument.panelEdit(audio, std::vector<std::uint8_t>{1}));
    ASSERT_TRUE(pumpUntil([&] { return p->outputSelect->isVisibleTo(p); })) << describe();
    // Only in audio mode 1 does the output matter to the sends: output 0 hides them together with
    // the dry level, and output 1, set next, brings them back.
    EXPECT_FALSE(p->choSend->isVisibleTo(p));
    EXPECT_FALSE(p->dryLevel->isVisibleTo(p));
    ASSERT_TRUE(instrument.panelEdit(output, std::vector<std::uint8_t>{1}));
    ASSERT_TRUE(pumpUntil([&] { return p->choSend->isVisibleTo(p); })) << describe();
    EXPECT_TRUE(p->textRevSend->isVisibleTo(p));
    EXPECT_TRUE(p->dryLevel->isVisibleTo(p));
    // Another audio mode hides the output; the sends stay whatever it says.
    ASSERT_TRUE(instrument.panelEdit(output, std::vector<std::uint8_t>{0}));
    ASSERT_TRUE(instrument.panelEdit(audio, std::vector<std::uint8_t>{2}));
    ASSERT_TRUE(pumpUntil([&] { return !p->outputSelect->isVisibleTo(p); })) << describe();
    // The output must have arrived as 0 before the sends are checked. With the old value 1 they
    // would show in any case, and the checks would not prove that mode 2 ignores the output.
    ASSERT_TRUE(pumpUntil([&] { return p->outputSelect->value() == 0; }));
    EXPECT_TRUE(p->choSend->isVisibleTo(p));
    EXPECT_TRUE(p->dryLevel->isVisibleTo(p));
}

TEST_F(General, RebuildsLeaveNoInformationText)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(write(kMode, 1));
    QList<QWidget*> labels;
    // As the tree rebuilds it at every selection: made, bound, replaced.
    for (int i = 0; i < 100; ++i) {
        // Made by hand and not through show(), because the test deletes each page itself.
        auto* p = new PartCommonGeneral(window.get());
        p->attachMemAPI(memory);
        // Cycles through parts 0 to 3, so binding to different parts is covered as well.
        p->setPart(i % 4);
        labels << p->labelMicroTuningName;
        // Shows that the binding did register a text; without it the final check would pass with
        // nothing to clean up.
        EXPECT_FALSE(window->infoText(p->labelMicroTuningName).isEmpty());
        delete p;
    }
    // The labels were deleted with their pages, so the pointers serve only as keys here. This
    // works as long as infoText looks a pointer up without following it.
    for (QWidget* label : labels)
        EXPECT_TRUE(window->infoText(label).isEmpty());
}

} // namespace
