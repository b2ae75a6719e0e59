#pragma once

// A send bridge for tests of the parameter engine: it reads every message the
// way the editor core's bridge does (rewind, the little-endian length word at
// payload offset 0, then length word - 2 bytes from payload offset 8) and
// keeps what it read, and it records tone-generator commands with their
// records and the two numbered notices.
//
// Header-only; suites get it through the tirn_test_engine target.

#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"

#include "eventports/MemoryHolder.h"
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/Bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace CMA::Testing {

struct CapturedMessage {
    TestSupport::Bytes bytes; // the message, F0 ... F7
    std::uint32_t lengthWord = 0;
    std::uint16_t kind = 0;
    std::uint16_t target = 0; // port of a common message, part of a channel message
    bool readable = false;    // false when the length word runs past the used bytes
};

struct CapturedTgCommand {
    std::uint32_t command = 0;
    std::vector<std::array<std::uint8_t, TGInterfaceBuffer::RecordSize>> records;
};

class CapturingSendBridge : public SendMessageBridge {
public:
    using SendMessageBridge::sendMIDICommonMessage;

    CapturingSendBridge() = default;
    explicit CapturingSendBridge(bool carriesTg)
        : carriesTg(carriesTg)
    {
    }

    // The command does not say how many records it carries: records handed
    // over from this buffer are taken whole; from anywhere else one record is
    // read.
    void watchTgBuffer(const TGInterfaceBuffer& buffer) { m_watched.push_back(&buffer); }

    void sendTgCommand(std::uint32_t command, const std::uint8_t* records) override
    {
        CapturedTgCommand captured;
        captured.command = command;
        std::uint32_t count = records == nullptr ? 0 : 1;
        for (const TGInterfaceBuffer* buffer : m_watched)
            if (records != nullptr && records == buffer->getRecords())
                count = buffer->getBulkSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            auto& record = captured.records.emplace_back();
            for (std::uint32_t b = 0; b < TGInterfaceBuffer::RecordSize; ++b)
                record[b] = records[i * TGInterfaceBuffer::RecordSize + b];
        }
        tgCommands.push_back(std::move(captured));
    }

    void sendMIDIChannelMessage(EvtSrv::MemoryHolder& message, std::uint16_t part) override
    {
        channelMessages.push_back(read(message, part));
    }

    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
    {
        commonMessages.push_back(read(message, port));
    }

    // False makes it a bridge like the editor core's, which tone-generator
    // commands do not leave (set before the engine is built).
    bool carriesTg = true;
    bool carriesTgCommands() const override { return carriesTg; }

    void sendBdaMessage(std::uint16_t id) override { bdaNotices.push_back(id); }
    void sendSmpMessage(std::uint16_t id) override { smpNotices.push_back(id); }

    // Reads one message as the editor core's bridge does.
    static CapturedMessage read(EvtSrv::MemoryHolder& message, std::uint16_t target)
    {
        CapturedMessage captured;
        captured.target = target;
        message.rewind();
        const std::uint32_t size = message.getSize();
        if (size < 8)
            return captured;
        const std::uint8_t* payload = message.getPointer();
        captured.lengthWord = ByteOrder::loadLE32(payload);
        captured.kind = ByteOrder::loadLE16(payload + 4);
        if (captured.lengthWord < 2 || captured.lengthWord - 2 > size - 8)
            return captured;
        captured.bytes.assign(payload + 8, payload + 8 + (captured.lengthWord - 2));
        captured.readable = true;
        return captured;
    }

    std::vector<CapturedMessage> commonMessages;
    std::vector<CapturedMessage> channelMessages;
    std::vector<CapturedTgCommand> tgCommands;
    std::vector<std::uint16_t> bdaNotices;
    std::vector<std::uint16_t> smpNotices;

private:
    std::vector<const TGInterfaceBuffer*> m_watched;
};

} // namespace CMA::Testing
