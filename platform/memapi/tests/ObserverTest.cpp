/*
 * Checks how a StdIMemAPI tells registered proxies that a key changed: at once through
 * notifyObservers, after the last resume when notifications were suspended, or later through an
 * event posted to the application's thread. The proxies note each process call in a shared log or
 * a counter, so the tests can compare the order and number of calls. Registering a proxy already
 * causes one call, so several tests clear the log or reset the counter after their setup.
 * Observers runs without an application object, while PostingObservers creates one for tests that
 * deliver posted events.
 */
#include "platform/memapi/StdIMemAPI.h"
#include "platform/memapi/TMemProxyBasic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>

#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records its calls in a shared log under its name.
class LoggingProxy final : public TMemProxyBasic {
public:
    LoggingProxy(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // Unregistering has to happen in this destructor: once the base destructor runs, a call to
    // process would no longer reach this class.
    ~LoggingProxy() override { unregisterEverywhere(); }
    void process(const Q_UINT8* data, int op, Q_UINT32 extra) override
    {
        // A report carries no data, so a proxy learns only that something under its key changed.
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(op, 0);
        EXPECT_EQ(extra, 0u);
        ++calls;
        if (m_log != nullptr)
            m_log->push_back(m_name);
    }
    // A plain int, read and written on the test's own thread; CountingProxy has an atomic for
    // calls from a second thread.
    int calls = 0;

private:
    std::string m_name;
    // Not owned and may be null; a log that is given must outlive the last process call.
    std::vector<std::string>* m_log;
};

class CountingProxy final : public TMemProxyBasic {
public:
    ~CountingProxy() override { unregisterEverywhere(); }
    // Relaxed order is enough because the count stands alone and no other data is published
    // through it.
    void process(const Q_UINT8*, int, Q_UINT32) override { calls.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> calls{0};
};

class Observers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    SettingsSandbox m_settings;
};

// The two keys differ only in the second argument, 12 against 13, so mixing them up would show in
// the log.
const std::uint32_t kKeyA = IMemAPI::observerKey(37, 12, 3);
const std::uint32_t kKeyB = IMemAPI::observerKey(37, 13, 3);

} // namespace

