// The module's one export.
#include "addons/sync/SyncInitAddOn.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return SyncInitAddOn::create();
}
