#pragma once

// The instrument's editor port as a MIDI proxy of the memory: what the
// memory writes goes straight into the virtual instrument. The instrument's
// own output reaches the memory through whatever the test connects to it.

#include "tests/support/virtual_instrument/VirtualInstrument.h"
#include "transport/MIDIReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace CoreMemoryTesting {

class InstrumentProxy final : public TMIDIProxyInOut {
public:
    explicit InstrumentProxy(vi::VirtualInstrument& instrument)
        : m_instrument(instrument)
    {
    }
    int read(int, const void*, bool, bool) override { return 0; }
    bool write(int length, const void* data) override
    {
        m_instrument.fromEditor(std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)));
        return true;
    }
    QUuid portIdentity(int) override { return {}; }
    bool openPorts(const QUuid&, const QUuid&) override { return true; }
    void setNormalPort(bool) override {}
    void closePorts() override {}

private:
    vi::VirtualInstrument& m_instrument;
};

} // namespace CoreMemoryTesting
