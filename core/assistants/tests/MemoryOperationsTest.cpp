#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"

#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "tests/support/ContentServerFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A facade that records what the memory tells it, and the document's
// erasing.
class RecordingFacade : public QObject, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT
public:
    void DSL_eraseCurrentDocument(int ext) override { log->push_back("erase " + std::to_string(ext)); }
    std::vector<std::string>* log = nullptr;

public slots:
    void updateUndoRedoStatus() { log->push_back("updateUndoRedoStatus"); }
    void selfCompare(bool on) { log->push_back(std::string("selfCompare ") + (on ? "1" : "0")); }
    void selfAudition(bool on) { log->push_back(std::string("selfAudition ") + (on ? "1" : "0")); }
};

// A memory whose steps of the re-initialisation leave their marks.
class StepMemory final : public N4VIMemAPI {
public:
    static StepMemory* make()
    {
        auto* memory = new StepMemory;
        finishConstruction(memory);
        ::addInsideValMap(memory, "kEditorState", "kOnline", 202, 3, 0, 0, 2, 0);
        ::addInsideValMap(memory, "kEditorState", "kColorHue", 202, 14, 0, 0, 359, 0);
        ::addInsideValMap(memory, "kEditorState", "kColorHueHandle", 202, 15, 0, 0, 359, 0);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    bool restoreUserTemplates() override
    {
        // The leaf hook must see the re-initialisation running.
        log.push_back(m_reinitializing ? "restoreUserTemplates" : "restoreUserTemplates outside");
        return templatesRestore;
    }
    bool initializeModeData() override
    {
        log.push_back("initializeModeData");
        return true;
    }
    std::int32_t resetControllerAssignments() override
    {
        log.push_back("resetControllerAssignments");
        return 0;
    }
    std::int32_t resetParameter(std::int16_t block, std::int16_t param, std::int16_t channel) override
    {
        log.push_back("resetParameter " + std::to_string(block) + " " + std::to_string(param) + " " +
                      std::to_string(channel));
        return 0;
    }
    void clearSavedModeStates() override
    {
        log.push_back("clearSavedModeStates");
        N4VIMemAPI::clearSavedModeStates();
    }
    std::int32_t MAPI_clearUndoRedo() override
    {
        log.push_back("clearUndoRedo");
        return N4VIMemAPI::MAPI_clearUndoRedo();
    }
    std::int32_t cancelBulk() override
    {
        log.push_back("cancelBulk");
        m_bulkIdle = true;
        return 0;
    }

    void pushRecord(int stack)
    {
        m_undoStacks[stack].append(new QBuffer);
        (stack == 0 ? m_undoAvailable : m_redoAvailable) = true;
    }
    void setBulkIdle(bool idle) { m_bulkIdle = idle; }
    void setVoiceMode(bool on) { m_voiceMode = on; }
    bool reinitializing() const { return m_reinitializing; }
    const N4VMemory::SavedMultiModeState& savedMulti() const { return m_savedMultiMode; }
    const N4VMemory::SavedVoiceModeState& savedVoice() const { return m_savedVoiceMode; }
    void suppressNotes(bool on) { m_noteOutputSuppressed = on; }

    std::vector<std::string> log;
    bool templatesRestore = true;
};

struct ReleaseStep {
    void operator()(StepMemory* memory) const { memory->Release(); }
};

class MemoryOperations : public ::testing::Test {
protected:
    MemoryOperations()
    {
        facade->log = &memory->log;
        memory->setQObject(facade);
    }
    std::unique_ptr<StepMemory, ReleaseStep> memory{StepMemory::make()};
    RecordingFacade* facade = new RecordingFacade; // the memory owns it
};

TEST_F(MemoryOperations, UndoAvailabilityAndEmptying)
{
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), E_FAIL); // a new document
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL);
    memory->pushRecord(0);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0);
    EXPECT_EQ(memory->MAPI_canUndoRedo(false), E_FAIL);

    memory->log.clear();
    EXPECT_EQ(memory->MAPI_clearUndoRedo(), 0);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), E_FAIL);
    EXPECT_EQ(memory->log, (std::vector<std::string>{"clearUndoRedo", "updateUndoRedoStatus"}));
    // Nothing changed: the facade hears nothing.
    memory->log.clear();
    memory->MAPI_clearUndoRedo();
    EXPECT_EQ(memory->log, (std::vector<std::string>{"clearUndoRedo"}));
}

