/*
 * Ties a QObject to one memory and to the application's thread; both name queries return the
 * application name.
 */
#include "modelservice/ModelServiceQObject.h"

#include <QCoreApplication>
#include <QThread>

ModelServiceQObject::ModelServiceQObject(ModelServiceIMemAPI* memory)
    : m_memory(memory)
{
    // With no application object the facade stays on the thread that made it.
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && thread() != app->thread())
        moveToThread(app->thread());
}

ModelServiceQObject::~ModelServiceQObject() = default;

QString ModelServiceQObject::moduleName() const
{
    return QCoreApplication::applicationName();
}

QString ModelServiceQObject::hostAppName() const
{
    return QCoreApplication::applicationName();
}
