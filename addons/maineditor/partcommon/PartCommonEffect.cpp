/*
 * Keeps one part's effect page in step with the memory. attachMemAPI creates watchers whose slots
 * feed the routing diagram, the sub-forms or widgetShowHide, and setPart then points the
 * part-dependent ones at the chosen part; the vocoder page gets its binding only there.
 * widgetShowHide is where mode, voice type and watched values meet: it works out what shows and
 * ends in effectSelect, which moves the selection off a block that has just been hidden. The
 * current drum key, its output, the connect type and the selected block are held as members, so
 * they outlast a change of part.
 */
#include "addons/maineditor/partcommon/PartCommonEffect.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectElementOut.h"
#include "addons/maineditor/effects/EffectInsertion.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "addons/maineditor/partcommon/EffectParamVocoder.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/CExpress.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"
#include "widgets/WidgetImages.h"

#include <QPixmap>

namespace {

// The leading 1 is the code Qt's SLOT() macro puts before a slot signature. As plain strings these
// are not checked by the compiler, so renaming a slot means changing its entry here too. This set
// belongs to the diagram, which takes the element outputs directly.
const char* const kElementOutSlots[8] = {
    "1setElementOut1(int)", "1setElementOut2(int)", "1setElementOut3(int)", "1setElementOut4(int)",
    "1setElementOut5(int)", "1setElementOut6(int)", "1setElementOut7(int)", "1setElementOut8(int)",
};

// These are slots of the page and not of the diagram, because an element switch has to reach both
// the element output sub-form and the diagram.
const char* const kElementSwSlots[8] = {
    "1elementSwChanged1(int)", "1elementSwChanged2(int)", "1elementSwChanged3(int)", "1elementSwChanged4(int)",
    "1elementSwChanged5(int)", "1elementSwChanged6(int)", "1elementSwChanged7(int)", "1elementSwChanged8(int)",
};

// The vocoder's parameters that have a knob and a title; 9 has neither.
constexpr int kVocoderParameters[PartCommonEffect::kVocoderTitles] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};

// The element is zero-based and padded to two decimal digits: element 0 with kElementAssign gives
// FE00kVoiceElementParam8/kElementAssign, and element 7 starts with FE07.
QString elementAddress(int element, const char* parameter)
{
    return QStringLiteral("FE%1kVoiceElementParam8/%2")
        .arg(element, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(parameter));
}

} // namespace

