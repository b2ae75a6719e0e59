/*
 * Checks how an incoming message is sorted into dump, request, parameter message or one of the
 * refusals, and the checksum and device number helpers behind that. A table of message builders is
 * run against the device settings and both positions of the receive switch, with the expected type
 * worked out from the table entry and the setting. The same table is then cut into prefixes to
 * look for reads past the end. The remaining tests pin the log lines, the checksum rules and the
 * device nibble.
 */
#include "bulkdump/MessageCheck.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/BulkFrames.h"
#include "bulkdump/tests/SystemSettings.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

using BulkTest::checkSumOf;
using BulkTest::dump;

// Builds a complete 10-byte request. The high nibble of byte 2 is the message kind and the low
// nibble the device, byte 5 ends the model id and bytes 6 to 8 are the address. The parameter and
// "kind" cases reuse this frame and replace only byte 2.
Bytes request(int nibble, unsigned char id = 0x00)
{
    return {0xF0, 0x43, static_cast<unsigned char>(0x20 | nibble), 0x7F, 0x1C, id, 0x0E, 0x0F, 0x00, 0xF7};
}

// Takes the message by value, so calls can be nested and the caller's bytes stay as they were. The
// index is not range checked and must lie inside the message.
Bytes withByte(Bytes m, std::size_t at, unsigned char value)
{
    m[at] = value;
    return m;
}

// Drops bytes from the end, so the count field inside the message no longer agrees with its
// length. The count must not exceed the message size, or the unsigned subtraction wraps.
Bytes without(Bytes m, std::size_t count)
{
    m.resize(m.size() - count);
    return m;
}

// Classifies an exact-size copy, so that AddressSanitizer sees any read
// past the message.
BulkMsgType classify(CMA::JobTools& tools, const Bytes& message)
{
    // A vector shortened by without() keeps its larger storage, so a read past its size could
    // still land in owned memory. An array of exactly the message size leaves no such slack.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[message.size()]);
    std::copy(message.begin(), message.end(), copy.get());
    return classifyBulkMessage(tools, copy.get(), static_cast<std::uint32_t>(message.size()));
}

// One message shape with the type expected for each position of the receive switch. The builder
// takes the device nibble, so one entry serves both matching and foreign devices.
struct Case {
    const char* what;
    Bytes (*make)(int nibble);
    BulkMsgType switchOn;
    BulkMsgType switchOff;
    // Decided before the device setting is read.
    bool beforeDevice = false;
};

