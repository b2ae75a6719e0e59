#include "core/memory/N4VQObject.h"

#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "core/midi/TimerThreads.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/Utilities.h"

#include <QApplication>
#include <QTimer>

namespace {

using namespace N4VMemory::Inside;

// kMultiPartParam8/kInsertionSwitch and kArpeggioPartParam8/kSwitch.
constexpr std::int16_t kInsertionSwitchBlock = 37;
constexpr std::int16_t kInsertionSwitchParam = 55;
constexpr std::int16_t kArpeggioSwitchBlock = 43;
constexpr std::int16_t kArpeggioSwitchParam = 1;
constexpr int kParts = 16;
// kEditorState/kModeOnHardwareSide: the mode the instrument last reported.
constexpr std::int16_t kModeOnHardwareSideParam = 2;
constexpr int kVoiceMode = 0;

N4VQObject* facadeOf(QObject* target)
{
    return dynamic_cast<N4VQObject*>(target);
}

} // namespace

N4VQObject::N4VQObject(N4VIMemAPI* memory)
    : ModelServiceQObject(memory)
    , m_memory(memory)
{
    Bulk::registerErrorMetaType();
    Bulk::registerBulkTypeMetaType();
    qRegisterMetaType<BYTE*>("BYTE*");
    qRegisterMetaType<QList<IMemAPI::TSingleBaseAddress>>("QList<IMemAPI::TSingleBaseAddress>");
    registerExtension(QStringLiteral(".Q0E"), QStringLiteral("TIRN6/TIRN8 Editor Files"));
    m_heartBeat = new CTimerThread(m_memory->timing().heartBeatMs);
    // The time-out is handled on the GUI thread; it travels there as a
    // marshalled event, whose hand-over thread checkers can follow (Qt's own
    // queue they cannot see).
    connect(m_heartBeat, &CTimerThread::timeOut, this, &N4VQObject::heartBeatFired, Qt::DirectConnection);
    m_heartBeat->start(QThread::InheritPriority);
    m_heartBeat->startTimer();
    // The time-out runs on the timer's own thread and reaches the windows
    // through the marshalled error.
    m_bulkTimer = new CTimerThread(m_memory->timing().bulkWatchdogMs);
    connect(m_bulkTimer, SIGNAL(timeOut()), this, SLOT(bulkTimeOut()), Qt::DirectConnection);
    m_bulkTimer->start(QThread::InheritPriority);
}

N4VQObject::~N4VQObject()
{
    delete m_heartBeat;
    delete m_bulkTimer;
    delete m_activeSense;
    if (m_undoTimer != nullptr) {
        disconnect(m_undoTimer, SIGNAL(timeout()), this, SLOT(newUndoAction()));
        m_undoTimer->stop();
        delete m_undoTimer;
    }
}

void N4VQObject::initialize()
{
    // The mode, the document's edit flag and the selected part drive the
    // slots; each watcher is a child of this object and dies with it.
    if (m_watchers.empty()) {
        struct Watch {
            const char* address;
            const char* slot;
        };
        for (const Watch& watch : {Watch{"00kEditorState/kMode", SLOT(changingMode(int))},
                                   Watch{"00kEditFlag/kAll", SLOT(editFlagChanged(int))},
                                   Watch{"00kPartSoloParam8/kCurrentSelectPart", SLOT(partChanged(int))}}) {
            if (CSimpleNotifier* watcher =
                    CSimpleNotifier::Create(*m_memory, this, QString::fromLatin1(watch.address), -1, watch.slot))
                m_watchers.push_back(watcher);
        }
    }
    m_memory->bindWidgetTree(this, -1, -1, -1);
    if (m_undoTimer == nullptr) {
        m_undoTimer = new QTimer;
        connect(m_undoTimer, SIGNAL(timeout()), this, SLOT(newUndoAction()), Qt::AutoConnection);
    }
    if (m_activeSense == nullptr)
        m_activeSense = new ActiveSenseRequest(m_memory);
    m_heartBeatArmed = false;
    m_heartBeat->startTimer();
}

QString N4VQObject::DSL_moduleName() const
{
    return moduleName();
}

QString N4VQObject::DSL_hostAppName() const
{
    return hostAppName();
}

bool N4VQObject::closingDown() const
{
    return m_memory->MAPI_closingDown(false) == 0;
}

// --- plain emitters -------------------------------------------------------------------

void N4VQObject::emitUpdateUndoRedoStatus()
{
    emit updateUndoRedoStatus();
}

void N4VQObject::emitBeforeTypeChange()
{
    emit beforeTypeChange();
}

void N4VQObject::emitCancelCompare()
{
    emit cancelCompare();
}

void N4VQObject::emitCancelLibrary()
{
    emit cancelLibrary();
}

