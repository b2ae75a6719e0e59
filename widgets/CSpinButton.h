#pragma once

#include "widgets/BoundWidget.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QPixmap>
#include <QTimer>

// A pair of arrow buttons drawn from one image that steps a parameter up or
// down: a click steps once, holding repeats, keys and the wheel step too and
// the value may wrap. It shows no value itself but publishes the display
// text of each new value for a neighbouring label. GUI thread.
class WIDGETS_API CSpinButton : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(bool autoRepeat READ autoRepeat WRITE setAutoRepeat)
    Q_PROPERTY(bool loop READ loop WRITE setLoop)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(bool actionAccordingToMemAPI READ actionAccordingToMemAPI WRITE setActionAccordingToMemAPI)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    // Which half is held, and which action is lit.
    enum Half { NoHalf = 0, IncreasingHalf = 1, DecreasingHalf = 2 };
    enum Lit { NothingLit = 0, StepUpLit = 1, StepDownLit = 2, PageUpLit = 3, PageDownLit = 4 };

    explicit CSpinButton(QWidget* parent = nullptr);
    ~CSpinButton() override;

    virtual void stepBy(int steps);

    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override { connectFormA(); }
    void disconnectMemAPI() override { disconnectSingle(); }

    QPixmap combinedImage() const { return m_combinedImage; }
    void setCombinedImage(const QPixmap& image);
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }
    bool autoRepeat() const { return m_autoRepeat; }
    void setAutoRepeat(bool on) { m_autoRepeat = on; }
    bool loop() const { return m_loop; }
    void setLoop(bool on) { m_loop = on; }
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    int nImageCategories() const { return m_nImageCategories; }
    void setnImageCategories(int count) { m_nImageCategories = count; }
    bool actionAccordingToMemAPI() const { return m_actionAccordingToMemAPI; }
    void setActionAccordingToMemAPI(bool on) { m_actionAccordingToMemAPI = on; }
    int currentImage() const { return m_currentImage; }
    int pressedHalf() const { return m_pressed; }
    int litAction() const { return m_lit; }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }

    void stepUp() { stepBy(1); }
    void stepDown() { stepBy(-1); }
    void pageUp() { stepBy(pageStep()); }
    void pageDown() { stepBy(-pageStep()); }

    // True when the controls run the other way round, from the stepping
    // preference or, when that is not followed, the slider's own setting.
    bool isInverted() const;
    // The half under a point: increasing, decreasing or none for an
    // orientation that is neither.
    Half halfAt(const QPoint& point) const;

    QSize sizeHint() const override { return QSize(16, 16); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void setCurrentImage(int column);

signals:
    void clicked();
    void valueChanged(const QString& text);
    void editEnd();

protected slots:
    virtual void valueChange(int value);
    void clickOperation();
    void repeatOperation();

protected:
    void showValue(int value) override { (void)value; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void lightAndRestartClick(int lit);

    QTimer m_clickTimer;
    QTimer m_repeatTimer;

private:
    QPixmap m_combinedImage;
    int m_tableId = 0;
    bool m_autoRepeat = true;
    bool m_loop = false;
    Qt::Orientation m_orientation = Qt::Vertical;
    int m_nImageCategories = 1;
    bool m_actionAccordingToMemAPI = true;
    int m_pressed = NoHalf;
    int m_lit = NothingLit;
    int m_currentImage = 0;
};
