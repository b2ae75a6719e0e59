/*
 * Builds a part's General page and decides which of its controls show. The constructor sets up the
 * form, adds captions, fields and panels in code, and ties the EQ dials and text fields to the
 * curve through a spotlight group. Attaching a memory creates three watchers, whose notices, like
 * the base class hooks for mode, voice type and part, end in widgetShowHide, where visibility is
 * worked out afresh from the current state. Those hooks can run while no watcher exists, so the
 * watcher pointers are tested for null before use. A separate path moves a small marker over the
 * curve whenever a band is pointed at or spotlighted.
 */
#include "addons/maineditor/partcommon/PartCommonGeneral.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"
#include "widgets/CExpress.h"
#include "widgets/WidgetImages.h"

#include <QEvent>
#include <QRegularExpression>

#include <array>
#include <iterator>

namespace {

// clang-format off
constexpr const char* kPasteExclusions[] = {
    "FEkMultiPartParam8/kReceiveChannel",     "FEkMultiPartParam8/kVoiceToArpTypeSwitch",
    "FEkMultiPartParam8/kOutputSelect",       "FEkMultiPartParam8/kVoicePanOnOff",
    "FEkMultiPartParam8/kVelocitySenseDepth", "FEkMultiPartParam8/kVelocitySenseOffset",
    "FEkMultiPartParam8/kNoteLimitLow",       "FEkMultiPartParam8/kNoteLimitHigh",
    "FEkMultiPartParam8/kVelocityLimitLow",   "FEkMultiPartParam8/kVelocityLimitHigh",
    "FEkMultiPartParam8/kDetune",             "FEkMultiPartParam8/kFegSustainLevel",
    "FEkMultiPartParam8/kDryLevel",
};
// clang-format on
static_assert(std::size(kPasteExclusions) == 13);

// PureMajor, PureMinor, Werckmeist, Kirnberger, Vallot&Yng and the three
// Arabic scales take a root; the equal and quarter-tone scales, Indian and
// the user scales do not.
constexpr std::array<bool, 21> kRootTable = {false, true, true,  true,  true,  true,  false, false, false, false, true,
                                             true,  true, false, false, false, false, false, false, false, false};

// The anchors make the whole text count: "User1" and "User8" match, while "User9", "User10" and
// "My User1" do not and are numbered as presets.
const QRegularExpression& userScalePattern()
{
    // Compiled on the first call and then shared, since microTuningLabels matches once per scale.
    static const QRegularExpression pattern(QStringLiteral("^User[1-8]$"));
    return pattern;
}

using ControlCaptions::Place;

// The captions of the controls a drum voice or voice mode hides; the
// background keeps those of the controls that always show.
constexpr ControlCaptions::Row kCaptions[] = {
    {"partMode", "Mono/Poly", Place::At, {259, 43, 56, 10}},
    {"keyAssign", "Key Assign", Place::At, {318, 43, 56, 10}},
    {"microTuning", "Micro Tuning", Place::At, {32, 73, 62, 10}},
    {"labelMicroTuningName", "Name", Place::At, {158, 74, 30, 10}},
    {"microTuningRoot", "Root", Place::At, {322, 73, 28, 10}},
    {"noteShift", "Note Shift", Place::At, {10, 122, 60, 10}},
    {"portamentSwitch", "Switch", Place::At, {266, 111, 30, 10}},
    {"portamentMode", "Mode", Place::At, {298, 111, 40, 10}},
    {"portamentoTime", "Time", Place::At, {394, 124, 40, 10}},
    {"portamentTimeMode", "Time Mode", Place::At, {300, 140, 60, 9}},
    {"portamentTimeSlopeDial", "Legato Slope", Place::At, {452, 124, 56, 10}},
    {"aegSustainLevel", "Sustain", Place::At, {133, 334, 50, 10}},
    {"aegRelease", "Release", Place::At, {194, 334, 50, 10}},
    {"filterAttackTime", "Attack", Place::At, {11, 413, 50, 10}},
    {"filterDecay", "Decay", Place::At, {72, 413, 50, 10}},
    {"filterSustainLevel", "Sustain", Place::At, {133, 413, 50, 10}},
    {"filterRelease", "Release", Place::At, {194, 413, 50, 10}},
    {"filterDepth", "Depth", Place::At, {133, 475, 50, 10}},
};

// The fields of the controls a drum voice, voice mode, the scale or the
// audio connection can hide; the background keeps those of the controls
// that always show.
constexpr ControlCaptions::Field kFields[] = {
    {"partMode"},
    {"keyAssign"},
    {"rcvChannel"},
    {"microTuning"},
    {"labelMicroTuningName", 2},
    {"microTuningRoot"},
    {"noteShift"},
    {"textNoteShift"},
    {"detune"},
    {"textDetune"},
    {"portamentMode"},
    {"portamentoTime"},
    {"textPortamentoTime"},
    {"portamentTimeMode"},
    {"portamentTimeSlopeDial"},
    {"portamentTimeSlopeText"},
    {"aegSustainLevel"},
    {"textAegSustainLevel"},
    {"aegRelease"},
    {"textAegRelease"},
    {"filterAttackTime"},
    {"textFilterAttackTime"},
    {"filterDecay"},
    {"textFilterDecay"},
    {"filterSustainLevel"},
    {"textFilterSustainLevel"},
    {"filterRelease"},
    {"textFilterRelease"},
    {"filterDepth"},
    {"textFilterDepth"},
    {"outputSelect"},
    {"dryLevel"},
    {"textDryLevel"},
    {"choSend"},
    {"textChoSend"},
    {"revSend"},
    {"textRevSend"},
};

// The groups a drum voice can empty: the portamento's controls all hide
// with its switch, and the pitch group's with the note shift (the detune
// has hidden already in voice mode by then).
constexpr ControlCaptions::Panel kPanels[] = {
    {"noteShift", "Pitch", {9, 108, 122, 58}},
    {"portamentSwitch", "Portamento", {262, 96, 250, 73}},
};

} // namespace

