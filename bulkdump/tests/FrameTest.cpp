/*
 * Checks the frame that BulkExecuter puts around a block of data: head, device number, two-byte
 * count, address, checksum and end byte. PatternExecuter overrides execBulkBlock so that the
 * payload is known beforehand, and the tests take the message from getBulkDumpMessage or
 * getBulkDumpMessageImplement and compare its bytes. The fixture supplies the job tools, whose
 * device setting decides the third byte, and the state that the executers are built on. The later
 * tests cover failures: the device setting Off, a data byte above 7F, and a base executer with no
 * block of its own.
 */
#include "bulkdump/BulkExecuter.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/MessageCheck.h"
#include "bulkdump/tests/SystemSettings.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

// Packs a recognisable pattern, or one byte above 7F at badAt.
class PatternExecuter : public BulkExecuter {
public:
    PatternExecuter(CMA::JobTools* tools, ExecuterState* state, std::uint32_t length)
        : BulkExecuter(nullptr, tools, nullptr, state, length)
    {
    }

    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override
    {
        if (mode != BulkMode_Request)
            return Result_Error;
        // The mask keeps each byte within seven bits. Because 7 is odd, the values repeat only
        // after 128 bytes (3, 10, 17, ...), so a payload shifted by a byte or two is noticed.
        for (std::uint32_t i = 0; i < length; ++i)
            data[i] = static_cast<unsigned char>((i * 7 + 3) & 0x7F);
        if (badAt < length)
            data[badAt] = 0x80;
        // A flag of a successful exchange is not passed on.
        return Result_SystemDone;
    }

    // Larger than the lengths used here, so badAt < length is false and the pattern stays as it is
    // until a test sets an index.
    std::uint32_t badAt = 0xFFFFFFFF;
};

struct Frame : ::testing::Test {
    BulkTest::SystemSettings settings{CMA::DeviceNumber_All};
    ExecuterState state;
};

TEST_F(Frame, DataLengthsParseBackWithCountChecksumAndEnd)
{
    // The lengths sit on the edges of the count, which is length + 4: 123 gives 127, the last that
    // fits the low byte, 124 gives 128 and carries, and 16379 gives 16383, the most that two
    // seven-bit bytes can hold.
    for (std::uint32_t length : {0u, 80u, 123u, 124u, 448u, 16379u}) {
        PatternExecuter executer(&settings.tools, &state, length);
        executer.setBlockInfo(Address(0x40, 0x03, 0x05), 7, 0);
        BulkMessageList messages(3);
        ASSERT_EQ(executer.getBulkDumpMessage(messages), Result_Success) << length;
        ASSERT_EQ(messages.size(), 1u);
        const Bytes m = messages[0];
        // 13 is five head bytes, two count bytes, four address bytes, the checksum and the end
        // byte.
        ASSERT_EQ(m.size(), length + 13) << length;
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 5), (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x1C}));
        const std::uint32_t count = (m[5] << 7) | m[6];
        EXPECT_EQ(count, length + 4) << hex(Bytes(m.begin(), m.begin() + 7));
        EXPECT_EQ(Bytes(m.begin() + 7, m.begin() + 11), (Bytes{0x00, 0x40, 0x03, 0x05}));
        for (std::uint32_t i = 0; i < length; ++i)
            ASSERT_EQ(m[11 + i], (i * 7 + 3) & 0x7F) << length << " at " << i;
        // The sum starts at the first address byte and stops before the checksum, so head and
        // count stay out of it. The checksum must bring the sum to a multiple of 128.
        unsigned sum = 0;
        for (std::size_t i = 7; i < m.size() - 2; ++i)
            sum += m[i];
        EXPECT_EQ((sum + m[m.size() - 2]) % 128, 0u) << length;
        EXPECT_EQ(m.back(), 0xF7);
        EXPECT_EQ(classifyBulkMessage(settings.tools, m.data(), static_cast<std::uint32_t>(m.size())), BulkMsg_Dump)
            << length;
    }
}

