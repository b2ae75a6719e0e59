#include "addons/sync/ColorHue.h"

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

#include <QMetaObject>

#include <array>

namespace {

using HueSetter = void (*)(QObject*, int);

template <typename Kind> void setTyped(QObject* object, int hue)
{
    if (auto* target = dynamic_cast<Kind*>(object))
        target->setColorConversionHue(hue);
}

// Kinds that live in libraries this module does not link (the library
// list and the event filter live in the main editor add-on) are reached
// through their invokable setColorConversionHue(int).
void setByName(QObject* object, int hue)
{
    QMetaObject::invokeMethod(object, "setColorConversionHue", Qt::DirectConnection, Q_ARG(int, hue));
}

struct HueKind {
    const char* className;
    HueSetter set;
};

// Each kind is tested on its own and in this order, so an object of two
// kinds gets the hue once for each.
constexpr auto kKinds = std::to_array<HueKind>({
    {"COnOffButton", &setTyped<COnOffButton>},
    {"CRadioButton", &setTyped<CRadioButton>},
    {"CPluralButtons", &setTyped<CPluralButtons>},
    {"CSpinButton", &setTyped<CSpinButton>},
    {"CFader", &setTyped<CFader>},
    {"CPluralSliders", &setTyped<CPluralSliders>},
    {"CTwinSlider", &setTyped<CTwinSlider>},
    {"CScrollBar", &setTyped<CScrollBar>},
    {"CGraphEdit", &setTyped<CGraphEdit>},
    {"CEqCurve", &setTyped<CEqCurve>},
    {"CFollow", &setTyped<CFollow>},
    {"CDepth", &setTyped<CDepth>},
    {"CVelocitySense", &setTyped<CVelocitySense>},
    {"CDial", &setTyped<CDial>},
    {"CVPopup", &setTyped<CVPopup>},
    {"CTextSlider", &setTyped<CTextSlider>},
    {"CPixmapSlider", &setTyped<CPixmapSlider>},
    {"CLabelDisplay", &setTyped<CLabelDisplay>},
    {"CBgFrame", &setTyped<CBgFrame>},
    {"CExpress", &setTyped<CExpress>},
    {"CKeyboard", &setTyped<CKeyboard>},
    {"CNameEditor", &setTyped<CNameEditor>},
    {"CLibraryList", &setByName},
    {"CEventFilter", &setByName},
});
static_assert(kKinds.size() == 24);

void applyNormalised(QObject* object, int hue)
{
    for (const HueKind& kind : kKinds) {
        if (object->inherits(kind.className))
            kind.set(object, hue);
    }
    // A copy: a hue operation may add or remove children.
    const QObjectList children = object->children();
    for (QObject* child : children)
        applyNormalised(child, hue);
}

} // namespace

void applyColorHue(QObject* root, int hue)
{
    if (root == nullptr)
        return;
    applyNormalised(root, ((hue % 360) + 360) % 360);
}
