/*
 * Checks how SysExMessageBuffer builds a SysEx message, how the two words in front of it are
 * filled, and what a send bridge reads back. A message starts with setHeader, grows through the
 * setData overloads and gets its words last, from addMIDIData or addMIDIDataBulk;
 * CapturingSendBridge then splits the block into length, kind, port and bytes. Later tests copy,
 * duplicate or assign a buffer and go on writing, to show that the holder of an earlier message
 * still sees it unchanged. The last test turns to SendMessageBridge, whose base operations must
 * leave a message as it was.
 */
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "tests/support/CapturingSendBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using CMA::SysExMessageBuffer;
using CMA::Testing::CapturingSendBridge;

namespace {

using TestSupport::Bytes;

// The data bytes written behind the header so far.
Bytes dataOf(const SysExMessageBuffer& buffer, std::uint32_t headerLength = SysExMessageBuffer::ParameterHeaderLength)
{
    // The data length counts what was written behind the header but not which header that was, so
    // the caller has to name its length: 9 bytes for a parameter change, 11 for a bulk message.
    // With the wrong one the window slips by 2 bytes.
    const std::uint8_t* data = buffer.getCommandTopAddress() + headerLength;
    return {data, data + buffer.getDataLength()};
}

// Builds a parameter change the way the updaters finish one.
void buildChange(SysExMessageBuffer& buffer, std::uint8_t device, std::uint8_t ah, std::uint8_t am, std::uint8_t al,
                 const Bytes& data)
{
    // setHeader begins a new message and puts the data count back to zero, so one buffer can build
    // several in turn. The device goes into the low bits of the third byte: device 3 gives 0x10 |
    // 3 = 0x13.
    buffer.setHeader(static_cast<std::uint8_t>(0x10 | device), ah, am, al);
    // Width 1 keeps 7 bits, so a value of 0x80 or more in data would arrive changed.
    for (std::uint8_t byte : data)
        buffer.setData(std::uint32_t{byte}, 1);
    // The argument's type picks the overload. As a std::uint8_t the end byte is stored whole; the
    // 7-bit form would turn 0xF7 into 0x77.
    buffer.setData(std::uint8_t{0xF7});
    // Has to follow the end byte so that it is counted: one data byte and 0xF7 make 2, and the
    // header's 9 bring the length to 11. The words in front are filled after that, when the length
    // is final.
    buffer.setCommandLength(buffer.getDataLength() + SysExMessageBuffer::ParameterHeaderLength);
    buffer.addMIDIData(SysExMessageBuffer::Kind_Common);
}

} // namespace

// The width is the number of 7-bit groups to write, and bits above them are dropped. 0x12345 in
// three groups gives 0x12345 >> 14 = 0x04, then (0x12345 >> 7) & 0x7F = 0x46, then 0x45. Four
// groups hold 28 bits, so the top four bits of 0xFFFFFFFF are lost.
TEST(SysExMessageBuffer, SetDataWritesSevenBitGroupsMostSignificantFirst)
{
    // Widths 0 and 5 are outside the range 1 to 4 and append nothing at all, not a shortened
    // value.
    const struct {
        std::uint32_t value;
        std::uint8_t width;
        Bytes expected;
    } cases[] = {
        {0x3FFF, 2, {0x7F, 0x7F}},
        {0x80, 1, {0x00}},
        {0x12345, 3, {0x04, 0x46, 0x45}},
        {0x1234567, 4, {0x09, 0x0D, 0x0A, 0x67}},
        {0xFFFFFFFF, 4, {0x7F, 0x7F, 0x7F, 0x7F}},
        {0x1234, 5, {}},
        {0x1234, 0, {}},
    };
    for (const auto& c : cases) {
        SysExMessageBuffer buffer;
        // A new buffer holds an 8-byte default message, while dataOf looks behind a 9-byte header,
        // so a header must be set before data is written.
        buffer.setHeader(0x10, 0x00, 0x00, 0x00);
        buffer.setData(c.value, c.width);
        EXPECT_EQ(dataOf(buffer), c.expected) << "value " << c.value << " width " << int(c.width);
    }
}