void N4VQObject::emitWaitBulk(bool on)
{
    emit waitBulk(on);
}

void N4VQObject::emitPerformedUndoRedo(bool doUndo, QList<IMemAPI::TSingleBaseAddress> list)
{
    emit performedUndoRedo(doUndo, list);
}

void N4VQObject::emitNoteOn(int channel, int key, int velocity)
{
    m_memory->dispatchNoteOn(channel, key, velocity);
    emit noteOn(channel, key, velocity);
}

void N4VQObject::emitNoteOff(int channel, int key, int velocity)
{
    m_memory->dispatchNoteOff(channel, key, velocity);
    emit noteOff(channel, key, velocity);
}

// --- bulk reporting ---------------------------------------------------------------------

bool N4VQObject::onGuiThread(void (*again)(N4VQObject&, int), int value)
{
    if (NS_Utilities::mainThreadRunning())
        return true;
    CAppServer::post(new TMarshallEvent(this, [again, value](QObject* target) {
        if (N4VQObject* facade = facadeOf(target))
            again(*facade, value);
    }));
    return false;
}

void N4VQObject::emitBulkTypeChange(Bulk::BulkType type)
{
    const auto again = [](N4VQObject& facade, int value) {
        facade.emitBulkTypeChange(static_cast<Bulk::BulkType>(value));
    };
    if (!closingDown() && onGuiThread(again, type))
        emit bulkTypeChange(type);
}

void N4VQObject::emitBulkRefused(int messageId)
{
    const auto again = [](N4VQObject& facade, int value) { facade.emitBulkRefused(value); };
    if (!closingDown() && onGuiThread(again, messageId))
        emit bulkRefused(messageId);
}

void N4VQObject::emitBulkProgress(int percent)
{
    if (closingDown())
        return;
    // Off the GUI thread the report travels as a marshalled event, in order
    // with the end and the errors that follow it.
    if (!NS_Utilities::mainThreadRunning()) {
        CAppServer::post(new TMarshallEvent(this, [percent](QObject* target) {
            if (N4VQObject* facade = facadeOf(target))
                facade->emitBulkProgress(percent);
        }));
        return;
    }
    if (m_lastBulkProgress.exchange(percent) == percent)
        return;
    emit bulkProgress(percent);
    if (percent >= 100)
        emitBulkEnd(true);
}

void N4VQObject::emitBulkError(Bulk::Error error)
{
    if (closingDown())
        return;
    if (NS_Utilities::mainThreadRunning()) {
        m_pendingBulkError = 0;
        m_memory->cancelBulk();
        emit bulkError(error);
        emitBulkEnd(false);
        return;
    }
    // Parked for the GUI thread: only emitted there while still pending.
    m_pendingBulkError = error;
    CAppServer::post(new TMarshallEvent(this, [error](QObject* target) {
        N4VQObject* facade = facadeOf(target);
        if (facade != nullptr && facade->isBulkError())
            facade->emitBulkError(error);
    }));
}

void N4VQObject::emitBulkEnd(bool complete)
{
    if (closingDown())
        return;
    if (auto* sender = dynamic_cast<CSynchronousBulkSender*>(m_memory->bulkSenderObject()))
        sender->bulkEnded(complete);
    if (!NS_Utilities::mainThreadRunning()) {
        CAppServer::post(new TMarshallEvent(this, [complete](QObject* target) {
            if (N4VQObject* facade = facadeOf(target))
                facade->emitBulkEnd(complete);
        }));
        return;
    }
    const int pending = m_pendingBulkError.load();
    if (pending != 0)
        emitBulkError(static_cast<Bulk::Error>(pending));
    else
        emit bulkEnd(complete);
    if (m_syncAfterBulk.exchange(false))
        m_memory->endBulk();
}

void N4VQObject::bulkTimeOut()
{
    emitBulkError(Bulk::TimeOut);
}

// --- timers ---------------------------------------------------------------------------------

void N4VQObject::startHeartBeatTimer()
{
    m_heartBeatArmed = false;
    m_heartBeat->startTimer();
}

void N4VQObject::stopHeartBeatTimer()
{
    m_heartBeat->stopTimer();
}

void N4VQObject::startBulkTimer()
{
    m_bulkTimer->startTimer();
}

void N4VQObject::stopBulkTimer()
{
    m_bulkTimer->stopTimer();
}

bool N4VQObject::isBulkTransmitting() const
{
    return !m_memory->isBulkIdle();
}

bool N4VQObject::isBulkError() const
{
    return m_pendingBulkError.load() != 0;
}

