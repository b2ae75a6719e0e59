/*
 * Tests the editor's data blocks, its compare function and its switch between voice and multi
 * mode, all against the real models. The fixture gives each test a new memory with a model bridge
 * and a facade, and the tests write single values, run an operation and read the values back. The
 * memory under test passes most work on to N4VIMemAPI but records voice selections and outgoing
 * messages, and can be told to fail. Nothing is sent to an instrument: the one online test plays
 * its part from a hook, with a thread that confirms the selection.
 */
#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"

#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// With the part as channel, the two address the flag that marks a part's voice as edited.
constexpr std::int16_t kEditFlag = 201;
constexpr std::int16_t kVoiceFlag = 4;
// Together with kMode, on channel 0, this holds the editor mode: 0 is voice mode and 3 is multi
// mode, where a new memory starts.
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kMode = 1;
// kVoiceCommonParam8/kAegAttackTime, channel = part: a value of a part's voice.
constexpr std::int16_t kVoiceBlock = 49;
constexpr std::int16_t kVoiceParam = 6;
// kMultiPartParam8/kVolume, channel = part.
constexpr std::int16_t kPartBlock = 37;
constexpr std::int16_t kVolumeParam = 12;

// The arguments of one selectPartVoice call except force, comparable so that whole lists can be
// checked at once.
struct Selection {
    int part, msb, lsb, program;
    bool wait;
    bool operator==(const Selection&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

// The memory over the real models. Voice selections are recorded on their
// way to the memory's own; what it sends is kept (and handed to onSend);
// writes of the multi data can be made to fail and the preferences taken
// away.
class ModeMemory final : public N4VIMemAPI {
public:
    // The test installs its own bridge: only the model service's initialisation.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    static ModeMemory* make()
    {
        auto* memory = new ModeMemory;
        finishConstruction(memory);
        return memory;
    }

    std::int32_t selectPartVoice(int part, int msb, int lsb, int program, bool wait, bool force) override
    {
        // Recorded before it is passed on, so the list keeps the order of the calls, whatever each
        // one returns.
        selections.push_back({part, msb, lsb, program, wait});
        return N4VIMemAPI::selectPartVoice(part, msb, lsb, program, wait, force);
    }
    // Does not call the base: the message is only kept and 0 reports it as sent, so no proxy is
    // needed.
    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override
    {
        const Bytes message(bytes, bytes + length);
        std::function<void(const Bytes&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_sentLock);
            m_sent.push_back(message);
            // Copied under the lock but called after it is released, so a hook may call sent() or
            // cause another send without a deadlock.
            hook = onSend;
        }
        if (hook)
            hook(message);
        return 0;
    }
    std::vector<Bytes> sent() const
    {
        std::lock_guard<std::mutex> lock(m_sentLock);
        return m_sent;
    }
    std::int32_t setMultiData(const QByteArray& bytes) override
    {
        // Fails before the base is reached, so the multi data stays as it was.
        return failMultiWrites ? E_FAIL : N4VIMemAPI::setMultiData(bytes);
    }
    IPrefsQuery* MAPI_prefs() const override { return withoutPrefs ? nullptr : N4VIMemAPI::MAPI_prefs(); }

    bool followSwitchOn() const { return m_arpeggioFollow; }
    // An empty buffer is enough for MAPI_canUndoRedo(true) to answer 0, which means that undo is
    // possible.
    void addUndoRecord() { m_undoStacks[0].append(new QBuffer); }
    using N4VIMemAPI::replaceUnknownBanks;
    using N4VIMemAPI::switchEditorMode;
    // Gives a test the leaf behind an address, so it can write through the bridge directly.
    TMemLeaf leafAt(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return leafFromAddress(block, param, channel);
    }

    std::vector<Selection> selections;
    bool failMultiWrites = false;
    bool withoutPrefs = false;
    std::function<void(const Bytes&)> onSend; // set before sending starts

private:
    // Private, so that make() is the only way to get an object and finishConstruction cannot be
    // left out.
    ModeMemory() = default;

    // Mutable because sent() is const and still has to lock, as messages may be added by another
    // thread.
    mutable std::mutex m_sentLock;
    std::vector<Bytes> m_sent;
};

// The facade's modeChanging as the windows hear it, with the cursor shown
// at that moment.
class ModeFacade : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool isBulkTransmitting() const { return false; }

public slots:
    void modeChanging(bool on)
    {
        // There is no override cursor at all outside a switch, so the pointer has to be checked
        // before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        heard.push_back({on, cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    }

public:
    struct Heard {
        bool on;
        bool waitCursor;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

// The first offset at which two blocks differ; -1 when they are equal.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    // Blocks of different size never count as equal. Sizes 10 and 12 give 10, without a look at
    // the bytes.
    if (a.size() != b.size())
        return std::min(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            return i;
    return -1;
}

class Counter final : public TMemProxyBasic {
public:
    // Unregisters before the object goes, so the memory is not left with a pointer to a counter
    // that no longer exists.
    ~Counter() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override { ++calls; }
    int calls = 0;
};

class Modes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A process can have only one application object, so an existing one is used.
        if (QApplication::instance() == nullptr) {
            // Static, because QApplication keeps referring to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "core_memory_modes_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }

    Modes()
    {
        bridge = TirnTesting::installRealModels(memory, "modes");
        memory->setQObject(facade);
    }
    ~Modes() override { memory->Release(); }

    int get(std::int16_t block, std::int16_t param, int channel)
    {
        std::int32_t err = 0;
        // A failed read is reported with its address through err, but the test goes on with the
        // value returned.
        const int value = memory->MAPI_getIndParam(block, param, static_cast<std::int16_t>(channel), false, &err);
        EXPECT_EQ(err, 0) << block << " " << param << " " << channel;
        return value;
    }
    void set(std::int16_t block, std::int16_t param, int channel, int value)
    {
        // ASSERT leaves only this helper, not the test that called it, so a failed write is
        // reported and the test carries on.
        ASSERT_EQ(
            memory->MAPI_setIndParam(block, param, static_cast<std::int16_t>(channel), value, 0, IMemAPI::ePostNotify),
            0)
            << block << " " << param << " " << channel;
    }
    QByteArray voice(int part)
    {
        QByteArray bytes;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(memory->getPartVoiceData(&bytes, part), 0);
        return bytes;
    }
    int mode() { return get(kEditorState, kMode, 0); }
    // A voice model fresh from its construction holds element values that
    // its first write corrects; the voices a reflect or a load leaves are
    // written ones, as here.
    void settleVoices()
    {
        // Each voice is read and written back unchanged, so that later comparisons byte by byte do
        // not trip over that first correction.
        for (int part = 0; part < 16; ++part)
            ASSERT_EQ(memory->setPartVoiceData(voice(part), part), 0);
    }

    ModeMemory* memory = ModeMemory::make();
    ModeFacade* facade = new ModeFacade; // owned by the memory
    N4VAssistant* bridge = nullptr;      // owned by the memory
};

// --- data blocks ----------------------------------------------------------------

TEST_F(Modes, PartVoiceSettingsAreTheEighteenValuesOfTheirChannel)
{
    set(kPartBlock, 3, 15, 1);   // kPartMode, first of the block
    set(kPartBlock, 54, 15, 70); // kFilterResonanceWidth, last
    QByteArray settings;
    ASSERT_EQ(memory->getPartVoiceSettings(&settings, 15), 0);
    // Eighteen values of four bytes each make 72.
    ASSERT_EQ(settings.size(), 72);
    EXPECT_EQ(settings.at(0), 1);
    // The last value starts at 17 * 4 = 68, and its lowest byte comes first. The cast keeps values
    // above 127 from reading as negative.
    EXPECT_EQ(static_cast<unsigned char>(settings.at(68)), 70);
    // Parts run from 0 to 15, so 16 is the first one refused.
    EXPECT_NE(memory->getPartVoiceSettings(&settings, 16), 0);

    // Written to another part, the same values arrive there.
    ASSERT_EQ(memory->setPartVoiceSettings(settings, 2), 0);
    EXPECT_EQ(get(kPartBlock, 3, 2), 1);
    EXPECT_EQ(get(kPartBlock, 54, 2), 70);

    // A block of another size or a part above 15 writes nothing.
    set(kPartBlock, 3, 4, 0);
    for (const qsizetype size : {71, 73, 0}) {
        QByteArray wrong = settings;
        wrong.resize(size, '\x01');
        // The block begins with the value 1, so even a partial write would show over the 0 just
        // set in part 4.
        EXPECT_NE(memory->setPartVoiceSettings(wrong, 4), 0) << size;
        EXPECT_EQ(get(kPartBlock, 3, 4), 0) << size;
    }
    EXPECT_NE(memory->setPartVoiceSettings(settings, 16), 0);
}

TEST_F(Modes, BlocksRoundTripAndABlockOfAnotherSizeWritesNothing)
{
    set(kPartBlock, kVolumeParam, 2, 50);
    set(kVoiceBlock, kVoiceParam, 2, 20);
    // Copies taken while the values are 50 and 20. Both are then changed to 90, so a restored
    // block can be told from an ignored one.
    QByteArray multi, part, voiceBlock;
    ASSERT_EQ(memory->getMultiData(&multi), 0);
    ASSERT_EQ(memory->getMultiPartData(&part, 2), 0);
    ASSERT_EQ(memory->getPartVoiceData(&voiceBlock, 2), 0);
    set(kPartBlock, kVolumeParam, 2, 90);
    set(kVoiceBlock, kVoiceParam, 2, 90);

    // One byte too many and one too few: the size has to match exactly, and nothing is cut or
    // filled up.
    for (const int extra : {1, -1}) {
        QByteArray longer = multi;
        longer.resize(multi.size() + extra, '\0');
        EXPECT_NE(memory->setMultiData(longer), 0);
        longer = voiceBlock;
        longer.resize(voiceBlock.size() + extra, '\0');
        EXPECT_NE(memory->setPartVoiceData(longer, 2), 0);
    }
    EXPECT_NE(memory->setPartVoiceData(voiceBlock, 16), 0);
    EXPECT_NE(memory->setMultiPartData(part, -1), 0);
    // Still 90 after all the refused writes, so none of them was carried out in part.
    EXPECT_EQ(get(kPartBlock, kVolumeParam, 2), 90);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 2), 90);

    ASSERT_EQ(memory->setMultiData(multi), 0);
    EXPECT_EQ(get(kPartBlock, kVolumeParam, 2), 50);
    set(kPartBlock, kVolumeParam, 2, 90);
    // The volume was put back to 90 first, so this 50 can come only from the part's own block.
    ASSERT_EQ(memory->setMultiPartData(part, 2), 0);
    EXPECT_EQ(get(kPartBlock, kVolumeParam, 2), 50);
    ASSERT_EQ(memory->setPartVoiceData(voiceBlock, 2), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 2), 20);

