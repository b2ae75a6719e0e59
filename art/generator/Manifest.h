#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The picture manifest (art/manifest.tsv): one row per resource path with
// the libraries that embed it, its size and its sub-image grid. The drawing
// tool, the build and the tests all read it through this one parser, so a
// row that the build accepts is a row the tests check.
namespace Art {

struct ManifestRow {
    QString path;          // ":/img/..." as the code loads it
    QStringList libraries; // every library that embeds the picture
    int width = 0;         // whole picture, pixels
    int height = 0;
    int rows = 1;    // sub-images stacked top to bottom (states, frames)
    int columns = 1; // categories side by side
    QString kind;    // which drawing the tool uses
    QStringList captions;
    QString use;  // what shows the picture (documentation only)
    int line = 0; // line of the row in the manifest file

    int cellWidth() const { return width / columns; }
    int cellHeight() const { return height / rows; }
    // The path below the resource root, e.g. "img/common/hurv_frd.png".
    QString resourceName() const { return path.mid(2); }
};

struct Manifest {
    std::vector<ManifestRow> rows;

    // Every library named by some row, sorted.
    QStringList libraries() const;
    // The rows a library embeds, in manifest order.
    std::vector<const ManifestRow*> rowsOf(const QString& library) const;
    const ManifestRow* find(const QString& path) const;
};

// Parses manifest text. Blank lines and lines starting with "#" are skipped;
// the first other line is the header. On a bad row the result is false and
// error names the source, the line and the path, e.g.
// "art/manifest.tsv:12: :/img/x.png: 23 x 2783 does not divide into 120 rows".
bool parseManifest(const QByteArray& text, const QString& source, Manifest& out, QString& error);
bool readManifest(const QString& file, Manifest& out, QString& error);

} // namespace Art