// Read together, the expectations fix the order of the checks. Status and model come first, then
// the device number, then the format, then the receive switch and last the checksum: a wrong
// checksum gives ReceiveOff while the switch is off, but a format error is reported in either
// position. Parameter messages ignore the switch.
const Case kCases[] = {
    {"header 0E 00 00 (checksum 72)",
     [](int n) {
         return dump(n, {0x0E, 0x00, 0x00});
     },
     BulkMsg_Dump, BulkMsg_ReceiveOff},
    {"448 data bytes (count 03 44)",
     [](int n) {
         // The count covers the last model id byte, three address bytes and the data: 4 + 448 =
         // 452. Split into 7-bit halves this is 3 * 128 + 68, hence 03 44.
         return dump(n, {0x70, 0x20, 0x00}, Bytes(448, 0x41));
     },
     BulkMsg_Dump, BulkMsg_ReceiveOff},
    {"wrong checksum",
     [](int n) {
         // With three data bytes the frame is 16 bytes long, which puts the checksum at byte 14.
         // The address and data add up to 0x46, so the correct value would be 0x3A.
         return withByte(dump(n, {0x40, 0x00, 0x00}, {1, 2, 3}), 14, 0x01);
     },
     BulkMsg_CheckSumError, BulkMsg_ReceiveOff},
    {"last model id byte 01",
     [](int n) {
         return dump(n, {0x0E, 0x00, 0x00}, {}, 0x01);
     },
     BulkMsg_Dump, BulkMsg_ReceiveOff},
    {"dump of 11 bytes",
     [](int n) {
         // The count still says 4, which calls for 4 + 9 = 13 bytes. Writing F7 at byte 10 gives
         // the message a proper ending, leaving the length as what is wrong.
         return withByte(without(dump(n, {0x0E, 0x00, 0x00}), 2), 10, 0xF7);
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"count 4 in 12 bytes ending 00",
     [](int n) {
         return withByte(without(dump(n, {0x0E, 0x00, 0x00}), 1), 11, 0x00);
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"count 5 in 12 bytes",
     [](int n) {
         // One data byte makes the count 5 and the full frame 14 bytes; two are cut off and F7 is
         // put back at the end.
         return withByte(without(dump(n, {0x0E, 0x00, 0x00}, {0x01}), 2), 11, 0xF7);
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"count 3",
     [](int n) {
         // The length does agree here, as 3 + 9 = 12, but a count of 3 has no room for the model
         // id byte and a full three-byte address. The checksum is filled in last, over the
         // finished frame.
         Bytes m = {0xF0, 0x43, static_cast<unsigned char>(n), 0x7F, 0x1C, 0x00, 0x03, 0x00, 0x0E, 0x00, 0x00, 0xF7};
         m[10] = checkSumOf(m);
         return m;
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"one byte more than count + 9",
     [](int n) {
         Bytes m = dump(n, {0x0E, 0x00, 0x00});
         m.push_back(0xF7);
         return m;
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"one data byte more than the count, then 00 where a checksum would be",
     [](int n) {
         Bytes m = dump(n, {0x0E, 0x00, 0x00});
         // The real checksum moves into the place of a data byte and 00 takes the place before F7.
         // The length is now 14 where the count asks for 13.
         m.insert(m.end() - 1, 0x00);
         return m;
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"dump not ending in F7",
     [](int n) {
         return withByte(dump(n, {0x0E, 0x00, 0x00}), 12, 0x00);
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"data byte 80",
     [](int n) {
         return dump(n, {0x40, 0x00, 0x00}, {0x01, 0x80, 0x02});
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"F7 inside a dump",
     [](int n) {
         return dump(n, {0x40, 0x00, 0x00}, {0x01, 0xF7, 0x02});
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"request", [](int n) { return request(n); }, BulkMsg_Request, BulkMsg_ReceiveOff},
    {"request with last model id byte 01", [](int n) { return request(n, 0x01); }, BulkMsg_Request, BulkMsg_ReceiveOff},
    {"request of 11 bytes",
     [](int n) {
         Bytes m = request(n);
         // Inserted before F7, so the message still ends correctly and only its length differs
         // from the 10 bytes of a request.
         m.insert(m.begin() + 9, 0x00);
         return m;
     },
     BulkMsg_FormatError, BulkMsg_FormatError},
    {"request with address byte 8F", [](int n) { return withByte(request(n), 7, 0x8F); }, BulkMsg_FormatError,
     BulkMsg_FormatError},
    {"request not ending in F7", [](int n) { return withByte(request(n), 9, 0x00); }, BulkMsg_FormatError,
     BulkMsg_FormatError},
    {"parameter change", [](int n) { return withByte(request(n), 2, static_cast<unsigned char>(0x10 | n)); },
     BulkMsg_ParamChange, BulkMsg_ParamChange},
    {"parameter request", [](int n) { return withByte(request(n), 2, static_cast<unsigned char>(0x30 | n)); },
     BulkMsg_ParamRequest, BulkMsg_ParamRequest},
    {"kind 4", [](int n) { return withByte(request(n), 2, static_cast<unsigned char>(0x40 | n)); }, BulkMsg_Status4,
     BulkMsg_Status4},
    {"kind 5", [](int n) { return withByte(request(n), 2, static_cast<unsigned char>(0x50 | n)); }, BulkMsg_FormatError,
     BulkMsg_FormatError},
    {"kind F", [](int n) { return withByte(request(n), 2, static_cast<unsigned char>(0xF0 | n)); }, BulkMsg_FormatError,
     BulkMsg_FormatError},
    // Refused whatever the settings.
    {"9 bytes starting F0 43", [](int n) { return without(request(n), 1); }, BulkMsg_OtherModel, BulkMsg_OtherModel,
     true},
    {"first byte F1",
     [](int n) {
         return withByte(dump(n, {0x0E, 0x00, 0x00}), 0, 0xF1);
     },
     BulkMsg_NotSysEx, BulkMsg_NotSysEx, true},
    {"one byte 00", [](int) { return Bytes{0x00}; }, BulkMsg_NotSysEx, BulkMsg_NotSysEx, true},
    {"another maker",
     [](int n) {
         return withByte(dump(n, {0x0E, 0x00, 0x00}), 1, 0x44);
     },
     BulkMsg_OtherModel, BulkMsg_OtherModel, true},
    {"model 44 55 with byte 7 = 01",
     [](int n) {
         return withByte(withByte(dump(n, {0x0E, 0x00, 0x00}, {}, 0x01), 3, 0x44), 4, 0x55);
     },
     BulkMsg_OtherModel, BulkMsg_OtherModel, true},
    {"model 44 55 request with byte 5 = 01",
     [](int n) { return withByte(withByte(request(n, 0x01), 3, 0x44), 4, 0x55); }, BulkMsg_OtherModel,
     BulkMsg_OtherModel, true},
    {"dump with last model id byte 02",
     [](int n) {
         return dump(n, {0x0E, 0x00, 0x00}, {}, 0x02);
     },
     BulkMsg_OtherModel, BulkMsg_OtherModel, true},
    {"dump with byte count 00 xx and model id byte 05",
     [](int n) {
         return dump(n, {0x0E, 0x00, 0x00}, {}, 0x05);
     },
     BulkMsg_OtherModel, BulkMsg_OtherModel, true},
};

// Every case is sent once with the device's own nibble and once with a foreign one, for each
// setting and switch position.
TEST(BulkMessageCheck, EveryCaseOverEveryDeviceSettingAndBothSwitchPositions)
{
    BulkTest::SystemSettings settings;
    JSTD::JDebug::Capture quiet;
    for (int setting = 0; setting <= CMA::DeviceNumber_Off; ++setting) {
        settings.setDevice(static_cast<std::uint8_t>(setting));
        // Settings 0 to 15 name one device. The values above that have no nibble of their own, so
        // 5 is used. The modulo keeps the foreign nibble in range: for setting 15 it is 0.
        const int own = setting <= 15 ? setting : 5;
        const int other = (own + 1) % 16;
        for (bool on : {true, false}) {
            settings.setReceive(on);
            for (const Case& c : kCases) {
                for (int nibble : {own, other}) {
                    const Bytes message = c.make(nibble);
                    BulkMsgType expected = on ? c.switchOn : c.switchOff;
                    // The device rule overrides the table unless the case is decided earlier. Off
                    // refuses every nibble, All accepts every nibble, and a single device accepts
                    // just its own.
                    if (!c.beforeDevice && setting == CMA::DeviceNumber_Off)
                        expected = BulkMsg_DeviceOff;
                    else if (!c.beforeDevice && setting != CMA::DeviceNumber_All && nibble != setting)
                        expected = BulkMsg_WrongDevice;
                    EXPECT_EQ(classify(settings.tools, message), expected)
                        << c.what << ", setting " << setting << ", switch " << on << ": " << hex(message);
                }
            }
        }
    }
}

TEST(BulkMessageCheck, EveryPrefixOfAMessageIsClassifiedWithoutReadingPastIt)
{
    BulkTest::SystemSettings settings(CMA::DeviceNumber_All);
    JSTD::JDebug::Capture quiet;
    for (const Case& c : kCases) {
        const Bytes message = c.make(3);
        // The NotDump check applies only where the whole message is a dump. A malformed case can
        // have a valid dump as a prefix: "one byte more than count + 9" without its last byte is a
        // correct 13-byte message. Such prefixes are still classified, for the sake of the read
        // check.
        const bool whole = classify(settings.tools, message) == BulkMsg_Dump;
        for (std::size_t length = 1; length < message.size(); ++length) {
            const BulkMsgType type = classify(settings.tools, Bytes(message.begin(), message.begin() + length));
            if (whole) {
                EXPECT_NE(type, BulkMsg_Dump) << c.what << ", " << length << " bytes";
            }
        }
    }
    // A null pointer must be refused before any byte is read, even with a plausible length.
    EXPECT_EQ(classifyBulkMessage(settings.tools, nullptr, 13), BulkMsg_NotSysEx);
}

TEST(BulkMessageCheck, RefusalsPrintOneWholeLineEach)
{
    BulkTest::SystemSettings settings(4);
    const struct {
        const char* what;
        Bytes message;
        std::string line;
    } cases[] = {
        {"wrong device", dump(5, {0x0E, 0x00, 0x00}),
         "Wrong Device Number... so can't send SysExc. Utility DevNum=[4], Message Dev Num=[5]\n"},
        {"checksum", withByte(dump(4, {0x0E, 0x01, 0x02}), 11, 0x10),
         "Check Sum Error!: Address=[0e,01,02], Received Check Sum=[ 0x10 ], Correct Check Sum=[ 0x6f ]\n"},
    };
    for (const auto& c : cases) {
        JSTD::JDebug::Capture capture;
        classify(settings.tools, c.message);
        // The line has to arrive in a single write, not assembled from several.
        EXPECT_EQ(capture.writes(), 1u) << c.what;
        const std::string text = capture.text();
        EXPECT_NE(text.find("[BDA::BulkDumpAssistant::checkBulkDumpMessage] " + c.line), std::string::npos)
            << c.what << ": " << text;
    }
}

TEST(BulkCheckSum, ComputesOnlyForAMessageOfItsCountPlusNine)
{
    JSTD::JDebug::Capture capture;
    const Bytes header = dump(0, {0x0E, 0x00, 0x00});
    // The address 0E 00 00 adds up to 0x0E, and 0x80 - 0x0E = 0x72. The last check of this group
    // passes a buffer of only 11 bytes with length 13, so the calculation must not touch the
    // checksum and F7 positions.
    EXPECT_EQ(Utility::calcCheckSum(header.data(), 13), 0x72);
    EXPECT_TRUE(Utility::isCorrectCheckSum(header.data(), 13));
    EXPECT_TRUE(capture.take().empty());

    // The builder's call: the message so far, length counting CS and F7.
    EXPECT_EQ(Utility::calcCheckSum(header.data(), 13), Utility::calcCheckSum(without(header, 2).data(), 13));

    // The count of 4 calls for 13 bytes. Any result for length 12 would be meaningless, so 0 is
    // returned and the length is logged.
    EXPECT_EQ(Utility::calcCheckSum(header.data(), 12), 0);
    EXPECT_NE(capture.take().find("[BDA::Utility::calcCheckSum] error : wrong length ! [length = 12]\n"),
              std::string::npos);

    const Bytes shortOne = without(header, 1);
    EXPECT_FALSE(Utility::isCorrectCheckSum(shortOne.data(), static_cast<std::uint32_t>(shortOne.size())));
    EXPECT_EQ(capture.take(), "Message is too short!!!\n");

    // A wrong length makes the calculation return 0, and byte 11 is where a count of 4 puts the
    // checksum. A 00 there must not pass as a match with that 0.
    const Bytes zeroAtCount8 = withByte(shortOne, 11, 0x00);
    EXPECT_FALSE(Utility::isCorrectCheckSum(zeroAtCount8.data(), 12));
    const Bytes count3 = {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x03, 0x00, 0x0E, 0x00, 0x73, 0xF7};
    EXPECT_FALSE(Utility::isCorrectCheckSum(count3.data(), 12));
    EXPECT_EQ(Utility::calcCheckSum(count3.data(), 12), 0);
}

TEST(BulkDeviceNumber, NibbleIsTheSettingForDevicesOneToSixteenElseZero)
{
    BulkTest::SystemSettings settings;
    for (int setting = 0; setting <= CMA::DeviceNumber_Off; ++setting) {
        settings.setDevice(static_cast<std::uint8_t>(setting));
        // Starts at a value no setting produces, so the check fails if the nibble is not written.
        // The return value is the raw setting, also for settings above 15 where the nibble becomes
        // 0.
        std::uint8_t nibble = 0xFF;
        EXPECT_EQ(Utility::getDeviceNumber(settings.tools, &nibble), setting);
        EXPECT_EQ(nibble, setting <= 15 ? setting : 0) << setting;
    }
    EXPECT_STREQ(CMA::systemParam8Spec[Utility::Param_BulkReceiveSwitch].name, "Bulk Receive Switch");
    EXPECT_STREQ(CMA::systemParam8Spec[Utility::Param_DeviceNumber].name, "Device Number");
}

} // namespace
