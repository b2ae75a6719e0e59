#include "addons/maineditor/ColorHue.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/library/CLibraryList.h"
#include "widgets/CBgFrame.h"
#include "widgets/CDial.h"
#include "widgets/CDisplayGraphs.h"
#include "widgets/CEqCurve.h"
#include "widgets/CExpress.h"
#include "widgets/CFader.h"
#include "widgets/CGraphEdit.h"
#include "widgets/CKeyboard.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CNameEditor.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSlider.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CRadioButton.h"
#include "widgets/CScrollBar.h"
#include "widgets/CSpinButton.h"
#include "widgets/CTextSlider.h"
#include "widgets/CTwinSlider.h"
#include "widgets/CVPopup.h"

namespace {

// Each kind is tested on its own and in this order, so an object of two
// kinds gets the hue once for each. Kinds join as the widget set grows.
template <typename Kind> void hueIf(QObject* object, int hue)
{
    if (auto* target = dynamic_cast<Kind*>(object))
        target->setColorConversionHue(hue);
}

void applyNormalised(QObject* object, int hue)
{
    hueIf<COnOffButton>(object, hue);
    hueIf<CRadioButton>(object, hue);
    hueIf<CPluralButtons>(object, hue);
    hueIf<CSpinButton>(object, hue);
    hueIf<CFader>(object, hue);
    hueIf<CPluralSliders>(object, hue);
    hueIf<CTwinSlider>(object, hue);
    hueIf<CScrollBar>(object, hue);
    hueIf<CGraphEdit>(object, hue);
    hueIf<CEqCurve>(object, hue);
    hueIf<CFollow>(object, hue);
    hueIf<CDepth>(object, hue);
    hueIf<CVelocitySense>(object, hue);
    hueIf<CDial>(object, hue);
    hueIf<CVPopup>(object, hue);
    hueIf<CTextSlider>(object, hue);
    hueIf<CPixmapSlider>(object, hue);
    hueIf<CLabelDisplay>(object, hue);
    hueIf<CBgFrame>(object, hue);
    hueIf<CExpress>(object, hue);
    hueIf<CKeyboard>(object, hue);
    hueIf<CNameEditor>(object, hue);
    hueIf<CLibraryList>(object, hue);
    hueIf<CEventFilter>(object, hue);
    // A copy: a hue operation may add or remove children.
    const QObjectList children = object->children();
    for (QObject* child : children)
        applyNormalised(child, hue);
}

} // namespace

void applyColorConversionHue(QObject* root, int hue)
{
    if (root == nullptr)
        return;
    applyNormalised(root, (hue + 360) % 360);
}
