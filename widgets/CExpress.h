#pragma once

#include "widgets/widgets_export.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// A window-less text and picture item drawn on top of its parent widget's
// painting: the pages' and dialogs' texts and small pictures. It is a plain
// QObject whose parent is the widget it draws on; it has a widget's
// geometry and visibility operations. All text items of one parent are
// drawn in one pass, in the parent's child order (raise draws an item
// last, lower first). Each item renders itself into a double buffer turned
// by its colour hue. GUI thread.
//
// The parent is guarded: once it is gone the item touches nothing.
class WIDGETS_API CExpress : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QPixmap backgroundPixmap READ backgroundPixmap WRITE setBackgroundPixmap)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool trim READ trim WRITE setTrim)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)
public:
    explicit CExpress(QWidget* parent, const char* name = nullptr);
    ~CExpress() override;

    virtual QSize sizeHint() const;
    virtual QSize minimumSizeHint() const;
    virtual void setVisible(bool visible);
    // Draws the item in item coordinates: background colour, background
    // picture, then the text in the foreground colour (trimmed when trim is
    // set). An invalid colour is not painted.
    virtual void draw(QPainter* painter);

    // Geometry, in the parent's coordinates.
    void setGeometry(const QRect& rect);
    void setGeometry(int x, int y, int w, int h);
    void move(int x, int y);
    void move(const QPoint& position);
    void resize(int w, int h);
    void resize(const QSize& size);
    QRect geometry() const { return m_geometry; }
    QRect rect() const { return QRect(QPoint(0, 0), m_geometry.size()); }
    int x() const { return m_geometry.x(); }
    int y() const { return m_geometry.y(); }
    int width() const { return m_geometry.width(); }
    int height() const { return m_geometry.height(); }
    QPoint pos() const { return m_geometry.topLeft(); }
    QSize size() const { return m_geometry.size(); }

    bool isHidden() const { return !m_visible; }
    // True only when the parent is visible and the item is not hidden.
    bool isVisible() const;
    QWidget* parentWidget() const { return m_parent.data(); }
    void setParent(QWidget* parent);

    // The own font when one was set, else the parent's.
    QFont font() const;
    void setFont(const QFont& font);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    QColor foregroundColor() const { return m_foreground; }
    void setForegroundColor(const QColor& color);
    QPixmap backgroundPixmap() const { return m_backgroundPixmap; }
    void setBackgroundPixmap(const QPixmap& pixmap);
    // A new picture that differs from the last one only inside changed
    // (item coordinates): only that part of the parent is updated.
    void setBackgroundPixmap(const QPixmap& pixmap, const QRect& changed);
    QString text() const { return m_text; }
    void setText(const QString& text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool trim() const { return m_trim; }
    void setTrim(bool trim);
    QString trimLabel() const { return m_trimLabel; }
    void setTrimLabel(const QString& label);
    int colorConversionHue() const { return m_hue; }
    void setColorConversionHue(int hue);

    // Renders the item into its double buffer (or marks it dirty while it
    // cannot be drawn).
    void updateDoubleBuffer();
    const QPixmap& doubleBufferPixmap() const { return m_doubleBuffer; }
    // Puts the items under every other item of their parents, as lowering
    // each in turn would (the last of them lowest), re-stacking each parent
    // once instead of once an item.
    static void lowerTogether(const QList<CExpress*>& items);
    // Repaints the part of the item in area (item coordinates) at once.
    void repaint(const QRect& area);

public slots:
    void update();
    void repaint();
    void show();
    void hide();
    void raise();
    void lower();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A changed item re-renders and asks the parent to repaint its place.
    void changed();
    // What draw() paints on a transparent image of the item's size.
    QImage plainRendering(QWidget& parent);
    // The buffer from the plain rendering, in the item's hue.
    void turnPlain();
    void updateOnParent(const QRect& rect) const;
    void attach(QWidget* parent);
    void detach();
    void restack(bool onTop);
    // Puts the item after every other child of its parent.
    void stackLast();

    QPointer<QWidget> m_parent;
    bool m_inPaint = false;
    bool m_dirty = true;
    bool m_visible = true;
    QRect m_geometry{0, 0, 0, 0};
    QFont m_font;
    bool m_ownFont = false;
    QPixmap m_doubleBuffer;
    // The last rendering before the hue, and the parent's font it used.
    QImage m_plain;
    QFont m_plainFont;
    QColor m_background;
    QColor m_foreground;
    QPixmap m_backgroundPixmap;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_trim = false;
    QString m_trimLabel;
    int m_hue = 0;
};
