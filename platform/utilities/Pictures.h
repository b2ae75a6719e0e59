#pragma once

#include "platform/utilities/utilities_export.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

// Colour turning, grey and picture cells for the widgets, pages and dialogs.
// GUI thread (they work on QPixmap).
namespace NS_Utilities {

// The colour with its HSV hue turned by hue degrees (any int, taken modulo
// 360). Saturation, value and alpha are kept; greys and invalid colours
// come back as they are.
UTILITIES_API QColor createConversionColor(const QColor& color, int hue);

// The same turn for every pixel of a picture. Hue 0 (or a multiple of 360)
// and a null picture give back the picture itself. Turned pictures are kept
// in QPixmapCache under (source cacheKey(), hue), so a knob strip turned on
// every paint is turned once.
UTILITIES_API QPixmap createConversionPixmap(const QPixmap& pixmap, int hue);

// The same turn in place on an image of 32 bits a pixel (RGB32, ARGB32 or
// premultiplied ARGB32; other formats are converted first), without the
// cache: for pictures drawn afresh each time, such as double buffers.
UTILITIES_API void turnImageHue(QImage& image, int hue);

// The same turn into a new image, the picture left as it is: at hue 0 (or
// a null picture) the picture itself. Cheaper than a copy turned in place.
UTILITIES_API QImage turnedImageHue(const QImage& image, int hue);

// A grey version of the picture: luminance 0.299 R + 0.587 G + 0.114 B on
// every pixel, alpha kept. A null picture comes back as it is.
UTILITIES_API QPixmap applyGreyTransformation(const QPixmap& pixmap);

// Draws cell (column, row) of a picture cut into grid (columns, rows) equal
// cells, at target, or at the painter's origin without one. A null painter
// or picture, an empty grid or a cell outside it draws nothing.
UTILITIES_API void drawPartialPixmap(QPainter* painter, const QPoint& cell, const QPixmap& pixmap, const QSize& grid,
                                     const QPoint* target = nullptr);

} // namespace NS_Utilities