    // The arpeggio blocks likewise; the voice-follow switch is on again after
    // a refused write.
    QByteArray arpeggio, arpPart, arpFlags;
    ASSERT_EQ(memory->getArpeggioData(&arpeggio), 0);
    ASSERT_EQ(memory->getArpeggioPartData(&arpPart, 15), 0);
    ASSERT_EQ(memory->getArpeggioPartFlagData(&arpFlags, 15), 0);
    // One byte too long, so refused. The follow switch must come back on along this failing path
    // as well as after a good write.
    EXPECT_EQ(memory->setArpeggioData(arpeggio + "x"), E_FAIL);
    EXPECT_TRUE(memory->followSwitchOn());
    EXPECT_EQ(memory->setArpeggioData(arpeggio), 0);
    EXPECT_TRUE(memory->followSwitchOn());
    EXPECT_EQ(memory->setArpeggioPartData(arpPart, 15), 0);
    EXPECT_NE(memory->setArpeggioPartData(arpPart.left(1), 15), 0);
    EXPECT_EQ(memory->setArpeggioPartFlagData(arpFlags, 15), 0);
    EXPECT_NE(memory->setArpeggioPartFlagData(arpFlags, 16), 0);
    EXPECT_NE(memory->getArpeggioData(nullptr), 0);
}

