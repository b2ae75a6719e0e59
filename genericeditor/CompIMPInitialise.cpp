/*
 * Runs the document memory, its two MIDI proxies and the add-on windows as one component.
 * createMemAPI comes first and wires the memory to the services and proxies; VST_MPConnect then
 * loads the add-ons once and builds the window, the menus and the embedded editors. MPDisconnect
 * deletes the windows but keeps memory and add-ons, so a later connect can build them again. The
 * main window's state passes through the state device, which Save packs with the memory's document
 * into one frame and Load takes apart again.
 */
#include "genericeditor/CompIMPInitialise.h"

#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CN4VMidiProxy.h"
#include "genericeditor/CompIPropertyPage.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "genericeditor/HostMenus.h"
#include "modelservice/ModelServiceFactory.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/com/IPersistStream.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/IClientServices.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/win32/DynamicLibrary.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

std::atomic<std::int32_t> s_instances{0};

// Guards the core path and the add-on settings below; the static getters copy the values out while
// they hold it.
QMutex s_pathLock;
QString s_corePath;
bool s_addOnsSet = false;
QStringList s_addOnNames;
QString s_addOnFolder;

constexpr char kCoreFile[] = "libvst_tirn6_tirn8_console.so";
constexpr char kFactorySymbol[] = "MemAPI_Factory";
const QString kOrganization = QStringLiteral("CORVEL");
const QString kApplication = QStringLiteral("Tirn6Tirn8Editor");

// The persist stream's frame: magic "TGED", version, then the state
// device's and the memory's bytes, each with a 32-bit length (QDataStream,
// big-endian).
constexpr quint32 kPersistMagic = 0x54474544;
// split accepts this number alone, so frames written under another number do not load.
constexpr quint32 kPersistVersion = 1;
// More than any document; a longer stream is refused before it is read whole.
constexpr qint64 kPersistLimit = qint64(512) << 20;

// The folder of this library.
QString ownFolder()
{
    // dladdr finds the module that holds the address of a variable of this file, which gives the
    // folder of this library and not that of the host program.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&s_instances), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

using FactoryFunction = IUnknown* (*)();

// The core's factory function, from the core already loaded at that path
// or loaded now; null when there is none.
FactoryFunction findFactory(const QString& path)
{
    // A bare file name would make dlopen search the system's library paths, so only an absolute
    // path gets through.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return nullptr;
    const QByteArray file = QFile::encodeName(path);
    // RTLD_NOLOAD yields a handle only if the library is already in the process. The second
    // attempt really loads it, with RTLD_LOCAL so that its symbols do not serve libraries loaded
    // later.
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    // The handle stays open: the memory's code must outlive every memory.
    return reinterpret_cast<FactoryFunction>(dlsym(handle, kFactorySymbol));
}

QUuid toUuid(const GUID& guid)
{
    return QUuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                 guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

} // namespace

// ---------------------------------------------------------------------------
// The user-interface server.

class CompUIServer::Window {
public:
    // Both pointers turn null by themselves when Qt deletes the widgets, for instance along with a
    // parent, so the methods below can test them at any time.
    QPointer<CForeignWindowWrapper> wrapper;
    QPointer<QWidget> container;
};

CompUIServer::CompUIServer()
    : m_window(std::make_unique<Window>())
    , m_stateDevice(std::make_unique<QBuffer>())
{
}

CompUIServer::~CompUIServer()
{
    dropWindow();
}

QWidget* CompUIServer::mainWidget() const
{
    return m_window->container.data();
}

CForeignWindowWrapper* CompUIServer::wrapper() const
{
    return m_window->wrapper.data();
}

void CompUIServer::ensureWindow()
{
    if (m_window->wrapper != nullptr && m_window->container != nullptr)
        return;
    // One of the pair may have gone while the other lives; the remainder is cleared before a new
    // pair is made.
    dropWindow();
    auto* wrapper = new CForeignWindowWrapper();
    // The menu bar is drawn in the editor's menu style, whose hue the main
    // window turns with the document's colour.
    auto* style = new CMenuStyle();
    // setStyle does not take ownership of a style, so the wrapper becomes its parent and deletes
    // it with the window.
    style->setParent(wrapper);
    wrapper->menuBar()->setStyle(style);
    auto* container = new QWidget(wrapper);
    container->setObjectName(QStringLiteral("hostContainer"));
    wrapper->setCentralWidget(container);
    m_window->wrapper = wrapper;
    m_window->container = container;
}

void CompUIServer::dropWindow()
{
    // The container goes as a child of the wrapper. If the wrapper has already gone, this deletes
    // null, which does nothing.
    delete m_window->wrapper.data();
    m_window->wrapper = nullptr;
    m_window->container = nullptr;
}

namespace {

// Whether the value at the device's position is of a kind a window state is
// written as (none, a number, a text, a block of bytes) and claims no more
// bytes than the device holds: outside bytes naming any other type could
// make Qt build a container of whatever size they claim. The position is
// left where it was.
bool plainStateValue(QBuffer& device)
{
    // The position is kept because the caller's own stream must read the same value again from its
    // first byte.
    const qint64 at = device.pos();
    QDataStream peek(&device);
    peek.setVersion(QDataStream::Qt_6_4);
    quint32 type = 0;
    qint8 isNull = 0;
    peek >> type >> isNull;
    bool plain = peek.status() == QDataStream::Ok;
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        quint32 length = 0;
        // Texts and byte blocks carry a 32-bit byte count after the type and the null flag. A
        // count of 20 with only 12 bytes left is refused; 0xFFFFFFFF marks a null value with no
        // bytes behind it.
        peek >> length;
        plain = plain && peek.status() == QDataStream::Ok &&
                (length == 0xFFFFFFFFu || static_cast<qint64>(length) <= device.size() - device.pos());
        break;
    }
    default:
        plain = false;
    }
    return device.seek(at) && plain;
}

} // namespace