TEST_F(Frame, CountBytesOfTheWorkedLengths)
{
    // Length 448 gives a count of 452, which is 3 * 128 + 68, so the bytes are 03 and 44.
    const struct {
        std::uint32_t length;
        unsigned char high, low;
    } cases[] = {{0, 0x00, 0x04}, {80, 0x00, 0x54}, {123, 0x00, 0x7F}, {124, 0x01, 0x00}, {448, 0x03, 0x44}};
    for (const auto& c : cases) {
        PatternExecuter executer(&settings.tools, &state, c.length);
        BulkMessage m;
        ASSERT_EQ(executer.getBulkDumpMessageImplement(m), Result_Success);
        EXPECT_EQ(m[5], c.high) << c.length;
        EXPECT_EQ(m[6], c.low) << c.length;
    }
}

TEST_F(Frame, DeviceByteFollowsTheSettingAndOffFailsAfterF043)
{
    const struct {
        std::uint8_t setting;
        std::uint32_t result;
        Bytes head;
    } cases[] = {
        {CMA::DeviceNumber_All, Result_Success, {0xF0, 0x43, 0x00, 0x7F, 0x1C}},
        {0, Result_Success, {0xF0, 0x43, 0x00, 0x7F, 0x1C}},
        {5, Result_Success, {0xF0, 0x43, 0x05, 0x7F, 0x1C}},
        {15, Result_Success, {0xF0, 0x43, 0x0F, 0x7F, 0x1C}},
        {CMA::DeviceNumber_Off, Result_Error, {0xF0, 0x43}},
    };
    for (const auto& c : cases) {
        settings.setDevice(c.setting);
        PatternExecuter executer(&settings.tools, &state, 4);
        BulkMessage m;
        EXPECT_EQ(executer.getBulkDumpMessageImplement(m), c.result) << int(c.setting);
        // The comparison is capped at the message's own size, since the Off case ends after two
        // bytes and reading five would run past its end.
        EXPECT_EQ(Bytes(m.begin(), m.begin() + std::min<std::size_t>(m.size(), 5)), c.head) << int(c.setting);
        if (c.result == Result_Error) {
            EXPECT_EQ(m.size(), 2u);
        }
    }
}

TEST_F(Frame, ADataByteAbove7FFailsTheBlockWithOneLine)
{
    PatternExecuter executer(&settings.tools, &state, 20);
    executer.setBlockInfo(Address(0x36, 0x10, 0x00), 3, 0);
    // Index 17 lies inside the 20 bytes and would otherwise hold 17 * 7 + 3 = 122, a valid value.
    // The offset and value in the log line below come from here.
    executer.badAt = 17;
    JSTD::JDebug::Capture capture;
    BulkMessage m;
    EXPECT_EQ(executer.getBulkDumpMessageImplement(m), Result_Error);
    // A bad data byte empties the message, whereas a device setting of Off leaves F0 43 behind. A
    // caller has to go by the result, not by the size.
    EXPECT_TRUE(m.empty()) << hex(m);
    EXPECT_EQ(capture.writes(), 1u);
    EXPECT_NE(capture.text().find("error : data byte above 7F ! [ 36 10 00 ] [offset = 17, value = 0x80]\n"),
              std::string::npos)
        << capture.text();
}

TEST_F(Frame, TheBaseExecuterFailsEveryBlock)
{
    BulkExecuter executer(nullptr, &settings.tools, nullptr, &state, 36);
    JSTD::JDebug::Capture capture;
    BulkMessageList messages;
    EXPECT_EQ(executer.getBulkDumpMessage(messages), Result_Error);
    // The failed block still takes its place in the list, as an empty message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].empty());
    EXPECT_NE(capture.text().find("[BDA::BulkExecuter::getBulkDumpMessageImplement] Bulk create Error !!!\n"),
              std::string::npos)
        << capture.text();
    const Bytes data(36, 0x00);
    EXPECT_EQ(executer.setBulkDumpMessage(data.data(), 36), Result_Error);
}

} // namespace
