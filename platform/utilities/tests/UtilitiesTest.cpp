/*
 * Checks the process-wide helpers: which thread counts as the main one, which result codes mean a
 * cancel, the language flag, the delay and the warning message. Several checks depend on what
 * exists at that moment, such as no application at all or none with widgets, so applications are
 * created only inside the test that needs one.
 */
#include "platform/utilities/Utilities.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/utilities/Dialogs.h"

#include "platform/com/Com.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

bool onQThread()
{
    // The answer starts as true, so a false proves that the lambda ran and was told no. wait()
    // ends before the answer is read, so the two threads never touch it together.
    bool answer = true;
    std::unique_ptr<QThread> thread(QThread::create([&answer] { answer = NS_Utilities::mainThreadRunning(); }));
    thread->start();
    thread->wait();
    return answer;
}

bool onStdThread()
{
    bool answer = true;
    std::thread thread([&answer] { answer = NS_Utilities::mainThreadRunning(); });
    thread.join();
    return answer;
}

} // namespace

TEST(Utilities, MainThreadRunningOnlyOnTheApplicationsThread)
{
    // This needs a process in which no application has been created yet. The block below destroys
    // its own before the last check.
    EXPECT_FALSE(NS_Utilities::mainThreadRunning()) << "no application yet";
    {
        int argc = 1;
        char name[] = "utilities_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);

        struct Case {
            const char* where;
            bool (*ask)();
            bool expected;
        };
        const Case cases[] = {
            {"GUI thread", &NS_Utilities::mainThreadRunning, true},
            {"QThread", &onQThread, false},
            {"std::thread", &onStdThread, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.ask(), c.expected) << c.where;
    }
    EXPECT_FALSE(NS_Utilities::mainThreadRunning()) << "application destroyed";
}

TEST(Utilities, AbortedOnlyForTheCancelCodes)
{
    struct Case {
        std::int32_t code;
        bool expected;
    };
    // The second code does not fit a positive 32-bit signed value, hence the cast. Success, a
    // positive code and a general failure must not pass for a cancel.
    const Case cases[] = {
        {E_ABORT, true}, {static_cast<std::int32_t>(0x800704C7u), true}, {0, false}, {1, false}, {E_FAIL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NS_Utilities::aborted(c.code), c.expected) << std::hex << c.code;
}

TEST(Utilities, LanguageFlagIsProcessWide)
{
    EXPECT_FALSE(NS_Utilities::isLanguageJp());
    // The flag is set on another thread and read here after the join, so a flag kept per thread
    // would fail.
    std::thread([] { NS_Utilities::setIsLanguageJp(true); }).join();
    EXPECT_TRUE(NS_Utilities::isLanguageJp());
    // Put back so that later tests find the flag as this one did.
    NS_Utilities::setIsLanguageJp(false);
    EXPECT_FALSE(NS_Utilities::isLanguageJp());
}

TEST(Utilities, DelayOfZeroOrLessReturnsAtOnceAndAPositiveOneSleeps)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    NS_Utilities::milisecondDelay(-5);
    NS_Utilities::milisecondDelay(0);
    NS_Utilities::milisecondDelay(20);
    // A sleep never ends early; only the lower bound is machine independent.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
}

TEST(Utilities, WithoutAWidgetApplicationAWarningOnlyGoesToTheLog)
{
    // The capture has to exist before the call so that it collects the line. Title and text are
    // joined by a colon and end in a newline.
    JSTD::JDebug::Capture log;
    EXPECT_FALSE(NS_Utilities::isActiveModalWidget());
    NS_Utilities::warningMessage(nullptr, QStringLiteral("Load"), QStringLiteral("It failed."));
    EXPECT_EQ(log.take(), "Load: It failed.\n");
}