// Reads into a local array and copies it out only at the end, so the caller's values stay
// untouched when the bytes are refused. Empty bytes are valid and stand for a state in which
// nothing has been set.
bool CompUIServer::parseState(const QByteArray& bytes, QVariant (&values)[kStateValues])
{
    if (bytes.isEmpty()) {
        for (QVariant& value : values)
            value = QVariant();
        return true;
    }
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    QVariant read[kStateValues];
    for (QVariant& value : read) {
        // The check has to come right before each read, since it looks at the value that starts at
        // the device's current position.
        if (!plainStateValue(device))
            return false;
        in >> value;
    }
    // Bytes left over after the last value make the whole state invalid, not just the surplus.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    for (int k = 0; k < kStateValues; ++k)
        values[k] = read[k];
    return true;
}

QByteArray CompUIServer::stateBytes() const
{
    return m_stateDevice->data();
}

bool CompUIServer::setStateBytes(const QByteArray& bytes)
{
    // The values are parsed only to judge the bytes; refused bytes leave the stored state as it
    // was.
    QVariant values[kStateValues];
    if (!parseState(bytes, values))
        return false;
    // QBuffer ignores setData while it is open, so it must be closed first or the old state would
    // remain.
    if (m_stateDevice->isOpen())
        m_stateDevice->close();
    m_stateDevice->setData(bytes);
    return true;
}

QVariant CompUIServer::state(int index) const
{
    QVariant values[kStateValues];
    // The bytes are the only store, so each call parses them afresh. A bad index or unreadable
    // bytes give an invalid QVariant, the same answer as for a value that was never set.
    if (index < 0 || index >= kStateValues || !parseState(m_stateDevice->data(), values))
        return {};
    return values[index];
}

void CompUIServer::setState(int index, const QVariant& value)
{
    if (index < 0 || index >= kStateValues)
        return;
    QVariant values[kStateValues];
    // If the stored bytes cannot be read, the other values start blank, so the new value can still
    // be stored.
    if (!parseState(m_stateDevice->data(), values))
        for (QVariant& reset : values)
            reset = QVariant();
    values[index] = value;
    QByteArray bytes;
    {
        // The values have no fixed offsets: a longer text in one moves whatever follows it, so the
        // entire sequence is written again. The stream version must match the one parseState reads
        // with.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        for (const QVariant& each : values)
            out << each;
    }
    if (m_stateDevice->isOpen())
        m_stateDevice->close();
    m_stateDevice->setData(bytes);
}

// ---------------------------------------------------------------------------
// The add-ons and their windows.

struct CompIMPInitialise::Host {
    struct AddOn {
        QString name;
        // Made by the add-on's factory and held until the component's destructor releases it, or
        // until describe rejects it.
        IGenericEditorPluginInterface* object = nullptr;
        // Null until describe meets a descriptor with an identity; addOnIndex finds the add-on by
        // this value.
        QUuid id;
    };
    using WindowKey = std::pair<QUuid, int>;

    // Never reset, so a second connect uses the add-on objects of the first.
    bool loaded = false;
    std::vector<AddOn> addOns;
    // Each entry refers to its add-on by index into addOns, and the menu actions refer to entries
    // here by index. Neither list may be reordered while menus or windows exist.
    std::vector<GenericEditor::Extension> extensions;
    // Keyed by add-on identity and extension id. An entry outlives its window: once the window is
    // closed the pointer is null but the key is still there.
    std::map<WindowKey, QPointer<QWidget>> windows;
    // The first window extension: the main editor window, whose private
    // state is value 0 of the state device.
    QPointer<QWidget> mainWindow;
    int mainWindowAddOn = -1;
    // The container the window extensions live in.
    QPointer<QWidget> container;

    int addOnIndex(const QUuid& id) const
    {
        for (std::size_t k = 0; k < addOns.size(); ++k)
            if (addOns[k].id == id)
                return static_cast<int>(k);
        return -1;
    }
    const GenericEditor::Extension* extension(const QUuid& addOn, int id) const
    {
        for (const GenericEditor::Extension& each : extensions)
            if (each.addOnId == addOn && static_cast<int>(each.id) == id)
                return &each;
        return nullptr;
    }
    // The add-on that made the window must be asked, so the caller has to know its index. An index
    // out of range, such as the -1 of addOnIndex, gives null, so callers need to test the answer
    // only.
    IEditorExtensions* face(int addOn, QWidget* window) const
    {
        if (addOn < 0 || addOn >= static_cast<int>(addOns.size()) || window == nullptr)
            return nullptr;
        std::int32_t result = 0;
        return addOns[addOn].object->queryEditorExtensions(window, &result);
    }

