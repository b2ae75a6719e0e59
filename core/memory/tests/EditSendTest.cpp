// The virtual instrument declares a member named like a Qt keyword: it comes
// before any Qt header.
#include "tests/support/PumpUntil.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/memory/tests/support/InstrumentProxy.h"
#include "platform/memapi/IMemAPI.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

// An edit written the way every widget writes it (MAPI_setIndParam with all
// sender bits and post action 1) on a memory brought up by its own
// initialisation reaches the instrument's memory at the parameter's address
// and width; what must stay silent does.

namespace {

using CoreMemoryTesting::InstrumentProxy;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAllSenders = 0xFFFFFFFFu;
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr int kSynchronised = 2;
// The master volume, which the marker edit writes.
constexpr vi::Address kMarkerAddress{0x00, 0x00, 0x00};

// The whole memory, brought up by its own initialisation.
class FullMemory final : public N4VIMemAPI {
public:
    static FullMemory* make()
    {
        auto* memory = new FullMemory;
        finishConstruction(memory);
        return memory;
    }
};

struct Parameter {
    const char* name;
    std::int16_t block, param, channel;
    int value;
    vi::Address address;
    Bytes onTheWire; // the data bytes as the instrument keeps them
};

// Bringing the memory up takes seconds: the suite shares one, connected to
// the instrument both ways, synchronised as the automatic sync leaves it.
class EditSend : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "core_memory_edit_send_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
        sandbox = new SettingsSandbox;
        // Answers leave on the instrument's own thread, as from a port's
        // reader: never inside the send that caused them.
        vi::Config config;
        config.replyLatency = std::chrono::milliseconds(2);
        instrument = new vi::VirtualInstrument(config);
        proxy = new InstrumentProxy(*instrument);
        memory = FullMemory::make();
        memory->MAPI_setMIDIProxy(proxy, nullptr, 1, nullptr);
        instrument->connect([](std::span<const std::uint8_t> bytes, int) {
            memory->MAPI_receiveMIDI(1, bytes.data(), static_cast<int>(bytes.size()), false, false);
        });
        // The memory settles: the start's own notifications are delivered
        // and the instrument's heart beat makes it present.
        present = pumpUntil([] { return read(kEditorStateBlock, kOnlineParam, 0) == 1; });
    }
    static void TearDownTestSuite()
    {
        instrument->connect({});
        memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
        memory->Release();
        delete proxy;
        delete instrument;
        delete sandbox;
    }

    void SetUp() override
    {
        ASSERT_TRUE(present) << "the instrument's heart beat did not reach the memory";
        setOnline(kSynchronised);
        instrument->clearJournal();
    }

    static void setOnline(int state)
    {
        memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, state, kAllSenders, IMemAPI::ePostNotify);
    }
    static std::int32_t write(std::int16_t block, std::int16_t param, std::int16_t channel, int value)
    {
        return memory->MAPI_setIndParam(block, param, channel, value, kAllSenders, IMemAPI::ePostNotify);
    }
    static int read(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return memory->MAPI_getIndParam(block, param, channel);
    }

    template <class Done> static bool pumpUntil(Done done)
    {
        return TirnTesting::pumpUntil(done, std::chrono::milliseconds(10000));
    }

    // The parameter changes the instrument has received for address.
    static std::vector<vi::Entry> changesAt(vi::Address address)
    {
        std::vector<vi::Entry> out;
        for (const vi::Entry& entry : instrument->journal())
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange &&
                entry.parsed.address == address)
                out.push_back(entry);
        return out;
    }
    // Since the journal was cleared, no parameter change but the marker
    // reached the instrument.
    static void expectOnlyTheMarker()
    {
        for (const vi::Entry& entry : instrument->journal())
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange)
                EXPECT_EQ(entry.parsed.address, kMarkerAddress) << vi::toString(entry.parsed.address);
    }
    static Bytes instrumentBytes(vi::Address address, std::size_t width)
    {
        Bytes bytes;
        instrument->withMemory([&](vi::Memory& m) { bytes = m.read(address, width); });
        return bytes;
    }
    // A user edit that is known to travel: once it has arrived, whatever
    // the editor sent before it has arrived too.
    static void sendMarker()
    {
        static int volume = 10;
        volume = volume == 10 ? 11 : 10;
        ASSERT_EQ(write(1, 1, 0, volume), 0);
        ASSERT_TRUE(pumpUntil([] {
            for (const vi::Entry& entry : changesAt(kMarkerAddress))
                if (entry.parsed.data == Bytes{static_cast<std::uint8_t>(volume)})
                    return true;
            return false;
        }));
    }

    static inline SettingsSandbox* sandbox = nullptr;
    static inline vi::VirtualInstrument* instrument = nullptr;
    static inline InstrumentProxy* proxy = nullptr;
    static inline FullMemory* memory = nullptr;
    static inline bool present = false;
};

