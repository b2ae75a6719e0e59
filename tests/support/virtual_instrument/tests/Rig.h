#pragma once

// A virtual instrument used directly, without ports: what it sends is
// collected, message by message.

#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "tests/support/Bytes.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace ViTest {

struct Rig {
    explicit Rig(vi::Config config = {})
        : instrument(std::move(config))
    {
        instrument.connect([this](std::span<const std::uint8_t> bytes, int port) {
            sent.emplace_back(bytes.begin(), bytes.end());
            ports.push_back(port);
        });
    }

    // An instrument whose configuration is changed first, in the given mode.
    Rig(const std::function<void(vi::Config&)>& configure, std::uint8_t mode)
        : Rig([&] {
            vi::Config config;
            configure(config);
            return config;
        }())
    {
        instrument.setModeSilently(mode);
    }

    // Feeds one message; returns what went out for it, in order.
    std::vector<TestSupport::Bytes> feed(const std::string& hex) { return feed(TestSupport::fromHex(hex)); }
    std::vector<TestSupport::Bytes> feed(const TestSupport::Bytes& bytes)
    {
        sent.clear();
        instrument.fromEditor(bytes);
        return sent;
    }

    vi::Entry lastIn() const
    {
        const auto journal = instrument.journal();
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            if (it->dir == vi::Direction::In)
                return *it;
        return {};
    }

    // Declared first so that they outlive the instrument's worker.
    std::vector<TestSupport::Bytes> sent;
    std::vector<int> ports;
    vi::VirtualInstrument instrument;
};

inline std::vector<TestSupport::Bytes> hexList(std::initializer_list<const char*> list)
{
    std::vector<TestSupport::Bytes> bytes;
    for (const char* text : list)
        bytes.push_back(TestSupport::fromHex(text));
    return bytes;
}

} // namespace ViTest
