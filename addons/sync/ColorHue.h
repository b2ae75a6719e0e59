#pragma once

#include <QObject>

// Gives hue to every object of root's tree (root first, then its children
// depth first) that paints with the editor's hue: the widget set's
// colour-converting widgets, the library list and the editor's event
// filter object. Any hue from -360 upwards is brought into 0..359 first.
void applyColorHue(QObject* root, int hue);
