#pragma once

#include "platform/utilities/utilities_export.h"

#include <QString>
#include <QWidget>

#include <optional>

class QFont;
class QPaintDevice;
class QPainter;
class QRect;
class QRectF;

// Helpers of the widgets, pages and the editor's shell. GUI thread.
namespace NS_Utilities {

// The text shortened with label to fit width pixels in font on device. A
// text that fits comes back unchanged; otherwise Qt::AlignRight keeps the
// longest beginning that fits together with the label after it,
// Qt::AlignLeft puts the label before the longest end that fits, and
// Qt::AlignHCenter puts it between a beginning and an end. When not even the
// label fits, the answer is the label. A null device or a negative width
// gives back the text.
UTILITIES_API QString trimText(QPaintDevice* device, const QFont& font, const QString& text, int width,
                               const QString& label, Qt::Alignment alignment);

// The text as the instrument's font shows it. Texts keep the characters
// the core makes; only drawing maps two of them: U+FB01 (the display map's
// "~") is the instrument's degree sign, and U+FB02, the mark that ends a
// cut text, is drawn as an ellipsis. The length never changes.
UTILITIES_API QString drawnText(const QString& text);
// QPainter::drawText with those characters drawn as drawnText shows them.
// Every text the widgets and pages draw passes here.
UTILITIES_API void drawText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                            QRect* bounding = nullptr);
UTILITIES_API void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                            QRectF* bounding = nullptr);

// The modifier keys held now. Its integer value carries Qt's bits, so
// callers that test bits 25 (Shift) and 26 (Control) keep working.
UTILITIES_API Qt::KeyboardModifiers modifierState();
// Tests: what modifierState answers from now on (the offscreen platform
// reports no modifiers); nullopt asks the system again.
UTILITIES_API void overrideModifierState(std::optional<Qt::KeyboardModifiers> modifiers);

// Applies the editor's font sizing to a form's widget tree: a widget that
// set a custom editor family ("SARVO WUQ font ...") in points gets the same
// size in pixels at 96 DPI, and the older forms' weight scale (50 normal,
// 75 bold) becomes Qt's. Running it again changes nothing.
UTILITIES_API void adjustFont(QWidget* root);

// Sets the title of the window that holds the native window id and answers
// true; false for an id that no window of this process owns.
UTILITIES_API bool setWindowTitle(WId nativeWindow, const QString& title);

} // namespace NS_Utilities
