#pragma once

// The stand-alone program's application: it opens documents in the hosted
// plug-in (at once when its window exists, else through the event loop) and
// answers a later copy's hand-over. GUI thread.

#include <QApplication>
#include <QString>

#include <functional>

namespace standalone {

class VSTHost;

// The host of this run (null before it is made and after it is gone).
void setCurrentHost(VSTHost* host);
VSTHost* currentHost();

// The box that says the plug-in could not be opened: critical, without
// parent, titled "TIRN6/TIRN8 Editor", text "Editor Open Error.". A test
// installs a seam to see it instead of a window (null: the real box).
inline constexpr char kOpenErrorTitle[] = "TIRN6/TIRN8 Editor";
inline constexpr char kOpenErrorText[] = "Editor Open Error.";
using ErrorBoxSeam = std::function<void(const QString& title, const QString& text)>;
void setErrorBoxSeam(ErrorBoxSeam seam);
void showOpenError();

class CApplication : public QApplication {
    Q_OBJECT

public:
    CApplication(int& argc, char** argv);

    // With the host's window: applicationFileOpen now; else fileOpenRequest.
    void openDocument(const QString& path);
    // A later copy's hand-over: without the window, or while a modal widget
    // is up, nothing; else the window is shown normal, raised and activated
    // and a non-empty path is opened.
    void handOver(const QString& path);

signals:
    void fileOpenRequest(const QString& path);

public slots:
    // The path to the host's plug-in as a document; nothing without a host.
    void applicationFileOpen(const QString& path);
};

} // namespace standalone
