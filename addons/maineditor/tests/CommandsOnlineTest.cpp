// The main editor window's commands that reach the instrument, seen by the
// virtual instrument: MIDI reset by host kind and mode, and the bulk-edit
// guard closed online; the mode and sync strip's online button; and what
// the window tells of a dump from the instrument that the editor refused.
#include "tests/support/online/OnlineRig.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/ModeSync.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/FakeHostConnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using OnlineTesting::OnlineRig;
using Bytes = std::vector<std::uint8_t>;

class OnlineCommands : public OnlineRig {
protected:
    void TearDown() override
    {
        // What the receive side posted to the window is delivered first.
        if (memory != nullptr)
            pumpUntil([&] { return memory->isBulkIdle(); });
        QCoreApplication::processEvents();
        window.reset();
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        OnlineRig::TearDown();
    }
    bool start()
    {
        if (!bringUp() || !pumpUntil([&] { return online() >= 1; }))
            return false;
        memory->setHostConnection(&connection);
        window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        return window->attach(memory) == 0;
    }
    std::vector<Bytes> channelMessages() const
    {
        std::vector<Bytes> out;
        for (const vi::Entry& entry : instrument.journal()) {
            if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::Channel)
                out.push_back(entry.bytes);
        }
        return out;
    }
    // A master tune change as a marker: once it arrived, whatever was sent
    // before it has arrived too.
    void sendMarker(int value)
    {
        memory->MAPI_setIndParam(2, 1, 0, value, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }

    FakeHostConnection connection;
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

TEST_F(OnlineCommands, MidiResetSendsOnEveryChannelInOrderInTheStandAloneHostOnly)
{
    ASSERT_TRUE(start()) << describe();
    instrument.clearJournal();
    for (int kind : {0, 2}) {
        connection.hostMode = kind;
        window->doMIDIReset();
    }
    connection.hostMode = 1;
    window->doMIDIReset();
    std::vector<Bytes> expected;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        expected.push_back({static_cast<std::uint8_t>(0xB0 | channel), 120, 0});
        expected.push_back({static_cast<std::uint8_t>(0xB0 | channel), 121, 0});
    }
    ASSERT_TRUE(pumpUntil([&] { return channelMessages().size() >= expected.size(); })) << describe();
    EXPECT_EQ(channelMessages(), expected) << "host kinds 0 and 2 sent nothing";

    // Voice mode: channel 0 only.
    memory->MAPI_setIndParam(202, 1, 0, 0, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    ASSERT_TRUE(pumpUntil([&] {
        window->updateMode();
        return window->isVoiceMode();
    }));
    instrument.clearJournal();
    window->doMIDIReset();
    ASSERT_TRUE(pumpUntil([&] { return channelMessages().size() >= 2; })) << describe();
    EXPECT_EQ(channelMessages(), (std::vector<Bytes>{{0xB0, 120, 0}, {0xB0, 121, 0}}));
}

// A user voice the instrument sends unasked, one of its blocks broken off
// on the wire: the info panel says that nothing of it was stored.
TEST_F(OnlineCommands, ADumpTheEditorRefusedIsToldInTheInfoPanel)
{
    ASSERT_TRUE(start()) << describe();
    const QString idle = QStringLiteral("idle");
    window->setInfoHideMessage(idle);
    std::vector<Bytes> dump = instrument.dumpOf({0x0E, 0x0A, 0x02});
    ASSERT_GT(dump.size(), 3u);
    dump[2].resize(10);
    for (const Bytes& message : dump)
        instrument.sendRaw(message);
    ASSERT_TRUE(pumpUntil([&] { return window->infoShown() != idle; })) << describe();
    const QString told = window->infoShown();
    EXPECT_TRUE(told.contains(QStringLiteral("incomplete or damaged"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Nothing of it was stored"))) << told.toStdString();
}

TEST_F(OnlineCommands, AGuardClosedOnlineSendsTheEditorValuesThenOneBulk)
{
    ASSERT_TRUE(start()) << describe();
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle(); }));

    // Called off: nothing but the marker.
    instrument.clearJournal();
    {
        CParamBulkGuard guard(window.get(), false);
        guard.cancelRequest();
    }
    EXPECT_FALSE(window->isBulkOverlay());
    sendMarker(1000);
    ASSERT_TRUE(pumpUntil([&] {
        return received(vi::Kind::ParameterChange, vi::Address{0, 0, 2}) == 1;
    })) << describe();
    EXPECT_EQ(received(vi::Kind::BulkDump), 0u) << describe();
    EXPECT_EQ(received(vi::Kind::ParameterChange, vi::Address{0x64, 0x01, 0x00}), 0u);

    // Closed online: the two editor values, then the edit buffer in one bulk.
    instrument.clearJournal();
    {
        CParamBulkGuard guard(window.get(), false);
        memory->MAPI_setIndParam(37, 22, 0, 50, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle() && received(vi::Kind::BulkDump) > 0; })) << describe();
    // Single changes of the edit itself may go out as well (the bracket
    // holds back voice selections only); what matters is what follows.
    std::vector<std::string> order;
    const auto note = [&](const char* what) {
        if (order.empty() || order.back() != what)
            order.emplace_back(what);
    };
    for (const vi::Entry& entry : instrument.journal()) {
        if (entry.dir != vi::Direction::In)
            continue;
        const vi::Address at = entry.parsed.address;
        if (entry.parsed.kind == vi::Kind::ParameterChange && at.hi == 0x64)
            note(at.mid == 1 ? "64 01 00" : "64 00 00");
        else if (entry.parsed.kind == vi::Kind::BulkDump)
            note("bulk");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"64 01 00", "64 00 00", "bulk"})) << describe();
}

} // namespace

namespace {

using ModeSyncOnline = OnlineCommands;

TEST_F(ModeSyncOnline, TheOnlineButtonSynchronisesThenGoesOffline)
{
    connection.hostMode = 1;
    ASSERT_TRUE(start()) << describe();
    ModeSync* panel = window->modeSync();
    ASSERT_NE(panel, nullptr);
    ASSERT_LE(online(), 1);
    EXPECT_EQ(panel->onlineRow(), online());

    // Offline: a synchronisation runs, the picture shows it, then online.
    // The offer runs at once when the preference asks for it and the
    // document holds edits.
    memory->MAPI_prefs()->setValue(566, 1);
    memory->MAPI_setIndParam(201, 1, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    panel->btnOnline->click();
    EXPECT_TRUE(panel->isSyncing() || online() == 2) << describe();
    if (panel->isSyncing()) {
        EXPECT_EQ(panel->onlineRow(), ModeSync::kSyncingRow);
    }
    ASSERT_TRUE(pumpUntil([&] { return online() == 2 && !panel->isSyncing(); })) << describe();
    EXPECT_TRUE(pumpUntil([&] { return panel->onlineRow() == 2; })) << "the picture follows the watcher";

    // Online: offline, without a synchronisation.
    ASSERT_TRUE(pumpUntil([&] { return memory->isBulkIdle(); }));
    instrument.clearJournal();
    panel->btnOnline->click();
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; })) << describe();
    EXPECT_TRUE(pumpUntil([&] { return panel->onlineRow() == 1; })) << "the picture follows the watcher";
    EXPECT_FALSE(panel->isSyncing());
    EXPECT_EQ(received(vi::Kind::IdentityRequest), 0u) << "no synchronisation requested";
}

} // namespace