// Builds the sub-forms and parameter pages and wires them to the diagram without touching the
// memory. The pages must exist before the connections below, which reach into their widgets.
PartCommonEffect::PartCommonEffect(MainEditorIEditorExtensions* mainWindow)
    : EffectSuperClass(mainWindow)
{
    // The drum voice's key sends and the insertion's sends show by the
    // voice and the key's output (widgetShowHide); hidden until then.
    drumEffectBackground->hide();
    for (QWidget* send :
         std::initializer_list<QWidget*>{dialInsChorusSend, textInsChorusSend, dialInsReverbSend, textInsReverbSend})
        send->hide();

    // The order of adding sets the stack index that updateVoiceType relies on: 0 for the normal
    // form, 1 for the drum form. The stack becomes the parent of both and so owns them.
    m_elementOutNormal = new EffectElementOutNormal;
    m_elementOutDrum = new EffectElementOutDrum;
    stackElementOut->addWidget(m_elementOutNormal);
    stackElementOut->addWidget(m_elementOutDrum);

    // Unlike the stacked forms, this one is a direct child of the page, placed by hand.
    // widgetShowHide shows or hides it as a whole.
    m_partInsertion = new EffectPartInsertion(this);
    m_partInsertion->move(82, 43);

    m_connection->setDisplayType(EffectConnection::KindNormal);

    // These four go into the stack in the order effectSelect counts on: 0 insertion, 1 vocoder, 2
    // chorus, 3 reverb. Insertions A and B share page 0, so five selections map to four pages.
    m_paramPartInsertion = new EffectParamPartInsertion;
    m_paramVocoder = new EffectParamVocoder;
    m_paramChorus = new EffectParamChorus;
    m_paramReverb = new EffectParamReverb;
    stackEffectParam->addWidget(m_paramPartInsertion);
    stackEffectParam->addWidget(m_paramVocoder);
    stackEffectParam->addWidget(m_paramChorus);
    stackEffectParam->addWidget(m_paramReverb);

    // Lifted so they stay usable above a compare veil.
    reparentWidget(m_partInsertion->selectInsertionEffectA);
    reparentWidget(m_partInsertion->selectInsertionEffectB);
    reparentWidget(m_partInsertion->selectVocoder);

    // The page's own reaction first, then the diagram's.
    connect(m_partInsertion->insertionEffectConnectType, &QAbstractSlider::valueChanged, this,
            &PartCommonEffect::setEffectConnection);
    connect(m_partInsertion->selectInsertionEffectA, &QAbstractButton::pressed, this, &PartCommonEffect::effectSelectA);
    connect(m_partInsertion->selectInsertionEffectB, &QAbstractButton::pressed, this, &PartCommonEffect::effectSelectB);
    connect(m_partInsertion->selectVocoder, &QAbstractButton::pressed, this, &PartCommonEffect::effectSelectVocoder);
    connect(m_partInsertion->insertionEffectConnectType, &QAbstractSlider::valueChanged, m_connection,
            &EffectConnection::setEffectConnection);
    // The send dials drive the diagram straight from their own signal, so they need no watcher in
    // attachMemAPI.
    connect(m_elementOutDrum->dialChorusSend, &CDial::memoryAPIValueChange, m_connection,
            &EffectConnection::setDrumKeySendChorus);
    connect(m_elementOutDrum->dialReverbSend, &CDial::memoryAPIValueChange, m_connection,
            &EffectConnection::setDrumKeySendReverb);
    connect(dialInsChorusSend, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setInsEfSendChorus);
    connect(dialInsReverbSend, &CDial::memoryAPIValueChange, m_connection, &EffectConnection::setInsEfSendReverb);
    connect(m_partInsertion->insertionEffectACategory, SIGNAL(clicked()), m_partInsertion->insertionEffectAType,
            SLOT(openConfirm()));
    connect(m_partInsertion->insertionEffectBCategory, SIGNAL(clicked()), m_partInsertion->insertionEffectBType,
            SLOT(openConfirm()));

    // The starting selection is set by hand, because effectSelect returns early when asked for the
    // block that is already current. The member, the lit button and the page index must agree
    // here.
    m_currentSelect = EffectSelectA;
    lightSelectButton({m_partInsertion->selectInsertionEffectA, m_partInsertion->selectInsertionEffectB,
                       m_partInsertion->selectVocoder, selectChorus, selectReverb},
                      m_partInsertion->selectInsertionEffectA);
    stackEffectParam->setCurrentIndex(0);
    stackElementOut->setCurrentIndex(0);
}

// Attaches the base first, and with a null memory does nothing more. Otherwise it creates the
// watchers for the current part, attaches the parameter pages and refreshes the page through
// updateVoiceType.
void PartCommonEffect::attachMemAPI(IMemAPI* memory)
{
    EffectSuperClass::attachMemAPI(memory);
    if (memory == nullptr)
        return;
    const int at = part();
    // A second attach replaces each watcher (the earlier one unregistered),
    // so every change reaches the page once.
    const auto watch = [&](CSimpleNotifier*& watcher, QObject* receiver, const QString& address, int index,
                           const char* slot) {
        watcher = CSimpleNotifier::Create(*memory, receiver, address, index, slot, watcher);
    };
    // The diagram itself receives these eight, so a change of an element's output does not pass
    // through the page or trigger widgetShowHide.
    for (int element = 0; element < 8; ++element)
        watch(m_elementOutWatchers[element], m_connection, elementAddress(element, "kInsertionEffectSwitch"), at,
              kElementOutSlots[element]);
    // Only the part is given here. The drum key is added by bindWidgetTreePartElement, in setPart
    // and again in drumKeyChanged.
    watch(m_drumKeyOutWatcher, this, QStringLiteral("FCkVoiceElementParam8/kInsertionEffectSwitch"), at,
          "1elementOutCurrentChanged(int)");
    for (int element = 0; element < 8; ++element)
        watch(m_elementSwWatchers[element], this, elementAddress(element, "kElementAssign"), at,
              kElementSwSlots[element]);
    watch(m_drumKeySwWatcher, this, QStringLiteral("FCkVoiceElementParam8/kElementAssign"), at,
          "1elementSwCurrentChanged(int)");
    // The editor state and system values are watched at index 0, not at the part, which is why
    // setPart leaves these watchers alone.
    watch(m_selectElementWatcher, this, QStringLiteral("00kEditorState/kSelectElement"), 0, "1drumKeyChanged(int)");
    // The address is taken from the switch widget, so the watcher and the button cannot drift
    // apart. The slot takes no value: widgetShowHide reads the watchers itself, since its
    // decisions combine several of them.
    watch(m_insertionSwitchWatcher, this, insertionEffectSwCurrent->namedAddress(), at, "1widgetShowHide()");
    watch(m_vocoderTypeWatcher, this, QStringLiteral("FEkVoiceInsertionParam16/kTypeIndex"), at, "1widgetShowHide()");
    watch(m_outputSelectWatcher, this, QStringLiteral("FEkMultiPartParam8/kOutputSelect"), at, "1widgetShowHide()");
    watch(m_onlineWatcher, this, QStringLiteral("00kEditorState/kOnline"), 0, "1widgetShowHide()");
    watch(m_audioConnectionWatcher, this, QStringLiteral("00kSystemParam8/kAudioConnectionMode"), 0,
          "1widgetShowHide()");

    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTree(insertionEffectSwBackground, -1, -1, -1);
    // The vocoder form waits for setPart, which binds it to its part.
    m_paramPartInsertion->attachMemAPI(memory);
    // Chorus and reverb are shared by the parts, so this attach is enough and setPart does not
    // bind them again.
    m_paramChorus->attachMemAPI(memory);
    m_paramReverb->attachMemAPI(memory);
    // Ends in widgetShowHide, so the visibility is worked out with the new watchers in place.
    updateVoiceType();
}

