// The editor online against the virtual instrument: the first heart beat,
// the automatic sync, a total recall from a thread of its own and the loss
// of the heart beat.
#include "core/tests/online/OnlineRig.h"

#include "core/memory/N4VIMemAPI.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using OnlineTesting::OnlineRig;
using vi::Kind;

// The editor's heart-beat request and its mode request.
constexpr vi::Address kHeartBeatRequest{0x70, 0x00, 0x06};
constexpr vi::Address kModeRequest{0x0A, 0x00, 0x01};

using Online = OnlineRig;

TEST_F(Online, TheFirstHeartBeatBringsTheEditorOnlineWithOneModeRequest)
{
    // The instrument hears the editor's requests but stays silent at first.
    instrument.inject(vi::silence(vi::Answer::HeartBeat));
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return received(Kind::ParameterRequest, kHeartBeatRequest) >= 3; }));
    EXPECT_EQ(online(), 0) << "no heart beat yet";
    EXPECT_EQ(received(Kind::ParameterRequest, kModeRequest), 0u);

    instrument.clearFaults();
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    // Further heart beats change nothing: one mode request in all.
    const std::size_t polls = answered(Kind::ParameterRequest, kHeartBeatRequest);
    ASSERT_TRUE(pumpUntil([&] { return answered(Kind::ParameterRequest, kHeartBeatRequest) >= polls + 3; }));
    EXPECT_EQ(received(Kind::ParameterRequest, kModeRequest), 1u);
    EXPECT_EQ(online(), 1) << "connected; a synchronisation is still needed";
    const std::vector<int> values = recorder.onlineValues();
    EXPECT_NE(std::find(values.begin(), values.end(), 1), values.end());
    EXPECT_EQ(std::count(values.begin(), values.end(), 2), 0);
}

} // namespace
