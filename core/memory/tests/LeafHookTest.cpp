// The virtual instrument declares a member named like a Qt keyword: it comes
// before any Qt header.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/ArpeggioVoices.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/tests/LeafHookObjects.h"
#include "core/midi/Address.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TMemProxy.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using LeafHookTesting::FacadeStandIn;
using LeafHookTesting::TypePage;

using Bytes = std::vector<std::uint8_t>;

// A binding proxy with an address.
class BoundProxy final : public TMemProxy {
public:
    // The arguments come as block, param, channel. The bound flag is separate from the address, so
    // a test can make a proxy that carries a matching address and still counts as not bound.
    BoundProxy(std::int16_t block, std::int16_t param, std::int16_t channel, bool bound)
    {
        IMemAPI::TSingleAddress address{};
        address.block = block;
        address.param = param;
        address.channel = channel;
        setCurrentAddress(address);
        setAddressBound(bound);
    }
    void process(const Q_UINT8*, int, Q_UINT32) override {}
    // The cast to TMemProxy comes first, so the number is the address of that base part and not of
    // whatever the derived object starts with. The type-change watchers are registered and removed
    // under this key.
    quint64 key() const { return reinterpret_cast<quintptr>(static_cast<const TMemProxy*>(this)); }
};

// Counts the notifications of one address.
class CountingObserver final : public TMemProxyBasic {
public:
    void process(const Q_UINT8*, int, Q_UINT32) override { ++count; }
    // Atomic because a notification may come from one of the instrument threads while the test
    // thread reads the count.
    std::atomic<int> count{0};
};

// A memory that keeps what it sends and lets the tests set its modes.
class HookMemory final : public N4VIMemAPI {
public:
    static HookMemory* make()
    {
        auto* memory = new HookMemory;
        finishConstruction(memory);
        return memory;
    }
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override
    {
        // The bytes are copied and recorded before the result is known, so a send that returns a
        // failure still shows up in sent(). The failed-send case counts on that.
        Bytes message(bytes, bytes + length);
        std::function<void(const Bytes&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_sent.push_back(message);
            // The hook is copied under the lock and called after it is released. A hook that led
            // to another send or to sent() on this thread would otherwise block on the
            // non-recursive mutex.
            hook = onSend;
        }
        if (hook)
            hook(message);
        return sendResult.load();
    }
    int hostKind() override { return host; }
    std::int32_t capturePartCompareBaseline(int part) override
    {
        // Adding 1 + part makes a call for part 0 visible too, and one call for part 3 leaves 4.
        baselines.fetch_add(1 + part);
        return 0;
    }
    std::vector<Bytes> sent() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }
    void clearSent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.clear();
    }

    void setVoiceMode(bool on) { m_voiceMode = on; }
    void setSwitchingMode(bool on) { m_switchingMode = on; }
    void setBracket(bool open) { m_bulkEditBracket = open; }
    void setGuard(bool on) { m_voiceFollowGuard = on; }
    void setArpeggioFollow(bool on) { m_arpeggioFollow = on; }
    const N4VMemory::LookupTables& tables() const { return m_tables; }
    TMemLeaf leafAt(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        // The answer depends on the memory's current mode: with voice mode on, an address of the
        // multi side can lead to its twin in the voice.
        return leafFromAddress(block, param, channel);
    }
    void refreshType(void* leaf) { updateTypeLeaf(leaf); }
    void hook(TMemLeaf leaf) { updateLeaf(leaf.leaf, leaf.index); }
    void setTypeChangeDetection(bool on) { m_typeChangeDetection = on; }

    // Back to the state after initialisation, as far as the tests touch it.
    void reset()
    {
        // These modes live in the shared memory, so without this a test that turned one on would
        // change the outcome of the tests after it.
        m_voiceMode = m_switchingMode = m_bulkEditBracket = m_voiceFollowGuard = false;
        m_arpeggioFollow = m_typeChangeDetection = true;
        {
            // The wait states of the parts are guarded by their own mutex, so they are cleared
            // under it. A change left pending by one test would hold back the voice flag in the
            // next.
            std::lock_guard<std::mutex> lock(m_partWaitMutex);
            for (N4VMemory::PartVoiceChange& part : m_partVoiceChanges)
                part = {};
        }
        m_timing.voiceChangeWaitMs = 20000;
        // The hook usually captures a fixture or a local instrument that ends with its test, so it
        // must not survive into the next one.
        onSend = nullptr;
        sendResult = 0;
        host = 1;
        baselines = 0;
        clearSent();
    }

    std::function<void(const Bytes&)> onSend; // set before sending starts
    std::atomic<std::int32_t> sendResult{0};
    std::atomic<int> baselines{0};
    int host = 1;

private:
    mutable std::mutex m_lock;
    std::vector<Bytes> m_sent;
};

Bytes message(std::uint8_t kind, std::initializer_list<std::uint8_t> addressAndData)
{
    // Six header bytes, the address and data, then the end byte. For example kind 0x40 with 37 03
    // 01 3F gives F0 43 40 7F 1C 00 37 03 01 3F F7, which is 11 bytes with the address starting at
    // index 6.
    Bytes bytes{0xF0, 0x43, kind, 0x7F, 0x1C, 0x00};
    bytes.insert(bytes.end(), addressAndData);
    bytes.push_back(0xF7);
    return bytes;
}