// The table is built on the first call rather than at program start, because a QPixmap needs a
// running GUI application. The returned reference stays valid afterwards, so callers may hold on
// to a record.
const QList<PartCommonGeneral::StateHandleInfo>& PartCommonGeneral::stateHandles()
{
    static const QList<StateHandleInfo> table = [] {
        const struct {
            QPoint position;
            QColor colour;
        } bands[] = {
            {QPoint(304, 302), QColor(255, 0, 0, 255)},
            {QPoint(375, 302), QColor(0, 255, 0, 255)},
            {QPoint(446, 302), QColor(204, 0, 255, 255)},
        };
        QList<StateHandleInfo> records;
        // Records go in by rising band, so a record's index equals its band. showStateHandle
        // relies on this when it picks one with at(band).
        for (int band = 0; band < 3; ++band) {
            QPixmap image(5, 5);
            image.fill(bands[band].colour);
            records.append({bands[band].position, QSize(5, 5), bands[band].colour, image, band});
        }
        return records;
    }();
    return table;
}

// Positions outside 0 to 20 give false. The test for a negative comes before the cast to
// std::size_t, which would turn -1 into a huge index. Position 5 gives true, 6 gives false, and 21
// is refused by the size test.
bool PartCommonGeneral::scaleHasRoot(int position)
{
    return position >= 0 && position < int(kRootTable.size()) && kRootTable[std::size_t(position)];
}

// The texts must come in value order, because a label's place in the result stands for its value.
// "Equal", "PureMajor", "User1" become "Pre1;Pre2;User1". An empty list gives an empty string.
QString PartCommonGeneral::microTuningLabels(const QStringList& displayTexts)
{
    QStringList labels;
    // Advances only when a preset is named, since the increment sits in that branch of the
    // conditional. A user scale between two presets therefore leaves no gap: Pre1, User1, Pre2.
    int preset = 1;
    for (const QString& text : displayTexts)
        labels << (userScalePattern().match(text).hasMatch() ? text : QStringLiteral("Pre%1").arg(preset++));
    return labels.join(QLatin1Char(';'));
}

