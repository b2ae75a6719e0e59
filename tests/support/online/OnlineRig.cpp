/*
 * Runs a complete editor against a virtual instrument and records what the editor reports.
 * bringUp() attaches the instrument, creates the component and its memory with short timings,
 * connects the recorder and only then opens the ports, so the first reports are caught too. The
 * recorder's slots run on whichever thread emits, and its mutex guards the lists that the test
 * reads. Teardown goes in reverse: watcher, component, posted events, instrument.
 */
#include "tests/support/online/OnlineRig.h"

#include "core/constants/CoreTexts.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/SyncManager.h"
#include "genericeditor/CN4VMidiProxy.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QApplication>
#include <QSettings>

#include <memory>
#include <sstream>

namespace OnlineTesting {

namespace {

// The preferences of a plug-in's editor port: input and output name.
constexpr int kEditorInputNamePref = 524;
constexpr int kEditorOutputNamePref = 525;
constexpr int kDeviceNumberPref = 0;

std::string errorText(Bulk::Error error)
{
    return std::string(N4VCore::syncErrorText(error));
}

// Opens a proxy's pair on the instrument's port of that name.
bool openOn(CN4VMidiProxy* proxy, const std::string& port)
{
    // The flag of portIdentity() selects the output side. Both identities must exist before
    // openPorts() is tried, so a missing port gives false and not a half-open pair.
    const QString name = QString::fromStdString(port);
    const QUuid in = proxy->portIdentity(name, false);
    const QUuid out = proxy->portIdentity(name, true);
    return !in.isNull() && !out.isNull() && proxy->openPorts(in, out);
}

} // namespace

// --- Recorder ------------------------------------------------------------------

std::vector<int> Recorder::onlineValues() const
{
    // The getters return copies made under the lock, so a test can go through a list while other
    // threads still add to it.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_online;
}

std::vector<int> Recorder::syncProgress() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_syncProgress;
}

std::vector<Recorder::Error> Recorder::syncErrors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_syncErrors;
}

std::vector<int> Recorder::bulkProgress() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bulkProgress;
}

std::vector<Recorder::Error> Recorder::bulkErrors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bulkErrors;
}

std::vector<int> Recorder::syncSteps() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_steps;
}

std::vector<int> Recorder::syncEnds() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ends;
}

std::vector<Recorder::Report> Recorder::recallReports() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reports;
}

std::vector<std::int32_t> Recorder::recallResults() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_results;
}

int Recorder::heartBeatLosses() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_losses;
}

void Recorder::report(int, int done, int, const char16_t* text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A null text is recorded as an empty string; any other must end in a zero character, since no
    // length is passed to fromUtf16().
    m_reports.push_back({text != nullptr ? QString::fromUtf16(text).toStdString() : std::string(), done});
}

void Recorder::done(int, std::int32_t result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_results.push_back(result);
}

void Recorder::onlineChanged(int value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_online.push_back(value);
}

void Recorder::progressed(int percent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_syncProgress.push_back(percent);
}

void Recorder::failed(Bulk::Error error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The text is looked up now and stored beside the code, so describe() can print both.
    m_syncErrors.push_back({error, errorText(error)});
}

void Recorder::stepped(int feature)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_steps.push_back(feature);
}

void Recorder::ended(int percent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ends.push_back(percent);
}

void Recorder::bulkProgressed(int percent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bulkProgress.push_back(percent);
}

void Recorder::bulkFailed(Bulk::Error error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bulkErrors.push_back({error, errorText(error)});
}

void Recorder::jobChanged(bool on)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the change to false counts as a loss; the change back to true leaves the count alone.
    if (!on)
        ++m_losses;
}

// --- OnlineRig -----------------------------------------------------------------

void OnlineRig::shortTiming(CoreTiming& timing)
{
    // These are the rig's base values in milliseconds. bringUp() applies them first and the test's
    // timingChange after them, so a test can override any single one. Change them with care for
    // their proportions: the bulk watchdog of 500, for example, spans more than two heart beats of
    // 200.
    timing.heartBeatMs = 200;
    timing.bulkWatchdogMs = 500;
    timing.identityHeartBeatWaitMs = 100;
    timing.identityReplyWaitMs = 150;
    timing.quietWindowMs = 50;
    timing.activeSenseMs = 40;
    timing.voiceChangeWaitMs = 200;
    timing.portRescanMs = 20;
    timing.bulkIdleStepMs = 5;
    timing.bulkIdleLimitMs = 5000;
    timing.undoIntervalMs = 50;
    timing.bulkSenderPollMs = 10;
    timing.bulkSenderLimitMs = 10000;
    timing.guiWaitSliceMs = 10;
    // The scenarios compare what was stored once the receive side is idle:
    // a wait cut short would compare too early, so it is not cut.
    timing.receiveIdleLimitMs = 600000;
    timing.totalRecallLockPollMs = 10;
    timing.abortThreadMs = 1000;
    timing.abortThreadLimitMs = 2000;
    timing.modeChangeSettleMs = 30;
}