TEST_F(Modes, WithoutTheModelBridgeEveryBlockFails)
{
    // Made without installRealModels, so it has no bridge. Each call must answer with a failure or
    // false instead of using a null pointer.
    ModeMemory* bare = ModeMemory::make();
    QByteArray bytes(16, '\0');
    EXPECT_NE(bare->getMultiData(&bytes), 0);
    EXPECT_NE(bare->setPartVoiceData(bytes, 0), 0);
    EXPECT_NE(bare->getPartVoiceSettings(&bytes, 0), 0);
    EXPECT_FALSE(bare->switchEditorMode(0));
    EXPECT_FALSE(bare->isVoiceMode());
    // The fixture releases only its own memory, so this one is given back here.
    bare->Release();
}

TEST_F(Modes, TheOtherModesSavedEditIsOnlyThereOnceSavedAndWhole)
{
    QByteArray bytes;
    // No switch has happened yet, so there is no other mode to read from.
    EXPECT_FALSE(memory->otherModeSaved());
    EXPECT_NE(memory->getOtherModePartVoiceData(&bytes, 3), 0);
    EXPECT_NE(memory->getOtherModeMultiData(&bytes), 0);

    // Voice mode left: its part 0 voice is kept, other parts have none.
    ASSERT_TRUE(memory->setEditorMode(0));
    ASSERT_TRUE(memory->setEditorMode(3));
    ASSERT_TRUE(memory->otherModeSaved());
    // Success with an empty block: the read itself is valid, but voice mode keeps a voice for part
    // 0 alone. A caller has to check for emptiness as well as for the result.
    ASSERT_EQ(memory->getOtherModePartVoiceData(&bytes, 3), 0);
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_EQ(memory->getOtherModePartVoiceData(&bytes, 0), 0);
    EXPECT_EQ(bytes.size(), voice(0).size());
    EXPECT_NE(memory->getOtherModePartVoiceData(&bytes, 16), 0);

    // In voice mode, one saved part voice of the wrong size makes the saved
    // multi-mode edit invalid.
    ASSERT_TRUE(memory->setEditorMode(0));
    // From voice mode the other mode is multi, and there part 7 does have a saved voice.
    ASSERT_TRUE(memory->otherModeSaved());
    ASSERT_EQ(memory->getOtherModePartVoiceData(&bytes, 7), 0);
    ASSERT_FALSE(bytes.isEmpty());
    // A single missing byte in one part makes the whole saved edit unusable. Even the arpeggio
    // data, which was not touched, is refused below.
    memory->setOtherModePartVoiceData(bytes.left(bytes.size() - 1), 7);
    EXPECT_FALSE(memory->otherModeSaved());
    EXPECT_NE(memory->getOtherModeArpeggioData(&bytes), 0);
}

