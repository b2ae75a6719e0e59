/*
 * Drives a synchronisation of editor and instrument as a chain of features that advances on its
 * own progress reports. A start opens the memory's bulk bracket and fills the queue; next takes
 * one feature and hands a parameter list to CSyncParamSender or queues bulk kinds. Both ways
 * report to progressed, which at 100 percent waits for the receive side and goes on. A run ends
 * through finish or errorOccured, which both close the bracket in endRun. Progress and errors
 * raised on other threads are posted to the manager's thread, while the sender guards its list
 * with a lock.
 */
#include "core/midi/SyncManager.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ParameterRequest.h"
#include "core/midi/ReceiveMessages.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <algorithm>
#include <iterator>

namespace {

using N4VEditorMidi::Address;
using ReceiveMessages::facadeOf;

constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kMode = 1;

constexpr Address kModeAddress{0x0A, 0x00, 0x01};
// While the mode is awaited, parameterChangeReceived takes a report under this address as the
// answer too.
constexpr Address kModeAlternative{0x70, 0x06, 0x00};
constexpr Address kVoiceModeProgram{0x65, 0x00, 0x02};
// The instrument's echoes of the voice selection a run sends.
constexpr Address kVoiceSelectionEchoes[] = {{0x65, 0x00, 0x00}, {0x65, 0x00, 0x01}, {0x65, 0x00, 0x02}};
static_assert(std::size(kVoiceSelectionEchoes) == 3);

// A wrong mode answer is followed by another request at most this often.
constexpr int kModeSendLimit = 3;

// Share of a feature in a run's progress. Weights are relative, not percentages: queueFeatures
// sums those of the queued features, and a feature without an entry counts 0.
struct FeatureWeight {
    int feature;
    int weight;
};
// Example: an automatic run with its three groups enabled weighs 1+1+1+2 for features 0, 1, 3 and
// 2, then 3+3, 1+5 and 50, together 67, so feature 8 alone covers about three quarters of the
// progress.
constexpr FeatureWeight kFeatureWeights[] = {
    {0, 1}, {1, 1},  {2, 2},  {3, 1},   {4, 3},   {5, 3},  {6, 5},
    {7, 1}, {8, 50}, {9, 10}, {10, 10}, {11, 10}, {12, 8}, {13, 10},
};
static_assert(std::size(kFeatureWeights) == 14);

constexpr Address kSystemParameters[] = {
    {0x70, 0x02, 0x00}, {0x00, 0x00, 0x01}, {0x00, 0x00, 0x02}, {0x00, 0x00, 0x06},
    {0x00, 0x00, 0x09}, {0x00, 0x00, 0x0A}, {0x00, 0x00, 0x0B}, {0x00, 0x00, 0x14},
    {0x00, 0x00, 0x15}, {0x00, 0x00, 0x1E}, {0x00, 0x05, 0x0B}, {0x00, 0x05, 0x0C},
    {0x70, 0x07, 0x00}, {0x00, 0x00, 0x0E}, {0x00, 0x00, 0x0F}, {0x00, 0x00, 0x10},
};
static_assert(std::size(kSystemParameters) == 16);

// The "Global" parameters: two, then those of the mode.
QList<Address> globalParameters(bool voiceMode)
{
    // Both modes come to 14 entries: 2 + 11 (0x28 to 0x32) + 1 in voice mode, 2 + 3 + 9 (0x2A to
    // 0x32) otherwise.
    QList<Address> list{{0x00, 0x00, 0x00}, {0x70, 0x05, 0x00}};
    if (voiceMode) {
        for (std::uint8_t lo = 0x28; lo <= 0x32; ++lo)
            list.append({0x00, 0x00, lo});
        list.append({0x00, 0x00, 0x23});
    } else {
        list.append({0x64, 0x00, 0x00});
        list.append({0x64, 0x01, 0x00});
        list.append({0x64, 0x03, 0x00});
        for (std::uint8_t lo = 0x2A; lo <= 0x32; ++lo)
            list.append({0x00, 0x00, lo});
    }
    return list;
}

// The bulk kinds of a bulk feature (empty for the others).
QList<int> bulkKinds(int feature, bool voiceMode)
{
    switch (feature) {
    case 2:
        return {11, 12};
    case 3:
        return {1};
    case 4:
        return {2};
    case 6:
        return {voiceMode ? 3 : 0};
    case 8:
        return {4, 5, 6, 7, 8};
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        // Feature 9 gives kind 4 and feature 13 kind 8, the same five kinds that feature 8 moves
        // in one step.
        return {feature - 5};
    default:
        return {};
    }
}

} // namespace