TEST(SysExMessageBuffer, SixteenBitAndRawByteForms)
{
    SysExMessageBuffer buffer;
    buffer.setHeader(0x10, 0x00, 0x00, 0x00);
    // Splits into 0x1234 >> 7 = 0x24 and 0x1234 & 0x7F = 0x34.
    buffer.setData(std::uint16_t{0x1234}); // width 2
    buffer.setData(std::uint8_t{0xF7});    // unmasked
    buffer.setReserved(0x80);
    // Between them setReserved and setFooter add the single byte 0x80 and no end byte; the 0xF7 in
    // the result came from setData.
    buffer.setFooter();
    EXPECT_EQ(dataOf(buffer), (Bytes{0x24, 0x34, 0xF7, 0x80}));
}

TEST(SysExMessageBuffer, ParameterChangeReadThroughTheBridge)
{
    SysExMessageBuffer buffer;
    CapturingSendBridge bridge;
    buildChange(buffer, 3, 0x0A, 0x00, 0x01, {0x05});
    EXPECT_EQ(buffer.getCommandLength(), 11u);
    bridge.sendMIDICommonMessage(buffer); // the one-argument form goes out on port 0

    // The two words are little-endian whatever the host order is.
    const std::uint8_t* payload = buffer.getPointer();
    // The first word is the 11 message bytes plus 2, the second the kind passed to addMIDIData.
    // Comparing single bytes, not words, is what pins down the byte order.
    EXPECT_EQ(Bytes(payload, payload + 8), (Bytes{0x0D, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00}));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(buffer.getMessageTopAddress()), payload);
    EXPECT_EQ(buffer.getSysExTopPointer(), payload + 8);

    // Fatal, because the next line takes a reference to element 0.
    ASSERT_EQ(bridge.commonMessages.size(), 1u);
    const auto& sent = bridge.commonMessages[0];
    EXPECT_TRUE(sent.readable);
    EXPECT_EQ(sent.lengthWord, 13u);
    EXPECT_EQ(sent.kind, 9u);
    EXPECT_EQ(sent.target, 0u);
    EXPECT_EQ(sent.bytes, (Bytes{0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}));
}

TEST(SysExMessageBuffer, ConstructionWithAndWithoutTemplate)
{
    const Bytes defaultMessage = {0xF0, 0x43, 0x1F, 0x7F, 0x1C, 0x00, 0x00, 0x00};
    // Starts like the default message and goes on with 0x55, so the bytes past the eighth show
    // whether the whole template was taken.
    std::vector<std::uint8_t> longTemplate(128, 0x55);
    std::copy(defaultMessage.begin(), defaultMessage.end(), longTemplate.begin());
    // A template with length 0 is never read, so one byte is enough here.
    const std::uint8_t oneByte = 0x99;

    const struct {
        const char* name;
        const std::uint8_t* templ;
        std::uint8_t length;
        Bytes expected;
    } cases[] = {
        {"no template", nullptr, 0, defaultMessage},
        {"template of length 0", &oneByte, 0, defaultMessage},
        {"128-byte template", longTemplate.data(), 128, longTemplate},
        {"odd length", longTemplate.data(), 13, Bytes(longTemplate.begin(), longTemplate.begin() + 13)},
    };
    for (const auto& c : cases) {
        // The length alone decides: with 0 the default message is used, whether or not a pointer
        // came with it.
        SysExMessageBuffer buffer(c.templ, c.length);
        EXPECT_EQ(buffer.getCommandLength(), c.expected.size()) << c.name;
        const std::uint8_t* top = buffer.getCommandTopAddress();
        EXPECT_EQ(top, buffer.getPointer() + SysExMessageBuffer::MessageOffset) << c.name;
        EXPECT_EQ(Bytes(top, top + c.expected.size()), c.expected) << c.name;
        EXPECT_GE(buffer.getSize(), SysExMessageBuffer::MessageOffset + c.expected.size()) << c.name;
        // Template bytes count towards the command length but not the data length, which covers
        // what is written behind a header afterwards.
        EXPECT_EQ(buffer.getDataLength(), 0u) << c.name;

        // Sendable as it stands once the words are set.
        CapturingSendBridge bridge;
        // No setCommandLength is needed first, as the constructor has already set the length.
        buffer.addMIDIData(SysExMessageBuffer::Kind_Common);
        bridge.sendMIDICommonMessage(buffer, 2);
        EXPECT_EQ(bridge.commonMessages.at(0).bytes, c.expected) << c.name;
        EXPECT_EQ(bridge.commonMessages.at(0).target, 2u) << c.name;
    }
}

