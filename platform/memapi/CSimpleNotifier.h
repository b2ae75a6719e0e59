#pragma once

#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/memapi_export.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <atomic>

// A watcher of one parameter: calls a receiver's slot on the receiver's
// (GUI) thread when the watched value changes.
//
// A change on any thread posts one coalesced call; when it arrives the
// watcher reads the value and emits valueChanged if it differs from the
// last one it reported, or if more than one change arrived meanwhile (the
// value may have moved and come back, and a receiver that reads it in a
// slot shared with other watchers may have shown the value in between),
// or when the delivery before reported nothing (a change can land while a
// delivery is made and be counted only by the next), or every time with
// setAlwaysUpdate(true). The
// first report after Create, and after a re-binding that moves the
// address, is queued the same way: never made inside Create or the
// binding. A watcher is a Qt child of its receiver and dies with it.
class MEMAPI_API CSimpleNotifier : public QObject, public TMemProxy {
    Q_OBJECT
public:
    explicit CSimpleNotifier(QObject* parent, const char* name = nullptr);
    ~CSimpleNotifier() override;

    // A watcher of namedAddress whose part placeholder ("FE") is resolved
    // with index (-1 leaves it unresolved), connected to the receiver's
    // slot ("1onlineChanged( int )"; an int slot gets the value). previous
    // (a watcher this one replaces) is unregistered at once and deleted
    // later. Null for an unknown address, a missing slot or no receiver.
    static CSimpleNotifier* Create(IMemAPI& mem, QObject* receiver, const QString& namedAddress, int index,
                                   const char* slot, CSimpleNotifier* previous = nullptr, void* context = nullptr);
    static CSimpleNotifier* Create(IMemAPI& mem, QObject* receiver, const IMemAPI::TSingleAddress* address, int index,
                                   const char* slot, CSimpleNotifier* previous = nullptr, void* context = nullptr);

    void setAlwaysUpdate(bool always) { m_alwaysUpdate = always; }
    bool alwaysUpdate() const { return m_alwaysUpdate; }
    // The watched value now (0 while unbound).
    int getValue() const;
    // Writes the watched parameter (post action 1).
    void setValue(int value);

    // Stops reporting at once and deletes itself later: safe while Qt walks
    // the receiver's children (an event delivered to a widget among them).
    void retire();

    void process(const Q_UINT8* data, int op, Q_UINT32 extra) override;
    void applyConnection(int channel) override;

protected:
    // Delivers the coalesced call posted by process().
    bool event(QEvent* event) override;

signals:
    void valueChanged(int value);

private:
    static CSimpleNotifier* create(IMemAPI& mem, QObject* receiver, const QList<IMemAPI::TSingleAddress>& variants,
                                   const QString& namedAddress, int index, const char* slot, CSimpleNotifier* previous,
                                   void* context);
    static QEvent::Type deliveryType();
    void deliver();

    std::atomic<bool> m_pending{false};
    // Changes reported since the last delivery took its count.
    std::atomic<int> m_changes{0};
    // GUI thread only.
    bool m_alwaysUpdate = false;
    bool m_hasLast = false;
    int m_last = 0;
    // The last delivery reported nothing.
    bool m_keptQuiet = false;
    bool m_retired = false;
    void* m_context = nullptr;
    // The address of the last binding.
    IMemAPI::TSingleBaseAddress m_bound{-1, -1, -1};
};