void OnlineRig::SetUpTestSuite()
{
    // Several suites may run in one program, but Qt allows one application object, so only the
    // first suite creates it. argc and argv are static because QApplication refers to them for as
    // long as it lives.
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "core_online_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
}

void OnlineRig::TearDownTestSuite()
{
    // One application for the whole program: the memory's library keeps
    // objects bound to it until the program ends.
}

void OnlineRig::closeEditor()
{
    // A second call does nothing, so a test may close the editor itself and TearDown() can still
    // call this.
    if (component == nullptr)
        return;
    // The watcher is registered with the memory: it goes first.
    delete std::exchange(m_onlineWatch, nullptr);
    // The exchange sets the member to null before the destructor runs. The memory was obtained
    // from the component and is not deleted here; its pointer is only cleared.
    delete std::exchange(component, nullptr);
    memory = nullptr;
}

void OnlineRig::TearDown()
{
    // The editor goes first, while its ports still have an instrument behind them.
    closeEditor();
    // Whatever the teardown posted runs while the instrument still exists.
    QCoreApplication::processEvents();
    instrument.detach();
}

// Call once per test, after setting the optional members such as sequencer, timingChange and
// componentMaker. On false the rig may be partly built; TearDown() cleans up whatever exists.
bool OnlineRig::bringUp()
{
    // Default names, used for attaching to a given sequencer and again below to find the
    // instrument's ports.
    const vi::VirtualInstrument::PortNames names;
    if (sequencer != nullptr)
        instrument.attach(*sequencer, sequencerClient, names, hardwarePorts);
    else
        instrument.attach();

    // Installed before createMemAPI(), because the memory takes its timing when it is created. The
    // function holds its own copy of timingChange.
    N4VIMemAPI::setNewMemoryTiming([change = timingChange](CoreTiming& timing) {
        shortTiming(timing);
        if (change)
            change(timing);
    });
    component = componentMaker ? componentMaker() : new CompIMPInitialise(nullptr);
    if (component == nullptr)
        return false;
    const std::int32_t made = component->createMemAPI();
    // Cleared ahead of the result checks, so a failed createMemAPI() does not leave the rig's
    // timing in place for the next memory.
    N4VIMemAPI::setNewMemoryTiming({});
    EXPECT_EQ(made, 0);
    memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
    EXPECT_NE(memory, nullptr);
    if (made != 0 || memory == nullptr)
        return false;
    // The expected timing is built by the same two steps, so timingChange runs a second time and
    // must give the same result each time. One field stands for the whole set in the comparison.
    CoreTiming expected;
    shortTiming(expected);
    if (timingChange)
        timingChange(expected);
    EXPECT_EQ(memory->timing().heartBeatMs, expected.heartBeatMs) << "the memory started with the rig's timing";

    // Everything the editor reports, recorded from the start.
    auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
    // The signals below come from two objects, the facade and the automatic sync manager; without
    // either the recording would have gaps, so the bring-up stops.
    CAutoSyncManager* automatic = memory->autoSyncManager();
    EXPECT_NE(facade, nullptr);
    EXPECT_NE(automatic, nullptr);
    if (facade == nullptr || automatic == nullptr)
        return false;
    // The online state is a parameter and not a signal, so it is watched through the memory. The
    // rig owns this watcher and must delete it before the memory goes.
    m_onlineWatch = CSimpleNotifier::Create(*memory, &recorder, QStringLiteral("00kEditorState/kOnline"), -1,
                                            SLOT(onlineChanged(int)));
    EXPECT_NE(m_onlineWatch, nullptr);
    if (m_onlineWatch != nullptr)
        m_onlineWatch->setAlwaysUpdate(true);
    // Direct connections record at the moment of the signal, in the order of emission on each
    // thread and without an event loop. Queued ones would reach the recorder only once the test's
    // thread processes events.
    QObject::connect(facade, &N4VQObject::bulkProgress, &recorder, &Recorder::bulkProgressed, Qt::DirectConnection);
    QObject::connect(facade, &N4VQObject::bulkError, &recorder, &Recorder::bulkFailed, Qt::DirectConnection);
    QObject::connect(facade, &N4VQObject::selfJob, &recorder, &Recorder::jobChanged, Qt::DirectConnection);
    QObject::connect(automatic, &CSyncManager::syncProgress, &recorder, &Recorder::progressed, Qt::DirectConnection);
    QObject::connect(automatic, &CSyncManager::syncError, &recorder, &Recorder::failed, Qt::DirectConnection);
    QObject::connect(automatic, &CSyncManager::syncAbort, &recorder, &Recorder::ended, Qt::DirectConnection);
    // The signal also carries a direction, which the recorder does not keep, so a lambda passes on
    // the feature alone. With the recorder as context, the connection ends when the recorder does.
    QObject::connect(
        automatic, &CSyncManager::syncNext, &recorder,
        [this](CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection) { recorder.stepped(feature); },
        Qt::DirectConnection);

    // The preferences name the instrument's editor port and device number
    // 0; a rescan reads them back from the settings.
    IPrefsQuery* prefs = memory->MAPI_prefs();
    EXPECT_NE(prefs, nullptr);
    if (prefs == nullptr)
        return false;
    // These values must be set and saved before rescanMidiPorts() below, which takes the editor
    // port's name from the settings.
    prefs->setValue(kDeviceNumberPref, kDevice);
    prefs->setValue(kEditorInputNamePref, QString::fromStdString(names.port4));
    prefs->setValue(kEditorOutputNamePref, QString::fromStdString(names.port4));
    {
        // The inner scope ends the QSettings object, and with it any pending write, before the
        // rescan reads the settings.
        QSettings settings(QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        EXPECT_EQ(prefs->save(settings), 0);
    }

    // The normal port is opened here directly on proxy 0, while the editor port, port4, is opened
    // by the rescan from its saved name.
    EXPECT_TRUE(openOn(component->midiProxy(0), names.port1)) << "the normal port";
    // The port lists read again (the instrument's ports are new), then
    // the editor port opened by its name.
    memory->rescanMidiPorts(false);
    EXPECT_TRUE(memory->portsAssigned());
    // HasFailure() covers the whole test so far, so an EXPECT that failed before bringUp() also
    // makes this false.
    return !::testing::Test::HasFailure() && memory->portsAssigned();
}

// Ownership passes to the caller, who must delete the component. The watcher is removed first
// because it depends on the memory, and a later closeEditor() finds nothing left to do.
CompIMPInitialise* OnlineRig::detachComponent()
{
    delete std::exchange(m_onlineWatch, nullptr);
    memory = nullptr;
    return std::exchange(component, nullptr);
}

int OnlineRig::online() const
{
    using namespace N4VMemory::Inside;
    // -1 means that there is no memory, as before bringUp() or after closeEditor().
    return memory != nullptr ? memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) : -1;
}

