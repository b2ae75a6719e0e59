#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// Inside a plug-in host the library is loaded long before any application
// exists: a post then reaches no receiver and is never reported as posted.
TEST(MarshallWithoutApplication, PostAnswersFalseFreesTheEventAndCallsNothing)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(static_cast<QObject*>(CAppServer::s_marshallDispatcher), nullptr);

    QObject target;
    for (bool fromWorker : {false, true}) {
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> watch = alive;
        bool called = false;
        bool posted = true;
        auto post = [&] {
            posted = CAppServer::post(
                new TMarshallEvent(&target, [keep = std::move(alive), &called](QObject*) { called = true; }));
        };
        if (fromWorker)
            std::thread(post).join();
        else
            post();
        EXPECT_FALSE(posted) << fromWorker;
        EXPECT_FALSE(called) << fromWorker;
        EXPECT_TRUE(watch.expired()) << fromWorker;
    }
    EXPECT_FALSE(CAppServer::post(nullptr));
}