PartCommonGeneral::PartCommonGeneral(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
    , m_spotlight(nullptr) // its graph comes with the form
{
    setKeep(false);
    // The form's control pointers hold nothing usable until setupUi has run, so everything that
    // names a control has to come after it.
    setupUi(this);
    ControlCaptions::make(this, kCaptions);
    ControlCaptions::makeFields(this, kFields);
    ControlCaptions::makePanels(this, kPanels);
    // The curve's run-time name, which the information bar and the
    // window's lookups know it by.
    c3BandEqCurve->setObjectName(QStringLiteral("band3Equalizer"));

    // Starts hidden and without an image; showStateHandle supplies image and place before it first
    // shows the marker.
    m_bandMarker = new CExpress(this);
    m_bandMarker->setGeometry(0, 0, 5, 5);
    m_bandMarker->hide();

    // These connections are matched by signature text at run time. A renamed or retyped signal or
    // slot still compiles, but the connection fails with no more than a warning.
    connect(senseOffsetSlider, SIGNAL(changePos(int)), velocitySenseGraph, SLOT(offsetDrawLinePos(int)));
    connect(senseDepthSlider, SIGNAL(valueChanged(int)), velocitySenseGraph, SLOT(depthValue(int)));
    connect(senseOffsetSlider, SIGNAL(valueChanged(int)), velocitySenseGraph, SLOT(offsetValue(int)));
    connect(c3BandEqCurve, SIGNAL(mouseOnHandle(int)), this, SLOT(showStateHandle(int)));
    // The output's value helps decide whether the effect sends show, so a change has to run the
    // visibility rules again.
    connect(outputSelect, SIGNAL(valueChanged(int)), this, SLOT(widgetShowHide()));

    // Band numbers are 0 low, 1 mid, 2 high, the same as the indexes of stateHandles. A dial and
    // its text field share a band, so either one lights the same part of the curve.
    const struct {
        QWidget* widget;
        int band;
    } bandMap[] = {
        {dialLowFreq, 0},  {dialLowGain, 0},  {dialMidFreq, 1},  {dialMidGain, 1},  {dialMidQ, 1},
        {dialHighFreq, 2}, {dialHighGain, 2}, {textLowFreq, 0},  {textLowGain, 0},  {textMidFreq, 1},
        {textMidGain, 1},  {textMidQ, 1},     {textHighFreq, 2}, {textHighGain, 2},
    };
    // Replaces the empty group from the initialiser list now that the curve exists. The follow-up
    // and the watches are registered on the new group, so they must stay below this assignment.
    m_spotlight = SpotlightGroup(SpotlightGraph::of(c3BandEqCurve));
    // Lets the marker follow the spotlight when a dial or field sets it off, not just when the
    // pointer is on the curve itself.
    m_spotlight.setFollowUp([this](int band) { showStateHandle(band); });
    for (const auto& entry : bandMap) {
        // The cast yields null for the text fields, which get the plain watch. Dials also report
        // their value popup opening and closing.
        if (auto* dial = qobject_cast<CPopupDial*>(entry.widget))
            m_spotlight.watchDial(dial, entry.band, this, &PartCommonGeneral::targetPopupOpened,
                                  &PartCommonGeneral::targetPopupClosed);
        else
            m_spotlight.watch(entry.widget, entry.band, this);
    }
}

PartCommonGeneral::~PartCommonGeneral()
{
    // Takes back the text that updateMicroTuningScale registers under this label. The label is
    // still alive here, because the form's widgets are deleted later, by the QWidget destructor.
    if (mainWindow() != nullptr)
        mainWindow()->removeInfoText(labelMicroTuningName);
    // Deleting a child by hand takes it off its parent's list, so Qt does not delete it a second
    // time.
    delete m_bandMarker;
}

void PartCommonGeneral::attachMemAPI(IMemAPI* memory)
{
    // The base binds first, and it is also told about a null memory; the watchers below need a
    // real one.
    CPartEditor::attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The watchers are the page's children and die with it.
    m_microTuningScaleWatcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("FEkVoiceCommonParam8/kMicroTuningScale"), part(),
                                SLOT(updateMicroTuningScale()));
    // This watcher and the next are created with 0 where the scale's watcher takes part(), as
    // neither setting is followed per part.
    m_onlineWatcher =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(widgetShowHide()));
    m_audioConnectionWatcher = CSimpleNotifier::Create(
        *memory, this, QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 0, SLOT(widgetShowHide()));
    // Comes last because updateVoiceType leaves early while the scale watcher is null. At this
    // point it can fill the selector's labels and the scale's name, and set the visibility with
    // all three watchers present.
    updateVoiceType();
}

