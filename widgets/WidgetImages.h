#pragma once

#include "widgets/widgets_export.h"

#include <QPixmap>
#include <QString>

namespace NS_Widgets {

// Every picture a widget draws comes by its path (":/img/..." in the
// resources each library embeds) through this one function, cached by
// QPixmapCache under the path, so a page built again finds its pictures
// decoded (the forms' pictures come through it too). A path that names no
// picture gives a null pixmap, which the widgets draw as nothing. GUI
// thread.
WIDGETS_API QPixmap widgetImage(const QString& path);

} // namespace NS_Widgets