// The part is assigned first because later steps, such as the vocoder titles, read it back through
// part(). The watchers are re-bound before widgetShowHide, which would otherwise decide from the
// previous part's values. Without a core memory the bindings are skipped, but the diagram and the
// insertion page still get the new part.
void PartCommonEffect::setPart(int part)
{
    CEditorUpdateLocker locker(this);
    assignPart(part);
    N4VIMemAPI* core = coreMemory();
    if (core != nullptr) {
        core->bindWidgetTreePart(m_elementOutNormal, part);
        // The drum form depends on both part and key. The key is kept across a change of part, so
        // the new part opens on the same key.
        core->bindWidgetTreePartElement(m_elementOutDrum, part, m_drumKey);
        core->bindWidgetTreePart(insertionEffectSwCurrent, part);
        core->bindWidgetTreePart(m_partInsertion, part);
        core->bindWidgetTreePart(upperRightBackground, part);
    }
    m_connection->setPart(part);
    // Passes on the block last shown, A or B, even while another page is in front, so going back
    // to that block needs no new binding.
    m_paramPartInsertion->setPartInsertion(part, m_currentInsertion);
    if (core != nullptr) {
        core->bindWidgetTreePart(m_paramVocoder, part);
        for (int element = 0; element < 8; ++element) {
            if (m_elementOutWatchers[element] != nullptr)
                core->bindWidgetTreePart(m_elementOutWatchers[element], part);
            if (m_elementSwWatchers[element] != nullptr)
                core->bindWidgetTreePart(m_elementSwWatchers[element], part);
        }
        for (CSimpleNotifier* key : {m_drumKeyOutWatcher, m_drumKeySwWatcher})
            if (key != nullptr)
                core->bindWidgetTreePartElement(key, part, m_drumKey);
        // Only the watchers with a part-level address are listed; those on the editor state and
        // the system stay as they are.
        for (CSimpleNotifier* own : {m_insertionSwitchWatcher, m_vocoderTypeWatcher, m_outputSelectWatcher})
            if (own != nullptr)
                core->bindWidgetTreePart(own, part);
    }
    widgetShowHide();
    setPopupValueLabels(m_partInsertion->insertionEffectAType, memAPI(), part);
    setPopupValueLabels(m_partInsertion->insertionEffectBType, memAPI(), part);
}

