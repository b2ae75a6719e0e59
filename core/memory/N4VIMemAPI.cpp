#include "core/memory/N4VIMemAPI.h"

#include "content/File.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/MemoryHelpers.h"
#include "core/midi/MidiPortNameManager.h"
#include "core/midi/SyncManager.h"
#include "modelservice/ModelServiceAssistant.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTranslator>

#include <chrono>
#include <new>
#include <utility>

namespace {

// Deletes obj where it may be deleted: at once on its own thread (or one
// that has ended), else by its thread's event loop.
void deleteOwned(QObject*& obj)
{
    QObject* doomed = obj;
    obj = nullptr;
    if (doomed == nullptr)
        return;
    QThread* home = doomed->thread();
    if (home == nullptr || home == QThread::currentThread() || !home->isRunning())
        delete doomed;
    else
        doomed->deleteLater();
}

} // namespace

void N4VIMemAPI::dropTranslator()
{
    if (m_translator == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(m_translator);
    QObject* translator = m_translator;
    m_translator = nullptr;
    deleteOwned(translator);
}

std::int64_t CoreTiming::nowMs() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count() +
           m_offsetMs.load(std::memory_order_relaxed);
}

// --- construction ----------------------------------------------------------

namespace {

QMutex s_newTimingLock;
std::function<void(CoreTiming&)> s_newTiming; // guarded by s_newTimingLock

} // namespace

void N4VIMemAPI::setNewMemoryTiming(std::function<void(CoreTiming&)> shape)
{
    QMutexLocker lock(&s_newTimingLock);
    s_newTiming = std::move(shape);
}

N4VIMemAPI::N4VIMemAPI(IUnknown* outer)
    : m_outer(outer)
{
    QMutexLocker lock(&s_newTimingLock);
    if (s_newTiming)
        s_newTiming(m_timing);
}

N4VIMemAPI* N4VIMemAPI::create(IUnknown* outer)
{
    N4VIMemAPI* memory = new (std::nothrow) N4VIMemAPI(outer);
    if (memory != nullptr)
        finishConstruction(memory);
    return memory;
}

void N4VIMemAPI::finishConstruction(N4VIMemAPI* memory)
{
    // The initialisation's result is not reported to the creator.
    static_cast<void>(memory->initialize());
}

N4VIMemAPI::~N4VIMemAPI()
{
    // After a teardown these are empty; a memory deleted without one
    // still frees what it owns.
    for (QList<QBuffer*>& stack : m_undoStacks) {
        qDeleteAll(stack);
        stack.clear();
    }
    for (QObject** owned :
         {&m_owned.receiveThread, &m_owned.preReceiveThread, &m_owned.totalRecall, &m_owned.autoSyncManager,
          &m_owned.dataSyncManager, &m_owned.midiReceive, &m_owned.bulkSender, &m_owned.identityRequest})
        deleteOwned(*owned);
    delete std::exchange(m_owned.portNameManager, nullptr);
    dropTranslator();
}

QString N4VIMemAPI::rootFolder() const
{
    QMutexLocker lock(&memoryMutex());
    return m_rootFolder;
}

// --- identity --------------------------------------------------------------

HRESULT N4VIMemAPI::QueryInterface(const GUID& iid, void** out)
{
    if (m_outer != nullptr)
        return m_outer->QueryInterface(iid, out);
    return ownQueryInterface(iid, out);
}

std::uint32_t N4VIMemAPI::AddRef()
{
    if (m_outer != nullptr)
        return m_outer->AddRef();
    return ownAddRef();
}

std::uint32_t N4VIMemAPI::Release()
{
    if (m_outer != nullptr)
        return m_outer->Release();
    return ownRelease();
}

HRESULT N4VIMemAPI::ownQueryInterface(const GUID& iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMemAPI) {
        *out = static_cast<IMemAPI*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t N4VIMemAPI::ownAddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t N4VIMemAPI::ownRelease()
{
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        teardown();
        delete this;
    }
    return left;
}

// --- teardown --------------------------------------------------------------

void N4VIMemAPI::teardown()
{
    // Receive and send refuse work from here on.
    MAPI_closingDown(true);

    // 1. This document's MIDI ports go back.
    releaseMidiPorts();

    // 2. The translation.
    dropTranslator();

    // 3. The undo and redo stacks.
    MAPI_clearUndoRedo();

    // 4. The receive threads, outside the mutex: they may need it to finish.
    // A push thread still inside the feed finishes first; later calls see
    // the closing-down mark and leave the queues alone.
    {
        std::unique_lock<std::shared_mutex> feed(m_receiveGuard);
    }
    deleteOwned(m_owned.receiveThread);
    deleteOwned(m_owned.preReceiveThread);

    // 5. A total recall still running ends as failed and its waiting host
    // thread returns before the recall goes; that thread may need the mutex
    // on its way out, so it is not held while waiting.
    CTotalRecall* recall = nullptr;
    {
        QMutexLocker lock(&memoryMutex());
        recall = qobject_cast<CTotalRecall*>(m_owned.totalRecall);
    }
    if (recall != nullptr)
        recall->closeDown();

    // No sending or undo work runs while the MIDI and sync objects go.
    // The bulk sender's thread sends: it ends before the send lock is held.
    if (auto* sender = qobject_cast<QThread*>(m_owned.bulkSender))
        sender->wait();
    {
        QMutexLocker lock(&memoryMutex());
        QMutexLocker sendLocker(&m_sendLock);
        deleteOwned(m_owned.totalRecall);
        deleteOwned(m_owned.autoSyncManager);
        deleteOwned(m_owned.dataSyncManager);
        deleteOwned(m_owned.midiReceive);
        deleteOwned(m_owned.bulkSender);
        deleteOwned(m_owned.identityRequest);
    }

    // 6. This memory's files in the in-memory file table. Without a folder
    // there is nothing of ours: "/*" alone would take every memory's files.
    const QString folder = rootFolder();
    if (!folder.isEmpty())
        ContSrv::File::remove((folder + QStringLiteral("/*")).toUtf8().constData());

    // 7. The port-name manager.
    delete std::exchange(m_owned.portNameManager, nullptr);

    // 8. The updaters the memory put on the model's leaves.
    if (ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant()) {
        QList<void*> leaves;
        {
            QMutexLocker lock(&memoryMutex());
            leaves = m_tables.multiTwins.keys();
            m_tables.multiTwins.clear();
            m_tables.voiceOwners.clear();
        }
        for (void* leaf : std::as_const(leaves))
            bridge->deleteUpdater(leaf);
    }

    // 9. What the base holds: the model bridge and the facade.
    terminate();
}

void N4VIMemAPI::addLeafUpdater(void* leaf)
{
    ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant();
    if (bridge == nullptr || leaf == nullptr)
        return;
    {
        QMutexLocker lock(&memoryMutex());
        if (m_tables.multiTwins.contains(leaf))
            return;
        m_tables.multiTwins.insert(leaf, {});
        N4VAssistant* editor = N4VMemory::editorBridge(bridge);
        if (editor != nullptr && editor->model() != nullptr)
            m_tables.voiceOwners.insert(leaf, editor->partOfVoiceModel(leaf));
    }
    bridge->addUpdater(leaf);
}