TEST(SysExMessageBuffer, BulkHeaderAndLengthWord)
{
    SysExMessageBuffer buffer;
    // Five arguments select the bulk header. It is two bytes longer because the block size, 4,
    // stands before the address as 0x00, 0x04.
    buffer.setHeader(0x05, 4, 0x30, 0x00, 0x00);
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x79})
        buffer.setData(std::uint32_t{b}, 1);
    buffer.setData(std::uint8_t{0xF7});
    // The size given is that of the four data bytes alone. With the 11-byte header and the two
    // closing bytes 0x79 and 0xF7 the message has 11 + 4 + 2 = 17 bytes, and the length word is 17
    // + 2 = 19.
    buffer.addMIDIDataBulk(4, SysExMessageBuffer::Kind_Common);

    CapturingSendBridge bridge;
    bridge.sendMIDICommonMessage(buffer);
    const auto& sent = bridge.commonMessages.at(0);
    EXPECT_EQ(sent.lengthWord, 19u);
    EXPECT_EQ(sent.bytes, (Bytes{0xF0, 0x43, 0x05, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x30, 0x00, 0x00, 0x01, 0x02, 0x03,
                                 0x04, 0x79, 0xF7}));
    // Six bytes come back for a block size of 4, since the data length includes the two closing
    // bytes.
    EXPECT_EQ(dataOf(buffer, SysExMessageBuffer::BulkHeaderLength), (Bytes{0x01, 0x02, 0x03, 0x04, 0x79, 0xF7}));
}

// A message longer than the storage the buffer started with grows it, and
// the used size covers every byte, so a duplicate carries the whole message.
TEST(SysExMessageBuffer, LongMessageGrowsTheBufferAndStaysWhole)
{
    SysExMessageBuffer buffer; // room for the 8-byte default message only
    const std::uint32_t initialCapacity = buffer.getCapacity();
    Bytes data;
    // The mask keeps the values below 0x80, so the 7-bit form stores them unchanged and the
    // expected message can reuse them.
    for (int i = 0; i < 300; ++i)
        data.push_back(static_cast<std::uint8_t>(i & 0x7F));
    buildChange(buffer, 0, 0x41, 0x02, 0x10, data);
    EXPECT_GT(buffer.getCapacity(), initialCapacity);

    Bytes expected = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x41, 0x02, 0x10};
    expected.insert(expected.end(), data.begin(), data.end());
    expected.push_back(0xF7);
    EXPECT_GE(buffer.getSize(), SysExMessageBuffer::MessageOffset + expected.size());

    // The caller owns what duplicate returns, hence the unique_ptr. The bridge takes it as a plain
    // MemoryHolder, so the 310 bytes must be found from the block alone.
    std::unique_ptr<EvtSrv::MemoryHolder> detached(buffer.duplicate());
    CapturingSendBridge bridge;
    bridge.sendMIDICommonMessage(buffer);
    bridge.sendMIDICommonMessage(*detached);
    for (const auto& sent : bridge.commonMessages) {
        EXPECT_TRUE(sent.readable);
        EXPECT_EQ(sent.bytes, expected);
    }
}