// --- compare -------------------------------------------------------------------

// A mode the instrument switches to leaves compare on the receive thread
// while the window may leave it for a switch of its own at the same moment:
// the thread checker sees every write of the compare state ordered.
TEST_F(Modes, CompareIsLeftOnTheReceiveThreadAndTheWindowAtOnce)
{
    constexpr std::int16_t kOnline = 3;
    constexpr int kSynchronised = 2;
    // Whether the two calls overlap depends on timing, so the race is run twenty times.
    for (int round = 0; round < 20; ++round) {
        memory->setSelfCompare(true);
        set(kEditorState, kOnline, 0, kSynchronised);
        // Both threads leave the same compare, and whichever comes second must cope with finding
        // it already off.
        std::thread receive([this] { memory->leaveCompareAndAudition(); });
        set(kEditorState, kOnline, 0, kSynchronised);
        memory->leaveCompareAndAudition();
        // Joined before the check, so the result is read after both calls are complete, and before
        // the next round switches compare on again.
        receive.join();
        EXPECT_FALSE(memory->isComparing()) << "round " << round;
    }
    // Handles events queued for this thread while the memory and the facade still exist.
    QCoreApplication::processEvents();
}

TEST_F(Modes, MultiCompareShowsTheBaselineAndGivesTheEditBack)
{
    set(kVoiceBlock, kVoiceParam, 4, 10);
    set(kPartBlock, kVolumeParam, 4, 30);
    // Fixes 10 and 30 as the baseline. The values written afterwards, 99 and 100, are the edit
    // that compare has to put aside and give back.
    ASSERT_EQ(memory->captureCompareBaselines(), 0);
    set(kVoiceBlock, kVoiceParam, 4, 99);
    set(kPartBlock, kVolumeParam, 4, 100);
    set(kEditFlag, kVoiceFlag, 4, 1);

    ASSERT_EQ(memory->multiCompare(true), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 4), 10);
    EXPECT_EQ(get(kPartBlock, kVolumeParam, 4), 30);
    EXPECT_EQ(get(kEditFlag, kVoiceFlag, 4), 0) << "the baseline is no edit";
    // The two kinds of compare exclude each other: while one is on, switching on the other fails.
    EXPECT_EQ(memory->voiceCompare(3, true), E_FAIL);
    // Switching on twice must not save the edit again. The baseline is showing now, so it would
    // replace the edit, and switching off would bring back 10 instead of 99.
    EXPECT_EQ(memory->multiCompare(true), 0) << "already on";

    ASSERT_EQ(memory->multiCompare(false), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 4), 99);
    EXPECT_EQ(get(kPartBlock, kVolumeParam, 4), 100);
    EXPECT_EQ(get(kEditFlag, kVoiceFlag, 4), 1);
    // Notifications must be on again once the swap is over, or observers would miss later changes.
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
}

