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
// control's own visibility. The controls are found under `within` (the
// page itself when null), so a page of repeated parts can caption each.
// A row whose control is not there makes nothing. The captions belong to
// their parents.
void make(QWidget* page, std::span<const Row> rows, QWidget* within = nullptr);

// The control a caption was made for; null for any other text item.
QWidget* controlOf(const CExpress* caption);

// The captions made under the page.
QList<CExpress*> captionsOf(const QWidget* page);

// The dark field a control's value stands in, drawn by the page as its
// pictures draw the fields of the controls that always show. A field of a
// control that can hide is made here instead of painted into the picture,
// so it shows and hides with its control.
struct Field {
    const char* control; // the control's object name under the page
    int margin = 1;      // how far the field reaches beyond the control
};

// Makes one field per row behind its control, on the control's parent. A
// row whose control the page lacks makes nothing.
void makeFields(QWidget* page, std::span<const Field> fields);

// The fields made under the page.
QList<CExpress*> fieldsOf(const QWidget* page);

// A panel of the page's controls, drawn as the page pictures draw theirs,
// for a group whose controls can all hide: it shows while the control it
// follows does (the group's frame, or the control whose hiding leaves the
// group empty).
enum class PanelLook {
    Section, // a rounded outline with the heading inside its top edge
    Group,   // a heading bar over a square outline
    Cell,    // a recessed cell without a heading (a knob with its texts)
};

struct Panel {
    // The control it follows, by object name; several names, separated by
    // spaces, for a group that shows while any of them does. The panel is
    // drawn on the first control's parent.
    const char* control;
    const char* heading;
    QRect rect; // in the page's coordinates
    PanelLook look = PanelLook::Group;
};

// Makes one panel per row, under everything else its parent draws. A row
// whose controls the page lacks makes nothing.
void makePanels(QWidget* page, std::span<const Panel> panels);

// The panels made under the page.
QList<CExpress*> panelsOf(const QWidget* page);

} // namespace ControlCaptions
