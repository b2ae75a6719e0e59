// The voice transfer payload: what the writer puts down and what the strict
// reader refuses.

#include "addons/maineditor/library/VoicePayload.h"

#include <gtest/gtest.h>

#include <functional>

using namespace VoicePayload;

namespace {

// Fill bytes depend on the number, so equality checks can tell records and blocks apart: number 3
// gives 0xA3 and 0xB3, number 0 gives 0xA0 and 0xB0. The default lengths 5 and 3 differ, so
// swapped block lengths would show too.
VoicePayloadRecord record(int bank, int number, const char* name, int lengthA = 5, int lengthB = 3)
{
    VoicePayloadRecord r;
    r.bank = bank;
    r.number = number;
    r.name = QByteArray(name);
    r.blockA = QByteArray(lengthA, static_cast<char>(0xA0 + number % 16));
    r.blockB = QByteArray(lengthB, static_cast<char>(0xB0 + number % 16));
    return r;
}

// The valid payload that other tests compare or damage. The header's count is left unset here, yet
// it parses back as 2, because the writer takes it from the record list.
QByteArray twoVoices()
{
    VoicePayloadHeader header;
    header.sourceWindow = 0x1122334455667788ull;
    header.mode = 0;
    header.severalBanks = 1;
    header.drum = 0;
    return write(header, {record(9, 3, "17:Grand"), record(10, 0, "33:Pad")});
}

// Overwrites four bytes in place, lowest byte first, so 1000 (0x3E8) becomes E8 03 00 00. All four
// positions must already exist in the array.
void set32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(VoicePayload, AWrittenPayloadParsesBackFieldForFieldWithZeroReservedBytes)
{
    const QByteArray bytes = twoVoices();
    // Header 24, then per record 20 fixed bytes, the name with its NUL and 5 + 3 block bytes: 37 +
    // 35 more, 96 in total.
    ASSERT_EQ(bytes.size(), 24 + (20 + 9 + 8) + (20 + 7 + 8));
    EXPECT_EQ(bytes.mid(0, 8), QByteArray::fromHex("8877665544332211")) << "little-endian";
    EXPECT_EQ(bytes.mid(10, 2), QByteArray(2, '\0'));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray(4, '\0'));
    EXPECT_EQ(bytes.mid(16, 4), QByteArray::fromHex("02000000"));
    const std::optional<Payload> payload = parse(bytes);
    // ASSERT leaves the test here, before an empty optional is dereferenced below.
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->header.sourceWindow, 0x1122334455667788ull);
    EXPECT_EQ(payload->header.mode, 0);
    EXPECT_EQ(payload->header.severalBanks, 1);
    EXPECT_EQ(payload->header.count, 2u);
    ASSERT_EQ(payload->records.size(), 2);
    EXPECT_EQ(payload->records[0], record(9, 3, "17:Grand"));
    EXPECT_EQ(payload->records[1], record(10, 0, "33:Pad"));
    EXPECT_EQ(parseHeader(bytes)->count, 2u);
}

TEST(VoicePayload, ReservedBytesDoNotChangeWhatIsRead)
{
    QByteArray bytes = twoVoices();
    // The same offsets that the previous test expects the writer to zero.
    for (int at : {10, 11, 20, 21, 22, 23})
        bytes[at] = static_cast<char>(0x5A);
    ASSERT_TRUE(parse(bytes).has_value());
    EXPECT_EQ(parse(bytes)->records, parse(twoVoices())->records);
}

// One way to damage a valid payload; the name labels the failure message.
struct Crafted {
    const char* name;
    std::function<void(QByteArray&)> spoil;
};

TEST(VoicePayload, CraftedPayloadsAreRefusedWhole)
{
    // Record 0 starts at 24: bank 24, number 28, L 32, LA 36, LB 40, name 44.
    const Crafted cases[] = {
        {"43 bytes", [](QByteArray& b) { b.truncate(43); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"mode 2", [](QByteArray& b) { b[8] = 2; }},
        {"count 0", [](QByteArray& b) { set32(b, 16, 0); }},
        {"count above the records", [](QByteArray& b) { set32(b, 16, 3); }},
        {"count far above the size", [](QByteArray& b) { set32(b, 16, 0xFFFFFFFFu); }},
        {"count below the records (bytes left over)", [](QByteArray& b) { set32(b, 16, 1); }},
        {"a length past the end", [](QByteArray& b) { set32(b, 36, 1000); }},
        {"a negative length", [](QByteArray& b) { set32(b, 40, 0xFFFFFFF0u); }},
        {"L = 0", [](QByteArray& b) { set32(b, 32, 0); }},
        {"L = 65", [](QByteArray& b) { set32(b, 32, 65); }},
        {"a name without its NUL", [](QByteArray& b) { b[44 + 8] = 'x'; }},
        {"bank 17", [](QByteArray& b) { set32(b, 24, 17); }},
        {"bank -1", [](QByteArray& b) { set32(b, 24, 0xFFFFFFFFu); }},
        {"number 128", [](QByteArray& b) { set32(b, 28, 128); }},
        {"cut inside the last record", [](QByteArray& b) { b.chop(1); }},
        {"a byte more", [](QByteArray& b) { b.append('\0'); }},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh payload per case, so damage never adds up and each refusal has a single cause.
        QByteArray bytes = twoVoices();
        c.spoil(bytes);
        EXPECT_FALSE(parse(bytes).has_value());
        // The header reader must check the records as well: bank 17 sits at offset 24, past the
        // header, and is still refused.
        EXPECT_FALSE(parseHeader(bytes).has_value());
    }
}

TEST(VoicePayload, TheSmallestPayloadIsAHeaderAndOneRecordWithAOneByteName)
{
    // 24 + 20 + 1 = 45, since an empty name still stores its NUL. Bank 16 and number 127 are the
    // highest accepted values; 17 and 128 are refused above.
    const QByteArray bytes = write({}, {record(16, 127, "", 0, 0)});
    EXPECT_EQ(bytes.size(), 45);
    ASSERT_TRUE(parse(bytes).has_value());
    EXPECT_EQ(parse(bytes)->records.first().name, QByteArray());
    EXPECT_EQ(parse(bytes)->records.first().number, 127);
}

} // namespace
