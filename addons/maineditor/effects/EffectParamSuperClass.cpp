/*
 * Shows the sixteen parameters of one effect block, either as generic knobs or in an add-on editor
 * registered for the effect type. The derived constructors set the parameter addresses and
 * register their types; attachMemAPI then binds the widgets and watches for type changes.
 * typeChangeStart freezes the stack, typeChangeRequest schedules the rebuild, and rebuild picks
 * the page, fills it and thaws the stack. Add-on editors exist only while the form is shown:
 * hiding deletes the editor and showing rebuilds it.
 */
#include "addons/maineditor/effects/EffectParamSuperClass.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/ControlCaptions.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/CExpress.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"
#include "widgets/WidgetImages.h"

#include <QApplication>
#include <QHideEvent>
#include <QPixmap>
#include <QPoint>
#include <QShowEvent>
#include <QStringList>
#include <QTimerEvent>

#include <array>
#include <iterator>

namespace {

// Upper limit of the wait after typeChangeStart. If no value change follows, the rebuild runs
// anyway and the stack does not stay frozen.
constexpr int kTypeChangeWaitMs = 1000;
// Restarted by each further request, so a quick run of type changes ends in one rebuild.
constexpr int kRebuildDelayMs = 10;

constexpr GUID kFlanger = {0x0642D776, 0xAA2E, 0x4A3A, {0x95, 0xD3, 0x9F, 0x61, 0x9A, 0x81, 0x18, 0x6E}};
constexpr GUID kPhaserMono = {0x0B6364F7, 0x5001, 0x444B, {0xA9, 0xDD, 0x8C, 0xC0, 0x20, 0xE1, 0x2A, 0x3B}};
constexpr GUID kPhaserStereo = {0xD577377B, 0x3003, 0x49BB, {0xB0, 0xEC, 0x5C, 0x01, 0x69, 0x4F, 0xBD, 0xA7}};
constexpr GUID kEq738 = {0x6CF6426E, 0x4B07, 0x453C, {0xAF, 0x0D, 0xF3, 0x64, 0x44, 0x04, 0x9E, 0x2F}};
constexpr GUID kReverbHall = {0xB0C4803F, 0xA6D3, 0x4503, {0xB7, 0xED, 0x5E, 0xA1, 0x8B, 0x21, 0xEA, 0x4A}};
constexpr GUID kReverbRoom = {0xFE6DE772, 0x986C, 0x4181, {0xAE, 0xC5, 0x97, 0x73, 0xAA, 0x39, 0xEA, 0x08}};

using Row = EffectEditorRow;
// The types each block edits with an add-on editor. The extension numbers
// are the add-ons' own: flanger and phasers 1 part insertion, 2 chorus,
// 3 A/D insertion; the EQ 1 part insertion, 2 A/D insertion; the reverbs 1.
constexpr EffectEditorRow kEditorRows[] = {
    {Row::PartInsertion, 17, kFlanger, 1},
    {Row::PartInsertion, 21, kPhaserMono, 1},
    {Row::PartInsertion, 22, kPhaserStereo, 1},
    {Row::PartInsertion, 48, kEq738, 1},
    {Row::ADInsertion, 17, kFlanger, 3},
    {Row::ADInsertion, 21, kPhaserMono, 3},
    {Row::ADInsertion, 22, kPhaserStereo, 3},
    {Row::ADInsertion, 48, kEq738, 2},
    {Row::Chorus, 16, kFlanger, 2},
    {Row::Chorus, 19, kPhaserMono, 2},
    {Row::Chorus, 20, kPhaserStereo, 2},
    {Row::Reverb, 1, kReverbHall, 1},
    {Row::Reverb, 4, kReverbRoom, 1},
};
// Four rows for each insertion page, three for the chorus and two for the reverb. Type numbers
// count per page: the flanger is 17 as an insertion but 16 as a chorus.
static_assert(std::size(kEditorRows) == 13);

const QString kPartPage = QStringLiteral(":/img/editor/hurv_bak_efc_detail_par_com.png");
const QString kPartKnobs = QStringLiteral(":/img/editor/hurv_bak_efc_detail_par_knob.png");
const QString kMultiPage = QStringLiteral(":/img/editor/hurv_bak_efc_detail_mul_com.png");
const QString kMultiKnobs = QStringLiteral(":/img/editor/hurv_bak_efc_detail_mul_knob.png");
const QString kAddOnArea = QStringLiteral(":/img/editor/hurv_bak_efc_detail_mul_kiln.png");
const QString kBarA = QStringLiteral(":/img/editor/hurv_bar_efc_ins_a.png");
const QString kBarB = QStringLiteral(":/img/editor/hurv_bar_efc_ins_b.png");
const QString kBarChorus = QStringLiteral(":/img/editor/hurv_bar_efc_cho.png");
const QString kBarReverb = QStringLiteral(":/img/editor/hurv_bar_efc_rev.png");

// The argument is converted to TMemProxy first, so the key is the address of that base, which may
// differ from the widget's own. Adding and removing watchers must use the same key.
quint64 proxyKey(TMemProxy* proxy)
{
    return static_cast<quint64>(reinterpret_cast<quintptr>(proxy));
}

} // namespace

