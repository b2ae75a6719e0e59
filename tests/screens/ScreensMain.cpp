// tirn_screens <output folder> [name...]
//
// Renders every registered screen (or those named) offscreen into
// <output folder>/<name>.png and lists what it wrote.

#include "ScreenRegistry.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tirn_screens <output folder> [name...]\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C");
    // Both variables must be set before QApplication is constructed, since it picks the platform
    // plugin then; the fixed DPI keeps text sizes independent of the machine's settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    NS_Utilities::registerFontSubstitutes();

    Screens::Context context;
    context.outputFolder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(context.outputFolder)) {
        std::fprintf(stderr, "tirn_screens: cannot make %s\n", argv[1]);
        return 1;
    }
    QStringList wanted;
    for (int i = 2; i < argc; ++i) {
        wanted << QString::fromLocal8Bit(argv[i]);
    }

    // The pointer rests away from every screen, so that no widget shows
    // the hover state or information of whatever stood at (0, 0).
    QCursor::setPos(-1000, -1000);

    int written = 0;
    int failed = 0;
    for (const Screens::Screen& screen : Screens::screens()) {
        // Without names on the command line every screen is rendered; otherwise a name must match
        // exactly, case included.
        if (!wanted.isEmpty() && !wanted.contains(screen.name)) {
            continue;
        }
        QImage image;
        if (screen.widget) {
            // Owned here, so the widget is deleted before the next screen is made; image holds its
            // own pixels by then.
            std::unique_ptr<QWidget> widget(screen.widget(context));
            if (widget) {
                widget->show();
                // Delivers the events that show has queued, so layout and updates are handled
                // before the grab.
                QCoreApplication::processEvents();
                image = widget->grab().toImage();
            }
        } else if (screen.image) {
            image = screen.image(context);
        }
        const QString file = QDir(context.outputFolder).filePath(screen.name + QStringLiteral(".png"));
        // A null image also covers a factory that returned no widget. One failure does not stop
        // the run; the remaining screens are still rendered and the exit code becomes 1.
        if (image.isNull() || !image.save(file, "png")) {
            std::fprintf(stderr, "tirn_screens: %s: nothing rendered\n", qPrintable(screen.name));
            ++failed;
            continue;
        }
        std::printf("%s (%d x %d)\n", qPrintable(file), image.width(), image.height());
        ++written;
    }
    std::printf("%d screens written\n", written);
    return failed == 0 ? 0 : 1;
}
