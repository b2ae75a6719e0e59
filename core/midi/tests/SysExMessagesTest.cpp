#include "core/midi/SysExMessages.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace N4VEditorMidi;

namespace {

using TestSupport::Bytes;

Bytes bytesOf(const MessageSuperClass& message)
{
    return {message.msg(), message.msg() + message.size()};
}

template <class Kind> std::shared_ptr<MessageSuperClass> templateAt(Address address)
{
    auto message = std::make_shared<Kind>();
    message->setAddress(address);
    return message;
}

// A heap copy of exactly the first length bytes, so that AddressSanitizer
// sees any read past the end of a received message.
struct Received {
    explicit Received(const Bytes& bytes, std::size_t length)
        : data(new unsigned char[length])
        , length(static_cast<int>(length))
    {
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), data.get());
    }
    std::unique_ptr<unsigned char[]> data;
    int length;
};

std::string hex(const Bytes& bytes)
{
    std::string text;
    for (unsigned char b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

const Bytes kGoldenBulk = {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0F, 0x00, 0x00, 0x71, 0xF7};

} // namespace

TEST(SysExMessages, BuildersGiveTheDialectsBytes)
{
    const struct {
        const char* what;
        std::function<Bytes()> build;
        Bytes expected;
    } cases[] = {
        {"fresh parameter change",
         [] { return bytesOf(CParameterChange()); },
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"parameter change 0A 00 01 = 05 on device 3",
         [] {
             CParameterChange m;
             m.setDeviceNumber(3);
             m.setAddress({0x0A, 0x00, 0x01});
             m.insertData(0x05);
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}},
        {"two data bytes, the second replaced",
         [] {
             CParameterChange m;
             m.setAddress({0x40, 0x00, 0x2C});
             m.insertData(0x01);
             m.insertData(0x02);
             m.setData(0x7F, 1);
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x40, 0x00, 0x2C, 0x01, 0x7F, 0xF7}},
        {"device number keeps its low four bits",
         [] {
             CParameterChange m;
             m.setDeviceNumber(0x1F);
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x1F, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"parameter change request on device 3",
         [] {
             CParameterChangeRequest m;
             m.setDeviceNumber(3);
             m.setAddress({0x65, 0x00, 0x02});
             m.insertData(0x01);
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x43, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x02, 0x01, 0xF7}},
        {"parameter request 70 00 06",
         [] {
             CParameterRequest m;
             m.setAddress({0x70, 0x00, 0x06});
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x06, 0xF7}},
        {"bulk dump request 0E 0F 00 on device 15",
         [] {
             CBulkDumpRequest m;
             m.setDeviceNumber(15);
             m.setAddress({0x0E, 0x0F, 0x00});
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x2F, 0x7F, 0x1C, 0x00, 0x0E, 0x0F, 0x00, 0xF7}},
        {"fresh bulk dump, checksum 00",
         [] { return bytesOf(CBulkDump()); },
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"bulk dump 0F 00 00 on device 0 with its checksum",
         [] {
             CBulkDump m;
             m.setDeviceNumber(0);
             m.setAddress({0x0F, 0x00, 0x00});
             m.setCheckSum();
             return bytesOf(m);
         },
         kGoldenBulk},
        {"end block on device 2 with its checksum",
         [] {
             CBulkDump m;
             m.setDeviceNumber(2);
             m.setAddress({0x11, 0x00, 0x00});
             m.setCheckSum();
             return bytesOf(m);
         },
         {0xF0, 0x43, 0x02, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x11, 0x00, 0x00, 0x6F, 0xF7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(c.build()), hex(c.expected)) << c.what;
}

TEST(SysExMessages, BulkCheckSumCoversAddressAndDataButNotTheByteCount)
{
    const struct {
        Address address;
        unsigned char checkSum;
    } cases[] = {
        {{0x0E, 0x00, 0x00}, 0x72}, {{0x0F, 0x00, 0x00}, 0x71}, {{0x0E, 0x0F, 0x00}, 0x63},
        {{0x0F, 0x2F, 0x00}, 0x42}, {{0x0E, 0x5F, 0x00}, 0x13}, {{0x0F, 0x30, 0x03}, 0x3E},
        {{0x0E, 0x31, 0x45}, 0x7C}, {{0x0F, 0x31, 0x45}, 0x7B}, {{0x11, 0x00, 0x00}, 0x6F},
    };
    for (const auto& c : cases) {
        CBulkDump dump;
        dump.setDeviceNumber(5);
        dump.setAddress(c.address);
        dump.setCheckSum();
        Bytes bytes = bytesOf(dump);
        EXPECT_EQ(bytes[11], c.checkSum) << hex(bytes);
        EXPECT_TRUE(isBulkCheckSumValid(dump.size(), dump.msg())) << hex(bytes);
        // The byte count is outside the sum.
        bytes[5] = 0x12;
        bytes[6] = 0x34;
        EXPECT_TRUE(isBulkCheckSumValid(static_cast<int>(bytes.size()), bytes.data())) << hex(bytes);
    }

    // Data bytes are summed with the address: 00 + 00 20 00 + 01 02 = 23.
    Bytes withData = {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x06, 0x00, 0x00, 0x20, 0x00, 0x01, 0x02, 0x5D, 0xF7};
    EXPECT_TRUE(isBulkCheckSumValid(static_cast<int>(withData.size()), withData.data()));
    withData[12] = 0x03;
    EXPECT_FALSE(isBulkCheckSumValid(static_cast<int>(withData.size()), withData.data()));
}

TEST(SysExMessages, BulkCheckSumValidity)
{
    const struct {
        const char* what;
        Bytes bytes;
        bool valid;
    } cases[] = {
        {"the golden block", kGoldenBulk, true},
        {"checksum 70 instead of 71",
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0F, 0x00, 0x00, 0x70, 0xF7},
         false},
        {"sum wraps around at 8 bits",
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x7F, 0x7F, 0x7F, 0x03, 0xF7},
         true},
        {"nothing to sum: checksum must be 00", {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0xF7}, true},
        {"nothing to sum, checksum 01", {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x00, 0x01, 0xF7}, false},
        {"two bytes", {0x00, 0xF7}, true},
        {"one byte has no checksum", {0x00}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        const Received received(c.bytes, c.bytes.size());
        EXPECT_EQ(isBulkCheckSumValid(received.length, received.data.get()), c.valid) << c.what;
    }
    EXPECT_FALSE(isBulkCheckSumValid(13, nullptr));
    EXPECT_FALSE(isBulkCheckSumValid(-1, kGoldenBulk.data()));
}

TEST(SysExMessages, TemplatesMatchKindAndAddress)
{
    const Address pc{0x70, 0x01, 0x00};
    auto withOneDataByte = [pc] {
        auto m = std::make_shared<CParameterChange>();
        m->setAddress(pc);
        m->insertData(0x00);
        return std::shared_ptr<MessageSuperClass>(m);
    };
    const struct {
        const char* what;
        std::shared_ptr<MessageSuperClass> pattern;
        Bytes received;
        bool kind;
        bool address;
    } cases[] = {
        // clang-format off
        {"other device, alternative model ID", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x01, 0x70, 0x01, 0x00, 0x05, 0xF7}, true, true},
        {"unknown model ID", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x02, 0x70, 0x01, 0x00, 0x05, 0xF7}, false, false},
        {"other model family", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x10, 0x7F, 0x1D, 0x00, 0x70, 0x01, 0x00, 0x05, 0xF7}, false, false},
        {"other address", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x01, 0x05, 0xF7}, true, false},
        {"10-byte template, 10-byte message", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7}, true, true},
        {"10-byte template, 13-byte message", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0x01, 0x02, 0x03, 0xF7}, true, true},
        {"message shorter than the template", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00}, false, false},
        {"11-byte template, 10-byte message", withOneDataByte(),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7}, false, false},
        {"11-byte template, 11-byte message", withOneDataByte(),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0x05, 0xF7}, true, true},
        {"a request is not a change", templateAt<CParameterChange>(pc),
         {0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7}, false, false},
        {"other manufacturer", templateAt<CParameterChange>(pc),
         {0xF0, 0x44, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7}, false, false},
        {"change request", templateAt<CParameterChangeRequest>({0x65, 0x00, 0x02}),
         {0xF0, 0x43, 0x45, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x02, 0x01, 0xF7}, true, true},
        {"a change is not a change request", templateAt<CParameterChangeRequest>({0x65, 0x00, 0x02}),
         {0xF0, 0x43, 0x15, 0x7F, 0x1C, 0x00, 0x65, 0x00, 0x02, 0x01, 0xF7}, false, false},
        {"parameter request", templateAt<CParameterRequest>({0x70, 0x00, 0x06}),
         {0xF0, 0x43, 0x3A, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x06, 0xF7}, true, true},
        {"bulk dump request", templateAt<CBulkDumpRequest>({0x0E, 0x5F, 0x00}),
         {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x0E, 0x5F, 0x00, 0xF7}, true, true},
        {"bulk dump", templateAt<CBulkDump>({0x0F, 0x00, 0x00}), kGoldenBulk, true, true},
        {"bulk dump, alternative model ID", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x01, 0x7F, 0x1C, 0x00, 0x04, 0x01, 0x0F, 0x00, 0x00, 0x70, 0xF7}, true, true},
        {"bulk dump, unknown model ID", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x02, 0x0F, 0x00, 0x00, 0x6F, 0xF7}, false, false},
        {"bulk dump, byte count not looked at", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x12, 0x34, 0x00, 0x0F, 0x00, 0x00, 0x71, 0xF7}, true, true},
        {"bulk dump with data, other address", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x06, 0x00, 0x00, 0x20, 0x00, 0x01, 0x02, 0x5D, 0xF7}, true, false},
        {"bulk dump of 12 bytes", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0F, 0x00, 0x00, 0x71}, false, false},
        {"a parameter change is not a bulk dump", templateAt<CBulkDump>({0x0F, 0x00, 0x00}),
         {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0F, 0x00, 0x00, 0x71, 0xF7}, false, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        const Received received(c.received, c.received.size());
        EXPECT_EQ(c.pattern->compareMessageKind(received.length, received.data.get()), c.kind) << c.what;
        EXPECT_EQ(c.pattern->compareAddress(received.length, received.data.get()), c.address) << c.what;
    }
}

