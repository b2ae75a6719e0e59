#pragma once

// The host-parameter observers of one connection, by id and (after a
// refresh) by address. The plug-in registers them on its UI thread; the
// host's audio thread and the editor's receive thread look them up while
// that happens, so the maps sit behind a read-write lock (look-ups read;
// register, unregister, refresh and the editor reset write) and the one-entry
// look-up cache is a single atomic pointer to an immutable (id, observer)
// record: a look-up sees either the whole pair or none.

#include "bridge/VstBridgeApi.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

class CVSTObserver;
class N4VIMemAPI;

class CObserverManager : public QObject {
    Q_OBJECT

public:
    CObserverManager();
    ~CObserverManager() override;

    // Maps the observer's id to it (an id registered again is replaced).
    virtual void registerObserver(CVSTObserver* observer);
    // Forgets the entry of the observer's id when it is this observer.
    virtual void unregisterObserver(CVSTObserver* observer);

    // The registered observers (a copy, taken under the lock).
    QList<CVSTObserver*> observers() const;

protected:
    // One registration: never changed while it can be seen, kept until the
    // manager goes, so a reader holding it never sees it freed.
    struct Record {
        ParamID id;
        CVSTObserver* observer;
    };

    // Under m_lock (read): the record of an id, null when none.
    const Record* recordOf(ParamID id) const;

    // Guards m_ids, m_records and whatever a subclass keeps with them. A
    // standard lock, which a thread checker sees (Qt's is not instrumented).
    mutable std::shared_mutex m_lock;
    QHash<ParamID, const Record*> m_ids;

    // Under m_lock (write): forgets a removed record where a subclass keeps
    // one.
    virtual void recordRemoved(const Record*) {}

private:
    std::vector<std::unique_ptr<Record>> m_records;
};

class CVSTObserverManager final : public CObserverManager {
    Q_OBJECT

public:
    explicit CVSTObserverManager(N4VIMemAPI* memory);

    void registerObserver(CVSTObserver* observer) override;
    void unregisterObserver(CVSTObserver* observer) override;

    // The observer of an id; null when none is registered or the memory
    // closes down. Any thread, without allocating.
    CVSTObserver* observerOf(ParamID id) const;
    // The observer of an address, through the address map of the last
    // refresh; null when there is none.
    CVSTObserver* observerAt(std::int32_t block, std::int32_t param, std::int32_t channel) const;

    // Every observer gets the editor's current value as its last value and
    // the host hears it; the address map is built afresh.
    void refresh();
    // The editor went back to a new document: the address map and the cache
    // are forgotten.
    void forgetAddresses();

    bool hasAddressMap() const;

private:
    void recordRemoved(const Record* record) override;
    bool memoryClosing() const;

    N4VIMemAPI* const m_memory;
    // Guarded by m_lock: block -> parameter -> channel -> id.
    QHash<std::int32_t, QHash<std::int32_t, QHash<std::int32_t, ParamID>>> m_addresses;
    // The last successful look-up by id; a record of m_ids while it is set.
    mutable std::atomic<const Record*> m_cache{nullptr};
};
