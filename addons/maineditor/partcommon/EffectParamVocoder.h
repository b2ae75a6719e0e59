#pragma once

// The vocoder parameters of a part's insertion: knobs with titles and
// value fields for parameters 1 to 8 and 10 to 14, and the gains of the
// ten band-pass filters as one row of sliders with a value field per band
// and a button that sets all ten to the centre. The Effect page binds it,
// points it at its part and writes the titles. GUI thread.

#include "ui_EffectParamVocoder.h"
#include "widgets/CBgFrame.h"

class EffectParamVocoder : public CBgFrame, public Ui::EffectParamVocoder {
    Q_OBJECT
public:
    EffectParamVocoder();
};
