#pragma once

#include "platform/utilities/utilities_export.h"

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace NS_Utilities {

// The in-place editor a widget opens over itself to take a typed value: a
// line editor laid over the whole parent with its text selected. Return or
// Enter accepts (acceptInput), Escape or a loss of focus aborts
// (abortInput). A child of the widget that edits; GUI thread.
class UTILITIES_API CInPlaceEdit : public QWidget {
    Q_OBJECT
public:
    explicit CInPlaceEdit(QWidget* parent);
    ~CInPlaceEdit() override;

    // An invalid colour leaves the platform's colour for that role.
    void setForegroundColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setColorConversionHue(int hue);

    bool isEditing() const { return m_editing; }
    QLineEdit* lineEdit() const { return m_edit; }

public slots:
    // Proposes the typed value and closes; a value the rule refuses aborts.
    void acceptInput();
    // Closes without a proposal and emits aborted(); nothing when closed.
    void abortInput();

signals:
    void aborted();

protected:
    void openWith(const QString& text);
    // Emits the proposal for text; false when the text is refused.
    virtual bool propose(const QString& text) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void close();

    QLineEdit* m_edit;
    QColor m_foreground;
    QColor m_background;
    int m_hue = 0;
    bool m_editing = false;
};

// Takes a number: the whole text, read in the C locale whatever the
// user's. A text that is no finite number is refused; a fraction is
// proposed as typed, for the widget that edits to round to its own steps.
// The printf-style format is the one the start text was written in.
class UTILITIES_API CNumEdit : public CInPlaceEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent);
    ~CNumEdit() override;

    void doEdit(const QString& text, const QString& printfFormat);

signals:
    void numberProposed(double value);

protected:
    bool propose(const QString& text) override;
};

// Takes a text that matches a rule as a whole (the rule is anchored);
// characters the rule refuses cannot be typed.
class UTILITIES_API CStrEdit : public CInPlaceEdit {
    Q_OBJECT
public:
    explicit CStrEdit(QWidget* parent);
    ~CStrEdit() override;

    void doEdit(const QString& text, const QRegularExpression& rule);

signals:
    void stringProposed(const QString& text);

protected:
    bool propose(const QString& text) override;

private:
    QRegularExpression m_rule;
};

// The decimals a printf-style number format allows: its precision for the
// floating conversions (6 when it gives none), 0 for the integer ones; -1
// when the text holds no number conversion.
UTILITIES_API int formatDecimals(const QString& printfFormat);

} // namespace NS_Utilities