// Settles the fallback before comparing with the current selection. That lets widgetShowHide pass
// in the current block: if it is still shown nothing happens, and if it was hidden the selection
// moves. For example, A asked for while A is hidden gives the vocoder if that is shown, otherwise
// the chorus.
void PartCommonEffect::effectSelect(EffectSelect select)
{
    // isHidden() reports a button's own state and not that of its ancestors, so a page that is off
    // screen does not trigger the fallback.
    const bool aHidden = m_partInsertion->selectInsertionEffectA->isHidden();
    const bool bHidden = m_partInsertion->selectInsertionEffectB->isHidden();
    const bool vocoderHidden = m_partInsertion->selectVocoder->isHidden();
    if ((select == EffectSelectA && aHidden) || (select == EffectSelectB && bHidden))
        select = vocoderHidden ? EffectSelectChorus : EffectSelectVocoder;
    else if (select == EffectSelectVocoder && vocoderHidden)
        select = aHidden ? EffectSelectChorus : EffectSelectA;
    if (select == m_currentSelect)
        return;
    m_currentSelect = select;
    CEditorUpdateLocker locker(this);
    stackEffectParam->hide();
    const auto buttons = {m_partInsertion->selectInsertionEffectA, m_partInsertion->selectInsertionEffectB,
                          m_partInsertion->selectVocoder, selectChorus, selectReverb};
    switch (select) {
    case EffectSelectA:
    case EffectSelectB: {
        // A and B share one page: only a change of block re-binds it.
        const int block = select == EffectSelectA ? 0 : 1;
        // The block is remembered while chorus, reverb or vocoder is in front. Going from A to
        // chorus and back to A binds nothing; going from A to chorus to B binds once.
        if (m_currentInsertion != block) {
            m_currentInsertion = block;
            m_paramPartInsertion->setPartInsertion(part(), block);
        }
        lightSelectButton(buttons, block == 0 ? m_partInsertion->selectInsertionEffectA
                                              : m_partInsertion->selectInsertionEffectB);
        stackEffectParam->setCurrentIndex(0);
        break;
    }
    case EffectSelectChorus:
        lightSelectButton(buttons, selectChorus);
        stackEffectParam->setCurrentIndex(2);
        break;
    case EffectSelectReverb:
        lightSelectButton(buttons, selectReverb);
        stackEffectParam->setCurrentIndex(3);
        break;
    case EffectSelectVocoder:
        lightSelectButton(buttons, m_partInsertion->selectVocoder);
        stackEffectParam->setCurrentIndex(1);
        break;
    default:
        break;
    }
    recoverTranslucent();
}

// Recomputes the visibility from scratch on each call, so any slot may call it in any order. For
// the sends outside voice mode, an online value of 2 with an audio connection mode of 1 hides them
// when the output select is 0 and keeps them when it is 1. If one of those three watchers is
// missing, the sends stay visible.
void PartCommonEffect::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    CPartEditor::widgetShowHide();
    const bool voice = isVoiceMode();
    const int keyOut = m_drumKeyOut;
    // A missing watcher counts as switched on, so the insertion shows before the first attach. The
    // vocoder type below defaults the other way, and its parameters stay hidden.
    const bool insertionOn = m_insertionSwitchWatcher == nullptr || m_insertionSwitchWatcher->getValue() != 0;
    const bool vocoderTyped = m_vocoderTypeWatcher != nullptr && m_vocoderTypeWatcher->getValue() != 0;
    // Online, recording two stereo pairs, a part on the main outputs sends
    // nothing to the system effects.
    const bool sends = voice || m_onlineWatcher == nullptr || m_audioConnectionWatcher == nullptr ||
                       m_outputSelectWatcher == nullptr || m_onlineWatcher->getValue() != 2 ||
                       m_audioConnectionWatcher->getValue() != 1 || m_outputSelectWatcher->getValue() == 1;

    // Voice mode does not offer the insertion switch, and so the insertion form further down shows
    // there whatever the switch's value is.
    insertionEffectSwFrame->setVisible(!voice);
    // With the insertion on and the sends allowed, a drum voice shows one of two send sets: key
    // output 0 shows the key's own sends, any other output shows the insertion's sends instead.
    m_elementOutDrum->setSendVisible((keyOut == 0 || !insertionOn) && sends);
    const bool insertionSends = isDrumVoice() && keyOut != 0 && sends;
    for (QWidget* send :
         std::initializer_list<QWidget*>{dialInsChorusSend, textInsChorusSend, dialInsReverbSend, textInsReverbSend})
        send->setVisible(insertionSends);
    m_paramVocoder->vocoderParam->setVisible(vocoderTyped);
    // Done on each pass because the names depend on the vocoder type, whose watcher calls this
    // slot. Title and parameter number part ways after the eighth: index 7 is kParameter8, index 8
    // is kParameter10.
    for (int i = 0; i < kVocoderTitles; ++i)
        setVocoderTitle(vocoderTitle(i),
                        QStringLiteral("FEkVoiceInsertionParam16/kParameter%1").arg(kVocoderParameters[i]));
    for (QWidget* send :
         std::initializer_list<QWidget*>{dialChorusSend, textChorusSend, dialReverbSend, textReverbSend})
        send->setVisible(sends);
    m_partInsertion->setVisible(voice || insertionOn);
    m_connection->setInsertionEffectSw(insertionOn);
    // Must stay after the insertion form's setVisible, since effectSelect reads the hidden state
    // of the select buttons to decide whether the current block can remain.
    effectSelect(m_currentSelect);
}