    void load(IMemAPI* memory, IEditorHost* host);
    void describe(int index);
    // Executes an extension and attaches its window (null for a command).
    QWidget* execute(IMemAPI* memory, int addOn, std::uint32_t id, std::int32_t* result);
    // Raises the live window of the extension, or executes it and shows
    // what it made.
    QWidget* open(IMemAPI* memory, int addOn, std::uint32_t id);
    void placeOverContainer(QWidget* window) const;
};

void CompIMPInitialise::Host::load(IMemAPI* memory, IEditorHost* host)
{
    // Set before anything can fail, so a failed load is not tried again on the next connect.
    loaded = true;
    const QString folder = CompIMPInitialise::addOnFolder();
    if (folder.isEmpty()) {
        JSTD::JDebug::dumpError("generic editor: the add-on folder is unknown; no add-ons loaded\n");
        return;
    }
    // A module that fails at any step is reported and skipped, and the loop goes on with the next
    // one. The order of the names becomes the order of the add-ons and of their extensions.
    for (const QString& name : CompIMPInitialise::addOnModules()) {
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".so");
        const QByteArray local = QFile::encodeName(path);
        int error = 0;
        std::string message;
        void* library = Win32::openLibrary(local.toStdString(), error, &message);
        if (library == nullptr) {
            JSTD::JDebug::dumpError("generic editor: add-on %s skipped: %s\n", local.constData(), message.c_str());
            continue;
        }
        // Never closed: the add-on's windows and code may outlive the page.
        auto factory =
            reinterpret_cast<n4v_factory_type>(Win32::findLibrarySymbol(library, kAddOnFactorySymbol, error));
        if (factory == nullptr) {
            JSTD::JDebug::dumpError("generic editor: add-on %s skipped: no %s\n", local.constData(),
                                    kAddOnFactorySymbol);
            continue;
        }
        IGenericEditorPluginInterface* object = factory();
        if (object == nullptr) {
            JSTD::JDebug::dumpError("generic editor: add-on %s skipped: its factory made no object\n",
                                    local.constData());
            continue;
        }
        object->initialize(memory, host);
        // The entry is appended before describe runs, because describe works on it by index and
        // takes it out again if the add-on reports a negative count.
        addOns.push_back({name, object, QUuid()});
        describe(static_cast<int>(addOns.size()) - 1);
    }
}

void CompIMPInitialise::Host::describe(int index)
{
    AddOn& addOn = addOns[static_cast<std::size_t>(index)];
    std::int32_t result = 0;
    const int count = addOn.object->getExtensionCount(&result);
    if (count < 0) {
        JSTD::JDebug::dumpError("generic editor: add-on %s skipped: it counts %d extensions\n",
                                addOn.name.toLocal8Bit().constData(), count);
        // The rejected add-on is the last entry, so removing it leaves the indexes of the earlier
        // ones valid. The reference addOn is dead after pop_back, hence the return.
        addOn.object->Release();
        addOns.pop_back();
        return;
    }
    // Extension ids start at 1: a count of 3 asks for 1, 2 and 3. A missing descriptor skips that
    // id only, so the ids kept may have gaps.
    for (int id = 1; id <= count; ++id) {
        result = 0;
        ExtensionDescriptor* descriptor = addOn.object->getExtensionDescriptor(static_cast<std::uint32_t>(id), &result);
        if (descriptor == nullptr)
            continue;
        GenericEditor::Extension extension;
        extension.addOn = index;
        extension.id = static_cast<std::uint32_t>(id);
        extension.addOnId = descriptor->addOnId;
        // The texts are copied, not pointed to, because the descriptor goes back to the add-on
        // further down.
        if (descriptor->caption != nullptr)
            extension.caption = *descriptor->caption;
        if (descriptor->shortcut != nullptr)
            extension.shortcut = *descriptor->shortcut;
        if (descriptor->menuPath != nullptr)
            extension.hasMenuPath =
                GenericEditor::splitMenuPath(*descriptor->menuPath, extension.menuTitle, extension.menuItem);
        extension.group = descriptor->menuGroup;
        extension.order = descriptor->menuOrder;
        extension.flags = descriptor->flags;
        extension.hostValueA = descriptor->hostValueA;
        extension.hostValueB = descriptor->hostValueB;
        extension.hostFlag = descriptor->hostFlag;
        // The add-on that made the descriptor also frees it. From here on only the copy in
        // extension may be used.
        addOn.object->freeExtensionDescriptor(descriptor);
        // The first identity that is not null names the whole add-on; later descriptors do not
        // change it.
        if (addOn.id.isNull())
            addOn.id = extension.addOnId;
        extensions.push_back(std::move(extension));
    }
}

