#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TMemProxy.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QCursor>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

// The base of the graph editors: a small graph whose corner points are
// parameters. Each point takes its horizontal value from one watched
// parameter and its vertical value from another (either may be absent);
// dragging a point writes both at once and a value text follows it.
//
// One widget binds several named addresses given as one ";"-separated
// string, with one CSimpleNotifier (a Qt child of the widget) per address.
// Subclasses build the points from the notifiers when they are polished,
// map values to pixels (UpdatePoints) and draw the curve (DrawLines); the
// base owns the binding, hit testing, dragging within limits (a value
// dragged past an end stays pinned there until the pointer comes back),
// the cursor strips, the value texts and the drawing frame.
//
// Coordinates are widget pixels; values are raw parameter values. GUI
// thread only: process and the notifier slots drop calls made on any other
// thread (the notifiers already report on the GUI thread).
class WIDGETS_API CGraphEdit : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(bool isAntialiasing READ isAntialiasing WRITE setIsAntialiasing)
    Q_PROPERTY(bool isShowHideHandle READ isShowHideHandle WRITE setIsShowHideHandle)
    Q_PROPERTY(QColor handleColor READ handleColor WRITE setHandleColor)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QPixmap backgroundPixmap READ backgroundPixmap WRITE setBackgroundPixmap)
    Q_PROPERTY(QPixmap lrCursorPixmap READ lrCursorPixmap WRITE setLrCursorPixmap)
    Q_PROPERTY(QPixmap upDownCursorPixmap READ upDownCursorPixmap WRITE setUpDownCursorPixmap)
    Q_PROPERTY(QPixmap crossCursorPixmap READ crossCursorPixmap WRITE setCrossCursorPixmap)
    Q_PROPERTY(int lrCursorPixmapCount READ lrCursorPixmapCount WRITE setLrCursorPixmapCount)
    Q_PROPERTY(int upDownCursorPixmapCount READ upDownCursorPixmapCount WRITE setUpDownCursorPixmapCount)
    Q_PROPERTY(int crossCursorPixmapCount READ crossCursorPixmapCount WRITE setCrossCursorPixmapCount)
    Q_PROPERTY(bool showHideHandle READ showHideHandle WRITE setShowHideHandle)
    Q_PROPERTY(QRect graphRect READ graphRect WRITE setGraphRect)

