/*
 * Cuts one full-width band out of a stacked picture.
 */
#include "addons/sync/SubImage.h"

QPixmap subImage(const QPixmap& image, int i, int n)
{
    if (image.isNull() || n < 1 || i < 0 || i >= n)
        return {};
    // 32 rows in 3 bands give 10 each; rows 30 and 31 stay unused.
    const int height = image.height() / n;
    return image.copy(0, i * height, image.width(), height);
}
