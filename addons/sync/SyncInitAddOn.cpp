/*
 * Offers the editor seven numbered extensions and makes the dialog window for each. A request for
 * a descriptor reads a constant table by number, and a request to execute picks the dialog class
 * in a switch on the same number. Both rely on the host and memory that initialize stores, so that
 * call comes first. Three dialog kinds get a pointer back to the add-on: their destructor hands
 * the selection to keepSelection, and the next window of that kind is filled from it.
 */
#include "addons/sync/SyncInitAddOn.h"

#include "addons/sync/BulkDialog.h"
#include "addons/sync/InitMixing.h"
#include "addons/sync/InitPart.h"
#include "addons/sync/Setup.h"
#include "addons/sync/SetupVSTi.h"
#include "addons/sync/SyncDialog.h"
#include "addons/sync/SyncInitIEditorExtensions.h"
#include "addons/sync/Utility.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/utilities/JGuid.h"

#include <QCoreApplication>
#include <QKeySequence>

#include <array>
#include <new>

const QUuid kSyncInitAddOnId = J_GUID(0xE3D8C25A, 0xD22E, 0x4F31, 0xBC, 0x92, 0xEB, 0x36, 0x64, 0x5B, 0x1D, 0x80);

namespace {

// Must match the context in the QT_TRANSLATE_NOOP marks below, or translate finds no entry and
// returns the source text.
constexpr char kContext[] = "SyncInitAddOn";

// One row of the extension table. Flag 0x0002 (a separator before the
// entry) is set for the rows that carry it, cleared for the others.
struct ExtensionRow {
    std::uint32_t id;
    const char* menu;
    const char* entry;
    const char* shortcut;
    std::int16_t group;
    std::int16_t order;
    bool separatorBefore;
};

// The texts are only marked here and translated when a descriptor is built. kSync has no menu
// text, so its group and order are never copied from this table.
constexpr auto kExtensions = std::to_array<ExtensionRow>({
    {SyncInitAddOn::kInitMixing, QT_TRANSLATE_NOOP("SyncInitAddOn", "&Edit"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "&Initialize Current Mixing..."), "Ctrl+Delete", 200, 500, true},
    {SyncInitAddOn::kInitPart, QT_TRANSLATE_NOOP("SyncInitAddOn", "&Edit"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "I&nitialize Current Part Voice..."), "Delete", 200, 600, false},
    {SyncInitAddOn::kSetup, QT_TRANSLATE_NOOP("SyncInitAddOn", "&File"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "Set&up..."), nullptr, 100, 600, true},
    {SyncInitAddOn::kUtility, QT_TRANSLATE_NOOP("SyncInitAddOn", "&File"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "&Hardware Utility..."), nullptr, 100, 700, false},
    {SyncInitAddOn::kSetupVSTi, QT_TRANSLATE_NOOP("SyncInitAddOn", "&File"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "&VSTi Setup..."), nullptr, 100, 800, false},
    {SyncInitAddOn::kBulk, QT_TRANSLATE_NOOP("SyncInitAddOn", "&Bulk"),
     QT_TRANSLATE_NOOP("SyncInitAddOn", "&Data Sync..."), "Ctrl+D", 300, 100, true},
    {SyncInitAddOn::kSync, nullptr, nullptr, nullptr, 2200, 2200, false},
});
static_assert(kExtensions.size() == SyncInitAddOn::kExtensionCount);
// The lookup takes row id - 1, so id 6 must sit at index 5. A row out of place stops the build.
constexpr bool idsInOrder()
{
    for (std::size_t i = 0; i < kExtensions.size(); ++i) {
        if (kExtensions[i].id != i + 1)
            return false;
    }
    return true;
}
static_assert(idsInOrder());

// The host in which the VSTi setup has a menu entry: a VST 3 host other
// than the stand-alone one.
constexpr int kVstHostMode = 0;

// Returns null when the allocation fails, which executeExtension reports as kFail. With a null
// owner the window keeps no selection.
template <class T> QWidget* makeWindow(QWidget* parent, IEditorHost* host, SyncInitAddOn* owner)
{
    return new (std::nothrow) SyncInitIEditorExtensions<T>(parent, host, owner);
}

} // namespace

SyncInitAddOn::SyncInitAddOn()
    : AddOnEntry(AddOns::QueryRule::AlwaysOk)
{
}

SyncInitAddOn::~SyncInitAddOn()
{
    // A window still open keeps no pointer to an add-on that is gone.
    if (auto* window = dynamic_cast<SyncWindows::OwnedWindow*>(m_window.data()))
        window->forgetOwner();
}

IGenericEditorPluginInterface* SyncInitAddOn::create()
{
    return new (std::nothrow) SyncInitAddOn;
}

std::int32_t SyncInitAddOn::initialize(IMemAPI* memory, IEditorHost* host)
{
    m_host = host;
    // Null for a memory of another kind; getExtensionDescriptor checks for that.
    m_memory = dynamic_cast<N4VIMemAPI*>(memory);
    // Clearing the flags is enough: the old selections stay stored but are not read until
    // keepSelection has overwritten them.
    m_mixingKept = false;
    m_partKept = false;
    m_bulkKept = false;
    return AddOns::kOk;
}

