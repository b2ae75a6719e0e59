/*
 * Keeps the six controller sets of a part and its receive switches showing what applies to the
 * current mode, voice type and settings. Signals from the popups, faders and switches, and
 * notifications from the memory, lead to three kinds of work: visibility in widgetShowHide, graph
 * type and scale labels in changedControlSource, and a new process() call on the source or
 * destination popups. Widgets of one set are matched by their position in parallel arrays, so the
 * order 1 to 6 must be the same in all of them. Visibility is worked out again from the current
 * state on each call rather than tracked.
 */
#include "addons/maineditor/partcommon/PartCommonControlSet.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CDisplayGraphs.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/WidgetImages.h"

#include <iterator>

namespace {

// clang-format off
constexpr const char* kPasteExclusions[] = {
    "FEkMultiPartParam8/kReceiveProgramChange",     "FEkMultiPartParam8/kReceivePb",
    "FEkMultiPartParam8/kReceiveAt",                "FEkMultiPartParam8/kReceiveControlChange",
    "FEkMultiPartParam8/kReceiveBankSelect",        "FEkMultiPartParam8/kReceiveVolumeExpression",
    "FEkMultiPartParam8/kReceivePan",               "FEkMultiPartParam8/kReceiveMw",
    "FEkMultiPartParam8/kReceiveFc1",               "FEkMultiPartParam8/kReceiveFc2",
    "FEkMultiPartParam8/kReceiveFs",                "FEkMultiPartParam8/kReceiveRb",
    "FEkMultiPartParam8/kReceiveAssignableKnob1",   "FEkMultiPartParam8/kReceiveAssignableKnob2",
    "FEkMultiPartParam8/kReceiveAssignableSwitch1", "FEkMultiPartParam8/kReceiveAssignableSwitch2",
    "FEkMultiPartParam8/kReceiveBc",                "FEkMultiPartParam8/kReceiveSustainSostenute",
};
// Stops the build if a receive switch is added or dropped without changing the count with it.
static_assert(std::size(kPasteExclusions) == 18);

// A parameter address and the slot to call when it changes. The slot is held as the string SLOT()
// would make, with its leading 1, so that it fits a constant table.
struct Watch {
    const char* address;
    const char* slot;
};
// The nine controller assignments call for the source popups to be processed again. The three
// insertion type indexes concern the destinations, and their slot also rechecks the element switch
// rows.
constexpr Watch kWatchers[] = {
    {"00kSystemParam8/kRbControlNumber",          "1updateControlNumber()"},
    {"00kSystemParam8/kFc1ControlNumber",         "1updateControlNumber()"},
    {"00kSystemParam8/kFc2ControlNumber",         "1updateControlNumber()"},
    {"00kSystemParam8/kFsAssign",                 "1updateControlNumber()"},
    {"00kSystemParam8/kAssign1ControlNumber",     "1updateControlNumber()"},
    {"00kSystemParam8/kAssign2ControlNumber",     "1updateControlNumber()"},
    {"00kSystemParam8/kAssignableSwitch1Assign",  "1updateControlNumber()"},
    {"00kSystemParam8/kAssignableSwitch2Assign",  "1updateControlNumber()"},
    {"00kSystemParam8/kBcControlNumber",          "1updateControlNumber()"},
    {"FEkVoiceInsertionParam16/kTypeIndex",       "1updateInsertionParam()"},
    {"FE00kVoiceInsertionBlockParam16/kTypeIndex", "1updateInsertionParam()"},
    {"FE01kVoiceInsertionBlockParam16/kTypeIndex", "1updateInsertionParam()"},
};
// clang-format on
static_assert(std::size(kWatchers) == 12);

using ControlCaptions::Place;

// The captions: each receive switch's, the sets' column headings and the
// set numbers; each shows while its control does.
constexpr ControlCaptions::Row kCaptions[] = {
    {"programChangebtn", "PC", Place::At, {28, 50, 30, 9}},
    {"bankSelectBtn", "Bank", Place::At, {28, 76, 30, 9}},
    {"pitchBandBtn", "PB", Place::At, {110, 50, 30, 9}},
    {"chAfterTouchBtn", "AT", Place::At, {110, 76, 30, 9}},
    {"ctrlChangeBtn", "CC", Place::At, {185, 50, 30, 9}},
    {"voluceBtn", "Vol", Place::At, {244, 50, 30, 9}},
    {"panBtn", "Pan", Place::At, {244, 76, 30, 9}},
    {"mWBtn", "MW", Place::At, {283, 50, 30, 9}},
    {"sustainBtn", "Sus", Place::At, {283, 76, 30, 9}},
    {"fc1Btn", "FC1", Place::At, {322, 50, 30, 9}},
    {"fc2Btn", "FC2", Place::At, {322, 76, 30, 9}},
    {"fsBtn", "FS", Place::At, {361, 50, 30, 9}},
    {"rBBtn", "RB", Place::At, {361, 76, 30, 9}},
    {"akn1Btn", "AK1", Place::At, {400, 50, 30, 9}},
    {"akn2Btn", "AK2", Place::At, {400, 76, 30, 9}},
    {"asw1Btn", "AS1", Place::At, {439, 50, 30, 9}},
    {"asw2Btn", "AS2", Place::At, {439, 76, 30, 9}},
    {"bcBtn", "BC", Place::At, {478, 50, 30, 9}},
    // The sets' table: its column headings over the first row.
    {"controlSource1", "Source", Place::At, {0, -9, 94, 8}},
    {"controllerSetDestination1", "Destination", Place::At, {96, -9, 94, 8}},
    {"controllerSetDepth1", "Depth", Place::At, {194, -9, 60, 8}},
    {"elementSW1", "Element Sw", Place::At, {268, -9, 208, 8}},
    // The set of each depth graph, under its scale.
    {"controllerSetDepthSlider1", "Set 1", Place::At, {18, 290, 60, 8}},
    {"controllerSetDepthSlider2", "Set 2", Place::At, {181, 290, 60, 8}},
    {"controllerSetDepthSlider3", "Set 3", Place::At, {344, 290, 60, 8}},
    {"controllerSetDepthSlider4", "Set 4", Place::At, {18, 393, 60, 8}},
    {"controllerSetDepthSlider5", "Set 5", Place::At, {181, 393, 60, 8}},
    {"controllerSetDepthSlider6", "Set 6", Place::At, {344, 393, 60, 8}},
};

} // namespace