TEST_F(MemoryOperations, LeavingCompareAndAuditionOnlyWhenSynchronised)
{
    struct Case {
        int online;
        int after;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 1, {}},
        {2, 1, {"selfCompare 0", "selfAudition 0"}},
    };
    for (const Case& c : cases) {
        memory->MAPI_setIndParam(202, 3, 0, c.online, 0, IMemAPI::ePostNotify);
        memory->log.clear();
        EXPECT_EQ(memory->leaveCompareAndAudition(), 0);
        EXPECT_EQ(memory->MAPI_getIndParam(202, 3, 0), c.after) << c.online;
        EXPECT_EQ(memory->log, c.told) << c.online;
    }
}

TEST_F(MemoryOperations, ReinitialisationRunsItsStepsInOrder)
{
    memory->setBulkIdle(false); // a transfer runs: it is cancelled first
    memory->pushRecord(1);
    EXPECT_EQ(memory->reinitialize(), 0);
    EXPECT_FALSE(memory->reinitializing());
    EXPECT_EQ(memory->log,
              (std::vector<std::string>{"cancelBulk", "restoreUserTemplates", "initializeModeData",
                                        "resetControllerAssignments", "resetParameter 1 1 0", "clearSavedModeStates",
                                        "erase 0", "clearUndoRedo", "updateUndoRedoStatus"}));

    memory->log.clear();
    memory->templatesRestore = false;
    EXPECT_EQ(memory->reinitialize(), E_FAIL);
    EXPECT_FALSE(memory->reinitializing());
    EXPECT_EQ(memory->log, (std::vector<std::string>{"restoreUserTemplates"}));
}

TEST_F(MemoryOperations, NoteCallbacksReachLiveReceiversUnlessSuppressed)
{
    static std::vector<std::string> heard;
    heard.clear();
    auto on = [](QObject*, int channel, int note, int velocity) {
        heard.push_back("on " + std::to_string(channel) + " " + std::to_string(note) + " " + std::to_string(velocity));
    };
    auto off = [](QObject*, int channel, int note, int) {
        heard.push_back("off " + std::to_string(channel) + " " + std::to_string(note));
    };
    EXPECT_EQ(memory->setNoteOnCallback(nullptr, facade), E_FAIL);
    EXPECT_EQ(memory->setNoteOnCallback(on, nullptr), E_FAIL);
    auto* receiver = new QObject;
    EXPECT_EQ(memory->setNoteOnCallback(on, receiver), 0);
    EXPECT_EQ(memory->setNoteOffCallback(off, receiver), 0);
    memory->dispatchNoteOn(1, 60, 100);
    memory->dispatchNoteOff(1, 60, 0);
    memory->suppressNotes(true);
    memory->dispatchNoteOn(1, 61, 100);
    memory->suppressNotes(false);
    delete receiver; // a receiver that went is not called
    memory->dispatchNoteOn(1, 62, 100);
    EXPECT_EQ(memory->setNoteOnCallback(on, facade), 0);
    EXPECT_EQ(memory->clearNoteOnCallback(), 0);
    memory->dispatchNoteOn(1, 63, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"on 1 60 100", "off 1 60"}));
}

TEST_F(MemoryOperations, TheWaitForAnIdleTransferTellsWhichEndedIt)
{
    memory->timing().bulkIdleStepMs = 1;
    memory->timing().bulkIdleLimitMs = 30;
    EXPECT_TRUE(memory->waitUntilBulkIdle()); // idle at once
    memory->setBulkIdle(false);
    EXPECT_FALSE(memory->waitUntilBulkIdle()); // never ends: gives up at the limit

    memory->timing().bulkIdleLimitMs = 60000;
    std::atomic<bool> started{false};
    std::thread receive([&] {
        started = true;
        memory->setBulkIdle(true); // a receive thread ends the transfer
    });
    EXPECT_TRUE(memory->waitUntilBulkIdle());
    receive.join();
    EXPECT_TRUE(started);
}

