#pragma once

#include <QObject>

// Hands hue to every object of root's tree by its kind: each widget kind
// that paints with the editor's hue gets it through its own operation.
// Any hue from -360 upwards is brought into 0..359 first.
void applyColorConversionHue(QObject* root, int hue);
