#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TMemProxy.h"
#include "widgets/DoubleBuffered.h"
#include "widgets/eq/EqResponseEngine.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QCursor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class QMouseEvent;

// The frequency response of an equaliser of several bands over a
// background image, with a handle per band: dragging a handle sideways
// moves the band's frequency, up and down its gain, and with Alt held up
// and down its Q; with Shift held the first move decides between
// frequency and gain. Each band's own curve is drawn in its colour and the
// sum on top; cursor strips show where the dragged band can still go.
//
// Abstract: the master, three-band and two-band curves supply the band
// parameters (one CSimpleNotifier each, Qt children of the widget), the
// band types, the colours and the rules for Q. One proxy observes all band
// parameters and redraws the whole widget on any change.
//
// Axes: frequency units 0 ... 254 over graphArea's width (one sample per
// pixel column, at most 571); one gain step is one dB. GUI thread; process
// on another thread posts itself back.
class WIDGETS_API CEqCurve : public TDoubleBuffered<QWidget>, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(QPixmap handleImage READ handleImage WRITE setHandleImage)
    Q_PROPERTY(int nHandleImages READ nHandleImages WRITE setnHandleImages)
    Q_PROPERTY(QPixmap crossLrCursorPixmap READ crossLrCursorPixmap WRITE setCrossLrCursorPixmap)
    Q_PROPERTY(QPixmap crossUpDownCursorPixmap READ crossUpDownCursorPixmap WRITE setCrossUpDownCursorPixmap)
    Q_PROPERTY(QPixmap upDownCursorPixmap READ upDownCursorPixmap WRITE setUpDownCursorPixmap)
    Q_PROPERTY(QPixmap crossCursorPixmap READ crossCursorPixmap WRITE setCrossCursorPixmap)
    Q_PROPERTY(int crossLrCursorPixmapCount READ crossLrCursorPixmapCount WRITE setCrossLrCursorPixmapCount)
    Q_PROPERTY(int crossUpDownCursorPixmapCount READ crossUpDownCursorPixmapCount WRITE setCrossUpDownCursorPixmapCount)
    Q_PROPERTY(int upDownCursorPixmapCount READ upDownCursorPixmapCount WRITE setUpDownCursorPixmapCount)
    Q_PROPERTY(int crossCursorPixmapCount READ crossCursorPixmapCount WRITE setCrossCursorPixmapCount)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount)
    Q_PROPERTY(int gainMin READ gainMin WRITE setGainMin)
    Q_PROPERTY(int gainMax READ gainMax WRITE setGainMax)
    Q_PROPERTY(int realgainMin READ realgainMin WRITE setRealgainMin)
    Q_PROPERTY(int realgainMax READ realgainMax WRITE setRealgainMax)
    Q_PROPERTY(QRect graphArea READ graphArea WRITE setGraphArea)
    Q_PROPERTY(double ratioValue READ ratioValue WRITE setRatioValue)