void registerSyncMetaTypes()
{
    qRegisterMetaType<CSyncManager::SyncFeature>("CSyncManager::SyncFeature");
    qRegisterMetaType<N4VEditorMidi::SyncDirection>("N4VEditorMidi::SyncDirection");
    N4VEditorMidi::registerAddressMetaType();
    Bulk::registerErrorMetaType();
}

// --- CSyncParamSender ---------------------------------------------------------

CSyncParamSender::CSyncParamSender(N4VIMemAPI* memApi, CSyncManager* manager)
    : QObject(manager)
    , m_memApi(memApi)
    , m_manager(manager)
{
}

CSyncParamSender::~CSyncParamSender()
{
    // Asks the memory for its dispatcher once more, so the memory must outlive this object.
    connectReports(false);
}

// Call before start. m_total keeps the original length because sendNext takes entries off the list
// and the percentage needs both numbers; the count of mode sends begins anew with the list.
void CSyncParamSender::setList(const QList<SyncParamEntry>& entries)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries = entries;
    m_total = static_cast<std::int32_t>(entries.size());
    m_modeSends = 0;
}

bool CSyncParamSender::start()
{
    // Connected before the first message leaves: the answer arrives on another thread and could
    // otherwise be missed.
    connectReports(true);
    return sendNext();
}

void CSyncParamSender::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.clear();
        // A total of 0 means that no list is open, so an answer already under way on a receive
        // thread is dropped.
        m_total = 0;
    }
    connectReports(false);
}

void CSyncParamSender::connectReports(bool connect)
{
    CMidiReceive* receive = m_memApi->midiReceive();
    if (receive == nullptr)
        return;
    // Direct, so the slot runs on the emitting receive thread without waiting for the GUI thread.
    // Unique, so a repeated start does not make one answer count twice and skip an entry.
    if (connect)
        QObject::connect(receive, SIGNAL(parameterChangeReceive(N4VEditorMidi::Address, int)), this,
                         SLOT(parameterChangeReceived(N4VEditorMidi::Address, int)),
                         Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    else
        QObject::disconnect(receive, SIGNAL(parameterChangeReceive(N4VEditorMidi::Address, int)), this,
                            SLOT(parameterChangeReceived(N4VEditorMidi::Address, int)));
}

bool CSyncParamSender::sendChangeRequest(const Address& address)
{
    N4VEditorMidi::CParameterChangeRequest request;
    request.setDeviceNumber(m_deviceNumber);
    request.setAddress(address);
    // Read at the moment of sending, so a repeated mode request carries the editor's current mode.
    const int value = address == kVoiceModeProgram ? m_memApi->MAPI_getIndParam(35, 3, 0)
                                                   : m_memApi->MAPI_getIndParam(kEditorState, kMode, 0);
    // A MIDI data byte has seven bits; a set top bit would read as a status byte.
    request.insertData(static_cast<unsigned char>(value & 0x7F));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (address == kModeAddress)
            ++m_modeSends;
    }
    // Started before the message goes out: a quick answer stops the timer from the receive thread,
    // and a later start would leave it running.
    if (N4VQObject* facade = facadeOf(m_memApi->MAPI_qself()))
        facade->startBulkTimer();
    return m_memApi->MAPI_sendMIDI(request.msg(), static_cast<std::uint32_t>(request.size())) == 0;
}