TEST_F(MemoryOperations, TheColourPreferenceReachesBothHueValues)
{
    ASSERT_NE(memory->MAPI_prefs(), nullptr);
    memory->MAPI_prefs()->setValue(568, 200);
    EXPECT_EQ(memory->applyColorHuePreference(), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 14, 0), 200);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 15, 0), 200);
}

// The memory with its model bridge.
class MemoryWithBridge : public MemoryOperations {
protected:
    MemoryWithBridge()
    {
        const std::string root = ContentTest::uniqueRoot("further");
        bridge = new N4VAssistant(memory.get(), (root + "/preset").c_str(), (root + "/user").c_str());
        memory->setAssistant(bridge);
    }
    N4VAssistant* bridge = nullptr; // the memory owns it
};

TEST_F(MemoryWithBridge, TheOtherModesBlocksAreStoredAndValidated)
{
    QByteArray multi, arpeggio, voice;
    ASSERT_TRUE(bridge->readMultiModel(multi, false));
    ASSERT_TRUE(bridge->readArpeggioModel(arpeggio));
    ASSERT_TRUE(bridge->readVoiceModel(voice, 0));

    // Multi mode keeps the voice mode's blocks: part 0 only.
    memory->setVoiceMode(false);
    memory->setOtherModeMultiData(multi);
    memory->setOtherModeArpeggioData(arpeggio);
    EXPECT_EQ(memory->setOtherModePartVoiceData(voice, 3), 0);
    EXPECT_TRUE(memory->savedVoice().voice.isEmpty());
    EXPECT_FALSE(memory->savedVoice().saved);
    memory->setOtherModePartVoiceData(voice, 0);
    EXPECT_TRUE(memory->savedVoice().saved);
    memory->setOtherModePartVoiceData(voice.left(3), 0); // a wrong size
    EXPECT_FALSE(memory->savedVoice().saved);

    // Voice mode keeps the multi mode's: all sixteen voices.
    memory->setVoiceMode(true);
    memory->setOtherModeMultiData(multi);
    memory->setOtherModeArpeggioData(arpeggio);
    for (int part = 0; part < 15; ++part)
        memory->setOtherModePartVoiceData(voice, part);
    EXPECT_FALSE(memory->savedMulti().saved);
    memory->setOtherModePartVoiceData(voice, 15);
    EXPECT_TRUE(memory->savedMulti().saved);
    memory->setOtherModePartVoiceData(voice, 16); // no such part: ignored
    EXPECT_TRUE(memory->savedMulti().saved);
}

TEST_F(MemoryWithBridge, APipeOrAnOversizedFileIsRefusedAtOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath("pipe.Q0E");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString big = folder.filePath("big.Q0E");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1)); // sparse
    }
    QByteArray out("kept");
    EXPECT_EQ(memory->importPartFromDocument(pipe, 0x3F0900, &out), E_FAIL);
    EXPECT_EQ(memory->importPartFromDocument(big, 0x3F0900, &out), E_FAIL);
    EXPECT_EQ(memory->importPartFromDocument(folder.filePath("missing.Q0E"), 0x3F0900, &out), E_FAIL);
    EXPECT_EQ(out, QByteArray("kept"));
}

TEST(MemoryWithoutBridge, ImportingAPartAnswersNothingDone)
{
    std::unique_ptr<StepMemory, ReleaseStep> memory{StepMemory::make()};
    QByteArray out("kept");
    EXPECT_EQ(memory->importPartFromDocument(QStringLiteral("/nowhere/x.Q0E"), 1, &out), 0);
    EXPECT_EQ(out, QByteArray("kept"));
}

} // namespace

#include "MemoryOperationsTest.moc"
