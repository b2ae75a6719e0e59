// The contact sheets of the picture manifest, one per resource folder:
// every picture at a readable scale, strips shown as a few frames side by
// side, each with its name and size, on a checkered ground that shows
// transparency.

#include "ScreenRegistry.h"
#include "art/ArtImages.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Sheet width in pixels is fixed; sheet wraps tiles into rows to fit it and derives the height
// from the rows.
constexpr int kSheetWidth = 1600;
constexpr int kGap = 14;
constexpr int kLabel = 26;

// Groups pictures by the first folder below the prefix, which is dropped by its length and not
// compared. ":/img/mixer/a.png" gives "mixer", and ":/img/a.png", with no further slash, gives
// "root".
QString folderOf(const char* path)
{
    const QString p = QString::fromLatin1(path).mid(6); // after ":/img/"
    const int slash = p.indexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("root") : p.left(slash);
}

// The sub-images to show: all of them when few, else evenly spread ones
// including the first and the last.
std::vector<int> shownCells(const Art::ArtImage& image)
{
    const int count = image.rows * image.columns;
    std::vector<int> cells;
    const int most = 8;
    if (count <= most) {
        for (int i = 0; i < count; ++i) {
            cells.push_back(i);
        }
    } else {
        for (int i = 0; i < most; ++i) {
            // Integer steps that hit both ends: 20 cells give 0, 2, 5, 8, 10, 13, 16, 19. This
            // branch runs for more than 8 cells, so the step is above 1 and no cell repeats.
            cells.push_back(i * (count - 1) / (most - 1));
        }
    }
    return cells;
}

// Whole-number enlargement chosen by the longer cell side: 16 becomes 64, 40 becomes 120, 120
// becomes 240, and anything longer keeps its size.
int scaleOf(const Art::ArtImage& image)
{
    const int side = std::max(image.cellWidth(), image.cellHeight());
    return side <= 16 ? 4 : (side <= 40 ? 3 : (side <= 120 ? 2 : 1));
}

struct Tile {
    // Borrowed from the manifest: the entry must outlive the tile, because drawTile reads through
    // this pointer after the collecting loop has ended.
    const Art::ArtImage* image;
    QImage picture;
    QSize size; // drawn size without label
};

Tile makeTile(const Art::ArtImage& image)
{
    Tile tile{&image, QImage(QString::fromLatin1(image.path)), QSize()};
    if (tile.picture.isNull()) {
        // A picture that fails to load still takes a place on the sheet, where drawTile writes its
        // path in red.
        tile.size = QSize(160, 20);
        return tile;
    }
    const std::vector<int> cells = shownCells(image);
    const int scale = scaleOf(image);
    int cw = image.cellWidth() * scale;
    int ch = image.cellHeight() * scale;
    // Cells wider than 400 pixels are shown at half size. drawTile repeats this test and the
    // scale, so a change here must be made there too, or the pictures no longer fit the size the
    // layout reserved.
    const bool halve = image.cellWidth() > 400;
    if (halve) {
        cw = image.cellWidth() / 2;
        ch = image.cellHeight() / 2;
    }
    const int count = static_cast<int>(cells.size());
    // Cells stand side by side with 4 pixels between them: three cells of 32 x 32 at scale 3 take
    // 3 * 96 + 2 * 4 = 296 by 96.
    tile.size = QSize(count * cw + (count - 1) * 4, ch);
    return tile;
}

void checker(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(0x50, 0x53, 0x58));
    for (int y = r.top(); y < r.bottom(); y += 8) {
        // Every other row starts 8 pixels further right, which makes the squares alternate.
        // Clipping to r keeps the last squares from spilling over the edge.
        for (int x = r.left() + ((y - r.top()) / 8 % 2) * 8; x < r.right(); x += 16) {
            p.fillRect(QRect(x, y, 8, 8).intersected(r), QColor(0x5c, 0x60, 0x66));
        }
    }
}

