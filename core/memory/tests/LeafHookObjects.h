#pragma once

// The Qt objects of the leaf-hook suite.

#include <QObject>

namespace LeafHookTesting {

// The editor's Qt facade as far as the hook talks to it.
class FacadeStandIn : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool isBulkTransmitting() const { return false; }
signals:
    void beforeTypeChange();
    void voiceChanged(int);
};

// A page told before its effect type changes.
class TypePage : public QObject {
    Q_OBJECT
public slots:
    void typeChangeStart() { ++calls; }

public:
    int calls = 0;
};

} // namespace LeafHookTesting