TEST_F(EditSend, AnEditReachesTheInstrumentsMemoryAtItsAddressAndWidth)
{
    const Parameter cases[] = {
        {"master volume", 1, 1, 0, 77, {0x00, 0x00, 0x00}, {0x4D}},
        {"master tune, four nibbles", 2, 1, 0, 1000, {0x00, 0x00, 0x02}, {0x00, 0x03, 0x0E, 0x08}},
        {"receive channel of part 4", 37, 2, 3, 5, {0x37, 0x03, 0x04}, {0x05}},
        {"detune of part 6, two nibbles", 37, 14, 5, 70, {0x37, 0x05, 0x10}, {0x04, 0x06}},
    };
    for (const Parameter& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(instrumentBytes(c.address, c.onTheWire.size()), c.onTheWire) << "the instrument has it already";
        instrument->clearJournal();
        ASSERT_EQ(write(c.block, c.param, c.channel, c.value), 0);
        EXPECT_EQ(read(c.block, c.param, c.channel), c.value);
        ASSERT_TRUE(pumpUntil([&] { return !changesAt(c.address).empty(); }));
        const std::vector<vi::Entry> changes = changesAt(c.address);
        ASSERT_EQ(changes.size(), 1u) << "one message for one edit";
        EXPECT_EQ(changes[0].outcome, vi::Outcome::Applied) << changes[0].note;
        EXPECT_EQ(changes[0].parsed.data, c.onTheWire);
        EXPECT_EQ(instrumentBytes(c.address, c.onTheWire.size()), c.onTheWire);
    }
}

TEST_F(EditSend, TheEditorsOwnStateAndOfflineEditsStaySilent)
{
    // The edit flags and the editor's state live in the memory only.
    ASSERT_EQ(write(201, 1, 0, 1), 0);
    ASSERT_EQ(write(201, 4, 3, 1), 0);
    ASSERT_EQ(write(kEditorStateBlock, 16, 3, 1), 0);
    ASSERT_EQ(write(kEditorStateBlock, 16, 3, 0), 0);
    sendMarker();
    expectOnlyTheMarker();

    // An instrument that is present but not synchronised hears no edit;
    // the model takes it all the same.
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        setOnline(state);
        instrument->clearJournal();
        const int before = read(37, 2, 7);
        ASSERT_EQ(write(37, 2, 7, before == 3 ? 4 : 3), 0);
        EXPECT_NE(read(37, 2, 7), before);
        setOnline(kSynchronised);
        sendMarker();
        EXPECT_TRUE(changesAt({0x37, 0x07, 0x04}).empty());
    }
}

TEST_F(EditSend, WhatTheInstrumentReportsIsNotSentBack)
{
    // A change on the instrument's panel reaches the model and stays there.
    const std::uint8_t channel = read(37, 2, 2) == 9 ? 10 : 9;
    ASSERT_TRUE(instrument->panelEdit({0x37, 0x02, 0x04}, Bytes{channel}));
    ASSERT_TRUE(pumpUntil([&] { return read(37, 2, 2) == channel; })) << read(37, 2, 2);
    sendMarker();
    EXPECT_TRUE(changesAt({0x37, 0x02, 0x04}).empty()) << "the change came back to the instrument";

    // A voice the instrument dumps into a part is taken whole, silently.
    const int before = read(49, 1, 8);
    const std::uint8_t dumped = before == 7 ? 8 : 7;
    instrument->withMemory([&](vi::Memory& m) {
        ASSERT_TRUE(m.write({0x40, 0x00, 0x18}, Bytes{dumped}, vi::Context::ofPart(8)));
    });
    instrument->clearJournal();
    ASSERT_TRUE(instrument->sendPartVoiceDump(8));
    ASSERT_TRUE(pumpUntil([&] { return read(49, 1, 8) == dumped; })) << read(49, 1, 8);
    sendMarker();
    expectOnlyTheMarker();
}

} // namespace