// Works through entries until one has to wait for the instrument; its answer then calls this
// again. False means that the list was empty or a message was not taken.
bool CSyncParamSender::sendNext()
{
    for (;;) {
        SyncParamEntry entry;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_entries.isEmpty())
                return false;
            entry = m_entries.takeFirst();
            // Set under the lock and before sending, so the answer finds the address it is
            // compared with. Entries the model answers itself wait for nothing and leave it
            // unchanged.
            if (entry.direction != 0 || entry.address == kModeAddress || entry.address == kVoiceModeProgram)
                m_current = entry.address;
        }
        if (entry.direction == 0 && (entry.address == kModeAddress || entry.address == kVoiceModeProgram))
            return sendChangeRequest(entry.address);
        N4VEditorMidi::CParameterRequest request;
        request.setDeviceNumber(m_deviceNumber);
        request.setAddress(entry.address);
        if (entry.direction == 0) {
            // The model answers a request as from the instrument: it sends
            // the editor's value.
            const bool taken =
                m_memApi->receiveSystemExclusive(request.size(), reinterpret_cast<const char*>(request.msg())) == 0;
            // No answer will come for this entry, so it is counted here. For the last one,
            // updateProgress has already signalled 100, which may have started the next feature;
            // return without touching the list again.
            if (updateProgress() || !taken)
                return taken;
            continue;
        }
        if (N4VQObject* facade = facadeOf(m_memApi->MAPI_qself()))
            facade->startBulkTimer();
        return m_memApi->MAPI_sendMIDI(request.msg(), static_cast<std::uint32_t>(request.size())) == 0;
    }
}

// Derives the percentage from the entries taken off so far: with 16 entries, the first answer
// leaves 15 and gives 1 * 100 / 16 = 6. The last gives 100 and closes the list.
bool CSyncParamSender::updateProgress()
{
    int percent = 0;
    bool complete = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The list was closed meanwhile; true keeps the caller from sending more.
        if (m_total <= 0)
            return true;
        percent = static_cast<int>((m_total - m_entries.size()) * 100 / m_total);
        complete = percent >= 100;
        if (complete)
            m_total = 0;
    }
    // The lock must be free from here on: progress is connected directly and can lead through
    // progressed and next back into setList, which takes the same non-recursive mutex.
    if (complete) {
        // Must come before the signal, whose receiver may start the next list; disconnecting
        // afterwards would cut off that list's answers.
        connectReports(false);
        if (CMidiReceive* receive = m_memApi->midiReceive())
            receive->setSyncParamTime(m_memApi->timing().nowMs());
    }
    emit progress(percent);
    return complete;
}

void CSyncParamSender::parameterChangeReceived(N4VEditorMidi::Address address, int value)
{
    bool mode = false;
    bool resend = false;
    bool broken = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_total == 0)
            return;
        const bool modeAnswer = m_current == kModeAddress && address == kModeAlternative;
        // Other parameters reported during the run, such as a control moved on the instrument,
        // must not advance the list.
        if (address != m_current && !modeAnswer)
            return;
        mode = m_current == kModeAddress;
        if (mode && value != 0 && value != 2 && value != 3) {
            // A change request sent first counts as send 1, so wrong answers bring sends 2 and 3
            // and the next wrong one breaks the run off. A plain request is not counted; up to
            // three change requests follow it.
            resend = m_modeSends < kModeSendLimit;
            broken = !resend;
        }
    }
    if (N4VQObject* facade = facadeOf(m_memApi->MAPI_qself()))
        facade->stopBulkTimer();
    if (broken) {
        stop();
        m_manager->errorOccured(Bulk::BrokenOff);
        return;
    }
    if (resend) {
        sendChangeRequest(kModeAddress);
        return;
    }
    // When the list is complete, the progress signal has already moved the manager on, so nothing
    // is sent here.
    if (!updateProgress())
        sendNext();
}

void CSyncParamSender::parameterChangeError(Bulk::Error)
{
}

// --- CSyncManager --------------------------------------------------------------

CSyncManager::CSyncManager(N4VIMemAPI* memApi)
    : m_memApi(memApi)
    , m_qobject(memApi->MAPI_qself())
    , m_paramSender(new CSyncParamSender(memApi, this))
{
    registerSyncMetaTypes();
    for (const FeatureWeight& entry : kFeatureWeights)
        m_featureWeights.insert(entry.feature, entry.weight);
    // Direct: a report from a receive thread carries itself to this thread.
    connect(m_paramSender, &CSyncParamSender::progress, this, &CSyncManager::progressed, Qt::DirectConnection);
    // An automatic connection: emitted from another thread, the signal is queued to the manager's
    // thread.
    connect(this, &CSyncManager::forceSyncError, this, &CSyncManager::slotSyncError);
}

CSyncManager::~CSyncManager() = default;

bool CSyncManager::start()
{
    return false;
}

bool CSyncManager::beginRun()
{
    if (!m_memApi->beginBulk())
        return false;
    // From here on progressed, finish and errorOccured act; without a run they change nothing.
    m_running = true;
    m_progress = 0;
    m_featureQueue.clear();
    return true;
}

