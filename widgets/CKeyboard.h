#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TMemProxy.h"
#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>

class QTimer;

// A piano strip played with the mouse (velocity from the press height) that
// lights the notes the instrument reports. In drum mode it shows and edits
// which of the 73 drum keys are switched on (a Shift drag paints a run) and
// selects, from the last note received, the drum key the pages edit. It
// paints only overlays; the keys are the form's background picture.
//
// GUI thread, except receiveNoteOn and receiveNoteOff, which the editor core
// calls on its receive thread: the note flags, the pending marks with their
// times and the pending element are atomics, and the slots that repaint run
// on the GUI thread.
class WIDGETS_API CKeyboard : public TDoubleBuffered<QWidget>, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QString elementNamedAddress READ elementNamedAddress WRITE setElementNamedAddress)
    Q_PROPERTY(int noteNumMin READ noteNumMin WRITE setNoteNumMin)
    Q_PROPERTY(int noteNumMax READ noteNumMax WRITE setNoteNumMax)
    Q_PROPERTY(int velocityMin READ velocityMin WRITE setVelocityMin)
    Q_PROPERTY(int velocityMax READ velocityMax WRITE setVelocityMax)
    Q_PROPERTY(int octaveWidth READ octaveWidth WRITE setOctaveWidth)
    Q_PROPERTY(QSize whiteKeySize READ whiteKeySize WRITE setWhiteKeySize)
    Q_PROPERTY(QSize blackKeySize READ blackKeySize WRITE setBlackKeySize)
    Q_PROPERTY(QColor pushKeyColor READ pushKeyColor WRITE setPushKeyColor)
    Q_PROPERTY(QColor elementSelectKeyColor READ elementSelectKeyColor WRITE setElementSelectKeyColor)
    Q_PROPERTY(QColor elementOnKeyColor READ elementOnKeyColor WRITE setElementOnKeyColor)
    Q_PROPERTY(int elementOnKeyColorAlpha READ elementOnKeyColorAlpha WRITE setElementOnKeyColorAlpha)
    Q_PROPERTY(QColor disableKeyColor READ disableKeyColor WRITE setDisableKeyColor)
    Q_PROPERTY(int disableKeyColorAlpha READ disableKeyColorAlpha WRITE setDisableKeyColorAlpha)
    Q_PROPERTY(int drumKeyMin READ drumKeyMin WRITE setDrumKeyMin)
    Q_PROPERTY(int drumKeyMax READ drumKeyMax WRITE setDrumKeyMax)
