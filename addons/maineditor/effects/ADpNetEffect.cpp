/*
 * Runs the effect page of the audio input parts, where part 0 has an insertion section and part 1
 * has none. Attaching a memory binds the widgets to their parameters and sets up watchers that
 * call widgetShowHide() when a watched value changes. setPart() and updateMode() end in the same
 * method, so visibility is worked out in one place from the part, the mode and the watched values.
 * It finishes in effectSelect(), which moves the choice to chorus if the chosen insertion's button
 * is hidden. The watchers are null until a memory is attached, so their values are read only after
 * a null test.
 */
#include "addons/maineditor/effects/ADpNetEffect.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectInsertion.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/CVPopup.h"
#include "widgets/WidgetImages.h"

#include <QPixmap>

EffectOutput::EffectOutput(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
}

ADpNetEffect::ADpNetEffect(MainEditorIEditorExtensions* mainWindow)
    : EffectSuperClass(mainWindow)
{
    removePartOnlyWidgets();

    setBackgroundPixmap(NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_ad.png")));
    insertionEffectSwBackground->setBackgroundPixmap(
        NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_insoff_efc_mul_com.png")));

    // Made without a parent: adding it to the stack gives it one, which then owns it.
    m_output = new EffectOutput;
    stackElementOut->addWidget(m_output);
    m_insertion = new EffectADInsertion(this);
    m_insertion->move(82, 43);

    m_insertionPage = new EffectParamADInsertion;
    m_chorusPage = new EffectParamChorus;
    m_reverbPage = new EffectParamReverb;
    // The order of adding sets the indices effectSelect() relies on: 0 insertion, 1 chorus, 2
    // reverb.
    stackEffectParam->addWidget(m_insertionPage);
    stackEffectParam->addWidget(m_chorusPage);
    stackEffectParam->addWidget(m_reverbPage);

    // A dial and its text field share one address, so both stand for the same parameter.
    dialChorusSend->setNamedAddress(QStringLiteral("FEkMultiAudioInputPartParam8/kChorusSend"));
    textChorusSend->setNamedAddress(QStringLiteral("FEkMultiAudioInputPartParam8/kChorusSend"));
    dialReverbSend->setNamedAddress(QStringLiteral("FEkMultiAudioInputPartParam8/kReverbSend"));
    textReverbSend->setNamedAddress(QStringLiteral("FEkMultiAudioInputPartParam8/kReverbSend"));
    insertionEffectSwCurrent->setNamedAddress(QStringLiteral("00kMultiAudioInputPartParam8/kInsertionSwitch"));

    reparentWidget(m_insertion->selectInsertionEffectA);
    reparentWidget(m_insertion->selectInsertionEffectB);

    connect(m_insertion->selectInsertionEffectA, &QAbstractButton::pressed, this, &ADpNetEffect::effectSelectA);
    connect(m_insertion->selectInsertionEffectB, &QAbstractButton::pressed, this, &ADpNetEffect::effectSelectB);
    connect(m_insertion->insertionEffectConnectType, &QAbstractSlider::valueChanged, m_connection,
            &EffectConnection::setEffectConnection);
    connect(m_insertion->insertionEffectACategory, SIGNAL(clicked()), m_insertion->insertionEffectAType,
            SLOT(openConfirm()));
    connect(m_insertion->insertionEffectBCategory, SIGNAL(clicked()), m_insertion->insertionEffectBType,
            SLOT(openConfirm()));

    // Set directly because effectSelect() returns at once when asked for the current choice. The
    // member and the lit button therefore have to be made to agree here.
    m_currentSelect = EffectSelectA;
    lightSelectButton(
        {m_insertion->selectInsertionEffectA, m_insertion->selectInsertionEffectB, selectChorus, selectReverb},
        m_insertion->selectInsertionEffectA);
}

void ADpNetEffect::attachMemAPI(IMemAPI* memory)
{
    EffectSuperClass::attachMemAPI(memory);
    // The watchers are created from a reference to the memory, so null has to stop here, after the
    // base class has been told.
    if (memory == nullptr)
        return;
    // A second attach replaces each watcher (the earlier one unregistered).
    const auto watch = [&](const char* address, CSimpleNotifier*& notifier) {
        // The leading 1 is what Qt's SLOT() macro puts before a signature to mark it as a slot.
        // The notifier is taken by reference, so the member itself receives the new watcher.
        notifier =
            CSimpleNotifier::Create(*memory, this, QString::fromLatin1(address), 0, "1widgetShowHide()", notifier);
    };
    watch("00kMultiAudioInputPartParam8/kInsertionSwitch", m_insertionNotifier);
    // Without a core memory only the tree bindings are skipped; the pages and watchers are still
    // attached.
    if (N4VIMemAPI* core = coreMemory()) {
        core->bindWidgetTree(insertionEffectSwBackground, -1, -1, -1);
        core->bindWidgetTree(m_insertion, -1, -1, -1);
    }
    setPopupValueLabels(m_insertion->insertionEffectAType, memory, 0);
    setPopupValueLabels(m_insertion->insertionEffectBType, memory, 0);
    m_insertionPage->attachMemAPI(memory);
    m_chorusPage->attachMemAPI(memory);
    m_reverbPage->attachMemAPI(memory);
    // These four are the values audioShown() reads, so a change to one of them updates the level
    // controls.
    watch("00kEditorState/kOnline", m_onlineNotifier);
    watch("00kSystemParam8/kAudioConnectionMode", m_audioModeNotifier);
    watch("00kVoiceInsertionParam8/kConnectType", m_firstConnectNotifier);
    watch("00kMultiPartParam8/kInsertionSwitch", m_firstSwitchNotifier);
    // effectSelect() passes a block on only when it changes, so the one already current has to be
    // handed to the page here.
    m_insertionPage->setInsertion(m_currentInsertion);
}

void ADpNetEffect::setPart(int part)
{
    CEditorUpdateLocker locker(this);
    // The part is assigned before widgetShowHide() runs, as that method chooses by part().
    assignPart(part);
    if (N4VIMemAPI* core = coreMemory()) {
        core->bindWidgetTreePart(m_output, part);
        core->bindWidgetTreePart(upperRightBackground, part);
    }
    widgetShowHide();
}

// The first matching rule decides. A missing watcher or an online value other than 2 gives true;
// then an audio mode other than 2 gives false; then a connect type other than 3 gives true; last,
// the first part's insertion switch must be 0. For example, online 2, mode 2, type 3 and switch 1
// give false, while switch 0 gives true.
bool ADpNetEffect::audioShown() const
{
    // Each null test stands before the read of the same watcher, and || stops at the first true
    // term, so getValue() is not called on a null pointer.
    if (m_onlineNotifier == nullptr || m_onlineNotifier->getValue() != 2 || m_audioModeNotifier == nullptr ||
        m_firstConnectNotifier == nullptr || m_firstSwitchNotifier == nullptr)
        return true;
    if (m_audioModeNotifier->getValue() != 2)
        return false;
    if (m_firstConnectNotifier->getValue() != 3)
        return true;
    return m_firstSwitchNotifier->getValue() == 0;
}

void ADpNetEffect::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    CPartEditor::widgetShowHide();
    const bool audio = audioShown();
    // The list type is spelled out because the dials and text fields are of different classes,
    // from which no common element type can be deduced.
    for (QWidget* level :
         std::initializer_list<QWidget*>{m_output->dialDryLevel, m_output->textDryLevel, dialChorusSend, textChorusSend,
                                         dialReverbSend, textReverbSend})
        level->setVisible(audio);
    // A part other than 0 or 1 leaves the background and the display type as they were.
    if (part() == 0) {
        insertionEffectSwBackground->show();
        m_connection->setDisplayType(EffectConnection::KindADInput);
    } else if (part() == 1) {
        insertionEffectSwBackground->hide();
        m_connection->setDisplayType(EffectConnection::KindNetInput);
    }
    if (m_insertionNotifier == nullptr)
        return;
    // Voice mode shows the insertion whatever its switch says; otherwise a switch value of 0 hides
    // it.
    const bool insertionShown = isVoiceMode() || m_insertionNotifier->getValue() != 0;
    if (part() <= 0) {
        m_insertion->setVisible(insertionShown);
        m_connection->setInsertionEffectSw(insertionShown);
    } else {
        m_insertion->hide();
    }
    // Comes last because effectSelect() looks at whether the select buttons are hidden. If the
    // choice still stands, the call returns without changing anything.
    effectSelect(m_currentSelect);
}

void ADpNetEffect::updateMode()
{
    CPartEditor::updateMode();
    setBackgroundPixmap(NS_Widgets::widgetImage(isVoiceMode() ? QStringLiteral(":/img/editor/hurv_bak_voi_ad.png")
                                                              : QStringLiteral(":/img/editor/hurv_bak_ad.png")));
    // The switch has no say in voice mode, where widgetShowHide() ignores its value, so its frame
    // is hidden.
    insertionEffectSwFrame->setVisible(!isVoiceMode());
    m_chorusPage->setPartBackground(isVoiceMode());
    m_reverbPage->setPartBackground(isVoiceMode());
    widgetShowHide();
}

void ADpNetEffect::effectSelect(EffectSelect select)
{
    // isHidden() reads the button's own state, not that of its ancestors.
    if ((select == EffectSelectA && m_insertion->selectInsertionEffectA->isHidden()) ||
        (select == EffectSelectB && m_insertion->selectInsertionEffectB->isHidden()))
        select = EffectSelectChorus;
    // Tested after the fallback, so asking for A while its button is hidden and chorus is current
    // changes nothing.
    if (select == m_currentSelect)
        return;
    m_currentSelect = select;
    CEditorUpdateLocker locker(this);
    stackEffectParam->hide();
    const auto buttons = {m_insertion->selectInsertionEffectA, m_insertion->selectInsertionEffectB, selectChorus,
                          selectReverb};
    switch (select) {
    case EffectSelectA:
    case EffectSelectB: {
        const int block = select == EffectSelectA ? 0 : 1;
        // A and B share one page, which is given a block only when it differs. Going from A to
        // chorus and back to A keeps block 0 and skips the call; going on to B passes block 1.
        if (m_currentInsertion != block) {
            m_currentInsertion = block;
            m_insertionPage->setInsertion(block);
        }
        lightSelectButton(buttons,
                          block == 0 ? m_insertion->selectInsertionEffectA : m_insertion->selectInsertionEffectB);
        stackEffectParam->setCurrentIndex(0);
        break;
    }
    case EffectSelectChorus:
        lightSelectButton(buttons, selectChorus);
        stackEffectParam->setCurrentIndex(1);
        break;
    case EffectSelectReverb:
        lightSelectButton(buttons, selectReverb);
        stackEffectParam->setCurrentIndex(2);
        break;
    default:
        break;
    }
    recoverTranslucent();
}