PartCommonControlSet::PartCommonControlSet(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
    // The caption rows refer to widgets by name, so this has to follow setupUi, which creates
    // them.
    ControlCaptions::make(this, kCaptions);
    // The separate receive switches are shown only while ctrlChangeBtn is checked, so each toggle
    // works the visibility out again.
    connect(ctrlChangeBtn, SIGNAL(toggled(bool)), this, SLOT(widgetShowHide()));
    const CFader* faders[] = {controllerSetDepthSlider1, controllerSetDepthSlider2, controllerSetDepthSlider3,
                              controllerSetDepthSlider4, controllerSetDepthSlider5, controllerSetDepthSlider6};
    const CDepth* graphs[] = {depthGraph1, depthGraph2, depthGraph3, depthGraph4, depthGraph5, depthGraph6};
    // Pairs fader and graph by index, so moving fader 3 redraws depthGraph3. Reordering one array
    // alone would cross the sets.
    for (int n = 0; n < 6; ++n)
        connect(faders[n], SIGNAL(valueChanged(int)), graphs[n], SLOT(setDepthParam(int)));
    connect(controlSource1, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource1(int)));
    connect(controlSource2, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource2(int)));
    connect(controlSource3, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource3(int)));
    connect(controlSource4, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource4(int)));
    connect(controlSource5, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource5(int)));
    connect(controlSource6, SIGNAL(valueChanged(int)), this, SLOT(changedControlSource6(int)));
    // A new destination can bring its set's element switches in or out of range, so it goes
    // straight to widgetShowHide.
    for (const CVPopup* destination : {controllerSetDestination1, controllerSetDestination2, controllerSetDestination3,
                                       controllerSetDestination4, controllerSetDestination5, controllerSetDestination6})
        connect(destination, SIGNAL(valueChanged(int)), this, SLOT(widgetShowHide()));
}

