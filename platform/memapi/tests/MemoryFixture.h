/*
 * Gives each test a fresh application and a fresh test memory filled with a small parameter table.
 * SetUp creates the application first and TearDown destroys it last, so the memory never outlives
 * it. Tests change values through write, read them through stored, and call processUntil or drain
 * to let posted calls arrive, since no event loop runs by itself.
 */
#pragma once

// A test memory with a few part, system and other-table parameters, and
// an application for posted calls.

#include "tests/support/SettingsSandbox.h"
#include "tests/support/TestIMemAPI.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

class MemoryFixture : public ::testing::Test {
protected:
    static constexpr std::int16_t kPartBlock = 37;
    static constexpr std::int16_t kPartCopyBlock = 38;
    static constexpr std::int16_t kOtherBlock = 40;
    static constexpr std::int16_t kVolume = 12;
    static constexpr std::int16_t kPan = 13;
    static constexpr std::int16_t kSystemBlock = 202;
    static constexpr std::int16_t kOnline = 3;

    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        m_memory = std::make_unique<TestIMemAPI>();
        // Range 0 to 127, default 100, alternative default 64: the two defaults differ so that a
        // test can tell which reset ran. kPan below has no alternative.
        m_memory->addParameter({QStringLiteral("kPart/kVolume"), kPartBlock, kVolume, 16, 0, 127, 100, 64, {}, "Part"});
        m_memory->addParameter({QStringLiteral("kPart/kPan"), kPartBlock, kPan, 16, 0, 127, 64, {}, {}, "Part"});
        // Shares the element text "Part" with kPart, while kOther has its own; the paste test
        // depends on this difference.
        m_memory->addParameter(
            {QStringLiteral("kPartCopy/kVolume"), kPartCopyBlock, kVolume, 16, 0, 127, 100, {}, {}, "Part"});
        m_memory->addParameter(
            {QStringLiteral("kOther/kVolume"), kOtherBlock, kVolume, 16, 0, 127, 0, {}, {}, "Other"});
        m_memory->addParameter({QStringLiteral("kEditorState/kOnline"),
                                kSystemBlock,
                                kOnline,
                                1,
                                0,
                                2,
                                0,
                                {},
                                {QStringLiteral("Offline"), QStringLiteral("Connecting"), QStringLiteral("Online")},
                                "EditorState"});
    }

    void TearDown() override
    {
        m_memory.reset();
        m_app.reset();
    }

    template <typename Done> static bool processUntil(Done done)
    {
        // Waits up to 30 seconds in slices of at most 10 ms, so a met condition returns early and
        // a lost call fails instead of hanging.
        QDeadlineTimer deadline(30000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Lets every queued call arrive, and objects deleted later go.
    static void drain()
    {
        // Several rounds, because handling one event may post another. Deferred deletions are sent
        // explicitly, as processEvents alone may leave them queued.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TestIMemAPI& memory() { return *m_memory; }
    int stored(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return m_memory->MAPI_getIndParam(block, param, channel, false, nullptr);
    }
    void write(std::int16_t block, std::int16_t param, std::int16_t channel, int value)
    {
        m_memory->MAPI_setIndParam(block, param, channel, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }

    SettingsSandbox m_settings;
    // QCoreApplication keeps references to argc and argv, so they are members declared before
    // m_app and outlive it.
    int m_argc = 1;
    char m_name[16] = "memapi_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<TestIMemAPI> m_memory;
};
