/*
 * Gives a widget test one registered parameter and a way to run the event loop by hand. The
 * fixture constructor registers the parameter before the test body starts, so stored() and write()
 * can address it at once, by channel. Effects that arrive as queued events show only after
 * processUntil() or drain() has run the loop.
 */
#pragma once

// The in-memory parameter memory the widget suites bind to: a part
// parameter of 16 channels whose memory range (0..100) is narrower than a
// widget's, so clamping shows.

#include "tests/support/TestIMemAPI.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace WidgetTesting {

inline constexpr std::int16_t kPartBlock = 37;
inline constexpr std::int16_t kLevel = 12;
inline constexpr int kLevelDefault = 40;
inline constexpr int kLevelMax = 100;

// The test memory, also noting what the information panel is told.
class InformingMemory : public TestIMemAPI {
public:
    std::int32_t MAPI_showInformation(TMemProxy* proxy) override
    {
        shown = proxy;
        return 0;
    }
    std::int32_t MAPI_hideInformation(TMemProxy* proxy) override
    {
        // A late hide for proxy A, after B was shown, leaves B in place, yet it still counts in
        // hides.
        if (shown == proxy)
            shown = nullptr;
        ++hides;
        return 0;
    }
    TMemProxy* shown = nullptr;
    int hides = 0;
};

class WidgetMemoryFixture : public ::testing::Test {
protected:
    WidgetMemoryFixture()
    {
        memory->addParameter({QStringLiteral("kPart/kLevel"),
                              kPartBlock,
                              kLevel,
                              16,
                              0,
                              kLevelMax,
                              kLevelDefault,
                              {},
                              {},
                              QStringLiteral("Part")});
    }

    int stored(std::int16_t channel) const { return memory->MAPI_getIndParam(kPartBlock, kLevel, channel); }
    void write(std::int16_t channel, int value)
    {
        memory->MAPI_setIndParam(kPartBlock, kLevel, channel, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    }

    // Tests the condition before the deadline, so one that already holds succeeds without running
    // any events. Otherwise it polls for up to 30 seconds, and false means time ran out.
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
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            // processEvents() alone can leave deleteLater() objects alive, so their deletion is
            // forced here for all receivers. Repeating the pair picks up events posted by earlier
            // rounds, up to five deep.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Initialised before the constructor body runs, which already needs it for addParameter().
    std::unique_ptr<InformingMemory> memory = std::make_unique<InformingMemory>();
};

} // namespace WidgetTesting
