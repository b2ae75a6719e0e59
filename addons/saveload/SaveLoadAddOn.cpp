/*
 * Runs the four File menu commands and the short-lived object that carries each one out. Ids 1 to
 * 4 index kRows for menu text and shortcuts, and the same ids select the branch in performAction,
 * so both must keep the same order. executeExtension only creates a SaveLoadHelper, which holds
 * the memory lock while it waits for its timer and drops it just before the command runs. The host
 * and memory pointers from initialize must be set before a command can be executed.
 */
#include "addons/saveload/SaveLoadAddOn.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/PrefsQuery.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/JGuid.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "platform/utilities/Utilities.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <iterator>
#include <new>

const QUuid kSaveLoadAddOnId = J_GUID(0x9D2D1E8B, 0xFBF8, 0x4B34, 0x8E, 0x98, 0xDB, 0x7F, 0x61, 0x9D, 0xFA, 0xEF);

namespace {

constexpr int kStandAloneHost = 1;

// One menu entry. item holds the untranslated source text, which is translated each time a
// descriptor is built.
struct Row {
    const char* item;
    const char* shortcut;
    std::int16_t order;
    bool shortcutStandAloneOnly;
};

// The row index is the command id minus one, so id 3 reads row 2, Save. Reordering rows without
// changing the switch in performAction would put a label on the wrong command.
constexpr Row kRows[] = {
    {QT_TRANSLATE_NOOP("SaveLoadAddOn", "&New"), "Ctrl+N", 100, false},
    {QT_TRANSLATE_NOOP("SaveLoadAddOn", "&Open..."), "Ctrl+O", 200, false},
    {QT_TRANSLATE_NOOP("SaveLoadAddOn", "&Save"), "Ctrl+S", 300, true},
    {QT_TRANSLATE_NOOP("SaveLoadAddOn", "Save &As..."), nullptr, 400, false},
};
// getExtensionDescriptor checks ids against kExtensionCount and then indexes kRows, so a mismatch
// here would read past the table.
static_assert(std::size(kRows) == SaveLoadAddOn::kExtensionCount);

// A null or different memory object makes the cast yield null and gives 2, which counts as not
// stand-alone.
int hostKindOf(IMemAPI* memory)
{
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    return core != nullptr ? core->hostKind() : 2;
}

// The document interface is reached by a cast from the memory's QObject side, so null means either
// no memory or an object that is no document.
NS_Utilities::TDocuSaveLoad* documentOf(IMemAPI* memory)
{
    return memory != nullptr ? dynamic_cast<NS_Utilities::TDocuSaveLoad*>(memory->MAPI_qself()) : nullptr;
}

// The parent of a host-face widget (the window around the container).
QWidget* parentOfHostWidget(IEditorHost* host)
{
    QWidget* widget = nullptr;
    // hostWidget reports success as 0 and fills in the pointer; a failure or an empty pointer
    // gives no parent.
    if (host == nullptr || host->hostWidget(&widget) != 0 || widget == nullptr)
        return nullptr;
    return widget->parentWidget();
}

} // namespace

SaveLoadAddOn::SaveLoadAddOn()
    : AddOnEntry(AddOns::QueryRule::FailWhenNone)
{
}

SaveLoadAddOn::~SaveLoadAddOn() = default;

IGenericEditorPluginInterface* SaveLoadAddOn::create()
{
    // The nothrow form gives the caller null instead of an exception when allocation fails.
    return new (std::nothrow) SaveLoadAddOn;
}

// Both pointers are borrowed: the destructor releases neither.
std::int32_t SaveLoadAddOn::initialize(IMemAPI* memory, IEditorHost* host)
{
    m_memory = memory;
    m_host = host;
    return AddOns::kOk;
}

int SaveLoadAddOn::getExtensionCount(std::int32_t* result)
{
    AddOns::report(result, AddOns::kOk);
    return kExtensionCount;
}

ExtensionDescriptor* SaveLoadAddOn::getExtensionDescriptor(std::uint32_t id, std::int32_t* result)
{
    if (id < 1 || id > kExtensionCount) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    ExtensionDescriptor* descriptor = newDescriptor(kSaveLoadAddOnId, QStringLiteral("SaveLoad Actions"));
    if (descriptor == nullptr) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    const Row& row = kRows[id - 1];
    // With host kind 1, id 3 gets Ctrl+S; with any other kind it keeps its menu entry but has no
    // shortcut. Ids 1 and 2 have theirs in every host, and id 4 has none.
    if (row.shortcut != nullptr && (!row.shortcutStandAloneOnly || hostKindOf(m_memory) == kStandAloneHost))
        descriptor->shortcut = new QKeySequence(QString::fromLatin1(row.shortcut));
    descriptor->menuPath = newMenuPath(QCoreApplication::translate("SaveLoadAddOn", "&File"),
                                       QCoreApplication::translate("SaveLoadAddOn", row.item));
    descriptor->menuGroup = 100;
    descriptor->menuOrder = row.order;
    descriptor->flags |= 0x0010;
    AddOns::report(result, AddOns::kOk);
    return descriptor;
}