void PartCommonControlSet::attachMemAPI(IMemAPI* memory)
{
    // The base attaches first, even for a null memory; the watchers need a real one, as Create
    // takes it by reference.
    CPartEditor::attachMemAPI(memory);
    if (memory == nullptr)
        return;
    // The watchers are the page's children and die with it.
    for (const Watch& watch : kWatchers)
        CSimpleNotifier::Create(*memory, this, QString::fromLatin1(watch.address), part(), watch.slot);
}

void PartCommonControlSet::updateMode()
{
    CPartEditor::updateMode();
    setBackgroundPixmap(NS_Widgets::widgetImage(isVoiceMode()
                                                    ? QStringLiteral(":/img/editor/hurv_bak_voi_controlset.png")
                                                    : QStringLiteral(":/img/editor/hurv_bak_controlset.png")));
    // The base call above has settled the mode by now, so the receive switches are shown or hidden
    // for the new one.
    widgetShowHide();
}

void PartCommonControlSet::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    // The base goes first so that the rules below decide the final state of the widgets they
    // touch.
    CPartEditor::widgetShowHide();
    const CVPopup* destinations[] = {controllerSetDestination1, controllerSetDestination2, controllerSetDestination3,
                                     controllerSetDestination4, controllerSetDestination5, controllerSetDestination6};
    CPluralButtons* rows[] = {elementSW1, elementSW2, elementSW3, elementSW4, elementSW5, elementSW6};
    for (int n = 0; n < 6; ++n) {
        const int destination = destinations[n]->value();
        // Element switches appear for destinations 73 to 100, both ends included, and not for a
        // drum voice. A destination of 72 or 101 hides the row of that set alone; the other five
        // are judged by their own popups.
        rows[n]->setVisible(!isDrumVoice() && destination >= 73 && destination <= 100);
    }
    const bool multi = !isVoiceMode();
    // These four receive switches depend on the mode alone. ctrlChangeBtn must stay among them:
    // tying it to its own checked state would hide it once unchecked, with no way to turn it on
    // again.
    for (COnOffButton* basic : {programChangebtn, pitchBandBtn, chAfterTouchBtn, ctrlChangeBtn})
        basic->setVisible(multi);
    const bool controlChange = ctrlChangeBtn->isChecked();
    // The thirteen controller switches need both multi mode and ctrlChangeBtn checked. In voice
    // mode they stay hidden whatever ctrlChangeBtn says.
    for (COnOffButton* controller : {bankSelectBtn, voluceBtn, panBtn, mWBtn, fc1Btn, fc2Btn, fsBtn, rBBtn, akn1Btn,
                                     akn2Btn, asw1Btn, asw2Btn, bcBtn})
        controller->setVisible(multi && controlChange);
    // Kept out of the list above because it has one more condition: a drum voice hides it too.
    sustainBtn->setVisible(!isDrumVoice() && multi && controlChange);
}

void PartCommonControlSet::setPart(int part)
{
    // The base moves the page to the new part before the visibility and the six sources are read
    // again.
    CPartEditor::setPart(part);
    widgetShowHide();
    // A set whose source did not change has its labels too.
    changedControlSource1(controlSource1->value());
    changedControlSource2(controlSource2->value());
    changedControlSource3(controlSource3->value());
    changedControlSource4(controlSource4->value());
    changedControlSource5(controlSource5->value());
    changedControlSource6(controlSource6->value());
}

// Builds a fresh list from the table, so receive settings to be left out of a paste are edited in
// kPasteExclusions and nowhere else here.
QList<QString> PartCommonControlSet::pasteExcludeList()
{
    QList<QString> list;
    for (const char* address : kPasteExclusions)
        list.append(QString::fromLatin1(address));
    return list;
}

