/*
 * Keeps the select buttons shown or hidden along with the insertion forms and clicks the matching
 * button when a block reports focus. In the part form the stack page decides which buttons count:
 * page 0 has A and B, page 1 the vocoder. Two paths lead there, a change of the form's visibility
 * and a turn of the stack, and both must apply the same page rule.
 */
#include "addons/maineditor/effects/EffectInsertion.h"

#include "widgets/COnOffButton.h"
#include "widgets/WidgetImages.h"

#include <QPixmap>

EffectPartInsertion::EffectPartInsertion(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
    // The bool of hadFocus is dropped, as click takes no argument. The overload has to be named
    // for connect to compile.
    connect(insertionEffectA, qOverload<bool>(&CFocusFrame::hadFocus), selectInsertionEffectA, &QAbstractButton::click);
    connect(vocoder, qOverload<bool>(&CFocusFrame::hadFocus), selectVocoder, &QAbstractButton::click);
    connect(insertionEffectB, qOverload<bool>(&CFocusFrame::hadFocus), selectInsertionEffectB, &QAbstractButton::click);
    // Direct: the buttons follow inside the page's call that turns the stack.
    connect(stackInsertionVocoder, &QStackedWidget::currentChanged, this, &EffectPartInsertion::updateInsertionVocoder,
            Qt::DirectConnection);
}

void EffectPartInsertion::setVisible(bool visible)
{
    CBgFrame::setVisible(visible);
    // show and hide arrive here too, since QWidget routes them through setVisible. An index other
    // than 0 or 1, such as the -1 of an empty stack, leaves the buttons alone.
    const int index = stackInsertionVocoder->currentIndex();
    if (index == 0) {
        selectInsertionEffectA->setVisible(visible);
        selectInsertionEffectB->setVisible(visible);
        if (visible) {
            selectInsertionEffectA->raise();
            selectInsertionEffectB->raise();
        }
        selectVocoder->hide();
    } else if (index == 1) {
        selectInsertionEffectA->hide();
        selectInsertionEffectB->hide();
        selectVocoder->setVisible(visible);
        if (visible)
            selectVocoder->raise();
    }
}

void EffectPartInsertion::updateInsertionVocoder()
{
    const int index = stackInsertionVocoder->currentIndex();
    // Asks for the real visibility, so turning the stack while the form is hidden does not bring
    // up buttons without their form.
    const bool shown = isVisible();
    if (index == 0) {
        selectInsertionEffectA->setVisible(shown);
        selectInsertionEffectB->setVisible(shown);
        selectVocoder->hide();
    } else if (index == 1) {
        selectInsertionEffectA->hide();
        selectInsertionEffectB->hide();
        selectVocoder->setVisible(shown);
    }
}

void EffectPartInsertion::setVoiceMode(bool voice)
{
    vocoderBackground->setBackgroundPixmap(
        NS_Widgets::widgetImage(voice ? QStringLiteral(":/img/editor/hurv_bak_ins_vcd_voi_com.png")
                                      : QStringLiteral(":/img/editor/hurv_bak_ins_vcd_par_com.png")));
}

EffectADInsertion::EffectADInsertion(QWidget* parent)
    : CBgFrame(parent)
{
    setupUi(this);
    connect(insertionEffectA, qOverload<bool>(&CFocusFrame::hadFocus), selectInsertionEffectA, &QAbstractButton::click);
    connect(insertionEffectB, qOverload<bool>(&CFocusFrame::hadFocus), selectInsertionEffectB, &QAbstractButton::click);
}

void EffectADInsertion::setVisible(bool visible)
{
    selectInsertionEffectA->setVisible(visible);
    selectInsertionEffectB->setVisible(visible);
    CBgFrame::setVisible(visible);
    // Raised only when shown, so that they lie above their sibling widgets.
    if (visible) {
        selectInsertionEffectA->raise();
        selectInsertionEffectB->raise();
    }
}