void N4VQObject::startUndoTimer()
{
    if (m_undoTimer == nullptr)
        return;
    m_undoTimer->stop();
    const int interval = m_memory->timing().undoIntervalMs > 0 ? m_memory->timing().undoIntervalMs
                                                               : QApplication::cursorFlashTime() / 2 + 1;
    m_undoTimer->start(interval);
}

// --- slots ----------------------------------------------------------------------------------

void N4VQObject::newUndoAction()
{
    if (m_undoTimer == nullptr)
        return;
    m_undoTimer->stop();
    m_memory->closeKeyUndoGroup();
}

void N4VQObject::heartBeatFired()
{
    CAppServer::post(new TMarshallEvent(
        this, +[](QObject* target) {
            auto* facade = static_cast<N4VQObject*>(target);
            // A reply that arrived after the period ended but before this event
            // did has restarted the watchdog: the time-out is stale. Taken as
            // a silent period it would arm the watchdog right after the reply
            // disarmed it, and the next quiet period would take the instrument
            // offline after one period of silence instead of two.
            if (!facade->m_heartBeat->armed())
                facade->heartBeatTimeOut();
        }));
}

void N4VQObject::heartBeatTimeOut()
{
    if (!m_heartBeatArmed.load()) {
        m_heartBeat->startTimer();
        m_heartBeatArmed = true;
        return;
    }
    // A whole period without a reply: the instrument is gone.
    if (m_memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOffline)
        return;
    m_memory->leaveCompareAndAudition();
    m_memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kOffline, m_memory->MAPI_dirtyAllFlags(nullptr),
                               IMemAPI::ePostNotify);
    emit selfJob(false);
}

void N4VQObject::changingMode(int mode)
{
    const int onlineState = m_memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0);
    const bool online = onlineState == kOnlineSynchronised;
    // The receiver writes the instrument's own mode before it writes kMode:
    // a mode the instrument reported is followed, never answered, and the
    // switch must not reach the instrument either (its voice stays until a
    // sync or an edit), so the editor stops counting as synchronised first.
    const bool reported = m_memory->MAPI_getIndParam(kEditorStateBlock, kModeOnHardwareSideParam, 0) == mode;
    if (online)
        m_memory->leaveCompareAndAudition();
    if (online && reported)
        m_memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kOnlineResync,
                                   m_memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    // Whoever wrote kMode (a button, the instrument, a document) has already
    // written it, so the memory is switched here and not through
    // setEditorMode, which leaves an unchanged kMode alone.
    if (m_memory->isVoiceMode() != (mode == kVoiceMode))
        m_memory->switchEditorMode(mode);
    if (reported || onlineState == kOffline)
        return;
    // A connected instrument is told the editor's mode even while a sync is
    // still due (a document load asks for one): the sync takes the
    // instrument's mode, which must then be this one.
    const std::int32_t sent = m_memory->sendEditorMode();
    if (!online)
        return;
    m_memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kOnlineResync, m_memory->MAPI_dirtyAllFlags(nullptr),
                               IMemAPI::ePostNotify);
    if (sent >= 0) {
        m_memory->setPreventSyncDialog(false);
        m_memory->offerSync(false, false, false);
    }
}

void N4VQObject::editFlagChanged(int flag)
{
    DSL_documentDirty(flag != 0);
}

void N4VQObject::callOffPreventOpenSyncDialog()
{
    m_memory->setPreventSyncDialog(false);
}

void N4VQObject::partChanged(int part)
{
    m_memory->selectHostPart(part);
}

void N4VQObject::portRescan()
{
    m_memory->runPortRescan();
}

// --- edit flags and switches ------------------------------------------------------------

void N4VQObject::clearAllEditFlags()
{
    const std::uint32_t dirty = m_memory->MAPI_dirtyAllFlags(nullptr);
    for (std::int16_t param : {kEditFlagAll, kEditFlagGlobal, kEditFlagMulti, kEditFlagVst})
        m_memory->MAPI_setIndParam(kEditFlagBlock, param, 0, 0, dirty, IMemAPI::ePostNotify);
    for (std::int16_t part = 0; part < kParts; ++part)
        m_memory->MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, part, 0, dirty, IMemAPI::ePostNotify);
}

void N4VQObject::initialAllCompareData()
{
    m_memory->captureCompareBaselines();
}

void N4VQObject::clearInsEffArpSw()
{
    const std::uint32_t dirty = m_memory->MAPI_dirtyAllFlags(nullptr);
    for (std::int16_t part = 0; part < kParts; ++part) {
        m_memory->MAPI_setIndParam(kInsertionSwitchBlock, kInsertionSwitchParam, part, 0, dirty, IMemAPI::ePostNotify);
        m_memory->MAPI_setIndParam(kArpeggioSwitchBlock, kArpeggioSwitchParam, part, 0, dirty, IMemAPI::ePostNotify);
    }
}
