#pragma once

// What the multi, performance and mixing job tests share: plain reads and
// forced writes of a parameter, the multi's name, the parts whose voices
// were loaded (their voice bulk commands carry the part) and what the
// virtual instrument received of the engine's messages.

#include "parammodel/ModelParams.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace MultiJobTest {

template <class T> T read(CMA::ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

template <class T> void write(CMA::ModelParams<T>& block, std::uint16_t index, T value)
{
    block.writeValue(&value, index, true);
}

inline std::string nameOf(CMA::MultiParameterModel& multi)
{
    char text[22] = {};
    multi.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, multi.common.name.getRoot(), false);
    return text;
}

// The parts of the voice bulk commands sent so far, a run of one part
// counted once.
inline std::vector<std::uint32_t> voiceLoads(const CMA::Testing::Engine& engine)
{
    std::vector<std::uint32_t> parts;
    for (const CMA::Testing::CapturedTgCommand& command : engine.bridge.tgCommands)
        if ((command.command & 0xFFFFFF00) == CMA::SendMessageTools::TgCmd_BulkVoice &&
            (parts.empty() || parts.back() != (command.command & 0xFF)))
            parts.push_back(command.command & 0xFF);
    return parts;
}

// Each captured system-exclusive message handed to a fresh instrument:
// (address, data) of what it took in, in order.
inline std::vector<std::pair<vi::Address, std::vector<std::uint8_t>>> received(const CMA::Testing::Engine& engine)
{
    vi::VirtualInstrument instrument;
    instrument.connect([](std::span<const std::uint8_t>, int) {});
    for (const TestSupport::Bytes& message : engine.sent())
        instrument.fromEditor(message);
    std::vector<std::pair<vi::Address, std::vector<std::uint8_t>>> out;
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In)
            out.emplace_back(entry.parsed.address,
                             std::vector<std::uint8_t>(entry.parsed.data.begin(), entry.parsed.data.end()));
    return out;
}

} // namespace MultiJobTest
