#pragma once

// The captions of a page's controls. Each is a text item (CExpress) that
// the control's parent draws, made in code from a small table per page so
// the forms stay as they are, and it shows and hides with its control: a
// caption never stands alone, and a shown control keeps its caption.
// GUI thread only.

#include <QRect>
#include <QString>

#include <span>

class CExpress;
class QWidget;

namespace ControlCaptions {

// Where a caption stands, from its control's geometry in the parent.
enum class Place {
    Above, // on the line just above the control, from its left edge
    Below, // on the line just below the control, from its left edge
    Left,  // before the control, right-aligned, on its middle line
    At,    // exactly at the row's rectangle (the parent's coordinates)
};

struct Row {
    const char* control; // the control's object name under the page
    const char* text;
    Place place = Place::Above;
    // Above, Below, Left: x and y shift the caption, width (0: 60) and
    // height (0: 8) size it. At: the caption's rectangle.
    QRect rect{};
};

// The caption's height and the default width, in pixels.
inline constexpr int kHeight = 8;
inline constexpr int kWidth = 60;

// Makes one caption per row on its control's parent (or on the page, where
// the parent has no room for it), placed by the row and bound to the
// control's own visibility. A row whose control the page lacks
// makes nothing. The captions belong to their parents.
void make(QWidget* page, std::span<const Row> rows);

// The control a caption was made for; null for any other text item.
QWidget* controlOf(const CExpress* caption);

// The captions made under the page.
QList<CExpress*> captionsOf(const QWidget* page);

} // namespace ControlCaptions
