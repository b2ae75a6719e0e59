#pragma once

#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Utilities.h"

#include <QDataStream>
#include <QObject>
#include <QThread>

// A bound widget reduced to its binding: it follows the widget pattern
// (post off the GUI thread, show under the silent counter, write on a user
// change unless silent) and shows its value as a number.
class TestWidget : public QObject, public TMemProxy {
    Q_OBJECT
public:
    explicit TestWidget(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~TestWidget() override { unregisterEverywhere(); }

    void process(const Q_UINT8* data, int op, Q_UINT32) override
    {
        if (!NS_Utilities::mainThreadRunning()) {
            MAPI_postObserverEvent(memAPI(), this);
            return;
        }
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady())
            return;
        int value = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
        if (op == 3) {
            TParamInfoWriter(this, value, reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data)), -1);
            return;
        }
        TMemSilentHelper silent(m_silent, op);
        show(value);
    }

    // The widget's own change handler: a user edit writes, a shown value not.
    void userChange(int value)
    {
        IMemAPI* mem = memAPI();
        if (mem == nullptr || !memAPIReady() || m_silent > 0)
            return;
        mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }

    int shown = -1;
    int shows = 0;
    QThread* shownOn = nullptr;

private:
    void show(int value)
    {
        shown = value;
        ++shows;
        shownOn = QThread::currentThread();
        userChange(value); // as setValue would run the change handler
    }
};
