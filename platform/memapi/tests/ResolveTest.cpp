/*
 * Checks how TMemProxy::resolveFor turns a channel and two offsets into a concrete address. A
 * proxy is given variants, a current address or both, or neither; after the call, the returned
 * channel is compared along with the block, param and change mark left in the proxy.
 */
#include "platform/memapi/TMemProxy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class PlainProxy final : public TMemProxy {
public:
    // Unregisters while the object is still a PlainProxy, before its TMemProxy part is torn down.
    ~PlainProxy() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override {}
};

using Address = IMemAPI::TSingleAddress;

Address address(std::int16_t block, std::int16_t channel, std::int16_t param, std::int16_t first = 0,
                std::int16_t count = 16)
{
    return Address{{block, channel, param}, first, count};
}

} // namespace

TEST(ResolveFor, PicksTheVariantAndMovesBlockAndParameter)
{
    struct Case {
        const char* what;
        std::optional<Address> variant; // also the current address, as a fresh binding parses it
        std::int16_t channel;
        std::int16_t blockOffset;
        std::int16_t paramOffset;
        std::int16_t expectedChannel;
        std::int16_t expectedBlock;
        std::int16_t expectedParam;
    };
    // An offset of -1 moves nothing. The range's first channel is subtracted, so channel 7 in a
    // range starting at 4 gives 3. Offsets 2 and 1 take the -5 row from block 50, param 10 to 52
    // and 11, while the -4 row moves the block alone. Without a variant the offsets have no effect
    // and block and param stay -1.
    const Case cases[] = {
        {"FE over channels 0-15", address(37, -2, 12), 7, -1, -1, 7, 37, 12},
        {"FE with first channel 4", address(37, -2, 12, 4), 7, -1, -1, 3, 37, 12},
        {"FE keeps the current channel for -1", address(37, -2, 12), -1, -1, -1, 0, 37, 12},
        {"-5 moves block and parameter", address(50, -5, 10), 3, 2, 1, 3, 52, 11},
        {"-5 without offsets keeps them", address(50, -5, 10), 3, -1, -1, 3, 50, 10},
        {"FC moves the block only", address(50, -4, 10, 1), 3, 2, 1, 2, 52, 10},
        {"FD is the first channel", address(5, -3, 1, 0, 1), 9, -1, -1, 0, 5, 1},
        {"a fixed channel stays", address(37, 10, 55), 3, -1, -1, 10, 37, 55},
        {"no variants: unchanged", std::nullopt, 9, 2, 1, 9, -1, -1},
    };
    for (const Case& c : cases) {
        PlainProxy proxy;
        if (c.variant) {
            proxy.setAddressVariants({*c.variant});
            proxy.setCurrentAddress(*c.variant);
        }
        EXPECT_EQ(proxy.resolveFor(c.channel, c.blockOffset, c.paramOffset), c.expectedChannel) << c.what;
        EXPECT_EQ(proxy.block, c.expectedBlock) << c.what;
        EXPECT_EQ(proxy.param, c.expectedParam) << c.what;
        // A matched variant counts as a change even when block and param come out with the numbers
        // they went in with.
        EXPECT_EQ(proxy.isChanged(), c.variant.has_value()) << c.what;
    }
}

TEST(ResolveFor, ChoosesTheVariantWhoseChannelRangeHoldsTheChannel)
{
    PlainProxy proxy;
    // The ranges are 0-7 and 8-15. Channel 11 lies in the second and becomes 11 - 8 = 3, so both
    // calls return 3 and the block tells them apart.
    proxy.setAddressVariants({address(60, -2, 1, 0, 8), address(61, -2, 1, 8, 8)});
    EXPECT_EQ(proxy.resolveFor(3, -1, -1), 3);
    EXPECT_EQ(proxy.block, 60);
    EXPECT_EQ(proxy.resolveFor(11, -1, -1), 3);
    EXPECT_EQ(proxy.block, 61);
    EXPECT_EQ(proxy.firstChannel, 8);

    PlainProxy outside;
    outside.setAddressVariants({address(60, -2, 1, 0, 8)});
    outside.setCurrentAddress(address(70, 2, 4));
    // The channel passed in comes back, 20, not the 2 of the current address.
    EXPECT_EQ(outside.resolveFor(20, -1, -1), 20) << "no variant holds 20: the address stays";
    EXPECT_EQ(outside.block, 70);
    EXPECT_FALSE(outside.isChanged());
}
