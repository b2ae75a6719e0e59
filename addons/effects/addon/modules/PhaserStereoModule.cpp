// The module's one export: the add-on of its row of the library table,
// making KilnPhaserStereoEditor windows.
#include "addons/effects/addon/KilnEditorAddOn.h"
#include "addons/effects/editors/KilnPhaserEditor.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return KilnEditorAddOn::create(KilnLibraries::kPhaserStereo, &makeKilnWindow<KilnPhaserStereoEditor>);
}
