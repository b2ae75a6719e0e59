/*
 * Checks what a newly made memory holds when its construction runs on the GUI thread and when it
 * runs on a worker thread. On the GUI thread the whole set of objects, the translator and the
 * language flag are expected as soon as make() returns. From a worker the receive machinery is
 * there at once, while the GUI-thread objects appear once the test pumps events. The first MIDI
 * send records whether those objects existed by then, which proves the order of the two steps.
 */
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/BulkSender.h"
#include "core/midi/SyncManager.h"
#include "platform/utilities/Utilities.h"
#include "tests/support/PumpUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A memory brought up by its own initialisation, on the GUI thread and
// from a worker thread.

namespace {

// The real initialisation; the accessors read what it made, and the first
// send (the active-sense request the facade's own start begins) records
// whether the GUI-thread part had run by then.
class InitMemory final : public N4VIMemAPI {
public:
    static InitMemory* make()
    {
        auto* memory = new InitMemory;
        finishConstruction(memory);
        return memory;
    }
    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override
    {
        // The exchange returns the earlier value, so just the first send takes the snapshot and
        // later sends leave it alone.
        if (!firstSend.exchange(true))
            guiPartBeforeFirstSend = guiPartDone();
        return N4VIMemAPI::MAPI_sendMIDI(bytes, length);
    }
    bool guiPartDone()
    {
        QMutexLocker lock(&memoryMutex());
        return m_owned.identityRequest != nullptr && m_owned.autoSyncManager != nullptr &&
               m_owned.dataSyncManager != nullptr && m_owned.totalRecall != nullptr;
    }
    bool hasTranslator()
    {
        QMutexLocker lock(&memoryMutex());
        return m_translator != nullptr;
    }
    bool hasReceiveMachinery() const
    {
        return m_owned.midiReceive != nullptr && m_owned.receiveThread != nullptr &&
               m_owned.preReceiveThread != nullptr && m_owned.bulkSender != nullptr &&
               m_owned.portNameManager != nullptr;
    }

    std::atomic<bool> firstSend{false};
    std::atomic<bool> guiPartBeforeFirstSend{false};

private:
    // The short active-sense interval is set before finishConstruction() runs, so the first send
    // comes soon after the start and the wait for it stays short.
    InitMemory() { m_timing.activeSenseMs = 20; }
};

const unsigned char kSysEx[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x30, 0x00, 0x00, 0x05, 0xF7};

class Initialisation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps references to argc and argv, so these are static and live as long
            // as the application object.
            static int argc = 1;
            static char name[] = "core_memory_init_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The folder has to be set before a memory is made, and the language flag is put back
        // because the first test turns it on.
        N4VIMemAPI::setTranslationFolder(folder.path());
        NS_Utilities::setIsLanguageJp(false);
    }
    void TearDown() override { N4VIMemAPI::setTranslationFolder(QString()); }

    // A translation for the system's language in the test folder.
    void installTranslation()
    {
        // The file name ends in the locale name, so a system set to de_DE gets
        // vst_tirn6_tirn8_de_DE.qm. QFile::copy does not overwrite, which is no problem in a
        // folder new for each test.
        const QString target =
            folder.path() + QStringLiteral("/vst_tirn6_tirn8_") + QLocale::system().name() + QStringLiteral(".qm");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIRN_TEST_QM), target)) << target.toStdString();
    }

    template <class Done> static bool pumpUntil(Done done)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(20000));
    }

    QTemporaryDir folder;
};

TEST_F(Initialisation, OnTheGuiThreadEverythingExistsWhenItReturns)
{
    installTranslation();
    InitMemory* memory = InitMemory::make();
    EXPECT_NE(qobject_cast<N4VQObject*>(memory->MAPI_qself()), nullptr);
    EXPECT_TRUE(memory->guiPartDone());
    EXPECT_NE(memory->identityRequest(), nullptr);
    EXPECT_NE(memory->autoSyncManager(), nullptr);
    EXPECT_NE(memory->dataSyncManager(), nullptr);
    EXPECT_NE(memory->assistant(), nullptr);
    EXPECT_TRUE(memory->hasReceiveMachinery());
    EXPECT_TRUE(memory->hasTranslator());
    EXPECT_TRUE(NS_Utilities::isLanguageJp());
    EXPECT_EQ(QCoreApplication::translate("InitialisationTest", "Store"), QStringLiteral("Store (translated)"));
    // The feed takes the instrument's input at once.
    EXPECT_EQ(memory->MAPI_receiveMIDI(1, kSysEx, sizeof kSysEx, false, false), 0);

    // The translator works for the whole application, so releasing the memory must take it out
    // again and give back the source text.
    memory->Release();
    EXPECT_EQ(QCoreApplication::translate("InitialisationTest", "Store"), QStringLiteral("Store"));
}

TEST_F(Initialisation, FromAWorkerThreadTheGuiPartFollowsOnTheGuiThread)
{
    // No translation in the folder: none is installed and the language
    // flag stays as it was.
    InitMemory* memory = nullptr;
    bool nullAfterReturn = false;
    std::thread worker([&] {
        memory = InitMemory::make();
        // Read inside the worker while the GUI thread is blocked in join(). No event can be
        // handled there in the meantime, so the GUI-thread part cannot have slipped in.
        nullAfterReturn = !memory->guiPartDone() && memory->identityRequest() == nullptr &&
                          memory->autoSyncManager() == nullptr && memory->dataSyncManager() == nullptr;
    });
    worker.join();
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(nullAfterReturn);
    EXPECT_NE(qobject_cast<N4VQObject*>(memory->MAPI_qself()), nullptr);
    EXPECT_TRUE(memory->hasReceiveMachinery());

    // Pumping lets the GUI-thread part run; the wait covers the first send too, since the order
    // check below needs its record.
    EXPECT_TRUE(pumpUntil([&] { return memory->guiPartDone() && memory->firstSend.load(); }));
    EXPECT_TRUE(memory->guiPartBeforeFirstSend.load()) << "the facade started before the GUI-thread part";
    EXPECT_EQ(memory->identityRequest()->thread(), QCoreApplication::instance()->thread());
    EXPECT_FALSE(memory->hasTranslator());
    EXPECT_FALSE(NS_Utilities::isLanguageJp());
    memory->Release();
}

} // namespace
