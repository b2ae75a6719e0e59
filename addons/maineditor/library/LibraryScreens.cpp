// The library windows and their list for the screens tool.
#include "addons/maineditor/library/CLibraryList.h"
#include "tests/screens/ScreenRegistry.h"

#include <QPalette>

namespace {

// A list of voices by category on a dark ground: one folder open with a
// current, selected item, checked items and a text too long for its cell.
QWidget* libraryList()
{
    auto* frame = new QWidget;
    frame->resize(380, 250);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(38, 38, 40));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    auto* list =
        new CLibraryList(frame, QStringLiteral("Name"), 135, Qt::AlignLeft | Qt::AlignVCenter, true, 1, true, true);
    list->addColumn(QStringLiteral("Bank"), 68, Qt::AlignLeft | Qt::AlignVCenter);
    list->addColumn(QStringLiteral("Sub"), 90, Qt::AlignLeft | Qt::AlignVCenter);
    list->setGeometry(0, 0, 380, 250);
    const char* folders[] = {"Piano", "Keyboard", "Organ", "Guitar", "Bass", "Strings"};
    list->clear();
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < 5; ++i) {
            const QString name = f == 0 && i == 2
                                     ? QStringLiteral("Concert Grand Piano With A Long Name")
                                     : QStringLiteral("%1 %2").arg(QString::fromLatin1(folders[f])).arg(i + 1);
            list->addItem(
                QString::fromLatin1(folders[f]), name,
                {QStringLiteral("%1  (%2-%3)").arg(f * 5 + i + 1).arg(QChar('A' + f)).arg(i + 1, 2, 10, QChar('0')),
                 QStringLiteral("Sub %1").arg((i * 3) % 5)},
                0, true, (i + f) % 3 == 0, true);
        }
    }
    list->finishItems();
    list->showItem(1);
    list->selectItems({1, 3});
    list->showItem(11);
    list->selectItems({11, 12});
    list->showItem(1);
    return frame;
}

} // namespace

TIRN_SCREEN(LibraryList, "library-list", [](Screens::Context&) -> QWidget* { return libraryList(); });
