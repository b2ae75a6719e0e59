#pragma once

#include "art/generator/Manifest.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

// Shared pieces of the drawing tool: the palette, fonts and the small
// shapes every control is built from. Internal to art/generator.
namespace Art::Kit {

// The palette. Panels are near-black greys; values, selections and lit
// states take the coral accent of the forms; the routing colours (Thru,
// insertion A and B) are orange, green and blue.
namespace Colour {
inline QColor deep()
{
    return QColor(0x15, 0x16, 0x19);
}
inline QColor panel()
{
    return QColor(0x1e, 0x20, 0x24);
}
inline QColor raised()
{
    return QColor(0x29, 0x2c, 0x31);
}
inline QColor face()
{
    return QColor(0x38, 0x3c, 0x43);
}
inline QColor faceLight()
{
    return QColor(0x4a, 0x4f, 0x58);
}
inline QColor edge()
{
    return QColor(0x0b, 0x0c, 0x0e);
}
inline QColor rule()
{
    return QColor(0x46, 0x4b, 0x53);
}
inline QColor text()
{
    return QColor(0xd8, 0xdb, 0xe0);
}
inline QColor dim()
{
    return QColor(0x8b, 0x91, 0x9a);
}
inline QColor faint()
{
    return QColor(0x5a, 0x5f, 0x67);
}
inline QColor accent()
{
    return QColor(0xff, 0x66, 0x66);
}
inline QColor accentDark()
{
    return QColor(0x8f, 0x43, 0x43);
}
inline QColor accentDeep()
{
    return QColor(0x4a, 0x24, 0x26);
}
inline QColor lcd()
{
    return QColor(0x0f, 0x15, 0x19);
}
inline QColor lcdInk()
{
    return QColor(0xa8, 0xd4, 0xe0);
}
inline QColor lcdDim()
{
    return QColor(0x3a, 0x52, 0x5c);
}
inline QColor thru()
{
    return QColor(0xff, 0x99, 0x33);
}
inline QColor insA()
{
    return QColor(0x66, 0xcc, 0x66);
}
inline QColor insB()
{
    return QColor(0x5a, 0x9c, 0xff);
}
} // namespace Colour

// The state a row of a switch picture stands for: off, on, tracking (held
// down) and disabled, top to bottom.
enum class State { Off, On, Tracking, Disabled };
State stateOfRow(int row);

// One sub-image being drawn: the painter is translated to the cell's
// top-left and clipped to it.
struct Cell {
    QPainter& p;
    const ManifestRow& row;
    int r = 0; // row index
    int c = 0; // column index
    int w = 0; // cell size, pixels
    int h = 0;

    QRectF rect() const { return QRectF(0, 0, w, h); }
    // Caption i, or the last one, or empty.
    QString caption(int i) const;
    QString captionFor(State s) const { return caption(static_cast<int>(s)); }
    State state() const { return stateOfRow(r); }
};

using CellPainter = std::function<void(Cell&)>;

// Fonts by the names the editor asks for (the substitutes draw them), at a
// pixel size.
QFont pageFont(int pixels, bool bold = false);
QFont headerFont(int pixels, bool bold = false);
QFont monoFont(int pixels);

void text(QPainter& p, const QRectF& r, int flags, const QString& s, const QColor& colour, const QFont& font);
// The font made smaller (down to 6 pixels) until the text fits the width.
QFont fitted(QFont font, const QString& s, qreal width);
// A raised face with a dark outline, a lighter top edge and a soft
// vertical gradient.
void bevel(QPainter& p, const QRectF& r, const QColor& face, qreal radius = 2.0, bool sunken = false);
// A recessed field (text boxes, slots, LCD areas).
void inset(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 1.5);
void triangle(QPainter& p, const QPointF& centre, qreal size, int direction /*0 up 1 right 2 down 3 left*/,
              const QColor& colour);
// A section heading: caps text with a thin rule to its right.
void heading(QPainter& p, const QPointF& at, qreal width, const QString& s);
// The face colour and text colour of a switch in a state.
QColor faceOf(State s);
QColor inkOf(State s);
// A dial of the given diameter: track arc, lit arc, body and pointer.
// angle is degrees clockwise from twelve o'clock; from is where the lit arc
// starts (-150 for values that start at the left, 0 for centred values);
// lit false draws no lit arc.
void dial(QPainter& p, const QPointF& centre, qreal diameter, qreal angle, qreal from, bool lit, bool disabled);

// Panels and backgrounds (PaintPanels.cpp) and controls (PaintControls.cpp)
// register their kinds here.
void addPanelKinds(std::function<void(const char*, CellPainter)> add);
void addControlKinds(std::function<void(const char*, CellPainter)> add);

} // namespace Art::Kit
