#pragma once

#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QWidget>

// Three small display graphs that show what a neighbouring control does,
// drawn as straight lines over a transparent background. They bind to no
// parameter: the pages connect their controls' value and position signals
// to the slots. W and H are the widget's width and height, y grows
// downwards. GUI thread.

// The depth of a controller assignment: a line through a base point in
// the middle (type 0, bipolar) or at the left edge (other types).
class WIDGETS_API CDepth : public TDoubleBuffered<QWidget> {
    Q_OBJECT
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)

public:
    enum GRAPHTYPE { kBipolar = 0, kUnipolar = 1, kUnipolarWide = 2 };

    explicit CDepth(QWidget* parent = nullptr, const char* name = nullptr);

    int depthParam() const { return m_depthParam; }
    // Any value; 0 draws the bipolar graph, others the unipolar one.
    void setGraphType(int type);
    int getGraphType() const { return m_graphType; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }

    // The x at height y of the line through (x1, y1) and (x2, y2); 0 for a
    // flat line.
    static float calculationPointX(float x1, float y1, float x2, float y2, float y);
    // The polyline the graph draws.
    QPolygonF graphPoints() const;

    void repaintScreenPrimitive(QPainter& painter) override;

public slots:
    // 0 ... 127 (64 no effect); other values are ignored.
    void setDepthParam(int depth);

private:
    int m_depthParam = 0;
    QColor m_lineColor = QColor(0, 0, 0);
    int m_graphType = kBipolar;
};

// The velocity response: output level against key velocity, set by a
// sensitivity depth and an offset (64 none), kept between the bottom and
// the top, with a marker line at the offset slider's knob.
class WIDGETS_API CVelocitySense : public TDoubleBuffered<QWidget> {
    Q_OBJECT
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor offsetLineColor READ offsetLineColor WRITE setOffsetLineColor)

public:
    explicit CVelocitySense(QWidget* parent = nullptr, const char* name = nullptr);

    int depth() const { return m_depth; }
    int offset() const { return m_offset; }
    int offsetLinePos() const { return m_offsetLinePos; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }
    QColor offsetLineColor() const { return m_offsetLineColor; }
    void setOffsetLineColor(const QColor& color) { m_offsetLineColor = color; }

    // The response's lines, in drawing order (the offset marker not
    // included).
    QList<QLineF> responseLines() const;

    void polish() override { setDoubleBufferUpdate(true); }
    void repaintScreenPrimitive(QPainter& painter) override;

public slots:
    void depthValue(int depth);
    void offsetValue(int offset);
    // Stored only: the offset slot that follows repaints.
    void offsetDrawLinePos(int y);

private:
    int m_depth = 0;
    int m_offset = 0;
    int m_offsetLinePos = 0;
    QColor m_lineColor = QColor(0, 0, 0);
    QColor m_offsetLineColor = QColor(255, 128, 0);
};

// A key-follow line pivoting around a centre note (x) with a sensitivity
// (the y it reaches half a width right of the centre).
class WIDGETS_API CFollow : public TDoubleBuffered<QWidget> {
    Q_OBJECT
    Q_PROPERTY(bool isDrawCenterline READ isDrawCenterline WRITE setIsDrawCenterline)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor centerLineColor READ centerLineColor WRITE setCenterLineColor)
    Q_PROPERTY(int centerPosition READ centerPosition WRITE setCenterPosition)

public:
    explicit CFollow(QWidget* parent = nullptr, const char* name = nullptr);

    bool isDrawCenterline() const { return m_isDrawCenterline; }
    void setIsDrawCenterline(bool draw) { m_isDrawCenterline = draw; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }
    QColor centerLineColor() const { return m_centerLineColor; }
    void setCenterLineColor(const QColor& color) { m_centerLineColor = color; }
    int centerPosition() const { return m_centerPosition; }
    void setCenterPosition(int x) { m_centerPosition = x; }
    int sensitivity() const { return m_sensitivity; }

    // The y at x of the line through (x1, y1) and (x2, y2); 0 for a
    // vertical line.
    static float calculationPoint(float x1, float y1, float x2, float y2, float x);
    // The follow line from the left to the right edge.
    QLineF followLine() const;

    void repaintScreenPrimitive(QPainter& painter) override;

public slots:
    void centerNotePos(int x);
    // Raises the widget above its siblings first.
    void sensitivityParam(int y);

private:
    bool m_isDrawCenterline = true;
    QColor m_lineColor = QColor(0, 0, 0);
    QColor m_centerLineColor = QColor(255, 128, 0);
    int m_centerPosition = 0;
    int m_sensitivity = 0;
};
