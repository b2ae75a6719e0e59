#pragma once

// The window around the host's container when the editor lives in a window
// it did not make (a DAW's editor frame, the stand-alone host's window): a
// main window with the host menus, the container as its central widget,
// holding the native handle of the window it is shown in.

#include "genericeditor/genericeditor_export.h"

#include <QMainWindow>

class GENERICEDITOR_API CForeignWindowWrapper : public QMainWindow {
    Q_OBJECT
public:
    explicit CForeignWindowWrapper(QWidget* parent = nullptr);
    ~CForeignWindowWrapper() override;

    // The handle of the window the editor is shown in: the host's window it
    // was embedded in, or its own when it stands alone; 0 while not shown.
    WId nativeHandle() const { return m_handle; }
    void setNativeHandle(WId handle) { m_handle = handle; }

private:
    WId m_handle = 0;
};