void CSyncManager::connectBulkSignals(bool connect)
{
    // The leading 2 and 1 are the codes that Qt's SIGNAL and SLOT macros put before a signature.
    m_memApi->MAPI_signalSlot("2bulkProgress(int)", this, "1progressed(int)", connect);
    m_memApi->MAPI_signalSlot("2bulkError(Bulk::Error)", this, "1errorOccured(Bulk::Error)", connect);
    m_memApi->MAPI_signalSlot("2bulkEnd( bool )", this, "1slotBulkEnd( bool )", connect);
}

int CSyncManager::directionOf(int feature) const
{
    switch (feature) {
    case 0:
        // The mode goes to the instrument only along with the current data; otherwise the
        // instrument is asked for it.
        return groups[1].enabled && groups[1].direction == 0 ? 0 : 1;
    case 1:
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return groups[0].direction;
    case 6:
    case 7:
        return groups[1].direction;
    case 8:
        return groups[2].direction;
    default:
        // Feature 9 reads groups[3] and feature 13 groups[7], the reverse of the group + 6 in
        // CDataSyncManager::start.
        return feature >= 9 && feature <= 13 ? groups[feature - 6].direction : N4VEditorMidi::NoDirection;
    }
}

void CSyncManager::queueFeatures(const QList<int>& features)
{
    m_featureQueue = features;
    m_totalWeight = 0;
    for (int feature : features)
        m_totalWeight += featureWeight(feature);
    if (groups[1].enabled && groups[1].direction == 0) {
        m_echoIgnoreSet = true;
        if (CMidiReceive* receive = m_memApi->midiReceive()) {
            for (const Address& address : kVoiceSelectionEchoes)
                receive->setIgnoreParameterChangeAddress(address, true);
        }
    }
}

int CSyncManager::remainingWeight() const
{
    int sum = 0;
    for (int feature : m_featureQueue)
        sum += featureWeight(feature);
    return sum;
}

bool CSyncManager::next()
{
    if (m_featureQueue.isEmpty())
        return false;
    // Read anew for each feature, as an earlier one may have changed the mode that decides which
    // addresses and kinds follow.
    const bool voiceMode = m_memApi->MAPI_getIndParam(kEditorState, kMode, 0) == 0;
    m_currentFeature = m_featureQueue.takeFirst();
    const int feature = m_currentFeature;
    const int direction = directionOf(feature);

    QList<Address> parameters;
    switch (feature) {
    case 0:
        parameters = {kModeAddress};
        break;
    case 1:
        parameters = QList<Address>(std::begin(kSystemParameters), std::end(kSystemParameters));
        break;
    case 5:
        parameters = globalParameters(voiceMode);
        break;
    case 7:
        parameters = voiceMode ? QList<Address>(std::begin(kVoiceSelectionEchoes), std::end(kVoiceSelectionEchoes))
                               : QList<Address>{{0x70, 0x00, 0x0B}};
        break;
    default:
        break;
    }
    if (!parameters.isEmpty()) {
        QList<CSyncParamSender::SyncParamEntry> entries;
        for (const Address& address : parameters)
            entries.append({address, direction});
        m_paramSender->setList(entries);
        m_paramSender->setDeviceNumber(deviceNumber);
        // A list towards the instrument can complete inside this call, and progressed then
        // re-enters next, so m_currentFeature may already name a later feature on return.
        return m_paramSender->start();
    }
    if (feature == 4 && !voiceMode) {
        // Nothing to transfer outside voice mode: the step is done at once.
        progressed(0);
        // This call itself takes the next feature or ends the run.
        progressed(100);
        return true;
    }
    const QList<int> kinds = bulkKinds(feature, voiceMode);
    if (kinds.isEmpty())
        return false;
    // The same blocks either way: the step below decides whether the
    // editor sends them or asks the instrument for them. (queueBulkBlock
    // takes single library voices by bank, not kinds: it refused every
    // kind here, so a run towards the instrument never sent or ended.)
    for (int kind : kinds)
        m_memApi->queueBulk(kind);
    // Set before the first block moves, so that checkFinished leaves the end of the run to
    // slotBulkEnd.
    m_bulkStarted = true;
    emit syncNext(static_cast<SyncFeature>(feature), static_cast<N4VEditorMidi::SyncDirection>(direction));
    if (direction == 0)
        m_memApi->transmitNextBulkBlock();
    else
        m_memApi->requestNextBulkBlock();
    return true;
}

