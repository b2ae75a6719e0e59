#pragma once

#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QFrame>
#include <QPixmap>

// A frame carrying a background picture, double buffered and turned by the
// colour hue; its children draw themselves. The editor's pages, panels and
// library windows derive from it. GUI thread.
class WIDGETS_API CBgFrame : public TDoubleBuffered<QFrame> {
    Q_OBJECT
    Q_PROPERTY(QPixmap backgroundPixmap READ backgroundPixmap WRITE setBackgroundPixmap)
public:
    explicit CBgFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~CBgFrame() override;

    void repaintScreenPrimitive(QPainter& painter) override;

    QSize sizeHint() const override { return QSize(100, 100); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    QPixmap backgroundPixmap() const { return m_background; }

public slots:
    // Shown at the next paint, in the frame's hue.
    void setBackgroundPixmap(const QPixmap& pixmap);

private:
    QPixmap m_background;
};

// A frame that tells when the keyboard focus enters it or any widget inside
// it: hadFocus(true), once per focus change; leaving tells nothing.
class WIDGETS_API CFocusFrame : public QFrame {
    Q_OBJECT
public:
    explicit CFocusFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFocusFrame() override;

    QSize sizeHint() const override { return QSize(100, 100); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

signals:
    // Also declared without its argument: hadFocus() is hadFocus(true).
    void hadFocus(bool focus = true);

public slots:
    void focusChange(QWidget* old, QWidget* now);
};

// An exported object with nothing of its own.
class WIDGETS_API CDummy : public QObject {
    Q_OBJECT
public:
    explicit CDummy(QObject* parent = nullptr);
    ~CDummy() override;
};
