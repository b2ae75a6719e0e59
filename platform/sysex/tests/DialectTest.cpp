#include "platform/sysex/Dialect.h"
#include "platform/sysex/Address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace N4VEditorMidi;

TEST(Dialect, DeviceByteCarriesKindAndDeviceNumber)
{
    EXPECT_EQ(Dialect::deviceByte(Dialect::kKindParameterChange, 3), 0x13);
    EXPECT_EQ(Dialect::deviceByte(Dialect::kKindParameterRequest, 0x1F), 0x3F) << "only the low four bits count";
    EXPECT_EQ(Dialect::kindOf(0x6A), Dialect::kKindAcknowledge);
}

TEST(Dialect, StartsWithKindReadsOnlyWhatIsThere)
{
    const unsigned char change[] = {0xF0, 0x43, 0x13, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x05, 0xF7};
    const unsigned char universal[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    const struct {
        const char* what;
        int length;
        const unsigned char* bytes;
        unsigned char kind;
        bool expected;
    } cases[] = {
        {"parameter change", sizeof change, change, Dialect::kKindParameterChange, true},
        {"other kind", sizeof change, change, Dialect::kKindBulkDump, false},
        {"universal message", sizeof universal, universal, Dialect::kKindBulkDump, false},
        {"too short for the device byte", 2, change, Dialect::kKindParameterChange, false},
        {"negative length", -1, change, Dialect::kKindParameterChange, false},
        {"null", 11, nullptr, Dialect::kKindParameterChange, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialect::startsWithKind(c.length, c.bytes, c.kind), c.expected) << c.what;
}

TEST(Address, OrdersHighByteFirst)
{
    std::vector<Address> addresses = {{0x70, 0x00, 0x0B}, {0x0A, 0x00, 0x01}, {0x0A, 0x01, 0x00}, {0x0A, 0x00, 0x00}};
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses,
              (std::vector<Address>{{0x0A, 0x00, 0x00}, {0x0A, 0x00, 0x01}, {0x0A, 0x01, 0x00}, {0x70, 0x00, 0x0B}}));
    EXPECT_NE(Address(1, 2, 3), Address(1, 2, 4));
}

} // namespace