TEST_F(Modes, VoiceCompareOfAPartAndItsEnds)
{
    set(kVoiceBlock, kVoiceParam, 3, 10);
    ASSERT_EQ(memory->captureCompareBaselines(), 0);
    // Takes the baseline of this one part, with the value 10 still in place.
    ASSERT_EQ(memory->capturePartCompareBaseline(3), 0);
    EXPECT_NE(memory->capturePartCompareBaseline(16), 0);
    set(kVoiceBlock, kVoiceParam, 3, 77);
    set(kVoiceBlock, kVoiceParam, 5, 55);
    set(kEditFlag, kVoiceFlag, 3, 1);
    // The answer 1 means that there was nothing to drop. Below, 0 means that a running compare was
    // dropped.
    EXPECT_EQ(memory->dropVoiceCompare(3), 1) << "compare is off";

    ASSERT_EQ(memory->voiceCompare(3, true), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 3), 10);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 5), 55) << "other parts keep their edit";
    EXPECT_EQ(get(kEditFlag, kVoiceFlag, 3), 0);
    // The exclusion holds in this direction too.
    EXPECT_EQ(memory->multiCompare(true), E_FAIL);
    ASSERT_EQ(memory->voiceCompare(3, false), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 3), 77);
    EXPECT_EQ(get(kEditFlag, kVoiceFlag, 3), 1);

    // Switched off in another mode than it was switched on in: only the
    // switch goes off, nothing is restored.
    ASSERT_EQ(memory->voiceCompare(3, true), 0);
    set(kEditorState, kMode, 0, 2);
    // The mode changed from 3 to 2 while compare was on, so the part stays at the baseline value
    // 10 and does not go back to 77.
    ASSERT_EQ(memory->voiceCompare(3, false), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 3), 10);
    EXPECT_EQ(memory->multiCompare(true), 0) << "voice compare is off";
    ASSERT_EQ(memory->multiCompare(false), 0);

    // Dropped: off without restoring.
    set(kVoiceBlock, kVoiceParam, 3, 77);
    ASSERT_EQ(memory->voiceCompare(3, true), 0);
    // Unlike switching off, dropping forgets the edit that was put aside: the value stays 10, not
    // 77.
    EXPECT_EQ(memory->dropVoiceCompare(3), 0);
    EXPECT_EQ(get(kVoiceBlock, kVoiceParam, 3), 10);
    EXPECT_EQ(memory->dropVoiceCompare(3), 1);
}

