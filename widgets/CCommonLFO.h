#pragma once

#include "widgets/CGraphEdit.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QList>
#include <QPolygon>

#include <array>

class QTimer;

// The LFO graph: delay, fade-in, hold and fade-out as an outline around the
// centre line, the cycles of the selected wave drawn within it, and the
// time handles (horizontal values only; two handles on the element LFO,
// four on the part-common one, three while the hold is endless). The wave,
// phase, speed, play mode and user steps come through slots the page
// connects. GUI thread; notifications off it are dropped.
class WIDGETS_API CCommonLFO : public CGraphEdit {
    Q_OBJECT
    Q_PROPERTY(HANDLEMODE handleCount READ handleCount WRITE setHandleCount)
    Q_PROPERTY(QColor lfoLineColor READ lfoLineColor WRITE setLfoLineColor)

public:
    enum HANDLEMODE { k2Handle = 2, k3Handle = 3, k4Handle = 4 };
    Q_ENUM(HANDLEMODE)

    using WaveTable = std::array<int, 256>;
    // The built-in table of a wave type 0 ... 14 (the user wave, 12, is
    // all 0 here); null for other types.
    static const WaveTable* builtInTable(int type);
    // Levels in pixels above and below the centre.
    static constexpr double getGraphYLengthHalf() { return 20.0; }

    explicit CCommonLFO(QWidget* parent = nullptr, const char* name = nullptr);
    ~CCommonLFO() override;

    HANDLEMODE handleCount() const { return m_handleCount; }
    void setHandleCount(HANDLEMODE count) { m_handleCount = count; }
    QColor lfoLineColor() const { return m_lfoLineColor; }
    void setLfoLineColor(const QColor& color) { m_lfoLineColor = color; }
    bool tempoSyncState() const { return m_tempoSyncState; }
    void setTempoSyncState(bool sync) { m_tempoSyncState = sync; }
    int waveType() const { return m_waveType; }
    int phaseOffset() const { return m_phaseOffset; }
    float interval() const { return m_interval; }
    int userStepCount() const { return m_userStepCount; }
    const QList<int>& userValueList() const { return m_userValues; }
    bool graphUpdatePending() const { return m_graphUpdatePending; }
    // How often graphUpdate redrew (a burst of user values redraws once).
    int graphUpdateCount() const { return m_graphUpdateCount; }

    // Rebuilds the points for n handles, from the first n notifiers.
    void InitGraph(int n);
    int getHeightCenter() const { return graphHeight() / 2; }
    bool isRandomWave() const { return m_waveType == 10 || m_waveType == 11; }
    bool isSQUWave() const { return m_waveType >= 4 && m_waveType <= 8; }
    bool getWaveMaxMin(int& max, int& min) const;
    // The table index of the value a one-cycle wave holds.
    int isFirstLast() const { return m_waveType == 0 || m_waveType == 1 || m_waveType == 9 ? 0 : 255; }
    static int refNextArrayNo(int i) { return i >= 255 ? 0 : i + 1; }
    bool isEqualSpeedInterval(int n) const { return n >= m_interval * 0.5; }
    // Whether column i of the user wave's steps ends a step (slope 0 and an
    // interval below 20 draw one column per step); true for other waves.
    bool isForUserLfoChecker(int i) const;
    // Whether the drawing moves on a column after entry i: false without a
    // table, and not inside a pulse wave's jump, which is drawn at one x.
    bool isXCountInc(const WaveTable* values, int i) const;

    // The steps of the drawing.
    void createUserTable(WaveTable& table) const;
    // The rotated table of the wave, and the one-value table of play mode 1.
    void selectCreateTable(WaveTable& table, WaveTable& hold) const;
    void createBasicVirtualGraph(QPolygon& polyline, const WaveTable& table, const WaveTable& hold) const;
    void pointCalculation(QPolygon& polyline, int x, int value) const;
    bool isPointPlot(const QPolygon& polyline, int x, int y, int value) const;
    void calculationGraphDraw(const QPolygon& polyline, const PointList& points, QPolygon& result) const;
    int fadeinoutScaling(float factor, int y) const;
    static void slopeOff(WaveTable& table, int from, int to, int value);
    static void pointConnect(WaveTable& table, int from, int to, int value, int next, int block);
    // The wave as drawn now (after UpdatePoints).
    QPolygon wavePolyline() const;

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;

public slots:
    void changeWave(int wave);
    void changeInterval(int interval);
    void changePhase(int phase);
    void changePlaymode(int mode);
    void userValues(QList<int>& values);
    void userSlope(int slope);
    void userStep(int step);
    void graphUpdate();
    void changeSpeed(bool sync);
    void changeTempoSpeed(int speed);

public:
    // A reset of an endless-hold graph first brings the fade-out back.
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;

protected:
    void UpdatePoints(PointList& points) override;
    void DrawLines(QPainter& painter, PointList& points) override;
    void createValueText(GraphPoint point, QString& text) override;
    void drawHandle(QPainter& painter) override;
    void checkHandleValue() override;

private:
    void redraw();

    int m_waveType = 15;
    int m_phaseOffset = 0;
    int m_userStepCount = 0;
    int m_userSlope = 0;
    HANDLEMODE m_handleCount = k4Handle;
    QColor m_lfoLineColor = QColor(204, 102, 0);
    float m_interval = 1.0f;
    QList<int> m_userValues = QList<int>(16, 0);
    int m_playMode = 0;
    bool m_tempoSyncState = false;
    int m_tempoSpeed = 0;
    bool m_graphUpdatePending = false;
    int m_graphUpdateCount = 0;
    bool m_rebuilding = false;
};