TEST(SysExMessages, AddressIsReadAtTheKindsPosition)
{
    const Bytes change = {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x01, 0x70, 0x01, 0x00, 0x05, 0xF7};
    EXPECT_EQ(CParameterChange().getAddress(static_cast<int>(change.size()), change.data()), Address(0x70, 0x01, 0x00));
    EXPECT_EQ(CBulkDump().getAddress(static_cast<int>(kGoldenBulk.size()), kGoldenBulk.data()),
              Address(0x0F, 0x00, 0x00));

    CBulkDump dump;
    dump.setAddress({0x0E, 0x31, 0x45});
    EXPECT_EQ(dump.getAddress(), Address(0x0E, 0x31, 0x45));
}

// Regression: received messages used to be read at fixed positions without
// looking at their length.
TEST(SysExMessages, TruncatedReceivedMessagesAreNotThisMessage)
{
    const Bytes change = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7};
    const struct {
        std::shared_ptr<MessageSuperClass> pattern;
        Bytes full;
        int addressEnd;
    } cases[] = {
        {templateAt<CParameterChange>({0x70, 0x01, 0x00}), change, 9},
        {templateAt<CParameterChangeRequest>({0x70, 0x01, 0x00}),
         {0xF0, 0x43, 0x40, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7},
         9},
        {templateAt<CParameterRequest>({0x70, 0x01, 0x00}),
         {0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7},
         9},
        {templateAt<CBulkDumpRequest>({0x70, 0x01, 0x00}),
         {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x70, 0x01, 0x00, 0xF7},
         9},
        {templateAt<CBulkDump>({0x0F, 0x00, 0x00}), kGoldenBulk, 11},
    };
    for (const auto& c : cases) {
        const Received whole(c.full, c.full.size());
        ASSERT_TRUE(c.pattern->compareAddress(whole.length, whole.data.get())) << hex(c.full);
        for (std::size_t length = 0; length < c.full.size(); ++length) {
            const Received cut(c.full, length);
            EXPECT_FALSE(c.pattern->compareMessageKind(cut.length, cut.data.get())) << length;
            EXPECT_FALSE(c.pattern->compareAddress(cut.length, cut.data.get())) << length;
            const Address expected = cut.length >= c.addressEnd ? c.pattern->getAddress() : Address();
            EXPECT_EQ(c.pattern->getAddress(cut.length, cut.data.get()), expected) << length;
            EXPECT_EQ(c.pattern->readAddress(cut.length, cut.data.get()), std::nullopt)
                << "a short message is no address, not 00 00 00: " << length;
        }
        EXPECT_EQ(c.pattern->readAddress(whole.length, whole.data.get()), c.pattern->getAddress());
        EXPECT_EQ(c.pattern->readAddress(whole.length, nullptr), std::nullopt);
        EXPECT_FALSE(c.pattern->compareMessageKind(whole.length, nullptr));
        EXPECT_FALSE(c.pattern->compareAddress(whole.length, nullptr));
        EXPECT_EQ(c.pattern->getAddress(whole.length, nullptr), Address());
        EXPECT_FALSE(c.pattern->compareMessageKind(-1, whole.data.get()));
        EXPECT_EQ(c.pattern->getAddress(-1, whole.data.get()), Address());
    }
}

