#pragma once

// The contract between the generic editor and its add-ons. Every add-on
// module exports one C function, n4v_factory, which makes its add-on
// object; the generic editor initialises it with the document's memory and
// its host face, reads its extension descriptors into menus, and executes
// an extension when it is chosen. Both sides compile against this header:
// the order of the operations in each table is the contract.

#include "genericeditor/genericeditor_export.h"
#include "platform/com/IUnknown.h"

#include <QKeySequence>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>

class IEditorHost;
class IEditorExtensions;
class IMemAPI;
class QVariant;
class QWidget;

// {6E5CB24E-A0BB-400D-9B75-042334A0C76A}
inline constexpr GUID IID_IGenericEditorPluginInterface = {
    0x6E5CB24E, 0xA0BB, 0x400D, {0x9B, 0x75, 0x04, 0x23, 0x34, 0xA0, 0xC7, 0x6A}};

// Flag bits of a descriptor that the generic editor reads.
namespace ExtensionFlags {
inline constexpr std::uint16_t kDefault = 0x0001;
// A separator stands before the entry in its menu.
inline constexpr std::uint16_t kSeparatorBefore = 0x0002;
// The window the generic editor executes once at connection and places in
// its container (the main editor window).
inline constexpr std::uint16_t kHostWindow = 0x0100;
} // namespace ExtensionFlags

// The menu groups the add-ons use.
namespace MenuGroups {
inline constexpr std::int16_t kFile = 100;
inline constexpr std::int16_t kEdit = 200;
inline constexpr std::int16_t kBulk = 300;
inline constexpr std::int16_t kHelp = 500;
} // namespace MenuGroups

// What an add-on says of one extension. The add-on allocates it and frees
// it in its own freeExtensionDescriptor; the host only reads it. The layout
// is fixed (104 bytes) since both sides read the fields by place.
struct ExtensionDescriptor {
    ExtensionDescriptor() = default;
    ~ExtensionDescriptor()
    {
        delete caption;
        delete shortcut;
        delete menuPath;
    }
    ExtensionDescriptor(const ExtensionDescriptor&) = delete;
    ExtensionDescriptor& operator=(const ExtensionDescriptor&) = delete;

    QUuid addOnId;
    std::int64_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    QString* caption = nullptr;
    QKeySequence* shortcut = nullptr;
    // "<menu title>[/]<entry text>"; null: no menu entry.
    QString* menuPath = nullptr;
    std::int16_t menuGroup = 2200;
    std::int16_t menuOrder = 2200;
    std::uint16_t flags = ExtensionFlags::kDefault;
    std::uint8_t reserved3 = 0;
    std::uint64_t reserved4 = 0;
    std::int32_t hostValueA = 100;
    std::int32_t hostValueB = 100;
    std::uint8_t hostFlag = 1;
    std::int32_t reserved5 = 0;
    std::int32_t reserved6 = 0;
    std::int32_t reserved7 = -1;
    std::int32_t reserved8 = -1;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(QUuid) == 16);
static_assert(offsetof(ExtensionDescriptor, addOnId) == 0);
static_assert(offsetof(ExtensionDescriptor, reserved1) == 16);
static_assert(offsetof(ExtensionDescriptor, reserved2) == 24);
static_assert(offsetof(ExtensionDescriptor, caption) == 32);
static_assert(offsetof(ExtensionDescriptor, shortcut) == 40);
static_assert(offsetof(ExtensionDescriptor, menuPath) == 48);
static_assert(offsetof(ExtensionDescriptor, menuGroup) == 56);
static_assert(offsetof(ExtensionDescriptor, menuOrder) == 58);
static_assert(offsetof(ExtensionDescriptor, flags) == 60);
static_assert(offsetof(ExtensionDescriptor, reserved3) == 62);
static_assert(offsetof(ExtensionDescriptor, reserved4) == 64);
static_assert(offsetof(ExtensionDescriptor, hostValueA) == 72);
static_assert(offsetof(ExtensionDescriptor, hostValueB) == 76);
static_assert(offsetof(ExtensionDescriptor, hostFlag) == 80);
static_assert(offsetof(ExtensionDescriptor, reserved5) == 84);
static_assert(offsetof(ExtensionDescriptor, reserved6) == 88);
static_assert(offsetof(ExtensionDescriptor, reserved7) == 92);
static_assert(offsetof(ExtensionDescriptor, reserved8) == 96);
static_assert(sizeof(ExtensionDescriptor) == 104);
#pragma GCC diagnostic pop

class GENERICEDITOR_API IGenericEditorPluginInterfaceBase : public IUnknown {
public:
    // Stores the document's memory and the host face; called once, before
    // anything but the IUnknown operations. Both are borrowed.
    virtual std::int32_t initialize(IMemAPI* memory, IEditorHost* host) = 0;
    virtual std::int32_t reserved1() = 0;
    virtual std::int32_t reserved2() = 0;

protected:
    ~IGenericEditorPluginInterfaceBase() = default;
};

class GENERICEDITOR_API IGenericEditorPluginInterface : public IGenericEditorPluginInterfaceBase {
public:
    // The number of extensions (ids 1 ... count); *result 0.
    virtual int getExtensionCount(std::int32_t* result) = 0;
    // A new descriptor of extension id, or null with E_FAIL; it goes back
    // through this add-on's freeExtensionDescriptor.
    virtual ExtensionDescriptor* getExtensionDescriptor(std::uint32_t id, std::int32_t* result) = 0;
    virtual ExtensionDescriptor* describeExtension(std::uint32_t id, std::int32_t* result) = 0;
    virtual std::int32_t freeExtensionDescriptor(ExtensionDescriptor* descriptor) = 0;
    // Runs extension id: a new window, or null for a command.
    virtual QWidget* executeExtension(std::uint32_t id, std::int32_t* result) = 0;
    // The IEditorExtensions face of a window of this add-on, or null.
    virtual IEditorExtensions* queryEditorExtensions(QWidget* widget, std::int32_t* result) = 0;
    virtual std::int32_t reserved3() = 0;
    virtual std::int32_t reserved4() = 0;
    // Released, never deleted by the host; the destructor keeps the place
    // of the add-on's own deleting destructor.
    virtual ~IGenericEditorPluginInterface();
};

// The private state a window keeps between sessions.
class GENERICEDITOR_API IPersistPrivateData {
public:
    virtual std::int32_t saveState(QVariant* out) = 0;
    virtual std::int32_t restoreState(const QVariant* in) = 0;

protected:
    ~IPersistPrivateData() = default;
};

class GENERICEDITOR_API IEditorExtensionsBase : public IPersistPrivateData {
public:
    // Binds the window to the document's memory.
    virtual std::int32_t attach(IMemAPI* memory) = 0;
    virtual std::int32_t reserved() = 0;

protected:
    ~IEditorExtensionsBase() = default;
};

// The face of every window an add-on makes. moc answers
// qt_metacast("IEditorExtensions") for windows that derive from it.
class GENERICEDITOR_API IEditorExtensions : public IEditorExtensionsBase {
public:
    // The add-on that made the window (not add-ref'ed); E_FAIL for a null
    // out pointer or when there is none.
    virtual std::int32_t getAddOn(IGenericEditorPluginInterface** out) = 0;
    virtual ~IEditorExtensions();
};

// The one export of every add-on module: a new add-on object with a count
// of 1 that the caller owns, or null.
extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* n4v_factory();
using n4v_factory_type = decltype(&n4v_factory);
inline constexpr char kAddOnFactorySymbol[] = "n4v_factory";