void CSyncManager::progressed(int percent)
{
    if (postToOwnThread([percent](CSyncManager* manager) { manager->progressed(percent); }))
        return;
    if (!m_running || m_totalWeight <= 0)
        return;
    const int w = featureWeight(m_currentFeature);
    // Example: features 5 and 4 weigh 3 each, total 6. Half of feature 5 gives (50*3 + 0) / 6 =
    // 25; half of feature 4, with the queue empty, gives (50*3 + 3*100) / 6 = 75.
    const int overall = (percent * w + (m_totalWeight - w - remainingWeight()) * 100) / m_totalWeight;
    int reported = 0;
    if (percent == 100 && m_featureQueue.isEmpty())
        reported = 100;
    else if (percent == 100 || overall < 100)
        reported = overall;
    else
        reported = 99;
    if (reported != m_progress) {
        // Held at 99 here: the final 100 reaches listeners through syncAbort once the run has
        // really ended.
        emit syncProgress(std::min(reported, 99));
        m_progress = reported;
    }
    if (reported >= 100) {
        m_memApi->waitReceiveIdle();
        checkFinished();
    } else if (percent == 100) {
        m_memApi->waitReceiveIdle();
        // Tested again because the run may have ended during the wait.
        if (m_running)
            next();
    }
}

// Drops the features still queued. It ends the run itself only if no bulk was started and progress
// is at 100.
void CSyncManager::checkFinished()
{
    m_featureQueue.clear();
    if (!m_bulkStarted && m_progress >= 100)
        finish(true);
}

void CSyncManager::restoreIgnoreList()
{
    if (!m_echoIgnoreSet)
        return;
    // The flag makes this harmless to repeat and leaves the ignore list alone in runs that never
    // extended it.
    m_echoIgnoreSet = false;
    if (CMidiReceive* receive = m_memApi->midiReceive()) {
        for (const Address& address : kVoiceSelectionEchoes)
            receive->setIgnoreParameterChangeAddress(address, false);
    }
}

void CSyncManager::endRun()
{
    // Cleared first and the signals disconnected before the cancel, so that reports caused by
    // closing down find no run to act on.
    m_running = false;
    m_paramSender->stop();
    connectBulkSignals(false);
    m_memApi->endBulk();
    m_memApi->cancelBulk();
}

void CSyncManager::finish(bool completed)
{
    // A run ends once: a late end of an ended run changes nothing.
    if (!m_running)
        return;
    // A successful bulk end in the middle of a run is no end of the run: features are still to
    // come.
    if (completed && m_progress < 100)
        return;
    restoreIgnoreList();
    // A run that was not completed reports 99 at most, so 100 in syncAbort stands for success.
    m_progress = std::min(m_progress, completed ? 100 : 99);
    onSyncEnded(m_progress);
    endRun();
    // Copied and reset before the signal, which comes last: a listener may start a new run, whose
    // progress must not be overwritten.
    const int percent = m_progress;
    m_progress = 0;
    emit syncAbort(percent);
}

// True means the caller must return at once. The posted call enters the same method again on the
// manager's thread, gets false here and does the work. The run may end in between, so callers test
// m_running after this, not before.
bool CSyncManager::postToOwnThread(std::function<void(CSyncManager*)> call)
{
    if (QThread::currentThread() == thread())
        return false;
    CAppServer::post(new TMarshallEvent(
        this, [call = std::move(call)](QObject* target) { call(static_cast<CSyncManager*>(target)); }));
    return true;
}

void CSyncManager::errorOccured(Bulk::Error error)
{
    if (postToOwnThread([error](CSyncManager* manager) { manager->errorOccured(error); }))
        return;
    if (!m_running)
        return;
    restoreIgnoreList();
    // Only the queue is emptied: the run ends here, once.
    m_featureQueue.clear();
    onSyncEnded(m_progress);
    endRun();
    const int percent = m_progress;
    m_progress = 0;
    // Listeners get the error first and then, unless progress had reached 100, the abort with the
    // percentage reached.
    emit syncError(error);
    if (percent < 100)
        emit syncAbort(percent);
}

void CSyncManager::slotBulkEnd(bool ok)
{
    finish(ok);
}

void CSyncManager::slotSyncError()
{
    errorOccured(Bulk::BrokenOff);
}