public:
    // A note's place in its octave: 0 (C) to 11 (B).
    enum KEY_CODE { C = 0, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };
    enum ElementOnOff { ElementOff = 0, ElementOn = 1 };
    static constexpr int kElements = 73;
    static constexpr int kNotes = 128;
    static constexpr int kPendingMs = 500;
    static constexpr int kSelectMs = 100;

    explicit CKeyboard(QWidget* parent = nullptr, const char* name = nullptr);
    ~CKeyboard() override;

    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override;
    void disconnectMemAPI() override;
    void updateErasePixmap() { setDoubleBufferUpdate(true); }

    // Geometry and ranges.
    bool checkNoteRange(int note) const;
    bool checkElementRange(int key) const;
    int limitElement(int key) const;
    int convertNoteToElement(int note) const;
    int getKeyCodeFromNote(int note) const;
    static bool isBlackKey(int code);
    static int getWhiteKeyNumber(int code);
    bool getKeyRectangles(int note, QRect& upper, QRect& lower) const;
    int getKeyFromPos(const QPoint& point) const;
    int getKeyFromPosCalcWidthArea(const QPoint& point) const;
    int calculationVelocity(const QPoint& point) const;
    void setMouseNote(int note, const QPoint& point, bool force);
    // Ends the note the mouse holds (one keyOff, velocity of the last mouse
    // point) and the press that played it: until the next press, moves and
    // the release play nothing. Nothing when no mouse note sounds.
    void releaseMouseNote();
    void interpolation(const QPoint& from, const QPoint& to);
    void drawKey(int note, const QColor& color, QPainter& painter) const;

    // State.
    // A change of either mode ends the mouse note.
    void setDrumMode(bool on);
    bool isDrumMode() const { return m_drumMode; }
    void setCompareMode(bool on);
    bool isCompareMode() const { return m_compareMode; }
    void setPart(int part);
    void setSelectElementValue(int key);
    int getSelectElementValue() const;
    void setMouseElement(int key);
    void setElementOnOffStateValue(int key, int on);
    int getElementOnOffStateValue(int key) const;
    void setElementOnOff(int index, bool on);
    void reDraw();
    int getMouseNoteState() const { return m_mouseNote; }
    // A copy of the note flags, one per note 0 ... noteNumMax (after polish).
    QList<bool> getNoteOnOffArray() const;
    const QList<bool>& getElementOnOffArray() const { return m_localElements; }
    QPoint getLastMousePoint() const { return m_dragPoint; }
    void setLastMousePoint(const QPoint& point) { m_dragPoint = point; }
    int getElementOnOffDragStartValue() const { return m_dragValue; }
    void setElementOnOffDragStartValue(int value) { m_dragValue = value; }
    QList<CSimpleNotifier*> elementNotifiers() const;
    CSimpleNotifier* elementSelectNotifier() const { return m_selectNotifier.data(); }
    int pendingElement() const { return m_pendingElement.load(); }
    bool noteOnPending() const { return m_noteOnPending.load(); }
    const QTimer& selectTimer() const { return *m_selectTimer; }

    const QString& elementNamedAddress() const { return m_elementNamedAddress; }
    void setElementNamedAddress(const QString& address);
    int noteNumMin() const { return m_noteNumMin; }
    void setNoteNumMin(int note) { m_noteNumMin = note; }
    int noteNumMax() const { return m_noteNumMax; }
    void setNoteNumMax(int note) { m_noteNumMax = note; }
    int velocityMin() const { return m_velocityMin; }
    void setVelocityMin(int v) { m_velocityMin = v; }
    int velocityMax() const { return m_velocityMax; }
    void setVelocityMax(int v) { m_velocityMax = v; }
    int octaveWidth() const { return m_octaveWidth; }
    void setOctaveWidth(int pixels) { m_octaveWidth = pixels; }
    int firstOctaveHideWhiteKeyCount() const { return m_firstOctaveHideWhiteKeyCount; }
    void setFirstOctaveHideWhiteKeyCount(int count) { m_firstOctaveHideWhiteKeyCount = count; }
    QSize whiteKeySize() const { return m_whiteKeySize; }
    void setWhiteKeySize(const QSize& size) { m_whiteKeySize = size; }
    QSize blackKeySize() const { return m_blackKeySize; }
    void setBlackKeySize(const QSize& size) { m_blackKeySize = size; }
    const QColor& pushKeyColor() const { return m_pushKeyColor; }
    void setPushKeyColor(const QColor& c) { m_pushKeyColor = c; }
    const QColor& elementSelectKeyColor() const { return m_elementSelectKeyColor; }
    void setElementSelectKeyColor(const QColor& c) { m_elementSelectKeyColor = c; }
    const QColor& elementSelectPlusOnColor() const { return m_elementSelectPlusOnColor; }
    void setElementSelectPlusOnColor(const QColor& c) { m_elementSelectPlusOnColor = c; }
    const QColor& elementOnKeyColor() const { return m_elementOnKeyColor; }
    void setElementOnKeyColor(const QColor& c) { m_elementOnKeyColor = c; }
    const QColor& disableKeyColor() const { return m_disableKeyColor; }
    void setDisableKeyColor(const QColor& c) { m_disableKeyColor = c; }
    int disableKeyColorAlpha() const { return m_disableKeyColorAlpha; }
    void setDisableKeyColorAlpha(int alpha) { m_disableKeyColorAlpha = alpha; }
    int elementOnKeyColorAlpha() const { return m_elementOnKeyColorAlpha; }
    void setElementOnKeyColorAlpha(int alpha) { m_elementOnKeyColorAlpha = alpha; }
    int drumKeyMin() const { return m_drumKeyMin; }
    void setDrumKeyMin(int key) { m_drumKeyMin = key; }
    int drumKeyMax() const { return m_drumKeyMax; }
    void setDrumKeyMax(int key) { m_drumKeyMax = key; }