TEST_F(Modes, AFailedMultiCompareLeavesObserversHearingChanges)
{
    ASSERT_EQ(memory->captureCompareBaselines(), 0);
    memory->failMultiWrites = true;
    // The write of the multi data fails halfway into the switch, and notifications must be on
    // again all the same.
    EXPECT_EQ(memory->multiCompare(true), E_FAIL);
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());

    Counter counter;
    memory->MAPI_registerObserver(&counter, IMemAPI::observerKey(kPartBlock, kVolumeParam, 1));
    // Counting starts here, so a call made during registration does not count.
    counter.calls = 0;
    set(kPartBlock, kVolumeParam, 1, get(kPartBlock, kVolumeParam, 1) == 5 ? 6 : 5);
    // The value written is 5, or 6 if it was 5 already, so it is a real change and must reach the
    // observer. Only a minimum is checked, since one change may be announced more than once.
    EXPECT_GE(counter.calls, 1);

    // The caller switches back with the opposite call.
    EXPECT_EQ(memory->multiCompare(false), E_FAIL);
    memory->failMultiWrites = false;
    // The failed attempt has not used up the way back: the same call succeeds as soon as writes
    // work again.
    EXPECT_EQ(memory->multiCompare(false), 0);
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
}

TEST_F(Modes, VoiceModeBaselinesBelongToVoiceMode)
{
    QByteArray bytes;
    // A new memory is in multi mode, where these baselines can be neither read nor written.
    EXPECT_NE(memory->getVoiceModeCompareMulti(&bytes), 0);
    EXPECT_NE(memory->setVoiceModeCompareArpeggio(bytes), 0);
    ASSERT_TRUE(memory->setEditorMode(0));
    ASSERT_EQ(memory->getVoiceModeCompareMulti(&bytes), 0);
    EXPECT_FALSE(bytes.isEmpty()) << "the first entry takes part 0's baseline";
    // As with the saved edit, a part without a baseline answers success with empty bytes, while
    // part 16 is an error.
    ASSERT_EQ(memory->getVoiceCompareBaseline(5, &bytes), 0);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_NE(memory->getVoiceCompareBaseline(16, &bytes), 0);
}

// --- the mode switch ---------------------------------------------------------------

TEST_F(Modes, VoiceModeComesBackAsItWasLeft)
{
    ASSERT_TRUE(memory->setEditorMode(0));
    EXPECT_TRUE(memory->isVoiceMode());
    // The model service's general state has to follow the editor mode, as other code may look at
    // either one.
    EXPECT_EQ(bridge->model()->currentGeneralState(), StmcSrv::StateTyp_GeneralVoice);
    // Needed before the snapshot: otherwise the restoring write could correct element values and
    // the comparison would fail without a fault in the switch.
    settleVoices();
    set(kVoiceBlock, kVoiceParam, 0, 33);
    set(kEditFlag, kVoiceFlag, 0, 1);
    // The whole voice is kept, not only the value 33, so a loss anywhere in the block is noticed.
    const QByteArray left = voice(0);

    ASSERT_TRUE(memory->setEditorMode(3));
    EXPECT_FALSE(memory->isVoiceMode());
    EXPECT_EQ(bridge->model()->currentGeneralState(), StmcSrv::StateTyp_GeneralMulti);
    set(kVoiceBlock, kVoiceParam, 0, 44);
    set(kEditFlag, kVoiceFlag, 0, 0);

    ASSERT_TRUE(memory->setEditorMode(0));
    // The 44 written in multi mode must not reach the voice-mode edit. On a failure the message
    // gives the first differing offset, or the shorter size.
    EXPECT_EQ(firstDifference(voice(0), left), -1);
    EXPECT_EQ(get(kEditFlag, kVoiceFlag, 0), 1);
}