int SyncInitAddOn::getExtensionCount(std::int32_t* result)
{
    AddOns::report(result, AddOns::kOk);
    return kExtensionCount;
}

ExtensionDescriptor* SyncInitAddOn::getExtensionDescriptor(std::uint32_t id, std::int32_t* result)
{
    // Numbers start at 1, so 0 is refused here before id - 1 could wrap round.
    if (id < 1 || id > kExtensionCount) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    const ExtensionRow& row = kExtensions[id - 1];
    ExtensionDescriptor* descriptor = newDescriptor(kSyncInitAddOnId, QStringLiteral("SyncInit"));
    if (descriptor == nullptr) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    descriptor->flags |= ExtensionFlags::kDefault;
    // Set or cleared outright, so the result does not depend on how newDescriptor left this bit.
    if (row.separatorBefore)
        descriptor->flags |= ExtensionFlags::kSeparatorBefore;
    else
        descriptor->flags &= static_cast<std::uint16_t>(~ExtensionFlags::kSeparatorBefore);
    if (row.shortcut != nullptr)
        descriptor->shortcut = new QKeySequence(QString::fromLatin1(row.shortcut));
    // Without a menu the call still succeeds, and the descriptor keeps the group and order
    // newDescriptor gave it. A null m_memory counts as not being the VSTi host.
    const bool hasMenu =
        row.menu != nullptr && (id != kSetupVSTi || (m_memory != nullptr && m_memory->hostKind() == kVstHostMode));
    if (hasMenu) {
        descriptor->menuPath = newMenuPath(QCoreApplication::translate(kContext, row.menu),
                                           QCoreApplication::translate(kContext, row.entry));
        descriptor->menuGroup = row.group;
        descriptor->menuOrder = row.order;
    }
    AddOns::report(result, AddOns::kOk);
    return descriptor;
}

// The dialogs thus become siblings of the host's widget, not its children. A null result makes
// them top-level windows.
QWidget* SyncInitAddOn::hostParentWidget(IEditorHost* host)
{
    if (host == nullptr)
        return nullptr;
    QWidget* widget = nullptr;
    if (host->hostWidget(&widget) != 0 || widget == nullptr)
        return nullptr;
    return widget->parentWidget();
}

QWidget* SyncInitAddOn::executeExtension(std::uint32_t id, std::int32_t* result)
{
    // Runs before the id is examined, so an unknown id closes the open dialog too. Closing a shown
    // dialog hides it, which gives the editor back before the next one takes it.
    if (!m_window.isNull())
        m_window->close();

    QWidget* parent = hostParentWidget(m_host);
    QWidget* window = nullptr;
    switch (id) {
    case kInitMixing: {
        window = makeWindow<InitMixing>(parent, m_host, this);
        // The cast holds because makeWindow was called with the same dialog type. Without a kept
        // selection the dialog stays as its constructor left it.
        if (window != nullptr && m_mixingKept)
            static_cast<SyncInitIEditorExtensions<InitMixing>*>(window)->restoreSelection(m_mixing);
        break;
    }
    case kInitPart: {
        window = makeWindow<InitPart>(parent, m_host, this);
        if (window != nullptr && m_partKept)
            static_cast<SyncInitIEditorExtensions<InitPart>*>(window)->restoreSelection(m_part);
        break;
    }
    case kSetup:
        window = makeWindow<Setup>(parent, m_host, nullptr);
        break;
    case kUtility:
        window = makeWindow<Utility>(parent, m_host, nullptr);
        break;
    case kSetupVSTi:
        window = makeWindow<SetupVSTi>(parent, m_host, nullptr);
        break;
    case kBulk: {
        window = makeWindow<BulkDialog>(parent, m_host, this);
        if (window != nullptr && m_bulkKept)
            static_cast<SyncInitIEditorExtensions<BulkDialog>*>(window)->restoreSelection(m_bulk);
        break;
    }
    case kSync:
        window = makeWindow<SyncDialog>(parent, m_host, nullptr);
        break;
    default:
        break;
    }
    if (window != nullptr && window != m_window.data())
        m_window = window;
    AddOns::report(result, window != nullptr ? AddOns::kOk : AddOns::kFail);
    return window;
}

// The wrapper calls this from its destructor body, while the dialog part is still whole, so the
// casts still recognise it. A dialog of another kind matches none of them and changes nothing.
void SyncInitAddOn::keepSelection(IEditorExtensions* window)
{
    if (auto* mixing = dynamic_cast<InitMixing*>(window)) {
        mixing->saveSelection(m_mixing);
        m_mixingKept = true;
    }
    if (auto* part = dynamic_cast<InitPart*>(window)) {
        part->saveSelection(m_part);
        m_partKept = true;
    }
    if (auto* bulk = dynamic_cast<BulkDialog*>(window)) {
        bulk->saveSelection(m_bulk);
        m_bulkKept = true;
    }
}
