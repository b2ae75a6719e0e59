#include "widgets/WidgetImages.h"

#include <QImage>
#include <QPixmapCache>

#include <utility>

namespace NS_Widgets {

QPixmap widgetImage(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    const QString key = QStringLiteral("tirn-image:") + path;
    QPixmap image;
    if (QPixmapCache::find(key, &image))
        return image;
    // Read straight from the resource: QPixmap::load would first ask the
    // file's modification time (a time-zone lookup) for a cache key of its
    // own.
    QImage read(path);
    if (read.isNull())
        return QPixmap();
    image = QPixmap::fromImage(std::move(read));
    QPixmapCache::insert(key, image);
    return image;
}

} // namespace NS_Widgets