// An event queued with a copy of the buffer keeps its message while the
// buffer goes on to build and send others, longer ones included.
TEST(SysExMessageBuffer, QueuedCopyKeepsItsMessage)
{
    SysExMessageBuffer buffer;
    CapturingSendBridge bridge;
    buildChange(buffer, 1, 0x37, 0x02, 0x0E, {0x40});
    bridge.sendMIDICommonMessage(buffer);
    const EvtSrv::MemoryHolder queued(buffer);
    const SysExMessageBuffer queuedBuffer(buffer);

    // The second message has 210 bytes and the third 12. Going long and then short also shows that
    // nothing of the long message is left in the last one.
    Bytes longer;
    for (int i = 0; i < 200; ++i)
        longer.push_back(0x11);
    buildChange(buffer, 2, 0x40, 0x00, 0x00, longer);
    bridge.sendMIDICommonMessage(buffer);
    buildChange(buffer, 2, 0x00, 0x00, 0x01, {0x7F, 0x7F});
    bridge.sendMIDICommonMessage(buffer);

    const Bytes first = {0xF0, 0x43, 0x11, 0x7F, 0x1C, 0x00, 0x37, 0x02, 0x0E, 0x40, 0xF7};
    EvtSrv::MemoryHolder queuedReader(queued);
    EXPECT_EQ(CapturingSendBridge::read(queuedReader, 0).bytes, first);
    EXPECT_EQ(Bytes(queuedBuffer.getCommandTopAddress(), queuedBuffer.getCommandTopAddress() + first.size()), first);
    EXPECT_EQ(bridge.commonMessages.at(0).bytes, first);
    EXPECT_EQ(bridge.commonMessages.at(1).bytes.size(), 9u + 200u + 1u);
    EXPECT_EQ(bridge.commonMessages.at(2).bytes,
              (Bytes{0xF0, 0x43, 0x12, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x01, 0x7F, 0x7F, 0xF7}));
}

// Writes into a message that a copy shares go to a private block, also in
// the middle of building one.
TEST(SysExMessageBuffer, WritingAfterACopyLeavesTheCopyAlone)
{
    SysExMessageBuffer buffer;
    buffer.setHeader(0x10, 0x30, 0x00, 0x18);
    buffer.setData(std::uint32_t{0x01}, 1);
    SysExMessageBuffer copy(buffer);

    buffer.setData(std::uint32_t{0x02}, 1);
    // The 9 is the parameter header length; with two data bytes the command length becomes 11,
    // which the assigned buffer below must take over.
    buffer.setCommandLength(buffer.getDataLength() + 9);
    buffer.addMIDIData(SysExMessageBuffer::Kind_Common);
    EXPECT_EQ(dataOf(copy), (Bytes{0x01}));
    // The copy was taken before addMIDIData ran on the other buffer, so its own length word is
    // still 0.
    EXPECT_EQ(*copy.getMessageTopAddress(), 0u);

    // The copy goes on from where it was taken, in its own block.
    copy.setData(std::uint32_t{0x03}, 1);
    EXPECT_EQ(dataOf(copy), (Bytes{0x01, 0x03}));
    EXPECT_EQ(dataOf(buffer), (Bytes{0x01, 0x02}));

    SysExMessageBuffer assigned;
    assigned = buffer;
    EXPECT_EQ(dataOf(assigned), (Bytes{0x01, 0x02}));
    EXPECT_EQ(assigned.getCommandLength(), 11u);
}

TEST(SendMessageBridge, BaseOperationsDoNothingAndOneArgumentFormUsesPortZero)
{
    struct PortRecorder : CMA::SendMessageBridge {
        using CMA::SendMessageBridge::sendMIDICommonMessage;
        void sendMIDICommonMessage(EvtSrv::MemoryHolder&, std::uint16_t port) override { ports.push_back(port); }
        std::vector<std::uint16_t> ports;
    };
    SysExMessageBuffer buffer;
    buildChange(buffer, 0, 0x00, 0x00, 0x00, {0x01});
    const Bytes before(buffer.getPointer(), buffer.getEndPointer());

    CMA::SendMessageBridge base;
    std::uint8_t record[8] = {};
    base.sendTgCommand(0xF4200001, record);
    base.sendMIDIChannelMessage(buffer, 3);
    base.sendMIDICommonMessage(buffer, 1);
    base.sendMIDICommonMessage(buffer);
    base.sendBdaMessage(1);
    base.sendSmpMessage(2);
    EXPECT_EQ(Bytes(buffer.getPointer(), buffer.getEndPointer()), before);

    PortRecorder recorder;
    // Calling through the base type shows that the one-argument form ends in the overridden
    // virtual function, with port 0.
    CMA::SendMessageBridge& bridge = recorder;
    bridge.sendMIDICommonMessage(buffer);
    bridge.sendMIDICommonMessage(buffer, 5);
    EXPECT_EQ(recorder.ports, (std::vector<std::uint16_t>{0, 5}));
}