// A memory over the real models and named addresses, with a stand-in
// facade; device number 0. Building it takes long, so the tests share one
// and each starts from the same state.
class LeafHook : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The port settings are made before the memory and deleted after its release, so they are
        // there for its whole life.
        ports = new ContentTest::PortSettings;
        shared = HookMemory::make();
        sharedBridge = TirnTesting::installRealModels(shared, "leafhook");
        // With device number 0 the low half of the kind byte is 0, so the expected messages can be
        // written with plain 0x10, 0x30 and 0x40.
        shared->MAPI_prefs()->setValue(0, 0);
    }
    static void TearDownTestSuite()
    {
        shared->Release();
        shared = nullptr;
        delete ports;
        ports = nullptr;
    }

    LeafHook()
    {
        // The facade is new for each test although the memory is shared. It is attached first, and
        // the model values are put back after reset() has cleared the modes that influence the
        // hook.
        memory->setQObject(facade);
        memory->reset();
        setOnline(false);
        clearEditFlags();
    }
    ~LeafHook() override
    {
        // The observers belong to the fixture and the memory outlives it, so each is taken off
        // before its object goes. The facade is likewise detached before it is deleted.
        for (auto& [key, observer] : observers)
            memory->MAPI_unregisterObserver(observer.get(), key);
        memory->setQObject(nullptr);
        delete facade;
    }

    int get(int block, int param, int channel)
    {
        return memory->MAPI_getIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                        static_cast<std::int16_t>(channel));
    }
    void set(int block, int param, int channel, int value)
    {
        // The write notifies, so it runs through the hook under test like an edit would. A failed
        // assertion here leaves this helper and not the calling test.
        ASSERT_EQ(memory->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                           static_cast<std::int16_t>(channel), value, 0, IMemAPI::ePostNotify),
                  0)
            << block << "/" << param << "/" << channel << " = " << value;
    }
    // Writes a value different from the current one.
    void change(int block, int param, int channel)
    {
        // One step up, or one step down from the maximum: with a maximum of 127, 126 becomes 127
        // and 127 becomes 126. The result stays in range as long as the value has more than one
        // setting.
        const auto b = static_cast<std::int16_t>(block), p = static_cast<std::int16_t>(param);
        const int max = memory->MAPI_getIndParamMax(b, p, static_cast<std::int16_t>(channel), nullptr);
        const int now = get(block, param, channel);
        set(block, param, channel, now < max ? now + 1 : now - 1);
    }
    // Tells the value's observers again without changing it, as the
    // instrument's reports of triggers do.
    void touch(int block, int param, int channel)
    {
        // As the receive path, under the memory's mutex.
        QMutexLocker lock(&memory->memoryMutex());
        // The leaf is looked up while the mutex is held, so the address is resolved and the
        // notification sent in the same mode.
        const TMemLeaf leaf = memory->leafAt(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                             static_cast<std::int16_t>(channel));
        // The current value is written back with the notify argument set, so the observers are
        // told although nothing changed.
        ASSERT_TRUE(bridge->setCurrent(leaf, bridge->getCurrent(leaf), true));
    }
    // The online state is itself a model value: 2 at 202/3 means online and 0 offline.
    void setOnline(bool online) { set(202, 3, 0, online ? 2 : 0); }
    void clearEditFlags()
    {
        // Parameters 1, 2, 3 and 5 of block 201 are single flags, while parameter 4 has one voice
        // flag for each of the 16 parts.
        for (int flag : {1, 2, 3, 5})
            set(201, flag, 0, 0);
        for (int part = 0; part < 16; ++part)
            set(201, 4, part, 0);
    }
    // The order is kAll, kVST, kGlobal, kMulti as in the case tables, which is not the order of
    // the parameter numbers.
    std::vector<int> generalFlags() { return {get(201, 1, 0), get(201, 5, 0), get(201, 2, 0), get(201, 3, 0)}; }
    CountingObserver& observe(const IMemAPI::TSingleBaseAddress& a)
    {
        const std::uint32_t key = IMemAPI::observerKey(a.block, a.param, a.channel);
        observers.emplace_back(key, std::make_unique<CountingObserver>());
        memory->MAPI_registerObserver(observers.back().second.get(), key);
        // Cleared after registering, so a notification made by the registration itself would not
        // be counted.
        observers.back().second->count = 0;
        // The reference stays good when the vector grows, because the observer is held by a
        // unique_ptr and does not move with the entry.
        return *observers.back().second;
    }
    // Answers the multi-mode program message of part like the instrument:
    // from a thread of its own, the part's voice change is carried out.
    void confirmSelections()
    {
        memory->onSend = [this](const Bytes& bytes) {
            // Of the three messages of a selection only the program has 0x03 at index 8, so the
            // confirmation comes once and after bank and program have gone out. Index 7 is the
            // part.
            if (bytes.size() == 11 && bytes[6] == 0x37 && bytes[8] == 0x03) {
                const int part = bytes[7];
                // A separate thread is needed because touch() takes the memory's mutex while the
                // selecting thread may still hold it or be waiting for the confirmation.
                instrument.emplace_back([this, part] { touch(4, 1, part); });
            }
        };
    }
    void joinInstrument()
    {
        // A test that called confirmSelections() must join before it ends, since destroying a
        // thread that is still joinable terminates the program. Joining also makes sure the
        // confirmation has been carried out in full before the results are read.
        for (std::thread& t : instrument)
            t.join();
        instrument.clear();
    }

    static inline ContentTest::PortSettings* ports = nullptr;
    static inline HookMemory* shared = nullptr;
    static inline N4VAssistant* sharedBridge = nullptr; // the memory owns it

    HookMemory* memory = shared;
    N4VAssistant* bridge = sharedBridge;
    FacadeStandIn* facade = new FacadeStandIn;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<CountingObserver>>> observers;
    std::vector<std::thread> instrument;
};

} // namespace

