/*
 * Climbs the parent chain from the widget itself, matching by meta-object name, not C++ type.
 */
#include "widgets/BoundWidget.h"

#include <QWidget>

namespace NS_Widgets {

QWidget* editorExtensionsOf(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w->qt_metacast("IEditorExtensions") != nullptr)
            return w;
    return nullptr;
}

} // namespace NS_Widgets
