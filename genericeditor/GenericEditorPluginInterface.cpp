#include "genericeditor/GenericEditorPluginInterface.h"

// The key functions: one home for the type information every add-on casts with.
IGenericEditorPluginInterface::~IGenericEditorPluginInterface() = default;
IEditorExtensions::~IEditorExtensions() = default;