public:
    // A band index counted from 0.
    using EQBand = int;
    // The values and ranges of one band, in this order.
    struct BAND_DATA {
        int freq;
        int gain;
        int q;
        int freqMin;
        int freqMax;
        int gainMin;
        int gainMax;
        int qMin;
        int qMax;
    };
    enum Drag_State { DragFreq = 0, DragGain = 1, DragQ = 2, DragFree = 3 };

    explicit CEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~CEqCurve() override;

    // --- The block every bound widget has ---
    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;

    // --- Own virtual hooks ---
    virtual int getFreqMaxParameter(int band);
    virtual int getFreqMinParameter(int band);
    // Drawn instead of the curves when isDrawEqLine is false.
    virtual void drawBoostLine(QPainter& painter);
    virtual bool isDrawEqLine();
    virtual bool isDrawHandle(int band);
    // Put the band types into the engine records before each drawing.
    virtual bool isSetTypeParameter();
    virtual bool isSetShaParameter(int band);
    // Writes the Q of the dragged band from the pointer (inner bands).
    virtual bool isSetQParameter(QPoint point);
    // Whether the dragged band has a Q; otherwise the cursor is the arrow.
    virtual bool isQCursor();
    virtual CSimpleNotifier* getGainIndex(int band) = 0;
    virtual CSimpleNotifier* getFreqIndex(int band) = 0;
    virtual CSimpleNotifier* getQIndex(int band) = 0;
    // Every notifier to observe.
    virtual QList<CSimpleNotifier*> getSimpleList() = 0;
    // Put a gain or Q parameter value into the band's engine record.
    virtual void setGain(uchar value, EQBand band) = 0;
    virtual void setQ(uchar value, EQBand band) = 0;
    // Fills the two colour lists.
    virtual void setLinesColor() = 0;
    // Resets the parameters of the band under the pointer.
    virtual void setBandDefaultParameter() = 0;

    // --- Binding ---
    void connectMemAPI() override;
    void disconnectMemAPI() override;

    // --- Engine ---
    // Creates the buffers of data: a sample per column of graphArea (at
    // most 571) and bandCount bands. Null does nothing.
    void init(SEqData* data, int bandCount);
    SEqData* getEqData() const { return m_eqData.get(); }
    SEqData* getTempEqData() const { return m_tempEqData.get(); }
    // Take ownership of data; a null pointer is ignored.
    void setEqData(SEqData* data);
    void setTempEqData(SEqData* data);
    // The samples on the axis (0 without an engine instance).
    int count() const;
    void setFreq(uchar value, EQBand band);
    // The engine record of band, or null outside the band set.
    SEqBand* engineBand(int band) const;

    // --- Parameters (0 without a ready memory or the notifier) ---
    int getGainParameter(int band);
    int getFreqParameter(int band);
    int getQParameter(int band);
    int getGainMaxParameter(int band);
    int getQMaxParameter(int band);
    int getGainMinParameter(int band);
    int getQMinParameter(int band);
    int getGainDefaultParameter(int band);
    // Written as given: no comparison, no re-read.
    void setGainParameter(int band, int value);
    void setFreqParameter(int band, int value);
    void setQParameter(int band, int value);
    void setDefaultParameter(CSimpleNotifier* notifier);
    void getBandData(BAND_DATA& data, int band);

    // --- Axes ---
    int XPosToFreqMem(int x) const;
    int FreqMemToXPos(int unit) const;
    int YPosToGainMem(int y, int band);
    int GainMemToYPos(int value, int band);
    // The gain a drag reaches from start after upward pixels, kept in the
    // same ranges as YPosToGainMem.
    int gainAfterTravel(int start, int upward, int band);
    int centreY() const { return m_graphArea.top() + (m_graphArea.bottom() - m_graphArea.top() + 1) / 2; }
    // The unit of a frequency parameter value.
    int freqUnit(int value) const { return static_cast<int>(value * m_ratioValue); }

    // --- State and pointer ---
    void setSpotlight(int band);
    int spotlight() const { return m_spotlight; }
    int getCurrentBand() const { return m_currentBand; }
    bool isPressed() const { return m_pressed; }
    Drag_State dragState() const { return m_dragState; }
    void setCursorState(const QCursor& cursor) { m_cursor = cursor; }
    QCursor cursorState() const { return m_cursor; }
    int cursorFrame() const { return m_cursorFrame; }
    void setValueBase(int q, int y);
    int valueFromPoint(QPoint point);
    void mouseCursorKind();
    int getCursorPixmapIndex(Drag_State state);
    int getCrossLrCursorPixmapIndex();
    int getCrossUpDownCursorPixmapIndex();
    int getUpDownCursorPixmapIndex();
    int getCrossCursorPixmapIndex();
    void setMouseStatus(const QPixmap& strip, int frames, Drag_State state);

    // --- Colours, hit rectangles and drawing ---
    void setOnColorList(const QList<QColor>& colors) { m_onColorList += colors; }
    void setOffColorList(const QList<QColor>& colors) { m_offColorList += colors; }
    void setRectArray(const QList<QRect>& rects) { m_rectArray += rects; }
    QList<QColor> getOnColorList() const { return m_onColorList; }
    QList<QColor> getOffColorList() const { return m_offColorList; }
    QList<QRect> rectArray() const { return m_rectArray; }
    void drawEQLine(SEqData* data, const QColor& color, QPainter* painter);
    void readyDrawEQLine(const QList<QColor>& colors, QPainter* painter, int band);
    void drawHandles(QPainter& painter, int band, int x, int y);
    // After polish: the one-band instance, the colours, the first hit
    // rectangles and a fixed size.
    void polishEx();
    static constexpr int toImageNo(bool a, bool b, bool c, bool d) { return a * 8 + b * 4 + c * 2 + d; }

    QSize sizeHint() const override { return m_pixmap.size(); }

    // --- Properties ---
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap& pixmap) { m_pixmap = pixmap; }
    QPixmap handleImage() const { return m_handleImage; }
    void setHandleImage(const QPixmap& pixmap) { m_handleImage = pixmap; }
    int nHandleImages() const { return m_nHandleImages; }
    void setnHandleImages(int n) { m_nHandleImages = n; }
    QPixmap crossLrCursorPixmap() const { return m_crossLrCursorPixmap; }
    void setCrossLrCursorPixmap(const QPixmap& pixmap) { m_crossLrCursorPixmap = pixmap; }
    QPixmap crossUpDownCursorPixmap() const { return m_crossUpDownCursorPixmap; }
    void setCrossUpDownCursorPixmap(const QPixmap& pixmap) { m_crossUpDownCursorPixmap = pixmap; }
    QPixmap upDownCursorPixmap() const { return m_upDownCursorPixmap; }
    void setUpDownCursorPixmap(const QPixmap& pixmap) { m_upDownCursorPixmap = pixmap; }
    QPixmap crossCursorPixmap() const { return m_crossCursorPixmap; }
    void setCrossCursorPixmap(const QPixmap& pixmap) { m_crossCursorPixmap = pixmap; }
    int crossLrCursorPixmapCount() const { return m_crossLrCursorPixmapCount; }
    void setCrossLrCursorPixmapCount(int n) { m_crossLrCursorPixmapCount = n; }
    int crossUpDownCursorPixmapCount() const { return m_crossUpDownCursorPixmapCount; }
    void setCrossUpDownCursorPixmapCount(int n) { m_crossUpDownCursorPixmapCount = n; }
    int upDownCursorPixmapCount() const { return m_upDownCursorPixmapCount; }
    void setUpDownCursorPixmapCount(int n) { m_upDownCursorPixmapCount = n; }
    int crossCursorPixmapCount() const { return m_crossCursorPixmapCount; }
    void setCrossCursorPixmapCount(int n) { m_crossCursorPixmapCount = n; }
    int bandCount() const { return m_bandCount; }
    void setBandCount(int n) { m_bandCount = n; }
    int gainMin() const { return m_gainMin; }
    void setGainMin(int v) { m_gainMin = v; }
    int gainMax() const { return m_gainMax; }
    void setGainMax(int v) { m_gainMax = v; }
    int realgainMin() const { return m_realgainMin; }
    void setRealgainMin(int v) { m_realgainMin = v; }
    int realgainMax() const { return m_realgainMax; }
    void setRealgainMax(int v) { m_realgainMax = v; }
    QRect graphArea() const { return m_graphArea; }
    void setGraphArea(const QRect& area) { m_graphArea = area; }
    double ratioValue() const { return m_ratioValue; }
    void setRatioValue(double ratio) { m_ratioValue = ratio; }

