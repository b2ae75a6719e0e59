// The module's one export: the add-on of its row of the library table,
// making KilnReverbRoomEditor windows.
#include "addons/effects/addon/KilnEditorAddOn.h"
#include "addons/effects/editors/KilnReverbEditor.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return KilnEditorAddOn::create(KilnLibraries::kReverbRoom, &makeKilnWindow<KilnReverbRoomEditor>);
}
