/*
 * Checks how single parameters and names are turned into data bytes and back, with expected bytes
 * worked out by hand. The fixture starts three parameter models without an engine, and the tests
 * write a value, request it into a buffer and compare, then hand in other bytes and read the
 * parameter back. Both directions go through the same function, with the mode choosing between
 * them. The value received differs from the one requested in all but the case limited by the
 * model, so there a leftover value cannot pass for a received one.
 */
#include "bulkdump/ParamAccess.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

using namespace BDA;
using TestSupport::Bytes;

struct Encodings : ::testing::Test {
    void SetUp() override
    {
        // Each model is started before it is initialised. The assertions are fatal, and gtest does
        // not run the test body after a fatal failure in SetUp.
        ASSERT_EQ(arpeggio.start(true), ModelSrv::ModelRes_Success);
        arpeggio.initialize(false, false, true);
        ASSERT_EQ(system.start(true), ModelSrv::ModelRes_Success);
        system.initialize(false);
        ASSERT_EQ(master.start(true), ModelSrv::ModelRes_Success);
        master.initialize(false);
    }

    template <class T> T get(ModelSrv::ModelParameters<T>& group, std::uint16_t index)
    {
        T value{};
        group.get(&value, index, false);
        return value;
    }
    template <class T> void set(ModelSrv::ModelParameters<T>& group, std::uint16_t index, T value)
    {
        group.set(&value, index, false);
    }

    CMA::ArpeggioParameterModel arpeggio{nullptr};
    CMA::SystemParameterModel system{nullptr, CMA::SystemModelSpec{0, 2, 2, 0, 6}};
    CMA::MasterParameterModel master{nullptr, CMA::MasterModelSpec{4}};
};

