#pragma once

#include <QPixmap>

// Band i of n equal horizontal bands of a combined picture, full width;
// the band height is the picture's height / n (whole pixels). A band
// outside the picture, or n below 1, gives a null picture.
QPixmap subImage(const QPixmap& image, int i, int n);