public:
    // One point of the graph, copied whole into and out of the point list.
    struct GraphPoint {
        // Named addresses of the two values; only whether they are empty
        // is read (a non-empty one is registered as an observer key).
        QString xAddress;
        QString yAddress;
        // Table ids of the value texts.
        int xTableId = 0;
        int yTableId = 0;
        // The bound parameters (owned by the widget); null: that axis is
        // not bound.
        CSimpleNotifier* xNotifier = nullptr;
        CSimpleNotifier* yNotifier = nullptr;
        // Value ranges, read from the notifiers.
        int xMin = 0;
        int xMax = 0;
        int yMin = 0;
        int yMax = 0;
        // Position in widget pixels, computed by UpdatePoints before every
        // drawing.
        int screenX = 0;
        int screenY = 0;
        int xValue = 0;
        int yValue = 0;
        // 1: the horizontal value grows to the right; -1 mirrors the
        // horizontal drag, its pinning and its left-right cursor frame (and
        // the vertical pinning's end and sign test).
        int xDirection = 1;
    };
    using PointList = QList<GraphPoint>;

    enum DragModes { kDragCross = 1, kDragLeftRight = 2, kDragUpDown = 3 };

    explicit CGraphEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CGraphEdit() override;

    // --- Binding ---
    void connectMemAPI() override;
    void registerObservers();
    void unregisterObservers();
    // Reads every point's values and ranges from its notifiers, then
    // checkHandleValue and a repaint.
    void getValues();
    // Reads every point's value and range; true when any of them changed.
    bool readValues();
    // False while the widget is disabled or a bound parameter is not
    // editable (an axis whose notifier is not bound counts as not
    // editable); true without a memory.
    bool isEditable();
    const QStringList& getNamedAddressList() const { return m_namedAddressList; }
    QList<CSimpleNotifier*> getSimpleNotifireList() const { return m_notifiers; }

    // --- Points, for the subclasses ---
    void AddPoint(const GraphPoint& point) { m_points.append(point); }
    void ClearPoints();
    int NumPoints() const { return static_cast<int>(m_points.size()); }
    const PointList& points() const { return m_points; }

    // --- State for the pages ---
    void setSpotlight(int index);
    int getSpotLightPoint() const { return m_spotlightPoint; }
    int getHighLightPoint() const { return m_highlightPoint; }
    int GetCurrentDragPoint() const { return m_currentDragPoint; }
    bool IsDragging() const { return m_dragging; }

    // --- Appearance ---
    bool isAntialiasing() const { return m_isAntialiasing; }
    void setIsAntialiasing(bool on) { m_isAntialiasing = on; }
    bool isShowHideHandle() const { return m_isShowHideHandle; }
    // false also shows the handles.
    void setIsShowHideHandle(bool on);
    bool showHideHandle() const { return m_showHideHandle; }
    // Takes effect only while the owner may hide the handles.
    void setShowHideHandle(bool show);
    QColor handleColor() const { return m_handleColor; }
    void setHandleColor(const QColor& color) { m_handleColor = color; }
    QColor lineColor() const { return m_lineColor; }
    // A graph whose handles may be hidden is drawn translucent (alpha 150).
    void setLineColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QPixmap backgroundPixmap() const { return m_backgroundPixmap; }
    void setBackgroundPixmap(const QPixmap& pixmap) { m_backgroundPixmap = pixmap; }
    QPixmap lrCursorPixmap() const { return m_lrCursorPixmap; }
    void setLrCursorPixmap(const QPixmap& pixmap) { m_lrCursorPixmap = pixmap; }
    QPixmap upDownCursorPixmap() const { return m_upDownCursorPixmap; }
    void setUpDownCursorPixmap(const QPixmap& pixmap) { m_upDownCursorPixmap = pixmap; }
    QPixmap crossCursorPixmap() const { return m_crossCursorPixmap; }
    void setCrossCursorPixmap(const QPixmap& pixmap) { m_crossCursorPixmap = pixmap; }
    int lrCursorPixmapCount() const { return m_lrCursorPixmapCount; }
    void setLrCursorPixmapCount(int count) { m_lrCursorPixmapCount = count; }
    int upDownCursorPixmapCount() const { return m_upDownCursorPixmapCount; }
    void setUpDownCursorPixmapCount(int count) { m_upDownCursorPixmapCount = count; }
    int crossCursorPixmapCount() const { return m_crossCursorPixmapCount; }
    void setCrossCursorPixmapCount(int count) { m_crossCursorPixmapCount = count; }
    // When valid, its width and height replace the widget's for the graph.
    QRect graphRect() const { return m_graphRect; }
    void setGraphRect(const QRect& rect) { m_graphRect = rect; }
    // Stored for the pages; the graphs do not use them.
    void SetDragFactorX(short n) { m_dragFactorX = static_cast<float>(10 - n) * 0.1f; }
    void SetDragFactorY(short n) { m_dragFactorY = static_cast<float>(10 - n) * 0.1f; }
    float DragFactorX() const { return m_dragFactorX; }
    float DragFactorY() const { return m_dragFactorY; }
    // While not empty, every point's value text.
    void SetCoordString(const QString& text) { m_coordString = text; }
    QString GetCoordString() const { return m_coordString; }
    void setMouseCursor() { setCursor(Qt::ArrowCursor); }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    void flushErasePixmap(bool force);

    // --- Cursors ---
    void mouseCursorKind();
    void setMouseStatus(const QPixmap& strip, int frames, int dragMode);
    int getCursorPixmapIndex(int dragMode);
    int getLRCursorPixmapIndex() const;
    int getUpDownCursorPixmapIndex() const;
    // The frame last chosen from a cursor strip (-1: none yet).
    int cursorFrameIndex() const { return m_cursorFrameIndex; }
    // The cursor the widget takes at each step.
    QCursor storedCursor() const { return m_cursor; }

    // --- Dragging ---
    // Moves one axis of point by the pointer's step, pinning at the ends.
    void movePointOffset(GraphPoint& point, const QPoint& mouse, bool horizontal);
    QPoint holdOffset() const { return m_holdOffset; }

    // --- Value texts ---
    QString valueText(const GraphPoint& point) { return createValueTextOf(point); }

    static constexpr int toImageNo(int a, int b, int c, int d) { return 8 * a + 4 * b + 2 * c + d; }

protected:
    // Computes every point's screen position. Base: x = the horizontal
    // value, y = graph height - the vertical value.
    virtual void UpdatePoints(PointList& points);
    virtual void DrawLines(QPainter& painter, PointList& points);

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& namedAddress) override;
    void reloadMemoryAPIValues() {}
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void applyConnection(int channel) override;

