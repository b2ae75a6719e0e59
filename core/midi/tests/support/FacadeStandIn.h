#pragma once

#include <QObject>

// Stands in for the editor core's facade where a class tests for it by its
// class name (inherits("N4VQObject")). Suites only: the real facade of the
// core takes this name once it lands, and then replaces this stand-in.
class N4VQObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