public slots:
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    // Any thread.
    void receiveNoteOn(int ch, int note, int velocity);
    void receiveNoteOff(int ch, int note, int velocity);
    void allNoteOff();
    void valueChange();
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void elementSelectChange();
    void allOnOff(bool on);
    void forceUpdateRecalc();
    void slotRecieveNoteOn();
    void slotRecieveNoteOff();

signals:
    void keyOn(int key, int velocity);
    void keyOff(int key, int velocity);
    void elementOnOffChanged();
    void emitRecieveNoteOn();
    void emitRecieveNoteOff();

protected slots:
    void slotSelectElement();

protected:
    // Bound: the memory is set and ready and the address is bound.
    bool bound() const;
    // The element-switch notifier of a drum key, or null.
    CSimpleNotifier* notifierOf(int key) const;
    bool noteFlag(int note) const;
    void setNoteFlag(int note, bool on);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Hidden, disabled or its window deactivated, the strip gets no release
    // for its mouse note: it ends the note itself.
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A popup opened over the strip takes its focus, and the mouse with it.
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override { (void)event; }

    QPoint m_dragPoint{0, 0};
    int m_dragValue = ElementOff;
    QList<bool> m_localElements;
    // The press's note was ended for it (releaseMouseNote): the press plays
    // no more notes.
    bool m_pressEnded = false;

private:
    int m_noteNumMin = 0;
    int m_noteNumMax = 127;
    int m_velocityMin = 0;
    int m_velocityMax = 127;
    int m_octaveWidth = 0;
    int m_firstOctaveHideWhiteKeyCount = 0;
    int m_mouseNote = -1;
    QSize m_whiteKeySize{0, 0};
    QSize m_blackKeySize{0, 0};
    // One flag per note number; written on the receive thread too.
    std::array<std::atomic<bool>, kNotes> m_noteFlags{};
    int m_noteFlagCount = 0;
    QColor m_pushKeyColor{Qt::black};
    bool m_drumMode = false;
    QColor m_elementSelectKeyColor{Qt::black};
    QColor m_elementSelectPlusOnColor{Qt::black};
    QColor m_elementOnKeyColor{Qt::black};
    QColor m_disableKeyColor{Qt::black};
    QList<QPointer<CSimpleNotifier>> m_elementNotifiers;
    QString m_elementNamedAddress;
    QPointer<CSimpleNotifier> m_selectNotifier;
    bool m_shiftDrag = false;
    QPoint m_mousePoint{0, 0};
    int m_disableKeyColorAlpha = 255;
    int m_elementOnKeyColorAlpha = 255;
    int m_drumKeyMin = 24;
    int m_drumKeyMax = 96;
    std::atomic<int> m_pendingElement{-1};
    std::atomic<bool> m_noteOnPending{false};
    std::atomic<bool> m_noteOffPending{false};
    // Milliseconds on the monotonic clock; -1 while never raised.
    std::atomic<qint64> m_noteOnTime{-1};
    std::atomic<qint64> m_noteOffTime{-1};
    bool m_compareMode = false;
    std::unique_ptr<QTimer> m_selectTimer;
};

// The keyboard of the initialise-part dialog: a click or drag paints drum
// keys on or off (no Shift needed) and plays the note under the pointer;
// it draws only the chosen keys and the sounding notes. Unbound. GUI thread.
class WIDGETS_API CDrumKeyboard : public CKeyboard {
    Q_OBJECT
public:
    explicit CDrumKeyboard(QWidget* parent = nullptr, const char* name = nullptr);

    void repaintScreenPrimitive(QPainter& painter) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
