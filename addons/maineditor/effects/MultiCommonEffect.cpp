/*
 * Adapts the shared effect frame to the multi as a whole, with one parameter page for chorus and
 * one for reverb in a stack. The constructor builds both pages and sets the initial selection,
 * attachMemAPI binds them to the memory, and effectSelect switches between them. Visibility of the
 * insertion switch area follows the voice mode and is worked out again on attaching and on each
 * mode update.
 */
#include "addons/maineditor/effects/MultiCommonEffect.h"

#include "addons/maineditor/effects/EffectConnection.h"
#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "core/memory/N4VIMemAPI.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopupDial.h"
#include "widgets/CTextSlider.h"
#include "widgets/WidgetImages.h"

#include <QPixmap>

MultiCommonEffect::MultiCommonEffect(MainEditorIEditorExtensions* mainWindow)
    : EffectSuperClass(mainWindow)
{
    removePartOnlyWidgets();

    setBackgroundPixmap(NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_mul_com_efc.png")));
    insertionEffectSwBackground->setBackgroundPixmap(
        NS_Widgets::widgetImage(QStringLiteral(":/img/editor/hurv_bak_insoff_efc_mul_com.png")));
    m_connection->setDisplayType(EffectConnection::KindMulti);

    // The order of adding matters: effectSelect addresses the chorus page as index 0 and the
    // reverb page as index 1.
    m_chorusPage = new EffectParamChorus;
    m_reverbPage = new EffectParamReverb;
    stackEffectParam->addWidget(m_chorusPage);
    stackEffectParam->addWidget(m_reverbPage);

    // Null for signal, receiver and method cuts every connection made so far from this switch's
    // signals, so it has to come after the base constructor.
    disconnect(insertionEffectSwCurrent, nullptr, nullptr, nullptr);

    m_currentSelect = EffectSelectChorus;
    lightSelectButton({selectChorus, selectReverb}, selectChorus);
}

void MultiCommonEffect::attachMemAPI(IMemAPI* memory)
{
    EffectSuperClass::attachMemAPI(memory);
    // Every address the page shows has its fixed index.
    if (N4VIMemAPI* core = coreMemory())
        core->bindWidgetTree(this, -1, -1, -1);
    for (QWidget* unused : std::initializer_list<QWidget*>{insertionEffectSwCurrent, dialChorusSend, textChorusSend,
                                                           dialReverbSend, textReverbSend})
        unused->hide();
    m_chorusPage->attachMemAPI(memory);
    m_reverbPage->attachMemAPI(memory);
    // Returns at once if chorus is already selected; otherwise it brings the page back to chorus.
    effectSelect(EffectSelectChorus);
    widgetShowHide();
}

void MultiCommonEffect::setPart(int part)
{
    (void)part;
}

void MultiCommonEffect::effectSelect(EffectSelect select)
{
    if (select == m_currentSelect)
        return;
    m_currentSelect = select;
    // The locker lives until the function returns, so it spans the hiding, the switch and
    // recoverTranslucent.
    CEditorUpdateLocker locker(this);
    stackEffectParam->hide();
    if (select == EffectSelectChorus) {
        lightSelectButton({selectChorus, selectReverb}, selectChorus);
        stackEffectParam->setCurrentIndex(0);
    } else if (select == EffectSelectReverb) {
        lightSelectButton({selectChorus, selectReverb}, selectReverb);
        stackEffectParam->setCurrentIndex(1);
    }
    recoverTranslucent();
}

void MultiCommonEffect::widgetShowHide()
{
    CEditorUpdateLocker locker(this);
    // Calls CPartEditor by name, so an override in EffectSuperClass would not run here.
    CPartEditor::widgetShowHide();
    insertionEffectSwBackground->setVisible(!isVoiceMode());
}

void MultiCommonEffect::updateMode()
{
    CPartEditor::updateMode();
    widgetShowHide();
}
