// The connection's document exchange: the editor document out to the host's
// project and back in, the synchronisation that follows a restore, and a
// document the stand-alone host opens by path.

#include "bridge/CObserverManager.h"
#include "bridge/CVSTEditorConnect.h"
#include "bridge/CVSTObserver.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/MidiReceive.h"
#include "genericeditor/ClientIStream.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/com/IPersistStream.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QMenu>
#include <QMutexLocker>
#include <QUuid>

#include <chrono>
#include <new>
#include <thread>

namespace {

// With channel 0 this pair addresses the modified flag, the parameter that storing a document in
// the host and restoring one both set to 0.
constexpr std::int16_t kModifiedBlock = 201;
constexpr std::int16_t kModifiedParam = 5;

// Synchronise by itself at the start of the host integration.
constexpr int kPrefAutoSync = 566;

// The main editor add-on, and the flags that ask for its window.
const QUuid kMainEditorAddOn(QStringLiteral("{95304B36-33F5-4803-B8D7-8DFFC9E2C22B}"));
constexpr int kMainWindowFlags = 1;

// Compared with m_hostMode, which starts at 2, so a connection whose mode is never set refuses to
// open documents by path.
constexpr std::int32_t kStandAloneHost = 1;

// Releases a stream at the end of the scope.
struct StreamRelease {
    // Holds the one reference the creating method got from new; every return after that, early or
    // not, gives it up here.
    ClientIStream* stream;
    ~StreamRelease()
    {
        // Detached before the reference is dropped, so a stream that something else still holds
        // keeps no pointer to the method's local buffer.
        stream->attach(nullptr);
        stream->Release();
    }
};

} // namespace

void CVSTEditorConnect::clearModifiedFlag()
{
    restoreModifiedFlag(0);
}

// Writes the flag to the memory and to the controller's copy. Without an observer the memory is
// still written, but the controller is skipped, because its id comes from the observer.
void CVSTEditorConnect::restoreModifiedFlag(int value)
{
    if (m_memory == nullptr)
        return;
    CVSTObserver* observer =
        m_observerManager != nullptr ? m_observerManager->observerAt(kModifiedBlock, kModifiedParam, 0) : nullptr;
    // The observer holds the value first, so the change the write reports
    // does not travel to the host as an edit of its own.
    if (observer != nullptr)
        observer->setLastValue(value);
    // parameterChanged compares the reported value with the observer's last value. When 0 is
    // written here the observer already holds 0, so that method returns before it reports an edit.
    m_memory->MAPI_setIndParam(kModifiedBlock, kModifiedParam, 0, value, m_memory->MAPI_dirtyAllFlags(nullptr),
                               IMemAPI::ePostNotify);
    VstIControllerInterface* controller = m_controller.load();
    // Since the change is kept from travelling by the usual route, the controller's copy has to be
    // set directly.
    if (observer != nullptr && controller != nullptr)
        controller->setParameterValue(observer->getId(), value);
}

// The result is never null and points into this object: the next call clears and refills it, so a
// caller that needs the bytes longer must copy them. It is empty when the connection is inactive
// or the component offers no stream interface.
const QByteArray* CVSTEditorConnect::getState()
{
    m_stateBytes.clear();
    if (!m_active)
        return &m_stateBytes;
    // An inactive connection has returned by now and keeps its flag; an active one counts as
    // stored from here on.
    clearModifiedFlag();
    IPersistStream* persist = m_component != nullptr ? m_component->persistStream() : nullptr;
    if (persist == nullptr)
        return &m_stateBytes;
    auto* stream = new (std::nothrow) ClientIStream(nullptr);
    if (stream == nullptr)
        return &m_stateBytes;
    StreamRelease release{stream};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    stream->attach(&buffer);
    if (persist->Save(stream, 1) < 0)
        JSTD::JDebug::dumpError("editor bridge: the document could not be written for the host\n");
    buffer.close();
    // The local buffer ends with this call, so its bytes move to the member that the caller reads.
    m_stateBytes = buffer.data();
    return &m_stateBytes;
}