// Sorts the source into one of three graph types and labels the scale to match. The graph and the
// labels are handled apart: a null graph still gets its labels set, while one missing label skips
// all three.
void PartCommonControlSet::changedControlSource(CDepth* graph, CLabelDisplay* left, CLabelDisplay* center,
                                                CLabelDisplay* right, int source)
{
    int type = 1;
    // The unsigned cast catches both ends in one test: 12 is above 11, and -1 turns into a huge
    // value that is above it as well. Both give type 2.
    if (static_cast<unsigned>(source) > 11u)
        type = 2;
    else if (source == 0 || source == 5 || source == 7 || source == 8)
        type = 0;
    if (graph != nullptr)
        graph->setGraphType(type);
    if (left == nullptr || center == nullptr || right == nullptr)
        return;
    // Type 0 gets a scale from -64 to +63 with 0 in the middle. Types 1 and 2 share the scale 0,
    // 64, 127 and differ only in the graph type.
    if (type == 0) {
        left->setAlignment(Qt::Alignment(0x81));
        left->setText(QStringLiteral("-64"));
        center->setText(QStringLiteral("0"));
        right->setText(QStringLiteral("+63"));
    } else {
        left->setAlignment(Qt::Alignment(0x85));
        left->setText(QStringLiteral("0"));
        center->setText(QStringLiteral("64"));
        right->setText(QStringLiteral("127"));
    }
}

// Runs when a watched controller assignment changes. It sets no value itself; the six source
// popups are just processed again.
void PartCommonControlSet::updateControlNumber()
{
    for (CVPopup* source :
         {controlSource1, controlSource2, controlSource3, controlSource4, controlSource5, controlSource6})
        source->process(nullptr, 0, 0);
}

// Shared by updateInsertionParam and updateVoiceType, which both follow it with widgetShowHide.
void PartCommonControlSet::refreshDestinations()
{
    for (CVPopup* destination : {controllerSetDestination1, controllerSetDestination2, controllerSetDestination3,
                                 controllerSetDestination4, controllerSetDestination5, controllerSetDestination6})
        destination->process(nullptr, 0, 0);
}

void PartCommonControlSet::updateInsertionParam()
{
    // The popups are processed first because widgetShowHide reads their values to decide on the
    // element switch rows.
    refreshDestinations();
    widgetShowHide();
}

void PartCommonControlSet::updateVoiceType()
{
    // The base call comes first, since widgetShowHide at the end asks isDrumVoice for the element
    // switches and for sustainBtn.
    CPartEditor::updateVoiceType();
    refreshDestinations();
    widgetShowHide();
}

// valueChanged(int) does not say which set sent it, so each set has its own slot that adds its
// graph and labels. Source 5 here gives depthGraph1 type 0 and the scale -64, 0, +63.
void PartCommonControlSet::changedControlSource1(int source)
{
    changedControlSource(depthGraph1, depthLabelLeft1, depthLabelCenter1, depthLabelRight1, source);
}
void PartCommonControlSet::changedControlSource2(int source)
{
    changedControlSource(depthGraph2, depthLabelLeft2, depthLabelCenter2, depthLabelRight2, source);
}
void PartCommonControlSet::changedControlSource3(int source)
{
    changedControlSource(depthGraph3, depthLabelLeft3, depthLabelCenter3, depthLabelRight3, source);
}
void PartCommonControlSet::changedControlSource4(int source)
{
    changedControlSource(depthGraph4, depthLabelLeft4, depthLabelCenter4, depthLabelRight4, source);
}
void PartCommonControlSet::changedControlSource5(int source)
{
    changedControlSource(depthGraph5, depthLabelLeft5, depthLabelCenter5, depthLabelRight5, source);
}
// setPart calls these slots directly as well, so they must cope with a source that has not
// changed; they just set the same type and texts again.
void PartCommonControlSet::changedControlSource6(int source)
{
    changedControlSource(depthGraph6, depthLabelLeft6, depthLabelCenter6, depthLabelRight6, source);
}