// --- EffectParamSuperClass ---------------------------------------------------------

EffectParamSuperClass::EffectParamSuperClass(QWidget* parent)
    : CBgFrame(parent, nullptr)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    // The widgets are found by name, and makeCells uses all of them without a null check, so the
    // form must contain the three names for every number from 1 to 16.
    for (int k = 1; k <= 16; ++k) {
        const QString n = QString::number(k);
        m_titles[k - 1] = findChild<CExpress*>(QStringLiteral("effectTitleParam") + n);
        m_knobs[k - 1] = findChild<CPopupDial*>(QStringLiteral("effectDialParam") + n);
        m_values[k - 1] = findChild<CTextSlider*>(QStringLiteral("effectTextParam") + n);
    }
    makeCells();
    connect(effectType, SIGNAL(valueChanged(int)), this, SLOT(typeChangeRequest()));
    connect(effectCategory, SIGNAL(clicked()), effectType, SLOT(openConfirm()));
}

// Each parameter's cell and the dark field of its value are drawn with its
// knob, so a type with fewer parameters leaves no empty cell behind. Cell
// k's panel holds its title, knob and value: 92 x 38 at (94c, 1 + 47r) of
// the knob panel.
void EffectParamSuperClass::makeCells()
{
    // The cells and fields only point into these byte arrays, so the arrays must stay alive and
    // unchanged until both make calls have returned.
    std::array<QByteArray, 16> knobs;
    std::array<QByteArray, 16> values;
    std::array<ControlCaptions::Panel, 16> cells;
    std::array<ControlCaptions::Field, 16> fields;
    const QPoint origin = stackParamAddOn->pos();
    for (int k = 0; k < 16; ++k) {
        const auto i = static_cast<std::size_t>(k);
        knobs[i] = m_knobs[i]->objectName().toLatin1();
        values[i] = m_values[i]->objectName().toLatin1();
        // For k = 6 the column is 2 and the row 1, so the cell starts at (188, 48) from the
        // stack's corner.
        const QRect cell(origin + QPoint(94 * (k % 4), 1 + 47 * (k / 4)), QSize(92, 38));
        cells[i] = {knobs[i].constData(), "", cell, ControlCaptions::PanelLook::Cell};
        fields[i] = {values[i].constData()};
    }
    ControlCaptions::makePanels(this, cells);
    ControlCaptions::makeFields(this, fields);
}

EffectParamSuperClass::~EffectParamSuperClass()
{
    stopTimer(m_typeChangeTimer);
    stopTimer(m_rebuildTimer);
    // The watcher names this object as its receiver, so it is taken out before the object goes.
    // The attached memory must still exist here, because coreMemory casts through the pointer.
    if (N4VIMemAPI* core = coreMemory(); core != nullptr && m_watchKey != 0)
        core->removeTypeChangeWatchers(m_watchKey);
    delete m_addOnEditor.data();
}

// The span refers to a static table and stays valid for the whole run.
std::span<const EffectEditorRow> EffectParamSuperClass::editorRows()
{
    return kEditorRows;
}

N4VIMemAPI* EffectParamSuperClass::coreMemory() const
{
    return dynamic_cast<N4VIMemAPI*>(m_memory);
}

