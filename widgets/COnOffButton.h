/*
 * Splits a picture button into an image set, COnOffButton_PD, which holds the settings and the cut
 * pictures, and the button's own state, such as the pressed mark, the chosen category and the
 * selection object. Most setters only store into the set and redraw nothing. polish() may then
 * exchange the set for a cached one and has the pictures cut, so settings are best made before it.
 * Afterwards handleStateChanged() carries toggles out to the value, and process() brings values
 * in.
 */
#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/BoundWidget.h"
#include "widgets/CacheServer.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPushButton>

// The picture button that switches one parameter between an off value and
// an on value. Its pictures are cut from one combined image (rows: off, on,
// tracking, disabled; columns: image categories); buttons of the same name
// under a TCacheServer share them. Unbound, a selection object (a
// notifier) is its value source and sink. GUI thread.
class WIDGETS_API COnOffButton : public TBoundWidget<QPushButton> {
    Q_OBJECT
    Q_PROPERTY(bool invertedLogic READ invertedLogic WRITE setInvertedLogic)
    Q_PROPERTY(bool hasOffState READ hasOffState WRITE setHasOffState)
    Q_PROPERTY(bool disabledUI READ disabledUI WRITE setDisabledUI)
    Q_PROPERTY(bool disableAutoHide READ isDisableAutoHide WRITE setDisableAutoHide)
    Q_PROPERTY(bool hasDisableImage READ hasDisableImage WRITE setHasDisableImage)
    Q_PROPERTY(bool useTrackingImage READ useTrackingImage WRITE setUseTrackingImage)
    Q_PROPERTY(bool imagesSwapped READ imagesSwapped WRITE setimagesSwapped)
    Q_PROPERTY(int boolClipValue READ boolClipValue WRITE setBoolClipValue)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(TOnOffStateTrigger offStateTrigger READ offStateTrigger WRITE setOffStateTrigger)
    Q_PROPERTY(TOnOffStateTrigger onStateTrigger READ onStateTrigger WRITE setOnStateTrigger)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(QPoint widgetPicDrawPoint READ widgetPicDrawPoint WRITE setWidgetPicDrawPoint)
public:
    // Tells whether the state flips on the press or on the release. Switching on and switching off
    // have separate triggers, so a button may go on by press and off by release.
    enum TOnOffStateTrigger { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TOnOffStateTrigger)

    // The image set: what a button's pictures are made of.
    class WIDGETS_API COnOffButton_PD : public TCachedData {
    public:
        TOnOffStateTrigger onStateTrigger = buttonRelease;
        TOnOffStateTrigger offStateTrigger = buttonRelease;
        // With 0 the on value is 1; another value n makes it n - 1, so 8 gives 7.
        int boolClipValue = 0;
        QPixmap combinedImage;
        QPixmap offImage, onImage, trackingImage, disabledImage;
        // When set, a checked button stands for 0 and an unchecked one for the on value.
        bool invertedLogic = false;
        bool disableAutoHide = false;
        bool hasDisableImage = false;
        bool imagesSwapped = false;
        // Matters only when boolClipValue is not 0: while this is false, switching off to 0 is not
        // written, and a bound button already at its on value takes no clicks.
        bool hasOffState = false;
        // Heeded by staticPixmap(): when false, a pressed checkable button goes on showing its on
        // or off picture.
        bool useTrackingImage = true;
        // Rows of the combined image, with the columns in the next field. Both are divisors in
        // reloadImage(), which cuts nothing while either is 0.
        quint8 nSubImages = 0;
        quint8 nImageCategories = 1;
        QPoint widgetPicDrawPoint{0, 0};
    };

    explicit COnOffButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~COnOffButton() override;

    virtual TOnOffStateTrigger onStateTrigger() const { return m_pd->onStateTrigger; }
    virtual TOnOffStateTrigger offStateTrigger() const { return m_pd->offStateTrigger; }
    // The seven drawing operations come from TDoubleBuffered.
    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;
    // The picture of the moment.
    virtual QPixmap staticPixmap() const;
    // A subclass that answers true makes the unpressed button follow the memory's blink phase.
    virtual bool blinkingMode() const { return false; }

    void connectMemAPI() override { connectFormA(); }
    void disconnectMemAPI() override { disconnectSingle(); }
    void disableAutoHide(bool disable) override { m_pd->disableAutoHide = disable; }
    bool isDisableAutoHide() const { return m_pd->disableAutoHide; }