signals:
    void requestUpdateRecalc();
    void mouseOnHandle(int band);

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& namedAddress) override { TMemProxy::setNamedAddress(namedAddress); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void memapiChangeEvent(int) {}
    void forceUpdateRecalc();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    bool memoryReady() const { return memAPI() != nullptr && memAPIReady(); }
    // The bands the widget may touch: bandCount, but never more than the
    // engine's band set (16).
    int usableBands() const;
    // The first band whose hit rectangle holds pos, or -1.
    int bandAt(QPoint pos) const;
    void hoverState();
    // A new notifier child for part, reporting to memapiChangeEvent.
    CSimpleNotifier* makeNotifier(const QString& part);
    // Unregisters and deletes notifiers of an earlier address.
    static void retire(QList<CSimpleNotifier*>& notifiers);

    QList<CSimpleNotifier*> m_notifierList;
    std::int16_t m_currentBand = -1;
    std::int16_t m_spotlight = -1;
    bool m_pressed = false;
    QCursor m_cursor = QCursor(Qt::ArrowCursor);

private:
    // Pixels a press may wander, in each direction, and still be a click.
    static constexpr int kClickSlack = 1;

    int readAt(CSimpleNotifier* notifier, int what);
    void writeAt(CSimpleNotifier* notifier, int value);

    QPixmap m_pixmap;
    QPixmap m_handleImage;
    int m_nHandleImages = 1;
    QPixmap m_crossLrCursorPixmap;
    QPixmap m_crossUpDownCursorPixmap;
    QPixmap m_upDownCursorPixmap;
    QPixmap m_crossCursorPixmap;
    int m_crossLrCursorPixmapCount = 0;
    int m_crossUpDownCursorPixmapCount = 0;
    int m_upDownCursorPixmapCount = 0;
    int m_crossCursorPixmapCount = 0;
    int m_bandCount = 0;
    int m_gainMin = 0;
    int m_gainMax = 0;
    int m_realgainMin = 0;
    int m_realgainMax = 0;
    QRect m_graphArea;
    double m_ratioValue = 1.0;

    std::unique_ptr<SEqData> m_eqData;
    std::unique_ptr<SEqData> m_tempEqData;
    QList<QColor> m_onColorList;
    QList<QColor> m_offColorList;
    QList<QRect> m_rectArray;
    // The keys this proxy registered, so a re-binding that moved the
    // notifiers still unregisters the old ones.
    QList<std::uint32_t> m_registeredKeys;

    Drag_State m_dragState = DragFree;
    QPoint m_pressPos = QPoint(-1, -1);
    int m_freqAtPress = 0;
    int m_gainAtPress = 0;
    bool m_firstMove = false;
    bool m_shiftAtPress = false;
    bool m_altAtPress = false;
    int m_qAtPress = 0;
    int m_qOffset = 0;
    bool m_recalcPending = false;
    int m_cursorFrame = -1;
};
