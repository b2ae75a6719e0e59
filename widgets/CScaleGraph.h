#pragma once

#include "widgets/CGraphEdit.h"
#include "widgets/widgets_export.h"

// A key-scaling curve: four break points, each a note number (horizontal)
// with an offset (vertical), joined by straight lines that run on level to
// both edges. All break points share one horizontal axis, and a dragged
// break point follows the pointer horizontally at once (absolute), while
// its offset is dragged relatively. GUI thread.
class WIDGETS_API CScaleGraph : public CGraphEdit {
    Q_OBJECT

public:
    explicit CScaleGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~CScaleGraph() override;

    // Pairs (break point i, offset i) from the notifiers in address order;
    // an incomplete last pair builds no point.
    void initGraph();

    void applyConnection(int channel) override { CGraphEdit::applyConnection(channel); }
    // The break point and offset of the highlighted point, else of the
    // dragged one.
    QList<IMemAPI::TSingleAddress> getAddressList() const override;

public slots:
    // Reset writes every break point and then every offset to its default;
    // copy writes one record per break point and then one per offset.
    void process(const Q_UINT8* pMsg, int operation, Q_UINT32 extra) override;
    void UpdatePoints(PointList& points) override;
    void DrawLines(QPainter& painter, PointList& points) override;

public:
    void polish() override;

protected:
    void calcPoint(GraphPoint& point, const QPoint& mouse) override;
    // The later of several points within 2 pixels wins.
    int findPoint(int x, int y) override;
    // A break point cannot move onto its neighbour's note number.
    int getCrossCursorPixmapIndex() override;
    // The common axis: from the first point's minimum to the last point's
    // maximum.
    int scaleXPos(const GraphPoint& point, int a, int b) override;
    int scaleXVal(const QPoint& mouse, const GraphPoint& point, int a, int b) override;

private:
    int axisMin() const { return m_points.isEmpty() ? 0 : m_points.first().xMin; }
    int axisMax() const { return m_points.isEmpty() ? 0 : m_points.last().xMax; }
};