void EffectParamSuperClass::attachMemAPI(IMemAPI* memory)
{
    // The old watcher is removed while m_memory still points to the old interface, the one that
    // holds it. Passing null detaches the form.
    N4VIMemAPI* before = coreMemory();
    if (before != nullptr && m_watchKey != 0)
        before->removeTypeChangeWatchers(m_watchKey);
    m_watchKey = 0;
    m_memory = memory;
    N4VIMemAPI* core = coreMemory();
    if (core == nullptr)
        return;
    core->bindWidgetTree(this, -1, -1, -1);
    setPopupValueLabels(effectType, memory, 0);
    const quint64 key = proxyKey(effectType);
    // The leading 1 is what Qt's SLOT macro puts before a slot's name. The key is kept only when
    // the call returns 0, so no removal is tried for a watcher that was not added.
    if (core->addTypeChangeWatcher(key, this, "1typeChangeStart()") == 0)
        m_watchKey = key;
}

void EffectParamSuperClass::setParameterBlock(const QString& prefix)
{
    QStringList parameters;
    for (int k = 1; k <= 16; ++k)
        parameters << prefix + QStringLiteral("/kParameter") + QString::number(k);
    const QString list = parameters.join(QLatin1Char(';'));
    const QString type = prefix + QStringLiteral("/kTypeIndex");
    const QString preset = prefix + QStringLiteral("/kTemplateNumber");
    effectCategory->setNamedAddress(prefix + QStringLiteral("/kCategoryIndex"));
    // Each undo list names the settings below the widget's own: the category lists type, preset
    // and parameters, the type lists preset and parameters, and the preset only the parameters.
    effectCategory->setUndoNamedAddressList(type + QLatin1Char(';') + preset + QLatin1Char(';') + list);
    effectType->setNamedAddress(type);
    effectType->setUndoNamedAddressList(preset + QLatin1Char(';') + list);
    effectPreset->setNamedAddress(preset);
    effectPreset->setUndoNamedAddressList(list);
    for (int k = 1; k <= 16; ++k) {
        // Knob and text field share one address. With the chorus prefix the first pair gets
        // 00kMultiChorusParam16/kParameter1.
        m_knobs[k - 1]->setNamedAddress(parameters.at(k - 1));
        m_values[k - 1]->setNamedAddress(parameters.at(k - 1));
    }
}

void EffectParamSuperClass::registerEditor(int type, const GUID& addOn, int extension)
{
    // try_emplace keeps the first entry, so registering a type a second time does not replace its
    // editor.
    m_registry.try_emplace(type, EffectEditorEntry{addOn, extension});
}

void EffectParamSuperClass::registerEditors(EffectEditorRow::Page page)
{
    for (const EffectEditorRow& row : kEditorRows)
        if (row.page == page)
            registerEditor(row.type, row.addOn, row.extension);
}

void EffectParamSuperClass::setPartBackground(bool partLook)
{
    setBackgroundPixmap(NS_Widgets::widgetImage(partLook ? kPartPage : kMultiPage));
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(partLook ? kPartKnobs : kMultiKnobs));
}

void EffectParamSuperClass::bindAddOnEditor()
{
    if (N4VIMemAPI* core = coreMemory(); core != nullptr && m_addOnEditor != nullptr)
        core->bindWidgetTree(m_addOnEditor, -1, -1, -1);
}

