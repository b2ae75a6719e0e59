#pragma once

// A transport with no devices: only its input parser is exercised. Tests,
// the benchmark and the fuzzer feed it chunks as the device callback and the
// push thread would.

#include "transport/TMIDITransport.h"

#include <QUuid>

#include <vector>

class ParserTransport : public TMIDITransport {
public:
    ParserTransport()
        : TMIDITransport(nullptr)
    {
    }
    int numberOfInputs() override { return 0; }
    int numberOfOutputs() override { return 0; }
    QUuid getInpPortDescriptor(int) override { return {}; }
    QUuid getOutPortDescriptor(int) override { return {}; }
    void* openInput(int) override { return nullptr; }
    int closeInput() override { return -1; }
    void* openOutput(int) override { return nullptr; }
    int closeOutput() override { return -1; }
    bool outputData(int, const void*) override { return false; }

    int feed(const unsigned char* bytes, int length, bool fromDevice = true)
    {
        return read(length, bytes, fromDevice, false);
    }
    int feed(const std::vector<unsigned char>& chunk, bool fromDevice = true)
    {
        return feed(chunk.data(), static_cast<int>(chunk.size()), fromDevice);
    }
};
