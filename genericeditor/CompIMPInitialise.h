#pragma once

// The generic editor component: it finds the editor core library, makes a
// parameter memory through the core's factory, attaches the two MIDI
// proxies and offers the memory its client services. Connected
// (VST_MPConnect), it loads the add-on modules beside it, builds the host
// menus from their extension descriptors and shows the main editor window
// in its container; its user-interface server keeps the container, the
// window around it and the windows' saved state, and its persist stream
// saves and loads the whole document.
//
// The host that allocated the component deletes it; Release only lowers
// a count. Everything but the proxies' reads and writes runs on the thread
// that owns the component (the GUI thread once there is a window); the
// memory finishes its GUI-thread part there when it is made elsewhere.

#include "genericeditor/genericeditor_export.h"
#include "platform/com/IUnknown.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <memory>

class CForeignWindowWrapper;
class CN4VMidiProxy;
class CompIPropertyPage;
class IClientServices;
class IMemAPI;
class IPersistStream;
class IGenericEditorPluginInterface;
class QBuffer;
class QWidget;

// The user-interface server: the container the extension windows live in,
// the main window around it, and the state device, which holds four
// values (QDataStream, Qt 6.4): [0] the main editor window's private
// state, [1]-[3] reserved.
class GENERICEDITOR_API CompUIServer {
public:
    static constexpr int kStateValues = 4;

    CompUIServer();
    ~CompUIServer();
    CompUIServer(const CompUIServer&) = delete;
    CompUIServer& operator=(const CompUIServer&) = delete;

    // The container (whose parent is the wrapper); null before it is made.
    QWidget* mainWidget() const;
    CForeignWindowWrapper* wrapper() const;
    // Makes the wrapper and the container when they are not there.
    void ensureWindow();
    // Deletes the wrapper, its menus and everything in the container.
    void dropWindow();

    QBuffer* stateDevice() const { return m_stateDevice.get(); }
    // One value of the state device; null when it holds none.
    QVariant state(int index) const;
    void setState(int index, const QVariant& value);
    // The device's bytes, and replacing them (parse checked first: false
    // and nothing changed when they are not four values).
    QByteArray stateBytes() const;
    bool setStateBytes(const QByteArray& bytes);
    static bool parseState(const QByteArray& bytes, QVariant (&values)[kStateValues]);

private:
    class Window;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<QBuffer> m_stateDevice;
};

class GENERICEDITOR_API CompIMPInitialise {
public:
    // outer: the aggregating object; this component takes none.
    explicit CompIMPInitialise(IUnknown* outer = nullptr);
    // Disconnects when still connected, then marks the memory closing
    // down, closes and detaches both proxies, releases the memory, deletes
    // the proxies and lets the factory go; last the add-on objects.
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

    // On the GUI thread, with a memory: loads and initialises the add-ons
    // (the first time), builds the host menus and shows each window
    // extension in the container. 0; E_FAIL without a memory or a
    // QApplication. A second call while connected changes nothing.
    std::int32_t VST_MPConnect();
    // Asks each window for its state, deletes the windows, the menus and
    // the container's wrapper; the add-ons stay loaded. 0.
    std::int32_t MPDisconnect();
    bool isConnected() const { return m_connected; }
    // Saves and loads the document with the state device; null without a
    // memory.
    IPersistStream* persistStream();
    CompUIServer* ui() const { return m_ui.get(); }

    std::uint32_t AddRef();
    // Lowers the count; never deletes (the host does).
    std::uint32_t Release();

    // Components alive in this process.
    static std::int32_t getInstanceCount();

    // The editor core's file, by absolute path; empty (the default) is the
    // one beside this library. For a host that keeps the core elsewhere.
    static void setCoreLibraryPath(const QString& path);
    static QString coreLibraryPath();

    // The add-on modules, by file name without ".so", loaded in this order
    // from this library's folder (or the one set); the default list is the
    // system's add-ons. For hosts and tests with modules of their own.
    static QStringList defaultAddOnModules();
    static void setAddOnModules(const QStringList& names, const QString& folder = QString());
    static QStringList addOnModules();
    static QString addOnFolder();

    // The add-on objects loaded and initialised, in load order.
    int addOnCount() const;
    IGenericEditorPluginInterface* addOn(int index) const;

private:
    friend class CompIPropertyPage;
    class Services;
    class Persist;
    struct Host;

    void bindPage(CompIPropertyPage* page);
    void unbindPage(CompIPropertyPage* page);
    // Each window's saveState into the state device.
    void storeWindowStates();

    std::atomic<std::uint32_t> m_refCount{1};
    IUnknown* m_factory = nullptr;
    IMemAPI* m_memory = nullptr;
    CN4VMidiProxy* m_proxies[2] = {nullptr, nullptr};
    std::unique_ptr<CompUIServer> m_ui;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<Persist> m_persist;
    CompIPropertyPage* m_page = nullptr;
    bool m_connected = false;
};
