#pragma once

// The stand-alone program's main window: it holds the plug-in's editor
// view, passes on to the view the keys and wheel turns it receives itself
// and the application's activation, and asks the plug-in before it closes.
//
// The editor lives in this program's own Qt application, so its widgets get
// their keys from Qt directly. The window forwards only events addressed to
// itself (not ones a child passed up), and none while a forwarded one is
// being delivered, so nothing arrives twice and nothing loops. GUI thread.

#include "host/HostKeys.h"

#include <QHash>
#include <QMainWindow>

namespace standalone {

class VSTPlugProvider;

class VSTMainWindow : public QMainWindow {
    Q_OBJECT

public:
    // provider: not owned.
    explicit VSTMainWindow(VSTPlugProvider* provider, QWidget* parent = nullptr);

    const QHash<int, HostKey>& keyMap() const { return keys_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool receivedItself() const;
    void forwardKey(QKeyEvent* event, bool press);

    VSTPlugProvider* provider_;
    QHash<int, HostKey> keys_;
    bool forwarding_ = false;
};

} // namespace standalone