TEST(SysExMessages, ReceivedDataBytesAreReadChecked)
{
    const CParameterChange pattern;
    const struct {
        const char* what;
        Bytes bytes;
        int index;
        std::optional<unsigned char> expected;
    } cases[] = {
        {"first data byte", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}, 0, 0x05},
        {"second of two", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x7F, 0x7F, 0xF7}, 1, 0x7F},
        {"no data: F7 is not data", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0xF7}, 0, std::nullopt},
        {"past the data", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}, 1, std::nullopt},
        {"negative index", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}, -1, std::nullopt},
        {"not a data byte", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x85, 0xF7}, 0, std::nullopt},
        {"without its end", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05}, 0, std::nullopt},
        {"another kind", {0xF0, 0x43, 0x33, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7}, 0, std::nullopt},
        {"cut in the address", {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0xF7}, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pattern.readData(static_cast<int>(c.bytes.size()), c.bytes.data(), c.index), c.expected) << c.what;
}

TEST(SysExMessages, SetDataOutsideTheDataBytesChangesNothing)
{
    CParameterChange none;
    const Bytes fresh = bytesOf(none);
    for (int index : {0, 1, -1, 1000})
        none.setData(0x55, index);
    EXPECT_EQ(hex(bytesOf(none)), hex(fresh));

    CParameterChange one;
    one.insertData(0x01);
    for (int index : {1, -1, -9})
        one.setData(0x55, index);
    EXPECT_EQ(hex(bytesOf(one)), "F0 43 10 7F 1C 00 00 00 00 01 F7");
    one.setData(0x55, 0);
    EXPECT_EQ(hex(bytesOf(one)), "F0 43 10 7F 1C 00 00 00 00 55 F7");
}

