#include "core/assistants/N4VAssistant.h"
#include "core/factory/FactoryContent.h"
#include "core/memory/ConsoleModule.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/BulkSender.h"
#include "core/midi/MidiPortNameManager.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "core/midi/SyncManager.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/Utilities.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>

// The memory's initialisation: from a constructed memory to a working one.

namespace {

// Every memory of the process takes the next number for its folder.
std::atomic<int> s_instanceCounter{0};

QMutex s_translationFolderLock;
QString s_translationFolder; // empty: the core library's own folder

// The memory a marshalled call's facade belongs to; null when it is gone.
N4VIMemAPI* memoryOfFacade(QObject* target)
{
    auto* facade = qobject_cast<ModelServiceQObject*>(target);
    return facade != nullptr ? dynamic_cast<N4VIMemAPI*>(facade->memory()) : nullptr;
}

} // namespace

void N4VIMemAPI::setTranslationFolder(const QString& folder)
{
    QMutexLocker lock(&s_translationFolderLock);
    s_translationFolder = folder;
}

QString N4VIMemAPI::translationFolder()
{
    {
        QMutexLocker lock(&s_translationFolderLock);
        if (!s_translationFolder.isEmpty())
            return s_translationFolder;
    }
    return consoleModuleFolder();
}

std::int32_t N4VIMemAPI::initialize()
{
    // 1. This memory's folder in the in-memory file table.
    const int number = s_instanceCounter.fetch_add(1) + 1;
    const QString root = QStringLiteral("/TIRN6_TIRN8 VST") + QString::number(number);
    {
        QMutexLocker lock(&memoryMutex());
        m_rootFolder = root;
    }

    // 2. The built-in content, presets read-only, user templates writable.
    const QByteArray rootBytes = root.toUtf8();
    N4VCore::registerBuiltInContent(
        std::string_view(rootBytes.constData(), static_cast<std::size_t>(rootBytes.size())));

    // 3. The port-name manager.
    m_owned.portNameManager = new (std::nothrow) CMidiPortNameManager(this);

    // 4. The base's own tables; its result is the initialisation's.
    const std::int32_t result = ModelServiceIMemAPI::initialize();

    // 5. and 6. The model bridge over the two content folders, and the
    // registration of the named parameters.
    const QByteArray presetFolder = (root + QStringLiteral("/Preset")).toUtf8();
    const QByteArray userFolder = (root + QStringLiteral("/UserTemplate")).toUtf8();
    auto* bridge = new (std::nothrow) N4VAssistant(this, presetFolder.constData(), userFolder.constData());
    if (bridge != nullptr) {
        setAssistant(bridge);
        bridge->registerParameterNames();
    }

    // 7. The working state: multi mode, nothing to undo, idle.
    {
        QMutexLocker lock(&memoryMutex());
        m_undoAvailable = false;
        m_redoAvailable = false;
        m_voiceMode = false;
        m_workFlags[0] = true;
        m_workFlags[1] = true;
        m_editorProxy = nullptr;
        m_hostConnection = nullptr;
        m_selfCompare = false;
        m_selfAudition = false;
        m_compareFlag = false;
        m_operationFlag = false;
        m_restoringState = false;
        m_switchingMode = false;
        m_reinitializing = false;
        m_bulkIdle = true;
        {
            QMutexLocker parts(&m_partWaitMutex);
            for (N4VMemory::PartVoiceChange& part : m_partVoiceChanges)
                part = {};
        }
        m_savedMultiMode.saved = false;
        m_savedVoiceMode.saved = false;
        std::fill(std::begin(m_working.words), std::end(m_working.words), 0);
        m_working.word = 0;
        m_owned.identityRequest = nullptr;
        m_owned.autoSyncManager = nullptr;
        m_owned.dataSyncManager = nullptr;
        m_owned.totalRecall = nullptr;
    }

    // 8. The Qt facade (it moves itself to the GUI thread).
    auto* facade = new (std::nothrow) N4VQObject(this);
    setQObject(facade);

    // 9. What must be made on the GUI thread, then the facade's own start.
    if (NS_Utilities::mainThreadRunning()) {
        initializeOnGuiThread();
        if (facade != nullptr)
            facade->initialize();
    } else if (facade != nullptr) {
        CAppServer::post(new TMarshallEvent(
            facade, +[](QObject* target) {
                if (N4VIMemAPI* memory = memoryOfFacade(target))
                    memory->initializeOnGuiThread();
            }));
        CAppServer::post(new TMarshallEvent(
            facade, +[](QObject* target) {
                if (auto* own = qobject_cast<N4VQObject*>(target))
                    own->initialize();
            }));
    }

    // 10. No host write in progress, an empty host-parameter cache.
    {
        QMutexLocker lock(&memoryMutex());
        m_hostWriter = nullptr;
        m_hostCacheNumber = 0;
        m_hostCacheLeaf = {nullptr, -1};
    }

    // 11. The compare baselines of the start state.
    captureCompareBaselines();
    for (int part = 0; part < N4VMemory::kParts; ++part)
        capturePartCompareBaseline(part);

    // 12. The receive machinery; its threads start with the first message.
    auto* receiver = new (std::nothrow) CMidiReceive(this, facade);
    QObject* receiveQueue = nullptr;
    QObject* preReceiveQueue = nullptr;
    if (receiver != nullptr) {
        receiveQueue = new (std::nothrow) CMidiReceiveThread(receiver);
        preReceiveQueue = new (std::nothrow) CPreMidiReceiveThread(receiver);
    }
    auto* bulkSender = new (std::nothrow) CSynchronousBulkSender(this);
    // Made off the GUI thread they live there all the same, as the facade
    // does: a thread that made them may end long before they do.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        for (QObject* object :
             {static_cast<QObject*>(receiver), receiveQueue, preReceiveQueue, static_cast<QObject*>(bulkSender)})
            if (object != nullptr && object->thread() != app->thread())
                object->moveToThread(app->thread());
    }
    {
        // The feed reads these under its guard.
        std::unique_lock<std::shared_mutex> feed(m_receiveGuard);
        QMutexLocker lock(&memoryMutex());
        QMutexLocker sendLocker(&m_sendLock);
        m_owned.midiReceive = receiver;
        m_owned.receiveThread = receiveQueue;
        m_owned.preReceiveThread = preReceiveQueue;
        m_owned.bulkSender = bulkSender;
    }

    // 13. The final working state.
    {
        QMutexLocker lock(&memoryMutex());
        m_menuBarLocks = 0;
        m_workCounter = 0;
        m_sendSuppressed = false;
        m_preventSyncDialog = true;
        m_pendingSyncOffer = false;
        m_noteOutputSuppressed = false;
        m_noteOnCallback = nullptr;
        m_noteOffCallback = nullptr;
        m_noteOnReceiver = nullptr;
        m_noteOffReceiver = nullptr;
        std::fill(std::begin(m_portIds), std::end(m_portIds), QUuid());
        std::fill(std::begin(m_portDevices), std::end(m_portDevices), QString());
        m_listPosition = 0;
        m_listIndex = -1;
        m_workLists[0].clear();
        m_workLists[1].clear();
    }
    return result;
}

