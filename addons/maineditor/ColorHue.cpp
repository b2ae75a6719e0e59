#include "addons/maineditor/ColorHue.h"

#include "addons/maineditor/library/CLibraryList.h"
#include "widgets/CBgFrame.h"
#include "widgets/CExpress.h"
#include "widgets/CScrollBar.h"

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
    hueIf<CScrollBar>(object, hue);
    hueIf<CBgFrame>(object, hue);
    hueIf<CExpress>(object, hue);
    hueIf<CLibraryList>(object, hue);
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
