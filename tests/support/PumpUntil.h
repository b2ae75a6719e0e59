#pragma once

// Runs this thread's event loop until a condition holds or a time limit
// passes, asleep while nothing happens. A loop of processEvents() alone
// returns at once when no event is pending, so it spins a whole core for
// as long as it waits; on a small machine that core is taken from the
// instrument's threads and from the suite running beside it. Here the loop
// blocks until an event arrives; a millisecond tick wakes it for conditions
// that other threads change without posting anything.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace TirnTesting {

template <class Done> bool pumpUntil(Done&& done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done() && clock.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace TirnTesting