// Swaps the images and sub-form looks for voice or multi mode. The closing widgetShowHide is
// needed because the mode also decides the sends, the switch frame and the insertion form.
void PartCommonEffect::updateMode()
{
    CPartEditor::updateMode();
    const bool voice = isVoiceMode();
    setBackgroundPixmap(NS_Widgets::widgetImage(voice ? QStringLiteral(":/img/editor/hurv_bak_voi_efc.png")
                                                      : QStringLiteral(":/img/editor/hurv_bak_par_com_efc.png")));
    drumEffectBackground->setBackgroundPixmap(
        NS_Widgets::widgetImage(voice ? QStringLiteral(":/img/editor/hurv_bak_sys_efct_voi.png")
                                      : QStringLiteral(":/img/editor/hurv_bak_sys_efct_mul.png")));
    m_partInsertion->setVoiceMode(voice);
    m_paramChorus->setPartBackground(voice);
    m_paramReverb->setPartBackground(voice);
    widgetShowHide();
}

// Switches the diagram, the output stack and the drum background together. widgetShowHide follows
// because the insertion's sends appear only for a drum voice.
void PartCommonEffect::updateVoiceType()
{
    CEditorUpdateLocker locker(this);
    CPartEditor::updateVoiceType();
    const bool drum = isDrumVoice();
    m_connection->setDisplayType(drum ? EffectConnection::KindDrum : EffectConnection::KindNormal);
    stackElementOut->setCurrentIndex(drum ? 1 : 0);
    drumEffectBackground->setVisible(drum);
    widgetShowHide();
}

// Only entering or leaving type 3 changes the page. Going from 1 to 3 brings in the vocoder and
// moves a selection of A or B to it; going from 3 to 0 reverses that; going from 0 to 2 only
// stores the new type. A selected chorus or reverb stays selected throughout.
void PartCommonEffect::setEffectConnection(int connection)
{
    if (connection == m_connectType)
        return;
    m_partInsertion->repaint();
    CEditorUpdateLocker locker(this);
    if (connection == 3) {
        insertionEffectSwCurrent->setCombinedImage(
            NS_Widgets::widgetImage(QStringLiteral(":/img/common/hurv_nsw_1_l_vco.png")));
        m_partInsertion->stackInsertionVocoder->setCurrentIndex(1);
        // Must come after the stack switch and before effectSelect: the select buttons have to
        // match the new stack page, or the fallback would judge the wrong ones as hidden.
        reapplyInsertionVisibility();
        if (m_currentSelect == EffectSelectA || m_currentSelect == EffectSelectB)
            effectSelect(EffectSelectVocoder);
    } else if (m_connectType == 3) {
        insertionEffectSwCurrent->setCombinedImage(
            NS_Widgets::widgetImage(QStringLiteral(":/img/common/hurv_nsw_1_l.png")));
        m_partInsertion->stackInsertionVocoder->setCurrentIndex(0);
        reapplyInsertionVisibility();
        if (m_currentSelect == EffectSelectVocoder)
            effectSelect(EffectSelectA);
    }
    // Stored last, because the branch for leaving type 3 compares against the previous type.
    m_connectType = connection;
}

void PartCommonEffect::reapplyInsertionVisibility()
{
    // The sub-form's own state, not its ancestors': a page that is not on
    // screen (detached while kept) must not hide its sub-form here.
    m_partInsertion->setVisible(!m_partInsertion->isHidden());
}

// Stores the key, names it in the diagram, then points the drum form and the two key watchers at
// it for the current part. setPart later reuses the stored key.
void PartCommonEffect::drumKeyChanged(int value)
{
    CEditorUpdateLocker locker(this);
    m_drumKey = value;
    QString text;
    if (IMemAPI* memory = memAPI(); memory != nullptr && m_selectElementWatcher != nullptr)
        memory->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, value, 0, m_selectElementWatcher->block,
                                              m_selectElementWatcher->param);
    // Spaces are dropped from the name, so a text like "C 3" becomes "C3". Without a memory or the
    // watcher the text is empty, and the diagram gets an empty name.
    m_connection->setDrumKeyName(text.remove(QLatin1Char(' ')));
    if (N4VIMemAPI* core = coreMemory()) {
        core->bindWidgetTreePartElement(m_elementOutDrum, part(), m_drumKey);
        for (CSimpleNotifier* key : {m_drumKeyOutWatcher, m_drumKeySwWatcher})
            if (key != nullptr)
                core->bindWidgetTreePartElement(key, part(), m_drumKey);
    }
    widgetShowHide();
}