// An id of 0 means no timer. Zeroing the caller's variable makes a second stop harmless and keeps
// timerEvent from matching an old id.
void EffectParamSuperClass::stopTimer(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

void EffectParamSuperClass::freezeStack()
{
    // Stays off until a rebuild runs to its end. If the form is hidden meanwhile, the rebuild from
    // the next showEvent turns it on again.
    stackParamAddOn->setUpdatesEnabled(false);
}

void EffectParamSuperClass::deleteAddOnEditor()
{
    QWidget* editor = m_addOnEditor.data();
    if (editor == nullptr)
        return;
    // The focus must not go with the editor.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == editor || editor->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    // Cleared before the delete, so code that runs during the destruction finds no editor.
    m_addOnEditor = nullptr;
    delete editor;
}

void EffectParamSuperClass::rebuild()
{
    stopTimer(m_rebuildTimer);
    if (m_memory == nullptr || !isVisible())
        return;
    freezeStack();

    // Starts as a failure, so a type without a registered editor, or a missing service, falls
    // through to the generic knobs.
    HRESULT result = E_FAIL;
    QWidget* made = nullptr;
    const auto row = m_registry.find(effectType->value());
    if (row != m_registry.end()) {
        if (IClientServices* services = m_memory->MAPI_cs())
            result = services->createExtensionWidget(&row->second.addOn, row->second.extension, &made, nullptr, false);
    }
    // The old editor goes unless the very same widget came back. When nothing was made, made is
    // null and the old editor is deleted too.
    if (made != m_addOnEditor.data()) {
        deleteAddOnEditor();
        m_addOnEditor = made;
    }
    if (result >= 0 && m_addOnEditor != nullptr) {
        stackParamAddOn->setCurrentIndex(1);
        // Centres the editor: one 300 wide on a background 376 wide starts at x = 38. An editor
        // larger than the background gets a negative position.
        const QPoint position((effectParamBackground->width() - m_addOnEditor->width()) / 2,
                              (effectParamBackground->height() - m_addOnEditor->height()) / 2);
        if (IClientServices* services = m_memory->MAPI_cs())
            services->embedWidget(m_addOnEditor, effectAddOnBackground, &position, true);
        bindAddOnEditor();
    } else {
        // A widget that came with a failure is not an editor.
        deleteAddOnEditor();
        showGenericKnobs();
    }
    // Last, so that the page change and the new contents appear in one repaint.
    stackParamAddOn->setUpdatesEnabled(true);
}

void EffectParamSuperClass::showGenericKnobs()
{
    stackParamAddOn->setCurrentIndex(0);
    const auto* names = dynamic_cast<const ModelServiceIMemAPI*>(m_memory);
    for (int k = 0; k < 16; ++k) {
        CPopupDial* knob = m_knobs[k];
        QString name;
        bool ok = false;
        // ok stays false without the name interface or a bound address, and the cell is then
        // emptied and its knob and value hidden, just as for a parameter without a name.
        if (names != nullptr && knob->isAddressBound())
            names->MAPI_getParamName(knob->block, knob->param, knob->channel, name, &ok);
        if (ok) {
            m_titles[k]->setText(name);
            knob->process(nullptr, 0, 0);
            knob->show();
            knob->updateDial();
            m_values[k]->process(nullptr, 0, 0);
            m_values[k]->show();
        } else {
            m_titles[k]->setText(QString());
            knob->hide();
            m_values[k]->hide();
        }
    }
}

void EffectParamSuperClass::typeChangeStart()
{
    // A rebuild still pending belongs to the previous type, so it is dropped; the coming change
    // will ask for its own.
    stopTimer(m_rebuildTimer);
    if (!isVisible())
        return;
    freezeStack();
    stopTimer(m_typeChangeTimer);
    m_typeChangeTimer = startTimer(kTypeChangeWaitMs);
}

void EffectParamSuperClass::typeChangeRequest()
{
    stopTimer(m_typeChangeTimer);
    if (!isVisible())
        return;
    // Set while a derived form binds its tree to another part or block. The change then comes from
    // within that call, and the rebuild follows at once without the delay.
    if (m_rebinding) {
        rebuild();
        return;
    }
    freezeStack();
    stopTimer(m_rebuildTimer);
    m_rebuildTimer = startTimer(kRebuildDelayMs);
}

void EffectParamSuperClass::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == 0)
        return;
    if (event->timerId() == m_typeChangeTimer) {
        // Qt timers repeat until killed, so each is stopped before its single rebuild.
        stopTimer(m_typeChangeTimer);
        rebuild();
    } else if (event->timerId() == m_rebuildTimer) {
        stopTimer(m_rebuildTimer);
        rebuild();
    }
}

void EffectParamSuperClass::showEvent(QShowEvent* event)
{
    // The widget already counts as visible when its show event arrives, so the visibility test in
    // rebuild passes.
    rebuild();
    CBgFrame::showEvent(event);
}

void EffectParamSuperClass::hideEvent(QHideEvent* event)
{
    CBgFrame::hideEvent(event);
    deleteAddOnEditor();
}

