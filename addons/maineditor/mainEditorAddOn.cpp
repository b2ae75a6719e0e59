/*
 * Offers nine editor commands to a host through numbered extensions. The host first hands over its
 * memory and host interfaces in initialize, then asks for a descriptor per id, built from a table
 * row, and later runs a command by the same id. Running extension 1 creates the editor window, and
 * ids 4 to 8 act on the window remembered from that call. Undo and redo go to the memory interface
 * instead, and the manual goes to the host. Outcomes are reported through the result pointer,
 * separately from the return value.
 */
#include "addons/maineditor/mainEditorAddOn.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/JGuid.h"
#include "platform/utilities/TDocuSaveLoad.h"

#include <QCoreApplication>
#include <QKeySequence>

#include <iterator>
#include <new>

const QUuid kMainEditorAddOnId = J_GUID(0x95304B36, 0x33F5, 0x4803, 0xB8, 0xD7, 0x8D, 0xFF, 0xC9, 0xE2, 0xC2, 0x2B);

namespace {

constexpr int kStandAloneHost = 1;

// One row per extension 1..9. A null title: no menu entry.
struct Row {
    const char* title;
    // Read only when the title is set, so a row with a title needs an item too.
    const char* item;
    const char* shortcut;
    std::int16_t group;
    std::int16_t order;
    // Added to the flags the new descriptor already carries, not a replacement for them.
    std::uint16_t flags;
    bool standAloneOnly;
};

// The position is the id: row 0 serves extension 1, row 8 extension 9. Moving a row also means
// changing the matching case in executeExtension. The macro only marks texts for extraction; the
// lookup happens when a descriptor is built.
constexpr Row kRows[] = {
    {nullptr, nullptr, nullptr, 2200, 2200, 0x0140, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Undo"), "Ctrl+Z", 200, 100,
     0x0010, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Redo"), "Ctrl+Y", 200, 200,
     0x0010, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Copy"), "Ctrl+C", 200, 300,
     0x0012, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Paste"), "Ctrl+V", 200, 400,
     0x0010, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Mixing Compare"), "Ctrl+M",
     200, 1000, 0x0012, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Voice Compare"), "Ctrl+P",
     200, 1100, 0x0010, false},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Edit"), QT_TRANSLATE_NOOP("mainEditorAddOn", "MI&DI Reset"), nullptr, 200,
     1200, 0x0012, true},
    {QT_TRANSLATE_NOOP("mainEditorAddOn", "&Help"), QT_TRANSLATE_NOOP("mainEditorAddOn", "&Manual"), "F1", 500, 100,
     0x0010, false},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kRows) == mainEditorAddOn::kExtensionCount);

// The Help menu's Manual.
constexpr std::uint32_t kManualExtension = 9;

// Shared by the availability query and the show call, so both ask about the same manual.
QString manualId()
{
    return QStringLiteral("VST_") + QStringLiteral("TIRN6_TIRN8");
}

// The context string must equal the one in the table's macros, or the lookup finds no translation
// and returns the English text.
QString translate(const char* text)
{
    return QCoreApplication::translate("mainEditorAddOn", text);
}

} // namespace

mainEditorAddOn::mainEditorAddOn()
    : AddOnEntry(AddOns::QueryRule::AlwaysOk)
{
}

mainEditorAddOn::~mainEditorAddOn() = default;

// Can be null, for instance after initialize and before extension 1 has run.
MainEditorIEditorExtensions* mainEditorAddOn::window() const
{
    return m_window.data();
}

// Keeps plain pointers that the destructor does not delete, so both objects must outlive their use
// here. Null is accepted at this point and refused later by executeExtension.
std::int32_t mainEditorAddOn::initialize(IMemAPI* memory, IEditorHost* host)
{
    m_memory = memory;
    m_host = host;
    m_window.clear();
    return AddOns::kOk;
}

int mainEditorAddOn::getExtensionCount(std::int32_t* result)
{
    AddOns::report(result, AddOns::kOk);
    return kExtensionCount;
}

int mainEditorAddOn::hostKind() const
{
    auto* core = dynamic_cast<N4VIMemAPI*>(m_memory);
    // A null or different memory interface fails the cast and counts as kind 2, so it is never
    // treated as stand-alone.
    return core != nullptr ? core->hostKind() : 2;
}

