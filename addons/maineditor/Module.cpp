// The module's one export.
#include "addons/maineditor/mainEditorAddOn.h"

extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory()
{
    return mainEditorAddOn::create();
}
