#include "addons/maineditor/element/ElementAll.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"

ElementAll::ElementAll(MainEditorIEditorExtensions* mainWindow)
    : CPartEditor(mainWindow)
{
    setKeep(false);
    setupUi(this);
    for (int i = 0; i < kElements; ++i) {
        auto* made = new ElementAllParam(this, mainWindow, i);
        made->move(30, 42 + 62 * i);
        m_rows[static_cast<size_t>(i)] = made;
    }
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
