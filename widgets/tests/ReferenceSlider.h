#pragma once

// The reference bound widget: a QAbstractSlider bound through the shared
// pattern, as every widget class of the library binds. It draws its value
// as a bar, so a test can see what a value repaints, and counts its
// renders and writes.

#include "widgets/BoundWidget.h"

#include <QAbstractSlider>
#include <QPainter>

class CReferenceSlider : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    explicit CReferenceSlider(QWidget* parent = nullptr)
        : TBoundWidget<QAbstractSlider>(parent)
    {
        setRange(0, 127);
        resize(60, 60);
        connect(this, &QAbstractSlider::valueChanged, this, &CReferenceSlider::valueChange);
    }

    // Form B, the single-address disconnect.
    void connectMemAPI() override { connectFormB(); }
    void disconnectMemAPI() override { disconnectSingle(); }

    void repaintScreenPrimitive(QPainter& painter) override
    {
        ++renders;
        painter.fillRect(0, height() - 1 - value() * (height() - 1) / 127, width(), height(), QColor(200, 40, 40));
    }

    // The change handler: a user change writes, a shown value not.
    void valueChange(int value)
    {
        if (writeValue(value, CompareFirst | ReReadAfter | RequireBound))
            ++writes;
    }

    int renders = 0;
    int writes = 0;

public slots:
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override
    {
        TBoundWidget::process(data, operation, extra);
    }

protected:
    void showValue(int value) override { setValue(value); }
    void wheelStep(int steps) override { setValue(this->value() + steps); }
    void wheelEvent(QWheelEvent* event) override { handleWheel(event); }
};