// Arpeggio common: 0 "Switch" (0/1), 1 "Synchro Quantize Value" (0-7),
// 2 "Quantize Strength Offset" (28-228). System "Master Tune" 0-2047.
TEST_F(Encodings, EachEncodingBothWays)
{
    // References, because the lambdas in the table capture them and have to act on the fixture's
    // models.
    auto& common = arpeggio.common.param8;
    auto& tune = system.system.param16;
    // In a byte pair 200 is 1 * 128 + 72, so 01 48. Split into nibbles it is C and 8, so 0C 08,
    // and 0A 05 comes back as A5. Four nibbles carry 16 bits: 0400 goes out as 00 04 00 00, and 00
    // 03 0F 0F is 3FF, or 1023. 8000 lies above the parameter's maximum and ends as 2047.
    const struct {
        const char* what;
        std::function<void(unsigned char*, BulkMode)> run;
        std::function<void()> prepare;
        // Not zero in the bit cases: 01 must become 05 when bit 04 is added, and remain 01 when
        // the parameter is 0.
        Bytes start;     // the data buffer before a request
        Bytes requested; // after it
        Bytes received;
        // A function and not a value, since it must read the parameter after the receive has run.
        std::function<bool()> receivedHolds;
    } cases[] = {
        {"byte pair 200",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsBytePair(common, 2, d, m); },
         [&] { set<std::uint8_t>(common, 2, 200); },
         {0, 0},
         {0x01, 0x48},
         {0x00, 0x64},
         [&] { return get(common, 2) == 100; }},
        {"nibble split 200",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsNibbleSplit(common, 2, d, m); },
         [&] { set<std::uint8_t>(common, 2, 200); },
         {0, 0},
         {0x0C, 0x08},
         {0x0A, 0x05},
         [&] { return get(common, 2) == 0xA5; }},
        {"nibble pair",
         [&](unsigned char* d, BulkMode m) { readWriteParamsAsNibbles(common, 1, 0, d, m); },
         [&] {
             // The parameter named first in the call takes the low nibble and the second the high
             // one: 5 and 1 give 15. Received, 03 sets them to 3 and 0.
             set<std::uint8_t>(common, 1, 5);
             set<std::uint8_t>(common, 0, 1);
         },
         {0},
         {0x15},
         {0x03},
         [&] { return get(common, 1) == 3 && get(common, 0) == 0; }},
        {"bit set, ORed into the byte",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsBit(common, 0, 0x04, d, m); },
         [&] { set<std::uint8_t>(common, 0, 1); },
         {0x01},
         {0x05},
         {0x7B},
         [&] { return get(common, 0) == 0; }},
        {"bit clear leaves the byte",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsBit(common, 0, 0x04, d, m); },
         [&] { set<std::uint8_t>(common, 0, 0); },
         {0x01},
         {0x01},
         {0x04},
         [&] { return get(common, 0) == 1; }},
        {"four nibbles 0400",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsFourNibbles(tune, 0, d, m); },
         [&] { set<std::uint16_t>(tune, 0, 0x0400); },
         {0, 0, 0, 0},
         {0x00, 0x04, 0x00, 0x00},
         {0x00, 0x03, 0x0F, 0x0F},
         [&] { return get(tune, 0) == 1023; }},
        {"four nibbles 8000 is limited by the model",
         [&](unsigned char* d, BulkMode m) { readWriteParamAsFourNibbles(tune, 0, d, m); },
         [&] { set<std::uint16_t>(tune, 0, 2047); },
         {0, 0, 0, 0},
         {0x00, 0x07, 0x0F, 0x0F},
         {0x08, 0x00, 0x00, 0x00},
         [&] { return get(tune, 0) == 2047; }},
    };
    for (const auto& c : cases) {
        // Sets the parameter right before the request, as the cases share parameters and the
        // previous one has left its received value there.
        c.prepare();
        Bytes data = c.start;
        c.run(data.data(), BulkMode_Request);
        EXPECT_EQ(data, c.requested) << c.what;

        Bytes untouched(c.start.size(), 0x55);
        // The value 2 is passed as a mode that must do nothing to the buffer, so the bytes come
        // back as they went in.
        c.run(untouched.data(), static_cast<BulkMode>(2));
        EXPECT_EQ(untouched, Bytes(c.start.size(), 0x55)) << c.what;

        // A copy, because the functions take a writable pointer for both directions and the table
        // is const.
        Bytes received = c.received;
        c.run(received.data(), BulkMode_Receive);
        EXPECT_TRUE(c.receivedHolds()) << c.what;
    }
}

TEST_F(Encodings, NamesTravelInExactlyTheirLengthAndGoOutAsDataBytes)
{
    auto& name = master.common.name;
    const struct {
        const char* what;
        const char* stored;
        Bytes requested;
    } cases[] = {
        {"five characters and zeros", "Grand",
         Bytes{'G', 'r', 'a', 'n', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a character of two bytes above 7F", "Caf\xC3\xA9",
         Bytes{'C', 'a', 'f', 0x43, 0x29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"twenty characters", "ABCDEFGHIJKLMNOPQRST",
         Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'}},
    };
    for (const auto& c : cases) {
        char text[64] = {};
        // The array starts zeroed and one byte is held back from the copy, so the text is
        // terminated whatever its length.
        std::strncpy(text, c.stored, sizeof text - 1);
        name.setToServer(text, ModelSrv::ModelPartIndex_All, &master, true);
        Bytes data(20, 0x00);
        // Each byte above 7F is masked by itself: C3 A9 becomes 43 29, two characters on the wire.
        // Twenty characters fill the field and leave no zero.
        readWriteName(name, &master, 20, data.data(), BulkMode_Request);
        EXPECT_EQ(data, c.requested) << c.what;
    }

    // The two x after the zero lie inside the field but past the end of the text, so they must not
    // reach the stored name.
    Bytes received = {'P', 'i', 'a', 'n', 'o', 0, 'x', 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    readWriteName(name, &master, 20, received.data(), BulkMode_Receive);
    char stored[64] = {};
    name.getFromServer(stored, ModelSrv::ModelPartIndex_All, &master, false);
    EXPECT_STREQ(stored, "Piano") << "the text ends at the first zero byte";
}

} // namespace