// Works from the current state alone and remembers nothing between calls, so it may be called at
// any time and as often as needed, before a memory is attached too.
void PartCommonGeneral::widgetShowHide()
{
    // Lives until the function returns, so it spans the base's changes as well as those made here.
    CEditorUpdateLocker locker(this);
    // The base goes first so that the rules below have the last word on any control both of them
    // set.
    CPartEditor::widgetShowHide();
    const bool v = isVoiceMode();
    const bool d = isDrumVoice();
    // Only the value 2 counts as online. Without a watcher the page behaves as offline.
    const bool online = m_onlineWatcher != nullptr && m_onlineWatcher->getValue() == 2;
    const bool hasAudioMode = m_audioConnectionWatcher != nullptr;
    const int audioMode = hasAudioMode ? m_audioConnectionWatcher->getValue() : 0;
    // Never shown in voice mode. Otherwise it hides just when the editor is online and the audio
    // mode is something other than 1; offline the audio mode has no effect.
    const bool outputShown = !v && !(online && hasAudioMode && audioMode != 1);
    // Outside voice mode, online and with audio mode 1, the sends show only while the output's
    // value is 1. With audio mode 0 they show whatever the output is, and the output selector
    // itself is hidden.
    const bool sendsShown = v || !(online && hasAudioMode && audioMode == 1) || outputSelect->value() == 1;

    // The element type is spelled out because the controls are of different classes, from which
    // the compiler could not deduce a common one.
    for (QWidget* widget : std::initializer_list<QWidget*>{partMode,
                                                           keyAssign,
                                                           microTuning,
                                                           labelMicroTuningName,
                                                           portamentSwitch,
                                                           portamentMode,
                                                           portamentoTime,
                                                           textPortamentoTime,
                                                           portamentTimeMode,
                                                           portamentTimeSlopeDial,
                                                           portamentTimeSlopeText,
                                                           aegSustainLevel,
                                                           textAegSustainLevel,
                                                           aegRelease,
                                                           textAegRelease,
                                                           filterAttackTime,
                                                           textFilterAttackTime,
                                                           filterDecay,
                                                           textFilterDecay,
                                                           filterRelease,
                                                           textFilterRelease,
                                                           filterDepth,
                                                           textFilterDepth})
        widget->setVisible(!d);
    for (QWidget* widget : std::initializer_list<QWidget*>{rcvChannel, voiceToArpTypeSwitch, voiceELPan,
                                                           noteVelocityLimit, detune, textDetune})
        widget->setVisible(!v);
    // Depends on two conditions, so it belongs in neither loop above. Listed in both, a drum voice
    // outside voice mode would hide it in the first loop and show it again in the second.
    filterSustainLevel->setVisible(!d && !v);
    textFilterSustainLevel->setVisible(!d && !v);
    // Hidden only when both hold: a drum voice outside voice mode keeps its note shift.
    noteShift->setVisible(!(d && v));
    textNoteShift->setVisible(!(d && v));
    outputSelect->setVisible(outputShown);
    // In voice mode sendsShown is true, so the extra test is what hides the dry level there.
    dryLevel->setVisible(!v && sendsShown);
    textDryLevel->setVisible(!v && sendsShown);
    for (QWidget* widget : std::initializer_list<QWidget*>{choSend, textChoSend, revSend, textRevSend})
        widget->setVisible(sendsShown);

    if (m_microTuningScaleWatcher != nullptr) {
        if (d) {
            microTuningRoot->hide();
        } else {
            // Stays false when there is no memory to ask, which hides the root selector.
            bool root = false;
            if (IMemAPI* memory = memAPI()) {
                const IMemAPI::TSingleAddress at = m_microTuningScaleWatcher->currentAddress();
                // The root table counts from the parameter's minimum. If that were 1, a value of
                // 11 would be position 10, which takes a root, and 7 would be position 6, which
                // does not.
                const int lo = memory->MAPI_getIndParamMin(at.block, at.param, at.channel, nullptr);
                const int value = m_microTuningScaleWatcher->getValue();
                // The 21 is the size of kRootTable; a change in the number of scales has to be
                // made in both places.
                root = value >= lo && value < lo + 21 && scaleHasRoot(value - lo);
            }
            microTuningRoot->setVisible(root);
        }
    }
    outputSelect->process(nullptr, 0, 0);
}

// The background holds the captions of controls that always show, so the picture and the
// visibility have to change together with the mode.
void PartCommonGeneral::updateMode()
{
    CPartEditor::updateMode();
    setBackgroundPixmap(NS_Widgets::widgetImage(isVoiceMode() ? QStringLiteral(":/img/editor/hurv_bak_voi_general.png")
                                                              : QStringLiteral(":/img/editor/hurv_bak_general.png")));
    widgetShowHide();
}