TEST_F(Modes, MultiModeComesBackWithAllSixteenParts)
{
    settleVoices();
    std::vector<QByteArray> left;
    // Each part gets values of its own: part 5 has 25, 45 and flag 1. Parts that were mixed up on
    // the way back would show.
    for (int part = 0; part < 16; ++part) {
        set(kVoiceBlock, kVoiceParam, part, 20 + part);
        set(kPartBlock, kVolumeParam, part, 40 + part);
        set(kEditFlag, kVoiceFlag, part, part % 2);
        left.push_back(voice(part));
    }
    set(kEditFlag, 1, 0, 1); // kAll, kept by every switch
    // Voice mode uses part 0 as well, so the 100 written there next must be gone after the return.
    ASSERT_TRUE(memory->setEditorMode(0));
    set(kVoiceBlock, kVoiceParam, 0, 100);
    ASSERT_TRUE(memory->setEditorMode(3));
    for (int part = 0; part < 16; ++part) {
        EXPECT_EQ(firstDifference(voice(part), left[part]), -1) << part;
        EXPECT_EQ(get(kPartBlock, kVolumeParam, part), 40 + part) << part;
        EXPECT_EQ(get(kEditFlag, kVoiceFlag, part), part % 2) << part;
    }
    EXPECT_EQ(get(kEditFlag, 1, 0), 1);
    EXPECT_TRUE(memory->MAPI_isUpdatesEnabled());
}

