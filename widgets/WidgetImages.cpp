#include "widgets/WidgetImages.h"

#include <QPixmapCache>

namespace NS_Widgets {

QPixmap widgetImage(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    const QString key = QStringLiteral("tirn-image:") + path;
    QPixmap image;
    if (QPixmapCache::find(key, &image))
        return image;
    if (!image.load(path))
        return QPixmap();
    QPixmapCache::insert(key, image);
    return image;
}

} // namespace NS_Widgets