// Returns null on success as well, since no widget is made; only result tells the two outcomes
// apart. Success means the command was scheduled, not that it has finished.
QWidget* SaveLoadAddOn::executeExtension(std::uint32_t id, std::int32_t* result)
{
    if (documentOf(m_memory) == nullptr || m_host == nullptr || id < 1 || id > kExtensionCount) {
        AddOns::report(result, AddOns::kFail);
        return nullptr;
    }
    // The pointer is not kept because the helper is parented to the application and deletes
    // itself.
    new SaveLoadHelper(m_memory, parentOfHostWidget(m_host), static_cast<int>(id));
    AddOns::report(result, AddOns::kOk);
    return nullptr;
}

// --- the command ------------------------------------------------------------

class SaveLoadHelper::MemoryLock {
public:
    // Pairs one lock call with one unlock call. Copying is disabled because a copy would unlock a
    // second time.
    explicit MemoryLock(IMemAPI* memory)
        : m_memory(memory)
    {
        m_memory->MAPI_lock(true);
    }
    ~MemoryLock() { m_memory->MAPI_lock(false); }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    IMemAPI* m_memory;
};

SaveLoadHelper::SaveLoadHelper(IMemAPI* memory, QWidget* parent, int command)
    : m_memory(dynamic_cast<N4VIMemAPI*>(memory))
    , m_parent(parent)
    , m_command(command)
{
    setObjectName(QString::fromLatin1(kObjectName));
    // Owned by the application until it ends itself, so none outlives it.
    setParent(QCoreApplication::instance());
    // Without usable memory or a running main thread, no lock is taken and no timer started; the
    // helper just schedules its own deletion.
    if (m_memory != nullptr && NS_Utilities::mainThreadRunning()) {
        m_lock = std::make_unique<MemoryLock>(m_memory);
        if (parent != nullptr)
            connect(parent, &QObject::destroyed, this, &SaveLoadHelper::windowGone);
        QTimer::singleShot(kDelayMs, this, &SaveLoadHelper::performAction);
    } else {
        deleteLater();
    }
}

SaveLoadHelper::~SaveLoadHelper() = default;

void SaveLoadHelper::windowGone()
{
    // A running command watches its parent itself.
    if (m_running)
        return;
    // The lock must go back while the memory still exists. Clearing m_memory afterwards makes
    // performAction stop early if the timer fires before the deferred deletion.
    m_lock.reset();
    m_memory = nullptr;
    deleteLater();
}

void SaveLoadHelper::performAction()
{
    // Set before anything else, so that windowGone leaves the helper alone if the window is
    // destroyed while a dialog is open.
    m_running = true;
    NS_Utilities::TDocuSaveLoad* document = documentOf(m_memory);
    // The lock covers only the wait; the command itself runs without it.
    m_lock.reset();
    if (m_memory == nullptr || document == nullptr) {
        deleteLater();
        return;
    }
    m_memory->emitCancelCompare();
    m_memory->emitCancelLibrary();

    // Becomes null by itself if the window is destroyed during the command, which is why it is
    // tested again before the refresh and before the settings are saved.
    const QPointer<QWidget> parent = m_parent;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (prefs == nullptr) {
        deleteLater();
        return;
    }
    document->DSL_setWorkingDirectry(prefs->value(kWorkingDirectoryPreference).toString());
    const bool standAlone = m_memory->hostKind() == kStandAloneHost;
    QWidget* dialogParent = standAlone ? parent.data() : nullptr;

    switch (m_command) {
    case 1:
        document->DSL_newSession();
        break;
    case 2: {
        // Only a load that returns 0 goes on to offer the sync, and the sync's code then replaces
        // the load's. A load that returned 0 can therefore still end in the message below.
        std::int32_t code = document->DSL_load(dialogParent, 0);
        if (code == 0) {
            m_memory->setPreventSyncDialog(false);
            code = m_memory->offerSync(false, false, false);
        }
        IClientServices* services = m_memory->MAPI_cs();
        if (services != nullptr && parent != nullptr)
            services->refresh(true);
        // Codes 0 and 1 and the aborted codes end quietly; any other is translated and shown.
        if (code != 0 && code != 1 && !NS_Utilities::aborted(code)) {
            QString text;
            m_memory->MAPI_translateErrorCode(code, &text);
            QWidget* messageParent = nullptr;
            if (standAlone && services != nullptr) {
                QWidget* widget = nullptr;
                if (services->hostWidget(&widget) == 0 && widget != nullptr)
                    messageParent = widget->parentWidget();
            }
            NS_Utilities::warningMessage(
                messageParent, QString(),
                QCoreApplication::translate("SaveLoadAddOn", "Load operation not complete due to an error.\n\n%1")
                    .arg(text));
        }
        break;
    }
    case 3:
        document->DSL_save(dialogParent, 0);
        break;
    case 4:
        document->DSL_saveAs(dialogParent, 0);
        break;
    default:
        break;
    }

    prefs->setValue(kWorkingDirectoryPreference, QVariant(document->DSL_getWorkingDirectry()));
    if (parent != nullptr) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(TPrefsQuery::kOrganisation),
                           QString::fromLatin1(TPrefsQuery::kApplication));
        prefs->save(settings);
    }
    deleteLater();
}
