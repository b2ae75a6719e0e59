// Converting one older SarvoYOZ voice (four elements on, preset waveforms,
// converted effect blocks) into a voice content, as the content server's
// worker does for each voice of an older file.

#include "content/Data.h"
#include "station/ContentConverter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t VoiceSize = 312 + 4 * 159;

std::vector<unsigned char> olderVoice()
{
    std::vector<unsigned char> record(VoiceSize, 0);
    std::memcpy(record.data(), "Bench Pad ", 10);
    record[12] = 4;
    record[13] = 1;
    record[103] = 0x01; // reverb, chorus and insertion types the table converts
    record[139] = 0x41;
    record[176] = 0x05;
    record[210] = 0x0C;
    for (std::size_t e = 0; e < 4; ++e) {
        unsigned char* element = record.data() + 312 + 159 * e;
        element[0] = 1;
        element[3] = 0x01;
        element[4] = static_cast<unsigned char>(e * 20);
    }
    return record;
}

void BM_ConvertSarvoYOZVoice(benchmark::State& state)
{
    ContSrv::ContentConverter converter(nullptr, nullptr, CMA::SystemModelSpec{0, 2, 2, 0, 6});
    const std::vector<unsigned char> record = olderVoice();
    ContSrv::Data in(ContSrv::OpenMode_ReadWrite, record.size());
    std::memcpy(in.getData(), record.data(), record.size());
    for (auto _ : state) {
        ContSrv::Data out(ContSrv::OpenMode_ReadWrite, 0);
        if (converter.convertVoiceFromSarvoYOZ(in, out) != ContSrv::ContRes_Success || out.getSize() == 0) {
            state.SkipWithError("the voice was not converted");
            break;
        }
        benchmark::DoNotOptimize(out.getData());
    }
}
BENCHMARK(BM_ConvertSarvoYOZVoice)->Unit(benchmark::kMillisecond);

} // namespace