TEST_F(LeafHook, EditFlagsFollowTheChangedBlock)
{
    struct Case {
        const char* what;
        int block, param, channel;
        bool voiceMode, switchingMode;
        std::vector<int> flags; // kAll, kVST, kGlobal, kMulti
    };
    // The rows are read against generalFlags(): {1, 1, 0, 1} means kAll, kVST and kMulti. The last
    // two rows show that during a mode switch the kVST flag stays down while the others follow the
    // block as usual.
    const Case cases[] = {
        {"system parameter 1", 1, 1, 0, false, false, {1, 1, 1, 0}},
        {"system parameter 13", 1, 13, 0, false, false, {1, 1, 1, 0}},
        {"system parameter 21", 1, 21, 0, false, false, {1, 1, 1, 0}},
        {"system parameter 2", 1, 2, 0, false, false, {0, 0, 0, 0}},
        {"system parameter 12", 1, 12, 0, false, false, {0, 0, 0, 0}},
        {"system sixteen-bit block", 2, 1, 0, false, false, {0, 0, 0, 0}},
        {"assignable switch", 19, 1, 3, false, false, {1, 1, 0, 0}},
        {"multi common", 25, 3, 0, false, false, {1, 1, 0, 1}},
        {"arpeggio part flag", 46, 1, 2, false, false, {1, 1, 0, 1}},
        {"voice element", 54, 1, 2, false, false, {1, 1, 0, 0}},
        {"multi part during a mode switch", 37, 1, 2, false, true, {1, 0, 0, 1}},
        {"system parameter during a mode switch", 1, 1, 0, false, true, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory->setVoiceMode(c.voiceMode);
        memory->setSwitchingMode(c.switchingMode);
        // Cleared after the modes are set and right before the change, so that the flags read
        // below come from this one edit.
        clearEditFlags();
        change(c.block, c.param, c.channel);
        EXPECT_EQ(generalFlags(), c.flags);
    }
}

TEST_F(LeafHook, VoiceModeEditsOfTwinsRaiseTheirOwnFlags)
{
    // The first twin of a block: its multi-side address and its voice side.
    auto twinIn = [&](int first, int last) -> std::pair<IMemAPI::TSingleBaseAddress, TMemLeaf> {
        const N4VMemory::LookupTables& t = memory->tables();
        // The table maps a multi-side leaf to its voice-side leaf. A candidate needs an address in
        // the wanted blocks and a voice value that can move; leaves holding an effect type are
        // passed over, because the hook treats a type change differently.
        for (auto it = t.voiceTwins.cbegin(); it != t.voiceTwins.cend(); ++it) {
            const QList<IMemAPI::TSingleBaseAddress> a = memory->addressesOf({it.key().first, it.key().second});
            const TMemLeaf voice{it.value().first, it.value().second};
            if (!a.isEmpty() && a.front().block >= first && a.front().block <= last &&
                t.typeLeaves.value(it.key().first, -1) != it.key().second &&
                bridge->getMaximum(voice) > bridge->getMinimum(voice))
                return {a.front(), voice};
        }
        // A block of -1 tells the caller that no pair was found.
        return {{-1, -1, -1}, {nullptr, -1}};
    };
    memory->setVoiceMode(true);
    struct Case {
        const char* what;
        int first, last;
        std::vector<int> flags; // kAll, kVST, kGlobal, kMulti
        bool partZeroVoice;
    };
    const Case cases[] = {
        {"insertion block of the multi", 30, 31, {1, 1, 1, 0}, false},
        {"arpeggio part's system twins", 43, 43, {1, 1, 1, 0}, false},
        {"arpeggio common", 41, 41, {1, 1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [address, voice] = twinIn(c.first, c.last);
        if (address.block < 0) {
            ADD_FAILURE() << "no twin in blocks " << c.first << " to " << c.last;
            continue;
        }
        clearEditFlags();
        const int now = bridge->getCurrent(voice);
        // The voice side is written and not the multi address, since it is the voice-side leaf
        // that must raise the flags of the multi-side block it stands for.
        ASSERT_TRUE(bridge->setCurrent(voice, now == bridge->getMaximum(voice) ? now - 1 : now + 1, true));
        EXPECT_EQ(generalFlags(), c.flags);
        // A negative part means that the voice model belongs to no part. Here the flag of part 0
        // stands for the one voice, and it rises just for the cases that say so.
        if (bridge->partOfVoiceModel(voice.leaf) < 0) {
            EXPECT_EQ(get(201, 4, 0), c.partZeroVoice ? 1 : 0);
        }
    }
}

TEST_F(LeafHook, APartsVoiceFlagWaitsWhileItsVoiceChanges)
{
    clearEditFlags();
    change(54, 1, 2); // an element of part 2's voice
    EXPECT_EQ(get(201, 4, 2), 1);
    EXPECT_EQ(get(201, 4, 3), 0);

    // The instrument announces a voice change of part 2.
    clearEditFlags();
    // A notification at 4/2 opens the voice change of the part given as channel, and 202/16
    // mirrors the pending state in the model.
    touch(4, 2, 2);
    EXPECT_EQ(get(202, 16, 2), 1);
    EXPECT_TRUE(memory->isVoiceChangePending(2));
    change(54, 1, 2);
    // The edit arrives while the voice is being replaced, so it must not mark the part's voice as
    // edited by the user.
    EXPECT_EQ(get(201, 4, 2), 0);

    // A change never confirmed stops holding the flag back after the wait.
    memory->timing().advanceClock(memory->timing().voiceChangeWaitMs + 1);
    change(54, 1, 2);
    EXPECT_EQ(get(201, 4, 2), 1);
    EXPECT_FALSE(memory->isVoiceChangePending(2));
}

TEST_F(LeafHook, TheInstrumentsConfirmationEndsTheVoiceChange)
{
    QSignalSpy changed(facade, &FacadeStandIn::voiceChanged);
    // The change is opened first and the voice flag raised by hand afterwards, so the zero read
    // below proves that the confirmation cleared it.
    touch(4, 2, 3);
    set(201, 4, 3, 1);
    ASSERT_TRUE(memory->isVoiceChangePending(3));
    // 4/1 is the counterpart of 4/2: it closes the change, clears the flags, captures the compare
    // baseline and tells the facade.
    touch(4, 1, 3);
    EXPECT_EQ(get(201, 4, 3), 0);
    EXPECT_EQ(get(202, 16, 3), 0);
    EXPECT_FALSE(memory->isVoiceChangePending(3));
    // The sum 4 means one capture for part 3, as a second capture for the same part would give 8.
    EXPECT_EQ(memory->baselines.load(), 1 + 3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
}

TEST_F(LeafHook, VoiceModeTwinsShowAndNotifyBothSides)
{
    // A twin pair whose both sides have addresses and hold no effect type.
    const N4VMemory::LookupTables& t = memory->tables();
    TMemLeaf multi{nullptr, -1}, voice{nullptr, -1};
    // The same search as in the test above, but both sides need an address here, since an observer
    // is registered on each.
    for (auto it = t.voiceTwins.cbegin(); it != t.voiceTwins.cend() && multi.leaf == nullptr; ++it)
        if (!memory->addressesOf({it.key().first, it.key().second}).isEmpty() &&
            !memory->addressesOf({it.value().first, it.value().second}).isEmpty() &&
            t.typeLeaves.value(it.key().first, -1) != it.key().second &&
            bridge->getMaximum({it.value().first, it.value().second}) >
                bridge->getMinimum({it.value().first, it.value().second})) {
            multi = {it.key().first, it.key().second};
            voice = {it.value().first, it.value().second};
        }
    ASSERT_NE(multi.leaf, nullptr) << "no twin pair with addresses on both sides";
    const IMemAPI::TSingleBaseAddress m = memory->addressesOf(multi).front();
    const IMemAPI::TSingleBaseAddress v = memory->addressesOf(voice).front();

    memory->setVoiceMode(true);
    CountingObserver& multiSide = observe(m);
    CountingObserver& voiceSide = observe(v);
    const int before = bridge->getCurrent(voice);
    // A single write on the voice side must reach the observers of both addresses once each; a
    // count of 2 would mean the value is shown twice.
    ASSERT_TRUE(bridge->setCurrent(voice, before == bridge->getMaximum(voice) ? before - 1 : before + 1, true));
    EXPECT_EQ(multiSide.count.load(), 1);
    EXPECT_EQ(voiceSide.count.load(), 1);
    EXPECT_EQ(get(m.block, m.param, m.channel), bridge->getCurrent(voice)) << "reads take the twin";

    memory->setVoiceMode(false);
    // Outside voice mode the same address leads back to the multi's own leaf, so the redirection
    // lasts no longer than the mode.
    EXPECT_EQ(memory->leafAt(m.block, m.param, m.channel).leaf, multi.leaf);
}

TEST_F(LeafHook, ATypeChangeWarnsTheWatchingPagesInsteadOfShowingTheValue)
{
    const N4VMemory::LookupTables& t = memory->tables();
    ASSERT_FALSE(t.typeOfAddress.isEmpty());
    // The first effect-type address with a model value.
    IMemAPI::TSingleBaseAddress type{-1, -1, -1};
    for (auto it = t.typeOfAddress.cbegin(); it != t.typeOfAddress.cend() && type.block < 0; ++it) {
        // The key packs three 16-bit fields, block above param above channel, and the casts keep
        // the low 16 bits of each shift. The base address filled from them below takes channel
        // before param, unlike the BoundProxy constructor.
        const auto block = static_cast<std::int16_t>(it.key() >> 32);
        const auto param = static_cast<std::int16_t>(it.key() >> 16);
        const auto channel = static_cast<std::int16_t>(it.key());
        if (memory->isRegistered(block, param, channel))
            type = {block, channel, param};
    }
    ASSERT_GE(type.block, 0);

    // The three proxies differ in one point each: the right address and bound, the next channel,
    // and the right address but not bound. Only the first may lead to a page being told.
    BoundProxy watching(type.block, type.param, type.channel, true);
    BoundProxy elsewhere(type.block, type.param, static_cast<std::int16_t>(type.channel + 1), true);
    BoundProxy unbound(type.block, type.param, type.channel, false);
    TypePage page, otherPage, unboundPage, removedPage;
    // The leading 1 is the code that Qt's SLOT() macro puts in front of a slot's signature. Two
    // pages may watch through the same proxy, and both must be told.
    ASSERT_EQ(memory->addTypeChangeWatcher(watching.key(), &page, "1typeChangeStart()"), 0);
    ASSERT_EQ(memory->addTypeChangeWatcher(watching.key(), &otherPage, "1typeChangeStart()"), 0);
    // This page is also used for the proxy removed below, so its zero count covers the wrong
    // channel and the removed watcher together.
    ASSERT_EQ(memory->addTypeChangeWatcher(elsewhere.key(), &removedPage, "1typeChangeStart()"), 0);
    ASSERT_EQ(memory->addTypeChangeWatcher(unbound.key(), &unboundPage, "1typeChangeStart()"), 0);
    BoundProxy removed(type.block, type.param, type.channel, true);
    ASSERT_EQ(memory->addTypeChangeWatcher(removed.key(), &removedPage, "1typeChangeStart()"), 0);
    EXPECT_EQ(memory->removeTypeChangeWatchers(removed.key()), 0);
    // The first removal took the entry out, so a second one finds nothing and reports failure.
    EXPECT_EQ(memory->removeTypeChangeWatchers(removed.key()), E_FAIL);

    // A page that went without taking its watchers off, its proxy gone too.
    auto* gone = new TypePage;
    // No proxy lives at this number. The hook call below has to pass over the entry of the deleted
    // page without reading a proxy through it.
    const quint64 goneProxy = 0x10;
    ASSERT_EQ(memory->addTypeChangeWatcher(goneProxy, gone, "1typeChangeStart()"), 0);
    delete gone;

    CountingObserver& shown = observe(type);
    const TMemLeaf leaf = memory->leafAt(type.block, type.param, type.channel);
    // The hook is called directly with the leaf, so no value changes. The pages must be warned,
    // while the observer of the address hears nothing yet.
    memory->hook(leaf);
    EXPECT_EQ(page.calls, 1);
    EXPECT_EQ(otherPage.calls, 1);
    EXPECT_EQ(unboundPage.calls, 0);
    EXPECT_EQ(removedPage.calls, 0);
    EXPECT_EQ(shown.count.load(), 0) << "the value is shown after the page rebuilt";

    // The type refresh shows it, and tells no page.
    memory->refreshType(leaf.leaf);
    // The refresh is the second half of a type change: the value is shown now, and the page count
    // stays at 1 because the warning has already been given.
    EXPECT_EQ(shown.count.load(), 1);
    EXPECT_EQ(page.calls, 1);

    // While a part's voice is written back, a type change is an ordinary
    // change.
    memory->setTypeChangeDetection(false);
    // With detection off the hook takes the ordinary path, so the observer count goes from 1 to 2
    // and no page is warned.
    memory->hook(leaf);
    EXPECT_EQ(shown.count.load(), 2);
    EXPECT_EQ(page.calls, 1);
    // The proxies and pages are locals while the memory is shared, so entries left behind would
    // point at dead objects in later tests.
    memory->removeTypeChangeWatchers(watching.key());
    memory->removeTypeChangeWatchers(elsewhere.key());
    memory->removeTypeChangeWatchers(unbound.key());
    memory->removeTypeChangeWatchers(goneProxy);
}

TEST_F(LeafHook, TypeWatchersNeedTheFacade)
{
    TypePage page;
    // Without a facade both calls fail before the key matters, so the number 1 needs no proxy
    // behind it.
    memory->setQObject(nullptr);
    EXPECT_EQ(memory->addTypeChangeWatcher(1, &page, "1typeChangeStart()"), E_FAIL);
    EXPECT_EQ(memory->removeTypeChangeWatchers(1), E_FAIL);
}

TEST_F(LeafHook, ArpeggioTypesChooseTheirPartsVoice)
{
    const int part = 2;
    const int maxType = memory->MAPI_getIndParamMax(44, 1, part, nullptr);
    struct Case {
        const char* what;
        int type;
        bool switchOn, reflect, follow;
        bool byIndex;        // the selected sub-function changes, else a type does
        int changedFunction; // sub-function whose type changes (selected: 1)
        bool follows;
    };
    // Types are kept at parameter function + 1 of block 44, so function 1 is 44/2 and function 3
    // is 44/4. The rows with follows false differ in the one condition that stops the bank and
    // program from being written.
    const Case cases[] = {
        {"a new sub-function", 100, true, false, true, true, 1, true},
        {"a new sub-function with a type of 0", 0, true, false, true, true, 1, false},
        {"a new sub-function with a type without voice", 7974, true, false, true, true, 1, false},
        {"a new sub-function, part switch off", 100, false, false, true, true, 1, false},
        {"a new sub-function, reflect on", 100, true, true, true, true, 1, false},
        {"a new sub-function while the data is written back", 100, true, false, false, true, 1, false},
        {"the selected sub-function's type", 2000, true, false, true, false, 1, true},
        {"another sub-function's type", 2000, true, false, true, false, 3, false},
        {"the selected sub-function's type above the table", 7982, true, false, true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model may not hold the highest types; a row it cannot hold is skipped, as writing it
        // would fail in the preparation.
        if (c.type > maxType)
            continue;
        // The preparation switches the part off first and on again near the end, so its own writes
        // choose no voice and the bank 1/1 stays until the tested change.
        memory->setArpeggioFollow(true);
        set(37, 20, part, 0);
        set(45, 1, 0, 0);
        set(41, 7, 0, c.byIndex ? 0 : 1); // sub-function 1 selected for type changes
        set(44, 2, part, c.byIndex ? c.type : 1);
        set(35, 1, part, 1); // no bank of the table
        set(35, 2, part, 1);
        set(37, 20, part, c.switchOn ? 1 : 0);
        set(45, 1, 0, c.reflect ? 1 : 0);
        memory->setArpeggioFollow(c.follow);
        // This is the one write under test: either the selection moves from function 0 to 1, or
        // the type of a function changes while function 1 is selected.
        if (c.byIndex)
            set(41, 7, 0, 1);
        else
            set(44, c.changedFunction + 1, part, c.type);
        memory->setArpeggioFollow(true);
        if (c.follows) {
            // The expected bank comes from the same table the follow uses, so the test checks the
            // choice of entry and not the table's contents.
            const N4VMemory::ArpeggioVoice* voice = N4VMemory::arpeggioVoiceOf(c.type);
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(get(35, 1, part), voice->msb);
            EXPECT_EQ(get(35, 2, part), voice->lsb);
        } else {
            EXPECT_EQ(get(35, 1, part), 1);
            EXPECT_EQ(get(35, 2, part), 1);
        }
        // The part's echo window opened when the follow looked at it.
        const bool looked = c.switchOn && !c.reflect && c.follow && (c.byIndex || c.changedFunction == 1);
        // The query itself closes an open window, so the order of these two lines matters: the
        // first answer depends on the case, the second is true in each. The next case then starts
        // with a closed window.
        EXPECT_EQ(memory->voiceChangeWaitExpired(part), !looked);
        EXPECT_TRUE(memory->voiceChangeWaitExpired(part)) << "the window closed";
        EXPECT_TRUE(memory->sent().empty()) << "the follow sends no selection";
    }
}

TEST_F(LeafHook, TheEchoWindowOfTheArpeggioFollowEndsAfterTheWait)
{
    set(37, 20, 0, 1);
    set(45, 1, 0, 0);
    set(41, 7, 0, 0);
    set(44, 1, 0, 100);
    // The window was opened by the type change just before. The first query already answers true
    // because the time has run out, not because an earlier query closed it.
    memory->timing().advanceClock(memory->timing().voiceChangeWaitMs + 1);
    EXPECT_TRUE(memory->voiceChangeWaitExpired(0));
}

TEST_F(LeafHook, AnOnlineSelectionWaitsForTheInstrumentsConfirmation)
{
    QSignalSpy changed(facade, &FacadeStandIn::voiceChanged);
    setOnline(true);
    confirmSelections();
    set(201, 4, 3, 1);
    // The call sends the three messages and returns after the wait for the part's confirmation,
    // which the hook starts when it sees the program message.
    EXPECT_EQ(memory->selectPartVoice(3, 63, 0, 5, true, false), 0);
    joinInstrument();
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(3));
    // Bank high, bank low and program go out in this order as parameters 1, 2 and 3 of part 3.
    EXPECT_EQ(memory->sent(),
              (std::vector<Bytes>{message(0x40, {0x37, 0x03, 0x01, 63}), message(0x40, {0x37, 0x03, 0x02, 0}),
                                  message(0x40, {0x37, 0x03, 0x03, 5})}));
    EXPECT_EQ(get(201, 4, 3), 0);
    EXPECT_EQ(get(202, 16, 3), 0);
    EXPECT_FALSE(memory->isVoiceChangePending(3));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
}

TEST_F(LeafHook, TheVirtualInstrumentsEchoConfirmsASelection)
{
    // The instrument answers from its own thread, a while after the
    // selection; its echo reaches the model as received messages do.
    vi::Config config;
    config.replyLatency = std::chrono::milliseconds(20);
    vi::VirtualInstrument instrument(config);
    instrument.connect([this](std::span<const std::uint8_t> bytes, int) {
        // The receive path called here takes system exclusive messages, so anything that does not
        // start with F0 is left out.
        if (!bytes.empty() && bytes.front() == 0xF0)
            memory->receiveSystemExclusive(static_cast<int>(bytes.size()), reinterpret_cast<const char*>(bytes.data()));
    });
    // This hook holds a reference to the local instrument, which is why it is cleared again at the
    // end of the test.
    memory->onSend = [&instrument](const Bytes& bytes) { instrument.fromEditor(bytes); };
    QSignalSpy changed(facade, &FacadeStandIn::voiceChanged);
    setOnline(true);
    set(201, 4, 3, 1);

    EXPECT_EQ(memory->selectPartVoice(3, 63, 0, 5, true, false), 0);
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(3));
    // The program is read back from the model, so it shows that the echo was applied and not
    // merely noticed.
    EXPECT_EQ(get(35, 3, 3), 5);
    EXPECT_EQ(get(201, 4, 3), 0);
    EXPECT_EQ(get(202, 16, 3), 0);
    EXPECT_EQ(changed.count(), 1);
    // Sending is cut first and the receiver after it, so that no late message reaches the
    // instrument or the memory while the local objects go away.
    memory->onSend = nullptr;
    instrument.connect({});
}

TEST_F(LeafHook, ASelectionIsConfirmedWhileTheCallerHoldsTheMemory)
{
    setOnline(true);
    confirmSelections();
    {
        // The mutex is recursive and held twice. The confirming thread needs it as well, so the
        // selection has to give up both holds while it waits and take both back before it returns.
        QMutexLocker outer(&memory->memoryMutex());
        QMutexLocker inner(&memory->memoryMutex());
        EXPECT_EQ(memory->selectPartVoice(7, 63, 1, 9, true, false), 0);
        EXPECT_EQ(memory->memoryMutex().depth(), 2) << "the caller's hold is back";
    }
    // Joined outside the block: the thread may still want the mutex, and joining while holding it
    // would deadlock.
    joinInstrument();
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(7));
}

TEST_F(LeafHook, SelectionsThatSendNothingOnlyWriteTheModel)
{
    struct Case {
        const char* what;
        bool online, bracket, guard, force;
        std::int32_t sendResult;
        bool sends;
    };
    // The guard wins over force, as the fourth row shows, and force wins over being offline, as
    // the fifth does. In the last row the messages are attempted and the failure is handed back.
    const Case cases[] = {
        {"offline", false, false, false, false, 0, false},
        {"bulk-edit bracket open", true, true, false, false, 0, false},
        {"voice-follow guard", true, false, true, false, 0, false},
        {"guard and force", false, false, true, true, 0, false},
        {"forced offline", false, false, false, true, 0, true},
        {"failed send", true, false, false, false, E_FAIL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOnline(c.online);
        memory->setBracket(c.bracket);
        memory->setGuard(c.guard);
        memory->sendResult = c.sendResult;
        memory->clearSent();
        set(35, 1, 3, 1);
        // Nothing confirms here: a wait would last the whole wait time.
        EXPECT_EQ(memory->selectPartVoice(3, 63, 0, 5, true, c.force), c.sendResult);
        // Online, the model's own output reports the written values (1n);
        // the selection asks the instrument with change requests (4n).
        const std::vector<Bytes> sent = memory->sent();
        // Setting 35/1 after clearSent() may already have produced a 0x10 message when online, so
        // the count looks at the kind byte and not at the total.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Bytes& b) { return b.size() > 2 && b[2] == 0x40; }),
                  c.sends ? 3 : 0);
        EXPECT_FALSE(memory->isVoiceChangePending(3));
        // Where no instrument can echo the selection, the model is written directly. In the failed
        // online send the old value 1 must stay, since the instrument never took the new one.
        if (!c.sends || !c.online) {
            EXPECT_EQ(get(35, 1, 3), 63);
            EXPECT_EQ(get(35, 2, 3), 0);
            EXPECT_EQ(get(35, 3, 3), 5);
        } else {
            EXPECT_EQ(get(35, 1, 3), 1);
        }
    }
    memory->setBracket(false);
    memory->setGuard(false);
}

TEST_F(LeafHook, AnUnconfirmedSelectionEndsAfterTheWaitTime)
{
    setOnline(true);
    // Nothing answers in this test, so the wait runs to its end; 50 ms replaces the default of
    // 20000 to keep it short.
    memory->timing().voiceChangeWaitMs = 50;
    // The result is still 0 because the messages went out. Whether the instrument confirmed has to
    // be asked separately, and the pending state ends either way.
    EXPECT_EQ(memory->selectPartVoice(4, 63, 2, 1, true, false), 0);
    EXPECT_FALSE(memory->lastVoiceWaitConfirmed(4));
    EXPECT_FALSE(memory->isVoiceChangePending(4));
}

TEST_F(LeafHook, VoiceModeSelectsTheOneVoice)
{
    setOnline(true);
    memory->setVoiceMode(true);
    // In voice mode the selection goes to the address 65 00 with kind 0x10 and names no part,
    // unlike the 0x40 requests to 37 and the part.
    EXPECT_EQ(memory->selectPartVoice(0, 63, 32, 7, false, false), 0);
    EXPECT_EQ(memory->sent(),
              (std::vector<Bytes>{message(0x10, {0x65, 0x00, 0x00, 63}), message(0x10, {0x65, 0x00, 0x01, 32}),
                                  message(0x10, {0x65, 0x00, 0x02, 7})}));
}

TEST_F(LeafHook, BadSelectionsAreRefused)
{
    setOnline(true);
    // Each row breaks one limit: parts run from 0 to 15, and bank and program values from 0 to
    // 127. The force argument is on, so it does not get round these checks.
    for (auto [part, msb, lsb, program] : {std::array{-1, 63, 0, 0}, std::array{16, 63, 0, 0}, std::array{0, 128, 0, 0},
                                           std::array{0, 63, -1, 0}, std::array{0, 63, 0, 200}})
        EXPECT_EQ(memory->selectPartVoice(part, msb, lsb, program, true, true), E_FAIL);
    EXPECT_TRUE(memory->sent().empty());
}

TEST_F(LeafHook, ArpeggioTypeSelection)
{
    setOnline(true);
    // The type is sent as two 7-bit halves: 200 is 1 * 128 + 72, which gives 01 48.
    EXPECT_EQ(memory->selectArpeggioType(0, 2, 200), 0);
    memory->setVoiceMode(true);
    set(48, 2, 0, 0);
    // In voice mode the value at 48/2 chooses between the addresses 40 30 and 46 30. The last
    // address byte is 4A for function 0 and 54 for function 5, two per function.
    EXPECT_EQ(memory->selectArpeggioType(0, 0, 1), 0);
    set(48, 2, 0, 1);
    // 16383 is the largest value that fits in two 7-bit halves and goes out as 7F 7F; 16384 is
    // refused below.
    EXPECT_EQ(memory->selectArpeggioType(0, 5, 16383), 0);
    EXPECT_EQ(memory->sent(), (std::vector<Bytes>{message(0x40, {0x38, 0x00, 0x40, 0x01, 0x48}),
                                                  message(0x40, {0x40, 0x30, 0x4A, 0x00, 0x01}),
                                                  message(0x40, {0x46, 0x30, 0x54, 0x7F, 0x7F})}));
    memory->setVoiceMode(false);
    EXPECT_EQ(memory->selectArpeggioType(0, 6, 1), E_FAIL);
    EXPECT_EQ(memory->selectArpeggioType(16, 0, 1), E_FAIL);
    EXPECT_EQ(memory->selectArpeggioType(0, 0, 16384), E_FAIL);

    setOnline(false);
    memory->clearSent();
    // Offline the type is written to the model instead, at parameter function + 1, so function 2
    // of part 5 lands at 44/3/5.
    EXPECT_EQ(memory->selectArpeggioType(5, 2, 200), 0);
    EXPECT_EQ(get(44, 3, 5), 200);
    EXPECT_TRUE(memory->sent().empty());

    std::int16_t block = 0, param = 0;
    EXPECT_EQ(memory->arpeggioTypeAddress(5, &block, &param), 0);
    EXPECT_EQ(block, 44);
    EXPECT_EQ(param, 6);
    block = 0;
    // Function 6 is out of range, yet the block is already filled in when the call fails, so a
    // caller must go by the result and not by the block.
    EXPECT_EQ(memory->arpeggioTypeAddress(6, &block, &param), E_FAIL);
    EXPECT_EQ(block, 44);
    EXPECT_EQ(memory->arpeggioTypeAddress(0, nullptr, &param), E_FAIL);
}

TEST_F(LeafHook, StoreAndSelectWithAPresetBankOnlySelects)
{
    setOnline(false);
    set(35, 1, 3, 1);
    // Bank 14 is a preset bank and turns into the bank bytes 63 and 32. The value 1 written before
    // makes sure that the 63 comes from this call.
    EXPECT_EQ(memory->storeAndSelectPartVoice(3, 14, 4), 0);
    EXPECT_EQ(get(35, 1, 3), 63);
    EXPECT_EQ(get(35, 2, 3), 32);
    EXPECT_EQ(get(35, 3, 3), 4);
    EXPECT_EQ(memory->storeAndSelectPartVoice(3, 17, 4), E_FAIL);
    EXPECT_EQ(memory->storeAndSelectVoice(17, 4), E_FAIL);
}

TEST_F(LeafHook, AUserVoiceLoadedIntoTheSelectedPart)
{
    const char bytes[16] = {1, 2, 3};
    // The three refusals cover a bank out of range, missing data with a positive length, and a
    // negative length.
    EXPECT_EQ(memory->loadUserVoiceToCurrentPart(17, 0, bytes, sizeof bytes, true), E_FAIL);
    EXPECT_EQ(memory->loadUserVoiceToCurrentPart(9, 0, nullptr, 4, true), E_FAIL);
    EXPECT_EQ(memory->loadUserVoiceToCurrentPart(9, 0, bytes, -1, true), E_FAIL);
    set(202, 8, 0, 6);
    EXPECT_EQ(memory->loadUserVoiceToCurrentPart(9, 0, bytes, sizeof bytes, true), 0);
    // The selected part was set to 6 at 202/8 above, and the call itself names no part. The
    // fixture is offline, so no message from an instrument is involved in this confirmation.
    EXPECT_TRUE(memory->lastVoiceWaitConfirmed(6)) << "the reflected voice confirms the part's change";
    EXPECT_FALSE(memory->isVoiceChangePending(6));
}

TEST_F(LeafHook, AllSoundOffOnlyInTheStandAloneHost)
{
    memory->host = 0;
    // The host kind is checked first of all here: with 0 a valid part is refused and nothing goes
    // out.
    EXPECT_EQ(memory->sendAllSoundOff(2), E_FAIL);
    EXPECT_TRUE(memory->sent().empty());
    memory->host = 1;
    EXPECT_EQ(memory->sendAllSoundOff(16), E_FAIL);
    EXPECT_EQ(memory->sendAllSoundOff(2), 0);
    // 0xB2 is a control change on channel index 2. Controller 120 is All Sound Off and 121 is
    // Reset All Controllers in the MIDI standard.
    EXPECT_EQ(memory->sent(), (std::vector<Bytes>{{0xB2, 120, 0}, {0xB2, 121, 0}}));
}

TEST_F(LeafHook, RequestsAndCommands)
{
    struct Case {
        const char* what;
        std::function<std::int32_t(N4VIMemAPI&)> call;
        // The requests answer 1 when offline and the two commands 0, so a result of 0 from a
        // command does not prove that it was sent.
        std::int32_t offline; // the result while offline (nothing sent)
        Bytes bytes;          // what goes out online
    };
    const Case cases[] = {
        {"quick setup", [](N4VIMemAPI& m) { return m.sendQuickSetup(3); }, 1, message(0x40, {0x70, 0x02, 0x00, 3})},
        {"audio connection mode", [](N4VIMemAPI& m) { return m.requestAudioConnectionMode(); }, 1,
         message(0x30, {0x00, 0x00, 0x0E})},
        {"command 7", [](N4VIMemAPI& m) { return m.sendCommand7(); }, 0, message(0x10, {0x70, 0x00, 0x07})},
        {"command 8", [](N4VIMemAPI& m) { return m.sendCommand8(); }, 0, message(0x10, {0x70, 0x00, 0x08})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOnline(false);
        memory->clearSent();
        EXPECT_EQ(c.call(*memory), c.offline);
        EXPECT_TRUE(memory->sent().empty());
        setOnline(true);
        EXPECT_EQ(c.call(*memory), 0);
        EXPECT_EQ(memory->sent(), std::vector<Bytes>{c.bytes});
    }

    // Sent whether online or not.
    setOnline(false);
    memory->clearSent();
    set(202, 1, 0, 2);
    // The mode byte 2 in the expected message is the value just written to 202/1, so the call
    // reads it from the model.
    EXPECT_EQ(memory->sendEditorMode(), 0);
    EXPECT_EQ(memory->requestMode(), 0);
    EXPECT_EQ(memory->sent(),
              (std::vector<Bytes>{message(0x40, {0x0A, 0x00, 0x01, 2}), message(0x30, {0x0A, 0x00, 0x02})}));
    EXPECT_EQ(memory->sendQuickSetup(128), E_FAIL);
}

TEST_F(LeafHook, CommandsClearTheirEditFlags)
{
    setOnline(true);
    set(201, 2, 0, 1);
    set(201, 3, 0, 1);
    // Command 7 clears the flag at 201/2 and leaves 201/3 standing; command 8 then clears that
    // one.
    memory->sendCommand7();
    EXPECT_EQ(get(201, 2, 0), 0);
    EXPECT_EQ(get(201, 3, 0), 1);
    memory->sendCommand8();
    EXPECT_EQ(get(201, 3, 0), 0);
}

TEST_F(LeafHook, ReceivedMessagesReachTheModel)
{
    // A parameter change from outside moves the model's value.
    setOnline(true);
    // The address 37 02 03 is the program of part 2, which the model keeps at 35/3/2.
    const Bytes change = message(0x10, {0x37, 0x02, 0x03, 0x11});
    EXPECT_EQ(
        memory->receiveSystemExclusive(static_cast<int>(change.size()), reinterpret_cast<const char*>(change.data())),
        0);
    EXPECT_EQ(get(35, 3, 2), 0x11);
    // An empty length and a null pointer are each refused before the data is used.
    EXPECT_EQ(memory->receiveSystemExclusive(0, reinterpret_cast<const char*>(change.data())), E_FAIL);
    EXPECT_EQ(memory->receiveSystemExclusive(4, nullptr), E_FAIL);
    // Not a bulk dump.
    EXPECT_EQ(memory->receiveBulkDump(static_cast<int>(change.size()), reinterpret_cast<const char*>(change.data())),
              E_FAIL);
    EXPECT_EQ(memory->receiveBulkDump(-1, reinterpret_cast<const char*>(change.data())), E_FAIL);

    // A request answered by the model leaves towards the instrument.
    memory->clearSent();
    // The answer carries 0x11, the value received above, so it is read from the model. It uses
    // kind 0x10, a report of a value, and fails when offline.
    EXPECT_EQ(memory->answerParameterRequest(N4VEditorMidi::Address{0x37, 0x02, 0x03}), 0);
    EXPECT_EQ(memory->sent(), std::vector<Bytes>{message(0x10, {0x37, 0x02, 0x03, 0x11})});
    setOnline(false);
    EXPECT_EQ(memory->answerParameterRequest(N4VEditorMidi::Address{0x37, 0x02, 0x03}), E_FAIL);
}
