/*
 * Drives a port rescan on a memory object whose overridden steps write to a log instead of doing
 * their work. One test goes through requestPortRescan and pumps the event loop until the log
 * fills; the other calls runPortRescan directly and compares the log and the portReconfigured
 * count row by row. The memory object is made afresh for each test and released by the fixture's
 * destructor.
 */
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// The port rescan: its request, carried to the GUI thread and delayed, and
// the rescan the facade runs.

namespace {

class RescanMemory final : public N4VIMemAPI {
public:
    static RescanMemory* make()
    {
        // The caller owns the raw pointer and gives it back with Release(). The QObject is
        // attached last because it is built from the finished memory object.
        auto* memory = new RescanMemory;
        finishConstruction(memory);
        memory->setQObject(new N4VQObject(memory));
        return memory;
    }
    // The qualified call names the ModelServiceIMemAPI version and runs it without virtual
    // dispatch.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    void rescanMidiPorts(bool automatic) override { log.push_back(automatic ? "rescan auto" : "rescan"); }
    bool portsAssigned() override { return assigned; }
    std::int32_t autoSyncAtStart() override
    {
        log.push_back("auto sync");
        return 0;
    }
    std::int32_t offerSync(bool automatic, bool skipChecks, bool force) override
    {
        // The digits are automatic, skipChecks and force in that order, so "offer 111" means that
        // all three were true.
        log.push_back(std::string("offer ") + (automatic ? "1" : "0") + (skipChecks ? "1" : "0") + (force ? "1" : "0"));
        return 0;
    }
    void useClientServices(IClientServices* services) { setClientServices(services); }

    bool assigned = false;
    std::vector<std::string> log;
};

// Client services whose host widget is there or not.
class Services final : public IClientServices {
public:
    // The output is written even on failure: without a window the caller gets a null pointer
    // together with E_FAIL.
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = window;
        return window != nullptr ? 0 : E_FAIL;
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu**) override { return E_FAIL; }
    std::int32_t showManual(const QString&) override { return E_FAIL; }
    std::int32_t findExtensionWindow(const QUuid&, int, QWidget**) override { return E_FAIL; }
    std::int32_t openExtensionWindow(const QUuid&, int, QWidget**) override { return E_FAIL; }
    HRESULT createExtensionWidget(const GUID*, int, QWidget**, void*, bool) override { return E_FAIL; }
    std::int32_t embedWidget(QWidget*, QWidget*, const QPoint*, bool) override { return 0; }
    std::int32_t preparePortRefresh() override { return 0; }

    QWidget* window = nullptr;
};

class PortRescan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so an existing one is reused. QApplication
        // keeps references to argc and argv, which is why they are static like the object itself.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "core_memory_rescan_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    ~PortRescan() override { memory->Release(); }

    template <class Done> static bool pumpUntil(Done done)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(10000));
    }

    // Declaration order matters: the sandbox is constructed before make() runs, and is still there
    // when the destructor body releases the memory.
    SettingsSandbox sandbox;
    RescanMemory* memory = RescanMemory::make();
};

TEST_F(PortRescan, ARequestRunsTheRescanAfterTheDelayFromAnyThread)
{
    memory->timing().portRescanMs = 50;
    QElapsedTimer clock;
    // The clock starts before the request, so the elapsed time checked below covers the whole 50
    // ms delay.
    clock.start();
    memory->requestPortRescan();
    EXPECT_TRUE(memory->log.empty()) << "nothing at once";
    ASSERT_TRUE(pumpUntil([&] { return !memory->log.empty(); }));
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_EQ(memory->log, std::vector<std::string>{"rescan"});

    memory->log.clear();
    // The thread is joined before pumping, so the requesting thread is gone when the rescan runs;
    // the request has to be carried out by this thread's event loop.
    std::thread([&] { memory->requestPortRescan(); }).join();
    ASSERT_TRUE(pumpUntil([&] { return !memory->log.empty(); }));
    EXPECT_EQ(memory->log, std::vector<std::string>{"rescan"});
}

TEST_F(PortRescan, TheRescanSyncsOnceTheEditorPortIsAssigned)
{
    // The stored preferences are read again: automatic sync on.
    {
        // The block ends the life of the QSettings object, which writes the value out before the
        // rescan reads it.
        QSettings settings(QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        settings.setValue(QStringLiteral("Preferences/566"), 1);
    }
    // The value in memory is set to the opposite of the stored one, so the "auto sync" rows depend
    // on the stored 1 being picked up.
    memory->MAPI_prefs()->setValue(566, 0);
    QSignalSpy reconfigured(memory->MAPI_qself(), SIGNAL(portReconfigured()));
    Services services;
    QWidget window;

    struct Case {
        const char* what;
        bool assigned;
        IClientServices* services;
        QWidget* window;
        std::vector<std::string> log;
        int reported;
    };
    // Without assigned ports the run stops after the rescan and reports nothing. With them it
    // reports once and then either offers a sync, if a host window exists, or syncs automatically,
    // if the services or the window are absent.
    const Case cases[] = {
        {"ports not assigned", false, &services, &window, {"rescan"}, 0},
        {"no client services", true, nullptr, nullptr, {"rescan", "auto sync"}, 1},
        {"no editor window", true, &services, nullptr, {"rescan", "auto sync"}, 1},
        {"an editor window", true, &services, &window, {"rescan", "offer 111"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory->log.clear();
        reconfigured.clear();
        memory->assigned = c.assigned;
        services.window = c.window;
        memory->useClientServices(c.services);
        memory->runPortRescan();
        EXPECT_EQ(memory->log, c.log);
        EXPECT_EQ(reconfigured.size(), c.reported);
    }

    memory->log.clear();
    // The last row left the ports assigned and the window present, so without the closing flag
    // this run would log "rescan" and "offer 111".
    memory->MAPI_closingDown(true);
    memory->runPortRescan();
    EXPECT_TRUE(memory->log.empty()) << "nothing while closing down";
    // The services object is local to this test while the memory lives until the fixture's
    // destructor, so the pointer is taken back first.
    memory->useClientServices(nullptr);
}

} // namespace