TEST(SysExMessages, CopiesOwnTheirBytes)
{
    CParameterChange original;
    original.setAddress({0x37, 0x00, 0x0E});
    original.insertData(0x01);

    CParameterChange copy(original);
    CParameterChange assigned;
    assigned = original;
    EXPECT_NE(copy.msg(), original.msg());
    EXPECT_NE(assigned.msg(), original.msg());

    original.setData(0x02, 0);
    original.insertData(0x03);
    original.setDeviceNumber(4);
    for (const CParameterChange* m : {&copy, &assigned}) {
        EXPECT_EQ(m->size(), 11);
        EXPECT_EQ(hex(bytesOf(*m)), "F0 43 10 7F 1C 00 37 00 0E 01 F7");
    }

    CBulkDump dump;
    dump.setAddress({0x0F, 0x00, 0x00});
    dump.setCheckSum();
    const CBulkDump dumpCopy(dump);
    dump.setAddress({0x11, 0x00, 0x00});
    EXPECT_EQ(hex(bytesOf(dumpCopy)), hex(kGoldenBulk));
}

TEST(SysExMessages, InitializeAgainRebuildsTheSameKind)
{
    CParameterChangeRequest request;
    request.setDeviceNumber(7);
    request.setAddress({0x70, 0x02, 0x00});
    request.insertData(0x05);
    request.initialize();
    // Same size and kind; device number, address and data back to 0.
    EXPECT_EQ(hex(bytesOf(request)), "F0 43 40 7F 1C 00 00 00 00 00 F7");
    request.setDeviceNumber(3);
    EXPECT_EQ(request.msg()[2], 0x43);

    CBulkDump dump;
    dump.setDeviceNumber(1);
    dump.setAddress({0x0F, 0x00, 0x00});
    dump.setCheckSum();
    dump.initialize();
    EXPECT_EQ(hex(bytesOf(dump)), hex(bytesOf(CBulkDump())));
}
