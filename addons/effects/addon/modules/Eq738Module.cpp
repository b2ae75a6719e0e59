// The module's one export: the add-on of its row of the library table,
// making KilnEq738Editor windows.
#include "addons/effects/addon/KilnEditorAddOn.h"
#include "addons/effects/editors/KilnEq738Editor.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return KilnEditorAddOn::create(KilnLibraries::kEq738, &makeKilnWindow<KilnEq738Editor>);
}
