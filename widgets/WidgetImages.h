#pragma once

#include "widgets/widgets_export.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace NS_Widgets {

// Every picture a widget draws comes by its path (":/img/..." in the
// resources each library embeds) through this one function, cached by
// QPixmapCache under the path, so a page built again finds its pictures
// decoded (the forms' pictures come through it too). A path that names no
// picture gives a null pixmap, which the widgets draw as nothing. GUI
// thread.
WIDGETS_API QPixmap widgetImage(const QString& path);

// Starts decoding these pictures on worker threads, in this order, so that
// a window about to be built finds them read when it asks widgetImage for
// them. A picture a window asks for before a worker took it is decoded by
// the asking thread as ever; one a worker is decoding is waited for; so
// widgetImage gives the same picture as without this call, only sooner.
// Pictures already cached or already waiting are not read again. The
// workers end when the list is done. GUI thread.
WIDGETS_API void prefetchWidgetImages(const QStringList& paths);

// How many pictures decoded ahead are still waiting to be asked for.
WIDGETS_API int prefetchedWidgetImages();

} // namespace NS_Widgets
