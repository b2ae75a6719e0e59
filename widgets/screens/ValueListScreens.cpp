// The value list popup as a page shows it, closed with its spin, and open
// with its category column, hover arrows and the current row over the
// select area.

#include "ScreenRegistry.h"
#include "widgets/CVPopup.h"

#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace {

// Draws a sheet of six cells, each 16 by 16 pixels, which is the size of the spin rectangle in
// valueList(). The colours depend on the row alone, so both columns look the same.
QPixmap spinPicture()
{
    // Two columns (closed, open) by three rows (nothing, up, down lit).
    QPixmap picture(32, 48);
    picture.fill(QColor(70, 74, 82));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row) {
            const int x = column * 16;
            const int y = row * 16;
            const QColor up = row == 1 ? QColor(255, 190, 60) : QColor(200, 200, 200);
            const QColor down = row == 2 ? QColor(255, 190, 60) : QColor(200, 200, 200);
            painter.setPen(Qt::NoPen);
            painter.setBrush(up);
            // The upper arrow has its base on y + 7 and the lower one on y + 9, leaving a thin gap
            // between them where the cell is split.
            painter.drawPolygon(QPolygon({QPoint(x + 4, y + 7), QPoint(x + 12, y + 7), QPoint(x + 8, y + 2)}));
            painter.setBrush(down);
            painter.drawPolygon(QPolygon({QPoint(x + 4, y + 9), QPoint(x + 12, y + 9), QPoint(x + 8, y + 14)}));
        }
    }
    return picture;
}

// Each state takes 8 of the 16 rows, so the second copy starts at y = 8. The lit colour is the one
// used for the spin arrows.
QPixmap arrowPicture(bool up)
{
    // Two states stacked: normal above, lit below.
    QPixmap picture(20, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < 2; ++state) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(state == 0 ? QColor(170, 170, 170) : QColor(255, 190, 60));
        const int y = state * 8;
        if (up)
            painter.drawPolygon(QPolygon({QPoint(5, y + 6), QPoint(15, y + 6), QPoint(10, y + 1)}));
        else
            painter.drawPolygon(QPolygon({QPoint(5, y + 2), QPoint(15, y + 2), QPoint(10, y + 7)}));
    }
    return picture;
}

QWidget* panel()
{
    auto* page = new QWidget;
    page->resize(300, 330);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(28, 30, 34));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    return page;
}

// Makes the closed list with its 35 entries and current value; both screens below use it, and the
// open one then opens it. The page owns the popup.
CVPopup* valueList(QWidget* page)
{
    auto* popup = new CVPopup(page);
    popup->setGeometry(90, 150, 190, 18);
    popup->setSelectRect(QRect(0, 0, 150, 18));
    popup->setSpinRect(QRect(156, 1, 16, 16));
    popup->setSpinImage(spinPicture());
    popup->setTextOffset(QPoint(4, 0));
    popup->setForegroundColor(QColor(235, 235, 235));
    popup->setBackgroundColor(QColor(52, 56, 64));
    // The offset is negative because the list opens up and to the left of the widget: from (90,
    // 150) it lands at (6, 10), and with 240 by 296 pixels it stays inside the page of 300 by 330.
    popup->setPopupGeometry(QRect(-84, -140, 240, 296));
    // Fewer than the 35 labels, so the list cannot show them all at once.
    popup->setPopupItems(13);
    popup->setPopupItemVSpacer(1);
    // Must match the colon placed between bank and name in the labels below.
    popup->setCategorySplit(QStringLiteral(":"));
    popup->setCategoryWidth(70);
    popup->setCategoryHSpacer(4);
    popup->setCategoryTextOffset(QPoint(4, 0));
    popup->setCategorizeWidth(3);
    popup->setTrim(true);
    popup->setPopupBackgroundColor(QColor(22, 24, 28));
    popup->setPopupForegroundColor(QColor(210, 210, 210));
    popup->setOddLineColor(QColor(38, 41, 47));
    popup->setEvenLineColor(QColor(46, 50, 57));
    popup->setSelectForegroundColor(QColor(20, 20, 20));
    popup->setSelectBackgroundColor(QColor(255, 176, 48));
    popup->setFocusForegroundColor(QColor(255, 255, 255));
    popup->setFocusBackgroundColor(QColor(70, 100, 150));
    popup->setPartitionColor(QColor(120, 120, 120));
    popup->setCategorizeColor(QColor(255, 176, 48));
    popup->setCategorizeForegroundColor(QColor(250, 226, 180));
    popup->setItemUpImage(arrowPicture(true));
    popup->setItemDownImage(arrowPicture(false));
    popup->setCategoryUpImage(arrowPicture(true));
    popup->setCategoryDownImage(arrowPicture(false));
    QStringList labels;
    const char* banks[] = {"Piano", "Organ", "Strings", "Brass", "Synth Lead", "Synth Pad", "Drums"};
    // Seven banks of five give 35 labels. The marker %1 occurs twice and both are replaced by the
    // bank, as in "Piano:Piano 1 with a long name". Semicolons separate the labels in the joined
    // string, so none may occur within a label.
    for (int b = 0; b < 7; ++b)
        for (int v = 0; v < 5; ++v)
            labels.append(QStringLiteral("%1:%1 %2 with a long name").arg(QLatin1String(banks[b])).arg(v + 1));
    popup->setLabels(labels.join(QLatin1Char(';')));
    // Set after the labels it refers to. Counted from 0, entry 12 is 2 times 5 plus 2, the third
    // voice of the third bank, "Strings 3".
    popup->setValue(12);
    return popup;
}

TIRN_SCREEN(WidgetsValueListClosed, "widgets-value-list-closed", [](Screens::Context&) {
    QWidget* page = panel();
    valueList(page);
    return page;
});

// The open list is a window of its own: drawn over the page where it lies.
TIRN_SCREEN_IMAGE(WidgetsValueListOpen, "widgets-value-list-open", [](Screens::Context&) {
    QWidget* page = panel();
    CVPopup* popup = valueList(page);
    // The page is shown before the list opens, so that it has a place on the screen from which the
    // list's position can be worked out.
    page->show();
    popup->popupOpen(false, true);
    CVPopupPrivatePopup* window = popup->listWindow();
    // Hovering is imitated by calling hitTest() directly with the centre of a row; no mouse event
    // is sent and the real pointer does not matter.
    window->hitTest(window->rowRect(window->rowsAbove() + 2).center());
    // Grabbing the page does not include the list, which is a separate window and is added in the
    // next step.
    QImage image = page->grab().toImage();
    {
        QPainter painter(&image);
        // The window's geometry is in screen coordinates, so it is mapped back to the page: with
        // the page at (100, 100) and the list at (106, 110), it is drawn at (6, 10). The scope
        // ends the painter before the image is returned.
        const QPoint at = page->mapFromGlobal(window->geometry().topLeft());
        painter.drawPixmap(at, window->grab());
    }
    // The list is closed while its owner still exists, because deleting the page deletes the popup
    // too. The window pointer must not be used after this. The image holds its own pixels, so the
    // page can go before it is returned.
    popup->popupClose();
    delete page;
    return image;
});

} // namespace
