/*
 * Builds the vocoder panel from its form and routes templateAll0's click to bpfGain's
 * sliderDefault.
 */
#include "addons/maineditor/partcommon/EffectParamVocoder.h"

#include "widgets/COnOffButton.h"
#include "widgets/CPluralSliders.h"

EffectParamVocoder::EffectParamVocoder()
    : CBgFrame(nullptr)
{
    setupUi(this);
    connect(templateAll0, &QAbstractButton::clicked, bpfGain, &CPluralSliders::sliderDefault);
}
