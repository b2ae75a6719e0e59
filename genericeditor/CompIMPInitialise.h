#pragma once

// The generic editor component: it finds the editor core library, makes a
// parameter memory through the core's factory, attaches the two MIDI
// proxies and offers the memory its client services.
//
// The host that allocated the component deletes it; Release only lowers
// a count. Everything but the proxies' reads and writes runs on the thread
// that owns the component (the GUI thread once there is a window); the
// memory finishes its GUI-thread part there when it is made elsewhere.

#include "genericeditor/genericeditor_export.h"
#include "platform/com/IUnknown.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class CN4VMidiProxy;
class IClientServices;
class IMemAPI;

class GENERICEDITOR_API CompIMPInitialise {
public:
    // outer: the aggregating object; this component takes none.
    explicit CompIMPInitialise(IUnknown* outer = nullptr);
    // Marks the memory closing down, closes and detaches both proxies,
    // releases the memory, deletes the proxies, then lets the factory go.
    virtual ~CompIMPInitialise();
    CompIMPInitialise(const CompIMPInitialise&) = delete;
    CompIMPInitialise& operator=(const CompIMPInitialise&) = delete;

    // Loads the editor core beside this library (or the one named by
    // setCoreLibraryPath), makes the memory and attaches the proxies: 0, or
    // E_FAIL when the core, its factory or the memory is not there. A
    // second call answers 0 and changes nothing.
    std::int32_t createMemAPI();
    // The memory made by createMemAPI; null before.
    IMemAPI* memAPI() const { return m_memory; }
    // 0 the normal port's proxy, 1 the editor port's; null otherwise.
    CN4VMidiProxy* midiProxy(int which) const;
    IClientServices* clientServices() const;

    std::uint32_t AddRef();
    // Lowers the count; never deletes (the host does).
    std::uint32_t Release();

    // Components alive in this process.
    static std::int32_t getInstanceCount();

    // The editor core's file, by absolute path; empty (the default) is the
    // one beside this library. For a host that keeps the core elsewhere.
    static void setCoreLibraryPath(const QString& path);
    static QString coreLibraryPath();

private:
    class Services;

    std::atomic<std::uint32_t> m_refCount{1};
    IUnknown* m_factory = nullptr;
    IMemAPI* m_memory = nullptr;
    CN4VMidiProxy* m_proxies[2] = {nullptr, nullptr};
    std::unique_ptr<Services> m_services;
};