// Replaces the document with the host's bytes in a fixed order: stop running work, clear the flag,
// load with sending suppressed, then decide on synchronisation. The controller hears of the state
// first, even when the checks below drop it.
void CVSTEditorConnect::setState(const std::uint8_t* bytes, std::int32_t length)
{
    VstIControllerInterface* const controller = m_controller.load();
    if (controller != nullptr)
        controller->setStateLoaded(true);
    if (m_component == nullptr || m_memory == nullptr || memoryComparing())
        return;
    m_fresh = controller == nullptr || !controller->isHostIntegrationStarted();
    IPersistStream* persist = m_component->persistStream();
    if (!m_active || persist == nullptr)
        return;
    // A null pointer with length 0 passes and reaches Load as an empty stream; null with length
    // 12, or a length of -1, is refused before anything is stopped.
    if (length < 0 || (bytes == nullptr && length != 0)) {
        JSTD::JDebug::dumpError("editor bridge: a host state of %d bytes was refused\n", static_cast<int>(length));
        return;
    }

    // The mutex is recursive, so a call made below that takes it again on this thread does not
    // deadlock.
    QMutexLocker lock(&m_lock);
    auto* stream = new (std::nothrow) ClientIStream(nullptr);
    if (stream == nullptr)
        return;
    StreamRelease release{stream};
    m_memory->abortSync();
    m_memory->emitCancelCompare();
    m_memory->emitCancelLibrary();
    if (CMidiReceive* receive = m_memory->midiReceive(); receive != nullptr && receive->getModeChangeCount() != 0) {
        // The instrument is still answering a mode change: let it settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_memory->timing().modeChangeSettleMs));
        receive->clearModeChageCount();
    }
    // Read before the clearing, or a failed load could not put it back: a flag of 1 becomes 0 for
    // the load and 1 again on failure.
    const int modified = m_memory->MAPI_getIndParam(kModifiedBlock, kModifiedParam, 0);
    clearModifiedFlag();

    // QByteArray copies the host's bytes, but QBuffer only refers to the array, so data has to be
    // declared before buffer and outlive it.
    QByteArray data(reinterpret_cast<const char*>(bytes), length);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    stream->attach(&buffer);
    // Loading a project does not send each parameter to the instrument.
    m_memory->setSendSuppressed(true);
    const HRESULT loaded = persist->Load(stream);
    // Lifted before the result is looked at, so a failed load does not leave the instrument cut
    // off from later edits.
    m_memory->setSendSuppressed(false);
    buffer.close();
    if (loaded < 0) {
        // The document was not replaced: it keeps its modified flag, so a
        // later close still asks to save it.
        restoreModifiedFlag(modified);
        JSTD::JDebug::dumpError("editor bridge: a host state of %d bytes did not load (0x%08x); the document "
                                "stays as it was\n",
                                static_cast<int>(length), static_cast<unsigned>(loaded));
        return;
    }
    m_memory->setPreventSyncDialog(false);
    synchronisationDecision();
}

bool CVSTEditorConnect::mainEditorWindowOpen() const
{
    IClientServices* services = m_memory != nullptr ? m_memory->MAPI_cs() : nullptr;
    QWidget* window = nullptr;
    return services != nullptr && services->findExtensionWindow(kMainEditorAddOn, kMainWindowFlags, &window) >= 0 &&
           window != nullptr;
}

// Before the host integration has started nothing happens here. Afterwards a closed main window,
// or missing preferences, leads to the automatic run; with the window open the synchronisation is
// offered, and the preference goes along as a bool.
void CVSTEditorConnect::synchronisationDecision()
{
    VstIControllerInterface* const controller = m_controller.load();
    if (m_memory == nullptr || controller == nullptr || !controller->isHostIntegrationStarted())
        return;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (!mainEditorWindowOpen() || prefs == nullptr) {
        m_memory->autoSyncAtStart();
        return;
    }
    m_memory->offerSync(prefs->value(kPrefAutoSync).toInt() != 0, false, false);
}

// openDocument relies on more than the answer: true also means that the memory exists and that its
// object is an N4VQObject.
bool CVSTEditorConnect::documentMayOpen() const
{
    if (m_hostMode != kStandAloneHost || NS_Utilities::isActiveModalWidget())
        return false;
    if (m_memory == nullptr || dynamic_cast<N4VQObject*>(m_memory->MAPI_qself()) == nullptr)
        return false;
    if (m_page == nullptr || m_page->ui() == nullptr || m_page->ui()->mainWidget() == nullptr)
        return false;
    IClientServices* services = m_memory->MAPI_cs();
    QMenu* file = nullptr;
    // The menu is found by its translated title, so the context and text given here must match
    // those the menu was made with. A disabled menu refuses the document too.
    if (services == nullptr ||
        services->findHostMenu(QCoreApplication::translate("mainEditorAddOn", "&File"), &file) < 0 || file == nullptr ||
        !file->menuAction()->isEnabled())
        return false;
    return !m_memory->isMenuBarLocked();
}

std::int32_t CVSTEditorConnect::openDocument(const char16_t* path)
{
    if (path == nullptr || !documentMayOpen())
        return E_FAIL;
    // Used without a null test because documentMayOpen has just made the same cast successfully.
    auto* facade = dynamic_cast<N4VQObject*>(m_memory->MAPI_qself());
    // No length is passed, so the path must end with a zero.
    QString text = QString::fromUtf16(path);
    return facade->postLoadEditorFileFromPath(text);
}