// --- the five block kinds -----------------------------------------------------------

EffectParamPartInsertion::EffectParamPartInsertion(QWidget* parent)
    : EffectParamSuperClass(parent)
{
    setBackgroundPixmap(NS_Widgets::widgetImage(kPartPage));
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kPartKnobs));
    effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(kBarA));
    setParameterBlock(QStringLiteral("FCkVoiceInsertionBlockParam16"));
    registerEditors(EffectEditorRow::PartInsertion);
}

void EffectParamPartInsertion::setPartInsertion(int part, int block)
{
    if (part == m_part && block == m_block)
        return;
    if (block != m_block) {
        m_block = block;
        if (block == 0 || block == 1)
            effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(block == 0 ? kBarA : kBarB));
    }
    // Part and block are stored before the binding, because a type change during it rebuilds at
    // once and bindAddOnEditor then reads both.
    m_part = part;
    if (N4VIMemAPI* core = coreMemory()) {
        m_rebinding = true;
        core->bindWidgetTreePartBlock(this, part, block);
        m_rebinding = false;
    }
    // Needed even after the binding: when old and new part use the same type, no type change need
    // be reported, yet editor and knobs must move to the new part.
    rebuild();
}

void EffectParamPartInsertion::bindAddOnEditor()
{
    // Binds the editor to this form's part and block, where the base class passes -1 throughout.
    if (N4VIMemAPI* core = coreMemory(); core != nullptr && addOnEditor() != nullptr)
        core->bindWidgetTreePartBlock(addOnEditor(), m_part, m_block);
}

EffectParamADInsertion::EffectParamADInsertion(QWidget* parent)
    : EffectParamSuperClass(parent)
{
    setBackgroundPixmap(NS_Widgets::widgetImage(kMultiPage));
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kMultiKnobs));
    effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(kBarA));
    setParameterBlock(QStringLiteral("FDkMultiInsertionBlockParam16"));
    registerEditors(EffectEditorRow::ADInsertion);
}

void EffectParamADInsertion::setInsertion(int block)
{
    if (block == m_block)
        return;
    // Stored ahead of the binding for the same reason as in the part form. A block other than 0 or
    // 1 is still bound but leaves the title bar as it was.
    m_block = block;
    if (block == 0 || block == 1)
        effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(block == 0 ? kBarA : kBarB));
    if (N4VIMemAPI* core = coreMemory()) {
        m_rebinding = true;
        core->bindWidgetTreeBlock(this, block);
        m_rebinding = false;
    }
}

void EffectParamADInsertion::bindAddOnEditor()
{
    if (N4VIMemAPI* core = coreMemory(); core != nullptr && addOnEditor() != nullptr)
        core->bindWidgetTreeBlock(addOnEditor(), m_block);
}

EffectParamChorus::EffectParamChorus(QWidget* parent)
    : EffectParamSuperClass(parent)
{
    setBackgroundPixmap(NS_Widgets::widgetImage(kMultiPage));
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kMultiKnobs));
    effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(kBarChorus));
    setParameterBlock(QStringLiteral("00kMultiChorusParam16"));
    registerEditors(EffectEditorRow::Chorus);
}

EffectParamReverb::EffectParamReverb(QWidget* parent)
    : EffectParamSuperClass(parent)
{
    setBackgroundPixmap(NS_Widgets::widgetImage(kMultiPage));
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kMultiKnobs));
    effectTitleLabel->setBackgroundPixmap(NS_Widgets::widgetImage(kBarReverb));
    setParameterBlock(QStringLiteral("00kMultiReverbParam16"));
    registerEditors(EffectEditorRow::Reverb);
}

EffectParamMaster::EffectParamMaster(QWidget* parent)
    : EffectParamSuperClass(parent)
{
    setBackgroundPixmap(QPixmap());
    effectParamBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kMultiKnobs));
    effectAddOnBackground->setBackgroundPixmap(NS_Widgets::widgetImage(kAddOnArea));
    // No editor types are registered here, so with the registry empty rebuild finds no row and
    // shows the generic knobs.
    setParameterBlock(QStringLiteral("00kMultiMasterEffectParam16"));
}
