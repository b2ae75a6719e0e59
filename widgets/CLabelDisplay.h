/*
 * Declares a label that keeps its text apart from QLabel's own drawing. Two slots hold the normal
 * and the alternative text, a depth counter chooses between them, and a further copy holds what is
 * painted. Painting goes through the double buffer, so most plain setters only store a value that
 * shows at the next redraw. The undo notifiers are extra bound addresses whose values are saved
 * together with the label's own.
 */
#pragma once

#include "widgets/BoundWidget.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>

class CSimpleNotifier;
namespace NS_Utilities {
class CNumEdit;
}

// The read-out of a parameter: shows the display text of its value over an
// optional frame image, background picture or colour. It can stand in for a
// second text for a while (the alternative display), break its text into
// lines, shorten it to its width and, when editable, take a typed number on
// a double-click (emitted as valueChanged; the label does not write it).
// GUI thread, except process.
class WIDGETS_API CLabelDisplay : public TBoundWidget<QLabel> {
    Q_OBJECT
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setcombinedImage)
    Q_PROPERTY(bool inverseColorOnFocus READ inverseColorOnFocus WRITE setInverseColorOnFocus)
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(bool greyOnDisable READ greyOnDisable WRITE setGreyOnDisable)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QPixmap bgPixmap READ bgPixmap WRITE setBgPixmap)
    Q_PROPERTY(int lineSpace READ lineSpace WRITE setLineSpace)
    Q_PROPERTY(bool trim READ trim WRITE setTrim)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString undoNamedAddressList READ undoNamedAddressList WRITE setUndoNamedAddressList)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    explicit CLabelDisplay(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLabelDisplay() override;

    // How long the alternative text stays after the last altDisplayEnd.
    static constexpr int kAltDisplayMs = 700;

    // Fixed and independent of the text, so a changing value doesn't make the layout move.
    QSize sizeHint() const override { return {50, 13}; }
    // Lets a layout make the label narrower than its text, which QLabel's own hint would prevent.
    QSize minimumSizeHint() const override { return {0, 0}; }

    // No focus colour is kept: this returns an invalid colour, and the setter only makes the label
    // take focus on a click.
    QColor focusColor() const { return {}; }
    int nSubImages() const { return m_nSubImages; }
    QPixmap combinedImage() const { return m_combinedImage; }
    bool inverseColorOnFocus() const { return m_inverseColorOnFocus; }
    bool editable() const { return m_editable; }
    QString editFormat() const { return m_editFormat; }
    bool greyOnDisable() const { return m_greyOnDisable; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor foregroundColor() const { return m_foregroundColor; }
    QPixmap bgPixmap() const { return m_bgPixmap; }
    int lineSpace() const { return m_lineSpace; }
    void setLineSpace(int space) { m_lineSpace = space; }
    bool trim() const { return m_trim; }
    void setTrim(bool trim) { m_trim = trim; }
    QString trimLabel() const { return m_trimLabel; }
    void setTrimLabel(const QString& label) { m_trimLabel = label; }
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }
    QString undoNamedAddressList() const { return m_undoList; }
    void setUndoNamedAddressList(const QString& list);

    // The text shown now, and whether the alternative display is on.
    QString shownText() const { return m_shown; }
    // Counts the begins whose end has not yet run out, so it stays above 0 for kAltDisplayMs after
    // the end call.
    int altDisplayDepth() const { return m_altDepth; }
    bool isEditing() const { return m_editing; }
    // Null until the first double-click on an editable label.
    NS_Utilities::CNumEdit* numberEditor() const { return m_numEdit; }
    // The label owns these; the pointers die with the next setUndoNamedAddressList.
    const QList<CSimpleNotifier*>& undoNotifiers() const { return m_notifiers; }

    // Hides QWidget::setFont, which is not virtual: a call through a QWidget pointer changes the
    // font without marking the buffer.
    void setFont(const QFont& font);
    void connectMemAPI() override { connectFormA(); }
    void disconnectMemAPI() override { disconnectSingle(); }
    void repaintScreenPrimitive(QPainter& painter) override;
    void polish() override { setDoubleBufferUpdate(true); }

signals:
    void valueChanged(double value);
    void clicked();

public slots:
    // May be called on any thread; off the GUI thread it only posts an event.
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    // Opens the double-click editor and also lets process carry out its default, restore and save
    // operations.
    void setEditable(bool editable) { m_editable = editable; }
    void setEditFormat(const QString& format) { m_editFormat = format; }
    // Rows stacked in the combined image: the first is for the enabled state, the last for the
    // disabled one. Must be at least 1.
    void setnSubImages(int rows) { m_nSubImages = rows; }
    // Pair each call with one altDisplayEnd; pairs may nest or overlap. Both do nothing off the
    // GUI thread.
    void altDisplayBegin();
    void altDisplayEnd();
    // The delayed half of altDisplayEnd, run by its timer. It lowers the depth by one and shows
    // the text of the slot that is then active.
    void handle_altDisplayEnd();
    // QLabel::setText is not virtual, so a call through a QLabel pointer misses the slots and the
    // painted text stays as it was.
    virtual void setText(const QString& text);
    virtual void setTextNoUnit(const QString& text);
    void setFocusColor(const QColor&) { setFocusPolicy(Qt::ClickFocus); }
    void setcombinedImage(const QPixmap& image) { m_combinedImage = image; }
    void setInverseColorOnFocus(bool on) { m_inverseColorOnFocus = on; }
    void setGreyOnDisable(bool on) { m_greyOnDisable = on; }
    // Ends the editing and passes the number on as valueChanged; whoever receives it must change
    // the parameter.
    void acceptNum(double value);
    void abortNum();
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    void setForegroundColor(const QColor& color) { m_foregroundColor = color; }
    void setBgPixmap(const QPixmap& pixmap) { m_bgPixmap = pixmap; }

protected:
    // Nothing to do here: process turns the value into text itself.
    void showValue(int) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Keeps QLabel from drawing its own text; the picture comes from repaintScreenPrimitive.
    void paintEvent(QPaintEvent*) override {}
    void changeEvent(QEvent* event) override;

private:
    // Returns a reference, because setText writes to the slot as well as comparing with it.
    QString& activeSlot() { return m_altDepth != 0 ? m_altText : m_normalText; }

    int m_nSubImages = 1;
    QPixmap m_combinedImage;
    bool m_inverseColorOnFocus = false;
    bool m_editable = false;
    QString m_editFormat;
    bool m_greyOnDisable = false;
    // Invalid until set, which means no fill behind the text and no colour passed to the number
    // editor.
    QColor m_backgroundColor;
    QColor m_foregroundColor;
    QPixmap m_bgPixmap;
    // 0 draws the text as one block; any other value draws it piece by piece, with this many
    // pixels between the pieces.
    int m_lineSpace = 0;
    bool m_trim = false;
    QString m_trimLabel = QStringLiteral("...");
    int m_tableId = 0;
    QString m_undoList;

    QString m_normalText;
    // Not cleared when the alternative display ends.
    QString m_altText;
    int m_altDepth = 0;
    // False until the first setText, which must go through even if its text is empty.
    bool m_textGiven = false;
    // The text last put on display, from whichever slot; painting reads this one.
    QString m_shown;
    // True from the double-click until the number is accepted or aborted; painting is suspended
    // meanwhile.
    bool m_editing = false;
    NS_Utilities::CNumEdit* m_numEdit = nullptr;
    // Owned: deleted in the destructor and whenever a new address list is set.
    QList<CSimpleNotifier*> m_notifiers;
};
