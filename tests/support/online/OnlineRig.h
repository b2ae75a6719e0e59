#pragma once

// Before any Qt header: the instrument has an operation named emit. moc
// needs none of it (and cannot parse its C++20).
#ifndef Q_MOC_RUN
#include "tests/support/virtual_instrument/VirtualInstrument.h"
#endif

#include "core/memory/CoreTiming.h"
#include "core/midi/BulkError.h"
#include "platform/memapi/ITotalRecallCallback.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CompIMPInitialise;
class CSimpleNotifier;
class N4VIMemAPI;
namespace WinMM::testing {
class FakeSequencer;
}

namespace OnlineTesting {

// What the editor reported while a scenario ran, from whichever thread:
// kOnline's values as they changed, the synchronisation's and the bulk
// transfers' progress and errors (with the texts the user is shown), and a
// total recall's reports.
class Recorder final : public QObject, public ITotalRecallCallback {
    Q_OBJECT
public:
    struct Error {
        Bulk::Error error;
        std::string text;
    };
    struct Report {
        std::string text;
        int percent;
    };

    std::vector<int> onlineValues() const;
    std::vector<int> syncProgress() const;
    std::vector<Error> syncErrors() const;
    std::vector<int> bulkProgress() const;
    std::vector<Error> bulkErrors() const;
    // The sync's features in the order they ran (CSyncManager::SyncFeature).
    std::vector<int> syncSteps() const;
    // The percentages the automatic sync ended at.
    std::vector<int> syncEnds() const;
    std::vector<Report> recallReports() const;
    std::vector<std::int32_t> recallResults() const;
    // How often the heart beat's loss was announced (selfJob(false)).
    int heartBeatLosses() const;

    // The total recall's callback (the thread that runs the recall).
    void report(int, int done, int, const char16_t* text) override;
    void done(int, std::int32_t result) override;

public slots:
    void onlineChanged(int value);
    void progressed(int percent);
    void failed(Bulk::Error error);
    void stepped(int feature);
    void ended(int percent);
    void bulkProgressed(int percent);
    void bulkFailed(Bulk::Error error);
    void jobChanged(bool on);

private:
    mutable std::mutex m_lock; // guards every member below
    std::vector<int> m_online;
    std::vector<int> m_syncProgress;
    std::vector<Error> m_syncErrors;
    std::vector<int> m_bulkProgress;
    std::vector<Error> m_bulkErrors;
    std::vector<int> m_steps;
    std::vector<int> m_ends;
    std::vector<Report> m_reports;
    std::vector<std::int32_t> m_results;
    int m_losses = 0;
};

// A factory-made memory inside the generic editor component, in a
// QApplication on the offscreen platform, online against a virtual
// instrument on loopback ports: the component's normal proxy on
// "... Port1", its editor proxy on "... Port4", the preferences naming
// those ports and device number 0, and every interval of the editor
// shortened (see shortTiming) so that no scenario waits a real interval.
//
// A scenario sets what it needs first (the instrument's configuration and
// faults through `instrument`, changes to the timing through
// `timingChange`), then calls bringUp(). Everything is torn down by the
// fixture: the component (and with it the memory) first, the instrument
// after it, the recorder last.
class OnlineRig : public ::testing::Test {
public:
    // The editor's intervals of these scenarios: heart beat 200 ms, bulk
    // watchdog 500 ms, identity 100 and 150 ms, quiet window 50 ms, the
    // heart-beat request every 40 ms, every other wait a few tens of ms.
    static void shortTiming(CoreTiming& timing);

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    // Attaches the instrument, makes the memory with the short timing (and
    // timingChange), writes the port and device preferences and opens both
    // proxies on the instrument's ports. False (with a failure recorded)
    // when any step fails.
    bool bringUp();
    // Hands the component over to whoever made it through componentMaker
    // (its watcher of kOnline goes first): the rig no longer deletes it.
    CompIMPInitialise* detachComponent();

    // Processes the GUI thread's events until done() holds or `limit` has
    // passed; answers done().
    template <class Done> static bool pumpUntil(Done done, std::chrono::milliseconds limit = kPumpLimit)
    {
        return TirnTesting::pumpUntil(done, limit);
    }

    // Closes the editor as a host closes its window: the component, and
    // with it the memory, deleted on this (the GUI) thread. Nothing when
    // it is gone already.
    void closeEditor();
    // kEditorState/kOnline now: 0 offline, 1 connected, 2 synchronised.
    int online() const;
    // The memory's automatic sync is running or waiting for the identity.
    bool syncRunning() const;

    // Incoming messages of the instrument's journal of this kind (and,
    // when given, to this address).
    std::size_t received(vi::Kind kind) const;
    std::size_t received(vi::Kind kind, vi::Address address) const;
    // Incoming messages of this kind and address the instrument answered.
    std::size_t answered(vi::Kind kind, vi::Address address) const;

    // The instrument's journal, one line a message, and what the recorder
    // holds: for failure messages.
    std::string describe() const;

    // Long enough for any awaited event under a sanitizer on a loaded
    // machine; never reached when a scenario goes right.
    static constexpr std::chrono::milliseconds kPumpLimit{20000};
    static constexpr int kDevice = 0;

    // Collectors first: the instrument's worker and the memory's threads
    // may deliver until both are gone.
    Recorder recorder;
    SettingsSandbox sandbox;
    vi::VirtualInstrument instrument;
    std::function<void(CoreTiming&)> timingChange;
    // Where bringUp plugs the instrument in: the loopback devices while
    // null, else this stand-in for the kernel's sequencer (which the
    // scenario has put behind the layer and keeps until TearDown), as
    // client `sequencerClient` with another program's software ports, or
    // with a USB device's hardware ports when `hardwarePorts` is set.
    WinMM::testing::FakeSequencer* sequencer = nullptr;
    int sequencerClient = 20;
    bool hardwarePorts = false;
    // Makes the component (with its memory) where a scenario needs one of
    // its own, as the editor bridge's connection does; called after the
    // timing is set. Empty: the rig makes a bare component.
    std::function<CompIMPInitialise*()> componentMaker;
    CompIMPInitialise* component = nullptr;
    N4VIMemAPI* memory = nullptr;

private:
    CSimpleNotifier* m_onlineWatch = nullptr;
};

} // namespace OnlineTesting
