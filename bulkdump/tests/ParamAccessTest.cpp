/*
 * Checks that parameter values move correctly between the engine's models and raw bulk dump bytes,
 * in both directions. The first test drives the three single-parameter codecs through a table of
 * cases; the second drives the effect, A/D part and EQ block helpers from one table of layouts. A
 * value is put in a model, requested as bytes and received again, in the second test by another
 * model. A mode that is neither request nor receive must leave bytes and values alone.
 */
#include "bulkdump/ParamAccess.h"
#include "bulkdump/BulkExecuter.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

constexpr CMA::MultiModelSpec kMultiSpec{16, 2, 2};
constexpr CMA::SystemModelSpec kSystemSpec{0, 2, 2, 0, 6};

template <class T> T valueOf(ModelSrv::ModelParameters<T>& group, std::uint16_t index)
{
    T value{};
    group.get(&value, index, false);
    return value;
}

// T is deduced from the group and from the value, and both must agree: a 16-bit value for an 8-bit
// group needs the cast the callers below make.
template <class T> void put(ModelSrv::ModelParameters<T>& group, std::uint16_t index, T value)
{
    group.set(&value, index, false);
}

struct Models : ::testing::Test {
    void SetUp() override
    {
        // Each model is started before it is initialised; a failed assertion here makes GoogleTest
        // skip the test body, so no test runs on a model that did not start.
        for (CMA::MultiParameterModel* m : {&multi, &other}) {
            ASSERT_EQ(m->start(true), ModelSrv::ModelRes_Success);
            m->initialize(false);
        }
        ASSERT_EQ(system.start(true), ModelSrv::ModelRes_Success);
        system.initialize(false);
    }

    CMA::MultiParameterModel multi{nullptr, kMultiSpec};
    CMA::MultiParameterModel other{nullptr, kMultiSpec};
    CMA::SystemParameterModel system{nullptr, kSystemSpec};
};

enum class Form { Byte, WordByte, Pair };

TEST_F(Models, CodecsCarryOneParameterEachWay)
{
    auto& part = multi.parts[0].param8; // 1: "Receive Channel"
    auto& tune = system.system.param16; // 0: "Master Tune", 0-2047
    // modelValue is stored first and must come out as requested; received is then fed in and must
    // leave receivedValue in the model. Pairs carry seven bits per byte, high part first: 1234 = 9
    // * 128 + 82 gives 0x09, 0x52, and 0x0A, 0x00 comes back as 10 * 128 = 1280.
    const struct {
        const char* what;
        Form form;
        std::uint16_t modelValue;
        Bytes requested;
        Bytes received;
        std::uint16_t receivedValue;
    } cases[] = {
        {"byte", Form::Byte, 9, {0x09}, {0x0C}, 12},
        {"word byte keeps the low byte", Form::WordByte, 0x0105, {0x05}, {0x05}, 5},
        {"word byte widens", Form::WordByte, 0x007F, {0x7F}, {0x7F}, 0x7F},
        {"pair 1234", Form::Pair, 1234, {0x09, 0x52}, {0x09, 0x52}, 1234},
        {"pair 2047", Form::Pair, 2047, {0x0F, 0x7F}, {0x0A, 0x00}, 1280},
    };
    for (const auto& c : cases) {
        const auto run = [&](unsigned char* data, BulkMode mode) {
            switch (c.form) {
            case Form::Byte:
                readWriteParamAsByte(part, 1, data, mode);
                break;
            case Form::WordByte:
                readWriteParamAsWordByte(tune, 0, data, mode);
                break;
            case Form::Pair:
                readWriteParamAsPair(tune, 0, data, mode);
                break;
            }
        };
        // The two branches yield an 8-bit and a 16-bit type, so the result is an int and compares
        // with either kind of expected value.
        const auto read = [&] { return c.form == Form::Byte ? valueOf(part, 1) : valueOf(tune, 0); };
        if (c.form == Form::Byte)
            put<std::uint8_t>(part, 1, static_cast<std::uint8_t>(c.modelValue));
        else
            put<std::uint16_t>(tune, 0, c.modelValue);

        Bytes data(c.requested.size(), 0x00);
        run(data.data(), BulkMode_Request);
        EXPECT_EQ(data, c.requested) << c.what;

        // This runs before the receive step because it still expects the model to hold modelValue.
        // 0x55 differs from every requested byte in the table, so any write would show.
        Bytes untouched(c.requested.size(), 0x55);
        run(untouched.data(), static_cast<BulkMode>(2));
        EXPECT_EQ(untouched, Bytes(c.requested.size(), 0x55)) << c.what << ": an unknown mode writes no byte";
        EXPECT_EQ(read(), c.modelValue) << c.what << ": an unknown mode writes no value";

        // A copy, because the codecs take a pointer to writable bytes and the table is const. For
        // 0x0105 the received 0x05 replaces the whole word, so the old high byte does not survive.
        Bytes received = c.received;
        run(received.data(), BulkMode_Receive);
        EXPECT_EQ(read(), c.receivedValue) << c.what;
    }
}

// One layout: the leaf group of the first model, of the second, and where
// each carried parameter sits (first byte; a pair takes two).
struct Layout {
    const char* what;
    std::uint32_t length;
    std::function<void(BulkExecuter&, CMA::MultiParameterModel&, unsigned char*, BulkMode)> exchange;
    std::function<std::uint16_t(CMA::MultiParameterModel&, std::uint16_t)> value;
    std::function<void(CMA::MultiParameterModel&, std::uint16_t, std::uint16_t)> set;
    // Each entry is {byte offset, parameter index}. The two can differ, as in the A/D part, where
    // byte 6 carries parameter 5.
    std::vector<std::pair<std::uint8_t, std::uint16_t>> bytes;
    std::vector<std::pair<std::uint8_t, std::uint16_t>> pairs;
    // Offsets that carry no parameter: still zero after a request into a cleared buffer, and
    // ignored when received.
    std::vector<std::uint8_t> unused;
};

