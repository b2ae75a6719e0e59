// Building one parameter change with two data bytes and handing it to a
// bridge that records the bytes it reads, as the updaters do for every edit.

#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "platform/byteorder/ByteOrder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Reads the message as the editor core does and keeps its bytes.
class RecordingBridge : public CMA::SendMessageBridge {
public:
    using CMA::SendMessageBridge::sendMIDICommonMessage;

    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t) override
    {
        message.rewind();
        const std::uint8_t* payload = message.getPointer();
        const auto length = ByteOrder::loadLE32(payload) - 2;
        if (length <= last.size() && length + 8 <= message.getSize()) {
            std::memcpy(last.data(), payload + 8, length);
            lastLength = length;
        }
    }

    std::array<std::uint8_t, 64> last{};
    std::uint32_t lastLength = 0;
};

void BM_ParameterChangeTwoDataBytes(benchmark::State& state)
{
    std::array<std::uint8_t, 128> templ{0xF0, 0x43, 0x1F, 0x7F, 0x1C, 0x00, 0x00, 0x00};
    CMA::SysExMessageBuffer buffer(templ.data(), static_cast<std::uint8_t>(templ.size()));
    RecordingBridge bridge;
    std::uint32_t value = 0;
    for (auto _ : state) {
        buffer.setHeader(0x10, 0x31, 0x03, 0x11);
        buffer.setData(value++ & 0x3FFF, 2);
        buffer.setData(std::uint8_t{0xF7});
        buffer.setCommandLength(buffer.getDataLength() + CMA::SysExMessageBuffer::ParameterHeaderLength);
        buffer.addMIDIData(CMA::SysExMessageBuffer::Kind_Common);
        bridge.sendMIDICommonMessage(buffer, 0);
        benchmark::DoNotOptimize(bridge.last.data());
    }
    benchmark::DoNotOptimize(bridge.lastLength);
}
BENCHMARK(BM_ParameterChangeTwoDataBytes);

} // namespace
