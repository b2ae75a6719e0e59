#include "addons/maineditor/element/ElementAll.h"

#include "addons/maineditor/effects/ControlCaptions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"

namespace {

using ControlCaptions::Place;

// The table's column headings, over the first element's row (its controls
// are found first); each shows while that row's control does. They stand
// on one line just above that row's top controls.
constexpr ControlCaptions::Row kCaptions[] = {
    {"btnsElementSw", "Sw", Place::Above, {0, 0, 15, 0}},  {"saMode", "SA Mode", Place::At, {6, -9, 94, 8}},
    {"elmGroup", "Group", Place::At, {108, -9, 54, 8}},    {"dialCoarseTune", "Coarse", Place::At, {304, -9, 34, 8}},
    {"dialFineTune", "Fine", Place::At, {338, -9, 34, 8}}, {"dialFilterCutoff", "Cutoff", Place::At, {372, -9, 34, 8}},
    {"dialPan", "Pan", Place::At, {406, -9, 34, 8}},       {"dialLevel", "Level", Place::At, {440, -9, 34, 8}},
};

// The range sliders lie under the top controls of their row, so a heading
// over the table would stand over those: each row names its own two,
// before each slider.
constexpr ControlCaptions::Row kRowCaptions[] = {
    {"velocityLimit", "Velocity", Place::Left, {0, 0, 34, 0}},
    {"noteLimit", "Note", Place::Left, {0, 0, 20, 0}},
};

} // namespace

ElementAll::ElementAll(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
    for (int i = 0; i < kElements; ++i) {
        auto* made = new ElementAllParam(this, mainWindow, i);
        made->move(30, 42 + 62 * i);
        m_rows[static_cast<size_t>(i)] = made;
        ControlCaptions::make(this, kRowCaptions, made);
    }
    ControlCaptions::make(this, kCaptions);
}

ElementAll::~ElementAll() = default;

void ElementAll::attachMemAPI(IMemAPI* memory)
{
    CPartEditor::attachMemAPI(memory);
    if (memAPI() != nullptr)
        m_panSwitch = CSimpleNotifier::Create(*memAPI(), this, QStringLiteral("FEkMultiPartParam8/kVoicePanOnOff"),
                                              m_part, SLOT(widgetShowHide()), m_panSwitch, nullptr);
    for (ElementAllParam* r : m_rows)
        r->attachMemAPI(memory);
}

void ElementAll::refresh()
{
    for (ElementAllParam* r : m_rows)
        r->updateWave();
}

void ElementAll::setPart(int part)
{
    // The rows bind themselves, each to its own element.
    assignPart(part);
    if (N4VIMemAPI* core = coreMemory()) {
        if (m_panSwitch != nullptr)
            core->bindWidgetTreePart(m_panSwitch, part);
        core->bindWidgetTreePart(btnsElementSw, part);
    }
    for (ElementAllParam* r : m_rows)
        r->setPart(part);
    widgetShowHide();
}

void ElementAll::setWaveLibraryOpen(int element, bool open)
{
    if (element < 0 || element >= kElements)
        return;
    m_rows[static_cast<size_t>(element)]->setWaveLibraryOpen(open);
}

void ElementAll::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    CPartEditor::widgetShowHide();
    const bool pan = isVoiceMode() || (m_panSwitch != nullptr && m_panSwitch->getValue() != 0);
    for (ElementAllParam* r : m_rows) {
        r->dialPan->setVisible(pan);
        r->textPan->setVisible(pan);
    }
}

void ElementAll::updateMode()
{
    CPartEditor::updateMode();
    widgetShowHide();
}
