#pragma once

#include "platform/memapi/TMemProxy.h"
#include "platform/utilities/CCustomLineEdit.h"
#include "widgets/widgets_export.h"

#include <QColor>

class ModelServiceIMemAPI;
class QRegularExpressionValidator;

// The one-line editor of a name stored as a string parameter. Bound, it
// shows the stored name (trimmed by trancateMode for display only), takes a
// restricted ASCII character set, writes a changed name back with an undo
// snapshot when the edit is accepted and shows the stored name again when
// it is aborted. Unbound, or over a memory without string parameters, it
// is a plain line edit with the accept and abort signals. GUI thread.
class WIDGETS_API CNameEditor : public NS_Utilities::CCustomLineEdit, public TMemProxy {
    Q_OBJECT
public:
    enum TrancateMode { TrancateNone = 0, TrancateLeftSpaces = 1, TrancateRightSpaces = 2, TrancateBothSpaces = 3 };
    Q_ENUM(TrancateMode)

private:
    Q_PROPERTY(TrancateMode trancateMode READ trancateMode WRITE setTrancateMode)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(QColor highlightedTextColor READ highlightedTextColor WRITE setHighlightedTextColor)

public:
    explicit CNameEditor(QWidget* parent = nullptr, const char* name = nullptr);
    ~CNameEditor() override;

    // The characters a name may hold (anchored): ASCII letters, digits,
    // ASCII white space and every printable ASCII sign but the colon.
    static const QString& namePattern();

    TrancateMode trancateMode() const { return m_trancateMode; }
    void setTrancateMode(TrancateMode mode) { m_trancateMode = mode; }
    bool isEditing() const { return m_editing; }
    QColor baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor& color);
    int colorConversionHue() const { return m_hue; }
    void setColorConversionHue(int hue);

    // The display form of text under the trancate mode.
    QString displayForm(const QString& text) const;

    void connectMemAPI() override;

signals:
    void abortEdit();
    void acceptEdit();

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void forceAbort();
    void finishEditing();
    void setText(QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ModelServiceIMemAPI* stringMemory() const;
    bool storedName(QString& out) const;
    void showName(const QString& text);
    void focusToParent();
    void applyColour(QPalette::ColorRole role, const QColor& color);

    bool m_editing = false;
    TrancateMode m_trancateMode = TrancateNone;
    QColor m_baseColor;
    QColor m_textColor;
    QColor m_highlightColor;
    QColor m_highlightedTextColor;
    int m_hue = 0;
    QRegularExpressionValidator* m_validator = nullptr;
};
