#include "tests/support/ParserTransport.h"
#include "transport/TMIDITransport.h"

#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::Bytes;

struct Message {
    Bytes bytes;
    bool fromDevice;
    bool isShortMessage;
    bool operator==(const Message&) const = default;
};

class Reader : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override
    {
        const auto* p = static_cast<const unsigned char*>(data);
        messages.push_back(Message{Bytes(p, p + length), fromDevice, isShortMessage});
        return 0;
    }
    std::vector<Message> messages;
};

class InputParser : public ::testing::Test {
protected:
    InputParser()
    {
        transport.registerMIDIobserver(&first);
        transport.registerMIDIobserver(&second);
        transport.registerMIDIobserver(&first);
    }
    ParserTransport transport;
    Reader first;
    Reader second;
};

Message sysex(const Bytes& bytes, bool fromDevice = true)
{
    return Message{bytes, fromDevice, false};
}

} // namespace

TEST(MidiMessageLength, FollowsTheStatusTables)
{
    const std::pair<unsigned char, int> cases[] = {
        {0x90, 3}, {0xC5, 2}, {0x40, 1}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}, {0xF1, 1},
        {0x80, 3}, {0xB0, 3}, {0xD7, 2}, {0xE0, 3}, {0xF0, 1}, {0xF7, 1}, {0x00, 1},
    };
    for (const auto& [status, length] : cases)
        EXPECT_EQ(TMIDITransport::midi_msg_length(status), length) << std::hex << int(status);
}

TEST_F(InputParser, ChannelChunksReachEveryReaderOnceAsMessages)
{
    EXPECT_EQ(transport.feed({0x90, 0x3C, 0x64}), 3);
    // Two messages in one chunk, then one cut short at the chunk's end.
    transport.feed({0xC5, 0x07, 0xB0, 0x07, 0x64, 0x90, 0x40});
    const std::vector<Message> expected = {
        {{0x90, 0x3C, 0x64}, true, true},
        {{0xC5, 0x07}, true, true},
        {{0xB0, 0x07, 0x64}, true, true},
    };
    EXPECT_EQ(first.messages, expected); // registered twice, called once
    EXPECT_EQ(second.messages, expected);
}

TEST_F(InputParser, SysexInFragmentsIsDeliveredWholeAfterTheLastFragment)
{
    transport.feed({0xF0, 0x43, 0x10});
    transport.feed({0x4C, 0x00});
    EXPECT_TRUE(first.messages.empty());
    transport.feed({0x00, 0x7E, 0x00, 0xF7});
    const std::vector<Message> expected = {sysex({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7})};
    EXPECT_EQ(first.messages, expected);
    EXPECT_EQ(second.messages, expected);

    transport.feed({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, false);
    EXPECT_EQ(first.messages.back(), sysex({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, false));
}

TEST_F(InputParser, StartsAreCheckedOnlyForDeviceInput)
{
    transport.feed({0x01, 0x02, 0xF7}); // device: a continuation without start
    EXPECT_TRUE(first.messages.empty());
    transport.feed({0x01, 0x02, 0xF7}, false);
    ASSERT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(first.messages[0], sysex({0x01, 0x02, 0xF7}, false));
    transport.feed({0x10, 0x20}, false); // starts a message without F0
    transport.feed({0x30, 0xF7}, false);
    EXPECT_EQ(first.messages.back(), sysex({0x10, 0x20, 0x30, 0xF7}, false));
}

// A message broken off by a new status is not fused with what follows: it
// is handed on as far as it came, without F7, before what broke it off, and
// every reader learns of it once.
TEST_F(InputParser, ANewStatusHandsTheUnfinishedMessageOnBrokenOff)
{
    transport.feed({0xF0, 0x43, 0x00, 0x7F}); // broken off by the next start
    transport.feed({0x1C, 0x00, 0x0A});
    transport.feed({0xF0, 0x43, 0x20, 0xF7});
    transport.feed({0xF0, 0x01});
    transport.feed({0xF2, 0x10, 0x20}); // a system common status breaks it off too
    transport.feed({0x02, 0xF7});       // the tail of the broken message: dropped
    transport.feed({0xF0, 0x02});
    transport.feed({0xF0, 0x03, 0xF7}); // a whole message breaks one off
    const std::vector<Message> expected{
        sysex({0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x0A}),
        sysex({0xF0, 0x43, 0x20, 0xF7}),
        sysex({0xF0, 0x01}),
        sysex({0xF0, 0x02}),
        sysex({0xF0, 0x03, 0xF7}),
    };
    EXPECT_EQ(first.messages, expected);
    EXPECT_EQ(second.messages, expected);
    // Nothing is left pending: the next message arrives alone.
    transport.feed({0xF0, 0x04, 0xF7});
    EXPECT_EQ(first.messages.back(), sysex({0xF0, 0x04, 0xF7}));
    EXPECT_EQ(first.messages.size(), expected.size() + 1);
}

TEST_F(InputParser, RealTimeBytesInsideAMessageLeaveItAlone)
{
    transport.feed({0xF0, 0x43, 0x10});
    transport.feed({0xF8});
    transport.feed({0x90, 0x3C, 0x64}); // a channel message between fragments
    transport.feed({0xFE});
    transport.feed({0x4C, 0xF7});
    EXPECT_EQ(first.messages, (std::vector<Message>{
                                  {{0x90, 0x3C, 0x64}, true, true},
                                  sysex({0xF0, 0x43, 0x10, 0x4C, 0xF7}),
                              }));
    transport.feed({0xF8}); // from the device and outside a message: dropped
    EXPECT_EQ(first.messages.size(), 2u);
}

TEST_F(InputParser, AnOversizedMessageIsDroppedWhole)
{
    JSTD::JDebug::Capture capture;
    Bytes fragment(64 * 1024, 0x11);
    fragment[0] = 0xF0;
    transport.feed(fragment);
    fragment[0] = 0x11;
    for (std::size_t sent = fragment.size(); sent <= TMIDITransport::MaxSysexSize; sent += fragment.size())
        transport.feed(fragment);
    transport.feed({0x22, 0xF7}, false); // the tail of the oversized message
    EXPECT_TRUE(first.messages.empty());
    EXPECT_NE(capture.text().find("longer than"), std::string::npos);
    transport.feed({0xF0, 0x01, 0xF7});
    EXPECT_EQ(first.messages, (std::vector<Message>{sysex({0xF0, 0x01, 0xF7})}));
}

TEST_F(InputParser, NothingIsDeliveredAfterTerminate)
{
    transport.feed({0xF0, 0x01});
    transport.terminate();
    transport.feed({0x02, 0xF7});
    transport.feed({0x90, 0x3C, 0x64});
    EXPECT_TRUE(first.messages.empty());
    TMIDIEvent event{QByteArray("\xF0\x7F\xF7", 3)};
    transport.doEvent(event); // doEvent ignores the flag
    ASSERT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(first.messages[0], sysex({0xF0, 0x7F, 0xF7}));
}

TEST(TransportReference, LastReleaseEndsTheTransport)
{
    auto* transport = new ParserTransport;
    EXPECT_TRUE(transport->valid());
    EXPECT_EQ(transport->AddRef(), 2u);
    EXPECT_EQ(transport->Release(), 1u);
    EXPECT_EQ(transport->Release(), 0u); // deleted; the sanitizer watches the rest
}