void PartCommonGeneral::updateVoiceType()
{
    CPartEditor::updateVoiceType();
    // Done before the early return, so the right controls show even while no memory is attached.
    widgetShowHide();
    IMemAPI* memory = memAPI();
    if (m_microTuningScaleWatcher == nullptr || memory == nullptr)
        return;
    // The selector is hidden for a drum voice, so its labels are cleared and no display texts are
    // fetched.
    if (isDrumVoice()) {
        microTuning->setLabels(QString());
        return;
    }
    const IMemAPI::TSingleAddress at = m_microTuningScaleWatcher->currentAddress();
    // Both ends of the range are included, so the first label belongs to lo and the label at index
    // i to lo + i.
    const int lo = memory->MAPI_getIndParamMin(at.block, at.param, std::int16_t(part()), nullptr);
    const int hi = memory->MAPI_getIndParamMax(at.block, at.param, std::int16_t(part()), nullptr);
    QStringList texts;
    for (int value = lo; value <= hi; ++value) {
        // A fresh string each time round, so a value that yields no text cannot inherit the one
        // before it and still keeps its place in the list.
        QString text;
        memory->MAPI_getDisplayStringForValue(std::int16_t(part()), 0, &text, nullptr, value, 0, at.block, at.param);
        texts << text;
    }
    microTuning->setLabels(microTuningLabels(texts));
    // Fills in the scale's name and repeats the visibility pass.
    updateMicroTuningScale();
}

// Runs when the watched scale changes and at the end of updateVoiceType for voices other than
// drums.
void PartCommonGeneral::updateMicroTuningScale()
{
    IMemAPI* memory = memAPI();
    if (memory != nullptr && m_microTuningScaleWatcher != nullptr) {
        const IMemAPI::TSingleAddress at = m_microTuningScaleWatcher->currentAddress();
        const int value = m_microTuningScaleWatcher->getValue();
        QString text;
        memory->MAPI_getDisplayStringForValue(at.channel, 0, &text, nullptr, value, 0, at.block, at.param);
        // The selector shows just short labels such as Pre1, so the scale's real name appears here
        // and in the information text.
        labelMicroTuningName->setText(text);
        if (mainWindow() != nullptr)
            mainWindow()->setInfoText(labelMicroTuningName, QStringLiteral("Micro Tuning Name\n  ") + text);
    }
    // Outside the test above, so it runs in every case: a new scale can gain or lose its root
    // selector.
    widgetShowHide();
}

void PartCommonGeneral::setPart(int part)
{
    CPartEditor::setPart(part);
    // Follows the base's switch, so the rules are applied to the new part's state.
    widgetShowHide();
}

// Builds a new list on each call, which the caller may alter freely. Adding or removing an address
// also means changing the count in the static_assert beside the table, or the file will not
// compile.
QList<QString> PartCommonGeneral::pasteExcludeList()
{
    QList<QString> list;
    for (const char* address : kPasteExclusions)
        list.append(QString::fromLatin1(address));
    return list;
}

// Returning false lets the watched control still receive an event the spotlight has used; true
// would swallow it and leave the control dead to the pointer. The base's filter sees only events
// the spotlight did not take.
bool PartCommonGeneral::eventFilter(QObject* watched, QEvent* event)
{
    if (m_spotlight.filterEvent(watched, event))
        return false;
    return CPartEditor::eventFilter(watched, event);
}

// Handed to watchDial for each EQ dial, together with targetPopupClosed. The page merely passes
// the dial on; which band is lit is the group's business.
void PartCommonGeneral::targetPopupOpened(CPopupDial* dial)
{
    m_spotlight.popupOpened(dial);
}

void PartCommonGeneral::targetPopupClosed(CPopupDial* dial)
{
    m_spotlight.popupClosed(dial);
}

// Reached from the curve's mouseOnHandle signal and from the spotlight's follow-up. Band 1, for
// example, puts the green 5 by 5 image at (375, 302); a number outside 0 to 2 means no band and
// hides the marker.
void PartCommonGeneral::showStateHandle(int band)
{
    // Also guards the lookup below, since QList::at must not be given an index outside the list.
    if (band < 0 || band > 2) {
        m_bandMarker->hide();
        return;
    }
    const StateHandleInfo& record = stateHandles().at(band);
    // Read again at every showing, so a changed hue reaches the marker the next time a band is
    // shown.
    m_bandMarker->setColorConversionHue(colorConversionHue());
    m_bandMarker->setBackgroundPixmap(record.image);
    m_bandMarker->move(record.position);
    if (m_bandMarker->isHidden())
        m_bandMarker->show();
}
