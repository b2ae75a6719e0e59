#include "platform/utilities/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NS_Utilities {

namespace {

int normalisedHue(int hue)
{
    const int h = hue % 360;
    return h < 0 ? h + 360 : h;
}

// Turns one pixel's hue by turn sixths of the colour circle (0 <= turn < 6).
// The hue is kept as a position 0 .. 6C on the circle scaled by the chroma
// C = max - min, so max and min (value and saturation) stay as they are.
// The sum is homogeneous in the channels, so a premultiplied pixel turns
// into the premultiplied result and alpha is never touched.
inline void turnRgb(int& r, int& g, int& b, float turn)
{
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int chroma = mx - mn;
    if (chroma == 0)
        return;
    const float c = static_cast<float>(chroma);
    float position;
    if (mx == r)
        position = static_cast<float>(g - b) + (g < b ? 6.0f * c : 0.0f);
    else if (mx == g)
        position = 2.0f * c + static_cast<float>(b - r);
    else
        position = 4.0f * c + static_cast<float>(r - g);
    position += turn * c;
    if (position >= 6.0f * c)
        position -= 6.0f * c;
    int sector = static_cast<int>(position / c);
    if (sector > 5)
        sector = 5;
    const float within = position - static_cast<float>(sector) * c;
    // The middle channel rises through the even sectors and falls through
    // the odd ones.
    // Rounded half away from zero; the value is never negative.
    const int mid = mn + static_cast<int>(((sector % 2 == 0) ? within : c - within) + 0.5f);
    switch (sector) {
    case 0:
        r = mx, g = mid, b = mn;
        break;
    case 1:
        r = mid, g = mx, b = mn;
        break;
    case 2:
        r = mn, g = mx, b = mid;
        break;
    case 3:
        r = mn, g = mid, b = mx;
        break;
    case 4:
        r = mid, g = mn, b = mx;
        break;
    default:
        r = mx, g = mn, b = mid;
        break;
    }
}

// Colours turned by one hue, in 1,024 slots by a hash of the colour. An
// empty slot holds pixel 0 (transparent black), which turns into itself.
struct TurnedColours {
    struct Slot {
        QRgb in;
        QRgb out;
    };
    static constexpr std::size_t kSlots = 4096;
    int hue = -1;
    std::array<Slot, kSlots> colours;
};

// The table for hue, emptied when the hue is another; callers hold
// turnedColoursLock.
std::mutex turnedColoursLock;
TurnedColours& turnedColours(int hue)
{
    static TurnedColours table;
    if (table.hue != hue) {
        table.colours.fill(TurnedColours::Slot{0, 0});
        table.hue = hue;
    }
    return table;
}

// The pixels of from, from x on, that equal in, as far as they run, given
// out in to; the index after the run.
inline int passRun(const QRgb* from, QRgb* to, int x, int width, QRgb in, QRgb out)
{
#if defined(__SSE2__)
    // Four pixels at a time while all four match.
    const __m128i match = _mm_set1_epi32(static_cast<int>(in));
    const __m128i turned = _mm_set1_epi32(static_cast<int>(out));
    for (; x + 4 <= width; x += 4) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), match)) !=
            0xFFFF)
            break;
        if (from != to || out != in)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), turned);
    }
#endif
    for (; x < width && from[x] == in; ++x)
        to[x] = out;
    return x;
}

// Turns a line of width pixels of from into to (the same line, or one of
// another image of the same width).
// Pictures are drawn in few colours, most in runs: the last pixel turned
// and a table of colours met before spare the arithmetic.
inline void turnLine(const QRgb* from, QRgb* to, int width, TurnedColours& table, float turn, QRgb& lastIn,
                     QRgb& lastOut)
{
    for (int x = 0; x < width;) {
        const QRgb pixel = from[x];
        if (pixel == lastIn) {
            x = passRun(from, to, x, width, lastIn, lastOut);
            continue;
        }
        TurnedColours::Slot& slot = table.colours[(static_cast<std::uint32_t>(pixel) * 2654435761u) >> 20];
        if (slot.in != pixel) {
            int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            QRgb turned = pixel;
            if (r != g || g != b) {
                turnRgb(r, g, b, turn);
                turned = qRgba(r, g, b, qAlpha(pixel));
            }
            slot = TurnedColours::Slot{pixel, turned};
        }
        to[x++] = slot.out;
        lastIn = pixel;
        lastOut = slot.out;
    }
}