// The output is cached because widgetShowHide needs it to choose between the key's and the
// insertion's sends. The full visibility pass runs only when the value differs, while the diagram
// is told every time.
void PartCommonEffect::elementOutCurrentChanged(int value)
{
    if (value != m_drumKeyOut) {
        m_drumKeyOut = value;
        widgetShowHide();
    }
    m_connection->setDrumKeyOut(value);
}

// Any nonzero value counts as on. The form and the diagram both get it, so they cannot disagree
// about the current key.
void PartCommonEffect::elementSwCurrentChanged(int value)
{
    const bool on = value != 0;
    m_elementOutDrum->setDrumKeySw(on);
    m_connection->setDrumKeySw(on);
}

// The watcher's slot receives only the value, not the element it belongs to. Hence one slot per
// element, each adding its zero-based index: slot 1 passes 0 and slot 8 passes 7.
void PartCommonEffect::elementSwChanged1(int value)
{
    updateElementSw(0, value);
}

void PartCommonEffect::elementSwChanged2(int value)
{
    updateElementSw(1, value);
}

void PartCommonEffect::elementSwChanged3(int value)
{
    updateElementSw(2, value);
}

void PartCommonEffect::elementSwChanged4(int value)
{
    updateElementSw(3, value);
}

void PartCommonEffect::elementSwChanged5(int value)
{
    updateElementSw(4, value);
}

void PartCommonEffect::elementSwChanged6(int value)
{
    updateElementSw(5, value);
}

void PartCommonEffect::elementSwChanged7(int value)
{
    updateElementSw(6, value);
}

void PartCommonEffect::elementSwChanged8(int value)
{
    updateElementSw(7, value);
}

// The common end of the eight slots, and the normal-voice counterpart of elementSwCurrentChanged.
void PartCommonEffect::updateElementSw(int element, int value)
{
    const bool on = value != 0;
    m_elementOutNormal->setElementSw(element, on);
    m_connection->setElementSw(element, on);
}

// The order must match kVocoderParameters, since widgetShowHide pairs the two by index; index 8 is
// therefore the title of parameter 10. An index out of range gives null, which setVocoderTitle
// accepts.
CExpress* PartCommonEffect::vocoderTitle(int index) const
{
    if (index < 0 || index >= kVocoderTitles)
        return nullptr;
    CExpress* const titles[kVocoderTitles] = {
        m_paramVocoder->vocoderTitleParam1,  m_paramVocoder->vocoderTitleParam2,  m_paramVocoder->vocoderTitleParam3,
        m_paramVocoder->vocoderTitleParam4,  m_paramVocoder->vocoderTitleParam5,  m_paramVocoder->vocoderTitleParam6,
        m_paramVocoder->vocoderTitleParam7,  m_paramVocoder->vocoderTitleParam8,  m_paramVocoder->vocoderTitleParam10,
        m_paramVocoder->vocoderTitleParam11, m_paramVocoder->vocoderTitleParam12, m_paramVocoder->vocoderTitleParam13,
        m_paramVocoder->vocoderTitleParam14,
    };
    return titles[index];
}

// Gives the parameter number for a title index, such as 10 for index 8, or -1 when the index is
// out of range.
int PartCommonEffect::vocoderTitleParameter(int index)
{
    return index >= 0 && index < kVocoderTitles ? kVocoderParameters[index] : -1;
}

// Looks the name up in two steps: the address is parsed into block and parameter, then the name is
// asked for with the page's part. If a step fails, the title is cleared, so a name from an earlier
// vocoder type does not linger.
void PartCommonEffect::setVocoderTitle(CExpress* title, const QString& address)
{
    if (title == nullptr)
        return;
    QString name;
    // Stays false unless the memory really names the parameter.
    bool ok = false;
    // Parameter names come from the model service interface, which a given memory may not
    // implement. The cast then yields null and the title ends up empty.
    const auto* names = dynamic_cast<const ModelServiceIMemAPI*>(memAPI());
    IMemAPI::TCompleteAddress parsed;
    if (names != nullptr && names->MAPI_parse(parsed, &address) == 0 && !parsed.variants.isEmpty())
        names->MAPI_getParamName(parsed.variants.first().block, parsed.variants.first().param,
                                 static_cast<std::int16_t>(part()), name, &ok);
    title->setText(ok ? name : QString());
}
