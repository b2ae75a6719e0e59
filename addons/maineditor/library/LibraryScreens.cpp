// The library windows and their list for the screens tool.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/library/CLibraryList.h"
#include "addons/maineditor/library/LibraryArpeggio.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "tests/screens/MemoryScreen.h"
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

// The main window on a factory-made memory (not connected) with a library
// window slid in; the holder deletes window and memory in that order.
class LibraryScreen final : public Screens::MemoryScreen {
public:
    // kind 0 voice, 1 arpeggio (SF1), 2 wave (element 1).
    explicit LibraryScreen(int viewMode, int kind = 0)
    {
        m_window = keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags()));
        if (memory() != nullptr)
            m_window->attach(memory());
        fitTo(m_window);
        if (kind == 1)
            m_window->arpeggioLibrary(0);
        else if (kind == 2)
            m_window->waveLibrary(0);
        else
            m_window->voiceLibrary();
        if (auto* library = qobject_cast<LibraryProgram*>(m_window->openLibrary()))
            library->setViewMode(viewMode);
    }
    // The library goes before the window that opened it.
    ~LibraryScreen() override { delete m_window->openLibrary(); }

private:
    MainEditorIEditorExtensions* m_window = nullptr;
};

} // namespace

TIRN_SCREEN(LibraryVoiceByCategory, "library-voice-category",
            [](Screens::Context&) -> QWidget* { return new LibraryScreen(1); });
TIRN_SCREEN(LibraryVoiceByBank, "library-voice-bank",
            [](Screens::Context&) -> QWidget* { return new LibraryScreen(2); });
TIRN_SCREEN(LibraryArpeggio, "library-arpeggio", [](Screens::Context&) -> QWidget* { return new LibraryScreen(1, 1); });
TIRN_SCREEN(LibraryWave, "library-wave", [](Screens::Context&) -> QWidget* { return new LibraryScreen(2, 2); });
TIRN_SCREEN(LibraryList, "library-list", [](Screens::Context&) -> QWidget* { return libraryList(); });