void N4VIMemAPI::initializeOnGuiThread()
{
    // The custom font families, before any window of the editor exists.
    NS_Utilities::registerFontSubstitutes();

    // The translation for the system's language, when one is installed.
    const QString file =
        translationFolder() + QStringLiteral("/vst_tirn6_tirn8_") + QLocale::system().name() + QStringLiteral(".qm");
    auto* translator = new (std::nothrow) QTranslator;
    if (translator != nullptr) {
        if (translator->load(file, QString(), QString(), QString())) {
            NS_Utilities::setIsLanguageJp(true);
            QCoreApplication::installTranslator(translator);
            QMutexLocker lock(&memoryMutex());
            m_translator = translator;
        } else {
            delete translator;
        }
    }

    // The identity request, both sync managers and the total recall, which
    // works with the automatic one. The automatic manager connects to the
    // identity request it finds in the memory: that one is in place first.
    auto* identity = new (std::nothrow) CIdentityRequest(this);
    {
        QMutexLocker lock(&memoryMutex());
        m_owned.identityRequest = identity;
    }
    auto* automatic = new (std::nothrow) CAutoSyncManager(this);
    auto* data = new (std::nothrow) CDataSyncManager(this);
    auto* recall = automatic != nullptr ? new (std::nothrow) CTotalRecall(this, automatic) : nullptr;
    QMutexLocker lock(&memoryMutex());
    m_owned.autoSyncManager = automatic;
    m_owned.dataSyncManager = data;
    m_owned.totalRecall = recall;
}

CMidiPortNameManager* N4VIMemAPI::portNameManager()
{
    return m_owned.portNameManager;
}

CIdentityRequest* N4VIMemAPI::identityRequest()
{
    QMutexLocker lock(&memoryMutex());
    return qobject_cast<CIdentityRequest*>(m_owned.identityRequest);
}