QWidget* CompIMPInitialise::Host::execute(IMemAPI* memory, int addOn, std::uint32_t id, std::int32_t* result)
{
    if (addOn < 0 || addOn >= static_cast<int>(addOns.size()))
        return nullptr;
    std::int32_t executed = 0;
    QWidget* window = addOns[static_cast<std::size_t>(addOn)].object->executeExtension(id, &executed);
    // Stored before the null test, so a command that makes no window still reports its result.
    if (result != nullptr)
        *result = executed;
    if (window == nullptr)
        return nullptr;
    // The pointer tells, not the result: add-ons answer it differently.
    if (IEditorExtensions* extensions = face(addOn, window))
        extensions->attach(memory);
    return window;
}

QWidget* CompIMPInitialise::Host::open(IMemAPI* memory, int addOn, std::uint32_t id)
{
    // addOn is used as an index without a check, so it must come from an Extension or from a
    // successful addOnIndex.
    const WindowKey key{addOns[static_cast<std::size_t>(addOn)].id, static_cast<int>(id)};
    auto found = windows.find(key);
    // A key can be present with a null pointer after its window was closed; the extension is then
    // executed again and the entry overwritten below.
    if (found != windows.end() && found->second != nullptr) {
        QWidget* window = found->second.data();
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    QWidget* window = execute(memory, addOn, id, nullptr);
    // A command leaves no entry behind, so it runs anew each time it is chosen.
    if (window == nullptr)
        return nullptr;
    // Dialogs and effect windows go when they are closed.
    if (window->isWindow())
        window->setAttribute(Qt::WA_DeleteOnClose);
    windows[key] = window;
    placeOverContainer(window);
    window->show();
    window->raise();
    return window;
}

void CompIMPInitialise::Host::placeOverContainer(QWidget* window) const
{
    // A dialog made inside the host's window stands centred on the main
    // window's container, below the menu bar, never above or left of it.
    QWidget* parent = window->parentWidget();
    // Only a child widget is moved. Top-level windows keep the position they have, as do widgets
    // without a parent and those opened while there is no container.
    if (window->isWindow() || parent == nullptr || container.isNull())
        return;
    const QSize room = container->size();
    const QSize size = window->size();
    // In a container of 800 by 600, a window of 400 by 300 goes to (200, 150). One 1000 wide would
    // get -100, which max turns into 0, so its left edge stays in view.
    const QPoint inContainer(std::max(0, (room.width() - size.width()) / 2),
                             std::max(0, (room.height() - size.height()) / 2));
    // move expects coordinates of the window's parent, which need not be the container, so the
    // point is converted by way of the screen.
    window->move(parent->mapFromGlobal(container->mapToGlobal(inContainer)));
}

// ---------------------------------------------------------------------------
// The client services, which the add-ons also get as their host.

class CompIMPInitialise::Services final : public IClientServices {
public:
    explicit Services(CompIMPInitialise& component)
        : m_component(component)
    {
    }

    std::int32_t hostWidget(QWidget** out) override
    {
        // The container is given out only while a page is bound, even if the window itself already
        // exists.
        QWidget* container = m_component.m_page != nullptr ? m_component.m_ui->mainWidget() : nullptr;
        if (out != nullptr)
            *out = container;
        return container != nullptr ? S_OK : E_FAIL;
    }
    std::int32_t refresh(bool) override
    {
        if (QWidget* container = m_component.m_ui->mainWidget())
            container->update();
        // findChildren goes down through all levels, so widgets nested inside the add-ons' windows
        // are scheduled for repainting too.
        for (QWidget* child : m_component.m_ui->mainWidget() != nullptr
                                  ? m_component.m_ui->mainWidget()->findChildren<QWidget*>()
                                  : QList<QWidget*>())
            child->update();
        return 0;
    }
    std::int32_t findHostMenu(const QString& title, QMenu** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        CForeignWindowWrapper* wrapper = m_component.m_ui->wrapper();
        if (wrapper == nullptr)
            return E_FAIL;
        // The title must match exactly, including any & that marks a shortcut letter, because
        // QMenu returns its title with it.
        for (QAction* action : wrapper->menuBar()->actions())
            if (QMenu* menu = action->menu(); menu != nullptr && menu->title() == title) {
                if (out != nullptr)
                    *out = menu;
                return S_OK;
            }
        return E_FAIL;
    }
    std::int32_t showManual(const QString& id) override
    {
        const QString path = manualPath(id);
        if (path.isEmpty())
            return E_FAIL;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? S_OK : E_FAIL;
    }
    bool hasManual(const QString& id) override { return !manualPath(id).isEmpty(); }
    std::int32_t findExtensionWindow(const QUuid& addOn, int extension, QWidget** out) override
    {
        QWidget* window = nullptr;
        if (m_component.m_host != nullptr) {
            auto found = m_component.m_host->windows.find({addOn, extension});
            // find is used instead of the index operator so that a query adds no empty entry. A
            // window that has been closed gives null and E_FAIL, like one that was never opened.
            if (found != m_component.m_host->windows.end())
                window = found->second.data();
        }
        if (out != nullptr)
            *out = window;
        return window != nullptr ? S_OK : E_FAIL;
    }
    std::int32_t openExtensionWindow(const QUuid& addOn, int extension, QWidget** out) override
    {
        // Cleared first, so each failing return below leaves the caller with null and not with an
        // old pointer.
        if (out != nullptr)
            *out = nullptr;
        Host* host = m_component.m_host.get();
        const int index = host != nullptr ? host->addOnIndex(addOn) : -1;
        // Both the add-on and the extension must be among those described at load time, so unknown
        // ids never reach executeExtension. The index test also meets the precondition of
        // Host::open.
        if (index < 0 || extension < 1 || host->extension(addOn, extension) == nullptr)
            return E_FAIL;
        QWidget* window = host->open(m_component.m_memory, index, static_cast<std::uint32_t>(extension));
        if (out != nullptr)
            *out = window;
        return window != nullptr ? S_OK : E_FAIL;
    }
    HRESULT createExtensionWidget(const GUID* addOn, int extension, QWidget** out, void*, bool) override
    {
        if (out != nullptr)
            *out = nullptr;
        Host* host = m_component.m_host.get();
        if (addOn == nullptr || out == nullptr || host == nullptr || extension < 1)
            return E_FAIL;
        const QUuid id = toUuid(*addOn);
        const int index = host->addOnIndex(id);
        if (index < 0 || host->extension(id, extension) == nullptr)
            return E_FAIL;
        std::int32_t result = 0;
        // Makes a new widget on each call, unlike openExtensionWindow. The widget is not entered
        // in windows, so findExtensionWindow does not find it and MPDisconnect does not delete it
        // through that map.
        QWidget* widget = host->execute(m_component.m_memory, index, static_cast<std::uint32_t>(extension), &result);
        *out = widget;
        return widget != nullptr ? S_OK : E_FAIL;
    }
    std::int32_t embedWidget(QWidget* widget, QWidget* parent, const QPoint* pos, bool show) override
    {
        if (widget == nullptr || parent == nullptr)
            return E_FAIL;
        // The Qt::Widget flag turns a dialog into an ordinary child. setParent also hides the
        // widget, so it stays invisible unless show is asked for below.
        widget->setParent(parent, Qt::Widget);
        if (pos != nullptr)
            widget->move(*pos);
        if (show)
            widget->show();
        return S_OK;
    }
    std::int32_t preparePortRefresh() override { return 0; }

private:
    // The manual's file beside the component, or empty when there is none.
    QString manualPath(const QString& id) const
    {
        // The id names a file; nothing but a plain name may reach the path.
        static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
        const QString folder = ownFolder();
        // The pattern is anchored, so the entire id must match: "manual_2" passes, while
        // "../manual" fails on its dots and slash.
        if (folder.isEmpty() || !plain.match(id).hasMatch())
            return QString();
        const QString path = folder + QStringLiteral("/doc/") + id + QStringLiteral(".pdf");
        return QFileInfo(path).isFile() ? path : QString();
    }
    CompIMPInitialise& m_component;
};

// ---------------------------------------------------------------------------
// The persist stream: the state device and the memory's document.

class CompIMPInitialise::Persist final : public IPersistStream {
public:
    explicit Persist(CompIMPInitialise& component)
        : m_component(component)
    {
    }

    HRESULT QueryInterface(const GUID& iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        // The pointer is handed out without counting. AddRef and Release answer fixed numbers, so
        // a caller's balanced calls work but never free the object.
        if (iid == IID_IUnknown || iid == IID_IPersistStream) {
            *out = static_cast<IPersistStream*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Part of the component: it lives as long as the component does.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HRESULT GetClassID(GUID* out) override
    {
        if (out != nullptr)
            *out = GUID_NULL;
        return E_NOTIMPL;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT GetSizeMax(std::uint64_t*) override { return E_NOTIMPL; }

    HRESULT Save(IStream* stream, std::int32_t) override
    {
        IMemAPI* memory = m_component.m_memory;
        if (stream == nullptr || memory == nullptr)
            return E_FAIL;
        // Must run before stateBytes is read for the frame, or the frame would hold the main
        // window's state from an earlier moment.
        m_component.storeWindowStates();
        QByteArray document;
        {
            QBuffer buffer(&document);
            buffer.open(QIODevice::WriteOnly);
            QDataStream out(&buffer);
            out.setVersion(QDataStream::Qt_6_4);
            // A negative result of the memory goes back to the host unchanged, and nothing has
            // been written to its stream by then.
            const std::int32_t saved = memory->MAPI_saveDataStream(out);
            if (saved < 0)
                return saved;
            if (out.status() != QDataStream::Ok)
                return E_FAIL;
        }
        QByteArray frame;
        {
            QDataStream out(&frame, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            // QDataStream puts a 32-bit length before each byte array. A state of 10 bytes and a
            // document of 100 give 4 + 4 + 4 + 10 + 4 + 100 = 126 bytes.
            out << kPersistMagic << kPersistVersion << m_component.m_ui->stateBytes() << document;
        }
        // The limit also keeps the size within 32 bits, which the casts below rely on.
        if (frame.size() > kPersistLimit)
            return E_FAIL;
        std::uint32_t written = 0;
        const HRESULT wrote = stream->Write(frame.constData(), static_cast<std::uint32_t>(frame.size()), &written);
        return wrote == S_OK && written == static_cast<std::uint32_t>(frame.size()) ? S_OK : E_FAIL;
    }

    HRESULT Load(IStream* stream) override
    {
        IMemAPI* memory = m_component.m_memory;
        if (stream == nullptr || memory == nullptr)
            return E_FAIL;
        QByteArray frame;
        if (!readAll(stream, frame))
            return E_FAIL;
        QByteArray state;
        QByteArray document;
        // The frame is split and the state parsed before the memory is touched, so a damaged
        // stream leaves the current document as it is.
        if (!split(frame, state, document))
            return E_FAIL;
        QVariant values[CompUIServer::kStateValues];
        if (!CompUIServer::parseState(state, values))
            return E_FAIL;

        // The memory reads its device to the end: it gets exactly its bytes.
        QBuffer buffer(&document);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        in.setVersion(QDataStream::Qt_6_4);
        const std::int32_t loaded = memory->MAPI_loadDataStream(&in);
        if (loaded < 0)
            return loaded;
        // The new state is stored only once the memory has accepted its document. With no window
        // open it waits here until VST_MPConnect hands it to the main window.
        m_component.m_ui->setStateBytes(state);
        Host* host = m_component.m_host.get();
        // A main window that is already open gets its value at once, since VST_MPConnect restores
        // only when it creates the window.
        if (host != nullptr && host->mainWindow != nullptr)
            if (IEditorExtensions* face = host->face(host->mainWindowAddOn, host->mainWindow.data()))
                face->restoreState(&values[0]);
        return loaded;
    }

private:
    static bool readAll(IStream* stream, QByteArray& into)
    {
        constexpr std::uint32_t kChunk = 64 * 1024;
        for (;;) {
            const qsizetype at = into.size();
            if (at + kChunk > kPersistLimit)
                return false;
            // The array grows by a full chunk to give Read its room and is cut back to the bytes
            // that really came.
            into.resize(at + kChunk);
            std::uint32_t got = 0;
            const HRESULT read = stream->Read(into.data() + at, kChunk, &got);
            // Only negative results are errors; the S_FALSE of a short read is positive and
            // passes. The test of got keeps the resize below within the room that was given.
            if (read < 0 || got > kChunk)
                return false;
            into.resize(at + got);
            // A chunk that is not full ends the stream: 150,000 bytes come as 65,536, 65,536 and
            // 18,928. The stream must therefore fill each request as long as it has data.
            if (got < kChunk)
                return true;
        }
    }

    // A length-prefixed block at pos; a null array (length 0xFFFFFFFF)
    // reads as empty.
    static bool block(const QByteArray& frame, qsizetype& pos, QByteArray& out)
    {
        if (frame.size() - pos < 4)
            return false;
        const quint32 length = qFromBigEndian<quint32>(frame.constData() + pos);
        pos += 4;
        if (length == 0xFFFFFFFFu) {
            out.clear();
            return true;
        }
        // The length comes from the stream, so it is compared with what is left before anything is
        // copied. In a frame of 20 bytes with pos at 12, a length of 9 is refused and 8 fits.
        if (static_cast<qint64>(length) > frame.size() - pos)
            return false;
        out = frame.mid(pos, length);
        pos += length;
        return true;
    }

    static bool split(const QByteArray& frame, QByteArray& state, QByteArray& document)
    {
        if (frame.size() < 8 || qFromBigEndian<quint32>(frame.constData()) != kPersistMagic ||
            qFromBigEndian<quint32>(frame.constData() + 4) != kPersistVersion)
            return false;
        qsizetype pos = 8;
        // The order counts: each block moves pos on to the next. Both must succeed and end exactly
        // at the frame's end, so surplus bytes are refused.
        return block(frame, pos, state) && block(frame, pos, document) && pos == frame.size();
    }

    CompIMPInitialise& m_component;
};

// ---------------------------------------------------------------------------

CompIMPInitialise::CompIMPInitialise(IUnknown*)
    : m_ui(std::make_unique<CompUIServer>())
    , m_host(std::make_unique<Host>())
    , m_services(std::make_unique<Services>(*this))
    , m_persist(std::make_unique<Persist>(*this))
{
    // Counts living components, whatever their reference counts are; the destructor takes this one
    // off again.
    s_instances.fetch_add(1);
}

CompIMPInitialise::~CompIMPInitialise()
{
    // Comes first because the windows run add-on code in saveState and while they are deleted, and
    // still need the memory and the add-on objects.
    if (m_connected)
        MPDisconnect();
    // The page is told while the component is still whole, so that it can let go of its pointer.
    if (m_page != nullptr)
        m_page->componentGone();
    m_page = nullptr;
    m_ui->dropWindow();
    if (m_memory != nullptr) {
        // Nothing more leaves or enters while the ports go.
        m_memory->MAPI_closingDown(true);
        for (CN4VMidiProxy* proxy : m_proxies)
            if (proxy != nullptr)
                proxy->closePorts();
        // The memory gives up both proxies while they still exist, and the proxies then give up
        // the memory. Only after that may either side be destroyed.
        m_memory->MAPI_setMIDIProxy(nullptr, nullptr, 0, nullptr);
        m_memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
        for (CN4VMidiProxy* proxy : m_proxies)
            if (proxy != nullptr)
                proxy->setMemory(nullptr);
        // The services belong to this component, so the memory must not keep its pointer to them
        // beyond this point.
        if (auto* memory = dynamic_cast<StdIMemAPI*>(m_memory))
            memory->setClientServices(nullptr);
        m_memory->Release();
        m_memory = nullptr;
    }
    for (CN4VMidiProxy*& proxy : m_proxies) {
        delete proxy;
        proxy = nullptr;
    }
    // Released after the memory it created, which is the order createMemAPI counts on.
    if (m_factory != nullptr)
        m_factory->Release();
    // The add-on objects go last; their modules stay loaded.
    for (Host::AddOn& addOn : m_host->addOns)
        addOn.object->Release();
    m_host->addOns.clear();
    s_instances.fetch_sub(1);
}

void CompIMPInitialise::setCoreLibraryPath(const QString& path)
{
    QMutexLocker lock(&s_pathLock);
    s_corePath = path;
}

QString CompIMPInitialise::coreLibraryPath()
{
    {
        QMutexLocker lock(&s_pathLock);
        // The path is returned as a copy made under the lock; the file lookup below runs without
        // it.
        if (!s_corePath.isEmpty())
            return s_corePath;
    }
    const QString folder = ownFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kCoreFile);
}

QStringList CompIMPInitialise::defaultAddOnModules()
{
    // Names come without folder or ending, which load adds. The order matters: the first extension
    // with the host window flag becomes the main window whose state is saved.
    return {QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"),
            QStringLiteral("vst_tirn6_tirn8_sync_addon"),
            QStringLiteral("vst_tirn6_tirn8_saveload_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnPhaserStereo_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnPhaserMono_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnFlanger_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnEq738_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnReverbHall_addon"),
            QStringLiteral("vst_tirn6_tirn8_kilnReverbRoom_addon")};
}

void CompIMPInitialise::setAddOnModules(const QStringList& names, const QString& folder)
{
    QMutexLocker lock(&s_pathLock);
    // The flag tells an empty list from one never set: after a call with no names, no add-ons are
    // loaded, and the defaults do not come back.
    s_addOnsSet = true;
    s_addOnNames = names;
    s_addOnFolder = folder;
}

QStringList CompIMPInitialise::addOnModules()
{
    QMutexLocker lock(&s_pathLock);
    return s_addOnsSet ? s_addOnNames : defaultAddOnModules();
}

QString CompIMPInitialise::addOnFolder()
{
    {
        QMutexLocker lock(&s_pathLock);
        // An empty folder means the folder of this library, also when the module names were set.
        if (!s_addOnFolder.isEmpty())
            return s_addOnFolder;
    }
    return ownFolder();
}

std::int32_t CompIMPInitialise::createMemAPI()
{
    // A second call keeps the existing memory and reports success, so callers may repeat it.
    if (m_memory != nullptr)
        return 0;
    const FactoryFunction makeFactory = findFactory(coreLibraryPath());
    if (makeFactory == nullptr)
        return E_FAIL;
    IUnknown* unknown = makeFactory();
    if (unknown == nullptr)
        return E_FAIL;
    ModelServiceFactory* factory = nullptr;
    if (unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory)) != S_OK ||
        factory == nullptr) {
        unknown->Release();
        return E_FAIL;
    }
    // The factory pointer holds a reference of its own from QueryInterface, so the first one is
    // given back here.
    unknown->Release();
    // The factory stays referenced until the memory has gone.
    m_factory = factory;
    IMemAPI* memory = factory->createModelServiceIMemAPI();
    if (memory == nullptr)
        return E_FAIL;
    m_memory = memory;
    // Only a memory of this type takes client services; with another type the cast gives null and
    // the step is left out. The destructor makes the same test.
    if (auto* withServices = dynamic_cast<StdIMemAPI*>(memory))
        withServices->setClientServices(m_services.get());

    for (int which = 0; which < 2; ++which) {
        auto* proxy = new CN4VMidiProxy(kOrganization, kApplication);
        // Set before the proxy is handed over, so that its feed has a destination by the time the
        // memory may open ports.
        proxy->setMemory(memory);
        m_proxies[which] = proxy;
        memory->MAPI_setMIDIProxy(proxy, this, which, this);
    }
    return 0;
}

std::int32_t CompIMPInitialise::VST_MPConnect()
{
    if (m_connected)
        return 0;
    // Widgets need a QApplication; a plain QCoreApplication is not enough, so the type of the
    // running instance is tested. Without a memory there is nothing to attach the editors to.
    if (m_memory == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return E_FAIL;
    if (!m_host->loaded)
        m_host->load(m_memory, m_services.get());
    m_ui->ensureWindow();
    // Set before any add-on window is made, so a nested connect from add-on code returns at once.
    m_connected = true;
    CForeignWindowWrapper* wrapper = m_ui->wrapper();
    Host* host = m_host.get();
    host->container = m_ui->mainWidget();
    IMemAPI* memory = m_memory;
    // Each menu entry carries an index into host->extensions, not a copy. The captured pointers
    // hold as long as the menu bar does, since the window goes before the host and the memory.
    GenericEditor::buildHostMenus(wrapper->menuBar(), wrapper, host->extensions, [host, memory](std::size_t k) {
        const GenericEditor::Extension& extension = host->extensions[k];
        host->open(memory, extension.addOn, extension.id);
    });

    // The window extensions live in the container, at its origin.
    for (const GenericEditor::Extension& extension : host->extensions) {
        // Extensions without this flag are not executed here; they wait for a menu choice or a
        // call through the services.
        if ((extension.flags & ExtensionFlags::kHostWindow) == 0)
            continue;
        std::int32_t result = 0;
        const std::uint32_t id = extension.id;
        IGenericEditorPluginInterface* object = host->addOns[static_cast<std::size_t>(extension.addOn)].object;
        // Executed directly and not through Host::execute, which would attach the memory before
        // the window has been put into the container.
        QWidget* window = object->executeExtension(id, &result);
        if (window == nullptr)
            continue;
        window->setParent(m_ui->mainWidget(), Qt::Widget);
        window->move(0, 0);
        IEditorExtensions* face = host->face(extension.addOn, window);
        const bool first = host->mainWindow == nullptr;
        if (face != nullptr) {
            // The memory is attached before the state is restored, and the window is shown last,
            // when both are done.
            face->attach(m_memory);
            if (first) {
                // Without a stored state this is an invalid QVariant, which is still handed to the
                // window.
                const QVariant saved = m_ui->state(0);
                face->restoreState(&saved);
            }
        }
        if (first) {
            host->mainWindow = window;
            host->mainWindowAddOn = extension.addOn;
        }
        // With this entry a later menu choice raises the embedded window instead of making a
        // second one, and MPDisconnect finds it for deletion.
        host->windows[{extension.addOnId, static_cast<int>(id)}] = window;
        window->show();
    }
    return 0;
}

void CompIMPInitialise::storeWindowStates()
{
    Host* host = m_host.get();
    // With no main window the stored state stays as it is, so saving while the editor is closed
    // writes the last known one.
    if (host->mainWindow == nullptr)
        return;
    if (IEditorExtensions* face = host->face(host->mainWindowAddOn, host->mainWindow.data())) {
        QVariant state;
        // A negative answer leaves the earlier value 0 in place instead of storing a blank.
        if (face->saveState(&state) >= 0)
            m_ui->setState(0, state);
    }
}

std::int32_t CompIMPInitialise::MPDisconnect()
{
    if (!m_connected)
        return 0;
    m_connected = false;
    Host* host = m_host.get();
    // Every window hears saveState before it goes; what the main window
    // gave was stored when its page closed (and a host may since have
    // reset it), so nothing is written here.
    for (auto& [key, window] : host->windows) {
        if (window == nullptr)
            continue;
        const int addOn = host->addOnIndex(key.first);
        if (IEditorExtensions* face = host->face(addOn, window.data())) {
            QVariant state;
            face->saveState(&state);
        }
    }
    // A second pass, so that all windows still exist while each one hears saveState. A window that
    // went as the child of an earlier one has a null pointer by now, and deleting null does
    // nothing.
    for (auto& [key, window] : host->windows)
        delete window.data();
    host->windows.clear();
    host->mainWindow = nullptr;
    host->mainWindowAddOn = -1;
    // Takes the wrapper with its menu bar along, so no menu entry can open a window until the next
    // connect. The add-ons and the memory remain.
    m_ui->dropWindow();
    return 0;
}

IPersistStream* CompIMPInitialise::persistStream()
{
    // Without a memory there is no stream to hand out, so createMemAPI has to succeed first.
    return m_memory != nullptr ? m_persist.get() : nullptr;
}

int CompIMPInitialise::addOnCount() const
{
    return static_cast<int>(m_host->addOns.size());
}

IGenericEditorPluginInterface* CompIMPInitialise::addOn(int index) const
{
    return index >= 0 && index < addOnCount() ? m_host->addOns[static_cast<std::size_t>(index)].object : nullptr;
}

void CompIMPInitialise::bindPage(CompIPropertyPage* page)
{
    m_page = page;
}

void CompIMPInitialise::unbindPage(CompIPropertyPage* page)
{
    // Only the page bound last can unbind itself; a late call from an older page does not cut off
    // its successor.
    if (m_page == page)
        m_page = nullptr;
}

CN4VMidiProxy* CompIMPInitialise::midiProxy(int which) const
{
    return which == 0 || which == 1 ? m_proxies[which] : nullptr;
}

IClientServices* CompIMPInitialise::clientServices() const
{
    return m_services.get();
}

std::uint32_t CompIMPInitialise::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

std::uint32_t CompIMPInitialise::Release()
{
    std::uint32_t count = m_refCount.load();
    // The loop stops the count at 0, where a plain subtraction on an unsigned value would wrap
    // around. If another thread changes the count first, compare_exchange_weak loads the new value
    // and the test runs again. Reaching 0 deletes nothing here.
    while (count > 0 && !m_refCount.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

std::int32_t CompIMPInitialise::getInstanceCount()
{
    return s_instances.load();
}
