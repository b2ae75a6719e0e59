/*
 * Declares a slider that takes its integer value, its range and the clamping from QAbstractSlider
 * and leaves the showing and editing of that value as text to its own methods. Its settings are Qt
 * properties as well as plain setters, so they can also be set by name through the meta-object.
 * Changes from the parameter memory arrive at process, and the setters for address, undo and
 * default kind pass straight on to TMemProxy. The working state is held in a private struct behind
 * a pointer, so it can change without a rebuild of the code that includes this header.
 */
#pragma once

#include "widgets/BoundWidget.h"

#include <QAbstractSlider>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class CSimpleNotifier;
namespace NS_Utilities {
// Named here without their definitions, which is enough for the pointers returned below; code that
// calls into an editor needs that editor's own header.
class CNumEdit;
class CStrEdit;
} // namespace NS_Utilities

// A parameter's value shown as text in a small field: dragged up and down
// (the pointer hidden and held at the centre), stepped by wheel and keys, or
// typed after a double-click into a number or string editor whose entry is
// mapped back to a value. The text comes from a lookup function, a fixed
// match label, the memory's display string or a number format, in that
// order. GUI thread, except process.
class WIDGETS_API CTextSlider : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
public:
    enum TEditType { editNumber = 0, editString = 1 };
    Q_ENUM(TEditType)
    // Fills text for value; the answer is not used.
    using LookupFunc = std::function<bool(QString& text, int value)>;

private:
    // Each entry names its accessors for moc, so a getter or setter that is renamed must be
    // renamed here as well. The value label and the lookup function have no entry and are reached
    // from C++ alone.
    Q_PROPERTY(TEditType editType READ editType WRITE setEditType)
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(bool useTableId READ useTableId WRITE setUseTableId)
    Q_PROPERTY(bool enableFocusRect READ enableFocusRect WRITE setEnableFocusRect)
    Q_PROPERTY(bool convertK READ convertK WRITE setConvertK)
    Q_PROPERTY(bool trim READ trim WRITE setTrim)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)
    Q_PROPERTY(QString formatLabel READ formatLabel WRITE setFormatLabel)
    Q_PROPERTY(QString matchLabel READ matchLabel WRITE setMatchLabel)
    Q_PROPERTY(int matchValue READ matchValue WRITE setMatchValue)
    Q_PROPERTY(int rangeDiv READ rangeDiv WRITE setRangeDiv)
    Q_PROPERTY(int rangeOffset READ rangeOffset WRITE setRangeOffset)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QPixmap backgroundPixmap READ backgroundPixmap WRITE setBackgroundPixmap)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString replaceBefore READ replaceBefore WRITE setReplaceBefore)
    Q_PROPERTY(QString replaceAfter READ replaceAfter WRITE setReplaceAfter)
    Q_PROPERTY(QString editStrRule READ editStrRule WRITE setEditStrRule)
    Q_PROPERTY(QString evaluateRemove READ evaluateRemove WRITE setEvaluateRemove)
    Q_PROPERTY(Qt::CaseSensitivity caseSensitivity READ caseSensitivity WRITE setCaseSensitivity)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString undoNamedAddressList READ undoNamedAddressList WRITE setUndoNamedAddressList)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    explicit CTextSlider(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    // Has to be defined where Data is complete: the unique_ptr cannot destroy a type it knows by a
    // forward declaration alone, so a defaulted body in this header would not compile for its
    // users.
    ~CTextSlider() override;

    QSize sizeHint() const override { return {50, 13}; }
    // Zero by zero is a valid size to Qt, so a layout may shrink the field to nothing instead of
    // stopping at the 50 by 13 it prefers.
    QSize minimumSizeHint() const override { return {0, 0}; }

    TEditType editType() const;
    void setEditType(TEditType type);
    bool editable() const;
    void setEditable(bool on);
    bool useTableId() const;
    void setUseTableId(bool on);
    bool enableFocusRect() const;
    void setEnableFocusRect(bool on);
    bool convertK() const;
    void setConvertK(bool on);
    bool trim() const;
    void setTrim(bool on);
    QString trimLabel() const;
    void setTrimLabel(const QString& label);
    QString formatLabel() const;
    void setFormatLabel(const QString& format);
    QString matchLabel() const;
    void setMatchLabel(const QString& label);
    int matchValue() const;
    void setMatchValue(int value);
    int rangeDiv() const;
    void setRangeDiv(int div);
    int rangeOffset() const;
    void setRangeOffset(int offset);
    QColor foregroundColor() const;
    void setForegroundColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    QPixmap backgroundPixmap() const;
    void setBackgroundPixmap(const QPixmap& pixmap);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    QString replaceBefore() const;
    void setReplaceBefore(const QString& pattern);
    QString replaceAfter() const;
    void setReplaceAfter(const QString& text);
    QString editStrRule() const;
    void setEditStrRule(const QString& pattern);
    QString evaluateRemove() const;
    void setEvaluateRemove(const QString& pattern);
    Qt::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Qt::CaseSensitivity sensitivity);
    int tableId() const;
    void setTableId(int id);
    QString undoNamedAddressList() const;
    void setUndoNamedAddressList(const QString& list);
    QString valueLabel() const;
    void setValueLabel(const QString& label);
    void setLookupFunc(LookupFunc func);

    // The text of a value, and the number a value's text reads as.
    QString stringForValue(int value) const;
    double editValue(int value) const;
    QString shownText() const;

    bool isEditing() const;
    void acceptEditing();
    void abortEditing();
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    NS_Utilities::CNumEdit* numberEditor() const;
    NS_Utilities::CStrEdit* stringEditor() const;

    void connectMemAPI() override { connectFormB(); }
    void repaintScreenPrimitive(QPainter& painter) override;
    void polish() override;

public slots:
    // Can be entered off the GUI thread, so code here has to settle the thread before it touches
    // widget state; CVPopup::process does that by posting the event to itself and returning.
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    // This and the next two add no behaviour; declaring them in this class makes the TMemProxy
    // setters slots, which the meta-object and the properties above can reach.
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void acceptNum(double number);
    void acceptStr(const QString& text);
    void abortEdit();

protected slots:
    void updateValue();

protected:
    void showValue(int) override {}
    // One step is one unit of value, whatever singleStep says. setValue clamps the sum: at 126 in
    // a range up to 127, three steps ask for 129 and give 127.
    void wheelStep(int steps) override { setValue(value() + steps); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Data;
    void dragPress(const QPoint& position);
    void dragMove(const QPoint& position);
    void dragRelease();
    void centrePointer();
    void takeValue(int value);
    // Takes its text by value, so it can alter its copy while the caller's string stays as it was.
    QString comparable(QString text) const;

    std::unique_ptr<Data> d;
};
