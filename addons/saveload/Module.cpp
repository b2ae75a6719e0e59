// The module's one export.
#include "addons/saveload/SaveLoadAddOn.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return SaveLoadAddOn::create();
}
