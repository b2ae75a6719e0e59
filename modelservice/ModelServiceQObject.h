#pragma once

#include "modelservice/modelservice_export.h"

#include <QObject>
#include <QString>

class ModelServiceIMemAPI;
class TMemProxy;

// The memory's Qt facade. It lives on the GUI thread (moved there when it
// is made on another thread), so marshalled calls that target it run
// there and find the memory through memory().
class MODELSERVICE_API ModelServiceQObject : public QObject {
    Q_OBJECT
public:
    explicit ModelServiceQObject(ModelServiceIMemAPI* memory);
    ~ModelServiceQObject() override;

    ModelServiceIMemAPI* memory() const { return m_memory; }
    QString moduleName() const;
    QString hostAppName() const;

signals:
    // The information of a bound parameter (null: hide whatever is shown).
    void showInformation(TMemProxy* proxy);
    void hideInformation(TMemProxy* proxy);

private:
    ModelServiceIMemAPI* m_memory;
};