protected slots:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    virtual void memapiChangeEvent(int value);
    virtual void createValueText(GraphPoint point, QString& text);
    virtual void drawHandle(QPainter& painter);
    void leaveEvent(QEvent* event) override;

public:
    // The drawing half shared with every bound widget: the picture is
    // rendered into a double buffer, turned by the hue and copied to the
    // screen until something marks it for update.
    virtual void polish();
    virtual const QPixmap& doubleBufferPixmap() const;
    virtual bool doubleBufferUpdate() const;
    virtual void setDoubleBufferUpdate(bool update);
    virtual void repaintScreenPrimitive(QPainter& painter);
    virtual int colorConversionHue() const;
    virtual void setColorConversionHue(int hue);

protected:
    virtual void checkHandleValue() {}
    virtual void calcPoint(GraphPoint& point, const QPoint& mouse);
    // The index of the point at (x, y), or -1.
    virtual int findPoint(int x, int y);
    virtual int getCrossCursorPixmapIndex();
    virtual int scaleXPos(const GraphPoint& point, int a, int b);
    virtual int scaleXVal(const QPoint& mouse, const GraphPoint& point, int a, int b);
    virtual int GetAllowedDragModes(const GraphPoint& point, int x, int y);

    bool event(QEvent* event) override;

    // Geometry; every division truncates towards zero.
    int graphWidth() const;
    int graphHeight() const;
    static int borderLeft() { return 2; }
    static int borderTop() { return 2; }
    int borderRight() const { return width() - 4; }
    int borderBottom() const { return graphHeight() - 4; }
    int AdjustX(int x) const;
    int AdjustY(int y) const;
    static int scalePos(int v, int a, int b, int c, int d);
    int scaleYPos(const GraphPoint& point, int a, int b) const;
    static int scaleVal(int v, int a, int b, int c, int d);
    int scaleYVal(const QPoint& mouse, const GraphPoint& point, int a, int b) const;
    static void clipMin(int& v, int m)
    {
        if (v < m)
            v = m;
    }
    static void clipMax(int& v, int m)
    {
        if (v > m)
            v = m;
    }
    static int goodPart(const QPoint& p, bool horizontal) { return horizontal ? p.x() : p.y(); }
    static void setGoodPart(QPoint& p, int v, bool horizontal)
    {
        if (horizontal)
            p.setX(v);
        else
            p.setY(v);
    }

    // The base's value text of a point ("x,y"), through the virtual.
    QString createValueTextOf(const GraphPoint& point);
    QString displayText(CSimpleNotifier* notifier, int tableId, int value);
    bool validPoint(int index) const { return index >= 0 && index < m_points.size(); }
    void scheduleRepaint()
    {
        setDoubleBufferUpdate(true);
        update();
    }

    PointList m_points;
    QList<CSimpleNotifier*> m_notifiers;
    QStringList m_namedAddressList;
    int m_currentDragPoint = -1;
    int m_highlightPoint = -1;
    int m_spotlightPoint = -1;
    bool m_dragging = false;

private:
    QPixmap m_doubleBuffer;
    bool m_doubleBufferUpdate = false;
    int m_hue = 0;

    QPixmap m_backgroundPixmap;
    QPixmap m_lrCursorPixmap;
    QPixmap m_upDownCursorPixmap;
    QPixmap m_crossCursorPixmap;
    QColor m_handleColor = QColor(0, 0, 0);
    QColor m_lineColor = QColor(0, 0, 0);
    QColor m_textColor = QColor(0, 0, 0);
    // Per axis, the pointer's offset from the press at which a dragged
    // value left its range; 0: not pinned. Cleared at release.
    QPoint m_holdOffset;
    QPoint m_pressPosition;
    bool m_showHideHandle = false;
    bool m_isShowHideHandle = false;
    bool m_isAntialiasing = false;
    int m_lrCursorPixmapCount = 0;
    int m_upDownCursorPixmapCount = 0;
    int m_crossCursorPixmapCount = 0;
    QRect m_graphRect;
    float m_dragFactorX = -1.0f;
    float m_dragFactorY = 0.0f;
    QPoint m_lastMousePosition;
    QString m_coordString;
    QCursor m_cursor = QCursor(Qt::ArrowCursor);
    int m_connectionChannel = -1;
    int m_cursorFrameIndex = -1;
};