// --- CAutoSyncManager ------------------------------------------------------------

CAutoSyncManager::CAutoSyncManager(N4VIMemAPI* memApi)
    : CSyncManager(memApi)
{
    if (CIdentityRequest* identity = memApi->identityRequest()) {
        // Direct: the slots carry themselves to this thread.
        connect(identity, SIGNAL(emitTimeOutErr(Bulk::Error)), this, SLOT(errorOccured(Bulk::Error)),
                Qt::DirectConnection);
        connect(identity, SIGNAL(emitMachineVersion(int)), this, SLOT(recieveMachineVer(int)), Qt::DirectConnection);
        connect(identity, SIGNAL(emitIncorrectHardware()), this, SLOT(receiveIncorrectHardware()),
                Qt::DirectConnection);
    }
}

CAutoSyncManager::~CAutoSyncManager() = default;

bool CAutoSyncManager::start()
{
    // Opened before the checks below, because errorOccured reports nothing without a run; it also
    // closes the bracket again.
    if (!beginRun())
        return false;
    if (!m_memApi->portsAssigned()) {
        errorOccured(Bulk::PortsNotAssigned);
        return false;
    }
    CIdentityRequest* identity = m_memApi->identityRequest();
    if (identity == nullptr) {
        errorOccured(Bulk::BrokenOff);
        return false;
    }
    // With no weight, progressed ignores reports until the instrument's identity is known and the
    // queue is filled.
    m_totalWeight = 0;
    // Set before the request, since recieveMachineVer accepts an answer in state 0 only.
    m_state = 0;
    identity->startActiveSense();
    return true;
}

void CAutoSyncManager::recieveMachineVer(int version)
{
    if (postToOwnThread(
            [version](CSyncManager* manager) { static_cast<CAutoSyncManager*>(manager)->recieveMachineVer(version); }))
        return;
    if (version > 4) {
        errorOccured(Bulk::UnsupportedVersion);
        return;
    }
    // The identity signals stay connected between runs, so a version that comes without a run, or
    // a second time within one, must not fill the queue again.
    if (m_state != 0 || !m_running)
        return;
    m_state = 1;
    m_bulkStarted = false;
    m_memApi->MAPI_clearUndoRedo();
    connectBulkSignals(true);
    m_memApi->requestMode();
    // The mode comes first because later features depend on it. In the groups below, parameters go
    // before the bulk of the same group.
    QList<int> features{0, 1, 3, 2};
    if (groups[0].enabled)
        features << 5 << 4;
    if (groups[1].enabled)
        features << 7 << 6;
    if (groups[2].enabled)
        features << 8;
    queueFeatures(features);
    next();
}

void CAutoSyncManager::receiveIncorrectHardware()
{
    errorOccured(Bulk::IncorrectHardware);
}

// Runs while the bracket is still open, for completed and failed runs alike; the mode is asked for
// again only after a full run.
void CAutoSyncManager::onSyncEnded(int percent)
{
    m_state = 2;
    if (percent >= 100) {
        m_memApi->MAPI_setIndParam(kEditorState, 3, 0, 2, 0, IMemAPI::ePostNotify);
        m_memApi->requestMode();
    }
}

// --- CDataSyncManager ------------------------------------------------------------

CDataSyncManager::CDataSyncManager(N4VIMemAPI* memApi)
    : CSyncManager(memApi)
{
}

CDataSyncManager::~CDataSyncManager() = default;

bool CDataSyncManager::start()
{
    m_bulkStarted = false;
    if (!beginRun())
        return false;
    if (!m_memApi->portsAssigned()) {
        errorOccured(Bulk::PortsNotAssigned);
        return false;
    }
    connectBulkSignals(true);
    QList<int> features;
    if (groups[0].enabled)
        features << 5 << 4;
    if (groups[1].enabled)
        features << 7 << 6;
    // Groups 3 to 7 become features 9 to 13. Group 2 is not used by this kind of run.
    for (int group = 3; group < kGroups; ++group) {
        if (groups[group].enabled)
            features << group + 6;
    }
    queueFeatures(features);
    // Also false when the first message cannot be sent. With no group enabled the queue is empty,
    // and the run ends with syncAbort(0).
    if (next())
        return true;
    // Nothing to run: the run ends here, its bracket closed.
    finish(false);
    return false;
}

void CDataSyncManager::onSyncEnded(int)
{
}