std::vector<Layout> layouts()
{
    Layout effect{"effect",
                  36,
                  [](BulkExecuter& e, CMA::MultiParameterModel& m, unsigned char* d, BulkMode mode) {
                      e.execEffectBlock(m.reverb.param16, d, mode);
                  },
                  [](CMA::MultiParameterModel& m, std::uint16_t i) { return valueOf(m.reverb.param16, i); },
                  [](CMA::MultiParameterModel& m, std::uint16_t i, std::uint16_t v) { put(m.reverb.param16, i, v); },
                  {{0, 0}, {1, 1}, {2, 4}},
                  {},
                  {3}};
    // Parameters 5 to 20 follow as two-byte pairs from byte 4 on: k = 5 sits at 4 and k = 20 at 4
    // + 2 * 15 = 34, so the last pair ends at byte 35 and fills the length of 36.
    for (std::uint16_t k = 5; k <= 20; ++k)
        effect.pairs.emplace_back(static_cast<std::uint8_t>(4 + 2 * (k - 5)), k);
    Layout ad{"A/D part",
              8,
              [](BulkExecuter& e, CMA::MultiParameterModel& m, unsigned char* d, BulkMode mode) {
                  e.execAdBlock(m.audioInputParts[0].param8, d, mode);
              },
              [](CMA::MultiParameterModel& m, std::uint16_t i) { return valueOf(m.audioInputParts[0].param8, i); },
              [](CMA::MultiParameterModel& m, std::uint16_t i, std::uint16_t v) {
                  put<std::uint8_t>(m.audioInputParts[0].param8, i, static_cast<std::uint8_t>(v));
              },
              {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5}},
              {},
              {5, 7}};
    // Parameter 7 has no byte here, so parameter 8 is still at byte 8. The gaps at bytes 11 and 15
    // then shift what follows: parameter 11 moves to byte 12 and parameter 14 to byte 16.
    Layout eq{"master EQ",
              20,
              [](BulkExecuter& e, CMA::MultiParameterModel& m, unsigned char* d, BulkMode mode) {
                  e.execEqBlock(m.masterEq.param8, d, mode);
              },
              [](CMA::MultiParameterModel& m, std::uint16_t i) { return valueOf(m.masterEq.param8, i); },
              [](CMA::MultiParameterModel& m, std::uint16_t i, std::uint16_t v) {
                  put<std::uint8_t>(m.masterEq.param8, i, static_cast<std::uint8_t>(v));
              },
              {{0, 0},
               {1, 1},
               {2, 2},
               {3, 3},
               {4, 4},
               {5, 5},
               {6, 6},
               {8, 8},
               {9, 9},
               {10, 10},
               {12, 11},
               {13, 12},
               {14, 13},
               {16, 14},
               {17, 15},
               {18, 16},
               {19, 17}},
              {},
              {7, 11, 15}};
    return {effect, ad, eq};
}

TEST_F(Models, SharedLayoutsPlaceEachParameterAndRoundTrip)
{
    BulkExecuter executer(nullptr, nullptr, nullptr, nullptr, 0);
    for (const Layout& layout : layouts()) {
        // Values away from the defaults, as far as each range allows.
        for (const auto& [at, index] : layout.pairs)
            layout.set(multi, index, static_cast<std::uint16_t>(at * 11 + 3));
        // Where a layout has pairs, byte parameters below index 5 keep their initial values; that
        // covers all three of the effect block's. A/D byte 6 gets 6 * 5 + 1 = 31. Expected bytes
        // are read back from the model, so a value the model limits does not upset the comparison.
        for (const auto& [at, index] : layout.bytes)
            if (index >= 5 || layout.pairs.empty())
                layout.set(multi, index, static_cast<std::uint16_t>(at * 5 + 1));

        Bytes sent(layout.length, 0x00);
        layout.exchange(executer, multi, sent.data(), BulkMode_Request);
        for (const auto& [at, index] : layout.bytes)
            EXPECT_EQ(sent[at], layout.value(multi, index) & 0xFF) << layout.what << " byte " << int(at);
        for (const auto& [at, index] : layout.pairs) {
            const std::uint16_t v = layout.value(multi, index);
            EXPECT_EQ(sent[at], (v >> 7) & 0x7F) << layout.what << " byte " << int(at);
            EXPECT_EQ(sent[at + 1], v & 0x7F) << layout.what << " byte " << int(at + 1);
        }
        for (std::uint8_t at : layout.unused)
            EXPECT_EQ(sent[at], 0x00) << layout.what << " unused byte " << int(at);

        // Unused bytes are ignored on receipt.
        Bytes received = sent;
        for (std::uint8_t at : layout.unused)
            received[at] = 0x7F;
        layout.exchange(executer, other, received.data(), BulkMode_Receive);
        for (const auto& [at, index] : layout.bytes)
            EXPECT_EQ(layout.value(other, index), layout.value(multi, index)) << layout.what << " parameter " << index;
        for (const auto& [at, index] : layout.pairs)
            EXPECT_EQ(layout.value(other, index), layout.value(multi, index)) << layout.what << " parameter " << index;
        Bytes again(layout.length, 0x00);
        layout.exchange(executer, other, again.data(), BulkMode_Request);
        EXPECT_EQ(again, sent) << layout.what;

        // An unknown mode touches neither side.
        Bytes marked(layout.length, 0x55);
        layout.exchange(executer, other, marked.data(), static_cast<BulkMode>(2));
        EXPECT_EQ(marked, Bytes(layout.length, 0x55)) << layout.what;
    }
}

} // namespace
