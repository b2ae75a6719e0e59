// The element pages' captions over the states a page goes through: every
// shown control has its caption, no caption shows alone, and none lies
// under a shown control.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/element/ElementAll.h"
#include "addons/maineditor/element/ElementAllParam.h"
#include "addons/maineditor/element/ElementAmplitudeLevelPanAEG.h"
#include "addons/maineditor/element/ElementFilterTypeFEG.h"
#include "addons/maineditor/element/ElementLFOEQ.h"
#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "tests/support/CaptionCheck.h"

namespace {

using PageTesting::PageHarness;
using ElementCaptions = PageHarness;

const QString kElement = QStringLiteral("FCkVoiceElementParam8/");

std::string report(const QStringList& faults)
{
    return faults.join(QStringLiteral("\n")).toStdString();
}

const QString kManifest = QStringLiteral(TIRN_SOURCE_DIR "/art/manifest.tsv");

// The captions' faults, those of the texts the background paints, and its
// fields and panels that show with no control in them.
QStringList allFaults(const QWidget& page, const QString& picture, const QSet<QString>& captionedElsewhere = {})
{
    const QString path = QStringLiteral(":/img/editor/") + picture;
    return TirnTesting::captionFaults(page, captionedElsewhere) +
           TirnTesting::paintedTextFaults(page, kManifest, path) + TirnTesting::emptyPlaceFaults(page, kManifest, path);
}

// Those and where each caption stands: beside its own control with no
// other control between them, off the background's headings and their
// rules, and every control within the side of its section's panel.
QStringList allFaultsAndPlaces(const QWidget& page, const QString& picture,
                               const QSet<QString>& captionedElsewhere = {})
{
    const QString path = QStringLiteral(":/img/editor/") + picture;
    return allFaults(page, picture, captionedElsewhere) + TirnTesting::captionPlaceFaults(page) +
           TirnTesting::headingFaults(page, kManifest, path);
}

// The drum key a drum voice's pages show: C6, the last key.
constexpr int kDrumKey = 72;

TEST_F(ElementCaptions, OscillatorPitchNormalTempoSyncAndDrum)
{
    ASSERT_TRUE(bringUpOffline());
    for (const bool drum : {false, true}) {
        if (drum)
            ASSERT_TRUE(putDrumVoice(0));
        const int element = drum ? kDrumKey : 1;
        auto* p = show(new ElementOscillatorPitch(window.get()), 0, element, drum);
        for (const int sync : {0, 1}) {
            p->tempoSyncButton->setChecked(sync == 1);
            settle();
            const QStringList faults = allFaultsAndPlaces(*p, drum ? QStringLiteral("hurv_bak_pitch_osc_drum.png")
                                                                   : QStringLiteral("hurv_bak_pitch_osc.png"));
            EXPECT_TRUE(faults.isEmpty()) << (drum ? "drum" : "normal") << " sync " << sync << "\n" << report(faults);
        }
    }
}

TEST_F(ElementCaptions, FilterEveryTypeAndDrum)
{
    ASSERT_TRUE(bringUpOffline());
    // The resonance knob's caption is the form's own label, which names
    // what the knob does for the type.
    const QSet<QString> own{QStringLiteral("filterResonance")};
    for (const bool drum : {false, true}) {
        if (drum)
            ASSERT_TRUE(putDrumVoice(0));
        const int element = drum ? kDrumKey : 1;
        auto* p = show(new ElementFilterTypeFEG(window.get()), 0, element, drum);
        // A drum key has no filter type of its own: one pass.
        for (int type = 0; type <= (drum ? 0 : 18); ++type) {
            if (!drum)
                ASSERT_TRUE(write(kElement + "kFilterType", type, 0, element));
            settle();
            const QStringList faults = allFaults(*p, QStringLiteral("hurv_bak_filter.png"), own);
            EXPECT_TRUE(faults.isEmpty()) << (drum ? "drum" : "normal") << " type " << type << "\n" << report(faults);
        }
    }
}

TEST_F(ElementCaptions, AmplitudePanSwitchHalfDamperAndDrum)
{
    ASSERT_TRUE(bringUpOffline());
    for (const bool drum : {false, true}) {
        if (drum)
            ASSERT_TRUE(putDrumVoice(1));
        const int element = drum ? kDrumKey : 0;
        auto* p = show(new ElementAmplitudeLevelPanAEG(window.get()), 1, element, drum);
        for (const int pan : {0, 1}) {
            for (const int damper : {0, 1}) {
                ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff"), pan, 1));
                ASSERT_TRUE(write(kElement + "kHalfDamperSwitch", damper, 1, element));
                settle();
                const QStringList faults = allFaults(*p, QStringLiteral("hurv_bak_amp.png"));
                EXPECT_TRUE(faults.isEmpty())
                    << (drum ? "drum" : "normal") << " pan " << pan << " damper " << damper << "\n"
                    << report(faults);
            }
        }
    }
}

TEST_F(ElementCaptions, LfoEqEveryEqTypeAndDrum)
{
    ASSERT_TRUE(bringUpOffline());
    for (const bool drum : {false, true}) {
        if (drum)
            ASSERT_TRUE(putDrumVoice(0));
        const int element = drum ? kDrumKey : 3;
        auto* p = show(new ElementLFOEQ(window.get()), 0, element, drum);
        for (int type = 0; type <= 3; ++type) {
            ASSERT_TRUE(write(kElement + "kEqType", type, 0, element));
            settle();
            const QStringList faults = allFaults(*p, QStringLiteral("hurv_bak_lfo_eq.png"));
            EXPECT_TRUE(faults.isEmpty()) << (drum ? "drum" : "normal") << " EQ type " << type << "\n"
                                          << report(faults);
        }
    }
}

// All Elements is a table: a column heading over the first row is the
// caption of the whole column, and the rows below share it.
TEST_F(ElementCaptions, AllElementsColumnsHaveHeadingsInEveryModeAndPanState)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementAll(window.get()), 2);
    QSet<QString> columns;
    for (const QWidget* w : p->row(1)->findChildren<QWidget*>())
        if (TirnTesting::isCaptionedKind(w))
            columns.insert(w->objectName());
    ASSERT_FALSE(columns.isEmpty());
    const struct {
        int mode;
        int pan;
    } cases[] = {{0, 0}, {2, 0}, {2, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), c.mode));
        ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff"), c.pan, 2));
        settle();
        // The rows below the first have no captions of their own.
        const QStringList faults = allFaultsAndPlaces(*p, QStringLiteral("hurv_bak_efc_elementall.png"), columns);
        EXPECT_TRUE(faults.isEmpty()) << "mode " << c.mode << " pan " << c.pan << "\n" << report(faults);
        QSet<QString> headed;
        for (const CExpress* caption : ControlCaptions::captionsOf(p)) {
            const QWidget* control = ControlCaptions::controlOf(caption);
            ASSERT_NE(control, nullptr);
            if (control->parentWidget() == p->row(0) && caption->isVisible())
                headed.insert(control->objectName());
        }
        for (const QWidget* w : p->row(0)->findChildren<QWidget*>())
            if (TirnTesting::isCaptionedKind(w) && w->isVisible())
                EXPECT_TRUE(headed.contains(w->objectName())) << w->objectName().toStdString();
    }
}

// A caption follows its control when the page hides or shows it.
TEST_F(ElementCaptions, ACaptionShowsAndHidesWithItsControl)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new ElementLFOEQ(window.get()), 0, 3);
    const CExpress* speed = nullptr;
    for (const CExpress* caption : ControlCaptions::captionsOf(p)) {
        if (ControlCaptions::controlOf(caption) == p->lfoSpeed)
            speed = caption;
    }
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->isVisible());
    p->lfoSpeed->hide();
    EXPECT_FALSE(speed->isVisible());
    p->lfoSpeed->show();
    EXPECT_TRUE(speed->isVisible());
    p->setVoiceMode(true);
    EXPECT_FALSE(speed->isVisible()) << "the LFO area hides for a drum voice";
}

} // namespace