QString mainEditorAddOn::caption(int hostKind)
{
    QString text = QStringLiteral("TIRN6/TIRN8 Fennick");
    if (hostKind == kStandAloneHost)
        text = QStringLiteral("TIRN6/TIRN8 Editor ");
    return text;
}

bool mainEditorAddOn::manualOffered() const
{
    // A host that tells it has no manual gets no Manual entry.
    auto* services = dynamic_cast<IClientServices*>(m_host);
    // A host without the client services interface, or no host at all, keeps the entry.
    return services == nullptr || services->hasManual(manualId());
}

ExtensionDescriptor* mainEditorAddOn::getExtensionDescriptor(std::uint32_t id, std::int32_t* result)
{
    // Ids start at 1, so 0 is refused; this also keeps id - 1 inside the table.
    if (id < 1 || id > kExtensionCount) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    const int kind = hostKind();
    ExtensionDescriptor* descriptor = newDescriptor(kMainEditorAddOnId, caption(kind));
    if (descriptor == nullptr) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    const Row& row = kRows[id - 1];
    // A row that fails this test still yields a valid descriptor and kOk, just without shortcut,
    // menu path or row flags. Id 8 under host kind 2 is such a case, so ids stay continuous for
    // the host.
    if ((!row.standAloneOnly || kind == kStandAloneHost) && (id != kManualExtension || manualOffered())) {
        if (row.shortcut != nullptr)
            descriptor->shortcut = new QKeySequence(QString::fromLatin1(row.shortcut));
        if (row.title != nullptr)
            descriptor->menuPath = newMenuPath(translate(row.title), translate(row.item));
        descriptor->menuGroup = row.group;
        descriptor->menuOrder = row.order;
        descriptor->flags |= row.flags;
    }
    if (id == 1) {
        descriptor->hostValueA = 1000;
        descriptor->hostValueB = 2200;
    }
    AddOns::report(result, AddOns::kOk);
    return descriptor;
}

// Only extension 1 returns a widget. The others return null on success as well, so the caller has
// to read the result to detect failure.
QWidget* mainEditorAddOn::executeExtension(std::uint32_t id, std::int32_t* result)
{
    const QObject* document = m_memory != nullptr ? m_memory->MAPI_qself() : nullptr;
    // Applies to every id, even the manual. The memory pointer is tested first, and a null
    // document fails the cast, so neither is dereferenced.
    if (m_memory == nullptr || dynamic_cast<const NS_Utilities::TDocuSaveLoad*>(document) == nullptr ||
        m_host == nullptr || id < 1 || id > kExtensionCount) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    switch (id) {
    case 1: {
        // No parent: the host places the window in its container and
        // deletes it; the add-on only follows the newest one.
        auto* window = new MainEditorIEditorExtensions(false, this, m_host, nullptr, nullptr, Qt::WindowFlags());
        // Running extension 1 again redirects ids 4 to 8 to the new window.
        m_window = window;
        AddOns::report(result, AddOns::kOk);
        return window;
    }
    case 2:
    case 3:
        // True asks for undo (id 2), false for redo (id 3); the interface's own code is passed on
        // as the result.
        AddOns::report(result, m_memory->MAPI_undoRedo(id == 2));
        return nullptr;
    case kManualExtension:
        AddOns::report(result, m_host->showManual(manualId()));
        return nullptr;
    default:
        break;
    }
    // With no window, ids 4 to 8 do nothing and still report kOk.
    if (MainEditorIEditorExtensions* window = m_window.data()) {
        switch (id) {
        case 4:
            window->doCopy();
            break;
        case 5:
            window->doPaste();
            break;
        case 6:
            window->doMultiCompare();
            break;
        case 7:
            window->doVoiceCompare();
            break;
        case 8:
            window->doMIDIReset();
            break;
        default:
            break;
        }
    }
    AddOns::report(result, AddOns::kOk);
    return nullptr;
}

IGenericEditorPluginInterface* mainEditorAddOn::create()
{
    // A failed allocation gives the caller null instead of std::bad_alloc.
    return new (std::nothrow) mainEditorAddOn;
}