TEST_F(Observers, RegistrationReportsOnceAndANotifyReachesExactlyItsMemoryAndKey)
{
    StdIMemAPI first;
    StdIMemAPI second;
    std::vector<std::string> log;
    // Declared after the memories and the log, so the proxies are destroyed first and unregister
    // while both memories still exist.
    LoggingProxy a1("a1", &log), a2("a2", &log), b("b", &log), other("other", &log);
    ASSERT_EQ(first.MAPI_registerObserver(&a1, kKeyA), 0);
    ASSERT_EQ(first.MAPI_registerObserver(&a2, kKeyA), 0);
    ASSERT_EQ(first.MAPI_registerObserver(&b, kKeyB), 0);
    ASSERT_EQ(second.MAPI_registerObserver(&other, kKeyA), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b", "other"})) << "one report each at registration";

    struct Case {
        StdIMemAPI* memory;
        std::uint32_t key;
        std::vector<std::string> reached;
    };
    // Two rows expect silence: second has nothing under kKeyB, and the last key differs from kKeyA
    // only in its third argument, 4 instead of 3.
    const Case cases[] = {
        {&first, kKeyA, {"a1", "a2"}},
        {&first, kKeyB, {"b"}},
        {&second, kKeyA, {"other"}},
        {&second, kKeyB, {}},
        {&first, IMemAPI::observerKey(37, 12, 4), {}},
    };
    for (const Case& c : cases) {
        log.clear();
        c.memory->notifyObservers(c.key);
        EXPECT_EQ(log, c.reached) << c.key;
    }

    EXPECT_EQ(first.MAPI_unregisterObserver(&a1, kKeyA), 0);
    EXPECT_EQ(first.MAPI_unregisterObserver(&a1, kKeyA), E_FAIL) << "no longer registered";
    log.clear();
    // Removing a1 must leave a2 registered under the same key.
    first.notifyObservers(kKeyA);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST_F(Observers, KeysChangedWhileSuspendedAreReportedOnceOnResumeInOrder)
{
    StdIMemAPI memory;
    std::vector<std::string> log;
    LoggingProxy a("a", &log), b("b", &log);
    memory.MAPI_registerObserver(&a, kKeyA);
    memory.MAPI_registerObserver(&b, kKeyB);
    log.clear();

    // Both calls raise one shared suspension count, here to 2, and either kind of resume lowers
    // it. The first resume leaves 1 and stays silent; the second reaches 0 and sends the reports.
    memory.setNotificationsEnabled(false);
    memory.MAPI_suspendNotifications(true); // nested
    EXPECT_FALSE(memory.notificationsEnabled());
    // The order B, A, B must come out as b, a: a repeated key keeps its first place.
    memory.notifyObservers(kKeyB);
    memory.notifyObservers(kKeyA);
    memory.notifyObservers(kKeyB);
    EXPECT_TRUE(log.empty());

    memory.setNotificationsEnabled(true);
    EXPECT_TRUE(log.empty()) << "still suspended once";
    memory.MAPI_suspendNotifications(false);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(memory.notificationsEnabled());

    // If this extra resume took the count to -1, the next suspension would only bring it back to 0
    // and the following notify would report immediately.
    memory.setNotificationsEnabled(true); // never below zero
    memory.setNotificationsEnabled(false);
    memory.notifyObservers(kKeyA);
    // Clearing here discards a report that came too early, so the final check accepts only one
    // made by the resume.
    log.clear();
    memory.setNotificationsEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// A document load reports tens of thousands of keys, many of them again,
// while notifications are off: each observer still hears of its key once,
// in the order the keys first changed.
TEST_F(Observers, ManyKeysWithRepeatsWhileSuspendedAreEachReportedOnceInOrder)
{
    StdIMemAPI memory;
    std::vector<std::string> log;
    LoggingProxy a("a", &log), b("b", &log), c("c", &log);
    const std::uint32_t keyC = IMemAPI::observerKey(38, 0, 0);
    memory.MAPI_registerObserver(&a, kKeyA);
    memory.MAPI_registerObserver(&b, kKeyB);
    memory.MAPI_registerObserver(&c, keyC);
    log.clear();

    memory.setNotificationsEnabled(false);
    memory.notifyObservers(kKeyB);
    for (std::uint32_t round = 0; round < 3; ++round) {
        // Each round walks the same 5000 keys, none of them observed; param 4321, for example,
        // gives the arguments 40, 321 and 2.
        for (std::uint32_t param = 0; param < 5000; ++param) {
            memory.notifyObservers(IMemAPI::observerKey(40, static_cast<std::int16_t>(param % 2000),
                                                        static_cast<std::int16_t>(param / 2000)));
            if (param % 7 == 0)
                memory.notifyObservers(kKeyB);
            // kKeyA first changes in round 1 at param 0 and keyC in the same round at param 2500.
            // With kKeyB reported before the loop, the order is b, a, c, which differs from the
            // registration order a, b, c.
            if (round == 1 && param == 2500)
                memory.notifyObservers(keyC);
            if (round > 0 && param % 11 == 0)
                memory.notifyObservers(kKeyA);
        }
    }
    EXPECT_TRUE(log.empty());
    memory.setNotificationsEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Observers, AProxyThatUnregistersDuringANotificationIsNotCalledAgain)
{
    StdIMemAPI memory;
    std::vector<std::string> log;
    auto victim = std::make_unique<LoggingProxy>("victim", &log);

    // The first observer deletes the second one while the key is notified.
    class Killer final : public TMemProxyBasic {
    public:
        ~Killer() override { unregisterEverywhere(); }
        void process(const Q_UINT8*, int, Q_UINT32) override
        {
            // The reset runs the victim's destructor, which unregisters it while the memory is
            // still going through the observers of this key.
            if (armed && target)
                target.reset();
        }
        // Refers to the test's own pointer, so the test sees it become null after the reset.
        std::unique_ptr<LoggingProxy>& target;
        // Registration calls process as well; without this flag the victim would be deleted before
        // it was registered.
        bool armed = false;
        explicit Killer(std::unique_ptr<LoggingProxy>& t)
            : target(t)
        {
        }
    } killer(victim);

    // Observers of one key are called in registration order, so the killer must come first to act
    // before the victim's turn.
    memory.MAPI_registerObserver(&killer, kKeyA);
    memory.MAPI_registerObserver(victim.get(), kKeyA);
    log.clear();
    killer.armed = true;
    memory.notifyObservers(kKeyA);
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(log.empty()) << "the deleted proxy was skipped";
}

TEST_F(Observers, ADestroyedMemoryClearsItsProxiesPointers)
{
    // Declared outside the block so that it outlives the memory; its pointer must be cleared or it
    // would dangle.
    LoggingProxy proxy("p", nullptr);
    {
        StdIMemAPI memory;
        proxy.setMemAPI(&memory);
        memory.MAPI_registerObserver(&proxy, kKeyA);
    }
    EXPECT_EQ(proxy.memAPI(), nullptr);
    StdIMemAPI later;
    later.notifyObservers(kKeyA); // the old registration is gone
    // The single call is the report from registration; the later memory adds none.
    EXPECT_EQ(proxy.calls, 1);
}

namespace {

class PostingObservers : public Observers {
protected:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    // Removing the application after each test lets tests of the plain fixture run without one,
    // whatever the order.
    void TearDown() override { m_app.reset(); }

    // Runs the event loop until done() holds, and gives up after 30 seconds so that a lost event
    // fails the test instead of hanging it.
    template <typename Done> static bool processUntil(Done done)
    {
        QDeadlineTimer deadline(30000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Lets every event that is already queued arrive.
    static void drain()
    {
        // Several passes, because handling one event may queue another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // QCoreApplication keeps references to argc and argv, so both must live as long as it does and
    // cannot be locals of SetUp.
    int m_argc = 1;
    char m_name[16] = "observer_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

} // namespace

TEST_F(PostingObservers, PostsAreCoalescedAndDeliveredOnTheGuiThread)
{
    StdIMemAPI memory;
    LoggingProxy proxy("p", nullptr);
    memory.MAPI_registerObserver(&proxy, kKeyA);
    proxy.calls = 0;

    // Joining before any event is processed guarantees that all three posts are made while the
    // first is still undelivered.
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(MAPI_postObserverEvent(&memory, &proxy), 0);
    }).join();
    EXPECT_EQ(proxy.calls, 0) << "nothing happens before the event arrives";
    ASSERT_TRUE(processUntil([&] { return proxy.calls == 1; }));
    // A second call would arrive here, after the wait above has already ended at one.
    drain();
    EXPECT_EQ(proxy.calls, 1) << "three posts, one call";

    EXPECT_EQ(MAPI_postObserverEvent(&memory, &proxy), 0) << "a new post after delivery";
    ASSERT_TRUE(processUntil([&] { return proxy.calls == 2; }));
}

TEST_F(PostingObservers, PostsForAProxyThatIsGoneAreDropped)
{
    StdIMemAPI memory;
    auto proxy = std::make_unique<LoggingProxy>("p", nullptr);
    memory.MAPI_registerObserver(proxy.get(), kKeyA);
    ASSERT_EQ(MAPI_postObserverEvent(&memory, proxy.get()), 0);
    proxy.reset();
    drain(); // AddressSanitizer would see a call into the freed proxy

    // Unregistered and registered again: the earlier post belongs to the
    // earlier registration and is dropped; the new registration reported.
    LoggingProxy again("again", nullptr);
    memory.MAPI_registerObserver(&again, kKeyA);
    ASSERT_EQ(MAPI_postObserverEvent(&memory, &again), 0);
    memory.MAPI_unregisterObserver(&again, kKeyA);
    memory.MAPI_registerObserver(&again, kKeyA);
    // Two registrations gave one report each; a third call would be the stale post.
    EXPECT_EQ(again.calls, 2);
    drain();
    EXPECT_EQ(again.calls, 2);

    LoggingProxy unregistered("u", nullptr);
    EXPECT_EQ(MAPI_postObserverEvent(&memory, &unregistered), E_FAIL);
}

TEST_F(Observers, PostingWithoutAnApplicationFails)
{
    StdIMemAPI memory;
    LoggingProxy proxy("p", nullptr);
    memory.MAPI_registerObserver(&proxy, kKeyA);
    EXPECT_EQ(MAPI_postObserverEvent(&memory, &proxy), E_FAIL);
    // Had the first failure left a pending mark, this post could be merged with it and wrongly
    // report success.
    EXPECT_EQ(MAPI_postObserverEvent(&memory, &proxy), E_FAIL) << "a failed post leaves nothing pending";
}

// Runs registration, removal and destruction against a constant stream of notifications, so calls
// and removals overlap in many different ways.
TEST_F(Observers, NotifyingWhileProxiesComeAndGoOnAnotherThread)
{
    StdIMemAPI memory;
    std::atomic<bool> stop{false};
    std::thread notifier([&] {
        while (!stop.load()) {
            memory.notifyObservers(kKeyA);
            memory.notifyObservers(kKeyB);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        auto proxy = std::make_unique<CountingProxy>();
        memory.MAPI_registerObserver(proxy.get(), round % 2 == 0 ? kKeyA : kKeyB);
        // Round 6 removes a proxy registered under kKeyA, round 3 asks for a key its proxy does
        // not have, and the other rounds leave the removal to the destructor.
        if (round % 3 == 0)
            memory.MAPI_unregisterObserver(proxy.get(), kKeyA);
        // Registration guarantees one call; how many the notifier adds depends on timing, so only
        // the lower bound is checked.
        EXPECT_GE(proxy->calls.load(), 1);
    }
    stop = true;
    notifier.join();
}