bool isTurnable(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Turns every line of from into to (the same image or one of its size and
// format) by hue h (1 .. 359).
void turnLines(const QImage& from, QImage& to, int h)
{
    const float turn = static_cast<float>(h) / 60.0f;
    const int width = from.width();
    const int height = from.height();
    // The table lasts while the hue does: a window turns hundreds of
    // pictures by one hue, drawn from the same few colours.
    const std::lock_guard<std::mutex> lock(turnedColoursLock);
    TurnedColours& table = turnedColours(h);
    QRgb lastIn = 0;
    QRgb lastOut = 0;
    const bool inPlace = &from == &to;
    const QRgb* sourceAbove = nullptr;
    std::vector<QRgb> kept; // in place, the line above as it was
    const QRgb* turnedAbove = nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(to.scanLine(y));
        const auto* source = inPlace ? line : reinterpret_cast<const QRgb*>(from.constScanLine(y));
        // Much of the art is drawn in bands: a line like the one above
        // turns like it.
        if (sourceAbove != nullptr && std::memcmp(source, sourceAbove, bytes) == 0) {
            std::memcpy(line, turnedAbove, bytes);
        } else {
            if (inPlace) {
                kept.assign(source, source + width);
                sourceAbove = kept.data();
            }
            turnLine(source, line, width, table, turn, lastIn, lastOut);
        }
        if (!inPlace)
            sourceAbove = source;
        turnedAbove = line;
    }
}

// A 32-bit image (0xAARRGGBB per pixel) of the picture that keeps its
// alpha: premultiplied pictures stay premultiplied.
QImage argbImage(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage();
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

QString cacheKeyFor(const QPixmap& pixmap, int hue)
{
    return QStringLiteral("tirn-hue:%1:%2").arg(pixmap.cacheKey()).arg(hue);
}

} // namespace

QColor createConversionColor(const QColor& color, int hue)
{
    const int h = normalisedHue(hue);
    if (h == 0 || !color.isValid())
        return color;
    const QColor rgb = color.toRgb();
    int r = rgb.red(), g = rgb.green(), b = rgb.blue();
    turnRgb(r, g, b, static_cast<float>(h) / 60.0f);
    return QColor(r, g, b, rgb.alpha());
}

QPixmap createConversionPixmap(const QPixmap& pixmap, int hue)
{
    const int h = normalisedHue(hue);
    if (h == 0 || pixmap.isNull())
        return pixmap;
    const QString key = cacheKeyFor(pixmap, h);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage image = argbImage(pixmap);
    turnImageHue(image, h);
    // Turning keeps every pixel's alpha: a picture with an alpha channel
    // keeps it, and its pixels need not be searched for one again.
    QPixmap turned =
        QPixmap::fromImage(std::move(image), pixmap.hasAlphaChannel() ? Qt::NoOpaqueDetection : Qt::AutoColor);
    turned.setDevicePixelRatio(pixmap.devicePixelRatio());
    QPixmapCache::insert(key, turned);
    return turned;
}

void turnImageHue(QImage& image, int hue)
{
    const int h = normalisedHue(hue);
    if (h == 0 || image.isNull())
        return;
    if (!isTurnable(image.format()))
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    turnLines(image, image, h);
}

QImage turnedImageHue(const QImage& image, int hue)
{
    const int h = normalisedHue(hue);
    if (h == 0 || image.isNull())
        return image;
    if (!isTurnable(image.format())) {
        QImage turned = image;
        turnImageHue(turned, h);
        return turned;
    }
    // Read from the picture and written to a new one: no copy of the
    // picture first.
    QImage turned(image.size(), image.format());
    if (turned.isNull())
        return turned;
    turned.setDevicePixelRatio(image.devicePixelRatio());
    turnLines(image, turned, h);
    return turned;
}

QPixmap applyGreyTransformation(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    QImage image = argbImage(pixmap);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) + 500) / 1000;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    QPixmap grey = QPixmap::fromImage(std::move(image));
    grey.setDevicePixelRatio(pixmap.devicePixelRatio());
    return grey;
}

void drawPartialPixmap(QPainter* painter, const QPoint& cell, const QPixmap& pixmap, const QSize& grid,
                       const QPoint* target)
{
    if (painter == nullptr || pixmap.isNull() || grid.width() <= 0 || grid.height() <= 0)
        return;
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= grid.width() || cell.y() >= grid.height())
        return;
    const int cellWidth = pixmap.width() / grid.width();
    const int cellHeight = pixmap.height() / grid.height();
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    const QRect source(cell.x() * cellWidth, cell.y() * cellHeight, cellWidth, cellHeight);
    painter->drawPixmap(target != nullptr ? *target : QPoint(0, 0), pixmap, source);
}

} // namespace NS_Utilities
