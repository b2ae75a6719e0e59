#pragma once

#include "art/generator/Manifest.h"

#include <QImage>
#include <QString>

// Draws the pictures of the manifest. Every picture is the project's own,
// drawn by code in one dark theme with a coral accent (the colour the forms
// use for values and selections).
namespace Art {

// True when the drawing tool knows how to draw this kind.
bool knownKind(const QString& kind);

// A new ARGB32 picture of the row's size with every sub-image drawn; a null
// image and a message naming the row when the kind is unknown. Call it with a Qt GUI application and the font
// substitutes in place, in the C locale.
QImage drawPicture(const ManifestRow& row, QString& error);

} // namespace Art