bool OnlineRig::syncRunning() const
{
    // Without a memory or a manager the answer is false, so a loop waiting for the sync to end
    // also stops once the editor is closed.
    CAutoSyncManager* automatic = memory != nullptr ? memory->autoSyncManager() : nullptr;
    return automatic != nullptr && automatic->isRunning();
}

std::size_t OnlineRig::received(vi::Kind kind) const
{
    std::size_t count = 0;
    // Counts messages that reached the instrument, whatever it did with them; each comparison adds
    // 0 or 1. Out entries are the instrument's own messages and do not count.
    for (const vi::Entry& entry : instrument.journal())
        count += entry.dir == vi::Direction::In && entry.parsed.kind == kind;
    return count;
}

std::size_t OnlineRig::received(vi::Kind kind, vi::Address address) const
{
    std::size_t count = 0;
    for (const vi::Entry& entry : instrument.journal())
        count += entry.dir == vi::Direction::In && entry.parsed.kind == kind && entry.parsed.address == address;
    return count;
}

std::size_t OnlineRig::answered(vi::Kind kind, vi::Address address) const
{
    std::size_t count = 0;
    // Stricter than received() with the same arguments: a request that the instrument took in but
    // did not answer is left out. The difference between the two counts shows how many went
    // unanswered.
    for (const vi::Entry& entry : instrument.journal())
        count += entry.dir == vi::Direction::In && entry.parsed.kind == kind && entry.parsed.address == address &&
                 entry.outcome == vi::Outcome::Answered;
    return count;
}

// Meant for failure messages: the recorded values come first, then the journal in its order.
// Recall reports, recall results and heart-beat losses are not printed.
std::string OnlineRig::describe() const
{
    std::ostringstream out;
    const auto list = [&out](const char* name, const std::vector<int>& values) {
        out << name << ":";
        for (int value : values)
            out << ' ' << value;
        out << '\n';
    };
    list("kOnline", recorder.onlineValues());
    list("sync steps", recorder.syncSteps());
    list("sync progress", recorder.syncProgress());
    list("sync ends", recorder.syncEnds());
    list("bulk progress", recorder.bulkProgress());
    for (const Recorder::Error& error : recorder.syncErrors())
        out << "sync error " << int(error.error) << " \"" << error.text << "\"\n";
    for (const Recorder::Error& error : recorder.bulkErrors())
        out << "bulk error " << int(error.error) << " \"" << error.text << "\"\n";
    for (const vi::Entry& entry : instrument.journal()) {
        // Parameter requests for this one address are left out of the text in both directions;
        // received() and answered() still count them.
        if (entry.parsed.kind == vi::Kind::ParameterRequest && entry.parsed.address == vi::Address{0x70, 0x00, 0x06})
            continue;
        out << (entry.dir == vi::Direction::In ? "in  " : "out ") << vi::toString(entry.parsed.kind) << ' '
            << vi::toString(entry.parsed.address) << ' ' << vi::toString(entry.outcome) << ' ' << entry.note << '\n';
    }
    return out.str();
}

} // namespace OnlineTesting
