#pragma once

// What the filter scale and amplitude scale pages share: four break
// points and four offsets on a scale graph, each point lit by its dial,
// its field and the other value's dial and field. GUI thread.

#include "addons/maineditor/element/ElementCommon.h"
#include "widgets/CScaleGraph.h"
#include "widgets/CTextSlider.h"

#include <array>

namespace ElementPages {

struct ScaleControls {
    CScaleGraph* graph = nullptr;
    std::array<CPopupDial*, 4> breakPointDials{};
    std::array<CTextSlider*, 4> breakPointFields{};
    std::array<CPopupDial*, 4> offsetDials{};
    std::array<CTextSlider*, 4> offsetFields{};
};

// Point by point: break-point dial and field, then offset dial and
// field, each with the point's index.
template <class Page> void watchScaleControls(SpotlightGroup& group, Page* page, const ScaleControls& controls)
{
    for (int point = 0; point < 4; ++point) {
        const auto p = static_cast<size_t>(point);
        group.watchDial(controls.breakPointDials[p], point, page, &Page::targetPopupOpened, &Page::targetPopupClosed);
        group.watch(controls.breakPointFields[p], point, page);
        group.watchDial(controls.offsetDials[p], point, page, &Page::targetPopupOpened, &Page::targetPopupClosed);
        group.watch(controls.offsetFields[p], point, page);
    }
}

} // namespace ElementPages
