// The pages of the effects folder for the screens tool, bound to a
// factory-made memory.
#include "addons/maineditor/PageScreen.h"
#include "addons/maineditor/effects/ADpNetEffect.h"
#include "addons/maineditor/effects/MultiCommonControllerAssign.h"
#include "addons/maineditor/effects/MultiCommonEffect.h"
#include "addons/maineditor/effects/MultiCommonMasterFXEQ.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

TIRN_SCREEN(ControllerAssignPage, "page-controller-assign", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonControllerAssign(window); });
});

TIRN_SCREEN(MultiCommonEffectPage, "page-multi-common-effect", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonEffect(window); });
});

TIRN_SCREEN(MasterFXEQPage, "page-master-fx-eq", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new MultiCommonMasterFXEQ(window); });
});

TIRN_SCREEN(ADpNetEffectPage0, "page-ad-pnet-effect-0", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ADpNetEffect(window); }, 0);
});
TIRN_SCREEN(ADpNetEffectPage1, "page-ad-pnet-effect-1", [](Screens::Context&) -> QWidget* {
    return new PageScreen([](MainEditorIEditorExtensions* window) { return new ADpNetEffect(window); }, 1);
});

// --- the effect parameter pages -----------------------------------------------------

#include "addons/maineditor/effects/EffectParamSuperClass.h"

namespace {

// One effect parameter page on a factory-made memory: attached, re-bound
// where it is an insertion page, and shown with its generic knobs.
class EffectParamScreen final : public Screens::MemoryScreen {
public:
    explicit EffectParamScreen(const std::function<EffectParamSuperClass*(QWidget*)>& make)
    {
        EffectParamSuperClass* page = keep(make(this));
        fitTo(page);
        if (memory() == nullptr)
            return;
        page->attachMemAPI(memory());
        if (auto* part = dynamic_cast<EffectParamPartInsertion*>(page))
            part->setPartInsertion(0, 0);
        else if (auto* ad = dynamic_cast<EffectParamADInsertion*>(page))
            ad->setInsertion(0);
    }
};

} // namespace

TIRN_SCREEN(EffectParamPartInsertionPage, "effect-param-part-insertion", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamPartInsertion(parent); });
});
TIRN_SCREEN(EffectParamADInsertionPage, "effect-param-ad-insertion", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamADInsertion(parent); });
});
TIRN_SCREEN(EffectParamChorusPage, "effect-param-chorus", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamChorus(parent); });
});
TIRN_SCREEN(EffectParamReverbPage, "effect-param-reverb", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamReverb(parent); });
});
TIRN_SCREEN(EffectParamMasterPage, "effect-param-master", [](Screens::Context&) -> QWidget* {
    return new EffectParamScreen([](QWidget* parent) { return new EffectParamMaster(parent); });
});