TEST_F(Modes, ASwitchToTheCurrentModeChangesNothingButStillSaysSo)
{
    set(kPartBlock, kVolumeParam, 1, 77);
    QByteArray before;
    ASSERT_EQ(memory->getMultiData(&before), 0);
    // Puts something on the undo stack, to tell a switch that does nothing from a real one.
    memory->addUndoRecord();

    EXPECT_TRUE(memory->switchEditorMode(3));
    QByteArray after;
    ASSERT_EQ(memory->getMultiData(&after), 0);
    EXPECT_EQ(after, before);
    // Heard once with true and once with false, both under the wait cursor. So the cursor is set
    // before the first call and taken away after the second.
    EXPECT_EQ(facade->heard, (std::vector<ModeFacade::Heard>{{true, true}, {false, true}}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(memory->MAPI_canUndoRedo(true), 0) << "the undo stack is kept";
    // Staying in the mode must not select a voice, which would overwrite the part.
    EXPECT_TRUE(memory->selections.empty());

    facade->heard.clear();
    // The same call with another mode, as a counterpart: it is announced in the same way but also
    // clears the undo stack.
    EXPECT_TRUE(memory->switchEditorMode(0));
    EXPECT_EQ(facade->heard.size(), 2u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(memory->MAPI_canUndoRedo(true), 0) << "a real switch empties the undo stack";
}

TEST_F(Modes, EditorModesFoldOntoVoiceAndMulti)
{
    struct Case {
        int preference;
        int mode;
        bool voice;
    };
    // Preferences 1, 3 and 4 lead to mode 3, and so does the unknown value -7, while 2 stays 2.
    // Voice mode is entered again before -7, so that its 3 is the result of a switch and not a
    // leftover.
    for (const Case c : {Case{0, 0, true}, Case{1, 3, false}, Case{2, 2, false}, Case{3, 3, false}, Case{4, 3, false},
                         Case{0, 0, true}, Case{-7, 3, false}}) {
        // The key under which applyModePreference finds the wanted mode.
        memory->MAPI_prefs()->setValue(567, c.preference);
        EXPECT_EQ(memory->applyModePreference(), 0) << c.preference;
        EXPECT_EQ(mode(), c.mode) << c.preference;
        EXPECT_EQ(memory->isVoiceMode(), c.voice) << c.preference;
        // The model knows only two general states here, so mode 2 counts as multi although its
        // number is kept.
        EXPECT_EQ(bridge->model()->currentGeneralState(),
                  c.voice ? StmcSrv::StateTyp_GeneralVoice : StmcSrv::StateTyp_GeneralMulti)
            << c.preference;
    }

    // setEditorMode(1) from voice mode ends in multi mode.
    ASSERT_TRUE(memory->setEditorMode(0));
    // The 1 is not stored as given: the mode reads back as 3.
    EXPECT_TRUE(memory->setEditorMode(1));
    EXPECT_EQ(mode(), 3);
    EXPECT_FALSE(memory->isVoiceMode());

    // Without preferences nothing changes.
    memory->withoutPrefs = true;
    EXPECT_EQ(memory->applyModePreference(), E_FAIL);
    EXPECT_EQ(mode(), 3);
}

TEST_F(Modes, FirstEntriesStartTheirModeAndUnknownBanksGetTheFirstVoice)
{
    // Offline the first entry into voice mode writes voice 1 of "PR1" into
    // part 0 and waits for nothing.
    set(35, 2, 0, 5);
    ASSERT_TRUE(memory->setEditorMode(0));
    ASSERT_FALSE(memory->selections.empty());
    // Part 0, bank 63 and 0, program 0. The wait flag is passed even offline, where the wait must
    // end at once.
    EXPECT_EQ(memory->selections.front(), (Selection{0, 63, 0, 0, true}));
    // Block 35 holds the selection, with the bank's two bytes in 1 and 2 and the program in 3. The
    // 5 set before the switch must be replaced by 0.
    EXPECT_EQ(get(35, 1, 0), 63);
    EXPECT_EQ(get(35, 2, 0), 0);
    EXPECT_EQ(get(35, 3, 0), 0);
    // Nothing may stay pending, since offline no confirmation would ever clear it.
    EXPECT_FALSE(memory->isVoiceChangePending(0));
    EXPECT_TRUE(memory->sent().empty());

    ASSERT_TRUE(memory->setEditorMode(3));
    set(35, 1, 5, 63);
    set(35, 2, 5, 12);
    set(35, 1, 6, 63);
    set(35, 2, 6, 1);
    // Drops what the mode switches selected, so the list shows only what replaceUnknownBanks does.
    memory->selections.clear();
    memory->replaceUnknownBanks();
    // Part 5 has bank 63/12, which is unknown, and gets 63/0. Part 6 has the known bank 63/1 and
    // is left alone.
    EXPECT_EQ(memory->selections, (std::vector<Selection>{{5, 63, 0, 0, true}}));
    EXPECT_EQ(get(35, 2, 5), 0);
    EXPECT_EQ(get(35, 2, 6), 1);
}

// Online the switch's selection goes to the instrument and the switch goes
// on once the instrument has carried it out, although the switch holds the
// memory's mutex: the confirmation comes from a thread of its own, as from
// the receive thread.
TEST_F(Modes, OnlineTheFirstVoiceEntryWaitsForTheInstrument)
{
    memory->MAPI_prefs()->setValue(0, 0); // device number
    set(kEditorState, 3, 0, 2);           // kOnline: synchronised
    std::vector<std::thread> instrument;
    // Plays the instrument: it reacts to the program number, the last of the three selection
    // messages, by starting a thread that confirms.
    memory->onSend = [&](const Bytes& bytes) {
        // Voice mode's program number: {65 00 02}.
        if (bytes.size() == 11 && bytes[6] == 0x65 && bytes[7] == 0x00 && bytes[8] == 0x02)
            instrument.emplace_back([this] {
                const TMemLeaf leaf = memory->leafAt(4, 1, 0); // kChangeExecute of part 0
                // Writes back the value the leaf already has. The write itself is what the waiting
                // switch takes as confirmation, not a change of value.
                bridge->setCurrent(leaf, bridge->getCurrent(leaf), true);
            });
    };
    ASSERT_TRUE(memory->setEditorMode(0));
    for (std::thread& t : instrument)
        t.join();
    // Exactly one program number was sent, so the voice was selected once.
    ASSERT_EQ(instrument.size(), 1u);
    // Tells a wait that was confirmed from one that ended without an answer.
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(0));
    EXPECT_FALSE(memory->isVoiceChangePending(0));
    std::vector<Bytes> selection;
    // Picks only the eleven-byte messages to 65 00 00 up to 65 00 02, so other traffic of the
    // switch does not disturb the comparison.
    for (const Bytes& bytes : memory->sent())
        if (bytes.size() == 11 && bytes[6] == 0x65 && bytes[7] == 0x00 && bytes[8] <= 0x02)
            selection.push_back(bytes);
    // The order matters: both bank bytes, 63 and 0, have to arrive before the program number 0
    // that completes the selection.
    EXPECT_EQ(selection, (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x00, 63, 0xF7},
                                             {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x01, 0, 0xF7},
                                             {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x02, 0, 0xF7}}));
}

} // namespace

#include "ModesTest.moc"