void drawTile(QPainter& p, const Tile& tile, const QPoint& at)
{
    const Art::ArtImage& image = *tile.image;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    if (tile.picture.isNull()) {
        p.setPen(QColor(0xff, 0x66, 0x66));
        p.drawText(QRect(at, tile.size), Qt::AlignLeft, QStringLiteral("MISSING ") + QString::fromLatin1(image.path));
        return;
    }
    const std::vector<int> cells = shownCells(image);
    const bool halve = image.cellWidth() > 400;
    const int scale = scaleOf(image);
    const int cw = halve ? image.cellWidth() / 2 : image.cellWidth() * scale;
    const int ch = halve ? image.cellHeight() / 2 : image.cellHeight() * scale;
    int x = at.x();
    for (const int cell : cells) {
        // Cells are numbered row by row: with 3 columns of 20 x 10 cells, cell 5 is column 2, row
        // 1, so its source starts at (40, 10).
        const QRect source((cell % image.columns) * image.cellWidth(), (cell / image.columns) * image.cellHeight(),
                           image.cellWidth(), image.cellHeight());
        const QRect target(x, at.y(), cw, ch);
        checker(p, target);
        // Smoothing is on just for halved pictures; enlarged ones keep hard pixel edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, halve);
        p.drawImage(target, tile.picture, source);
        x += cw + 4;
    }
    p.setPen(QColor(0xc8, 0xcc, 0xd2));
    const QString name = QString::fromLatin1(image.path).section(QLatin1Char('/'), -1);
    QString info = QStringLiteral("%1  %2x%3").arg(name).arg(image.width).arg(image.height);
    if (image.rows * image.columns > 1) {
        info += QStringLiteral("  %1x%2 cells").arg(image.rows).arg(image.columns);
    }
    p.drawText(QRect(at.x(), at.y() + tile.size.height() + 2, std::max(tile.size.width(), 300), 14),
               Qt::AlignLeft | Qt::AlignTop, info);
    p.setPen(QColor(0x8b, 0x91, 0x9a));
    p.drawText(QRect(at.x(), at.y() + tile.size.height() + 13, std::max(tile.size.width(), 300), 13),
               Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(image.kind));
}

// Works in two passes, since the image height is known only once every tile has a place. places[i]
// belongs to tiles[i], so the tiles must keep their order after the layout.
QImage sheet(const QString& folder)
{
    std::vector<Tile> tiles;
    for (const Art::ArtImage& image : Art::images()) {
        if (folderOf(image.path) == folder) {
            tiles.push_back(makeTile(image));
        }
    }
    // Flow layout, tallest first within the order of the manifest.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const Tile& a, const Tile& b) { return a.size.height() > b.size.height(); });
    std::vector<QPoint> places;
    int x = kGap;
    // The first row starts below the title, which occupies 8 to 34.
    int y = 40;
    int line = 0;
    for (const Tile& tile : tiles) {
        // Room for the label too (about 7 pixels a character).
        const QString name = QString::fromLatin1(tile.image->path).section(QLatin1Char('/'), -1);
        // The allowance covers the size text, and the cell counts for strips: a 12-character name
        // of a single picture reserves 7 * (12 + 10) = 154 pixels.
        const int label = 7 * (static_cast<int>(name.size()) + (tile.image->rows * tile.image->columns > 1 ? 22 : 10));
        const int w = std::max({tile.size.width(), 110, label});
        // The second condition keeps a tile wider than the sheet from wrapping away from a row
        // that is still empty.
        if (x + w > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += line + kLabel + kGap;
            line = 0;
        }
        places.emplace_back(x, y);
        x += w + kGap;
        line = std::max(line, tile.size.height());
    }
    // Adds the last row, which no wrap has closed. A folder without pictures gives 40 + 0 + 26 +
    // 14 = 80, a sheet with just the title.
    const int height = y + line + kLabel + kGap;
    QImage out(kSheetWidth, height, QImage::Format_ARGB32);
    out.fill(QColor(0x2b, 0x2d, 0x31));
    QPainter p(&out);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(18);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xff, 0x66, 0x66));
    p.drawText(QRect(kGap, 8, kSheetWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral(":/img/%1  (%2 pictures)")
                   .arg(folder == QLatin1String("root") ? QString() : folder + "/")
                   .arg(tiles.size()));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        drawTile(p, tiles[i], places[i]);
    }
    return out;
}

} // namespace

// The text given to sheet must equal what folderOf returns. A folder without a line of its own
// here appears on no sheet.
TIRN_SCREEN_IMAGE(ArtRoot, "art-root", [](Screens::Context&) { return sheet(QStringLiteral("root")); });
TIRN_SCREEN_IMAGE(ArtCenter, "art-center", [](Screens::Context&) { return sheet(QStringLiteral("center")); });
TIRN_SCREEN_IMAGE(ArtCommon, "art-common", [](Screens::Context&) { return sheet(QStringLiteral("common")); });
TIRN_SCREEN_IMAGE(ArtEditor, "art-editor", [](Screens::Context&) { return sheet(QStringLiteral("editor")); });
TIRN_SCREEN_IMAGE(ArtLibrary, "art-library", [](Screens::Context&) { return sheet(QStringLiteral("library")); });
TIRN_SCREEN_IMAGE(ArtLower, "art-lower", [](Screens::Context&) { return sheet(QStringLiteral("lower")); });
TIRN_SCREEN_IMAGE(ArtMixer, "art-mixer", [](Screens::Context&) { return sheet(QStringLiteral("mixer")); });
TIRN_SCREEN_IMAGE(ArtSync, "art-sync", [](Screens::Context&) { return sheet(QStringLiteral("sync")); });