    bool invertedLogic() const { return m_pd->invertedLogic; }
    bool hasOffState() const { return m_pd->hasOffState; }
    bool hasDisableImage() const { return m_pd->hasDisableImage; }
    bool useTrackingImage() const { return m_pd->useTrackingImage; }
    bool imagesSwapped() const { return m_pd->imagesSwapped; }
    int boolClipValue() const { return m_pd->boolClipValue; }
    int nSubImages() const { return m_pd->nSubImages; }
    int nImageCategories() const { return m_pd->nImageCategories; }
    QPixmap combinedImage() const { return m_pd->combinedImage; }
    QColor focusColor() const { return QColor(); }
    QPoint widgetPicDrawPoint() const { return m_pd->widgetPicDrawPoint; }
    // The point is only stored; the off and on pictures take it up at the next cut, so set it
    // before the image is cut.
    void setWidgetPicDrawPoint(const QPoint& point) { m_pd->widgetPicDrawPoint = point; }
    int currentImage() const { return m_currentImage; }
    // The value written when switched on (before inverted logic).
    int onValue() const { return m_pd->boolClipValue != 0 ? m_pd->boolClipValue - 1 : 1; }
    // Do not keep this pointer across polish(), which may delete the button's own set in favour of
    // a cached one.
    const COnOffButton_PD* imageSet() const { return m_pd; }
    bool imageSetShared() const { return m_shared; }
    bool isPressedDown() const { return m_pressed; }

    // target filled with transparency and source drawn at the draw point.
    void createPixmap(const QPixmap& source, QPixmap& target) const;
    // Toggling no longer writes.
    void disconnectAutomaticObserver();
    // Sets or clears the pressed mark; answers the previous one.
    bool setClicked(bool clicked);
    void updateErasePixmap();

public slots:
    // The write path of a toggle.
    virtual void handleStateChanged(bool checked);
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    // Writes into the image set, like the other setters that go through m_pd; once the set is
    // shared, the change reaches every button using it.
    void setInvertedLogic(bool inverted) { m_pd->invertedLogic = inverted; }
    void setBoolClipValue(int clip) { m_pd->boolClipValue = clip; }
    void setHasOffState(bool has) { m_pd->hasOffState = has; }
    void setDisabledUI(bool disabled) override;
    void updateErasePixmapSlot() { updateErasePixmap(); }
    void setDisableAutoHide(bool disable) { disableAutoHide(disable); }
    void setOnStateTrigger(TOnOffStateTrigger trigger) { m_pd->onStateTrigger = trigger; }
    void setOffStateTrigger(TOnOffStateTrigger trigger) { m_pd->offStateTrigger = trigger; }
    void setCombinedImage(const QPixmap& image);
    // Clamped to fit a quint8: 300 becomes 255 and -1 becomes 0. The pictures stay as they are
    // until reloadImage() runs.
    void setnSubImages(int count) { m_pd->nSubImages = static_cast<quint8>(qBound(0, count, 255)); }
    void setnImageCategories(int count) { m_pd->nImageCategories = static_cast<quint8>(qBound(0, count, 255)); }
    void setFocusColor(const QColor& color) { (void)color; }
    void setHasDisableImage(bool has) { m_pd->hasDisableImage = has; }
    void setUseTrackingImage(bool use) { m_pd->useTrackingImage = use; }
    void setimagesSwapped(bool swapped) { m_pd->imagesSwapped = swapped; }
    void reloadImage();
    // Operation -1 makes process() take the value from extra instead of reading it. A negative
    // value survives the trip through the unsigned type.
    void setNonBoolValue(int value) { process(nullptr, -1, static_cast<Q_UINT32>(value)); }
    // The notifier is not owned: the QPointer turns null when it is destroyed, and currentValue()
    // then reads the memory. Setting it does not refresh the button; a later process() does.
    void setSelectionObject(CSimpleNotifier* notifier) { m_selection = notifier; }
    void setCurrentImage(int id);

signals:
    // Declared for forms; the button never emits it.
    void valueChanged(int value);

protected slots:
    void clickDelayDone();

protected:
    void showValue(int value) override { (void)value; }
    void handleProcessChange(int operation, bool checked, bool rebuild);
    bool hitButton(const QPoint& pos) const override;
    // Left empty so that QPushButton does not draw its own face; repaintScreenPrimitive() draws
    // the pictures.
    void paintEvent(QPaintEvent* event) override { (void)event; }
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect judgeRect() const;
    bool pushTriggerApplies() const;
    int currentValue() const;
    // The swap is applied on choosing, so offImage and onImage keep the order of the rows whatever
    // imagesSwapped says.
    QPixmap onPicture() const { return m_pd->imagesSwapped ? m_pd->offImage : m_pd->onImage; }
    QPixmap offPicture() const { return m_pd->imagesSwapped ? m_pd->onImage : m_pd->offImage; }

    COnOffButton_PD* m_pd;
    // Tells the destructor whether to release m_pd to the cache or delete it.
    bool m_shared = false;
    // Kept apart from isDown(), since it can outlast the release while the tracking picture is
    // still shown.
    bool m_pressed = false;
    quint16 m_currentImage = 0;
    QPointer<CSimpleNotifier> m_selection;
    // A picture forced by a tracking move (null: the picture of the moment).
    QPixmap m_forced;
};
